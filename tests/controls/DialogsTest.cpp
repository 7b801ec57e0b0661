/*
 * Checks the file dialogs from the filter string through to the name they return. Filters written
 * as pairs of description and pattern are turned into Qt's form, then open and save dialogs are
 * run against answers lined up beforehand. The answering helper also records how each dialog
 * looked, so the tests can check title, filter and options after Execute has returned. A count of
 * unexpected windows shows whether anything else was asked.
 */
#include "platform/qt/Dialogs.h"

#include "platform/core/Files.h"
#include "platform/qt/Forms.h"

#include "TempDir.h"
#include "qt/ModalAnswers.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::ModalAnswers;
using test::TempDir;
using test::WriteFileBytes;

TEST(NameFiltersOf, TurnsBarSeparatedPairsIntoQtFilters)
{
    struct Case {
        std::string filter;
        QStringList expected;
    };
    // A description whose brackets already list the same patterns gets them rewritten with blanks;
    // one that lists others gets a second pair of brackets. An empty description leaves the bare
    // pattern. A description without a pattern gives no filter, and a bar at the end adds nothing.
    // The byte E8 is read as Windows-1252.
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

class FileDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        existing = (folder / "level.MVAproject").string();
        // The file must really be on the disk, since a question about replacing it could come up
        // only then.
        WriteFileBytes(existing, {1, 2, 3});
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
    // Both answers are set before Execute, which does not return until its dialog is closed. They
    // are used in order: the first dialog gets the name, the second is cancelled.
    answers.ChooseFile(existing).CancelFile();
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), existing);  // cancelling keeps the last name
    // The next lines read both elements, so a wrong count must stop the test here.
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
    // The name is only put together and no file is written, so the dialog has to accept it unseen.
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
    // The name has no extension, and it must come back as typed although the filter names one.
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
    // The flag is checked as well as the missing question, because it is what keeps Qt from
    // asking.
    EXPECT_FALSE(answers.seen[0].confirmsOverwrite);
    EXPECT_EQ(answers.seen[0].defaultSuffix, "");
    EXPECT_EQ(answers.seen[0].title, "Save As");  // Qt's own title when none is set
}

TEST_F(FileDialogs, NamesComeInTheSystemsEncodingSoTheFileOpens)
{
    // The mountain sign has no place in Windows-1252, so a name that went through that code page
    // would come back changed and find no file.
    const std::string name = (folder / "H\xC3\xB6he \xE2\x9B\xB0.tga").string();  // "Höhe ⛰.tga"
    WriteFileBytes(name, {7});
    TOpenDialog dialog(&owner);
    ModalAnswers answers;
    answers.ChooseFile(name);
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), name);
    const int handle = FileOpen(dialog.FileName(), 0);
    // A negative handle would mean that the file could not be opened.
    EXPECT_GE(handle, 0);
    FileClose(handle);
}

}  // namespace
}  // namespace loamgraft
