#pragma once

// The program's texts are 8-bit, in the Windows ANSI code page (windows-1252); terminals, JSON
// and the window system want Unicode.

#include <string>
#include <string_view>

namespace loamgraft {

// Decodes windows-1252 text into UTF-8. The five bytes the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number.
std::string Windows1252ToUtf8(std::string_view text);

// The windows-1252 byte of a Unicode code point, or -1 when the code page has none for it.
int Windows1252Of(char32_t codePoint);

// Code points in windows-1252, each the code page lacks (a lone surrogate too) as "?".
std::string Windows1252OfCodePoints(std::u32string_view codePoints);

// UTF-8 text (a file's name from the system, say) in windows-1252, each character the code page
// lacks as "?". Text that is not UTF-8 is taken to be windows-1252 already and stays as it is.
std::string Windows1252OfUtf8(const std::string& text);

}  // namespace loamgraft
