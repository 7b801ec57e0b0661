#pragma once

// Heights written in the formats terrain tools read, so that a map taken out of a project can be
// worked on in a generator and brought back: 16-bit grey PNG, 32-bit float TIFF, 16-bit RAW and
// 16-bit PGM. Each is read back by the readers to the same heights.

#include "HeightField.h"

#include <cstdint>
#include <vector>

namespace loamgraft {

// An uncompressed little-endian TIFF of one strip: width x height 32-bit floats, rows top to
// bottom, exactly as given.
std::vector<std::uint8_t> FloatTiffOf(const float* samples, int width, int height);

// The heights as 16-bit little-endian samples without a header (.r16).
std::vector<std::uint8_t> Raw16Of(const Heights16& heights);

// The heights as a binary PGM (P5) of maxval 65535.
std::vector<std::uint8_t> Pgm16Of(const Heights16& heights);

}  // namespace loamgraft
