/*
 * Gives a form its file drops, closing, icon and creation events on top of Qt. A drag is reduced
 * to encoded local paths when it enters, and CanDropFiles decides on them; the drop reads the
 * paths again and passes them to DropFiles from the event loop. The base versions refuse and do
 * nothing, so a form that takes files overrides both.
 */
#include "Forms.h"

#include "Application.h"
#include "QtText.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <cstring>

namespace loamgraft {

namespace {

// A copy of the picture for Qt, alpha kept for 32-bit pictures.
QImage IconImageOf(TBitmap& picture)
{
    // The view lives only inside this block, so copy() gives the result pixels of its own.
    if (picture.PixelFormat() != TPixelFormat::pf32bit) {
        BitmapImage view(picture);
        return view.Image().copy();
    }
    QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    // Rows are copied one by one because each image finds its own row starts; a picture 16 wide
    // moves 64 bytes a row. The colours must already be premultiplied, as nothing is converted
    // here.
    const auto rowBytes = static_cast<std::size_t>(picture.Width()) * 4;
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(image.scanLine(y), picture.ScanLine(y), rowBytes);
    return image;
}

// The local files a drag carries, in the system's encoding of file names.
std::vector<std::string> DraggedFiles(const QMimeData* data)
{
    std::vector<std::string> files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    return files;
}

}  // namespace

TForm::TForm(QWidget* parent) : TWinControl(parent) { setAcceptDrops(true); }

bool TForm::CanDropFiles(const std::vector<std::string>&) const { return false; }

void TForm::DropFiles(const std::vector<std::string>&) {}

void TForm::dragEnterEvent(QDragEnterEvent* event)
{
    const std::vector<std::string> files = DraggedFiles(event->mimeData());
    bool take = false;
    // An empty list never reaches CanDropFiles, and the drag stays refused unless that call
    // returns true.
    CallGuarded([&] { take = !files.empty() && CanDropFiles(files); });
    if (take)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TForm::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void TForm::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> files = DraggedFiles(event->mimeData());
    event->acceptProposedAction();
    // The paths are captured by copy because the event and its data are gone when the timer fires.
    // With the form as context, Qt drops the call if the form is destroyed first.
    QTimer::singleShot(0, this, [this, files] { CallGuarded([&] { DropFiles(files); }); });
}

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
