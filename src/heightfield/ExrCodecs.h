#pragma once

// The compressions of OpenEXR that height fields come in: run lengths and zlib over bytes whose
// differences were taken (RLE, ZIPS, ZIP), PXR24's byte planes, and PIZ's wavelets over a
// Huffman code. Each fills `out` exactly, in the file's uncompressed layout (each line, each
// channel's samples in turn, little-endian), and says whether the data held that much; none
// reads outside `in` or writes outside `out`.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loamgraft::exr {

enum class PixelType { Uint = 0, Half = 1, Float = 2 };

// What a decoder needs of the block: its channels in the file's order, each line alike.
struct BlockShape {
    std::vector<PixelType> channels;
    std::size_t width = 0;  // samples a line, every channel
    std::size_t lines = 0;
};

int PixelBytes(PixelType type);

bool DecodeRle(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize);
bool DecodeZip(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize);
bool DecodePxr24(const std::uint8_t* in, std::size_t size, const BlockShape& shape, std::uint8_t* out,
                 std::size_t outSize);
bool DecodePiz(const std::uint8_t* in, std::size_t size, const BlockShape& shape, std::uint8_t* out,
               std::size_t outSize);

// A half's bits as a float, exactly.
float HalfToFloat(std::uint16_t half);

}  // namespace loamgraft::exr
