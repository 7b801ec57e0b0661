#pragma once

// The skinned push button. On top of the speed button's click tracking it keeps its own idea of
// the pointer being over it (with events when that changes), can latch down on alternate left
// presses, starts a drag on the right button, and paints itself in one of two ways:
//
// - a glyph of 32 bits a pixel: the parent's picture beneath the button with one cell of the
//   glyph (normal, over, down, disabled) blended over it by its alpha, centred;
// - any other glyph: the look's chequer and bevel, the caption at the bottom and the whole
//   glyph above it, masked by its transparent colour, or embossed while disabled.
//
// Its state (FMouseInside, FPressed, Latched) changes only in the mouse handlers and the
// property writers; Paint only reads it.

#include <cstdint>
#include <functional>

#include "ButtonStyle.h"
#include "platform/ui/SpeedButton.h"

namespace loamgraft {

// Reports the new latch state; changing Latch changes nothing.
using TLatchEvent = std::function<void(TObject* Sender, bool& Latch)>;
// Asks whether a change may happen; Allow comes in true, false refuses.
using TAllowEvent = std::function<void(TObject* Sender, bool& Allow)>;

class TQuorlButton : public TSpeedButton {
public:
    // A 35 x 35 button on `parent`, which owns it. It is not opaque: every repaint starts from
    // the parent's picture beneath it.
    explicit TQuorlButton(TWinControl* parent = nullptr);
    ~TQuorlButton() override;

    // Inset of the caption box and of the glyph's vertical place in the classic look. A write
    // repaints even when the value stays.
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    // Kept for stored forms; the masked glyph takes its transparent colour from the glyph.
    TColor MaskColor() const { return FMaskColor; }
    void SetMaskColor(TColor color);
    // The looks for the pointer over the button, not over it, and the button pressed. The
    // button owns them; the writers copy the given style's values and repaint.
    TButtonStyle& OverStyle() { return FOverStyle; }
    const TButtonStyle& OverStyle() const { return FOverStyle; }
    void SetOverStyle(const TButtonStyle& style);
    TButtonStyle& NotOverStyle() { return FNotOverStyle; }
    const TButtonStyle& NotOverStyle() const { return FNotOverStyle; }
    void SetNotOverStyle(const TButtonStyle& style);
    TButtonStyle& DownStyle() { return FDownStyle; }
    const TButtonStyle& DownStyle() const { return FDownStyle; }
    void SetDownStyle(const TButtonStyle& style);
    // A right press starts dragging the button.
    bool CanDrag() const { return FCanDrag; }
    void SetCanDrag(bool canDrag) { FCanDrag = canDrag; }
    // A disabled button's glyph is embossed in face colours (classic look).
    bool DisableGrayed() const { return FDisableGrayed; }
    void SetDisableGrayed(bool grayed) { FDisableGrayed = grayed; }
    // Each left press toggles Latched; switching latching off unlatches.
    bool CanLatch() const { return FCanLatch; }
    void SetCanLatch(bool canLatch);
    // Writing shows the button down or up and raises OnLatchChanged, whatever CanLatch says.
    bool Latched() const { return FLatched; }
    void SetLatched(bool latched);
    // While set the button shows the over look, unless pressed, wherever the pointer is.
    bool MouseOver() const { return FMouseOver; }
    void SetMouseOver(bool mouseOver);
    // The edge colours derive from the parent's colour instead of being the system's.
    bool UseParentColor() const { return FUseParentColor; }
    void SetUseParentColor(bool use) { FUseParentColor = use; }
    // How far, per channel, the derived edge colours lie from the parent's colour.
    std::uint8_t ShadowStrength() const { return FShadowStrength; }
    void SetShadowStrength(std::uint8_t strength) { FShadowStrength = strength; }

    // The pointer is over the button, as its own tracking saw it.
    bool MouseInside() const { return FMouseInside; }
    // The button is drawn pressed.
    bool Pressed() const { return FPressed; }

    TNotifyEvent OnCursorOver;
    TNotifyEvent OnCursorLeft;
    TLatchEvent OnLatchChanged;
    TAllowEvent OnLatchChanging;

    // A left press shows the button down, or toggles the latch; a right press may start a drag.
    // Only a press that leaves the button down reaches the speed button (OnMouseDown, tracking).
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Tracks the pointer over the button, holding the mouse capture while it is inside.
    // Leaving a pressed, unlatched button releases it there, which clicks. Moves are not
    // passed on, so OnMouseMove is never raised.
    void MouseMove(TShiftState Shift, int X, int Y) override;
    // A left release brings a plain button up and counts the pointer as gone.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Takes the caption's accelerator while the button and its parent are visible.
    void CMDialogChar(TCMDialogChar& Message) override;
    // With the focus: Space shows the button down and clicks at its release, as a check box
    // does (a held Space repeats nothing); Enter clicks at its press.
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t& Key, TShiftState Shift) override;

protected:
    virtual void DoCursorOver();
    virtual void DoCursorLeft();
    virtual void DoLatchChanged(bool& Latch);
    // True unless OnLatchChanging refuses.
    virtual bool DoLatchChanging();

    void Paint() override;
    // Losing the focus lets a press of Space go without a click.
    void DoExit() override;

private:
    // Raises OnCursorOver or OnCursorLeft while the old value still holds, then stores and
    // repaints. False when a handler destroyed the button.
    bool SetMouseInside(bool inside);

    void DrawAlphaGlyph();
    // A colour moved ShadowStrength towards white or black on each channel.
    TColor ShadeColor(TColor color, bool lighter) const;
    void DrawChequered(TColor color);
    void DrawBevel(TCanvas& canvas, TBevelCut bevel);
    void DrawCaption(std::uint16_t flags);
    void DrawGlyph();
    void DrawGlyphMasked(int X, int Y);
    void DrawGlyphGrayed(int X, int Y);
    static TPixelFormat ScreenPixelFormat(TCanvas& canvas);
    void DrawDesignFrame();
    // The focus mark: a dotted frame just inside the button's cell, in its parent's text colour,
    // which stands out on the skinned panel.
    void DrawFocusMark();

    bool FMouseInside = false;
    bool FPressed = false;
    int FMargin = 1;
    TColor FHighlightColor = clBlack;
    TColor FShadowColor = clBlack;
    TColor FMaskColor = clBlack;
    TButtonStyle FOverStyle;
    TButtonStyle FNotOverStyle;
    TButtonStyle FDownStyle;
    bool FCanDrag = false;
    bool FDisableGrayed = true;
    bool FCanLatch = false;
    bool FLatched = false;
    bool FUseParentColor = true;
    bool FMouseOver = false;
    std::uint8_t FShadowStrength = 40;
    // The edge colours have yet to be derived from the parent.
    bool FColorsPending = true;
    // The Space key went down on the focused button and has not come up.
    bool FKeyPressed = false;
};

}  // namespace loamgraft
