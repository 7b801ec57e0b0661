#pragma once

// What both programs answer to --version: which release they are, whose, and under which
// licence, as LICENSE and the project's version say.

#include <string>

namespace loamgraft {

// "PROGRAM VERSION" and the copyright line, then a paragraph on the licences (the window's box
// on Windows joins a paragraph's lines).
std::string VersionText(const std::string& program);

}  // namespace loamgraft
