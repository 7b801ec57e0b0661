#include "platform/core/Raster.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using namespace raster;

// One named span function with the operation code it stands for.
struct SpanCase {
    const char* name;
    TCopyMode mode;
    void (*apply)(std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count);
};

const SpanCase kSpans[] = {
    {"SourceCopy", SRCCOPY, [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourceCopy(d, s, n); }},
    {"NotSourceCopy", NOTSRCCOPY,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { NotSourceCopy(d, s, n); }},
    {"SourceAnd", SRCAND, [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourceAnd(d, s, n); }},
    {"SourcePaint", SRCPAINT, [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { SourcePaint(d, s, n); }},
    {"DestAndNotSource", kDestAndNotSource,
     [](std::uint32_t* d, const std::uint32_t* s, std::uint32_t, int n) { DestAndNotSource(d, s, n); }},
    {"BrushWhereSourceBlack", kBrushWhereSourceBlack, BrushWhereSourceBlack},
    {"BrushCopy", PATCOPY, [](std::uint32_t* d, const std::uint32_t*, std::uint32_t p, int n) { BrushCopy(d, p, n); }},
};

class RasterSpan : public ::testing::TestWithParam<SpanCase> {};

// Each of the eight combinations of brush, source and destination bits must give the bit that
// the operation's truth table names, in every bit of the word.
TEST_P(RasterSpan, MatchesItsTruthTable)
{
    const SpanCase& c = GetParam();
    for (unsigned i = 0; i < 8; ++i) {
        const std::uint32_t p = (i & 4) ? ~0u : 0u, s = (i & 2) ? ~0u : 0u;
        std::uint32_t d = (i & 1) ? ~0u : 0u;
        c.apply(&d, &s, p, 1);
        const bool expected = (TruthTable(c.mode) >> i) & 1u;
        EXPECT_EQ(d, expected ? ~0u : 0u) << "P S D = " << ((i >> 2) & 1) << ((i >> 1) & 1) << (i & 1);
    }
    // Spans of several pixels treat every pixel and bit alike, and the generic path agrees.
    const std::uint32_t brush = 0xF0F0F0F0;
    const std::uint32_t mixedSource[3] = {0x12345678, 0xFFFF0000, 0x0F0F0F0F};
    std::uint32_t mixedDest[3] = {0xCAFEBABE, 0x00FF00FF, 0x33333333};
    std::uint32_t generic[3];
    for (int i = 0; i < 3; ++i)
        generic[i] = ApplyRop(TruthTable(c.mode), brush, mixedSource[i], mixedDest[i]);
    c.apply(mixedDest, mixedSource, brush, 3);
    EXPECT_EQ(std::vector<std::uint32_t>(mixedDest, mixedDest + 3), std::vector<std::uint32_t>(generic, generic + 3));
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
        {SRCCOPY, false, true, false},   {NOTSRCCOPY, false, true, false}, {SRCAND, true, true, false},
        {kDestAndNotSource, true, true, false}, {kBrushWhereSourceBlack, true, true, true},
        {PATCOPY, false, false, true},   {BLACKNESS, false, false, false}, {DSTINVERT, true, false, false},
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
