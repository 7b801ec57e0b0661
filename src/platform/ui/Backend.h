#pragma once

// Where the control tree meets a window system. The tree does everything a window does for its
// controls (hit testing, capture, focus, keys, painting into one back buffer per form); a
// backend only lends what the tree cannot have without the system:
//
// - a top-level window per form (WindowPeer), which forwards the user's input and the system's
//   requests to the form through WindowEvents, and shows the form's back buffer;
// - modal file dialogs and message boxes, hint tooltips, text measured and drawn onto a TCanvas,
//   the look of check box and radio button indicators, the screen's depth, and the event loop.
//
// Coordinates are the form's client pixels, (0, 0) at the top-left of its client area. A
// backend that scales the window for the display converts at its own edge. Texts are 8-bit:
// windows-1252, which the Windows backend reads in the system's ANSI code page (the code page
// project files were written in); file names are in the encoding the file functions of
// platform/bytes take. Only the user-interface thread calls in either direction.
//
// NOTE: no name declared here is one that <windows.h> turns into a macro. The core headers
// this one includes do have such names (RGB, MB_OK, TCanvas::DrawText), so a Win32 backend
// includes <windows.h> after every header of ours.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Controls.h"

namespace loamgraft {

class TBitmap;
class TCanvas;
class TextRenderer;

// The keys the tree acts on, by their virtual key codes (the numbers Windows gives them, so the
// Win32 backend passes its codes through; other backends map theirs). Other keys reach the
// controls with whatever code the backend gives them.
inline constexpr std::uint16_t kKeyBack = 0x08;
inline constexpr std::uint16_t kKeyTab = 0x09;
inline constexpr std::uint16_t kKeyReturn = 0x0D;
inline constexpr std::uint16_t kKeyEscape = 0x1B;
inline constexpr std::uint16_t kKeySpace = 0x20;
inline constexpr std::uint16_t kKeyEnd = 0x23;
inline constexpr std::uint16_t kKeyHome = 0x24;
inline constexpr std::uint16_t kKeyLeft = 0x25;
inline constexpr std::uint16_t kKeyUp = 0x26;
inline constexpr std::uint16_t kKeyRight = 0x27;
inline constexpr std::uint16_t kKeyDown = 0x28;
inline constexpr std::uint16_t kKeyInsert = 0x2D;
inline constexpr std::uint16_t kKeyDelete = 0x2E;

// What a window tells the form it shows. The form handles everything and never lets an error
// out: an error raised by a control is shown in the error box before the call returns.
class WindowEvents {
public:
    // The system wants `rect` of the client area shown. Returns the back buffer (32 bits a
    // pixel, as large as the client area), in which `rect` is current once this returns; the
    // backend shows that part of it. Requests outside the client area are clipped.
    virtual const TBitmap& PaintRect(const TRect& rect) = 0;

    // The pointer moved to `at`. `shift` holds the modifier keys and the buttons held.
    virtual void PointerMove(TPoint at, TShiftState shift) = 0;
    // A button went down at `at`; the second press of a double click carries ssDouble.
    virtual void PointerDown(TMouseButton button, TPoint at, TShiftState shift) = 0;
    virtual void PointerUp(TMouseButton button, TPoint at, TShiftState shift) = 0;
    // The pointer left the client area; `at` is where it is now, as far as the backend knows
    // (outside the client area).
    virtual void PointerLeave(TPoint at, TShiftState shift) = 0;
    // The system took the pointer away from the window without the form asking (a modal
    // window opened, the window stopped being the active one in the middle of a press, another
    // program grabbed the pointer): a drag under way ends without a drop, and the control
    // holding the mouse capture is let go without a click. Not for a release the form asked for
    // with SetPointerCapture(false).
    virtual void CaptureLost() = 0;

