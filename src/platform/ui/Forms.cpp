/*
 * Keeps a form's state, its focus and its picture, and passes them to a window peer that is
 * created when the form is first shown. Changes to the picture gather as dirty rectangles in
 * AddDirtyRect; when the window asks for pixels, ComposeDirty walks the control tree and copies
 * each control's own canvas into the back buffer. Events come in through FormInput, which calls
 * back into ApplyBounds, ControlAtPos, SelectNext and SyncPointerCapture. Settings made before the
 * peer exists are remembered and handed over by EnsurePeer.
 */
#include "Forms.h"

#include "Application.h"
#include "Backend.h"
#include "Drag.h"
#include "FormInput.h"
#include "platform/bytes/Errors.h"
#include "platform/graphics/Gdi.h"

#include <algorithm>

namespace loamgraft {

namespace {

// Shared edges count as covered, so two equal rectangles cover each other.
bool Covers(const TRect& outer, const TRect& inner)
{
    return inner.Left >= outer.Left && inner.Top >= outer.Top && inner.Right <= outer.Right &&
           inner.Bottom <= outer.Bottom;
}

// The windowed controls inside `parent` in tab order, each followed by its own.
void CollectTabOrder(const TWinControl& parent, std::vector<TWinControl*>& out)
{
    // A parent comes before its children: A holding a1 and a2, followed by B, gives A, a1, a2, B.
    for (TWinControl* child : parent.TabList()) {
        out.push_back(child);
        CollectTabOrder(*child, out);
    }
}

// The deepest control at `at` (in `parent`'s pixels) within `parent`, or `parent` itself.
TControl* ControlWithin(TWinControl& parent, TPoint at, bool allowDisabled)
{
    const std::vector<TControl*>& children = parent.Controls();
    // Windowed children lie above the windowless ones; within each kind the last made is on top.
    for (const bool windowed : {true, false}) {
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            TControl* child = *it;
            auto* win = dynamic_cast<TWinControl*>(child);
            if ((win != nullptr) != windowed || !child->Visible() || !child->BoundsRect().Contains(at))
                continue;
            // A disabled child is passed over rather than blocking the point, which then goes to a
            // sibling beneath or to the parent.
            if (!allowDisabled && !child->Enabled())
                continue;
            if (!win)
                return child;
            // The first match decides; siblings further down are not tried. The point is moved
            // into the child's pixels: (25, 12) in a child at (20, 10) becomes (5, 2).
            return ControlWithin(*win, {at.X - child->Left(), at.Y - child->Top()}, allowDisabled);
        }
    }
    return &parent;
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, nullptr), FInput(std::make_unique<FormInput>(*this))
{
    FBackBuffer.SetPixelFormat(TPixelFormat::pf32bit);
}

TForm::~TForm()
{
    // The controls go while the form is whole: they tell it of their going.
    DestroyComponents();
    if (FPeer && FWindowCaptured)
        FPeer->SetPointerCapture(false);
    // The peer was created with a reference to FInput, so it is destroyed here, while FInput still
    // exists.
    FPeer.reset();
}

void TForm::SetVisible(bool visible)
{
    if (visible == Visible())
        return;
    // The flag changes before the peer is made, because AddDirtyRect invalidates the window only
    // for a visible form.
    TWinControl::SetVisible(visible);
    if (!visible) {
        if (FPeer)
            FPeer->SetVisible(false);
        return;
    }
    EnsurePeer();
    if (FPeer)
        FPeer->SetVisible(true);
    // The first control in tab order gets the focus on the first showing only, and only if none
    // was chosen before.
    if (!FShownBefore) {
        FShownBefore = true;
        if (!ActiveControl())
            if (TWinControl* first = FindNextControl(nullptr, true, true))
                SetActiveControl(first);
    }
}

void TForm::SetBounds(int left, int top, int width, int height) { ApplyBounds(left, top, width, height, true); }

// Takes bounds from the program (`tellWindow` true) and from the window itself (false), which
// already has them. A pure move skips the buffer, the alignment and OnResize.
void TForm::ApplyBounds(int left, int top, int width, int height, bool tellWindow)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    const bool resized = width != Width() || height != Height();
    // A form's place is its window's on the screen; only a new size changes the picture.
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    if (resized) {
        FBackBuffer.SetSize(width, height);
        FPainted = false;
        AddDirtyRect(ClientRect());
        AlignControls();
    }
    if (tellWindow && FPeer)
        FPeer->SetBounds(left, top, width, height);
    // Comes last, so the handler finds the controls aligned and the window told.
    if (resized && OnResize)
        OnResize(this);
}

