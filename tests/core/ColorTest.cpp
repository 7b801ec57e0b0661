#include "platform/core/Color.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(Color, SystemColoursResolveFromTheStandardScheme)
{
    struct Case {
        TColor color;
        TColor rgb;
    };
    // In 0x80FFFF0F the low byte is 15, the index of COLOR_BTNFACE, so it must match the clBtnFace
    // row.
    const Case cases[] = {
        {clBtnFace, RGB(212, 208, 200)},   {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)}, {clWindowText, RGB(0, 0, 0)},
        {clInfoBk, RGB(255, 255, 225)},    {clHighlight, RGB(10, 36, 106)},
        // Not system colours: unchanged, whatever their top byte holds.
        {0x13172B, 0x13172B},              {0x02001020, 0x02001020},
        // The low byte names the index; an index the scheme lacks gives black.
        {static_cast<TColor>(0x80FFFF0F), RGB(212, 208, 200)}, {static_cast<TColor>(0x800000FF), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ColorToRGB(c.color), c.rgb);
    }
    EXPECT_EQ(GetSysColor(-1), 0u);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC8D0D4u);
}

TEST(Color, ChannelsSitRedLowBlueHigh)
{
    const TColor c = 0x13172B;
    EXPECT_EQ(GetRValue(c), 43);
    EXPECT_EQ(GetGValue(c), 23);
    EXPECT_EQ(GetBValue(c), 19);
    EXPECT_EQ(RGB(43, 23, 19), c);
}

}  // namespace
}  // namespace loamgraft
