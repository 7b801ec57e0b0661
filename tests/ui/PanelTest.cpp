// The panel: a face in its colour, framed by bevels of light above and left and shadow below
// and right (the other way round when lowered), and its caption centred inside them.

#include "platform/ui/Panel.h"

#include "BitmapFixtures.h"
#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using enum TBevelCut;
using test::BlockText;
using test::RowOf;
using test::TextScope;

constexpr TColor kFace = RGB(43, 23, 19);

// Paints an 8 x 6 panel for each case and compares it row by row with letters that stand for
// highlight, shadow and face.
TEST(Panel, FramesItsFaceWithItsBevels)
{
    struct Case {
        const char* name;
        TBevelCut outer, inner;
        // Thickness of each bevel that is drawn; bvNone takes no room, whatever the width.
        int width;
        // From top to bottom, one string for each of the panel's six rows, one letter for each of
        // its eight pixels.
        std::vector<std::string> rows;
    };
    const Case cases[] = {
        {"raised", bvRaised, bvNone, 1, {"HHHHHHHS", "HFFFFFFS", "HFFFFFFS", "HFFFFFFS", "HFFFFFFS", "SSSSSSSS"}},
        {"lowered", bvLowered, bvNone, 1, {"SSSSSSSH", "SFFFFFFH", "SFFFFFFH", "SFFFFFFH", "SFFFFFFH", "HHHHHHHH"}},
        {"none", bvNone, bvNone, 1, {"FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF", "FFFFFFFF"}},
        // The inner bevel lies inside the outer one.
        {"raisedAroundLowered",
         bvRaised,
         bvLowered,
         1,
         {"HHHHHHHS", "HSSSSSHS", "HSFFFFHS", "HSFFFFHS", "HHHHHHHS", "SSSSSSSS"}},
        {"innerOnly", bvNone, bvRaised, 1, {"HHHHHHHS", "HFFFFFFS", "HFFFFFFS", "HFFFFFFS", "HFFFFFFS", "SSSSSSSS"}},
        {"twoWide", bvRaised, bvNone, 2, {"HHHHHHHS", "HHHHHHSS", "HHFFFFSS", "HHFFFFSS", "HSSSSSSS", "SSSSSSSS"}},
    };
    // System colours are resolved to RGB first, since the pixels read back hold plain colours.
    const std::vector<std::pair<TColor, char>> legend = {
        {ColorToRGB(clBtnHighlight), 'H'}, {ColorToRGB(clBtnShadow), 'S'}, {kFace, 'F'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new panel for each case, so no bevel carries over from the one before.
        TPanel panel;
        panel.SetBounds(0, 0, 8, 6);
        panel.SetColor(kFace);
        panel.SetBevelOuter(c.outer);
        panel.SetBevelInner(c.inner);
        panel.SetBevelWidth(c.width);
        panel.PaintToCanvas();
        TBitmap& picture = *panel.Canvas()->Target();
        for (int y = 0; y < 6; ++y)
            EXPECT_EQ(RowOf(picture, y, legend), c.rows[static_cast<std::size_t>(y)]) << "row " << y;
    }
}

TEST(Panel, CentresItsCaptionInsideTheBevels)
{
    // Declared before the scope and the panel, so it is destroyed after both.
    BlockText text;
    TextScope scope(text);
    TPanel panel;
    panel.SetBounds(0, 0, 40, 20);
    panel.SetCaption("Ab");
    panel.Font().SetColor(clRed);
    panel.PaintToCanvas();
    // Stops the test here if nothing was drawn, before lines[0] is read.
    ASSERT_EQ(text.lines.size(), 1u);
    // Inside the one-pixel bevel: 38 x 18, the text 12 x 10.
    EXPECT_EQ(text.lines[0].x, 1 + (38 - 12) / 2);
    // With x at 1 + 13 = 14, y comes to 1 + 4 = 5.
    EXPECT_EQ(text.lines[0].y, 1 + (18 - 10) / 2);
    EXPECT_EQ(text.lines[0].color, clRed);
}

TEST(Panel, BevelWritesRepaintAndWidthsBelowOneCountAsOne)
{
    // Counts repaint requests through the virtual call, then passes them on to the panel.
    struct CountingPanel : TPanel {
        void Invalidate() override
        {
            ++invalidations;
            TPanel::Invalidate();
        }
        int invalidations = 0;
    } panel;
    // The first write changes the bevel and counts 1; the repeat adds nothing. The inner bevel
    // makes 2, widths 1 and -3 both leave 1 in place, and width 2 makes 3.
    panel.SetBevelOuter(bvLowered);
    panel.SetBevelOuter(bvLowered);
    panel.SetBevelInner(bvRaised);
    panel.SetBevelWidth(1);  // already 1
    panel.SetBevelWidth(-3);
    EXPECT_EQ(panel.BevelWidth(), 1);
    panel.SetBevelWidth(2);
    EXPECT_EQ(panel.invalidations, 3);
    EXPECT_TRUE(panel.ControlStyle().Contains(TControlStyleItem::csOpaque));
}

}  // namespace
}  // namespace loamgraft
