# Warnings for our own targets. Third-party headers come in as system headers and stay quiet.
function(loamgraft_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(LOAMGRAFT_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
