#include "Win32Backend.h"

#include "Clipboard.h"
#include "FileDialogs.h"
#include "GdiDrawing.h"
#include "Unicode.h"
#include "Window.h"

#include "platform/ui/Application.h"
#include "platform/ui/PlatformBackend.h"

#include <cstdio>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

namespace loamgraft {

namespace win32 {

namespace {

// A dialog or box is answered by a fresh press of Enter or Escape, never by the repeats of one
// still held down: that key was pressed for what came before (it may have closed the previous
// dialog), and its repeats would accept each new dialog at once with the name it offers, and
// close each box unread. While one is up, every message loop of the thread drops them.
class ModalScope {
public:
    ModalScope()
    {
        if (Depth()++ == 0)
            Hook() =
                ::SetWindowsHookExW(WH_GETMESSAGE, &ModalScope::DropRepeatedAnswers, nullptr, ::GetCurrentThreadId());
    }
    ~ModalScope()
    {
        if (--Depth() == 0 && Hook()) {
            ::UnhookWindowsHookEx(Hook());
            Hook() = nullptr;
        }
    }
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    static int& Depth()
    {
        static thread_local int depth = 0;
        return depth;
    }
    static HHOOK& Hook()
    {
        static thread_local HHOOK hook = nullptr;
        return hook;
    }

    static LRESULT CALLBACK DropRepeatedAnswers(int code, WPARAM removing, LPARAM message)
    {
        if (code == HC_ACTION && removing == PM_REMOVE) {
            auto* m = reinterpret_cast<MSG*>(message);
            // Bit 30: the key was down already. The characters of Enter and Escape have the
            // keys' numbers.
            const bool answer = m->wParam == VK_RETURN || m->wParam == VK_ESCAPE;
            const bool keyOrCharacter = m->message == WM_KEYDOWN || m->message == WM_CHAR;
            if (answer && keyOrCharacter && (m->lParam & (1 << 30)))
                m->message = WM_NULL;
        }
        return ::CallNextHookEx(nullptr, code, removing, message);
    }
};

// Steps posted to the event loop wait in a queue of their own; a message to a window of the
// backend's (never seen by the user) tells the loop that one is due. A window and not the thread
// itself takes it, so that the loops of dialogs and boxes run the steps too instead of dropping
// the message.
class StepQueue {
public:
    StepQueue()
    {
        static const bool registered = [] {
            WNDCLASSEXW windowClass{};
            windowClass.cbSize = sizeof windowClass;
            windowClass.lpfnWndProc = &StepQueue::Procedure;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            windowClass.lpszClassName = kClass;
            return ::RegisterClassExW(&windowClass) != 0;
        }();
        (void)registered;
        FWindow = ::CreateWindowExW(0, kClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, ::GetModuleHandleW(nullptr),
                                    nullptr);
        if (FWindow)
            ::SetWindowLongPtrW(FWindow, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~StepQueue()
    {
        if (FWindow)
            ::DestroyWindow(FWindow);
    }
    StepQueue(const StepQueue&) = delete;
    StepQueue& operator=(const StepQueue&) = delete;

    void Post(std::function<void()> step)
    {
        if (!FWindow || !step)
            return;
        FSteps.push_back(std::move(step));
        if (!::PostMessageW(FWindow, kRunStep, 0, 0))
            FSteps.pop_back();
    }

    // The backend's own window, never shown.
    HWND Window() const { return FWindow; }

private:
    static constexpr wchar_t kClass[] = L"LoamgraftSteps";
    static constexpr UINT kRunStep = WM_APP + 1;

    static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = reinterpret_cast<StepQueue*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != kRunStep || !self)
            return ::DefWindowProcW(window, message, wParam, lParam);
        // One message a step, so the steps keep their order among everything else that waits.
        if (self->FSteps.empty())
            return 0;
        std::function<void()> step = std::move(self->FSteps.front());
        self->FSteps.pop_front();
        // Nothing may unwind through the system's frames.
        CallGuarded(step);
        return 0;
    }

    HWND FWindow = nullptr;
    std::deque<std::function<void()>> FSteps;
};

UINT MessageBoxStyleOf(unsigned flags, bool owned)
{
    // One OK button and the icon asked for. A box without an owner still keeps the user from the
    // program's windows until it is answered.
    return (flags & MB_ICONMASK) | MB_OK | (owned ? 0 : MB_TASKMODAL);
}

class Win32Backend final : public Backend {
public:
    explicit Win32Backend(int dpi)
        : FDpi(dpi), FCom(SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)))
    {}
    ~Win32Backend() override
    {
        if (FCom)
            ::CoUninitialize();
    }

    std::unique_ptr<WindowPeer> CreateWindowPeer(WindowEvents& events) override
    {
        return CreateFormWindow(events, FDpi);
    }

    // The system names a program by its windows' captions; there is nothing else to tell it.
    void SetApplicationTitle(const std::string&) override {}

