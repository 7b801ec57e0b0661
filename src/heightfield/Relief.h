#pragma once

// A shaded relief of a height field, the picture a person reads terrain from: each sample
// becomes a grey pixel as bright as the sunlight falling on the surface there. The sun stands in
// the north-west, 45 degrees above the horizon, as map makers light their reliefs, so that
// hills stand out rather than look like valleys. Row 0 is the north edge (the top of the
// picture), columns run from west to east.

#include <cstdint>
#include <vector>

namespace loamgraft {

// How high a height of 1 stands, in grid cells. A track's terrain is low against its width; at
// its true scale most maps would shade a flat grey, so the relief exaggerates it. With 64,
// heights 0 to 1 over a 257-sample map rise as a hill a quarter of the map high.
inline constexpr double kReliefCellsPerHeight = 64;

// Grey values 0 to 255, width x height, row-major, for heights (any finite values, 0 to 1 as a
// rule) of a field at least 1 x 1. A flat field gives 180, cos 45 degrees of full light.
std::vector<std::uint8_t> ShadedRelief(const float* heights, int width, int height);

class TBitmap;
struct Heights16;

// The relief of 16-bit heights, v / 65535 each: the preview of a map as it is written.
std::vector<std::uint8_t> ReliefOfHeights(const Heights16& heights);

// The same as a 24-bit grey bitmap, for the window's preview.
void ReliefBitmapOfHeights(const Heights16& heights, TBitmap& bitmap);

}  // namespace loamgraft
