/*
 * Checks the base controls: when they paint, which control gets the mouse, how a drag runs, and
 * how typed characters find a caption. Recorders wrap the real controls and write their mouse
 * calls into one shared log, so the order across controls can be compared as a list of strings.
 * Events are sent to a chosen widget in that widget's pixels, and the code under test may pass
 * them on to another control, with the position converted. The mouse capture is global state, so
 * it is cleared after each test.
 */
#include "platform/qt/Controls.h"

#include "platform/qt/SpeedButton.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace loamgraft {
namespace {

using enum TControlStyleItem;
using Log = std::vector<std::string>;

// Gives text such as "a down left 5,5". An empty middle part leaves two blanks, which the expected
// drop and end entries below contain.
std::string Entry(const std::string& who, const std::string& what, int x, int y)
{
    std::ostringstream out;
    out << who << ' ' << what << ' ' << x << ',' << y;
    return out.str();
}

const char* NameOf(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft: return "left";
    case TMouseButton::mbRight: return "right";
    case TMouseButton::mbMiddle: return "middle";
    }
    // Reached by a value outside the three names, which an enum variable can still hold.
    return "?";
}

// Writes every mouse call it gets, and counts its paints.
template <typename Base>
class Recorder : public Base {
public:
    // The log is held by reference and must outlive the recorder.
    Recorder(QWidget* parent, std::string name, Log& log) : Base(parent), FName(std::move(name)), FLog(log) {}

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        // The entry is written before the base class runs, so it stands ahead of whatever the
        // handlers cause.
        FLog.push_back(Entry(FName, std::string("down ") + NameOf(Button), X, Y));
        Base::MouseDown(Button, Shift, X, Y);
    }
    void MouseMove(TShiftState Shift, int X, int Y) override
    {
        FLog.push_back(Entry(FName, "move", X, Y));
        Base::MouseMove(Shift, X, Y);
    }
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override
    {
        FLog.push_back(Entry(FName, std::string("up ") + NameOf(Button), X, Y));
        Base::MouseUp(Button, Shift, X, Y);
    }

    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        Base::Paint();
    }

private:
    std::string FName;
    Log& FLog;
};

using RecordingWindow = Recorder<TCustomControl>;
using RecordingGraphic = Recorder<TGraphicControl>;

// A shown window of 100 x 60 with a windowless control at (10, 10), 20 x 20, that takes the
// mouse capture on a left press, and one at (50, 10) that does not.
class ControlsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<RecordingWindow>(nullptr, "window", log);
        window->SetBounds(0, 0, 100, 60);
        // The window is the parent and deletes both controls; the fixture keeps plain pointers to
        // them.
        a = new RecordingGraphic(window.get(), "a", log);
        a->SetBounds(10, 10, 20, 20);
        a->SetControlStyle({csCaptureMouse});
        b = new RecordingGraphic(window.get(), "b", log);
        b->SetBounds(50, 10, 20, 20);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Showing the window may already bring mouse events, for instance when the pointer happens
        // to lie over it, so the tests start from an empty log.
        log.clear();
    }
    // The capture must not go on pointing at a control that is deleted along with the window.
    void TearDown() override { SetCaptureControl(nullptr); }

    // A mouse event as Qt delivers it to `widget`, at `pos` in the widget's pixels.
    static void Send(QWidget* widget, QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        // Qt lists a button among the held ones at its press but no longer at its release.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    // Declared before the window, and so destroyed after it, because the recorders refer to it.
    Log log;
    std::unique_ptr<RecordingWindow> window;
    RecordingGraphic* a = nullptr;
    RecordingGraphic* b = nullptr;
};

TEST_F(ControlsWindow, AWindowedControlKeepsItsPictureUntilInvalidated)
{
    window->SetColor(clRed);
    // Showing the window has painted already, so the count starts again here.
    window->paints = 0;
    QImage shown = window->grab().toImage();
    EXPECT_EQ(window->paints, 1);
    EXPECT_EQ(shown.pixelColor(90, 50), QColor(255, 0, 0));
    shown = window->grab().toImage();
    EXPECT_EQ(window->paints, 1);  // shown again from the canvas
    EXPECT_EQ(shown.pixelColor(90, 50), QColor(255, 0, 0));
    // Invalidate marks the kept picture as outdated, and the next grab has to paint.
    window->Invalidate();
    window->grab();
    EXPECT_EQ(window->paints, 2);
}