    void Run() override
    {
        FQuit = false;
        MSG message;
        while (!FQuit) {
            const BOOL got = ::GetMessageW(&message, nullptr, 0, 0);
            if (got <= 0)
                break;  // WM_QUIT, or no message queue left
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
        FQuit = false;
    }

    void Quit() override
    {
        FQuit = true;
        // Wakes the loop should it be waiting; inside a handler, the loop ends once it returns.
        ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
    }

    void Post(std::function<void()> step) override { FSteps.Post(std::move(step)); }

    std::optional<std::string> ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options) override
    {
        const ModalScope modal;
        return ShowFileDialog(HandleOf(owner), options);
    }

    int ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags) override
    {
        const ModalScope modal;
        const auto window = static_cast<HWND>(HandleOf(owner));
        ::MessageBoxW(window, WideOfAnsi(text).c_str(), WideOfAnsi(caption).c_str(), MessageBoxStyleOf(flags, window));
        return IDOK;
    }

    TextRenderer& Text() override { return FText; }

    int ScreenDepth() override
    {
        const ::HDC screen = ::GetDC(nullptr);
        const int depth = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
        ::ReleaseDC(nullptr, screen);
        return depth;
    }

    IndicatorPainter* Indicators() override { return &FIndicators; }

    std::string ClipboardText() override { return ReadClipboardText(); }
    // The backend's own window owns what the program puts on the clipboard, so that it stays
    // there while forms come and go.
    void SetClipboardText(const std::string& text) override { WriteClipboardText(FSteps.Window(), text); }
    void Beep() override { ::MessageBeep(MB_OK); }

    // The C runtime hands the program its arguments in the system's code page, which need not
    // hold every letter of a file name; they are taken again, as UTF-16, from the command line
    // the process was started with, and given on as UTF-8 like every file name inside, kept as
    // long as the backend is. Only where both split the command line alike; otherwise the
    // runtime's words stay. A word that is not valid UTF-16 is left out, and a box says so: with
    // U+FFFD in its place it would name another file.
    void TakeArguments(int& argc, char** argv)
    {
        int count = 0;
        LPWSTR* wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
        if (!wide)
            return;
        if (count == argc) {
            bool leftOut = false;
            for (int i = 0; i < count; ++i) {
                std::optional<std::string> word = Utf8OfWide(wide[i]);
                if (word)
                    FArguments.push_back(std::move(*word));
                else
                    leftOut = true;
            }
            argc = static_cast<int>(FArguments.size());
            for (int i = 0; i < argc; ++i)
                argv[i] = FArguments[static_cast<std::size_t>(i)].data();
            argv[argc] = nullptr;
            if (leftOut)
                ::MessageBoxW(nullptr, WideOfAnsi(kNameNotUnicode).c_str(),
                              std::filesystem::path(wide[0]).stem().wstring().c_str(), MB_OK | MB_ICONERROR);
        }
        ::LocalFree(wide);
    }

private:
    int FDpi;
    bool FCom;
    bool FQuit = false;
    GdiTextRenderer FText;
    SystemIndicatorPainter FIndicators;
    StepQueue FSteps;
    std::vector<std::string> FArguments;
};

}  // namespace

}  // namespace win32

std::unique_ptr<Backend> CreateWin32Backend(int dpi) { return std::make_unique<win32::Win32Backend>(dpi); }

std::unique_ptr<Backend> CreatePlatformBackend(int& argc, char** argv)
{
    auto backend = std::make_unique<win32::Win32Backend>(0);
    backend->TakeArguments(argc, argv);
    return backend;
}

void ShowStartupText(const std::string& complaints, const std::string& usage, const char* caption)
{
    // A window program gets standard handles only where its starter gave it some: a redirection,
    // a pipe, or a console program such as wine's loader that passes its own on.
    const bool error = !complaints.empty();
    const HANDLE stream = ::GetStdHandle(error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    if (stream && stream != INVALID_HANDLE_VALUE && ::GetFileType(stream) != FILE_TYPE_UNKNOWN) {
        std::FILE* const out = error ? stderr : stdout;
        std::fputs(complaints.c_str(), out);
        std::fputs(usage.c_str(), out);
        return;
    }
    // The box wraps its text itself: the usage's lines, broken for a terminal, join up within
    // their paragraphs. Each complaint keeps its line.
    std::string text = complaints;
    if (error)
        text += '\n';
    for (std::size_t i = 0; i < usage.size(); ++i) {
        const bool inParagraph =
            usage[i] == '\n' && i > 0 && usage[i - 1] != '\n' && i + 1 < usage.size() && usage[i + 1] != '\n';
        text += inParagraph ? ' ' : usage[i];
    }
    ::MessageBoxW(nullptr, win32::WideForShowing(text).c_str(), win32::WideForShowing(caption).c_str(),
                  MB_OK | MB_SETFOREGROUND | (error ? MB_ICONERROR : MB_ICONINFORMATION));
}

void* NativeWindowOf(const WindowPeer* peer) { return win32::HandleOf(peer); }

}  // namespace loamgraft
