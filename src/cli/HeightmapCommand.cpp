/*
 * Adds the heightmap subcommand, which turns one height field into a Targa picture of 257 x 257
 * heights. Parsing fills a shared options object, and the callback then reads the input, has
 * HeightsOfInput fit and report it, encodes the heights and writes them. Output comes last, so a
 * height field that is refused raises its error before WriteOutput is called.
 */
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
    // Parsing happens after this function has returned, and the options are bound by reference;
    // the callback's copy of the pointer keeps them alive until then.
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "heightmap",
        "Turn a height field (a greyscale PNG of 8 or 16 bits as POV-Ray writes with +FNg or +FN, grey Targa, TIFF, "
        "RAW, PGM, PFM, SRTM .hgt, ESRI ASCII grid, grey BMP) into the 24-bit Targa that the window takes with \"POV "
        "Ray "
        "map\" ticked, fitted onto its 257 x 257 samples");
    command->add_option("IN", options->input, "The height field; - reads it from standard input")->required();
    command->add_option("-o,--output", options->output, "The Targa file to write; - writes it to standard output")
        ->required();
    AddHeightFieldOptions(*command, options->heightField, true);
    AddFitOptions(*command, options->heightField.fit);
    command->callback([options] {
        const FileContent input = ReadInput(options->input);
        const Heights16 heights = HeightsOfInput(input.bytes.get(), static_cast<std::size_t>(input.size),
                                                 InputName(options->input), options->heightField);
        const std::vector<std::uint8_t> targa = TargaOfHeights(heights);
        WriteOutput(options->output, targa.data(), static_cast<std::int64_t>(targa.size()));
    });
}

}  // namespace loamgraft::cli
