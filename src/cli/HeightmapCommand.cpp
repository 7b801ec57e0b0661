/*
 * Registers a subcommand that turns a greyscale PNG height field into a 24-bit Targa. Registration
 * only binds the options; the work happens in the callback, which CLI11 runs while parsing the
 * command line. There the input is read whole, checked for the PNG signature, decoded, encoded as
 * Targa and written out.
 */
#include "Commands.h"
#include "Streams.h"
#include "heightfield/HeightField.h"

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
    // Shared with the callback because CLI11 fills these strings and runs the callback after this
    // function has returned.
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "heightmap", "Turn a greyscale PNG height field (8 or 16 bits, as POV-Ray writes with +FNg) into the "
                     "24-bit Targa that the window takes with \"POV Ray map\" ticked");
    command->add_option("IN", options->input, "The PNG height field; - reads it from standard input")->required();
    command->add_option("-o,--output", options->output, "The Targa file to write; - writes it to standard output")->required();
    command->callback([options] {
        const FileContent input = ReadInputOrNothing(options->input);
        const auto size = static_cast<std::size_t>(input.size);
        // Input that could not be opened arrives here as zero bytes and gets this message too.
        if (!HasPngSignature(input.bytes.get(), size))
            throw Failure(InputName(options->input) + " is not a PNG file");
        const HeightField field = DecodePngHeightField(input.bytes.get(), size, InputName(options->input));
        // Another size, such as 513 x 513, is still converted.
        if (field.width != 257 || field.height != 257)
            WarnUser("the height field is " + std::to_string(field.width) + " x " + std::to_string(field.height) +
                     " pixels; only 257 x 257 can be injected");
        const std::vector<std::uint8_t> targa = TargaOfHeightField(field);
        WriteOutput(options->output, targa.data(), static_cast<std::int64_t>(targa.size()));
    });
}

}  // namespace loamgraft::cli
