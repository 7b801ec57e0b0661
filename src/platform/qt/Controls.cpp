/*
 * Turns Qt's paint, mouse and key events into calls of the controls' own methods, and shows each
 * control from a bitmap. A mouse event goes to the drag under way, else to the control holding the
 * capture, else to the enabled control under the pointer. The capture and the drag are shared by
 * all controls and hold them by weak pointers. Painting prepares the canvas with its background,
 * runs Paint on it and copies the result to the widget. A windowless control takes its background
 * from its parent's canvas, so the parent has to be painted first.
 */
#include "Controls.h"

#include "Application.h"
#include "QtText.h"
#include "platform/core/Gdi.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>

#include <cctype>
#include <optional>

namespace loamgraft {

using enum TControlStyleItem;

namespace {

// One capture for the whole program; the pointer turns null when the control is destroyed.
QPointer<TControl>& Capture()
{
    static QPointer<TControl> control;
    return control;
}

// The drag under way, if any.
struct DragState {
    // Null while no drag is under way, which is what RouteMouse tests.
    QPointer<TControl> source;
    bool started = false;  // false while the pointer has not yet moved the threshold
    QPoint origin;         // where the drag was asked for, in screen pixels
    int threshold = 0;
    // The control that last got DragOver, null when the pointer was over none; it tells entering
    // from moving and who is to be told of the leaving.
    QPointer<TControl> target;
};

DragState& Drag()
{
    static DragState drag;
    return drag;
}

Qt::CursorShape CursorShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crDrag: return Qt::DragMoveCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
    }
}

// Other buttons, such as back and forward, give no value, and RouteMouse drops their presses and
// releases.
std::optional<TMouseButton> ButtonOf(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return TMouseButton::mbLeft;
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return std::nullopt;
    }
}

TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons, bool doubleClick)
{
    using enum TShiftStateItem;
    // Qt's set of held buttons includes the one just pressed but not the one just released, so a
    // left press carries ssLeft and its release does not.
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
    if (doubleClick)
        shift.Include(ssDouble);
    return shift;
}

// The enabled control under a point of the screen, if any.
TControl* ControlAt(QPoint global)
{
    // Climbs from the innermost widget, so a Qt button stands for the control it sits on, and a
    // disabled control gives way to its parent.
    for (QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget()) {
        auto* control = dynamic_cast<TControl*>(w);
        if (control && control->Enabled())
            return control;
    }
    return nullptr;
}

enum class MouseAction { Press, DoubleClick, Move, Release };

// Moves and the release during a drag go to the drag, not to the controls.
void ContinueDrag(MouseAction action, QPoint global, TShiftState)
{
    DragState& drag = Drag();
    TControl* source = drag.source.data();
    if (!drag.started) {
        // Released before the threshold was reached: the drag is dropped without a call to
        // DragOver, DragDrop or DoEndDrag.
        if (action == MouseAction::Release) {
            drag = {};
            return;
        }
        // The distance is horizontal plus vertical. With a threshold of 5, a move of (2, 2) counts
        // 4 and waits, while (3, 2) counts 5 and starts the drag.
        if ((global - drag.origin).manhattanLength() < drag.threshold)
            return;
        drag.started = true;
    }
    TControl* target = ControlAt(global);
    bool accept = false;
    // The old target hears of the leaving before the new one hears of the entering.
    if (target != drag.target.data() && drag.target) {
        const QPoint p = drag.target->mapFromGlobal(global);
        drag.target->DragOver(source, p.x(), p.y(), TDragState::dsDragLeave, accept);
    }
    // Discards whatever the control being left answered; only the present target's answer counts.
    accept = false;
    if (target) {
        const QPoint p = target->mapFromGlobal(global);
        // The release asks once more, as a move or an entering, and that last answer decides the
        // drop.
        const TDragState state = target == drag.target.data() ? TDragState::dsDragMove : TDragState::dsDragEnter;
        target->DragOver(source, p.x(), p.y(), state, accept);
    }
    drag.target = target;
    if (action != MouseAction::Release) {
        if (source)
            source->setCursor(CursorShapeOf(accept ? source->DragCursor() : crNoDrop));
        return;
    }
    // Cleared before the handlers below run, so that Dragging is already false in them and a drag
    // they begin is not wiped out.
    drag = {};
    if (!source)
        return;
    source->unsetCursor();
    if (target && accept) {
        const QPoint p = target->mapFromGlobal(global);
        target->DragDrop(source, p.x(), p.y());
    }
    const QPoint p = source->mapFromGlobal(global);
    // Comes after DragDrop, and also when nobody took the source; Target is then null.
    source->DoEndDrag(accept ? target : nullptr, p.x(), p.y());
}

