// The file helper's calls to Windows, through the wide-character API. Names arrive as UTF-8 and
// become UTF-16 here, at the one place the program hands them to the system, so that every name
// Explorer shows works whatever the process's code page: also on Windows before version 1903,
// which ignores the UTF-8 code page of loamgraft-cli's manifest, and in programs without it.

#include "FilePrimitives.h"
#include "Utf.h"

#include <climits>
#include <cstdlib>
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Opens an existing name for looking at it only (no reading or writing, so no other program's
// sharing stands in the way), following links as a save would. Folders open too.
HANDLE OpenToLookAt(const std::wstring& name, DWORD access = 0)
{
    return CreateFileW(name.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A named pipe is connected to by opening it, so it is never opened just to look at it.
bool IsPipeName(const std::wstring& name)
{
    constexpr std::wstring_view kPipes = L"\\\\.\\pipe\\";
    return name.size() > kPipes.size() && CompareStringOrdinal(name.data(), static_cast<int>(kPipes.size()),
                                                                kPipes.data(), static_cast<int>(kPipes.size()),
                                                                TRUE) == CSTR_EQUAL;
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
// the system runs on a thread of its own) wait while the file is being made and its name armed.
SRWLOCK temporaryLock = SRWLOCK_INIT;
wchar_t temporaryName[32768];
bool temporaryArmed = false;

// Removes the temporary file, then passes the event on: the next handler, as a rule the
// system's own, ends the process as that event ends it. Our handler is the last one added, so
// it runs first. A Ctrl+C the process ignores never reaches it, and the save goes on.
BOOL WINAPI RemoveTemporaryAndPassOn(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT)
        return FALSE;
    AcquireSRWLockExclusive(&temporaryLock);
    if (temporaryArmed) {
        // The file is open with delete sharing for this: it goes at once, or at the latest when
        // the process ends and its handle closes.
        DeleteFileW(temporaryName);
        temporaryArmed = false;
    }
    ReleaseSRWLockExclusive(&temporaryLock);
    return FALSE;
}

// The attributes a replaced file passes on; read-only never comes here (such a file is
// refused), and the rest (compressed, encrypted, sparse) belong to how the data is stored.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

// --- Reading ---

int OpenForReading(const std::string& name)
{
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide)
        return -1;
    // Others may read along but not write while we read, and a file another program writes
    // (the track editor holding its project) fails at once with a sharing violation. Folders
    // do not open without FILE_FLAG_BACKUP_SEMANTICS, so they are refused here.
    return Numbered(CreateFileW(wide->c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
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
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide)
        return TargetKind::Unreachable;
    if (IsPipeName(*wide))
        return TargetKind::Special;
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
        default:
            // Some devices open only for reading or for writing: CON is the console's input or
            // its output by the access asked for.
            h = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool MayWrite(const std::string& name)
{
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide)
        return false;
    // Opened for writing as a plain open would be: permissions, and other programs that hold
    // the file open without letting others write (a sharing violation), refuse it here.
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // NOTE: the read-only attribute is looked at too, though Windows refuses the open for it:
    // under wine run as root the open passes, and a rename would replace the file.
    FILE_BASIC_INFO info{};
    const bool readOnly = !GetFileInformationByHandleEx(h, FileBasicInfo, &info, sizeof info) ||
                          (info.FileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    CloseHandle(h);
    return !readOnly;
}

std::string FileBehindLinks(const std::string& name)
{
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide)
        return {};
    // Only a symbolic link is looked through; any other name is kept as the user gave it.
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return name;
    const HANDLE h = OpenToLookAt(*wide);
    // FIXME: a link to a file not made yet cannot be followed this way; the link is replaced.
    if (h == INVALID_HANDLE_VALUE)
        return name;
    std::wstring resolved(32768, L'\0');
    const DWORD n = GetFinalPathNameByHandleW(h, resolved.data(), static_cast<DWORD>(resolved.size()),
                                              FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    if (n == 0 || n >= resolved.size())
        return name;
    resolved.resize(n);
    // The system answers in its long form (\\?\C:\..., \\?\UNC\server\share\...); the name
    // goes on in the form people write.
    if (resolved.starts_with(L"\\\\?\\UNC\\"))
        resolved.replace(0, 8, L"\\\\");
    else if (resolved.starts_with(L"\\\\?\\") && resolved.size() > 6 && resolved[5] == L':')
        resolved.erase(0, 4);
    return Utf8Name(resolved);
}

int CreateTemporary(const std::string& name, bool& nameTaken)
{
    nameTaken = false;
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide || wide->size() >= std::size(temporaryName))
        return -1;
    // Added before our lock is taken: the system holds a lock of its own while it adds handlers
    // and while it calls them, and the handler waits for ours.
    SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, TRUE);
    AcquireSRWLockExclusive(&temporaryLock);
    wide->copy(temporaryName, wide->size());
    temporaryName[wide->size()] = L'\0';
    // Nobody else may open it while it is written, but it may be deleted: the console handler
    // removes it while our handle is open.
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    const DWORD error = GetLastError();
    temporaryArmed = h != INVALID_HANDLE_VALUE;
    ReleaseSRWLockExclusive(&temporaryLock);
    if (h == INVALID_HANDLE_VALUE) {
        SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, FALSE);
        nameTaken = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
        return -1;
    }
    return Numbered(h);
}

void DisarmInterruptCleanup()
{
    AcquireSRWLockExclusive(&temporaryLock);
    temporaryArmed = false;
    ReleaseSRWLockExclusive(&temporaryLock);
    SetConsoleCtrlHandler(RemoveTemporaryAndPassOn, FALSE);
}

// The rename that replaces the file keeps the new file's own attributes and security: the
// attributes (hidden, system, archive, not indexed) and the creation time are taken over here,
// as the system's own file replacing would take them. The permissions a new file gets in the
// folder are those the old one had unless someone gave it permissions of its own; those are
// not carried over.
void GiveAttributesOf(int handle, const std::string& replaced)
{
    const std::optional<std::wstring> wide = WideName(replaced);
    if (!wide)
        return;
    const HANDLE old = OpenToLookAt(*wide, FILE_READ_ATTRIBUTES);
    if (old == INVALID_HANDLE_VALUE)
        return;
    FILE_BASIC_INFO was{};
    const bool known = GetFileInformationByHandleEx(old, FileBasicInfo, &was, sizeof was);
    CloseHandle(old);
    if (!known)
        return;
    // Times left at zero stay as they are; attributes of zero would too, so a file with none
    // of the kept ones says so with FILE_ATTRIBUTE_NORMAL.
    FILE_BASIC_INFO now{};
    now.CreationTime = was.CreationTime;
    now.FileAttributes = was.FileAttributes & kKeptAttributes;
    if (now.FileAttributes == 0)
        now.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(Handles().Get(handle), FileBasicInfo, &now, sizeof now);
}

int OpenForWritingDirectly(const std::string& name)
{
    const std::optional<std::wstring> wide = WideName(name);
    if (!wide)
        return -1;
    const HANDLE h = CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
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

bool RenameOver(const std::string& from, const std::string& to)
{
    const std::optional<std::wstring> source = WideName(from);
    const std::optional<std::wstring> target = WideName(to);
    // One rename: the name holds the old file or the new one at every moment, and with
    // MOVEFILE_WRITE_THROUGH the call returns once the move is on the disk. It fails while
    // another program holds the target open without letting it be deleted.
    return source && target &&
           MoveFileExW(source->c_str(), target->c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
}

bool FlushFolder(const std::string& folder)
{
    // The rename was written through already. Where the file system lets a folder be flushed
    // (NTFS does, for a user who may add files to it) its entries are flushed as well; FAT and
    // network shares refuse, which is no failure of the save.
    if (const std::optional<std::wstring> wide = WideName(folder)) {
        const HANDLE h = OpenToLookAt(*wide, GENERIC_WRITE);
        if (h != INVALID_HANDLE_VALUE) {
            FlushFileBuffers(h);
            CloseHandle(h);
        }
    }
    return true;
}

void RemoveFile(const std::string& name)
{
    if (const std::optional<std::wstring> wide = WideName(name))
        DeleteFileW(wide->c_str());
}

void AllowOversizeWriteErrors() {}

void* AllocateLarge(std::int64_t bytes, bool zeroed)
{
    return zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
}

}  // namespace loamgraft::os
