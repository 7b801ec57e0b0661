# Builds a target that includes a header of a folder its library may not use, and passes only
# when that build fails because the compiler cannot find the header.
#   cmake -DBUILD_DIR=... -DTARGET=... -DHEADER=... -P ExpectMissingInclude.cmake
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE "." "\\." header_pattern "${HEADER}")
if(result EQUAL 0)
  message(FATAL_ERROR "${TARGET} compiled, though it includes ${HEADER}:\n${output}")
elseif(NOT output MATCHES "${header_pattern}'?:? (No such file or directory|file not found)")
  message(FATAL_ERROR "${TARGET} failed, but not for want of ${HEADER}:\n${output}")
endif()
message(STATUS "${TARGET} does not compile: ${HEADER} is not to be found there")
