// What reading and saving a file do. Every call to the operating system goes through the
// primitives of FilePrimitives.h, so this file is the same on every system.

#include "Files.h"
#include "Services.h"

#include "Errors.h"
#include "FilePrimitives.h"
#include "ScopeExit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

namespace loamgraft {

namespace fs = std::filesystem;

namespace {

// File names are UTF-8 on every platform; std::filesystem takes them as such only as char8_t
// (on Windows it turns them into the system's UTF-16 names, whatever the code page).
fs::path PathOf(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string NameOf(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// The most bytes one system call reads or writes.
constexpr std::int64_t kMaxTransfer = std::int64_t{1} << 30;

// The first block for data of unknown size (a pipe); it doubles as the data comes.
constexpr std::int64_t kFirstStreamBlock = 65536;

// Blocks from this size on are asked for in huge pages.
constexpr std::int64_t kHugeBlock = std::int64_t{4} << 20;

void Passed(SaveStep step)
{
    if (const SaveStepHook hook = CurrentServices().saveStep)
        hook(step);
}

// The file a save replaces: the one the name's symbolic links lead to, never a link itself.
fs::path BehindLinks(const std::string& fileName)
{
    const std::string name = os::FileBehindLinks(fileName);
    if (name.empty())
        throw EFCreateError(fileName);
    return PathOf(name);
}

fs::path FolderOf(const fs::path& file) { return file.has_parent_path() ? file.parent_path() : fs::path("."); }

// The temporary file's name has a fixed length, whatever the target's: a target whose name is
// near the system's limit for a name (255) can still be saved beside itself. The leading dot
// keeps it out of sight in POSIX folder listings.
fs::path TemporaryNameBeside(const fs::path& target)
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string name = ".loamgraft-";
    for (int i = 0; i < 10; ++i)
        name += kDigits[generator() % 36];
    name += ".tmp";
    return target.parent_path() / name;
}

// Raises the error that says why a save of `fileName` was refused.
[[noreturn]] void Refuse(const std::string& fileName, os::SaveFailure failure)
{
    switch (failure) {
    case os::SaveFailure::Held: throw EFCreateError(fileName, kHeldByAnotherProgram);
    case os::SaveFailure::TooLong: throw EFCreateError(fileName, kNameTooLong);
    case os::SaveFailure::EncryptionNotKept: throw EFCreateError(fileName, kEncryptionNotKept);
    case os::SaveFailure::AttributesNotKept: throw EFCreateError(fileName, kAttributesNotKept);
    case os::SaveFailure::None:
    case os::SaveFailure::Refused:
    case os::SaveFailure::NameTaken:
    case os::SaveFailure::Interrupted: break;
    }
    throw EFCreateError(fileName);
}

// Writes everything, in pieces a system call can take. False when a write fails.
bool WriteAll(int handle, const void* data, std::int64_t size)
{
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    for (std::int64_t written = 0; written < size;) {
        const std::int64_t piece = std::min(size - written, kMaxTransfer);
        const int n = os::WriteSome(handle, bytes + written, static_cast<unsigned>(piece));
        if (n <= 0)
            return false;
        written += n;
        Passed(SaveStep::Write);
    }
    return true;
}

// Creates the temporary file beside `target` under a fresh name. Returns its handle, or -1 with
// `failure` set.
int CreateTemporaryBeside(const fs::path& target, fs::path& temporary, os::SaveFailure& failure)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        temporary = TemporaryNameBeside(target);
        const int handle = os::CreateTemporary(NameOf(temporary), NameOf(target), failure);
        if (handle >= 0 || failure != os::SaveFailure::NameTaken)
            return handle;
    }
    return -1;
}

// The atomic save of a regular file: temporary file, flush, rename, flush of the folder.
SaveOutcome ReplaceAtomically(const std::string& fileName, const fs::path& target, const void* data, std::int64_t size)
{
    fs::path temporary;
    os::SaveFailure failure = os::SaveFailure::None;
    int handle = CreateTemporaryBeside(target, temporary, failure);
    if (handle < 0)
        Refuse(fileName, failure);
    Passed(SaveStep::CreateTemporary);
    ScopeExit discard([&] {
        if (handle >= 0)
            os::Close(handle);
        os::RemoveFile(NameOf(temporary));
        os::DisarmInterruptCleanup();
        Passed(SaveStep::RemoveTemporary);
    });

    os::AllowOversizeWriteErrors();
    failure = os::GiveAttributesOf(handle, NameOf(target));
    if (failure != os::SaveFailure::None)
        Refuse(fileName, failure);
    if (!WriteAll(handle, data, size))
        throw EWriteError();
    // NOTE: the data must be on the disk before the rename makes it the target's: file systems
    // may write the rename first, and a power cut in between would leave an empty file.
    if (!os::FlushFile(handle))
        throw EWriteError();
    Passed(SaveStep::FlushFile);
    const int closed = os::Close(handle);
    handle = -1;
    if (closed != 0)
        throw EWriteError();
    Passed(SaveStep::Close);
    failure = os::RenameOver(NameOf(temporary), NameOf(target));
    if (failure != os::SaveFailure::None)
        Refuse(fileName, failure);
    discard.Release();
    os::DisarmInterruptCleanup();
    Passed(SaveStep::Rename);
    // The rename lives in the folder; until the folder is on the disk, a power cut may undo it.
    // The new content is in place already, so a failed flush is no failed save: it is told.
    const std::string folder = NameOf(FolderOf(target));
    const auto flushFolder = CurrentServices().flushFolder;
    if (!(flushFolder ? flushFolder(folder) : os::FlushFolder(folder)))
        return SaveOutcome::FolderNotFlushed;
    Passed(SaveStep::FlushFolder);
    return SaveOutcome::Durable;
}

// A device or a pipe: written where it is. Replacing it would destroy the node (for /dev/null,
// the system's own), and its data goes where the node sends it anyway.
void WriteInPlace(const std::string& fileName, const void* data, std::int64_t size)
{
    int handle = os::OpenForWritingDirectly(fileName);
    if (handle < 0)
        throw EFCreateError(fileName);
    Passed(SaveStep::OpenDirectly);
    ScopeExit close([&] { os::Close(handle); });
    if (!WriteAll(handle, data, size) || !os::FlushFile(handle))
        throw EWriteError();
    Passed(SaveStep::FlushFile);
    close.Release();
    if (os::Close(handle) != 0)
        throw EWriteError();
    Passed(SaveStep::Close);
}

}  // namespace

