#include "Commands.h"
#include "heightfield/HeightField.h"
#include "platform/core/Bitmap.h"
#include "platform/core/MessageBox.h"
#include "project/MVAPrjFile.h"
#include "project/MVAStrings.h"
#include "targa/QuorlTarga.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace loamgraft::cli {

namespace {

// The height map as the window's decoder gives it; a PNG height field (recognised by its
// signature) gives the same bitmap as its converted Targa file would.
void LoadHeightMap(const std::string& path, TBitmap& bitmap)
{
    if (IsPngFile(path)) {
        BitmapOfHeightField(ReadPngHeightField(path), bitmap);
        return;
    }
    const TQuorlTarga targa(path, bitmap, 2);
}

// What the injection tells the user arrives as the failure of the command, in one line.
class RecordedMessages {
public:
    RecordedMessages()
        : FPrevious(SetMessageBoxHandler([this](void*, const std::string& text, const std::string&, unsigned) {
              FLast = text;
              return IDOK;
          }))
    {
    }
    ~RecordedMessages() { SetMessageBoxHandler(FPrevious); }
    RecordedMessages(const RecordedMessages&) = delete;
    RecordedMessages& operator=(const RecordedMessages&) = delete;

    const std::string& Last() const { return FLast; }

private:
    std::string FLast;
    MessageBoxHandler FPrevious;
};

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
    command->add_option("PROJECT", options->project, "The project file (*.MVAproject)")->required();
    command->add_option("HEIGHTMAP", options->heightMap,
                        "The height map: a Targa image, or a greyscale PNG height field")
        ->required();
    command->add_option("-o,--output", options->output, "The project file to write (may be PROJECT itself)")
        ->required();
    command->add_flag("--perimeter", options->perimeter, "Write the Perimeter map instead of the Track map");
    command->add_flag("--no-pov", options->noPov,
                      "Take each height from the first (blue) byte alone, not from red and green as a 16-bit value");
    command->callback([options] {
        const auto project = LoadProjectForCommand(options->project);
        TBitmap bitmap;
        LoadHeightMap(options->heightMap, bitmap);
        if (bitmap.Width() != kMapSide || bitmap.Height() != kMapSide)
            throw Failure(kWrongSizeText);
        RecordedMessages messages;
        if (!project->InjectAndSave(options->output, bitmap, !options->noPov, !options->perimeter))
            throw Failure(messages.Last());
    });
}

}  // namespace loamgraft::cli
