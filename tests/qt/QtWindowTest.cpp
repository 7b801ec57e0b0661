// The window Qt lends a form: what the form sets shows on it, its pixels are the form's back
// buffer, and Qt's events reach the form as the tree's input (pointer, keys, drops, hints, the
// close box), with the event loop ending when the main form closes.

#include "platform/qt/QtWindow.h"

#include "platform/bytes/Errors.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

#include "BitmapFixtures.h"
#include "InputRecorder.h"
#include "OnQt.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QHelpEvent>
#include <QIcon>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using enum TControlStyleItem;
using enum TShiftStateItem;
using test::MakeBitmap;
using test::OnQt;
using test::RecordedBoxes;
using Log = test::InputLog;

using QtWindows = OnQt;

TEST_F(QtWindows, ShowTheFormsCaptionPlaceAndClientSize)
{
    TForm form;
    form.SetBounds(455, 184, 518, 265);
    form.SetCaption("Loamgraft");
    auto* panel = new TPanel(&form);
    panel->SetAlign(TAlign::alClient);
    form.Show();
    QWidget* widget = WidgetOf(form);
    ASSERT_NE(widget, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    EXPECT_EQ(widget->windowHandle()->title(), "Loamgraft");
    EXPECT_EQ(widget->size(), QSize(518, 265));

    const QPoint place = widget->pos();
    for (int height : {547, 268, 265}) {
        form.SetClientHeight(height);
        EXPECT_EQ(widget->size(), QSize(518, height));
        EXPECT_EQ(widget->pos(), place);  // a change of size does not move the window
        EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 518, height));
    }

    // The title shows the caption as it stands, Qt's "modified" mark "[*]" too.
    for (const std::string caption : {"Loamgraft [Dune [*] X]", "Loamgraft [*]", "Loamgraft [[*][*]]"}) {
        form.SetCaption(caption);
        EXPECT_EQ(widget->windowHandle()->title(), QString::fromStdString(caption));
    }
    form.SetCaption("Loamgraft [Caf\xE9]");  // windows-1252 text
    EXPECT_EQ(widget->windowHandle()->title(), QString::fromUtf8("Loamgraft [Caf\xC3\xA9]"));

    // A size the user gives the window is the form's.
    widget->resize(600, 300);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.ClientWidth() == 600 && form.ClientHeight() == 300; }));
    EXPECT_EQ(panel->BoundsRect(), Bounds(0, 0, 600, 300));

    form.Close();
    EXPECT_FALSE(widget->isVisible());
}

TEST_F(QtWindows, TheIconComesInEverySizeGivenWithItsAlpha)
{
    // Premultiplied red 100 with alpha 100 is full red at alpha 100; the corner is clear.
    auto small = MakeBitmap(TPixelFormat::pf32bit, 16, 16);
    auto large = MakeBitmap(TPixelFormat::pf32bit, 32, 32);
    for (TBitmap* picture : {small.get(), large.get()})
        for (int y = 0; y < picture->Height(); ++y) {
            auto* row = reinterpret_cast<std::uint32_t*>(picture->ScanLine(y));
            for (int x = 0; x < picture->Width(); ++x)
                row[x] = x == 0 && y == 0 ? 0u : 0x64640000u;  // alpha 100, red 100
        }
    TForm form;
    TBitmap* sizes[] = {small.get(), large.get()};
    form.SetIcon(sizes);
    form.Show();
    const QIcon icon = WidgetOf(form)->windowIcon();
    EXPECT_EQ(icon.availableSizes(), (QList<QSize>{QSize(16, 16), QSize(32, 32)}));
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    EXPECT_EQ(image.pixel(5, 5), qRgba(255, 0, 0, 100));  // straight colour, alpha kept
}

TEST_F(QtWindows, ShowTheFormsBackBuffer)
{
    TForm form;
    form.SetBounds(0, 0, 60, 40);
    form.SetColor(RGB(10, 20, 30));
    auto* panel = new TPanel(&form);
    panel->SetBounds(10, 10, 20, 10);
    panel->SetBevelOuter(TBevelCut::bvNone);
    panel->SetColor(RGB(200, 0, 0));
    form.Show();
    QWidget* widget = WidgetOf(form);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), QSize(60, 40));
    int different = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x) {
            const TColor c = const_cast<TBitmap&>(form.BackBuffer()).Canvas()->Pixels(x, y);
            different += shown.pixel(x, y) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    EXPECT_EQ(different, 0);
    EXPECT_EQ(shown.pixel(15, 15), qRgb(200, 0, 0));
    EXPECT_EQ(shown.pixel(5, 5), qRgb(10, 20, 30));

    // What a control changes shows once the window paints again.
    panel->SetColor(RGB(0, 0, 200));
    EXPECT_TRUE(QTest::qWaitFor([&] { return widget->grab().toImage().pixel(15, 15) == qRgb(0, 0, 200); }));
}

