// The window the Win32 backend lends a form: its size, caption and icon as the form asks; the
// system's messages as the form's input, in the form's client pixels; the back buffer shown
// where the system asks; the pointer kept and given back by the form's rules; hints; drops; and
// all of it at 200 % display scale too.

#include "platform/ui/DisplayScale.h"
#include "platform/win32/Dib.h"
#include "platform/win32/Win32Backend.h"

#include "Win32Testing.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>

#include <memory>

namespace loamgraft::test {
namespace {

using enum TShiftStateItem;

// A shown window of `dpi` (96 is 100 %) lent to a recording form, its client area 200 x 120
// at (100, 100).
class Win32Window : public ::testing::Test {
protected:
    void Open(int dpi = 96)
    {
        backend = CreateWin32Backend(dpi);
        peer = backend->CreateWindowPeer(events);
        window = static_cast<HWND>(NativeWindowOf(peer.get()));
        ASSERT_NE(window, nullptr);
        peer->SetBounds(100, 100, 200, 120);
        peer->SetVisible(true);
        PumpUntil([&] { return !events.paints.empty(); });
        events.log.clear();
        events.paints.clear();
    }
    void SetUp() override { Open(); }

    // Sends `message` as the system would post it and runs the messages that follow from it.
    void Post(UINT message, WPARAM wParam, LPARAM lParam)
    {
        ::PostMessageW(window, message, wParam, lParam);
        PumpFor(50ms);
    }

    static LPARAM At(int x, int y)
    {
        return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
    }

    RecordingEvents events;
    std::unique_ptr<Backend> backend;
    std::unique_ptr<WindowPeer> peer;
    HWND window = nullptr;
};

TEST_F(Win32Window, ShowsTheClientSizeCaptionAndIconAskedFor)
{
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 120);
    RECT frame;
    ::GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.top, 100);
    EXPECT_TRUE(::IsWindowVisible(window));

    // The caption in windows-1252, shown as it stands.
    peer->SetCaption("Loamgraft [Dune [*] \x80 \xE9]");
    EXPECT_EQ(TextOf(window), L"Loamgraft [Dune [*] \u20AC \u00E9]");

    TBitmap small, large;
    small.SetPixelFormat(TPixelFormat::pf24bit);
    small.SetSize(32, 32);
    large.SetPixelFormat(TPixelFormat::pf24bit);
    large.SetSize(128, 128);
    const TBitmap* pictures[] = {&large, &small};
    peer->SetIcon(pictures);
    for (const WPARAM kind : {ICON_BIG, ICON_SMALL}) {
        SCOPED_TRACE(kind);
        const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, kind, 0));
        ASSERT_NE(icon, nullptr);
        ICONINFO info{};
        ASSERT_TRUE(::GetIconInfo(icon, &info));
        BITMAP color{};
        ::GetObjectW(info.hbmColor, sizeof color, &color);
        // The picture made for the system's size, or the next larger one.
        EXPECT_EQ(color.bmWidth, 32);
        ::DeleteObject(info.hbmColor);
        ::DeleteObject(info.hbmMask);
    }

    peer->SetVisible(false);
    EXPECT_FALSE(::IsWindowVisible(window));
}

// An icon wants straight colours beside its alpha; the pictures hold them multiplied in.
TEST_F(Win32Window, IconColoursOfTranslucentPicturesAreStraight)
{
    TBitmap picture;
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    picture.SetSize(32, 32);
    for (int y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(picture.ScanLine(y));
        for (int x = 0; x < 32; ++x)
            row[x] = 0x80400000u;  // alpha 128, red 64 multiplied in: red 127 straight
    }
    const TBitmap* pictures[] = {&picture};
    peer->SetIcon(pictures);
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAPINFO format = win32::TopDownInfo(32, 32);
    std::vector<std::uint32_t> pixels(32 * 32);
    const ::HDC screen = ::GetDC(nullptr);
    ASSERT_EQ(::GetDIBits(screen, info.hbmColor, 0, 32, pixels.data(), &format, DIB_RGB_COLORS), 32);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(pixels[5 * 32 + 5], 0x807F0000u);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
}

