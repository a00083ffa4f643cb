# The browser build's libraries. Emscripten's toolchain brings GLFW, WebGL 2
# and a C++ library; the header-only libraries (GLM, nlohmann-json, fmt, stb)
# are Debian's own headers, and Bullet, FreeType, libpng and zlib are built
# for the browser from Debian's sources into one prefix (web/deps/).

if(NOT CMAKE_BUILD_TYPE)
  set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
# The page is downloaded before anything plays: its release code is built
# for size (wasm-opt runs at the link with the same level, and keeps no names).
# Link-time optimisation lets the link drop and fold code across the layers.
set(CMAKE_C_FLAGS_RELEASE "-Oz -flto -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -flto -DNDEBUG")

# Where web/deps/ installed the libraries: the first CMAKE_PREFIX_PATH entry,
# else build-web/deps/prefix.
if(CMAKE_PREFIX_PATH)
  list(GET CMAKE_PREFIX_PATH 0 web_deps_default)
  get_filename_component(web_deps_default "${web_deps_default}" ABSOLUTE BASE_DIR "${CMAKE_SOURCE_DIR}")
else()
  set(web_deps_default "${CMAKE_BINARY_DIR}/deps/prefix")
endif()
set(CURLWOOD_WEB_DEPS "${web_deps_default}" CACHE PATH "Prefix of the libraries built for the browser")

# The toolchain re-roots every search under its sysroot; the prefix lies outside it.
function(curlwood_web_library var name)
  find_library(${var} NAMES ${name} PATHS "${CURLWOOD_WEB_DEPS}/lib" NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${var})
    message(FATAL_ERROR "lib${name}.a is not in ${CURLWOOD_WEB_DEPS}/lib: build the browser's libraries "
      "first (make web-deps), or point CURLWOOD_WEB_DEPS at their prefix")
  endif()
endfunction()
curlwood_web_library(WEB_BULLET_DYNAMICS BulletDynamics)
curlwood_web_library(WEB_BULLET_COLLISION BulletCollision)
curlwood_web_library(WEB_LINEAR_MATH LinearMath)
curlwood_web_library(WEB_FREETYPE freetype)
curlwood_web_library(WEB_PNG png16)
curlwood_web_library(WEB_ZLIB z)

# Only the header folders named here are seen, not the whole of /usr/include,
# whose glibc headers would shadow the toolchain's own.
set(web_host_headers "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${web_host_headers}")
foreach(dir glm nlohmann fmt stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: install the project's Debian packages (make deps)")
  endif()
  if(NOT EXISTS "${web_host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${web_host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

add_library(curlwood_web_headers INTERFACE)
target_include_directories(curlwood_web_headers SYSTEM INTERFACE "${web_host_headers}")
# fmt is compiled into every user of it; the log has a back-end of its own here.
# The game formats no number by the reader's locale: a fixed separator keeps
# C++ locales (every facet of them) out of the page.
target_compile_definitions(curlwood_web_headers INTERFACE FMT_HEADER_ONLY=1 FMT_STATIC_THOUSANDS_SEPARATOR=','
  CURLWOOD_WEB=1)

add_library(curlwood_web_libraries INTERFACE)
target_include_directories(curlwood_web_libraries SYSTEM INTERFACE "${CURLWOOD_WEB_DEPS}/include"
  "${CURLWOOD_WEB_DEPS}/include/bullet" "${CURLWOOD_WEB_DEPS}/include/freetype2")
target_link_libraries(curlwood_web_libraries INTERFACE ${WEB_BULLET_DYNAMICS} ${WEB_BULLET_COLLISION}
  ${WEB_LINEAR_MATH} ${WEB_FREETYPE} ${WEB_PNG} ${WEB_ZLIB})

# Every reader of outside bytes reports malformed input by throwing and
# catching, so exceptions must be catchable (wasm's own exception handling).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

# This toolchain's C++ library has coroutines only under std::experimental
# (engine/core/Coro.h picks them); its compiler warns that they will go.
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The page loads the game's content from its packed file system.
set(CURLWOOD_ASSET_DIR "/assets" CACHE PATH "Default asset root" FORCE)
