# What the Windows build (cross-compiled with mingw-w64, see cmake/mingw-w64-x86_64.cmake) takes
# from elsewhere than the Linux build does.

# The programs' resources (the manifest of loamgraft-cli).
enable_language(RC)

# CLI11 and nlohmann-json are header-only: the host's copies serve. They are seen through a
# folder that holds only them, since putting /usr/include itself on the path would let Linux's C
# headers shadow mingw-w64's.
set(LOAMGRAFT_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${LOAMGRAFT_HOST_HEADERS})
foreach(header CLI/CLI.hpp nlohmann/json.hpp)
  if(NOT EXISTS /usr/include/${header})
    message(FATAL_ERROR "/usr/include/${header} is missing (Debian packages libcli11-dev, nlohmann-json3-dev)")
  endif()
  get_filename_component(folder ${header} DIRECTORY)
  file(CREATE_LINK /usr/include/${folder} ${LOAMGRAFT_HOST_HEADERS}/${folder} SYMBOLIC)
endforeach()
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${LOAMGRAFT_HOST_HEADERS})
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${LOAMGRAFT_HOST_HEADERS})

# Test programs run under wine, in a prefix of their own inside the build folder, without a
# display. The runner makes the prefix on first use.
set(LOAMGRAFT_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${CMAKE_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
  FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
  @ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run --test)
# Every test that runs a Windows program requires this fixture: one wine server for the run.
set(LOAMGRAFT_TEST_FIXTURE FIXTURES_REQUIRED wine)
macro(loamgraft_wine_fixture)
  add_test(NAME WineServerStart COMMAND ${CMAKE_BINARY_DIR}/wine-run --start)
  add_test(NAME WineServerStop COMMAND ${CMAKE_BINARY_DIR}/wine-run --stop)
  # Starting the server may make the prefix, which takes wine a minute or two the first time.
  set_tests_properties(WineServerStart PROPERTIES FIXTURES_SETUP wine TIMEOUT 300)
  set_tests_properties(WineServerStop PROPERTIES FIXTURES_CLEANUP wine TIMEOUT 60)
endmacro()

# The Linux build's loamgraft-cli, which the Windows one is compared with (tests/cli).
set(LOAMGRAFT_LINUX_CLI "" CACHE FILEPATH "The Linux loamgraft-cli to compare the Windows one with")
# The Linux build's real-window tests, which drive loamgraft.exe under wine as they drive the
# Linux window (tests/win32).
set(LOAMGRAFT_LINUX_REALWINDOW_TESTS "" CACHE FILEPATH "The Linux realwindow_tests to drive loamgraft.exe with")

# GoogleTest built for Windows from the sources Debian's libgtest-dev ships.
macro(loamgraft_googletest_from_source)
  set(LOAMGRAFT_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources to build for Windows")
  if(NOT EXISTS ${LOAMGRAFT_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "${LOAMGRAFT_GTEST_SOURCE} holds no GoogleTest sources (Debian package libgtest-dev)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${LOAMGRAFT_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
endmacro()

# The version resource both programs include, from the project's version and LICENSE
# (cmake/Release.cmake).
set(LOAMGRAFT_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(LOAMGRAFT_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
configure_file(${CMAKE_SOURCE_DIR}/cmake/VersionInfoWin32.rc.in ${LOAMGRAFT_RESOURCE_DIR}/VersionInfo.rc @ONLY)
# A program's resource file `rc` includes it; windres sees it as no dependency of its own.
function(loamgraft_version_resource target rc)
  target_include_directories(${target} PRIVATE ${LOAMGRAFT_RESOURCE_DIR})
  set_property(SOURCE ${rc} APPEND PROPERTY OBJECT_DEPENDS ${LOAMGRAFT_RESOURCE_DIR}/VersionInfo.rc)
endfunction()

# The window program: the GUI subsystem (no console comes up with it), and its resources: the
# icon Explorer shows, the version in the file's properties, and the manifest (common controls
# 6, the display's scale, UTF-8 as the code page; see src/app/loamgraft.manifest.in).
function(loamgraft_windows_program target)
  set(app ${CMAKE_SOURCE_DIR}/src/app)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}-resources)
  set(LOAMGRAFT_ICON ${app}/icons/loamgraft.ico)
  set(LOAMGRAFT_MANIFEST ${out}/loamgraft.manifest)
  set(LOAMGRAFT_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
  configure_file(${app}/loamgraft.manifest.in ${LOAMGRAFT_MANIFEST} @ONLY)
  configure_file(${app}/ResourcesWin32.rc.in ${out}/Resources.rc @ONLY)
  target_sources(${target} PRIVATE ${out}/Resources.rc)
  # windres sees neither file as a dependency of its own.
  set_property(SOURCE ${out}/Resources.rc APPEND PROPERTY OBJECT_DEPENDS ${LOAMGRAFT_ICON} ${LOAMGRAFT_MANIFEST})
  loamgraft_version_resource(${target} ${out}/Resources.rc)
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE TRUE)
  install(TARGETS ${target} RUNTIME DESTINATION .)
endfunction()
