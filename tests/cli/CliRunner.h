#pragma once

// Runs the built loamgraft-cli for end-to-end tests.

#include "Process.h"

namespace loamgraft::test {

inline ProcessResult Cli(const std::vector<std::string>& args, const ProcessInput& input = {})
{
    std::vector<std::string> argv{LOAMGRAFT_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, input);
}

}  // namespace loamgraft::test
