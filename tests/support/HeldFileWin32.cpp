/*
 * Opens a file with a chosen Windows share mode and keeps the handle, either in this process or in
 * a second run of the same program. The second run recognises itself by its command line during
 * static initialization, reports through a pipe on its standard output, and exits without reaching
 * main. The timed constructor blocks on that report, and the destructor ends whichever holder
 * there is.
 */
#include "HeldFile.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>

#include <cstring>
#include <cwchar>
#include <stdexcept>
#include <string>

namespace loamgraft::test {

namespace {

HANDLE Hold(const std::filesystem::path& path, HeldFile::Sharing sharing)
{
    // No mode includes FILE_SHARE_DELETE, so others cannot delete or rename the file while the
    // handle is open.
    const DWORD share = sharing == HeldFile::Sharing::Readers             ? FILE_SHARE_READ
                        : sharing == HeldFile::Sharing::ReadersAndWriters ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                                          : 0;
    // OPEN_EXISTING makes a missing file fail instead of creating an empty one.
    return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The holding process is this program again, told so by its command line:
// PROGRAM --loamgraft-hold SHARING MILLISECONDS PATH. It says "held" once it holds the file.
constexpr wchar_t kHoldSwitch[] = L"--loamgraft-hold";

// Before the program's own start: in a holding process, its part alone.
[[maybe_unused]] const bool holderDone = [] {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    // Five counts the program name too; any other command line lets the normal start go on.
    if (!argv || argc != 5 || std::wcscmp(argv[1], kHoldSwitch) != 0)
        return true;
    const HANDLE held = Hold(argv[4], static_cast<HeldFile::Sharing>(std::wcstol(argv[2], nullptr, 10)));
    DWORD n = 0;
    const char* word = held == INVALID_HANDLE_VALUE ? "failed\n" : "held\n";
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), word, static_cast<DWORD>(std::strlen(word)), &n, nullptr);
    if (held == INVALID_HANDLE_VALUE)
        ExitProcess(1);
    Sleep(static_cast<DWORD>(std::wcstol(argv[3], nullptr, 10)));
    CloseHandle(held);
    ExitProcess(0);
}();

}  // namespace

HeldFile::HeldFile(const std::filesystem::path& path, Sharing sharing) : FHandle(Hold(path, sharing))
{
    if (FHandle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + path.string() + " open");
}

HeldFile::HeldFile(const std::filesystem::path& path, Sharing sharing, std::chrono::milliseconds time)
{
    std::wstring program(32768, L'\0');
    program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    std::wstring line = L"\"" + program + L"\" " + kHoldSwitch + L" " + std::to_wstring(static_cast<int>(sharing)) +
                        L" " + std::to_wstring(time.count()) + L" \"" + path.wstring() + L"\"";

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    // The child should inherit only the write end.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = write;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION process{};
    const BOOL started =
        CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    // Without closing this copy, the read below would never end if the child died before writing,
    // since the pipe would still have a writer.
    CloseHandle(write);
    if (!started) {
        CloseHandle(read);
        throw std::runtime_error("cannot start a process to hold " + path.string());
    }
    CloseHandle(process.hThread);
    FProcess = process.hProcess;
    char said[16] = {};
    DWORD n = 0;
    ReadFile(read, said, sizeof said - 1, &n, nullptr);
    CloseHandle(read);
    // A constructor that throws gets no destructor call, so the process is ended and its handle
    // closed here.
    if (std::string(said, n) != "held\n") {
        TerminateProcess(FProcess, 1);
        CloseHandle(FProcess);
        throw std::runtime_error("another process cannot hold " + path.string() + " open");
    }
}

HeldFile::~HeldFile()
{
    if (FProcess) {
        // Ending the process makes Windows close its file handle. TerminateProcess returns before
        // that is finished, hence the wait; a holder whose time already ran out passes straight
        // through.
        TerminateProcess(FProcess, 0);
        WaitForSingleObject(FProcess, INFINITE);
        CloseHandle(FProcess);
    } else {
        CloseHandle(FHandle);
    }
}

}  // namespace loamgraft::test
