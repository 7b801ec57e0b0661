// From samples to 16-bit heights: voids filled smoothly, the range rules, the rounding.

#include "heightfield/HeightPipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace loamgraft {
namespace {

HeightField FieldOf(int width, int height, const std::function<float(int, int)>& value,
                    SampleKind kind = SampleKind::Float, double fullScale = 1)
{
    HeightField field;
    field.width = width;
    field.height = height;
    field.source.kind = kind;
    field.source.fullScale = fullScale;
    double low = 1e300, high = -1e300;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) {
            field.samples.push_back(value(r, c));
            low = std::min(low, double{value(r, c)});
            high = std::max(high, double{value(r, c)});
        }
    field.noData.assign(field.samples.size(), 0);
    field.source.min = low;
    field.source.max = high;
    return field;
}

// A plane with holes of several shapes (a block, a line across, single samples, a corner
// region) fills back to the plane, to well within one step of 16 bits of its span.
TEST(FillVoids, HolesInAPlaneFillToThePlane)
{
    const auto plane = [](int r, int c) { return static_cast<float>(1000.0 + 3.5 * c - 2.25 * r); };
    struct Hole {
        const char* what;
        std::function<bool(int, int)> inside;
    };
    const Hole holes[] = {
        {"a block of 40 x 30", [](int r, int c) { return r >= 100 && r < 130 && c >= 60 && c < 100; }},
        {"single samples",
         [](int r, int c) { return r > 0 && r < 256 && c > 0 && c < 256 && (r * 31 + c * 17) % 97 == 0; }},
        {"a thin diagonal", [](int r, int c) { return r == c && r > 5 && r < 250; }},
        {"half the field but a frame",
         [](int r, int c) { return r > 0 && r < 256 && c > 0 && c < 256 && (r + c) % 2; }},
    };
    for (const Hole& hole : holes) {
        SCOPED_TRACE(hole.what);
        HeightField field = FieldOf(257, 257, plane);
        std::int64_t marked = 0;
        for (int r = 0; r < 257; ++r)
            for (int c = 0; c < 257; ++c)
                if (hole.inside(r, c)) {
                    field.noData[field.Index(r, c)] = 1;
                    field.samples[field.Index(r, c)] = 0;  // what a file would hold there
                    ++marked;
                }
        const double span = field.source.max - field.source.min;
        EXPECT_EQ(FillVoids(field, "plane"), marked);
        double worst = 0;
        for (int r = 0; r < 257; ++r)
            for (int c = 0; c < 257; ++c)
                worst = std::max(worst, std::fabs(double{field.At(r, c)} - plane(r, c)));
        EXPECT_LT(worst, span / 65535 / 2);
        EXPECT_EQ(std::count(field.noData.begin(), field.noData.end(), 1), 0);
    }
}

// A hole at the edge has no samples beyond it: it fills smoothly between those it has, never
// to zero and never beyond the valid samples around it.
TEST(FillVoids, HolesAtTheEdgeStayWithinTheirNeighbours)
{
    HeightField field = FieldOf(64, 64, [](int r, int c) { return static_cast<float>(500 + r + c); });
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c)
            field.noData[field.Index(r, c)] = 1, field.samples[field.Index(r, c)] = -32768;
    EXPECT_EQ(FillVoids(field, "corner"), 400);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 20; ++c) {
            EXPECT_GE(field.At(r, c), 520.0f - 0.01f);
            EXPECT_LE(field.At(r, c), 540.0f + 0.01f);
        }
}

