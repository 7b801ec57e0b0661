// The file helper's calls to Windows, through the C runtime's handles.
//
// FIXME: not built with the rest yet (it compiles with mingw-w64). Still to do here for Windows: wide-character names (UTF-8 inside,
// UTF-16 for the system), the device names (NUL, CON) as special targets, the console's Ctrl+C
// and close events removing the temporary file, and the read-only attribute tested as an open
// would test it.

#include "FilePrimitives.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <sys/types.h>

// Confined to this file: its macros would rewrite names elsewhere.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace loamgraft::os {

int OpenForReading(const std::string& name)
{
    int fd = -1;
    // Deny writers while we read, like the platform's exclusive open.
    if (_sopen_s(&fd, name.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0) != 0)
        return -1;
    return fd;
}

int ReadSome(int handle, void* buffer, unsigned count) { return _read(handle, buffer, count); }

int Close(int handle) { return _close(handle); }

std::int64_t RegularFileSize(int handle)
{
    struct _stat64 st {};
    if (_fstat64(handle, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG)
        return -1;
    return st.st_size;
}

int StandardInput()
{
    const int fd = _fileno(stdin);
    _setmode(fd, _O_BINARY);
    return fd;
}

int StandardOutput()
{
    const int fd = _fileno(stdout);
    _setmode(fd, _O_BINARY);
    return fd;
}

TargetKind KindOfTarget(const std::string& name)
{
    struct _stat64 st {};
    if (_stat64(name.c_str(), &st) == 0) {
        switch (st.st_mode & _S_IFMT) {
        case _S_IFREG: return TargetKind::Regular;
        case _S_IFDIR: return TargetKind::Folder;
        default: return TargetKind::Special;
        }
    }
    return errno == ENOENT ? TargetKind::Missing : TargetKind::Unreachable;
}

bool MayWrite(const std::string& name) { return _access(name.c_str(), 2) == 0; }

int CreateTemporary(const std::string& name, bool& nameTaken)
{
    int fd = -1;
    nameTaken = false;
    if (_sopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW, _S_IREAD | _S_IWRITE) != 0) {
        nameTaken = errno == EEXIST;
        return -1;
    }
    return fd;
}

void DisarmInterruptCleanup() {}

void GiveAttributesOf(int, const std::string&) {}

int OpenForWritingDirectly(const std::string& name)
{
    int fd = -1;
    if (_sopen_s(&fd, name.c_str(), _O_WRONLY | _O_BINARY, _SH_DENYNO, 0) != 0)
        return -1;
    return fd;
}

int WriteSome(int handle, const void* buffer, unsigned count)
{
    const int n = _write(handle, buffer, count);
    return n > 0 ? n : -1;
}

bool FlushFile(int handle)
{
    // FlushFileBuffers under the runtime's handle; devices and pipes have nothing to flush.
    return _commit(handle) == 0 || errno == EBADF;
}

bool RenameOver(const std::string& from, const std::string& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// NTFS logs the rename itself, and MOVEFILE_WRITE_THROUGH waits for it.
bool FlushFolder(const std::string&) { return true; }

void RemoveFile(const std::string& name) { (void)_unlink(name.c_str()); }

void AllowOversizeWriteErrors() {}

void* AllocateLarge(std::int64_t bytes, bool zeroed)
{
    return zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
}

}  // namespace loamgraft::os
