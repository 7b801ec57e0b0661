// The number field on Qt: Qt's keys reach it as the tree's (the editing keys included), and the
// backend's clipboard is Qt's, in both directions.

#include "platform/ui/Edit.h"

#include "OnQt.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::OnQt;

// A number field alone on a shown, active window.
class QtEdit : public OnQt {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 200, 60);
        field = new TNumberEdit(&form);
        field->SetBounds(10, 10, 121, 21);
        form.Show();
        // The window's widget is made when the form is first shown; before Show, WidgetOf gives
        // null and the next line would dereference it.
        widget = WidgetOf(form);
        widget->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
        // Tests send their keys to the window's widget, not to the field, so the field must hold
        // the form's focus to receive them.
        ASSERT_EQ(form.ActiveControl(), field);
    }

    // Destroyed before the base fixture's application and backend, as derived members go first.
    TForm form;
    TNumberEdit* field = nullptr;
    QWidget* widget = nullptr;
};

TEST_F(QtEdit, QtsKeysTypeEditAndRefuseInPlace)
{
    QTest::keyClicks(widget, "-12a.5");
    EXPECT_EQ(field->Text(), "-12.5");
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        std::string text;
        std::size_t selStart, selLength;
    };
    // Each step starts from the state the last one left. From "-12.5", Backspace drops the 5, Home
    // and Delete take the minus sign, Shift+End selects all three characters, Left collapses that
    // to its start at 0, and Ctrl+A selects them again.
    const Step steps[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "-12.", 4, 0}, {Qt::Key_Home, Qt::NoModifier, "-12.", 0, 0},
        {Qt::Key_Delete, Qt::NoModifier, "12.", 0, 0},     {Qt::Key_End, Qt::ShiftModifier, "12.", 0, 3},
        {Qt::Key_Left, Qt::NoModifier, "12.", 0, 0},       {Qt::Key_A, Qt::ControlModifier, "12.", 0, 3},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        QTest::keyClick(widget, step.key, step.modifiers);
        EXPECT_EQ(field->Text(), step.text);
        EXPECT_EQ(field->SelStart(), step.selStart);
        EXPECT_EQ(field->SelLength(), step.selLength);
    }
}

TEST_F(QtEdit, CopyAndPasteGoThroughQtsClipboard)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    field->SetText("1500");
    field->SelectAll();
    QTest::keyClick(widget, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("1500"));

    // "1500" is still selected after the copy, so the paste replaces it, without the surrounding
    // blanks and line break.
    clipboard->setText(QStringLiteral("  -20.5\n"));
    QTest::keyClick(widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->Text(), "-20.5");
    // Text that is no number is refused whole: not even the leading "12" goes in.
    clipboard->setText(QStringLiteral("12 m"));
    QTest::keyClick(widget, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(field->Text(), "-20.5");

    // The backend's texts are windows-1252 both ways; what the code page lacks comes as "?".
    backend->SetClipboardText("caf\xE9");
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("caf\u00e9"));
    clipboard->setText(QString::fromUtf8("\u00e9\u20ac\u4e00"));
    EXPECT_EQ(backend->ClipboardText(), "\xE9\x80?");
}

TEST_F(QtEdit, ThePointerIsATextBeamOverTheField)
{
    // The field spans x 10 to 130 and y 10 to 30, so this point lies outside it and (20, 20)
    // inside. The last move shows that the arrow comes back on leaving.
    QTest::mouseMove(widget, QPoint(150, 50));
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
    QTest::mouseMove(widget, QPoint(20, 20));
    EXPECT_EQ(widget->cursor().shape(), Qt::IBeamCursor);
    QTest::mouseMove(widget, QPoint(150, 50));
    EXPECT_EQ(widget->cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace loamgraft
