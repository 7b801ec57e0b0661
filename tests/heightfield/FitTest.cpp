// Fitting height fields of any size onto the 257 x 257 grid: the properties every filter keeps
// over a table of sizes and shapes, with expectations computed from the fields' own functions at
// the output positions i x (N - 1) / 256; what crop, flip and mirror do with known marks; and
// what is refused.

#include "heightfield/Fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

constexpr int kSide = 257;
constexpr double kStep = 1.0 / 65535;  // one step of the 16-bit heights the grid is written in
constexpr FitFilter kAllFilters[] = {FitFilter::Box, FitFilter::Linear, FitFilter::Cubic};

// A field's heights as a function of x and y from 0 to 1 across it, corner to corner: column c
// of W lies at x = c / (W - 1).
using Shape = std::function<double(double x, double y)>;

std::vector<float> Sample(int width, int height, const Shape& shape)
{
    std::vector<float> field(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            field[static_cast<std::size_t>(r) * width + c] =
                static_cast<float>(shape(static_cast<double>(c) / (width - 1), static_cast<double>(r) / (height - 1)));
    return field;
}

std::vector<float> Fit(const std::vector<float>& field, int width, int height, FitFilter filter)
{
    FitOptions options;
    options.filter = filter;
    options.stretch = width != height;
    return FitHeights(field.data(), width, height, options);
}

float At(const std::vector<float>& grid, int row, int column)
{
    return grid[static_cast<std::size_t>(row) * kSide + column];
}

// The largest distance of the grid from a shape at the output positions.
double LargestError(const std::vector<float>& grid, const Shape& shape)
{
    double largest = 0;
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            largest = std::max(largest, std::abs(At(grid, r, c) - shape(c / 256.0, r / 256.0)));
    return largest;
}

// Hills and a valley: one period of a sine across, half a cosine down, and a tilt.
double Smooth(double x, double y)
{
    return 0.5 + 0.3 * std::sin(2 * std::numbers::pi * x) * std::cos(std::numbers::pi * y) + 0.1 * x * y;
}

struct Size {
    int width, height;
};

std::string SizeName(const Size& size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// Squares from the smallest grid there is to the 4097 of terrain generators, either side of 257,
// the sizes of elevation models and sizes of no pattern; then fields of other shapes, each side
// fitted on its own.
const Size kSizes[] = {
    {2, 2},       {65, 65},     {129, 129},   {256, 256},   {257, 257}, {258, 258},  {513, 513},
    {1000, 1000}, {1025, 1025}, {4097, 4097}, {4097, 1025}, {65, 513},  {1000, 257}, {258, 2},
};

class FitProperties : public ::testing::TestWithParam<Size> {};

TEST_P(FitProperties, ConstantStaysExact)
{
    const auto [width, height] = GetParam();
    const std::vector<float> field(static_cast<std::size_t>(width) * height, 0.3f);
    for (FitFilter filter : kAllFilters) {
        SCOPED_TRACE(FitFilterName(filter));
        const std::vector<float> grid = Fit(field, width, height, filter);
        EXPECT_EQ(std::count(grid.begin(), grid.end(), 0.3f), kSide * kSide);
    }
}

TEST_P(FitProperties, RampStaysLinearWithinOneStep)
{
    const auto [width, height] = GetParam();
    const Shape ramp = [](double x, double y) { return 0.1 + 0.25 * x + 0.6 * y; };
    const std::vector<float> field = Sample(width, height, ramp);
    for (FitFilter filter : kAllFilters) {
        // The box enlarges to the nearest sample: steps, by its nature.
        if (filter == FitFilter::Box && (width < kSide || height < kSide))
            continue;
        SCOPED_TRACE(FitFilterName(filter));
        EXPECT_LE(LargestError(Fit(field, width, height, filter), ramp), kStep);
    }
}

// Noise between 0.3 and 0.7, and in the middle a square with cliffs down to a band of 0.25 and
// up to a band of 0.75. A filter that rang beside a cliff would leave 0.25 to 0.75 there; one
// that overshot at an edge, where the field is continued by reflection through the edge
// samples, would leave 0.3 to 0.7 in the frame of noise around the square, even where the
// whole field's range hides it.
TEST_P(FitProperties, StaysWithinTheRangeOfWhatLiesNearAndKeepsTheCorners)
{
    const auto [width, height] = GetParam();
    std::mt19937 random(static_cast<unsigned>(width * 7919 + height));
    std::uniform_real_distribution<float> noise(0.3f, 0.7f);
    const int left = width / 4, right = width - width / 4, top = height / 4, bottom = height - height / 4;
    std::vector<float> field(static_cast<std::size_t>(width) * height);
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const bool inside = c >= left && c < right && r >= top && r < bottom;
            const bool low = inside && c < (left + right) / 2, high = inside && r >= (top + bottom) / 2;
            field[static_cast<std::size_t>(r) * width + c] = low ? 0.25f : high ? 0.75f : noise(random);
        }
    }
    const auto [lo, hi] = std::minmax_element(field.begin(), field.end());
    const float corners[] = {field.front(), field[static_cast<std::size_t>(width) - 1],
                             field[static_cast<std::size_t>(height - 1) * width], field.back()};
    // Whether output (i, j) lies in the frame farther from the square than any filter reaches:
    // two output cells, or two input cells where the field is enlarged, and one more.
    const double sx = (width - 1) / 256.0, sy = (height - 1) / 256.0;
    const double reachX = 2 * std::max(sx, 1.0) + 1, reachY = 2 * std::max(sy, 1.0) + 1;
    auto inFrame = [&](int i, int j) {
        const double x = i * sx, y = j * sy;
        return x < left - reachX || x > right - 1 + reachX || y < top - reachY || y > bottom - 1 + reachY;
    };
    for (FitFilter filter : kAllFilters) {
        SCOPED_TRACE(FitFilterName(filter));
        const std::vector<float> grid = Fit(field, width, height, filter);
        const auto [fitLo, fitHi] = std::minmax_element(grid.begin(), grid.end());
        EXPECT_GE(*fitLo, *lo);
        EXPECT_LE(*fitHi, *hi);
        float frameLo = 1, frameHi = 0;
        for (int j = 0; j < kSide; ++j) {
            for (int i = 0; i < kSide; ++i) {
                if (inFrame(i, j)) {
                    frameLo = std::min(frameLo, At(grid, j, i));
                    frameHi = std::max(frameHi, At(grid, j, i));
                }
            }
        }
        EXPECT_GE(frameLo, 0.3f);
        EXPECT_LE(frameHi, 0.7f);
        EXPECT_EQ(At(grid, 0, 0), corners[0]);
        EXPECT_EQ(At(grid, 0, kSide - 1), corners[1]);
        EXPECT_EQ(At(grid, kSide - 1, 0), corners[2]);
        EXPECT_EQ(At(grid, kSide - 1, kSide - 1), corners[3]);
    }
}

