// Running a program on Windows: one command line built as the C runtime splits it again, both
// output pipes read and the input pipe fed by threads of their own so that none can fill up and
// stall the child.

#include "Process.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace loamgraft::test {

namespace {

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring out(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
    return out;
}

// Quotes one argument so that the child's runtime gives it back unchanged: backslashes count
// only before a quote, where they are doubled.
void AppendQuoted(std::wstring& line, const std::wstring& argument)
{
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        line += argument;
        return;
    }
    line += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, L'\\');
    line += L'"';
}

void Feed(HANDLE pipe, const Bytes& bytes)
{
    std::size_t fed = 0;
    DWORD n = 0;
    while (fed < bytes.size() &&
           WriteFile(pipe, bytes.data() + fed, static_cast<DWORD>(std::min<std::size_t>(bytes.size() - fed, 65536)), &n,
                     nullptr))
        fed += n;
    CloseHandle(pipe);
}

void Drain(HANDLE pipe, std::string& sink)
{
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        sink.append(buffer, n);
    CloseHandle(pipe);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessInput& input,
                         std::chrono::milliseconds deadline)
{
    // Windows programs have no descriptors beyond the standard three to be given.
    if (input.descriptor3)
        throw std::runtime_error("a descriptor 3 cannot be given to a Windows program");
    std::wstring line;
    for (const std::string& argument : argv) {
        if (!line.empty())
            line += L' ';
        AppendQuoted(line, Wide(argument));
    }

    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherit, 0) || !CreatePipe(&errRead, &errWrite, &inherit, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE inRead = nullptr, inWrite = nullptr;
    if (input.standardInput) {
        if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input.standardInput ? inRead : GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring program = Wide(argv.at(0));
    const BOOL started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                        &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (inRead)
        CloseHandle(inRead);
    ProcessResult result;
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        if (inWrite)
            CloseHandle(inWrite);
        result.exitCode = 127;
        return result;
    }
    std::thread errReader(Drain, errRead, std::ref(result.err));
    std::thread outReader(Drain, outRead, std::ref(result.out));
    std::thread feeder;
    if (inWrite)
        feeder = std::thread(Feed, inWrite, std::cref(*input.standardInput));
    const bool ended = WaitForSingleObject(process.hProcess, static_cast<DWORD>(deadline.count())) == WAIT_OBJECT_0;
    if (!ended) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The pipes close with the program (and with whatever it started that still holds them).
    errReader.join();
    outReader.join();
    if (feeder.joinable())
        feeder.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (!ended)
        throw std::runtime_error(argv.at(0) + " did not end in time");
    result.exitCode = static_cast<int>(code);
    return result;
}

}  // namespace loamgraft::test
