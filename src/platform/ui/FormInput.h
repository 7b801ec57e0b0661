#pragma once

// How a form takes what its window tells it: the pointer routed to the control beneath it or to
// the one holding the capture, with the class library's clicks and double clicks; the pointer's
// coming and leaving per control; hints; drags; keys to the focused control, Tab between the
// controls, typed characters as accelerators. Every handler runs guarded: an error ends the
// handling and is shown in the error box.

#include <optional>
#include <string>

#include "Backend.h"
#include "Controls.h"

namespace loamgraft {

class TForm;

class FormInput final : public WindowEvents {
public:
    explicit FormInput(TForm& form) : FForm(form) {}

    const TBitmap& PaintRect(const TRect& rect) override;
    void PointerMove(TPoint at, TShiftState shift) override;
    void PointerDown(TMouseButton button, TPoint at, TShiftState shift) override;
    void PointerUp(TMouseButton button, TPoint at, TShiftState shift) override;
    void PointerLeave(TPoint at, TShiftState shift) override;
    void CaptureLost() override;
    bool KeyDown(std::uint16_t key, TShiftState shift, std::uint64_t time) override;
    bool KeyUp(std::uint16_t key, TShiftState shift, std::uint64_t time) override;
    bool CharTyped(std::uint8_t ansiChar, TShiftState shift) override;
    bool FilesDragged(TPoint at, const std::vector<std::string>& fileNames) override;
    void FilesDropped(TPoint at, const std::vector<std::string>& fileNames) override;
    void CloseRequested() override;
    void Resized(int clientWidth, int clientHeight) override;
    void Moved(int left, int top) override;
    void ActiveChanged(bool active) override;

    TPoint LastPointer() const { return FLastPointer; }
    // Tells the window the hint for where the pointer is now.
    void RefreshHint();
    // `control` was disabled or hidden: if a left press went to it (or to one of its children),
    // that control comes up without a click; if the pointer was over it, it hears that the
    // pointer left.
    void ControlWithdrawn(TControl* control);

private:
    enum class DragAction { Move, Release };

    bool PointerInside() const;
    // The control holding the capture when it is on this form, else the enabled control under
    // the pointer.
    TControl* MouseTarget(TPoint at) const;
    TPoint LocalPoint(const TControl& control, TPoint at) const;
    void SetHover(TControl* control);
    void UpdateHint(bool suppress);
    void ContinueDrag(DragAction action, TPoint at);
    void CancelDrag();
    // Lets go of the control holding the capture (and of the one a left press went to): a
    // release where no control is, so nothing clicks.
    void DropCapture();
    void SetPointerShape(TCursor cursor);
    // The shape of the control the pointer is over (or that holds the capture), when it is not
    // the one shown already.
    void ShowControlsPointerShape(TPoint at);
    bool RouteKey(std::uint16_t key, TShiftState shift, bool down);
    // Lets a release held back act now, before what comes next. False when that freed the form,
    // or took the pointer from it (a modal window came): what comes next is then dropped.
    bool ReleaseHeldKey();

    // How long a release waits for the press that would make it half of a repeat.
    static constexpr std::chrono::milliseconds kRepeatWait{50};

    TForm& FForm;
    TPoint FLastPointer{-1, -1};
    // The control the pointer is over, as the enter and leave calls have told it.
    ComponentPointer<TControl> FHover;
    // The control whose hint the window has, and whether a press hid it until the pointer
    // reaches another control.
    ComponentPointer<TControl> FHintControl;
    bool FHintHidden = false;
    std::string FSentHint;
    TRect FSentHintArea;
    // The control a left press went to, until the release.
    ComponentPointer<TControl> FLeftPressed;
    // A release whose time stamp a press may still repeat.
    struct HeldKey {
        std::uint16_t key;
        TShiftState shift;
        std::uint64_t time;
    };
    std::optional<HeldKey> FHeldRelease;
    // The pointer's shape as last set from here.
    TCursor FPointerShape = crDefault;
    // The system took the pointer (CaptureLost) since the held release began to act.
    bool FPointerTaken = false;
};

}  // namespace loamgraft
