# What `make package` (Linux: a Debian package) and `make windows` (a zip) pack, through CPack.
set(CPACK_PACKAGE_NAME loamgraft)
set(CPACK_PACKAGE_VENDOR "Loamgraft")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Writes a 257 x 257 Targa height map into a track project's terrain")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_STRIP_FILES ON)
# Packing installs what is built; it does not build everything else (the tests) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

if(WIN32)
  # A zip of the program and a README at its top level, for unpacking anywhere.
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME loamgraft-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Loamgraft developers <loamgraft@localhost>")
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Loamgraft writes terrain heights into a track project of the MVA game's track editor. "
    "It takes a 257 x 257 Targa height map, as a rule rendered by POV-Ray, and writes it as the "
    "terrain displacement map into a project file (*.MVAproject), copying every other byte "
    "unchanged. It comes as a small window (loamgraft) and a command-line tool (loamgraft-cli).")
  # The libraries come from the programs themselves; Qt finds its window-system plugins and a
  # font only at run time, so those are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
endif()

include(CPack)
