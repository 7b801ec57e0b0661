/*
 * Carries the behaviour controls share: their place in a tree of parents, invalidation, painting,
 * mouse capture, focus, tab order and the raising of events. Changes that show end in
 * InvalidateArea, which walks up the parents and hands the form a clipped rectangle; PaintToCanvas
 * does the drawing, with PrepareCanvas readying the canvas before Paint. A windowed control's
 * canvas is reused until FPainted is cleared or the size changes, and a windowless control copies
 * its background from it. One capture pointer serves the whole program, and the destructors take a
 * control out of the capture, the drag and its parent's lists.
 */
#include "Controls.h"

#include "Drag.h"
#include "Forms.h"
#include "platform/bytes/Errors.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace loamgraft {

using enum TControlStyleItem;

namespace {

// A ComponentPointer rather than a raw pointer, so a holder that has been freed reads as null.
ComponentPointer<TControl>& Capture()
{
    static ComponentPointer<TControl> control;
    return control;
}

// The cast to unsigned char is needed because toupper is undefined for negative values, which a
// char above 0x7F can be.
char UpperAscii(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

const TControl* RootOf(const TControl* control)
{
    while (control->Parent())
        control = control->Parent();
    return control;
}

}  // namespace

bool IsAccel(unsigned key, const std::string& caption)
{
    // With "&Save && E&xit" the hotkey is first S, the pair "&&" is stepped over as a whole, and x
    // replaces S at the end. A lone "&" in last place marks nothing.
    std::optional<char> hotkey;
    for (std::size_t i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&' || i + 1 >= caption.size())
            continue;
        ++i;
        if (caption[i] != '&')
            hotkey = caption[i];
    }
    // Without the range check a key such as 0x153 would be cut to 0x53 and match S.
    return hotkey && key < 0x100 && UpperAscii(static_cast<char>(key)) == UpperAscii(*hotkey);
}

TForm* GetParentForm(const TControl* control)
{
    if (!control)
        return nullptr;
    // Yields null when the topmost parent is not a form, so callers must expect null for controls
    // that stand alone.
    return dynamic_cast<TForm*>(const_cast<TControl*>(RootOf(control)));
}

bool IsControlWithin(const TControl* control, const TControl* ancestor)
{
    for (const TControl* c = control; c; c = c->Parent())
        if (c == ancestor)
            return true;
    return false;
}

TControl* GetCaptureControl() { return Capture().Get(); }

void SetCaptureControl(TControl* control)
{
    TControl* previous = Capture().Get();
    if (previous == control)
        return;
    // Stored before the forms are told, so that they find the new holder when they ask. A form
    // holding both the old and the new control is told once.
    Capture() = control;
    // The windows learn whether they still hold the pointer.
    TForm* before = GetParentForm(previous);
    TForm* after = GetParentForm(control);
    if (before && before != after)
        before->SyncPointerCapture();
    if (after)
        after->SyncPointerCapture();
}

bool DispatchDialogChar(TWinControl* window, std::uint16_t charCode)
{
    if (!window)
        return false;
    TCMDialogChar message;
    message.CharCode = charCode;
    window->CMDialogChar(message);
    return message.Result != 0;
}

// ---------------------------------------------------------------------------------------------
// TControl

TControl::TControl(TWinControl* parent) : TControl(parent, parent) {}

// Adds the control to the parent's FControls but gives it no size; it stays 0 by 0 until
// SetBounds.
TControl::TControl(TComponent* owner, TWinControl* parent) : TComponent(owner), FParent(parent)
{
    FSurface.SetPixelFormat(TPixelFormat::pf32bit);
    FFont.OnChange = [this](TObject*) { Invalidate(); };
    // A child is shown with its parent; a form waits until it is shown itself.
    FVisible = parent != nullptr;
    if (parent)
        parent->FControls.push_back(this);
}

TControl::~TControl()
{
    // The capture is released while FParent still leads to the form, which has to be told.
    if (MouseCapture())
        SetCaptureControl(nullptr);
    if (drag::Current().source == this)
        drag::Reset();
    if (!FParent)
        return;
    // What the control covered shows its parent again, unless the parent is going too.
    if (!FParent->ComponentState().Contains(TComponentStateItem::csDestroying))
        InvalidateArea(ClientRect());
    auto& siblings = FParent->FControls;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
}

// Sizes are clamped before the comparison, so a width of -5 on a control of width 0 is no change.
// The area is invalidated on both sides of the move: the first call uncovers the old place, the
// second covers the new one.
void TControl::SetBounds(int left, int top, int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (left == FLeft && top == FTop && width == FWidth && height == FHeight)
        return;
    InvalidateArea(ClientRect());
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    InvalidateArea(ClientRect());
}

// Going back to alNone leaves the control at the bounds that alClient last gave it.
void TControl::SetAlign(TAlign align)
{
    FAlign = align;
    if (FParent)
        FParent->AlignControls();
}

bool TControl::Showing() const
{
    for (const TControl* c = this; c; c = c->FParent)
        if (!c->FVisible)
            return false;
    return GetParentForm(this) != nullptr;
}

void TControl::SetEnabled(bool enabled)
{
    if (ChangeProperty(FEnabled, enabled) && !enabled)
        DropCaptureAndFocus();
}

// InvalidateArea ignores a hidden control, so hiding has to invalidate before the flag changes and
// showing after it. The kept picture of a windowed control stays valid, as FPainted is not
// touched.
void TControl::SetVisible(bool visible)
{
    if (FVisible == visible)
        return;
    // Hidden, the control uncovers its parent; shown, it covers it again.
    if (!visible)
        InvalidateArea(ClientRect());
    FVisible = visible;
    if (visible)
        InvalidateArea(ClientRect());
    else
        DropCaptureAndFocus();
}

void TControl::DropCaptureAndFocus()
{
    if (IsControlWithin(GetCaptureControl(), this))
        SetCaptureControl(nullptr);
    if (TForm* form = GetParentForm(this))
        form->ControlWithdrawn(this);
}

void TControl::SetCaption(const std::string& caption)
{
    if (ChangeProperty(FCaption, caption))
        CaptionChanged();
}

void TControl::SetColor(TColor color) { ChangeProperty(FColor, color); }

void TControl::SetHint(const std::string& hint)
{
    FHint = hint;
    HintChanged();
}

void TControl::SetShowHint(bool show)
{
    FShowHint = show;
    HintChanged();
}

void TControl::HintChanged()
{
    if (TForm* form = GetParentForm(this))
        form->RefreshHint();
}

void TControl::Invalidate() { InvalidateArea(ClientRect()); }

// Each step moves the rectangle into the parent's coordinates and clips it there. A control 20
// wide at left 90 in a parent 100 wide gives 90 to 110, clipped to 90 to 100; with that parent at
// left 15 on the form, 105 to 115 is reported. A hidden control on the way up ends the walk with
// nothing reported.
void TControl::InvalidateArea(const TRect& rect) const
{
    TForm* form = GetParentForm(this);
    if (!form)
        return;
    TRect area = rect;
    for (const TControl* c = this; c != form; c = c->FParent) {
        if (!c->FVisible)
            return;
        area = IntersectRect(OffsetRect(area, c->FLeft, c->FTop), c->FParent->ClientRect());
    }
    form->AddDirtyRect(area);
}

void TControl::Update()
{
    if (TForm* form = GetParentForm(this))
        form->ComposeDirty();
}

void TControl::Repaint()
{
    Invalidate();
    Update();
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

// Stops at the control without a parent, so a form's own Left and Top, which are screen positions,
// are not added in.
TPoint TControl::FormOrigin() const
{
    TPoint origin;
    for (const TControl* c = this; c->FParent; c = c->FParent) {
        origin.X += c->FLeft;
        origin.Y += c->FTop;
    }
    return origin;
}

bool TControl::MouseCapture() const { return GetCaptureControl() == this; }

// Releasing does nothing unless this control is the holder, so it cannot take the capture from
// another.
void TControl::SetMouseCapture(bool capture)
{
    if (capture)
        SetCaptureControl(this);
    else if (MouseCapture())
        SetCaptureControl(nullptr);
}

void TControl::BeginDrag(bool immediate, int threshold)
{
    TForm* form = GetParentForm(this);
    drag::Begin(*this, immediate, threshold, form ? form->LastPointer() : TPoint{});
}

bool TControl::Dragging() const { return drag::Current().source == this; }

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

void TControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TControl::DblClick()
{
    if (OnDblClick)
        OnDblClick(this);
}

void TControl::CMDialogChar(TCMDialogChar&) {}

void TControl::CMMouseEnter()
{
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TControl::CMMouseLeave()
{
    if (OnMouseLeave)
        OnMouseLeave(this);
}

// With a handler the answer starts as true, so one that leaves Accept alone accepts the source;
// without a handler it is refused.
void TControl::DragOver(TObject* Source, int X, int Y, TDragState State, bool& Accept)
{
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

// ---------------------------------------------------------------------------------------------
// TWinControl

TWinControl::TWinControl(TWinControl* parent) : TWinControl(parent, parent) {}

TWinControl::TWinControl(TComponent* owner, TWinControl* parent) : TControl(owner, parent)
{
    FBrush.SetColor(Color());
    if (parent)
        parent->FTabList.push_back(this);
}

TWinControl::~TWinControl()
{
    // The children go first, while this is still whole; they take themselves off the lists.
    DestroyComponents();
    // Only the tab list is handled here; the base destructor, which runs next, removes the control
    // from FControls.
    if (TWinControl* parent = Parent()) {
        auto& tabs = parent->FTabList;
        tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
    }
}

void TWinControl::SetColor(TColor color)
{
    FBrush.SetColor(color);
    TControl::SetColor(color);
}

void TWinControl::Invalidate()
{
    // Without this the form would compose the area again from the old picture, since the base call
    // only reports the rectangle.
    FPainted = false;
    TControl::Invalidate();
}

void TWinControl::SetBounds(int left, int top, int width, int height)
{
    // Worked out before the base call overwrites the old size, with the same clamping. A mere move
    // neither realigns the children nor discards the picture.
    const bool resized = std::max(width, 0) != Width() || std::max(height, 0) != Height();
    TControl::SetBounds(left, top, width, height);
    if (resized)
        AlignControls();
}

void TWinControl::EnsurePainted()
{
    if (NeedsPaint())
        PaintToCanvas();
}

// Goes through the children bottom to top, and a windowed child passes the character on to its own
// children before the next sibling is asked.
void TWinControl::CMDialogChar(TCMDialogChar& Message)
{
    // A handler may free controls of the list; the copy and the pointers keep the walk safe.
    std::vector<ComponentPointer<TControl>> children(FControls.begin(), FControls.end());
    for (const ComponentPointer<TControl>& child : children) {
        if (!child)
            continue;
        child->CMDialogChar(Message);
        if (Message.Result != 0)
            return;
    }
}

// SetBounds is virtual, so a windowed child that changes size aligns its own children in turn.
void TWinControl::AlignControls()
{
    const TRect area = ClientRect();
    for (TControl* control : FControls)
        if (control->Align() == TAlign::alClient)
            control->SetBounds(area.Left, area.Top, area.Width(), area.Height());
}

void TWinControl::SetTabStop(bool tabStop) { FTabStop = tabStop; }

int TWinControl::TabOrder() const
{
    if (!Parent())
        return -1;
    const auto& tabs = Parent()->FTabList;
    return static_cast<int>(std::find(tabs.begin(), tabs.end(), this) - tabs.begin());
}

void TWinControl::SetTabOrder(int order)
{
    if (!Parent())
        return;
    // The control is taken out before the place is clamped, so the order counts among the others.
    // With A, B, C, moving A to 1 gives B, A, C, and moving it to 5 is clamped to 2 and gives B,
    // C, A.
    auto& tabs = Parent()->FTabList;
    tabs.erase(std::remove(tabs.begin(), tabs.end(), this), tabs.end());
    const auto place = static_cast<std::size_t>(std::clamp(order, 0, static_cast<int>(tabs.size())));
    tabs.insert(tabs.begin() + static_cast<std::ptrdiff_t>(place), this);
}

// The walk includes the form itself, so nothing on a hidden or disabled form can take the focus.
bool TWinControl::CanFocus() const
{
    for (const TControl* c = this; c; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return GetParentForm(this) != nullptr;
}

bool TWinControl::Focused() const
{
    const TForm* form = GetParentForm(this);
    return form && form->ActiveControl() == this;
}

void TWinControl::SetFocus()
{
    TForm* form = GetParentForm(this);
    if (!form || !CanFocus())
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    form->SetActiveControl(this);
}

// Key is passed by reference so that a handler's 0 gets back to the caller.
void TWinControl::KeyDown(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyDown)
        OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(std::uint16_t& Key, TShiftState Shift)
{
    if (OnKeyUp)
        OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key)
{
    if (OnKeyPress)
        OnKeyPress(this, Key);
}

void TWinControl::DoEnter()
{
    if (OnEnter)
        OnEnter(this);
}

void TWinControl::DoExit()
{
    if (OnExit)
        OnExit(this);
}

void TWinControl::PrepareCanvas()
{
    TControl::PrepareCanvas();
    // Set before Paint runs, so an Invalidate made during Paint still leads to another paint.
    FPainted = true;
    if (!ControlStyle().Contains(csOpaque)) {
        Canvas()->Brush().SetColor(Color());
        Canvas()->Brush().SetStyle(TBrushStyle::bsSolid);
        Canvas()->FillRect(ClientRect());
    }
}

// ---------------------------------------------------------------------------------------------
// TGraphicControl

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
    // The parent's canvas must be current before its pixels are copied; this paints it only if
    // needed.
    parent->EnsurePainted();
    // The source starts at Left and Top because the parent's canvas uses its client coordinates: a
    // control 40 wide at left 10 copies columns 10 to 49.
    BitBlt(Canvas()->Handle(), 0, 0, Width(), Height(), parent->Canvas()->Handle(), Left(), Top(), SRCCOPY);
}

}  // namespace loamgraft
