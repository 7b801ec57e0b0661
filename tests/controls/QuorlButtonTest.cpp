// The skinned button's behaviour: what its mouse handlers, writers and accelerator do to its
// state and which events they raise, driven through MouseDown, MouseMove and MouseUp directly.

#include "controls/QuorlButton.h"

#include "controls/QuorlPanel.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

using enum TMouseButton;
using enum TBevelCut;
using Log = std::vector<std::string>;

// A button that counts its repaint requests.
class CountingButton : public TQuorlButton {
public:
    using TQuorlButton::TQuorlButton;
    // Counts first and then forwards, so the button under test still goes through its usual
    // repaint path while the number of requests is known.
    void Invalidate() override
    {
        ++invalidations;
        TQuorlButton::Invalidate();
    }
    // Runs on across calls, so a test sets it to 0 right before the call it measures. Requests
    // made while the base class is being constructed are not counted, because a virtual call there
    // does not reach this override.
    int invalidations = 0;
};

// Gives the word used in the "down" and "up" log entries, so the expected event lists depend on
// these spellings. The switch has no default; a value that is none of the three enumerators falls
// through to "?" instead of leaving the function without a result.
const char* NameOf(TMouseButton button)
{
    switch (button) {
    case mbLeft: return "left";
    case mbRight: return "right";
    case mbMiddle: return "middle";
    }
    return "?";
}

