#pragma once

// Writing greyscale PNG pictures: 8 bits (the relief preview), 16 bits (extracted heights). The encoder is our own, over zlib,
// on every platform, so that a preview is the same file on Linux and on Windows.

#include <cstdint>
#include <vector>

namespace loamgraft {

// A PNG file of width x height grey values, rows top to bottom. Width and height at least 1.
std::vector<std::uint8_t> EncodeGreyPng(const std::uint8_t* pixels, int width, int height);

// The same of 16-bit samples.
std::vector<std::uint8_t> EncodeGreyPng16(const std::uint16_t* samples, int width, int height);

}  // namespace loamgraft
