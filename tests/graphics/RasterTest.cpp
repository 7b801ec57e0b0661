#include "platform/graphics/Raster.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using namespace raster;

// One named span function with the result column of its truth table, written out from what
// the operation does: bit i is the result for brush, source and destination bits P S D = i
// (P the highest), so "source" is 11001100 and "destination where the source is white, brush
// where it is black" is 10111000.
struct SpanCase {
    const char* name;
    TCopyMode mode;  // the operation code the span function stands for
    std::uint8_t column;
    void (*apply)(std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count);
};

// Cases show as their names in test output.
void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.name; }

const SpanCase kSpans[] = {
    {"SourceCopy", SRCCOPY, 0b11001100,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourceCopy(d, s, n); }},
    {"NotSourceCopy", NOTSRCCOPY, 0b00110011,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { NotSourceCopy(d, s, n); }},
    {"SourceAnd", SRCAND, 0b10001000,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourceAnd(d, s, n); }},
    {"SourcePaint", SRCPAINT, 0b11101110,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourcePaint(d, s, n); }},
    {"DestAndNotSource", kDestAndNotSource, 0b00100010,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { DestAndNotSource(d, s, n); }},
    {"BrushWhereSourceBlack", kBrushWhereSourceBlack, 0b10111000, BrushWhereSourceBlack},
    {"BrushCopy", PATCOPY, 0b11110000,
     [](std::uint32_t* d, const std::uint32_t*, std::uint32_t p, int n) { BrushCopy(d, p, n); }},
};

// The result of a truth-table column on whole words, bit by bit.
std::uint32_t ByColumn(std::uint8_t column, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t out = 0;
    for (int bit = 0; bit < 32; ++bit) {
        const unsigned i = (((p >> bit) & 1u) << 2) | (((s >> bit) & 1u) << 1) | ((d >> bit) & 1u);
        out |= ((column >> i) & 1u) << bit;
    }
    return out;
}

class RasterSpan : public ::testing::TestWithParam<SpanCase> {};

// Each of the eight combinations of brush, source and destination bits must give the bit of
// the column, in every bit of the word; spans of several pixels treat every pixel alike.
TEST_P(RasterSpan, MatchesItsTruthTable)
{
    const SpanCase& c = GetParam();
    EXPECT_EQ(TruthTable(c.mode), c.column);
    for (unsigned i = 0; i < 8; ++i) {
        const std::uint32_t p = (i & 4) ? ~0u : 0u, s = (i & 2) ? ~0u : 0u;
        std::uint32_t d = (i & 1) ? ~0u : 0u;
        c.apply(&d, &s, p, 1);
        const bool expected = (c.column >> i) & 1u;
        EXPECT_EQ(d, expected ? ~0u : 0u) << "P S D = " << ((i >> 2) & 1) << ((i >> 1) & 1) << (i & 1);
    }
    const std::uint32_t brush = 0xF0F0F0F0;
    const std::uint32_t mixedSource[3] = {0x12345678, 0xFFFF0000, 0x0F0F0F0F};
    std::uint32_t mixedDest[3] = {0xCAFEBABE, 0x00FF00FF, 0x33333333};
    std::uint32_t expected[3];
    for (int i = 0; i < 3; ++i)
        expected[i] = ByColumn(c.column, brush, mixedSource[i], mixedDest[i]);
    c.apply(mixedDest, mixedSource, brush, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(mixedDest, mixedDest + 3), std::vector<std::uint32_t>(expected, expected + 3));
}

INSTANTIATE_TEST_SUITE_P(Named, RasterSpan, ::testing::ValuesIn(kSpans),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Raster, CombineSpanFallsBackToTheTruthTable)
{
    // SRCINVERT (D xor S) has no span function of its own.
    const std::uint32_t source[2] = {0xFF00FF00, 0x0000FFFF};
    std::uint32_t dest[2] = {0x0F0F0F0F, 0x0F0F0F0F};
    CombineSpan(TruthTable(SRCINVERT), dest, source, 0, 2);
    EXPECT_EQ(dest[0], 0xF00FF00Fu);
    EXPECT_EQ(dest[1], 0x0F0FF0F0u);
}

TEST(Raster, KnowsWhichOperandsAnOperationReads)
{
    struct Case {
        TCopyMode mode;
        bool dest, source, brush;
    };
    const Case cases[] = {
        {SRCCOPY, false, true, false},
        {NOTSRCCOPY, false, true, false},
        {SRCAND, true, true, false},
        {kDestAndNotSource, true, true, false},
        {kBrushWhereSourceBlack, true, true, true},
        {PATCOPY, false, false, true},
        {BLACKNESS, false, false, false},
        {DSTINVERT, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(ReadsDest(TruthTable(c.mode)), c.dest);
        EXPECT_EQ(ReadsSource(TruthTable(c.mode)), c.source);
        EXPECT_EQ(ReadsBrush(TruthTable(c.mode)), c.brush);
    }
}

}  // namespace
}  // namespace loamgraft
