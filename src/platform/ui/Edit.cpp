/*
 * Runs a one-line text field and its variant for numbers. Typing, pasting, cutting and deleting go
 * through ReplaceSelection, which checks the length, records what Undo restores and raises
 * OnChange; caret moves go through MoveCaret, which ends a run of typing. Both then scroll the
 * caret into view and ask for a repaint. Painting and the mouse handlers share CaretX, so a press
 * finds the gap where it was drawn. Positions are byte indexes into FText.
 */
#include "Edit.h"

#include "Backend.h"
#include "Forms.h"
#include "Panel.h"
#include "platform/bytes/NumberText.h"
#include "platform/bytes/Services.h"
#include "platform/graphics/TextLayout.h"

#include <cmath>
#include <utility>

namespace loamgraft {

using enum TControlStyleItem;
using enum TShiftStateItem;

namespace {

// The cast matters where char is signed: bytes from 0x80 up would be negative there, pass as below
// 0x20 and be dropped from the text.
bool IsControlChar(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
}

// Words for Ctrl+Left and Ctrl+Right: runs of anything but blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void RefuseInput()
{
    if (Backend* backend = CurrentBackend())
        backend->Beep();
}

}  // namespace

TEdit::TEdit(TWinControl* parent) : TWinControl(parent)
{
    SetControlStyle({csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque});
    SetTabStop(true);
    SetCursor(crIBeam);
    SetColor(clWindow);
    if (parent)
        SetFont(parent->Font());
    // This already runs TEdit's own SetBounds and so ScrollToCaret, which measures with the font;
    // the parent's font is therefore taken first.
    SetBounds(Left(), Top(), 121, 21);
}

void TEdit::SetText(const std::string& text)
{
    // The indexes go to 0 before the text changes, so none can point past the end of a shorter
    // one. With the caret at 0 a scroll of 0 is right without measuring.
    FAnchor = FCaret = 0;
    FScroll = 0;
    FUndo.reset();
    FTyping = false;
    FText = text;
    // The same text too: the caret and the selection moved.
    Invalidate();
}

void TEdit::SetSelStart(std::size_t start) { MoveCaret(std::min(start, FText.size()), false); }

void TEdit::SetSelLength(std::size_t length)
{
    const std::size_t start = SelStart();
    FAnchor = start;
    // The length is clamped before it is added, so a huge one cannot wrap around. With 10
    // characters, start 7 and length 5, 3 are left and the caret goes to 10.
    MoveCaret(start + std::min(length, FText.size() - start), true);
}

void TEdit::SelectAll()
{
    FAnchor = 0;
    MoveCaret(FText.size(), true);
}

void TEdit::ClearSelection() { ReplaceSelection({}); }

void TEdit::CopyToClipboard()
{
    Backend* backend = CurrentBackend();
    if (backend && SelLength() > 0)
        backend->SetClipboardText(SelText());
}

void TEdit::CutToClipboard()
{
    if (SelLength() == 0)
        return;
    CopyToClipboard();
    ReplaceSelection({});
}

void TEdit::PasteFromClipboard()
{
    Backend* backend = CurrentBackend();
    if (!backend)
        return;
    // PastedText has three outcomes: nothing means refused, with a beep; an empty string leaves
    // the text and the selection alone; any other string replaces the selection.
    const std::optional<std::string> text = PastedText(backend->ClipboardText());
    if (!text) {
        RefuseInput();
        return;
    }
    if (!text->empty())
        ReplaceSelection(*text);
}

bool TEdit::AcceptsChar(char c) const { return !IsControlChar(c); }

std::optional<std::string> TEdit::PastedText(const std::string& clipboard) const
{
    // Without a line break find_first_of gives npos and substr takes everything. Tabs go with the
    // other control characters: "a\tb\r\nc" becomes "ab".
    std::string line = clipboard.substr(0, clipboard.find_first_of("\r\n"));
    std::erase_if(line, IsControlChar);
    return line;
}

void TEdit::Undo()
{
    if (!FUndo)
        return;
    // Swapping the current state into FUndo is what lets a second Undo bring the change back.
    State before = std::exchange(*FUndo, State{FText, FAnchor, FCaret});
    FText = std::move(before.text);
    FAnchor = before.anchor;
    FCaret = before.caret;
    // The next typed character must record a state of its own instead of joining the run from
    // before the undo.
    FTyping = false;
    ScrollToCaret();
    Invalidate();
    Change();
}

bool TEdit::ReplaceSelection(const std::string& text, bool typed)
{
    const std::size_t start = SelStart();
    const std::size_t length = SelLength();
    // A replacement no longer than the selection passes even when SetText went beyond the limit,
    // so the user can still shorten such a text. With a limit of 5 and 8 characters, one typed
    // over two selected is taken, but one typed with nothing selected is refused.
    if (FMaxLength != 0 && text.size() > length && FText.size() - length + text.size() > FMaxLength) {
        RefuseInput();
        return false;
    }
    // Replacing the selection with equal text is no change: it raises no OnChange and leaves the
    // undo state alone.
    const bool changes = FText.compare(start, length, text) != 0;
    // Only the first character of a run saves the state. Typing "abc" into an empty field saves
    // the empty text once, and one Undo returns to it.
    if (changes && !(typed && FTyping))
        FUndo = State{FText, FAnchor, FCaret};
    // A typed character equal to the one it replaces starts no run, because no state was saved for
    // it; otherwise the next real change would skip its own.
    FTyping = typed && (changes || FTyping);
    FText.replace(start, length, text);
    FAnchor = FCaret = start + text.size();
    ScrollToCaret();
    Invalidate();
    // OnChange comes last, so that a handler sees the new text, caret and undo state, and can
    // itself call SetText.
    if (changes)
        Change();
    return true;
}

void TEdit::Change()
{
    if (OnChange)
        OnChange(this);
}

void TEdit::MoveCaret(std::size_t index, bool extend)
{
    // Typing somewhere else starts a change of its own.
    FTyping = false;
    // Callers may pass an index past the end, as the Right key does at the end of the text.
    FCaret = std::min(index, FText.size());
    if (!extend)
        FAnchor = FCaret;
    FAnchor = std::min(FAnchor, FText.size());
    ScrollToCaret();
    Invalidate();
}

// Blanks are skipped first, then the word: in "one two  " the caret goes from 9 over the blanks to
// 7 and on to 4, the start of "two".
std::size_t TEdit::WordLeft() const
{
    std::size_t at = FCaret;
    while (at > 0 && IsBlank(FText[at - 1]))
        --at;
    while (at > 0 && !IsBlank(FText[at - 1]))
        --at;
    return at;
}

// The order is the reverse of WordLeft's, so the caret lands on the start of the next word: in
// "one two" it goes from 0 to 3 and over the blank to 4.
std::size_t TEdit::WordRight() const
{
    std::size_t at = FCaret;
    while (at < FText.size() && !IsBlank(FText[at]))
        ++at;
    while (at < FText.size() && IsBlank(FText[at]))
        ++at;
    return at;
}

int TEdit::TextWidth(std::string_view text) const
{
    // Without the system's fonts nothing can be measured; the field's logic still runs (tests
    // of the tree, a form laid out without a window), with every gap at the text's start.
    TextRenderer* renderer = CurrentServices().text;
    return renderer && !text.empty() ? renderer->TextWidth(Font(), text) : 0;
}

int TEdit::CaretX(std::size_t index) const
{
    // The whole prefix is measured, not character by character. With 10 pixels scrolled away and a
    // prefix 30 wide, the gap is at 2 + 2 - 10 + 30 = 24.
    return kBevel + kMargin - FScroll + TextWidth(std::string_view(FText).substr(0, index));
}

std::size_t TEdit::IndexAt(int x) const
{
    // The gaps lie left to right: the first at or past x, or the one before it if nearer.
    std::size_t low = 0;
    std::size_t high = FText.size();
    // A binary search, which relies on CaretX not falling as the index grows; it measures a few
    // prefixes instead of every one.
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (CaretX(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    // With gaps at 4, 12 and 20 the search gives 12 for x = 7 and x = 9; 7 is nearer to 4 and
    // steps back, 9 stays. A tie stays with the right gap, and an x past the text gives its end.
    if (low > 0 && x - CaretX(low - 1) < CaretX(low) - x)
        --low;
    return low;
}

void TEdit::ScrollToCaret()
{
    // A field 121 wide has a view of 113 pixels. A caret at 150 then sets the scroll from 0 to 37,
    // which puts it at the view's right edge.
    const int view = std::max(0, Width() - 2 * (kBevel + kMargin));
    const int caret = TextWidth(std::string_view(FText).substr(0, FCaret));
    if (caret - FScroll > view)
        FScroll = caret - view;
    if (caret < FScroll)
        FScroll = caret;
    // No blank space right of the text while some of it is hidden at the left.
    FScroll = std::clamp(FScroll, 0, std::max(0, TextWidth(FText) - view));
}

void TEdit::SetBounds(int left, int top, int width, int height)
{
    TWinControl::SetBounds(left, top, width, height);
    // A new width changes how much text fits, so the old scroll may hide the caret or leave blank
    // space.
    ScrollToCaret();
}

void TEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        // Handlers run by SetFocus may destroy the field; `self` is then empty and no member may
        // be touched.
        const ComponentPointer<TEdit> self(this);
        if (!Focused() && CanFocus()) {
            // Set before SetFocus, so that DoEnter finds it and does not select all.
            FFocusByMouse = true;
            SetFocus();
            if (!self)
                return;
        }
        // FSelecting stays off here, so that moving with the button still held does not shrink the
        // full selection.
        if (Shift.Contains(ssDouble)) {
            SelectAll();
        } else {
            MoveCaret(IndexAt(X), Shift.Contains(ssShift));
            FSelecting = true;
        }
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TEdit::MouseMove(TShiftState Shift, int X, int Y)
{
    // An x outside the field gives a gap that is out of view, and MoveCaret scrolls to it:
    // dragging past an edge scrolls the text.
    if (FSelecting)
        MoveCaret(IndexAt(X), true);
    TWinControl::MouseMove(Shift, X, Y);
}

void TEdit::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft)
        FSelecting = false;
    TWinControl::MouseUp(Button, Shift, X, Y);
}

// Ctrl and Shift together match neither group and are not taken. A matching key counts as taken
// even if it had nothing to do, such as Ctrl+Z with nothing to undo.
bool TEdit::ClipboardKey(std::uint16_t key, TShiftState shift)
{
    const bool ctrl = shift.Contains(ssCtrl);
    const bool withShift = shift.Contains(ssShift);
    if (ctrl && !withShift) {
        switch (key) {
        case 'A': SelectAll(); return true;
        case 'C':
        case kKeyInsert: CopyToClipboard(); return true;
        case 'X': CutToClipboard(); return true;
        case 'V': PasteFromClipboard(); return true;
        case 'Z': Undo(); return true;
        default: return false;
        }
    }
    if (withShift && !ctrl) {
        switch (key) {
        case kKeyInsert: PasteFromClipboard(); return true;
        case kKeyDelete: CutToClipboard(); return true;
        default: return false;
        }
    }
    return false;
}

void TEdit::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    // The inherited handling goes first and can use the key up by setting it to 0.
    TWinControl::KeyDown(Key, Shift);
    // Keys with Alt belong to the form (accelerators, the system's menu).
    if (Key == 0 || Shift.Contains(ssAlt))
        return;
    const bool extend = Shift.Contains(ssShift);
    const bool ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
    case kKeyLeft:
        // Without Shift, a selection collapses to its left end rather than moving the caret by
        // one. The test for 0 is needed because the index is unsigned and would wrap.
        if (ctrl)
            MoveCaret(WordLeft(), extend);
        else if (!extend && SelLength() > 0)
            MoveCaret(SelStart(), false);
        else
            MoveCaret(FCaret > 0 ? FCaret - 1 : 0, extend);
        break;
    case kKeyRight:
        if (ctrl)
            MoveCaret(WordRight(), extend);
        else if (!extend && SelLength() > 0)
            MoveCaret(SelStart() + SelLength(), false);
        else
            MoveCaret(FCaret + 1, extend);
        break;
    case kKeyHome: MoveCaret(0, extend); break;
    case kKeyEnd: MoveCaret(FText.size(), extend); break;
    case kKeyBack:
        // With nothing selected, the anchor moves to select what is to go, and ReplaceSelection
        // then deletes it like any selection.
        if (SelLength() == 0 && FCaret > 0)
            FAnchor = ctrl ? WordLeft() : FCaret - 1;
        // Backspace belongs to the field even at the start of the text, where it deletes nothing.
        Key = 0;
        if (SelLength() > 0)
            ReplaceSelection({});
        return;
    case kKeyDelete:
        // Only Shift without Ctrl cuts; with both held, Delete goes on to remove up to the next
        // word.
        if (extend && !ctrl) {
            Key = 0;
            CutToClipboard();
            return;
        }
        if (SelLength() == 0 && FCaret < FText.size())
            FAnchor = ctrl ? WordRight() : FCaret + 1;
        Key = 0;
        if (SelLength() > 0)
            ReplaceSelection({});
        return;
    case kKeyReturn:
        // Unassigned, Enter goes on to the form (a default button, its own keys).
        if (!OnAccept)
            return;
        Key = 0;
        OnAccept(this);
        return;
    default:
        if (!ClipboardKey(Key, Shift))
            return;
        break;
    }
    // Reached by the cases that break, which have used the key. The others return after clearing
    // it themselves, or leave it set for the form.
    Key = 0;
}

