#pragma once

#include <string>
#include <vector>

namespace loamgraft::cli {

// Runs loamgraft-cli on its command line (the program's name first), every argument in UTF-8,
// and returns the exit status. What it prints goes to std::cout and std::cerr, in UTF-8.
int RunCli(const std::vector<std::string>& arguments);

// A line for each command, what it takes and what it does: what the program prints when it is
// given no command or one it does not know.
std::string UsageSummary();

}  // namespace loamgraft::cli
