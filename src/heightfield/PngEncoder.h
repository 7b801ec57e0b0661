#pragma once

// Writing 8-bit greyscale PNG pictures (the relief preview). The encoder is our own, over zlib,
// on every platform, so that a preview is the same file on Linux and on Windows.

#include <cstdint>
#include <vector>

namespace loamgraft {

// A PNG file of width x height grey values, rows top to bottom. Width and height at least 1.
std::vector<std::uint8_t> EncodeGreyPng(const std::uint8_t* pixels, int width, int height);

}  // namespace loamgraft
