/*
 * Plays the window system for tests, in memory. What the control tree asks of a window or dialog
 * is recorded in plain fields, and simulated input goes straight to the window's event sink.
 * Invalidated rectangles wait in a list until the event loop, after a posted step, has the tree
 * render them and copies the result to the window's own screen bitmap. Windows enter themselves in
 * the backend's list on creation and leave it on destruction, so the backend must outlive them.
 */
#include "FakeBackend.h"

#include "platform/graphics/Canvas.h"
#include "platform/bytes/MessageBox.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace loamgraft::test {

using enum TShiftStateItem;

void BlockText::DrawLine(TBitmap& target, const TFont&, TColor color, const TRect& clip, int x, int y,
                         std::string_view text)
{
    // Recorded before clipping, so a line counts as drawn even when the clip hides all of it.
    lines.push_back({std::string(text), x, y, color});
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ')
            continue;
        // With x = 10, the character at index 2 paints columns 23 to 26: 10 + 6 * 2 + 1, four
        // wide.
        const TRect block = IntersectRect(Bounds(x + kCellWidth * static_cast<int>(i) + 1, y + 2, 4, 7), clip);
        for (int py = block.Top; py < block.Bottom; ++py)
            for (int px = block.Left; px < block.Right; ++px)
                target.Canvas()->SetPixels(px, py, color);
    }
}

// ---------------------------------------------------------------------------------------------

FakeWindow::~FakeWindow() { std::erase(FBackend.windows, this); }

void FakeWindow::SetIcon(std::span<const TBitmap* const> sizes)
{
    // Only the sizes of the latest set are kept, not the pictures.
    iconSizes.clear();
    for (const TBitmap* picture : sizes)
        iconSizes.push_back({picture->Width(), picture->Height()});
}

void FakeWindow::SetBounds(int left, int top, int clientWidth, int clientHeight)
{
    ++boundsCalls;
    frame = Bounds(left, top, clientWidth, clientHeight);
}

void FakeWindow::SetHint(const std::string& text, const TRect& area)
{
    ++hintCalls;
    hint = text;
    hintArea = area;
}

void FakeWindow::Paint()
{
    std::vector<TRect> rects;
    // Emptied first, so that a rectangle invalidated while painting waits for the next Paint
    // instead of changing the list being walked.
    rects.swap(pending);
    for (const TRect& rect : rects)
        Expose(rect);
}

void FakeWindow::Expose(const TRect& rect)
{
    const TBitmap& buffer = events.PaintRect(rect);
    // The screen takes the buffer's size even if the rectangle then clips to nothing.
    if (screen.Width() != buffer.Width() || screen.Height() != buffer.Height()) {
        screen.SetPixelFormat(TPixelFormat::pf32bit);
        screen.SetSize(buffer.Width(), buffer.Height());
    }
    const TRect area = IntersectRect(rect, Bounds(0, 0, buffer.Width(), buffer.Height()));
    if (area.IsEmpty())
        return;
    presented.push_back(area);
    // Rows are copied at four bytes a pixel, so Left = 10 starts at byte 40; the buffer must be 32
    // bits deep too.
    for (int y = area.Top; y < area.Bottom; ++y)
        std::memcpy(screen.ScanLine(y) + 4 * area.Left, buffer.ScanLine(y) + 4 * area.Left,
                    4 * static_cast<std::size_t>(area.Width()));
}

void FakeWindow::Move(int x, int y, TShiftState held) { events.PointerMove({x, y}, held); }

void FakeWindow::Press(TMouseButton button, int x, int y, TShiftState keys)
{
    events.PointerDown(button, {x, y}, keys);
}

void FakeWindow::Release(TMouseButton button, int x, int y, TShiftState keys)
{
    events.PointerUp(button, {x, y}, keys);
}

void FakeWindow::Click(int x, int y, TMouseButton button)
{
    Press(button, x, y);
    Release(button, x, y);
}