    // A key went down or up; `time` is the window system's time stamp of it, in milliseconds
    // (0 where the system gives none). True when the tree used it; an unused key may go on to
    // the system's own handling (a menu key, a beep).
    //
    // A held key repeats. Windows repeats its press; X repeats a release and a press with one
    // time stamp, which is no release at all. So the tree holds a release with a time stamp
    // back until it knows: a press of the same key with the same stamp drops it, anything else
    // (or a short wait) lets it act. A release held back counts as unused.
    virtual bool KeyDown(std::uint16_t key, TShiftState shift, std::uint64_t time) = 0;
    virtual bool KeyUp(std::uint16_t key, TShiftState shift, std::uint64_t time) = 0;
    // A character typed (a windows-1252 byte; characters the code page lacks are not sent),
    // after its KeyDown, with ssAlt when typed with Alt held. True when the tree used it.
    virtual bool CharTyped(std::uint8_t ansiChar, TShiftState shift) = 0;

    // Files the user drags over the window at `at`: whether the window would take them, for a
    // system that shows that before the drop. A system that does not ask drops them all.
    virtual bool FilesDragged(TPoint at, const std::vector<std::string>& fileNames)
    {
        (void)at;
        (void)fileNames;
        return true;
    }
    // Files the user dropped on the window at `at`.
    virtual void FilesDropped(TPoint at, const std::vector<std::string>& fileNames) = 0;

    // The user asked the window to close (its close box, the system menu, Alt+F4). The window
    // stays until the form hides or destroys it.
    virtual void CloseRequested() = 0;
    // The user changed the window's size or place; the form takes them without setting them
    // back on the window. Reports of changes the form asked for itself do no harm.
    virtual void Resized(int clientWidth, int clientHeight) = 0;
    virtual void Moved(int left, int top) = 0;
    // The window became the active one, or stopped being it (focus rectangles show only in the
    // active window).
    virtual void ActiveChanged(bool active) = 0;

protected:
    ~WindowEvents() = default;
};

// A top-level window lent to one form. It is made hidden; destroying it takes the window away.
class WindowPeer {
public:
    virtual ~WindowPeer() = default;

    // The title, shown as it stands (no placeholder in it has a meaning).
    virtual void SetCaption(const std::string& caption) = 0;
    // One picture per size the icon comes in; 32-bit pictures carry premultiplied alpha, the
    // others are opaque.
    virtual void SetIcon(std::span<const TBitmap* const> sizes) = 0;
    // Places the window's frame at (left, top) on the screen and gives it a client area of
    // clientWidth x clientHeight; the frame around it is the system's.
    virtual void SetBounds(int left, int top, int clientWidth, int clientHeight) = 0;
    virtual void SetVisible(bool visible) = 0;
    // `rect` of the back buffer changed: the backend calls PaintRect for it soon (it may merge
    // requests), never from inside this call.
    virtual void Invalidate(const TRect& rect) = 0;
    // While set, the window gets the pointer's moves and releases wherever the pointer is (the
    // form asks while a control holds the mouse capture or is dragged, also with no button
    // held). A backend that cannot do so reports PointerLeave instead, and its system's own
    // grab while a button is held brings the release.
    virtual void SetPointerCapture(bool capture) = 0;
    // The pointer's shape over the window (crDefault, crDrag, crNoDrop, ...).
    virtual void SetPointerShape(TCursor cursor) = 0;
    // The hint for the pointer while it is over `area`: the backend shows `text` as a tooltip
    // once the pointer rests there and hides it when the pointer leaves the area. Empty text:
    // no hint, and any shown one goes away.
    virtual void SetHint(const std::string& text, const TRect& area) = 0;
    // Whether files dropped on the window are taken (FilesDropped).
    virtual void SetAcceptFiles(bool accept) = 0;
    // Moves the window up as far as it takes for its frame's bottom edge to lie within the work
    // area of its screen (the screen less a taskbar or panel), never its top above the work
    // area's top; a window already within it stays where it is. A backend that knows no work
    // area leaves the window where it is.
    virtual void KeepInWorkArea() {}
};

// What a modal open or save dialog shows and starts with.
struct FileDialogOptions {
    bool forSaving = false;
    // The caption; empty for the system's own for the kind of dialog.
    std::string title;
    // Description and pattern pairs joined by "|": "MVA Project (*.MVAproject)|*.MVAproject".
    // FileFiltersOf (Dialogs.h) splits it.
    std::string filter;
    // Selected at the start, in its folder; may be empty.
    std::string fileName;
    // False: the dialog starts in fileName's folder with no name selected.
    bool selectFileName = true;
    // Only names of files that exist are taken; the dialog says so of any other and stays open.
    bool mustExist = false;
    // Added after a dot to a name typed without an extension ("MVAproject"); empty for none.
    std::string defaultExtension;
};

enum class IndicatorKind : std::uint8_t { CheckBox, RadioButton };

struct IndicatorState {
    bool checked = false;
    bool enabled = true;
    bool pushed = false;  // held down by the mouse or the Space key
    bool hot = false;     // the pointer is over the control
    // The control's colour around the indicator and its caption's colour, which a system's look
    // may shade its indicator from.
    TColor face = clBtnFace;
    TColor ink = clWindowText;
    friend bool operator==(const IndicatorState&, const IndicatorState&) = default;
};

// The box of a check box and the circle of a radio button as the system draws them.
class IndicatorPainter {
public:
    virtual ~IndicatorPainter() = default;
    // The indicator's width and height, and the gap between it and the caption.
    virtual TPoint IndicatorSize(IndicatorKind kind) = 0;
    virtual int CaptionGap(IndicatorKind kind) = 0;
    // Draws the indicator to fill `rect` (of IndicatorSize) over what the canvas holds.
    virtual void DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state) = 0;
    // Marks the focused control's caption box.
    virtual void DrawFocusRect(TCanvas& canvas, const TRect& rect) = 0;
};