// Where a mouse event goes: to the control holding the capture, else to the enabled control
// under the pointer (which need not be the widget Qt chose while a button is held, nor the
// disabled one Qt tells of the pointer's coming).
TControl* MouseTarget(TControl* receiver, QPoint global)
{
    // The capture wins even when its holder is disabled or the pointer is far away.
    if (TControl* captured = Capture().data())
        return captured;
    if (receiver->Enabled() && receiver->rect().contains(receiver->mapFromGlobal(global)))
        return receiver;
    return ControlAt(global);
}

void RouteMouse(TControl* receiver, MouseAction action, Qt::MouseButton qtButton, Qt::MouseButtons buttons,
                Qt::KeyboardModifiers modifiers, QPoint global)
{
    const TShiftState shift = ShiftOf(modifiers, buttons, action == MouseAction::DoubleClick);
    // While a drag is under way every mouse event ends here: presses count as moves, and the
    // release of any button ends the drag.
    if (Drag().source) {
        CallGuarded([&] { ContinueDrag(action, global, shift); });
        return;
    }
    TControl* target = MouseTarget(receiver, global);
    if (!target)
        return;
    const QPoint p = target->mapFromGlobal(global);
    const std::optional<TMouseButton> button = ButtonOf(qtButton);
    CallGuarded([&] {
        switch (action) {
        case MouseAction::Press:
        case MouseAction::DoubleClick:
            if (!button)
                return;
            // Set before MouseDown, so that a handler can still give the capture up, as BeginDrag
            // does; set afterwards, it would override the handler.
            if (*button == TMouseButton::mbLeft && target->ControlStyle().Contains(csCaptureMouse))
                SetCaptureControl(target);
            target->MouseDown(*button, shift, p.x(), p.y());
            return;
        case MouseAction::Move: target->MouseMove(shift, p.x(), p.y()); return;
        case MouseAction::Release:
            if (!button)
                return;
            // Given up before MouseUp, so a capture that the handler takes anew stays. Releases of
            // the other buttons leave it alone.
            if (*button == TMouseButton::mbLeft && target->ControlStyle().Contains(csCaptureMouse))
                target->SetMouseCapture(false);
            target->MouseUp(*button, shift, p.x(), p.y());
            return;
        }
    });
}

void RouteMouseEvent(TControl* receiver, MouseAction action, QMouseEvent* event)
{
    // An event left unaccepted would go on to the parent widget, which would route it a second
    // time.
    event->accept();
    // The handlers may destroy the receiver; nothing here touches it afterwards.
    RouteMouse(receiver, action, event->button(), event->buttons(), event->modifiers(),
               event->globalPosition().toPoint());
}

// The virtual key of a Qt key, 0 for the keys the controls do not look at.
std::uint16_t VirtualKeyOf(int key)
{
    // Unknown keys yield 0, the value that also means "handled", so DispatchKeyDown turns them
    // away before calling KeyDown.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return static_cast<std::uint16_t>(key);  // the same codes
    switch (key) {
    case Qt::Key_Tab: return kVkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return kVkReturn;
    case Qt::Key_Escape: return kVkEscape;
    case Qt::Key_Space: return kVkSpace;
    case Qt::Key_Left: return kVkLeft;
    case Qt::Key_Up: return kVkUp;
    case Qt::Key_Right: return kVkRight;
    case Qt::Key_Down: return kVkDown;
    default: return 0;
    }
}

// toupper is undefined for negative values, which characters above 0x7F become where char is
// signed.
char UpperAscii(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

}  // namespace

