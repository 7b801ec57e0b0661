#pragma once

// The program's texts are 8-bit, in the Windows ANSI code page (windows-1252); terminals, JSON
// and the window system want Unicode.

#include <string>
#include <string_view>

namespace loamgraft {

// Decodes windows-1252 text into UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
std::string Windows1252ToUtf8(std::string_view text);

}  // namespace loamgraft
