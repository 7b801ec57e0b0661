// The whole field's view, on which the user drags the square that becomes the map: where a
// field of any shape lies in the picture, which square a drag names (towards any corner, never
// past the field's edge, nothing for a click), where the square in force is drawn, and a relief
// that averages what each pixel covers.

#include "heightfield/SourceView.h"

#include "heightfield/Relief.h"
#include "platform/graphics/Bitmap.h"

#include <gtest/gtest.h>

#include <vector>

namespace loamgraft {
namespace {

TEST(SourceView, AFieldLiesWholeAndCentredInThePicture)
{
    struct Case {
        int width, height;
        int left, top, shownWidth, shownHeight;
    };
    const Case cases[] = {
        {4097, 4097, 0, 0, 257, 257},  {2049, 1025, 0, 64, 257, 129},  // 257 x 1025 / 2049 = 128.6
        {1025, 2049, 64, 0, 129, 257}, {100, 3, 0, 124, 257, 8},
        {5000, 2, 0, 128, 257, 1},  // never less than a pixel
        {40, 40, 0, 0, 257, 257},   // a small field is drawn larger
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        const SourceView view = SourceViewOf(c.width, c.height, 257);
        EXPECT_EQ(view.left, c.left);
        EXPECT_EQ(view.top, c.top);
        EXPECT_EQ(view.width, c.shownWidth);
        EXPECT_EQ(view.height, c.shownHeight);
    }
}

TEST(SourceView, ADragNamesTheSquareItCovers)
{
    // 2049 x 1025 samples shown as 257 x 129 pixels from row 64: about 8 samples a pixel.
    const SourceView view = SourceViewOf(2049, 1025, 257);
    struct Case {
        const char* what;
        std::pair<int, int> from, to;
        std::optional<FitCrop> square;
    };
    const Case cases[] = {
        {"the top-left pixel to the far corner: as large as the field is high",
         {0, 64},
         {256, 192},
         FitCrop{0, 0, 1025}},
        {"past the picture's bottom edge: the same", {0, 64}, {256, 250}, FitCrop{0, 0, 1025}},
        {"from outside the picture", {-30, 0}, {256, 192}, FitCrop{0, 0, 1025}},
        {"towards the north-west corner", {256, 192}, {0, 64}, FitCrop{1024, 0, 1025}},
        {"a wide drag: its longer extent", {100, 100}, {140, 104}, FitCrop{797, 286, 327}},
        {"a tall drag upwards and to the east", {100, 150}, {104, 110}, FitCrop{797, 365, 326}},
        {"no further than the east edge leaves room", {250, 70}, {256, 190}, FitCrop{1993, 47, 56}},
        {"a click", {120, 120}, {120, 120}, std::nullopt},
        {"a click the hand shook", {120, 120}, {121, 119}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<FitCrop> square = SquareOfDrag(view, c.from, c.to);
        ASSERT_EQ(square.has_value(), c.square.has_value());
        if (!square)
            continue;
        EXPECT_EQ(*square, *c.square) << square->x << "," << square->y << "," << square->size;
        EXPECT_GE(square->x, 0);
        EXPECT_GE(square->y, 0);
        EXPECT_LE(square->x + square->size, 2049);
        EXPECT_LE(square->y + square->size, 1025);
    }
}

TEST(SourceView, TheSquareInForceIsFramedWhereItLiesAndTheRestDimmed)
{
    const SourceView view = SourceViewOf(2049, 1025, 257);
    const std::vector<std::uint8_t> relief(static_cast<std::size_t>(view.width) * view.height, 200);
    TBitmap picture;
    DrawSourceView(view, relief, CentredSquare(2049, 1025), picture);
    ASSERT_EQ(picture.Width(), 257);
    ASSERT_EQ(picture.Height(), 257);
    const auto rgb = [&picture](int x, int y) {
        const std::uint8_t* p = picture.ScanLine(y) + 3 * x;
        return (p[2] << 16) | (p[1] << 8) | p[0];
    };
    // The square 512,0,1025 spans pixels 65 to 193 across, the band's whole height.
    const SourceView::Pixels frame = view.PixelsOf(CentredSquare(2049, 1025));
    EXPECT_NEAR(frame.x0, 64, 1);
    EXPECT_NEAR(frame.x1, 193, 1);
    EXPECT_EQ(frame.y0, 64);
    EXPECT_EQ(frame.y1, 193);
    EXPECT_EQ(rgb(10, 10), 0x282828);         // beside the field
    EXPECT_EQ(rgb(20, 100), 0x505050);        // the field, left out: dimmed
    EXPECT_EQ(rgb(128, 100), 0xC8C8C8);       // inside the square
    EXPECT_EQ(rgb(frame.x0, 100), 0xFFC800);  // the frame
    EXPECT_EQ(rgb(128, frame.y1 - 1), 0xFFC800);

    // No square: the whole field is the map, nothing dimmed or framed.
    DrawSourceView(view, relief, std::nullopt, picture);
    EXPECT_EQ(rgb(20, 100), 0xC8C8C8);
    EXPECT_EQ(rgb(frame.x0, 100), 0xC8C8C8);
}

// Each pixel shows the mean of what it covers: a ridge one sample wide still shows on a field
// eight times larger than the picture, where a sample picked per pixel could miss it; a plane
// shades evenly whatever its units.
TEST(SourceView, TheReliefAveragesWhatEachPixelCovers)
{
    const int side = 64 * 8;
    std::vector<float> ridge(static_cast<std::size_t>(side) * side, 0.0f);
    for (int y = 0; y < side; ++y)
        ridge[static_cast<std::size_t>(y) * side + 8 * 30 + 3] = 5000.0f;
    const SourceView view = SourceViewOf(side, side, 64);
    const std::vector<std::uint8_t> grey = SourceRelief(view, ridge);
    ASSERT_EQ(grey.size(), 64u * 64u);
    EXPECT_EQ(grey[32 * 64 + 10], 180);  // flat far from the ridge
    EXPECT_NE(grey[32 * 64 + 29], 180);  // its flanks
    EXPECT_NE(grey[32 * 64 + 31], 180);

    std::vector<float> plane(static_cast<std::size_t>(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            plane[static_cast<std::size_t>(y) * side + x] = 1000.0f + 3.0f * static_cast<float>(x);
    const std::vector<std::uint8_t> shaded = SourceRelief(view, plane);
    EXPECT_EQ(shaded[10 * 64 + 10], shaded[50 * 64 + 40]);
    EXPECT_NE(shaded[10 * 64 + 10], 180);
}

}  // namespace
}  // namespace loamgraft
