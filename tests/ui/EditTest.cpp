// The one-line field and the number field: typing, the editing keys, the selection by keys and by
// the mouse, characters and pastes refused in place, the clipboard, Enter, the focus by Tab, the
// numbers it reads against the command line's, and what it draws.

#include "platform/ui/Edit.h"

#include "cli/HeightFieldInput.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Forms.h"

#include "FakeBackend.h"

#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace loamgraft {
namespace {

using enum TMouseButton;
using enum TShiftStateItem;
using test::BackendScope;
using test::BlockText;
using test::FakeBackend;
using test::FakeWindow;
using test::TextScope;

// Text in blocks of 6 pixels a character, 10 a line: in a field 21 high the line starts at
// y = 5, and the first character at x = 4 (the two-pixel edge and the margin).
constexpr int kFirstX = TEdit::kBevel + TEdit::kMargin;
// While the text is not scrolled, the gap before character n lies at kFirstX + n * kCell: gap 3 is
// at 4 + 3 * 6 = 22.
constexpr int kCell = BlockText::kCellWidth;

// One key press with its modifiers. The default lets the tables write {kKeyBack} for a key pressed
// alone.
struct Key {
    std::uint16_t key;
    TShiftState shift = {};
};

// A shown, active form holding a number field, a plain field and a check box after them, with
// the focus on the number field.
class Edits : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 300, 100);
        // The order of creation is the tab order: number, plain, box. The tests that press Tab and
        // the check of the first focus at the end of SetUp depend on it.
        number = new TNumberEdit(&form);
        number->SetBounds(10, 10, 121, 21);
        plain = new TEdit(&form);
        plain->SetBounds(10, 40, 121, 21);
        box = new TCheckBox(&form);
        box->SetBounds(10, 70, 100, 17);
        box->SetCaption("E&xact");
        box->OnClick = [this](TObject*) { ++boxClicks; };
        // The cast gives both list elements the type TEdit*, without which the list's element type
        // could not be deduced. Both fields add to the one counter, so a test that uses both must
        // set it back in between, as Start does.
        for (TEdit* edit : {static_cast<TEdit*>(number), plain})
            edit->OnChange = [this, edit](TObject* sender) {
                EXPECT_EQ(sender, edit);
                ++changes;
            };
        // The fake window exists only once the form is shown, so it is fetched after Show. A fatal
        // failure here keeps the test body from running with a null window.
        form.Show();
        window = FakeBackend::WindowOf(form);
        ASSERT_NE(window, nullptr);
        window->events.ActiveChanged(true);
        ASSERT_EQ(form.ActiveControl(), number);
    }

    // `edit` holding `text` with the caret at `caret` (selecting to `anchor` when given), focused,
    // with no change counted.
    void Start(TEdit& edit, const std::string& text, std::size_t caret, std::size_t selected = 0)
    {
        // The order matters: SetText puts the caret at the start, and SetSelStart drops a
        // selection, so the text comes first and the length last. With a selection, `caret` is
        // where it begins and the caret ends up behind it: "1234", 1, 2 selects "23" with the
        // caret at 3. The counters are cleared last so that nothing done here is counted.
        edit.SetFocus();
        edit.SetText(text);
        edit.SetSelStart(caret);
        edit.SetSelLength(selected);
        changes = 0;
        backend.beeps = 0;
    }

    // The keys go in through the window, as a user's would, so the form's handling of keys such as
    // Tab and Enter and of accelerators takes part too.
    void Press(const std::vector<Key>& keys)
    {
        for (const Key& k : keys)
            window->PressKey(k.key, k.shift);
    }

    // The form's client point of (x, y) in `edit`.
    static TPoint At(const TEdit& edit, int x, int y = 10) { return {edit.Left() + x, edit.Top() + y}; }

    // The form is declared after the backend and the two scopes and is therefore destroyed before
    // them, while the window system and the text drawing it uses are still in place.
    FakeBackend backend;
    BackendScope scope{backend};
    TextScope text{backend.text};
    TForm form;
    // The form owns these three controls and frees them. The pointers are only for reaching them,
    // so a test that deletes one must not use its pointer afterwards.
    TNumberEdit* number = nullptr;
    TEdit* plain = nullptr;
    TCheckBox* box = nullptr;
    FakeWindow* window = nullptr;
    int changes = 0;
    int boxClicks = 0;
};

