#pragma once

// The subcommands of loamgraft-cli. Each adds itself to the application; its callback runs
// during parsing and reports a failure by raising.

#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace loamgraft::cli {

// A failure reported as one line "loamgraft-cli: MESSAGE" on stderr, with exit status 1.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

void AddInfoCommand(CLI::App& app);
void AddDecodeCommand(CLI::App& app);

}  // namespace loamgraft::cli
