#pragma once

// The platform's file services. Files.cpp says what a read and a save do; the calls to the
// operating system they are made of live in one file per system (FilesPosix.cpp,
// FilesWin32.cpp), declared in FilePrimitives.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "Memory.h"

namespace loamgraft {

inline constexpr int fmOpenRead = 0x0000;

// Opens an existing file for reading only. Returns a handle, or -1 on failure (nothing raised).
int FileOpen(const std::string& fileName, int mode);

// Reads up to `count` bytes. Returns the number read, 0 at the end of the file, -1 on failure.
int FileRead(int handle, void* buffer, int count);

void FileClose(int handle);

// The size of the file open as `handle` when it is a regular file, else -1 (a pipe, a device).
std::int64_t FileSize(int handle);

// The process's standard input and output as handles, in binary mode; not to be closed.
int StandardInputHandle();
int StandardOutputHandle();

// The whole content of a file, read in one piece.
struct FileContent {
    MemoryBlock bytes;
    std::int64_t size = 0;
};

// Reads a whole file, opening it once and reading it once from start to end, so that a pipe or
// a device serves as well as a regular file. Raises EFOpenError when it cannot be opened or
// read, and EFileTooLarge when it holds more than one block may (the size of a regular file is
// known beforehand; anything else is refused as soon as it has given one byte too many).
FileContent ReadWholeFile(const std::string& fileName);

// The same for an open handle (standard input, say), read from where it stands to its end;
// `fileName` only serves the messages. The handle stays open.
FileContent ReadWholeHandle(int handle, const std::string& fileName);

// How a save that raised nothing ended. Durable: the new content is in place and on the disk.
// FolderNotFlushed: the new content is in place, but the folder's flush after the rename failed,
// so a power cut before the system writes the folder out may still bring the old file back; the
// save happened, and the caller tells the user so as a warning.
enum class SaveOutcome { Durable, FolderNotFlushed };

// Writes `size` bytes as the new content of `fileName`, so that no failure, interruption,
// crash or power cut leaves a half-written file:
// - A regular file (or a missing one) is written as a temporary file of a fixed-length name in
//   the same folder, flushed to the disk, and renamed over the target; the folder is flushed
//   after the rename. Symbolic links are followed, so the file a link points to is replaced
//   (or created, when it does not exist yet), never the link; on Windows an existing file is
//   saved under its real name, also when given by its short alias. A replaced file keeps its
//   owner, group and permissions (on Windows its access list, encryption and attributes) as far
//   as the process may give them; a new one gets what a plain create would give. An existing
//   file that the process may not write is refused, as a plain open for writing would refuse
//   it. On Windows, a file another program holds for a moment is waited for.
// - Anything else that exists (a device, a pipe) is opened and written directly, never
//   replaced or removed.
// - A folder, a link that loops or cannot be followed, a name that cannot be reached: refused.
// While the temporary file exists, an interruption of the process (SIGINT, SIGTERM, SIGHUP; on
// Windows the console's events) removes it before the process ends as that interruption ends
// it. One that comes during the rename waits for it, and the process then ends with the new
// file in place.
// Raises EFCreateError ("Cannot create file NAME", and where more is known the reason: held by
// another program, the name too long, encryption or attributes that cannot be kept) when the
// target is refused or cannot be created or replaced, EWriteError when writing or flushing
// fails; in both cases the temporary file is removed and the target is as it was. The flush of
// the folder comes after the rename, when the new content is in place already: its failure
// raises nothing and is told by the outcome, FolderNotFlushed (a folder the file system cannot
// flush at all, as FAT, counts as flushed).
SaveOutcome WriteFileReplacing(const std::string& fileName, const void* data, std::int64_t size);

// Writes `size` bytes to an open handle (standard output, say). Raises EWriteError.
void WriteToHandle(int handle, const void* data, std::int64_t size);

// The steps of a save, each reported after it succeeded. Only tests watch them, to see that
// the order that makes a save durable holds, and to interrupt a save at a known point.
enum class SaveStep {
    CreateTemporary,  // the temporary file beside the target exists
    Write,            // a piece of the data went to the file
    FlushFile,        // the file's data is on the disk
    Close,
    Rename,           // the temporary file replaced the target
    FlushFolder,      // the rename is on the disk
    RemoveTemporary,  // a failed save removed its temporary file
    OpenDirectly,     // a device or pipe target was opened for writing in place
};
// Every save calls the hook of the services in force (Services::saveStep) after each step.
using SaveStepHook = void (*)(SaveStep step);

}  // namespace loamgraft
