// The file helper on Windows: the faults Windows has and POSIX has not (the read-only
// attribute, a file another program holds open, as the track editor may keep the project it has
// loaded), the devices that are written in place (NUL and CON, however they are written), names
// in any script in a program without the UTF-8 code page, and the console's Ctrl+C during a save.

#include "platform/bytes/Errors.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/Services.h"
#include "platform/bytes/ScopeExit.h"

#include "HeldFile.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string_view>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::HeldFile;
using test::Utf8;

// The old file holds kOld; a save writes kNew.
const Bytes kOld(10, 4);
const Bytes kNew(100000, 7);

DWORD AttributesOf(const fs::path& path) { return GetFileAttributesW(path.c_str()); }

void SetAttributes(const fs::path& path, DWORD attributes) { ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes)); }

TEST(FilesOnWindows, AFileAnotherProgramWritesCannotBeOpenedAndSaysSo)
{
    test::TempDir dir;
    const fs::path file = dir / "project.MVAproject";
    test::WriteFileBytes(file, {1, 2, 3});
    for (const HeldFile::Sharing sharing : {HeldFile::Sharing::Readers, HeldFile::Sharing::Nobody}) {
        SCOPED_TRACE(sharing == HeldFile::Sharing::Readers ? "others may read" : "nobody else may open it");
        const HeldFile held(file, sharing);
        EXPECT_EQ(FileOpen(file.string(), fmOpenRead), -1);
        try {
            ReadWholeFile(file.string());
            FAIL() << "no error";
        } catch (const EFOpenError& e) {
            EXPECT_EQ(e.Message(), "Cannot open file " + file.string());
        }
    }
    // Once the other program lets go, the file reads as usual.
    EXPECT_EQ(ReadWholeFile(file.string()).size, 3);
}

// --- Saves that are refused, or that keep what the old file had ---

enum class Outcome {
    Saved,
    Refused,  // EFCreateError, "Cannot create file " and the name given
};

struct SaveCase {
    const char* name;
    void (*prepare)(const fs::path& dir);  // what the folder holds before the save
    std::string target;                    // saved to, inside the folder (UTF-8)
    std::optional<HeldFile::Sharing> held; // another program holds "out" open during the save
    Outcome outcome;
    std::vector<std::string> entries;      // the folder afterwards: no temporary file left
    void (*check)(const fs::path& dir);    // what else must hold afterwards
};

void OldFile(const fs::path& dir) { test::WriteFileBytes(dir / "out", kOld); }
void OldFileKept(const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kOld); }

const SaveCase kSaveCases[] = {
    // Windows refuses to replace a read-only file, and so do we, before anything is written
    // (wine's rename would replace it: the refusal is ours).
    {"a read-only file",
     [](const fs::path& dir) {
         OldFile(dir);
         SetAttributes(dir / "out", FILE_ATTRIBUTE_READONLY);
     },
     "out", std::nullopt, Outcome::Refused, {"out"},
     [](const fs::path& dir) {
         OldFileKept(dir);
         EXPECT_EQ(AttributesOf(dir / "out") & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
     }},
    // The track editor holding the project: refused at once, as an open for writing would be.
    {"a file another program writes, letting others only read", OldFile, "out", HeldFile::Sharing::Readers,
     Outcome::Refused, {"out"}, OldFileKept},
    {"a file another program holds for itself alone", OldFile, "out", HeldFile::Sharing::Nobody, Outcome::Refused,
     {"out"}, OldFileKept},
    // It may be written but not replaced: the rename fails, and the temporary file goes.
    {"a file another program holds, letting others write but not replace it", OldFile, "out",
     HeldFile::Sharing::ReadersAndWriters, Outcome::Refused, {"out"}, OldFileKept},
    {"a hidden file",
     [](const fs::path& dir) {
         OldFile(dir);
         SetAttributes(dir / "out", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
     },
     "out", std::nullopt, Outcome::Saved, {"out"},
     [](const fs::path& dir) {
         EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew);
         EXPECT_EQ(AttributesOf(dir / "out") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                   DWORD{FILE_ATTRIBUTE_HIDDEN});
     }},
    {"a file in a folder that does not exist", nullptr, "missing\\out", std::nullopt, Outcome::Refused, {}, nullptr},
    {"a folder", [](const fs::path& dir) { fs::create_directory(dir / "out"); }, "out", std::nullopt,
     Outcome::Refused, {"out"}, [](const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / "out")); }},
    // Bytes that are no UTF-8 name no file: nothing is guessed, nothing is made.
    {"a name that is not UTF-8", nullptr, "out\xff", std::nullopt, Outcome::Refused, {}, nullptr},
};

