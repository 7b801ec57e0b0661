# What `make package` (Linux: a Debian package) and `make windows` (a zip) pack, through CPack.
set(CPACK_PACKAGE_NAME loamgraft)
set(CPACK_PACKAGE_VENDOR "Loamgraft")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Writes a 257 x 257 height map into the terrain of a track project")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The installer's licence page: ours, then the notices of the libraries in the programs.
set(CPACK_RESOURCE_FILE_LICENSE ${LOAMGRAFT_LICENCE_PAGE})
set(CPACK_STRIP_FILES ON)
# Packing installs what is built; it does not build everything else (the tests) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)
# The values reach the packers as written here (the installer's commands hold backslashes and
# quotes).
set(CPACK_VERBATIM_VARIABLES ON)

if(WIN32)
  # A zip of the programs and a README at its top level, for unpacking anywhere; and an
  # installer (NSIS) of the same files, loamgraft-VERSION-windows-x64-setup.exe, with a Start
  # menu entry, an uninstaller and "Open with" for project files.
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_PACKAGE_FILE_NAME loamgraft-${PROJECT_VERSION}-windows-x64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/CPackWindows.cmake.in ${CMAKE_BINARY_DIR}/CPackWindows.cmake @ONLY)
  set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/CPackWindows.cmake)
  set(CPACK_PACKAGE_INSTALL_DIRECTORY Loamgraft)
  set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Loamgraft)
  set(CPACK_NSIS_PACKAGE_NAME Loamgraft)
  set(CPACK_NSIS_DISPLAY_NAME "Loamgraft ${PROJECT_VERSION}")
  set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
  set(CPACK_NSIS_MUI_ICON ${CMAKE_SOURCE_DIR}/src/app/icons/loamgraft.ico)
  set(CPACK_NSIS_MUI_UNIICON ${CMAKE_SOURCE_DIR}/src/app/icons/loamgraft.ico)
  set(CPACK_NSIS_INSTALLED_ICON_NAME loamgraft.exe)
  set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
  # A 64-bit installer, like the programs it installs (and it runs where they run, wine64 too);
  # with our own pages and functions (packaging/windows/installer.nsh).
  string(CONCAT CPACK_NSIS_DEFINES
    "Target amd64-unicode\n"
    "!include \"${CMAKE_SOURCE_DIR}/packaging/windows/installer.nsh\"\n")
  # The licence asks for no agreement: its page informs, and goes on with Next. After it, the
  # page that offers to put loamgraft-cli on the user's PATH.
  string(CONCAT CPACK_NSIS_LICENSE_PAGE
    "!define MUI_PAGE_HEADER_TEXT \"Licence\"\n"
    "!define MUI_PAGE_HEADER_SUBTEXT \"Loamgraft is free software under the MIT License.\"\n"
    "!define MUI_LICENSEPAGE_TEXT_TOP \"The licence of Loamgraft, and those of the libraries built into it:\"\n"
    "!define MUI_LICENSEPAGE_TEXT_BOTTOM \"You need not accept anything to install or use Loamgraft; the licence tells what you may do with it. Click Next to go on.\"\n"
    "!define MUI_LICENSEPAGE_BUTTON \"$(^NextBtn)\"\n"
    "!insertmacro MUI_PAGE_LICENSE \"${LOAMGRAFT_LICENCE_PAGE}\"\n"
    "Page custom LoamgraftPathPage LoamgraftPathPageLeave\n")
  # A newer version replaces an older one instead of landing beside it.
  set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
  # The Start menu entries: the window, the README, the manual pages and the examples folder;
  # the programs lie at the top of the installation folder.
  set(CPACK_PACKAGE_EXECUTABLES loamgraft Loamgraft)
  set(CPACK_NSIS_EXECUTABLES_DIRECTORY .)
  set(CPACK_NSIS_MENU_LINKS
    "README.txt" "Loamgraft README"
    "manual\\loamgraft.txt" "Loamgraft manual"
    "manual\\loamgraft-cli.txt" "loamgraft-cli manual"
    "examples" "Loamgraft examples")
  # "Open with" for *.MVAproject: the program registered as an application that opens them,
  # for all users or for the installing user as the installation is (SHCTX).
  string(CONCAT CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "WriteRegStr SHCTX 'Software\\Classes\\Applications\\loamgraft.exe' 'FriendlyAppName' 'Loamgraft'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Applications\\loamgraft.exe\\SupportedTypes' '.MVAproject' ''\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Applications\\loamgraft.exe\\DefaultIcon' '' '$INSTDIR\\loamgraft.exe,0'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Applications\\loamgraft.exe\\shell\\open\\command' '' '\"$INSTDIR\\loamgraft.exe\" \"%1\"'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Loamgraft.MVAproject' '' 'MVA Project'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Loamgraft.MVAproject\\DefaultIcon' '' '$INSTDIR\\loamgraft.exe,0'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\Loamgraft.MVAproject\\shell\\open\\command' '' '\"$INSTDIR\\loamgraft.exe\" \"%1\"'\n"
    "WriteRegStr SHCTX 'Software\\Classes\\.MVAproject\\OpenWithProgids' 'Loamgraft.MVAproject' ''\n"
    "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n"
    "Call LoamgraftPutOnPath\n")
  string(CONCAT CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "Call un.LoamgraftTakeOffPath\n"
    "DeleteRegKey SHCTX 'Software\\Classes\\Applications\\loamgraft.exe'\n"
    "DeleteRegKey SHCTX 'Software\\Classes\\Loamgraft.MVAproject'\n"
    "DeleteRegValue SHCTX 'Software\\Classes\\.MVAproject\\OpenWithProgids' 'Loamgraft.MVAproject'\n"
    "DeleteRegKey /ifempty SHCTX 'Software\\Classes\\.MVAproject\\OpenWithProgids'\n"
    "DeleteRegKey /ifempty SHCTX 'Software\\Classes\\.MVAproject'\n"
    "System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'\n")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${LOAMGRAFT_MAINTAINER})
  set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
  # Wrapped as Debian wants it, under 80 columns: the lines reach the control file as they are.
  string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Loamgraft writes terrain heights into a track project of the MVA game's\n"
    "track editor. It takes a 257 x 257 height map (a Targa file, as a rule\n"
    "rendered by POV-Ray, or a greyscale PNG height field) and writes it as the\n"
    "terrain displacement map into a project file (*.MVAproject), copying every\n"
    "other byte unchanged. A save never leaves a half-written file behind.\n"
    "\n"
    "It comes as a small window (loamgraft) that leads through three steps, and\n"
    "as a command-line tool (loamgraft-cli) for scripts.")
  # The libraries come from the programs themselves; Qt finds its window-system plugins and a
  # font only at run time, so those are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-dejavu-core")
endif()

include(CPack)
