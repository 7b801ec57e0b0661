#pragma once

// The class library's panel: a windowed control that holds others, painted as a face in its
// colour with an outer and an inner bevel.

#include "Controls.h"

namespace loamgraft {

// Draws `width` nested one-pixel frames on the edge of `rect`, the top and left sides in
// `topColor`, the bottom and right in `bottomColor`, and shrinks the rectangle past them.
void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width);

class TPanel : public TCustomControl {
public:
    explicit TPanel(TWinControl* parent = nullptr);

    // Each writer repaints when the value changes.
    TBevelCut BevelInner() const { return FBevelInner; }
    void SetBevelInner(TBevelCut bevel);
    TBevelCut BevelOuter() const { return FBevelOuter; }
    void SetBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return FBevelWidth; }
    // Widths below 1 count as 1.
    void SetBevelWidth(int width);

protected:
    // The face in Color, the bevels in the system's highlight and shadow colours, and the
    // caption centred.
    void Paint() override;

private:
    TBevelCut FBevelInner = TBevelCut::bvNone;
    TBevelCut FBevelOuter = TBevelCut::bvRaised;
    int FBevelWidth = 1;
};

}  // namespace loamgraft
