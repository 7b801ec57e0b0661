// The system's clipboard through the Win32 backend: what the window puts there every program can
// paste as Unicode text, and what other programs put there comes back as the window's 8-bit text.

#include "platform/win32/Win32Backend.h"

#include "Win32Testing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace loamgraft::test {
namespace {

// The clipboard's Unicode text as another program reads it.
std::wstring ReadAsAnotherProgram()
{
    std::wstring text;
    if (!::OpenClipboard(nullptr))
        return L"(not opened)";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* units = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = units;
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return text;
}

// Puts Unicode text on the clipboard as another program does, owned by a window of its own.
void WriteAsAnotherProgram(const std::wstring& text)
{
    const HWND owner = ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    ASSERT_TRUE(::OpenClipboard(owner));
    ::EmptyClipboard();
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    std::memcpy(::GlobalLock(memory), text.c_str(), bytes);
    ::GlobalUnlock(memory);
    EXPECT_NE(::SetClipboardData(CF_UNICODETEXT, memory), nullptr);
    ::CloseClipboard();
    ::DestroyWindow(owner);
}

TEST(Win32Clipboard, TextGoesBothWaysAsUnicode)
{
    const std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    backend->SetClipboardText("-20.5");
    EXPECT_EQ(ReadAsAnotherProgram(), L"-20.5");
    EXPECT_EQ(backend->ClipboardText(), "-20.5");

    // What the code page lacks comes as "?".
    WriteAsAnotherProgram(L"  1500\r\n\u00e9\u20ac\u4e00");
    EXPECT_EQ(backend->ClipboardText(), "  1500\r\n\xE9\x80?");

    // A clipboard without text gives none.
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();
    EXPECT_EQ(backend->ClipboardText(), "");
}

}  // namespace
}  // namespace loamgraft::test
