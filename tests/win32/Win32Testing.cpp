/*
 * Turns what a window reports to its form into text lines a test can compare, and gives tests ways
 * to run messages, wait for windows and read back what they show. Input, size and position events
 * are each appended to one shared log in order of arrival, which Lines then filters. PumpUntil
 * dispatches the calling thread's messages, whereas WaitForWindow only sleeps between searches and
 * dispatches none.
 */
#include "Win32Testing.h"

#include "platform/win32/Dib.h"

#include <thread>

namespace loamgraft::test {

namespace {

using enum TShiftStateItem;

std::string PointText(TPoint at) { return std::to_string(at.X) + "," + std::to_string(at.Y); }

std::string ButtonText(TMouseButton button)
{
    switch (button) {
    case TMouseButton::mbLeft: return "Left";
    case TMouseButton::mbRight: return "Right";
    case TMouseButton::mbMiddle: return "Middle";
    }
    return "?";
}

}  // namespace

// The names come out in the table's order, whatever order the state was built in, so expected
// strings are stable: ssLeft with ssCtrl gives "[Ctrl Left]", and an empty state gives "[]".
std::string ShiftText(TShiftState shift)
{
    static const std::pair<TShiftStateItem, const char*> kNames[] = {
        {ssShift, "Shift"}, {ssAlt, "Alt"},       {ssCtrl, "Ctrl"},     {ssLeft, "Left"},
        {ssRight, "Right"}, {ssMiddle, "Middle"}, {ssDouble, "Double"},
    };
    std::string out;
    for (const auto& [item, name] : kNames)
        if (shift.Contains(item))
            out += (out.empty() ? "" : " ") + std::string(name);
    return "[" + out + "]";
}

RecordingEvents::RecordingEvents() { buffer.SetPixelFormat(TPixelFormat::pf32bit); }

// Hands out a reference to the member, so it holds only as long as this object lives.
const TBitmap& RecordingEvents::PaintRect(const TRect& rect)
{
    paints.push_back(rect);
    return buffer;
}

void RecordingEvents::PointerMove(TPoint at, TShiftState shift)
{
    log.push_back("move " + PointText(at) + " " + ShiftText(shift));
}

void RecordingEvents::PointerDown(TMouseButton button, TPoint at, TShiftState shift)
{
    log.push_back("down " + ButtonText(button) + " " + PointText(at) + " " + ShiftText(shift));
}

void RecordingEvents::PointerUp(TMouseButton button, TPoint at, TShiftState shift)
{
    log.push_back("up " + ButtonText(button) + " " + PointText(at) + " " + ShiftText(shift));
}

void RecordingEvents::PointerLeave(TPoint, TShiftState) { log.push_back("leave"); }

// The line is logged whatever useKeys says; the flag only sets the answer the window gets.
bool RecordingEvents::KeyDown(std::uint16_t key, TShiftState shift, std::uint64_t)
{
    log.push_back("keydown " + std::to_string(key) + " " + ShiftText(shift));
    return useKeys;
}

bool RecordingEvents::KeyUp(std::uint16_t key, TShiftState shift, std::uint64_t)
{
    log.push_back("keyup " + std::to_string(key) + " " + ShiftText(shift));
    return useKeys;
}

bool RecordingEvents::CharTyped(std::uint8_t ansiChar, TShiftState shift)
{
    log.push_back("char " + std::to_string(ansiChar) + " " + ShiftText(shift));
    return useKeys;
}

void RecordingEvents::FilesDropped(TPoint at, const std::vector<std::string>& fileNames)
{
    std::string line = "drop " + PointText(at);
    for (const std::string& name : fileNames)
        line += " " + name;
    log.push_back(line);
}

void RecordingEvents::Resized(int clientWidth, int clientHeight)
{
    log.push_back("resize " + std::to_string(clientWidth) + "," + std::to_string(clientHeight));
}

void RecordingEvents::Moved(int left, int top)
{
    log.push_back("move-window " + std::to_string(left) + "," + std::to_string(top));
}

std::vector<std::string> RecordingEvents::Lines(const std::string& kind) const
{
    std::vector<std::string> out;
    // The kind must stand at the line's start and end at a space, so "move" skips "move-window
    // 5,6" and "down" skips "keydown 65 []". The equality test catches lines without arguments,
    // such as "leave".
    for (const std::string& line : log)
        if (line.rfind(kind + " ", 0) == 0 || line == kind)
            out.push_back(line);
    return out;
}

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout.
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        // The messages just dispatched may have met the condition; testing here saves a wait of up
        // to 10 ms.
        if (done())
            return true;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

void PumpFor(std::chrono::milliseconds duration)
{
    // A condition that never holds makes the timeout the duration, so the false result is
    // expected.
    PumpUntil([] { return false; }, duration);
}

std::vector<std::uint32_t> ClientPixels(HWND window, int width, int height)
{
    const BITMAPINFO info = win32::TopDownInfo(width, height);
    void* bits = nullptr;
    const ::HDC screen = ::GetDC(window);
    const ::HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP copy = ::CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, copy);
    ::BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ::GdiFlush();
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // The pixels belong to the bitmap section, so they are copied out before it is deleted.
    // GdiFlush comes first because GDI may batch the blit.
    std::vector<std::uint32_t> out(pixels, pixels + static_cast<std::ptrdiff_t>(width) * height);
    // Clears the fourth byte, which holds no colour, so that pixels compare equal to plain
    // 0xRRGGBB values.
    for (std::uint32_t& p : out)
        p &= 0xFFFFFFu;
    ::SelectObject(memory, old);
    ::DeleteObject(copy);
    ::DeleteDC(memory);
    ::ReleaseDC(window, screen);
    return out;
}

HWND WaitForWindow(const wchar_t* windowClass, const std::wstring& title, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const HWND found = ::FindWindowW(windowClass, title.c_str());
        // A box exists for a moment before it is shown; a hidden one counts as not found yet and
        // is looked for again.
        if (found && ::IsWindowVisible(found))
            return found;
        if (std::chrono::steady_clock::now() >= deadline)
            return nullptr;
        std::this_thread::sleep_for(20ms);
    }
}

std::wstring TextOf(HWND window)
{
    // One character more than the reported length leaves room for the terminating null; the count
    // GetWindowTextW returns excludes it, so the resize trims it off.
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

}  // namespace loamgraft::test
