#include "Relief.h"

#include "HeightField.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace loamgraft {

namespace {

// The direction towards the sun: east, north, up. North-west at 45 degrees: the horizontal
// part cos 45 split evenly between west and north.
constexpr double kSunEast = -0.5;
constexpr double kSunNorth = 0.5;
constexpr double kSunUp = 0.70710678118654752;

// The change of height a sample along a line of n samples, from its neighbours where it has
// two, else from its one neighbour, so that a plane has the same slope everywhere, edges too.
double Step(const float* line, std::ptrdiff_t stride, int n, int k)
{
    if (n < 2)
        return 0;
    const int before = std::max(k - 1, 0), after = std::min(k + 1, n - 1);
    return (static_cast<double>(line[after * stride]) - line[before * stride]) / (after - before);
}

}  // namespace

std::vector<std::uint8_t> ShadedRelief(const float* heights, int width, int height)
{
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const auto stride = static_cast<std::ptrdiff_t>(width);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            // Each slope is averaged over the sample's row (or column) and its two neighbours,
            // the middle one counting twice, which calms the single-sample noise of a map
            // without blurring its shapes.
            double east = 0, south = 0, total = 0;
            for (int k = -1; k <= 1; ++k) {
                const double w = k == 0 ? 2 : 1;
                const int rr = std::clamp(r + k, 0, height - 1), cc = std::clamp(c + k, 0, width - 1);
                east += w * Step(heights + rr * stride, 1, width, c);
                south += w * Step(heights + cc, stride, height, r);
                total += w;
            }
            const double dx = east / total * kReliefCellsPerHeight;
            const double dy = -south / total * kReliefCellsPerHeight;  // rows run southwards
            // The surface's normal is (-dx, -dy, 1), scaled to length 1.
            const double light = (-dx * kSunEast - dy * kSunNorth + kSunUp) / std::sqrt(dx * dx + dy * dy + 1);
            grey[static_cast<std::size_t>(r) * static_cast<std::size_t>(width) + static_cast<std::size_t>(c)] =
                static_cast<std::uint8_t>(std::lround(255 * std::clamp(light, 0.0, 1.0)));
        }
    }
    return grey;
}

std::vector<std::uint8_t> ReliefOfHeights(const Heights16& heights)
{
    std::vector<float> unit(heights.values.size());
    for (std::size_t i = 0; i < unit.size(); ++i)
        unit[i] = heights.values[i] / 65535.0f;
    return ShadedRelief(unit.data(), heights.width, heights.height);
}

void ReliefBitmapOfHeights(const Heights16& heights, TBitmap& bitmap)
{
    const std::vector<std::uint8_t> grey = ReliefOfHeights(heights);
    bitmap.SetHeight(heights.height);
    bitmap.SetWidth(heights.width);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int y = 0; y < heights.height; ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        const std::uint8_t* shade = grey.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(heights.width);
        for (int x = 0; x < heights.width; ++x, pixel += 3)
            pixel[0] = pixel[1] = pixel[2] = shade[x];
    }
}

}  // namespace loamgraft
