// What the window program says about its command line when nobody gave it standard handles, as
// Windows starts a window program from Explorer or from a console prompt: it would otherwise end
// without a word.

#include "platform/win32/Unicode.h"

#include "Win32Testing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace loamgraft::test {
namespace {

struct Started {
    PROCESS_INFORMATION process{};
    ~Started()
    {
        if (process.hProcess) {
            if (::WaitForSingleObject(process.hProcess, 0) == WAIT_TIMEOUT)
                ::TerminateProcess(process.hProcess, 99);
            ::CloseHandle(process.hProcess);
            ::CloseHandle(process.hThread);
        }
    }
};

TEST(StartupText, WithoutStandardHandlesComesInABox)
{
    // The usage's own paragraphs, their lines joined for the box to wrap.
    const std::vector<const wchar_t*> usage = {L"Usage: loamgraft [PROJECT [HEIGHTMAP]] [OPTIONS]\n\nOpens the window",
                                               L"HEIGHTMAP (a Targa file, or a height field: PNG, TIFF,"};
    struct Case {
        std::wstring arguments;
        DWORD exitCode;
        const wchar_t* firstLine;
        std::vector<const wchar_t*> shown;
    };
    const Case cases[] = {
        {L"--help", 0, L"Usage: loamgraft [PROJECT [HEIGHTMAP]]", usage},
        {L"a.MVAproject b.tga c.tga", 2, L"loamgraft: at most a project and a height map may be named", usage},
        {L"--frobnicate", 2, L"loamgraft: unknown option --frobnicate", usage},
        {L"--version", 0, L"loamgraft ", {L" The Loamgraft developers\n\nMIT License: "}},
    };
    const std::wstring program = win32::WideOfUtf8Name(LOAMGRAFT_WINDOW_PROGRAM).value();
    for (const Case& c : cases) {
        SCOPED_TRACE(win32::Utf8OfWide(c.arguments).value_or("?"));
        std::wstring line = L"\"" + program + L"\" " + c.arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        Started started;
        // No inherited handles and no console: what Explorer gives a program it starts.
        ASSERT_TRUE(::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, DETACHED_PROCESS, nullptr,
                                     nullptr, &startup, &started.process));
        const HWND box = WaitForWindow(L"#32770", L"Loamgraft");
        ASSERT_NE(box, nullptr) << "no box came";
        // A message box shows its text in the static control numbered 0xFFFF.
        const std::wstring text = TextOf(::GetDlgItem(box, 0xFFFF));
        EXPECT_EQ(text.rfind(c.firstLine, 0), 0u) << win32::Utf8OfWide(text).value_or("?");
        for (const wchar_t* shown : c.shown)
            EXPECT_NE(text.find(shown), std::wstring::npos) << win32::Utf8OfWide(text).value_or("?");
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_EQ(::WaitForSingleObject(started.process.hProcess, 10000), WAIT_OBJECT_0);
        DWORD exitCode = 99;
        ::GetExitCodeProcess(started.process.hProcess, &exitCode);
        EXPECT_EQ(exitCode, c.exitCode);
    }
}

}  // namespace
}  // namespace loamgraft::test
