// The program's entry on Windows. Arguments arrive as UTF-16 (wmain), so that any file name
// Explorer shows reaches the program whole, and go on as UTF-8 like everything inside it; the
// file helper hands them to the system as UTF-16. The program's manifest (ResourcesWin32.rc)
// makes UTF-8 the process's code page as well (Windows 10 1903 and later), for any narrow call
// of a library that might see a name.
// Output stays UTF-8 bytes with bare line feeds, the same bytes as on Linux, when it goes to a
// file or a pipe; a console gets it as UTF-16, which shows every letter whatever its code page.

#include "Cli.h"
#include "platform/bytes/Utf.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// How many leading bytes of `bytes` end on a whole UTF-8 sequence; a sequence cut off at the
// end waits for the rest of its bytes.
std::size_t WholeSequences(const std::string& bytes)
{
    const std::size_t size = bytes.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto c = static_cast<unsigned char>(bytes[size - back]);
        if ((c & 0xC0) == 0x80)
            continue;  // a continuation byte: look further back for the lead
        const std::size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        return length > back ? size - back : size;
    }
    return size;
}

// Text for a console, written as UTF-16.
class ConsoleBuffer : public std::streambuf {
public:
    explicit ConsoleBuffer(HANDLE console) : FConsole(console) {}

protected:
    int_type overflow(int_type c) override
    {
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            FPending += traits_type::to_char_type(c);
        if (FPending.size() >= 4096)
            Write();
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        FPending.append(text, static_cast<std::size_t>(count));
        if (FPending.size() >= 4096)
            Write();
        return count;
    }
    int sync() override
    {
        Write();
        return 0;
    }

private:
    void Write()
    {
        const std::size_t whole = WholeSequences(FPending);
        if (whole == 0)
            return;
        const std::u16string shown = loamgraft::Utf16ForShowing(std::string_view(FPending).substr(0, whole));
        const std::wstring wide(shown.begin(), shown.end());
        DWORD written = 0;
        WriteConsoleW(FConsole, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
        FPending.erase(0, whole);
    }

    HANDLE FConsole;
    std::string FPending;
};

// For the run of the program: binary output (no carriage returns added), and a console stream
// of its own where a stream goes to a console.
class ConsoleOutput {
public:
    ConsoleOutput()
    {
        _setmode(_fileno(stdout), _O_BINARY);
        _setmode(_fileno(stderr), _O_BINARY);
        Attach(std::cout, FOut, STD_OUTPUT_HANDLE, FOldOut);
        Attach(std::cerr, FErr, STD_ERROR_HANDLE, FOldErr);
    }
    ~ConsoleOutput()
    {
        std::cout.flush();
        std::cerr.flush();
        if (FOldOut)
            std::cout.rdbuf(FOldOut);
        if (FOldErr)
            std::cerr.rdbuf(FOldErr);
    }
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

private:
    static void Attach(std::ostream& stream, std::unique_ptr<ConsoleBuffer>& buffer, DWORD which, std::streambuf*& old)
    {
        const HANDLE handle = GetStdHandle(which);
        DWORD mode = 0;
        if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !GetConsoleMode(handle, &mode))
            return;
        buffer = std::make_unique<ConsoleBuffer>(handle);
        old = stream.rdbuf(buffer.get());
    }

    std::unique_ptr<ConsoleBuffer> FOut, FErr;
    std::streambuf* FOldOut = nullptr;
    std::streambuf* FOldErr = nullptr;
};

bool IsConsole(DWORD which)
{
    DWORD mode = 0;
    const HANDLE handle = GetStdHandle(which);
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

// Started from Explorer (a double click), the program has a console of its own, which closes as
// soon as it ends; from a command prompt it shares the prompt's. Only the first case, with the
// keyboard and the screen its console's, waits for a reader: a script's run never does.
bool StartedOnAConsoleOfItsOwn()
{
    DWORD processes[2] = {};
    return GetConsoleProcessList(processes, 2) == 1 && IsConsole(STD_INPUT_HANDLE) && IsConsole(STD_ERROR_HANDLE);
}

// What someone who double-clicked the program reads before its window closes: what it is, how it
// is run, its commands.
void IntroduceAndWaitForAKey()
{
    std::cerr << "loamgraft-cli is the command-line tool of Loamgraft, for scripts. It runs in a\n"
                 "command prompt (cmd or PowerShell), given a command and its files, such as\n"
                 "  loamgraft-cli inject track.MVAproject terrain.tga -o new.MVAproject\n"
                 "For the window, start loamgraft.exe (Loamgraft in the Start menu).\n\n"
              << loamgraft::cli::UsageSummary() << "\nPress any key to close this window.\n";
    std::cerr.flush();
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record = {};
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0)
            return;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown)
            return;
    }
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    const ConsoleOutput console;
    if (argc <= 1 && StartedOnAConsoleOfItsOwn()) {
        IntroduceAndWaitForAKey();
        return 2;
    }
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i) {
        // A word that is not valid UTF-16 is refused before anything is done: with U+FFFD in its
        // place it would name another file, which a save would create.
        const std::wstring_view word(argv[i]);
        std::optional<std::string> utf8 = loamgraft::Utf8OfUtf16(std::u16string(word.begin(), word.end()));
        if (!utf8) {
            std::cerr << "loamgraft-cli: argument " << i << " is not valid Unicode text (it holds a lone surrogate)\n";
            return 2;
        }
        arguments.push_back(std::move(*utf8));
    }
    return loamgraft::cli::RunCli(arguments);
}
