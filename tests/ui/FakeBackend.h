#pragma once

// A window system made for tests: windows that remember what the control tree told them and
// show the back buffer on a "screen" of their own, input sent as a window system would send it,
// dialogs and message boxes answered from a script, an event loop that runs posted steps, and
// text in fixed blocks so that pixels are known without fonts.

#include "platform/bytes/Services.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/TextLayout.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Forms.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace loamgraft::test {

// Text of fixed cells 6 pixels wide and 10 high: every character but the blank paints a block of
// 4 x 7 pixels at (1, 2) of its cell in the text colour, within the clip.
class BlockText : public TextRenderer {
public:
    static constexpr int kCellWidth = 6;
    static constexpr int kLineHeight = 10;

    int LineHeight(const TFont&) override { return kLineHeight; }
    int TextWidth(const TFont&, std::string_view text) override { return kCellWidth * static_cast<int>(text.size()); }
    void DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                  std::string_view text) override;

    // Every line drawn, with where and in which colour.
    struct Line {
        std::string text;
        int x, y;
        TColor color;
    };
    std::vector<Line> lines;
};

class FakeBackend;

class FakeWindow : public WindowPeer {
public:
    FakeWindow(FakeBackend& backend, WindowEvents& events) : events(events), FBackend(backend) {}
    ~FakeWindow() override;

    void SetCaption(const std::string& text) override { caption = text; }
    void SetIcon(std::span<const TBitmap* const> sizes) override;
    void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
    void SetVisible(bool shown) override { visible = shown; }
    void Invalidate(const TRect& rect) override { pending.push_back(rect); }
    void SetPointerCapture(bool capture) override { captured = capture; }
    void SetPointerShape(TCursor shape) override { cursor = shape; }
    void SetHint(const std::string& text, const TRect& area) override;
    void SetAcceptFiles(bool accept) override { acceptsFiles = accept; }

    // The system asks for every rectangle it was told of and shows it on the screen.
    void Paint();
    // The system asks for a rectangle it uncovered.
    void Expose(const TRect& rect);

    // Input as the system sends it, in client pixels. `held` and `keys` add the buttons held
    // and the modifier keys.
    void Move(int x, int y, TShiftState held = {});
    void Press(TMouseButton button, int x, int y, TShiftState keys = {});
    void Release(TMouseButton button, int x, int y, TShiftState keys = {});
    // A press and its release at one point.
    void Click(int x, int y, TMouseButton button = TMouseButton::mbLeft);
    // Two clicks, the second press marked as a double click.
    void DoubleClick(int x, int y);
    void Leave(int x, int y);
    // A key pressed and let go; a printable key also types its character, or with Ctrl (and no
    // Alt) a letter its control character, as the systems send them. True when the tree used
    // the key (or the character).
    bool PressKey(std::uint16_t key, TShiftState keys = {});
    // Typed text, one character after the other, as keys that only type.
    void Type(const std::string& text, TShiftState keys = {});

    // What the tree set.
    std::string caption;
    std::vector<TPoint> iconSizes;
    TRect frame;  // left, top, and the client size as right and bottom minus them
    int boundsCalls = 0;
    bool visible = false;
    bool captured = false;
    TCursor cursor = crDefault;
    std::string hint;
    TRect hintArea;
    int hintCalls = 0;
    bool acceptsFiles = false;
    // Rectangles told of and not yet painted; those painted so far, in order.
    std::vector<TRect> pending;
    std::vector<TRect> presented;
    // What the window shows.
    TBitmap screen;

    WindowEvents& events;

private:
    FakeBackend& FBackend;
};

class FakeBackend : public Backend {
public:
    FakeBackend() = default;
    ~FakeBackend() override;

    std::unique_ptr<WindowPeer> CreateWindowPeer(WindowEvents& events) override;
    void SetApplicationTitle(const std::string& title) override { applicationTitle = title; }
    // Runs the posted steps one after the other, painting every window after each, until Quit
    // or until none is left (ranDry).
    void Run() override;
    void Quit() override { FQuit = true; }
    std::optional<std::string> ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options) override;
    int ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    TextRenderer& Text() override { return text; }
    int ScreenDepth() override { return screenDepth; }
    IndicatorPainter* Indicators() override { return indicators; }
    std::string ClipboardText() override { return clipboard; }
    void SetClipboardText(const std::string& text) override { clipboard = text; }
    void Beep() override { ++beeps; }

    // A step for the event loop; tests post the user's actions this way.
    void Post(std::function<void()> step) override { FSteps.push_back(std::move(step)); }

    // The next file dialog chooses `name` (nothing: the user cancels); `meanwhile` runs while
    // it is open.
    void AnswerFileDialog(std::optional<std::string> name, std::function<void()> meanwhile = {});
    // Runs while the next message box is open.
    void WhileNextBox(std::function<void()> meanwhile) { FBoxActions.push_back(std::move(meanwhile)); }
    // Whether every answer given has been taken by a dialog.
    bool AllAnswersTaken() const { return FDialogAnswers.empty(); }

    // The window lent to a form, or null.
    static FakeWindow* WindowOf(const TForm& form) { return static_cast<FakeWindow*>(form.Peer()); }

    struct DialogSeen {
        WindowPeer* owner;
        FileDialogOptions options;
    };
    struct BoxSeen {
        WindowPeer* owner;
        std::string text, caption;
        unsigned flags;
    };
    std::vector<DialogSeen> dialogs;
    std::vector<BoxSeen> boxes;
    // File dialogs that came with no answer waiting; each was cancelled.
    int unexpectedDialogs = 0;
    std::string applicationTitle;
    int runs = 0;
    bool ranDry = false;
    std::vector<FakeWindow*> windows;
    BlockText text;
    int screenDepth = 32;
    IndicatorPainter* indicators = nullptr;
    // The clipboard's text, which tests put there and read; the beeps heard.
    std::string clipboard;
    int beeps = 0;

private:
    struct DialogAnswer {
        std::optional<std::string> name;
        std::function<void()> meanwhile;
    };
    std::deque<std::function<void()>> FSteps;
    std::deque<DialogAnswer> FDialogAnswers;
    std::deque<std::function<void()>> FBoxActions;
    bool FQuit = false;
};

// The services' scope for the two changes most tests of the tree make: `backend` as the one forms
// open their windows with, and a text renderer as the canvases' one, each for as long as the
// object lives.
class BackendScope : public ServicesScope {
public:
    explicit BackendScope(Backend& backend) : ServicesScope([&backend](Services& s) { s.backend = &backend; }) {}
};

class TextScope : public ServicesScope {
public:
    explicit TextScope(TextRenderer& renderer) : ServicesScope([&renderer](Services& s) { s.text = &renderer; }) {}
};

}  // namespace loamgraft::test
