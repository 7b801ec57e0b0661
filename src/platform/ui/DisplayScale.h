#pragma once

// How a window shows its form's back buffer on a display that scales it (a display of more dots
// per inch than 96): each shown pixel is the mean of the back-buffer pixels it covers, weighed
// by how much of it each covers. At a whole multiple that makes each pixel a square of pixels,
// as sharp as at 100 %; at any other scale every line of one pixel comes out alike, where a
// nearest pixel would make some lines one pixel wide and others two. Both backends show their
// windows so, so that a window looks the same on both at every scale.

#include <cstdint>
#include <vector>

#include "platform/graphics/Types.h"

namespace loamgraft {

class TBitmap;

inline constexpr int kBaseDpi = 96;

// The shown pixels of an area of the display, row after row, 0xFFRRGGBB.
struct ScaledPixels {
    TRect area;  // in the display's pixels
    std::vector<std::uint32_t> pixels;
};

// The display's pixels that show `area` (in the back buffer's pixels) of a 32-bit back buffer at
// `dpi`: those from the one that holds the area's top-left corner to the one that holds its
// bottom-right corner, within what the whole buffer covers. A shown pixel at the area's edge
// also takes in the back-buffer pixels beside the area, which must be current.
ScaledPixels ScaleForDisplay(const TBitmap& buffer, const TRect& area, int dpi);

// The display's dots per inch for a scale factor (1.5 for 144), to the nearest whole dot.
int DpiOfScale(double scale);

}  // namespace loamgraft