// Steps over the caption in pairs from each "&": in "Save && &Exit" the first pair is skipped and
// the second yields E. An "&" at the very end has nothing after it and is ignored.
bool IsAccel(unsigned key, const std::string& caption)
{
    std::optional<char> hotkey;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&' || i + 1 >= caption.size())
            continue;
        ++i;
        if (caption[i] != '&')
            hotkey = caption[i];
    }
    // The range check comes before the narrowing, which would otherwise turn 0x145 into 0x45 and
    // match it with E.
    return hotkey && key < 0x100 && UpperAscii(static_cast<char>(key)) == UpperAscii(*hotkey);
}

bool DispatchKeyDown(TControl& control, QKeyEvent* event)
{
    // KeyDown gets this local by reference, so a handler that sets it to 0 is what makes the
    // result true.
    std::uint16_t key = VirtualKeyOf(event->key());
    if (key == 0)
        return false;
    // The handler may destroy the control; nothing here touches it afterwards.
    CallGuarded([&] { control.KeyDown(key, ShiftOf(event->modifiers(), Qt::NoButton, false)); });
    return key == 0;
}

TControl* GetCaptureControl() { return Capture().data(); }

// The control that held the capture before is not told.
void SetCaptureControl(TControl* control) { Capture() = control; }

// A window that is itself a control passes the character on through its own CMDialogChar. On a
// plain Qt window the child controls are asked here in turn, and the first to set Result ends the
// round.
bool DispatchDialogChar(QWidget* window, std::uint16_t charCode)
{
    if (!window)
        return false;
    TCMDialogChar message;
    message.CharCode = charCode;
    if (auto* control = dynamic_cast<TControl*>(window)) {
        control->CMDialogChar(message);
        return message.Result != 0;
    }
    for (QObject* child : window->children()) {
        auto* control = dynamic_cast<TControl*>(child);
        if (!control)
            continue;
        control->CMDialogChar(message);
        if (message.Result != 0)
            return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(QWidget* parent) : QWidget(parent)
{
    InstallQtDrawing();
    FSurface.SetPixelFormat(TPixelFormat::pf32bit);
    // Font() hands out the font itself, so changes made through it reach Invalidate only by this
    // handler.
    FFont.OnChange = [this](TObject*) { Invalidate(); };
    // Without tracking, Qt reports moves only while a button is held.
    setMouseTracking(true);
    // A child is shown with its parent; a window waits until it is shown itself.
    FVisible = parent != nullptr;
    // Qt leaves a child hidden when it is added to a parent already on screen, unless it is shown
    // explicitly.
    if (parent)
        QWidget::setVisible(true);
}

TControl::~TControl()
{
    if (Capture().data() == this)
        Capture() = nullptr;
    // Resets the whole drag, not just the source, so no target or threshold is left over from it.
    if (Drag().source.data() == this)
        Drag() = {};
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // A negative size becomes 0.
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (!isWindow()) {
        setGeometry(left, top, width, height);
        return;
    }
    // A window's position is its frame's, its size its client area's; setGeometry would take
    // both for the client area and move the window by its frame at every change of size.
    move(left, top);
    resize(width, height);
}

void TControl::SetAlign(TAlign align)
{
    // Going back to alNone leaves the control where it is, since AlignControls moves only alClient
    // children.
    FAlign = align;
    if (TWinControl* parent = Parent())
        parent->AlignControls();
}

void TControl::SetEnabled(bool enabled)
{
    if (ChangeProperty(FEnabled, enabled))
        QWidget::setEnabled(enabled);
}

void TControl::SetVisible(bool visible)
{
    // Kept apart from Qt's isVisible, which is false whenever a parent is hidden.
    FVisible = visible;
    QWidget::setVisible(visible);
}

void TControl::SetCaption(const std::string& caption)
{
    // Every control stores the caption and repaints; only a window also has a title to set.
    if (ChangeProperty(FCaption, caption) && isWindow())
        setWindowTitle(WindowTitleOf(caption));
}

void TControl::SetColor(TColor color) { ChangeProperty(FColor, color); }

void TControl::SetHint(const std::string& hint)
{
    FHint = hint;
    UpdateToolTip();
}

void TControl::SetShowHint(bool show)
{
    FShowHint = show;
    UpdateToolTip();
}

// An empty text makes Qt show no tool tip.
void TControl::UpdateToolTip() { setToolTip(FShowHint ? ToQString(FHint) : QString()); }

// Null also for a control that sits on a plain Qt widget.
TWinControl* TControl::Parent() const { return dynamic_cast<TWinControl*>(parentWidget()); }

void TControl::SetDesigning(bool designing)
{
    if (designing)
        FComponentState.Include(TComponentStateItem::csDesigning);
    else
        FComponentState.Exclude(TComponentStateItem::csDesigning);
}

void TControl::SetControlStyle(TControlStyle style)
{
    FControlStyle = style;
    // Qt paints the parent first beneath a child that is not opaque; a windowed control always
    // paints every pixel.
    setAttribute(Qt::WA_OpaquePaintEvent, IsWindowed() || style.Contains(csOpaque));
}

void TControl::Invalidate() { update(); }

void TControl::Repaint()
{
    // Marks a windowed control's canvas as stale first; repaint alone would show the old picture
    // again.
    Invalidate();
    repaint();
}

void TControl::PrepareCanvas()
{
    if (!CanvasMatchesSize())
        FSurface.SetSize(Width(), Height());
}

void TControl::PaintToCanvas()
{
    PrepareCanvas();
    Paint();
}

bool TControl::MouseCapture() const { return Capture().data() == this; }

void TControl::SetMouseCapture(bool capture)
{
    // A control can release only its own capture; one held by another control stays.
    if (capture)
        SetCaptureControl(this);
    else if (MouseCapture())
        SetCaptureControl(nullptr);
}

// Replaces any drag under way. The pointer's present place becomes the origin from which
// ContinueDrag measures the threshold.
void TControl::BeginDrag(bool immediate, int threshold)
{
    DragState& drag = Drag();
    drag = {};
    drag.source = this;
    drag.started = immediate;
    drag.origin = QCursor::pos();
    drag.threshold = threshold < 0 ? QApplication::startDragDistance() : threshold;
    // The release that ends the drag goes to ContinueDrag, not to the code that gives up the
    // capture, so the control would otherwise keep it after the drag.
    if (MouseCapture())
        SetCaptureControl(nullptr);
    if (immediate)
        setCursor(CursorShapeOf(FDragCursor));
}

bool TControl::Dragging() const { return Drag().source.data() == this; }

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y)
{
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y)
{
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

// The mouse routing does not call this; a subclass decides what counts as a click, as
// TButtonControl does with its Qt button's signal.
void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TControl::CMDialogChar(TCMDialogChar&) {}

void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
    // Without a handler the control refuses. With one it accepts unless the handler sets Accept to
    // false.
    Accept = false;
    if (OnDragOver) {
        Accept = true;
        OnDragOver(this, Source, X, Y, State, Accept);
    }
}

void TControl::DragDrop(TObject* Source, int X, int Y)
{
    if (OnDragDrop)
        OnDragDrop(this, Source, X, Y);
}

void TControl::DoEndDrag(TObject* Target, int X, int Y)
{
    if (OnEndDrag)
        OnEndDrag(this, Target, X, Y);
}

void TControl::paintEvent(QPaintEvent*)
{
    // A windowless control paints anew each time; a windowed one only when its canvas is stale or
    // of the wrong size.
    CallGuarded([this] {
        if (NeedsPaint())
            PaintToCanvas();
    });
    if (FSurface.Empty())
        return;
    BitmapImage image(FSurface);
    QPainter(this).drawImage(0, 0, image.Image());
}

void TControl::mousePressEvent(QMouseEvent* event) { RouteMouseEvent(this, MouseAction::Press, event); }

// Qt sends this in place of the second press, and it reaches MouseDown with ssDouble in Shift.
void TControl::mouseDoubleClickEvent(QMouseEvent* event) { RouteMouseEvent(this, MouseAction::DoubleClick, event); }

void TControl::mouseMoveEvent(QMouseEvent* event) { RouteMouseEvent(this, MouseAction::Move, event); }

void TControl::mouseReleaseEvent(QMouseEvent* event) { RouteMouseEvent(this, MouseAction::Release, event); }

void TControl::enterEvent(QEnterEvent* event)
{
    // The routing passes a disabled control by: the pointer's coming goes to the enabled one
    // beneath, so the disabled one never thinks the pointer over it.
    RouteMouse(this, MouseAction::Move, Qt::NoButton, QApplication::mouseButtons(), QApplication::keyboardModifiers(),
               event->globalPosition().toPoint());
}

void TControl::leaveEvent(QEvent*)
{
    // A control holding the capture hears of the pointer wherever it went.
    if (MouseCapture())
        RouteMouse(this, MouseAction::Move, Qt::NoButton, QApplication::mouseButtons(),
                   QApplication::keyboardModifiers(), QCursor::pos());
}

void TControl::keyPressEvent(QKeyEvent* event)
{
    // QWidget ignores a key left unhandled, so Qt offers it to the parent widget next, and a
    // parent control gets its own KeyDown.
    if (DispatchKeyDown(*this, event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(QWidget* parent) : TControl(parent)
{
    FBrush.SetColor(Color());
    // Sets the same style again for its effect on the paint attribute: IsWindowed answers true
    // only once construction has reached TWinControl.
    SetControlStyle(ControlStyle());
}

void TWinControl::SetColor(TColor color)
{
    // The brush comes first, because the base call may run an override of Invalidate, which should
    // find both colours equal.
    FBrush.SetColor(color);
    TControl::SetColor(color);
}

void TWinControl::Invalidate()
{
    FPainted = false;
    TControl::Invalidate();
}

// Direct children only; Qt widgets that are not controls, such as the button on a TButtonControl,
// are left out.
std::vector<TControl*> TWinControl::Controls() const
{
    std::vector<TControl*> out;
    for (QObject* child : children())
        if (auto* control = dynamic_cast<TControl*>(child))
            out.push_back(control);
    return out;
}

// Lets a windowless child have its parent's picture before the parent's own paint event; that
// event then finds the canvas current and does not run Paint again.
void TWinControl::EnsurePainted()
{
    if (NeedsPaint())
        PaintToCanvas();
}

// Qt passes the focus on to a focus proxy, so a TButtonControl's Qt button receives it.
void TWinControl::SetFocus() { setFocus(Qt::OtherFocusReason); }

bool TWinControl::Focused() const { return hasFocus(); }

void TWinControl::CMDialogChar(TCMDialogChar& Message)
{
    // A windowed child asks its own children in turn, so the search goes depth first and the first
    // taker wins.
    for (TControl* control : Controls()) {
        control->CMDialogChar(Message);
        if (Message.Result != 0)
            return;
    }
}

void TWinControl::AlignControls()
{
    const TRect area = ClientRect();
    // Resizing a windowed child makes it align its own children, so a change of size travels down
    // the tree.
    for (TControl* control : Controls())
        if (control->Align() == TAlign::alClient)
            control->SetBounds(area.Left, area.Top, area.Width(), area.Height());
}

void TWinControl::resizeEvent(QResizeEvent* event)
{
    TControl::resizeEvent(event);
    AlignControls();
}

void TWinControl::PrepareCanvas()
{
    TControl::PrepareCanvas();
    // Set before Paint runs, so that an Invalidate from within Paint still leaves the canvas
    // marked for another paint.
    FPainted = true;
    if (!ControlStyle().Contains(csOpaque)) {
        // Also gives Paint a solid brush in the control's Color, whatever the last paint left set.
        // An opaque control gets neither this nor the fill and has to cover the old pixels itself.
        Canvas()->Brush().SetColor(Color());
        Canvas()->Brush().SetStyle(TBrushStyle::bsSolid);
        Canvas()->FillRect(ClientRect());
    }
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(QWidget* parent) : TControl(parent) { SetControlStyle(ControlStyle()); }

void TGraphicControl::PrepareCanvas()
{
    TControl::PrepareCanvas();
    if (ControlStyle().Contains(csOpaque))
        return;
    TWinControl* parent = Parent();
    if (!parent) {
        Canvas()->Brush().SetColor(clBtnFace);
        Canvas()->FillRect(ClientRect());
        return;
    }
    // Has to come before the copy, which would otherwise take a stale or wrongly sized picture.
    parent->EnsurePainted();
    // The copy starts at the control's place in the parent: one at (10, 20) of size 30 by 40 takes
    // columns 10 to 39 and rows 20 to 59. Siblings beneath it are not in that picture.
    BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), parent->Canvas()->Handle(), Left(), Top(), SRCCOPY);
}

}  // namespace loamgraft
