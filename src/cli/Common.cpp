#include "Commands.h"
#include "Text.h"
#include "project/MVAPrjFile.h"

#include <iostream>

namespace loamgraft::cli {

void WarnUser(const std::string& message) { std::cerr << "loamgraft-cli: warning: " << message << '\n'; }

std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path)
{
    auto project = std::make_unique<TMVAProject>(path);
    if (project->FErrorCode != 0)
        WarnUser("the project loaded with a fault: " + Windows1252ToUtf8(project->FErrorText));
    return project;
}

}  // namespace loamgraft::cli
