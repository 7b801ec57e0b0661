#include "QuorlPanel.h"

#include "MaskedDrawing.h"

#include "platform/graphics/Gdi.h"
#include "platform/graphics/Random.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace loamgraft {

using enum TShowBitmap;
using enum TBevelCut;

namespace {

// Copies wider or taller than this lie far beyond any screen; capping them keeps the sums of
// positions and sizes inside int whatever RandomMax says.
constexpr int kLargestCopy = 1 << 24;

struct DisplayContextDeleter {
    void operator()(TCanvas* dc) const { DeleteDC(dc); }
};

}  // namespace

TQuorlPanel::TQuorlPanel(TWinControl* parent) : TPanel(parent) {}

TQuorlPanel::~TQuorlPanel() = default;

void TQuorlPanel::SetSeed(std::uint16_t seed) { ChangeProperty(FSeed, seed); }

void TQuorlPanel::SetRandomMax(int value)
{
    if (value <= 0 || value <= FRandomMin)
        return;
    FRandomMax = value;
    Invalidate();
}

void TQuorlPanel::SetRandomMin(int value)
{
    if (value <= 0)
        return;
    // Only the designer keeps the range in order; at run time a program may set any minimum.
    if (ComponentState().Contains(TComponentStateItem::csDesigning) && value >= FRandomMax)
        return;
    FRandomMin = value;
    Invalidate();
}

void TQuorlPanel::SetShowBitmap(TShowBitmap show) { ChangeProperty(FShowBitmap, show); }

void TQuorlPanel::SetGlyph(const TBitmap* glyph)
{
    if (glyph) {
        FGlyph.Assign(*glyph);
    } else {
        const TBitmap empty;
        FGlyph.Assign(empty);
    }
    if (ComponentState().Contains(TComponentStateItem::csDesigning)) {
        FRandomMax = 2 * FGlyph.Width();
        FRandomMin = FGlyph.Width();
    }
    FMask = FGlyph.TransparentColor();
    Invalidate();
}

void TQuorlPanel::SetColorBevel(bool colorBevel) { ChangeProperty(FColorBevel, colorBevel); }

void TQuorlPanel::SetShadowStrength(std::uint8_t strength) { ChangeProperty(FShadowStrength, strength); }

void TQuorlPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    if (!FGlyph.Empty()) {
        const int gw = FGlyph.Width(), gh = FGlyph.Height();
        switch (FShowBitmap) {
        case sbCentered: DrawGlyphAt((Width() - gw) / 2, (Height() - gh) / 2, FGlyph, canvas); break;
        case sbTopLeft: DrawGlyphAt(1, 1, FGlyph, canvas); break;
        case sbTopRight: DrawGlyphAt(ClientWidth() - gw, 1, FGlyph, canvas); break;
        case sbTiled: DrawTiled(canvas); break;
        case sbAutoSize: canvas.StretchDraw(ClientRect(), FGlyph); break;
        case sbRandom: DrawScattered(canvas); break;
        }
    }
    int inset = 0;
    if (BevelOuter() != bvNone) {
        DrawBevelLines(canvas, BevelOuter(), 0);
        inset = BevelWidth();
    }
    if (BevelInner() != bvNone)
        DrawBevelLines(canvas, BevelInner(), inset);
}

void TQuorlPanel::DrawTiled(TCanvas& canvas)
{
    const int gw = FGlyph.Width(), gh = FGlyph.Height();
    // A picture without width or height would tile forever; it draws nothing.
    if (gw <= 0 || gh <= 0)
        return;
    const TRect r = ClientRect();
    // The last row and column start inside the face and are cut off at its edges; a face that
    // is an exact multiple of the picture still gets one more, wholly outside.
    const int rows = r.Bottom / gh, columns = r.Right / gw;
    for (int column = 0; column <= columns; ++column)
        canvas.Draw(column * gw, 0, FGlyph);
    if (canvas.Brush().Style() != TBrushStyle::bsSolid) {
        for (int row = 1; row <= rows; ++row)
            for (int column = 0; column <= columns; ++column)
                canvas.Draw(column * gw, row * gh, FGlyph);
        return;
    }
    // The tiles do not overlap and the face beneath them was filled in one colour, so every row
    // of tiles comes out as the first one did, whatever the copy mode: the others are copies.
    const TCopyMode copyMode = canvas.CopyMode();
    canvas.SetCopyMode(SRCCOPY);
    const TRect firstRow{0, 0, r.Right, gh};
    for (int row = 1; row <= rows; ++row)
        canvas.CopyRect(OffsetRect(firstRow, 0, row * gh), canvas, firstRow);
    canvas.SetCopyMode(copyMode);
}

