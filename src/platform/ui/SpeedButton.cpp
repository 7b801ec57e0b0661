#include "SpeedButton.h"

namespace loamgraft {

using enum TControlStyleItem;

TSpeedButton::TSpeedButton(TWinControl* parent) : TGraphicControl(parent)
{
    SetControlStyle({csCaptureMouse, csDoubleClicks});
    SetBounds(Left(), Top(), 23, 22);
}

void TSpeedButton::SetGlyph(const TBitmap* glyph)
{
    if (glyph) {
        FGlyph.Assign(*glyph);
    } else {
        const TBitmap empty;
        FGlyph.Assign(empty);
    }
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(int count) { ChangeProperty(FNumGlyphs, count < 1 || count > 4 ? 1 : count); }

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
        Message.Result = 1;
    }
}

}  // namespace loamgraft
