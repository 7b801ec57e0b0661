#pragma once

// The decoder's two grey rules, written from their statement for pictures too large to list
// pixel by pixel. The decoder itself is pinned to literal values elsewhere (the grey ramp's
// samples, the grey levels of pure colours), so a rule misread here and in the decoder alike
// cannot pass.

#include <cstdint>

namespace loamgraft::test {

// A colour's grey level: 32 parts red, 64 green and 12 blue in 108, rounded down.
constexpr std::uint8_t ExpectedGreyLevel(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<std::uint8_t>((32 * red + 64 * green + 12 * blue) / 108);
}

// Entry i of the grey ramp, a 6-bit intensity: i x 63 / 255, rounded down.
constexpr std::uint8_t ExpectedRampLevel(unsigned i) { return static_cast<std::uint8_t>(i * 63 / 255); }

static_assert(ExpectedGreyLevel(255, 255, 255) == 255 && ExpectedGreyLevel(0, 255, 0) == 151 &&
              ExpectedGreyLevel(255, 0, 0) == 75 && ExpectedGreyLevel(0, 0, 255) == 28);
static_assert(ExpectedRampLevel(4) == 0 && ExpectedRampLevel(5) == 1 && ExpectedRampLevel(128) == 31 &&
              ExpectedRampLevel(254) == 62 && ExpectedRampLevel(255) == 63);

}  // namespace loamgraft::test