// Cliffs between terraces that lie inside the field's range, where no clamp to that range
// could hide a ring: the fit must climb them without a dip before or a bump after, along the
// rows and down the columns.
TEST_P(FitProperties, TerracesStayMonotone)
{
    const auto [width, height] = GetParam();
    auto terrace = [](int k, int n) { return k < n / 5 ? 0.0 : k < n / 2 ? 0.3 : k < n - n / 3 ? 0.5 : 1.0; };
    std::vector<float> field(static_cast<std::size_t>(width) * height);
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            field[static_cast<std::size_t>(r) * width + c] =
                static_cast<float>((terrace(c, width) + terrace(r, height)) / 2);
    for (FitFilter filter : kAllFilters) {
        SCOPED_TRACE(FitFilterName(filter));
        const std::vector<float> grid = Fit(field, width, height, filter);
        // A fall of float rounding on a flat terrace is none; a ring falls by a few hundredths.
        constexpr float kRounding = 1e-6f;
        int falls = 0;
        for (int j = 0; j < kSide; ++j)
            for (int i = 1; i < kSide; ++i)
                falls += (At(grid, j, i) < At(grid, j, i - 1) - kRounding) +
                         (At(grid, i, j) < At(grid, i - 1, j) - kRounding);
        EXPECT_EQ(falls, 0);
    }
}