// Writes every mouse call it gets.
template <typename Base>
using Recorder = test::InputRecorder<Base, true>;

// A shown window of 100 x 60 with a windowless control at (10, 10), 20 x 20, that takes the
// mouse capture on a left press and double clicks, and one at (50, 10) that does neither.
class QtPointer : public OnQt {
protected:
    void SetUp() override
    {
        form = std::make_unique<Recorder<TForm>>(nullptr, "window", log);
        form->SetBounds(0, 0, 100, 60);
        a = new Recorder<TGraphicControl>(form.get(), "a", log);
        a->SetBounds(10, 10, 20, 20);
        a->SetControlStyle({csCaptureMouse, csDoubleClicks});
        b = new Recorder<TGraphicControl>(form.get(), "b", log);
        b->SetBounds(50, 10, 20, 20);
        form->Show();
        widget = WidgetOf(*form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(widget));
        log.clear();
    }
    void TearDown() override { SetCaptureControl(nullptr); }

    // A mouse event as Qt delivers it to the window, at `pos` in its client pixels, with the
    // buttons held after it.
    void Send(QEvent::Type type, Qt::MouseButton button, QPoint pos)
    {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
            held |= button;
        else if (type == QEvent::MouseButtonRelease)
            held &= ~Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }

    Log log;
    std::unique_ptr<TForm> form;
    TGraphicControl* a = nullptr;
    TGraphicControl* b = nullptr;
    QWidget* widget = nullptr;
    Qt::MouseButtons held = Qt::NoButton;
};

TEST_F(QtPointer, PressesMovesAndReleasesReachTheControlsInTheirPixels)
{
    Send(QEvent::MouseButtonPress, Qt::LeftButton, {15, 15});
    EXPECT_EQ(GetCaptureControl(), a);
    // While a holds the capture, the moves and the release over b go to a, in a's pixels.
    Send(QEvent::MouseMove, Qt::NoButton, {52, 13});
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {52, 13});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_EQ(log, (Log{"a down left 5,5", "a move 42,3", "a up left 42,3"}));

    // Without the capture the control under the pointer gets the mouse; the right button never
    // captures; Qt's double click is the second press of one.
    log.clear();
    Send(QEvent::MouseButtonPress, Qt::LeftButton, {51, 11});
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {51, 11});
    Send(QEvent::MouseButtonPress, Qt::RightButton, {11, 11});
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(QEvent::MouseButtonRelease, Qt::RightButton, {11, 11});
    Send(QEvent::MouseButtonDblClick, Qt::LeftButton, {12, 12});
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {12, 12});
    Send(QEvent::MouseMove, Qt::NoButton, {5, 5});
    EXPECT_EQ(log, (Log{"b down left 1,1", "b up left 1,1", "a down right 1,1", "a up right 1,1",
                        "a down left double 2,2", "a up left 2,2", "window move 5,5"}));
}

TEST_F(QtPointer, EnteringMovesAndLeavingTellsTheCapturingControl)
{
    QEnterEvent enter(QPointF(53, 14), QPointF(53, 14), QPointF(widget->mapToGlobal(QPoint(53, 14))));
    QApplication::sendEvent(widget, &enter);
    EXPECT_EQ(log, (Log{"b move 3,4"}));

    log.clear();
    a->SetMouseCapture(true);
    QCursor::setPos(widget->mapToGlobal(QPoint(3, 40)));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(widget, &leave);
    EXPECT_EQ(log, (Log{"a move -7,30"}));
}

TEST_F(QtPointer, ADisabledControlHearsNothingOfThePointer)
{
    // Qt tells the window of the pointer's coming over a disabled control; the move goes to
    // the window beneath.
    b->SetEnabled(false);
    QEnterEvent enter(QPointF(53, 14), QPointF(53, 14), QPointF(widget->mapToGlobal(QPoint(53, 14))));
    QApplication::sendEvent(widget, &enter);
    Send(QEvent::MouseButtonPress, Qt::LeftButton, {53, 14});
    EXPECT_EQ(log, (Log{"window move 53,14", "window down left 53,14"}));
}

