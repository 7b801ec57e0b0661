#pragma once

// What the system draws into our bitmaps: text in its fonts, and the check box and radio button
// indicators in its look. GDI draws on a 32-bit DIB section holding a copy of the bitmap's
// pixels, which go back into the bitmap afterwards, converted to its format.

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/Backend.h"

namespace loamgraft::win32 {

// Text with the system's fonts: the font the canvas names ("MS Sans Serif", -11 pixels, as the
// forms give it, which the system maps onto what it has), without smoothing on bitmaps of fewer
// than 15 bits a pixel, where grey edges would turn into stray colours.
class GdiTextRenderer final : public TextRenderer {
public:
    GdiTextRenderer();
    ~GdiTextRenderer() override;
    GdiTextRenderer(const GdiTextRenderer&) = delete;
    GdiTextRenderer& operator=(const GdiTextRenderer&) = delete;

    int LineHeight(const TFont& font) override;
    int TextWidth(const TFont& font, std::string_view text) override;
    void DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                  std::string_view text) override;

private:
    // A font's handle (an HFONT), made once for each look asked for.
    void* FontOf(const TFont& font, bool smooth);

    // Name, height, styles, smoothing.
    using FontKey = std::tuple<std::string, int, unsigned, bool>;
    std::map<FontKey, void*> FFonts;
    // A memory device context for measuring (an HDC).
    void* FMeasuringDc;
};

// Indicators as the system's buttons show them: with the visual style where the program has
// one (unless `themed` is false), else in the classic look of DrawFrameControl. 13 x 13 pixels,
// as the system's buttons are at 100 %.
class SystemIndicatorPainter final : public IndicatorPainter {
public:
    explicit SystemIndicatorPainter(bool themed = true) : FThemed(themed) {}

    TPoint IndicatorSize(IndicatorKind kind) override;
    int CaptionGap(IndicatorKind kind) override;
    void DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state) override;
    void DrawFocusRect(TCanvas& canvas, const TRect& rect) override;

private:
    bool FThemed;
};

}  // namespace loamgraft::win32
