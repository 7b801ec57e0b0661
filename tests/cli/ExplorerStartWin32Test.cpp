// loamgraft-cli double-clicked in Explorer: Windows gives it a console of its own, which closes
// the moment the program ends. Started so (by the shell, as Explorer starts it), it says what it is, shows its commands and keeps the console until a key is pressed;
// given a command, or sharing a console with others, it never waits.

#include "CliRunner.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>

#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>

namespace loamgraft {
namespace {

std::wstring Wide(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

// A program started on a new console, as Explorer starts one.
class OnItsOwnConsole {
public:
    explicit OnItsOwnConsole(const std::string& arguments)
    {
        const std::wstring file = Wide(LOAMGRAFT_CLI), parameters = Wide(arguments);
        SHELLEXECUTEINFOW execute{};
        execute.cbSize = sizeof execute;
        execute.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC | SEE_MASK_FLAG_NO_UI;
        execute.lpFile = file.c_str();
        execute.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        execute.nShow = SW_SHOWNORMAL;
        FStarted = ShellExecuteExW(&execute) && execute.hProcess;
        FProcess = execute.hProcess;
    }
    ~OnItsOwnConsole()
    {
        if (!FStarted)
            return;
        if (WaitForSingleObject(FProcess, 0) == WAIT_TIMEOUT)
            TerminateProcess(FProcess, 99);
        CloseHandle(FProcess);
        FreeConsole();
    }
    OnItsOwnConsole(const OnItsOwnConsole&) = delete;
    OnItsOwnConsole& operator=(const OnItsOwnConsole&) = delete;

    bool Started() const { return FStarted; }
    // Waits at most `milliseconds` for the program's end; its exit status, or -1 if it still runs.
    int WaitForEnd(DWORD milliseconds) const
    {
        if (WaitForSingleObject(FProcess, milliseconds) != WAIT_OBJECT_0)
            return -1;
        DWORD status = 0;
        GetExitCodeProcess(FProcess, &status);
        return static_cast<int>(status);
    }
    // The text on the program's console, its lines' trailing blanks dropped; "" until this
    // process can join that console.
    std::string Screen()
    {
        if (!FAttached) {
            FreeConsole();
            FAttached = AttachConsole(GetProcessId(FProcess)) != FALSE;
            if (!FAttached)
                return {};
        }
        const HANDLE out = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO info{};
        std::string text;
        if (out != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(out, &info)) {
            const SHORT width = info.dwSize.X;
            std::wstring row(static_cast<std::size_t>(width), L' ');
            for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
                DWORD read = 0;
                ReadConsoleOutputCharacterW(out, row.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
                std::string line(row.begin(), row.begin() + read);
                line.erase(line.find_last_not_of(' ') + 1);
                text += line + "\n";
            }
        }
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
        return text;
    }
    // Presses and releases a key on the program's console.
    bool PressKey()
    {
        const HANDLE in = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
        if (in == INVALID_HANDLE_VALUE)
            return false;
        INPUT_RECORD keys[2] = {};
        for (int i = 0; i < 2; ++i) {
            keys[i].EventType = KEY_EVENT;
            keys[i].Event.KeyEvent.bKeyDown = i == 0;
            keys[i].Event.KeyEvent.wRepeatCount = 1;
            keys[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
            keys[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
        }
        DWORD written = 0;
        const bool done = WriteConsoleInputW(in, keys, 2, &written) && written == 2;
        CloseHandle(in);
        return done;
    }

private:
    HANDLE FProcess = nullptr;
    bool FStarted = false;
    bool FAttached = false;
};

TEST(ExplorerStart, WithoutACommandItIntroducesItselfAndWaitsForAKey)
{
    OnItsOwnConsole program("");
    ASSERT_TRUE(program.Started()) << "Windows error " << GetLastError();
    // A program that does not wait ends within moments. Only then does the test join its console:
    // joined before the program looks, the console would not be its own any more.
    ASSERT_EQ(program.WaitForEnd(3000), -1) << "it closed before a key was pressed";
    std::string screen;
    for (int i = 0; i < 100 && screen.find("Press any key") == std::string::npos; ++i) {
        Sleep(100);
        screen = program.Screen();
    }
    EXPECT_NE(screen.find("loamgraft-cli is the command-line tool of Loamgraft"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n  inject PROJECT HEIGHTMAP -o OUTPUT"), std::string::npos) << screen;
    ASSERT_NE(screen.find("Press any key to close this window."), std::string::npos) << screen;
    // Every line within the 80 columns of a console.
    for (std::size_t at = 0, next; at < screen.size(); at = next + 1) {
        next = screen.find('\n', at);
        EXPECT_LT(next - at, 80u) << screen.substr(at, next - at);
    }
    ASSERT_TRUE(program.PressKey());
    EXPECT_EQ(program.WaitForEnd(10000), 2);
}

TEST(ExplorerStart, WithACommandItEndsAtOnce)
{
    OnItsOwnConsole program("--version");
    ASSERT_TRUE(program.Started()) << "Windows error " << GetLastError();
    EXPECT_EQ(program.WaitForEnd(10000), 0);
}

TEST(ExplorerStart, SharingAConsoleOrWithoutOneItNeverWaits)
{
    // The test's own standard handles (pipes), as a script or a command prompt gives them.
    const auto r = test::Cli({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.find("Press any key"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace loamgraft
