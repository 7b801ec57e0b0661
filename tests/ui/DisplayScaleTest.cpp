// A back buffer as a scaled display shows it: unchanged at 100 %, squares of pixels at whole
// multiples, the mean of what each shown pixel covers at any other scale, so that lines of one
// pixel all come out alike.

#include "platform/ui/DisplayScale.h"

#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <set>

namespace loamgraft {
namespace {

// A 32-bit picture whose pixel (x, y) is `at(x, y)` (0x00RRGGBB).
template <typename At>
void Paint(TBitmap& picture, int width, int height, At at)
{
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = at(x, y);
            std::uint8_t* q = picture.ScanLine(y) + 4 * x;
            q[0] = p & 0xFF;
            q[1] = (p >> 8) & 0xFF;
            q[2] = (p >> 16) & 0xFF;
        }
}

std::uint32_t Shown(const ScaledPixels& s, int x, int y)
{
    return s.pixels[static_cast<std::size_t>(y - s.area.Top) * s.area.Width() + (x - s.area.Left)] & 0xFFFFFF;
}

TEST(ScaleForDisplay, KeepsPixelsAtWholeMultiplesAndAveragesBetween)
{
    TBitmap picture;
    Paint(picture, 8, 6, [](int x, int y) { return static_cast<std::uint32_t>((x * 30) << 16 | (y * 40) << 8 | 7); });
    const ScaledPixels same = ScaleForDisplay(picture, {0, 0, 8, 6}, 96);
    ASSERT_EQ(same.area, (TRect{0, 0, 8, 6}));
    const ScaledPixels doubled = ScaleForDisplay(picture, {0, 0, 8, 6}, 192);
    ASSERT_EQ(doubled.area, (TRect{0, 0, 16, 12}));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const std::uint32_t p = static_cast<std::uint32_t>((x * 30) << 16 | (y * 40) << 8 | 7);
            EXPECT_EQ(Shown(same, x, y), p);
            for (int d = 0; d < 4; ++d)
                EXPECT_EQ(Shown(doubled, 2 * x + d % 2, 2 * y + d / 2), p);
        }
    // At 1.5 shown pixel 1 covers the second half of source pixel 0 and the first of pixel 1.
    const ScaledPixels half = ScaleForDisplay(picture, {0, 0, 8, 6}, 144);
    ASSERT_EQ(half.area, (TRect{0, 0, 12, 9}));
    EXPECT_EQ(Shown(half, 0, 0), 0x000007u);
    EXPECT_EQ(Shown(half, 1, 0), 0x0F0007u);  // (0 + 30) / 2 in red
    EXPECT_EQ(Shown(half, 2, 0), 0x1E0007u);
}

// A tile of one-pixel lines every 4 pixels, as the panel's: at 144 DPI every line is shown
// alike, where the nearest pixel would draw some lines twice as wide as others.
TEST(ScaleForDisplay, LinesOfOnePixelComeOutAlike)
{
    TBitmap picture;
    Paint(picture, 64, 4, [](int x, int) { return x % 4 == 0 ? 0xFFFFFFu : 0x000000u; });
    const ScaledPixels shown = ScaleForDisplay(picture, {0, 0, 64, 4}, 144);
    ASSERT_EQ(shown.area.Width(), 96);
    // The six shown pixels of each group of four source columns repeat: 4 x 1.5 = 6.
    for (int x = 6; x < 96; ++x)
        EXPECT_EQ(Shown(shown, x, 2), Shown(shown, x - 6, 2)) << x;
    std::set<std::uint32_t> shades;
    for (int x = 0; x < 6; ++x)
        shades.insert(Shown(shown, x, 2));
    // Each line: a whole shown pixel white and half of the next, black between lines.
    EXPECT_EQ(shades, (std::set<std::uint32_t>{0x000000, 0x808080, 0xFFFFFF}));
}

// Only what the area needs is shown: the shown pixels from the one that holds its top-left
// corner to the one that holds its bottom-right corner, within the whole buffer.
TEST(ScaleForDisplay, ShowsTheShownPixelsOfTheArea)
{
    TBitmap picture;
    Paint(picture, 10, 10, [](int, int) { return 0x123456u; });
    EXPECT_EQ(ScaleForDisplay(picture, {3, 3, 5, 7}, 144).area, (TRect{4, 4, 8, 11}));
    EXPECT_EQ(ScaleForDisplay(picture, {-4, 8, 30, 40}, 144).area, (TRect{0, 12, 15, 15}));
    EXPECT_TRUE(ScaleForDisplay(picture, {12, 0, 20, 5}, 144).area.IsEmpty());
    EXPECT_EQ(DpiOfScale(1.5), 144);
    EXPECT_EQ(DpiOfScale(1.0), 96);
    EXPECT_EQ(DpiOfScale(1.25), 120);
}

}  // namespace
}  // namespace loamgraft
