/*
 * Paints panels without a window and compares the resulting pixels with expected ones, so drawing
 * is checked exactly and not by eye. Most tests build a small panel of known colour, set the
 * properties under test, paint it through one helper and read the bitmap that the panel's canvas
 * draws on. Small faces are compared as rows of letters, one letter per colour, and large ones by
 * position. The last tests check the setters instead: which writes are accepted, and which ask for
 * a repaint. The picture passed in is often a temporary, so these tests also rely on the panel
 * keeping its own copy.
 */
#include "controls/QuorlPanel.h"

#include "platform/graphics/Gdi.h"
#include "platform/bytes/Services.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

#include <array>

namespace loamgraft {
namespace {

using test::MakeBitmap;
using test::PixelsOf;
using test::RowOf;
using enum TShowBitmap;
using enum TBevelCut;

constexpr TColor kPanelColor = 0x13172B;  // red 43, green 23, blue 19
constexpr TColor kTileLight = RGB(45, 22, 0);
constexpr TColor kTileDark = RGB(32, 16, 0);
constexpr TColor G = RGB(0, 200, 0);

// The main window's tile: the top row and the rightmost column lighter.
std::unique_ptr<TBitmap> MainWindowTile()
{
    // The pixels go in row by row from the top, so y must be the outer loop; swapped loops would
    // put the light lines on the left column and the bottom row.
    std::vector<TColor> pixels;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pixels.push_back(y == 0 || x == 7 ? kTileLight : kTileDark);
    return MakeBitmap(TPixelFormat::pf24bit, 8, 8, pixels);
}

// The pixels of a face that do not show the tile grid: `light` on row 0 of each tile and its
// column 7, `dark` elsewhere.
int TileMismatches(TBitmap& face, TColor light, TColor dark)
{
    // A count gives one failure per face, however many of its pixels are wrong.
    int mismatches = 0;
    for (int y = 0; y < face.Height(); ++y)
        for (int x = 0; x < face.Width(); ++x)
            mismatches += face.Canvas()->Pixels(x, y) != (y % 8 == 0 || x % 8 == 7 ? light : dark);
    return mismatches;
}

// A panel that counts its repaint requests.
class CountingPanel : public TQuorlPanel {
public:
    // Overrides the virtual method, so repaint requests made inside the panel's own setters are
    // counted too, then passes each on so the panel behaves as usual.
    void Invalidate() override
    {
        ++invalidations;
        TQuorlPanel::Invalidate();
    }
    int invalidations = 0;
};

// The panel's own default is a raised outer bevel, which would cover the edge pixels, so the
// default here is bvNone. Requests made by these setters count as well; a test that counts
// repaints must first set `invalidations` back to 0.
std::unique_ptr<CountingPanel> PanelOf(int width, int height, TBevelCut outer = bvNone)
{
    auto panel = std::make_unique<CountingPanel>();
    panel->SetBounds(0, 0, width, height);
    panel->SetColor(kPanelColor);
    panel->SetBevelOuter(outer);
    return panel;
}

// Returns a reference to the bitmap the panel's canvas draws on, not a copy: it must not be used
// after the panel is gone, and a test that compares two paints has to copy the pixels of the
// first.
TBitmap& Painted(TQuorlPanel& panel)
{
    panel.PaintToCanvas();
    return *panel.Canvas()->Target();
}

TEST(QuorlPanel, StartsWithItsDefaults)
{
    TQuorlPanel panel;
    EXPECT_EQ(panel.Seed(), 13);
    EXPECT_EQ(panel.RandomMax(), 10);
    EXPECT_EQ(panel.RandomMin(), 1);
    EXPECT_EQ(panel.ShowBitmap(), sbTopLeft);
    EXPECT_TRUE(panel.Glyph()->Empty());
    // Before any glyph is written the mask is 0; writing an empty glyph later makes it -1, as
    // WritesThatChangeTheLookRepaint shows.
    EXPECT_EQ(panel.Mask(), 0);
    EXPECT_FALSE(panel.Masked());
    EXPECT_TRUE(panel.ColorBevel());
    EXPECT_EQ(panel.ShadowStrength(), 40);
    EXPECT_EQ(panel.BevelOuter(), bvRaised);
    EXPECT_EQ(panel.BevelInner(), bvNone);
    EXPECT_EQ(panel.BevelWidth(), 1);
}

TEST(QuorlPanel, TilesTheMainWindowPictureOverTheWholeFace)
{
    auto panel = PanelOf(518, 265);
    panel->SetShowBitmap(sbTiled);
    // The tile is destroyed at the end of this statement, before the paint, so the panel must have
    // copied it.
    panel->SetGlyph(MainWindowTile().get());
    TBitmap& face = Painted(*panel);
    ASSERT_EQ(face.Width(), 518);
    ASSERT_EQ(face.Height(), 265);
    // Lighter lines every 8 pixels, on row 0 of each tile and its column 7; the last row of
    // tiles starts at y = 264 and the last column at x = 512, both cut off.
    EXPECT_EQ(TileMismatches(face, kTileLight, kTileDark), 0);
    EXPECT_EQ(face.Canvas()->Pixels(517, 264), kTileLight);  // row 0 of the last row of tiles
    // Column 517 is column 5 of its tile (517 - 512) and row 263 is row 7 of the tile that starts
    // at 256, so neither light line passes here.
    EXPECT_EQ(face.Canvas()->Pixels(517, 263), kTileDark);
}

TEST(QuorlPanel, EveryRowOfTilesCombinesWithTheFaceByTheCopyMode)
{
    struct Case {
        const char* name;
        TCopyMode mode;
        TBrushStyle brush;
        TColor light, dark;
    };
    // The light pixels prove the mode: 0x00162D with the panel's 0x13172B gives 0x13172F for
    // "paint" and 0x001629 for "and", each unlike both inputs. The dark ones cannot do so alone,
    // since 0x001020 gives the panel colour under "paint" and stays itself under "and".
    const Case cases[] = {
        {"paint", SRCPAINT, TBrushStyle::bsSolid, kTileLight | kPanelColor, kTileDark | kPanelColor},
        {"and", SRCAND, TBrushStyle::bsSolid, kTileLight & kPanelColor, kTileDark & kPanelColor},
        // Without a fill the tiles go on whatever was there; plain copies cover it all.
        {"clearBrush", SRCCOPY, TBrushStyle::bsClear, kTileLight, kTileDark},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PanelOf(37, 29);
        panel->SetShowBitmap(sbTiled);
        panel->SetGlyph(MainWindowTile().get());
        panel->Canvas()->SetCopyMode(c.mode);
        panel->Canvas()->Brush().SetStyle(c.brush);
        TBitmap& face = Painted(*panel);
        EXPECT_EQ(TileMismatches(face, c.light, c.dark), 0);
        // Painting must leave the caller's copy mode on the canvas, not reset it to a plain copy.
        EXPECT_EQ(panel->Canvas()->CopyMode(), c.mode);
    }
}

TEST(QuorlPanel, CentresAPictureLargerThanTheControlWithTruncatedOffsets)
{
    // Each pixel of the picture tells where it came from.
    auto picture = MakeBitmap(TPixelFormat::pf24bit, 300, 300);
    // Red and green hold x and y modulo 256, and blue holds what that loses: bit 0 for x from 256
    // up, bit 1 for y. Face pixel (264, 263) comes from picture pixel (281, 281), which is RGB(25,
    // 25, 3).
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            picture->Canvas()->SetPixels(x, y, RGB(x % 256, y % 256, x / 256 + 2 * (y / 256)));
    // The odd width is what tells truncation from rounding down: -35 / 2 is -17 truncated but -18
    // rounded down. The even difference in height, -36, gives -18 either way.
    auto panel = PanelOf(265, 264);
    panel->SetShowBitmap(sbCentered);
    panel->SetGlyph(picture.get());
    TBitmap& face = Painted(*panel);
    // (265 - 300) div 2 = -17, (264 - 300) div 2 = -18.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {264, 263}, {100, 37}, {7, 250}})
        EXPECT_EQ(face.Canvas()->Pixels(x, y), picture->Canvas()->Pixels(x + 17, y + 18)) << x << "," << y;
}

// One way of showing a 2 by 2 picture on a 6 by 4 face. `rows` needs four strings of six letters,
// as the test indexes it by y without a check.
struct PlacementCase {
    const char* name;
    TShowBitmap show;
    std::vector<std::string> rows;
};

// Cases show as their names in test output.
void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }

class QuorlPanelPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(QuorlPanelPlacement, PlacesThePicture)
{
    const TColor A = RGB(200, 0, 0), B = RGB(0, 0, 200);
    // Equal colours lie on the diagonal, so a picture mirrored or shifted by one pixel gives
    // different rows.
    auto picture = MakeBitmap(TPixelFormat::pf24bit, 2, 2, {A, B, B, A});
    auto panel = PanelOf(6, 4);
    panel->SetShowBitmap(GetParam().show);
    panel->SetGlyph(picture.get());
    TBitmap& face = Painted(*panel);
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RowOf(face, y, {{kPanelColor, '.'}, {A, 'A'}, {B, 'B'}}), GetParam().rows[y]) << "row " << y;
}