TEST(FilesOnWindows, SavesAreRefusedOrKeepTheAttributesAndLeaveNoTemporaryFile)
{
    for (const SaveCase& c : kSaveCases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.prepare)
            c.prepare(dir.Path());
        // Read-only files stay behind when the folder is removed.
        const ScopeExit writable([&dir] {
            for (const auto& entry : fs::directory_iterator(dir.Path()))
                SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
        });
        const std::string target = Utf8(dir.Path()) + "\\" + c.target;
        std::optional<HeldFile> held;
        if (c.held)
            held.emplace(dir / "out", *c.held);
        Outcome outcome = Outcome::Saved;
        try {
            WriteFileReplacing(target, kNew.data(), static_cast<std::int64_t>(kNew.size()));
        } catch (const EFCreateError& e) {
            outcome = Outcome::Refused;
            EXPECT_EQ(e.Message(), "Cannot create file " + target);
        }
        held.reset();
        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(dir.Entries(), c.entries);
        if (c.check)
            c.check(dir.Path());
    }
}

// Test programs have no manifest, so the system's narrow calls would take names in the ANSI
// code page; the file helper's names reach the system whole all the same.
TEST(FilesOnWindows, NamesInAnyScriptWorkWithoutTheUtf8CodePage)
{
    test::TempDir dir;
    const fs::path folder = dir.Path() / fs::path(u8"Trasa łódź");
    fs::create_directory(folder);
    const fs::path file = folder / fs::path(u8"tor Жук.MVAproject");
    const std::string name = Utf8(file);

    WriteFileReplacing(name, kOld.data(), static_cast<std::int64_t>(kOld.size()));
    EXPECT_EQ(test::ReadFileBytes(file), kOld);
    WriteFileReplacing(name, kNew.data(), static_cast<std::int64_t>(kNew.size()));
    EXPECT_EQ(test::ReadFileBytes(file), kNew);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    const FileContent content = ReadWholeFile(name);
    EXPECT_EQ(Bytes(content.bytes.get(), content.bytes.get() + content.size), kNew);
    const int handle = FileOpen(name, fmOpenRead);
    ASSERT_GE(handle, 0);
    std::uint8_t first = 0;
    EXPECT_EQ(FileRead(handle, &first, 1), 1);
    EXPECT_EQ(first, 7);
    FileClose(handle);

    const std::string missing = Utf8(folder / fs::path(u8"chybí ž.MVAproject"));
    try {
        ReadWholeFile(missing);
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + missing);
    }
}

// --- The order of a save's steps ---

std::vector<SaveStep> stepsSeen;
void RecordStep(SaveStep step) { stepsSeen.push_back(step); }

// Whether the system takes a name for a device: its full form is then the device's own
// (\\.\NUL). Windows 11 no longer takes NUL.txt for the device, earlier versions and wine do.
bool SystemTakesForDevice(const wchar_t* name)
{
    wchar_t full[MAX_PATH] = {};
    const DWORD n = GetFullPathNameW(name, MAX_PATH, full, nullptr);
    return n > 4 && n < MAX_PATH && std::wstring_view(full).starts_with(L"\\\\.\\");
}

