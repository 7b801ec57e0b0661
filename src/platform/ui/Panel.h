#pragma once

// The class library's panel: a windowed control that holds others, painted as a face in its
// colour with an outer and an inner bevel.

#include "Controls.h"

namespace loamgraft {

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
