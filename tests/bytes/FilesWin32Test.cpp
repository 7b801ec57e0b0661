// The file helper on Windows: the faults Windows has and POSIX has not (the read-only
// attribute, a file another program holds open, as the track editor may keep the project it has
// loaded), the devices that are written in place (NUL and CON, however they are written), names
// in any script in a program without the UTF-8 code page, and the console's Ctrl+C during a save.

#include "platform/bytes/Errors.h"
#include "platform/bytes/FileCallsWin32.h"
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

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

void SetAttributes(const fs::path& path, DWORD attributes)
{
    ASSERT_TRUE(SetFileAttributesW(path.c_str(), attributes));
}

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
    SavedFolderNotFlushed,  // saved, and told that the folder's flush failed
    Refused,                // EFCreateError, "Cannot create file " and the name given
    Held,                   // the same, with ": held by another program"
    TooLong,                // the same, with ": the name is too long"
};

// --- What the system's calls are made to play, where wine cannot ---

// The system's own calls, which a row's fake passes its work on to.
os::FileCalls systemCalls;

// The names the file helper handed to the system, by call.
struct NameHandedOver {
    std::string call;
    std::wstring name;
};
std::vector<NameHandedOver> namesHandedOver;

void RecordTheNames(os::FileCalls& calls)
{
    calls.createFile = [](const wchar_t* name, unsigned long access, unsigned long share, void* security,
                          unsigned long disposition, unsigned long flags) {
        namesHandedOver.push_back({"CreateFileW", name});
        return systemCalls.createFile(name, access, share, security, disposition, flags);
    };
    calls.moveFile = [](const wchar_t* from, const wchar_t* to, unsigned long flags) {
        namesHandedOver.push_back({"MoveFileExW from", from});
        namesHandedOver.push_back({"MoveFileExW to", to});
        return systemCalls.moveFile(from, to, flags);
    };
    calls.deleteFile = [](const wchar_t* name) {
        namesHandedOver.push_back({"DeleteFileW", name});
        return systemCalls.deleteFile(name);
    };
}

// Windows gives a long name a short alias of 8.3 characters (TRACK~1.MVA) and answers with the
// long name for a file opened under it; wine's aliases follow a scheme of their own, and wine
// resolves them itself wherever a name is looked up, so the fault of saving under the alias
// does not show there. Here "TRACK~1.MVA" is the alias of "track.MVAproject".
void TrackAliasOfTheLongName(os::FileCalls& calls)
{
    calls.finalName = [](void* handle, wchar_t* buffer, unsigned long size, unsigned long flags) {
        const unsigned long n = systemCalls.finalName(handle, buffer, size, flags);
        constexpr std::wstring_view kAlias = L"\\TRACK~1.MVA";
        constexpr std::wstring_view kLong = L"\\track.MVAproject";
        std::wstring name(buffer, n < size ? n : 0);
        if (!name.ends_with(kAlias))
            return n;
        name.replace(name.size() - kAlias.size(), kAlias.size(), kLong);
        if (name.size() >= size)
            return static_cast<unsigned long>(name.size() + 1);
        name.copy(buffer, name.size());
        buffer[name.size()] = L'\0';
        return static_cast<unsigned long>(name.size());
    };
}

// A link to a file on a volume mounted in a folder only: the system opens it, but has no name
// for it with a drive letter.
void NoNameWithADriveLetter(os::FileCalls& calls)
{
    calls.finalName = [](void*, wchar_t*, unsigned long, unsigned long) -> unsigned long {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return 0;
    };
}

