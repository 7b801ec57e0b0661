#include "PngEncoder.h"

#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <stdexcept>
#include <string>

namespace loamgraft {

namespace {

void PutBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.insert(out.end(), {static_cast<std::uint8_t>(v >> 24), static_cast<std::uint8_t>(v >> 16),
                           static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
}

// A chunk: its length, its type, its data, and the CRC of type and data.
void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data)
{
    PutBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
    PutBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// Each row gets the "Up" filter (the difference from the row above, byte by byte), which turns
// the smooth shading of a relief into runs of small numbers that deflate packs well.
std::vector<std::uint8_t> FilteredRows(const std::uint8_t* pixels, std::size_t w, int height)
{
    std::vector<std::uint8_t> rows;
    rows.reserve((w + 1) * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* row = pixels + static_cast<std::size_t>(r) * w;
        // The first row's "row above" is all zeros; pointing before the picture would be out of
        // bounds even unread.
        const std::uint8_t* above = r > 0 ? row - w : nullptr;
        rows.push_back(2);  // filter type: Up
        for (std::size_t c = 0; c < w; ++c)
            rows.push_back(static_cast<std::uint8_t>(row[c] - (above ? above[c] : 0)));
    }
    return rows;
}

// A grey PNG of rows of `rowBytes` bytes, samples of `bitDepth` bits (big-endian for 16).
std::vector<std::uint8_t> EncodeRows(const std::uint8_t* pixels, std::size_t rowBytes, int width, int height,
                                     std::uint8_t bitDepth)
{
    const std::vector<std::uint8_t> rows = FilteredRows(pixels, rowBytes, height);
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) != Z_OK)
        throw std::runtime_error("EncodeGreyPng: zlib failed to deflate " + std::to_string(rows.size()) + " bytes");
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutBigEndian32(header, static_cast<std::uint32_t>(width));
    PutBigEndian32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {bitDepth, 0, 0, 0, 0});  // grey, deflate, adaptive filters, not interlaced

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

}  // namespace

std::vector<std::uint8_t> EncodeGreyPng(const std::uint8_t* pixels, int width, int height)
{
    return EncodeRows(pixels, static_cast<std::size_t>(width), width, height, 8);
}

std::vector<std::uint8_t> EncodeGreyPng16(const std::uint16_t* samples, int width, int height)
{
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> bytes(2 * count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[2 * i] = static_cast<std::uint8_t>(samples[i] >> 8);
        bytes[2 * i + 1] = static_cast<std::uint8_t>(samples[i]);
    }
    return EncodeRows(bytes.data(), 2 * static_cast<std::size_t>(width), width, height, 16);
}

}  // namespace loamgraft
