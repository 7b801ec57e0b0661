# Runs the command given after the script and writes what it prints to OUTPUT, as it prints it
# (a build step cannot redirect a command's output portably). A command that fails leaves no
# OUTPUT and fails the build with what it said.
#   cmake -DOUTPUT=FILE -P RunToFile.cmake COMMAND [ARGUMENT...]
set(command)
set(after_script FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(after_script AND DEFINED CMAKE_ARGV${i})
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} MATCHES "RunToFile\\.cmake$")
    set(after_script TRUE)
  endif()
endforeach()
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${command} OUTPUT_FILE ${OUTPUT}.part ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
  file(REMOVE ${OUTPUT}.part)
  message(FATAL_ERROR "${command}: ${status}\n${errors}")
endif()
file(RENAME ${OUTPUT}.part ${OUTPUT})
