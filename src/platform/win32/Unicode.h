#pragma once

// Texts at the border with the system: inside, file names are UTF-8 and the window's texts are
// windows-1252; the system's wide ("W") calls take UTF-16.

#include <string>
#include <string_view>

namespace loamgraft::win32 {

// UTF-8 as UTF-16. A byte that is no part of UTF-8 becomes U+FFFD, so a bad name opens no file
// it does not name.
std::wstring WideOfUtf8(std::string_view text);
// UTF-16 as UTF-8. A lone surrogate, which no UTF-8 text can hold, becomes U+FFFD.
std::string Utf8OfWide(std::wstring_view text);

// The program's windows-1252 texts as UTF-16.
std::wstring WideOfAnsi(std::string_view text);

}  // namespace loamgraft::win32
