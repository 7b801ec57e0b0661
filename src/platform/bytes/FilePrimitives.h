#pragma once

// What the file helper needs of the operating system, one small call each. Files.cpp holds what
// a read and a save do, in portable code; FilesPosix.cpp and FilesWin32.cpp each provide these
// calls for their system, and nothing else in the program talks to the system about files.
// Handles are small integers (a descriptor on POSIX, a number standing for a system handle on
// Windows); -1 is no handle. Names are UTF-8, as everywhere in the program; a name that is not
// valid UTF-8 where the system needs it converted (Windows) names no file.

#include <cstdint>
#include <string>

namespace loamgraft::os {

// --- Reading ---

// Opens an existing file for reading; a folder is refused. Returns -1 on failure.
int OpenForReading(const std::string& name);

// Reads up to `count` bytes: the number read, 0 at the end, -1 on failure. Retries calls that a
// signal interrupted.
int ReadSome(int handle, void* buffer, unsigned count);

// Returns 0, or -1 when the system reports a failure (for a written file: data not stored).
int Close(int handle);

// The size of the open file when it is a regular file, else -1 (a pipe, a device: the size is
// known only once everything has been read).
std::int64_t RegularFileSize(int handle);

// The process's standard input and output, in binary mode.
int StandardInput();
int StandardOutput();

// --- Saving ---

// What a name stands for, following symbolic links as an open would.
enum class TargetKind {
    Missing,      // nothing there (a link to a missing file counts as missing)
    Regular,      // a regular file
    Folder,       // a folder
    Special,      // a device, a pipe, a socket: written directly, never replaced
    Loop,         // its links cannot be resolved (they loop, or are too many)
    Unreachable,  // the name cannot be looked up (no permission to search a folder on the way)
    TooLong,      // the name, or one of its parts, is longer than the system takes
};
TargetKind KindOfTarget(const std::string& name);

// Why a step of a save failed, as far as the user is told more than that it did.
enum class SaveFailure {
    None,
    Refused,            // the system refused: permissions, a missing folder, anything else
    NameTaken,          // the temporary name exists already (nothing was made)
    Held,               // another program holds the file, and did not let go within a moment
    TooLong,            // the name, or one of its parts, is longer than the system takes
    EncryptionNotKept,  // the old file is encrypted and the new one could not be made so
    AttributesNotKept,  // the old file is hidden or a system file and the new one could not be
    Interrupted,        // an interruption came first; the process is ending
};

// Whether the process may write the existing file `name`, as an open for writing would decide
// (permissions, read-only attribute, read-only file system): None when it may. On Windows a
// file another program holds open without letting others write is Held once it has been tried
// again for a moment.
SaveFailure WhyNotWritable(const std::string& name);

// The name of the file a save to `name` replaces or creates: where its symbolic links lead (a
// link to a file not made yet leads to that file's name), and on Windows an existing file's
// real name (not a short alias such as TRACK~1.MVA). The caller has made sure that the links
// end (KindOfTarget is not Loop). Empty when that name cannot be found, and then the save is
// refused rather than made to another file.
std::string FileBehindLinks(const std::string& name);

// Creates the temporary file `name` for writing, only if nothing of that name exists. Until
// GiveAttributesOf gives it its final ones, it is never open to more than the file `replaced`
// it is to replace (on POSIX readable and writable by its owner alone; on Windows with the
// access list of `replaced`, and encrypted when `replaced` is). From the moment it exists, an
// interruption of the process (Ctrl+C, a termination request, the end of the session; on Windows
// the console's Ctrl+C, Ctrl+Break and close events) removes it before the process ends as that
// interruption ends it; no interruption can fall between the two, and one that came before
// leaves nothing made. Returns -1 on failure, and says why in `failure` (with NameTaken,
// nothing was armed).
int CreateTemporary(const std::string& name, const std::string& replaced, SaveFailure& failure);

// Ends what CreateTemporary armed: the file is renamed or removed.
void DisarmInterruptCleanup();

// Gives the new file `handle` the owner, group and permissions (on Windows: the attributes, the
// archive bit always set, and the creation time) of the existing file `replaced`, as far as the
// process may; when `replaced` does not exist, what a plain create would give. Fails only where
// the new content would be found less hidden than the old (AttributesNotKept).
SaveFailure GiveAttributesOf(int handle, const std::string& replaced);

// Opens an existing non-regular file (a device, a pipe) for writing, without creating or
// truncating anything. Returns -1 on failure.
int OpenForWritingDirectly(const std::string& name);

// Writes up to `count` bytes: the number written (at least 1), or -1 on failure. Retries calls
// that a signal interrupted.
int WriteSome(int handle, const void* buffer, unsigned count);

// Makes sure the file's data and size are on the disk. True when they are, or when the file is
// of a kind that has nothing to flush (a pipe, a terminal).
bool FlushFile(int handle);

// Renames `from` over `to` in one step: `to` is the old file or the new one at every moment, and
// the rename itself is written through where the system lets us ask for that. An interruption
// that comes during the rename waits for it; the temporary file is then the target and no
// longer removed. On Windows, a file another program holds for a moment is tried again.
SaveFailure RenameOver(const std::string& from, const std::string& to);

// Makes sure the folder's entries (a rename into it) are on the disk. True when they are, or
// when the system has no such flush.
bool FlushFolder(const std::string& folder);

// Removes the file; on Windows, one another program holds for a moment is tried again.
void RemoveFile(const std::string& name);

// Makes a write past a file-size limit fail like any other write instead of ending the process.
void AllowOversizeWriteErrors();

// --- Memory ---

// A large block (at least 4 MiB) from the system's allocator, with whatever advice makes its
// first writes cheap; null when there is no memory. Freed with std::free.
void* AllocateLarge(std::int64_t bytes, bool zeroed);

// The same advice for `bytes` of memory allocated elsewhere and not yet written (a vector's
// reserved room): where the system has huge pages, its first writes fault once every 2 MiB.
void AdviseLargeWrites(void* p, std::size_t bytes);

}  // namespace loamgraft::os
