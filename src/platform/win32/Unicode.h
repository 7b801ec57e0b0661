#pragma once

// Texts at the border with the system: inside, file names are UTF-8 and the window's texts are
// 8-bit, in the system's ANSI code page; the system's wide ("W") calls take UTF-16. The
// conversion of names is the program's one strict conversion (platform/bytes/Utf.h).

#include <optional>
#include <string>
#include <string_view>

namespace loamgraft::win32 {

// A UTF-8 name as UTF-16, or nothing when it is not UTF-8.
std::optional<std::wstring> WideOfUtf8Name(std::string_view name);
// UTF-16 from the system as UTF-8, or nothing when it holds a lone surrogate, which no UTF-8
// text can hold: a name the system gave that the program cannot name back. Whoever takes a
// name so refuses it and shows kNameNotUnicode.
std::optional<std::string> Utf8OfWide(std::wstring_view text);

// UTF-8 text for showing: a byte that is no part of UTF-8 is shown as U+FFFD.
std::wstring WideForShowing(std::string_view text);
// The window's 8-bit texts as UTF-16, read in the system's ANSI code page: a project's texts
// are in the code page of the machine that wrote them, a Polish level name in windows-1250, a
// Russian one in windows-1251, as the class library showed them. The program's own texts are
// ASCII, the same in every code page.
std::wstring WideOfAnsi(std::string_view text);

// UTF-16 from the system as the window's 8-bit text, read as typed characters are: in
// windows-1252, with "?" for a character it lacks (a lone surrogate too).
std::string AnsiOfWide(std::wstring_view text);

// What the window says of a file name it was given that it leaves out, in windows-1252.
inline constexpr char kNameNotUnicode[] =
    "A file name that is not valid Unicode text (it holds a lone surrogate) was left out.";

}  // namespace loamgraft::win32