TEST_F(ControlsWindow, AWindowlessControlStartsFromItsParentsPixels)
{
    // The window's picture: a colour for each pixel.
    window->PaintToCanvas();
    // Red holds x and green holds y, so the colour of a copied pixel tells where it came from.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            window->Canvas()->SetPixels(x, y, RGB(x, y, 7));
    a->paints = 0;
    a->PaintToCanvas();
    EXPECT_EQ(a->paints, 1);
    // The control lies at (10, 10), so its pixel (0, 0) comes from the window's (10, 10), and its
    // last one, (19, 19), from (29, 29).
    EXPECT_EQ(a->Canvas()->Pixels(0, 0), RGB(10, 10, 7));
    EXPECT_EQ(a->Canvas()->Pixels(19, 19), RGB(29, 29, 7));

    // An opaque control keeps what its canvas held.
    a->SetControlStyle({csCaptureMouse, csOpaque});
    // Blue does not occur in the window's pattern, so it can survive only if the parent's pixels
    // were not copied in.
    a->Canvas()->SetPixels(0, 0, clBlue);
    a->PaintToCanvas();
    EXPECT_EQ(a->Canvas()->Pixels(0, 0), clBlue);
}

TEST_F(ControlsWindow, ALeftPressCapturesTheMouseUntilTheRelease)
{
    Send(a, QEvent::MouseButtonPress, Qt::LeftButton, {5, 5});
    EXPECT_EQ(GetCaptureControl(), a);
    EXPECT_TRUE(a->MouseCapture());
    // While a holds the capture, what reaches b goes to a, in a's pixels.
    Send(b, QEvent::MouseMove, Qt::NoButton, {2, 3});
    Send(b, QEvent::MouseButtonRelease, Qt::LeftButton, {2, 3});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The point (2, 3) in b is (52, 13) in the window, and less a's corner at (10, 10) that gives
    // (42, 3). The release still reaches a before the capture ends.
    EXPECT_EQ(log, (Log{"a down left 5,5", "a move 42,3", "a up left 42,3"}));

    // A control without the style gets no capture; the right button never captures.
    log.clear();
    Send(b, QEvent::MouseButtonPress, Qt::LeftButton, {1, 1});
    Send(a, QEvent::MouseButtonPress, Qt::RightButton, {1, 1});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(log, (Log{"b down left 1,1", "a down right 1,1"}));
}

TEST_F(ControlsWindow, WithoutCaptureTheControlUnderThePointerGetsTheMouse)
{
    // Qt keeps sending to a while a button is held; the pointer is over the window.
    Send(a, QEvent::MouseMove, Qt::NoButton, {-5, 5});
    // Over b.
    Send(a, QEvent::MouseButtonRelease, Qt::LeftButton, {45, 5});
    // The point (-5, 5) in a is (5, 15) in the window, where no control lies. The point (45, 5) is
    // (55, 15) in the window, which is (5, 5) in b.
    EXPECT_EQ(log, (Log{"window move 5,15", "b up left 5,5"}));
}

TEST_F(ControlsWindow, EnteringMovesAndLeavingTellsTheCapturingControl)
{
    QEnterEvent enter(QPointF(3, 4), QPointF(3, 4), QPointF(b->mapToGlobal(QPoint(3, 4))));
    QApplication::sendEvent(b, &enter);
    EXPECT_EQ(log, (Log{"b move 3,4"}));

    log.clear();
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);  // b holds no capture: nothing
    a->SetMouseCapture(true);
    // A leave event carries no position, so the place has to come from the cursor, which is put
    // outside the control first.
    QCursor::setPos(a->mapToGlobal(QPoint(-7, 30)));
    QApplication::sendEvent(a, &leave);
    EXPECT_EQ(log, (Log{"a move -7,30"}));
}

TEST_F(ControlsWindow, ADisabledControlHearsNothingOfThePointer)
{
    // Qt tells a disabled widget of the pointer's coming; the move goes to the window beneath.
    b->SetEnabled(false);
    QEnterEvent enter(QPointF(3, 4), QPointF(3, 4), QPointF(b->mapToGlobal(QPoint(3, 4))));
    QApplication::sendEvent(b, &enter);
    // The control's corner at (50, 10) is added to (3, 4), which makes (53, 14) in the window.
    EXPECT_EQ(log, (Log{"window move 53,14"}));
}

