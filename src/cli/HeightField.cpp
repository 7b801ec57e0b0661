/*
 * Reads greyscale PNG files into 16-bit heights and turns such heights into 24-bit pictures that
 * spread each height over the colour channels. ReadPngHeightField opens the file, lets ReadGreyPng
 * run libpng, and then makes an exception of a bad result or a HeightField of the raw rows. The
 * Targa and the bitmap get the same pixels, as both are filled through StoreHeightPixel.
 */
#include "HeightField.h"

#include "Commands.h"
#include "platform/core/Bitmap.h"
#include "platform/core/Errors.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace loamgraft::cli {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// What the libpng reading gives back. libpng reports its errors by a long jump, so the reading
// keeps everything it owns here, in plain memory, where the caller frees it.
struct RawPng {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::size_t rowBytes = 0;
    // Null until the size check has passed. Both blocks come from malloc and are freed by
    // ReadPngHeightField, whatever the result.
    unsigned char* pixels = nullptr;
    png_bytep* rows = nullptr;
    char message[256] = {};
};

// TooLarge also stands for a failed allocation; a side above the libpng limit comes back as
// Broken.
enum class PngResult { Ok, Broken, NotGrey, TooLarge };

// libpng requires that an error handler never returns, so this one jumps back to the setjmp in
// ReadGreyPng. The message is copied first, cut to 255 characters if longer.
void OnPngError(png_structp png, png_const_charp message)
{
    auto* raw = static_cast<RawPng*>(png_get_error_ptr(png));
    std::snprintf(raw->message, sizeof raw->message, "%s", message);
    png_longjmp(png, 1);
}

// Without a handler of its own, libpng would print its warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Only plain values live in this function's frame, as a long jump may leave it at any read.
PngResult ReadGreyPng(std::FILE* file, RawPng* raw)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, raw, OnPngError, OnPngWarning);
    if (!png)
        return PngResult::Broken;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return PngResult::Broken;
    }
    // Errors in the libpng calls below come back here with a non-zero value. Blocks already
    // allocated stay reachable through `raw`.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::Broken;
    }
    png_init_io(png, file);
    // A Targa picture holds at most 65535 x 65535 pixels.
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    raw->width = png_get_image_width(png, info);
    raw->height = png_get_image_height(png, info);
    raw->colorType = png_get_color_type(png, info);
    if (raw->colorType != PNG_COLOR_TYPE_GRAY && raw->colorType != PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::NotGrey;
    }
    // Together with the alpha removal this leaves one sample of 8 or 16 bits per pixel, which the
    // caller's indexing relies on.
    if (png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (raw->colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_strip_alpha(png);
    // Has to follow the requested conversions, so that the depth and row size read next describe
    // the converted rows.
    png_read_update_info(png, info);
    raw->bitDepth = png_get_bit_depth(png, info);
    raw->rowBytes = png_get_rowbytes(png, info);
    // Widened before multiplying: 65535 rows of 131070 bytes make 8589672450, too much for 32
    // bits.
    const long long bytes = static_cast<long long>(raw->rowBytes) * raw->height;
    if (bytes > MaxBlockBytes() / 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::TooLarge;
    }
    // The extra byte, like the extra row pointer below, keeps the size above zero, so a null
    // result can only mean failure.
    raw->pixels = static_cast<unsigned char*>(std::malloc(static_cast<std::size_t>(bytes) + 1));
    raw->rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * (raw->height + 1)));
    if (!raw->pixels || !raw->rows) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngResult::TooLarge;
    }
    for (png_uint_32 y = 0; y < raw->height; ++y)
        raw->rows[y] = raw->pixels + y * raw->rowBytes;
    png_read_image(png, raw->rows);
    // Reads on to the end of the file, so an error after the pixels also makes it Broken.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return PngResult::Ok;
}

}  // namespace

// Goes by the first eight bytes, not the extension. A file that is shorter or cannot be opened
// counts as no PNG.
bool IsPngFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    std::uint8_t head[8] = {};
    const bool png = std::fread(head, 1, 8, file) == 8 && std::memcmp(head, kPngSignature, 8) == 0;
    std::fclose(file);
    return png;
}

HeightField ReadPngHeightField(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        throw EFOpenError(path);
    RawPng raw;
    const PngResult result = ReadGreyPng(file, &raw);
    std::fclose(file);
    // Ownership is taken before the switch, so that its throws free the blocks too.
    std::unique_ptr<unsigned char, decltype(&std::free)> pixels(raw.pixels, &std::free);
    std::unique_ptr<png_bytep, decltype(&std::free)> rows(raw.rows, &std::free);

    switch (result) {
    case PngResult::Ok: break;
    case PngResult::Broken: throw Failure(path + " is not a readable PNG file (" + raw.message + ")");
    case PngResult::NotGrey:
        throw Failure(path + " is a colour PNG; a height field must be a greyscale PNG of 8 or 16 bits");
    case PngResult::TooLarge: throw Failure(path + " is too large for a height field");
    }

    HeightField field;
    field.width = static_cast<int>(raw.width);
    field.height = static_cast<int>(raw.height);
    field.values.resize(static_cast<std::size_t>(raw.width) * raw.height);
    for (png_uint_32 y = 0; y < raw.height; ++y) {
        const unsigned char* row = raw.pixels + y * raw.rowBytes;
        std::uint16_t* out = field.values.data() + static_cast<std::size_t>(y) * raw.width;
        // PNG stores 16-bit samples high byte first: 0x12, 0x34 gives 0x1234. An 8-bit sample is
        // multiplied by 257 to fill the whole range: 0x80 becomes 0x8080 and 255 becomes 65535.
        for (png_uint_32 x = 0; x < raw.width; ++x)
            out[x] = raw.bitDepth == 16 ? static_cast<std::uint16_t>((row[2 * x] << 8) | row[2 * x + 1])
                                        : static_cast<std::uint16_t>(row[x] * 257);
    }
    return field;
}

// The height can be regained as red * 256 + green; blue merely repeats red. 0x1234 is stored as
// 0x12, 0x34, 0x12.
void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v)
{
    pixel[0] = static_cast<std::uint8_t>(v >> 8);    // blue
    pixel[1] = static_cast<std::uint8_t>(v & 0xFF);  // green
    pixel[2] = static_cast<std::uint8_t>(v >> 8);    // red
}

std::vector<std::uint8_t> TargaOfHeightField(const HeightField& field)
{
    // The 18 header bytes start as zero, so fields not set below mean no image ID and no palette.
    // Each side must fit 16 bits: 257 is stored as 1, 1.
    std::vector<std::uint8_t> out(18 + static_cast<std::size_t>(field.width) * field.height * 3);
    out[2] = 2;  // image type: uncompressed true colour
    out[12] = static_cast<std::uint8_t>(field.width);
    out[13] = static_cast<std::uint8_t>(field.width >> 8);
    out[14] = static_cast<std::uint8_t>(field.height);
    out[15] = static_cast<std::uint8_t>(field.height >> 8);
    out[16] = 24;    // bits a pixel
    out[17] = 0x20;  // descriptor: rows stored top to bottom
    std::uint8_t* pixel = out.data() + 18;
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, field.At(y, x));
    return out;
}

// Reshapes the caller's bitmap to the field's size. Each row's address is asked of the bitmap, so
// nothing here depends on how rows are laid out in memory.
void BitmapOfHeightField(const HeightField& field, TBitmap& bitmap)
{
    bitmap.SetHeight(field.height);
    bitmap.SetWidth(field.width);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int y = 0; y < field.height; ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < field.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, field.At(y, x));
    }
}

}  // namespace loamgraft::cli