// Wine makes no symbolic links; here "out" is one, to "sub\new", which does not exist yet. The
// link opens as itself, and gives its target as the system stores it: the tag and the places
// of the names, then the substitute name (the target) and the name shown, in UTF-16.
std::vector<unsigned char> LinkData(const std::wstring& target, bool relative)
{
    const auto bytes = static_cast<USHORT>(target.size() * sizeof(wchar_t));
    std::vector<unsigned char> data;
    const auto put = [&data](auto value) {
        const auto* p = reinterpret_cast<const unsigned char*>(&value);
        data.insert(data.end(), p, p + sizeof value);
    };
    put(ULONG{IO_REPARSE_TAG_SYMLINK});
    put(static_cast<USHORT>(12 + 2 * bytes));  // how much follows these first 8 bytes
    put(USHORT{0});                            // reserved
    put(USHORT{0});                            // the substitute name's place in the names
    put(bytes);                                // and its length in bytes
    put(bytes);                                // the name shown: its place
    put(bytes);                                // and its length
    put(ULONG{relative ? 1u : 0u});            // SYMLINK_FLAG_RELATIVE
    for (int twice = 0; twice < 2; ++twice)
        for (const wchar_t c : target)
            put(c);
    return data;
}

bool linkIsRelative = true;

HANDLE OpenedAsLink(const wchar_t* name, unsigned long flags)
{
    if (!(flags & FILE_FLAG_OPEN_REPARSE_POINT) || !std::wstring_view(name).ends_with(L"\\out"))
        return INVALID_HANDLE_VALUE;
    // Any handle stands for the link; the folder's tells the folder's name.
    const std::wstring folder(name, std::wstring_view(name).size() - 4);
    return systemCalls.createFile(folder.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

void LinkToANewFile(os::FileCalls& calls)
{
    calls.createFile = [](const wchar_t* name, unsigned long access, unsigned long share, void* security,
                          unsigned long disposition, unsigned long flags) {
        const HANDLE link = OpenedAsLink(name, flags);
        return link != INVALID_HANDLE_VALUE ? link
                                            : systemCalls.createFile(name, access, share, security, disposition, flags);
    };
    calls.readLink = [](void* handle, void* buffer, unsigned long size, unsigned long* returned) {
        std::wstring target = L"sub\\new";
        if (!linkIsRelative) {
            // The system's own form of the full name: \??\C:\...\sub\new.
            std::wstring folder(32768, L'\0');
            folder.resize(GetFinalPathNameByHandleW(handle, folder.data(), 32768, 0));
            target = L"\\??\\" + folder.substr(4) + L"\\" + target;
        }
        const std::vector<unsigned char> data = LinkData(target, linkIsRelative);
        if (data.size() > size)
            return 0;
        std::memcpy(buffer, data.data(), data.size());
        *returned = static_cast<unsigned long>(data.size());
        return 1;
    };
}

void NewFileBehindTheLink(const fs::path& dir)
{
    ASSERT_TRUE(fs::exists(dir / "sub" / "new"));
    EXPECT_EQ(test::ReadFileBytes(dir / "sub" / "new"), kNew);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
}

struct SaveCase {
    const char* name;
    void (*prepare)(const fs::path& dir);   // what the folder holds before the save
    std::string target;                     // saved to, inside the folder (UTF-8)
    std::optional<HeldFile::Sharing> held;  // another program holds "out" open during the save
    Outcome outcome;
    std::vector<std::string> entries;              // the folder afterwards: no temporary file left
    void (*check)(const fs::path& dir);            // what else must hold afterwards
    std::chrono::milliseconds heldFor{};           // another process holds "out", and lets go after this
    void (*fake)(os::FileCalls& calls) = nullptr;  // what the system's calls play
    bool folderFlushFails = false;                 // the disk fails the folder's flush
};

void OldFile(const fs::path& dir) { test::WriteFileBytes(dir / "out", kOld); }
void OldFileKept(const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kOld); }
void NewFileSaved(const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew); }

