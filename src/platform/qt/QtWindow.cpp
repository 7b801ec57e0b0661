#include "QtWindow.h"

#include "QtBackend.h"
#include "QtText.h"
#include "platform/bytes/AnsiText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/DisplayScale.h"

#include <QCursor>
#include <QGuiApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace loamgraft {

namespace {

using enum TShiftStateItem;

// Counts a handler of the widget as running for as long as it lives.
class BusyScope {
public:
    explicit BusyScope(int& depth) : FDepth(depth) { ++FDepth; }
    ~BusyScope() { --FDepth; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    int& FDepth;
};

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons)
{
    TShiftState shift;
    if (modifiers & Qt::ShiftModifier)
        shift.Include(ssShift);
    if (modifiers & Qt::AltModifier)
        shift.Include(ssAlt);
    if (modifiers & Qt::ControlModifier)
        shift.Include(ssCtrl);
    if (buttons & Qt::LeftButton)
        shift.Include(ssLeft);
    if (buttons & Qt::RightButton)
        shift.Include(ssRight);
    if (buttons & Qt::MiddleButton)
        shift.Include(ssMiddle);
    return shift;
}

std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

// The virtual key of a Qt key, 0 for the keys the tree has no code for.
std::uint16_t VirtualKeyOf(int key)
{
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint16_t>(key);  // the same codes
    switch (key) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Space: return kKeySpace;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Backspace: return kKeyBack;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_Insert: return kKeyInsert;
    default: return 0;
    }
}

// Qt names Shift+Tab a key of its own; the tree knows it as Tab with Shift.
TShiftState KeyShiftOf(const QKeyEvent& event)
{
    TShiftState shift = ShiftOf(event.modifiers(), Qt::NoButton);
    if (event.key() == Qt::Key_Backtab)
        shift.Include(ssShift);
    return shift;
}

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    case crIBeam: return Qt::IBeamCursor;
    default: return Qt::ArrowCursor;
    }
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

// A copy of an icon's picture for Qt, alpha kept for 32-bit pictures.
QImage IconImageOf(const TBitmap& picture)
{
    if (picture.PixelFormat() != TPixelFormat::pf32bit) {
        TBitmap copy;
        copy.Assign(picture);
        BitmapImage view(copy);
        return view.Image().copy();
    }
    QImage image(picture.Width(), picture.Height(), QImage::Format_ARGB32_Premultiplied);
    const auto rowBytes = static_cast<std::size_t>(picture.Width()) * 4;
    for (int y = 0; y < picture.Height(); ++y)
        std::memcpy(image.scanLine(y), picture.ScanLine(y), rowBytes);
    return image;
}

TPoint PointOf(const QPointF& point) { return {qFloor(point.x()), qFloor(point.y())}; }

QRect QRectOf(const TRect& rect) { return {rect.Left, rect.Top, rect.Width(), rect.Height()}; }

}  // namespace

