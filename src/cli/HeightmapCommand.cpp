#include "Commands.h"
#include "heightfield/HeightField.h"
#include "platform/core/Files.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

namespace loamgraft::cli {

void AddHeightmapCommand(CLI::App& app)
{
    struct Options {
        std::string input;
        std::string output;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "heightmap", "Turn a greyscale PNG height field (8 or 16 bits, as POV-Ray writes with +FNg) into the "
                     "24-bit Targa that the window takes with \"POV Ray map\" ticked");
    command->add_option("IN", options->input, "The PNG height field")->required();
    command->add_option("-o,--output", options->output, "The Targa file to write")->required();
    command->callback([options] {
        if (!IsPngFile(options->input))
            throw Failure(options->input + " is not a PNG file");
        const HeightField field = ReadPngHeightField(options->input);
        if (field.width != 257 || field.height != 257)
            WarnUser("the height field is " + std::to_string(field.width) + " x " + std::to_string(field.height) +
                     " pixels; only 257 x 257 can be injected");
        const std::vector<std::uint8_t> targa = TargaOfHeightField(field);
        WriteFileReplacing(options->output, targa.data(), static_cast<std::int64_t>(targa.size()));
    });
}

}  // namespace loamgraft::cli
