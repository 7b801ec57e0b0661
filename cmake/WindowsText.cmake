# Writes OUTPUT for Windows users: the text files given after the script, one after the other
# with a blank line between, their lines ending in CR LF as Notepad and the installer's licence
# page expect. A manual page (NAME.1) is rendered by groff as plain text first.
#   cmake -DOUTPUT=FILE -P WindowsText.cmake FILE...
set(text "")
set(after_script FALSE)
foreach(i RANGE 1 ${CMAKE_ARGC})
  if(NOT after_script OR NOT DEFINED CMAKE_ARGV${i})
    if(CMAKE_ARGV${i} MATCHES "WindowsText\\.cmake$")
      set(after_script TRUE)
    endif()
    continue()
  endif()
  set(input "${CMAKE_ARGV${i}}")
  if(input MATCHES "\\.1$")
    # Plain ASCII, without the overstrikes that make bold and underlined letters on a terminal.
    execute_process(COMMAND groff -man -Tascii -P-cbou -ww "${input}"
      OUTPUT_VARIABLE part ERROR_VARIABLE errors RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT errors STREQUAL "")
      message(FATAL_ERROR "groff could not render ${input} (Debian package groff-base): ${status}\n${errors}")
    endif()
  else()
    file(READ "${input}" part)
  endif()
  if(NOT text STREQUAL "")
    string(APPEND text "\n")
  endif()
  string(APPEND text "${part}")
endforeach()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
