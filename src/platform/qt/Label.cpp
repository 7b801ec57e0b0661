/*
 * Paints a caption in the label's font, over a filled background or over what is already there.
 */
#include "Label.h"

#include "platform/core/TextLayout.h"

namespace loamgraft {

TLabel::TLabel(QWidget* parent) : TGraphicControl(parent)
{
    SetBounds(Left(), Top(), 65, 17);
    // A parent that is no TControl, or none, leaves the label its own font and colour.
    if (auto* owner = dynamic_cast<TControl*>(parent)) {
        SetFont(owner->Font());
        SetColor(owner->Color());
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
    // Tested after the fill, so an opaque label without a caption still covers its area.
    if (Caption().empty())
        return;
    canvas.Brush().SetStyle(TBrushStyle::bsClear);
    canvas.Font().Assign(Font());
    canvas.DrawText(Caption(), area, DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : DT_SINGLELINE));
}

}  // namespace loamgraft
