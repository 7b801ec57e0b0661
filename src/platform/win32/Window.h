#pragma once

// The top-level window the Win32 backend lends each form: a window of our own class whose
// messages become the form's input, and whose client area shows the form's back buffer.

#include <memory>

#include "platform/ui/Backend.h"

namespace loamgraft::win32 {

// A new hidden window for a form. `dpi` fixes the display's pixels per inch (96 is 100 %); 0
// follows the monitor the window is on.
std::unique_ptr<WindowPeer> CreateFormWindow(WindowEvents& events, int dpi);

// The window's HWND, or null when `peer` is null or no window of this backend.
void* HandleOf(const WindowPeer* peer);

}  // namespace loamgraft::win32