// The access list of a file as the system gives it, as text: its entries, and "P" when it no
// longer inherits from the folder.
std::wstring AccessListOf(const fs::path& path)
{
    const HANDLE h = CreateFileW(path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return L"(cannot open)";
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    const DWORD error =
        GetSecurityInfo(h, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &sd);
    CloseHandle(h);
    LPWSTR text = nullptr;
    if (error != ERROR_SUCCESS || !ConvertSecurityDescriptorToStringSecurityDescriptorW(
                                      sd, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr))
        return L"(cannot read)";
    std::wstring list = text;
    LocalFree(text);
    LocalFree(sd);
    return list;
}

std::wstring CurrentUser()
{
    HANDLE token = nullptr;
    OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<unsigned char> buffer(256);
    DWORD n = 0;
    GetTokenInformation(token, TokenUser, buffer.data(), static_cast<DWORD>(buffer.size()), &n);
    CloseHandle(token);
    LPWSTR text = nullptr;
    ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &text);
    std::wstring sid = text ? text : L"";
    LocalFree(text);
    return sid;
}

// The old file, closed to everyone but its owner: no entries from the folder, which lets
// everyone read.
std::wstring restrictedList;
void RestrictedOldFile(const fs::path& dir)
{
    const std::wstring list = L"D:P(A;;FA;;;" + CurrentUser() + L")";
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(list.c_str(), SDDL_REVISION_1, &sd, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, sd, FALSE};
    const HANDLE h = CreateFileW((dir / "out").c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, 0, nullptr);
    LocalFree(sd);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    WriteFile(h, kOld.data(), static_cast<DWORD>(kOld.size()), &n, nullptr);
    CloseHandle(h);
    restrictedList = AccessListOf(dir / "out");
    // What the fixture shows: the folder lets everyone (WD) read, the file does not.
    EXPECT_NE(AccessListOf(dir).find(L";;;WD)"), std::wstring::npos) << AccessListOf(dir);
    EXPECT_EQ(restrictedList.find(L";;;WD)"), std::wstring::npos) << restrictedList;
}

// A path of 300 characters: a folder whose name, with the test's folder in front, is near the
// old limit of 260, and a file in it.
const std::string kLongFolder(200, 'd');
const std::string kLongName(300 - 40 - kLongFolder.size(), 'f');