void ReserveLargeBytes(void* vectorData, std::size_t bytes)
{
    if (vectorData && static_cast<std::int64_t>(bytes) >= kHugeBlock)
        os::AdviseLargeWrites(vectorData, bytes);
}

MemoryBlock AllocateBlock(std::int64_t bytes, bool zeroed)
{
    CheckBlockSize(bytes);
    if (bytes == 0)
        return MemoryBlock();
    void* p = bytes >= kHugeBlock ? os::AllocateLarge(bytes, zeroed)
              : zeroed            ? std::calloc(static_cast<std::size_t>(bytes), 1)
                                  : std::malloc(static_cast<std::size_t>(bytes));
    if (!p)
        throw EOutOfMemory();
    return MemoryBlock(static_cast<std::uint8_t*>(p));
}

int FileOpen(const std::string& fileName, int mode)
{
    if (mode != fmOpenRead)
        return -1;
    return os::OpenForReading(fileName);
}

int FileRead(int handle, void* buffer, int count)
{
    if (handle < 0 || count < 0)
        return -1;
    return os::ReadSome(handle, buffer, static_cast<unsigned>(count));
}

std::int64_t FileSize(int handle) { return handle < 0 ? -1 : os::RegularFileSize(handle); }

void FileClose(int handle)
{
    if (handle >= 0)
        os::Close(handle);
}

int StandardInputHandle() { return os::StandardInput(); }

int StandardOutputHandle() { return os::StandardOutput(); }

FileContent ReadWholeFile(const std::string& fileName)
{
    const int handle = os::OpenForReading(fileName);
    if (handle < 0)
        throw EFOpenError(fileName);
    ScopeExit close([handle] { os::Close(handle); });
    return ReadWholeHandle(handle, fileName);
}

FileContent ReadWholeHandle(int handle, const std::string& fileName)
{
    const std::int64_t limit = MaxBlockBytes();
    const std::int64_t known = os::RegularFileSize(handle);
    if (known > limit)
        throw EFileTooLarge(fileName);

    FileContent content;
    std::int64_t capacity = known >= 0 ? known : std::min(kFirstStreamBlock, limit);
    content.bytes = AllocateBlock(capacity, false);
    for (;;) {
        if (content.size == capacity) {
            // The block is full: one byte more tells whether the data ends here (the usual
            // case for a regular file) or goes on (a pipe, or a file that grew while we read).
            std::uint8_t next = 0;
            const int n = os::ReadSome(handle, &next, 1);
            if (n < 0)
                throw EFOpenError(fileName);
            if (n == 0)
                break;
            if (capacity >= limit)
                throw EFileTooLarge(fileName);
            const std::int64_t bigger = std::min(std::max(capacity * 2, kFirstStreamBlock), limit);
            MemoryBlock more = AllocateBlock(bigger, false);
            if (content.size > 0)
                std::memcpy(more.get(), content.bytes.get(), static_cast<std::size_t>(content.size));
            more.get()[content.size++] = next;
            content.bytes = std::move(more);
            capacity = bigger;
            continue;
        }
        const std::int64_t room = std::min(capacity - content.size, kMaxTransfer);
        const int n = os::ReadSome(handle, content.bytes.get() + content.size, static_cast<unsigned>(room));
        if (n < 0)
            throw EFOpenError(fileName);
        if (n == 0)
            break;
        content.size += n;
    }
    return content;
}

SaveOutcome WriteFileReplacing(const std::string& fileName, const void* data, std::int64_t size)
{
    switch (os::KindOfTarget(fileName)) {
    case os::TargetKind::Special: WriteInPlace(fileName, data, size); return SaveOutcome::Durable;
    case os::TargetKind::Regular:
        // The rename would replace a file the user may not write; refuse it as an open would.
        if (const os::SaveFailure why = os::WhyNotWritable(fileName); why != os::SaveFailure::None)
            Refuse(fileName, why);
        return ReplaceAtomically(fileName, BehindLinks(fileName), data, size);
    case os::TargetKind::Missing: return ReplaceAtomically(fileName, BehindLinks(fileName), data, size);
    case os::TargetKind::TooLong: Refuse(fileName, os::SaveFailure::TooLong);
    case os::TargetKind::Folder:
    case os::TargetKind::Loop:
    case os::TargetKind::Unreachable: break;
    }
    throw EFCreateError(fileName);
}

void WriteToHandle(int handle, const void* data, std::int64_t size)
{
    if (!WriteAll(handle, data, size))
        throw EWriteError();
}

}  // namespace loamgraft
