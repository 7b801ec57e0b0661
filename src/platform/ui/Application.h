#pragma once

// The application object: installs the window system's services, makes the forms, runs the
// event loop, and is where every error raised inside an event handler ends up, shown in the
// platform's error box.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Component.h"
#include "platform/graphics/Gdi.h"
#include "platform/bytes/MessageBox.h"
#include "platform/bytes/Services.h"

namespace loamgraft {

class Backend;
class TForm;
class TextRenderer;

class TApplication {
public:
    // An application on `backend`, which becomes the backend forms open their windows with and
    // must outlive the application. The title starts as the program's file name without its
    // folder and extension (argv[0]).
    TApplication(Backend& backend, int argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Installs the backend's services for everybody: MessageBoxA shows its message boxes, and
    // the canvases draw text and learn the screen's depth through it. The application's end
    // puts back what was there.
    void Initialize();

    // Shown where the system names the program, and as the caption of the error box.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);

    // Makes a form (with no owner) and keeps it until the application ends; the first one made
    // is the main form.
    template <typename TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        auto* form = new TFormClass(nullptr);
        reference = form;
        AddForm(form);
    }
    TForm* MainForm() const { return FForms.empty() ? nullptr : FForms.front().Get(); }

    // Shows the main form and runs the event loop until it closes (at once when it closed
    // already). Returns the exit code.
    int Run();
    // Raised once, from the event loop once it runs with the main form shown: the place for
    // work that may bring dialogs or boxes over the window, such as opening files named at
    // start.
    std::function<void()> OnStart;
    // Ends Run once the handler running now returns.
    void Terminate();
    bool Terminated() const { return FTerminated; }

    // Shows the error being handled (call inside a catch block) in the error box.
    void HandleException();
    // The error box: the title as caption, a stop icon, one OK button, over the main form.
    void ShowException(const std::string& message);

private:
    void AddForm(TForm* form);

    Backend& FBackend;
    // The backend as the services' from the start; its text, screen and boxes once initialized.
    std::optional<ServicesScope> FWindowSystem;
    std::string FTitle;
    std::vector<ComponentPointer<TForm>> FForms;
    bool FTerminated = false;
    bool FRunning = false;
    bool FInitialized = false;
    std::optional<ServicesScope> FSystem;
};

// The one application object, while it exists.
inline TApplication* Application = nullptr;

// The text the error box shows for a message: with "." added when its last character sorts
// after ".".
std::string ErrorBoxText(const std::string& message);

// Shows the error being handled, through the application object, or with the program's name as
// caption when there is none. Call inside a catch block.
void HandleCurrentException();

// Runs an event handler; an error it raises is shown instead of passing into the window
// system's event loop.
template <typename Action>
void CallGuarded(Action&& action)
{
    try {
        action();
    } catch (...) {
        HandleCurrentException();
    }
}

}  // namespace loamgraft
