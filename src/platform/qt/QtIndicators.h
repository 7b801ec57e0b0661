#pragma once

// Check boxes and radio buttons as Qt's style draws them, so that they look as Qt's own buttons
// do on the desktop.

#include "platform/ui/Backend.h"

namespace loamgraft {

class QtIndicatorPainter final : public IndicatorPainter {
public:
    TPoint IndicatorSize(IndicatorKind kind) override;
    int CaptionGap(IndicatorKind kind) override;
    // The style's box or circle, shaded from the control's face and ink as a Qt button whose
    // palette has them as its window and window-text colours.
    void DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state) override;
    // The style's focus frame around the caption, where Qt's buttons put it; styles that show
    // it only after the keyboard has moved the focus learn that from SetFocusFramesShown.
    void DrawFocusRect(TCanvas& canvas, const TRect& rect) override;

    void SetFocusFramesShown(bool shown) { FKeyboardFocus = shown; }

private:
    bool FKeyboardFocus = false;
};

}  // namespace loamgraft
