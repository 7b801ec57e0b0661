/*
 * Keeps an image control's picture and shows it: a new graphic raises the picture's OnChange,
 * which the constructor ties to Invalidate, and Paint later draws whatever graphic is held then.
 */
#include "Image.h"

namespace loamgraft {

void TPicture::SetGraphic(const TBitmap* graphic)
{
    if (graphic) {
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*graphic);
        // The copy is complete before the old picture goes, so the picture's own Graphic() may be
        // passed in.
        FGraphic = std::move(copy);
    } else {
        FGraphic.reset();
    }
    if (OnChange)
        OnChange(this);
}

TImage::TImage(TWinControl* parent) : TGraphicControl(parent)
{
    SetControlStyle(
        {TControlStyleItem::csCaptureMouse, TControlStyleItem::csClickEvents, TControlStyleItem::csDoubleClicks});
    SetBounds(Left(), Top(), 105, 105);
    FPicture.OnChange = [this](TObject*) { Invalidate(); };
}

void TImage::Paint()
{
    if (TBitmap* graphic = FPicture.Graphic(); graphic && !graphic->Empty())
        Canvas()->Draw(0, 0, *graphic);
}

}  // namespace loamgraft
