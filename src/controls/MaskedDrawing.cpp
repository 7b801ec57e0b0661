#include "MaskedDrawing.h"

namespace loamgraft {

void DrawMasked(TCanvas& canvas, int x, int y, TBitmap& picture, TColor key)
{
    TBitmap copy;
    copy.Assign(picture);
    TBitmap mask;
    mask.SetMonochrome(true);
    mask.SetSize(picture.Width(), picture.Height());

    // The mask: 0 where the picture has the key colour, 1 where it shows.
    TCanvas& copyCanvas = *copy.Canvas();
    const TColor copyBrush = copyCanvas.Brush().Color();
    copyCanvas.Brush().SetColor(key);
    mask.Canvas()->SetCopyMode(NOTSRCCOPY);
    mask.Canvas()->Draw(0, 0, copy);
    copyCanvas.Brush().SetColor(copyBrush);

    // The copy turns black where the key colour was, so that OR-ing it changes nothing there.
    copyCanvas.SetCopyMode(SRCAND);
    copyCanvas.Draw(0, 0, mask);
    DrawThroughShape(canvas, x, y, mask, copy);
}

void DrawThroughShape(TCanvas& canvas, int x, int y, TBitmap& shape, TBitmap& picture)
{
    const TColor brushColor = canvas.Brush().Color(), fontColor = canvas.Font().Color();
    const TCopyMode copyMode = canvas.CopyMode();
    // A monochrome picture lands as the brush colour for 1 and the font colour for 0.
    canvas.Brush().SetColor(clWhite);
    canvas.Font().SetColor(clBlack);
    canvas.SetCopyMode(kDestAndNotSource);
    canvas.Draw(x, y, shape);
    canvas.SetCopyMode(SRCPAINT);
    canvas.Draw(x, y, picture);
    canvas.SetCopyMode(copyMode);
    canvas.Font().SetColor(fontColor);
    canvas.Brush().SetColor(brushColor);
}

}  // namespace loamgraft
