# The layer arrows, kept by the build rather than by habit: a library's sources see only the
# folders of src/ that belong to the library itself and to the libraries it links, and the links
# follow the arrows. A folder is published under an include root of the library's own, a folder
# in the build tree that holds nothing but a link to it, so "#include \"project/...\"" fails to
# compile in a library that may not use the project library.
function(loamgraft_publish_folder target folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${target})
  cmake_path(GET folder PARENT_PATH parent)
  file(MAKE_DIRECTORY ${root}/${parent})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()