TEST_F(Edits, TypedCharactersReplaceTheSelectionAndTheNumberFieldRefusesTheRestInPlace)
{
    struct Case {
        bool numeric;
        std::string text;
        std::size_t caret, selected;
        std::string typed;
        std::string expected;
        std::size_t selStart;
        int beeps;
    };
    const Case cases[] = {
        {true, "", 0, 0, "-1.5e+3", "-1.5e+3", 7, 0}, {true, "", 0, 0, "1E-2", "1E-2", 4, 0},
        {true, "15", 1, 0, "0", "105", 2, 0},         {true, "1500", 0, 4, "9", "9", 1, 0},  // the selection goes
        {true, "12", 2, 0, "a", "12", 2, 1},          {true, "12", 1, 0, " ,x/", "12", 1, 4},
        {true, "12", 0, 2, "z", "12", 0, 1},  // a refused character keeps the selection too
        {true, "", 0, 0, "3a4", "34", 2, 1},          {false, "ab", 2, 0, "c d,\xE9", "abc d,\xE9", 7, 0},
        {false, "abc", 1, 1, "X", "aXc", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " + " + c.typed);
        TEdit& edit = c.numeric ? static_cast<TEdit&>(*number) : *plain;
        Start(edit, c.text, c.caret, c.selected);
        window->Type(c.typed);
        EXPECT_EQ(edit.Text(), c.expected);
        EXPECT_EQ(edit.SelStart(), c.selStart);
        // When nothing was accepted the old selection must still be there: "z" typed over the
        // selected "12" leaves both characters selected. Otherwise typing has replaced the
        // selection and left none.
        EXPECT_EQ(edit.SelLength(), c.text == c.expected ? c.selected : 0u);
        EXPECT_EQ(backend.beeps, c.beeps);
        // Each accepted character raises one change and each refused one beeps once, so "3a4"
        // gives 3 - 1 = 2 changes. An unchanged text is taken to mean that nothing was accepted,
        // so a new case must not type back the very text it replaces.
        EXPECT_EQ(changes, c.text == c.expected ? 0 : static_cast<int>(c.typed.size()) - c.beeps);
    }
}

TEST_F(Edits, ARefusedCharacterIsNoAcceleratorOfTheForm)
{
    Start(*number, "1", 1);
    // The field reports the character as used although it refuses it. If it did not, the form
    // would offer the "x" to its controls as an accelerator, and a typing slip would click
    // "E&xact".
    EXPECT_TRUE(window->events.CharTyped('x', {}));
    EXPECT_EQ(number->Text(), "1");
    EXPECT_EQ(boxClicks, 0);
    // With Alt it is one.
    EXPECT_TRUE(window->PressKey('X', {ssAlt}));
    EXPECT_EQ(boxClicks, 1);
}