FormWidget::FormWidget(QtBackend& backend, WindowEvents& events) : FBackend(backend), FEvents(&events)
{
    // The back buffer covers every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

bool FormWidget::event(QEvent* event)
{
    const BusyScope busy(FBusy);
    switch (event->type()) {
    case QEvent::ToolTip: {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (!ShowHint(help->pos(), help->globalPos())) {
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    case QEvent::WindowBlocked:
        // A modal window opened over this one: the pointer is not the window's any more.
        PointerTakenAway();
        break;
    default: break;
    }
    return QWidget::event(event);
}

void FormWidget::PointerTakenAway()
{
    FLeftHeld = false;
    if (FEvents)
        FEvents->CaptureLost();
}

void FormWidget::SetHint(const std::string& text, const TRect& area)
{
    const bool changed = text != FHint || area != FHintArea;
    FHint = text;
    FHintArea = area;
    // A hint shown for another area, or none at all now, goes; the next rest of the pointer
    // brings the new one.
    if (changed && QToolTip::isVisible())
        QToolTip::hideText();
}

bool FormWidget::ShowHint(const QPoint& at, const QPoint& global)
{
    if (FHint.empty() || !FHintArea.Contains({at.x(), at.y()}))
        return false;
    QToolTip::showText(global, ToQString(FHint), this, QRectOf(FHintArea));
    return true;
}

void FormWidget::paintEvent(QPaintEvent* event)
{
    if (!FEvents)
        return;
    QPainter painter(this);
    const double scale = devicePixelRatioF();
    const int dpi = DpiOfScale(scale);
    for (const QRect& area : event->region()) {
        if (!FEvents)
            return;
        const TRect wanted{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
        if (dpi != kBaseDpi) {
            PaintScaled(painter, wanted, scale, dpi);
            continue;
        }
        const TBitmap& buffer = FEvents->PaintRect(wanted);
        if (buffer.Empty())
            continue;
        const QImage view(buffer.ScanLine(0), buffer.Width(), buffer.Height(),
                          static_cast<qsizetype>(buffer.RowBytes()), QImage::Format_RGB32);
        const QRect shown = area.intersected(view.rect());
        painter.drawImage(shown.topLeft(), view, shown);
    }
}

void FormWidget::PaintScaled(QPainter& painter, const TRect& area, double scale, int dpi)
{
    // The shown pixels at the area's edges take in the pixels beside it, which are made current
    // with it; the scaling is our own, the one the Windows window uses, so the window looks the
    // same there at the same scale.
    const TBitmap& buffer = FEvents->PaintRect({area.Left - 1, area.Top - 1, area.Right + 1, area.Bottom + 1});
    if (buffer.Empty())
        return;
    const ScaledPixels shown = ScaleForDisplay(buffer, area, dpi);
    if (shown.area.IsEmpty())
        return;
    QImage image(reinterpret_cast<const uchar*>(shown.pixels.data()), shown.area.Width(), shown.area.Height(),
                 static_cast<qsizetype>(shown.area.Width()) * 4, QImage::Format_RGB32);
    // Of the painter's scale, so that each pixel of the picture is one of the display's.
    image.setDevicePixelRatio(scale);
    painter.drawImage(QPointF(shown.area.Left / scale, shown.area.Top / scale), image);
}

void FormWidget::PointerPress(QMouseEvent* event, Press press)
{
    event->accept();
    const std::optional<TMouseButton> button = ButtonOf(event->button());
    FBackend.PointerPressed();
    if (!FEvents || !button)
        return;
    if (*button == TMouseButton::mbLeft)
        FLeftHeld = true;
    TShiftState shift = ShiftOf(event->modifiers(), event->buttons());
    if (press == Press::Double)
        shift.Include(ssDouble);
    FEvents->PointerDown(*button, PointOf(event->position()), shift);
}

void FormWidget::mousePressEvent(QMouseEvent* event) { PointerPress(event, Press::Single); }

void FormWidget::mouseDoubleClickEvent(QMouseEvent* event) { PointerPress(event, Press::Double); }

void FormWidget::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    LeftReleasedElsewhere(event->buttons());
    if (FEvents)
        FEvents->PointerMove(PointOf(event->position()), ShiftOf(event->modifiers(), event->buttons()));
}

void FormWidget::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const std::optional<TMouseButton> button = ButtonOf(event->button());
    if (button == TMouseButton::mbLeft)
        FLeftHeld = false;
    if (FEvents && button)
        FEvents->PointerUp(*button, PointOf(event->position()), ShiftOf(event->modifiers(), event->buttons()));
}

void FormWidget::LeftReleasedElsewhere(Qt::MouseButtons held)
{
    // A left press whose release never came: another program took the pointer meanwhile.
    if (FLeftHeld && !(held & Qt::LeftButton))
        PointerTakenAway();
}

void FormWidget::enterEvent(QEnterEvent* event)
{
    LeftReleasedElsewhere(QGuiApplication::mouseButtons());
    if (FEvents)
        FEvents->PointerMove(PointOf(event->position()),
                             ShiftOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()));
}

void FormWidget::leaveEvent(QEvent*)
{
    if (!FEvents)
        return;
    const QPoint at = mapFromGlobal(QCursor::pos());
    FEvents->PointerLeave({at.x(), at.y()},
                          ShiftOf(QGuiApplication::keyboardModifiers(), QGuiApplication::mouseButtons()));
}

void FormWidget::keyPressEvent(QKeyEvent* event)
{
    if (!FEvents)
        return;
    const TShiftState shift = KeyShiftOf(*event);
    const std::uint16_t key = VirtualKeyOf(event->key());
    if (key == kKeyTab)
        FBackend.KeyboardMovedFocus();
    bool used = false;
    if (key != 0)
        used = FEvents->KeyDown(key, shift, event->timestamp());
    // The characters the key types, those the program's code page has.
    for (const char32_t c : event->text().toUcs4()) {
        const int ansi = Windows1252Of(c);
        if (!FEvents || ansi < 0)
            continue;
        used = FEvents->CharTyped(static_cast<std::uint8_t>(ansi), shift) || used;
    }
    if (used)
        event->accept();
    else
        event->ignore();
}

void FormWidget::keyReleaseEvent(QKeyEvent* event)
{
    // X repeats a held key as a release and a press. The releases Qt knows for repeats go no
    // further; those it does not know the tree tells by their time stamps.
    const std::uint16_t key = VirtualKeyOf(event->key());
    if (!FEvents || key == 0 || event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    if (FEvents->KeyUp(key, KeyShiftOf(*event), event->timestamp()))
        event->accept();
    else
        event->ignore();
}

void FormWidget::closeEvent(QCloseEvent* event)
{
    // The form decides; it hides the window itself when it closes.
    event->ignore();
    if (FEvents)
        FEvents->CloseRequested();
}

void FormWidget::resizeEvent(QResizeEvent*)
{
    if (FEvents)
        FEvents->Resized(width(), height());
}

void FormWidget::moveEvent(QMoveEvent*)
{
    // While the window is being made, Qt reports the client area's place as it stood before
    // the frame was known, and then puts the frame where the form asked; only the moves of a
    // shown window are the user's.
    if (FEvents && isVisible())
        FEvents->Moved(x(), y());
}

void FormWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && FEvents) {
        const bool active = isActiveWindow();
        // Another window took the keyboard, and with it whatever press was going on here (the
        // pointer may come back with the button up, or down for another purpose).
        if (!active)
            PointerTakenAway();
        if (FEvents)
            FEvents->ActiveChanged(active);
    }
    QWidget::changeEvent(event);
}

