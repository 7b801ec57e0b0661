/*
 * Checks how errors and messages become boxes on the screen, and how the application object runs
 * its forms. Exceptions thrown inside guarded handlers pass through the error text helper to a
 * message box handler that can be replaced. The tests either put a recording handler there or let
 * Initialize install the Qt boxes. A call that waits in an event loop, such as Run or MessageBoxA,
 * needs a zero timer set beforehand, because the code after the call gets no turn until the window
 * is closed.
 */
#include "platform/qt/Application.h"

#include "platform/core/Errors.h"
#include "platform/core/MessageBox.h"
#include "platform/qt/Controls.h"
#include "platform/qt/SpeedButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <new>

namespace loamgraft {
namespace {

// The defaulted comparison covers all fields, so a list of recorded boxes can be compared with the
// expected list in one check.
struct Box {
    std::string text, caption;
    unsigned flags;
    bool withOwner;
    friend bool operator==(const Box&, const Box&) = default;
};

// Records the message boxes instead of showing them.
class RecordedBoxes {
public:
    RecordedBoxes()
    {
        // The handler holds this, so the recorder must stay in place while it is installed.
        // Returning IDOK answers at once, as if the user had pressed the button, and the caller
        // does not wait.
        FPrevious = SetMessageBoxHandler([this](void* owner, const std::string& text, const std::string& caption, unsigned flags) {
            boxes.push_back({text, caption, flags, owner != nullptr});
            return IDOK;
        });
    }
    // The earlier handler comes back at the end of the scope, before the vector the lambda writes
    // to is gone.
    ~RecordedBoxes() { SetMessageBoxHandler(FPrevious); }

    std::vector<Box> boxes;

private:
    MessageBoxHandler FPrevious;
};

TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    struct Case {
        std::string message, shown;
    };
    // The full stop is 46 in the code table. A last character of 46 or below stays as it is, such
    // as the blank (32) or the closing bracket (41). A slash (47) or a letter gets a stop. The
    // byte E9 must count as 233; read as a signed char it would be negative and get none.
    const Case cases[] = {
        {"Cannot open file C:\\maps\\track.MVAproject", "Cannot open file C:\\maps\\track.MVAproject."},
        {"Out of memory", "Out of memory."},
        {"Already ends.", "Already ends."},
        {"Ends in a bracket)", "Ends in a bracket)"},  // ")" sorts before "."
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a slash/", "Ends in a slash/."},  // "/" sorts after "."
        {"Caf\xE9", "Caf\xE9."},                     // bytes above 127 sort after it too
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

class ApplicationObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        char* argv[] = {FName.data(), nullptr};
        application = std::make_unique<TApplication>(FArgc, argv);
    }
    // Initialize installs the real message boxes; later tests must not wait on one.
    void TearDown() override { SetMessageBoxHandler(nullptr); }

    std::unique_ptr<TApplication> application;

private:
    std::string FName = "loamgraft-test";
    int FArgc = 1;
};

TEST_F(ApplicationObject, ErrorsInHandlersBecomeTheErrorBox)
{
    application->SetTitle("Loamgraft");
    // The constructor also sets the global Application, through which other code reaches the
    // object.
    EXPECT_EQ(Application, application.get());
    RecordedBoxes recorded;
    // No form has been created yet, so the boxes below have no owner.
    CallGuarded([] { throw EFOpenError("C:\\x.MVAproject"); });
    CallGuarded([] { throw std::bad_alloc(); });
    CallGuarded([] { throw EInvalidGraphic(); });
    // File names come in the system's UTF-8 and are shown in the boxes' code page; a name that is
    // not UTF-8 at all is shown byte for byte.
    CallGuarded([] { throw EFOpenError("/maps/H\xC3\xB6he \xE2\x9B\xB0.tga"); });
    CallGuarded([] { throw EFCreateError("/maps/H\xF6he.MVAproject"); });
    // A function that throws nothing adds no box: six guarded calls leave five entries.
    CallGuarded([] {});
    const unsigned stop = MB_OK | MB_ICONERROR;
    // In the fourth box the two bytes C3 B6 shrink to the one byte F6, and the mountain sign,
    // which the code page lacks, becomes a question mark. The lone F6 of the fifth is not valid
    // UTF-8 and passes unchanged.
    EXPECT_EQ(recorded.boxes, (std::vector<Box>{{"Cannot open file C:\\x.MVAproject.", "Loamgraft", stop, false},
                                                {"Out of memory.", "Loamgraft", stop, false},
                                                {"Bitmap image is not valid.", "Loamgraft", stop, false},
                                                {"Cannot open file /maps/H\xF6he ?.tga.", "Loamgraft", stop, false},
                                                {"Cannot create file /maps/H\xF6he.MVAproject.", "Loamgraft", stop, false}}));
}

TEST_F(ApplicationObject, TheFirstFormIsTheMainOneAndRunEndsWhenItCloses)
{
    // CreateForm takes the pointer by reference and fills it in; the order of the two calls
    // decides which form is the main one.
    TCustomControl* form = nullptr;
    TCustomControl* second = nullptr;
    application->CreateForm(form);
    application->CreateForm(second);
    EXPECT_EQ(application->MainForm(), form);
    form->SetCaption("Loamgraft");
    EXPECT_EQ(form->windowTitle(), QString("Loamgraft"));
    // An error in a mouse handler of a shown window is shown, and the loop goes on.
    RecordedBoxes recorded;
    form->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EFOpenError("gone"); };
    // The timer fires once Run has started its loop, so the press and the close both happen inside
    // it. Without the close, Run would not return.
    QTimer::singleShot(0, [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(form->mapToGlobal(QPoint(1, 1))),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &press);
        form->close();
    });
    // The second form is not closed by the test, and Run returns all the same.
    EXPECT_EQ(application->Run(), 0);
    // This has to stop the test on a wrong count, because the next lines read the first element.
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Cannot open file gone.");
    EXPECT_TRUE(recorded.boxes[0].withOwner);  // owned by the main form
}

