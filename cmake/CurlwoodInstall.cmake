# The installed game: `cmake --install` lays it out with GNUInstallDirs (the
# program in games/ as Debian has it, CURLWOOD_INSTALL_GAMESDIR, its content in
# share/curlwood, which the program finds from
# its own folder, so the tree can be moved), with the menu entry, hicolor
# icons, AppStream data, the manual page and the Debian package's documents.
# `cpack -G DEB` (`make package`) packs the same tree.
set(CURLWOOD_SCREENSHOT_URL "https://curlwood.invalid/screenshots" CACHE STRING
  "Where the screenshots the AppStream data names (ready.png, paring.png) are published")

set(dist ${CMAKE_BINARY_DIR}/dist)
set(icon_sizes 48 64 128 256 512)
set(icon_files ${dist}/icons/curlwood.svg)
foreach(size ${icon_sizes})
  list(APPEND icon_files ${dist}/icons/${size}x${size}/curlwood.png)
endforeach()
set(run_to_file ${CMAKE_SOURCE_DIR}/cmake/RunToFile.cmake)

# Drawn by code (app/tools/icon.cpp): the PNGs and the SVG are one picture.
add_custom_command(OUTPUT ${icon_files}
  COMMAND curlwood-icon ${dist}/icons
  DEPENDS curlwood-icon VERBATIM)

# The manual page is the --help text set in roff, so the two cannot drift.
add_custom_command(OUTPUT ${dist}/curlwood.6 ${dist}/curlwood.6.gz
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:curlwood> -DARGS=--help -DOUT=${dist}/help.txt -P ${run_to_file}
  COMMAND curlwood-manpage ${dist}/help.txt ${PROJECT_VERSION} ${dist}/curlwood.6
  COMMAND ${CMAKE_COMMAND} -DEXE=gzip "-DARGS=-9n|-c|${dist}/curlwood.6" -DOUT=${dist}/curlwood.6.gz -P ${run_to_file}
  DEPENDS curlwood curlwood-manpage ${run_to_file} VERBATIM)

add_custom_command(OUTPUT ${dist}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -DEXE=gzip "-DARGS=-9n|-c|${CMAKE_SOURCE_DIR}/packaging/changelog" -DOUT=${dist}/changelog.gz
    -P ${run_to_file}
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog ${run_to_file} VERBATIM)

set(CURLWOOD_APPSTREAM_ID org.curlwood.curlwood)
configure_file(${CMAKE_SOURCE_DIR}/packaging/curlwood.metainfo.xml.in
  ${dist}/${CURLWOOD_APPSTREAM_ID}.metainfo.xml @ONLY)

add_custom_target(curlwood-dist ALL DEPENDS ${icon_files} ${dist}/curlwood.6.gz ${dist}/changelog.gz)

# Bound at start-up, so the relocation tables can be read-only for the whole run.
target_link_options(curlwood PRIVATE -Wl,-z,relro,-z,now)
install(TARGETS curlwood RUNTIME DESTINATION ${CURLWOOD_INSTALL_GAMESDIR})
# The level table's text source stays behind, as in the browser's packed content.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/curlwood
  PATTERN "*.txt" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/curlwood.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size ${icon_sizes})
  install(FILES ${dist}/icons/${size}x${size}/curlwood.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${dist}/icons/curlwood.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${dist}/${CURLWOOD_APPSTREAM_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${dist}/curlwood.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${dist}/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/curlwood)

# The Debian package: curlwood_<version>_amd64.deb, its library dependencies
# read off the binary by dpkg-shlibdeps; the font, the GL driver and SDL,
# which it opens at run time, are named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME curlwood)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Curlwood developers <curlwood@curlwood.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D arcade game of paring a stick and throwing the shavings")
# The summary is the synopsis line; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "A shovel runs along a wooden stick. Hold a mouse button, the space bar,
a finger or a gamepad button to pare the stick: the blade cuts a groove
and a curled shaving grows in front of it. Let go and the roll is thrown
at the blocks and brick walls ahead; bigger rolls smash more.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1, libsdl2-2.0-0 (>= 2.0.12)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
  GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
