/*
 * Turns the window's events into calls on the form and its controls. Pointer events go to the
 * control holding the capture or the one under the pointer, unless a drag is under way; then
 * ContinueDrag consumes them. Keys pass through RouteKey, and a key release with a time stamp is
 * first held back, so that a press with the same stamp can turn the pair into a repeat. Most entry
 * points therefore begin with ReleaseHeldKey and drop their event when it returns false. Handlers
 * may free controls or the form itself, so whatever is used after one is held in a
 * ComponentPointer and tested again.
 */
#include "FormInput.h"

#include "Application.h"
#include "Drag.h"
#include "Forms.h"

#include <cstdlib>

namespace loamgraft {

using enum TControlStyleItem;
using enum TShiftStateItem;

// An error while painting still yields the back buffer, with whatever had been composed until
// then.
const TBitmap& FormInput::PaintRect(const TRect& rect)
{
    CallGuarded([&] { FForm.PaintRect(rect); });
    return FForm.BackBuffer();
}

void FormInput::PointerMove(TPoint at, TShiftState shift)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        FLastPointer = at;
        if (drag::Current().source) {
            ContinueDrag(DragAction::Move, at);
            return;
        }
        // Hover follows the position even during a capture, while the MouseMove below goes to the
        // capturing control. So a control can be told the pointer left it and still receive moves.
        SetHover(PointerInside() ? FForm.ControlAtPos(at, false) : nullptr);
        UpdateHint(false);
        ShowControlsPointerShape(at);
        if (TControl* target = MouseTarget(at)) {
            const TPoint p = LocalPoint(*target, at);
            target->MouseMove(shift, p.X, p.Y);
        }
    });
}

void FormInput::PointerDown(TMouseButton button, TPoint at, TShiftState shift)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        FLastPointer = at;
        if (drag::Current().source) {
            ContinueDrag(DragAction::Move, at);
            return;
        }
        // A press hides the hint until the pointer comes to another control.
        UpdateHint(true);
        TControl* target = MouseTarget(at);
        if (!target)
            return;
        const ComponentPointer<TControl> alive(target);
        // The style is read once, before a handler can free the control.
        const TControlStyle style = target->ControlStyle();
        // A control that takes no double clicks sees the second press as a plain one.
        if (!style.Contains(csDoubleClicks))
            shift.Exclude(ssDouble);
        const bool left = button == TMouseButton::mbLeft;
        if (left)
            FLeftPressed = target;
        if (left && style.Contains(csCaptureMouse))
            SetCaptureControl(target);
        if (left && style.Contains(csClickEvents)) {
            if (shift.Contains(ssDouble)) {
                // A double click acts on the press and leaves FClicked unset, so the release that
                // follows does not add a Click.
                target->DblClick();
                if (!alive)
                    return;
            } else {
                target->FClicked = true;
            }
        }
        // Worked out after DblClick, whose handler may have moved the control.
        const TPoint p = LocalPoint(*target, at);
        target->MouseDown(button, shift, p.X, p.Y);
    });
}

void FormInput::PointerUp(TMouseButton button, TPoint at, TShiftState shift)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        FLastPointer = at;
        // Cleared before the drag check, so a press that turned into a drag does not stay recorded
        // here.
        if (button == TMouseButton::mbLeft)
            FLeftPressed = nullptr;
        if (drag::Current().source) {
            ContinueDrag(DragAction::Release, at);
            return;
        }
        TControl* target = MouseTarget(at);
        if (!target)
            return;
        const ComponentPointer<TControl> alive(target);
        const TPoint p = LocalPoint(*target, at);
        const bool left = button == TMouseButton::mbLeft;
        if (left && target->ControlStyle().Contains(csCaptureMouse)) {
            // The capture is given up before Click, so a click handler that opens another window
            // does not run with the pointer still held.
            target->SetMouseCapture(false);
            // The pointer may have been held outside the control.
            ShowControlsPointerShape(at);
        }
        if (left && target->FClicked) {
            // Cleared before the handler runs: an error in Click, or events arriving while it
            // runs, find the press already spent.
            target->FClicked = false;
            // A press that slides off the control and is let go there ends in MouseUp without a
            // Click.
            if (target->ClientRect().Contains(p)) {
                target->Click();
                if (!alive)
                    return;
            }
        }
        target->MouseUp(button, shift, p.X, p.Y);
    });
}