// Every filled sample is the mean of its neighbours (those inside the field), to within the
// fill's tolerance, a hundred-millionth of the valid samples' span, and the rounding of the
// floats it is kept in; where the surface itself satisfies that (a plane, a saddle x^2 - y^2,
// away from the edges), the fill gives the surface back, to a few steps of a float.
TEST(FillVoids, FilledSamplesAreTheMeanOfTheirNeighbours)
{
    using Surface = std::function<float(int, int)>;
    using Shape = std::function<bool(int, int)>;
    const Surface hill = [](int r, int c) {
        return static_cast<float>(1000 + 4 * std::sin(c * 0.05) * std::cos(r * 0.07) + 0.001 * (r * 7 % 13));
    };
    const Surface plane = [](int r, int c) { return static_cast<float>(1000.0 + 3.5 * c - 2.25 * r); };
    const Surface saddle = [](int r, int c) { return static_cast<float>((c - 64) * (c - 64) - (r - 64) * (r - 64)); };
    const auto disk = [](int r0, int c0, int radius) {
        return [=](int r, int c) { return (r - r0) * (r - r0) + (c - c0) * (c - c0) <= radius * radius; };
    };
    struct Case {
        const char* what;
        int side;
        Surface surface;
        Shape inside;
        bool exact;     // the surface is the solution, so the fill must give it back
        double within;  // of the span, for an exact case
    };
    const Case cases[] = {
        {"a disk in a hill", 257, hill, disk(120, 130, 70), false, 0},
        {"a hill nine tenths void", 257, hill, [](int r, int c) { return (r * 131 + c * 71 + r * c) % 10 != 0; }, false,
         0},
        {"a void over a corner and along two edges", 257, hill,
         [](int r, int c) { return r < 90 || c < 12 || (r - 256) * (r - 256) + c * c < 60 * 60; }, false, 0},
        {"one sample in a hill", 257, hill, [](int r, int c) { return r == 77 && c == 201; }, false, 0},
        {"one sample in a corner", 257, hill, [](int r, int c) { return r == 0 && c == 256; }, false, 0},
        {"disks and single samples in a plane", 257, plane,
         [&](int r, int c) {
             return disk(128, 128, 100)(r, c) || (r > 0 && r < 256 && c > 0 && c < 256 && (r * 31 + c * 17) % 97 == 0);
         },
         true, 0},
        {"a disk in a saddle", 129, saddle, disk(60, 66, 50), true, 1e-6},
        {"the saddle but its frame", 129, saddle, [](int r, int c) { return r > 0 && r < 128 && c > 0 && c < 128; },
         true, 1e-6},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        HeightField field = FieldOf(test.side, test.side, test.surface);
        std::int64_t marked = 0;
        double low = 1e300, high = -1e300, size = 0;
        for (int r = 0; r < test.side; ++r)
            for (int c = 0; c < test.side; ++c) {
                if (test.inside(r, c)) {
                    field.noData[field.Index(r, c)] = 1;
                    field.samples[field.Index(r, c)] = -32768;
                    ++marked;
                } else {
                    low = std::min(low, double{field.At(r, c)});
                    high = std::max(high, double{field.At(r, c)});
                }
                size = std::max(size, std::fabs(double{test.surface(r, c)}));
            }
        ASSERT_GT(marked, 0);
        const std::vector<std::uint8_t> voids = field.noData;
        EXPECT_EQ(FillVoids(field, "field"), marked);
        const float big = static_cast<float>(size);
        const double step = std::nextafter(big, INFINITY) - big;  // a float's resolution here
        const double tolerance = (high - low) * 1e-8 + step;
        double worst = 0, worstExact = 0;
        for (int r = 0; r < test.side; ++r)
            for (int c = 0; c < test.side; ++c) {
                if (!voids[field.Index(r, c)])
                    continue;
                double sum = 0;
                int count = 0;
                for (const auto& [dr, dc] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}})
                    if (r + dr >= 0 && r + dr < test.side && c + dc >= 0 && c + dc < test.side)
                        sum += field.At(r + dr, c + dc), ++count;
                worst = std::max(worst, std::fabs(sum / count - field.At(r, c)));
                worstExact = std::max(worstExact, std::fabs(double{field.At(r, c)} - test.surface(r, c)));
            }
        EXPECT_LE(worst, tolerance);
        if (test.exact) {
            EXPECT_LE(worstExact, std::max(8 * step, test.within * (high - low)));
        }
    }
}

TEST(FillVoids, AFieldWithoutAnyHeightIsRefused)
{
    HeightField field = FieldOf(3, 3, [](int, int) { return 0.0f; });
    std::fill(field.noData.begin(), field.noData.end(), 1);
    try {
        FillVoids(field, "void.tif");
        ADD_FAILURE() << "filled";
    } catch (const EHeightFieldError& e) {
        EXPECT_EQ(e.Message(), "void.tif is not a height field: every sample is marked as holding no data");
    }
}

