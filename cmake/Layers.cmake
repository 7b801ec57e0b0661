# The layer arrows, kept by the build rather than by habit.
#
# The table: each library of src/, and the libraries it may link, ours without their
# "loamgraft_" prefix. A library sees the folders of the libraries it links and of theirs, so a
# row holds the library's whole reach. Configuring fails when a library links beyond its row,
# when a row reaches a library whose own row reaches further, when a library of src/ has no row,
# or when one adds src/ itself to its include path.
#
#   library      | may use
set(LOAMGRAFT_LAYERS
  "strings       |"
  "bytes         |"
  "graphics      | bytes"
  "ui            | graphics bytes"
  "qt            | ui graphics bytes Qt6::Widgets"
  "win32         | ui graphics bytes user32 gdi32 comdlg32 comctl32 shell32 uxtheme ole32"
  "project       | targa heightfield graphics bytes strings"
  "targa         | graphics bytes strings"
  "heightfield   | bytes graphics ZLIB::ZLIB PNG::PNG windowscodecs ole32"
  "cli_lib       | project targa heightfield graphics bytes strings CLI11::CLI11 nlohmann_json::nlohmann_json"
  "controls      | ui graphics bytes strings"
  "app           | cli_lib controls project targa heightfield ui graphics bytes strings"
)

# A library's sources see only the folders of src/ that belong to the library itself and to the
# libraries it links. A folder is published under an include root of the library's own, a
# folder in the build tree that holds nothing but a link to it, so "#include \"project/...\""
# fails to compile in a library that may not use the project library.
function(loamgraft_publish_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
  set_property(GLOBAL APPEND PROPERTY LOAMGRAFT_LAYERED_LIBRARIES ${target})
endfunction()

# The row of `library` (without the prefix) in `out`, or "-" when it has none.
function(loamgraft_layer_row library out)
  foreach(row ${LOAMGRAFT_LAYERS})
    string(REPLACE "|" ";" parts "${row}")
    list(GET parts 0 name)
    string(STRIP "${name}" name)
    if(name STREQUAL library)
      list(LENGTH parts count)
      set(uses "")
      if(count GREATER 1)
        list(GET parts 1 uses)
        string(STRIP "${uses}" uses)
        string(REGEX REPLACE " +" ";" uses "${uses}")
      endif()
      set(${out} "${uses}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} "-" PARENT_SCOPE)
endfunction()

# Checks every library that published a folder against the table; called once every library
# is defined.
function(loamgraft_check_layers)
  get_property(libraries GLOBAL PROPERTY LOAMGRAFT_LAYERED_LIBRARIES)
  set(faults "")
  foreach(target ${libraries})
    string(REGEX REPLACE "^loamgraft_" "" library "${target}")
    loamgraft_layer_row(${library} uses)
    if(uses STREQUAL "-")
      string(APPEND faults "  ${target} has no row in the table\n")
      continue()
    endif()
    get_target_property(direct ${target} LINK_LIBRARIES)
    get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
    set(links "")
    foreach(link ${direct} ${interface})
      if(link AND NOT link MATCHES "-NOTFOUND$")
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
        list(APPEND links "${link}")
      endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    foreach(link ${links})
      string(REGEX REPLACE "^loamgraft_" "" name "${link}")
      if(NOT name IN_LIST uses)
        string(APPEND faults "  ${target} links ${link}, which its row does not allow\n")
      endif()
    endforeach()
    foreach(used ${uses})
      loamgraft_layer_row(${used} reach)
      if(reach STREQUAL "-")
        continue()  # not one of ours
      endif()
      foreach(further ${reach})
        loamgraft_layer_row(${further} ours)
        if(NOT ours STREQUAL "-" AND NOT further IN_LIST uses)
          string(APPEND faults "  ${library} may use ${used}, which may use ${further}: add ${further} to its row\n")
        endif()
      endforeach()
    endforeach()
    get_target_property(includes ${target} INCLUDE_DIRECTORIES)
    foreach(folder ${includes})
      cmake_path(COMPARE "${folder}" EQUAL "${CMAKE_SOURCE_DIR}/src" whole)
      if(whole)
        string(APPEND faults "  ${target} adds src/ to its include path, which would show it every folder\n")
      endif()
    endforeach()
  endforeach()
  if(faults)
    message(FATAL_ERROR "The layers of cmake/Layers.cmake do not hold:\n${faults}")
  endif()
endfunction()
