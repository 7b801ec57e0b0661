#pragma once

// The control tree on the Win32 API: a window of our own class per form, the system's message
// loop, its open and save dialogs and message boxes, text through GDI, and the indicators in the
// system's look. Unicode throughout: the system is called with UTF-16, file names come back as
// UTF-8, the window's texts are 8-bit inside, read in the system's ANSI code page.

#include <memory>

#include "platform/ui/Backend.h"

namespace loamgraft {

// A backend for the calling thread, which becomes the user-interface thread. `dpi` fixes the
// display's pixels per inch for every window (96 is 100 %, 192 is 200 %); 0 follows each
// window's monitor. At more than 100 % a window shows its form's pixels enlarged: each one as a
// square of pixels at a whole multiple, smoothed at any other scale.
std::unique_ptr<Backend> CreateWin32Backend(int dpi = 0);

// The HWND of a window the Win32 backend lent, or null.
void* NativeWindowOf(const WindowPeer* peer);

}  // namespace loamgraft
