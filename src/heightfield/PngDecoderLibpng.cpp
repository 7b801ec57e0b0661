#include "PngDecoder.h"

#include "platform/bytes/Errors.h"
#include "platform/bytes/Memory.h"

#include <png.h>

#include <algorithm>
#include <bit>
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
    std::vector<png_byte> pixels;        // one row, or all of an interlaced picture
    std::vector<png_bytep> rows;         // into `pixels`, for an interlaced picture
    std::vector<std::uint16_t> samples;  // one row as it is handed on
    int channels = 1;                    // 3 for colour, whose channels must agree
};

// libpng does not allow an error handler to return. The value 1 makes setjmp in Decode return
// nonzero and take its cleanup branch.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void OnWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count)
{
    auto* reading = static_cast<Reading*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding count to position, a sum that could wrap;
    // position never passes size.
    if (reading->size - reading->position < count)
        png_error(png, "the file ends early");
    std::memcpy(out, reading->data + reading->position, count);
    reading->position += count;
}

// Row y of the decoded bytes as samples: 16-bit ones are already in the host's order. Of a
// colour row, nothing when a pixel's channels differ.
const std::uint16_t* SamplesOf(Reading* reading, const png_byte* row, png_uint_32 width, int bitDepth)
{
    if (reading->channels == 3) {
        std::uint16_t* out = reading->samples.data();
        for (png_uint_32 x = 0; x < width; ++x) {
            std::uint16_t c[3];
            for (int k = 0; k < 3; ++k) {
                const std::size_t at = static_cast<std::size_t>(x) * 3 + k;
                if (bitDepth == 16)
                    std::memcpy(&c[k], row + 2 * at, 2);
                else
                    c[k] = row[at];
            }
            if (c[0] != c[1] || c[1] != c[2])
                return nullptr;
            out[x] = c[0];
        }
        return out;
    }
    if (bitDepth == 16)
        std::memcpy(reading->samples.data(), row, static_cast<std::size_t>(width) * 2);
    else
        std::copy(row, row + width, reading->samples.begin());
    return reading->samples.data();
}

// Only plain values and pointers owned by `reading` or `out` live in this frame, as a long
// jump may leave it at any read.
Result Decode(Reading* reading, GreyRows* out)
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
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    // A mutated file's checksums no longer hold; the fuzzers pass over them, so that mutations
    // reach every colour type, depth and interlace instead of stopping at the first chunk.
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#endif
    // A Targa picture holds at most 65535 x 65535 pixels.
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::NotGrey;
    }
    if (!PngDataCanHold(width, height, png_get_bit_depth(png, info) * png_get_channels(png, info), reading->size)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::Short;
    }
    reading->channels = (colorType & PNG_COLOR_MASK_COLOR) ? 3 : 1;
    if (png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (colorType & PNG_COLOR_MASK_ALPHA)
        png_set_strip_alpha(png);
    // 16-bit samples come in the host's byte order.
    if constexpr (std::endian::native == std::endian::little)
        if (png_get_bit_depth(png, info) == 16)
            png_set_swap(png);
    // Interlaced files arrive in several passes over the same rows.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const int bitDepth = png_get_bit_depth(png, info);
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (static_cast<long long>(rowBytes) * height > MaxBlockBytes() / 4 || !out->Start(width, height, bitDepth)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::TooLarge;
    }
    reading->samples.resize(width);
    if (passes == 1) {
        // Row by row through one row's bytes: the picture is held only where the caller keeps it.
        reading->pixels.resize(rowBytes);
        // A picture in colour is read on to its end all the same: a broken file is broken
        // whatever its pixels, as the Windows reader sees it.
        bool colour = false;
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(png, reading->pixels.data(), nullptr);
            const std::uint16_t* samples =
                colour ? nullptr : SamplesOf(reading, reading->pixels.data(), width, bitDepth);
            colour = colour || !samples;
            if (!colour)
                out->Row(y, samples);
        }
        if (colour) {
            png_read_end(png, nullptr);
            png_destroy_read_struct(&png, &info, nullptr);
            return Result::NotGrey;
        }
    } else {
        ReserveLarge(reading->pixels, rowBytes * height);
        reading->pixels.resize(rowBytes * height);
        reading->rows.resize(height);
        for (png_uint_32 y = 0; y < height; ++y)
            reading->rows[y] = reading->pixels.data() + y * rowBytes;
        png_read_image(png, reading->rows.data());
        png_read_end(png, nullptr);
        for (png_uint_32 y = 0; y < height; ++y) {
            const std::uint16_t* samples = SamplesOf(reading, reading->rows[y], width, bitDepth);
            if (!samples) {
                png_destroy_read_struct(&png, &info, nullptr);
                return Result::NotGrey;
            }
            out->Row(y, samples);
        }
        png_destroy_read_struct(&png, &info, nullptr);
        return Result::Ok;
    }
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return Result::Ok;
}

}  // namespace

Result DecodeGreyRows(const std::uint8_t* data, std::size_t size, GreyRows& rows)
{
    Reading reading;
    reading.data = data;
    // libpng asks for a chunk's memory before it reads the chunk, and its own limit on a chunk's
    // size only warns: it is shown the file only up to a chunk that claims more than the file
    // holds, so that it meets the end where it would have met it reading that chunk.
    reading.size = WholeChunksEnd(data, size);
    return Decode(&reading, &rows);
}

}  // namespace loamgraft::png
