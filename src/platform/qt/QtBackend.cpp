/*
 * Carries the control tree's requests over to Qt: windows, dialogs, message boxes, timers,
 * clipboard and the event loop. The constructor must come first, since everything else relies on
 * the application object it makes or finds. Work handed to Post and PostAfter runs from the event
 * loop that Run enters and Quit ends.
 */
#include "QtBackend.h"

#include "QtDialogs.h"
#include "QtWindow.h"
#include "platform/ui/PlatformBackend.h"

#include <QApplication>
#include <QClipboard>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace loamgraft {

namespace {

// The cast is unchecked, so each window passed in must be a QtWindow, as CreateWindowPeer makes
// them. Null stays null and gives a dialog without an owner.
QWidget* WidgetOf(WindowPeer* window) { return window ? static_cast<QtWindow*>(window)->Widget() : nullptr; }

}  // namespace

std::unique_ptr<Backend> CreatePlatformBackend(int& argc, char** argv)
{
    return std::make_unique<QtBackend>(argc, argv);
}

void ShowStartupText(const std::string& complaints, const std::string& usage, const char* /*caption*/)
{
    // With complaints, the usage text follows them to stderr; without any, it goes to stdout.
    // fputs adds no line break, so the texts bring their own.
    std::FILE* const stream = complaints.empty() ? stdout : stderr;
    std::fputs(complaints.c_str(), stream);
    std::fputs(usage.c_str(), stream);
}

QtBackend::QtBackend(int& argc, char** argv)
{
    if (!QCoreApplication::instance())
        FOwnApplication = std::make_unique<QApplication>(argc, argv);
    // The tree ends the loop when its main form closes, whatever windows are left.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    FAnswerGuard = MakeAnswerGuard();
    // A filter on the application object sees events before their receivers do, so one guard
    // covers every dialog and box.
    QCoreApplication::instance()->installEventFilter(FAnswerGuard.get());
}

QtBackend::~QtBackend()
{
    // This runs before the members are destroyed, so an application object owned here still
    // exists.
    if (QCoreApplication* application = QCoreApplication::instance())
        application->removeEventFilter(FAnswerGuard.get());
    // Windows whose forms went while they were handling an event go now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::unique_ptr<WindowPeer> QtBackend::CreateWindowPeer(WindowEvents& events)
{
    return std::make_unique<QtWindow>(*this, events);
}

void QtBackend::SetApplicationTitle(const std::string& title)
{
    // Only the name, not Qt's display name, which window managers would add to every caption.
    QCoreApplication::setApplicationName(ToQString(title));
}

void QtBackend::Run() { QApplication::exec(); }

void QtBackend::Quit() { QCoreApplication::exit(0); }

void QtBackend::Post(std::function<void()> step)
{
    // Even at zero delay the step waits for the event loop and never runs inside this call. The
    // application object as context drops the step if that object goes first.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(step));
}

void QtBackend::PostAfter(std::chrono::milliseconds delay, std::function<void()> step)
{
    QTimer::singleShot(delay, QCoreApplication::instance(), std::move(step));
}

std::optional<std::string> QtBackend::ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options)
{
    return ExecuteQtFileDialog(WidgetOf(owner), options);
}

int QtBackend::ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    return ShowQtMessageBox(WidgetOf(owner), text, caption, flags);
}

int QtBackend::ScreenDepth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 32;
}

std::string QtBackend::ClipboardText() { return ToAnsi(QGuiApplication::clipboard()->text()); }

void QtBackend::SetClipboardText(const std::string& text) { QGuiApplication::clipboard()->setText(ToQString(text)); }

void QtBackend::Beep() { QApplication::beep(); }

}  // namespace loamgraft