// Closing hides the form without freeing it; closing the main form also ends the application.
void TForm::Close()
{
    Hide();
    if (Application && Application->MainForm() == this)
        Application->Terminate();
}

void TForm::SetIcon(std::span<TBitmap* const> sizes)
{
    FIcons.clear();
    for (TBitmap* picture : sizes) {
        if (!picture || picture->Empty())
            continue;
        // The form keeps its own copies, so the pictures remain available for a peer created
        // later. Null and empty ones are skipped.
        auto copy = std::make_unique<TBitmap>();
        copy->Assign(*picture);
        FIcons.push_back(std::move(copy));
    }
    if (FPeer)
        PushIcons();
}

// Needs a peer; both callers make sure of that. The pointers passed on still belong to FIcons.
void TForm::PushIcons()
{
    std::vector<const TBitmap*> pictures;
    for (const auto& icon : FIcons)
        pictures.push_back(icon.get());
    FPeer->SetIcon(pictures);
}

void TForm::KeepInWorkArea()
{
    if (FPeer)
        FPeer->KeepInWorkArea();
}

void TForm::SetAcceptFiles(bool accept)
{
    FAcceptFiles = accept;
    if (FPeer)
        FPeer->SetAcceptFiles(accept);
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (control == ActiveControl())
        return;
    // Checked before anything changes, so a refused control leaves the focus where it was. Null is
    // allowed and clears the focus.
    if (control && (GetParentForm(control) != this || !control->CanFocus()))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    const ComponentPointer<TWinControl> previous = FActiveControl;
    // Set before DoExit, whose handler may move the focus again or free the new control. The
    // comparison below then skips a DoEnter that is out of date.
    FActiveControl = control;
    if (previous)
        previous->DoExit();
    if (control && FActiveControl == control)
        control->DoEnter();
}

TWinControl* TForm::FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const
{
    std::vector<TWinControl*> order;
    CollectTabOrder(*this, order);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    if (count == 0)
        return nullptr;
    const auto found = std::find(order.begin(), order.end(), current);
    // From nowhere, forward starts at the first and back at the last.
    std::ptrdiff_t index = found != order.end() ? found - order.begin() : (goForward ? -1 : count);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // Wraps both ways: with 3 controls, forward from 2 gives 0 and back from 0 gives 2. Adding
        // count before the second remainder is needed because -1 % 3 is -1. The last step comes
        // back to the current control, so it may be its own successor.
        index = ((goForward ? index + 1 : index - 1) % count + count) % count;
        TWinControl* candidate = order[static_cast<std::size_t>(index)];
        if (candidate->CanFocus() && (!checkTabStop || candidate->TabStop()))
            return candidate;
    }
    return nullptr;
}

void TForm::SelectNext(TWinControl* current, bool goForward, bool checkTabStop)
{
    // With no candidate the focus stays where it is.
    if (TWinControl* next = FindNextControl(current, goForward, checkTabStop))
        SetActiveControl(next);
}

// Null means outside the client area or, unless disabled controls are allowed, a disabled form.
// Inside, the form itself is the answer where no child fits.
TControl* TForm::ControlAtPos(TPoint at, bool allowDisabled) const
{
    if (!ClientRect().Contains(at) || (!allowDisabled && !Enabled()))
        return nullptr;
    return ControlWithin(const_cast<TForm&>(*this), at, allowDisabled);
}

TPoint TForm::LastPointer() const { return FInput->LastPointer(); }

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

void TForm::CaptionChanged()
{
    if (FPeer)
        FPeer->SetCaption(Caption());
}

void TForm::EnsurePeer()
{
    Backend* backend = CurrentBackend();
    if (FPeer || !backend)
        return;
    FPeer = backend->CreateWindowPeer(*FInput);
    // A new peer knows nothing yet, so the caption, bounds and settings gathered so far are handed
    // to it.
    FPeer->SetCaption(Caption());
    FPeer->SetBounds(Left(), Top(), Width(), Height());
    FPeer->SetAcceptFiles(FAcceptFiles);
    if (!FIcons.empty())
        PushIcons();
    // A new window does not hold the pointer. Clearing the flag first makes SyncPointerCapture ask
    // again if a capture or drag is already running.
    FWindowCaptured = false;
    SyncPointerCapture();
    FDirty.clear();
    AddDirtyRect(ClientRect());
}

