// The form's input as a window system sends it: where the pointer's moves, presses and releases
// go (capture, the control beneath, disabled controls passed by), clicks and double clicks, the
// pointer coming and leaving, hints, drag and drop, the keyboard focus and Tab, typed
// accelerators, dropped files and the close box.

#include "platform/ui/FormInput.h"

#include "platform/bytes/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

#include "FakeBackend.h"
#include "InputRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>

namespace loamgraft {
namespace {

using enum TControlStyleItem;
using enum TMouseButton;
using enum TShiftStateItem;
using test::BackendScope;
using test::FakeBackend;
using test::FakeWindow;
using Log = test::InputLog;
using test::NameOf;

std::string Entry(const std::string& who, const std::string& what, int x, int y)
{
    return test::InputEntry(who, what, x, y);
}

const char* NameOf(TDragState state)
{
    switch (state) {
    case TDragState::dsDragEnter: return "enter";
    case TDragState::dsDragLeave: return "leave";
    case TDragState::dsDragMove: return "move";
    }
    return "?";
}

// Writes every mouse and pointer call it gets into the log.
template <typename Base>
using Recorder = test::InputRecorder<Base>;

// A windowed control that also writes the keys it gets and its focus changes.
class KeyRecorder : public Recorder<TCustomControl> {
public:
    KeyRecorder(TWinControl* parent, std::string name, Log& log)
        : InputRecorder(parent, name, log), FName(name), FLog(log)
    {
        SetTabStop(true);
    }
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override
    {
        FLog.push_back(FName + " keydown " + std::to_string(Key));
        InputRecorder::KeyDown(Key, Shift);
    }
    void KeyUp(std::uint16_t& Key, TShiftState Shift) override
    {
        FLog.push_back(FName + " keyup " + std::to_string(Key));
        InputRecorder::KeyUp(Key, Shift);
    }
    void KeyPress(char& Key) override
    {
        FLog.push_back(FName + " keypress " + std::string(1, Key));
        InputRecorder::KeyPress(Key);
    }

protected:
    void DoEnter() override
    {
        FLog.push_back(FName + " gets focus");
        InputRecorder::DoEnter();
    }
    void DoExit() override
    {
        FLog.push_back(FName + " loses focus");
        InputRecorder::DoExit();
    }

private:
    std::string FName;
    Log& FLog;
};

using RecordingForm = Recorder<TForm>;
using RecordingGraphic = Recorder<TGraphicControl>;

// A shown form of 100 x 60 on the fake window system with a windowless control at (10, 10),
// 20 x 20, that takes the mouse capture on a left press, and one at (50, 10) that does not.
class RoutedForm : public ::testing::Test {
protected:
    void SetUp() override
    {
        form = std::make_unique<RecordingForm>(nullptr, "window", log);
        form->SetBounds(0, 0, 100, 60);
        a = new RecordingGraphic(form.get(), "a", log);
        a->SetBounds(10, 10, 20, 20);
        a->SetControlStyle({csCaptureMouse});
        b = new RecordingGraphic(form.get(), "b", log);
        b->SetBounds(50, 10, 20, 20);
        form->Show();
        window = FakeBackend::WindowOf(*form);
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override { SetCaptureControl(nullptr); }

    // The log without the pointer's coming and leaving.
    Log MouseCalls() const
    {
        Log out;
        for (const std::string& entry : log)
            if (!entry.ends_with(" enter") && !entry.ends_with(" leave"))
                out.push_back(entry);
        return out;
    }

    FakeBackend backend;
    BackendScope scope{backend};
    Log log;
    std::unique_ptr<RecordingForm> form;
    RecordingGraphic* a = nullptr;
    RecordingGraphic* b = nullptr;
    FakeWindow* window = nullptr;
};

TEST_F(RoutedForm, ALeftPressCapturesTheMouseUntilTheRelease)
{
    window->Press(mbLeft, 15, 15);
    EXPECT_EQ(GetCaptureControl(), a);
    EXPECT_TRUE(window->captured);
    // While a holds the capture, what happens over b goes to a, in a's pixels.
    window->Move(52, 13, {ssLeft});
    window->Release(mbLeft, 52, 13);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_FALSE(window->captured);
    EXPECT_EQ(MouseCalls(), (Log{"a down left 5,5", "a move 42,3", "a up left 42,3"}));

    // A control without the style gets no capture; the right button never captures.
    log.clear();
    window->Press(mbLeft, 51, 11);
    window->Press(mbRight, 11, 11);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(MouseCalls(), (Log{"b down left 1,1", "a down right 1,1"}));
}

TEST_F(RoutedForm, WithoutCaptureTheControlUnderThePointerGetsTheMouse)
{
    window->Move(5, 15);
    window->Release(mbLeft, 55, 15);
    EXPECT_EQ(MouseCalls(), (Log{"window move 5,15", "b up left 5,5"}));
}

TEST_F(RoutedForm, EnteringMovesAndLeavingTellsTheCapturingControl)
{
    window->Move(53, 14);
    EXPECT_EQ(MouseCalls(), (Log{"b move 3,4"}));

    log.clear();
    window->Leave(-1, 14);  // nobody holds the capture: nothing
    a->SetMouseCapture(true);
    window->Leave(3, 40);
    EXPECT_EQ(MouseCalls(), (Log{"a move -7,30"}));
}

TEST_F(RoutedForm, ADisabledControlHearsNothingOfThePointer)
{
    // The pointer's coming goes to the control beneath.
    b->SetEnabled(false);
    window->Move(53, 14);
    EXPECT_EQ(MouseCalls(), (Log{"window move 53,14"}));

    // Nor do the controls inside a disabled one.
    log.clear();
    b->SetEnabled(true);
    auto* panel = new Recorder<TPanel>(form.get(), "panel", log);
    panel->SetBounds(0, 40, 100, 20);
    auto* inside = new RecordingGraphic(panel, "inside", log);
    inside->SetBounds(0, 0, 10, 10);
    panel->SetEnabled(false);
    window->Move(5, 45);
    window->Press(mbLeft, 5, 45);
    EXPECT_EQ(MouseCalls(), (Log{"window move 5,45", "window down left 5,45"}));
}

TEST_F(RoutedForm, PointerComingAndLeavingFollowsTheControlsThatTakeInput)
{
    window->Move(15, 15);
    window->Move(16, 15);
    window->Move(55, 15);
    window->Move(5, 5);
    window->Leave(-3, 5);
    EXPECT_EQ(log, (Log{"a enter", "a move 5,5", "a move 6,5", "a leave", "b enter", "b move 5,5", "b leave",
                        "window enter", "window move 5,5", "window leave"}));

    // A control disabled under the pointer hears that it left; the capture does not change
    // where the pointer is.
    log.clear();
    window->Move(55, 15);
    b->SetEnabled(false);
    window->Move(56, 15);
    EXPECT_EQ(log, (Log{"b enter", "b move 5,5", "b leave", "window enter", "window move 56,15"}));
    log.clear();
    a->SetMouseCapture(true);
    window->Move(15, 15);
    EXPECT_EQ(log, (Log{"window leave", "a enter", "a move 5,5"}));
}

TEST(FormClicks, FollowTheControlsStyle)
{
    struct Case {
        const char* name;
        TControlStyle style;
        std::function<void(FakeWindow&)> act;
        Log expected;
    };
    const TControlStyle clicks{csCaptureMouse, csClickEvents, csDoubleClicks};
    const Case cases[] = {
        {"click", clicks, [](FakeWindow& w) { w.Click(15, 15); }, {"c down left 5,5", "c click", "c up left 5,5"}},
        {"doubleClick",
         clicks,
         [](FakeWindow& w) { w.DoubleClick(15, 15); },
         {"c down left 5,5", "c click", "c up left 5,5", "c dblclick", "c down left double 5,5", "c up left 5,5"}},
        // Without csDoubleClicks the second press is a plain one.
        {"noDoubleClicks",
         {csCaptureMouse, csClickEvents},
         [](FakeWindow& w) { w.DoubleClick(15, 15); },
         {"c down left 5,5", "c click", "c up left 5,5", "c down left 5,5", "c click", "c up left 5,5"}},
        {"noClickEvents",
         {csCaptureMouse, csDoubleClicks},
         [](FakeWindow& w) { w.DoubleClick(15, 15); },
         {"c down left 5,5", "c up left 5,5", "c down left double 5,5", "c up left 5,5"}},
        // The capture brings the release back, outside the control: no click.
        {"releasedOutside",
         clicks,
         [](FakeWindow& w) {
             w.Press(mbLeft, 15, 15);
             w.Release(mbLeft, 45, 15);
         },
         {"c down left 5,5", "c up left 35,5"}},
        {"rightButton",
         clicks,
         [](FakeWindow& w) { w.Click(15, 15, mbRight); },
         {"c down right 5,5", "c up right 5,5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend backend;
        BackendScope scope(backend);
        Log log;
        TForm form;
        form.SetBounds(0, 0, 60, 40);
        auto* control = new RecordingGraphic(&form, "c", log);
        control->SetBounds(10, 10, 20, 20);
        control->SetControlStyle(c.style);
        form.Show();
        c.act(*FakeBackend::WindowOf(form));
        EXPECT_EQ(log, c.expected);
    }
}

// The system taking the pointer away (another window activated mid-press, a modal window)
// lets the control holding the capture go with a release outside it: the press clicks
// nothing, wherever its real release comes later, and the next press is a fresh one. A control
// that holds the capture without a press hears of the pointer as gone.
TEST(FormClicks, ThePointerTakenAwayLetsTheCapturingControlGoWithoutAClick)
{
    struct Case {
        const char* name;
        std::function<void(FakeWindow&, TControl&)> before;
        Log heard;
        // Where the real release comes once the pointer is back, if it does.
        std::optional<TPoint> releaseAt;
        Log heardThen;
    };
    const auto press = [](FakeWindow& w, TControl&) { w.Press(mbLeft, 15, 15); };
    const Case cases[] = {
        {"releasedOverTheControl", press, {"c down left 5,5", "c up left -1,-1"}, TPoint{15, 15}, {"c up left 5,5"}},
        {"releasedElsewhere", press, {"c down left 5,5", "c up left -1,-1"}, TPoint{45, 15}, {"form up left 45,15"}},
        {"movedAwayAndBack",
         [](FakeWindow& w, TControl&) {
             w.Press(mbLeft, 15, 15);
             w.Move(45, 15, {ssLeft});
         },
         {"c down left 5,5", "c move 35,5", "c up left -1,-1"},
         TPoint{15, 15},
         {"c up left 5,5"}},
        {"heldWithoutAPress",
         [](FakeWindow&, TControl& c) { c.SetMouseCapture(true); },
         {"c move -1,-1"},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBackend backend;
        BackendScope scope(backend);
        Log log;
        RecordingForm form(nullptr, "form", log);
        form.SetBounds(0, 0, 60, 40);
        auto* control = new RecordingGraphic(&form, "c", log);
        control->SetBounds(10, 10, 20, 20);
        control->SetControlStyle({csCaptureMouse, csClickEvents});
        form.Show();
        FakeWindow& window = *FakeBackend::WindowOf(form);
        c.before(window, *control);
        ASSERT_EQ(GetCaptureControl(), control);
        ASSERT_TRUE(window.captured);
        // The system has the pointer now.
        window.captured = false;
        window.events.CaptureLost();
        const auto calls = [&] {
            Log out;
            for (const std::string& entry : log)
                if (!entry.ends_with(" enter") && !entry.ends_with(" leave"))
                    out.push_back(entry);
            log.clear();
            return out;
        };
        EXPECT_EQ(calls(), c.heard);
        EXPECT_EQ(GetCaptureControl(), nullptr);
        EXPECT_FALSE(window.captured);
        if (c.releaseAt) {
            window.Release(mbLeft, c.releaseAt->X, c.releaseAt->Y);
            EXPECT_EQ(calls(), c.heardThen);
        }
        // The window holds the pointer again for the next capture, and the next press clicks.
        control->SetMouseCapture(true);
        EXPECT_TRUE(window.captured);
        control->SetMouseCapture(false);
        window.Click(15, 15);
        EXPECT_EQ(calls(), (Log{"c down left 5,5", "c click", "c up left 5,5"}));
    }
}

// A control disabled or hidden while a left press holds it (a dropped file's step disabling a
// button under the hand) gives up the capture and comes up there: the release goes elsewhere,
// and once the control is back a release over it alone clicks nothing.
TEST(FormClicks, AControlWithdrawnInTheMiddleOfAPressComesUpWithoutAClick)
{
    for (const bool hide : {false, true}) {
        SCOPED_TRACE(hide ? "hidden" : "disabled");
        FakeBackend backend;
        BackendScope scope(backend);
        Log log;
        RecordingForm form(nullptr, "form", log);
        form.SetBounds(0, 0, 60, 40);
        auto* control = new RecordingGraphic(&form, "c", log);
        control->SetBounds(10, 10, 20, 20);
        control->SetControlStyle({csCaptureMouse, csClickEvents});
        form.Show();
        FakeWindow& window = *FakeBackend::WindowOf(form);
        window.Press(mbLeft, 15, 15);
        const auto withdraw = [&](bool away) { hide ? control->SetVisible(!away) : control->SetEnabled(!away); };
        withdraw(true);
        EXPECT_EQ(GetCaptureControl(), nullptr);
        window.Release(mbLeft, 15, 15);
        withdraw(false);
        window.Release(mbLeft, 15, 15);
        Log calls;
        for (const std::string& entry : log)
            if (!entry.ends_with(" enter") && !entry.ends_with(" leave"))
                calls.push_back(entry);
        EXPECT_EQ(calls, (Log{"c down left 5,5", "c up left -1,-1", "form up left 15,15", "c up left 5,5"}));
    }
}

// A click handler may free its control: nothing touches it afterwards (the sanitizer build
// would see it).
TEST(FormClicks, AHandlerMayFreeItsControl)
{
    for (const bool doubleClick : {false, true}) {
        SCOPED_TRACE(doubleClick);
        FakeBackend backend;
        BackendScope scope(backend);
        TForm form;
        form.SetBounds(0, 0, 60, 40);
        auto* control = new TGraphicControl(&form);
        control->SetBounds(10, 10, 20, 20);
        control->SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks});
        const ComponentPointer<TGraphicControl> alive(control);
        control->OnClick = [control, doubleClick](TObject*) {
            if (!doubleClick)
                delete control;
        };
        control->OnDblClick = [control](TObject*) { delete control; };
        form.Show();
        FakeBackend::WindowOf(form)->DoubleClick(15, 15);
        EXPECT_FALSE(alive);
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
}

TEST_F(RoutedForm, TheWindowShowsTheHintOfTheControlUnderThePointer)
{
    auto* panel = new TPanel(form.get());
    panel->SetBounds(0, 40, 100, 20);
    panel->SetHint("Panel");
    panel->SetShowHint(true);
    auto* label = new TLabel(panel);  // no hint of its own: the panel's shows
    label->SetBounds(0, 0, 10, 10);
    auto* button = new TSpeedButton(panel);
    button->SetBounds(20, 0, 10, 10);
    button->SetHint("Open the project file");
    button->SetShowHint(true);
    a->SetHint("Not shown");  // ShowHint is off

    struct Step {
        const char* name;
        std::function<void()> act;
        std::string hint;
        TRect area;
    };
    const TRect panelArea = Bounds(0, 40, 100, 20), buttonArea = Bounds(20, 40, 10, 10);
    const Step steps[] = {
        {"overButton", [&] { window->Move(25, 45); }, "Open the project file", buttonArea},
        {"overLabel", [&] { window->Move(5, 45); }, "Panel", panelArea},
        {"overControlWithoutShowHint", [&] { window->Move(15, 15); }, "", {}},
        {"disabledButtonStillHints",
         [&] {
             button->SetEnabled(false);
             window->Move(25, 45);
         },
         "Open the project file", buttonArea},
        {"pressHides", [&] { window->Press(mbLeft, 25, 45); }, "", {}},
        {"movingOnTheSameControl", [&] { window->Move(26, 45); }, "", {}},
        {"anotherControl", [&] { window->Move(5, 45); }, "Panel", panelArea},
        {"backAgain", [&] { window->Move(25, 45); }, "Open the project file", buttonArea},
        {"hintChanged", [&] { button->SetHint("Other"); }, "Other", buttonArea},
        {"pointerLeft", [&] { window->Leave(25, 70); }, "", {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(window->hint, step.hint);
        EXPECT_EQ(window->hintArea, step.area);
    }
    // Moving over one control tells the window once.
    window->Move(25, 45);
    const int calls = window->hintCalls;
    window->Move(26, 46);
    window->Move(27, 47);
    EXPECT_EQ(window->hintCalls, calls);
}

// The drag of a, started by a right press, over b, which takes it.
class FormDrag : public RoutedForm {
protected:
    void SetUp() override
    {
        RoutedForm::SetUp();
        a->OnMouseDown = [this](TObject*, TMouseButton button, TShiftState, int, int) {
            if (button == mbRight)
                a->BeginDrag(immediate);
        };
        b->OnDragOver = [this](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
            events.push_back(Entry(source == a ? "over from a" : "over", NameOf(state), x, y));
            accept = true;
        };
        b->OnDragDrop = [this](TObject*, TObject* source, int x, int y) {
            events.push_back(Entry(source == a ? "drop from a" : "drop", "", x, y));
        };
        a->OnEndDrag = [this](TObject*, TObject* target, int x, int y) {
            events.push_back(Entry(target == b ? "end on b" : "end", "", x, y));
        };
    }

    bool immediate = true;
    Log events;
};

TEST_F(FormDrag, EndsAtTheReleaseOverTheControlThatTakesIt)
{
    window->Press(mbRight, 15, 15);
    EXPECT_TRUE(a->Dragging());
    EXPECT_EQ(window->cursor, crDrag);
    EXPECT_TRUE(window->captured);  // the release belongs to the drag wherever it happens
    window->Move(55, 15);
    window->Move(56, 16);
    window->Release(mbRight, 56, 16);
    EXPECT_FALSE(a->Dragging());
    EXPECT_EQ(window->cursor, crDefault);
    EXPECT_FALSE(window->captured);
    EXPECT_EQ(events, (Log{"over from a enter 5,5", "over from a move 6,6", "over from a move 6,6", "drop from a  6,6",
                           "end on b  46,6"}));
    // The moves and the release went to the drag, not to the controls.
    EXPECT_EQ(MouseCalls(), (Log{"a down right 5,5"}));

    // Dropped where nobody takes it; the pointer shows it on the way.
    events.clear();
    window->Press(mbRight, 15, 15);
    window->Move(5, 50);
    EXPECT_EQ(window->cursor, crNoDrop);
    window->Release(mbRight, 5, 50);
    EXPECT_EQ(events, (Log{"end  -5,40"}));
}

TEST_F(FormDrag, EscapeOrTheLossOfThePointerEndsItWithoutADrop)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape);
        events.clear();
        window->Press(mbRight, 15, 15);
        window->Move(55, 15);
        if (escape)
            EXPECT_TRUE(window->PressKey(kKeyEscape));
        else
            window->events.CaptureLost();
        EXPECT_FALSE(a->Dragging());
        EXPECT_EQ(events, (Log{"over from a enter 5,5", "over from a leave 5,5", "end  45,5"}));
        EXPECT_EQ(window->cursor, crDefault);
        // The next release is the controls' again.
        log.clear();
        window->Release(mbRight, 55, 15);
        EXPECT_EQ(MouseCalls(), (Log{"b up right 5,5"}));
    }
}

TEST_F(FormDrag, AWaitingDragStartsOnceThePointerHasMovedFivePixels)
{
    immediate = false;
    window->Press(mbRight, 15, 15);
    EXPECT_TRUE(a->Dragging());
    EXPECT_EQ(window->cursor, crDefault);
    window->Move(17, 17);  // four pixels, counted along both axes
    EXPECT_TRUE(events.empty());
    window->Move(55, 15);
    EXPECT_EQ(events, (Log{"over from a enter 5,5"}));
    window->Release(mbRight, 55, 15);
    EXPECT_EQ(events, (Log{"over from a enter 5,5", "over from a move 5,5", "drop from a  5,5", "end on b  45,5"}));

    // Released before it started, it ends without a word; the release is the drag's.
    events.clear();
    log.clear();
    window->Press(mbRight, 15, 15);
    window->Release(mbRight, 16, 16);
    EXPECT_FALSE(a->Dragging());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(MouseCalls(), (Log{"a down right 5,5"}));
}

TEST(FormKeys, TabMovesTheFocusThroughTheTabStopsInTabOrder)
{
    FakeBackend backend;
    BackendScope scope(backend);
    Log log;
    TForm form;
    form.SetBounds(0, 0, 100, 100);
    auto* first = new KeyRecorder(&form, "first", log);
    auto* disabled = new KeyRecorder(&form, "disabled", log);
    disabled->SetEnabled(false);
    auto* panel = new TPanel(&form);  // no tab stop itself, but its children are reached
    auto* inner = new KeyRecorder(panel, "inner", log);
    auto* hidden = new KeyRecorder(panel, "hidden", log);
    hidden->SetVisible(false);
    auto* noStop = new KeyRecorder(&form, "noStop", log);
    noStop->SetTabStop(false);
    form.Show();
    FakeWindow& window = *FakeBackend::WindowOf(form);
    // Showing focuses the first tab stop.
    EXPECT_EQ(form.ActiveControl(), first);

    struct Step {
        TShiftState keys;
        TWinControl* focused;
    };
    const Step steps[] = {{{}, inner}, {{}, first}, {{ssShift}, inner}, {{ssShift}, first}};
    for (const Step& step : steps) {
        EXPECT_TRUE(window.PressKey(kKeyTab, step.keys));
        EXPECT_EQ(form.ActiveControl(), step.focused);
    }

    // Tab order, not the order of making, decides.
    inner->SetTabOrder(0);
    panel->SetTabOrder(0);
    EXPECT_EQ(form.FindNextControl(nullptr, true, true), inner);
    // Clicked into focus or set, a control without a tab stop takes it too.
    noStop->SetFocus();
    EXPECT_EQ(form.ActiveControl(), noStop);
    EXPECT_THROW(hidden->SetFocus(), EInvalidOperation);
    EXPECT_THROW(disabled->SetFocus(), EInvalidOperation);
}

TEST(FormKeys, KeysGoToTheFocusedControl)
{
    FakeBackend backend;
    BackendScope scope(backend);
    Log log;
    TForm form;
    auto* first = new KeyRecorder(&form, "first", log);
    auto* second = new KeyRecorder(&form, "second", log);
    form.Show();
    FakeWindow& window = *FakeBackend::WindowOf(form);
    EXPECT_EQ(log, (Log{"first gets focus"}));

    log.clear();
    EXPECT_FALSE(window.PressKey('K'));  // nobody used it
    second->SetFocus();
    second->OnKeyDown = [](TObject*, std::uint16_t& key, TShiftState) { key = 0; };
    EXPECT_TRUE(window.PressKey('L'));
    EXPECT_EQ(log, (Log{"first keydown 75", "first keypress k", "first keyup 75", "first loses focus",
                        "second gets focus", "second keydown 76", "second keypress l", "second keyup 76"}));

    // A hidden form keeps its focused control for when it shows again.
    form.Hide();
    form.Show();
    EXPECT_EQ(form.ActiveControl(), second);
    // A control that is disabled or hidden gives up the focus.
    second->SetEnabled(false);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    first->SetFocus();
    first->SetVisible(false);
    EXPECT_EQ(form.ActiveControl(), nullptr);
}

// A release held back (X may still repeat it) acts when the next event comes. When its
// handling takes the pointer from the window (it opened a modal window, as a button's click
// may), that next event belongs to a moment that is gone and is dropped; otherwise it follows.
TEST(FormKeys, WhatFollowsAHeldReleaseThatTookThePointerIsDropped)
{
    for (const bool takesPointer : {false, true}) {
        SCOPED_TRACE(takesPointer ? "the release takes the pointer" : "it does not");
        FakeBackend backend;
        BackendScope scope(backend);
        Log log;
        TForm form;
        form.SetBounds(0, 0, 100, 100);
        auto* focused = new KeyRecorder(&form, "focused", log);
        focused->SetBounds(0, 0, 100, 100);
        form.Show();
        FakeWindow& window = *FakeBackend::WindowOf(form);
        focused->OnKeyUp = [&](TObject*, std::uint16_t&, TShiftState) {
            if (takesPointer)
                window.events.CaptureLost();
        };
        window.events.KeyDown(kKeySpace, {}, 500);
        window.events.KeyUp(kKeySpace, {}, 600);
        log.clear();
        window.Press(mbLeft, 10, 10);
        const bool pressSeen = std::find(log.begin(), log.end(), Entry("focused", "down left", 10, 10)) != log.end();
        EXPECT_NE(std::find(log.begin(), log.end(), "focused keyup 32"), log.end());
        EXPECT_EQ(pressSeen, !takesPointer) << ::testing::PrintToString(log);
    }
}

TEST(FormKeys, TypedCharactersAreAcceleratorsWithAltAndWhenTheFocusDoesNotTakeThem)
{
    FakeBackend backend;
    char* argv[] = {nullptr};
    TApplication application(backend, 0, argv);
    application.Initialize();
    TForm form;
    form.SetBounds(0, 0, 80, 40);
    auto* button = new TSpeedButton(&form);
    button->SetCaption("E&xit");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    form.Show();
    FakeWindow& window = *FakeBackend::WindowOf(form);
    EXPECT_TRUE(window.PressKey('X', {ssAlt}));
    EXPECT_TRUE(window.PressKey('X'));
    EXPECT_FALSE(window.PressKey('Q'));
    EXPECT_EQ(clicks, 2);

    // A focused control that takes the character keeps it from the accelerators.
    Log log;
    auto* edit = new KeyRecorder(&form, "edit", log);
    edit->OnKeyPress = [](TObject*, char& key) { key = 0; };
    edit->SetFocus();
    window.PressKey('X');
    EXPECT_EQ(clicks, 2);
    window.PressKey('X', {ssAlt});
    EXPECT_EQ(clicks, 3);

    // An error in the click is shown once, and the key counts as answered.
    button->OnClick = [](TObject*) { throw EFOpenError("x"); };
    EXPECT_TRUE(window.PressKey('X', {ssAlt}));
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text, "Cannot open file x.");
}

TEST_F(RoutedForm, DroppedFilesReachTheFormWhileItTakesThem)
{
    std::vector<std::string> names;
    TPoint at;
    form->OnDropFiles = [&](TObject* sender, const std::vector<std::string>& fileNames, int x, int y) {
        EXPECT_EQ(sender, form.get());
        names = fileNames;
        at = {x, y};
    };
    window->events.FilesDropped({5, 6}, {"/maps/a.tga"});
    EXPECT_TRUE(names.empty());
    form->SetAcceptFiles(true);
    window->events.FilesDropped({5, 6}, {"/maps/a.tga", "/maps/b.MVAproject"});
    EXPECT_EQ(names, (std::vector<std::string>{"/maps/a.tga", "/maps/b.MVAproject"}));
    EXPECT_EQ(at, Point(5, 6));
}

TEST_F(RoutedForm, TheCloseBoxClosesTheForm)
{
    window->events.CloseRequested();
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(window->visible);
}

}  // namespace
}  // namespace loamgraft
