// Pictures that are not height fields, told by their signatures so that each is refused for
// what it is, with what to export instead, rather than handed to the Targa decoder, which would
// call it a Targa picture of the wrong size. Of them only one kind is read: an 8-bit BMP whose
// palette is grey, as paint programs save a grey picture.

#include "Formats.h"
#include "ReaderSupport.h"

#include <cstring>

namespace loamgraft::reading {

namespace {

bool StartsWith(const std::uint8_t* data, std::size_t size, const char* text, std::size_t length,
                std::size_t offset = 0)
{
    return size >= offset + length && std::memcmp(data + offset, text, length) == 0;
}

std::int32_t LoadSignedDword(const std::uint8_t* p) { return static_cast<std::int32_t>(LoadDword(p)); }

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
    if (compression != 0)
        Refuse("it is a compressed BMP picture (compression " + std::to_string(compression) +
               "); a BMP is read as a height field only uncompressed, with 8 bits a pixel and a grey palette: " +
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
    const std::size_t rowBytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    if (pixelsAt > size || (size - pixelsAt) / rowBytes < static_cast<std::uint64_t>(height))
        Refuse("its pixel data ends before its " + std::to_string(height) + " rows of " + std::to_string(width) +
               " pixels");
    HeightField field = NewField(width, height, "BMP", {static_cast<std::int64_t>(size - pixelsAt), 1});
    const std::uint8_t* palette = data + paletteAt;
    for (int row = 0; row < field.height; ++row) {
        const std::uint8_t* in = data + pixelsAt + rowBytes * (topDown ? row : field.height - 1 - row);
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
    source.layout = "8 bits a pixel, grey palette";
    source.bits = 8;
    source.fullScale = 255;
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
