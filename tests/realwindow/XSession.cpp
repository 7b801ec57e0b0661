/*
 * Runs a private X server for a test and plays the person in front of it: finds windows by title,
 * sends pointer and key events through XTest, and reads pixels back from the root window. The
 * constructor starts Xvfb, learns the display number through a pipe, connects to it and, if asked,
 * starts openbox and waits until it takes on windows. The other methods then work over that
 * connection, and those that wait poll a condition until a deadline. A second connection, opened
 * at first need, acts as another program whose window takes the keyboard. Pauses after faked input
 * give the programs time to react.
 */
#include "XSession.h"

#include "PngWriter.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <functional>
#include <poll.h>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace loamgraft::test {

namespace {

// Windows come and go while the tests look at them; a request about a window that has just
// gone is no fault of the test.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// Reads the display number Xvfb writes once it is ready to take connections.
std::string ReadDisplayNumber(int fd, std::chrono::milliseconds timeout)
{
    // Gathered a byte at a time up to the newline, so that a number that arrives in pieces is
    // still returned whole: "1", "0", newline gives "10".
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // The time left is worked out anew for each byte, so a slow trickle cannot stretch the
        // wait beyond the timeout.
        if (left.count() <= 0)
            throw std::runtime_error("Xvfb did not start in time");
        pollfd p{fd, POLLIN, 0};
        // Zero means that nothing has come yet, a negative result that the wait was cut short, as
        // by a signal. Both go round again, and the deadline above ends the loop.
        if (poll(&p, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char c = 0;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            throw std::runtime_error("Xvfb ended before it was ready");
        if (c == '\n')
            return number;
        number += c;
    }
}

// Tries the condition every 20 ms. It is tried before the clock is looked at, so it runs at least
// once even with a timeout of zero, and once more after the last sleep. A timeout gives false and
// does not throw; what that means is up to the caller.
template <typename Condition>
bool WaitFor(std::chrono::milliseconds timeout, Condition&& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
}

// The pixels of an image of the screen, row after row, as 0xRRGGBB. The server's usual 32-bit
// pixels in this machine's byte order are copied as they are: the tests read the window after
// every key, and XGetPixel, one call a pixel, takes long.
std::vector<std::uint32_t> PixelsOfImage(XImage* image, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(width) * height);
    // The bits outside the three colour channels have no defined value. They are cleared so that
    // two pictures can be compared number by number: 0xFF204060 and 0x00204060 both become
    // 0x204060.
    const auto mask = static_cast<std::uint32_t>(image->red_mask | image->green_mask | image->blue_mask);
    const bool direct =
        image->bits_per_pixel == 32 && (image->byte_order == LSBFirst) == (std::endian::native == std::endian::little);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t pixel = 0;
            // Rows lie bytes_per_line apart, which may be more than four bytes times the width.
            // With rows of 2072 bytes, pixel (2, 3) starts at 3 * 2072 + 4 * 2 = 6224.
            if (direct)
                std::memcpy(&pixel, image->data + static_cast<std::ptrdiff_t>(y) * image->bytes_per_line + 4 * x, 4);
            else
                pixel = static_cast<std::uint32_t>(XGetPixel(image, x, y));
            pixels.push_back(pixel & mask);
        }
    return pixels;
}

}  // namespace

// One connection to the X server, closed with the object, and the questions about windows that are
// asked over it. The display is null until somebody opens it, and the destructor allows for that.
struct XSession::Connection {
    Display* display = nullptr;
    ~Connection()
    {
        if (display)
            XCloseDisplay(display);
    }
    Window Root() const { return DefaultRootWindow(display); }

