// Running a program on Windows: one command line built as the C runtime splits it again, both
// output pipes read by threads of their own so that neither can fill up and stall the child.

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

// UTF-8 as UTF-16; a surrogate written in UTF-8's three-byte form (ED A0 80 to ED BF BF, which is
// no UTF-8) stands for that surrogate alone, so that a test can give a program an argument
// Windows allows and UTF-8 cannot hold.
std::wstring Wide(const std::string& utf8)
{
    std::wstring out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = [&utf8](std::size_t at) { return static_cast<unsigned char>(utf8[at]); };
        const unsigned char lead = byte(i);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        if (i + length > utf8.size())
            throw std::invalid_argument("cut-off UTF-8 in an argument");
        char32_t c = length == 1 ? lead : length == 2 ? lead & 0x1F : length == 3 ? lead & 0x0F : lead & 0x07;
        for (std::size_t k = 1; k < length; ++k)
            c = (c << 6) | (byte(i + k) & 0x3F);
        if (c >= 0x10000) {
            out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += static_cast<wchar_t>(c);
        }
        i += length;
    }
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

void Drain(HANDLE pipe, std::string& sink)
{
    char buffer[65536];
    DWORD n = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &n, nullptr) && n > 0)
        sink.append(buffer, n);
    CloseHandle(pipe);
}

// Feeds the bytes into the child's standard input, then closes it.
void Feed(HANDLE pipe, const Bytes* bytes)
{
    for (std::size_t at = 0; at < bytes->size();) {
        DWORD n = 0;
        const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes->size() - at, 1 << 20));
        if (!WriteFile(pipe, bytes->data() + at, chunk, &n, nullptr) || n == 0)
            break;
        at += n;
    }
    CloseHandle(pipe);
}

}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, const ProcessInput& input,
                         std::chrono::milliseconds deadline)
{
    if (input.descriptor3)
        throw std::invalid_argument("a descriptor 3 of its own is a POSIX matter");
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
    HANDLE inRead = GetStdHandle(STD_INPUT_HANDLE), inWrite = nullptr;
    if (input.standardInput) {
        if (!CreatePipe(&inRead, &inWrite, &inherit, 0))
            throw std::runtime_error("CreatePipe failed");
        SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
    }

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inRead;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    const std::wstring program = Wide(argv.at(0));
    // Under wine on a loaded machine a start fails now and then for reasons of wine's own; a few
    // tries tell that apart from a program that cannot start at all.
    BOOL started = FALSE;
    DWORD startError = 0;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
        if (attempt > 0)
            Sleep(200);
        started = CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                 &process);
        if (!started)
            startError = GetLastError();
    }
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (inWrite)
        CloseHandle(inRead);
    ProcessResult result;
    if (!started) {
        CloseHandle(outRead);
        CloseHandle(errRead);
        if (inWrite)
            CloseHandle(inWrite);
        throw std::runtime_error(argv[0] + " could not be started (Windows error " + std::to_string(startError) + ")");
    }
    std::thread feeder;
    if (inWrite)
        feeder = std::thread(Feed, inWrite, &*input.standardInput);
    std::thread errReader(Drain, errRead, std::ref(result.err));
    std::thread outReader(Drain, outRead, std::ref(result.out));
    const bool hung = WaitForSingleObject(process.hProcess, static_cast<DWORD>(deadline.count())) == WAIT_TIMEOUT;
    if (hung) {
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, INFINITE);
    }
    // The pipes end with the program; the threads end with them.
    outReader.join();
    errReader.join();
    if (feeder.joinable())
        feeder.join();
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    if (hung) {
        throw std::runtime_error(argv[0] + " did not end within " + std::to_string(deadline.count()) +
                                 " ms and was killed");
    }
    result.exitCode = static_cast<int>(code);
    return result;
}

}  // namespace loamgraft::test
