/*
 * Draws on bitmaps a few pixels in size through TCanvas and the GDI calls on its handle, then
 * compares the resulting pixels with ones worked out by hand. Pen, brush, font and copy mode are
 * set on a canvas before the drawing call, which takes them from there. A 24-bit or 32-bit bitmap
 * made without pixel values starts out white, so a white pixel shows where nothing was painted.
 * The text tests install a recording renderer through ServicesScope, so that wrapping and placing
 * can be checked without real fonts.
 */
#include "platform/graphics/Canvas.h"

#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/graphics/Gdi.h"
#include "platform/graphics/TextLayout.h"
#include "platform/bytes/Services.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

namespace loamgraft {

// Pixel formats show as their bits a pixel in test output.
void PrintTo(TPixelFormat format, std::ostream* os) { *os << BitsPerPixelOf(format) << " bits"; }
namespace {

using test::MakeBitmap;
using test::PixelsOf;
using test::RowOf;
using enum TPixelFormat;

constexpr TColor W = clWhite;
constexpr TColor A = RGB(200, 10, 10);
constexpr TColor B = RGB(10, 200, 10);

TEST(Canvas, FillRectLeavesOutTheRightAndBottomEdgesAndClips)
{
    auto bmp = MakeBitmap(pf24bit, 4, 3);
    TCanvas& c = *bmp->Canvas();
    c.Brush().SetColor(A);
    // The rectangle is left, top, right, bottom with the last two exclusive: columns 1 and 2 of
    // rows 0 and 1 are painted.
    c.FillRect({1, 0, 3, 2});
    EXPECT_EQ(PixelsOf(*bmp), (std::vector<TColor>{W, A, A, W, W, A, A, W, W, W, W, W}));

    c.Brush().SetColor(B);
    c.FillRect({-5, 2, 100, 100});  // only the bottom row lies on the bitmap
    EXPECT_EQ(RowOf(*bmp, 2, {{B, 'B'}}), "BBBB");

    // A clear brush paints nothing, so row 0 still shows the first fill.
    c.Brush().SetStyle(TBrushStyle::bsClear);
    c.FillRect({0, 0, 4, 3});
    EXPECT_EQ(RowOf(*bmp, 0, {{W, '.'}, {A, 'A'}}), ".AA.");
}

TEST(Canvas, FillRectResolvesSystemColoursInEveryFormat)
{
    for (TPixelFormat format : {pf24bit, pf32bit, pf8bit}) {
        SCOPED_TRACE(BitsPerPixelOf(format));
        auto bmp = MakeBitmap(format, 2, 1);
        // A system colour is an index, not a channel value, so it has to be resolved before it is
        // stored; clBtnShadow stands for a grey of 128.
        bmp->Canvas()->Brush().SetColor(clBtnShadow);
        bmp->Canvas()->FillRect({0, 0, 2, 1});
        EXPECT_EQ(bmp->Canvas()->Pixels(1, 0), RGB(128, 128, 128));
    }
    // An indexed bitmap takes the nearest colour of its table.
    auto indexed = MakeBitmap(pf8bit, 1, 1);
    indexed->Canvas()->Brush().SetColor(RGB(250, 3, 2));
    indexed->Canvas()->FillRect({0, 0, 1, 1});
    EXPECT_EQ(indexed->Canvas()->Pixels(0, 0), RGB(255, 0, 0));
}

TEST(Canvas, PixelsOutsideTheBitmapReadAsInvalidAndIgnoreWrites)
{
    auto bmp = MakeBitmap(pf24bit, 2, 2);
    TCanvas& c = *bmp->Canvas();
    // On a 2 x 2 bitmap only (1, 1) exists. A write to (2, 0) without a range check on x could
    // land on (0, 1), the next pixel in row order, which is expected to stay white.
    c.SetPixels(1, 1, A);
    c.SetPixels(2, 0, A);
    c.SetPixels(-1, 0, A);
    EXPECT_EQ(PixelsOf(*bmp), (std::vector<TColor>{W, W, W, A}));
    // The value -1 cannot be mistaken for a colour made by RGB, whose top byte is zero.
    EXPECT_EQ(c.Pixels(2, 0), -1);
    EXPECT_EQ(c.Pixels(0, -1), -1);
}

// The two polylines of a bevel: lower-right edge in A, then upper-left edge in B.
void DrawBevel(TCanvas& c, int right, int bottom)
{
    // Each polyline starts at the corner where the other one ends. As a one-pixel line leaves out
    // its last point, each corner then belongs to the line that starts there.
    const TPoint lowerRight[] = {{right, 0}, {right, bottom}, {0, bottom}};
    const TPoint upperLeft[] = {{0, bottom}, {0, 0}, {right, 0}};
    c.Pen().SetColor(A);
    c.Polyline(lowerRight);
    // The upper-left line has to come second: with a two-pixel pen both lines cover the top-right
    // corner, and the later colour stays.
    c.Pen().SetColor(B);
    c.Polyline(upperLeft);
}

TEST(Canvas, OnePixelPolylineLeavesOutItsLastPoint)
{
    auto bmp = MakeBitmap(pf24bit, 5, 4);
    DrawBevel(*bmp->Canvas(), 4, 3);
    // The top-right corner keeps the lower-right colour, the bottom-left the upper-left one.
    const std::vector<std::string> expected = {"BBBBA", "B...A", "B...A", "BAAAA"};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RowOf(*bmp, y, {{W, '.'}, {A, 'A'}, {B, 'B'}}), expected[y]) << "row " << y;
}

TEST(Canvas, TwoPixelPolylineCoversTheSquareUpAndLeftOfEachPoint)
{
    auto bmp = MakeBitmap(pf24bit, 6, 5);
    bmp->Canvas()->Pen().SetWidth(2);
    // A point covers its own column and row and the ones before them. The right edge at x = 5
    // paints columns 4 and 5 and the bottom edge at y = 4 paints rows 3 and 4, while the left edge
    // at x = 0 paints columns -1 and 0, of which only column 0 is visible.
    DrawBevel(*bmp->Canvas(), 5, 4);
    // Lines on the last column and row are two pixels wide inside the bitmap; those on the
    // first ones lie half outside.
    const std::vector<std::string> expected = {"BBBBBB", "B...AA", "B...AA", "BAAAAA", "BAAAAA"};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(RowOf(*bmp, y, {{W, '.'}, {A, 'A'}, {B, 'B'}}), expected[y]) << "row " << y;
}

TEST(Canvas, SlantedLinesAndRectangles)
{
    auto bmp = MakeBitmap(pf24bit, 5, 4);
    TCanvas& c = *bmp->Canvas();
    c.Pen().SetColor(A);
    c.MoveTo(0, 0);
    // The line paints (0, 0), (1, 1) and (2, 2) and leaves out (3, 3), yet the pen moves there, so
    // that a following LineTo starts with the missing pixel.
    c.LineTo(3, 3);
    EXPECT_EQ(c.PenPos(), (TPoint{3, 3}));
    EXPECT_EQ(RowOf(*bmp, 2, {{W, '.'}, {A, 'A'}}), "..A..");
    EXPECT_EQ(RowOf(*bmp, 3, {{W, '.'}, {A, 'A'}}), ".....");

    auto frame = MakeBitmap(pf24bit, 5, 4);
    TCanvas& f = *frame->Canvas();
    f.Pen().SetColor(A);
    // The clear brush leaves the inside as it was, so only the outline drawn by the pen shows.
    f.Brush().SetStyle(TBrushStyle::bsClear);
    // Right and bottom are exclusive here too: the outline runs along columns 0 and 3 and rows 0
    // and 2.
    f.Rectangle(0, 0, 4, 3);
    const std::vector<std::string> expected = {"AAAA.", "A..A.", "AAAA.", "....."};
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(RowOf(*frame, y, {{W, '.'}, {A, 'A'}}), expected[y]) << "row " << y;
}

// ---------------------------------------------------------------------------------------------
// Copy modes and conversions

struct CopyModeCase {
    const char* name;
    TCopyMode mode;
    // The pixel that results from combining kSource with kDest in this mode, whatever the format
    // of the destination.
    TColor expected;
};

// Cases show as their names in test output.
void PrintTo(const CopyModeCase& c, std::ostream* os) { *os << c.name; }

// The red and green channels of the two colours hold all four pairings of a source bit with a
// destination bit, so a wrong operation shows in the result. Red pairs 11110000 with 00111100.
constexpr TColor kSource = RGB(0xF0, 0x0F, 0xAA);
constexpr TColor kDest = RGB(0x3C, 0x33, 0x55);

// Runs every copy mode against every destination format listed at the instantiation below.
class CanvasCopyMode : public ::testing::TestWithParam<std::tuple<CopyModeCase, TPixelFormat>> {};

TEST_P(CanvasCopyMode, CombinesSourceAndDestination)
{
    const auto& [c, format] = GetParam();
    // The source stays at 24 bits, so the 32-bit cases also convert between formats.
    auto source = MakeBitmap(pf24bit, 1, 1, {kSource});
    auto dest = MakeBitmap(format, 1, 1, {kDest});
    // The mode is read from the canvas drawn on, not from that of the source.
    dest->Canvas()->SetCopyMode(c.mode);
    dest->Canvas()->Draw(0, 0, *source);
    EXPECT_EQ(dest->Canvas()->Pixels(0, 0), c.expected);
}

// The expected colours follow channel by channel. For red, F0 and 3C give 30 with SRCAND, FC with
// SRCPAINT, and 3C and 0F, the inverted source, give 0C for DestAndNotSource.
INSTANTIATE_TEST_SUITE_P(
    Modes, CanvasCopyMode,
    ::testing::Combine(::testing::Values(CopyModeCase{"SRCCOPY", SRCCOPY, kSource},
                                         CopyModeCase{"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0xF0, 0x55)},
                                         CopyModeCase{"SRCAND", SRCAND, RGB(0x30, 0x03, 0x00)},
                                         CopyModeCase{"SRCPAINT", SRCPAINT, RGB(0xFC, 0x3F, 0xFF)},
                                         CopyModeCase{"DestAndNotSource", kDestAndNotSource, RGB(0x0C, 0x30, 0x55)}),
                       ::testing::Values(pf24bit, pf32bit)),
    [](const auto& info) {
        // Test names have to be unique, and each mode runs once per format, so the depth is
        // appended, as in SRCCOPY_24.
        return std::string(std::get<0>(info.param).name) + "_" +
               std::to_string(BitsPerPixelOf(std::get<1>(info.param)));
    });

TEST(Canvas, ColourIntoMonochromeIsWhereTheSourceHasItsBrushColour)
{
    const TColor key = RGB(32, 16, 0);
    auto source = MakeBitmap(pf24bit, 3, 1, {A, key, B});
    // The flag of a transparent colour plays no part in matching.
    source->Canvas()->Brush().SetColor(key | 0x02000000);
    // A source pixel equal to the source canvas's brush colour becomes white and other pixels
    // become black. The brush of the monochrome canvas is left alone here.
    auto mono = MakeBitmap(pf1bit, 3, 1);
    mono->Canvas()->Draw(0, 0, *source);
    EXPECT_EQ(PixelsOf(*mono), (std::vector<TColor>{clBlack, clWhite, clBlack}));

    // The operation works on the converted bits, so NOTSRCCOPY turns the match black and the rest
    // white.
    mono->Canvas()->SetCopyMode(NOTSRCCOPY);
    mono->Canvas()->Draw(0, 0, *source);
    EXPECT_EQ(PixelsOf(*mono), (std::vector<TColor>{clWhite, clBlack, clWhite}));
}

TEST(Canvas, MonochromeIntoColourTakesTheTargetsFontAndBrushColours)
{
    auto mono = MakeBitmap(pf1bit, 2, 1, {clBlack, clWhite});
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(BitsPerPixelOf(format));
        auto dest = MakeBitmap(format, 2, 1);
        // Black source pixels take the font colour and white ones the brush colour of the canvas
        // drawn on. The brush colour is a system colour and arrives resolved.
        dest->Canvas()->Font().SetColor(clRed);
        dest->Canvas()->Brush().SetColor(clBtnFace);
        dest->Canvas()->Draw(0, 0, *mono);
        EXPECT_EQ(PixelsOf(*dest), (std::vector<TColor>{clRed, RGB(212, 208, 200)}));
    }
}

TEST(Canvas, MonochromeIntoMonochromeCopiesTheBits)
{
    // The four columns pair black and white of the source with black and white of the destination.
    // With white as the set bit, SRCPAINT leaves black only where both are black.
    auto source = MakeBitmap(pf1bit, 4, 1, {clBlack, clWhite, clBlack, clWhite});
    auto dest = MakeBitmap(pf1bit, 4, 1, {clBlack, clBlack, clWhite, clWhite});
    dest->Canvas()->Brush().SetColor(clRed);  // plays no part between monochrome bitmaps
    dest->Canvas()->SetCopyMode(SRCPAINT);
    dest->Canvas()->Draw(0, 0, *source);
    EXPECT_EQ(PixelsOf(*dest), (std::vector<TColor>{clBlack, clWhite, clWhite, clWhite}));
}

TEST(Canvas, BrushBlitPaintsTheSelectedBrushWhereTheSourceIsBlack)
{
    const TColor d1 = RGB(1, 2, 3), d2 = RGB(4, 5, 6);
    auto mask = MakeBitmap(pf1bit, 2, 1, {clBlack, clWhite});
    auto img = MakeBitmap(pf24bit, 2, 1, {d1, d2});
    TCanvas& c = *img->Canvas();
    // These two colours expand the monochrome mask. Black and white become all zeros and all ones,
    // so the operation picks either the brush or the old pixel as a whole and does not mix their
    // bits.
    c.Font().SetColor(clBlack);
    c.Brush().SetColor(clWhite);

    const HBRUSH dark = CreateSolidBrush(0x336699);
    // SelectObject hands back the brush it replaces. That one has to be selected again before the
    // new brush is deleted, since a brush should not be deleted while a device context holds it.
    const HBRUSH previous = SelectObject(c.Handle(), dark);
    EXPECT_EQ(previous.Color, 0xFFFFFFu);  // the canvas's own white brush
    EXPECT_TRUE(BitBlt(c.Handle(), 0, 0, 2, 1, mask->Canvas()->Handle(), 0, 0, kBrushWhereSourceBlack));
    // The mask is black at column 0, which takes the brush, and white at column 1, which keeps d2.
    EXPECT_EQ(PixelsOf(*img), (std::vector<TColor>{0x336699, d2}));
    SelectObject(c.Handle(), previous);
    EXPECT_TRUE(DeleteObject(dark));

    // A brush selected by hand lasts until the canvas's own brush changes.
    SelectObject(c.Handle(), CreateSolidBrush(0x112233));
    c.Brush().SetColor(A);
    // PATCOPY uses only the brush, so it works with a null source handle. The result is A and not
    // 0x112233, because setting the canvas's brush colour put its own brush back.
    EXPECT_TRUE(BitBlt(c.Handle(), 0, 0, 1, 1, nullptr, 0, 0, PATCOPY));
    EXPECT_EQ(c.Pixels(0, 0), A);
    // An operation that reads the source fails without one.
    EXPECT_FALSE(BitBlt(c.Handle(), 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
}

TEST(Canvas, StretchDrawTakesThePixelUnderEachCentre)
{
    auto two = MakeBitmap(pf24bit, 2, 1, {A, B});
    auto wide = MakeBitmap(pf24bit, 5, 3);
    // The centre of column x falls at (x + 0.5) * 2 / 5 in the source: 0.2 and 0.6 lie in A, while
    // 1.0, 1.4 and 1.8 lie in B.
    wide->Canvas()->StretchDraw({0, 0, 5, 3}, *two);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RowOf(*wide, y, {{A, 'A'}, {B, 'B'}}), "AABBB") << "row " << y;

    const TColor C = RGB(1, 1, 1), D = RGB(2, 2, 2);
    auto four = MakeBitmap(pf24bit, 4, 1, {A, B, C, D});
    auto narrow = MakeBitmap(pf24bit, 2, 1);
    // When shrinking, pixels are skipped and not averaged. The centres fall at 1.0 and 3.0, which
    // gives the second and fourth pixels.
    narrow->Canvas()->StretchDraw({0, 0, 2, 1}, *four);
    EXPECT_EQ(PixelsOf(*narrow), (std::vector<TColor>{B, D}));

    // Stretched partly off the bitmap, the visible pixels map as if it all were there.
    auto clipped = MakeBitmap(pf24bit, 2, 1);
    // The target is five columns wide from -2, so the visible columns 0 and 1 are its columns 2
    // and 3, with centres at 1.0 and 1.4, both in B.
    clipped->Canvas()->StretchDraw({-2, 0, 3, 1}, *two);
    EXPECT_EQ(PixelsOf(*clipped), (std::vector<TColor>{B, B}));
}

TEST(Canvas, DrawClipsAtEveryEdge)
{
    const TColor p[9] = {RGB(0, 0, 1), RGB(0, 0, 2), RGB(0, 0, 3), RGB(0, 0, 4), RGB(0, 0, 5),
                         RGB(0, 0, 6), RGB(0, 0, 7), RGB(0, 0, 8), RGB(0, 0, 9)};
    auto picture = MakeBitmap(pf24bit, 3, 3, std::vector<TColor>(p, p + 9));
    auto dest = MakeBitmap(pf32bit, 4, 4);
    // One row and one column are cut off at the top left, so p[4], the middle pixel, lands on (0,
    // 0). The second call leaves only p[0] visible, at (3, 3).
    dest->Canvas()->Draw(-1, -1, *picture);
    dest->Canvas()->Draw(3, 3, *picture);
    EXPECT_EQ(PixelsOf(*dest), (std::vector<TColor>{p[4], p[5], W, W, p[7], p[8], W, W, W, W, W, W, W, W, W, p[0]}));
}

TEST(Canvas, DrawingABitmapOnItselfReadsTheOldPixels)
{
    // Shifted down and right, a pixel must not be read after it was written.
    auto mono =
        MakeBitmap(pf1bit, 3, 3, {clWhite, clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clBlack, clBlack});
    // The white pixel moves from (0, 0) to (1, 1). If the copy read its own output, it would go on
    // to (2, 2) and row 2 would end in 1.
    mono->Canvas()->Draw(1, 1, *mono);
    EXPECT_EQ(RowOf(*mono, 1, {{clWhite, '1'}, {clBlack, '0'}}), "010");
    EXPECT_EQ(RowOf(*mono, 2, {{clWhite, '1'}, {clBlack, '0'}}), "000");

    // Up and left with SRCPAINT: M'(x, y) = M(x, y) or M(x + 1, y + 1).
    auto m =
        MakeBitmap(pf1bit, 3, 3, {clBlack, clBlack, clBlack, clBlack, clWhite, clBlack, clBlack, clBlack, clWhite});
    m->Canvas()->SetCopyMode(SRCPAINT);
    // White at (1, 1) also reaches (0, 0), and white at (2, 2) reaches (1, 1). The pixel at (2, 2)
    // has no source on the bitmap and keeps its value.
    m->Canvas()->Draw(-1, -1, *m);
    const std::vector<std::string> expected = {"100", "010", "001"};
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(RowOf(*m, y, {{clWhite, '1'}, {clBlack, '0'}}), expected[y]) << "row " << y;
}

TEST(Canvas, CopyRectStretchesBetweenCanvases)
{
    auto source = MakeBitmap(pf24bit, 3, 1, {A, B, A});
    auto dest = MakeBitmap(pf24bit, 4, 2);
    // The source rectangle takes columns 1 and 2, B and A, and each is stretched over two columns
    // of the top row.
    dest->Canvas()->CopyRect({0, 0, 4, 1}, *source->Canvas(), {1, 0, 3, 1});
    EXPECT_EQ(RowOf(*dest, 0, {{A, 'A'}, {B, 'B'}}), "BBAA");
    EXPECT_EQ(RowOf(*dest, 1, {{W, '.'}}), "....");
}

// ---------------------------------------------------------------------------------------------
// Alpha blending

// A 32-bit bitmap of premultiplied pixels given as blue, green, red, alpha.
std::unique_ptr<TBitmap> Premultiplied(std::vector<std::array<std::uint8_t, 4>> pixels)
{
    auto bmp = MakeBitmap(pf32bit, static_cast<int>(pixels.size()), 1);
    // The bytes go straight into the row, four to a pixel, so that alpha is set as well. The
    // caller passes colours already scaled by their alpha.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        std::copy(pixels[i].begin(), pixels[i].end(), bmp->ScanLine(0) + 4 * i);
    return bmp;
}

TEST(Canvas, AlphaBlendAddsThePremultipliedSourceToTheDimmedDestination)
{
    const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // The constant alpha of 255 leaves the pixel's own alpha as it is. For alpha 128 the
    // destination keeps 127/255: red 200 gives 99.6, rounded to 100, and the source adds 64.
    auto glyph = Premultiplied({{0, 0, 0, 0}, {30, 20, 10, 255}, {0, 32, 64, 128}});
    const TColor d = RGB(200, 100, 50);
    for (TPixelFormat format : {pf24bit, pf32bit}) {
        SCOPED_TRACE(BitsPerPixelOf(format));
        auto dest = MakeBitmap(format, 4, 1, {d, d, d, d});
        ASSERT_TRUE(AlphaBlend(dest->Canvas()->Handle(), 1, 0, 3, 1, glyph->Canvas()->Handle(), 0, 0, 3, 1, blend));
        // Transparent keeps the destination, opaque replaces it, half adds to 127/255 of it.
        EXPECT_EQ(PixelsOf(*dest), (std::vector<TColor>{d, d, RGB(10, 20, 30), RGB(64 + 100, 32 + 50, 0 + 25)}));
    }
    // A 32-bit destination blends its alpha byte too.
    auto dest = MakeBitmap(pf32bit, 1, 1);
    dest->ScanLine(0)[3] = 100;
    // Takes only the third source pixel, whose alpha is 128. The old alpha of 100 dims to 49.8,
    // rounded to 50, before that is added.
    ASSERT_TRUE(AlphaBlend(dest->Canvas()->Handle(), 0, 0, 1, 1, glyph->Canvas()->Handle(), 2, 0, 1, 1, blend));
    EXPECT_EQ(dest->ScanLine(0)[3], 128 + 50);
}

TEST(Canvas, AlphaBlendFailsOnBadArgumentsAndLeavesTheDestination)
{
    auto glyph = Premultiplied({{1, 2, 3, 4}, {5, 6, 7, 8}});
    auto noAlpha = MakeBitmap(pf24bit, 2, 1);
    struct Case {
        const char* name;
        TBitmap* source;
        // Start and width of the span read from the source, then the width drawn on the
        // destination.
        int sx, sw, w;
        BLENDFUNCTION blend;
    };
    const BLENDFUNCTION good{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Each case changes one thing in a call that would otherwise be valid. The first, for example,
    // reads columns 1 and 2 of a source that has only columns 0 and 1.
    const Case cases[] = {
        {"sourceBeyondTheRight", glyph.get(), 1, 2, 2, good},
        {"sourceBeforeTheLeft", glyph.get(), -1, 2, 2, good},
        {"negativeWidth", glyph.get(), 0, 2, -2, good},
        {"perPixelAlphaWithoutAlpha", noAlpha.get(), 0, 2, 2, good},
        {"unknownOperation", glyph.get(), 0, 2, 2, {1, 0, 255, AC_SRC_ALPHA}},
        {"unknownFlags", glyph.get(), 0, 2, 2, {AC_SRC_OVER, 1, 255, AC_SRC_ALPHA}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto dest = MakeBitmap(pf24bit, 2, 1, {A, A});
        // Clearing the error first makes sure that the code checked below was set by this call and
        // not by the previous case.
        SetLastError(0);
        EXPECT_FALSE(AlphaBlend(dest->Canvas()->Handle(), 0, 0, c.w, 1, c.source->Canvas()->Handle(), c.sx, 0, c.sw, 1,
                                c.blend));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
        EXPECT_EQ(PixelsOf(*dest), (std::vector<TColor>{A, A}));
    }
}

TEST(Canvas, AlphaBlendWithAConstantAlphaOnly)
{
    auto source = MakeBitmap(pf24bit, 1, 1, {RGB(255, 0, 100)});
    auto dest = MakeBitmap(pf24bit, 1, 1, {RGB(0, 255, 100)});
    // With a format of 0 the source needs no alpha channel. The constant 51 is a fifth of 255, so
    // red is 255 / 5 = 51, green is 255 * 4 / 5 = 204, and blue, equal on both sides, stays 100.
    ASSERT_TRUE(AlphaBlend(dest->Canvas()->Handle(), 0, 0, 1, 1, source->Canvas()->Handle(), 0, 0, 1, 1,
                           {AC_SRC_OVER, 0, 51, 0}));
    EXPECT_EQ(dest->Canvas()->Pixels(0, 0), RGB(51, 204, 100));
}

// ---------------------------------------------------------------------------------------------
// Text

// Fonts of fixed 6 x 10 cells; drawing a line paints the first column of its cell in the text
// colour, so that what the canvas filled around it stays visible.
class BoxRenderer : public TextRenderer {
public:
    int LineHeight(const TFont&) override { return 10; }
    int TextWidth(const TFont&, std::string_view text) override { return 6 * static_cast<int>(text.size()); }
    void DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                  std::string_view text) override
    {
        // The line is recorded before clipping, so a line that ends up invisible still counts as
        // drawn.
        lines.push_back({std::string(text), x, y, clip, font.Name()});
        const TRect cell = IntersectRect(Bounds(x, y, 1, 10), clip);
        for (int py = cell.Top; py < cell.Bottom; ++py)
            for (int px = cell.Left; px < cell.Right; ++px)
                target.Canvas()->SetPixels(px, py, color);
    }

    struct Line {
        // A copy of the text, because the view passed to DrawLine need not outlive the call.
        std::string text;
        int x, y;
        TRect clip;
        std::string font;
    };
    std::vector<Line> lines;
};

class CanvasText : public ::testing::Test {
protected:
    // Declared before FServices so that it is destroyed after it: the service pointer set by the
    // scope refers to this object.
    BoxRenderer renderer;

private:
    const ServicesScope FServices{[this](Services& s) { s.text = &renderer; }};
};

TEST_F(CanvasText, DrawTextWrapsCentresAndClipsToTheRectangle)
{
    auto bmp = MakeBitmap(pf24bit, 40, 30);
    TCanvas& c = *bmp->Canvas();
    c.Font().SetColor(clInfoBk);
    c.Brush().SetStyle(TBrushStyle::bsClear);
    TRect r{2, 3, 32, 18};
    // The box is 30 wide. "aa bb" takes exactly 5 * 6 = 30 and still fits, so only "cc" wraps. The
    // result is the height of both lines, 20, although the box is only 15 high.
    EXPECT_EQ(DrawTextA(c.Handle(), "aa bb cc", -1, r, DT_WORDBREAK | DT_CENTER), 20);
    ASSERT_EQ(renderer.lines.size(), 2u);
    EXPECT_EQ(renderer.lines[0].text, "aa bb");
    EXPECT_EQ(renderer.lines[0].x, 2);
    EXPECT_EQ(renderer.lines[1].text, "cc");
    EXPECT_EQ(renderer.lines[1].x, 2 + (30 - 12) / 2);
    EXPECT_EQ(renderer.lines[1].y, 13);
    EXPECT_EQ(renderer.lines[1].clip, r);
    // The second line is cut at the rectangle's bottom; the colour is resolved.
    EXPECT_EQ(c.Pixels(11, 17), RGB(255, 255, 225));
    EXPECT_EQ(c.Pixels(11, 18), W);
    EXPECT_EQ(r, (TRect{2, 3, 32, 18}));
}

TEST_F(CanvasText, CalcRectMeasuresWithoutDrawing)
{
    auto bmp = MakeBitmap(pf24bit, 4, 4);
    TRect r{0, 0, 30, 0};
    // The height is written into the rectangle, whose bottom goes from 0 to 20. The right edge
    // stays at 30, the width of "aa bb".
    EXPECT_EQ(DrawTextA(bmp->Canvas()->Handle(), "aa bb cc", -1, r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER), 20);
    EXPECT_EQ(r, (TRect{0, 0, 30, 20}));
    EXPECT_TRUE(renderer.lines.empty());

    // A word wider than the box widens the rectangle; a count cuts the text.
    TRect narrow{5, 5, 10, 5};
    // The count leaves "abcdef", 36 wide, so the right edge moves to 5 + 36 = 41 and the bottom to
    // 5 + 10 = 15.
    EXPECT_EQ(DrawTextA(bmp->Canvas()->Handle(), "abcdef gh", 6, narrow, DT_CALCRECT | DT_WORDBREAK), 10);
    EXPECT_EQ(narrow, (TRect{5, 5, 41, 15}));

    TRect empty{1, 1, 9, 9};
    // Empty text has no lines, so the rectangle shrinks to its top-left corner.
    EXPECT_EQ(DrawTextA(bmp->Canvas()->Handle(), "", -1, empty, DT_CALCRECT), 0);
    EXPECT_EQ(empty, (TRect{1, 1, 1, 1}));
}

TEST_F(CanvasText, AnOpaqueBrushFillsBehindEachLine)
{
    auto bmp = MakeBitmap(pf24bit, 20, 12);
    TCanvas& c = *bmp->Canvas();
    c.Brush().SetColor(A);
    c.Font().SetColor(B);
    TRect r{0, 0, 20, 12};
    // The cell of one character is 6 x 10, so centring gives x = (20 - 6) / 2 = 7 and y = (12 -
    // 10) / 2 = 1.
    c.DrawText("x", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The line's cell, from (7, 1), is filled with the brush before the text goes on.
    EXPECT_EQ(renderer.lines.at(0).x, 7);
    EXPECT_EQ(renderer.lines.at(0).y, 1);
    // The renderer's column lies over the fill here, while (12, 10) is the far corner of the cell
    // and shows the brush alone.
    EXPECT_EQ(c.Pixels(7, 1), B);
    EXPECT_EQ(c.Pixels(12, 10), A);
    EXPECT_EQ(c.Pixels(13, 10), W);
    EXPECT_EQ(c.Pixels(6, 1), W);

    c.TextOut(0, 0, "ab");
    // TextOut moves the pen to the right by the width of the text, 2 * 6.
    EXPECT_EQ(c.PenPos(), (TPoint{12, 0}));
    EXPECT_EQ(c.TextHeight("anything"), 10);
    EXPECT_EQ(c.TextWidth("abc"), 18);
}

TEST(CanvasTextWithoutRenderer, RaisesInsteadOfDrawingNothing)
{
    // Stands outside the CanvasText fixture, which would install a renderer. Even measuring needs
    // one, so TextHeight throws.
    const ServicesScope noText([](Services& s) { s.text = nullptr; });
    auto bmp = MakeBitmap(pf24bit, 4, 4);
    EXPECT_THROW(bmp->Canvas()->TextHeight("a"), EInvalidOperation);
}

}  // namespace
}  // namespace loamgraft
