// The file helper on Windows: the faults Windows has and POSIX has not (the read-only
// attribute, a file another program holds open, as the track editor may keep the project it has
// loaded), the devices that are written in place (NUL), names in any script in a program
// without the UTF-8 code page, and the console's Ctrl+C during a save.

#include "platform/core/Errors.h"
#include "platform/core/Files.h"
#include "platform/core/ScopeExit.h"

#include "HeldFile.h"
#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdlib>
#include <iostream>
#include <optional>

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

// The data reaches the disk before the rename makes it the target's; the devices are written
// where they are, never renamed over. Run in a folder of its own, which must stay empty: a save
// that took NUL for a file would leave its temporary file or a file called NUL there.
TEST(FilesOnWindows, FlushesTheDataBeforeTheRenameAndWritesDevicesInPlace)
{
    using enum SaveStep;
    const std::vector<SaveStep> atomic = {CreateTemporary, Write, FlushFile, Close, Rename, FlushFolder};
    const std::vector<SaveStep> inPlace = {OpenDirectly, Write, FlushFile, Close};
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& dir);
        const char* target;  // in the folder, or a device
        std::vector<SaveStep> steps;
    };
    const Case cases[] = {
        {"a new file", nullptr, "out", atomic},
        {"an existing file", OldFile, "out", atomic},
        {"NUL", nullptr, "NUL", inPlace},
        {"nul", nullptr, "nul", inPlace},
        {"\\\\.\\NUL", nullptr, "\\\\.\\NUL", inPlace},
    };
    const SaveStepHook previous = SetSaveStepHook(RecordStep);
    const ScopeExit restore([previous] { SetSaveStepHook(previous); });
    const fs::path start = fs::current_path();
    const ScopeExit back([&start] { fs::current_path(start); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        fs::current_path(dir.Path());
        if (c.prepare)
            c.prepare(dir.Path());
        const bool device = c.steps == inPlace;
        stepsSeen.clear();
        WriteFileReplacing(c.target, kNew.data(), static_cast<std::int64_t>(kNew.size()));
        EXPECT_EQ(stepsSeen, c.steps);
        if (device) {
            EXPECT_TRUE(dir.Entries().empty());
        } else {
            EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew);
            EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
        }
        fs::current_path(start);
    }
}

// --- The console's Ctrl+C and Ctrl+Break during a save ---

// The test below runs this program again as a child that saves and interrupts its own save;
// the variable tells the child its part: "EVENT IGNORED FOLDER".
constexpr char kChildPart[] = "LOAMGRAFT_TEST_INTERRUPTED_SAVE";

// Exit statuses of the child; an interruption ends it with the status the system gives.
constexpr int kSaved = 10;
constexpr int kFailed = 11;
constexpr int kCannotSend = 12;  // the system could not send the event

DWORD childEvent = 0;
bool childIgnores = false;
void InterruptAtFirstWrite(SaveStep step)
{
    if (step != SaveStep::Write)
        return;
    SetSaveStepHook(nullptr);
    if (!GenerateConsoleCtrlEvent(childEvent, 0))
        _exit(kCannotSend);
    // The system calls the handlers on a thread of its own; an event that ends the process does
    // so while this one waits. An ignored one lets the save go on.
    Sleep(childIgnores ? 500 : 20000);
}

// A console of the child's own, so the event reaches nobody else, with Ctrl+C taken or ignored
// as the row says; then the save that the event interrupts.
[[noreturn]] void SaveInterruptedInChild(const char* part)
{
    char folder[MAX_PATH * 4] = {};
    int ignored = 0;
    if (std::sscanf(part, "%lu %d %[^\n]", &childEvent, &ignored, folder) != 3)
        _exit(kFailed);
    childIgnores = ignored != 0;
    FreeConsole();
    AllocConsole();
    SetConsoleCtrlHandler(nullptr, childIgnores ? TRUE : FALSE);
    SetSaveStepHook(InterruptAtFirstWrite);
    try {
        WriteFileReplacing(std::string(folder) + "\\out", kNew.data(), static_cast<std::int64_t>(kNew.size()));
    } catch (...) {
        _exit(kFailed);
    }
    _exit(kSaved);
}

// Before the tests start: in the child, its save alone.
[[maybe_unused]] const bool childDone = [] {
    if (const char* part = std::getenv(kChildPart))
        SaveInterruptedInChild(part);
    return true;
}();

std::string ThisProgram()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size())));
    return Utf8(fs::path(path));
}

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
        const std::string part =
            std::to_string(c.event) + " " + (c.ignored ? "1" : "0") + " " + Utf8(dir.Path());
        ASSERT_EQ(_putenv_s(kChildPart, part.c_str()), 0);
        const test::ProcessResult r = test::RunProcess({ThisProgram()}, {}, std::chrono::seconds(40));
        _putenv_s(kChildPart, "");
        if (r.exitCode == kCannotSend) {
            std::cout << "[  SKIPPED ] " << c.name << ": this system cannot send the event (wine sends no Ctrl+Break)\n";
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
