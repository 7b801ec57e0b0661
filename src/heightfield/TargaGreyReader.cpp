// Grey Targa files (image types 3 and 11) as height fields: their samples read whole, 8 bits as
// v / 255, 16 bits as v / 65535, 8 grey bits with 8 alpha bits as the grey byte. The Targa
// decoder that the window's colour maps go through widens grey levels through a 6-bit table,
// which keeps 64 of 256 levels and turns 16-bit samples into noise; a height map needs them as
// stored. Run-length packets may run from one row into the next, as the format allows.

#include "Formats.h"
#include "ReaderSupport.h"

#include <algorithm>

namespace loamgraft {

namespace {

constexpr std::size_t kHeaderBytes = 18;

const char* ImageTypeText(int type)
{
    switch (type) {
    case 0: return "no image data";
    case 1: return "colour-mapped";
    case 2: return "true colour";
    case 3: return "grey";
    case 9: return "colour-mapped, run-length";
    case 10: return "true colour, run-length";
    case 11: return "grey, run-length";
    default: return "unknown";
    }
}

}  // namespace

std::optional<TargaHeader> ReadTargaHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < kHeaderBytes)
        return std::nullopt;
    TargaHeader header;
    header.idLength = data[0];
    header.colourMapType = data[1];
    header.imageType = data[2];
    header.colourMapLength = LoadWord(data + 5);
    header.colourMapBits = data[7];
    header.width = LoadWord(data + 12);
    header.height = LoadWord(data + 14);
    header.bits = data[16];
    header.attributeBits = data[17] & 0x0F;
    header.rightToLeft = (data[17] & 0x10) != 0;
    header.topToBottom = (data[17] & 0x20) != 0;
    return header;
}

std::string TargaHeaderText(const TargaHeader& header)
{
    return "image type " + std::to_string(header.imageType) + " (" + ImageTypeText(header.imageType) + "), " +
           std::to_string(header.bits) + " bits a pixel, " + std::to_string(header.attributeBits) +
           " attribute bits, origin " + TargaOriginText(header);
}

std::string TargaOriginText(const TargaHeader& header)
{
    return std::string(header.topToBottom ? "top" : "bottom") + (header.rightToLeft ? " right" : " left");
}

namespace reading {

bool HasGreyTargaHeader(const std::uint8_t* data, std::size_t size)
{
    const std::optional<TargaHeader> header = ReadTargaHeader(data, size);
    return header && header->colourMapType <= 1 && (header->imageType == 3 || header->imageType == 11) &&
           (header->bits == 8 || header->bits == 16) && header->width > 0 && header->height > 0;
}

HeightField ReadGreyTarga(const std::uint8_t* data, std::size_t size)
{
    if (!HasGreyTargaHeader(data, size))
        Refuse("it is no grey Targa file of 8 or 16 bits a pixel");
    const TargaHeader header = *ReadTargaHeader(data, size);
    const bool greyAndAlpha = header.bits == 16 && header.attributeBits == 8;
    const int bytes = header.bits / 8;
    // A grey file has no use for a colour map, but may carry one; it is skipped.
    const std::size_t mapBytes =
        header.colourMapType == 1 ? static_cast<std::size_t>(header.colourMapLength) * ((header.colourMapBits + 7) / 8)
                                  : 0;
    const std::size_t start = kHeaderBytes + header.idLength + mapBytes;
    if (start > size)
        Refuse("its image ID and colour map run past the end of the file");
    const std::uint8_t* in = data + start;
    const std::size_t stored = size - start;
    const std::uint64_t pixels = static_cast<std::uint64_t>(header.width) * header.height;
    const bool runLength = header.imageType == 11;
    // A run packet of two to three bytes stands for up to 128 pixels: a header whose size the
    // data cannot hold is refused before the field's memory is asked for.
    const std::uint64_t most = runLength ? stored / (1 + bytes) * kTargaRunPixels + kTargaRunPixels : stored / bytes;
    if (most < pixels)
        Refuse("its pixel data, " + std::to_string(stored) + " bytes, cannot hold " +
               SizeText(header.width, header.height) + " pixels");
    HeightField field =
        NewField(header.width, header.height, "Targa",
                 runLength ? SampleInput{static_cast<std::int64_t>(stored), (1.0 + bytes) / kTargaRunPixels, 1}
                           : SampleInput{static_cast<std::int64_t>(stored), static_cast<double>(bytes), kRawRatio});
    std::size_t at = 0;
    const auto sample = [&](std::size_t p) -> float {
        if (bytes == 1)
            return in[p];
        return greyAndAlpha ? in[p] : LoadWord(in + p);
    };
    // The pixels in file order, then placed by the origin.
    std::vector<float>& out = field.samples;
    std::size_t written = 0;
    while (written < pixels) {
        if (!runLength) {
            out[written++] = sample(at);
            at += bytes;
            continue;
        }
        if (at >= stored)
            break;
        const std::uint8_t packet = in[at++];
        const std::size_t count = std::min<std::uint64_t>((packet & 0x7F) + 1u, pixels - written);
        if (packet & 0x80) {
            if (stored - at < static_cast<std::size_t>(bytes))
                break;
            const float value = sample(at);
            at += bytes;
            for (std::size_t k = 0; k < count; ++k)
                out[written++] = value;
        } else {
            if ((stored - at) / bytes < count)
                break;
            for (std::size_t k = 0; k < count; ++k, at += bytes)
                out[written++] = sample(at);
        }
    }
    if (written < pixels)
        Refuse("its run-length pixel data ends after " + std::to_string(written) + " of its " + std::to_string(pixels) +
               " pixels");
    const int width = field.width, height = field.height;
    if (!header.topToBottom)
        for (int row = 0; row < height / 2; ++row)
            std::swap_ranges(out.begin() + field.Index(row, 0), out.begin() + field.Index(row, 0) + width,
                             out.begin() + field.Index(height - 1 - row, 0));
    if (header.rightToLeft)
        for (int row = 0; row < height; ++row)
            std::reverse(out.begin() + field.Index(row, 0), out.begin() + field.Index(row, 0) + width);
    HeightSource& source = field.source;
    source.layout = TargaHeaderText(header) + (greyAndAlpha ? ", the grey byte taken" : "");
    source.bits = greyAndAlpha ? 8 : header.bits;
    source.byteOrder = source.bits == 16 ? ByteOrder::Little : ByteOrder::None;
    source.fullScale = source.bits == 16 ? 65535 : 255;
    Summarise(field);
    return field;
}

}  // namespace reading

}  // namespace loamgraft
