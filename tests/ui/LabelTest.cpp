// Labels: the parent's font and colour, transparent or filled, one line or broken between words.

#include "platform/ui/Label.h"

#include "platform/ui/Panel.h"

#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::BlockText;
using test::TextScope;

constexpr TColor kGround = RGB(40, 20, 10);
constexpr TColor kInk = RGB(250, 240, 200);
constexpr TColor kFill = RGB(0, 0, 160);

// A label on a panel whose face is kGround and whose font is kInk, with text in fixed blocks.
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
        int ground = 0, fill = 0, ink = 0, other = 0;
    };
    static Count CountPixels(TLabel& label)
    {
        label.PaintToCanvas();
        Count count;
        for (int y = 0; y < label.Height(); ++y)
            for (int x = 0; x < label.Width(); ++x) {
                const TColor c = label.Canvas()->Pixels(x, y);
                (c == kGround ? count.ground : c == kFill ? count.fill : c == kInk ? count.ink : count.other)++;
            }
        return count;
    }

    BlockText text;
    TextScope scope{text};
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
    const int letters = 7 * 4 * 7;  // seven blocks of 4 x 7
    const Count count = CountPixels(label);
    EXPECT_EQ(count.ink, letters);
    EXPECT_EQ(count.ground, 120 * 30 - letters);  // the panel's face around the letters
    EXPECT_EQ(count.fill + count.other, 0);

    label.SetTransparent(false);
    const Count filled = CountPixels(label);
    EXPECT_EQ(filled.ink, letters);
    EXPECT_EQ(filled.fill, 120 * 30 - letters);
}

TEST_F(Labels, AWordWrappedLabelBreaksLinesBetweenWords)
{
    // 90 pixels hold 15 characters.
    TLabel& label = LabelOf("Close your Project file before opening it here", 90, 60);
    label.SetTransparent(true);
    auto linesDrawn = [&] {
        text.lines.clear();
        label.PaintToCanvas();
        std::vector<std::pair<std::string, int>> out;
        for (const BlockText::Line& line : text.lines)
            out.emplace_back(line.text, line.y);
        return out;
    };
    // One line, cut at the edge.
    using Lines = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(linesDrawn(), (Lines{{"Close your Project file before opening it here", 0}}));
    EXPECT_EQ(label.Canvas()->Pixels(88, 4), kInk);  // written on up to the edge
    label.SetWordWrap(true);
    EXPECT_EQ(linesDrawn(), (Lines{{"Close your", 0}, {"Project file", 10}, {"before opening", 20}, {"it here", 30}}));
}

// A status line of two lines: a longer text shows in the two whole lines, the second ending in
// an ellipsis, instead of a third line cut through at the bottom edge; one that fits is whole.
TEST_F(Labels, AnEndEllipsisShowsTheWholeLinesThatFit)
{
    TLabel& label = LabelOf("Close your Project file before opening it here", 90, 25);
    label.SetTransparent(true);
    label.SetWordWrap(true);
    label.SetEndEllipsis(true);
    text.lines.clear();
    label.PaintToCanvas();
    ASSERT_EQ(text.lines.size(), 2u);
    EXPECT_EQ(text.lines[0].text, "Close your");
    EXPECT_EQ(text.lines[1].text, "Project file\x85");
    EXPECT_EQ(label.Caption(), "Close your Project file before opening it here");

    label.SetCaption("Close your Project");
    text.lines.clear();
    label.PaintToCanvas();
    ASSERT_EQ(text.lines.size(), 2u);
    EXPECT_EQ(text.lines[1].text, "Project");
}

}  // namespace
}  // namespace loamgraft