void FormInput::PointerLeave(TPoint at, TShiftState shift)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        FLastPointer = at;
        if (drag::Current().source) {
            ContinueDrag(DragAction::Move, at);
            return;
        }
        SetHover(nullptr);
        UpdateHint(false);
        // A control holding the capture hears of the pointer wherever it went.
        TControl* captured = GetCaptureControl();
        if (captured && GetParentForm(captured) == &FForm) {
            const TPoint p = LocalPoint(*captured, at);
            captured->MouseMove(shift, p.X, p.Y);
        }
    });
}

void FormInput::CaptureLost()
{
    // Must come first. When this call arrives from inside ReleaseHeldKey, the held release has
    // already been taken out, so the nested ReleaseHeldKey returns true at once and the outer one
    // finds the flag set when its key handling ends.
    FPointerTaken = true;
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        const ComponentPointer<TForm> form(&FForm);
        // Ending the drag calls handlers that may free the form, and this object with it; hence
        // the check before DropCapture.
        CancelDrag();
        if (form)
            DropCapture();
    });
}

void FormInput::DropCapture()
{
    // The press is over for the tree too: its release, wherever it comes, clicks nothing.
    const ComponentPointer<TControl> pressed = FLeftPressed;
    // Forgotten before any handler runs; the local pointer still tells below whether the capturing
    // control was also the pressed one.
    FLeftPressed = nullptr;
    if (pressed)
        pressed->FClicked = false;
    TControl* captured = GetCaptureControl();
    if (!captured || GetParentForm(captured) != &FForm) {
        // The window lost the pointer, whatever the form thought it held.
        FForm.SyncPointerCapture();
        return;
    }
    const ComponentPointer<TControl> control(captured);
    const ComponentPointer<TForm> form(&FForm);
    // The capture is gone before the control hears of it, so a capture it takes in its handler is
    // a new one and is kept.
    SetCaptureControl(nullptr);
    if (!control || !form)
        return;
    control->FClicked = false;
    // As the class library let go: a release (or, with no press, a move) at a point outside
    // the control, so that it comes up and stops following the pointer without a click.
    const TPoint outside{-1, -1};
    if (pressed.Get() == control.Get())
        control->MouseUp(TMouseButton::mbLeft, {}, outside.X, outside.Y);
    else
        control->MouseMove({}, outside.X, outside.Y);
    // Whatever the control did on the way, the window holds the pointer only for a capture
    // taken from here on.
    if (form)
        FForm.SyncPointerCapture();
}

bool FormInput::KeyDown(std::uint16_t key, TShiftState shift, std::uint64_t time)
{
    // For example, a release and a press of one key both stamped 500 cancel out: the control sees
    // another KeyDown and no KeyUp. A press stamped 530 lets the release act first. A time of 0
    // means no stamp and matches nothing.
    if (FHeldRelease && time != 0 && FHeldRelease->key == key && FHeldRelease->time == time) {
        // Half of a repeat: the key never went up.
        FHeldRelease.reset();
    } else if (!ReleaseHeldKey()) {
        // The release freed the form or lost it the pointer, so the press is dropped and reported
        // as used.
        return true;
    }
    // A key whose handling raised an error has been answered.
    bool used = true;
    CallGuarded([&] { used = RouteKey(key, shift, true); });
    return used;
}

bool FormInput::KeyUp(std::uint16_t key, TShiftState shift, std::uint64_t time)
{
    // An earlier release still waiting acts first, which keeps releases in order; there is room
    // for one.
    if (!ReleaseHeldKey())
        return true;
    if (time != 0) {
        FHeldRelease = HeldKey{key, shift, time};
        if (Backend* backend = CurrentBackend()) {
            // The callback holds the form weakly instead of capturing this object, since the form
            // may go during the wait. Comparing times matters too: if the release stamped 500 has
            // acted and one stamped 530 waits, the first timer must leave the second alone.
            backend->PostAfter(kRepeatWait, [form = ComponentPointer<TForm>(&FForm), time] {
                // Unless something else let it act already (or a newer one waits).
                if (form && form->FInput->FHeldRelease && form->FInput->FHeldRelease->time == time)
                    form->FInput->ReleaseHeldKey();
            });
            // The window gets its answer before the key has been routed, so a held release counts
            // as unused whatever its handler does later.
            return false;
        }
        // With no backend there is no timer to let it act, so the release is routed at once.
        FHeldRelease.reset();
    }
    bool used = true;
    CallGuarded([&] { used = RouteKey(key, shift, false); });
    return used;
}

