#pragma once

// The class library's speed button: a windowless button with a picture of up to four cells side
// by side. It tracks a left press and clicks when the release comes back over it, and clicks on
// its accelerator key. How it looks is left to the classes built on it.

#include "Controls.h"

namespace loamgraft {

enum class TButtonLayout : std::uint8_t { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };

class TSpeedButton : public TGraphicControl {
public:
    explicit TSpeedButton(TWinControl* parent = nullptr);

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

private:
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
