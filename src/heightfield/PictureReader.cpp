// Pictures that are not height fields, told by their signatures so that each is refused for
// what it is, with what to export instead, rather than handed to the Targa decoder, which would
// call it a Targa picture of the wrong size. Of them only one kind is read: an 8-bit BMP whose
// palette is grey, as paint programs save a grey picture.

#include "Formats.h"
#include "ReaderSupport.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace loamgraft::reading {

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* text, std::size_t length,
                std::size_t offset = 0)
{
    return size >= offset + length && std::memcmp(data + offset, text, length) == 0;
}

std::int32_t LoadSignedDword(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadDword(p)); }

constexpr std::uint32_t kBmpRle8 = 1;

// The palette indices of an RLE8 BMP, row 0 first as stored (the bottom row of a bottom-up
// picture): pairs of a count and an index, and escapes (0 then 0: end of a row, 1: end of the
// picture, 2: a jump, 3 or more: that many indices as they are, padded to two bytes). A
// picture whose data leaves pixels unset (by a jump, or by ending early) has no height there,
// and is refused. A row may run on into its padding to four bytes, as ImageMagick writes it;
// those pixels are dropped.
std::vector<std::uint8_t> DecodeRle8(const std::uint8_t* in, std::size_t size, std::int64_t width, std::int64_t height)
{
    std::vector<std::uint8_t> indices(static_cast<std::size_t>(width * height));
    const std::int64_t padded = (width + 3) / 4 * 4;
    // Indices from column x on, of which those within the row are kept.
    const auto put = [&](std::int64_t x, std::int64_t y, std::int64_t count, const std::uint8_t* from,
                         std::uint8_t value) {
        const std::int64_t kept = std::max<std::int64_t>(0, std::min(count, width - x));
        if (from)
            std::copy_n(from, kept, indices.begin() + y * width + x);
        else
            std::fill_n(indices.begin() + y * width + x, kept, value);
    };
    std::int64_t x = 0, y = 0;
    std::size_t at = 0;
    const auto unset = [&] {
        Refuse("its run-length pixel data leaves pixels unset (row " + std::to_string(y) + " of the file, column " +
               std::to_string(x) + "), which hold no height");
    };
    while (y < height) {
        if (size - at < 2)
            unset();
        const std::uint8_t count = in[at], value = in[at + 1];
        at += 2;
        if (count > 0) {
            if (count > padded - x)
                Refuse("its run-length pixel data runs past the end of a row");
            put(x, y, count, nullptr, value);
            x += count;
        } else if (value == 0 || value == 1) {
            if (x < width)
                unset();
            x = 0;
            ++y;
            if (value == 1 && y < height)
                unset();
        } else if (value == 2) {
            unset();
        } else {
            if (value > padded - x || size - at < value)
                Refuse("its run-length pixel data runs past the end of a row or of the file");
            put(x, y, value, in + at, 0);
            x += value;
            at += value + (value & 1);
        }
    }
    return indices;
}

}  // namespace

std::optional<std::string> RefusedPictureKind(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kJpeg2000Box[] = {0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'};
    static constexpr std::uint8_t kJpeg2000Stream[] = {0xFF, 0x4F, 0xFF, 0x51};
    if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return "it is a JPEG picture, whose lossy compression leaves blocks and ripples in the terrain";
    if (StartsWith(data, size, "GIF87a", 6) || StartsWith(data, size, "GIF89a", 6))
        return "it is a GIF picture, which holds at most 256 colours";
    if (StartsWith(data, size, "RIFF", 4) && StartsWith(data, size, "WEBP", 4, 8))
        return "it is a WebP picture";
    if (StartsWith(data, size, "8BPS", 4))
        return "it is a Photoshop document (PSD)";
    if ((size >= sizeof kJpeg2000Box && std::memcmp(data, kJpeg2000Box, sizeof kJpeg2000Box) == 0) ||
        (size >= sizeof kJpeg2000Stream && std::memcmp(data, kJpeg2000Stream, sizeof kJpeg2000Stream) == 0))
        return "it is a JPEG 2000 picture";
    return std::nullopt;
}

bool HasBmpSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= 18 && data[0] == 'B' && data[1] == 'M';
}

