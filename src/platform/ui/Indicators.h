#pragma once

// The tree's own look of check box and radio button indicators, for when the backend has none
// (as in tests): a square box and a round one, plainly drawn in the system colours.

#include "Backend.h"

namespace loamgraft {

class PlainIndicatorPainter final : public IndicatorPainter {
public:
    // A 13 x 13 box or circle; the caption starts 4 pixels after it.
    TPoint IndicatorSize(IndicatorKind kind) override;
    int CaptionGap(IndicatorKind kind) override;
    // Frame in clBtnShadow, face in clWindow (clBtnFace while pushed or disabled), the tick or
    // dot in clWindowText (clGrayText while disabled).
    void DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state) override;
    // Inverts every other pixel along the rectangle's edge, as a dotted line.
    void DrawFocusRect(TCanvas& canvas, const TRect& rect) override;
};

// What draws the indicators now: the backend's painter, else the plain one.
IndicatorPainter& CurrentIndicatorPainter();

}  // namespace loamgraft
