/*
 * Adds the decode command, whose callback reads the image, decodes it into a bitmap and writes
 * that as a BMP. The three steps run in this order, and a failure in one leaves the later ones
 * undone.
 */
#include "Commands.h"
#include "Streams.h"
#include "platform/graphics/Bitmap.h"
#include "targa/QuorlTarga.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace loamgraft::cli {

void AddDecodeCommand(CLI::App& app)
{
    struct Options {
        std::string image;
        std::string output;
        unsigned mode = 2;
    };
    // The callback runs after this function has returned, so it shares ownership of the options
    // that parsing fills.
    auto options = std::make_shared<Options>();
    CLI::App* decode = app.add_subcommand("decode", "Decode a Targa image as the window does and write it as a BMP");
    decode->add_option("IMAGE", options->image, "The Targa image (*.tga); - reads it from standard input")->required();
    decode->add_option("-o,--output", options->output, "The BMP file to write; - writes it to standard output")
        ->required();
    decode
        ->add_option("--mode", options->mode,
                     "Output depth: 0 keeps the file's, 1 gives 8-bit palette indices (true colour turns grey), "
                     "2 gives 24-bit pixels (32-bit files stay 32-bit)")
        ->check(CLI::IsMember({0u, 1u, 2u}))
        ->capture_default_str();
    decode->callback([options] {
        // A file that cannot be opened is named as such, as every command names it.
        const FileContent image = ReadInput(options->image);
        TBitmap bitmap;
        // The check on --mode admits 0, 1 and 2 only, so the cast loses nothing.
        const TQuorlTarga targa(image.bytes.get(), image.size, bitmap, static_cast<std::uint16_t>(options->mode));
        if (targa.Invalid)
            throw Failure(targa.StatusText);
        const std::vector<std::uint8_t> bmp = bitmap.SaveToBytes();
        WriteOutput(options->output, bmp.data(), static_cast<std::int64_t>(bmp.size()));
    });
}

}  // namespace loamgraft::cli
