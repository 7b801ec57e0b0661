#pragma once

// The platform's file services. Files.cpp is the one place that talks to the operating system
// (files, and the memory advice for large blocks).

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

// The whole content of a file, read in one piece.
struct FileContent {
    MemoryBlock bytes;
    std::int64_t size = 0;
};

// Reads a whole file. Raises EFOpenError when it cannot be opened or read, and EOutOfMemory when
// it is larger than one block may be.
FileContent ReadWholeFile(const std::string& fileName);

// Writes `size` bytes as the new content of `fileName` without ever leaving a half-written file:
// the bytes go to a temporary file in the same folder, which is then renamed over the target.
// An existing target keeps its content until the rename, and keeps its permissions after it.
// Raises EFCreateError when the file cannot be created or replaced, EWriteError when writing
// fails part-way; in both cases the temporary file is removed and the target is untouched.
void WriteFileReplacing(const std::string& fileName, const void* data, std::int64_t size);

}  // namespace loamgraft
