// Text through Qt: measured and drawn with the system's fonts on our bitmaps, and the
// conversions between our 8-bit texts and Qt's.

#include "platform/qt/QtText.h"

#include "platform/graphics/Gdi.h"
#include "platform/bytes/Services.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::MakeBitmap;

// The canvases draw their text through Qt while a test runs.
class QtText : public ::testing::Test {
private:
    QtTextRenderer FRenderer;
    const ServicesScope FServices{[this](Services& s) { s.text = &FRenderer; }};
};

// The smallest rectangle holding every pixel that is not `background`.
TRect InkOf(TBitmap& bitmap, TColor background)
{
    TRect ink{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Canvas()->Pixels(x, y) != background)
                ink = {std::min(ink.Left, x), std::min(ink.Top, y), std::max(ink.Right, x + 1),
                       std::max(ink.Bottom, y + 1)};
    return ink;
}

TEST_F(QtText, MeasuresWrappedLinesInTheFontsLineHeight)
{
    auto bmp = MakeBitmap(TPixelFormat::pf32bit, 10, 10);
    TCanvas& c = *bmp->Canvas();
    const int line = c.TextHeight("Xg");
    EXPECT_GT(line, 8);
    EXPECT_LT(line, 20);
    const std::string text = "This program will inject the displacement heights from a POV ray TGA file";
    TRect r{0, 0, 100, 0};
    const int height = DrawTextA(c.Handle(), text, -1, r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
    EXPECT_EQ(height % line, 0);
    EXPECT_GE(height / line, 3);
    EXPECT_EQ(r.Bottom, height);
    EXPECT_LE(r.Right, 100);
    EXPECT_GT(c.TextWidth("WWW"), c.TextWidth("iii"));

    c.Font().SetHeight(-22);  // twice the size: about twice the line
    EXPECT_NEAR(c.TextHeight("Xg"), 2 * line, 3);
}

TEST_F(QtText, DrawsInTheFontColourInsideTheRectangleOnly)
{
    for (TPixelFormat format :
         {TPixelFormat::pf32bit, TPixelFormat::pf24bit, TPixelFormat::pf8bit, TPixelFormat::pf1bit}) {
        SCOPED_TRACE(BitsPerPixelOf(format));
        auto bmp = MakeBitmap(format, 80, 40);
        TCanvas& c = *bmp->Canvas();
        c.Font().SetColor(clBlack);
        c.Font().SetHeight(-20);
        c.Brush().SetStyle(TBrushStyle::bsClear);
        TRect r{10, 5, 70, 30};
        DrawTextA(c.Handle(), "HH", -1, r, DT_CENTER | DT_WORDBREAK);
        const TRect ink = InkOf(*bmp, clWhite);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_EQ(IntersectRect(ink, r), ink);
        // Centred across the box, to within a pixel of rounding.
        EXPECT_NEAR(ink.Left - r.Left, r.Right - ink.Right, 2);
        // Stems of an H are solid: some pixel has exactly the font colour.
        bool solid = false;
        for (int x = ink.Left; x < ink.Right; ++x)
            solid = solid || bmp->Canvas()->Pixels(x, (ink.Top + ink.Bottom) / 2 - 3) == clBlack;
        EXPECT_TRUE(solid);
    }
}

TEST(QtTextConversion, Windows1252RoundTrips)
{
    const std::string ansi = "Caf\xE9 \x80 5";  // e acute, euro sign
    const QString text = ToQString(ansi);
    EXPECT_EQ(text, QString::fromUtf8("Caf\u00E9 \u20AC 5"));
    EXPECT_EQ(ToAnsi(text), ansi);
    EXPECT_EQ(ToAnsi(QString::fromUtf8("\u4E2D")), "?");
}

TEST(QtTextConversion, FontsMapTheirHeightAndStyle)
{
    TFont font;
    font.SetHeight(-11);
    font.SetStyle({TFontStyle::fsBold, TFontStyle::fsUnderline});
    const QFont f = QFontOf(font);
    EXPECT_EQ(f.pixelSize(), 11);
    EXPECT_TRUE(f.bold());
    EXPECT_TRUE(f.underline());
    EXPECT_FALSE(f.italic());
    EXPECT_EQ(font.Size(), 8);
}

}  // namespace
}  // namespace loamgraft