// Writes every event of the button into a log, with what the handler sees of the button.
void RecordEvents(TQuorlButton& button, Log& log)
{
    // Reads MouseInside at the moment of the event, not when the handler is bound. The bool is
    // promoted to int, so the text is "0" or "1". The expected "over 0" and "left 1" therefore say
    // that a handler runs before the button changes the flag. Button and log are captured by
    // reference and must both be alive whenever an event is raised.
    auto inside = [&button] { return std::to_string(button.MouseInside()); };
    button.OnCursorOver = [&log, inside](TObject*) { log.push_back("over " + inside()); };
    button.OnCursorLeft = [&log, inside](TObject*) { log.push_back("left " + inside()); };
    // Leaves the bool argument alone, so latching goes ahead. A test that wants a refusal has to
    // replace this handler after the recorder is installed.
    button.OnLatchChanging = [&log](TObject*, bool&) { log.push_back("changing"); };
    // Logs the argument as passed and does not write to it: "changed 1" for latching, "changed 0"
    // for unlatching.
    button.OnLatchChanged = [&log](TObject*, bool& latch) { log.push_back("changed " + std::to_string(latch)); };
    // The point is logged because it tells a real release from one the button makes itself: a
    // release through MouseUp shows the step's 10,10, while leaving a pressed button shows "up
    // left 0,0".
    button.OnMouseDown = [&log](TObject*, TMouseButton b, TShiftState, int x, int y) {
        log.push_back(std::string("down ") + NameOf(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    button.OnMouseUp = [&log](TObject*, TMouseButton b, TShiftState, int x, int y) {
        log.push_back(std::string("up ") + NameOf(b) + " " + std::to_string(x) + "," + std::to_string(y));
    };
    button.OnClick = [&log](TObject*) { log.push_back("click"); };
}

// What happens to the button in a step of a sequence.
enum class Act { Move, LeftDown, LeftUp, RightDown, MiddleDown, WriteLatched, WriteCanLatchOff };

// The default point 10,10 lies inside the 48 by 43 bounds the sequence test sets, so a step names
// a point only when the position matters. The two Write acts ignore it.
struct Step {
    Act act;
    int x = 10;
    int y = 10;
};

// Runs one step; false when the button is gone.
bool RunStep(const ComponentPointer<TQuorlButton>& button, const Step& s)
{
    // The button must still exist on entry, since each branch dereferences the guard. The handlers
    // get an empty shift set, so a move that releases and clicks a pressed button can only learn
    // of the press from the button's own state, not from a reported mouse button. The two writers
    // use fixed values: SetLatched(true) and SetCanLatch(false).
    switch (s.act) {
    case Act::Move: button->MouseMove({}, s.x, s.y); break;
    case Act::LeftDown: button->MouseDown(mbLeft, {}, s.x, s.y); break;
    case Act::LeftUp: button->MouseUp(mbLeft, {}, s.x, s.y); break;
    case Act::RightDown: button->MouseDown(mbRight, {}, s.x, s.y); break;
    case Act::MiddleDown: button->MouseDown(mbMiddle, {}, s.x, s.y); break;
    case Act::WriteLatched: button->SetLatched(true); break;
    case Act::WriteCanLatchOff: button->SetCanLatch(false); break;
    }
    // The guard is read after the handler has returned, which is how a caller learns that an event
    // handler destroyed the button during this step.
    return static_cast<bool>(button);
}

constexpr Step kMoveIn{Act::Move};
// 60 lies beyond both the width of 48 used with these steps and the default width of 35, while row
// 10 stays within the height, so only the column takes the pointer out.
constexpr Step kMoveOut{Act::Move, 60, 10};
constexpr Step kLeftDown{Act::LeftDown};
constexpr Step kLeftUp{Act::LeftUp};

// The setup flags have defaults, so a case names just the ones it switches on. The cases use
// designated initialisers, which must follow the declaration order here; moving a member means
// reordering every case that names it.
struct SequenceCase {
    const char* name;
    // With this on, a left press toggles the latch and only a latching press leads to a click.
    // Three press and release pairs give latch 1 with a click, latch 0 without one, then latch 1
    // with a click: the button ends latched after two clicks.
    bool canLatch = false;
    // With this on, a right press also makes the button count the pointer as gone. On an up button
    // the log then gets "left 1" and no "down right"; on one already pressed, "down right 10,10"
    // follows.
    bool canDrag = false;
    bool refuseLatch = false;        // OnLatchChanging sets Allow to false
    bool flipLatchArgument = false;  // OnLatchChanged turns its Latch round
    bool mouseOver = false;
    std::vector<Step> steps;
    // Afterwards:
    bool pressed, latched, inside;
    // Compared as a whole, so a missing, additional or reordered event fails the case.
    Log events;
};

// Cases show as their names in test output.
void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class QuorlButtonSequence : public ::testing::TestWithParam<SequenceCase> {};

// Each case gets a new button, is set up, played step by step and then compared in its final state
// and its full event order. Nothing is checked between the steps except that the button still
// exists, so behaviour in the middle of a sequence has to show in the log.
TEST_P(QuorlButtonSequence, GivesTheStateAndTheEvents)
{
    const SequenceCase& c = GetParam();
    auto button = std::make_unique<TQuorlButton>();
    button->SetBounds(0, 0, 48, 43);
    button->SetCanLatch(c.canLatch);
    button->SetCanDrag(c.canDrag);
    button->SetMouseOver(c.mouseOver);
    Log log;
    // Installed after the setup writers, so the log holds only what the steps cause.
    RecordEvents(*button, log);
    // Has to come after RecordEvents, which would otherwise overwrite this handler. It logs
    // "changing" itself to keep the entry in the expected events.
    if (c.refuseLatch)
        button->OnLatchChanging = [&log](TObject*, bool& allow) {
            log.push_back("changing");
            allow = false;
        };
    // Logs the value before turning it round, so the entry still shows what the button passed. The
    // Latched() comparison below then tells whether the handler's change reached the button.
    if (c.flipLatchArgument)
        button->OnLatchChanged = [&log](TObject*, bool& latch) {
            log.push_back("changed " + std::to_string(latch));
            latch = !latch;
        };
    // Only watches the button; the unique_ptr keeps ownership.
    const ComponentPointer<TQuorlButton> guard(button.get());
    // The assertion leaves the test at the first step that loses the button, so no later step
    // dereferences an empty guard.
    for (const Step& s : c.steps)
        ASSERT_TRUE(RunStep(guard, s));
    EXPECT_EQ(button->Pressed(), c.pressed);
    EXPECT_EQ(button->Latched(), c.latched);
    EXPECT_EQ(button->MouseInside(), c.inside);
    EXPECT_EQ(log, c.events);
}

// Events: "over"/"left" with the MouseInside value their handler sees, "changing",
// "changed" with the new latch, the speed button's "down"/"up" with their point, "click".
INSTANTIATE_TEST_SUITE_P(
    Cases, QuorlButtonSequence,
    ::testing::Values(
        SequenceCase{.name = "pressAndReleaseOverTheButton",
                     .steps = {kMoveIn, kLeftDown, kLeftUp, {Act::Move, 11, 10}},
                     .pressed = false,
                     .latched = false,
                     .inside = true,
                     // The release counts the pointer as gone; the next move brings it back.
                     .events = {"over 0", "down left 10,10", "left 1", "up left 10,10", "click", "over 0"}},
        SequenceCase{.name = "leavingWhilePressedClicksAtTheEdge",
                     .steps = {kMoveIn, kLeftDown, {Act::Move, 48, 10}, kMoveOut},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "down left 10,10", "left 1", "up left 0,0", "click"}},
        SequenceCase{.name = "comingBackAfterTheEdgeClickStaysUp",
                     .steps = {kMoveIn, kLeftDown, kMoveOut, kMoveIn},
                     .pressed = false,
                     .latched = false,
                     .inside = true,
                     .events = {"over 0", "down left 10,10", "left 1", "up left 0,0", "click", "over 0"}},
        SequenceCase{.name = "columnZeroRowZeroAndTheFarEdgesAreOutside",
                     .steps = {{Act::Move, 1, 1},
                               {Act::Move, 0, 20},
                               {Act::Move, 20, 1},
                               {Act::Move, 20, 0},
                               {Act::Move, 47, 42},
                               {Act::Move, 48, 42},
                               {Act::Move, 47, 42},
                               {Act::Move, 47, 43}},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "left 1", "over 0", "left 1", "over 0", "left 1", "over 0", "left 1"}},
        SequenceCase{.name = "releaseWithoutPressStillCountsThePointerAsGone",
                     .steps = {kMoveIn, kLeftUp},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "left 1", "up left 10,10"}},
        SequenceCase{.name = "rightAndMiddlePressesOnAnUpButtonStayHere",
                     .steps = {kMoveIn, {Act::RightDown}, {Act::MiddleDown}},
                     .pressed = false,
                     .latched = false,
                     .inside = true,
                     .events = {"over 0"}},
        SequenceCase{.name = "rightPressOnAPressedButtonReachesTheBase",
                     .steps = {kLeftDown, {Act::RightDown}},
                     .pressed = true,
                     .latched = false,
                     .inside = false,
                     .events = {"down left 10,10", "down right 10,10"}},
        SequenceCase{.name = "dragFromAnUpButton",
                     .canDrag = true,
                     .steps = {kMoveIn, {Act::RightDown}},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "left 1"}},
        SequenceCase{.name = "dragFromAPressedButton",
                     .canDrag = true,
                     .steps = {kMoveIn, kLeftDown, {Act::RightDown}},
                     .pressed = true,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "down left 10,10", "left 1", "down right 10,10"}},
        SequenceCase{.name = "latchingPressesToggleAndOnlyLatchingOnesClick",
                     .canLatch = true,
                     .steps = {kLeftDown, kLeftUp, kLeftDown, kLeftUp, kLeftDown, kLeftUp},
                     .pressed = true,
                     .latched = true,
                     .inside = false,
                     .events = {"changing", "changed 1", "down left 10,10", "up left 10,10", "click", "changing",
                                "changed 0", "up left 10,10", "changing", "changed 1", "down left 10,10",
                                "up left 10,10", "click"}},
        SequenceCase{.name = "leavingALatchedButtonKeepsItDownAndTheBaseTracking",
                     .canLatch = true,
                     .steps = {kMoveIn, kLeftDown, kMoveOut, kLeftDown, kLeftUp},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     // The unlatching release ends the tracking of the latching press.
                     .events = {"over 0", "changing", "changed 1", "down left 10,10", "left 1", "changing", "changed 0",
                                "up left 10,10", "click"}},
        SequenceCase{
            .name = "refusedLatchActsAsAPlainPressAndStaysDown",
            .canLatch = true,
            .refuseLatch = true,
            .steps = {kMoveIn, kLeftDown, kLeftUp, kMoveOut},
            .pressed = true,
            .latched = false,
            .inside = false,
            // Every move off the button then releases it once more, without a click.
            .events = {"over 0", "changing", "down left 10,10", "left 1", "up left 10,10", "click", "up left 0,0"}},
        SequenceCase{.name = "latchChangedHandlerCannotChangeTheLatch",
                     .canLatch = true,
                     .flipLatchArgument = true,
                     .steps = {kLeftDown},
                     .pressed = true,
                     .latched = true,
                     .inside = false,
                     .events = {"changing", "changed 1", "down left 10,10"}},
        SequenceCase{.name = "latchedWrittenWithoutCanLatchComesUpAtTheRelease",
                     .steps = {{Act::WriteLatched}, kLeftDown, kLeftUp},
                     .pressed = false,
                     .latched = true,
                     .inside = false,
                     .events = {"changed 1", "down left 10,10", "up left 10,10", "click"}},
        SequenceCase{.name = "switchingLatchingOffUnlatchesOnce",
                     .canLatch = true,
                     .steps = {kLeftDown, {Act::WriteCanLatchOff}, {Act::WriteCanLatchOff}},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"changing", "changed 1", "down left 10,10", "changed 0"}},
        SequenceCase{.name = "mouseOverLeavesTheCursorEventsToThePointer",
                     .mouseOver = true,
                     .steps = {kMoveIn, kMoveOut},
                     .pressed = false,
                     .latched = false,
                     .inside = false,
                     .events = {"over 0", "left 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys of a button with the focus: Space shows it down and clicks at its release (a
// repeated press changes nothing), Enter clicks at once, Space let go after the focus went
// clicks nothing; and while the mouse holds the button the keys do nothing, its release alone
// decides. Keys with Ctrl or Alt are not the button's.
TEST(QuorlButton, SpaceAndEnterPressIt)
{
    using enum TShiftStateItem;
    // The steps carry their own expectations about which keys are taken, while pressed and events
    // are compared once they have all run. Expectations inside the steps are needed for states
    // that are over by the end, such as Space holding the button down.
    struct Case {
        const char* what;
        std::function<void(TQuorlButton&)> steps;
        bool pressed;
        Log events;
    };
    // Returns whether the button took the key. The handlers receive the key code by reference and
    // signal a taken key by setting it to 0, so the code is copied into a local first and each
    // call starts with the full value.
    const auto key = [](TQuorlButton& b, std::uint16_t k, bool down, TShiftState shift = {}) {
        std::uint16_t used = k;
        down ? b.KeyDown(used, shift) : b.KeyUp(used, shift);
        return used == 0;
    };
    const Case cases[] = {
        {"Space held, then let go",
         [&](TQuorlButton& b) {
             EXPECT_TRUE(key(b, kKeySpace, true));
             // Stands for the repeat of a held key. It is taken like the first press, yet the log
             // must end with one click, so a repeat may neither click nor let the button up.
             EXPECT_TRUE(key(b, kKeySpace, true));
             EXPECT_TRUE(b.Pressed());
             EXPECT_TRUE(key(b, kKeySpace, false));
         },
         false,
         {"click"}},
        {"Enter", [&](TQuorlButton& b) { EXPECT_TRUE(key(b, kKeyReturn, true)); }, false, {"click"}},
        {"Space let go without its press", [&](TQuorlButton& b) { EXPECT_FALSE(key(b, kKeySpace, false)); }, false, {}},
        {"Ctrl+Space, Alt+Enter",
         [&](TQuorlButton& b) {
             // A key the button leaves alone must keep its code, so that other code can still see
             // it; the empty event list adds that nothing was clicked either.
             EXPECT_FALSE(key(b, kKeySpace, true, {ssCtrl}));
             EXPECT_FALSE(key(b, kKeyReturn, true, {ssAlt}));
         },
         false,
         {}},
        {"the mouse holding it",
         [&](TQuorlButton& b) {
             b.MouseDown(mbLeft, {ssLeft}, 10, 10);
             // Space and Enter are still taken while the mouse holds the button, although they
             // have no effect. The single "click" in the expected log comes after "up left 10,10",
             // so it belongs to the mouse release and not to Enter.
             EXPECT_TRUE(key(b, kKeySpace, true));
             key(b, kKeySpace, false);
             EXPECT_TRUE(key(b, kKeyReturn, true));
             EXPECT_TRUE(b.Pressed());
             b.MouseUp(mbLeft, {}, 10, 10);
         },
         false,
         {"down left 10,10", "up left 10,10", "click"}},
        {"Space held while the mouse presses and lets go",
         [&](TQuorlButton& b) {
             key(b, kKeySpace, true);
             // The button is already down from Space, but the press must still reach the mouse
             // handling: "down left 10,10" is expected. From here the release of Space must not
             // click or raise the button, or the log would show two clicks or the Pressed check
             // would fail.
             b.MouseDown(mbLeft, {ssLeft}, 10, 10);
             key(b, kKeySpace, false);  // the mouse has it now
             EXPECT_TRUE(b.Pressed());
             b.MouseUp(mbLeft, {}, 10, 10);
         },
         false,
         {"down left 10,10", "up left 10,10", "click"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TQuorlButton button;
        button.SetBounds(0, 0, 48, 43);
        Log log;
        RecordEvents(button, log);
        // Keeps the pointer-leaving event out of the log, so these cases compare presses, releases
        // and clicks only.
        button.OnCursorLeft = nullptr;
        c.steps(button);
        EXPECT_EQ(button.Pressed(), c.pressed);
        EXPECT_EQ(log, c.events);
    }
}

TEST(QuorlButton, StartsWithItsValues)
{
    TQuorlButton button;
    EXPECT_EQ(button.Width(), 35);
    EXPECT_EQ(button.Height(), 35);
    EXPECT_FALSE(button.ControlStyle().Contains(TControlStyleItem::csOpaque));
    EXPECT_TRUE(button.ControlStyle().Contains(TControlStyleItem::csCaptureMouse));
    EXPECT_EQ(button.Margin(), 1);
    EXPECT_EQ(button.MaskColor(), clBlack);
    // Same order as the bevels below, since the loop pairs them by index: raised with the pointer
    // over, none without it, lowered when down.
    const TButtonStyle* styles[] = {&button.OverStyle(), &button.NotOverStyle(), &button.DownStyle()};
    const TBevelCut bevels[] = {bvRaised, bvNone, bvLowered};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(styles[i]->Bevel(), bevels[i]);
        EXPECT_FALSE(styles[i]->Chequered());
        EXPECT_EQ(styles[i]->Color(), clBlack);
    }
    EXPECT_FALSE(button.CanDrag());
    EXPECT_TRUE(button.DisableGrayed());
    EXPECT_FALSE(button.CanLatch());
    EXPECT_FALSE(button.Latched());
    EXPECT_FALSE(button.MouseOver());
    EXPECT_TRUE(button.UseParentColor());
    EXPECT_EQ(button.ShadowStrength(), 40);
    EXPECT_FALSE(button.Pressed());
    EXPECT_FALSE(button.MouseInside());
    EXPECT_EQ(button.DragCursor(), crDrag);
    // Each handler is tested for being set, so a single one assigned by default makes the whole
    // expression true and fails the check.
    EXPECT_FALSE(button.OnCursorOver || button.OnCursorLeft || button.OnLatchChanged || button.OnLatchChanging);
}

// All the writes go to one button, in table order, so a row starts from what the rows before it
// left behind. Moving, adding or removing a row can change the counts expected further down.
TEST(QuorlButton, WritersRepaintWhenTheLookMayChange)
{
    CountingButton button;
    TButtonStyle chequered;
    chequered.SetChequered(true);
    chequered.SetBevel(bvSpace);
    chequered.SetColor(clRed);
    // The closures only run in the loop below, not while the table is built. The count is exact: a
    // repaint too many fails as surely as a missing one.
    struct Write {
        const char* name;
        std::function<void()> write;
        int repaints;
    };
    // The "Same" rows repeat a value already in force: the starting one for margin, mask colour
    // and mouseOver, the row before for latched. Margin is the odd one out and repaints even then.
    // "canLatchOffUnlatches" gets its repaint from the latch set two rows earlier. A left release
    // repaints once by itself and once more if it ends the pointer being inside, hence 2 and then
    // 1. The moves to 5,5 and 6,6 count as inside because the button keeps its default 35 by 35
    // size.
    const Write writes[] = {
        {"marginSame", [&] { button.SetMargin(1); }, 1},
        {"marginNew", [&] { button.SetMargin(3); }, 1},
        {"maskColorSame", [&] { button.SetMaskColor(clBlack); }, 0},
        {"maskColorNew", [&] { button.SetMaskColor(clFuchsia); }, 1},
        {"mouseOverSame", [&] { button.SetMouseOver(false); }, 0},
        {"mouseOverNew", [&] { button.SetMouseOver(true); }, 1},
        {"overStyle", [&] { button.SetOverStyle(chequered); }, 1},
        {"notOverStyle", [&] { button.SetNotOverStyle(chequered); }, 1},
        {"downStyle", [&] { button.SetDownStyle(chequered); }, 1},
        {"insideAStyle", [&] { button.OverStyle().SetColor(clBlue); }, 0},
        {"canDrag", [&] { button.SetCanDrag(true); }, 0},
        {"disableGrayed", [&] { button.SetDisableGrayed(false); }, 0},
        {"useParentColor", [&] { button.SetUseParentColor(false); }, 0},
        {"shadowStrength", [&] { button.SetShadowStrength(7); }, 0},
        {"canLatchOn", [&] { button.SetCanLatch(true); }, 0},
        {"latchedNew", [&] { button.SetLatched(true); }, 1},
        {"latchedSame", [&] { button.SetLatched(true); }, 0},
        {"canLatchOffUnlatches", [&] { button.SetCanLatch(false); }, 1},
        {"canLatchOffAgain", [&] { button.SetCanLatch(false); }, 0},
        {"moveInside", [&] { button.MouseMove({}, 5, 5); }, 1},
        {"moveInsideAgain", [&] { button.MouseMove({}, 6, 6); }, 0},
        {"leftReleaseWhileInside", [&] { button.MouseUp(mbLeft, {}, 6, 6); }, 2},
        {"leftReleaseChangesNothingYetRepaints", [&] { button.MouseUp(mbLeft, {}, 6, 6); }, 1},
        {"rightRelease", [&] { button.MouseUp(mbRight, {}, 6, 6); }, 0},
        {"leftPress", [&] { button.MouseDown(mbLeft, {}, 6, 6); }, 1},
        {"leftPressWhilePressed", [&] { button.MouseDown(mbLeft, {}, 6, 6); }, 0},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        // Drops the requests of the rows before, so each count belongs to one write.
        button.invalidations = 0;
        w.write();
        EXPECT_EQ(button.invalidations, w.repaints);
    }
    // The style writers copied; the button keeps its own objects.
    chequered.SetColor(clLime);
    // The source style has just been turned to clLime, so clRed here shows that the writer took a
    // copy. OverStyle is clBlue instead because the "insideAStyle" row wrote through the accessor,
    // which gives access to the button's own object.
    EXPECT_TRUE(button.NotOverStyle().Chequered());
    EXPECT_EQ(button.NotOverStyle().Bevel(), bvSpace);
    EXPECT_EQ(button.NotOverStyle().Color(), clRed);
    EXPECT_EQ(button.OverStyle().Color(), clBlue);
    EXPECT_EQ(button.Margin(), 3);
    EXPECT_EQ(button.MaskColor(), clFuchsia);
    // Writers that asked for no repaint must still have stored their value.
    EXPECT_EQ(button.ShadowStrength(), 7);
}

TEST(QuorlButton, MovesTakeTheCaptureInsideAndGiveItUpOutside)
{
    TQuorlButton button;
    button.SetBounds(0, 0, 48, 43);
    // The moves build on each other. With bounds of 48 by 43 the inside runs from 1 to 47 across
    // and 1 to 42 down, so 0,10 and 10,43 both lie just outside. The second row checks that a
    // further move inside keeps the capture, the last that a further move outside does not take it
    // back.
    const struct {
        int x, y;
        bool capture;
    } moves[] = {{10, 10, true}, {12, 12, true}, {0, 10, false}, {10, 10, true}, {10, 43, false}, {-4, 70, false}};
    for (const auto& m : moves) {
        button.MouseMove({}, m.x, m.y);
        EXPECT_EQ(button.MouseCapture(), m.capture) << m.x << "," << m.y;
    }
    // A press does not change the capture; leaving a pressed button gives it up.
    button.MouseMove({}, 10, 10);
    // The capture was already taken by the move before, so the next check shows that the press
    // keeps it, not that the press takes it.
    button.MouseDown(mbLeft, {}, 10, 10);
    EXPECT_TRUE(button.MouseCapture());
    button.MouseMove({}, 60, 10);
    EXPECT_FALSE(button.MouseCapture());
    // Asks the shared capture state as well as the button, so a capture left behind or passed to
    // another control would show.
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST(QuorlButton, ARightPressWithCanDragStartsTheDragAtOnce)
{
    for (bool canDrag : {false, true}) {
        SCOPED_TRACE(canDrag);
        TQuorlButton button;
        button.SetCanDrag(canDrag);
        // Makes the pointer count as inside first; without this move MouseInside would be false in
        // both runs and the last check could not tell them apart.
        button.MouseMove({}, 10, 10);
        button.MouseDown(mbRight, {}, 10, 10);
        // Read straight after the press, with no move in between: the drag does not wait for the
        // pointer to travel.
        EXPECT_EQ(button.Dragging(), canDrag);
        EXPECT_EQ(button.MouseInside(), !canDrag);
    }
}

// A handler that frees the button ends the handling there: nothing touches the button
// afterwards (the sanitizer build would see it).
TEST(QuorlButton, AHandlerMayFreeTheButton)
{
    // The last step of each case is the one whose event frees the button; the steps before it
    // bring the button into the state in which that event is raised.
    struct Case {
        const char* name;
        std::function<void(TQuorlButton&, std::function<void()>)> bind;  // binds the freeing handler
        std::vector<Step> steps;
    };
    // Each handler keeps its own copy of the freeing closure, because the arguments of bind are
    // gone by the time the event arrives.
    const Case cases[] = {
        {"cursorOver", [](TQuorlButton& b, auto free) { b.OnCursorOver = [free](TObject*) { free(); }; }, {kMoveIn}},
        {"cursorLeftAtTheEdgeRelease",
         [](TQuorlButton& b, auto free) { b.OnCursorLeft = [free](TObject*) { free(); }; },
         {kMoveIn, kLeftDown, kMoveOut}},
        {"clickAtTheEdge",
         [](TQuorlButton& b, auto free) { b.OnClick = [free](TObject*) { free(); }; },
         {kMoveIn, kLeftDown, kMoveOut}},
        {"clickAtTheRelease",
         [](TQuorlButton& b, auto free) { b.OnClick = [free](TObject*) { free(); }; },
         {kMoveIn, kLeftDown, kLeftUp}},
        {"cursorLeftAtTheRelease",
         [](TQuorlButton& b, auto free) { b.OnCursorLeft = [free](TObject*) { free(); }; },
         {kMoveIn, kLeftDown, kLeftUp}},
        {"mouseDown",
         [](TQuorlButton& b, auto free) {
             b.OnMouseDown = [free](TObject*, TMouseButton, TShiftState, int, int) { free(); };
         },
         {kLeftDown}},
        {"mouseUp",
         [](TQuorlButton& b, auto free) {
             b.OnMouseUp = [free](TObject*, TMouseButton, TShiftState, int, int) { free(); };
         },
         {kLeftDown, kLeftUp}},
        {"latchChanging",
         [](TQuorlButton& b, auto free) {
             // Without latching switched on, a left press raises no latch event, the handler would
             // not run and the button would survive the case.
             b.SetCanLatch(true);
             b.OnLatchChanging = [free](TObject*, bool&) { free(); };
         },
         {kLeftDown}},
        {"latchChanged",
         [](TQuorlButton& b, auto free) {
             b.SetCanLatch(true);
             b.OnLatchChanged = [free](TObject*, bool&) { free(); };
         },
         {kLeftDown}},
        {"cursorLeftOnTheDragPress",
         [](TQuorlButton& b, auto free) {
             // A right press makes the pointer count as gone only when dragging is allowed, so
             // this is what gets OnCursorLeft raised, and the button freed, in the middle of the
             // press.
             b.SetCanDrag(true);
             b.OnCursorLeft = [free](TObject*) { free(); };
         },
         {kMoveIn, {Act::RightDown}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQuorlPanel panel;
        panel.SetBounds(0, 0, 100, 100);
        // Held by a plain pointer because the bound handler deletes it; a smart pointer here would
        // delete it a second time.
        auto* raw = new TQuorlButton(&panel);
        raw->SetBounds(0, 0, 48, 43);
        const ComponentPointer<TQuorlButton> button(raw);
        c.bind(*raw, [raw] { delete raw; });
        // Stops as soon as the guard is empty, since another step would dereference it.
        for (const Step& s : c.steps)
            if (!RunStep(button, s))
                break;
        // Also catches a handler that did not run: the loop would then finish with the button
        // still alive.
        EXPECT_FALSE(button);
        // Moving in takes the capture, so a button freed after that must not remain registered as
        // the control holding it.
        EXPECT_EQ(GetCaptureControl(), nullptr);
    }
}

TEST(QuorlButton, TakesItsAcceleratorWhileItAndItsParentAreVisible)
{
    struct Case {
        const char* name;
        const char* caption;
        char key;
        // All conditions hold by default, so each refusing case breaks one of them and names it.
        // The member taken has no default and is given in every case.
        bool visible = true, parentVisible = true, enabled = true, parented = true;
        bool taken;
    };
    // "marked" sends a small o to a caption with a capital O, so the match ignores case.
    // "noAmpersand" sends the first letter of its caption, which must not count as an accelerator
    // without the mark.
    const Case cases[] = {
        {.name = "marked", .caption = "&Open", .key = 'o', .taken = true},
        {.name = "otherLetter", .caption = "&Open", .key = 'p', .taken = false},
        {.name = "noAmpersand", .caption = "Project", .key = 'P', .taken = false},
        {.name = "hidden", .caption = "&Open", .key = 'O', .visible = false, .taken = false},
        {.name = "parentHidden", .caption = "&Open", .key = 'O', .parentVisible = false, .taken = false},
        {.name = "disabled", .caption = "&Open", .key = 'O', .enabled = false, .taken = false},
        {.name = "noParent", .caption = "&Open", .key = 'O', .parented = false, .taken = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A panel on a shown form, which needs no window system for that.
        TForm form;
        // Shown in every case, so the visibility that varies is that of the button and its panel
        // alone.
        form.Show();
        auto* window = new TQuorlPanel(&form);
        // Declared after the form, so it is destroyed before it. A null parent gives the case in
        // which the button belongs to no panel.
        auto button = std::make_unique<TQuorlButton>(c.parented ? window : nullptr);
        button->SetCaption(c.caption);
        button->SetVisible(c.visible);
        button->SetEnabled(c.enabled);
        window->SetVisible(c.parentVisible);
        int clicks = 0;
        button->OnClick = [&](TObject*) { ++clicks; };
        TCMDialogChar message;
        message.CharCode = static_cast<std::uint16_t>(c.key);
        // Called directly instead of being sent through the form, so the result depends on the
        // button's own checks and not on how the message is passed around.
        button->CMDialogChar(message);
        // A non-zero Result marks the character as taken. The click is counted right after the
        // call, so it has to happen within the handler, once when the key is taken and not at all
        // otherwise.
        EXPECT_EQ(message.Result != 0, c.taken);
        EXPECT_EQ(clicks, c.taken ? 1 : 0);
    }
}

}  // namespace
}  // namespace loamgraft
