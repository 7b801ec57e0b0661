#pragma once

// The application object: sets up the platform, makes the forms, runs the event loop, and is
// where every error raised inside an event handler ends up, shown in the platform's error box.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QApplication;
class QObject;

namespace loamgraft {

class TApplication {
public:
    // Makes Qt's application object unless one exists already.
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Installs the platform's services: message boxes on QMessageBox, text through Qt's fonts,
    // the screen's depth, accelerator keys for the controls, and dialogs and boxes that only a
    // fresh Enter or Escape answers, not the repeats of a key held down.
    void Initialize();

    // Shown on the task bar and as the caption of the error box.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);

    // Makes a form (a top-level widget, constructed with no parent) and keeps it until the
    // application ends; the first one made is the main form.
    template <typename TFormClass>
    void CreateForm(TFormClass*& reference)
    {
        auto* form = new TFormClass(nullptr);
        reference = form;
        AddForm(form);
    }
    QWidget* MainForm() const { return FForms.empty() ? nullptr : FForms.front().data(); }

    // Shows the main form and runs the event loop until it closes. Returns the exit code.
    int Run();
    // Raised once, when the event loop runs with the main form shown: the place for work that
    // may bring dialogs or boxes over the window, such as opening files named at start.
    std::function<void()> OnStart;

    // Shows the error being handled (call inside a catch block) in the error box.
    void HandleException();
    // The error box: the title as caption, a stop icon, one OK button.
    void ShowException(const std::string& message);

private:
    void AddForm(QWidget* form);

    std::unique_ptr<QApplication> FOwnApplication;
    std::string FTitle;
    std::vector<QPointer<QWidget>> FForms;
    std::unique_ptr<QObject> FKeyFilter;
    std::unique_ptr<QObject> FRepeatFilter;
};

// The one application object, while it exists.
inline TApplication* Application = nullptr;

// The text the error box shows for a message: with "." added when its last character sorts
// after ".".
std::string ErrorBoxText(const std::string& message);

// Shows the error being handled, through the application object, or with the program's name as
// caption when there is none. Call inside a catch block.
void HandleCurrentException();

// Runs an event handler; an error it raises is shown instead of passing into Qt's event loop.
template <typename Action>
void CallGuarded(Action&& action)
{
    try {
        action();
    } catch (...) {
        HandleCurrentException();
    }
}

// The platform's services that drawing needs: text through Qt's fonts and the screen's depth.
// Controls install them when the first one is made; installing again changes nothing.
void InstallQtDrawing();
// MessageBoxA shown as a QMessageBox with one OK button.
void InstallQtMessageBox();

}  // namespace loamgraft
