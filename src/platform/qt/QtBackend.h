#pragma once

// The window system on Linux: Qt lends the control tree its windows (QtWindow), file dialogs and
// message boxes, text through its fonts, the look of check boxes and radio buttons, and its
// event loop.

#include <memory>

#include "QtIndicators.h"
#include "QtText.h"
#include "platform/ui/Backend.h"

class QApplication;
class QObject;

namespace loamgraft {

class QtBackend final : public Backend {
public:
    // Makes Qt's application object unless one exists already (which must then outlive this
    // backend). Qt takes its own options out of the command line.
    QtBackend(int& argc, char** argv);
    ~QtBackend() override;
    QtBackend(const QtBackend&) = delete;
    QtBackend& operator=(const QtBackend&) = delete;

    std::unique_ptr<WindowPeer> CreateWindowPeer(WindowEvents& events) override;
    void SetApplicationTitle(const std::string& title) override;
    void Run() override;
    void Quit() override;
    void Post(std::function<void()> step) override;
    // Qt reads the window system's events on a thread of its own and may hand over the second
    // of two that came together a moment after the first.
    void PostAfter(std::chrono::milliseconds delay, std::function<void()> step) override;
    // Qt's own dialogs, not the desktop's, so that they look and behave the same everywhere.
    std::optional<std::string> ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options) override;
    int ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    TextRenderer& Text() override { return FText; }
    int ScreenDepth() override;
    IndicatorPainter* Indicators() override { return &FIndicators; }
    // The clipboard (CLIPBOARD on X, not the selection a middle click pastes).
    std::string ClipboardText() override;
    void SetClipboardText(const std::string& text) override;
    void Beep() override;

    // What the windows tell of the user's ways: focus frames show once the keyboard has moved
    // the focus (Tab), until the next press of a mouse button, as in Qt's own widgets.
    void KeyboardMovedFocus() { FIndicators.SetFocusFramesShown(true); }
    void PointerPressed() { FIndicators.SetFocusFramesShown(false); }

private:
    std::unique_ptr<QApplication> FOwnApplication;
    std::unique_ptr<QObject> FAnswerGuard;
    QtTextRenderer FText;
    QtIndicatorPainter FIndicators;
};

}  // namespace loamgraft
