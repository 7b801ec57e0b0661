#pragma once

// The window Qt lends a form: one top-level QWidget that shows the form's back buffer and turns
// Qt's events into the form's input (WindowEvents). Qt's own widget machinery (focus chain,
// tooltips of child widgets, grabs) stays out: the form has no child widgets.

#include <QPointer>
#include <QWidget>

class QPainter;

#include <string>

#include "platform/ui/Backend.h"

namespace loamgraft {

class QtBackend;

// The QWidget of a window. Its window may be taken away (the form freed) from inside one of its
// own event handlers; it then forgets the form and goes once the handler has returned.
class FormWidget final : public QWidget {
public:
    FormWidget(QtBackend& backend, WindowEvents& events);

    // Whether a handler of this widget is running (on the stack) now.
    bool Busy() const { return FBusy > 0; }
    // The form is gone: nothing more is told to it.
    void Detach() { FEvents = nullptr; }

    void SetHint(const std::string& text, const TRect& area);

protected:
    bool event(QEvent* event) override;
    // Tab and Backtab belong to the form's own focus handling, not to Qt's focus chain.
    bool focusNextPrevChild(bool) override { return false; }
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Press { Single, Double };
    void PointerPress(QMouseEvent* event, Press press);
    // The system took the pointer from the window: the form lets go of what it held.
    void PointerTakenAway();
    // Tells the form the pointer was taken when a left press is gone without its release.
    void LeftReleasedElsewhere(Qt::MouseButtons held);
    bool ShowHint(const QPoint& at, const QPoint& global);
    // Paints `area` of the form on a display that scales the window by `scale` (`dpi`).
    void PaintScaled(QPainter& painter, const TRect& area, double scale, int dpi);

    QtBackend& FBackend;
    WindowEvents* FEvents;
    int FBusy = 0;
    // A left press went to the form and its release has not come yet.
    bool FLeftHeld = false;
    std::string FHint;
    TRect FHintArea;
};

class QtWindow final : public WindowPeer {
public:
    QtWindow(QtBackend& backend, WindowEvents& events);
    ~QtWindow() override;

    void SetCaption(const std::string& caption) override;
    void SetIcon(std::span<const TBitmap* const> sizes) override;
    void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
    void SetVisible(bool visible) override;
    void Invalidate(const TRect& rect) override;
    // Qt holds the pointer for the window while a button is held, and tells it when the pointer
    // leaves otherwise (PointerLeave); taking it at other times would grab the whole display.
    void SetPointerCapture(bool) override {}
    void SetPointerShape(TCursor cursor) override;
    void SetHint(const std::string& text, const TRect& area) override;
    void SetAcceptFiles(bool accept) override;
    void KeepInWorkArea() override;

    // The widget, for dialogs and boxes shown over it, and for tests.
    QWidget* Widget() const { return FWidget.data(); }

private:
    QPointer<FormWidget> FWidget;
};

}  // namespace loamgraft
