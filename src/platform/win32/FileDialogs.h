#pragma once

// The system's modal open and save dialogs.

#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Backend.h"

namespace loamgraft::win32 {

// A dialog filter of the class library's form ("Text (*.txt)|*.txt|All|*.*") as the system's
// dialogs take it: each description, a NUL, its patterns joined by ";", a NUL, and one NUL more
// at the end. A description left empty shows the patterns instead. Empty when the filter has no
// entry, which shows every file.
std::wstring DialogFilterOf(std::string_view filter);

// Shows the dialog over `owner` (an HWND, or null) and waits. The name chosen, as UTF-8; nothing
// when the user cancels or the dialog cannot be shown.
std::optional<std::string> ShowFileDialog(void* owner, const FileDialogOptions& options);

}  // namespace loamgraft::win32