const SaveCase kSaveCases[] = {
    // Windows refuses to replace a read-only file, and so do we, before anything is written
    // (wine's rename would replace it: the refusal is ours).
    {"a read-only file",
     [](const fs::path& dir) {
         OldFile(dir);
         SetAttributes(dir / "out", FILE_ATTRIBUTE_READONLY);
     },
     "out",
     std::nullopt,
     Outcome::Refused,
     {"out"},
     [](const fs::path& dir) {
         OldFileKept(dir);
         EXPECT_EQ(AttributesOf(dir / "out") & FILE_ATTRIBUTE_READONLY, DWORD{FILE_ATTRIBUTE_READONLY});
     }},
    // The track editor holding the project: refused, as an open for writing would be, once it
    // has been tried again for a moment.
    {"a file another program writes, letting others only read",
     OldFile,
     "out",
     HeldFile::Sharing::Readers,
     Outcome::Held,
     {"out"},
     OldFileKept},
    {"a file another program holds for itself alone",
     OldFile,
     "out",
     HeldFile::Sharing::Nobody,
     Outcome::Held,
     {"out"},
     OldFileKept},
    // It may be written but not replaced: the rename fails, and the temporary file goes.
    {"a file another program holds, letting others write but not replace it",
     OldFile,
     "out",
     HeldFile::Sharing::ReadersAndWriters,
     Outcome::Held,
     {"out"},
     OldFileKept},
    // A virus scanner or a sync client looking at the file for a moment: the save waits.
    {"a file another process holds for half a second, letting others only read",
     OldFile,
     "out",
     HeldFile::Sharing::Readers,
     Outcome::Saved,
     {"out"},
     NewFileSaved,
     std::chrono::milliseconds(500)},
    {"a file another process holds for half a second, letting others write but not replace it",
     OldFile,
     "out",
     HeldFile::Sharing::ReadersAndWriters,
     Outcome::Saved,
     {"out"},
     NewFileSaved,
     std::chrono::milliseconds(500)},
    {"a file another process holds for ten seconds",
     OldFile,
     "out",
     HeldFile::Sharing::ReadersAndWriters,
     Outcome::Held,
     {"out"},
     OldFileKept,
     std::chrono::seconds(10)},
    {"a hidden file",
     [](const fs::path& dir) {
         OldFile(dir);
         SetAttributes(dir / "out", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE);
     },
     "out",
     std::nullopt,
     Outcome::Saved,
     {"out"},
     [](const fs::path& dir) {
         EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew);
         EXPECT_EQ(AttributesOf(dir / "out") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
                   DWORD{FILE_ATTRIBUTE_HIDDEN});
     }},
    // Made with the old file's list, the new content is never readable by more than the old.
    {"a file closed to everyone but its owner",
     RestrictedOldFile,
     "out",
     std::nullopt,
     Outcome::Saved,
     {"out"},
     [](const fs::path& dir) {
         NewFileSaved(dir);
         EXPECT_EQ(AccessListOf(dir / "out"), restrictedList);
     }},
    {"a file in a folder that does not exist", nullptr, "missing\\out", std::nullopt, Outcome::Refused, {}, nullptr},
    // As on Linux: the new content is in place when the folder's flush fails, and the save says
    // so rather than failing.
    {"a folder whose flush fails after the rename",
     OldFile,
     "out",
     std::nullopt,
     Outcome::SavedFolderNotFlushed,
     {"out"},
     NewFileSaved,
     {},
     nullptr,
     true},
    {"a folder",
     [](const fs::path& dir) { fs::create_directory(dir / "out"); },
     "out",
     std::nullopt,
     Outcome::Refused,
     {"out"},
     [](const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / "out")); }},
    // Bytes that are no UTF-8 name no file: nothing is guessed, nothing is made.
    {"a name that is not UTF-8", nullptr, "out\xff", std::nullopt, Outcome::Refused, {}, nullptr},
    // The temporary name does not grow with the target's, which may be as long as a name may.
    {"a name of 250 characters",
     nullptr,
     std::string(250, 'n'),
     std::nullopt,
     Outcome::Saved,
     {std::string(250, 'n')},
     nullptr},
    {"a name of 256 characters", nullptr, std::string(256, 'n'), std::nullopt, Outcome::TooLong, {}, nullptr},
    // Past the old limit of 260 characters, in the system's long form (\\?\C:\...) throughout.
    {"a path of 300 characters",
     [](const fs::path& dir) {
         fs::create_directory(dir / kLongFolder);
         test::WriteFileBytes(L"\\\\?\\" + (dir / kLongFolder / kLongName).wstring(), kOld);
     },
     kLongFolder + "\\" + kLongName,
     std::nullopt,
     Outcome::Saved,
     {kLongFolder},
     [](const fs::path& dir) {
         const std::wstring file = L"\\\\?\\" + (dir / kLongFolder / kLongName).wstring();
         EXPECT_GE(file.size(), 300u + 4);
         EXPECT_EQ(test::ReadFileBytes(file), kNew);
         EXPECT_FALSE(namesHandedOver.empty());
         for (const NameHandedOver& call : namesHandedOver)
             EXPECT_TRUE(call.name.starts_with(L"\\\\?\\")) << call.call << " " << Utf8(call.name);
         EXPECT_NE(std::find_if(namesHandedOver.begin(), namesHandedOver.end(),
                                [&file](const NameHandedOver& call) {
                                    return call.call == "MoveFileExW to" && call.name == file;
                                }),
                   namesHandedOver.end());
     },
     {},
     RecordTheNames},
    // A batch file's %~s1: replaced under the alias, the file would take the alias as its name,
    // and the long name would be gone from the track editor's list.
    {"a file named by its short alias",
     [](const fs::path& dir) {
         test::WriteFileBytes(dir / "track.MVAproject", kOld);
         test::WriteFileBytes(dir / "TRACK~1.MVA", kOld);
     },
     "TRACK~1.MVA",
     std::nullopt,
     Outcome::Saved,
     {"TRACK~1.MVA", "track.MVAproject"},
     [](const fs::path& dir) {
         EXPECT_EQ(test::ReadFileBytes(dir / "track.MVAproject"), kNew);
         EXPECT_EQ(test::ReadFileBytes(dir / "TRACK~1.MVA"), kOld);
     },
     {},
     TrackAliasOfTheLongName},
    // As on Linux, a link to a file not made yet makes that file, and is not replaced itself.
    {"a link to a file not made yet",
     [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         linkIsRelative = true;
     },
     "out",
     std::nullopt,
     Outcome::Saved,
     {"sub"},
     NewFileBehindTheLink,
     {},
     LinkToANewFile},
    {"a link to a file not made yet, by its full name",
     [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         linkIsRelative = false;
     },
     "out",
     std::nullopt,
     Outcome::Saved,
     {"sub"},
     NewFileBehindTheLink,
     {},
     LinkToANewFile},
    // Replaced by a plain file, the link would be gone and the project behind it unchanged.
    {"a link to a file on a volume without a drive letter",
     OldFile,
     "out",
     std::nullopt,
     Outcome::Refused,
     {"out"},
     OldFileKept,
     {},
     NoNameWithADriveLetter},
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
        namesHandedOver.clear();
        systemCalls = os::SystemFileCalls();
        os::FileCalls fake = systemCalls;
        if (c.fake)
            c.fake(fake);
        std::optional<ServicesScope> services;
        if (c.fake || c.folderFlushFails)
            services.emplace([&c, &fake](Services& s) {
                if (c.fake)
                    s.fileCalls = &fake;
                if (c.folderFlushFails)
                    s.flushFolder = [](const std::string&) { return false; };
            });
        const std::string target = Utf8(dir.Path()) + "\\" + c.target;
        std::optional<HeldFile> held;
        if (c.held && c.heldFor.count() > 0)
            held.emplace(dir / "out", *c.held, c.heldFor);
        else if (c.held)
            held.emplace(dir / "out", *c.held);
        Outcome outcome = Outcome::Saved;
        try {
            if (WriteFileReplacing(target, kNew.data(), static_cast<std::int64_t>(kNew.size())) ==
                SaveOutcome::FolderNotFlushed)
                outcome = Outcome::SavedFolderNotFlushed;
        } catch (const EFCreateError& e) {
            const std::string refused = "Cannot create file " + target;
            outcome = e.Message() == refused                                  ? Outcome::Refused
                      : e.Message() == refused + ": " + kHeldByAnotherProgram ? Outcome::Held
                      : e.Message() == refused + ": " + kNameTooLong          ? Outcome::TooLong
                                                                              : outcome;
            EXPECT_NE(outcome, Outcome::Saved) << e.Message();
        }
        held.reset();
        services.reset();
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
        {"out", false},       {"NUL", true},    {"nul", true},      {"Nul", true},
        {"\\\\.\\NUL", true}, {".\\NUL", true}, {"sub\\nul", true}, {"nul.txt", nulTxtIsDevice},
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
int childStep = 0;  // a SaveStep, or kDuringTheRename

