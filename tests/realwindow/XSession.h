#pragma once

// A virtual X server of the test's own (Xvfb on the first free display), optionally with a
// window manager, and what a person does at it: find windows by their titles, move the pointer,
// click, type, and take a picture of the screen. All input is synthesized at the X server
// (XTest), so it takes the same way through the window system as a person's.
//
// Every wait has a deadline; the server and the window manager end with this object (and with
// the test process, however that ends).

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"

namespace loamgraft::test {

using namespace std::chrono_literals;

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

class XSession {
public:
    enum class WindowManager { None, Openbox };

    // Starts the server (and the window manager) and connects to it; throws std::runtime_error
    // when that fails. `logFolder` receives their output; the screen is WIDTHxHEIGHT pixels.
    XSession(WindowManager manager, const std::filesystem::path& logFolder, const std::string& screenSize = "1024x768");
    ~XSession();
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;

    // ":N", for the DISPLAY of the programs started on this server.
    const std::string& DisplayName() const { return FDisplayName; }

    // A shown top-level window whose title is `title`, or 0.
    unsigned long FindWindow(const std::string& title) const;
    // Waits for such a window; 0 when none came in time.
    unsigned long WaitForWindow(const std::string& title, std::chrono::milliseconds timeout = 20s) const;
    // Waits until the window is no longer shown (closed, hidden or destroyed).
    bool WaitUntilGone(unsigned long window, std::chrono::milliseconds timeout = 20s) const;
    // Waits until the window has the keyboard, so that nothing typed goes astray.
    bool WaitForKeyboardFocus(unsigned long window, std::chrono::milliseconds timeout = 20s) const;
    // The window's title (UTF-8), empty when it has none or is gone.
    std::string TitleOf(unsigned long window) const;
    // Waits until the window's title is `title`; false when it did not come in time.
    bool WaitForTitle(unsigned long window, const std::string& title, std::chrono::milliseconds timeout = 20s) const;
    // The window's client area on the screen; nullopt when it is gone.
    std::optional<ScreenRect> ClientArea(unsigned long window) const;
    // Waits until the window's client area is `height` pixels high.
    bool WaitForClientHeight(unsigned long window, int height, std::chrono::milliseconds timeout = 20s) const;
    // The shown top-level windows with a title, for messages of failed waits.
    std::vector<std::string> ShownTitles() const;

    // Moves the pointer to (x, y) of the window's client area, in a few steps as a hand does.
    void MovePointer(unsigned long window, int x, int y);
    // Moves there, presses and releases the left button.
    void Click(unsigned long window, int x, int y);
    // Presses or releases the left button where the pointer is.
    void ButtonDown();
    void ButtonUp();
    // Types printable ASCII text key by key, with the shift key where the keyboard needs it.
    void Type(const std::string& text);
    // Presses and releases one key, given by its X key name ("Return", "Escape", "Tab").
    void PressKey(const std::string& keyName);
    // Holds a key down, or lets it go: a key held past the server's delay repeats, as a finger
    // resting on it does.
    void KeyDown(const std::string& keyName);
    void KeyUp(const std::string& keyName);

    // Another program's window, of a second connection to the server: shown at (x, y) of the
    // screen and made the active one, as a click on it or Alt+Tab would make it. Returns the
    // window once it has the keyboard, 0 when it did not get it in time.
    unsigned long ActivateOtherWindow(const std::string& title, int x, int y);

    // Saves the whole screen as a PNG file.
    void SaveScreenshot(const std::filesystem::path& file) const;
    // Saves the part of the screen in `area` (what of it lies on the screen).
    void SaveScreenshot(const std::filesystem::path& file, ScreenRect area) const;
    // What the window's client area shows, row by row, as 0xRRGGBB; empty when it is gone.
    std::vector<std::uint32_t> ClientPixels(unsigned long window) const;

private:
    struct Connection;
    // Maps a window of its own until the window manager takes it; false when it never does.
    bool WaitUntilManaging();
    void Pause(std::chrono::milliseconds duration) const;
    void TapKeycode(unsigned keycode, bool shift);
    unsigned KeycodeOf(const std::string& keyName) const;

    std::unique_ptr<ChildProcess> FServer;
    std::unique_ptr<ChildProcess> FWindowManager;
    std::string FDisplayName;
    std::unique_ptr<Connection> FConnection;
    // The other program's, once it has a window.
    std::unique_ptr<Connection> FOtherProgram;
};

}  // namespace loamgraft::test