// Each rule, and the default for each kind of sample, at known samples.
TEST(ApplyRange, RulesBringSamplesIntoZeroToOne)
{
    using Kind = RangeRule::Kind;
    struct Case {
        const char* what;
        SampleKind kind;
        double fullScale;
        RangeRule rule;
        std::vector<float> samples;
        std::vector<float> expected;
        std::int64_t clamped;
    };
    const Case cases[] = {
        {"unsigned keeps its scale",
         SampleKind::Unsigned,
         65535,
         {},
         {0, 1, 32768, 65535},
         {0, 1 / 65535.0f, 32768 / 65535.0f, 1},
         0},
        {"a maxval is the full scale", SampleKind::Unsigned, 1000, {}, {0, 500, 1000, 1200}, {0, 0.5f, 1, 1}, 1},
        {"signed stretches", SampleKind::Signed, 32767, {}, {-100, 0, 300, 100}, {0, 0.25f, 1, 0.5f}, 0},
        {"float stretches", SampleKind::Float, 1, {}, {2.5f, 5, 7.5f, 12.5f}, {0, 0.25f, 0.5f, 1}, 0},
        // Floats all within 0..1 are heights already: kept, not stretched to 0..1.
        {"floats within 0..1 are kept",
         SampleKind::Float,
         1,
         {},
         {0.2f, 0.3f, 0.5f, 0.7f},
         {0.2f, 0.3f, 0.5f, 0.7f},
         0},
        {"floats just past 1 stretch", SampleKind::Float, 1, {}, {0, 0.25f, 0.5f, 1.25f}, {0, 0.2f, 0.4f, 1}, 0},
        {"floats just below 0 stretch", SampleKind::Float, 1, {}, {-0.25f, 0, 0.5f, 0.75f}, {0, 0.25f, 0.75f, 1}, 0},
        {"a flat field gives 0", SampleKind::Float, 1, {}, {812, 812, 812, 812}, {0, 0, 0, 0}, 0},
        {"keep on floats clamps outside 0..1",
         SampleKind::Float,
         1,
         {Kind::Keep},
         {-0.5f, 0.25f, 1, 3},
         {0, 0.25f, 1, 1},
         2},
        {"stretch on unsigned",
         SampleKind::Unsigned,
         65535,
         {Kind::Stretch},
         {100, 200, 300, 500},
         {0, 0.25f, 0.5f, 1},
         0},
        {"between, outside clamped",
         SampleKind::Signed,
         32767,
         {Kind::Between, -20, 180},
         {-40, -20, 80, 200},
         {0, 0, 0.5f, 1},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeightField field = FieldOf(
            2, 2, [&](int r, int col) { return c.samples[2 * r + col]; }, c.kind, c.fullScale);
        HeightsReport report;
        const std::vector<float> unit = ApplyRange(field, c.rule, report);
        ASSERT_EQ(unit.size(), c.expected.size());
        for (std::size_t i = 0; i < unit.size(); ++i)
            EXPECT_FLOAT_EQ(unit[i], c.expected[i]) << i;
        EXPECT_EQ(report.clamped, c.clamped);
    }
}

// A scale and offset make samples real values: the rule looks at those, as at floats.
TEST(RuleFor, ScaledSamplesAreJudgedInTheirRealUnits)
{
    HeightSource source;
    source.kind = SampleKind::Unsigned;
    source.min = 0.1, source.max = 0.9;
    EXPECT_EQ(RuleFor(source, {}), RangeRule::Kind::Keep);
    source.valueScale = ValueScale{0.1, -500};
    source.min = -416, source.max = 448;
    EXPECT_EQ(RuleFor(source, {}), RangeRule::Kind::Stretch);
    EXPECT_EQ(DefaultRuleReason(source), "the scaled samples reach outside 0..1: elevations");
    source.min = 0.25, source.max = 0.5;
    EXPECT_EQ(RuleFor(source, {}), RangeRule::Kind::Keep);
    source.kind = SampleKind::Signed;
    source.valueScale.reset();
    EXPECT_EQ(RuleFor(source, {}), RangeRule::Kind::Stretch);
    EXPECT_EQ(DefaultRuleReason(source), "signed integers are elevations");
    EXPECT_EQ(RuleFor(source, {RangeRule::Kind::Keep}), RangeRule::Kind::Keep);
}

// Few levels are terraces: warned of with their count, from 2 up to 256 levels each covering 16
// samples or more on average, whatever the sample type; gamma-encoded samples are warned of unless they are decoded.
TEST(SourceWarnings, FewLevelsAndGammaEncodedSamples)
{
    const std::string terraces = " levels: the terrain will show terraces; export 16 bits";
    struct Case {
        const char* what;
        HeightField field;
        std::vector<std::string> expected;
    };
    HeightField srgb = FieldOf(64, 64, [](int r, int c) { return static_cast<float>(r * 64 + c); });
    srgb.source.encoding = SampleEncoding::Srgb;
    HeightField voids = FieldOf(20, 20, [](int r, int) { return r < 10 ? 1.0f : 2.0f; });
    voids.noData[0] = 1;
    voids.samples[0] = 77;  // a void's value counts for nothing
    const Case cases[] = {
        {"256 levels of 8 bits",
         FieldOf(
             256, 16, [](int, int c) { return static_cast<float>(c); }, SampleKind::Unsigned, 255),
         {"256" + terraces}},
        // As many levels, but each covering few samples: a small field, no terraces.
        {"256 levels of 4 samples each",
         FieldOf(
             256, 4, [](int, int c) { return static_cast<float>(c); }, SampleKind::Unsigned, 255),
         {}},
        {"257 levels", FieldOf(257, 2, [](int, int c) { return static_cast<float>(c) * 0.5f; }), {}},
        {"a flat field", FieldOf(8, 8, [](int, int) { return 3.0f; }), {}},
        {"two levels", voids, {"2" + terraces}},
        {"sRGB", srgb, {"its samples are gamma-encoded (sRGB), taken as stored"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SourceWarnings(c.field, {}), c.expected);
    }
    RangeRule decode;
    decode.decodeGamma = true;
    EXPECT_TRUE(SourceWarnings(srgb, decode).empty());
}

// Decoding to linear: sRGB by its curve, a gAMA by its exponent, within the source's scale.
TEST(DecodeGamma, EncodedSamplesBecomeLinear)
{
    struct Case {
        SampleEncoding encoding;
        double fileGamma;
        float stored, linear;
    };
    const Case cases[] = {
        {SampleEncoding::Srgb, 1, 0, 0},
        {SampleEncoding::Srgb, 0.45455, 65535, 65535},
        {SampleEncoding::Srgb, 0.45455, 0.5f * 65535, 0.21404114f * 65535},
        {SampleEncoding::Srgb, 1, 0.04f * 65535, 0.04f / 12.92f * 65535},
        {SampleEncoding::Gamma, 0.5, 0.5f * 65535, 0.25f * 65535},
        {SampleEncoding::IccProfile, 0.5, 0.5f * 65535, 0.25f * 65535},
        {SampleEncoding::IccProfile, 1, 0.5f * 65535, 0.21404114f * 65535},
        {SampleEncoding::Linear, 0.5, 0.5f * 65535, 0.5f * 65535},
    };
    for (const Case& c : cases) {
        HeightField field = FieldOf(
            1, 1, [&](int, int) { return c.stored; }, SampleKind::Unsigned, 65535);
        field.source.encoding = c.encoding;
        field.source.fileGamma = c.fileGamma;
        DecodeGamma(field);
        EXPECT_NEAR(field.samples[0], c.linear, 0.02) << c.stored;
        EXPECT_NEAR(field.source.min, c.linear, 0.02);
    }
}

// 16-bit heights are the nearest step; every 16-bit sample kept at its scale comes back exact.
TEST(HeightsOfField, SixteenBitSamplesKeptComeBackExactly)
{
    HeightField field = FieldOf(
        256, 256, [](int r, int c) { return static_cast<float>(r * 256 + c); }, SampleKind::Unsigned, 65535);
    HeightsReport report;
    const Heights16 heights = HeightsOfField(field, {}, "all", report);
    for (int r = 0; r < 256; ++r)
        for (int c = 0; c < 256; ++c)
            ASSERT_EQ(heights.At(r, c), r * 256 + c);
    EXPECT_EQ(QuantiseHeights({0.49f / 65535, 0.51f / 65535, 1.49f / 65535, 1.51f / 65535, 1.0f}, 5, 1).values,
              (std::vector<std::uint16_t>{0, 1, 1, 2, 65535}));
}

}  // namespace
}  // namespace loamgraft
