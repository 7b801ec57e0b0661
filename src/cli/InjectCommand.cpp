#include "Commands.h"
#include "Streams.h"
#include "heightfield/HeightField.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"
#include "targa/QuorlTarga.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace loamgraft::cli {

namespace {

// The height map as the window's decoder gives it; a PNG height field (recognised by the
// signature of the bytes read) gives the same bitmap as its converted Targa file would. An
// input that cannot be read is reported by the decoder, as an empty one would be.
void LoadHeightMap(const std::string& path, TBitmap& bitmap)
{
    const FileContent input = ReadInputOrNothing(path);
    if (HasPngSignature(input.bytes.get(), static_cast<std::size_t>(input.size))) {
        BitmapOfHeightField(DecodePngHeightField(input.bytes.get(), static_cast<std::size_t>(input.size), InputName(path)),
                            bitmap);
        return;
    }
    const TQuorlTarga targa(input.bytes.get(), input.size, bitmap, 2);
}

}  // namespace

void AddInjectCommand(CLI::App& app)
{
    struct Options {
        std::string project;
        std::string heightMap;
        std::string output;
        bool perimeter = false;
        bool noPov = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "inject", "Write a 257 x 257 height map into a project's displacement map and save the project as OUTPUT");
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")
        ->required();
    command->add_option("HEIGHTMAP", options->heightMap,
                        "The height map: a Targa image, or a greyscale PNG height field; - reads it from standard input")
        ->required();
    command->add_option("-o,--output", options->output,
                        "The project file to write (may be PROJECT itself); - writes it to standard output")
        ->required();
    command->add_flag("--perimeter", options->perimeter, "Write the Perimeter map instead of the Track map");
    command->add_flag("--no-pov", options->noPov,
                      "Take each height from the first (blue) byte alone, not from red and green as a 16-bit value");
    command->callback([options] {
        RefuseTwoStandardInputs(options->project, options->heightMap);
        // The project is read once; the map is written into those same bytes, which are saved.
        TMemoryStream data;
        const auto project = LoadProjectForCommand(options->project, data);
        TBitmap bitmap;
        LoadHeightMap(options->heightMap, bitmap);
        if (bitmap.Width() != kMapSide || bitmap.Height() != kMapSide)
            throw Failure(kWrongSizeText);
        const std::optional<std::int64_t> map = project->FindMap(data, !options->perimeter);
        if (!map)
            throw Failure(kMapNotFoundText);
        WriteHeights(bitmap, !options->noPov, data.Memory() + *map);
        WriteOutput(options->output, data.Memory(), data.Size());
    });
}

}  // namespace loamgraft::cli
