/*
 * Turns mouse, Space, accelerator and arrow-key input into clicks on check boxes and radio
 * buttons, and paints both. Flags carry a press from its down event to its up event; a completed
 * press ends in ClickByUser, where the subclass's Toggle changes the state before the click is
 * raised. Focus changes and clicks may destroy the control, so a ComponentPointer is tested before
 * members are touched again. Painting reads the same flags through CurrentIndicatorState, which is
 * why changes to them are followed by Invalidate.
 */
#include "ButtonControls.h"

#include "Forms.h"
#include "Indicators.h"
#include "platform/graphics/TextLayout.h"

#include <algorithm>

namespace loamgraft {

using enum TControlStyleItem;
using enum TShiftStateItem;

TButtonControl::TButtonControl(TWinControl* parent, IndicatorKind kind) : TWinControl(parent), FKind(kind)
{
    // Mouse capture keeps moves and the release coming after the pointer leaves, which MouseMove
    // and MouseUp count on.
    SetControlStyle({csCaptureMouse, csSetCaption, csDoubleClicks});
    if (parent) {
        SetFont(parent->Font());
        SetColor(parent->Color());
    }
}

void TButtonControl::SetChecked(bool checked) { ChangeProperty(FChecked, checked); }

void TButtonControl::ClickByUser()
{
    const ComponentPointer<TButtonControl> self(this);
    Toggle();
    if (self)
        Click();
}

void TButtonControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft) {
        const ComponentPointer<TButtonControl> self(this);
        if (CanFocus())
            SetFocus();
        if (!self)
            return;
        FMouseHeld = true;
        FMousePushed = true;
        Invalidate();
    }
    TWinControl::MouseDown(Button, Shift, X, Y);
}

void TButtonControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (FMouseHeld) {
        const bool inside = ClientRect().Contains({X, Y});
        // Repaints only when the pointer crosses the control's edge, not on every move.
        if (inside != FMousePushed) {
            FMousePushed = inside;
            Invalidate();
        }
    }
    TWinControl::MouseMove(Shift, X, Y);
}

void TButtonControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (Button == TMouseButton::mbLeft && FMouseHeld) {
        const bool clicks = FMousePushed && ClientRect().Contains({X, Y});
        // The press is cleared before the click, so a click handler finds the control already
        // released; a release outside ends the press without a click.
        FMouseHeld = false;
        FMousePushed = false;
        Invalidate();
        if (clicks) {
            const ComponentPointer<TButtonControl> self(this);
            ClickByUser();
            if (!self)
                return;
        }
    }
    TWinControl::MouseUp(Button, Shift, X, Y);
}

void TButtonControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyDown(Key, Shift);
    // The key is passed by reference and the base class may have changed it; only a key that is
    // still Space pushes the control.
    if (Key != kKeySpace || Shift.Contains(ssAlt) || Shift.Contains(ssCtrl))
        return;
    Key = 0;
    // A held key repeats its KeyDown; the control stays pushed.
    if (!FKeyPushed) {
        FKeyPushed = true;
        Invalidate();
    }
}

void TButtonControl::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    TWinControl::KeyUp(Key, Shift);
    // Without a recorded push, for example after DoExit cleared it, releasing Space does not
    // click.
    if (Key != kKeySpace || !FKeyPushed)
        return;
    Key = 0;
    FKeyPushed = false;
    Invalidate();
    ClickByUser();
}

void TButtonControl::KeyPress(char& Key)
{
    TWinControl::KeyPress(Key);
    // The Space key's character is the push's, no accelerator.
    if (Key == ' ')
        Key = 0;
}

void TButtonControl::CMDialogChar(TCMDialogChar& Message)
{
    if (!IsAccel(Message.CharCode, Caption()) || !CanFocus())
        return;
    Message.Result = 1;
    const ComponentPointer<TButtonControl> self(this);
    SetFocus();
    if (self)
        ClickByUser();
}

void TButtonControl::CMMouseEnter()
{
    FHot = true;
    Invalidate();
    TWinControl::CMMouseEnter();
}

void TButtonControl::CMMouseLeave()
{
    FHot = false;
    Invalidate();
    TWinControl::CMMouseLeave();
}

void TButtonControl::DoEnter()
{
    Invalidate();
    TWinControl::DoEnter();
}

void TButtonControl::DoExit()
{
    // Losing the focus lets a key push go.
    FKeyPushed = false;
    Invalidate();
    TWinControl::DoExit();
}

