/*
 * Opens an existing file for reading and writing and keeps the handle until destruction, so the
 * chosen share mode binds other openers for the object's lifetime.
 */
#include "HeldFile.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <stdexcept>

namespace loamgraft::test {

HeldFile::HeldFile(const std::filesystem::path& path, Sharing sharing)
{
    // No mode includes FILE_SHARE_DELETE, so others can neither delete nor rename the file
    // meanwhile.
    const DWORD share = sharing == Sharing::Readers             ? FILE_SHARE_READ
                        : sharing == Sharing::ReadersAndWriters ? FILE_SHARE_READ | FILE_SHARE_WRITE
                                                                : 0;
    FHandle = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (FHandle == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold " + path.string() + " open");
}

HeldFile::~HeldFile() { CloseHandle(FHandle); }

}  // namespace loamgraft::test
