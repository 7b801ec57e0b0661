#include "Unicode.h"

#include "platform/bytes/AnsiText.h"
#include "platform/bytes/Utf.h"

namespace loamgraft::win32 {

// wchar_t is UTF-16 on Windows; the strings are copied, not reinterpreted, between the two
// 16-bit character types.
std::optional<std::wstring> WideOfUtf8Name(std::string_view name)
{
    const std::optional<std::u16string> wide = Utf16OfUtf8(name);
    if (!wide)
        return std::nullopt;
    return std::wstring(wide->begin(), wide->end());
}

std::optional<std::string> Utf8OfWide(std::wstring_view text)
{
    return Utf8OfUtf16(std::u16string(text.begin(), text.end()));
}

std::wstring WideForShowing(std::string_view text)
{
    const std::u16string wide = Utf16ForShowing(text);
    return std::wstring(wide.begin(), wide.end());
}

std::wstring WideOfAnsi(std::string_view text) { return WideForShowing(Windows1252ToUtf8(text)); }

}  // namespace loamgraft::win32
