// The image control: its own copy of a picture at its top-left corner, the parent elsewhere.

#include "platform/ui/Image.h"

#include "platform/ui/Panel.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::MakeBitmap;

constexpr TColor kGround = RGB(40, 20, 10);
constexpr TColor kRed = RGB(200, 0, 0);
constexpr TColor kBlue = RGB(0, 0, 200);

TEST(Image, ShowsItsOwnCopyOfThePictureOverTheParent)
{
    TPanel panel;
    panel.SetBounds(0, 0, 40, 40);
    panel.SetBevelOuter(TBevelCut::bvNone);
    panel.SetColor(kGround);
    auto* image = new TImage(&panel);
    image->SetBounds(5, 5, 6, 4);
    EXPECT_EQ(image->Picture().Graphic(), nullptr);
    image->PaintToCanvas();
    EXPECT_EQ(image->Canvas()->Pixels(0, 0), kGround);  // empty: the parent shows

    auto picture = MakeBitmap(TPixelFormat::pf24bit, 3, 2, std::vector<TColor>(6, kRed));
    image->Picture().SetGraphic(picture.get());
    picture->Canvas()->SetPixels(0, 0, kBlue);
    picture.reset();
    ASSERT_NE(image->Picture().Graphic(), nullptr);
    EXPECT_EQ(image->Picture().Graphic()->Width(), 3);
    image->PaintToCanvas();
    EXPECT_EQ(image->Canvas()->Pixels(0, 0), kRed);  // the copy, unchanged by the original
    EXPECT_EQ(image->Canvas()->Pixels(2, 1), kRed);
    EXPECT_EQ(image->Canvas()->Pixels(3, 1), kGround);  // beyond the picture: the parent
    EXPECT_EQ(image->Canvas()->Pixels(2, 2), kGround);

    image->Picture().SetGraphic(nullptr);
    EXPECT_EQ(image->Picture().Graphic(), nullptr);
    image->PaintToCanvas();
    EXPECT_EQ(image->Canvas()->Pixels(0, 0), kGround);
}

}  // namespace
}  // namespace loamgraft
