#pragma once

// What a program or a test replaces of the platform, in one place: the services the floors call
// but do not choose. The program sets them once at start: the window program through its
// application object (TApplication), from the backend it runs on; the command-line tool keeps
// the defaults. A test changes some of them for its own length with one ServicesScope. Only the
// user-interface thread reads or changes them.
//
// The upper floors' services are named here only as pointers this floor never follows: the
// text renderer belongs to the drawing floor (platform/graphics/TextLayout.h), the backend to
// the control tree (platform/ui/Backend.h).

#include "Errors.h"
#include "Files.h"
#include "MessageBox.h"

#include <cstdint>
#include <functional>

namespace loamgraft {

class TextRenderer;
class Backend;
namespace os {
struct FileCalls;
}

struct Services {
    // Who answers MessageBoxA (the injection's error box): the window's box, a line on stderr
    // (the default, when empty), a test's recorder.
    MessageBoxHandler messageBox;
    // The most memory one block may take because a file says so. The fuzzers lower it, so that
    // their own memory limits only ever catch real faults.
    long long maxBlockBytes = kMaxBlockBytes;
    // Called by every save after each of its steps; none when null. Tests interrupt a save here.
    SaveStepHook saveStep = nullptr;
    // The flush of a folder after a save's rename (true when it succeeded); the system's when
    // null. Tests play a disk whose flush fails, which no real folder can be made to do.
    bool (*flushFolder)(const std::string& folder) = nullptr;
    // On Windows, the system calls through which the file helper reaches files by name
    // (platform/bytes/FileCallsWin32.h); the system's own when null. Tests replace some, to see
    // the names handed to the system and to play what wine cannot. Unused elsewhere.
    const os::FileCalls* fileCalls = nullptr;
    // Text measured and drawn with the system's fonts; without one, drawing text raises.
    TextRenderer* text = nullptr;
    // The screen's bits a pixel (GetDeviceCaps, device bitmaps); 32 when empty.
    std::function<int()> displayDepth;
    // Non-zero: every AlphaBlend fails with this as the last error, so that callers' error paths
    // can be exercised (the system's blend can fail, ours does not on sound arguments).
    std::uint32_t alphaBlendFailure = 0;
    // The window system forms open their windows on; null leaves forms without windows, which
    // still lay out and paint into their back buffers.
    Backend* backend = nullptr;
};

// The services in force.
const Services& CurrentServices();

// Sets the services for the rest of the run: a program calls it once, at its start (a fuzzer
// when it initializes, a test's child process before the work it was started for).
void SetServices(Services services);

// Replaces some of the services while it lives (`change` edits a copy of those in force), and
// puts back the ones it found when it goes. Scopes end in the reverse order of their start.
class ServicesScope {
public:
    explicit ServicesScope(const std::function<void(Services&)>& change);
    ~ServicesScope();
    ServicesScope(const ServicesScope&) = delete;
    ServicesScope& operator=(const ServicesScope&) = delete;

private:
    Services FPrevious;
};

}  // namespace loamgraft