    // Every window below `window`, depth first.
    void ForEachWindow(Window window, const std::function<void(Window)>& visit) const
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // A window that has gone since its parent was asked makes this fail. Only its own branch
        // is skipped, and the walk goes on with its siblings.
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return;
        for (unsigned i = 0; i < count; ++i) {
            // The window itself comes before those inside it, so a search that keeps its first
            // match finds the outer window.
            visit(children[i]);
            ForEachWindow(children[i], visit);
        }
        if (children)
            XFree(children);
    }

    // IsViewable asks that the window and all its ancestors are mapped, so a mapped window inside
    // a hidden one does not count as shown. For a window that has been destroyed the request
    // fails, which gives false too.
    bool Shown(Window window) const
    {
        XWindowAttributes attributes{};
        return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
    }

    // The UTF-8 title if the window has one, else the older WM_NAME, else an empty string.
    std::string Title(Window window) const
    {
        const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
        const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length of 4096 is counted in units of four bytes, so up to 16384 bytes of a title
        // are read.
        if (XGetWindowProperty(display, window, netName, 0, 4096, False, utf8, &type, &format, &count, &after, &data) ==
                Success &&
            data) {
            std::string title(reinterpret_cast<char*>(data), count);
            XFree(data);
            // A property of another type than the one asked for still gives Success, with no
            // items. Without this check it would pass for an empty title and the older name would
            // not be tried.
            if (type == utf8)
                return title;
        }
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name) {
            std::string title = name;
            XFree(name);
            return title;
        }
        return {};
    }
};

// The order of the steps matters: the display name is known only once the server has reported its
// number, and the window manager's announcement is read over the connection made before it starts.
// A step that fails throws.
XSession::XSession(WindowManager manager, const std::filesystem::path& logFolder, const std::string& screenSize)
    : FConnection(std::make_unique<Connection>())
{
    int ready[2];
    if (pipe(ready) != 0)
        throw std::runtime_error("pipe failed");
    ChildProcess::Options serverOptions;
    serverOptions.logFile = (logFolder / "xvfb.log").string();
    // The server must find the pipe's writing end under the same descriptor number, as that number
    // is passed to it in the arguments.
    serverOptions.inheritedFd = ready[1];
    try {
        // With -displayfd the server picks a free display number itself, so that sessions can run
        // side by side. With -noreset it keeps its state when its last client leaves. A screen
        // size of "1100x900" becomes "1100x900x24", the last part being the colour depth.
        FServer = std::make_unique<ChildProcess>(
            std::vector<std::string>{"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screenSize + "x24",
                                     "-nolisten", "tcp", "-noreset"},
            serverOptions);
    } catch (...) {
        close(ready[0]);
        close(ready[1]);
        throw;
    }
    // This process must give up its own copy of the writing end: while a copy is open, a server
    // that dies would not show as the end of the pipe, and the read would wait for the whole
    // timeout.
    close(ready[1]);
    std::string number;
    try {
        number = ReadDisplayNumber(ready[0], 20s);
    } catch (...) {
        close(ready[0]);
        throw;
    }
    close(ready[0]);
    FDisplayName = ":" + number;

    // Set before the first connection is opened, because Xlib's default handler ends the process
    // at the first failed request. The handler holds for the whole process, the second connection
    // included.
    XSetErrorHandler(IgnoreXError);
    FConnection->display = XOpenDisplay(FDisplayName.c_str());
    if (!FConnection->display)
        throw std::runtime_error("cannot connect to the X server " + FDisplayName);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(FConnection->display, &event, &error, &major, &minor))
        throw std::runtime_error("the X server has no XTest extension");

    if (manager == WindowManager::Openbox) {
        ChildProcess::Options options;
        options.environment = {{"DISPLAY", FDisplayName}};
        options.logFile = (logFolder / "openbox.log").string();
        FWindowManager = std::make_unique<ChildProcess>(std::vector<std::string>{"openbox", "--sm-disable"}, options);
        // A window manager announces itself on the root window once it manages windows.
        const Atom check = XInternAtom(FConnection->display, "_NET_SUPPORTING_WM_CHECK", False);
        // Whether the property is there with its one window is enough; the window it names is not
        // looked at.
        const bool announced = WaitFor(20s, [&] {
            Atom type = 0;
            int format = 0;
            unsigned long count = 0, after = 0;
            unsigned char* data = nullptr;
            const bool found = XGetWindowProperty(FConnection->display, FConnection->Root(), check, 0, 1, False,
                                                  XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
                               data && count == 1;
            if (data)
                XFree(data);
            return found;
        });
        if (!announced)
            throw std::runtime_error("the window manager did not start in time");
        // It announces itself before it is ready: a window mapped in between stays unmapped
        // for good. A window of our own shows when windows may be shown.
        if (!WaitUntilManaging())
            throw std::runtime_error("the window manager does not manage windows");
    }
}