void TQuorlPanel::DrawScattered(TCanvas& canvas)
{
    const int gw = FGlyph.Width(), gh = FGlyph.Height();
    if (gw <= 0 || gh <= 0)
        return;
    RandSeed = FSeed;
    int x = 0;
    while (x < ClientRect().Right) {
        // With RandomMin not below RandomMax every copy is RandomMin wide; every copy is at least
        // one pixel wide, so the row always ends.
        const int range = FRandomMax - FRandomMin;
        const int w = std::clamp(FRandomMin + Random(std::max(range, 0)), 1, kLargestCopy);
        // The copy keeps the picture's proportions; halves round to even.
        const double exactHeight = gh * (static_cast<double>(w) / gw);
        const int h = static_cast<int>(std::nearbyint(std::min<double>(exactHeight, kLargestCopy)));
        const int y = Random(Height() + h) - h / 2;
        canvas.StretchDraw({x, y, x + w, y + h}, FGlyph);
        x += w;
    }
}

void TQuorlPanel::DrawGlyphAt(std::int32_t X, std::int32_t Y, TBitmap& picture, TCanvas& canvas)
{
    if (FMasked)
        DrawMasked(canvas, X, Y, picture, FMask);
    else
        canvas.Draw(X, Y, picture);
}

void TQuorlPanel::DrawBevelLines(TCanvas& canvas, TBevelCut bevel, int inset)
{
    if (bevel == bvNone)
        return;
    TColor light = clWhite, shadow = clGray;
    if (FColorBevel) {
        // The canvas's brush holds the panel's Color since the face was filled.
        const TColor face = canvas.Brush().Color();
        shadow = BevelShade(face, false);
        light = BevelShade(face, true);
    }
    const TColor upperLeft = bevel == bvRaised ? light : shadow;
    const TColor lowerRight = bevel == bvRaised ? shadow : light;

    canvas.Pen().SetStyle(TPenStyle::psSolid);
    canvas.Pen().SetWidth(BevelWidth());
    const TColor penColor = canvas.Pen().Color();
    const TRect r = ClientRect();
    const int right = r.Right - 1 - inset, bottom = r.Bottom - 1 - inset, left = inset, top = inset;
    canvas.Pen().SetColor(lowerRight);
    const TPoint lowerRightEdge[] = {{right, top}, {right, bottom}, {left, bottom}};
    canvas.Polyline(lowerRightEdge);
    canvas.Pen().SetColor(upperLeft);
    const TPoint upperLeftEdge[] = {{left, bottom}, {left, top}, {right, top}};
    canvas.Polyline(upperLeftEdge);
    canvas.Pen().SetColor(penColor);
}

TColor TQuorlPanel::BevelShade(TColor color, bool lighter)
{
    if (Is256ColourDisplay())
        return lighter ? clWhite : clGray;
    return ShiftColor(color, FShadowStrength, lighter);
}

bool TQuorlPanel::Is256ColourDisplay()
{
    // The context is released on every way out, also when a query raises.
    const std::unique_ptr<TCanvas, DisplayContextDeleter> dc(CreateDCA("DISPLAY", "", "", nullptr));
    if (!dc)
        return false;
    return GetDeviceCaps(dc.get(), PLANES) * GetDeviceCaps(dc.get(), BITSPIXEL) == 8;
}

}  // namespace loamgraft
