#pragma once

// The window system the program runs on, without naming it: each backend library (Qt on Linux,
// Win32 on Windows) defines this function, and the program links the one for its platform.

#include <memory>

#include "Backend.h"

namespace loamgraft {

// Connects to the window system. It may take its own options out of the command line (argc and
// argv change then) and keeps referring to both, which must outlive the backend. Raises an
// error when there is no window system to connect to.
std::unique_ptr<Backend> CreatePlatformBackend(int& argc, char** argv);

}  // namespace loamgraft