// Maps a small window until the window manager puts WM_STATE on it, which it does for the windows
// it manages. Up to 20 attempts of one second each are made, and false means that none was
// answered.
bool XSession::WaitUntilManaging()
{
    Display* display = FConnection->display;
    const Window probe = XCreateSimpleWindow(display, FConnection->Root(), 0, 0, 10, 10, 0, 0, 0);
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const auto managed = [&] {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display, probe, wmState, 0, 2, False, wmState, &type, &format, &count,
                                              &after, &data) == Success &&
                           data && count > 0;
        if (data)
            XFree(data);
        return found;
    };
    bool ready = false;
    for (int attempt = 0; attempt < 20 && !ready; ++attempt) {
        // Mapping a window that is mapped already asks for nothing, so it is unmapped first to
        // make each attempt a new request. In the first round the unmapping has no effect.
        XUnmapWindow(display, probe);
        XMapWindow(display, probe);
        XSync(display, False);
        ready = WaitFor(1s, managed);
    }
    XDestroyWindow(display, probe);
    // The probe is gone from the server before the caller goes on, so it cannot turn up among the
    // windows of the test.
    XSync(display, False);
    return ready;
}

// The connections are closed while the server still runs: closing one talks to the server, and
// Xlib ends the process when a connection is found broken. For the same reason the window manager,
// itself a client, is stopped before the server.
XSession::~XSession()
{
    FOtherProgram.reset();
    FConnection.reset();
    if (FWindowManager)
        FWindowManager->Stop();
    if (FServer)
        FServer->Stop();
}

// The first shown window whose title is exactly this one, or 0. The walk cannot be broken off, so
// `found` is tested first, which spares the requests about the windows after the match.
unsigned long XSession::FindWindow(const std::string& title) const
{
    Window found = 0;
    FConnection->ForEachWindow(FConnection->Root(), [&](Window window) {
        if (!found && FConnection->Shown(window) && FConnection->Title(window) == title)
            found = window;
    });
    return found;
}

unsigned long XSession::WaitForWindow(const std::string& title, std::chrono::milliseconds timeout) const
{
    unsigned long window = 0;
    // The condition leaves its last result in `window`, so after a timeout that is 0 without a
    // further check.
    WaitFor(timeout, [&] { return (window = FindWindow(title)) != 0; });
    return window;
}

// A window that is only hidden counts as gone, just as a destroyed one does.
bool XSession::WaitUntilGone(unsigned long window, std::chrono::milliseconds timeout) const
{
    return WaitFor(timeout, [&] { return !FConnection->Shown(window); });
}

bool XSession::WaitForKeyboardFocus(unsigned long window, std::chrono::milliseconds timeout) const
{
    return WaitFor(timeout, [&] {
        Window focus = 0;
        int revert = 0;
        // The answer may be None (0), which skips the loop, or PointerRoot (1), which is no real
        // window and makes XQueryTree fail. Both count as the focus being elsewhere.
        XGetInputFocus(FConnection->display, &focus, &revert);
        // The focus may lie on the window or on one inside it.
        for (Window w = focus; w != 0 && w != FConnection->Root();) {
            if (w == window)
                return true;
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(FConnection->display, w, &root, &parent, &children, &count))
                return false;
            if (children)
                XFree(children);
            w = parent;
        }
        return false;
    });
}