void TForm::AddDirtyRect(const TRect& rect)
{
    const TRect area = IntersectRect(rect, ClientRect());
    if (area.IsEmpty())
        return;
    for (const TRect& known : FDirty)
        if (Covers(known, area))
            return;
    // Older rectangles inside the new one are dropped, so none in the list contains another,
    // though they may overlap in part.
    std::erase_if(FDirty, [&](const TRect& known) { return Covers(area, known); });
    FDirty.push_back(area);
    if (FPeer && Visible())
        FPeer->Invalidate(area);
}

void TForm::ComposeDirty()
{
    // A paint that shows an error box may be asked for pixels again from the box's own loop;
    // the back buffer is shown as it stands then.
    if (FComposing)
        return;
    FComposing = true;
    // A new pass number lets PaintInto paint a windowless control once, even if several dirty
    // rectangles touch it.
    ++FPass;
    // Taken out before painting: rectangles that paint handlers add go into the emptied list and
    // wait for the next pass.
    const std::vector<TRect> dirty = std::move(FDirty);
    FDirty.clear();
    for (const TRect& rect : dirty)
        ComposeRect(rect);
    FComposing = false;
}

void TForm::ComposeRect(const TRect& clip) { PaintInto(*this, {0, 0}, clip); }

void TForm::PaintInto(TControl& control, TPoint origin, const TRect& clip)
{
    if (!control.Visible())
        return;
    const TRect area = IntersectRect(Bounds(origin.X, origin.Y, control.Width(), control.Height()), clip);
    if (area.IsEmpty())
        return;
    auto* windowed = dynamic_cast<TWinControl*>(&control);
    const ComponentPointer<TControl> alive(&control);
    if (windowed) {
        CallGuarded([&] { windowed->EnsurePainted(); });
    } else if (control.FPaintedInPass != FPass) {
        // Marked before painting, so a control whose paint raises an error is not tried again for
        // the next rectangle of this pass.
        control.FPaintedInPass = FPass;
        CallGuarded([&] { control.PaintToCanvas(); });
    }
    // A paint that freed its control leaves the area as it was.
    if (!alive)
        return;
    // The source offset is the area's place within the control: with origin (40, 30) and an area
    // starting at (50, 30), copying starts at (10, 0) of its canvas.
    BitBlt(FBackBuffer.Canvas()->Handle(), area.Left, area.Top, area.Width(), area.Height(), control.Canvas()->Handle(),
           area.Left - origin.X, area.Top - origin.Y, SRCCOPY);
    if (!windowed)
        return;
    // A paint may free controls; the copy and the pointers keep the walk safe.
    const std::vector<ComponentPointer<TControl>> children(windowed->Controls().begin(), windowed->Controls().end());
    // Windowless children first, windowed ones over them, the later made on top. ControlWithin
    // searches in exactly the reverse order, so a point hits what is seen there; change both
    // together.
    for (const bool windowedChildren : {false, true})
        for (const ComponentPointer<TControl>& child : children) {
            if (!child || (dynamic_cast<TWinControl*>(child.Get()) != nullptr) != windowedChildren)
                continue;
            // Passing `area` on clips children to the visible part of their parent.
            PaintInto(*child, {origin.X + child->Left(), origin.Y + child->Top()}, area);
        }
}

const TBitmap& TForm::PaintRect(const TRect&)
{
    // The requested rectangle is not used: everything dirty is composed and the whole buffer
    // returned.
    ComposeDirty();
    return FBackBuffer;
}

void TForm::SyncPointerCapture()
{
    // A drag needs the release wherever it happens, as a control holding the capture does.
    const TControl* dragged = drag::Current().source.Get();
    const bool captured = GetParentForm(GetCaptureControl()) == this || (dragged && GetParentForm(dragged) == this);
    // The window is told only of changes, and without a peer the flag stays as it is until
    // EnsurePeer.
    if (captured == FWindowCaptured || !FPeer)
        return;
    FWindowCaptured = captured;
    FPeer->SetPointerCapture(captured);
}

void TForm::RefreshHint() { FInput->RefreshHint(); }

void TForm::ControlWithdrawn(TControl* control)
{
    // A hidden form keeps its focused control for when it shows again.
    if (control != this && IsControlWithin(ActiveControl(), control))
        SetActiveControl(nullptr);
    FInput->ControlWithdrawn(control);
}

void TForm::SetActive(bool active)
{
    if (active == FActive)
        return;
    FActive = active;
    // Focus rectangles show only in the active window.
    if (TWinControl* focused = ActiveControl())
        focused->Invalidate();
}

}  // namespace loamgraft
