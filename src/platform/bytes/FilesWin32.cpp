// The file helper's calls to Windows, through the wide-character API. Names arrive as UTF-8 and
// become UTF-16 here, at the one place the program hands them to the system, so that every name
// Explorer shows works whatever the process's code page: also on Windows before version 1903,
// which ignores the UTF-8 code page of loamgraft-cli's manifest, and in programs without it.

#include "FileCallsWin32.h"
#include "FilePrimitives.h"
#include "Services.h"
#include "Utf.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

// Confined to this file: its macros would rewrite names elsewhere.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <aclapi.h>
#include <winioctl.h>

namespace loamgraft::os {

namespace {

// --- Names ---

// The UTF-16 form of a UTF-8 name, or nothing when the bytes are not UTF-8. Such a name is not
// guessed at: with replacement characters it could name another file, so it names none, and
// the caller reports that it cannot open or create it.
std::optional<std::wstring> WideName(const std::string& name)
{
    const std::optional<std::u16string> wide = Utf16OfUtf8(name);
    // A zero inside would end the name early for the system: another file.
    if (!wide || wide->empty() || wide->find(u'\0') != std::u16string::npos)
        return std::nullopt;
    return std::wstring(wide->begin(), wide->end());
}

std::string Utf8Name(const std::wstring& wide)
{
    return Utf8OfUtf16(std::u16string(wide.begin(), wide.end())).value_or(std::string());
}

bool StartsWith(std::wstring_view name, std::wstring_view start)
{
    return name.size() >= start.size() &&
           CompareStringOrdinal(name.data(), static_cast<int>(start.size()), start.data(),
                                static_cast<int>(start.size()), TRUE) == CSTR_EQUAL;
}

// Names the system takes as they are: its long form (\\?\C:\...) and its devices (\\.\NUL).
bool InSystemForm(std::wstring_view name)
{
    return StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\\\.\\") || StartsWith(name, L"//?/") ||
           StartsWith(name, L"//./");
}

// The console's names, which CreateFileW takes before it looks at any path.
bool IsConsoleName(std::wstring_view name)
{
    for (const std::wstring_view console : {L"CON", L"CONIN$", L"CONOUT$"})
        if (name.size() == console.size() && StartsWith(name, console))
            return true;
    return false;
}

// The form of a name that the system takes at any length: \\?\C:\... or \\?\UNC\server\share\...
// The name is first made whole as the system would make it for a short name (the current
// folder put in front, . and .. resolved, / turned into \, trailing dots and spaces dropped), so
// it keeps that meaning; a device (NUL, COM1, CON, nul.txt where the system takes it for NUL)
// keeps the name as given.
std::optional<std::wstring> SystemName(const std::string& name)
{
    std::optional<std::wstring> wide = WideName(name);
    if (!wide || InSystemForm(*wide) || IsConsoleName(*wide))
        return wide;
    const DWORD size = GetFullPathNameW(wide->c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD n = GetFullPathNameW(wide->c_str(), size, full.data(), nullptr);
    if (n == 0 || n >= size)
        return wide;
    full.resize(n);
    if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\')
        return L"\\\\?\\" + full;
    if (StartsWith(full, L"\\\\") && !InSystemForm(full))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return wide;
}

// The form people write of a name in the system's long form, for the portable code, which
// makes the temporary file's name and the folder's from it and hands them back here.
std::wstring PeopleForm(std::wstring name)
{
    if (StartsWith(name, L"\\\\?\\UNC\\"))
        name.replace(0, 8, L"\\\\");
    else if (StartsWith(name, L"\\\\?\\") && name.size() > 6 && name[5] == L':' && name[6] == L'\\')
        name.erase(0, 4);
    return name;
}

// The most a file system takes for one part of a name (NTFS, FAT's long names, exFAT, SMB).
constexpr std::size_t kMaxNamePart = 255;

// Whether the system would refuse the name for its length: the whole of it, in its long form,
// or one of its parts.
bool TooLong(const std::wstring& name)
{
    if (name.size() >= 32767)
        return true;
    std::size_t part = 0;
    for (const wchar_t c : name) {
        part = c == L'\\' || c == L'/' ? 0 : part + 1;
        if (part > kMaxNamePart)
            return true;
    }
    return false;
}

// --- The system's calls ---

FileCalls SystemCalls()
{
    FileCalls calls{};
    calls.createFile = [](const wchar_t* name, unsigned long access, unsigned long share, void* security,
                          unsigned long disposition, unsigned long flags) -> void* {
        return CreateFileW(name, access, share, static_cast<SECURITY_ATTRIBUTES*>(security), disposition, flags,
                           nullptr);
    };
    calls.moveFile = [](const wchar_t* from, const wchar_t* to, unsigned long flags) -> int {
        return MoveFileExW(from, to, flags);
    };
    calls.deleteFile = [](const wchar_t* name) -> int { return DeleteFileW(name); };
    calls.finalName = [](void* handle, wchar_t* buffer, unsigned long size, unsigned long flags) -> unsigned long {
        return GetFinalPathNameByHandleW(handle, buffer, size, flags);
    };
    calls.readLink = [](void* handle, void* buffer, unsigned long size, unsigned long* returned) -> int {
        return DeviceIoControl(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer, size, returned, nullptr);
    };
    return calls;
}

const FileCalls& Calls()
{
    const FileCalls* replaced = CurrentServices().fileCalls;
    return replaced ? *replaced : SystemFileCalls();
}

HANDLE Create(const std::wstring& name, DWORD access, DWORD share, SECURITY_ATTRIBUTES* security, DWORD disposition,
              DWORD flags)
{
    return Calls().createFile(name.c_str(), access, share, security, disposition, flags);
}

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens an existing name for looking at it only (no reading or writing, so no other program's
// sharing stands in the way), following links as a save would. Folders open too.
HANDLE OpenToLookAt(const std::wstring& name, DWORD access = 0)
{
    return Create(name, access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
}

// --- Files another program holds for a moment ---

// How long a file another program holds (a virus scanner or a sync client looking at a file
// just written, any open handle on FAT) is waited for, and the longest wait between tries.
constexpr DWORD kHeldPatienceMs = 2000;
constexpr DWORD kLongestWaitMs = 400;

// Whether another program has `name` open: an open that lets nobody else in fails only then.
bool OpenElsewhere(const std::wstring& name)
{
    const HANDLE h = Create(name, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (h != INVALID_HANDLE_VALUE) {
        CloseHandle(h);
        return false;
    }
    return GetLastError() == ERROR_SHARING_VIOLATION;
}

// Whether a call on `names` failed with `error` because another program holds one of them. A
// sharing or lock violation says so; access denied says so too when one of the files is open
// elsewhere (a file open in any way cannot be replaced), and else means permissions.
bool HeldElsewhere(DWORD error, std::initializer_list<const std::wstring*> names)
{
    if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
        return true;
    if (error != ERROR_ACCESS_DENIED)
        return false;
    return std::any_of(names.begin(), names.end(), [](const std::wstring* name) { return OpenElsewhere(*name); });
}

// Runs `attempt` (true on success, else the system's error is the last one) until it succeeds,
// fails for another reason than a file held elsewhere, or the files have been held for longer
// than kHeldPatienceMs, waiting longer each time. Says whether they were held at the end.
template <typename Attempt>
bool TryWhileHeld(Attempt attempt, std::initializer_list<const std::wstring*> names, bool& held)
{
    held = false;
    DWORD wait = 10;
    for (DWORD waited = 0;; waited += wait, wait = std::min(wait * 2, kLongestWaitMs)) {
        if (attempt())
            return true;
        const DWORD error = GetLastError();
        held = HeldElsewhere(error, names);
        if (!held || waited >= kHeldPatienceMs) {
            SetLastError(error);
            return false;
        }
        Sleep(wait);
    }
}

// A named pipe is connected to by opening it, so it is never opened just to look at it.
bool IsPipeName(const std::wstring& name)
{
    constexpr std::wstring_view kPipes = L"\\\\.\\pipe\\";
    return name.size() > kPipes.size() && StartsWith(name, kPipes);
}

// --- Handles ---

// The program's handles are numbers standing for the system's. The first two stand for standard
// input and output, looked up when used and never closed here.
constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kFirstFile = 3;

class HandleTable {
public:
    int Add(HANDLE handle)
    {
        const std::lock_guard lock(FLock);
        for (std::size_t i = 0; i < FHandles.size(); ++i) {
            if (FHandles[i] == INVALID_HANDLE_VALUE) {
                FHandles[i] = handle;
                return kFirstFile + static_cast<int>(i);
            }
        }
        FHandles.push_back(handle);
        return kFirstFile + static_cast<int>(FHandles.size() - 1);
    }

    HANDLE Get(int number)
    {
        if (number == kStandardInput)
            return GetStdHandle(STD_INPUT_HANDLE);
        if (number == kStandardOutput)
            return GetStdHandle(STD_OUTPUT_HANDLE);
        const std::lock_guard lock(FLock);
        const std::size_t i = static_cast<std::size_t>(number - kFirstFile);
        return number >= kFirstFile && i < FHandles.size() ? FHandles[i] : INVALID_HANDLE_VALUE;
    }

    // Takes the handle out of the table, for closing.
    HANDLE Take(int number)
    {
        const std::lock_guard lock(FLock);
        const std::size_t i = static_cast<std::size_t>(number - kFirstFile);
        if (number < kFirstFile || i >= FHandles.size())
            return INVALID_HANDLE_VALUE;
        return std::exchange(FHandles[i], INVALID_HANDLE_VALUE);
    }

private:
    std::mutex FLock;
    std::vector<HANDLE> FHandles;
};

HandleTable& Handles()
{
    static HandleTable table;
    return table;
}

int Numbered(HANDLE handle) { return handle == INVALID_HANDLE_VALUE ? -1 : Handles().Add(handle); }

// Files on a disk; consoles, NUL, serial ports and pipes are not.
bool OnDisk(HANDLE handle) { return GetFileType(handle) == FILE_TYPE_DISK; }

// --- The console's interruptions while a temporary file exists ---

// What the handler reads, prepared before the file is made. The lock lets the handler (which
// the system runs on a thread of its own) wait while the file is being made and its name armed,
// and while it is being renamed over the target.
SRWLOCK temporaryLock = SRWLOCK_INIT;
wchar_t temporaryName[32768];
bool temporaryArmed = false;
// Set by the handler: an interruption came during the save, and the process is ending.
bool interrupted = false;

class TemporaryLock {
public:
    TemporaryLock() { AcquireSRWLockExclusive(&temporaryLock); }
    ~TemporaryLock() { ReleaseSRWLockExclusive(&temporaryLock); }
    TemporaryLock(const TemporaryLock&) = delete;
    TemporaryLock& operator=(const TemporaryLock&) = delete;
};

// Removes the temporary file, then passes the event on: the next handler, as a rule the
// system's own, ends the process as that event ends it. Our handler is the last one added, so
// it runs first. A Ctrl+C the process ignores never reaches it, and the save goes on.
BOOL WINAPI RemoveTemporaryAndPassOn(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    const TemporaryLock lock;
    interrupted = true;
    if (temporaryArmed) {
        // The file is open with delete sharing for this: it goes at once, or at the latest when
        // the process ends and its handle closes.
        DeleteFileW(temporaryName);
        temporaryArmed = false;
    }
    return FALSE;
}

// Once the handler has seen an interruption, the save makes and renames nothing more, and
// goes no further than that: the process ends in a moment, as the event ends it, with the old
// file, or with the new one when the event came during the rename. Should another handler
// have kept the process alive, the save goes on after a while (and fails, if it was not done).
SaveFailure AwaitTheEnd()
{
    Sleep(5000);
    return SaveFailure::Interrupted;
}

// --- What a replaced file passes on ---

// The attributes a replaced file passes on; read-only never comes here (such a file is
// refused), and the rest (compressed, encrypted, sparse) belong to how the data is stored.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

bool IsEncrypted(HANDLE h)
{
    FILE_BASIC_INFO info{};
    return GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) &&
           (info.FileAttributes & FILE_ATTRIBUTE_ENCRYPTED) != 0;
}

// The old file's access list, to make the new one with: a file its owner closed to others
// (inheritance from the folder removed) stays closed while it is written and after, where the
// folder's own list would open it to whoever may read the folder. A list that still inherits
// from the folder gets the folder's entries afresh, as the old one had them.
class SecurityOfOldFile {
public:
    explicit SecurityOfOldFile(const std::wstring& replaced)
    {
        // Apart: whoever may see the attributes learns of the encryption, also without the
        // right to read the access list (which the owner always has).
        if (const HANDLE old = OpenToLookAt(replaced, FILE_READ_ATTRIBUTES); old != INVALID_HANDLE_VALUE) {
            FEncrypted = IsEncrypted(old);
            CloseHandle(old);
        }
        const HANDLE old = OpenToLookAt(replaced, READ_CONTROL);
        if (old == INVALID_HANDLE_VALUE)
            return;
        PACL dacl = nullptr;
        if (GetSecurityInfo(old, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &FOld) ==
            ERROR_SUCCESS) {
            SECURITY_DESCRIPTOR_CONTROL control = 0;
            DWORD revision = 0;
            GetSecurityDescriptorControl(FOld, &control, &revision);
            FKnown = InitializeSecurityDescriptor(&FNew, SECURITY_DESCRIPTOR_REVISION) &&
                     SetSecurityDescriptorDacl(&FNew, TRUE, dacl, FALSE) &&
                     ((control & SE_DACL_PROTECTED) == 0 ||
                      SetSecurityDescriptorControl(&FNew, SE_DACL_PROTECTED, SE_DACL_PROTECTED));
        }
        CloseHandle(old);
    }
    ~SecurityOfOldFile() { LocalFree(FOld); }
    SecurityOfOldFile(const SecurityOfOldFile&) = delete;
    SecurityOfOldFile& operator=(const SecurityOfOldFile&) = delete;

    // For the new file's creation; none (the folder's) when the old file's list is unknown.
    SECURITY_ATTRIBUTES* Attributes()
    {
        FAttributes = {sizeof FAttributes, &FNew, FALSE};
        return FKnown ? &FAttributes : nullptr;
    }
    bool Encrypted() const { return FEncrypted; }

private:
    PSECURITY_DESCRIPTOR FOld = nullptr;
    SECURITY_DESCRIPTOR FNew{};
    SECURITY_ATTRIBUTES FAttributes{};
    bool FKnown = false;
    bool FEncrypted = false;
};

// --- Links ---

// The stored form of a symbolic link's target (REPARSE_DATA_BUFFER, which only the driver kit
// declares): the tag, then for a symbolic link where its substitute name lies, in bytes after
// the flags, and the flags.
constexpr std::size_t kReparseTag = 0;
constexpr std::size_t kSubstituteNameOffset = 8;
constexpr std::size_t kSubstituteNameLength = 10;
constexpr std::size_t kLinkFlags = 16;
constexpr std::size_t kLinkPathBuffer = 20;
constexpr ULONG kLinkIsRelative = 1;  // SYMLINK_FLAG_RELATIVE

// Everything up to the last backslash: the folder a relative link's target is taken from.
std::wstring FolderPart(const std::wstring& name) { return name.substr(0, name.find_last_of(L'\\') + 1); }

// Where the link `link` (in the system's long form, opened as itself as `h`) points, in that
// form too; nothing when it is no symbolic link or points anywhere but a path with a drive
// letter or a share.
std::optional<std::wstring> LinkTarget(HANDLE h, const std::wstring& link)
{
    std::vector<unsigned char> data(MAXIMUM_REPARSE_DATA_BUFFER_SIZE);
    unsigned long size = 0;
    const bool read = Calls().readLink(h, data.data(), static_cast<unsigned long>(data.size()), &size);
    const auto field = [&data](std::size_t at, auto value) {
        std::memcpy(&value, data.data() + at, sizeof value);
        return value;
    };
    if (!read || size < kLinkPathBuffer || field(kReparseTag, ULONG{}) != IO_REPARSE_TAG_SYMLINK)
        return std::nullopt;
    const std::size_t offset = field(kSubstituteNameOffset, USHORT{});
    const std::size_t length = field(kSubstituteNameLength, USHORT{});
    if (kLinkPathBuffer + offset + length > size || length % 2 != 0)
        return std::nullopt;
    std::wstring target(length / 2, L'\0');
    std::memcpy(target.data(), data.data() + kLinkPathBuffer + offset, length);
    if (field(kLinkFlags, ULONG{}) & kLinkIsRelative) {
        // Made whole from the link's folder; in the long form, . and .. are resolved here.
        const std::string whole = Utf8Name(PeopleForm(FolderPart(link) + target));
        return whole.empty() ? std::nullopt : SystemName(whole);
    }
    // The system's own form of an absolute target: \??\C:\... or \??\UNC\server\share\...
    if (!StartsWith(target, L"\\??\\"))
        return std::nullopt;
    target[1] = L'\\';
    const bool drive = target.size() > 6 && target[5] == L':' && target[6] == L'\\';
    return drive || StartsWith(target, L"\\\\?\\UNC\\") ? std::optional(target) : std::nullopt;
}

// The name the system knows the open file `h`, opened as `name`, by: links followed and short
// aliases expanded, in the form people write; empty when it has none with a drive letter or a
// share (a file on a volume mounted in a folder only, say).
std::string RealName(HANDLE h, const std::wstring& name)
{
    std::wstring real(32768, L'\0');
    for (const DWORD form : {FILE_NAME_NORMALIZED, FILE_NAME_OPENED}) {
        const DWORD n = Calls().finalName(h, real.data(), static_cast<DWORD>(real.size()), form | VOLUME_NAME_DOS);
        if (n > 0 && n < real.size()) {
            real.resize(n);
            return Utf8Name(PeopleForm(real));
        }
    }
    if (GetLastError() == ERROR_PATH_NOT_FOUND)
        return {};
    // NOTE: wine answers ERROR_MORE_DATA for names past about 260 characters, whatever the
    // buffer. A name that is no link is then made long from its own parts.
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return {};
    const DWORD n = GetLongPathNameW(name.c_str(), real.data(), static_cast<DWORD>(real.size()));
    if (n == 0 || n >= real.size())
        return {};
    real.resize(n);
    return Utf8Name(PeopleForm(real));
}

// As many links as the system itself follows before it gives up.
constexpr int kMaxLinkHops = 63;

}  // namespace

// --- Reading ---

int OpenForReading(const std::string& name)
{
    const std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return -1;
    // Others may read along but not write while we read, and a file another program writes
    // (the track editor holding its project) fails at once with a sharing violation. Folders
    // do not open without FILE_FLAG_BACKUP_SEMANTICS, so they are refused here.
    return Numbered(Create(*wide, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
}

int ReadSome(int handle, void* buffer, unsigned count)
{
    DWORD n = 0;
    if (ReadFile(Handles().Get(handle), buffer, count, &n, nullptr))
        return static_cast<int>(n);
    // The other end of a pipe has closed: the data ends here.
    return GetLastError() == ERROR_BROKEN_PIPE ? 0 : -1;
}

int Close(int handle)
{
    if (handle == kStandardInput || handle == kStandardOutput)
        return 0;
    const HANDLE h = Handles().Take(handle);
    return h != INVALID_HANDLE_VALUE && CloseHandle(h) ? 0 : -1;
}

std::int64_t RegularFileSize(int handle)
{
    const HANDLE h = Handles().Get(handle);
    FILE_STANDARD_INFO info{};
    if (!OnDisk(h) || !GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) || info.Directory)
        return -1;
    return info.EndOfFile.QuadPart;
}

int StandardInput() { return kStandardInput; }

int StandardOutput() { return kStandardOutput; }

// --- Saving ---

TargetKind KindOfTarget(const std::string& name)
{
    const std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return TargetKind::Unreachable;
    if (IsPipeName(*wide))
        return TargetKind::Special;
    if (TooLong(*wide))
        return TargetKind::TooLong;
    // What the name opens as tells the kinds apart: the devices (NUL, CON, COM1, \\.\ paths,
    // and on older systems NUL.txt and the like in any folder) are no disk files.
    HANDLE h = OpenToLookAt(*wide);
    if (h == INVALID_HANDLE_VALUE) {
        switch (GetLastError()) {
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return TargetKind::Missing;
        // Links that lead to each other: the system gives up after a number of them.
        case ERROR_CANT_RESOLVE_FILENAME:
        case ERROR_TOO_MANY_LINKS: return TargetKind::Loop;
        case ERROR_FILENAME_EXCED_RANGE: return TargetKind::TooLong;
        default:
            // Some devices open only for reading or for writing: CON is the console's input or
            // its output by the access asked for.
            h = Create(*wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL);
            if (h == INVALID_HANDLE_VALUE)
                return TargetKind::Unreachable;
        }
    }
    TargetKind kind = TargetKind::Special;
    FILE_STANDARD_INFO info{};
    if (OnDisk(h))
        kind = !GetFileInformationByHandleEx(h, FileStandardInfo, &info, sizeof info) ? TargetKind::Unreachable
               : info.Directory                                                       ? TargetKind::Folder
                                                                                      : TargetKind::Regular;
    CloseHandle(h);
    return kind;
}

SaveFailure WhyNotWritable(const std::string& name)
{
    const std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return SaveFailure::Refused;
    // Opened for writing as a plain open would be: permissions, and other programs that hold
    // the file open without letting others write (a sharing violation), refuse it here; the
    // latter is tried again for a moment.
    HANDLE h = INVALID_HANDLE_VALUE;
    bool held = false;
    const bool opened = TryWhileHeld(
        [&] {
            h = Create(*wide, GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL);
            return h != INVALID_HANDLE_VALUE;
        },
        {}, held);
    if (!opened)
        return held ? SaveFailure::Held : SaveFailure::Refused;
    // NOTE: the read-only attribute is looked at too, though Windows refuses the open for it:
    // under wine run as root the open passes, and a rename would replace the file.
    FILE_BASIC_INFO info{};
    const bool readOnly = !GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) ||
                          (info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    CloseHandle(h);
    return readOnly ? SaveFailure::Refused : SaveFailure::None;
}

std::string FileBehindLinks(const std::string& name)
{
    std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return {};
    // An existing file is saved under the name the system knows it by: where its links lead,
    // and its long name where it was given by its short alias (TRACK~1.MVA, as batch files
    // give names); under the alias, the rename would give the file the alias as its name.
    const HANDLE h = OpenToLookAt(*wide);
    if (h != INVALID_HANDLE_VALUE) {
        std::string real = RealName(h, *wide);
        CloseHandle(h);
        return real;
    }
    if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND)
        return {};
    // Nothing there: the name itself, or, for a link to a file not made yet, that file's name.
    // Anything else that opens as itself (a file made since we looked, a link of another kind)
    // is refused.
    for (int hops = 0; hops < kMaxLinkHops && wide; ++hops) {
        const HANDLE link = Create(*wide, 0, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
        if (link == INVALID_HANDLE_VALUE) {
            const DWORD error = GetLastError();
            return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? Utf8Name(PeopleForm(*wide))
                                                                                  : std::string();
        }
        wide = LinkTarget(link, *wide);
        CloseHandle(link);
    }
    return {};
}

int CreateTemporary(const std::string& name, const std::string& replaced, SaveFailure& failure)
{
    failure = SaveFailure::Refused;
    const std::optional<std::wstring> wide = SystemName(name);
    const std::optional<std::wstring> old = SystemName(replaced);
    if (!wide || !old)
        return -1;
    if (TooLong(*wide) || wide->size() >= std::size(temporaryName)) {
        failure = SaveFailure::TooLong;
        return -1;
    }
    SecurityOfOldFile security(*old);
    // Added before our lock is taken: the system holds a lock of its own while it adds handlers
    // and while it calls them, and the handler waits for ours.
    SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, TRUE);
    HANDLE h = INVALID_HANDLE_VALUE;
    DWORD error = 0;
    bool stopped = false;
    {
        const TemporaryLock lock;
        stopped = std::exchange(interrupted, false);
        if (!stopped) {
            wide->copy(temporaryName, wide->size());
            temporaryName[wide->size()] = L'\0';
            // Nobody else may open it while it is written, but it may be deleted: the console
            // handler removes it while our handle is open.
            h = Create(*wide, GENERIC_WRITE | FILE_READ_ATTRIBUTES, FILE_SHARE_DELETE, security.Attributes(),
                       CREATE_NEW, security.Encrypted() ? FILE_ATTRIBUTE_ENCRYPTED : FILE_ATTRIBUTE_NORMAL);
            error = GetLastError();
            temporaryArmed = h != INVALID_HANDLE_VALUE;
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, FALSE);
        failure = stopped                                                       ? AwaitTheEnd()
                  : error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS ? SaveFailure::NameTaken
                  : error == ERROR_FILENAME_EXCED_RANGE                         ? SaveFailure::TooLong
                                                                                : SaveFailure::Refused;
        return -1;
    }
    // An encrypted project saved in the clear would be readable by anyone who gets the disk.
    if (security.Encrypted() && !IsEncrypted(h)) {
        CloseHandle(h);
        RemoveFile(name);
        DisarmInterruptCleanup();
        failure = SaveFailure::EncryptionNotKept;
        return -1;
    }
    failure = SaveFailure::None;
    return Numbered(h);
}

void DisarmInterruptCleanup()
{
    bool ending = false;
    {
        const TemporaryLock lock;
        temporaryArmed = false;
        ending = std::exchange(interrupted, false);
    }
    if (ending)
        AwaitTheEnd();
    SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, FALSE);
}

// The rename that replaces the file keeps the new file's own attributes: the attributes (hidden,
// system, not indexed) and the creation time are taken over here, as the system's own file
// replacing would take them. The archive bit is always set: the content is new, and backup
// programs look for it.
SaveFailure GiveAttributesOf(int handle, const std::string& replaced)
{
    FILE_BASIC_INFO was{};
    const std::optional<std::wstring> wide = SystemName(replaced);
    const HANDLE old = wide ? OpenToLookAt(*wide, FILE_READ_ATTRIBUTES) : INVALID_HANDLE_VALUE;
    if (old != INVALID_HANDLE_VALUE) {
        if (!GetFileInformationByHandleEx(old, FileBasicInfo, &was, sizeof was))
            was = {};
        CloseHandle(old);
    }
    // Times left at zero stay as they are.
    FILE_BASIC_INFO now{};
    now.CreationTime = was.CreationTime;
    now.FileAttributes = (was.FileAttributes & kKeptAttributes) | FILE_ATTRIBUTE_ARCHIVE;
    if (SetFileInformationByHandle(Handles().Get(handle), FileBasicInfo, &now, sizeof now))
        return SaveFailure::None;
    // Some shares refuse attributes; a file that was hidden must not come back in sight.
    return was.FileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM) ? SaveFailure::AttributesNotKept
                                                                                : SaveFailure::None;
}

int OpenForWritingDirectly(const std::string& name)
{
    const std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return -1;
    const HANDLE h =
        Create(*wide, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
    if (h == INVALID_HANDLE_VALUE)
        return -1;
    // A file put there since we looked would be overwritten without being shortened.
    if (OnDisk(h)) {
        CloseHandle(h);
        return -1;
    }
    return Numbered(h);
}

int WriteSome(int handle, const void* buffer, unsigned count)
{
    DWORD n = 0;
    if (!WriteFile(Handles().Get(handle), buffer, count, &n, nullptr) || n == 0)
        return -1;
    return static_cast<int>(n);
}

bool FlushFile(int handle)
{
    const HANDLE h = Handles().Get(handle);
    // Devices have nothing to flush (NUL refuses the call), and for a pipe the call would wait
    // until the reader has taken everything.
    return !OnDisk(h) || FlushFileBuffers(h);
}

SaveFailure RenameOver(const std::string& from, const std::string& to)
{
    const std::optional<std::wstring> source = SystemName(from);
    const std::optional<std::wstring> target = SystemName(to);
    if (!source || !target)
        return SaveFailure::Refused;
    // One rename: the name holds the old file or the new one at every moment, and with
    // MOVEFILE_WRITE_THROUGH the call returns once the move is on the disk. It fails while
    // another program holds either file open without letting it be deleted, and while anything
    // has the target open at all. A console interruption waits for the move, under the lock,
    // and between tries removes the temporary file.
    bool held = false;
    bool stopped = false;
    const bool moved = TryWhileHeld(
        [&] {
            const TemporaryLock lock;
            if (interrupted) {
                stopped = true;
                SetLastError(ERROR_OPERATION_ABORTED);
                return false;
            }
            if (!Calls().moveFile(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
                return false;
            temporaryArmed = false;
            return true;
        },
        {&*source, &*target}, held);
    if (moved)
        return SaveFailure::None;
    return stopped ? SaveFailure::Interrupted : held ? SaveFailure::Held : SaveFailure::Refused;
}

bool FlushFolder(const std::string& folder)
{
    // The rename was written through already. Where the file system lets a folder be flushed
    // (NTFS does, for a user who may add files to it) its entries are flushed as well; FAT and
    // network shares refuse to open it so, which is no failure of the save. A folder that opened
    // but whose flush failed is told, as on other systems.
    bool flushed = true;
    if (const std::optional<std::wstring> wide = SystemName(folder)) {
        const HANDLE h = OpenToLookAt(*wide, GENERIC_WRITE);
        if (h != INVALID_HANDLE_VALUE) {
            if (!FlushFileBuffers(h)) {
                // What says the file system has no such flush, as against a disk that failed it.
                const DWORD error = GetLastError();
                flushed = error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED ||
                          error == ERROR_ACCESS_DENIED || error == ERROR_INVALID_HANDLE ||
                          error == ERROR_INVALID_PARAMETER;
            }
            CloseHandle(h);
        }
    }
    return flushed;
}

void RemoveFile(const std::string& name)
{
    const std::optional<std::wstring> wide = SystemName(name);
    if (!wide)
        return;
    bool held = false;
    TryWhileHeld([&] { return Calls().deleteFile(wide->c_str()) != 0; }, {&*wide}, held);
}

void AllowOversizeWriteErrors() {}

const FileCalls& SystemFileCalls()
{
    static const FileCalls calls = SystemCalls();
    return calls;
}

void AdviseLargeWrites(void*, std::size_t) {}

void* AllocateLarge(std::int64_t bytes, bool zeroed)
{
    return zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
}

}  // namespace loamgraft::os
