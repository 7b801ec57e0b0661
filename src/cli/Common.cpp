/*
 * Gives the commands their messages on stderr and their way of loading a project, in which the
 * bytes are read first and a load fault is told but stops nothing.
 */
#include "Commands.h"
#include "Streams.h"
#include "Text.h"
#include "heightfield/HeightField.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"

#include <iostream>

namespace loamgraft::cli {

void WarnUser(const std::string& message) { std::cerr << "loamgraft-cli: warning: " << message << '\n'; }

void TellUser(const std::string& message) { std::cerr << "loamgraft-cli: " << message << '\n'; }

std::unique_ptr<TMVAProject> ReadProject(const std::string& path, TMemoryStream& data)
{
    LoadInput(path, data);
    return std::make_unique<TMVAProject>(InputName(path), data);
}

void WarnOfLoadFault(const TMVAProject& project)
{
    // The fault's text is in Windows-1252 while stderr takes UTF-8; code 0 means no fault and
    // prints nothing.
    if (project.FErrorCode != 0)
        WarnUser("the project loaded with a fault: " + Windows1252ToUtf8(project.FErrorText));
}

std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path, TMemoryStream& data)
{
    auto project = ReadProject(path, data);
    WarnOfLoadFault(*project);
    return project;
}

}  // namespace loamgraft::cli
