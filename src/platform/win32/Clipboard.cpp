#include "Clipboard.h"

#include "Unicode.h"

#include <cstring>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>

namespace loamgraft::win32 {

namespace {

// Another program may hold the clipboard for a moment (a clipboard manager reading what was
// just put there); a few short tries get past it without keeping the user waiting.
bool OpenTheClipboard(HWND owner)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (::OpenClipboard(owner))
            return true;
        ::Sleep(10);
    }
    return false;
}

}  // namespace

std::string ReadClipboardText()
{
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenTheClipboard(nullptr))
        return {};
    std::wstring text;
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // The text ends at its first null, or at the end of its memory should one be missing.
            const std::size_t room = ::GlobalSize(data) / sizeof(wchar_t);
            std::size_t length = 0;
            while (length < room && units[length] != L'\0')
                ++length;
            text.assign(units, length);
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return AnsiOfWide(text);
}

bool WriteClipboardText(void* owner, const std::string& text)
{
    const std::wstring wide = WideOfAnsi(text);
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        return false;
    if (void* units = ::GlobalLock(memory)) {
        std::memcpy(units, wide.c_str(), bytes);
        ::GlobalUnlock(memory);
    }
    // SetClipboardData fails after EmptyClipboard unless a window owns the clipboard.
    if (!OpenTheClipboard(static_cast<HWND>(owner))) {
        ::GlobalFree(memory);
        return false;
    }
    ::EmptyClipboard();
    // Once taken, the memory is the system's.
    const bool placed = ::SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
    ::CloseClipboard();
    if (!placed)
        ::GlobalFree(memory);
    return placed;
}

}  // namespace loamgraft::win32
