#include "PngDecoder.h"

#include "platform/bytes/Errors.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace loamgraft::png {

namespace {

// What libpng reads from. libpng reports errors by a long jump, so everything the reading owns
// is kept here, outside the jumping function's frame.
struct Reading {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t position = 0;
    std::vector<png_byte> pixels;
    std::vector<png_bytep> rows;
};

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    if (reading->size - reading->position < count)
        png_error(png, "the file ends early");
    std::memcpy(out, reading->data + reading->position, count);
    reading->position += count;
}

// Only plain values and pointers owned by `reading` or `image` live in this frame, as a long
// jump may leave it at any read.
Result Decode(Reading* reading, GreyImage* image)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, reading, OnError, OnWarning);
    if (!png)
        return Result::Broken;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return Result::Broken;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::Broken;
    }
    png_set_read_fn(png, reading, ReadFromMemory);
    // A Targa picture holds at most 65535 x 65535 pixels.
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (colorType != PNG_COLOR_TYPE_GRAY && colorType != PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::NotGrey;
    }
    if (png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_strip_alpha(png);
    // Interlaced files arrive in several passes over the same rows.
    (void)png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (static_cast<long long>(rowBytes) * height > MaxBlockBytes() / 4) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::TooLarge;
    }
    image->width = width;
    image->height = height;
    image->bitDepth = bitDepth;
    reading->pixels.resize(rowBytes * height);
    reading->rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        reading->rows[y] = reading->pixels.data() + y * rowBytes;
    png_read_image(png, reading->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Result::Ok;
}

}  // namespace

Result DecodeGrey(const std::uint8_t* data, std::size_t size, GreyImage& image)
{
    Reading reading;
    reading.data = data;
    reading.size = size;
    const Result result = Decode(&reading, &image);
    if (result != Result::Ok) {
        image = GreyImage{};
        return result;
    }
    const std::size_t rowBytes = image.height ? reading.pixels.size() / image.height : 0;
    image.values.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::uint32_t y = 0; y < image.height; ++y) {
        const png_byte* row = reading.pixels.data() + y * rowBytes;
        std::uint16_t* out = image.values.data() + static_cast<std::size_t>(y) * image.width;
        for (std::uint32_t x = 0; x < image.width; ++x)
            out[x] = image.bitDepth == 16 ? static_cast<std::uint16_t>((row[2 * x] << 8) | row[2 * x + 1]) : row[x];
    }
    return result;
}

}  // namespace loamgraft::png
