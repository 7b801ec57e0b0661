/*
 * Turns a flat list of 16-bit samples into a complete PNG image in memory, and can write it to
 * disk. PngBytes emits the signature and header, then RawRows chooses the order of the pixels
 * while PutRow packs each row. The packed rows are compressed as one zlib stream into a single
 * IDAT chunk. Each chunk gets its length and check sum from PutPngChunk.
 */
#include "PngWriter.h"

#include "TempDir.h"

#include <zlib.h>

#include <stdexcept>
#include <string>

namespace loamgraft::test {

namespace {

int ChannelsOf(PngKind kind)
{
    switch (kind) {
    case PngKind::Grey: return 1;
    case PngKind::GreyAlpha: return 2;
    case PngKind::Rgb: return 3;
    case PngKind::RgbAlpha: return 4;
    case PngKind::Palette: return 1;
    }
    return 1;
}

// The PNG colour type is a sum of flags: 1 for a palette, 2 for colour, 4 for alpha. RgbAlpha is
// thus 2 + 4 = 6 and Palette 1 + 2 = 3.
std::uint8_t ColourTypeOf(PngKind kind)
{
    switch (kind) {
    case PngKind::Grey: return 0;
    case PngKind::GreyAlpha: return 4;
    case PngKind::Rgb: return 2;
    case PngKind::RgbAlpha: return 6;
    case PngKind::Palette: return 3;
    }
    return 0;
}

// One row of pixels (x0, x0 + step, ...), packed as the file stores it, after its filter byte
// (0: none).
void PutRow(Bytes& raw, const std::vector<std::uint16_t>& samples, int width, int channels, int bitDepth, int y, int x0,
            int step)
{
    raw.push_back(0);
    unsigned pending = 0;
    int pendingBits = 0;
    for (int x = x0; x < width; x += step)
        for (int c = 0; c < channels; ++c) {
            // Samples lie row by row with the channels of a pixel together: at width 4 with 3
            // channels, pixel (1, 2) starts at (2 * 4 + 1) * 3 = 27.
            const std::uint16_t v = samples[static_cast<std::size_t>((y * width + x) * channels + c)];
            if (bitDepth == 16) {
                raw.push_back(static_cast<std::uint8_t>(v >> 8));
                raw.push_back(static_cast<std::uint8_t>(v & 0xFF));
            } else if (bitDepth == 8) {
                raw.push_back(static_cast<std::uint8_t>(v));
            } else {
                // Sub-byte samples fill each byte from its highest bits down.
                pending = (pending << bitDepth) | v;
                // Depths 1, 2 and 4 divide 8, so the count meets 8 exactly. Samples are not
                // masked, so each must fit its depth. At depth 2 the samples 1, 2, 3, 0 give 0x6C.
                pendingBits += bitDepth;
                if (pendingBits == 8) {
                    raw.push_back(static_cast<std::uint8_t>(pending));
                    pending = 0;
                    pendingBits = 0;
                }
            }
        }
    // A row ends on a whole byte: three samples of depth 2 fill 6 bits and are shifted up by 2,
    // leaving zeros at the bottom.
    if (pendingBits > 0)
        raw.push_back(static_cast<std::uint8_t>(pending << (8 - pendingBits)));
}

// The filtered rows: all of them in order, or the seven passes of the interlaced layout.
Bytes RawRows(int width, int height, int channels, int bitDepth, const std::vector<std::uint16_t>& samples,
              bool interlaced)
{
    Bytes raw;
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            PutRow(raw, samples, width, channels, bitDepth, y, 0, 1);
        return raw;
    }
    struct Pass {
        int x0, y0, dx, dy;
    };
    // In each 8 by 8 block the passes take 1, 1, 2, 4, 8, 16 and 32 pixels, together all 64, none
    // twice.
    static constexpr Pass kPasses[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                        {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    for (const Pass& pass : kPasses) {
        // PutRow would still add a filter byte for each such row. A pass that starts below the
        // image needs no test, as its loop never runs.
        if (pass.x0 >= width)
            continue;  // an empty pass has no rows at all
        for (int y = pass.y0; y < height; y += pass.dy)
            PutRow(raw, samples, width, channels, bitDepth, y, pass.x0, pass.dx);
    }
    return raw;
}

}  // namespace

// PNG numbers are big-endian.
void PutBig32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// The array reference admits only four-letter literals; their closing null is not written.
void PutPngChunk(Bytes& out, const char (&type)[5], const Bytes& data)
{
    // The length counts the data alone, without type or check sum.
    PutBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The check sum covers the type and the data.
    const uLong crc = crc32(0, out.data() + typeAt, static_cast<uInt>(4 + data.size()));
    PutBig32(out, static_cast<std::uint32_t>(crc));
}

Bytes PngBytes(int width, int height, PngKind kind, int bitDepth, const std::vector<std::uint16_t>& samples,
               PngOptions options)
{
    const int channels = ChannelsOf(kind);
    if (samples.size() != static_cast<std::size_t>(width) * height * channels)
        throw std::invalid_argument("PngBytes: wrong number of samples");

    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    PutBig32(header, static_cast<std::uint32_t>(width));
    PutBig32(header, static_cast<std::uint32_t>(height));
    header.push_back(static_cast<std::uint8_t>(bitDepth));
    header.push_back(ColourTypeOf(kind));
    header.push_back(0);  // compression: deflate
    header.push_back(0);  // filtering: adaptive, one filter byte a row
    header.push_back(options.interlaced ? 1 : 0);
    PutPngChunk(out, "IHDR", header);
    if (options.gamma) {
        Bytes gamma;
        PutBig32(gamma, 100000);
        PutPngChunk(out, "gAMA", gamma);
    }
    if (kind == PngKind::Palette) {
        Bytes palette;
        // A grey ramp over all indices: depth 2 gives 0, 85, 170 and 255, each stored three times
        // as red, green and blue.
        for (int i = 0; i < (1 << bitDepth); ++i)
            palette.insert(palette.end(), 3, static_cast<std::uint8_t>(i * 255 / ((1 << bitDepth) - 1)));
        PutPngChunk(out, "PLTE", palette);
    }

    const Bytes raw = RawRows(width, height, channels, bitDepth, samples, options.interlaced);
    // compressBound gives the worst case, so the buffer suffices even for rows that do not shrink.
    // compress then sets packedSize to the real length, to which the buffer is cut.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(packedSize);
    if (compress(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        throw std::runtime_error("zlib failed to pack the PNG rows");
    packed.resize(packedSize);
    PutPngChunk(out, "IDAT", packed);
    PutPngChunk(out, "IEND", {});
    return out;
}

void WritePng(const std::filesystem::path& path, int width, int height, PngKind kind, int bitDepth,
              const std::vector<std::uint16_t>& samples, PngOptions options)
{
    WriteFileBytes(path, PngBytes(width, height, kind, bitDepth, samples, options));
}

}  // namespace loamgraft::test