// The tolerances: enlarging from 65 samples, the cubic and the lines follow the hills to within
// 1e-3 (the largest curvature over one input cell of 1/64), and shrinking every filter to within
// 1e-4, the softening of a feature four hundred output cells wide.
TEST_P(FitProperties, SmoothFieldFitsToTheSameFunction)
{
    const auto [width, height] = GetParam();
    if (width < 65 || height < 65)
        GTEST_SKIP() << "two samples a side hold a plane, not hills";
    const std::vector<float> field = Sample(width, height, Smooth);
    for (FitFilter filter : kAllFilters) {
        const bool grows = width < kSide || height < kSide;
        if (filter == FitFilter::Box && grows)
            continue;
        SCOPED_TRACE(FitFilterName(filter));
        EXPECT_LE(LargestError(Fit(field, width, height, filter), Smooth), grows ? 1e-3 : 1e-4);
    }
}

// At 257 nothing is resampled: every sample as it was, bit for bit.
TEST(Fit, TheGridsOwnSizeIsKeptExactly)
{
    std::mt19937 random(257);
    std::uniform_real_distribution<float> noise(0.0f, 1.0f);
    std::vector<float> field(kSide * kSide);
    for (float& v : field)
        v = noise(random);
    for (FitFilter filter : kAllFilters) {
        SCOPED_TRACE(FitFilterName(filter));
        EXPECT_EQ(Fit(field, kSide, kSide, filter), field);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FitProperties, ::testing::ValuesIn(kSizes),
                         [](const auto& info) { return SizeName(info.param); });

// A checkerboard of period 2 holds nothing a 257 grid can show: it fits to its mean. Beside the
// edges, where the field is continued by reflection through the edge samples, the cubic keeps
// a little of it; the corners are the field's own.
TEST(Fit, FineNoiseFitsToItsMean)
{
    constexpr int kWidth = 4097;
    std::vector<float> board(static_cast<std::size_t>(kWidth) * kWidth);
    for (int r = 0; r < kWidth; ++r)
        for (int c = 0; c < kWidth; ++c)
            board[static_cast<std::size_t>(r) * kWidth + c] = static_cast<float>((r + c) % 2);
    for (FitFilter filter : kAllFilters) {
        SCOPED_TRACE(FitFilterName(filter));
        const std::vector<float> grid = Fit(board, kWidth, kWidth, filter);
        double nearEdges = 0, inside = 0;
        for (int r = 0; r < kSide; ++r) {
            for (int c = 0; c < kSide; ++c) {
                const bool corner = (r == 0 || r == kSide - 1) && (c == 0 || c == kSide - 1);
                const bool edge = std::min({r, c, kSide - 1 - r, kSide - 1 - c}) < 2;
                const double off = std::abs(At(grid, r, c) - 0.5);
                if (edge && !corner)
                    nearEdges = std::max(nearEdges, off);
                else if (!edge)
                    inside = std::max(inside, off);
            }
        }
        EXPECT_LE(nearEdges, 0.05);
        EXPECT_LE(inside, 1e-4);
    }
}

// Marks at known source samples: a crop of 513 puts source sample (X + 2i, Y + 2j) on output
// (i, j); flip and mirror then move it to row 256 - j and column 256 - i, and a turn turns it. The field around the
// marks is a tilted plane, so that a fit that took the wrong window would also miss the plane.
TEST(Fit, CropFlipAndMirrorMoveMarksToKnownPlaces)
{
    constexpr int kWidth = 900, kHeight = 700;
    const FitCrop crop{300, 100, 513};
    struct Mark {
        int column, row;        // in the source
        int outColumn, outRow;  // without flip or mirror
    };
    const Mark marks[] = {
        {300, 100, 0, 0}, {812, 100, 256, 0}, {300, 612, 0, 256}, {812, 612, 256, 256}, {340, 150, 20, 25},
    };
    struct Case {
        const char* name;
        bool flip, mirror;
        int rotation;
    };
    const Case cases[] = {{"as it is", false, false, 0},     {"flipped", true, false, 0},
                          {"mirrored", false, true, 0},      {"both", true, true, 0},
                          {"turned 90", false, false, 90},   {"turned 180", false, false, 180},
                          {"turned 270", false, false, 270}, {"flipped, then turned 90", true, false, 90},
                          {"all three", true, true, 270}};
    auto plane = [](double column, double row) { return 0.2 + column / 9000 + row / 7000; };
    std::vector<float> field(static_cast<std::size_t>(kWidth) * kHeight);
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c)
            field[static_cast<std::size_t>(r) * kWidth + c] = static_cast<float>(plane(c, r));
    std::vector<float> marked = field;
    for (const Mark& m : marks)
        marked[static_cast<std::size_t>(m.row) * kWidth + m.column] = 1.0f;

    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FitOptions options;
        options.crop = crop;
        options.flip = k.flip;
        options.mirror = k.mirror;
        options.rotation = k.rotation;
        auto place = [&](int outColumn, int outRow) {
            const int c = k.mirror ? kSide - 1 - outColumn : outColumn, r = k.flip ? kSide - 1 - outRow : outRow;
            // A quarter turn clockwise takes the west edge to the north: (c, r) goes to (256 - r, c).
            switch (k.rotation) {
            case 90: return std::pair{kSide - 1 - r, c};
            case 180: return std::pair{kSide - 1 - c, kSide - 1 - r};
            case 270: return std::pair{r, kSide - 1 - c};
            default: return std::pair{c, r};
            }
        };
        const std::vector<float> plain = FitHeights(field.data(), kWidth, kHeight, options);
        double largest = 0;
        for (int i = 0; i < kSide; ++i) {
            for (int j = 0; j < kSide; ++j) {
                const auto [c, r] = place(i, j);
                largest = std::max(largest, std::abs(At(plain, r, c) - plane(crop.x + 2.0 * i, crop.y + 2.0 * j)));
            }
        }
        EXPECT_LE(largest, kStep);

        const std::vector<float> grid = FitHeights(marked.data(), kWidth, kHeight, options);
        for (const Mark& m : marks) {
            const auto [c, r] = place(m.outColumn, m.outRow);
            SCOPED_TRACE("mark at source " + std::to_string(m.column) + "," + std::to_string(m.row));
            // The mark stands out of the plane where it should, and nowhere beside it.
            const float top = At(grid, r, c);
            EXPECT_GT(top, plane(m.column, m.row) + 0.05);
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc)
                    if ((dr || dc) && r + dr >= 0 && r + dr < kSide && c + dc >= 0 && c + dc < kSide) {
                        EXPECT_LT(At(grid, r + dr, c + dc), top);
                    }
        }
    }
}

