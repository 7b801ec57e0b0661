/*
 * Adds the preview subcommand, which shades terrain heights into a greyscale PNG. The input is
 * loaded whole and tried as a height field first; if it is not one, it is parsed as a project, and
 * if it is not that either, it is treated as a Targa picture. A project's map is shaded where it
 * lies in the loaded bytes, while a height map is first written into a buffer of its own through
 * the same calls as inject. Both paths end in PreviewOfMap and WriteOutput.
 */
#include "Commands.h"
#include "HeightFieldInput.h"
#include "Streams.h"
#include "heightfield/PngEncoder.h"
#include "heightfield/Relief.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <memory>
#include <vector>

namespace loamgraft::cli {

namespace {

// The options that say how a height map is read and fitted; a project's map takes none.
constexpr const char* kHeightMapOnly[] = {"--no-pov", "--raw-size",     "--raw-type", "--byte-order", "--channel",
                                          "--range",  "--decode-gamma", "--filter",   "--crop",       "--stretch",
                                          "--flip",   "--mirror",       "--rotate"};

// A project by its name, or by the blocks its reader finds; a height map has none of them.
bool IsProject(const std::string& name, const TMVAProject& project)
{
    // The name is lowered in a copy, so that the ending matches in any mix of ASCII capitals.
    std::string lower = name;
    // The lambda takes an unsigned char because std::tolower is undefined for negative values,
    // which the bytes of a UTF-8 name can be where char is signed.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string extension = ".mvaproject";
    // The length test must come first: for a name shorter than the 11 characters of the extension
    // the subtraction would wrap round. For Track.MVAproject, 16 characters long, the comparison
    // starts at position 5.
    const bool named = lower.size() >= extension.size() &&
                       lower.compare(lower.size() - extension.size(), extension.size(), extension) == 0;
    // Either sign is enough: a file with the project's extension but no blocks still counts as a
    // project, and so does one with blocks under another name, such as standard input.
    return named || project.FSeenBlocks != 0;
}

// The relief of a displacement map's bytes as a PNG file, north (the map's last row) at the top.
std::vector<std::uint8_t> PreviewOfMap(const std::uint8_t* map)
{
    Heights16 heights;
    // HeightsOfMap fills the heights and returns how many it had to clamp; zero gives no warning.
    if (const int clamped = HeightsOfMap(map, heights))
        WarnUser(std::to_string(clamped) + " heights outside 0..1 were shaded as 0 or 1");
    const std::vector<std::uint8_t> grey = ReliefOfHeights(heights);
    return EncodeGreyPng(grey.data(), heights.width, heights.height);
}

}  // namespace

void AddPreviewCommand(CLI::App& app)
{
    struct Options {
        std::string input;
        std::string output;
        bool perimeter = false;
        bool noPov = false;
        HeightFieldOptions heightField;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "preview",
        "Write a shaded relief of terrain heights as a 257 x 257 greyscale PNG, north at the top and lit "
        "from the north-west: of a project's displacement map as it stands, or of a height map as inject "
        "would write it with the same options");
    command
        ->add_option("INPUT", options->input,
                     "A project file (*.MVAproject), or a height map as inject takes it; - reads it from standard "
                     "input")
        ->required();
    command->add_option("-o,--output", options->output, "The PNG file to write; - writes it to standard output")
        ->required();
    command->add_flag("--perimeter", options->perimeter, "Of a project: the Perimeter map instead of the Track map");
    command->add_flag("--no-pov", options->noPov,
                      "Of a Targa picture: the heights inject --no-pov writes, each from the first (blue) byte");
    AddHeightFieldOptions(*command, options->heightField, true);
    AddFitOptions(*command, options->heightField.fit);
    command->callback([options, command] {
        const std::string name = InputName(options->input);
        TMemoryStream data;
        LoadInput(options->input, data);
        const std::uint8_t* bytes = data.Memory();
        const auto size = static_cast<std::size_t>(data.Size());
        // Recognition comes before the project reader, so bytes taken for a height field are never
        // tried as a project, whatever their name ends in.
        const std::optional<HeightFormat> format = RecogniseHeightField(bytes, size, name, options->heightField.raw);
        if (!format) {
            const auto project = std::make_unique<TMVAProject>(name, data);
            if (IsProject(name, *project)) {
                // Of a project only the map as it stands: how a height map is read says nothing.
                for (const char* option : kHeightMapOnly)
                    if (command->count(option) > 0)
                        throw Failure(std::string(option) + " is for a height map; " + name + " is a project");
                WarnOfLoadFault(*project);
                // The map is looked up in the same bytes the project was parsed from, and the
                // offset found is counted from their start.
                const std::optional<std::int64_t> at = project->FindMap(data, !options->perimeter);
                if (!at)
                    throw Failure(kMapNotFoundText);
                const std::vector<std::uint8_t> png = PreviewOfMap(data.Memory() + *at);
                WriteOutput(options->output, png.data(), static_cast<std::int64_t>(png.size()));
                return;
            }
        }
        // Only a height map gets this far, as the project branch has returned or thrown.
        if (options->perimeter)
            throw Failure("--perimeter chooses a project's map; " + name + " is a height map");
        // The map's bytes exactly as inject would write them.
        std::vector<std::uint8_t> map(static_cast<std::size_t>(kMapBytes));
        // Preparing and writing get the same flag, as in inject; a height field together with
        // --no-pov is refused here, before anything is shaded.
        PrepareHeightMap(format, bytes, size, name, options->heightField, !options->noPov)
            .WriteMap(map.data(), !options->noPov);
        const std::vector<std::uint8_t> png = PreviewOfMap(map.data());
        WriteOutput(options->output, png.data(), static_cast<std::int64_t>(png.size()));
    });
}

}  // namespace loamgraft::cli
