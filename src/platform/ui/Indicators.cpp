/*
 * Draws check box and radio button marks on a fixed grid of 13 pixels a side, and chooses which
 * painter draws them. CurrentIndicatorPainter asks the backend anew on every call and falls back
 * to one shared plain painter. That painter sorts each pixel of a radio button by its distance
 * from the centre, and builds a check box from two nested fills with the tick set over them.
 */
#include "Indicators.h"

#include "platform/graphics/Canvas.h"

namespace loamgraft {

namespace {

constexpr int kSide = 13;
constexpr int kGap = 4;

// The tick: for each of seven columns from the fourth, the top row of its three-pixel stroke.
constexpr int kTickTops[] = {5, 6, 7, 6, 5, 4, 3};

// Where a pixel of the 13 x 13 circle lies, from the squared distance of its centre to the
// circle's centre, in half pixels.
enum class Ring { Outside, Frame, Face, Dot };
Ring RingAt(int x, int y)
{
    // Doubling keeps the centre, pixel (6, 6), at zero in whole numbers. Along row 6, x = 0 gives
    // 144 (Frame), x = 1 gives 100 (Face) and x = 4 gives 16 (Dot); the corner (0, 0) gives 288
    // (Outside).
    const int dx = 2 * x - 12, dy = 2 * y - 12;
    const int d2 = dx * dx + dy * dy;
    if (d2 > 13 * 13)
        return Ring::Outside;
    if (d2 > 11 * 11)
        return Ring::Frame;
    return d2 <= 5 * 5 ? Ring::Dot : Ring::Face;
}

}  // namespace

TPoint PlainIndicatorPainter::IndicatorSize(IndicatorKind) { return {kSide, kSide}; }

int PlainIndicatorPainter::CaptionGap(IndicatorKind) { return kGap; }

void PlainIndicatorPainter::DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state)
{
    const TColor frame = clBtnShadow;
    const TColor face = state.pushed || !state.enabled ? clBtnFace : clWindow;
    const TColor mark = state.enabled ? clWindowText : clGrayText;
    const int x0 = rect.Left, y0 = rect.Top;
    if (kind == IndicatorKind::RadioButton) {
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                const Ring ring = RingAt(x, y);
                // Pixels outside the circle are left alone, so the background shows round it.
                if (ring == Ring::Outside)
                    continue;
                const TColor color = ring == Ring::Frame ? frame : ring == Ring::Dot && state.checked ? mark : face;
                canvas.SetPixels(x0 + x, y0 + y, color);
            }
        return;
    }
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(frame);
    canvas.FillRect(Bounds(x0, y0, kSide, kSide));
    canvas.Brush().SetColor(face);
    canvas.FillRect(Bounds(x0 + 1, y0 + 1, kSide - 2, kSide - 2));
    if (!state.checked)
        return;
    // The tick spans columns 3 to 9 and rows 3 to 9 of the box, inside the frame: its lowest
    // stroke, at column 5, starts at row 7 and ends at row 9.
    for (int column = 0; column < 7; ++column)
        for (int row = 0; row < 3; ++row)
            canvas.SetPixels(x0 + 3 + column, y0 + kTickTops[column] + row, mark);
}

void PlainIndicatorPainter::DrawFocusRect(TCanvas& canvas, const TRect& rect)
{
    if (rect.IsEmpty())
        return;
    auto invert = [&canvas](int x, int y) {
        // The pattern follows canvas coordinates, so the dots keep alternating round the corners.
        // Inverting a pixel twice restores it, so the loops below must visit each pixel once.
        if ((x + y) % 2 != 0)
            return;
        const TColor c = canvas.Pixels(x, y);
        if (c >= 0)
            canvas.SetPixels(x, y, c ^ 0xFFFFFF);
    };
    for (int x = rect.Left; x < rect.Right; ++x) {
        invert(x, rect.Top);
        // In a rectangle one pixel high, both edges are the same row, and a second pass would wipe
        // out the first.
        if (rect.Bottom - 1 > rect.Top)
            invert(x, rect.Bottom - 1);
    }
    // The corner rows were done above, so the sides leave them out.
    for (int y = rect.Top + 1; y < rect.Bottom - 1; ++y) {
        invert(rect.Left, y);
        if (rect.Right - 1 > rect.Left)
            invert(rect.Right - 1, y);
    }
}

IndicatorPainter& CurrentIndicatorPainter()
{
    static PlainIndicatorPainter plain;
    Backend* backend = CurrentBackend();
    IndicatorPainter* painter = backend ? backend->Indicators() : nullptr;
    return painter ? *painter : plain;
}

}  // namespace loamgraft