TEST(Fit, StretchFitsEachSideOnItsOwn)
{
    // 4097 columns of a ramp across, 65 rows of a ramp down: each becomes 257, corner to corner.
    constexpr int kWidth = 4097, kHeight = 65;
    const Shape ramp = [](double x, double y) { return 0.5 * x + 0.25 * y; };
    FitOptions options;
    options.stretch = true;
    const std::vector<float> field = Sample(kWidth, kHeight, ramp);
    EXPECT_LE(LargestError(FitHeights(field.data(), kWidth, kHeight, options), ramp), kStep);
}

TEST(Fit, WhatCannotBeFittedIsNamed)
{
    FitOptions stretch;
    stretch.stretch = true;
    auto crop = [](int x, int y, int size) {
        FitOptions options;
        options.crop = FitCrop{x, y, size};
        return options;
    };
    struct Case {
        const char* name;
        int width, height;
        FitOptions options;
        FitProblem expected;
    };
    const Case cases[] = {
        {"square", 4097, 4097, {}, FitProblem::None},
        {"smallest square", 2, 2, {}, FitProblem::None},
        {"one row", 5, 1, stretch, FitProblem::TooSmall},
        {"one sample", 1, 1, {}, FitProblem::TooSmall},
        {"not square", 4097, 2049, {}, FitProblem::NotSquare},
        {"not square, stretched", 4097, 2049, stretch, FitProblem::None},
        {"crop of a non-square field", 4097, 2049, crop(1000, 0, 2049), FitProblem::None},
        {"crop to the last sample", 300, 200, crop(100, 0, 200), FitProblem::None},
        {"crop one column too far", 300, 200, crop(101, 0, 200), FitProblem::CropOutside},
        {"crop one row too far", 300, 200, crop(0, 1, 200), FitProblem::CropOutside},
        {"crop far beyond", 300, 200, crop(2147483000, 0, 2000), FitProblem::CropOutside},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckFit(c.width, c.height, c.options), c.expected);
        if (c.expected != FitProblem::None) {
            EXPECT_THROW(FitHeights(nullptr, c.width, c.height, c.options), std::invalid_argument);
        }
    }

    // The way out is in the message.
    const std::string notSquare = FitProblemText(FitProblem::NotSquare, "dem.tif", 4097, 2049, {});
    EXPECT_EQ(notSquare,
              "dem.tif is 4097 x 2049 samples, not square; take a square of it with --crop X,Y,SIZE or fit "
              "each side on its own with --stretch");
    EXPECT_EQ(FitProblemText(FitProblem::CropOutside, "dem.tif", 300, 200, crop(101, 0, 200)),
              "--crop 101,0,200 reaches beyond dem.tif, which is 300 x 200 samples");
    EXPECT_EQ(FitProblemText(FitProblem::TooSmall, "row.r16", 5, 1, {}),
              "row.r16 is 5 x 1 samples; a height field needs at least 2 a side");
}