TEST_F(Edits, EditingKeysMoveTheCaretSelectAndDelete)
{
    // selStart is the lower end of the selection whichever way it grew. Shift+Left twice from 5
    // gives start 3 and length 2.
    struct Case {
        const char* name;
        std::string text;
        std::size_t caret, selected;
        std::vector<Key> keys;
        std::string expected;
        std::size_t selStart, selLength;
    };
    const TShiftState shift{ssShift};
    const TShiftState ctrl{ssCtrl};
    const TShiftState ctrlShift{ssCtrl, ssShift};
    // Word moves stop where a word begins: from 8 in "ab cd ef" Ctrl+Left goes to 6 and then to 3.
    // The deletions cover the same stretch, so Ctrl+Backspace leaves the blank before "cd", while
    // Ctrl+Delete takes the blank after "ab" along with it. In the case that goes back over the
    // anchor, the caret runs 2, 3, 2, 1 while the anchor stays at 2, which leaves one character
    // selected from 1.
    const Case cases[] = {
        {"Backspace", "12345", 3, 0, {{kKeyBack}}, "1245", 2, 0},
        {"Backspace at the start", "12345", 0, 0, {{kKeyBack}}, "12345", 0, 0},
        {"Delete", "12345", 3, 0, {{kKeyDelete}}, "1235", 3, 0},
        {"Delete at the end", "12345", 5, 0, {{kKeyDelete}}, "12345", 5, 0},
        {"Backspace takes the selection", "12345", 1, 3, {{kKeyBack}}, "15", 1, 0},
        {"Delete takes the selection", "12345", 1, 3, {{kKeyDelete}}, "15", 1, 0},
        {"Left and Right", "12345", 2, 0, {{kKeyLeft}, {kKeyLeft}, {kKeyLeft}, {kKeyRight}}, "12345", 1, 0},
        {"Right stops at the end", "12", 2, 0, {{kKeyRight}}, "12", 2, 0},
        {"Home and End", "12345", 2, 0, {{kKeyHome}}, "12345", 0, 0},
        {"End", "12345", 2, 0, {{kKeyEnd}}, "12345", 5, 0},
        {"Shift+Left selects", "12345", 5, 0, {{kKeyLeft, shift}, {kKeyLeft, shift}}, "12345", 3, 2},
        {"Shift+Right selects", "12345", 1, 0, {{kKeyRight, shift}}, "12345", 1, 1},
        {"Shift+Home", "12345", 3, 0, {{kKeyHome, shift}}, "12345", 0, 3},
        {"Shift+End", "12345", 1, 0, {{kKeyEnd, shift}}, "12345", 1, 4},
        {"Shift+Left back over the anchor",
         "12345",
         2,
         0,
         {{kKeyRight, shift}, {kKeyLeft, shift}, {kKeyLeft, shift}},
         "12345",
         1,
         1},
        {"Left ends a selection at its start", "12345", 1, 3, {{kKeyLeft}}, "12345", 1, 0},
        {"Right ends a selection at its end", "12345", 1, 3, {{kKeyRight}}, "12345", 4, 0},
        {"Ctrl+A", "12345", 2, 0, {{'A', ctrl}}, "12345", 0, 5},
        {"Ctrl+A, then a digit", "12345", 2, 0, {{'A', ctrl}, {'7'}}, "7", 1, 0},
        {"Ctrl+Left by words", "ab cd ef", 8, 0, {{kKeyLeft, ctrl}, {kKeyLeft, ctrl}}, "ab cd ef", 3, 0},
        {"Ctrl+Right by words", "ab cd ef", 0, 0, {{kKeyRight, ctrl}}, "ab cd ef", 3, 0},
        {"Ctrl+Shift+Left selects a word", "ab cd", 5, 0, {{kKeyLeft, ctrlShift}}, "ab cd", 3, 2},
        {"Ctrl+Backspace takes a word", "ab cd", 5, 0, {{kKeyBack, ctrl}}, "ab ", 3, 0},
        {"Ctrl+Delete takes a word", "ab cd", 0, 0, {{kKeyDelete, ctrl}}, "cd", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(*plain, c.text, c.caret, c.selected);
        Press(c.keys);
        EXPECT_EQ(plain->Text(), c.expected);
        EXPECT_EQ(plain->SelStart(), c.selStart);
        EXPECT_EQ(plain->SelLength(), c.selLength);
        // A key that finds nothing to delete, or only moves the caret, raises no change. The count
        // of 1 holds because no case changes the text more than once; a case with two deletions
        // would need a count of its own.
        EXPECT_EQ(changes, c.text == c.expected ? 0 : 1);
    }
}

TEST_F(Edits, TheFieldUsesItsKeysAndLeavesTheOthersToTheForm)
{
    Start(*number, "12", 1);
    const std::uint16_t used[] = {kKeyLeft, kKeyRight, kKeyHome, kKeyEnd, kKeyBack, kKeyDelete};
    // The keys act one after the other on the same text. End puts the caret behind "12", Backspace
    // leaves "1", and Delete then finds nothing to take, yet the field still counts the key as
    // used and does not pass it on.
    for (const std::uint16_t key : used)
        EXPECT_TRUE(window->events.KeyDown(key, {}, 0)) << key;
    const std::uint16_t left[] = {kKeyUp, kKeyDown, kKeyEscape, kKeyReturn};
    for (const std::uint16_t key : left)
        EXPECT_FALSE(window->events.KeyDown(key, {}, 0)) << key;
    // Left is the field's own key only without Alt; with Alt it is left to the form.
    EXPECT_FALSE(window->events.KeyDown(kKeyLeft, {ssAlt}, 0));
}

TEST_F(Edits, EnterRaisesOnAcceptAndIsUsedOnlyWhenItIsAssigned)
{
    Start(*number, "15", 2);
    // With no OnAccept assigned Enter is reported as unused, so it stays free for the form.
    EXPECT_FALSE(window->PressKey(kKeyReturn));
    int accepted = 0;
    number->OnAccept = [&](TObject* sender) {
        EXPECT_EQ(sender, number);
        ++accepted;
    };
    EXPECT_TRUE(window->PressKey(kKeyReturn));
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(number->Text(), "15");
    EXPECT_EQ(changes, 0);
    // A handler may free the field.
    number->OnAccept = [&](TObject*) { delete number; };
    // The handler deletes the very field that holds it, so the field must not touch its own
    // members once the handler returns. `number` dangles from here on, and the form has to forget
    // its active control instead of keeping a pointer to a freed one.
    EXPECT_TRUE(window->PressKey(kKeyReturn));
    EXPECT_EQ(form.ActiveControl(), nullptr);
}

TEST_F(Edits, SetTextRaisesNoChangeAndPutsTheCaretAtTheStart)
{
    number->SetText("-20.5");
    EXPECT_EQ(number->Text(), "-20.5");
    EXPECT_EQ(number->SelStart(), 0u);
    EXPECT_EQ(number->SelLength(), 0u);
    // OnChange tells of the user's changes only, so a handler may set the text itself without
    // being raised again.
    EXPECT_EQ(changes, 0);
    // The program may set what the user could not type.
    number->SetText("abc");
    // The character rule is applied to typing and pasting, not to the text as such. Code that
    // reads the field must therefore be ready for a text that is no number.
    EXPECT_EQ(number->Text(), "abc");
}

TEST_F(Edits, MaxLengthRefusesTypingAndPastesPastIt)
{
    number->SetMaxLength(4);
    Start(*number, "123", 3);
    // The "4" fills the fourth place and the "5" is refused with a beep.
    window->Type("45");
    EXPECT_EQ(number->Text(), "1234");
    EXPECT_EQ(backend.beeps, 1);
    // Over a selection there is room.
    number->SetSelStart(1);
    number->SetSelLength(2);
    backend.clipboard = "99";
    window->PressKey('V', {ssCtrl});
    // The length is checked as it would be after the paste: 4 characters, less the 2 selected,
    // plus 2 pasted, is 4 again and fits.
    EXPECT_EQ(number->Text(), "1994");
    backend.clipboard = "555";
    window->PressKey('V', {ssCtrl});
    // Three more characters would make 7. The paste is refused whole, not cut to what fits, and
    // the caret stays at 3, behind the second "9".
    EXPECT_EQ(number->Text(), "1994");
    EXPECT_EQ(backend.beeps, 2);
    // Deleting is never refused.
    window->PressKey(kKeyBack);
    EXPECT_EQ(number->Text(), "194");
}

TEST_F(Edits, APasteIsTrimmedAndRefusedWholeWhenItHoldsAnythingButANumbersCharacters)
{
    struct Case {
        std::string clipboard;
        std::string expected;  // from "1|5", the caret at 1
        bool refused;
    };
    // Blanks, tabs and line ends are trimmed from both ends first, and only then is each character
    // looked at, so "1 000" is refused for its inner blank. The characters are all that is
    // checked, not the text that results: "-2.5e3" between 1 and 5 gives "1-2.5e35", which is no
    // number but is accepted. A clipboard with nothing left after trimming does nothing and does
    // not beep.
    const Case cases[] = {
        {"0", "105", false},      {"  -2.5e3\r\n", "1-2.5e35", false},
        {"\t+7 ", "1+75", false}, {"", "15", false},
        {" \n ", "15", false},    {"1 000", "15", true},
        {"1,5", "15", true},      {"12m", "15", true},
        {"inf", "15", true},      {"0x10", "15", true},
        {"2\n3", "15", true},     {"\xB2", "15", true},  // a superscript two
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clipboard);
        Start(*number, "15", 1);
        backend.clipboard = c.clipboard;
        window->PressKey('V', {ssCtrl});
        EXPECT_EQ(number->Text(), c.expected);
        EXPECT_EQ(backend.beeps, c.refused ? 1 : 0);
        EXPECT_EQ(changes, c.expected == "15" ? 0 : 1);
        // Pasting reads the clipboard and leaves it as it was, untrimmed, whether the paste is
        // taken or refused.
        EXPECT_EQ(backend.clipboard, c.clipboard);
    }
}