void FormWidget::dragEnterEvent(QDragEnterEvent* event)
{
    const std::vector<std::string> files = DraggedFiles(event->mimeData());
    if (FEvents && !files.empty() && FEvents->FilesDragged(PointOf(event->position()), files))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FormWidget::dragMoveEvent(QDragMoveEvent* event) { event->acceptProposedAction(); }

void FormWidget::dropEvent(QDropEvent* event)
{
    const std::vector<std::string> files = DraggedFiles(event->mimeData());
    const TPoint at = PointOf(event->position());
    event->acceptProposedAction();
    // Once the dragging program has been told the drop succeeded: what the drop opens may bring
    // a box, which would keep it waiting.
    QTimer::singleShot(0, this, [this, at, files] {
        const BusyScope busy(FBusy);
        if (FEvents && !files.empty())
            FEvents->FilesDropped(at, files);
    });
}

// ---------------------------------------------------------------------------------------------

QtWindow::QtWindow(QtBackend& backend, WindowEvents& events) : FWidget(new FormWidget(backend, events)) {}

QtWindow::~QtWindow()
{
    if (!FWidget)
        return;
    FWidget->Detach();
    if (FWidget->Busy()) {
        FWidget->hide();
        FWidget->deleteLater();
    } else {
        delete FWidget.data();
    }
}

void QtWindow::SetCaption(const std::string& caption) { FWidget->setWindowTitle(WindowTitleOf(caption)); }

void QtWindow::SetIcon(std::span<const TBitmap* const> sizes)
{
    QIcon icon;
    for (const TBitmap* picture : sizes)
        if (picture && !picture->Empty())
            icon.addPixmap(QPixmap::fromImage(IconImageOf(*picture)));
    FWidget->setWindowIcon(icon);
}

void QtWindow::SetBounds(int left, int top, int clientWidth, int clientHeight)
{
    // A window's position is its frame's, its size its client area's; setGeometry would take
    // both for the client area and move the window by its frame at every change of size.
    FWidget->move(left, top);
    FWidget->resize(clientWidth, clientHeight);
}

void QtWindow::SetVisible(bool visible) { FWidget->setVisible(visible); }

void QtWindow::Invalidate(const TRect& rect) { FWidget->update(QRectOf(rect)); }

void QtWindow::SetPointerShape(TCursor cursor)
{
    if (cursor == crDefault)
        FWidget->unsetCursor();
    else
        FWidget->setCursor(CursorShapeOf(cursor));
}

void QtWindow::SetHint(const std::string& text, const TRect& area) { FWidget->SetHint(text, area); }

void QtWindow::SetAcceptFiles(bool accept) { FWidget->setAcceptDrops(accept); }

void QtWindow::KeepInWorkArea()
{
    const QScreen* screen = FWidget->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The client area has its new size already; the frame's margins are the window manager's
    // from before, which a change of height leaves as they were.
    const QRect frame = FWidget->frameGeometry();
    if (frame.bottom() <= area.bottom())
        return;
    FWidget->move(frame.left(), std::max(area.top(), frame.top() - (frame.bottom() - area.bottom())));
}

}  // namespace loamgraft