HeightField ReadBmp(const std::uint8_t* data, std::size_t size)
{
    if (!HasBmpSignature(data, size))
        Refuse("it does not start as a BMP file does");
    const std::uint32_t pixelsAt = LoadDword(data + 10);
    const std::uint32_t infoSize = LoadDword(data + 14);
    // The Windows header (40 bytes) and its later, longer versions; OS/2's 12-byte core header
    // gives 16-bit sides and 3-byte palette entries.
    const bool core = infoSize == 12;
    if (!core && infoSize < 40)
        Refuse("its header of " + std::to_string(infoSize) + " bytes is of no BMP version");
    if (size < 14 + std::uint64_t{infoSize})
        Refuse("it ends within its header");
    const std::uint8_t* info = data + 14;
    const std::int64_t width = core ? LoadWord(info + 4) : LoadSignedDword(info + 4);
    const std::int64_t signedHeight = core ? LoadWord(info + 6) : LoadSignedDword(info + 8);
    const int bits = LoadWord(info + (core ? 10 : 14));
    const std::uint32_t compression = core ? 0 : LoadDword(info + 16);
    if (bits != 8)
        Refuse("it is a " + std::to_string(bits) +
               "-bit BMP picture; a BMP is read as a height field only with 8 bits a pixel and a grey palette: " +
               kExportGrey);
    if (compression != 0 && compression != kBmpRle8)
        Refuse("it is a compressed BMP picture (compression " + std::to_string(compression) +
               "); a BMP is read as a height field only uncompressed or RLE8, with 8 bits a pixel and a grey "
               "palette: " +
               kExportGrey);
    const bool topDown = signedHeight < 0;
    const std::int64_t height = topDown ? -signedHeight : signedHeight;
    CheckSides(width, height);
    // The palette follows the header: as many entries as the header names, 256 when it names none.
    const std::uint32_t named = core ? 0 : LoadDword(info + 32);
    const std::uint32_t entries = named == 0 || named > 256 ? 256 : named;
    const std::size_t entryBytes = core ? 3 : 4;
    const std::size_t paletteAt = 14 + std::size_t{infoSize};
    const std::size_t paletteBytes =
        std::min<std::size_t>(entries * entryBytes, pixelsAt > paletteAt ? pixelsAt - paletteAt : 0);
    const std::size_t available = std::min<std::size_t>(paletteBytes, size - paletteAt) / entryBytes;
    if (pixelsAt > size)
        Refuse("its pixel data lies outside the file");
    const bool rle = compression == kBmpRle8;
    // Uncompressed rows are padded to four bytes; an RLE8 run of two bytes gives 255 pixels.
    std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (!rle && (size - pixelsAt) / rowBytes < static_cast<std::uint64_t>(height))
        Refuse("its pixel data ends before its " + std::to_string(height) + " rows of " + std::to_string(width) +
               " pixels");
    HeightField field =
        NewField(width, height, "BMP", {static_cast<std::int64_t>(size - pixelsAt), rle ? 2.0 / 255 : 1.0, kRawRatio});
    std::vector<std::uint8_t> decoded;
    const std::uint8_t* pixels = data + pixelsAt;
    if (rle) {
        decoded = DecodeRle8(pixels, size - pixelsAt, width, height);
        pixels = decoded.data();
        rowBytes = static_cast<std::size_t>(width);
    }
    const std::uint8_t* palette = data + paletteAt;
    for (int row = 0; row < field.height; ++row) {
        const std::uint8_t* in = pixels + rowBytes * (topDown ? row : field.height - 1 - row);
        float* out = field.samples.data() + field.Index(row, 0);
        for (int x = 0; x < field.width; ++x) {
            const std::uint8_t index = in[x];
            if (index >= available)
                Refuse("its pixel " + std::to_string(x) + " of row " + std::to_string(row) + " names colour " +
                       std::to_string(index) + " of a palette of " + std::to_string(available));
            const std::uint8_t* entry = palette + entryBytes * index;
            if (entry[0] != entry[1] || entry[1] != entry[2])
                Refuse("it is a BMP picture in colour (its palette colour " + std::to_string(index) +
                       " is not grey): " + kExportGrey);
            out[x] = entry[0];
        }
    }
    HeightSource& source = field.source;
    source.layout = std::string(rle ? "RLE8, " : "") + "8 bits a pixel, grey palette";
    source.bits = 8;
    source.fullScale = 255;
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
