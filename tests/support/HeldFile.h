#pragma once

// Windows only: another program's open handle on a file, as the track editor may keep one on
// the project it has loaded. Windows, unlike POSIX, lets the holder decide who else may read,
// write, rename or delete the file while it is open.

#include <filesystem>

namespace loamgraft::test {

class HeldFile {
public:
    enum class Sharing {
        Readers,             // opened for writing; others may only read (a deny-write open)
        Nobody,              // opened for reading and writing; nobody else may open it at all
        ReadersAndWriters,   // opened for writing; others may read and write it, but not
                             // delete, rename or replace it
    };

    HeldFile(const std::filesystem::path& path, Sharing sharing);
    ~HeldFile();
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;

private:
    void* FHandle;
};

}  // namespace loamgraft::test