// Top left means one pixel in and one down, at (1, 1), while top right touches the right edge, at
// (6 - 2, 1). Centred gives ((6 - 2) / 2, (4 - 2) / 2) = (2, 1). Auto size stretches each picture
// pixel to a block of 3 by 2.
INSTANTIATE_TEST_SUITE_P(
    Placements, QuorlPanelPlacement,
    ::testing::Values(PlacementCase{"TopLeft", sbTopLeft, {"......", ".AB...", ".BA...", "......"}},
                      PlacementCase{"TopRight", sbTopRight, {"......", "....AB", "....BA", "......"}},
                      PlacementCase{"Centered", sbCentered, {"......", "..AB..", "..BA..", "......"}},
                      PlacementCase{"Tiled", sbTiled, {"ABABAB", "BABABA", "ABABAB", "BABABA"}},
                      PlacementCase{"AutoSize", sbAutoSize, {"AAABBB", "AAABBB", "BBBAAA", "BBBAAA"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuorlPanel, AnEmptyPictureGivesTheFillAndTheBevelsOnly)
{
    for (TShowBitmap show : {sbCentered, sbTopLeft, sbTiled, sbRandom, sbAutoSize, sbTopRight}) {
        auto panel = PanelOf(5, 3, bvRaised);
        panel->SetShowBitmap(show);
        TBitmap& face = Painted(*panel);
        // L and S are the panel colour plus and minus the default strength 40 per channel: 43, 23,
        // 19 become 83, 63, 59 for the light side, and 3, 0, 0 for the shadow, where green and
        // blue stop at 0.
        EXPECT_EQ(RowOf(face, 1, {{kPanelColor, '.'}, {RGB(83, 63, 59), 'L'}, {RGB(3, 0, 0), 'S'}}), "L...S");
    }
}

// One scattered copy: its columns [x, x + w) show the picture from row y to y + h.
struct Copy {
    // The values are those before clipping: x + w may pass the right edge, and y may be negative
    // or below the face. A copy at y = 20 on a face 20 high leaves its columns in the panel
    // colour.
    int x, w, y, h;
};

// Copies of a one-colour picture, where the panel must show the picture and nowhere else.
void ExpectScattered(TBitmap& face, const std::vector<Copy>& copies)
{
    // The last copy must reach the right edge, or the columns after it would go unchecked. The
    // list must hold at least one copy, since back() on an empty vector is undefined.
    ASSERT_GE(copies.back().x + copies.back().w, face.Width());
    for (const Copy& c : copies)
        for (int x = c.x; x < std::min(c.x + c.w, face.Width()); ++x)
            for (int y = 0; y < face.Height(); ++y)
                ASSERT_EQ(face.Canvas()->Pixels(x, y), y >= c.y && y < c.y + c.h ? G : kPanelColor)
                    << "copy at " << c.x << ", pixel " << x << "," << y;
}

// A seed and width range with the copies they must give, each starting where the one before ends.
// Heights are half the width for the 4 by 2 picture, with halves going to the even number: width 5
// gives 2.5 and so 2, width 7 gives 3.5 and so 4, width 9 gives 4.5 and so 4.
struct ScatterCase {
    const char* name;
    std::uint16_t seed;
    int randomMin, randomMax;
    std::vector<Copy> copies;
};

// Cases show as their names in test output.
void PrintTo(const ScatterCase& c, std::ostream* os) { *os << c.name; }

class QuorlPanelScatter : public ::testing::TestWithParam<ScatterCase> {};

TEST_P(QuorlPanelScatter, PlacesCopiesFromTheSeed)
{
    const ScatterCase& c = GetParam();
    auto panel = PanelOf(40, 20);
    panel->SetShowBitmap(sbRandom);
    panel->SetGlyph(MakeBitmap(TPixelFormat::pf24bit, 4, 2, std::vector<TColor>(8, G)).get());
    // The maximum goes first, because a maximum equal to the minimum is refused. For the range 6
    // to 6, writing the minimum first would leave the maximum at 10.
    panel->SetRandomMax(c.randomMax);
    panel->SetRandomMin(c.randomMin);
    // Stops here if the minimum was refused, as the copies would then differ for a reason that has
    // nothing to do with the scattering.
    ASSERT_EQ(panel->RandomMin(), c.randomMin);
    panel->SetSeed(c.seed);
    ExpectScattered(Painted(*panel), c.copies);
}

// The expected copies follow the generator from the seed: per copy first the width, then the
// vertical position; heights keep the 4 x 2 picture's proportions, halves rounded to even.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuorlPanelScatter,
    ::testing::Values(
        ScatterCase{"widthsFromMinToMaxLessOne",
                    13,
                    3,
                    8,
                    {{0, 5, 16, 2},
                     {5, 4, 1, 2},
                     {9, 5, 0, 2},
                     {14, 4, 18, 2},
                     {18, 3, 20, 2},
                     {21, 3, 3, 2},
                     {24, 3, 14, 2},
                     {27, 3, 7, 2},
                     {30, 6, 14, 3},
                     {36, 7, 1, 4}}},
        ScatterCase{"minEqualToMax",
                    13,
                    6,
                    6,
                    {{0, 6, 17, 3},
                     {6, 6, 1, 3},
                     {12, 6, 0, 3},
                     {18, 6, 19, 3},
                     {24, 6, 21, 3},
                     {30, 6, 4, 3},
                     {36, 6, 14, 3}}},
        // Only possible at run time; every copy is then RandomMin wide. The last copy reaches
        // above the top edge.
        ScatterCase{
            "minAboveMax", 7, 9, 5, {{0, 9, 18, 4}, {9, 9, 14, 4}, {18, 9, 2, 4}, {27, 9, 13, 4}, {36, 9, -2, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuorlPanel, ScatteringRepeatsForOneSeedAndChangesWithAnother)
{
    auto panel = PanelOf(64, 48);
    panel->SetShowBitmap(sbRandom);
    panel->SetGlyph(MainWindowTile().get());
    // Kept as a copy, since the next paint may draw over the same bitmap.
    const std::vector<TColor> first = PixelsOf(Painted(*panel));
    panel->Invalidate();
    // Holds only if each paint starts the generator from the seed again; a state carried on from
    // the last paint would move the copies.
    EXPECT_EQ(PixelsOf(Painted(*panel)), first);
    panel->SetSeed(14);
    EXPECT_NE(PixelsOf(Painted(*panel)), first);
}

TEST(QuorlPanel, MaskedLeavesTheMaskColourTransparent)
{
    const TColor A = RGB(200, 0, 0);
    struct Case {
        const char* name;
        TColor key;   // the picture's background
        TColor mask;  // the panel's Mask
        bool masked;
        std::string row;
    };
    // A and the key colour are told apart from the face, so a key pixel shows as '.' only when it
    // was left undrawn. 0x02001020 is RGB(32, 16, 0) with a top byte that must not count in the
    // comparison, and clBtnFace has to become RGB(212, 208, 200) before it can match.
    const Case cases[] = {
        {"masked", RGB(32, 16, 0), RGB(32, 16, 0), true, "..A.."},
        {"flagIgnored", RGB(32, 16, 0), 0x02001020, true, "..A.."},
        {"systemColourResolved", RGB(212, 208, 200), clBtnFace, true, "..A.."},
        {"otherColour", RGB(32, 16, 0), RGB(1, 2, 3), true, ".KAK."},
        {"notMasked", RGB(32, 16, 0), RGB(32, 16, 0), false, ".KAK."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PanelOf(5, 3);
        panel->SetGlyph(MakeBitmap(TPixelFormat::pf24bit, 3, 1, {c.key, A, c.key}).get());
        // Must follow SetGlyph, which overwrites the mask with the picture's own transparent
        // colour.
        panel->SetMask(c.mask);
        panel->SetMasked(c.masked);
        TBitmap& face = Painted(*panel);
        EXPECT_EQ(RowOf(face, 1, {{kPanelColor, '.'}, {A, 'A'}, {c.key, 'K'}}), c.row);
        // Masked or not, drawing must leave the canvas with the panel's brush colour and the plain
        // copy mode, so that later drawing is not affected.
        EXPECT_EQ(panel->Canvas()->Brush().Color(), kPanelColor);
        EXPECT_EQ(panel->Canvas()->CopyMode(), SRCCOPY);
    }
}

TEST(QuorlPanel, BevelColoursDeriveFromTheColour)
{
    struct Case {
        const char* name;
        bool colorBevel;
        int depth;
        TColor light, shadow;
    };
    const Case cases[] = {
        {"derived", true, 32, RGB(83, 63, 59), RGB(3, 0, 0)},
        {"on256Colours", true, 8, clWhite, clGray},
        {"fixed", false, 32, clWhite, clGray},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the colour depth the panel sees, and has to be in place while the panel paints. At
        // depth 8 the bevels take the same white and grey as with ColorBevel off.
        const ServicesScope screen([&c](Services& s) { s.displayDepth = [&c] { return c.depth; }; });
        auto panel = PanelOf(10, 8, bvRaised);
        panel->SetColorBevel(c.colorBevel);
        TBitmap& face = Painted(*panel);
        EXPECT_EQ(face.Canvas()->Pixels(0, 0), c.light);
        EXPECT_EQ(face.Canvas()->Pixels(0, 7), c.light);   // the bottom-left corner: upper-left colour
        EXPECT_EQ(face.Canvas()->Pixels(9, 0), c.shadow);  // the top-right corner: lower-right colour
        EXPECT_EQ(face.Canvas()->Pixels(9, 7), c.shadow);
        EXPECT_EQ(face.Canvas()->Pixels(5, 4), kPanelColor);
    }
    // System colours are resolved before shading; the strength saturates at both ends.
    auto panel = PanelOf(4, 4, bvLowered);
    panel->SetColor(clBtnFace);
    // With 255 each channel of RGB(212, 208, 200) passes its limit: minus 255 stops at 0, plus 255
    // stops at 255. The bevel is lowered, so the dark side is the upper left.
    panel->SetShadowStrength(255);
    TBitmap& face = Painted(*panel);
    EXPECT_EQ(face.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(face.Canvas()->Pixels(3, 3), clWhite);
}

TEST(QuorlPanel, OuterAndInnerBevelsWithWidthTwo)
{
    auto panel = PanelOf(12, 10, bvRaised);
    panel->SetBevelInner(bvLowered);
    panel->SetBevelWidth(2);
    // A line at coordinate n covers n - 1 and n. The outer top line at 0 therefore shows one row,
    // the outer bottom line at 9 covers rows 8 and 9, the inner top line at 2 covers rows 1 and 2,
    // and the inner bottom line at 7 covers rows 6 and 7.
    TBitmap& face = Painted(*panel);
    // The outer pair at inset 0, the inner pair at inset 2, both with a two-pixel pen that
    // covers the pixel up and left of each point of the path as well.
    const std::vector<std::string> expected = {
        "LLLLLLLLLLLL", "LSSSSSSSSSSS", "LSSSSSSSSSSS", "LSS.....LLSS", "LSS.....LLSS",
        "LSS.....LLSS", "LSSLLLLLLLSS", "LSSLLLLLLLSS", "LSSSSSSSSSSS", "LSSSSSSSSSSS",
    };
    for (int y = 0; y < 10; ++y)
        EXPECT_EQ(RowOf(face, y, {{kPanelColor, '.'}, {RGB(83, 63, 59), 'L'}, {RGB(3, 0, 0), 'S'}}), expected[y])
            << "row " << y;
    EXPECT_EQ(panel->Canvas()->Pen().Width(), 2);
}

TEST(QuorlPanel, SpaceIsDrawnLikeLowered)
{
    auto lowered = PanelOf(9, 7, bvLowered);
    auto space = PanelOf(9, 7, bvSpace);
    auto raised = PanelOf(9, 7, bvRaised);
    EXPECT_EQ(PixelsOf(Painted(*space)), PixelsOf(Painted(*lowered)));
    // Shows that the bevel style does change the pixels at this size, so the equality above means
    // something.
    EXPECT_NE(PixelsOf(Painted(*raised)), PixelsOf(Painted(*lowered)));
}

TEST(QuorlPanel, WritesThatChangeTheLookRepaint)
{
    auto panel = PanelOf(10, 10);
    struct Write {
        const char* name;
        std::function<void()> write;
        int repaints;
    };
    // The rows run in order on one panel and build on each other: each "Same" row writes the
    // default and each "New" row changes it. Mask and Masked ask for no repaint even when they
    // change, while a glyph write asks for one even if the picture was empty and stays empty.
    const Write writes[] = {
        {"seedSame", [&] { panel->SetSeed(13); }, 0},
        {"seedNew", [&] { panel->SetSeed(14); }, 1},
        {"showSame", [&] { panel->SetShowBitmap(sbTopLeft); }, 0},
        {"showNew", [&] { panel->SetShowBitmap(sbTiled); }, 1},
        {"colorBevelSame", [&] { panel->SetColorBevel(true); }, 0},
        {"colorBevelNew", [&] { panel->SetColorBevel(false); }, 1},
        {"strengthSame", [&] { panel->SetShadowStrength(40); }, 0},
        {"strengthNew", [&] { panel->SetShadowStrength(41); }, 1},
        {"mask", [&] { panel->SetMask(clRed); }, 0},
        {"masked", [&] { panel->SetMasked(true); }, 0},
        {"glyph", [&] { panel->SetGlyph(nullptr); }, 1},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Cleared before each row, so that only this write is counted.
        panel->invalidations = 0;
        w.write();
        EXPECT_EQ(panel->invalidations, w.repaints);
    }
    EXPECT_EQ(panel->Seed(), 14);
    // The clRed written earlier is gone, because the glyph write came after it; Masked keeps its
    // value.
    EXPECT_EQ(panel->Mask(), -1);  // the empty picture's transparent colour
    EXPECT_TRUE(panel->Masked());
}

TEST(QuorlPanel, RandomRangeWritesFollowTheirRules)
{
    struct Case {
        const char* name;
        bool designing;
        bool writeMax;
        int value;
        int min, max;  // afterwards, from RandomMin 1 and RandomMax 10
        int repaints;
    };
    // A maximum must be positive and above the minimum, and a minimum must be at least 1. Only
    // while designing must the minimum also stay below the maximum: 10 against a maximum of 10 is
    // refused there but accepted at run time. A refused write changes nothing and asks for no
    // repaint.
    const Case cases[] = {
        {"maxAccepted", false, true, 20, 1, 20, 1},
        {"maxZero", false, true, 0, 1, 10, 0},
        {"maxNegative", false, true, -5, 1, 10, 0},
        {"maxEqualToMin", false, true, 1, 1, 10, 0},
        {"minZero", false, false, 0, 1, 10, 0},
        {"minNegative", false, false, -1, 1, 10, 0},
        {"minAboveMaxAtRunTime", false, false, 50, 50, 10, 1},
        {"minEqualToMaxAtRunTime", false, false, 10, 10, 10, 1},
        {"minAboveMaxWhileDesigning", true, false, 50, 1, 10, 0},
        {"minEqualToMaxWhileDesigning", true, false, 10, 1, 10, 0},
        {"minBelowMaxWhileDesigning", true, false, 9, 9, 10, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PanelOf(10, 10);
        // Has to come before the write, since the same value can be accepted or refused depending
        // on it.
        panel->SetDesigning(c.designing);
        panel->invalidations = 0;
        if (c.writeMax)
            panel->SetRandomMax(c.value);
        else
            panel->SetRandomMin(c.value);
        EXPECT_EQ(panel->RandomMin(), c.min);
        EXPECT_EQ(panel->RandomMax(), c.max);
        EXPECT_EQ(panel->invalidations, c.repaints);
    }
}

TEST(QuorlPanel, WritingTheGlyphCopiesItAndTakesItsTransparentColour)
{
    auto tile = MainWindowTile();
    auto panel = PanelOf(10, 10);
    panel->SetGlyph(tile.get());
    // The tile's dark colour, 0x001020, with 0x02 in the top byte.
    EXPECT_EQ(panel->Mask(), 0x02001020);
    EXPECT_EQ(panel->RandomMin(), 1);  // at run time the range stays
    EXPECT_EQ(panel->RandomMax(), 10);
    // Changes the source after the write; the panel's picture must still have the light pixel
    // there.
    tile->Canvas()->SetPixels(0, 0, clRed);
    EXPECT_EQ(panel->Glyph()->Canvas()->Pixels(0, 0), kTileLight);

    panel->SetDesigning(true);
    panel->SetGlyph(tile.get());
    // While designing, a glyph write also sets the range from the picture: 8 and twice 8 for the 8
    // by 8 tile.
    EXPECT_EQ(panel->RandomMin(), 8);
    EXPECT_EQ(panel->RandomMax(), 16);
}

}  // namespace
}  // namespace loamgraft
