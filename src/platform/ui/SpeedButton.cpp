#include "SpeedButton.h"

#include "Forms.h"

namespace loamgraft {

using enum TControlStyleItem;

TSpeedButtonFocus::TSpeedButtonFocus(TSpeedButton& button) : TWinControl(button.Parent()), FButton(&button)
{
    SetBounds(0, 0, 0, 0);
    SetTabStop(true);
    SetEnabled(button.Enabled());
    SetVisible(button.Visible());
}

void TSpeedButtonFocus::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    const ComponentPointer<TSpeedButtonFocus> self(this);
    TWinControl::KeyDown(Key, Shift);
    if (self && Key != 0 && FButton)
        FButton->KeyDown(Key, Shift);
}

void TSpeedButtonFocus::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    const ComponentPointer<TSpeedButtonFocus> self(this);
    TWinControl::KeyUp(Key, Shift);
    if (self && Key != 0 && FButton)
        FButton->KeyUp(Key, Shift);
}

void TSpeedButtonFocus::KeyPress(char& Key)
{
    TWinControl::KeyPress(Key);
    // The Space key's character belongs to the press, as on a check box; no accelerator.
    if (Key == ' ')
        Key = 0;
}

void TSpeedButtonFocus::Invalidate()
{
    if (FButton)
        FButton->Invalidate();
}

void TSpeedButtonFocus::DoEnter()
{
    const ComponentPointer<TSpeedButtonFocus> self(this);
    TWinControl::DoEnter();
    if (self && FButton)
        FButton->DoEnter();
}

void TSpeedButtonFocus::DoExit()
{
    const ComponentPointer<TSpeedButtonFocus> self(this);
    TWinControl::DoExit();
    if (self && FButton)
        FButton->DoExit();
}

TSpeedButton::TSpeedButton(TWinControl* parent) : TGraphicControl(parent)
{
    // The style leaves out csClickEvents, as MouseUp makes the click itself.
    SetControlStyle({csCaptureMouse, csDoubleClicks});
    SetBounds(Left(), Top(), 23, 22);
}

TSpeedButton::~TSpeedButton()
{
    // The stand-in is its parent's; it goes with the button unless the parent takes it along.
    if (FFocusStop && Parent() && !Parent()->ComponentState().Contains(TComponentStateItem::csDestroying))
        delete FFocusStop.Get();
}

void TSpeedButton::SetEnabled(bool enabled)
{
    TGraphicControl::SetEnabled(enabled);
    if (FFocusStop)
        FFocusStop->SetEnabled(enabled);
}

void TSpeedButton::SetVisible(bool visible)
{
    TGraphicControl::SetVisible(visible);
    if (FFocusStop)
        FFocusStop->SetVisible(visible);
}

void TSpeedButton::SetTabStop(bool tabStop)
{
    if (tabStop == TabStop() || !Parent())
        return;
    if (tabStop) {
        FFocusStop = new TSpeedButtonFocus(*this);
    } else {
        delete FFocusStop.Get();
        FFocusStop = nullptr;
    }
}

bool TSpeedButton::Focused() const { return FFocusStop && FFocusStop->Focused(); }

bool TSpeedButton::FocusShown() const
{
    const TForm* form = GetParentForm(this);
    return Focused() && form && form->Active();
}

void TSpeedButton::KeyDown(std::uint16_t&, TShiftState) {}

void TSpeedButton::KeyUp(std::uint16_t&, TShiftState) {}

void TSpeedButton::DoEnter() { Invalidate(); }

void TSpeedButton::DoExit() { Invalidate(); }

void TSpeedButton::SetGlyph(const TBitmap* glyph)
{
    if (glyph) {
        FGlyph.Assign(*glyph);
    } else {
        const TBitmap empty;
        // Assigning an empty picture keeps the FGlyph object in place, so pointers got from
        // Glyph() stay valid.
        FGlyph.Assign(empty);
    }
    Invalidate();
}

// A count out of range falls back to 1, not to the nearest bound: 5 gives 1, not 4.
void TSpeedButton::SetNumGlyphs(int count) { ChangeProperty(FNumGlyphs, count < 1 || count > 4 ? 1 : count); }

// The group index has to be set first: while it is 0, a true value is stored as false.
void TSpeedButton::SetDown(bool down) { ChangeProperty(FDown, down && FGroupIndex != 0); }

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    // The OnMouseDown handler may destroy the button.
    const ComponentPointer<TSpeedButton> self(this);
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (!self)
        return;
    if (Button == TMouseButton::mbLeft && Enabled())
        FTracking = true;
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    const ComponentPointer<TSpeedButton> self(this);
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!self || !FTracking)
        return;
    // Cleared before Click, since a handler may destroy the button there; no member is touched
    // afterwards.
    FTracking = false;
    // NOTE: the bottom edge counts as inside, the right edge does not.
    if (X >= 0 && X < ClientWidth() && Y >= 0 && Y <= ClientHeight())
        Click();
}

void TSpeedButton::CMDialogChar(TCMDialogChar& Message)
{
    TWinControl* parent = Parent();
    if (IsAccel(Message.CharCode, Caption()) && Enabled() && Visible() && parent && parent->Showing()) {
        Click();
        // Message is the caller's, so this write does not depend on the button having outlived
        // Click.
        Message.Result = 1;
    }
}

}  // namespace loamgraft
