#include "Commands.h"
#include "Streams.h"
#include "Text.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"

#include <iostream>

namespace loamgraft::cli {

void WarnUser(const std::string& message) { std::cerr << "loamgraft-cli: warning: " << message << '\n'; }

std::unique_ptr<TMVAProject> ReadProject(const std::string& path, TMemoryStream& data)
{
    LoadInput(path, data);
    return std::make_unique<TMVAProject>(InputName(path), data);
}

std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path, TMemoryStream& data)
{
    auto project = ReadProject(path, data);
    if (project->FErrorCode != 0)
        WarnUser("the project loaded with a fault: " + Windows1252ToUtf8(project->FErrorText));
    return project;
}

}  // namespace loamgraft::cli