std::string XSession::TitleOf(unsigned long window) const { return FConnection->Title(window); }

bool XSession::WaitForTitle(unsigned long window, const std::string& title, std::chrono::milliseconds timeout) const
{
    return WaitFor(timeout, [&] { return TitleOf(window) == title; });
}

// Where the window's inside lies on the screen, or nothing if the window is gone. XGetGeometry
// gives the place within the parent, which may be a window manager's frame, so its x and y are
// replaced by the window's corner translated to the root: a window at (1, 20) in a borderless
// frame at (455, 184) lies at (456, 204).
std::optional<ScreenRect> XSession::ClientArea(unsigned long window) const
{
    Window root = 0, child = 0;
    int x = 0, y = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(FConnection->display, window, &root, &x, &y, &width, &height, &border, &depth))
        return std::nullopt;
    if (!XTranslateCoordinates(FConnection->display, window, root, 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenRect{x, y, static_cast<int>(width), static_cast<int>(height)};
}

// A window that is gone has no height to compare, so the wait then lasts until the timeout.
bool XSession::WaitForClientHeight(unsigned long window, int height, std::chrono::milliseconds timeout) const
{
    return WaitFor(timeout, [&] {
        const std::optional<ScreenRect> area = ClientArea(window);
        return area && area->height == height;
    });
}

std::vector<std::string> XSession::ShownTitles() const
{
    std::vector<std::string> titles;
    FConnection->ForEachWindow(FConnection->Root(), [&](Window window) {
        if (FConnection->Shown(window))
            if (std::string title = FConnection->Title(window); !title.empty())
                titles.push_back(title);
    });
    return titles;
}

void XSession::Pause(std::chrono::milliseconds duration) const
{
    // Xlib keeps requests in a buffer. Without the sync a faked event could sit there through the
    // sleep, and the pause would come before the event and not after it.
    XSync(FConnection->display, False);
    std::this_thread::sleep_for(duration);
}

// The place is given within the window's client area. The pointer travels there in six steps from
// where it stands, so that the programs see it move and enter, as with a hand on the mouse. The
// window's position is read once, before the first step.
void XSession::MovePointer(unsigned long window, int x, int y)
{
    const std::optional<ScreenRect> area = ClientArea(window);
    if (!area)
        throw std::runtime_error("the window to point at is gone");
    Display* display = FConnection->display;
    Window root = 0, child = 0;
    int fromX = 0, fromY = 0, winX = 0, winY = 0;
    unsigned mask = 0;
    XQueryPointer(display, FConnection->Root(), &root, &child, &fromX, &fromY, &winX, &winY, &mask);
    const int toX = area->x + x, toY = area->y + y;
    constexpr int kSteps = 6;
    for (int step = 1; step <= kSteps; ++step) {
        // The division comes last, so the rounding does not add up and the sixth step lands
        // exactly on the target: from 0 to 10 the stops are 1, 3, 5, 6, 8 and 10. The screen
        // number -1 stands for the screen the pointer is on.
        XTestFakeMotionEvent(display, -1, fromX + (toX - fromX) * step / kSteps, fromY + (toY - fromY) * step / kSteps,
                             CurrentTime);
        Pause(15ms);
    }
}

void XSession::Click(unsigned long window, int x, int y)
{
    MovePointer(window, x, y);
    // The pointer rests before the press, and the button is held for a while below, so that the
    // program can handle each event by itself.
    Pause(80ms);
    XTestFakeButtonEvent(FConnection->display, 1, True, CurrentTime);
    Pause(70ms);
    XTestFakeButtonEvent(FConnection->display, 1, False, CurrentTime);
    Pause(50ms);
}

// Presses where the pointer stands, so MovePointer comes first. The button stays down until
// ButtonUp, also through pointer moves in between, which makes a drag.
void XSession::ButtonDown()
{
    XTestFakeButtonEvent(FConnection->display, 1, True, CurrentTime);
    Pause(70ms);
}

void XSession::ButtonUp()
{
    XTestFakeButtonEvent(FConnection->display, 1, False, CurrentTime);
    Pause(50ms);
}

// Shift goes down before the key and comes up after it, so that both the key's press and its
// release carry it.
void XSession::TapKeycode(unsigned keycode, bool shift)
{
    Display* display = FConnection->display;
    const KeyCode shiftKey = XKeysymToKeycode(display, XK_Shift_L);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, True, CurrentTime);
    XTestFakeKeyEvent(display, keycode, True, CurrentTime);
    Pause(10ms);
    XTestFakeKeyEvent(display, keycode, False, CurrentTime);
    if (shift)
        XTestFakeKeyEvent(display, shiftKey, False, CurrentTime);
    Pause(15ms);
}

