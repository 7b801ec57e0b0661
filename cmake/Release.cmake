# What a release says about itself, each taken from the one file that holds it: the copyright
# line from LICENSE, the release's date from the newest entry of the Debian changelog (whose
# version must be the project's, or the package would tell another story than the programs).
# The programs' --version, the Windows version resources, the manual pages and the packages
# all take these.

file(READ ${CMAKE_SOURCE_DIR}/LICENSE loamgraft_licence)
if(NOT loamgraft_licence MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line \"Copyright (c) YEARS HOLDER\"")
endif()
set(LOAMGRAFT_COPYRIGHT "Copyright (c) ${CMAKE_MATCH_1}")
set(LOAMGRAFT_LICENCE_NAME "MIT License")

set(LOAMGRAFT_CHANGELOG ${CMAKE_SOURCE_DIR}/packaging/debian/changelog)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${LOAMGRAFT_CHANGELOG} ${CMAKE_SOURCE_DIR}/LICENSE)
file(READ ${LOAMGRAFT_CHANGELOG} loamgraft_changelog)
if(NOT loamgraft_changelog MATCHES "^loamgraft \\(([^)]+)\\)")
  message(FATAL_ERROR "${LOAMGRAFT_CHANGELOG} does not begin with an entry \"loamgraft (VERSION) ...\"")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest entry of ${LOAMGRAFT_CHANGELOG} is for version ${CMAKE_MATCH_1}, "
                      "the project is version ${PROJECT_VERSION}: add an entry for this version")
endif()
if(NOT loamgraft_changelog MATCHES "\n -- [^\n]+>  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "The newest entry of ${LOAMGRAFT_CHANGELOG} has no trailer line with its date")
endif()
set(loamgraft_day ${CMAKE_MATCH_1})
set(loamgraft_year ${CMAKE_MATCH_3})
set(loamgraft_months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND loamgraft_months ${CMAKE_MATCH_2} loamgraft_month)
math(EXPR loamgraft_month "${loamgraft_month} + 1")
if(loamgraft_month LESS 10)
  set(loamgraft_month 0${loamgraft_month})
endif()
set(LOAMGRAFT_RELEASE_DATE "${loamgraft_year}-${loamgraft_month}-${loamgraft_day}")

# Who answers for the packages: an address of the project's own domain.
set(LOAMGRAFT_MAINTAINER "Loamgraft developers <developers@loamgraft.org>")

# The Windows installer's licence page: LICENSE and the third-party notices (packaging/). Other
# packages have no such page.
if(WIN32)
  set(LOAMGRAFT_LICENCE_PAGE ${CMAKE_BINARY_DIR}/packaging/windows/licence-page.txt)
else()
  set(LOAMGRAFT_LICENCE_PAGE ${CMAKE_SOURCE_DIR}/LICENSE)
endif()