bool FormInput::ReleaseHeldKey()
{
    if (!FHeldRelease)
        return true;
    const HeldKey held = *FHeldRelease;
    // Emptied before routing, so events arriving while the handler runs do not release the same
    // key again.
    FHeldRelease.reset();
    // Guards this object as well: FPointerTaken is read at the end only if the form still lives.
    const ComponentPointer<TForm> form(&FForm);
    FPointerTaken = false;
    CallGuarded([&] { RouteKey(held.key, held.shift, false); });
    // The release may have opened a modal window (a button's click), which took the pointer:
    // what came before it, and waits now, belongs to a moment that is gone.
    return form && !FPointerTaken;
}

// Offers a key in a fixed order: Escape to a running drag, then the form's preview, then Tab, then
// the focused control. The result is true when the key was used; a handler says so by setting the
// key to 0.
bool FormInput::RouteKey(std::uint16_t key, TShiftState shift, bool down)
{
    if (down && key == kKeyEscape && drag::Current().source) {
        CancelDrag();
        return true;
    }
    std::uint16_t k = key;
    // Without a focused control the form receives the key as the focus below, so a preview here
    // would give it the key twice.
    if (FForm.KeyPreview() && FForm.ActiveControl()) {
        const ComponentPointer<TForm> alive(&FForm);
        if (down)
            FForm.KeyDown(k, shift);
        else
            FForm.KeyUp(k, shift);
        if (k == 0 || !alive)
            return true;
    }
    // Only the press moves the focus. The release of Tab goes on to whichever control has the
    // focus by then.
    if (down && key == kKeyTab && !shift.Contains(ssAlt) && !shift.Contains(ssCtrl)) {
        FForm.SelectNext(FForm.ActiveControl(), !shift.Contains(ssShift), true);
        return true;
    }
    // Read after the preview, which may have moved the focus.
    TWinControl* focus = FForm.ActiveControl();
    if (!focus)
        focus = &FForm;
    if (down)
        focus->KeyDown(k, shift);
    else
        focus->KeyUp(k, shift);
    return k == 0;
}

bool FormInput::CharTyped(std::uint8_t ansiChar, TShiftState shift)
{
    if (!ReleaseHeldKey())
        return true;
    bool used = true;
    CallGuarded([&] {
        // Tab, Enter, Escape and the like act through their keys.
        if (ansiChar < 0x20) {
            used = false;
            return;
        }
        char key = static_cast<char>(ansiChar);
        // Without Alt the focused control has the first word; with Alt the character is only
        // ever an accelerator.
        if (!shift.Contains(ssAlt)) {
            TWinControl* focus = FForm.ActiveControl();
            (focus ? focus : &FForm)->KeyPress(key);
            if (key == 0)
                return;
        }
        // KeyPress may have replaced the character, and the replacement is what gets matched. The
        // cast keeps characters from 0x80 up from turning negative where char is signed.
        used = DispatchDialogChar(&FForm, static_cast<unsigned char>(key));
    });
    return used;
}

// Asks whether the files would be taken. Without a handler the form's AcceptFiles decides alone;
// with one, `accept` starts out true and the handler may withdraw it.
bool FormInput::FilesDragged(TPoint, const std::vector<std::string>& fileNames)
{
    bool accept = FForm.AcceptFiles();
    if (!accept || !FForm.OnDragFiles)
        return accept;
    // A handler that raised an error takes nothing.
    bool answered = false;
    CallGuarded([&] {
        FForm.OnDragFiles(&FForm, fileNames, accept);
        answered = true;
    });
    return answered && accept;
}

void FormInput::FilesDropped(TPoint at, const std::vector<std::string>& fileNames)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] {
        // Asked again at the drop, because the setting may have changed since the files were
        // dragged in.
        if (FForm.AcceptFiles() && FForm.OnDropFiles)
            FForm.OnDropFiles(&FForm, fileNames, at.X, at.Y);
    });
}

