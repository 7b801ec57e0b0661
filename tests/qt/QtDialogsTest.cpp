// Qt's file dialogs and message boxes as the tree asks for them: filters in Qt's form, names that
// are taken as they come, boxes of plain text with the asked icon, and only a fresh Enter or
// Escape answering them.

#include "platform/qt/QtDialogs.h"

#include "platform/bytes/Files.h"
#include "platform/ui/Dialogs.h"

#include "OnQt.h"
#include "TempDir.h"
#include "qt/ModalAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::ModalAnswers;
using test::OnQt;
using test::TempDir;
using test::WriteFileBytes;

TEST(NameFiltersOf, TurnsBarSeparatedPairsIntoQtFilters)
{
    struct Case {
        std::string filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"MVA Project (*.MVAproject)|*.MVAproject", {"MVA Project (*.MVAproject)"}},
        {"POV ray map (*.tga)|*.tga", {"POV ray map (*.tga)"}},
        // Qt separates patterns by blanks and finds them only in the last brackets.
        {"Pictures|*.bmp;*.tga|All files (*.*)|*.*", {"Pictures (*.bmp *.tga)", "All files (*.*)"}},
        {"Pictures (*.bmp;*.tga)|*.bmp;*.tga", {"Pictures (*.bmp *.tga)"}},
        {"Maps (*.tga)|*.tga;*.bmp", {"Maps (*.tga) (*.tga *.bmp)"}},
        {"|*.txt", {"*.txt"}},
        {"Text (*.txt)|*.txt|", {"Text (*.txt)"}},
        {"Lonely description", {}},
        {"No pattern|", {}},
        {"", {}},
        {"Cr\xE8me (*.c)|*.c", {QString::fromUtf8("Cr\xC3\xA8me (*.c)")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NameFiltersOf(c.filter), c.expected) << c.filter;
}

// The dialogs of a shown form, whose window they are shown over.
class FileDialogs : public OnQt {
protected:
    void SetUp() override
    {
        existing = (folder / "level.MVAproject").string();
        WriteFileBytes(existing, {1, 2, 3});
        owner.Show();
    }

    TempDir folder;
    std::string existing;
    TForm owner;
};

TEST_F(FileDialogs, AnOpenDialogShowsItsFilterAndTitleAndKeepsTheNameChosen)
{
    TOpenDialog dialog(&owner);
    dialog.SetFilter("MVA Project (*.MVAproject)|*.MVAproject");
    dialog.SetTitle("Open Mva Project file");
    ModalAnswers answers;
    answers.ChooseFile(existing).CancelFile();
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);  // cancelling keeps the last name
    ASSERT_EQ(answers.seen.size(), 2u);
    const ModalAnswers::Seen& first = answers.seen[0];
    EXPECT_EQ(first.title, "Open Mva Project file");
    EXPECT_EQ(first.nameFilters, QStringList{"MVA Project (*.MVAproject)"});
    EXPECT_FALSE(first.saving);
    EXPECT_FALSE(first.native);
    EXPECT_TRUE(first.owned);
    // The next time it starts with the name chosen last.
    EXPECT_EQ(answers.seen[1].selectedAtStart, QStringList{QString::fromStdString(existing)});
    EXPECT_EQ(answers.unexpected, 0);
}

TEST_F(FileDialogs, AnOpenDialogTakesANameThatDoesNotExist)
{
    TOpenDialog dialog(&owner);
    const std::string missing = (folder / "missing.MVAproject").string();
    ModalAnswers answers;
    answers.ChooseFile(missing);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), missing);
}

TEST_F(FileDialogs, ASaveDialogReplacesWithoutAskingAndAddsNoExtension)
{
    TSaveDialog dialog(&owner);
    dialog.SetFilter("MVA Project (*.MVAproject)|*.MVAproject");
    const std::string typed = (folder / "out").string();
    ModalAnswers answers;
    answers.ChooseFile(existing).ChooseFile(typed);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), typed);
    EXPECT_EQ(answers.unexpected, 0);  // no question before replacing the existing file
    ASSERT_EQ(answers.seen.size(), 2u);
    EXPECT_TRUE(answers.seen[0].saving);
    EXPECT_FALSE(answers.seen[0].confirmsOverwrite);
    EXPECT_EQ(answers.seen[0].defaultSuffix, "");
    EXPECT_EQ(answers.seen[0].title, "Save As");  // Qt's own title when none is set
}

