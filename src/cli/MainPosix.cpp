// The program's entry on Linux: arguments arrive as the bytes the user typed (UTF-8 in any
// current system), and the terminal takes UTF-8 as it is.

#include "Cli.h"

int main(int argc, char** argv) { return loamgraft::cli::RunCli(std::vector<std::string>(argv, argv + argc)); }