// Another window activated in the middle of a press (Alt+Tab, a click elsewhere on the
// desktop), or a press whose release never came (another program took the pointer): the
// capturing control is let go at once with a release outside it, and the release Qt delivers
// later is a plain one.
TEST_F(QtPointer, APressCutOffByTheSystemIsLetGoOutsideTheControl)
{
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    QWidget other;
    other.setGeometry(300, 300, 50, 50);
    other.show();

    Send(QEvent::MouseButtonPress, Qt::LeftButton, {15, 15});
    ASSERT_EQ(GetCaptureControl(), a);
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(GetCaptureControl(), nullptr);
    Send(QEvent::MouseMove, Qt::NoButton, {52, 13});
    Send(QEvent::MouseButtonRelease, Qt::LeftButton, {52, 13});
    EXPECT_EQ(log, (Log{"a down left 5,5", "a up left -1,-1", "b move 2,3", "b up left 2,3"}));

    log.clear();
    widget->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
    Send(QEvent::MouseButtonPress, Qt::LeftButton, {15, 15});
    held = Qt::NoButton;  // its release went to another program
    Send(QEvent::MouseMove, Qt::NoButton, {52, 13});
    EXPECT_EQ(log, (Log{"a down left 5,5", "a up left -1,-1", "b move 2,3"}));
    EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(QtPointer, TheHintShowsAsATooltipWhereThePointerRests)
{
    b->SetHint("Open the project file");
    b->SetShowHint(true);
    const auto rest = [this](QPoint at) {
        Send(QEvent::MouseMove, Qt::NoButton, at);
        QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &help);
    };
    // Qt lets a tooltip go after a short fade, not at once.
    const auto gone = [] { return QTest::qWaitFor([] { return !QToolTip::isVisible(); }); };
    rest({55, 15});
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Open the project file");
    Send(QEvent::MouseMove, Qt::NoButton, {90, 50});
    EXPECT_TRUE(gone());  // gone when the pointer left the control
    rest({90, 50});
    EXPECT_TRUE(gone());
    rest({55, 15});
    ASSERT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), "Open the project file");
    QToolTip::hideText();
}

TEST_F(QtWindows, FilesDraggedOverTheWindowAreAskedForAndDroppedOnceTheDragEnds)
{
    TForm form;
    form.SetBounds(0, 0, 100, 60);
    form.Show();
    QWidget* widget = WidgetOf(form);
    EXPECT_FALSE(widget->acceptDrops());  // a form takes no files unless it says so
    form.SetAcceptFiles(true);
    EXPECT_TRUE(widget->acceptDrops());
    form.OnDragFiles = [](TObject*, const std::vector<std::string>& files, bool& accept) {
        accept = files.front().ends_with(".MVAproject");
    };
    std::vector<std::string> dropped;
    TPoint at;
    form.OnDropFiles = [&](TObject*, const std::vector<std::string>& files, int x, int y) {
        dropped = files;
        at = {x, y};
    };
    // What a file manager's drag brings: the files' addresses.
    const auto drag = [&](const std::vector<std::string>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(QPointF(20, 30), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        EXPECT_TRUE(drop.isAccepted());
        return true;
    };
    EXPECT_FALSE(drag({"/maps/notes.txt"}));
    EXPECT_TRUE(drag({"/maps/track.MVAproject", "/maps/terrain.tga"}));
    // The drop is handled once the dragging program has been told it succeeded.
    EXPECT_TRUE(dropped.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(dropped, (std::vector<std::string>{"/maps/track.MVAproject", "/maps/terrain.tga"}));
    EXPECT_EQ(at, Point(20, 30));
}

// The three choices of the main window on a shown, active window.
class QtKeys : public OnQt {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 300, 120);
        track = Make<TRadioButton>("Track", 10);
        perimeter = Make<TRadioButton>("Perimeter", 30);
        box = Make<TCheckBox>("POV Ray map", 50);
        track->SetChecked(true);
        box->SetChecked(true);
        exit = new TSpeedButton(&form);
        exit->SetBounds(200, 10, 40, 20);
        exit->SetCaption("E&xit");
        exit->OnClick = [this](TObject*) { clicks.push_back("Exit"); };
        form.Show();
        widget = WidgetOf(form);
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        clicks.clear();
    }

    template <typename Control>
    Control* Make(const std::string& caption, int top)
    {
        auto* control = new Control(&form);
        control->SetBounds(10, top, 113, 17);
        control->SetCaption(caption);
        control->OnClick = [this, control](TObject*) { clicks.push_back(control->Caption()); };
        return control;
    }

    // A key as X sends one held down, with the server's time stamps: a press, then a release
    // and a press again with one stamp at each repeat (marked as repeats, as Qt marks those it
    // finds, or not), then the release.
    void Hold(Qt::Key key, int repeats, bool marked)
    {
        const auto send = [&](QEvent::Type type, bool repeat) {
            QKeyEvent event(type, key, Qt::NoModifier, " ", repeat);
            event.setTimestamp(FTime);
            QApplication::sendEvent(widget, &event);
        };
        FTime += 1000;
        send(QEvent::KeyPress, false);
        FTime += 500;
        for (int i = 0; i < repeats; ++i, FTime += 40) {
            send(QEvent::KeyRelease, marked);
            send(QEvent::KeyPress, marked);
        }
        send(QEvent::KeyRelease, false);
    }

    TForm form;
    TRadioButton* track = nullptr;
    TRadioButton* perimeter = nullptr;
    TCheckBox* box = nullptr;
    TSpeedButton* exit = nullptr;
    QWidget* widget = nullptr;
    std::vector<std::string> clicks;

private:
    quint64 FTime = 0;
};

