// File dialogs: the filter's entries, and what a dialog asks the window system for and keeps.

#include "platform/ui/Dialogs.h"

#include "platform/bytes/Errors.h"
#include "platform/ui/Forms.h"

#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::BackendScope;
using test::FakeBackend;

// The filter is cut at bars and read in pairs, a description and then patterns parted by
// semicolons, with blanks trimmed from the ends of both. A pair without patterns is dropped, but
// an empty description is kept. "No pattern||Next|*.n" gives the fields "No pattern", "", "Next"
// and "*.n", so only the second pair is left.
TEST(FileFiltersOf, SplitsBarSeparatedPairs)
{
    using Patterns = std::vector<std::string>;
    struct Case {
        std::string filter;
        std::vector<FileFilter> expected;
    };
    const Case cases[] = {
        {"MVA Project (*.MVAproject)|*.MVAproject",
         {{"MVA Project (*.MVAproject)", "*.MVAproject", Patterns{"*.MVAproject"}}}},
        {"POV ray map (*.tga)|*.tga|PNG height field (*.png)|*.png",
         {{"POV ray map (*.tga)", "*.tga", Patterns{"*.tga"}},
          {"PNG height field (*.png)", "*.png", Patterns{"*.png"}}}},
        {"Pictures|*.bmp;*.tga|All files (*.*)|*.*",
         {{"Pictures", "*.bmp;*.tga", Patterns{"*.bmp", "*.tga"}}, {"All files (*.*)", "*.*", Patterns{"*.*"}}}},
        {" Spaced | *.a ; *.b ", {{"Spaced", "*.a ; *.b", Patterns{"*.a", "*.b"}}}},
        {"|*.txt", {{"", "*.txt", Patterns{"*.txt"}}}},
        {"Text (*.txt)|*.txt|", {{"Text (*.txt)", "*.txt", Patterns{"*.txt"}}}},
        {"Lonely description", {}},
        {"No pattern||Next|*.n", {{"Next", "*.n", Patterns{"*.n"}}}},
        {"Only separators|;;", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileFiltersOf(c.filter), c.expected) << c.filter;
}

class FileDialogs : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the form goes while the scope and the backend it
    // refers to still exist. Keep this order when adding members.
    FakeBackend backend;
    BackendScope scope{backend};
    TForm owner;
};

TEST_F(FileDialogs, AnOpenDialogShowsItsSettingsOverItsFormAndKeepsTheNameChosen)
{
    owner.Show();
    auto* dialog = new TOpenDialog(&owner);
    dialog->SetFilter("MVA Project (*.MVAproject)|*.MVAproject");
    dialog->SetTitle("Open Mva Project file");
    // Answers are queued here and used up one for each Execute, in order. A file name stands for a
    // choice, nullopt for cancelling, which makes Execute return false.
    backend.AnswerFileDialog("/maps/level.MVAproject");
    backend.AnswerFileDialog(std::nullopt);
    EXPECT_TRUE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "/maps/level.MVAproject");
    EXPECT_FALSE(dialog->Execute());
    EXPECT_EQ(dialog->FileName(), "/maps/level.MVAproject");  // cancelling keeps the last name
    ASSERT_EQ(backend.dialogs.size(), 2u);
    const FakeBackend::DialogSeen& first = backend.dialogs[0];
    EXPECT_EQ(first.owner, owner.Peer());
    EXPECT_FALSE(first.options.forSaving);
    EXPECT_EQ(first.options.title, "Open Mva Project file");
    EXPECT_EQ(first.options.filter, "MVA Project (*.MVAproject)|*.MVAproject");
    EXPECT_EQ(first.options.fileName, "");
    // The next time it starts with the name chosen last.
    EXPECT_EQ(backend.dialogs[1].options.fileName, "/maps/level.MVAproject");
    EXPECT_EQ(backend.unexpectedDialogs, 0);
}

TEST_F(FileDialogs, ASaveDialogSaysSoAndAFormWithoutAWindowGivesNoOwner)
{
    // This dialog is on the stack, so it is destroyed before the fixture's form and is gone from
    // it by the time the form frees what it owns.
    TSaveDialog dialog(&owner);  // the form is not shown: no window yet
    backend.AnswerFileDialog("/maps/out");
    EXPECT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), "/maps/out");
    ASSERT_EQ(backend.dialogs.size(), 1u);
    EXPECT_TRUE(backend.dialogs[0].options.forSaving);
    EXPECT_EQ(backend.dialogs[0].options.title, "");  // the system's own
    EXPECT_EQ(backend.dialogs[0].owner, nullptr);
}

TEST(FileDialog, NeedsAWindowSystem)
{
    // A plain TEST has no fixture and so no BackendScope. The assertion stops the test if some
    // backend is still set, since the throw below is expected only without one. Throwing also
    // keeps this case apart from a cancelled dialog, which returns false.
    ASSERT_EQ(CurrentBackend(), nullptr);
    TOpenDialog dialog(nullptr);
    EXPECT_THROW(dialog.Execute(), EInvalidOperation);
}

}  // namespace
}  // namespace loamgraft
