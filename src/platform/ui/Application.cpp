#include "Application.h"

#include "Backend.h"
#include "Forms.h"
#include "platform/bytes/AnsiText.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/Services.h"
#include "platform/graphics/TextLayout.h"

#include <filesystem>
#include <new>
#include <optional>
#include <utility>

namespace loamgraft {

namespace {

// The caption of error boxes shown while there is no application object: the title the last
// one had.
std::string& LastTitle()
{
    static std::string title = "Error";
    return title;
}

// Error messages name files in the system's encoding (UTF-8), while the boxes take the program's
// 8-bit texts.
std::string AnsiOfSystemText(const std::string& text) { return Windows1252OfUtf8(text); }

std::string MessageOfCurrentException()
{
    try {
        throw;
    } catch (const Exception& e) {
        return AnsiOfSystemText(e.Message());
    } catch (const std::bad_alloc&) {
        return EOutOfMemory().Message();
    } catch (const std::exception& e) {
        return AnsiOfSystemText(e.what());
    } catch (...) {
        return "Unknown error";
    }
}

std::string TitleOf(int argc, char** argv)
{
    if (argc < 1 || !argv[0])
        return {};
    return std::filesystem::path(argv[0]).stem().string();
}

}  // namespace

TApplication::TApplication(Backend& backend, int argc, char** argv)
    : FBackend(backend), FWindowSystem(std::in_place, [&backend](Services& s) { s.backend = &backend; }),
      FTitle(TitleOf(argc, argv))
{
    Application = this;
    if (!FTitle.empty())
        LastTitle() = FTitle;
}

TApplication::~TApplication()
{
    // The last made goes first, the main form last.
    while (!FForms.empty()) {
        delete FForms.back().Get();
        FForms.pop_back();
    }
    // The services go back to what they were before: first those Initialize set, then the
    // backend.
    FSystem.reset();
    FWindowSystem.reset();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    if (FInitialized)
        return;
    FInitialized = true;
    Backend& backend = FBackend;
    FSystem.emplace([&backend](Services& s) {
        s.text = &backend.Text();
        s.displayDepth = [&backend] { return backend.ScreenDepth(); };
        // The owner a box is given is the form it belongs to, or null.
        s.messageBox = [&backend](void* owner, const std::string& text, const std::string& caption, unsigned flags) {
            const TForm* form = static_cast<const TForm*>(owner);
            return backend.ShowMessageBox(form ? form->Peer() : nullptr, text, caption, flags);
        };
    });
}

void TApplication::SetTitle(const std::string& title)
{
    FTitle = title;
    LastTitle() = title;
    FBackend.SetApplicationTitle(title);
}

void TApplication::AddForm(TForm* form) { FForms.emplace_back(form); }

int TApplication::Run()
{
    TForm* main = MainForm();
    if (!main || FTerminated)
        return 0;
    CallGuarded([main] { main->Show(); });
    if (FTerminated)
        return 0;
    // The step holds the handler itself, not the application, which may be gone by the time a
    // loop runs it.
    if (OnStart)
        FBackend.Post([start = std::exchange(OnStart, nullptr)] { CallGuarded(start); });
    FRunning = true;
    FBackend.Run();
    FRunning = false;
    return 0;
}

void TApplication::Terminate()
{
    FTerminated = true;
    if (FRunning)
        FBackend.Quit();
}

void TApplication::HandleException() { ShowException(MessageOfCurrentException()); }

void TApplication::ShowException(const std::string& message)
{
    MessageBoxA(MainForm(), ErrorBoxText(message), FTitle, MB_OK | MB_ICONERROR);
}

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + ".";
    return message;
}

void HandleCurrentException()
{
    // An error while showing the error has nowhere left to go.
    try {
        if (Application) {
            Application->HandleException();
            return;
        }
        MessageBoxA(nullptr, ErrorBoxText(MessageOfCurrentException()), LastTitle(), MB_OK | MB_ICONERROR);
    } catch (...) {
    }
}

}  // namespace loamgraft