TEST_F(QtKeys, ArrowsMoveThroughTheRadioGroupAndTabBetweenTheStops)
{
    ASSERT_EQ(form.ActiveControl(), track);  // the first tab stop
    // Each arrow key goes to the neighbour, round at the ends, and checks it with a click.
    struct Step {
        Qt::Key key;
        TRadioButton* reached;
    };
    const Step steps[] = {
        {Qt::Key_Down, perimeter}, {Qt::Key_Down, track},      {Qt::Key_Left, perimeter},
        {Qt::Key_Up, track},       {Qt::Key_Right, perimeter},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(widget, step.key);
        EXPECT_EQ(form.ActiveControl(), step.reached);
        EXPECT_TRUE(step.reached->Checked());
        EXPECT_TRUE(step.reached->TabStop());
        TRadioButton* other = step.reached == track ? perimeter : track;
        EXPECT_FALSE(other->Checked());
        EXPECT_TRUE(box->Checked());  // the check box is no member of the group
    }
    EXPECT_EQ(clicks, (std::vector<std::string>{"Perimeter", "Track", "Perimeter", "Track", "Perimeter"}));

    // Tab leaves the group for the check box, and back (Qt's Backtab) lands on the checked radio
    // button; Qt's own focus chain takes no part.
    QTest::keyClick(widget, Qt::Key_Tab);
    EXPECT_EQ(form.ActiveControl(), box);
    QTest::keyClick(widget, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(form.ActiveControl(), perimeter);
    EXPECT_EQ(QApplication::focusWidget(), widget);
}

TEST_F(QtKeys, SpaceTogglesTheCheckBoxOnceHoweverLongItIsHeld)
{
    for (const bool marked : {true, false}) {
        SCOPED_TRACE(marked ? "repeats marked" : "repeats unmarked");
        box->SetFocus();
        box->SetChecked(true);
        clicks.clear();
        QTest::keyClick(widget, Qt::Key_Space);
        EXPECT_FALSE(box->Checked());
        Hold(Qt::Key_Space, 3, marked);
        // The last release acts once it is sure to be one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return box->Checked(); }));
        QTest::qWait(100);
        EXPECT_TRUE(box->Checked());
        EXPECT_EQ(clicks, (std::vector<std::string>{"POV Ray map", "POV Ray map"}));
    }
}

TEST_F(QtKeys, TypedCharactersReachTheAccelerators)
{
    box->SetFocus();
    QTest::keyClick(widget, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(widget, Qt::Key_X);  // plain letters too, where the focus takes none
    QTest::keyClick(widget, Qt::Key_Q);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Exit", "Exit"}));

    // An error in the click is shown once, and the loop goes on.
    RecordedBoxes recorded;
    exit->OnClick = [](TObject*) { throw EFOpenError("x"); };
    QTest::keyClick(widget, Qt::Key_X);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Cannot open file x.");
}

TEST_F(QtWindows, TheLoopRunsFromTheMainFormsShowingToItsCloseBox)
{
    TForm* form = nullptr;
    application->CreateForm(form);
    form->SetBounds(0, 0, 50, 50);
    auto* button = new TSpeedButton(form);
    button->SetBounds(0, 0, 20, 20);
    button->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EFOpenError("gone"); };
    RecordedBoxes recorded;
    bool shownAtStart = false;
    // Once the loop runs with the window shown: an error in a mouse handler is shown over the
    // main form and the loop goes on, and the window's close box ends it.
    application->OnStart = [&] {
        QWidget* widget = WidgetOf(*form);
        shownAtStart = widget && widget->isVisible();
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(widget->mapToGlobal(QPoint(5, 5))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        widget->close();
    };
    EXPECT_EQ(application->Run(), 0);
    EXPECT_TRUE(shownAtStart);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Cannot open file gone.");
    EXPECT_TRUE(recorded.boxes[0].withOwner);
    EXPECT_FALSE(form->Visible());
    EXPECT_FALSE(WidgetOf(*form)->isVisible());
}

}  // namespace
}  // namespace loamgraft
