#pragma once

// The class library's speed button: a windowless button with a picture of up to four cells side
// by side. It tracks a left press and clicks when the release comes back over it, and clicks on
// its accelerator key. How it looks is left to the classes built on it.
//
// Being windowless, it cannot hold the keyboard focus itself. With TabStop set it gets a stand-in
// (FocusStop): a windowed control of no size on the same parent, which takes the focus in the
// button's place in the tab order and hands the button its keys. The stand-in follows the
// button's Enabled and Visible, so a button that cannot be clicked cannot be focused either.

#include "Controls.h"

namespace loamgraft {

class TSpeedButton;

// The stand-in of a speed button in the tab order; it covers no pixel and takes no pointer.
class TSpeedButtonFocus final : public TWinControl {
public:
    explicit TSpeedButtonFocus(TSpeedButton& button);

    TSpeedButton* Button() const { return FButton.Get(); }

    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyUp(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    // Shows on the button: the focus is drawn there.
    void Invalidate() override;

protected:
    void DoEnter() override;
    void DoExit() override;

private:
    ComponentPointer<TSpeedButton> FButton;
};

enum class TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TWinControl* parent = nullptr);
    ~TSpeedButton() override;

    // The picture: NumGlyphs cells of equal width side by side. Writing it copies the given
    // picture (an empty one for null) and repaints.
    TBitmap* Glyph() { return &FGlyph; }
    void SetGlyph(const TBitmap* glyph);
    int NumGlyphs() const { return FNumGlyphs; }
    // Values outside 1 to 4 count as 1.
    void SetNumGlyphs(int count);
    // Down stays false on a button outside any group (GroupIndex 0).
    bool Down() const { return FDown; }
    void SetDown(bool down);
    int GroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int index) { FGroupIndex = index; }
    bool AllowAllUp() const { return FAllowAllUp; }
    void SetAllowAllUp(bool allow) { FAllowAllUp = allow; }
    bool Flat() const { return FFlat; }
    void SetFlat(bool flat) { FFlat = flat; }
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool transparent) { FTransparent = transparent; }
    TButtonLayout Layout() const { return FLayout; }
    void SetLayout(TButtonLayout layout) { FLayout = layout; }
    int Margin() const { return FMargin; }
    void SetMargin(int margin) { FMargin = margin; }
    int Spacing() const { return FSpacing; }
    void SetSpacing(int spacing) { FSpacing = spacing; }

    // Raises OnMouseDown; a left press on an enabled button starts tracking it.
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Raises OnMouseUp; ends the tracking and clicks when (X, Y) lies in 0 <= X < ClientWidth and
    // 0 <= Y <= ClientHeight.
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    // Clicks and takes the message when the character is the caption's accelerator and the
    // button is enabled, visible and on a parent that is showing.
    void CMDialogChar(TCMDialogChar& Message) override;

    // Whether a press is being tracked for a click.
    bool Tracking() const { return FTracking; }

    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;

    // Whether the Tab key stops at the button (through its stand-in); off by default, as the
    // class library's speed buttons take no focus.
    bool TabStop() const { return FFocusStop.Get() != nullptr; }
    void SetTabStop(bool tabStop);
    // The stand-in that holds the focus for the button, for its place in the tab order; null
    // without TabStop.
    TWinControl* FocusStop() const { return FFocusStop.Get(); }
    // The button has the keyboard focus (in the active window or not).
    bool Focused() const;
    // The focus is to be drawn: the button has it in the active window.
    bool FocusShown() const;

    // The keys the stand-in gets while it has the focus; a handler that sets Key to 0 has used
    // it. The speed button uses none.
    virtual void KeyDown(std::uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(std::uint16_t& Key, TShiftState Shift);
    // The button got or lost the focus; both repaint.
    virtual void DoEnter();
    virtual void DoExit();

private:
    ComponentPointer<TSpeedButtonFocus> FFocusStop;
    TBitmap FGlyph;
    int FNumGlyphs = 1;
    bool FDown = false;
    bool FTracking = false;
    int FGroupIndex = 0;
    bool FAllowAllUp = false;
    bool FFlat = false;
    bool FTransparent = true;
    TButtonLayout FLayout = TButtonLayout::blGlyphLeft;
    int FMargin = -1;
    int FSpacing = 4;
};

}  // namespace loamgraft