TEST_F(ControlsWindow, DragAndDropEndsAtTheRelease)
{
    Log events;
    // The drag begins inside the handler of the press, so the press itself is still logged as an
    // ordinary mouse call.
    a->OnMouseDown = [&](TObject*, TMouseButton button, TShiftState, int, int) {
        if (button == TMouseButton::mbRight)
            a->BeginDrag(true);
    };
    b->OnDragOver = [&](TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        events.push_back(Entry(source == a ? "over from a" : "over", state == TDragState::dsDragEnter ? "enter" : "move", x, y));
        // Without this the control would not take the drop, since accepting is left to the
        // handler.
        accept = true;
    };
    b->OnDragDrop = [&](TObject*, TObject* source, int x, int y) { events.push_back(Entry(source == a ? "drop from a" : "drop", "", x, y)); };
    a->OnEndDrag = [&](TObject*, TObject* target, int x, int y) { events.push_back(Entry(target == b ? "end on b" : "end", "", x, y)); };

    Send(a, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    EXPECT_TRUE(a->Dragging());
    Send(a, QEvent::MouseMove, Qt::NoButton, {45, 5});
    Send(a, QEvent::MouseMove, Qt::NoButton, {46, 6});
    Send(a, QEvent::MouseButtonRelease, Qt::RightButton, {46, 6});
    EXPECT_FALSE(a->Dragging());
    // The first move, (45, 5) in a, is (5, 5) in b and enters it; the second is (6, 6). The
    // release asks once more with a move, then drops, then tells the source. The target's calls
    // use b's pixels, the end uses a's, hence 46,6.
    EXPECT_EQ(events, (Log{"over from a enter 5,5", "over from a move 6,6", "over from a move 6,6", "drop from a  6,6",
                           "end on b  46,6"}));
    // The moves and the release went to the drag, not to the controls.
    EXPECT_EQ(log, (Log{"a down right 5,5"}));

    // Dropped where nobody takes it.
    events.clear();
    Send(a, QEvent::MouseButtonPress, Qt::RightButton, {5, 5});
    Send(a, QEvent::MouseButtonRelease, Qt::RightButton, {-5, 40});
    // The point is (5, 50) in the window, away from b, so b hears nothing and the source is told
    // of an end elsewhere.
    EXPECT_EQ(events, (Log{"end  -5,40"}));
}

TEST(IsAccel, TakesTheCharacterAfterASingleAmpersand)
{
    struct Case {
        char key;
        const char* caption;
        bool accel;
    };
    // Case does not matter. A doubled ampersand stands for the character itself and marks nothing,
    // so "Open && &Save" answers to S. An ampersand at the very end has no character to mark.
    const Case cases[] = {
        {'O', "&Open", true}, {'o', "&Open", true}, {'p', "&Open", false}, {'O', "Open", false},
        {'S', "Open && &Save", true}, {'&', "Fish && Chips", false}, {'x', "&", false}, {'b', "&a&b", true},
        {'a', "&a&b", false},  // the last marked character counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " in " + c.caption);
        // The cast keeps a char above 127 from turning into a negative key.
        EXPECT_EQ(IsAccel(static_cast<unsigned char>(c.key), c.caption), c.accel);
    }
}

TEST_F(ControlsWindow, DialogCharactersGoToTheControlsUntilOneTakesIt)
{
    auto* save = new TSpeedButton(window.get());
    save->SetCaption("&Save");
    auto* open = new TSpeedButton(window.get());
    open->SetCaption("&Open");
    int saves = 0, opens = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    open->OnClick = [&](TObject*) { ++opens; };
    // The result tells whether a control took the character; the search reaches the second button
    // although the first did not want it.
    EXPECT_TRUE(DispatchDialogChar(window.get(), 'o'));
    EXPECT_TRUE(DispatchDialogChar(window.get(), 'S'));
    EXPECT_FALSE(DispatchDialogChar(window.get(), 'x'));
    open->SetEnabled(false);
    // A disabled button does not answer to its character, so the count of opens stays at one.
    EXPECT_FALSE(DispatchDialogChar(window.get(), 'o'));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace loamgraft
