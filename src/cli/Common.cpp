#include "Commands.h"
#include "Streams.h"
#include "Text.h"
#include "heightfield/HeightField.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"

#include <bit>
#include <cmath>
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
    if (project.FErrorCode != 0)
        WarnUser("the project loaded with a fault: " + Windows1252ToUtf8(project.FErrorText));
}

std::unique_ptr<TMVAProject> LoadProjectForCommand(const std::string& path, TMemoryStream& data)
{
    auto project = ReadProject(path, data);
    WarnOfLoadFault(*project);
    return project;
}

int HeightsOfMap(const std::uint8_t* map, Heights16& heights)
{
    heights.width = kMapSide;
    heights.height = kMapSide;
    heights.values.resize(static_cast<std::size_t>(kMapSide) * kMapSide);
    int clamped = 0;
    for (int row = 0; row < kMapSide; ++row) {
        for (int column = 0; column < kMapSide; ++column) {
            const std::uint8_t* p = map + 4 * (static_cast<std::size_t>(row) * kMapSide + column);
            double h = std::bit_cast<float>(LoadDword(p));
            if (!(h >= 0.0 && h <= 1.0)) {
                h = h > 1.0 ? 1.0 : 0.0;
                ++clamped;
            }
            heights.values[static_cast<std::size_t>(kMapSide - 1 - row) * kMapSide + column] =
                static_cast<std::uint16_t>(std::lround(h * 65535.0));
        }
    }
    return clamped;
}

}  // namespace loamgraft::cli
