# cmake -DEXE=program -DARGS="a|b|c" -DOUT=file -P RunToFile.cmake
# Runs the program and keeps what it prints in OUT (build steps that need a
# redirect, whatever shell the generator uses). A failure stops the build.
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND ${EXE} ${args} OUTPUT_FILE ${OUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  file(REMOVE ${OUT})
  message(FATAL_ERROR "${EXE} ${args} failed: ${rc}")
endif()