TEST(Fit, CropAndFilterAreReadFromTheirWords)
{
    struct Crop {
        const char* text;
        std::optional<FitCrop> expected;
    };
    const Crop crops[] = {
        {"0,0,257", FitCrop{0, 0, 257}},
        {"1000,24,2049", FitCrop{1000, 24, 2049}},
        {"0,0,2", FitCrop{0, 0, 2}},
        {"0,0,1", std::nullopt},  // one sample spans no cell
        {"0,0", std::nullopt},
        {"0,0,257,257", std::nullopt},
        {"-1,0,257", std::nullopt},
        {"0,,257", std::nullopt},
        {" 0,0,257", std::nullopt},
        {"0,0,257 ", std::nullopt},
        {"0x10,0,257", std::nullopt},
        {"0,0,99999999999", std::nullopt},
        {"", std::nullopt},
    };
    for (const Crop& c : crops) {
        SCOPED_TRACE(c.text);
        const std::optional<FitCrop> got = ParseFitCrop(c.text);
        ASSERT_EQ(got.has_value(), c.expected.has_value());
        if (got) {
            EXPECT_EQ(got->x, c.expected->x);
            EXPECT_EQ(got->y, c.expected->y);
            EXPECT_EQ(got->size, c.expected->size);
        }
    }
    EXPECT_EQ(FitFilterNames(), (std::vector<std::string>{"box", "linear", "cubic"}));
    for (const std::string& name : FitFilterNames())
        EXPECT_EQ(FitFilterName(FitFilterNamed(name).value()), name);
    EXPECT_FALSE(FitFilterNamed("Cubic"));
    EXPECT_FALSE(FitFilterNamed("lanczos"));
}

TEST(Fit, TheCentredSquareIsTheLargestWithWhatIsLeftSplitRoundedDown)
{
    struct Case {
        int width, height;
        FitCrop expected;
    };
    const Case cases[] = {
        {2049, 1025, {512, 0, 1025}}, {1025, 2049, {0, 512, 1025}}, {1026, 513, {256, 0, 513}},
        {1024, 513, {255, 0, 513}},   {300, 300, {0, 0, 300}},      {3, 2, {0, 0, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(CentredSquare(c.width, c.height), c.expected);
        FitOptions options;
        options.crop = CentredSquare(c.width, c.height);
        EXPECT_EQ(CheckFit(c.width, c.height, options), FitProblem::None);
    }
}

TEST(Fit, SaysWhatItDid)
{
    FitOptions none;
    FitOptions flipped;
    flipped.flip = true;
    FitOptions everything;
    everything.crop = FitCrop{100, 200, 1025};
    everything.filter = FitFilter::Box;
    everything.flip = true;
    everything.mirror = true;
    FitOptions stretched;
    stretched.stretch = true;
    FitOptions turned;
    turned.rotation = 270;
    struct Case {
        int width, height;
        FitOptions options;
        const char* expected;
    };
    const Case cases[] = {
        {4097, 4097, none, "fitted 4097 x 4097 to 257 x 257"},
        {257, 257, none, ""},
        {257, 257, flipped, "flipped top to bottom"},
        {257, 257, turned, "turned 270 degrees clockwise"},
        {65, 65, flipped, "fitted 65 x 65 to 257 x 257, flipped top to bottom"},
        {4097, 2049, stretched, "fitted 4097 x 2049 to 257 x 257, each side on its own"},
        {4097, 2049, everything,
         "fitted 1025 x 1025 at 100,200 of 4097 x 2049 to 257 x 257, filter box, flipped top to bottom, mirrored left "
         "to "
         "right"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DescribeFit(c.width, c.height, c.options), c.expected);
}

}  // namespace
}  // namespace loamgraft
