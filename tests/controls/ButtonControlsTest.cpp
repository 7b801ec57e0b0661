/*
 * Checks radio buttons and check boxes that wrap a Qt button inside a control of their own. The
 * fixture holds a panel with a known colour and font, and makes controls on it whose clicks go
 * into one shared list. Mouse tests act on the inner Qt button, keyboard tests on the widget that
 * has the focus, and the results are read back through the wrapping control. Setting a state from
 * code leaves the click list alone, while mouse and arrow keys add to it.
 */
#include "platform/qt/ButtonControls.h"

#include "platform/qt/Panel.h"
#include "platform/qt/QtText.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

constexpr TColor kGround = RGB(43, 23, 19);
constexpr TColor kInk = RGB(255, 255, 225);

class ButtonControls : public ::testing::Test {
protected:
    // The panel gets its look before any control is made, so the controls can take colour and font
    // from it.
    ButtonControls()
    {
        window.SetBounds(0, 0, 300, 120);
        window.SetColor(kGround);
        window.Font().SetColor(kInk);
        window.Font().SetHeight(-11);
    }

    template <typename Control>
    Control& Make(QWidget* parent, const std::string& caption, int top)
    {
        // The parent widget owns the control and deletes it, so the tests may hold plain
        // references as long as the parent lives.
        auto* control = new Control(parent);
        control->SetBounds(10, top, 113, 17);
        control->SetCaption(caption);
        // The handler notes the caption at the time of the click, so a changed caption would show
        // in the list.
        control->OnClick = [this, control](TObject* sender) {
            EXPECT_EQ(sender, control);
            clicks.push_back(control->Caption());
        };
        return *control;
    }

    // The mouse goes to the inner Qt button, which covers the control and would get a real click.
    static void ClickOn(TButtonControl& control) { QTest::mouseClick(control.Button(), Qt::LeftButton); }

    TPanel window;
    std::vector<std::string> clicks;
};

TEST_F(ButtonControls, RadioButtonsOfOneParentExcludeEachOther)
{
    TRadioButton& track = Make<TRadioButton>(&window, "Track", 10);
    TRadioButton& perimeter = Make<TRadioButton>(&window, "Perimeter", 30);
    // This panel is a local child of the window. It is destroyed at the end of the test, before
    // the fixture's window, and so leaves the parent's list of children before the parent deletes
    // what remains.
    TPanel other(&window);
    TRadioButton& elsewhere = Make<TRadioButton>(&other, "Elsewhere", 0);
    window.show();
    track.SetChecked(true);
    elsewhere.SetChecked(true);
    EXPECT_TRUE(clicks.empty());  // setting Checked is no click

    struct Step {
        TRadioButton* clicked;
        bool track, perimeter;
    };
    const Step steps[] = {
        {&perimeter, false, true},
        {&perimeter, false, true},  // a checked one stays checked
        {&track, true, false},
    };
    // The states are checked after every click, since an error in one step could be hidden by the
    // next.
    for (const Step& step : steps) {
        ClickOn(*step.clicked);
        EXPECT_EQ(track.Checked(), step.track);
        EXPECT_EQ(perimeter.Checked(), step.perimeter);
        EXPECT_TRUE(elsewhere.Checked());  // on another parent
    }
    // The second click on Perimeter changes no state but still counts as a click, hence three
    // entries.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Perimeter", "Perimeter", "Track"}));

    // Checking from code clears the sibling too, just as a click does.
    perimeter.SetChecked(true);
    EXPECT_FALSE(track.Checked());
}