IndicatorState TButtonControl::CurrentIndicatorState() const
{
    return {.checked = FChecked,
            .enabled = Enabled(),
            .pushed = Pushed(),
            .hot = FHot,
            .face = Color(),
            .ink = Font().Color()};
}

void TButtonControl::Paint()
{
    IndicatorPainter& painter = CurrentIndicatorPainter();
    TCanvas& canvas = *Canvas();
    const TPoint size = painter.IndicatorSize(FKind);
    // Centred vertically: a 13-pixel indicator in a 17-pixel control starts at y = (17 - 13) / 2 =
    // 2.
    painter.DrawIndicator(canvas, Bounds(0, (Height() - size.Y) / 2, size.X, size.Y), FKind, CurrentIndicatorState());

    const int textLeft = size.X + painter.CaptionGap(FKind);
    canvas.Font().Assign(Font());
    // The grey goes to the canvas's font, leaving the control's own colour as it was.
    if (!Enabled())
        canvas.Font().SetColor(clGrayText);
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    // Unclipped: the edge of a letter may reach left of the caption box, and the system's own
    // buttons draw it whole.
    TRect textArea{textLeft, 0, Width(), Height()};
    canvas.DrawText(Caption(), textArea, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOCLIP);

    const TForm* form = GetParentForm(this);
    if (!Focused() || !form || !form->Active())
        return;
    // The focus frame lies one pixel around the caption's text, or around the indicator when
    // there is no caption.
    TRect focus;
    if (Caption().empty()) {
        focus = Bounds(-1, (Height() - size.Y) / 2 - 1, size.X + 2, size.Y + 2);
    } else {
        TRect measured{0, 0, Width(), 0};
        // DT_CALCRECT draws nothing; it fits the rectangle to the text, whose size places the
        // frame.
        canvas.DrawText(Caption(), measured, DT_SINGLELINE | DT_CALCRECT);
        // Text 13 high in a 17-pixel control gives top = 2, so the frame spans y from 1 to 16.
        const int top = (Height() - measured.Height()) / 2;
        focus = {textLeft - 1, top - 1, textLeft + measured.Width() + 1, top + measured.Height() + 1};
    }
    painter.DrawFocusRect(canvas, IntersectRect(focus, ClientRect()));
}

// ---------------------------------------------------------------------------------------------

TRadioButton::TRadioButton(TWinControl* parent) : TButtonControl(parent, IndicatorKind::RadioButton)
{
    SetBounds(Left(), Top(), 113, 17);
}

void TRadioButton::SetChecked(bool checked)
{
    TButtonControl::SetChecked(checked);
    SetTabStop(checked);
    // Unchecking stops here, so the calls made by the loop below go no deeper than one level.
    if (!checked || !Parent())
        return;
    for (TControl* control : Parent()->Controls())
        if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && radio != this)
            radio->SetChecked(false);
}

void TRadioButton::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    TButtonControl::KeyDown(Key, Shift);
    const bool forward = Key == kKeyRight || Key == kKeyDown;
    if ((!forward && Key != kKeyLeft && Key != kKeyUp) || !Parent())
        return;
    Key = 0;
    std::vector<TRadioButton*> group;
    // This button is kept even when it cannot take the focus, so that it serves as the starting
    // point among the focusable ones.
    for (TWinControl* control : Parent()->TabList())
        if (auto* radio = dynamic_cast<TRadioButton*>(control); radio && (radio == this || radio->CanFocus()))
            group.push_back(radio);
    const auto count = static_cast<std::ptrdiff_t>(group.size());
    const std::ptrdiff_t at = std::find(group.begin(), group.end(), this) - group.begin();
    // Adding count before the second remainder keeps the index from going negative: of three
    // buttons, left from 0 gives -1, then 2; right from 2 gives 3, then 0.
    TRadioButton* next = group[static_cast<std::size_t>(((forward ? at + 1 : at - 1) % count + count) % count)];
    if (next == this)
        return;
    const ComponentPointer<TRadioButton> reached(next);
    next->SetFocus();
    // The click checks the reached button through Toggle, and its SetChecked unchecks this one.
    if (reached)
        reached->ClickByUser();
}

// ---------------------------------------------------------------------------------------------

TCheckBox::TCheckBox(TWinControl* parent) : TButtonControl(parent, IndicatorKind::CheckBox)
{
    // A check box is a tab stop whatever its state, whereas a radio button's SetChecked ties the
    // stop to the check.
    SetTabStop(true);
    SetBounds(Left(), Top(), 97, 17);
}

}  // namespace loamgraft
