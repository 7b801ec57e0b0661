#pragma once

// What the tests of the Win32 backend share: a record of what a window tells its form, message
// pumping with deadlines, and reading back what a window shows. These tests run under wine in
// the test run's virtual X server.
//
// NOTE: <windows.h> comes in here, after every header of ours; include this header last.

#include "platform/graphics/Bitmap.h"
#include "platform/ui/Backend.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace loamgraft::test {

using namespace std::chrono_literals;

// What a window told its form, one line a call ("down Left 3,4 [Ctrl Left]"); the back buffer
// it shows is `buffer`, grown to the size of the area it is asked for.
class RecordingEvents : public WindowEvents {
public:
    RecordingEvents();

    const TBitmap& PaintRect(const TRect& rect) override;
    void PointerMove(TPoint at, TShiftState shift) override;
    void PointerDown(TMouseButton button, TPoint at, TShiftState shift) override;
    void PointerUp(TMouseButton button, TPoint at, TShiftState shift) override;
    void PointerLeave(TPoint at, TShiftState shift) override;
    void CaptureLost() override { log.push_back("capture lost"); }
    bool KeyDown(std::uint16_t key, TShiftState shift, std::uint64_t time) override;
    bool KeyUp(std::uint16_t key, TShiftState shift, std::uint64_t time) override;
    bool CharTyped(std::uint8_t ansiChar, TShiftState shift) override;
    void FilesDropped(TPoint at, const std::vector<std::string>& fileNames) override;
    void CloseRequested() override { log.push_back("close"); }
    void Resized(int clientWidth, int clientHeight) override;
    void Moved(int left, int top) override;
    void ActiveChanged(bool active) override { log.push_back(active ? "active" : "inactive"); }

    // The lines logged that start with `kind` ("down", "resize", ...).
    std::vector<std::string> Lines(const std::string& kind) const;

    std::vector<std::string> log;
    std::vector<TRect> paints;
    // Whether keys and characters count as used.
    bool useKeys = true;
    TBitmap buffer;
};

std::string ShiftText(TShiftState shift);

// Runs the thread's messages until `done` holds or the time is up; returns `done()`.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = 5s);
// Runs the thread's messages for a while.
void PumpFor(std::chrono::milliseconds duration);

// The pixels a window's client area shows, row by row, as 0xRRGGBB.
std::vector<std::uint32_t> ClientPixels(HWND window, int width, int height);

// A top-level window of the class and title shown by any thread of this process, waited for
// (from a thread other than the one showing it); null when none came in time.
HWND WaitForWindow(const wchar_t* windowClass, const std::wstring& title, std::chrono::milliseconds timeout = 10s);
// The text of a window.
std::wstring TextOf(HWND window);

}  // namespace loamgraft::test