// Types the text key by key into whatever window has the keyboard. A character that cannot be
// typed throws when its turn comes, with those before it already sent.
void XSession::Type(const std::string& text)
{
    Display* display = FConnection->display;
    for (const char c : text) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 0x20 || code > 0x7E)
            throw std::runtime_error("Type takes printable ASCII only");
        // The key symbols of printable ASCII are their character codes.
        const KeySym symbol = code;
        KeyCode keycode = XKeysymToKeycode(display, symbol);
        if (keycode == 0)
            throw std::runtime_error(std::string("no key types '") + c + "'");
        // Shift is needed only if the symbol is missing from the key's plain level and present on
        // its shifted one: 'a' is found plain, while 'A' shares that key and is found one level
        // up.
        const bool shift = XkbKeycodeToKeysym(display, keycode, 0, 0) != symbol &&
                           XkbKeycodeToKeysym(display, keycode, 0, 1) == symbol;
        TapKeycode(keycode, shift);
    }
}

// Takes Xlib's names for keys, such as "Return" or "Shift_L", and throws for a name that is
// unknown or that no key on the keyboard bears.
unsigned XSession::KeycodeOf(const std::string& keyName) const
{
    const KeySym symbol = XStringToKeysym(keyName.c_str());
    const KeyCode keycode = symbol == NoSymbol ? 0 : XKeysymToKeycode(FConnection->display, symbol);
    if (keycode == 0)
        throw std::runtime_error("no key " + keyName);
    return keycode;
}

void XSession::PressKey(const std::string& keyName) { TapKeycode(KeycodeOf(keyName), false); }

// The key stays down until KeyUp is called with the same name, so a modifier can be held around
// PressKey or a click.
void XSession::KeyDown(const std::string& keyName)
{
    XTestFakeKeyEvent(FConnection->display, KeycodeOf(keyName), True, CurrentTime);
    Pause(10ms);
}

void XSession::KeyUp(const std::string& keyName)
{
    XTestFakeKeyEvent(FConnection->display, KeycodeOf(keyName), False, CurrentTime);
    Pause(10ms);
}

// Shows a plain window and gives it the keyboard, so that the program under test loses it to
// another client. Returns the window, or 0 if it was not shown or did not get the focus.
unsigned long XSession::ActivateOtherWindow(const std::string& title, int x, int y)
{
    // Opened once and kept for later calls. The server destroys a client's windows when its
    // connection closes, so the windows made here last until the session ends.
    if (!FOtherProgram) {
        FOtherProgram = std::make_unique<Connection>();
        FOtherProgram->display = XOpenDisplay(FDisplayName.c_str());
        if (!FOtherProgram->display)
            throw std::runtime_error("cannot connect a second program to the X server " + FDisplayName);
    }
    Display* display = FOtherProgram->display;
    const Window window = XCreateSimpleWindow(display, FOtherProgram->Root(), x, y, 200, 120, 0, 0, 0xE0E0E0);
    XStoreName(display, window, title.c_str());
    // Placed where it asks, so that it covers nothing of the window under test.
    XSizeHints hints{};
    // USPosition says that a person chose the place, which window managers tend to respect more
    // than a program's own wish.
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(display, window, &hints);
    XMapRaised(display, window);
    XSync(display, False);
    // A window can take the focus only when it is viewable, so the request has to wait for that.
    if (!WaitFor(20s, [&] { return FOtherProgram->Shown(window); }))
        return 0;
    // As a pager asks the window manager; without one, the program takes the keyboard itself.
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    // 2 marks the request as a pager's, made for the user; one from an ordinary application a
    // window manager may turn down.
    activate.xclient.data.l[0] = 2;
    activate.xclient.data.l[1] = CurrentTime;
    // Sent to the root window with these two masks, because that is where a window manager listens
    // for such requests.
    XSendEvent(display, FOtherProgram->Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &activate);
    if (!FWindowManager)
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // The focus is asked for below over the other connection, and the server keeps no order
    // between two connections. The sync makes sure that these requests are carried out first.
    XSync(display, False);
    return WaitForKeyboardFocus(window) ? window : 0;
}

