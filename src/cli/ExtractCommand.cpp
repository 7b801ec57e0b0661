#include "Commands.h"
#include "Streams.h"
#include "heightfield/HeightField.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace loamgraft::cli {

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
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")
        ->required();
    command->add_option("-o,--output", options->output, "The Targa file to write; - writes it to standard output")
        ->required();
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
