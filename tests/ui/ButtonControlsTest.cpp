// Radio buttons and check boxes: grouping, clicks by mouse, Space and accelerator, the keyboard
// in a group of radio buttons, and what they ask the window system to draw.

#include "platform/ui/ButtonControls.h"

#include "platform/ui/Forms.h"
#include "platform/ui/Indicators.h"
#include "platform/ui/Panel.h"

#include "BitmapFixtures.h"
#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using enum TMouseButton;
using enum TShiftStateItem;
using enum IndicatorKind;
using test::BackendScope;
using test::BlockText;
using test::FakeBackend;
using test::FakeWindow;
using test::MakeBitmap;
using test::TextScope;

constexpr TColor kGround = RGB(43, 23, 19);
constexpr TColor kInk = RGB(255, 255, 225);

// Records what it is asked to draw; its indicators are 11 x 11 with a gap of 3.
class RecordingPainter : public IndicatorPainter {
public:
    struct Call {
        TRect rect;
        IndicatorKind kind;
        IndicatorState state;
    };

    TPoint IndicatorSize(IndicatorKind) override { return {11, 11}; }
    int CaptionGap(IndicatorKind) override { return 3; }
    void DrawIndicator(TCanvas&, const TRect& rect, IndicatorKind kind, IndicatorState state) override
    {
        calls.push_back({rect, kind, state});
    }
    void DrawFocusRect(TCanvas&, const TRect& rect) override { focusRects.push_back(rect); }

    std::vector<Call> calls;
    std::vector<TRect> focusRects;
};

// A shown form of 300 x 120 in kGround with kInk text, holding the three choices of the main
// window: two radio buttons and a check box.
class ButtonControls : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.indicators = &painter;
        form.SetBounds(0, 0, 300, 120);
        form.SetColor(kGround);
        form.Font().SetColor(kInk);
        track = &Make<TRadioButton>(&form, "Track", 10);
        perimeter = &Make<TRadioButton>(&form, "Perimeter", 30);
        pov = &Make<TCheckBox>(&form, "POV Ray map", 50);
        track->SetChecked(true);
        pov->SetChecked(true);
        clicks.clear();
        form.Show();
        window = FakeBackend::WindowOf(form);
        ASSERT_NE(window, nullptr);
        window->events.ActiveChanged(true);
    }

    template <typename Control>
    Control& Make(TWinControl* parent, const std::string& caption, int top)
    {
        auto* control = new Control(parent);
        control->SetBounds(10, top, 113, 17);
        control->SetCaption(caption);
        control->OnClick = [this, control](TObject* sender) {
            EXPECT_EQ(sender, control);
            clicks.push_back(control->Caption());
        };
        return *control;
    }

    // The last indicator drawn for `control`, after the window has been painted.
    RecordingPainter::Call LastDrawn()
    {
        painter.calls.clear();
        window->Paint();
        EXPECT_FALSE(painter.calls.empty());
        return painter.calls.empty() ? RecordingPainter::Call{} : painter.calls.back();
    }

    FakeBackend backend;
    BackendScope scope{backend};
    TextScope text{backend.text};
    RecordingPainter painter;
    TForm form;
    TRadioButton* track = nullptr;
    TRadioButton* perimeter = nullptr;
    TCheckBox* pov = nullptr;
    FakeWindow* window = nullptr;
    std::vector<std::string> clicks;
};

