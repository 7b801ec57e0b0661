#include "Commands.h"
#include "Streams.h"
#include "HeightFieldInput.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace loamgraft::cli {

void AddHeightmapCommand(CLI::App& app)
{
    struct Options {
        std::string input;
        std::string output;
        HeightFieldOptions heightField;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "heightmap", "Turn a height field (a greyscale PNG of 8 or 16 bits as POV-Ray writes with +FNg, TIFF, RAW, "
                     "PGM, PFM, SRTM .hgt, ESRI ASCII grid) into the 24-bit Targa that the window takes with \"POV Ray "
                     "map\" ticked");
    command->add_option("IN", options->input, "The height field; - reads it from standard input")->required();
    command->add_option("-o,--output", options->output, "The Targa file to write; - writes it to standard output")->required();
    AddHeightFieldOptions(*command, options->heightField, true);
    command->callback([options] {
        const FileContent input = ReadInput(options->input);
        const Heights16 heights = HeightsOfInput(input, InputName(options->input), options->heightField);
        if (heights.width != 257 || heights.height != 257)
            WarnUser("the height field is " + std::to_string(heights.width) + " x " + std::to_string(heights.height) +
                     " pixels; only 257 x 257 can be injected");
        const std::vector<std::uint8_t> targa = TargaOfHeights(heights);
        WriteOutput(options->output, targa.data(), static_cast<std::int64_t>(targa.size()));
    });
}

}  // namespace loamgraft::cli