TEST_F(Edits, APasteReplacesTheSelectionAndAPlainFieldTakesTheFirstLine)
{
    Start(*number, "1500", 0, 4);
    backend.clipboard = "800";
    window->PressKey(kKeyInsert, {ssShift});
    EXPECT_EQ(number->Text(), "800");
    EXPECT_EQ(number->SelStart(), 3u);

    Start(*plain, "", 0);
    backend.clipboard = "Dune\tTrack\r\nsecond line";
    window->PressKey('V', {ssCtrl});
    // A plain field takes any characters, but it has a single line: the paste ends at the first
    // line break and the tab is dropped.
    EXPECT_EQ(plain->Text(), "DuneTrack");
    // The whole paste is one change, unlike typing, where each character raises its own.
    EXPECT_EQ(changes, 1);
}

TEST_F(Edits, CopyAndCutPutTheSelectionOnTheClipboard)
{
    struct Case {
        const char* name;
        Key key;
        std::string clipboard, text;
    };
    const Case cases[] = {
        {"Ctrl+C", {'C', {ssCtrl}}, "2.5", "-12.5e3"},
        {"Ctrl+Insert", {kKeyInsert, {ssCtrl}}, "2.5", "-12.5e3"},
        {"Ctrl+X", {'X', {ssCtrl}}, "2.5", "-1e3"},
        {"Shift+Delete", {kKeyDelete, {ssShift}}, "2.5", "-1e3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Characters 2 to 4 of "-12.5e3" are "2.5", so cutting them leaves "-1e3".
        Start(*number, "-12.5e3", 2, 3);
        backend.clipboard = "before";
        EXPECT_TRUE(window->PressKey(c.key.key, c.key.shift));
        EXPECT_EQ(backend.clipboard, c.clipboard);
        EXPECT_EQ(number->Text(), c.text);
        EXPECT_EQ(changes, c.text == "-12.5e3" ? 0 : 1);
        // With nothing selected the clipboard keeps what it holds.
        backend.clipboard = "before";
        // Setting the start also drops the selection that copying left in place. Shift+Delete must
        // then do nothing at all: were it to act as a plain Delete, it would take the "1" behind
        // the caret and leave "-e3".
        number->SetSelStart(1);
        window->PressKey(c.key.key, c.key.shift);
        EXPECT_EQ(backend.clipboard, "before");
        EXPECT_EQ(number->Text(), c.text);
    }
}

TEST_F(Edits, TabSelectsAllAndAClickPlacesTheCaret)
{
    number->SetText("1500");
    plain->SetText("Dune");
    window->PressKey(kKeyTab);
    ASSERT_EQ(form.ActiveControl(), plain);
    // Coming in by Tab, forwards or backwards, selects the whole text, so that the next character
    // typed replaces it.
    EXPECT_EQ(plain->SelStart(), 0u);
    EXPECT_EQ(plain->SelLength(), 4u);
    window->PressKey(kKeyTab, {ssShift});
    ASSERT_EQ(form.ActiveControl(), number);
    EXPECT_EQ(number->SelLength(), 4u);
    // A click into the other field gives it the focus with the caret where it went, nothing
    // selected: after the second character.
    const TPoint at = At(*plain, kFirstX + 2 * kCell + 1);
    window->Click(at.X, at.Y);
    ASSERT_EQ(form.ActiveControl(), plain);
    EXPECT_EQ(plain->SelStart(), 2u);
    // Focus given by a click must not select all as Tab does, or the place just clicked would be
    // lost.
    EXPECT_EQ(plain->SelLength(), 0u);
    // Losing the focus keeps the text and the selection.
    window->PressKey(kKeyTab);
    EXPECT_EQ(plain->Text(), "Dune");
    EXPECT_EQ(plain->SelStart(), 2u);
}

TEST_F(Edits, APressPutsTheCaretInTheNearestGap)
{
    Start(*number, "12345", 0);
    struct Case {
        int x;
        std::size_t caret;
    };
    // The caret goes to the nearer end of the 6-pixel cell that is hit: 2 pixels in is nearer gap
    // 0, and 11 pixels in is nearer gap 2 at 12 than gap 1 at 6. Points left of the text give the
    // first gap and points behind it the last, up to the field's outermost column, 120.
    const Case cases[] = {
        {0, 0},
        {kFirstX + 2, 0},
        {kFirstX + 3, 1},  // halfway goes right
        {kFirstX + kCell * 2 - 1, 2},
        {kFirstX + kCell * 5, 5},
        {120, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const TPoint at = At(*number, c.x);
        window->Click(at.X, at.Y);
        EXPECT_EQ(number->SelStart(), c.caret);
        EXPECT_EQ(number->SelLength(), 0u);
    }
}

TEST_F(Edits, ADragSelectsShiftExtendsAndADoubleClickSelectsAll)
{
    Start(*number, "12345", 0);
    const TPoint from = At(*number, kFirstX + 4 * kCell);
    const TPoint to = At(*number, kFirstX + 1 * kCell);
    window->Press(mbLeft, from.X, from.Y);
    window->Move(to.X, to.Y, {ssLeft});
    // The press at gap 4 sets the anchor and the move to gap 1 carries the caret, so the selection
    // covers 1 to 4 with the caret at its left end.
    EXPECT_EQ(number->SelStart(), 1u);
    EXPECT_EQ(number->SelLength(), 3u);
    EXPECT_EQ(number->CaretPos(), 1u);
    // Beyond the field's left edge, held by the capture, the selection runs to the start.
    window->Move(0, to.Y, {ssLeft});
    // The point is at 0 in the form while the field begins at 10, so this move reaches the field
    // only because the press captured the mouse. The anchor is still gap 4, hence a length of 4.
    EXPECT_EQ(number->SelStart(), 0u);
    EXPECT_EQ(number->SelLength(), 4u);
    window->Release(mbLeft, 0, to.Y);
    // Moves after the release select nothing more.
    window->Move(from.X, from.Y);
    EXPECT_EQ(number->SelLength(), 4u);

    const TPoint two = At(*number, kFirstX + 2 * kCell);
    window->Click(two.X, two.Y);
    const TPoint end = At(*number, kFirstX + 5 * kCell);
    window->Press(mbLeft, end.X, end.Y, {ssShift});
    window->Release(mbLeft, end.X, end.Y, {ssShift});
    // The plain click left caret and anchor at gap 2. A press with Shift moves only the caret, to
    // gap 5, and so selects 2 to 5.
    EXPECT_EQ(number->SelStart(), 2u);
    EXPECT_EQ(number->SelLength(), 3u);

    window->DoubleClick(two.X, two.Y);
    EXPECT_EQ(number->SelStart(), 0u);
    EXPECT_EQ(number->SelLength(), 5u);
}

TEST_F(Edits, CtrlZUndoesTheLastChangeAndARunOfTypingIsOne)
{
    const Key undo{'Z', {ssCtrl}};
    // Each case types typedFirst, presses the keys and types typedLast. If typedLast is not empty,
    // one more undo follows; otherwise the keys hold the undo themselves.
    struct Case {
        const char* name;
        std::string text;
        std::size_t caret, selected;
        std::string typedFirst;
        std::vector<Key> keys;
        std::string typedLast;
        std::string undone;
        std::size_t selStart, selLength;
    };
    // Moving the caret ends a run of typing: after "12", Left and "9" the text is "192", and one
    // undo takes back only the "9". Undoing a deletion or a replacement selects what came back, so
    // Backspace behind "1500" and an undo leave the last "0" selected. There is a single step to
    // go back, and a second undo reverses the first.
    const Case cases[] = {
        {"a run of typing", "", 0, 0, "123", {undo}, "", "", 0, 0},
        {"undo of the undo", "", 0, 0, "123", {undo, undo}, "", "123", 3, 0},
        {"typing elsewhere is a change of its own", "", 0, 0, "12", {{kKeyLeft}}, "9", "12", 1, 0},
        {"a deletion", "1500", 4, 0, "", {{kKeyBack}, undo}, "", "1500", 3, 1},
        {"typing over a selection", "1500", 0, 4, "8", {undo}, "", "1500", 0, 4},
        {"nothing to undo", "1500", 2, 0, "", {undo}, "", "1500", 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(*number, c.text, c.caret, c.selected);
        window->Type(c.typedFirst);
        Press(c.keys);
        window->Type(c.typedLast);
        if (!c.typedLast.empty())
            window->PressKey(undo.key, undo.shift);
        EXPECT_EQ(number->Text(), c.undone);
        EXPECT_EQ(number->SelStart(), c.selStart);
        EXPECT_EQ(number->SelLength(), c.selLength);
    }
    // Undo is a change by the user; the program's SetText leaves nothing to undo.
    Start(*number, "", 0);
    window->Type("5");
    changes = 0;
    window->PressKey('Z', {ssCtrl});
    EXPECT_EQ(changes, 1);
    number->SetText("7");
    // SetText forgets the stored step. Otherwise Ctrl+Z would bring back a text from before the
    // program put in its own.
    EXPECT_FALSE(number->CanUndo());
    window->PressKey('Z', {ssCtrl});
    EXPECT_EQ(number->Text(), "7");
    EXPECT_EQ(changes, 1);
}

TEST_F(Edits, ThePointerIsATextBeamOverAFieldAndWhileADragSelects)
{
    window->Move(200, 90);
    EXPECT_EQ(window->cursor, crDefault);
    const TPoint in = At(*number, 20);
    window->Move(in.X, in.Y);
    EXPECT_EQ(window->cursor, crIBeam);
    window->Press(mbLeft, in.X, in.Y);
    window->Move(250, 90, {ssLeft});
    // The point (250, 90) is outside both fields, yet the beam stays because the dragging field
    // holds the mouse.
    EXPECT_EQ(window->cursor, crIBeam);
    window->Release(mbLeft, 250, 90);
    // The release alone restores the pointer for what lies under it, with no further move needed.
    EXPECT_EQ(window->cursor, crDefault);
}

// Whether the command line takes `text` as LOW of --range, and as what.
std::optional<double> CommandLineNumber(const std::string& text)
{
    // Against the largest number, LOW is below HIGH whenever it is a number at all.
    CLI::App app;
    cli::HeightFieldOptions options;
    cli::AddHeightFieldOptions(app, options, true);
    // The text is joined to the option with "=", so that a leading minus, as in "-20", is read as
    // part of the value and not as another option. Any parse error, whether from the syntax or
    // from the range, comes back as nullopt.
    try {
        app.parse(std::vector<std::string>{"--range=" + text + ":1.7976931348623157e308"});
    } catch (const CLI::ParseError&) {
        return std::nullopt;
    }
    return options.range.low;
}

TEST(NumberEdit, ReadsANumberAsTheCommandLinesRangeDoes)
{
    struct Case {
        std::string text;
        std::optional<double> value;
    };
    // An empty value means that the text is no number. That includes numbers too large for a
    // double, such as 1e999, and texts with blanks around them: a paste trims those, but reading a
    // number does not.
    const Case cases[] = {
        {"0", 0.0},
        {"1500", 1500.0},
        {"-20", -20.0},
        {"+7", 7.0},
        {"2.5", 2.5},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0.25e2", -25.0},
        {"1E3", 1000.0},
        {"1e+3", 1000.0},
        {"1e-3", 0.001},
        {"007", 7.0},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"e5", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--5", std::nullopt},
        {"++5", std::nullopt},
        {"5-", std::nullopt},
        {"1e999", std::nullopt},
        {"-1e999", std::nullopt},
        {" 5", std::nullopt},
        {"5 ", std::nullopt},
        {"1,5", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        const std::optional<double> value = TNumberEdit::NumberOfText(c.text);
        EXPECT_EQ(value, c.value);
        // Each text is checked against the table and against the real option parser, so a change
        // to either rule alone makes the test fail.
        EXPECT_EQ(value, CommandLineNumber(c.text));
    }
    // The quirks of the command line's rule hold in the field too, whatever they are.
    for (const std::string text : {"+-5", "1e-400", "4.9e-324", "-1.7976931348623157e308"}) {
        // Two signs, a number too small for a double, and the smallest and the lowest doubles have
        // no expected value written down. Only the agreement of the two readers is required.
        SCOPED_TRACE(text);
        EXPECT_EQ(TNumberEdit::NumberOfText(text), CommandLineNumber(text));
    }
}

TEST(NumberEdit, TakesTheCharactersOfANumberOnly)
{
    std::string taken;
    // All byte values but zero are tried, in ascending order, so one comparison shows both that
    // the number characters are taken and that nothing else is. It also fixes the order of the
    // expected string, with "E" before "e".
    for (int c = 1; c < 256; ++c)
        if (TNumberEdit::IsNumberChar(static_cast<char>(c)))
            taken += static_cast<char>(c);
    EXPECT_EQ(taken, "+-.0123456789Ee");
}

TEST(NumberEdit, ValueIsTheNumberOfTheText)
{
    TNumberEdit edit;
    EXPECT_EQ(edit.Value(), std::nullopt);
    edit.SetText("-20");
    EXPECT_EQ(edit.Value(), -20.0);
    edit.SetText("1e");
    EXPECT_EQ(edit.Value(), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Drawing

class EditPixels : public Edits {
protected:
    // This hides the fixture's At for the tests below: it gives a pixel of the number field's own
    // canvas, counted from the field's corner, and not a point of the form.
    TColor At(int x, int y) const { return number->Canvas()->Pixels(x, y); }

    // How many of the field's pixels inside its edge have `color`.
    int Count(TColor color)
    {
        int count = 0;
        for (int y = 2; y < number->Height() - 2; ++y)
            for (int x = 2; x < number->Width() - 2; ++x)
                count += At(x, y) == ColorToRGB(color);
        return count;
    }

    void Paint()
    {
        number->Invalidate();
        number->PaintToCanvas();
    }
};

TEST_F(EditPixels, ASunkenWhiteFieldWithTheTextInItsFont)
{
    number->SetText("12");
    // The focus goes to the other field so that neither a caret nor a selection colours the pixels
    // checked below.
    plain->SetFocus();
    Paint();
    const int w = number->Width();
    const int h = number->Height();
    struct Fact {
        int x, y;
        TColor color;
    };
    // The field is 121 by 21. In each of the two rings of the edge the top and left sides are dark
    // and the bottom and right sides light, and the light sides own the two corners they share
    // with the dark ones. The last two entries are the first ink pixel of the "1" and the last one
    // of the "2".
    const Fact facts[] = {
        {0, 0, clBtnShadow},
        {w - 2, 0, clBtnShadow},
        {0, h - 2, clBtnShadow},
        {w - 1, 0, clBtnHighlight},
        {w - 1, h - 1, clBtnHighlight},
        {0, h - 1, clBtnHighlight},
        {1, 1, cl3DDkShadow},
        {w - 3, 1, cl3DDkShadow},
        {w - 2, 1, cl3DLight},
        {w - 2, h - 2, cl3DLight},
        {2, 2, clWindow},
        {w - 3, h - 3, clWindow},
        {kFirstX + 1, 5 + 2, clWindowText},
        {kFirstX + kCell + 4, 5 + 8, clWindowText},
    };
    for (const Fact& f : facts) {
        SCOPED_TRACE(std::to_string(f.x) + "," + std::to_string(f.y));
        EXPECT_EQ(At(f.x, f.y), ColorToRGB(f.color));
    }
    // A character's ink is a block 4 wide and 7 high within its cell, so two characters make 56
    // pixels.
    EXPECT_EQ(Count(clWindowText), 2 * 4 * 7);
    EXPECT_EQ(Count(clHighlight), 0);
}

TEST_F(EditPixels, TheFocusedFieldShowsTheSelectionAndASteadyCaret)
{
    // A paper apart from the highlight's white ink.
    constexpr TColor kPaper = RGB(255, 255, 230);
    number->SetColor(kPaper);
    Start(*number, "1234", 1, 2);
    Paint();
    // The selection: its cells filled with the highlight, its characters in the highlight's ink.
    const int top = 5;
    EXPECT_EQ(At(kFirstX + kCell, top), ColorToRGB(clHighlight));
    EXPECT_EQ(At(kFirstX + kCell + 1, top + 2), ColorToRGB(clHighlightText));
    // The counts split the text: "2" and "3" are drawn in the highlight's ink, "1" and "4" in the
    // normal one.
    EXPECT_EQ(Count(clHighlightText), 2 * 4 * 7);
    EXPECT_EQ(Count(clWindowText), 2 * 4 * 7);
    // The caret at the selection's end inverts the column it covers, the whole line high.
    const int caretX = kFirstX + 3 * kCell;
    // Gap 3 is at 4 + 18 = 22, the first column of the cell of the "4". Ink starts one column
    // further in, so the caret inverts nothing but paper here and the expected colour is the same
    // on each row.
    EXPECT_EQ(number->CaretX(3), caretX);
    for (int y = top; y < top + BlockText::kLineHeight; ++y)
        EXPECT_EQ(At(caretX, y), kPaper ^ 0xFFFFFF) << y;
    EXPECT_EQ(At(caretX, top - 1), kPaper);

    // The same picture whenever it is painted: no blinking.
    const TColor before = At(caretX, top);
    Paint();
    EXPECT_EQ(At(caretX, top), before);

    // Unfocused, or in a window that is not the active one: neither caret nor selection.
    window->events.ActiveChanged(false);
    Paint();
    EXPECT_EQ(Count(clHighlight), 0);
    EXPECT_EQ(At(caretX, top), kPaper);
}

TEST_F(EditPixels, TheWindowShowsTheCaretWhereSetTextPutsIt)
{
    Start(*number, "1234", 4);
    window->Paint();
    // This reads the window's picture, not the field's canvas, and nothing here asks for a
    // repaint. SetText has to ask for it itself, even if the text stays the same and only the
    // caret moves. Row 6 is within the line but above the ink.
    const auto shown = [&](int x) { return window->screen.Canvas()->Pixels(number->Left() + x, number->Top() + 6); };
    const TColor caret = ColorToRGB(clWindow) ^ 0xFFFFFF;
    EXPECT_EQ(shown(number->CaretX(4)), caret);
    // The same text: only the caret moves, to the start.
    number->SetText("1234");
    window->Paint();
    EXPECT_EQ(shown(kFirstX), caret);
    EXPECT_EQ(shown(kFirstX + 4 * kCell), ColorToRGB(clWindow));
}

TEST_F(EditPixels, ADisabledFieldHasGreyTextOnTheFace)
{
    number->SetText("12");
    number->SetEnabled(false);
    Paint();
    EXPECT_EQ(At(2, 2), ColorToRGB(clBtnFace));
    EXPECT_EQ(Count(clGrayText), 2 * 4 * 7);
    // Neither the normal ink nor the normal paper may be left anywhere inside the edge. The edge
    // itself keeps its colours, as the next check shows.
    EXPECT_EQ(Count(clWindowText) + Count(clWindow), 0);
    EXPECT_EQ(At(0, 0), ColorToRGB(clBtnShadow));
}

TEST_F(EditPixels, TheTextScrollsSoThatTheCaretStaysInSight)
{
    // 30 characters of 6 pixels do not fit in the 113 pixels between the margins.
    const std::string digits(30, '7');
    Start(*number, "", 0);
    window->Type(digits);
    // The right limit is 121 - 4 = 117. With the caret there behind 30 characters, the text begins
    // at 117 - 180 = -63, so CaretX may well be negative.
    const int right = number->Width() - kFirstX;
    EXPECT_EQ(number->CaretX(30), right);
    EXPECT_LT(number->CaretX(0), kFirstX);
    Paint();
    EXPECT_EQ(At(right, 6), ColorToRGB(clWindow) ^ 0xFFFFFF);
    // The text is drawn from where it starts, cut at the edge.
    ASSERT_FALSE(backend.text.lines.empty());
    EXPECT_EQ(backend.text.lines.back().x, number->CaretX(0));
    // Home shows the start again; End the end.
    window->PressKey(kKeyHome);
    EXPECT_EQ(number->CaretX(0), kFirstX);
    window->PressKey(kKeyEnd);
    EXPECT_EQ(number->CaretX(30), right);
    // Deleting from the end lets the text come back from the left, no blank beyond its end.
    for (int i = 0; i < 20; ++i)
        window->PressKey(kKeyBack);
    // Ten characters are left, 60 pixels wide, which fit into the 113. The scrolling must be gone
    // by then, although the caret would have been in sight without moving the text back.
    EXPECT_EQ(number->CaretX(0), kFirstX);
}

}  // namespace
}  // namespace loamgraft
