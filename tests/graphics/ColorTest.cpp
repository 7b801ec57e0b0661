/*
 * Checks how a TColor becomes a plain RGB value and how its channels are laid out and shifted.
 * System colours go through ColorToRGB, which looks up their index, and ShiftColor is expected to
 * resolve its input the same way before changing it. The cases sit in tables, with the colour as
 * the trace of a failure.
 */
#include "platform/graphics/Color.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(Color, SystemColoursResolveFromTheStandardScheme)
{
    struct Case {
        TColor color;
        TColor rgb;
    };
    const Case cases[] = {
        {clBtnFace, RGB(212, 208, 200)},
        {clBtnShadow, RGB(128, 128, 128)},
        {clBtnHighlight, RGB(255, 255, 255)},
        {clWindowText, RGB(0, 0, 0)},
        {clInfoBk, RGB(255, 255, 225)},
        {clHighlight, RGB(10, 36, 106)},
        // Not system colours: unchanged, whatever their top byte holds.
        {0x13172B, 0x13172B},
        {0x02001020, 0x02001020},
        // The low byte names the index; an index the scheme lacks gives black.
        {static_cast<TColor>(0x80FFFF0F), RGB(212, 208, 200)},
        {static_cast<TColor>(0x800000FF), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ColorToRGB(c.color), c.rgb);
    }
    EXPECT_EQ(GetSysColor(-1), 0u);
    // The same face colour as in the table, as one number: red 212 is D4 in the low byte.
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

TEST(Color, ShiftingMovesEveryChannelAndStopsAtTheEnds)
{
    struct Case {
        TColor color;
        int amount;
        TColor lighter, darker;
    };
    // Channels are clamped one by one: 0x13172B is (43, 23, 19), so 40 darker gives 3 for red and
    // 0 for the others.
    const Case cases[] = {
        {0x13172B, 40, RGB(83, 63, 59), RGB(3, 0, 0)},
        {0x13172B, 0, 0x13172B, 0x13172B},
        {RGB(1, 128, 254), 255, clWhite, clBlack},
        {clBtnFace, 40, RGB(252, 248, 240), RGB(172, 168, 160)},  // resolved first
        {0x02001020, 1, RGB(33, 17, 1), RGB(31, 15, 0)},          // the top byte goes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.color);
        EXPECT_EQ(ShiftColor(c.color, c.amount, true), c.lighter);
        EXPECT_EQ(ShiftColor(c.color, c.amount, false), c.darker);
    }
}

}  // namespace
}  // namespace loamgraft
