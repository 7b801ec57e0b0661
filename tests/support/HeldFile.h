#pragma once

// Windows only: another program's open handle on a file, as the track editor may keep one on
// the project it has loaded, or as a virus scanner or a sync client holds a file for a moment
// after it was written. Windows, unlike POSIX, lets the holder decide who else may read, write,
// rename or delete the file while it is open.

#include <chrono>
#include <filesystem>

namespace loamgraft::test {

class HeldFile {
public:
    enum class Sharing {
        Readers,            // opened for writing; others may only read (a deny-write open)
        Nobody,             // opened for reading and writing; nobody else may open it at all
        ReadersAndWriters,  // opened for writing; others may read and write it, but not
                            // delete, rename or replace it
    };

    // Held by this process until the object ends.
    HeldFile(const std::filesystem::path& path, Sharing sharing);
    // Held by another process (this program started again), which lets go after `time`, or
    // when the object ends if that comes first. Returns once the file is held.
    HeldFile(const std::filesystem::path& path, Sharing sharing, std::chrono::milliseconds time);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    void* FHandle = nullptr;   // this process's handle on the file
    void* FProcess = nullptr;  // or the process that holds it
};

}  // namespace loamgraft::test
