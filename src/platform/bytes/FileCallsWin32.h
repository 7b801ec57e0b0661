#pragma once

// Windows only: the system calls through which the file helper (FilesWin32.cpp) reaches files
// by name, in one table. The program uses the system's own; a test gives the helper a copy
// with some entries replaced (Services::fileCalls), which pass their work on to the system's,
// to see the names the helper hands to the system and to play what wine cannot: a file the
// system knows by another name than the one given, a link, a link whose target has no drive
// letter. The types are those of the system's calls, spelled without <windows.h>, which stays
// out of the floors' headers: a HANDLE is a void*, a DWORD an unsigned long, a BOOL an int.

namespace loamgraft::os {

struct FileCalls {
    // CreateFileW, without a template file; `security` is a SECURITY_ATTRIBUTES*.
    void* (*createFile)(const wchar_t* name, unsigned long access, unsigned long share, void* security,
                        unsigned long disposition, unsigned long flagsAndAttributes);
    // MoveFileExW
    int (*moveFile)(const wchar_t* from, const wchar_t* to, unsigned long flags);
    // DeleteFileW
    int (*deleteFile)(const wchar_t* name);
    // GetFinalPathNameByHandleW
    unsigned long (*finalName)(void* handle, wchar_t* buffer, unsigned long size, unsigned long flags);
    // DeviceIoControl with FSCTL_GET_REPARSE_POINT: what a link opened as itself points to.
    int (*readLink)(void* handle, void* buffer, unsigned long size, unsigned long* returned);
};

// The system's own calls.
const FileCalls& SystemFileCalls();

}  // namespace loamgraft::os
