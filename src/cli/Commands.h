#pragma once

// The subcommands of loamgraft-cli. Each adds itself to the application; its callback runs
// during parsing and reports a failure by raising.

#include <memory>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace loamgraft {
class TMVAProject;
}

namespace loamgraft::cli {

// A failure reported as one line "loamgraft-cli: MESSAGE" on stderr, with exit status 1.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Prints "loamgraft-cli: warning: MESSAGE" on stderr; the command goes on.
void WarnUser(const std::string& message);

// Loads a project as the window does: platform errors pass out, a load fault is only a warning.
std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path);

void AddInfoCommand(CLI::App& app);
void AddExtractCommand(CLI::App& app);
void AddHeightmapCommand(CLI::App& app);
void AddDecodeCommand(CLI::App& app);
void AddInjectCommand(CLI::App& app);

}  // namespace loamgraft::cli