void FormInput::CloseRequested()
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] { FForm.Close(); });
}

void FormInput::Resized(int clientWidth, int clientHeight)
{
    // The size came from the window, so ApplyBounds is told not to send it back. Moved does the
    // same with the position.
    CallGuarded([&] { FForm.ApplyBounds(FForm.Left(), FForm.Top(), clientWidth, clientHeight, false); });
}

void FormInput::Moved(int left, int top)
{
    CallGuarded([&] { FForm.ApplyBounds(left, top, FForm.Width(), FForm.Height(), false); });
}

void FormInput::ActiveChanged(bool active)
{
    if (!ReleaseHeldKey())
        return;
    CallGuarded([&] { FForm.SetActive(active); });
}

void FormInput::RefreshHint() { UpdateHint(false); }

void FormInput::ControlWithdrawn(TControl* control)
{
    if (FLeftPressed && IsControlWithin(FLeftPressed.Get(), control)) {
        // Disabled or hidden in the middle of a press: its release will go elsewhere, so it
        // comes up now, without a click.
        const ComponentPointer<TControl> pressed = FLeftPressed;
        const ComponentPointer<TControl> withdrawn(control);
        const ComponentPointer<TForm> form(&FForm);
        // Cleared before MouseUp, so that a handler which disables or hides the control again does
        // not send it a second release.
        FLeftPressed = nullptr;
        pressed->FClicked = false;
        pressed->MouseUp(TMouseButton::mbLeft, {}, -1, -1);
        if (!form || !withdrawn)
            return;
    }
    if (IsControlWithin(FHover.Get(), control)) {
        const ComponentPointer<TControl> previous = FHover;
        // Cleared first for the same reason: withdrawing the control again from its leave handler
        // finds nothing to do.
        FHover = nullptr;
        previous->CMMouseLeave();
    }
    UpdateHint(false);
}

// FLastPointer starts at (-1, -1), so this is false until a pointer event has reported a place
// inside.
bool FormInput::PointerInside() const { return FForm.ClientRect().Contains(FLastPointer); }

// A capture held on another form is ignored. The result is null outside the client area or when
// the form is disabled; a disabled control passes the pointer on to what lies beneath it.
TControl* FormInput::MouseTarget(TPoint at) const
{
    TControl* captured = GetCaptureControl();
    if (captured && GetParentForm(captured) == &FForm)
        return captured;
    return FForm.ControlAtPos(at, false);
}

// With the control's origin at (40, 30) on the form, the form's point (45, 32) becomes (5, 2).
TPoint FormInput::LocalPoint(const TControl& control, TPoint at) const
{
    const TPoint origin = control.FormOrigin();
    return {at.X - origin.X, at.Y - origin.Y};
}

void FormInput::SetHover(TControl* control)
{
    if (FHover == control)
        return;
    const ComponentPointer<TControl> previous = FHover;
    // Set before the leave call, so a handler that causes another hover change sees the new state,
    // and the check below notices if it was overtaken.
    FHover = control;
    if (previous)
        previous->CMMouseLeave();
    // The leave handler may have freed the control the pointer came to.
    if (control && FHover == control)
        control->CMMouseEnter();
}

void FormInput::UpdateHint(bool hide)
{
    // Disabled controls show their hints too; a control without one shows its parent's.
    TControl* owner = PointerInside() ? FForm.ControlAtPos(FLastPointer, true) : nullptr;
    while (owner && (!owner->ShowHint() || owner->Hint().empty()))
        owner = owner->Parent();
    // A new owner lifts the hiding. Moving within the pressed control keeps its hint hidden, since
    // the owner stays the same.
    if (FHintControl != owner) {
        FHintControl = owner;
        FHintHidden = false;
    }
    if (hide)
        FHintHidden = true;
    std::string text;
    TRect area;
    if (owner && !FHintHidden) {
        text = owner->Hint();
        const TPoint origin = owner->FormOrigin();
        area = IntersectRect(Bounds(origin.X, origin.Y, owner->Width(), owner->Height()), FForm.ClientRect());
    }
    // Pointer moves come often; the window is told only when the text or its area differs from
    // what was last recorded. A hidden hint counts as empty text with an empty area.
    if (text == FSentHint && area == FSentHintArea)
        return;
    FSentHint = text;
    FSentHintArea = area;
    if (WindowPeer* peer = FForm.Peer())
        peer->SetHint(text, area);
}