void FakeWindow::DoubleClick(int x, int y)
{
    Click(x, y);
    // The first click is already complete here, so the tree sees down, up, down with ssDouble, up.
    Press(TMouseButton::mbLeft, x, y, {ssDouble});
    Release(TMouseButton::mbLeft, x, y);
}

void FakeWindow::Leave(int x, int y) { events.PointerLeave({x, y}, {}); }

bool FakeWindow::PressKey(std::uint16_t key, TShiftState keys)
{
    bool used = events.KeyDown(key, keys, 0);
    // Letters, digits and the blank type their characters; letters in capitals with Shift.
    const bool letter = key >= 'A' && key <= 'Z';
    // Ctrl+C types 'C' - 'A' + 1 = 3, while Ctrl with a digit or the blank types nothing. With
    // Ctrl and Alt together the plain character is typed.
    if (keys.Contains(ssCtrl) && !keys.Contains(ssAlt)) {
        if (letter)
            used = events.CharTyped(static_cast<std::uint8_t>(key - 'A' + 1), keys) || used;
    } else if (letter || (key >= '0' && key <= '9') || key == ' ') {
        const char c =
            letter && !keys.Contains(ssShift) ? static_cast<char>(std::tolower(key)) : static_cast<char>(key);
        used = events.CharTyped(static_cast<std::uint8_t>(c), keys) || used;
    }
    // The call stands before `|| used`, so the key's release is sent even when the press was
    // already used.
    return events.KeyUp(key, keys, 0) || used;
}

void FakeWindow::Type(const std::string& text, TShiftState keys)
{
    // Goes byte by byte without key events; a character of two bytes in UTF-8 arrives as two
    // calls.
    for (const char c : text)
        events.CharTyped(static_cast<std::uint8_t>(c), keys);
}

// ---------------------------------------------------------------------------------------------

FakeBackend::~FakeBackend() = default;

std::unique_ptr<WindowPeer> FakeBackend::CreateWindowPeer(WindowEvents& events)
{
    auto window = std::make_unique<FakeWindow>(*this, events);
    windows.push_back(window.get());
    return window;
}

void FakeBackend::Run()
{
    ++runs;
    // A Quit called before Run has no effect.
    FQuit = false;
    ranDry = false;
    // Walks a copy, since a window opened while painting would grow the list; it gets its first
    // paint after the next step.
    for (FakeWindow* window : std::vector<FakeWindow*>(windows))
        window->Paint();
    while (!FQuit) {
        if (FSteps.empty()) {
            ranDry = true;
            return;
        }
        const std::function<void()> step = std::move(FSteps.front());
        // Taken off the queue before it runs, so a step can post others or run the loop itself
        // without meeting itself again. Steps left after Quit stay for the next Run.
        FSteps.pop_front();
        step();
        for (FakeWindow* window : std::vector<FakeWindow*>(windows))
            window->Paint();
    }
}

void FakeBackend::AnswerFileDialog(std::optional<std::string> name, std::function<void()> meanwhile)
{
    FDialogAnswers.push_back({std::move(name), std::move(meanwhile)});
}

std::optional<std::string> FakeBackend::ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options)
{
    dialogs.push_back({owner, options});
    if (FDialogAnswers.empty()) {
        ++unexpectedDialogs;
        return std::nullopt;
    }
    DialogAnswer answer = std::move(FDialogAnswers.front());
    // The answer is gone before `meanwhile` runs, so a dialog opened from there takes the next
    // one.
    FDialogAnswers.pop_front();
    if (answer.meanwhile)
        answer.meanwhile();
    return answer.name;
}

int FakeBackend::ShowMessageBox(WindowPeer* owner, const std::string& boxText, const std::string& caption,
                                unsigned flags)
{
    boxes.push_back({owner, boxText, caption, flags});
    if (!FBoxActions.empty()) {
        const std::function<void()> meanwhile = std::move(FBoxActions.front());
        FBoxActions.pop_front();
        meanwhile();
    }
    // The result is the same whatever buttons `flags` asks for.
    return IDOK;
}

}  // namespace loamgraft::test