// The data reaches the disk before the rename makes it the target's; the devices are written
// where they are, never renamed over, in every way of writing their names. Run in a folder of
// its own, which must keep only what was there: a save that took NUL for a file would leave
// its temporary file or a file called NUL there.
TEST(FilesOnWindows, FlushesTheDataBeforeTheRenameAndWritesDevicesInPlace)
{
    using enum SaveStep;
    const std::vector<SaveStep> atomic = {CreateTemporary, Write, FlushFile, Close, Rename, FlushFolder};
    const std::vector<SaveStep> inPlace = {OpenDirectly, Write, FlushFile, Close};
    const bool nulTxtIsDevice = SystemTakesForDevice(L"nul.txt");
    struct Case {
        const char* target;  // in the folder, or a device
        bool device;
    };
    const Case cases[] = {
        {"out", false},
        {"NUL", true},
        {"nul", true},
        {"Nul", true},
        {"\\\\.\\NUL", true},
        {".\\NUL", true},
        {"sub\\nul", true},
        {"nul.txt", nulTxtIsDevice},
    };
    const ServicesScope services([](Services& s) { s.saveStep = RecordStep; });
    const fs::path start = fs::current_path();
    const ScopeExit back([&start] { fs::current_path(start); });
    for (const bool existing : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.target << (existing ? ", over an old file" : ""));
            test::TempDir dir;
            fs::current_path(dir.Path());
            fs::create_directory(dir / "sub");
            const fs::path file = dir / c.target;
            if (existing && !c.device)
                test::WriteFileBytes(file, kOld);
            stepsSeen.clear();
            WriteFileReplacing(c.target, kNew.data(), static_cast<std::int64_t>(kNew.size()));
            if (c.device) {
                EXPECT_EQ(stepsSeen, inPlace);
                EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
                EXPECT_TRUE(fs::is_empty(dir / "sub"));
            } else {
                EXPECT_EQ(stepsSeen, atomic);
                EXPECT_EQ(test::ReadFileBytes(file), kNew);
                EXPECT_EQ(dir.Entries(), (std::vector<std::string>{c.target, "sub"}));
            }
            fs::current_path(start);
        }
    }
}

// --- Children with a console of their own ---

// Some tests run this program again as a child with a console of its own, so that what the
// child does with it reaches nobody else. The variable tells the child its part:
// "interrupt EVENT IGNORED FOLDER" or "console FOLDER".
constexpr char kChildPart[] = "LOAMGRAFT_TEST_CONSOLE_CHILD";

// Exit statuses of the child; an interruption ends it with the status the system gives.
constexpr int kSaved = 10;
constexpr int kFailed = 11;
constexpr int kCannotSend = 12;  // the system could not send the event
constexpr int kNoConsole = 13;   // the system gave the child no console

DWORD childEvent = 0;
bool childIgnores = false;
void InterruptAtFirstWrite(SaveStep step)
{
    if (step != SaveStep::Write)
        return;
    SetServices(Services());
    if (!GenerateConsoleCtrlEvent(childEvent, 0))
        _exit(kCannotSend);
    // The system calls the handlers on a thread of its own; an event that ends the process does
    // so while this one waits. An ignored one lets the save go on.
    Sleep(childIgnores ? 500 : 20000);
}

// Ctrl+C taken or ignored as the row says; then the save that the event interrupts.
[[noreturn]] void SaveInterrupted(const char* part)
{
    char folder[MAX_PATH * 4] = {};
    int ignored = 0;
    if (std::sscanf(part, "%lu %d %[^\n]", &childEvent, &ignored, folder) != 3)
        _exit(kFailed);
    childIgnores = ignored != 0;
    SetConsoleCtrlHandler(nullptr, childIgnores ? TRUE : FALSE);
    Services services;
    services.saveStep = InterruptAtFirstWrite;
    SetServices(services);
    try {
        WriteFileReplacing(std::string(folder) + "\\out", kNew.data(), static_cast<std::int64_t>(kNew.size()));
    } catch (...) {
        _exit(kFailed);
    }
    _exit(kSaved);
}

// Whether text written to the console's screen arrives there (not in wine's console without a
// terminal, where every write fails).
bool ConsoleTakesText()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD n = 0;
    const bool written = screen != INVALID_HANDLE_VALUE && WriteFile(screen, "\r", 1, &n, nullptr) && n == 1;
    if (screen != INVALID_HANDLE_VALUE)
        CloseHandle(screen);
    return written;
}