// Carries a drag one step on. Until the pointer has gone far enough, nothing is told to the
// controls; after that the old target hears a leave and the new one an enter or a move, and a
// release ends in a drop or a refusal.
void FormInput::ContinueDrag(DragAction action, TPoint at)
{
    drag::State& drag = drag::Current();
    const ComponentPointer<TControl> source = drag.source;
    if (!drag.started) {
        if (action == DragAction::Release) {
            // Let go before the drag began, so there is no DoEndDrag: no control had been told of
            // a drag.
            drag::Reset();
            return;
        }
        // Horizontal and vertical distance are added. With a threshold of 5, going from (10, 10)
        // to (13, 11) gives 4 and does not start the drag; (13, 12) gives 5 and does.
        if (std::abs(at.X - drag.origin.X) + std::abs(at.Y - drag.origin.Y) < drag.threshold)
            return;
        drag.started = true;
    }
    const ComponentPointer<TControl> target = FForm.ControlAtPos(at, false);
    const ComponentPointer<TControl> previous = drag.target;
    bool accept = false;
    if (previous && previous.Get() != target.Get()) {
        const TPoint p = LocalPoint(*previous, at);
        previous->DragOver(source.Get(), p.X, p.Y, TDragState::dsDragLeave, accept);
    }
    // The leaving control was passed the same variable; its answer must not count for the new
    // target.
    accept = false;
    if (target) {
        const TPoint p = LocalPoint(*target, at);
        const TDragState state = target.Get() == previous.Get() ? TDragState::dsDragMove : TDragState::dsDragEnter;
        target->DragOver(source.Get(), p.X, p.Y, state, accept);
    }
    drag::Current().target = target.Get();
    if (action != DragAction::Release) {
        if (source)
            SetPointerShape(accept ? source->DragCursor() : crNoDrop);
        return;
    }
    // The shared state is cleared before the drop handlers run, which work from the local copies.
    // Events arriving during a drop are then not taken for part of the drag.
    drag::Reset();
    SetPointerShape(crDefault);
    if (!source)
        return;
    const bool dropped = target && accept;
    if (dropped) {
        const TPoint p = LocalPoint(*target, at);
        target->DragDrop(source.Get(), p.X, p.Y);
    }
    if (source) {
        const TPoint p = LocalPoint(*source, at);
        // The source learns where the drop went, or null if it was refused or the target was freed
        // by its own DragDrop.
        source->DoEndDrag(dropped && target ? target.Get() : nullptr, p.X, p.Y);
    }
}

void FormInput::CancelDrag()
{
    drag::State& drag = drag::Current();
    if (!drag.source)
        return;
    const ComponentPointer<TControl> source = drag.source;
    const ComponentPointer<TControl> target = drag.target;
    const bool started = drag.started;
    // As in ContinueDrag, the state goes before the handlers are called, so a cancel from within
    // them finds no drag and returns.
    drag::Reset();
    SetPointerShape(crDefault);
    if (!started)
        return;
    // The target hears the leave before the source hears the end, and the null passed there says
    // that nothing was dropped.
    if (target) {
        bool accept = false;
        const TPoint p = LocalPoint(*target, FLastPointer);
        target->DragOver(source.Get(), p.X, p.Y, TDragState::dsDragLeave, accept);
    }
    if (source) {
        const TPoint p = LocalPoint(*source, FLastPointer);
        source->DoEndDrag(nullptr, p.X, p.Y);
    }
}

void FormInput::ShowControlsPointerShape(TPoint at)
{
    // Outside the client area a shape is looked up only during a capture; otherwise it falls back
    // to the default.
    const TControl* target = PointerInside() || GetCaptureControl() ? MouseTarget(at) : nullptr;
    const TCursor shape = target ? target->Cursor() : crDefault;
    if (shape != FPointerShape)
        SetPointerShape(shape);
}

void FormInput::SetPointerShape(TCursor cursor)
{
    // Drags set shapes through here too, so the comparison in ShowControlsPointerShape stays right
    // after one ends.
    FPointerShape = cursor;
    if (WindowPeer* peer = FForm.Peer())
        peer->SetPointerShape(cursor);
}

}  // namespace loamgraft
