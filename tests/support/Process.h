#pragma once

// Runs a program and captures what it prints, for end-to-end tests of the command-line tool.

#include <string>
#include <vector>

namespace loamgraft::test {

struct ProcessResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    std::string out;
    std::string err;
};

ProcessResult RunProcess(const std::vector<std::string>& argv);

}  // namespace loamgraft::test
