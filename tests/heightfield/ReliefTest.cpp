// The shaded relief: planes of known slope and facing, lit by a sun in the north-west 45
// degrees up, each give one shade, the cosine of the angle between the sun and the plane's
// normal, worked out here from the angles alone; a hill shows a bright and a dark flank.

#include "heightfield/Relief.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace loamgraft {
namespace {

constexpr double kDegree = std::numbers::pi / 180;

// A plane whose surface faces `facing` (degrees clockwise from north: the way downhill) and
// rises at `slope` degrees, on a grid of width x height; rows run southwards, as in a map.
std::vector<float> Plane(int width, int height, double facing, double slope)
{
    // Downhill towards `facing` means uphill towards the opposite way; east and north parts.
    const double rise = std::tan(slope * kDegree) / kReliefCellsPerHeight;  // height a cell
    const double east = -std::sin(facing * kDegree) * rise, north = -std::cos(facing * kDegree) * rise;
    std::vector<float> heights(static_cast<std::size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            heights[static_cast<std::size_t>(r) * width + c] =
                static_cast<float>(0.5 + east * (c - width / 2) - north * (r - height / 2));
    return heights;
}

// The light on a plane: the cosine between the sun (azimuth 315, altitude 45) and the normal,
// which leans `slope` from the vertical towards `facing`; none where the sun is behind it.
int ExpectedShade(double facing, double slope)
{
    const double sunAzimuth = 315 * kDegree, sunAltitude = 45 * kDegree;
    const double sun[3] = {std::sin(sunAzimuth) * std::cos(sunAltitude), std::cos(sunAzimuth) * std::cos(sunAltitude),
                           std::sin(sunAltitude)};
    const double normal[3] = {std::sin(facing * kDegree) * std::sin(slope * kDegree),
                              std::cos(facing * kDegree) * std::sin(slope * kDegree), std::cos(slope * kDegree)};
    const double light = sun[0] * normal[0] + sun[1] * normal[1] + sun[2] * normal[2];
    return static_cast<int>(std::lround(255 * std::max(light, 0.0)));
}

TEST(Relief, APlaneHasOneShadeByHowItFacesTheSun)
{
    struct Case {
        const char* name;
        double facing, slope;
        int expected;  // worked out by hand, and checked against ExpectedShade
    };
    const Case cases[] = {
        {"flat", 0, 0, 180},               // cos 45
        {"facing the sun", 315, 45, 255},  // the normal is the sun's direction
        {"facing away, as steep as the sun is high", 135, 45, 0},
        {"facing south", 180, 30, 92},  // darker than flat
        {"facing east", 90, 30, 92},
        {"facing north", 0, 30, 220},  // a north-west sun lights it more than flat ground
        {"facing north-west, gently", 315, 10, 209},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ExpectedShade(c.facing, c.slope), c.expected);
        // Odd and even sizes, a single row: the edges are shaded as the middle is.
        for (const auto& [width, height] : {std::pair{9, 9}, std::pair{12, 5}, std::pair{7, 1}}) {
            if (height == 1 && std::abs(std::cos(c.facing * kDegree)) > 1e-9 && c.slope != 0)
                continue;  // one row cannot hold a north-south slope
            const std::vector<std::uint8_t> shade =
                ShadedRelief(Plane(width, height, c.facing, c.slope).data(), width, height);
            const auto [lo, hi] = std::minmax_element(shade.begin(), shade.end());
            EXPECT_EQ(*lo, c.expected) << width << " x " << height;
            EXPECT_EQ(*hi, c.expected) << width << " x " << height;
        }
    }
}

// A round hill in the middle of a flat map: its north-western flank faces the sun, its
// south-eastern one turns away, and the flat ground around keeps the flat shade.
TEST(Relief, AHillIsLitFromTheNorthWest)
{
    constexpr int kSide = 65;
    std::vector<float> heights(kSide * kSide);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c) {
            const double d = std::hypot(c - 32, r - 32) / 16;
            heights[static_cast<std::size_t>(r) * kSide + c] =
                static_cast<float>(d < 1 ? 0.2 * std::pow(std::cos(d * std::numbers::pi / 2), 2) : 0);
        }
    }
    const std::vector<std::uint8_t> shade = ShadedRelief(heights.data(), kSide, kSide);
    auto at = [&](int r, int c) { return static_cast<int>(shade[static_cast<std::size_t>(r) * kSide + c]); };
    EXPECT_GT(at(24, 24), 200);         // north-west flank
    EXPECT_LT(at(40, 40), 140);         // south-east flank
    EXPECT_EQ(at(32, 20), at(20, 32));  // west and north flanks lie alike to the sun
    EXPECT_EQ(at(32, 44), at(44, 32));  // and so do east and south
    EXPECT_EQ(at(2, 2), 180);
    EXPECT_EQ(at(62, 62), 180);
}

}  // namespace
}  // namespace loamgraft
