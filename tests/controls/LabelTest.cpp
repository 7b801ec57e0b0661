#include "platform/qt/Label.h"

#include "platform/qt/Panel.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

constexpr TColor kGround = RGB(40, 20, 10);
constexpr TColor kInk = RGB(250, 240, 200);
constexpr TColor kFill = RGB(0, 0, 160);

// A label on a panel whose face is kGround and whose font is kInk.
class Labels : public ::testing::Test {
protected:
    Labels()
    {
        panel.SetBounds(0, 0, 200, 100);
        panel.SetBevelOuter(TBevelCut::bvNone);
        panel.SetColor(kGround);
        panel.Font().SetColor(kInk);
        panel.Font().SetHeight(-11);
    }

    TLabel& LabelOf(const std::string& caption, int width, int height)
    {
        auto* label = new TLabel(&panel);
        label->SetBounds(10, 10, width, height);
        label->SetCaption(caption);
        return *label;
    }

    struct Count {
        int ground = 0, fill = 0, ink = 0;
    };
    // The label's pixels by colour, in the rows from `top` down to `bottom` (excluded). The
    // letters' edges are blended with what lies beneath, so every other colour counts as ink.
    static Count CountPixels(TLabel& label, int top, int bottom)
    {
        label.PaintToCanvas();
        Count count;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < label.Width(); ++x) {
                const TColor c = label.Canvas()->Pixels(x, y);
                (c == kGround ? count.ground : c == kFill ? count.fill : count.ink)++;
            }
        return count;
    }

    TPanel panel;
};

TEST_F(Labels, TakeTheParentsFontAndColourWhenMade)
{
    TLabel& label = LabelOf("x", 40, 20);
    EXPECT_EQ(label.Font().Color(), kInk);
    EXPECT_EQ(label.Color(), kGround);
    EXPECT_FALSE(label.Transparent());
    EXPECT_FALSE(label.WordWrap());
}

TEST_F(Labels, ATransparentLabelDrawsOnlyItsTextOverTheParent)
{
    TLabel& label = LabelOf("Heights", 120, 30);
    label.SetColor(kFill);
    label.SetTransparent(true);
    const Count count = CountPixels(label, 0, label.Height());
    EXPECT_EQ(count.fill, 0);
    EXPECT_GT(count.ink, 5);
    EXPECT_GT(count.ground, 120 * 30 / 2);  // the panel's face around the letters

    label.SetTransparent(false);
    const Count filled = CountPixels(label, 0, label.Height());
    EXPECT_EQ(filled.ground, 0);
    EXPECT_GT(filled.fill, 120 * 30 / 2);
}

TEST_F(Labels, AWordWrappedLabelBreaksLinesBetweenWords)
{
    const std::string text = "Close your Project file before opening it here";
    TLabel& label = LabelOf(text, 90, 60);
    label.SetTransparent(true);
    const int lineHeight = label.Canvas()->TextHeight("Wg");
    ASSERT_GT(lineHeight, 0);
    // One line, cut at the edge: nothing below the first line.
    EXPECT_EQ(CountPixels(label, lineHeight, label.Height()).ink, 0);
    label.SetWordWrap(true);
    EXPECT_GT(CountPixels(label, lineHeight, 2 * lineHeight).ink, 5);
    EXPECT_GT(CountPixels(label, 2 * lineHeight, 3 * lineHeight).ink, 5);
}

}  // namespace
}  // namespace loamgraft
