#pragma once

// The class library's one-line edit, drawn by the tree itself like every other control: a sunken
// white field with the text in the control's font, a steady caret and the selection highlighted
// while the field has the focus in the active window. The window systems lend no child windows,
// so a field of the tree's own is the one that looks and behaves the same on every backend, at
// every display scale, and that the fake backend and the fuzzers can drive.
//
// The user's ways are a Windows edit's: typed characters replace the selection; Backspace,
// Delete, Left, Right, Home and End (with Shift they select, with Ctrl Left and Right go by
// words); Ctrl+A selects all; Ctrl+Z undoes the last change; Ctrl+C or Ctrl+Insert copy, Ctrl+X or Shift+Delete cut, Ctrl+V or
// Shift+Insert paste; a press places the caret, a drag selects, Shift and a press selects up to
// it, a double click selects all; coming to the field by the keyboard (Tab) selects all. Enter
// raises OnAccept and is used only when OnAccept is assigned, so that a form's other handling of
// Enter still works without it; Escape and the arrows up and down are left to the form.
//
// A refused character (one the field does not take, or one past MaxLength) changes nothing and
// the system beeps where it can. Like the library's controls by default, a new field takes its
// parent's font; later changes of the parent's font do not reach it.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "Controls.h"

namespace loamgraft {

class TEdit : public TWinControl {
public:
    explicit TEdit(TWinControl* parent = nullptr);

    // The text, 8-bit like every text of the window. SetText raises no OnChange (that is for the
    // user's changes), puts the caret at the start with nothing selected, so that the text shows
    // from its beginning, and may pass MaxLength.
    const std::string& Text() const { return FText; }
    void SetText(const std::string& text);

    // The most characters the user can make the text hold; 0 for no limit. Typing or pasting
    // past it is refused whole: a number cut short would be another number.
    std::size_t MaxLength() const { return FMaxLength; }
    void SetMaxLength(std::size_t length) { FMaxLength = length; }

    // The selection: its first character and its length; with nothing selected, SelStart is the
    // caret. Writing SelStart puts the caret there with nothing selected; writing SelLength
    // selects that many characters from SelStart and puts the caret at their end. Both are
    // clamped to the text.
    std::size_t SelStart() const { return std::min(FAnchor, FCaret); }
    std::size_t SelLength() const { return FAnchor > FCaret ? FAnchor - FCaret : FCaret - FAnchor; }
    void SetSelStart(std::size_t start);
    void SetSelLength(std::size_t length);
    std::string SelText() const { return FText.substr(SelStart(), SelLength()); }
    // Where the caret is: the end of the selection the user moved last.
    std::size_t CaretPos() const { return FCaret; }
    void SelectAll();
    void ClearSelection();

    // What the user's copy, cut and paste do, through the backend's clipboard (nothing without
    // a backend).
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    // Ctrl+Z: puts back the text and the selection from before the user's last change (a run of
    // typed characters is one change), raising OnChange; a second undo undoes the undo. SetText
    // forgets what there was to undo.
    bool CanUndo() const { return FUndo.has_value(); }
    void Undo();

    // The user changed the text.
    TNotifyEvent OnChange;
    // The user pressed Enter in the field.
    TNotifyEvent OnAccept;

    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void SetBounds(int left, int top, int width, int height) override;

    // The x of the gap before character `index` (0 to the text's length) in the field's pixels,
    // as the text is scrolled now; and the gap nearest to `x`.
    int CaretX(std::size_t index) const;
    std::size_t IndexAt(int x) const;

    // The edge around the field and the space between it and the text, in pixels.
    static constexpr int kBevel = 2;
    static constexpr int kMargin = 2;

protected:
    // Whether the field takes a typed character.
    virtual bool AcceptsChar(char c) const;
    // What a paste of `clipboard` inserts, or nothing when the field refuses it. A one-line
    // field takes the clipboard's first line without its control characters.
    virtual std::optional<std::string> PastedText(const std::string& clipboard) const;

    void Paint() override;
    void DoEnter() override;
    void DoExit() override;

private:
    // Replaces the selection with `text` as the user's change: refused (with a beep) past
    // MaxLength; raises OnChange when the text changed. `typed` joins it to a run of typed
    // characters just before it, which Undo takes back as one.
    bool ReplaceSelection(const std::string& text, bool typed = false);
    // Moves the caret to `index`; with `extend` the selection's other end stays where it was.
    void MoveCaret(std::size_t index, bool extend);
    std::size_t WordLeft() const;
    std::size_t WordRight() const;
    // Scrolls the text so that the caret shows, and no further than the text needs.
    void ScrollToCaret();
    int TextWidth(std::string_view text) const;
    int TextTop() const;
    // The caret and the selection show while the field has the focus in the active window.
    bool ShowsFocus() const;
    // Whether a shortcut of the clipboard or of the selection took the key.
    bool ClipboardKey(std::uint16_t key, TShiftState shift);
    void Change();

    struct State {
        std::string text;
        std::size_t anchor, caret;
    };

    std::string FText;
    std::size_t FMaxLength = 0;
    // What Undo puts back, and whether the last change was typed characters.
    std::optional<State> FUndo;
    bool FTyping = false;
    // The selection runs from the anchor to the caret, either way round.
    std::size_t FAnchor = 0;
    std::size_t FCaret = 0;
    // The text's pixels hidden left of the field.
    int FScroll = 0;
    // The left button is held after a press in the field: moves select.
    bool FSelecting = false;
    // The focus comes with a press, which places the caret itself.
    bool FFocusByMouse = false;
};

// A field for a number as the command line takes one (--range LOW:HIGH): it takes digits, the
// signs, the decimal point and the exponent's e or E, and refuses any other character in place.
// A paste is trimmed of the white space around it and refused whole when what is left holds any
// other character.
class TNumberEdit : public TEdit {
public:
    explicit TNumberEdit(TWinControl* parent = nullptr) : TEdit(parent) {}

    // The number the text spells, or nothing when it spells none (NumberOfText).
    std::optional<double> Value() const { return NumberOfText(Text()); }

    // A number as the command line reads LOW and HIGH of --range: an optional "+", then what
    // std::from_chars reads as a double (a "-", digits, a decimal point, an exponent), the whole
    // text and nothing around it, finite.
    static std::optional<double> NumberOfText(std::string_view text);
    // The characters such a number is written with.
    static bool IsNumberChar(char c);

protected:
    bool AcceptsChar(char c) const override { return IsNumberChar(c); }
    std::optional<std::string> PastedText(const std::string& clipboard) const override;
};

}  // namespace loamgraft