// The event sent while the rename is under way, inside the system's call.
constexpr int kDuringTheRename = -1;

// Sends the child's event; the system calls the handlers on a thread of its own, and an event
// that ends the process does so while this one waits. An ignored one lets the save go on.
void SendTheEventAndWait(DWORD waitMs)
{
    if (!GenerateConsoleCtrlEvent(childEvent, 0))
        _exit(kCannotSend);
    Sleep(childIgnores ? 500 : waitMs);
}

void InterruptAtTheChildsStep(SaveStep step)
{
    if (static_cast<int>(step) != childStep)
        return;
    SetServices(Services());
    SendTheEventAndWait(20000);
}

// The rename, with the event sent when it has begun: the handler comes while the file is
// being moved, and must neither remove it under the move nor end the process before the move
// is done. A second is more than the handler needs to run.
int MoveWhileInterrupted(const wchar_t* from, const wchar_t* to, unsigned long flags)
{
    SendTheEventAndWait(1000);
    return os::SystemFileCalls().moveFile(from, to, flags);
}

// Ctrl+C taken or ignored as the row says; then the save that the event interrupts.
[[noreturn]] void SaveInterrupted(const char* part)
{
    char folder[MAX_PATH * 4] = {};
    int ignored = 0;
    if (std::sscanf(part, "%lu %d %d %[^\n]", &childEvent, &ignored, &childStep, folder) != 4)
        _exit(kFailed);
    childIgnores = ignored != 0;
    SetConsoleCtrlHandler(nullptr, childIgnores ? TRUE : FALSE);
    // The services of the whole run of this child: it does nothing else.
    static os::FileCalls calls = os::SystemFileCalls();
    Services services;
    if (childStep == kDuringTheRename) {
        calls.moveFile = MoveWhileInterrupted;
        services.fileCalls = &calls;
    } else {
        services.saveStep = InterruptAtTheChildsStep;
    }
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

// At each step, the old file or the new one, never a temporary file, and the program ended as
// the system ends it for the event: before the rename the old file stays, from the rename on
// the new one is there.
TEST(FilesOnWindows, ConsoleInterruptionsLeaveTheOldFileOrTheNewOneAndNoTemporaryFile)
{
    using enum SaveStep;
    struct Case {
        const char* name;
        DWORD event;
        bool ignored;
        int step;
        bool newFile;  // the new file is in place afterwards
    };
    const Case cases[] = {
        {"Ctrl+C once the temporary file is made", CTRL_C_EVENT, false, static_cast<int>(CreateTemporary), false},
        {"Ctrl+C while writing", CTRL_C_EVENT, false, static_cast<int>(Write), false},
        {"Ctrl+C once the data is flushed", CTRL_C_EVENT, false, static_cast<int>(FlushFile), false},
        {"Ctrl+C once the temporary file is closed", CTRL_C_EVENT, false, static_cast<int>(Close), false},
        {"Ctrl+C during the rename", CTRL_C_EVENT, false, kDuringTheRename, true},
        {"Ctrl+C once renamed", CTRL_C_EVENT, false, static_cast<int>(Rename), true},
        {"Ctrl+C once the folder is flushed", CTRL_C_EVENT, false, static_cast<int>(FlushFolder), true},
        {"Ctrl+Break while writing", CTRL_BREAK_EVENT, false, static_cast<int>(Write), false},
        // Ctrl+C ignored, as a program started without it is: the save goes on.
        {"Ctrl+C ignored", CTRL_C_EVENT, true, static_cast<int>(Write), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        OldFile(dir.Path());
        const test::ProcessResult r = RunChild("interrupt " + std::to_string(c.event) + " " + (c.ignored ? "1" : "0") +
                                               " " + std::to_string(c.step) + " " + Utf8(dir.Path()));
        // Not a skip of the whole test: the other events are shown all the same.
        if (r.exitCode == kCannotSend || r.exitCode == kNoConsole) {
            std::cout << "note: " << c.name << " is not tested: this system cannot send the event to a console "
                      << "of the child's own (wine sends no Ctrl+Break)\n";
            continue;
        }
        if (c.ignored) {
            EXPECT_EQ(r.exitCode, kSaved);
        } else {
            // The system's own handler ends the process: with STATUS_CONTROL_C_EXIT on Windows,
            // with 0 under wine. Our statuses would mean the save went on.
            EXPECT_TRUE(r.exitCode == static_cast<int>(STATUS_CONTROL_C_EXIT) || r.exitCode == 0)
                << "exit status " << r.exitCode;
        }
        EXPECT_EQ(test::ReadFileBytes(dir / "out"), c.newFile ? kNew : kOld);
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
    }
}

}  // namespace
}  // namespace loamgraft
