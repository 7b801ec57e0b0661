#pragma once

// The subcommands of loamgraft-cli. Each adds itself to the application; its callback runs
// during parsing and reports a failure by raising.

#include "project/ProjectMaps.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace loamgraft {
class TMemoryStream;
class TMVAProject;
struct Heights16;
}  // namespace loamgraft

namespace loamgraft::cli {

// A failure reported as one line "loamgraft-cli: MESSAGE" on stderr, with exit status 1.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& message) : std::runtime_error(message) {}
};

// Prints "loamgraft-cli: warning: MESSAGE" on stderr; the command goes on.
void WarnUser(const std::string& message);

// Prints "loamgraft-cli: MESSAGE" on stderr: what the command did on the way.
void TellUser(const std::string& message);

// Reads a project input once into `data` and the project from those bytes, which stay for the
// command to search and change. Platform errors pass out; a load fault is recorded in the
// project, as the window records it.
std::unique_ptr<TMVAProject> ReadProject(const std::string& path, TMemoryStream& data);

// Tells a project's load fault as a warning: the command goes on, as the window does.
void WarnOfLoadFault(const TMVAProject& project);

// ReadProject, with a load fault told as a warning.
std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path, TMemoryStream& data);

void AddInfoCommand(CLI::App& app);
void AddExtractCommand(CLI::App& app);
void AddHeightmapCommand(CLI::App& app);
void AddDecodeCommand(CLI::App& app);
void AddInjectCommand(CLI::App& app);
void AddProbeCommand(CLI::App& app);
void AddPreviewCommand(CLI::App& app);

}  // namespace loamgraft::cli
