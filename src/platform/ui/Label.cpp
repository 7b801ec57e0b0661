#include "Label.h"

#include "platform/graphics/TextLayout.h"

namespace loamgraft {

TLabel::TLabel(TWinControl* parent) : TGraphicControl(parent)
{
    SetBounds(Left(), Top(), 65, 17);
    SetControlStyle(
        {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks});
    if (parent) {
        SetFont(parent->Font());
        SetColor(parent->Color());
    }
}

void TLabel::SetTransparent(bool transparent) { ChangeProperty(FTransparent, transparent); }

void TLabel::SetWordWrap(bool wordWrap) { ChangeProperty(FWordWrap, wordWrap); }

void TLabel::Paint()
{
    TCanvas& canvas = *Canvas();
    TRect area = ClientRect();
    if (!FTransparent) {
        canvas.Brush().SetStyle(TBrushStyle::bsSolid);
        canvas.Brush().SetColor(Color());
        canvas.FillRect(area);
    }
    if (Caption().empty())
        return;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(Font());
    canvas.DrawText(Caption(), area, DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE));
}

}  // namespace loamgraft
