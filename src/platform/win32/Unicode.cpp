#include "Unicode.h"

#include "platform/bytes/AnsiText.h"
#include "platform/bytes/Utf.h"

#include <algorithm>
#include <limits>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>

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

namespace {

// The code page of the system's locale ("language for non-Unicode programs"). The program's
// manifest makes UTF-8 the process's own code page (CP_ACP), so it is asked of the locale.
UINT SystemAnsiCodePage()
{
    static const UINT codePage = [] {
        DWORD value = 0;
        const bool known = ::GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTANSICODEPAGE | LOCALE_RETURN_NUMBER,
                                            reinterpret_cast<LPWSTR>(&value), sizeof value / sizeof(WCHAR)) != 0;
        // A locale of Unicode text alone has none; windows-1252 is the program's texts' own.
        return known && value != 0 && ::IsValidCodePage(value) ? static_cast<UINT>(value) : 1252u;
    }();
    return codePage;
}

}  // namespace

std::wstring WideOfAnsi(std::string_view text)
{
    if (text.empty())
        return {};
    // Every byte of a single-byte code page is a character; a double-byte one shows a lead byte
    // without its partner as the system's default character. On a system whose code page is
    // UTF-8, a text that is not UTF-8 is read as windows-1252.
    const UINT codePage = SystemAnsiCodePage();
    const DWORD flags = codePage == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int size = static_cast<int>(std::min<std::size_t>(text.size(), std::numeric_limits<int>::max()));
    const int count = ::MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (count <= 0)
        return WideForShowing(Windows1252ToUtf8(text));
    std::wstring out(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(codePage, flags, text.data(), size, out.data(), count);
    return out;
}

std::string AnsiOfWide(std::wstring_view text)
{
    // Pairs of surrogates joined; one alone stays, and has no byte.
    std::u32string codePoints;
    codePoints.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t codePoint = static_cast<char16_t>(text[i]);
        const bool high = codePoint >= 0xD800 && codePoint < 0xDC00;
        const bool pairs = high && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000;
        if (pairs)
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (static_cast<char16_t>(text[++i]) - 0xDC00);
        codePoints += codePoint;
    }
    return Windows1252OfCodePoints(codePoints);
}

}  // namespace loamgraft::win32