// What the window asks of its dialogs: an open dialog that takes only existing files (Qt's
// own dialog then refuses any other name), one that starts in the folder of the name chosen
// last with no name selected, and a save dialog that adds the extension to a name without one
// but leaves a name with an extension alone.
TEST_F(FileDialogs, TheOptionsReachQtsDialog)
{
    TOpenDialog open(&owner);
    open.SetFileMustExist(true);
    open.SetFileName(existing);
    open.SetSelectFileName(false);
    TSaveDialog save(&owner);
    save.SetDefaultExt("MVAproject");
    const std::string typed = (folder / "gui_dem").string(), dotted = (folder / "gui.dem").string();
    ModalAnswers answers;
    answers.ChooseFile(existing).ChooseFile(typed).ChooseFile(dotted);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName(), existing);
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), typed + ".MVAproject");
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName(), dotted);
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[0].fileMode, QFileDialog::ExistingFile);
    EXPECT_EQ(answers.seen[0].directory, QFile::decodeName(folder.Path().string().c_str()));
    EXPECT_TRUE(answers.seen[0].selectedAtStart.isEmpty() ||
                answers.seen[0].selectedAtStart == QStringList{answers.seen[0].directory});
    EXPECT_EQ(answers.seen[1].fileMode, QFileDialog::AnyFile);
    EXPECT_EQ(answers.seen[1].defaultSuffix, "MVAproject");
    EXPECT_EQ(answers.unexpected, 0);
}

TEST_F(FileDialogs, NamesComeInTheSystemsEncodingSoTheFileOpens)
{
    const std::string name = (folder / "H\xC3\xB6he \xE2\x9B\xB0.tga").string();  // "Höhe ⛰.tga"
    WriteFileBytes(name, {7});
    TOpenDialog dialog(&owner);
    ModalAnswers answers;
    answers.ChooseFile(name);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), name);
    const int handle = FileOpen(dialog.FileName(), 0);
    EXPECT_GE(handle, 0);
    FileClose(handle);
}

// What the box showing now holds; it is answered with its OK button.
struct BoxShown {
    bool came = false;
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QWidget* parent = nullptr;
    Qt::TextFormat format = Qt::AutoText;
    QString label;
};

// Shows a box through MessageBoxA and reads it from its own event loop.
BoxShown ShowAndRead(void* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    BoxShown shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown.came = true;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.buttons = static_cast<int>(box->buttons().size());
        shown.parent = box->parentWidget();
        if (const auto* label = box->findChild<QLabel*>("qt_msgbox_label")) {
            shown.label = label->text();
            shown.format = label->textFormat();
        }
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_EQ(MessageBoxA(owner, text, caption, flags), IDOK);
    return shown;
}

using MessageBoxes = OnQt;

TEST_F(MessageBoxes, AreQtMessageBoxesWithOneOkButtonAndTheIconAskedFor)
{
    struct Case {
        unsigned flags;
        QMessageBox::Icon icon;
    };
    const Case cases[] = {
        {MB_OK, QMessageBox::NoIcon},
        {MB_OK | MB_ICONERROR, QMessageBox::Critical},
        {MB_OK | MB_ICONWARNING, QMessageBox::Warning},
        {MB_OK | MB_ICONINFORMATION, QMessageBox::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        const BoxShown shown = ShowAndRead(nullptr, "The displacement map isn't 257x257.", "Wrong size map", c.flags);
        ASSERT_TRUE(shown.came);
        EXPECT_EQ(shown.title, "Wrong size map");
        EXPECT_EQ(shown.text, "The displacement map isn't 257x257.");
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, 1);
        EXPECT_EQ(shown.parent, nullptr);
    }

    // A box of a form is shown over the form's window.
    TForm form;
    form.Show();
    const BoxShown owned = ShowAndRead(&form, "Out of memory.", "Loamgraft", MB_OK | MB_ICONERROR);
    ASSERT_TRUE(owned.came);
    EXPECT_EQ(owned.parent, WidgetOf(form));
}

TEST_F(MessageBoxes, ShowTheirTextAsPlainText)
{
    // File names may hold what Qt would take for markup: a tag, a line break, an entity; and a
    // title may hold Qt's mark of a modified document.
    const std::string text = "Cannot open file /maps/<b>x</b>.tga<br>&amp;.";
    const BoxShown shown = ShowAndRead(nullptr, text, "Loamgraft [<i>x</i>] [*]", MB_OK | MB_ICONERROR);
    ASSERT_TRUE(shown.came);
    EXPECT_EQ(shown.label, QString::fromStdString(text));
    EXPECT_EQ(shown.format, Qt::PlainText);
    EXPECT_EQ(shown.title, "Loamgraft [<i>x</i>] [*][*]");  // Qt shows "[*][*]" as "[*]"
}

TEST_F(MessageBoxes, OnlyAFreshEnterOrEscapeAnswersThem)
{
    // The repeats of Enter or Escape held down since before the box came leave it open.
    int repeatsSent = 0;
    bool openAfterRepeats = false;
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QKeyEvent repeat(QEvent::KeyPress, key, Qt::NoModifier, QString(), /*autorep=*/true);
            QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &repeat);
            ++repeatsSent;
        }
        // As X repeats a key: a release and a press at one moment.
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, 0, 0, 0, QString(), false, 1);
        release.setTimestamp(1234);
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &release);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, 0, 0, 0, QString(), false, 1);
        press.setTimestamp(1234);
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
        ++repeatsSent;
        openAfterRepeats = box->isVisible();
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
    EXPECT_EQ(MessageBoxA(nullptr, "The displacement map isn't 257x257.", "Wrong size map", MB_OK), IDOK);
    EXPECT_EQ(repeatsSent, 4);
    EXPECT_TRUE(openAfterRepeats);
}

}  // namespace
}  // namespace loamgraft