void TEdit::KeyPress(char& Key)
{
    TWinControl::KeyPress(Key);
    // Control characters act through their keys (Backspace, Enter, Ctrl+V).
    if (Key == 0 || IsControlChar(Key))
        return;
    // Taken or refused, a typed character is the field's and no accelerator.
    const char typed = Key;
    Key = 0;
    if (AcceptsChar(typed))
        ReplaceSelection(std::string(1, typed), true);
    else
        RefuseInput();
}

void TEdit::DoEnter()
{
    // Coming by the keyboard selects all, so that what is typed replaces the text.
    if (!std::exchange(FFocusByMouse, false))
        SelectAll();
    Invalidate();
    TWinControl::DoEnter();
}

void TEdit::DoExit()
{
    // Otherwise moves after the focus has gone would go on changing the selection.
    FSelecting = false;
    Invalidate();
    TWinControl::DoExit();
}

bool TEdit::ShowsFocus() const
{
    const TForm* form = GetParentForm(this);
    return Focused() && form && form->Active();
}

int TEdit::TextTop() const
{
    TextRenderer* renderer = CurrentServices().text;
    return renderer ? (Height() - renderer->LineHeight(Font())) / 2 : kBevel;
}

void TEdit::Paint()
{
    TCanvas& canvas = *Canvas();
    const TRect whole = ClientRect();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Enabled() ? Color() : clBtnFace);
    canvas.FillRect(whole);

    // Sunken twice: the outer edge in shadow and highlight, the inner one in dark shadow and
    // light.
    TRect rect = whole;
    Frame3D(canvas, rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(canvas, rect, cl3DDkShadow, cl3DLight, 1);
    const TRect field = IntersectRect(rect, whole);
    const bool focus = ShowsFocus();
    if (FText.empty() && !focus)
        return;

    TextRenderer& renderer = CurrentTextRenderer();
    TBitmap& target = *canvas.Target();
    const int lineHeight = renderer.LineHeight(Font());
    const int top = TextTop();
    const int x = CaretX(0);
    const TColor ink = Enabled() ? Font().Color() : clGrayText;
    if (!FText.empty())
        renderer.DrawLine(target, Font(), ColorToRGB(ink), field, x, top, FText);
    if (!focus)
        return;
    if (SelLength() > 0) {
        const TRect selected =
            IntersectRect({CaretX(SelStart()), top, CaretX(SelStart() + SelLength()), top + lineHeight}, field);
        canvas.Brush().SetColor(clHighlight);
        canvas.FillRect(selected);
        // The whole line is drawn again from the same x and clipped to the selection, so the
        // highlighted characters lie exactly over the plain ones.
        renderer.DrawLine(target, Font(), ColorToRGB(clHighlightText), selected, x, top, FText);
    }
    // A steady caret, one pixel wide, that inverts what it covers so that it shows on the
    // selection too.
    const int caretX = CaretX(FCaret);
    if (caretX < field.Left || caretX >= field.Right)
        return;
    // Inverting relies on the background being filled anew at the start of Paint; inverting a
    // caret already drawn would wipe it out.
    for (int y = std::max(top, field.Top); y < std::min(top + lineHeight, field.Bottom); ++y)
        canvas.SetPixels(caretX, y, canvas.Pixels(caretX, y) ^ 0xFFFFFF);
}

// ---------------------------------------------------------------------------------------------

bool TNumberEdit::IsNumberChar(char c)
{
    // Characters are judged one by one, so unfinished text such as "1e" can be typed; Value gives
    // nothing until the whole spells a number.
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

std::optional<double> TNumberEdit::NumberOfText(std::string_view text)
{
    // The command line's rule for LOW and HIGH of --range.
    return ParseFiniteNumber(text);
}

std::optional<std::string> TNumberEdit::PastedText(const std::string& clipboard) const
{
    const auto first = clipboard.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos)
        return std::string();
    const auto last = clipboard.find_last_not_of(" \t\r\n\f\v");
    std::string text = clipboard.substr(first, last - first + 1);
    // Unlike the plain field, this one does not cut at a line break: " 1.5\r\n" gives "1.5", but
    // "1\n2" is refused whole.
    if (!std::all_of(text.begin(), text.end(), IsNumberChar))
        return std::nullopt;
    return text;
}

}  // namespace loamgraft
