#pragma once

// The window system the program runs on, without naming it: each backend library (Qt on Linux,
// Win32 on Windows) defines this function, and the program links the one for its platform.

#include <memory>
#include <string>

#include "Backend.h"

namespace loamgraft {

// Connects to the window system. It may take its own options out of the command line (argc and
// argv change then) and keeps referring to both, which must outlive the backend. Raises an
// error when there is no window system to connect to.
std::unique_ptr<Backend> CreatePlatformBackend(int& argc, char** argv);

// Tells whoever started the program, before any window is up and without a backend, what it
// did not understand on its command line (`complaints`, a line each; none when it was asked for
// help) and its `usage`. They go to the standard error, or the usage alone to the standard output
// when it was asked for, where the program has one. A Windows window program started from
// Explorer (three files dropped on its icon) or typed at a console prompt has neither; it shows
// them in a box captioned `caption` instead, or the person would see nothing at all.
void ShowStartupText(const std::string& complaints, const std::string& usage, const char* caption);

}  // namespace loamgraft
