#pragma once

#include <string>
#include <vector>

namespace loamgraft::cli {

// Runs loamgraft-cli on its command line (the program's name first), every argument in UTF-8,
// and returns the exit status. What it prints goes to std::cout and std::cerr, in UTF-8.
int RunCli(const std::vector<std::string>& arguments);

// What one run in memory gave: its exit status, and all that went to standard output (what it
// printed and what it wrote to "-", in order) and to standard error.
struct CliRun {
    int status = 0;
    std::string out;
    std::string err;
};

// RunCli inside another program (the tests, the fuzzers): standard input is `input`, and what
// would go to the process's standard output and error is returned instead. Files named on the
// command line are read and written as by RunCli.
CliRun RunCliInMemory(const std::vector<std::string>& arguments, const std::string& input = {});

// A line for each command, what it takes and what it does: what the program prints when it is
// given no command or one it does not know.
std::string UsageSummary();

// CLI11 puts the option's name before its check's message; a message that names the option
// itself ("--crop takes X,Y,SIZE ...") is given back without that prefix, so the name comes once.
std::string NamedOnce(const std::string& message);

}  // namespace loamgraft::cli
