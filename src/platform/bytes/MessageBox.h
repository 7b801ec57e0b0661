#pragma once

// Message boxes as the rest of the program sees them. The core only calls MessageBoxA; who
// answers is set by the front end: the window shows a real box, the command-line tool prints a
// line, and tests record what was said.

#include <functional>
#include <string>

namespace loamgraft {

inline constexpr unsigned MB_OK = 0x00000000;
inline constexpr unsigned MB_ICONERROR = 0x00000010;
inline constexpr unsigned MB_ICONQUESTION = 0x00000020;
inline constexpr unsigned MB_ICONWARNING = 0x00000030;
inline constexpr unsigned MB_ICONINFORMATION = 0x00000040;
// The bits that choose the icon.
inline constexpr unsigned MB_ICONMASK = 0x000000F0;
inline constexpr int IDOK = 1;

// Texts are 8-bit, in the Windows ANSI code page (windows-1252).
using MessageBoxHandler =
    std::function<int(void* owner, const std::string& text, const std::string& caption, unsigned flags)>;

// Asks the handler of the services in force (Services::messageBox); without one, writes the
// caption and the text to stderr.

int MessageBoxA(void* owner, const std::string& text, const std::string& caption, unsigned flags);

}  // namespace loamgraft
