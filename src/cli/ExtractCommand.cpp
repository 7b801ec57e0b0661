/*
 * Adds the extract command. Its callback loads the project, finds the Track or Perimeter map as an
 * offset into the loaded bytes, turns those floats into a file in memory and writes it in one
 * call. The output's name alone picks the format: float TIFF keeps the map's values, while the
 * others go through 16-bit heights and may be clamped on the way.
 */
#include "Commands.h"
#include "Streams.h"
#include "heightfield/HeightField.h"
#include "heightfield/HeightFieldWriter.h"
#include "heightfield/PngEncoder.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <bit>
#include <cctype>
#include <memory>

namespace loamgraft::cli {

namespace {

// The map's floats as they are, rows top to bottom as the heights of HeightsOfMap lie.
std::vector<float> FloatsOfMap(const std::uint8_t* map)
{
    // The map's rows are stored bottom to top, so the row index is turned round: with 257 rows,
    // stored row 0 goes to row 256 and begins at index 256 * 257 = 65792. The bits are taken over
    // unconverted, values outside 0..1 included.
    std::vector<float> floats(static_cast<std::size_t>(kMapSide) * kMapSide);
    for (int row = 0; row < kMapSide; ++row)
        for (int column = 0; column < kMapSide; ++column)
            floats[static_cast<std::size_t>(kMapSide - 1 - row) * kMapSide + column] =
                std::bit_cast<float>(LoadDword(map + 4 * (static_cast<std::size_t>(row) * kMapSide + column)));
    return floats;
}

// The file that the output's name asks for: a terrain tool's format by its extension, else the
// 24-bit Targa file that inject takes back with "POV Ray map".
std::vector<std::uint8_t> MapFileFor(const std::string& output, const std::uint8_t* map)
{
    // Extensions must be passed in lower case, since only the name's characters are lowered:
    // "MAP.PNG" matches "png". A name shorter than the extension with its dot, such as "-", never
    // matches and so ends as Targa.
    const auto has = [&output](const char* extension) {
        const std::string end = std::string(".") + extension;
        if (output.size() < end.size())
            return false;
        for (std::size_t i = 0; i < end.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(output[output.size() - end.size() + i])) != end[i])
                return false;
        return true;
    };
    // Tested before HeightsOfMap, which would reduce and clamp the floats and bring on its
    // warning.
    if (has("tif") || has("tiff")) {
        const std::vector<float> floats = FloatsOfMap(map);
        return FloatTiffOf(floats.data(), kMapSide, kMapSide);
    }
    Heights16 field;
    if (const int clamped = HeightsOfMap(map, field))
        WarnUser(std::to_string(clamped) + " heights outside 0..1 were clamped");
    if (has("png"))
        return EncodeGreyPng16(field.values.data(), field.width, field.height);
    if (has("r16"))
        return Raw16Of(field);
    if (has("pgm"))
        return Pgm16Of(field);
    return TargaOfHeights(field);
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
        "extract",
        "Write a project's displacement map as a 257 x 257 file that inject takes back, in the format its name "
        "says: .png 16-bit greyscale PNG, .tif/.tiff 32-bit float TIFF (the map's floats exactly), .r16 16-bit "
        "little-endian RAW, .pgm 16-bit PGM; any other name (and -) the 24-bit Targa of the \"POV Ray map\" layout");
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject); - reads it from standard input")
        ->required();
    command
        ->add_option("-o,--output", options->output,
                     "The file to write, its format by its extension; - writes a Targa file to standard output")
        ->required();
    command->add_flag("--perimeter", options->perimeter, "Take the Perimeter map instead of the Track map");
    command->callback([options] {
        // `map` is an offset into these bytes, so `data` must live until MapFileFor has read from
        // it.
        TMemoryStream data;
        const auto project = LoadProjectForCommand(options->project, data);
        const auto map = project->FindMap(data, !options->perimeter);
        if (!map)
            throw Failure(kMapNotFoundText);
        const std::vector<std::uint8_t> file = MapFileFor(options->output, data.Memory() + *map);
        WriteOutput(options->output, file.data(), static_cast<std::int64_t>(file.size()));
    });
}

}  // namespace loamgraft::cli
