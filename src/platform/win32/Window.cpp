#include "Window.h"

#include "Dib.h"
#include "Unicode.h"

#include "platform/bytes/AnsiText.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/PixelFormats.h"
#include "platform/ui/Application.h"
#include "platform/ui/DisplayScale.h"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>
#include <shellapi.h>

namespace loamgraft::win32 {

namespace {

using enum TShiftStateItem;

constexpr wchar_t kWindowClass[] = L"LoamgraftForm";
constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = 0;
// Posted to itself once the form let the pointer go, to learn where the pointer is then.
constexpr UINT kCheckPointer = WM_APP + 1;
// The one tool of a window's tooltip control.
constexpr UINT_PTR kHintTool = 1;

// Windows 10 (1607 and later) tells each window its monitor's pixels per inch; older systems
// have one figure for the whole screen. The calls are looked up so that the program still
// starts on the older ones.
template <typename Function>
Function User32Function(const char* name)
{
    const HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 ? ::GetProcAddress(user32, name) : nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

int SystemDpiOf(HWND window)
{
    static const auto getDpiForWindow = User32Function<UINT(WINAPI*)(HWND)>("GetDpiForWindow");
    if (getDpiForWindow)
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    const ::HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSX);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

// The frame around a client area of the given size at `dpi`.
RECT FrameFor(int clientWidth, int clientHeight, int dpi)
{
    static const auto adjustForDpi =
        User32Function<BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT)>("AdjustWindowRectExForDpi");
    RECT r{0, 0, clientWidth, clientHeight};
    if (!adjustForDpi || !adjustForDpi(&r, kStyle, FALSE, kExStyle, static_cast<UINT>(dpi)))
        ::AdjustWindowRectEx(&r, kStyle, FALSE, kExStyle);
    return r;
}

int FloorDiv(long long value, long long divisor)
{
    const long long q = value / divisor;
    return static_cast<int>(q * divisor > value ? q - 1 : q);
}

int CeilDiv(long long value, long long divisor) { return -FloorDiv(-value, divisor); }

// The modifier keys held now.
TShiftState KeyShift()
{
    TShiftState shift;
    if (::GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (::GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (::GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

// The modifier keys and buttons a mouse message names, and Alt, which it does not.
TShiftState MouseShift(WPARAM flags)
{
    TShiftState shift;
    if (flags & MK_SHIFT)
        shift.Include(ssShift);
    if (flags & MK_CONTROL)
        shift.Include(ssCtrl);
    if (::GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    if (flags & MK_LBUTTON)
        shift.Include(ssLeft);
    if (flags & MK_RBUTTON)
        shift.Include(ssRight);
    if (flags & MK_MBUTTON)
        shift.Include(ssMiddle);
    return shift;
}

// When the message being handled was sent, in the system's milliseconds.
std::uint64_t MessageTime() { return static_cast<std::uint32_t>(::GetMessageTime()); }

// The buttons held now, as a mouse message would name them.
WPARAM HeldButtons()
{
    WPARAM flags = 0;
    const bool swapped = ::GetSystemMetrics(SM_SWAPBUTTON) != 0;
    if (::GetAsyncKeyState(swapped ? VK_RBUTTON : VK_LBUTTON) < 0)
        flags |= MK_LBUTTON;
    if (::GetAsyncKeyState(swapped ? VK_LBUTTON : VK_RBUTTON) < 0)
        flags |= MK_RBUTTON;
    if (::GetAsyncKeyState(VK_MBUTTON) < 0)
        flags |= MK_MBUTTON;
    if (::GetKeyState(VK_SHIFT) < 0)
        flags |= MK_SHIFT;
    if (::GetKeyState(VK_CONTROL) < 0)
        flags |= MK_CONTROL;
    return flags;
}

LPCWSTR SystemCursorOf(TCursor cursor)
{
    switch (cursor) {
    case crHandPoint: return IDC_HAND;
    case crIBeam: return IDC_IBEAM;
    case crNoDrop: return IDC_NO;
    default: return IDC_ARROW;
    }
}

// A picture as an icon: 32-bit pictures keep their alpha (the icon wants it straight, not
// multiplied into the colours), the others are opaque.
HICON IconOf(const TBitmap& picture)
{
    const int width = picture.Width(), height = picture.Height();
    const BITMAPINFO info = TopDownInfo(width, height);
    void* bits = nullptr;
    const HBITMAP color = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!color)
        return nullptr;
    const bool withAlpha = picture.PixelFormat() == TPixelFormat::pf32bit;
    const std::vector<TPaletteEntry> table = picture.ColorTable();
    auto* out = static_cast<pixels::Bgra*>(bits);
    for (int y = 0; y < height; ++y) {
        pixels::Bgra* row = out + static_cast<std::ptrdiff_t>(y) * width;
        pixels::ReadBgraRow(picture.ScanLine(y), 0, width, picture.PixelFormat(), table, row);
        for (int x = 0; x < width; ++x) {
            if (!withAlpha) {
                row[x] |= 0xFF000000u;
                continue;
            }
            const unsigned alpha = row[x] >> 24;
            auto straight = [alpha](unsigned channel) { return alpha ? std::min(255u, channel * 255 / alpha) : 0u; };
            const pixels::Rgba c = pixels::RgbaOf(row[x]);
            row[x] = pixels::BgraOf({static_cast<std::uint8_t>(straight(c.r)), static_cast<std::uint8_t>(straight(c.g)),
                                     static_cast<std::uint8_t>(straight(c.b)), static_cast<std::uint8_t>(alpha)});
        }
    }
    // Every pixel of the mask 0: the colour picture (with its alpha) decides alone.
    const std::vector<std::uint8_t> zeros(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 0);
    const HBITMAP mask = ::CreateBitmap(width, height, 1, 1, zeros.data());
    ICONINFO icon{};
    icon.fIcon = TRUE;
    icon.hbmMask = mask;
    icon.hbmColor = color;
    const HICON made = mask ? ::CreateIconIndirect(&icon) : nullptr;
    ::DeleteObject(color);
    if (mask)
        ::DeleteObject(mask);
    return made;
}

// The picture made for the size nearest above `side`, else the largest.
const TBitmap* PictureFor(std::span<const TBitmap* const> sizes, int side)
{
    const TBitmap* best = nullptr;
    for (const TBitmap* picture : sizes) {
        if (!picture || picture->Empty())
            continue;
        const bool fits = picture->Width() >= side;
        const bool bestFits = best && best->Width() >= side;
        if (!best || (fits && (!bestFits || picture->Width() < best->Width())) ||
            (!fits && !bestFits && picture->Width() > best->Width()))
            best = picture;
    }
    return best;
}

class FormWindow final : public WindowPeer {
public:
    FormWindow(WindowEvents& events, int dpi);
    ~FormWindow() override;
    FormWindow(const FormWindow&) = delete;
    FormWindow& operator=(const FormWindow&) = delete;

    void SetCaption(const std::string& caption) override;
    void SetIcon(std::span<const TBitmap* const> sizes) override;
    void SetBounds(int left, int top, int clientWidth, int clientHeight) override;
    void SetVisible(bool visible) override;
    void Invalidate(const TRect& rect) override;
    void SetPointerCapture(bool capture) override;
    void SetPointerShape(TCursor cursor) override;
    void SetHint(const std::string& text, const TRect& area) override;
    void SetAcceptFiles(bool accept) override;
    void KeepInWorkArea() override;

    HWND Handle() const { return FHandle; }

private:
    static void RegisterWindowClass();
    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleInput(UINT message, WPARAM wParam, LPARAM lParam, bool& handled);

    // Client pixels of the window and of the form, which differ when the display is scaled.
    int Physical(int logical) const { return FloorDiv(static_cast<long long>(logical) * FDpi, kBaseDpi); }
    int Logical(int physical) const { return FloorDiv(static_cast<long long>(physical) * kBaseDpi, FDpi); }
    TPoint LogicalPoint(int x, int y) const { return {Logical(x), Logical(y)}; }
    RECT PhysicalRect(const TRect& rect) const;
    TRect LogicalRectCovering(const RECT& rect) const;
    // The frame is the system's, drawn for the monitor's scale even where ours is fixed.
    int FrameDpi() const { return FFixedDpi ? SystemDpiOf(FHandle) : FDpi; }
    // The form's client size for the window's, kept exact where the scale rounds.
    int LogicalSize(int physical, int current) const;

    void Paint();
    void Present(::HDC dc, const TBitmap& buffer, TRect area);
    void PointerPressed(TMouseButton button, WPARAM flags, LPARAM at, bool doubleClick);
    void PointerReleased(TMouseButton button, WPARAM flags, LPARAM at);
    bool CharacterTyped(WPARAM unit, bool alt);
    void FilesDropped(HDROP drop);
    // Where the pointer is, in client pixels, and whether it is over this window's client
    // area: not over the frame, nor over another window in front.
    bool PointerOverClient(POINT& at) const;
    void CheckPointerLeft();
    // The system took the pointer from the window: the form lets go of what it held.
    void PointerTakenAway();
    // Places the frame at (left, top) around a client area of the form's size.
    void Place(int left, int top);
    void ClientResized(int width, int height);
    void DpiChanged(int dpi, const RECT& suggested);
    void ApplyCursor();
    void PlaceHintTool();
    void TrackLeave();

    WindowEvents& FEvents;
    HWND FHandle = nullptr;
    const bool FFixedDpi;
    int FDpi = kBaseDpi;
    // The form's client size, as last set or reported.
    int FClientWidth = 0;
    int FClientHeight = 0;
    // Set while the window takes the size the form asked for.
    bool FPlacing = false;
    // Set while the window is going: its last messages reach the form no more.
    bool FClosing = false;
    // The form asked to keep the pointer, and the release is our own.
    bool FCaptured = false;
    bool FReleasing = false;
    // A left press went to the form and its release has not come yet.
    bool FLeftHeld = false;
    bool FTrackingLeave = false;
    char16_t FHighSurrogate = 0;
    HCURSOR FCursor = nullptr;
    HICON FBigIcon = nullptr;
    HICON FSmallIcon = nullptr;
    HWND FTooltip = nullptr;
    std::wstring FHintText;
    TRect FHintArea;
    bool FHintToolAdded = false;
};

void FormWindow::RegisterWindowClass()
{
    static const bool registered = [] {
        INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
        ::InitCommonControlsEx(&controls);
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Double clicks arrive as such; the whole client area is ours to paint.
        windowClass.style = CS_DBLCLKS;
        // Until the window knows its form (once made), its messages get the system's handling.
        windowClass.lpfnWndProc = &FormWindow::Procedure;
        windowClass.hInstance = ::GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return ::RegisterClassExW(&windowClass) != 0;
    }();
    (void)registered;
}

FormWindow::FormWindow(WindowEvents& events, int dpi)
    : FEvents(events), FFixedDpi(dpi > 0), FDpi(dpi > 0 ? dpi : kBaseDpi)
{
    RegisterWindowClass();
    FCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    FHandle = ::CreateWindowExW(kExStyle, kWindowClass, L"", kStyle, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                                CW_USEDEFAULT, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!FHandle)
        throw std::runtime_error("Cannot create a window (error " + std::to_string(::GetLastError()) + ")");
    ::SetWindowLongPtrW(FHandle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    if (!FFixedDpi)
        FDpi = SystemDpiOf(FHandle);
}

FormWindow::~FormWindow()
{
    FClosing = true;
    if (FCaptured && ::GetCapture() == FHandle) {
        FReleasing = true;
        ::ReleaseCapture();
    }
    if (FTooltip)
        ::DestroyWindow(FTooltip);
    ::DestroyWindow(FHandle);
    for (const HICON icon : {FBigIcon, FSmallIcon})
        if (icon)
            ::DestroyIcon(icon);
}

void FormWindow::SetCaption(const std::string& caption) { ::SetWindowTextW(FHandle, WideOfAnsi(caption).c_str()); }

void FormWindow::SetIcon(std::span<const TBitmap* const> sizes)
{
    const HICON big = [&]() -> HICON {
        const TBitmap* picture = PictureFor(sizes, ::GetSystemMetrics(SM_CXICON));
        return picture ? IconOf(*picture) : nullptr;
    }();
    const HICON small = [&]() -> HICON {
        const TBitmap* picture = PictureFor(sizes, ::GetSystemMetrics(SM_CXSMICON));
        return picture ? IconOf(*picture) : nullptr;
    }();
    ::SendMessageW(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    ::SendMessageW(FHandle, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    for (const HICON icon : {FBigIcon, FSmallIcon})
        if (icon)
            ::DestroyIcon(icon);
    FBigIcon = big;
    FSmallIcon = small;
}

void FormWindow::SetBounds(int left, int top, int clientWidth, int clientHeight)
{
    FClientWidth = clientWidth;
    FClientHeight = clientHeight;
    Place(left, top);
}

void FormWindow::Place(int left, int top)
{
    // The frame the system gives a window can differ from what it computes beforehand (after a
    // change of scale, say); a second step makes up the difference. Sizes on the way are no news
    // to the form.
    const int width = Physical(FClientWidth), height = Physical(FClientHeight);
    const RECT frame = FrameFor(width, height, FrameDpi());
    FPlacing = true;
    ::SetWindowPos(FHandle, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client, outer;
    ::GetClientRect(FHandle, &client);
    if ((client.right != width || client.bottom != height) && !::IsIconic(FHandle) && !::IsZoomed(FHandle)) {
        ::GetWindowRect(FHandle, &outer);
        ::SetWindowPos(FHandle, nullptr, 0, 0, outer.right - outer.left + width - client.right,
                       outer.bottom - outer.top + height - client.bottom, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
        ::GetClientRect(FHandle, &client);
    }
    FPlacing = false;
    // Where the system would not give the size asked for, the form takes what it got.
    if (!::IsIconic(FHandle) && (client.right != width || client.bottom != height))
        ClientResized(client.right, client.bottom);
}

void FormWindow::ClientResized(int width, int height)
{
    FClientWidth = LogicalSize(width, FClientWidth);
    FClientHeight = LogicalSize(height, FClientHeight);
    FEvents.Resized(FClientWidth, FClientHeight);
}

void FormWindow::SetVisible(bool visible) { ::ShowWindow(FHandle, visible ? SW_SHOW : SW_HIDE); }

void FormWindow::Invalidate(const TRect& rect)
{
    const RECT r = PhysicalRect(rect);
    ::InvalidateRect(FHandle, &r, FALSE);
}

void FormWindow::SetPointerCapture(bool capture)
{
    FCaptured = capture;
    if (capture) {
        ::SetCapture(FHandle);
        return;
    }
    if (::GetCapture() == FHandle) {
        FReleasing = true;
        ::ReleaseCapture();
        FReleasing = false;
    }
    // While the window held the pointer, its leaving was told by the moves; whether it is
    // outside now is learnt once the form's handler has returned.
    ::PostMessageW(FHandle, kCheckPointer, 0, 0);
}

void FormWindow::SetPointerShape(TCursor cursor)
{
    FCursor = ::LoadCursorW(nullptr, SystemCursorOf(cursor));
    ApplyCursor();
}

void FormWindow::SetHint(const std::string& text, const TRect& area)
{
    FHintText = WideOfAnsi(text);
    FHintArea = area;
    PlaceHintTool();
}

void FormWindow::SetAcceptFiles(bool accept) { ::DragAcceptFiles(FHandle, accept ? TRUE : FALSE); }

void FormWindow::KeepInWorkArea()
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    RECT outer;
    if (!::GetWindowRect(FHandle, &outer) ||
        !::GetMonitorInfoW(::MonitorFromWindow(FHandle, MONITOR_DEFAULTTONEAREST), &monitor))
        return;
    const RECT& area = monitor.rcWork;
    if (outer.bottom <= area.bottom)
        return;
    const int top = std::max(area.top, outer.top - (outer.bottom - area.bottom));
    ::SetWindowPos(FHandle, nullptr, outer.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT FormWindow::PhysicalRect(const TRect& rect) const
{
    // Scaled by a fraction, the smoothing reaches a pixel beyond the rectangle's edges.
    const int margin = FDpi % kBaseDpi == 0 ? 0 : 1;
    return {Physical(rect.Left - margin), Physical(rect.Top - margin),
            CeilDiv(static_cast<long long>(rect.Right + margin) * FDpi, kBaseDpi),
            CeilDiv(static_cast<long long>(rect.Bottom + margin) * FDpi, kBaseDpi)};
}

TRect FormWindow::LogicalRectCovering(const RECT& rect) const
{
    const int margin = FDpi % kBaseDpi == 0 ? 0 : 1;
    return {Logical(rect.left) - margin, Logical(rect.top) - margin,
            CeilDiv(static_cast<long long>(rect.right) * kBaseDpi, FDpi) + margin,
            CeilDiv(static_cast<long long>(rect.bottom) * kBaseDpi, FDpi) + margin};
}

int FormWindow::LogicalSize(int physical, int current) const
{
    if (Physical(current) == physical)
        return current;
    return static_cast<int>((static_cast<long long>(physical) * kBaseDpi + FDpi / 2) / FDpi);
}

LRESULT CALLBACK FormWindow::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<FormWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self || self->FClosing)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // Nothing may unwind through the system's frames; the form guards its own handlers, and
    // anything of ours that fails is shown as they are.
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        HandleCurrentException();
        return 0;
    }
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    bool handled = true;
    const LRESULT result = HandleInput(message, wParam, lParam, handled);
    if (handled)
        return result;
    switch (message) {
    case WM_PAINT: Paint(); return 0;
    case WM_ERASEBKGND: return 1;  // the paint covers every pixel
    case WM_CLOSE: FEvents.CloseRequested(); return 0;
    case WM_SIZE:
        if (wParam != SIZE_MINIMIZED && !FPlacing)
            ClientResized(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_MOVE:
        if (!::IsIconic(FHandle)) {
            RECT frame;
            ::GetWindowRect(FHandle, &frame);
            FEvents.Moved(frame.left, frame.top);
        }
        return 0;
    case WM_ACTIVATE:
        FEvents.ActiveChanged(LOWORD(wParam) != WA_INACTIVE);
        break;  // the system gives the window the keyboard focus
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT) {
            ::SetCursor(FCursor);
            return TRUE;
        }
        break;
    case WM_CAPTURECHANGED:
        // Only a pointer the system took away counts; the form's own release is no loss.
        if (!FReleasing && FCaptured && reinterpret_cast<HWND>(lParam) != FHandle)
            PointerTakenAway();
        return 0;
    case WM_CANCELMODE:
        // A modal window opens, or the window is disabled: what the pointer was doing here ends.
        if (FCaptured || FLeftHeld)
            PointerTakenAway();
        break;  // the system's handling lets the capture go
    case WM_KILLFOCUS:
        // Another window took the keyboard in the middle of a press (Alt+Tab, the Windows key,
        // a locked screen): the press ends here, whatever the button does next.
        if (FLeftHeld)
            PointerTakenAway();
        break;
    case kCheckPointer: CheckPointerLeft(); return 0;
    case WM_DROPFILES: FilesDropped(reinterpret_cast<HDROP>(wParam)); return 0;
    case WM_DPICHANGED: DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    default: break;
    }
    return ::DefWindowProcW(FHandle, message, wParam, lParam);
}

LRESULT FormWindow::HandleInput(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
{
    switch (message) {
    case WM_MOUSEMOVE:
        TrackLeave();
        FEvents.PointerMove(LogicalPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)), MouseShift(wParam));
        return 0;
    case WM_MOUSELEAVE: {
        FTrackingLeave = false;
        // While the window holds the pointer, its moves outside tell where it went.
        if (FCaptured)
            return 0;
        POINT at;
        ::GetCursorPos(&at);
        ::ScreenToClient(FHandle, &at);
        FEvents.PointerLeave(LogicalPoint(at.x, at.y), MouseShift(HeldButtons()));
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: PointerPressed(TMouseButton::mbLeft, wParam, lParam, message == WM_LBUTTONDBLCLK); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: PointerPressed(TMouseButton::mbRight, wParam, lParam, message == WM_RBUTTONDBLCLK); return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        PointerPressed(TMouseButton::mbMiddle, wParam, lParam, message == WM_MBUTTONDBLCLK);
        return 0;
    case WM_LBUTTONUP: PointerReleased(TMouseButton::mbLeft, wParam, lParam); return 0;
    case WM_RBUTTONUP: PointerReleased(TMouseButton::mbRight, wParam, lParam); return 0;
    case WM_MBUTTONUP: PointerReleased(TMouseButton::mbMiddle, wParam, lParam); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key the form leaves goes on to the system (Alt+F4, Alt+Space).
        if (FEvents.KeyDown(static_cast<std::uint16_t>(wParam), KeyShift(), MessageTime()))
            return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (FEvents.KeyUp(static_cast<std::uint16_t>(wParam), KeyShift(), MessageTime()))
            return 0;
        break;
    case WM_CHAR: CharacterTyped(wParam, false); return 0;
    case WM_SYSCHAR:
        if (CharacterTyped(wParam, true))
            return 0;
        break;
    default: break;
    }
    handled = false;
    return 0;
}

void FormWindow::TrackLeave()
{
    if (FTrackingLeave)
        return;
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, FHandle, 0};
    FTrackingLeave = ::TrackMouseEvent(&track) != FALSE;
}

void FormWindow::PointerTakenAway()
{
    FCaptured = false;
    FLeftHeld = false;
    FEvents.CaptureLost();
}

void FormWindow::PointerPressed(TMouseButton button, WPARAM flags, LPARAM at, bool doubleClick)
{
    if (button == TMouseButton::mbLeft)
        FLeftHeld = true;
    TShiftState shift = MouseShift(flags);
    if (doubleClick)
        shift.Include(ssDouble);
    FEvents.PointerDown(button, LogicalPoint(GET_X_LPARAM(at), GET_Y_LPARAM(at)), shift);
}

void FormWindow::PointerReleased(TMouseButton button, WPARAM flags, LPARAM at)
{
    if (button == TMouseButton::mbLeft)
        FLeftHeld = false;
    FEvents.PointerUp(button, LogicalPoint(GET_X_LPARAM(at), GET_Y_LPARAM(at)), MouseShift(flags));
}

bool FormWindow::CharacterTyped(WPARAM unit, bool alt)
{
    // A character outside the first plane comes in two halves.
    const auto half = static_cast<char16_t>(unit);
    char32_t codePoint = half;
    if (half >= 0xD800 && half < 0xDC00) {
        FHighSurrogate = half;
        return false;
    }
    if (half >= 0xDC00 && half < 0xE000) {
        codePoint = FHighSurrogate ? 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (half - 0xDC00) : 0xFFFD;
    }
    FHighSurrogate = 0;
    const int ansi = Windows1252Of(codePoint);
    if (ansi < 0)
        return false;
    // A character typed with AltGr has Ctrl and Alt held, yet is no accelerator; only the
    // system's "Alt" characters are.
    TShiftState shift = KeyShift();
    if (alt)
        shift.Include(ssAlt);
    else
        shift.Exclude(ssAlt);
    return FEvents.CharTyped(static_cast<std::uint8_t>(ansi), shift);
}

void FormWindow::FilesDropped(HDROP drop)
{
    std::vector<std::string> names;
    bool leftOut = false;
    const UINT count = ::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = ::DragQueryFileW(drop, i, nullptr, 0);
        std::wstring name(length + 1, L'\0');
        ::DragQueryFileW(drop, i, name.data(), length + 1);
        name.resize(length);
        // A name that is not valid UTF-16 is left out: with U+FFFD in its place it would name
        // another file.
        std::optional<std::string> utf8 = Utf8OfWide(name);
        if (utf8)
            names.push_back(std::move(*utf8));
        else
            leftOut = true;
    }
    POINT at{};
    ::DragQueryPoint(drop, &at);
    ::DragFinish(drop);
    if (leftOut)
        ::MessageBoxW(FHandle, WideOfAnsi(kNameNotUnicode).c_str(),
                      WideOfAnsi(Application ? Application->Title() : std::string()).c_str(), MB_OK | MB_ICONERROR);
    if (!names.empty())
        FEvents.FilesDropped(LogicalPoint(at.x, at.y), names);
}

bool FormWindow::PointerOverClient(POINT& at) const
{
    POINT screen;
    ::GetCursorPos(&screen);
    at = screen;
    ::ScreenToClient(FHandle, &at);
    RECT client;
    ::GetClientRect(FHandle, &client);
    return ::WindowFromPoint(screen) == FHandle && ::PtInRect(&client, at);
}

void FormWindow::CheckPointerLeft()
{
    if (FCaptured)
        return;
    POINT at;
    if (PointerOverClient(at)) {
        TrackLeave();
        return;
    }
    FEvents.PointerLeave(LogicalPoint(at.x, at.y), MouseShift(HeldButtons()));
}

void FormWindow::Paint()
{
    PAINTSTRUCT ps;
    const ::HDC dc = ::BeginPaint(FHandle, &ps);
    if (!dc)
        return;
    if (!::IsRectEmpty(&ps.rcPaint)) {
        const TRect area = LogicalRectCovering(ps.rcPaint);
        const TBitmap& buffer = FEvents.PaintRect(area);
        Present(dc, buffer, area);
    }
    ::EndPaint(FHandle, &ps);
}

void FormWindow::Present(::HDC dc, const TBitmap& buffer, TRect area)
{
    // Whatever the back buffer does not cover (for a moment after a change of size) shows the
    // face colour.
    RECT client;
    ::GetClientRect(FHandle, &client);
    const RECT covered{0, 0, Physical(buffer.Width()), Physical(buffer.Height())};
    for (const RECT& strip : {RECT{covered.right, 0, client.right, client.bottom},
                              RECT{0, covered.bottom, std::min(covered.right, client.right), client.bottom}})
        if (strip.right > strip.left && strip.bottom > strip.top)
            ::FillRect(dc, &strip, ::GetSysColorBrush(COLOR_BTNFACE));

    // At a fractional scale the area has a pixel around what the system asked for.
    const TRect asked =
        FDpi % kBaseDpi == 0 ? area : TRect{area.Left + 1, area.Top + 1, area.Right - 1, area.Bottom - 1};
    area = IntersectRect(area, {0, 0, buffer.Width(), buffer.Height()});
    if (area.IsEmpty() || buffer.PixelFormat() != TPixelFormat::pf32bit)
        return;
    // The rows of the area, as a picture of their own whose top row is the area's.
    const BITMAPINFO info = TopDownInfo(buffer.Width(), area.Height());
    const std::uint8_t* rows = buffer.ScanLine(area.Top);
    if (FDpi == kBaseDpi) {
        ::SetDIBitsToDevice(dc, area.Left, area.Top, static_cast<DWORD>(area.Width()),
                            static_cast<DWORD>(area.Height()), area.Left, 0, 0, static_cast<UINT>(area.Height()), rows,
                            &info, DIB_RGB_COLORS);
        return;
    }
    // A whole multiple shows each pixel as a square of pixels, as sharp as at 100 %.
    if (FDpi % kBaseDpi == 0) {
        ::SetStretchBltMode(dc, COLORONCOLOR);
        const int left = Physical(area.Left), top = Physical(area.Top);
        ::StretchDIBits(dc, left, top, Physical(area.Right) - left, Physical(area.Bottom) - top, area.Left, 0,
                        area.Width(), area.Height(), rows, &info, DIB_RGB_COLORS, SRCCOPY);
        return;
    }
    // Any other scale takes the mean of what each shown pixel covers, as the Qt window does, so
    // the window looks the same on both.
    const ScaledPixels shown = ScaleForDisplay(buffer, asked, FDpi);
    if (shown.area.IsEmpty())
        return;
    const BITMAPINFO scaled = TopDownInfo(shown.area.Width(), shown.area.Height());
    ::SetDIBitsToDevice(dc, shown.area.Left, shown.area.Top, static_cast<DWORD>(shown.area.Width()),
                        static_cast<DWORD>(shown.area.Height()), 0, 0, 0, static_cast<UINT>(shown.area.Height()),
                        shown.pixels.data(), &scaled, DIB_RGB_COLORS);
}

void FormWindow::DpiChanged(int dpi, const RECT& suggested)
{
    if (FFixedDpi || dpi <= 0)
        return;
    FDpi = dpi;
    Place(suggested.left, suggested.top);
    ::InvalidateRect(FHandle, nullptr, FALSE);
    PlaceHintTool();
}

void FormWindow::ApplyCursor()
{
    POINT at;
    if (PointerOverClient(at) || ::GetCapture() == FHandle)
        ::SetCursor(FCursor);
}

void FormWindow::PlaceHintTool()
{
    if (FHintText.empty()) {
        if (FHintToolAdded) {
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = FHandle;
            tool.uId = kHintTool;
            ::SendMessageW(FTooltip, TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
            FHintToolAdded = false;
        }
        return;
    }
    if (!FTooltip) {
        FTooltip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, FHandle, nullptr,
                                     ::GetModuleHandleW(nullptr), nullptr);
        if (!FTooltip)
            return;
        // Hints keep their own line breaks and are not wrapped otherwise.
        ::SendMessageW(FTooltip, TTM_SETMAXTIPWIDTH, 0, 4096);
    }
    // The tooltip watches the window's pointer itself: it shows the text once the pointer
    // rests in the area and hides it when the pointer leaves.
    TTTOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = FHandle;
    tool.uId = kHintTool;
    tool.rect = PhysicalRect(FHintArea);
    tool.lpszText = FHintText.data();
    if (!FHintToolAdded) {
        FHintToolAdded = ::SendMessageW(FTooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) != 0;
        return;
    }
    ::SendMessageW(FTooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    ::SendMessageW(FTooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

std::unique_ptr<WindowPeer> CreateFormWindow(WindowEvents& events, int dpi)
{
    return std::make_unique<FormWindow>(events, dpi);
}

void* HandleOf(const WindowPeer* peer)
{
    const auto* window = dynamic_cast<const FormWindow*>(peer);
    return window ? window->Handle() : nullptr;
}

}  // namespace loamgraft::win32
