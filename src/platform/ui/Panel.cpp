/*
 * Paints a panel from the outside in: the face over the whole client area, then the outer bevel,
 * the inner bevel and the caption. One rectangle passes through these steps, and Frame3D shrinks
 * it by a pixel on each side per frame, so the caption is centred in what the bevels leave.
 */
#include "Panel.h"

#include "platform/graphics/Gdi.h"

namespace loamgraft {

using enum TControlStyleItem;

TPanel::TPanel(TWinControl* parent) : TCustomControl(parent)
{
    SetControlStyle({csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csDoubleClicks});
    SetBounds(Left(), Top(), 185, 41);
}

void TPanel::SetBevelInner(TBevelCut bevel) { ChangeProperty(FBevelInner, bevel); }

void TPanel::SetBevelOuter(TBevelCut bevel) { ChangeProperty(FBevelOuter, bevel); }

void TPanel::SetBevelWidth(int width) { ChangeProperty(FBevelWidth, std::max(width, 1)); }

void Frame3D(TCanvas& canvas, TRect& rect, TColor topColor, TColor bottomColor, int width)
{
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::psSolid);
    // Stops early once nothing is left to frame: a 4 x 4 rectangle takes two frames, whatever the
    // width asked for.
    for (int i = 0; i < width && !rect.IsEmpty(); ++i) {
        canvas.Pen().SetColor(topColor);
        // Each line's end lies one pixel past the edge, because a GDI line stops short of its last
        // point. The lower line is drawn second and takes the top right and bottom left corners.
        const TPoint upperLeft[] = {{rect.Left, rect.Bottom - 1}, {rect.Left, rect.Top}, {rect.Right, rect.Top}};
        canvas.Polyline(upperLeft);
        canvas.Pen().SetColor(bottomColor);
        const TPoint lowerRight[] = {
            {rect.Right - 1, rect.Top}, {rect.Right - 1, rect.Bottom - 1}, {rect.Left - 1, rect.Bottom - 1}};
        canvas.Polyline(lowerRight);
        rect = {rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    }
}

namespace {

// Draws a bevel of `width` frames on the edge of `rect` and shrinks it past them.
void DrawFrame(TCanvas& canvas, TRect& rect, TBevelCut bevel, int width)
{
    // Whatever is not bvRaised is drawn sunken, so callers must keep bvNone out.
    const bool raised = bevel == TBevelCut::bvRaised;
    Frame3D(canvas, rect, raised ? clBtnHighlight : clBtnShadow, raised ? clBtnShadow : clBtnHighlight, width);
}

}  // namespace

void TPanel::Paint()
{
    TCanvas& canvas = *Canvas();
    canvas.Brush().SetStyle(TBrushStyle::bsSolid);
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    TRect rect = ClientRect();
    if (FBevelOuter != TBevelCut::bvNone)
        DrawFrame(canvas, rect, FBevelOuter, FBevelWidth);
    if (FBevelInner != TBevelCut::bvNone)
        DrawFrame(canvas, rect, FBevelInner, FBevelWidth);
    if (Caption().empty())
        return;
    canvas.Font().Assign(Font());
    // A clear brush keeps the text's background from covering the face.
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    DrawTextA(canvas.Handle(), Caption(), -1, rect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace loamgraft
