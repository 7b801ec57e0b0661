#pragma once

// The system's clipboard as text. The window's texts are 8-bit inside: what goes there is read in
// the system's ANSI code page, as the window shows it; what comes from there is taken as typed
// characters are, in windows-1252, with "?" for a character the code page lacks.

#include <string>

namespace loamgraft::win32 {

// The clipboard's text; empty when it holds none or another program keeps it open.
std::string ReadClipboardText();
// Puts `text` on the clipboard, owned by `owner` (an HWND of the program's); false when another
// program kept the clipboard open or the system had no memory for it.
bool WriteClipboardText(void* owner, const std::string& text);

}  // namespace loamgraft::win32