TEST_F(ButtonControls, TheKeyboardMovesThroughARadioGroupAndTogglesTheCheckBox)
{
    TRadioButton& track = Make<TRadioButton>(&window, "Track", 10);
    TRadioButton& perimeter = Make<TRadioButton>(&window, "Perimeter", 30);
    TCheckBox& box = Make<TCheckBox>(&window, "POV Ray map", 50);
    track.SetChecked(true);
    box.SetChecked(true);
    window.show();
    // Keyboard focus needs an active window, so the test waits for that before it sets the focus.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // The checked radio button is the group's one tab stop.
    EXPECT_TRUE(track.TabStop());
    EXPECT_FALSE(perimeter.TabStop());
    track.SetFocus();
    ASSERT_TRUE(track.Focused());

    // Each arrow key goes to the neighbour, round at the ends, and checks it with a click.
    struct Step {
        Qt::Key key;
        TRadioButton* reached;
    };
    // The group has two members, so a step past either end lands on the other one. From Track,
    // Down reaches Perimeter, the second Down wraps round to Track, and Left wraps back to
    // Perimeter. Up and Right then move without wrapping.
    const Step steps[] = {
        {Qt::Key_Down, &perimeter}, {Qt::Key_Down, &track}, {Qt::Key_Left, &perimeter},
        {Qt::Key_Up, &track},       {Qt::Key_Right, &perimeter},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        // The focus widget is asked for anew at each step, because the arrow key before has moved
        // the focus.
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(step.reached->Focused());
        EXPECT_TRUE(step.reached->Checked());
        // The tab stop moves along with the check mark, so Tab enters the group at the checked
        // button.
        EXPECT_TRUE(step.reached->TabStop());
        TRadioButton* other = step.reached == &track ? &perimeter : &track;
        EXPECT_FALSE(other->Checked());
        EXPECT_FALSE(other->TabStop());
        EXPECT_TRUE(box.Checked());  // the check box is no member of the group
    }
    // Five arrow keys give five clicks; the SetChecked calls at the start gave none.
    EXPECT_EQ(clicks, (std::vector<std::string>{"Perimeter", "Track", "Perimeter", "Track", "Perimeter"}));

    // Tab leaves the group for the check box, and back lands on the checked radio button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(box.Focused());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_TRUE(perimeter.Focused());
    // The step back left the focus on the radio button, so another Tab is needed before Space can
    // reach the check box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // Space toggles the check box.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_FALSE(box.Checked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(box.Checked());
}

TEST_F(ButtonControls, ACheckBoxTogglesOnEachClick)
{
    TCheckBox& box = Make<TCheckBox>(&window, "POV Ray map", 10);
    window.show();
    box.SetChecked(true);
    ClickOn(box);
    EXPECT_FALSE(box.Checked());
    ClickOn(box);
    EXPECT_TRUE(box.Checked());
    EXPECT_EQ(clicks.size(), 2u);
}

TEST_F(ButtonControls, TheQtButtonShowsCaptionFontAndColours)
{
    TRadioButton& radio = Make<TRadioButton>(&window, "Track", 10);
    TCheckBox& box = Make<TCheckBox>(&window, "POV Ray map", 30);
    // The casts give both pointers the common base type that the list in braces needs.
    for (TButtonControl* control : {static_cast<TButtonControl*>(&radio), static_cast<TButtonControl*>(&box)}) {
        SCOPED_TRACE(control->Caption());
        EXPECT_EQ(control->Font().Color(), kInk);  // taken from the parent
        EXPECT_EQ(control->Color(), kGround);
        QAbstractButton* button = control->Button();
        EXPECT_EQ(button->text(), ToQString(control->Caption()));
        EXPECT_EQ(button->palette().color(QPalette::WindowText), QColorOf(kInk));
        control->SetCaption("Perimeter");
        // A negative height gives the size in pixels without its sign: -14 becomes a pixel size of
        // 14.
        control->Font().SetHeight(-14);
        EXPECT_EQ(button->text(), "Perimeter");
        EXPECT_EQ(button->font().pixelSize(), 14);
    }
    // An unchecked radio button is no tab stop from the start, but a check box is.
    EXPECT_FALSE(radio.TabStop());
    EXPECT_TRUE(box.TabStop());
    radio.SetTabStop(true);
    EXPECT_EQ(radio.Button()->focusPolicy(), Qt::StrongFocus);

    // The Qt button covers the control, and the face around its box and caption is the
    // control's colour.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(box.Button()->geometry(), box.rect());
    const QImage picture = box.grab().toImage();
    // The control is 113 x 17, so this is pixel (112, 16), the bottom right corner, away from the
    // box and the caption.
    EXPECT_EQ(picture.pixelColor(box.Width() - 1, box.Height() - 1), QColorOf(kGround));
}

}  // namespace
}  // namespace loamgraft