// One window system.
class Backend {
public:
    virtual ~Backend() = default;

    // A new hidden top-level window whose input and requests go to `events`, which outlives it.
    virtual std::unique_ptr<WindowPeer> CreateWindowPeer(WindowEvents& events) = 0;
    // The program's name where the system shows it apart from window captions.
    virtual void SetApplicationTitle(const std::string& title) = 0;
    // Runs the event loop until Quit; Quit from inside a handler ends it once the handler
    // returns.
    virtual void Run() = 0;
    virtual void Quit() = 0;
    // Runs `step` from the event loop, after the handler running now (if any) has returned and
    // after what was waiting to be handled; steps run in the order they were posted. Nothing
    // runs while no loop does.
    virtual void Post(std::function<void()> step) = 0;
    // The same once `delay` has passed, for what waits on input the system may not have handed
    // over yet. A backend whose system hands over everything at once posts it straight away.
    virtual void PostAfter(std::chrono::milliseconds delay, std::function<void()> step)
    {
        (void)delay;
        Post(std::move(step));
    }

    // Shows a modal file dialog over `owner` (or over nothing) and waits. The chosen name, as
    // typed or picked, checked and completed as the options say (by default no test that it
    // exists and no extension added); no question before an existing file is replaced.
    // Nothing when the user cancels.
    virtual std::optional<std::string> ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options) = 0;
    // A modal message box with one OK button over `owner` (or over nothing), the icon the
    // MB_ICON flags ask for, text and caption shown as plain text. Returns IDOK. Once the
    // application is initialized, every MessageBoxA comes here, over the window of the form
    // it names as its owner.
    virtual int ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption,
                               unsigned flags) = 0;

    // Text measured and drawn with the system's fonts, and the screen's bits a pixel; once the
    // application is initialized the canvases and GetDeviceCaps use them.
    virtual TextRenderer& Text() = 0;
    virtual int ScreenDepth() = 0;
    // The system's look of indicators; null for the tree's own plain drawing.
    virtual IndicatorPainter* Indicators() { return nullptr; }

    // The text on the system's clipboard, in the window's 8-bit code (characters it lacks become
    // "?"); empty when the clipboard holds no text. Setting puts `text` there as text, for every
    // program to paste.
    virtual std::string ClipboardText() = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // The system's short sound for input a control refused, where it has one.
    virtual void Beep() {}
};

// The backend forms open their windows with: the services' (Services::backend); null (the start)
// leaves forms without windows, which still lay out and paint into their back buffers.
Backend* CurrentBackend();

}  // namespace loamgraft
