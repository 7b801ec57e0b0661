#include "Forms.h"

#include "QtText.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstring>

namespace loamgraft {

namespace {

// A copy of the picture for Qt, alpha kept for 32-bit pictures.
QImage IconImageOf(TBitmap& picture)
{
    if (picture.PixelFormat() != TPixelFormat::pf32bit) {
        BitmapImage view(picture);
        return view.Image().copy();
    }
    QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    const auto rowBytes = static_cast<std::size_t>(picture.Width()) * 4;
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(image.scanLine(y), picture.ScanLine(y), rowBytes);
    return image;
}

}  // namespace

TForm::TForm(QWidget* parent) : TWinControl(parent) {}

void TForm::Close() { close(); }

void TForm::SetIcon(std::span<TBitmap* const> sizes)
{
    QIcon icon;
    for (TBitmap* picture : sizes)
        if (picture && !picture->Empty())
            icon.addPixmap(QPixmap::fromImage(IconImageOf(*picture)));
    setWindowIcon(icon);
}

void TForm::DoCreate()
{
    if (OnCreate)
        OnCreate(this);
}

void TForm::DoDestroy()
{
    if (OnDestroy)
        OnDestroy(this);
}

}  // namespace loamgraft
