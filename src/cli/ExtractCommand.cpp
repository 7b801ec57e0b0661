#include "Commands.h"
#include "Streams.h"
#include "heightfield/HeightField.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <bit>
#include <cmath>
#include <memory>

namespace loamgraft::cli {

namespace {

// The map's heights as 16-bit values, the map's first row at the bottom of the picture.
// Heights outside 0..1 (and values that are no number) are clamped; their count is returned.
int HeightsOfMap(const std::uint8_t* map, Heights16& field)
{
    field.width = kMapSide;
    field.height = kMapSide;
    field.values.resize(static_cast<std::size_t>(kMapSide) * kMapSide);
    int clamped = 0;
    for (int row = 0; row < kMapSide; ++row) {
        for (int column = 0; column < kMapSide; ++column) {
            const std::uint8_t* p = map + 4 * (static_cast<std::size_t>(row) * kMapSide + column);
            double h = std::bit_cast<float>(LoadDword(p));
            if (!(h >= 0.0 && h <= 1.0)) {
                h = h > 1.0 ? 1.0 : 0.0;
                ++clamped;
            }
            field.values[static_cast<std::size_t>(kMapSide - 1 - row) * kMapSide + column] =
                static_cast<std::uint16_t>(std::lround(h * 65535.0));
        }
    }
    return clamped;
}

}  // namespace

void AddExtractCommand(CLI::App& app)
{
    struct Options {
        std::string project;
        std::string output;
        bool perimeter = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "extract", "Write a project's displacement map as a 257 x 257 24-bit Targa that inject takes back");
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")->required();
    command->add_option("-o,--output", options->output, "The Targa file to write; - writes it to standard output")->required();
    command->add_flag("--perimeter", options->perimeter, "Take the Perimeter map instead of the Track map");
    command->callback([options] {
        TMemoryStream data;
        const auto project = LoadProjectForCommand(options->project, data);
        const auto map = project->FindMap(data, !options->perimeter);
        if (!map)
            throw Failure(kMapNotFoundText);
        Heights16 field;
        if (const int clamped = HeightsOfMap(data.Memory() + *map, field))
            WarnUser(std::to_string(clamped) + " heights outside 0..1 were clamped");
        const std::vector<std::uint8_t> targa = TargaOfHeights(field);
        WriteOutput(options->output, targa.data(), static_cast<std::int64_t>(targa.size()));
    });
}

}  // namespace loamgraft::cli
