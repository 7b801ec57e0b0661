#pragma once

// The one platform-specific step of reading a height field: decoding the PNG. Linux builds
// serve it with libpng (PngDecoderLibpng.cpp), Windows builds with the system's imaging codecs
// (PngDecoderWic.cpp); the result is the same on every platform.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loamgraft::png {

enum class Result { Ok, Broken, NotGrey, TooLarge };

// A greyscale picture of 8 or 16 bits a sample, alpha dropped, rows top to bottom.
struct GreyImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;  // 8 or 16; fewer bits are widened to 8
    std::vector<std::uint16_t> values;  // as stored: 0..255 for 8 bits, 0..65535 for 16
};

// Decodes `data`. The outcomes carry no library's own wording, so that a file gives the same
// message on every platform.
Result DecodeGrey(const std::uint8_t* data, std::size_t size, GreyImage& image);

}  // namespace loamgraft::png