// The text the console shows in its first row.
std::string FirstConsoleRow()
{
    const HANDLE screen = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    if (screen == INVALID_HANDLE_VALUE)
        return {};
    char row[80] = {};
    DWORD n = 0;
    ReadConsoleOutputCharacterA(screen, row, sizeof row, COORD{0, 0}, &n);
    CloseHandle(screen);
    std::string text(row, n);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

// A save to the console's device name, in the folder given as the working folder. Prints what
// the console shows afterwards.
[[noreturn]] void SaveToTheConsole(const char* part)
{
    if (!SetCurrentDirectoryW(fs::path(std::u8string(reinterpret_cast<const char8_t*>(part))).c_str()))
        _exit(kFailed);
    if (!ConsoleTakesText())
        _exit(kNoConsole);
    const std::string text = "saved to the console";
    try {
        WriteFileReplacing("CON", text.data(), static_cast<std::int64_t>(text.size()));
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.Message().c_str());
        _exit(kFailed);
    }
    std::printf("%s", FirstConsoleRow().c_str());
    _exit(kSaved);
}

// Before the tests start: in the child, its part alone.
[[maybe_unused]] const bool childDone = [] {
    const char* part = std::getenv(kChildPart);
    if (!part || !*part)
        return true;
    FreeConsole();
    if (!AllocConsole())
        _exit(kNoConsole);
    const std::string_view kind(part);
    if (kind.starts_with("interrupt "))
        SaveInterrupted(part + 10);
    if (kind.starts_with("console "))
        SaveToTheConsole(part + 8);
    _exit(kFailed);
}();

std::string ThisProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return Utf8(fs::path(path));
}

// Runs this program as a child with the part given.
test::ProcessResult RunChild(const std::string& part)
{
    EXPECT_EQ(_putenv_s(kChildPart, part.c_str()), 0);
    const ScopeExit clear([] { _putenv_s(kChildPart, ""); });
    return test::RunProcess({ThisProgram()}, {}, std::chrono::seconds(40));
}

TEST(FilesOnWindows, TheConsoleIsWrittenInPlace)
{
    test::TempDir dir;
    const test::ProcessResult r = RunChild("console " + Utf8(dir.Path()));
    if (r.exitCode == kNoConsole) {
        std::cout << "note: CON is not tested: this system gives the child no console that takes text\n";
        return;
    }
    EXPECT_EQ(r.exitCode, kSaved) << r.err;
    EXPECT_EQ(r.out, "saved to the console");
    EXPECT_TRUE(dir.Entries().empty());
}

// --- The console's Ctrl+C and Ctrl+Break during a save ---

TEST(FilesOnWindows, ConsoleInterruptionsLeaveTheOldFileAndNoTemporaryFile)
{
    struct Case {
        const char* name;
        DWORD event;
        bool ignored;
    };
    const Case cases[] = {
        {"Ctrl+C", CTRL_C_EVENT, false},
        {"Ctrl+Break", CTRL_BREAK_EVENT, false},
        // Ctrl+C ignored, as a program started without it is: the save goes on.
        {"Ctrl+C ignored", CTRL_C_EVENT, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        OldFile(dir.Path());
        const test::ProcessResult r = RunChild("interrupt " + std::to_string(c.event) + " " +
                                               (c.ignored ? "1" : "0") + " " + Utf8(dir.Path()));
        // Not a skip of the whole test: the other events are shown all the same.
        if (r.exitCode == kCannotSend || r.exitCode == kNoConsole) {
            std::cout << "note: " << c.name << " is not tested: this system cannot send the event to a console "
                      << "of the child's own (wine sends no Ctrl+Break)\n";
            continue;
        }
        if (c.ignored) {
            EXPECT_EQ(r.exitCode, kSaved);
            EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew);
        } else {
            // The system's own handler ends the process: with STATUS_CONTROL_C_EXIT on Windows,
            // with 0 under wine. Our statuses would mean the save went on.
            EXPECT_TRUE(r.exitCode == static_cast<int>(STATUS_CONTROL_C_EXIT) || r.exitCode == 0)
                << "exit status " << r.exitCode;
            OldFileKept(dir.Path());
        }
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
    }
}

}  // namespace
}  // namespace loamgraft
