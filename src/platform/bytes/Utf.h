#pragma once

// The program's one conversion between UTF-8 (its file names, the command-line tool's output,
// Linux) and UTF-16 (Windows's wide calls). Text that is not well formed in its own form is
// refused, never repaired: a stray or cut-off UTF-8 byte, an overlong form, an encoded
// surrogate or a value past U+10FFFF in UTF-8; a surrogate without its partner in UTF-16. A file
// name repaired with U+FFFD would name another file, and a save would create that file, so
// whoever converts a name refuses it when the conversion does: the file helper cannot open or
// create it, the command-line tool and the window say the name is not valid Unicode text. Only
// text shown to a person, never a name, may have U+FFFD for what is not well formed
// (Utf16ForShowing).

#include <optional>
#include <string>
#include <string_view>

namespace loamgraft {

// The code points of UTF-8 text, or nothing when it is not well-formed UTF-8.
std::optional<std::u32string> CodePointsOfUtf8(std::string_view text);

// UTF-8 as UTF-16, or nothing when it is not well-formed UTF-8.
std::optional<std::u16string> Utf16OfUtf8(std::string_view text);

// UTF-16 as UTF-8, or nothing when it holds a lone surrogate.
std::optional<std::string> Utf8OfUtf16(std::u16string_view text);

// Appends the UTF-8 form of a code point (one that is not a surrogate, at most U+10FFFF).
void AppendUtf8(std::string& out, char32_t codePoint);

// UTF-8 as UTF-16 for showing: each piece that is not well formed (a lead byte and the
// continuation bytes that fit it, or a stray byte) becomes one U+FFFD.
std::u16string Utf16ForShowing(std::string_view text);

}  // namespace loamgraft