TEST_F(ButtonControls, RadioButtonsOfOneParentExcludeEachOther)
{
    auto* other = new TPanel(&form);
    other->SetBounds(150, 0, 150, 120);
    TRadioButton& elsewhere = Make<TRadioButton>(other, "Elsewhere", 0);
    elsewhere.SetChecked(true);
    EXPECT_TRUE(track->Checked());
    EXPECT_TRUE(clicks.empty());  // setting Checked is no click

    struct Step {
        int y;  // of the click, on the caption
        bool track, perimeter;
    };
    const Step steps[] = {
        {38, false, true},
        {38, false, true},  // a checked one stays checked
        {18, true, false},
    };
    for (const Step& step : steps) {
        window->Click(40, step.y);
        EXPECT_EQ(track->Checked(), step.track);
        EXPECT_EQ(perimeter->Checked(), step.perimeter);
        EXPECT_TRUE(elsewhere.Checked());  // on another parent
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Perimeter", "Perimeter", "Track"}));

    perimeter->SetChecked(true);
    EXPECT_FALSE(track->Checked());
}

TEST_F(ButtonControls, ACheckBoxTogglesOnEachClick)
{
    window->Click(40, 58);
    EXPECT_FALSE(pov->Checked());
    window->Click(40, 58);
    EXPECT_TRUE(pov->Checked());
    EXPECT_EQ(clicks.size(), 2u);
    EXPECT_EQ(form.ActiveControl(), pov);  // a click takes the focus
}

TEST_F(ButtonControls, TheMousePushFollowsThePointerAndClicksOnlyOverTheControl)
{
    window->Press(mbLeft, 40, 58);
    EXPECT_TRUE(pov->Pushed());
    EXPECT_TRUE(LastDrawn().state.pushed);
    window->Move(200, 58, {ssLeft});  // the capture brings the move back
    EXPECT_FALSE(pov->Pushed());
    window->Move(41, 58, {ssLeft});
    EXPECT_TRUE(pov->Pushed());
    window->Move(200, 58, {ssLeft});
    window->Release(mbLeft, 200, 58);
    EXPECT_FALSE(pov->Pushed());
    EXPECT_TRUE(pov->Checked());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonControls, TakeTheParentsFontAndColourWhenMade)
{
    for (TButtonControl* control : {static_cast<TButtonControl*>(track), static_cast<TButtonControl*>(pov)}) {
        SCOPED_TRACE(control->Caption());
        EXPECT_EQ(control->Font().Color(), kInk);
        EXPECT_EQ(control->Color(), kGround);
    }
    form.Font().SetColor(clRed);  // later changes of the parent's do not reach them
    EXPECT_EQ(pov->Font().Color(), kInk);
    EXPECT_TRUE(pov->TabStop());
    window->Paint();
    EXPECT_EQ(window->screen.Canvas()->Pixels(10 + 112, 50 + 16), kGround);  // the face, in the colour
}

TEST_F(ButtonControls, TheCheckedRadioButtonIsTheGroupsTabStop)
{
    EXPECT_TRUE(track->TabStop());
    EXPECT_FALSE(perimeter->TabStop());
    EXPECT_EQ(form.ActiveControl(), track);  // the first tab stop, focused when shown

    struct Step {
        std::function<void()> act;
        TWinControl* focused;
    };
    const Step steps[] = {
        {[&] { window->PressKey(kKeyTab); }, pov},
        {[&] { window->PressKey(kKeyTab); }, track},
        {[&] { window->Click(40, 38); }, perimeter},
        {[&] { window->PressKey(kKeyTab); }, pov},
        {[&] { window->PressKey(kKeyTab); }, perimeter},  // Track is no tab stop now
        {[&] { window->PressKey(kKeyTab, {ssShift}); }, pov},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        steps[i].act();
        EXPECT_EQ(form.ActiveControl(), steps[i].focused);
    }
    EXPECT_TRUE(perimeter->TabStop());
    EXPECT_FALSE(track->TabStop());
}

TEST_F(ButtonControls, ArrowKeysMoveThroughTheGroupAndCheckTheOneReached)
{
    TRadioButton& third = Make<TRadioButton>(&form, "Third", 70);
    TRadioButton& disabled = Make<TRadioButton>(&form, "Disabled", 90);
    disabled.SetEnabled(false);
    struct Step {
        std::uint16_t key;
        TRadioButton* reached;
    };
    const Step steps[] = {
        {kKeyRight, perimeter}, {kKeyDown, &third},  {kKeyRight, track},  // round, past the disabled one
        {kKeyLeft, &third},     {kKeyUp, perimeter},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.reached->Caption());
        EXPECT_TRUE(window->PressKey(step.key));
        EXPECT_EQ(form.ActiveControl(), step.reached);
        for (TRadioButton* radio : {track, perimeter, &third, &disabled})
            EXPECT_EQ(radio->Checked(), radio == step.reached) << radio->Caption();
        EXPECT_TRUE(step.reached->TabStop());
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Perimeter", "Third", "Track", "Third", "Perimeter"}));

    // On the check box the arrows do nothing.
    pov->SetFocus();
    clicks.clear();
    EXPECT_FALSE(window->PressKey(kKeyDown));
    EXPECT_EQ(form.ActiveControl(), pov);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(ButtonControls, SpacePushesTheFocusedControlAndItsReleaseClicks)
{
    // A control whose accelerator is the blank, which the Space key must not reach.
    TCheckBox& blank = Make<TCheckBox>(&form, "& blank", 90);
    pov->SetFocus();
    EXPECT_TRUE(window->events.KeyDown(kKeySpace, {}, 0));
    EXPECT_TRUE(window->events.KeyDown(kKeySpace, {}, 0));  // the key repeats while held
    EXPECT_TRUE(window->events.CharTyped(' ', {}));
    EXPECT_TRUE(pov->Pushed());
    EXPECT_TRUE(pov->Checked());
    EXPECT_TRUE(window->events.KeyUp(kKeySpace, {}, 0));
    EXPECT_FALSE(pov->Pushed());
    EXPECT_FALSE(pov->Checked());
    EXPECT_FALSE(blank.Checked());
    EXPECT_EQ(clicks, std::vector<std::string>{"POV Ray map"});

    // A radio button is checked.
    perimeter->SetFocus();
    window->PressKey(kKeySpace);
    EXPECT_TRUE(perimeter->Checked());
    EXPECT_FALSE(track->Checked());

    // Losing the focus while held lets the push go without a click.
    clicks.clear();
    pov->SetFocus();
    window->events.KeyDown(kKeySpace, {}, 0);
    track->SetFocus();
    window->events.KeyUp(kKeySpace, {}, 0);
    EXPECT_FALSE(pov->Pushed());
    EXPECT_TRUE(clicks.empty());
}

// A held Space as each window system delivers it, with the times stamped on the keys: Windows
// repeats the press; X repeats a release and a press with one time stamp, which Qt does not
// always mark as a repeat. Either way the box toggles once, at the real release.
TEST_F(ButtonControls, AHeldSpaceTogglesOnceHoweverItsRepeatsCome)
{
    struct Key {
        bool down;
        std::uint64_t time;
    };
    struct Case {
        const char* name;
        std::vector<Key> keys;
        int toggles;
    };
    const Case cases[] = {
        {"repeated presses", {{true, 1000}, {true, 1500}, {true, 1540}, {true, 1580}, {false, 1600}}, 1},
        {"a release and a press at each repeat",
         {{true, 1000}, {false, 1500}, {true, 1500}, {false, 1540}, {true, 1540}, {false, 1600}},
         1},
        // Pressed again at once, yet in another millisecond: two pushes.
        {"two presses", {{true, 1000}, {false, 1080}, {true, 1081}, {false, 1160}}, 2},
        // A system that stamps no times: every release is one.
        {"no time stamps", {{true, 0}, {false, 0}, {true, 0}, {false, 0}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pov->SetChecked(true);
        pov->SetFocus();
        clicks.clear();
        for (const Key& key : c.keys) {
            if (key.down)
                window->events.KeyDown(kKeySpace, {}, key.time);
            else
                window->events.KeyUp(kKeySpace, {}, key.time);
        }
        // The last release waits a moment for a press that would make it a repeat.
        backend.Run();
        EXPECT_EQ(clicks.size(), static_cast<std::size_t>(c.toggles));
        EXPECT_EQ(pov->Checked(), c.toggles % 2 == 0);
        EXPECT_FALSE(pov->Pushed());
    }

    // A release waiting acts before whatever comes next, in its order.
    clicks.clear();
    window->events.KeyDown(kKeySpace, {}, 2000);
    window->events.KeyUp(kKeySpace, {}, 2080);
    EXPECT_TRUE(pov->Pushed());
    EXPECT_TRUE(clicks.empty());
    window->events.KeyDown(kKeyTab, {}, 2080);  // another key of the same moment
    EXPECT_EQ(clicks, std::vector<std::string>{"POV Ray map"});
    EXPECT_EQ(form.ActiveControl(), track);
    window->events.KeyUp(kKeyTab, {}, 2100);
    pov->SetFocus();
    window->events.KeyDown(kKeySpace, {}, 2200);
    window->events.KeyUp(kKeySpace, {}, 2280);
    window->Move(200, 100);
    EXPECT_EQ(clicks, (std::vector<std::string>{"POV Ray map", "POV Ray map"}));
}

TEST_F(ButtonControls, TheCaptionsAcceleratorFocusesAndClicks)
{
    perimeter->SetCaption("&Perimeter");
    pov->SetCaption("P&OV Ray map");
    EXPECT_TRUE(window->PressKey('P', {ssAlt}));
    EXPECT_TRUE(perimeter->Checked());
    EXPECT_EQ(form.ActiveControl(), perimeter);
    EXPECT_TRUE(window->PressKey('O'));  // plain letters too, where the focus takes none
    EXPECT_FALSE(pov->Checked());
    EXPECT_EQ(form.ActiveControl(), pov);
    pov->SetEnabled(false);
    EXPECT_FALSE(window->PressKey('O', {ssAlt}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"&Perimeter", "P&OV Ray map"}));
}

TEST_F(ButtonControls, TheIndicatorShowsTheStateAndTheCaptionFollowsIt)
{
    backend.text.lines.clear();
    pov->Invalidate();
    RecordingPainter::Call drawn = LastDrawn();
    // Centred on the control's height, at its left edge.
    EXPECT_EQ(drawn.rect, Bounds(0, 3, 11, 11));
    EXPECT_EQ(drawn.kind, CheckBox);
    // The system's look is told the colours around the indicator: the control's face and ink.
    EXPECT_EQ(drawn.state,
              (IndicatorState{
                  .checked = true, .enabled = true, .pushed = false, .hot = false, .face = kGround, .ink = kInk}));
    ASSERT_FALSE(backend.text.lines.empty());
    const BlockText::Line caption = backend.text.lines.back();
    EXPECT_EQ(caption.text, "POV Ray map");
    EXPECT_EQ(caption.x, 11 + 3);
    EXPECT_EQ(caption.y, (17 - BlockText::kLineHeight) / 2);
    EXPECT_EQ(caption.color, kInk);

    window->Move(40, 58);
    EXPECT_TRUE(LastDrawn().state.hot);
    window->Move(250, 58);
    EXPECT_FALSE(LastDrawn().state.hot);

    pov->SetEnabled(false);
    drawn = LastDrawn();
    EXPECT_FALSE(drawn.state.enabled);
    EXPECT_EQ(backend.text.lines.back().color, ColorToRGB(clGrayText));

    perimeter->Invalidate();
    EXPECT_EQ(LastDrawn().kind, RadioButton);
}

TEST_F(ButtonControls, TheFocusedControlFramesItsCaptionInTheActiveWindow)
{
    pov->SetFocus();
    painter.focusRects.clear();
    window->Paint();
    // One pixel around the text: 11 characters of 6 pixels, one line of 10.
    const int left = 11 + 3, top = (17 - BlockText::kLineHeight) / 2;
    EXPECT_EQ(painter.focusRects, std::vector<TRect>{Rect(left - 1, top - 1, left + 66 + 1, top + 10 + 1)});

    painter.focusRects.clear();
    window->events.ActiveChanged(false);
    window->Paint();
    EXPECT_TRUE(painter.focusRects.empty());
    window->events.ActiveChanged(true);
    window->Paint();
    EXPECT_EQ(painter.focusRects.size(), 1u);
    // The focus moves: both are painted anew, and only the track button, five characters long,
    // draws the frame.
    track->SetFocus();
    painter.focusRects.clear();
    window->Paint();
    EXPECT_EQ(painter.focusRects, std::vector<TRect>{Rect(left - 1, top - 1, left + 30 + 1, top + 10 + 1)});
}

// The plain look, drawn over a background the indicator does not reach.
class PlainIndicators : public ::testing::Test {
protected:
    TColor At(int x, int y) { return bitmap->Canvas()->Pixels(x, y); }
    void Draw(IndicatorKind kind, IndicatorState state)
    {
        bitmap = MakeBitmap(TPixelFormat::pf32bit, 15, 15, std::vector<TColor>(15 * 15, kGround));
        painter.DrawIndicator(*bitmap->Canvas(), Bounds(1, 1, 13, 13), kind, state);
    }

    PlainIndicatorPainter painter;
    std::unique_ptr<TBitmap> bitmap;
};

TEST_F(PlainIndicators, ABoxFramedInShadowWithATickOnlyWhenChecked)
{
    EXPECT_EQ(painter.IndicatorSize(CheckBox), Point(13, 13));
    const TColor shadow = ColorToRGB(clBtnShadow), window = ColorToRGB(clWindow);
    Draw(CheckBox, {});
    EXPECT_EQ(At(0, 0), kGround);  // outside the rectangle
    for (const TPoint p : {Point(1, 1), Point(13, 1), Point(1, 13), Point(13, 13), Point(7, 1)})
        EXPECT_EQ(At(p.X, p.Y), shadow) << p.X << "," << p.Y;
    for (int y = 2; y < 13; ++y)
        for (int x = 2; x < 13; ++x)
            ASSERT_EQ(At(x, y), window) << x << "," << y;

    Draw(CheckBox, {.checked = true});
    int marked = 0;
    for (int y = 2; y < 13; ++y)
        for (int x = 2; x < 13; ++x)
            marked += At(x, y) == ColorToRGB(clWindowText);
    EXPECT_EQ(marked, 7 * 3);                               // seven columns of three
    EXPECT_EQ(At(1 + 5, 1 + 7), ColorToRGB(clWindowText));  // the tick's lowest column

    Draw(CheckBox, {.checked = true, .enabled = false});
    EXPECT_EQ(At(1 + 5, 1 + 7), ColorToRGB(clGrayText));
    EXPECT_EQ(At(2, 2), ColorToRGB(clBtnFace));
    Draw(CheckBox, {.pushed = true});
    EXPECT_EQ(At(2, 2), ColorToRGB(clBtnFace));
}

TEST_F(PlainIndicators, ACircleWithADotOnlyWhenChecked)
{
    const TColor shadow = ColorToRGB(clBtnShadow), window = ColorToRGB(clWindow);
    Draw(RadioButton, {});
    for (const TPoint corner : {Point(1, 1), Point(13, 1), Point(1, 13), Point(13, 13)})
        EXPECT_EQ(At(corner.X, corner.Y), kGround);  // the corners lie outside the circle
    for (const TPoint edge : {Point(7, 1), Point(1, 7), Point(13, 7), Point(7, 13)})
        EXPECT_EQ(At(edge.X, edge.Y), shadow);
    EXPECT_EQ(At(7, 7), window);
    Draw(RadioButton, {.checked = true});
    EXPECT_EQ(At(7, 7), ColorToRGB(clWindowText));
    EXPECT_EQ(At(7, 3), window);
}

TEST_F(PlainIndicators, TheFocusFrameInvertsEveryOtherPixelOfTheEdge)
{
    bitmap = MakeBitmap(TPixelFormat::pf32bit, 8, 6, std::vector<TColor>(8 * 6, kGround));
    painter.DrawFocusRect(*bitmap->Canvas(), Rect(1, 1, 7, 5));
    const TColor inverted = kGround ^ 0xFFFFFF;
    int changed = 0;
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool edge = (x == 1 || x == 6 || y == 1 || y == 4) && x >= 1 && x <= 6 && y >= 1 && y <= 4;
            if (At(x, y) == inverted) {
                ++changed;
                EXPECT_TRUE(edge) << x << "," << y;
            }
        }
    EXPECT_EQ(changed, 8);  // half the 16 pixels of the edge
    // Drawn twice, it is gone: the focus can be taken off the same way.
    painter.DrawFocusRect(*bitmap->Canvas(), Rect(1, 1, 7, 5));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(At(x, y), kGround);
}

}  // namespace
}  // namespace loamgraft
