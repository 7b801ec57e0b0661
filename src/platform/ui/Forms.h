#pragma once

// The class library's form: a top-level window holding the program's controls. The form puts
// its controls' pictures together into one back buffer, which the window system's window (a
// WindowPeer of the backend, made when the form is first shown) presents; the window's input
// comes back to the form, which routes it to the controls (FormInput).
//
// Painting: a control's Invalidate marks a rectangle of the back buffer; when the window asks
// for pixels (or Update is called), every marked rectangle is put together anew: the controls
// over it, bottom to top (a parent, its windowless children in the order they were made, then
// its windowed children), each copied from its canvas. A windowed control paints only when its
// canvas is out of date; a windowless one paints once in every such pass that reaches it.
//
// Caption is the window title. OnCreate and OnDestroy bracket the form's life as its own class
// sees it: the class that builds the form raises them at the end of its constructor and at the
// start of its destructor, when every control exists.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Controls.h"

namespace loamgraft {

class FormInput;
class WindowPeer;

// Files dropped on a form at (X, Y) of its client area, named in the system's encoding.
using TDropFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& FileNames, int X, int Y)>;
// Files dragged over a form: Accept comes in true, and false refuses them.
using TDragFilesEvent = std::function<void(TObject* Sender, const std::vector<std::string>& FileNames, bool& Accept)>;

class TForm : public TWinControl {
public:
    // A form owned by `owner` (or by whoever makes it, for null); it has no parent.
    explicit TForm(TComponent* owner = nullptr);
    ~TForm() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    // The client area's size changed, by the program or by the user; the controls are aligned.
    TNotifyEvent OnResize;
    // Raised while AcceptFiles is set.
    TDropFilesEvent OnDropFiles;
    // Asked while AcceptFiles is set, on a system that shows before the drop whether dragged
    // files would be taken; unassigned, they are.
    TDragFilesEvent OnDragFiles;

    // Shows the window; the first time, the control that comes first in tab order among those
    // with TabStop takes the focus.
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    void SetVisible(bool visible) override;
    void SetBounds(int left, int top, int width, int height) override;
    // Hides the window; closing the main form ends the application's Run.
    void Close();

    // The window's icon, one picture for each size it comes in. 32-bit pictures keep their
    // alpha, which is premultiplied; the others are opaque.
    void SetIcon(std::span<TBitmap* const> sizes);
    // Whether the window takes files dropped on it.
    bool AcceptFiles() const { return FAcceptFiles; }
    void SetAcceptFiles(bool accept);
    // After the form grew: its window moves up where its bottom would be off the screen's work
    // area, so that all of it is in sight (and reachable; a window's title cannot be dragged
    // above the screen's top).
    void KeepInWorkArea();

    // The control with the keyboard focus, or null. Setting one that cannot take the focus
    // raises EInvalidOperation.
    TWinControl* ActiveControl() const { return FActiveControl.Get(); }
    void SetActiveControl(TWinControl* control);
    // The next control after `current` (from the start for null) in the form's tab order (each
    // parent's windowed children in their TabOrder, each followed by its own), forward or back,
    // wrapping round, that can take the focus and, when `checkTabStop`, has TabStop.
    TWinControl* FindNextControl(TWinControl* current, bool goForward, bool checkTabStop) const;
    // Gives the focus to FindNextControl's choice, if any.
    void SelectNext(TWinControl* current, bool goForward, bool checkTabStop);
    // The window is the system's active one.
    bool Active() const { return FActive; }
    // While set, the form's own KeyDown and KeyUp (OnKeyDown, OnKeyUp) see every key before the
    // focused control does; a key they use goes no further. For the window's shortcuts.
    bool KeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool preview) { FKeyPreview = preview; }

    // The topmost visible control at a point of the client area, the form itself where no
    // child is; disabled ones (with what lies inside them) are passed by unless
    // `allowDisabled`. Null outside the client area or when nothing there takes input.
    TControl* ControlAtPos(TPoint at, bool allowDisabled) const;

    // The picture of the client area as last put together (32 bits a pixel).
    const TBitmap& BackBuffer() const { return FBackBuffer; }
    // The window lent by the backend; null until the form is first shown, or without a backend.
    WindowPeer* Peer() const { return FPeer.get(); }
    // Where the pointer was last seen, in client pixels.
    TPoint LastPointer() const;
    // Tells the window whether it must keep the pointer: while a control of this form holds the
    // mouse capture, or one of them is being dragged.
    void SyncPointerCapture();

protected:
    void DoCreate();
    void DoDestroy();
    void CaptionChanged() override;

private:
    friend class TControl;
    friend class FormInput;

    void ApplyBounds(int left, int top, int width, int height, bool tellWindow);
    void EnsurePeer();
    void PushIcons();
    // A rectangle of the client area to put together anew.
    void AddDirtyRect(const TRect& rect);
    // Puts every marked rectangle together anew.
    void ComposeDirty();
    void ComposeRect(const TRect& clip);
    void PaintInto(TControl& control, TPoint origin, const TRect& clip);
    // What the window asks for; see WindowEvents::PaintRect.
    const TBitmap& PaintRect(const TRect& rect);
    // The hint for where the pointer is, after a change of a control's hint.
    void RefreshHint();
    // A control was disabled or hidden: it and its children lose the focus and the pointer.
    void ControlWithdrawn(TControl* control);
    void SetActive(bool active);

    std::unique_ptr<FormInput> FInput;
    std::unique_ptr<WindowPeer> FPeer;
    TBitmap FBackBuffer;
    std::vector<TRect> FDirty;
    bool FComposing = false;
    unsigned FPass = 0;
    bool FWindowCaptured = false;
    bool FShownBefore = false;
    bool FActive = false;
    bool FAcceptFiles = false;
    bool FKeyPreview = false;
    std::vector<std::unique_ptr<TBitmap>> FIcons;
    ComponentPointer<TWinControl> FActiveControl;
};

}  // namespace loamgraft