// The system's messages as the form hears them: pointer positions in client pixels (outside the
// area too, while the window holds the pointer), buttons and modifier keys from the message,
// double clicks marked, keys by their virtual key codes, characters in windows-1252 (the
// message loop makes them of the keys, as it does of Tab and Alt+P here).
TEST_F(Win32Window, MessagesBecomeTheFormsInput)
{
    struct Case {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        {"a move with the left button and Shift",
         WM_MOUSEMOVE,
         MK_LBUTTON | MK_SHIFT,
         At(10, 20),
         {"move 10,20 [Shift Left]"}},
        {"a move left of the window", WM_MOUSEMOVE, 0, At(-5, 7), {"move -5,7 []"}},
        {"a left press with Ctrl", WM_LBUTTONDOWN, MK_LBUTTON | MK_CONTROL, At(3, 4), {"down Left 3,4 [Ctrl Left]"}},
        {"the second press of a double click", WM_LBUTTONDBLCLK, MK_LBUTTON, At(3, 4), {"down Left 3,4 [Left Double]"}},
        {"a left release", WM_LBUTTONUP, 0, At(3, 4), {"up Left 3,4 []"}},
        {"a right press", WM_RBUTTONDOWN, MK_RBUTTON, At(7, 8), {"down Right 7,8 [Right]"}},
        {"a right double click", WM_RBUTTONDBLCLK, MK_RBUTTON, At(7, 8), {"down Right 7,8 [Right Double]"}},
        {"a right release", WM_RBUTTONUP, 0, At(7, 8), {"up Right 7,8 []"}},
        {"a middle press", WM_MBUTTONDOWN, MK_MBUTTON, At(1, 2), {"down Middle 1,2 [Middle]"}},
        {"a middle release", WM_MBUTTONUP, 0, At(1, 2), {"up Middle 1,2 []"}},
        {"Tab", WM_KEYDOWN, VK_TAB, 0x000F0001, {"keydown 9 []", "char 9 []"}},
        {"Tab let go", WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001u), {"keyup 9 []"}},
        {"Alt+P", WM_SYSKEYDOWN, 'P', 0x20190001, {"keydown 80 []", "char 112 [Alt]"}},
        {"a plain letter", WM_CHAR, 'a', 0x001E0001, {"char 97 []"}},
        {"the euro sign", WM_CHAR, 0x20AC, 0x00120001, {"char 128 []"}},
        {"a letter the code page lacks", WM_CHAR, 0x0416, 0x00270001, {}},
        {"a character in two halves", WM_CHAR, 0xD83D, 0x00270001, {}},
        {"its second half", WM_CHAR, 0xDE00, 0x00270001, {}},
        {"a letter typed with Alt", WM_SYSCHAR, 'p', 0x20190001, {"char 112 [Alt]"}},
        {"the close box", WM_CLOSE, 0, 0, {"close"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.log.clear();
        Post(c.message, c.wParam, c.lParam);
        std::vector<std::string> heard;
        for (const std::string& line : events.log)
            if (line != "leave")  // the real pointer is elsewhere; its leaving is tested apart
                heard.push_back(line);
        EXPECT_EQ(heard, c.heard);
    }
    // Closing is the form's to decide.
    EXPECT_TRUE(::IsWindow(window));
    EXPECT_TRUE(::IsWindowVisible(window));
}

// Keys and characters the form leaves go on to the system's own handling: Alt+F4 becomes a
// close request; ones it uses do not.
TEST_F(Win32Window, KeysTheFormLeavesGoToTheSystem)
{
    events.useKeys = false;
    ::SendMessageW(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    PumpFor(50ms);
    EXPECT_EQ(events.Lines("close").size(), 1u);
    events.useKeys = true;
    events.log.clear();
    ::SendMessageW(window, WM_SYSKEYDOWN, VK_F4, 0x203E0001);
    PumpFor(50ms);
    EXPECT_TRUE(events.Lines("close").empty());
}

// The modifier keys come from the keyboard's state at the message.
TEST_F(Win32Window, KeysCarryTheModifiersHeld)
{
    BYTE keys[256] = {};
    ::GetKeyboardState(keys);
    BYTE held[256];
    std::copy(std::begin(keys), std::end(keys), held);
    held[VK_SHIFT] = held[VK_CONTROL] = 0x80;
    ::SetKeyboardState(held);
    ::SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0x014B0001);
    ::SetKeyboardState(keys);
    EXPECT_EQ(events.log, std::vector<std::string>{"keydown 37 [Shift Ctrl]"});
}

// The pointer leaving the client area is told once the system notices; while the window holds
// the pointer, the moves outside tell it instead.
TEST_F(Win32Window, ThePointerLeavingIsToldUnlessTheWindowHoldsIt)
{
    Post(WM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(events.Lines("leave").size(), 1u);
    events.log.clear();
    peer->SetPointerCapture(true);
    Post(WM_MOUSELEAVE, 0, 0);
    EXPECT_TRUE(events.Lines("leave").empty());
    peer->SetPointerCapture(false);
}

// The window holds the pointer while the form asks; giving it back is no loss to the form, but
// the system taking it away is.
TEST_F(Win32Window, ThePointerIsHeldAsTheFormAsksAndItsLossReported)
{
    peer->SetPointerCapture(true);
    EXPECT_EQ(::GetCapture(), window);
    peer->SetPointerCapture(false);
    PumpFor(50ms);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_TRUE(events.Lines("capture").empty());

    const HWND other = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // Taken while the form holds it: reported, once.
    peer->SetPointerCapture(true);
    ::SetCapture(other);
    PumpFor(50ms);
    EXPECT_EQ(events.Lines("capture").size(), 1u);
    ::ReleaseCapture();
    // The form's later release changes nothing the system has.
    peer->SetPointerCapture(false);
    // Taken while the form does not hold it: nothing to report.
    events.log.clear();
    ::SetCapture(window);
    ::SetCapture(other);
    PumpFor(50ms);
    EXPECT_TRUE(events.Lines("capture").empty());
    ::ReleaseCapture();
    ::DestroyWindow(other);
}

// The system cutting a press off is the pointer's loss too: a modal window opening
// (WM_CANCELMODE) while the window holds the pointer or a press is under way, and another
// window taking the keyboard in the middle of a press (WM_KILLFOCUS). Without either, nothing
// was lost.
TEST_F(Win32Window, APressTheSystemCutsOffIsThePointersLoss)
{
    struct Case {
        const char* what;
        bool pressed;
        bool held;
        UINT message;
        std::size_t lost;
    };
    const Case cases[] = {
        {"a modal window mid-press", true, false, WM_CANCELMODE, 1},
        {"a modal window while the pointer is held", false, true, WM_CANCELMODE, 1},
        {"a modal window with nothing going on", false, false, WM_CANCELMODE, 0},
        {"the keyboard gone mid-press", true, false, WM_KILLFOCUS, 1},
        {"the keyboard gone with no press", false, true, WM_KILLFOCUS, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.pressed)
            Post(WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
        if (c.held)
            peer->SetPointerCapture(true);
        events.log.clear();
        ::SendMessageW(window, c.message, 0, 0);
        PumpFor(50ms);
        EXPECT_EQ(events.Lines("capture").size(), c.lost);
        // Once lost, the release that may come later loses nothing more.
        events.log.clear();
        ::SendMessageW(window, c.message, 0, 0);
        Post(WM_LBUTTONUP, 0, At(5, 5));
        EXPECT_TRUE(events.Lines("capture").empty());
        peer->SetPointerCapture(false);
        PumpFor(50ms);
    }
}

// The back buffer is shown where the system asks for pixels, never from inside Invalidate.
TEST_F(Win32Window, ShowsTheBackBufferWhereTheFormInvalidated)
{
    events.buffer.SetSize(200, 120);
    for (int y = 0; y < 120; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(events.buffer.ScanLine(y));
        for (int x = 0; x < 200; ++x)
            row[x] = static_cast<std::uint32_t>((x << 16) | (y << 8) | 0x4D);
    }
    peer->Invalidate({10, 20, 30, 50});
    EXPECT_TRUE(events.paints.empty());
    ASSERT_TRUE(PumpUntil([&] { return !events.paints.empty(); }));
    EXPECT_EQ(events.paints.front(), (TRect{10, 20, 30, 50}));
    const std::vector<std::uint32_t> shown = ClientPixels(window, 200, 120);
    for (int y : {20, 35, 49})
        for (int x : {10, 19, 29}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(shown[static_cast<std::size_t>(y * 200 + x)],
                      static_cast<std::uint32_t>((x << 16) | (y << 8) | 0x4D));
        }
    // Outside the rectangle the window keeps what it showed before, when the back buffer was
    // still empty: the face colour.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(shown[static_cast<std::size_t>(60 * 200 + 60)],
              static_cast<std::uint32_t>((GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face)));
}

// Files dropped on the window arrive with their names as UTF-8 and the point in client pixels.
TEST_F(Win32Window, DroppedFilesArriveAsUtf8)
{
    peer->SetAcceptFiles(true);
    EXPECT_NE(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    const std::wstring names[] = {L"Z:\\tmp\\terrain.tga",
                                  L"C:\\Trasa \u0142\u00F3d\u017A\\tor \u0416\u0443\u043A.MVAproject"};
    std::wstring list;
    for (const std::wstring& name : names)
        list += name + L'\0';
    list += L'\0';
    const HGLOBAL memory = ::GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->pt = {7, 9};
    drop->fWide = TRUE;
    std::copy(list.begin(), list.end(), reinterpret_cast<wchar_t*>(drop + 1));
    ::GlobalUnlock(memory);
    Post(WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
    EXPECT_EQ(events.Lines("drop"),
              std::vector<std::string>{"drop 7,9 Z:\\tmp\\terrain.tga C:\\Trasa \xC5\x82\xC3\xB3\x64\xC5\xBA\\tor "
                                       "\xD0\x96\xD1\x83\xD0\xBA.MVAproject"});
    peer->SetAcceptFiles(false);
    EXPECT_EQ(::GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
}

// The user's changes of size and place reach the form; a minimized window keeps its size.
TEST_F(Win32Window, ChangesOfSizeAndPlaceReachTheForm)
{
    RECT frame{0, 0, 300, 150};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
    ::SetWindowPos(window, nullptr, 50, 60, frame.right - frame.left, frame.bottom - frame.top, SWP_NOZORDER);
    EXPECT_EQ(events.Lines("resize"), std::vector<std::string>{"resize 300,150"});
    EXPECT_EQ(events.Lines("move-window"), std::vector<std::string>{"move-window 50,60"});
    events.log.clear();
    ::ShowWindow(window, SW_MINIMIZE);
    PumpFor(100ms);
    EXPECT_TRUE(events.Lines("resize").empty());
}

// The pointer's shape over the client area is the one the form set.
TEST_F(Win32Window, ThePointerTakesTheShapeTheFormSets)
{
    const struct {
        TCursor shape;
        LPCWSTR system;
    } cases[] = {{crHandPoint, IDC_HAND}, {crIBeam, IDC_IBEAM}, {crDefault, IDC_ARROW}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        peer->SetPointerShape(c.shape);
        ::SendMessageW(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        EXPECT_EQ(::GetCursor(), ::LoadCursorW(nullptr, c.system));
    }
}

// A hint is a tool of the window's tooltip over the area the form gives; no text, no tool.
TEST_F(Win32Window, HintsAreTooltipsOverTheirArea)
{
    peer->SetHint(
        "\xD6"
        "ffnen\x85",
        {10, 20, 58, 63});
    HWND tooltip = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(candidate, name, 64);
            if (std::wstring(name) != TOOLTIPS_CLASSW)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = candidate;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
    ASSERT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 1);
    wchar_t text[80] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.lpszText = text;
    ASSERT_TRUE(::SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(std::wstring(text), L"\u00D6ffnen\u2026");
    EXPECT_EQ(tool.rect.left, 10);
    EXPECT_EQ(tool.rect.top, 20);
    EXPECT_EQ(tool.rect.right, 58);
    EXPECT_EQ(tool.rect.bottom, 63);

    peer->SetHint("Save", {0, 0, 5, 5});
    text[0] = 0;
    ASSERT_TRUE(::SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(std::wstring(text), L"Save");
    EXPECT_EQ(tool.rect.right, 5);

    peer->SetHint("", {});
    EXPECT_EQ(::SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 0);
}

// At 150 % (144 DPI) each shown pixel is the mean of the back-buffer pixels it covers, the
// scaling the Qt window uses too: a grid of one-pixel lines comes out as lines all alike.
TEST_F(Win32Window, At150PercentEachShownPixelIsTheMeanOfWhatItCovers)
{
    peer.reset();
    Open(144);
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 180);
    events.buffer.SetSize(200, 120);
    for (int y = 0; y < 120; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(events.buffer.ScanLine(y));
        for (int x = 0; x < 200; ++x)
            row[x] = x % 4 == 0 || y % 4 == 0 ? 0xE0C080 : static_cast<std::uint32_t>(0x201000 | (x & 0x0F));
    }
    peer->Invalidate({0, 0, 200, 120});
    ASSERT_TRUE(PumpUntil([&] { return !events.paints.empty(); }));
    const std::vector<std::uint32_t> shown = ClientPixels(window, 300, 180);
    const ScaledPixels expected = ScaleForDisplay(events.buffer, {0, 0, 200, 120}, 144);
    ASSERT_EQ(expected.area, (TRect{0, 0, 300, 180}));
    int differing = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        if ((shown[i] & 0xFFFFFF) != (expected.pixels[i] & 0xFFFFFF) && ++differing <= 5)
            ADD_FAILURE() << "at " << i % 300 << ", " << i / 300 << ": " << std::hex << shown[i];
    EXPECT_EQ(differing, 0);
}

// At 200 % the client area is twice the form's size, each pixel of the back buffer a square of
// four, and the system's pixels halve into the form's.
TEST_F(Win32Window, At200PercentEachPixelBecomesASquareOfFour)
{
    peer.reset();
    Open(192);
    RECT client;
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 240);

    events.buffer.SetSize(200, 120);
    for (int y = 0; y < 120; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(events.buffer.ScanLine(y));
        for (int x = 0; x < 200; ++x)
            row[x] = static_cast<std::uint32_t>((x << 16) | (y << 8) | 0x4D);
    }
    peer->Invalidate({0, 0, 200, 120});
    ASSERT_TRUE(PumpUntil([&] { return !events.paints.empty(); }));
    const std::vector<std::uint32_t> shown = ClientPixels(window, 400, 240);
    for (int y : {0, 31, 119})
        for (int x : {0, 57, 199}) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const auto expected = static_cast<std::uint32_t>((x << 16) | (y << 8) | 0x4D);
            for (int dy : {0, 1})
                for (int dx : {0, 1})
                    EXPECT_EQ(shown[static_cast<std::size_t>((2 * y + dy) * 400 + 2 * x + dx)], expected);
        }

    Post(WM_LBUTTONDOWN, MK_LBUTTON, At(21, 41));
    Post(WM_MOUSEMOVE, 0, At(-1, -3));
    EXPECT_EQ(events.Lines("down"), std::vector<std::string>{"down Left 10,20 [Left]"});
    EXPECT_EQ(events.Lines("move"), std::vector<std::string>{"move -1,-2 []"});

    RECT frame{0, 0, 600, 300};
    ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(window, GWL_STYLE)), FALSE, 0);
    events.log.clear();
    ::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOMOVE);
    EXPECT_EQ(events.Lines("resize"), std::vector<std::string>{"resize 300,150"});

    peer->SetHint("Save", {10, 20, 58, 63});
    HWND tooltip = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND candidate, LPARAM found) -> BOOL {
            wchar_t name[64] = {};
            ::GetClassNameW(candidate, name, 64);
            if (std::wstring(name) == TOOLTIPS_CLASSW)
                *reinterpret_cast<HWND*>(found) = candidate;
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tooltip));
    ASSERT_NE(tooltip, nullptr);
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    ASSERT_TRUE(::SendMessageW(tooltip, TTM_ENUMTOOLSW, 0, reinterpret_cast<LPARAM>(&tool)));
    EXPECT_EQ(tool.rect.left, 20);
    EXPECT_EQ(tool.rect.bottom, 126);
}

// Moved to a monitor of another scale, the window takes the new scale and the form keeps its
// size: the client area grows, the form hears of no change.
TEST_F(Win32Window, OnAMonitorOfAnotherScaleTheFormKeepsItsSize)
{
    peer.reset();
    backend = CreateWin32Backend(0);
    peer = backend->CreateWindowPeer(events);
    window = static_cast<HWND>(NativeWindowOf(peer.get()));
    peer->SetBounds(100, 100, 200, 120);
    peer->SetVisible(true);
    PumpFor(50ms);
    RECT client;
    ::GetClientRect(window, &client);
    ASSERT_EQ(client.right, 200) << "this test runs at 100 %";
    events.log.clear();
    RECT suggested{150, 160, 500, 500};
    ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right, 400);
    EXPECT_EQ(client.bottom, 240);
    RECT frame;
    ::GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 150);
    EXPECT_EQ(frame.top, 160);
    for (const std::string& line : events.Lines("resize"))
        EXPECT_EQ(line, "resize 200,120");
    Post(WM_MOUSEMOVE, 0, At(399, 239));
    EXPECT_EQ(events.Lines("move"), std::vector<std::string>{"move 199,119 []"});
}

}  // namespace
}  // namespace loamgraft::test