void XSession::SaveScreenshot(const std::filesystem::path& file) const
{
    XWindowAttributes attributes{};
    XGetWindowAttributes(FConnection->display, FConnection->Root(), &attributes);
    SaveScreenshot(file, {0, 0, attributes.width, attributes.height});
}

// The area is cut to the screen, since XGetImage fails for one that reaches beyond it. On a screen
// 1100 wide, an area from -10 with width 100 becomes 0 with width 90, and one from 1050 with width
// 100 keeps 50. If nothing is left, it throws.
void XSession::SaveScreenshot(const std::filesystem::path& file, ScreenRect area) const
{
    Display* display = FConnection->display;
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, FConnection->Root(), &attributes);
    const int left = std::max(area.x, 0), top = std::max(area.y, 0);
    const int width = std::min(area.x + area.width, attributes.width) - left;
    const int height = std::min(area.y + area.height, attributes.height) - top;
    if (width <= 0 || height <= 0)
        throw std::runtime_error("the picture's area is off the screen");
    XImage* image = XGetImage(display, FConnection->Root(), left, top, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image)
        throw std::runtime_error("cannot read the screen");
    const std::vector<std::uint32_t> pixels = PixelsOfImage(image, width, height);
    XDestroyImage(image);
    // Three samples a pixel in the order red, green, blue: 0x204060 gives 0x20, 0x40, 0x60.
    std::vector<std::uint16_t> samples;
    samples.reserve(pixels.size() * 3);
    for (const std::uint32_t pixel : pixels) {
        samples.push_back(static_cast<std::uint16_t>(pixel >> 16 & 0xFF));
        samples.push_back(static_cast<std::uint16_t>(pixel >> 8 & 0xFF));
        samples.push_back(static_cast<std::uint16_t>(pixel & 0xFF));
    }
    std::filesystem::create_directories(file.parent_path());
    WritePng(file, width, height, PngKind::Rgb, 8, samples);
}

// The pixel (x, y) is at y * width + x, and whatever lies over the window is in the picture too.
// Unlike SaveScreenshot, this neither cuts the area nor throws: a window that is gone, or that
// reaches beyond the screen so that the read fails, gives an empty result.
std::vector<std::uint32_t> XSession::ClientPixels(unsigned long window) const
{
    const std::optional<ScreenRect> area = ClientArea(window);
    if (!area || area->width <= 0 || area->height <= 0)
        return {};
    Display* display = FConnection->display;
    // Read from the screen, as a person sees it: a window's own contents may be stale or kept
    // elsewhere.
    XImage* image = XGetImage(display, FConnection->Root(), area->x, area->y, static_cast<unsigned>(area->width),
                              static_cast<unsigned>(area->height), AllPlanes, ZPixmap);
    if (!image)
        return {};
    std::vector<std::uint32_t> pixels = PixelsOfImage(image, area->width, area->height);
    XDestroyImage(image);
    return pixels;
}

}  // namespace loamgraft::test
