#include "Relief.h"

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

}  // namespace loamgraft
