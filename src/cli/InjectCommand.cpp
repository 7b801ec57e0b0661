/*
 * Adds the inject subcommand, which overwrites one displacement map inside a project held in
 * memory and writes the whole project out. The project's bytes are loaded first, then the height
 * map is recognised and prepared, and only then is the map's place looked up and filled. A failure
 * at any of these steps is raised before WriteOutput is called, so no half-made project is
 * written.
 */
#include "Commands.h"
#include "HeightFieldInput.h"
#include "Streams.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace loamgraft::cli {

void AddInjectCommand(CLI::App& app)
{
    struct Options {
        std::string project;
        std::string heightMap;
        std::string output;
        bool perimeter = false;
        bool noPov = false;
        HeightFieldOptions heightField;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "inject",
        "Write a height map into a project's displacement map and save the project as OUTPUT: a 257 x 257 "
        "Targa picture, or a height field of any size, fitted onto the map's 257 x 257 samples");
    // Positional arguments are filled in the order they are added, so PROJECT must stay ahead of
    // HEIGHTMAP.
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")
        ->required();
    command
        ->add_option(
            "HEIGHTMAP", options->heightMap,
            "The height map: a Targa image (a grey one is a height field), or a height field (PNG, TIFF, RAW "
            ".r16/.raw/.r32/.f32, PGM, PFM, SRTM .hgt, ESRI ASCII grid .asc, OpenEXR, Terragen .ter, HF2/HFZ, grey "
            "BMP); - reads it from standard input")
        ->required();
    command
        ->add_option("-o,--output", options->output,
                     "The project file to write (may be PROJECT itself); - writes it to standard output")
        ->required();
    command->add_flag("--perimeter", options->perimeter, "Write the Perimeter map instead of the Track map");
    command->add_flag("--no-pov", options->noPov,
                      "Of a Targa picture: take each height from the first (blue) byte alone, not from red and green "
                      "as a 16-bit value (a height field's heights go in at 16 bits and take no --no-pov)");
    AddHeightFieldOptions(*command, options->heightField, true);
    AddFitOptions(*command, options->heightField.fit);
    command->callback([options] {
        // Standard input can be read to its end only once, so this check has to come before either
        // input is read.
        RefuseTwoStandardInputs(options->project, options->heightMap);
        // The project is read once; the map is written into those same bytes, which are saved.
        TMemoryStream data;
        const auto project = LoadProjectForCommand(options->project, data);
        const FileContent input = ReadInput(options->heightMap);
        const std::string name = InputName(options->heightMap);
        const auto size = static_cast<std::size_t>(input.size);
        // An empty format sends the bytes down the Targa path of PrepareHeightMap.
        const std::optional<HeightFormat> format =
            RecogniseHeightField(input.bytes.get(), size, name, options->heightField.raw);
        PreparedMap heightMap =
            PrepareHeightMap(format, input.bytes.get(), size, name, options->heightField, !options->noPov);
        // Without --perimeter the second argument is true and picks the Track map. The result is
        // an offset from the start of the project's bytes, not a pointer, hence the addition to
        // data.Memory() below.
        const std::optional<std::int64_t> map = project->FindMap(data, !options->perimeter);
        if (!map)
            throw Failure(kMapNotFoundText);
        // The flag must be the one PrepareHeightMap was given, since it decides how a picture's
        // pixels are read as heights.
        heightMap.WriteMap(data.Memory() + *map, !options->noPov);
        WriteOutput(options->output, data.Memory(), data.Size());
    });
}

}  // namespace loamgraft::cli
