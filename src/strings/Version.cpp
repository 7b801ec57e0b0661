/*
 * Builds the --version text from the program's name, two macros the build must define and a fixed
 * licence paragraph.
 */
#include "Version.h"

// The build passes these from the project's version and LICENSE (cmake/Release.cmake).
#ifndef LOAMGRAFT_VERSION
#error "LOAMGRAFT_VERSION is not set"
#endif
#ifndef LOAMGRAFT_COPYRIGHT
#error "LOAMGRAFT_COPYRIGHT is not set"
#endif

namespace {

constexpr char kLicenceText[] =
    "MIT License: you may use, change and pass it on; there is no warranty.\n"
    "Libraries built into it keep their own licences: see THIRD-PARTY-NOTICES.txt\n"
    "(in the Debian package: /usr/share/doc/loamgraft/copyright).\n";

}  // namespace

std::string loamgraft::VersionText(const std::string& program)
{
    // Starting from a std::string makes each + a concatenation; two literals could not be added.
    return program + " " + LOAMGRAFT_VERSION + "\n" + LOAMGRAFT_COPYRIGHT + "\n\n" + kLicenceText;
}