TEST_F(ApplicationObject, MessageBoxesAreQtMessageBoxesWithOneOkButton)
{
    application->Initialize();
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    // MessageBoxA waits in its own loop, so the lambda that reads and answers the box is queued
    // first. The values are copied out because the box is gone when the call returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A failed ASSERT leaves the lambda, not the test; the checks after the call then see the
        // starting values.
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBoxA(nullptr, "The displacement map isn't 257x257.", "Wrong size map", MB_OK), IDOK);
    EXPECT_EQ(title, "Wrong size map");
    EXPECT_EQ(text, "The displacement map isn't 257x257.");
    EXPECT_EQ(icon, QMessageBox::NoIcon);
    EXPECT_EQ(buttons, 1);
}

TEST_F(ApplicationObject, MessageBoxesShowTheirTextAsPlainText)
{
    // File names may hold what Qt would take for markup: a tag, a line break, an entity.
    application->Initialize();
    const std::string text = "Cannot open file /maps/<b>x</b>.tga<br>&amp;.";
    QString shown;
    // Any value but PlainText will do as a start, so that a lambda that stops early fails the
    // check below.
    Qt::TextFormat format = Qt::AutoText;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // Qt gives this object name to the label that holds the main text of a QMessageBox.
        const auto* label = box->findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        shown = label->text();
        format = label->textFormat();
        box->button(QMessageBox::Ok)->click();
    });
    MessageBoxA(nullptr, text, "Loamgraft [<i>x</i>]", MB_OK | MB_ICONERROR);
    EXPECT_EQ(shown, QString::fromStdString(text));
    // The label returns its source string in any format, so equal text alone would not prove that
    // the tags are shown literally. The format does.
    EXPECT_EQ(format, Qt::PlainText);
}

TEST_F(ApplicationObject, OnlyAFreshEnterOrEscapeAnswersABox)
{
    // The repeats of Enter or Escape held down since before the box came leave it open.
    application->Initialize();
    int repeatsSent = 0;
    bool openAfterRepeats = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), /*autorep=*/true);
            // Keys go to the widget with the focus, as from a real keyboard, and to the box itself
            // when nothing in it has the focus.
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &repeat);
            ++repeatsSent;
        }
        openAfterRepeats = box->isVisible();
        // A fresh press must follow the repeats, or the box would stay open and MessageBoxA would
        // not return.
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "The displacement map isn't 257x257.", "Wrong size map", MB_OK), IDOK);
    EXPECT_EQ(repeatsSent, 3);
    EXPECT_TRUE(openAfterRepeats);
}

TEST_F(ApplicationObject, TypedCharactersReachTheAcceleratorsOfTheActiveWindow)
{
    application->Initialize();
    TCustomControl window;
    window.SetBounds(0, 0, 80, 40);
    auto* button = new TSpeedButton(&window);
    button->SetCaption("E&xit");
    int clicks = 0;
    button->OnClick = [&](TObject*) { ++clicks; };
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Both Alt+X and a plain X press the button, while Q belongs to no caption, so three keys make
    // two clicks.
    QTest::keyClick(&window, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(&window, Qt::Key_X);
    QTest::keyClick(&window, Qt::Key_Q);
    EXPECT_EQ(clicks, 2);

    // An error in the click is shown once, and the loop goes on.
    RecordedBoxes recorded;
    // The recorder was installed after Initialize and so replaces the Qt boxes; otherwise this
    // error would open a box that nobody answers.
    button->OnClick = [](TObject*) { throw EFOpenError("x"); };
    QTest::keyClick(&window, Qt::Key_X);
    ASSERT_EQ(recorded.boxes.size(), 1u);
    EXPECT_EQ(recorded.boxes[0].text, "Cannot open file x.");
}

}  // namespace
}  // namespace loamgraft
