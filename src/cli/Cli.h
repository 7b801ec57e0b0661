#pragma once

#include <string>
#include <vector>

namespace loamgraft::cli {

// Runs loamgraft-cli on its command line (the program's name first), every argument in UTF-8,
// and returns the exit status. What it prints goes to std::cout and std::cerr, in UTF-8.
int RunCli(const std::vector<std::string>& arguments);

}  // namespace loamgraft::cli
