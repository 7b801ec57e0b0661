#include "Application.h"

#include "Controls.h"
#include "QtText.h"
#include "platform/core/Errors.h"
#include "platform/core/Gdi.h"
#include "platform/core/MessageBox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QScreen>
#include <QStringDecoder>
#include <QTimer>

#include <array>
#include <functional>
#include <new>
#include <utility>

namespace loamgraft {

namespace {

// Typed characters become CM_DIALOGCHAR for the controls of the active window: with Alt always,
// otherwise when the focus is on nothing that takes text.
class DialogCharFilter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        if (text.size() != 1 || text[0].unicode() < 0x20)
            return false;
        QWidget* focus = QApplication::focusWidget();
        const bool alt = key->modifiers().testFlag(Qt::AltModifier);
        if (!alt && focus && focus->testAttribute(Qt::WA_InputMethodEnabled))
            return false;
        const std::string ansi = ToAnsi(text);
        QWidget* window = static_cast<QWidget*>(watched)->window();
        // A click that raised an error has been answered; the key goes no further.
        bool handled = true;
        CallGuarded([&] { handled = DispatchDialogChar(window, static_cast<unsigned char>(ansi[0])); });
        return handled;
    }
};

// A dialog or box is answered by a fresh press of Enter or Escape, never by the repeats of one
// still held down: that key was pressed for what came before (it may have closed the previous
// dialog, and its release may have gone astray with that dialog's window), and its repeats would
// accept each new dialog at once with the name it offers, and close each box unread.
//
// NOTE: the X server repeats a held key as a release and a press with one timestamp, and Qt
// marks such a press as a repeat only when it finds the press already queued behind the
// release; the timestamps tell every repeat.
class RepeatedAnswerFilter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const int answer = AnswerKeyOf(key->key());
        if (answer < 0)
            return false;
        if (event->type() == QEvent::KeyRelease) {
            FLastRelease[answer] = key->timestamp();
            return false;
        }
        const bool repeat = key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == FLastRelease[answer]);
        return repeat && QApplication::activeModalWidget();
    }

private:
    // 0 for Return and Enter, 1 for Escape, -1 for the other keys.
    static int AnswerKeyOf(int key)
    {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 0;
        case Qt::Key_Escape: return 1;
        default: return -1;
        }
    }

    // When each answering key was last let go (the window system's milliseconds).
    std::array<quint64, 2> FLastRelease{};
};

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & 0xF0) {
    case 0x10: return QMessageBox::Critical;
    case 0x20: return QMessageBox::Question;
    case 0x30: return QMessageBox::Warning;
    case 0x40: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// Error messages name files in the system's encoding (UTF-8), while the boxes take the program's
// 8-bit texts: a name that is valid UTF-8 is carried over, characters the code page lacks as "?".
// Anything else stays as it is.
std::string AnsiOfSystemText(const std::string& text)
{
    QStringDecoder decode(QStringDecoder::Utf8);
    const QString decoded = decode(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    return decode.hasError() ? text : ToAnsi(decoded);
}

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

}  // namespace

TApplication::TApplication(int& argc, char** argv)
{
    if (!QCoreApplication::instance())
        FOwnApplication = std::make_unique<QApplication>(argc, argv);
    if (argc > 0 && argv[0])
        FTitle = QFileInfo(QString::fromLocal8Bit(argv[0])).completeBaseName().toStdString();
    Application = this;
}

TApplication::~TApplication()
{
    for (QPointer<QWidget>& form : FForms)
        delete form.data();
    FForms.clear();
    for (const std::unique_ptr<QObject>& filter : {std::cref(FKeyFilter), std::cref(FRepeatFilter)})
        if (filter.get() && QCoreApplication::instance())
            QCoreApplication::instance()->removeEventFilter(filter.get());
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
    InstallQtDrawing();
    InstallQtMessageBox();
    if (!FKeyFilter) {
        FKeyFilter = std::make_unique<DialogCharFilter>();
        QCoreApplication::instance()->installEventFilter(FKeyFilter.get());
    }
    if (!FRepeatFilter) {
        FRepeatFilter = std::make_unique<RepeatedAnswerFilter>();
        QCoreApplication::instance()->installEventFilter(FRepeatFilter.get());
    }
}

void TApplication::SetTitle(const std::string& title)
{
    FTitle = title;
    // Only the name, not Qt's display name, which window managers would add to every caption.
    QCoreApplication::setApplicationName(ToQString(title));
}

void TApplication::AddForm(QWidget* form) { FForms.emplace_back(form); }

int TApplication::Run()
{
    if (QWidget* main = MainForm())
        main->show();
    if (OnStart)
        QTimer::singleShot(0, QCoreApplication::instance(), [this] {
            const std::function<void()> start = std::exchange(OnStart, nullptr);
            if (start)
                CallGuarded(start);
        });
    return QApplication::exec();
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
    if (Application) {
        Application->HandleException();
        return;
    }
    MessageBoxA(nullptr, ErrorBoxText(MessageOfCurrentException()), ToAnsi(QCoreApplication::applicationName()),
                MB_OK | MB_ICONERROR);
}

void InstallQtDrawing()
{
    static QtTextRenderer renderer;
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    SetTextRenderer(&renderer);
    SetDisplayDepthQuery([] {
        const QScreen* screen = QGuiApplication::primaryScreen();
        return screen ? screen->depth() : 32;
    });
}

void InstallQtMessageBox()
{
    SetMessageBoxHandler([](void* owner, const std::string& text, const std::string& caption, unsigned flags) {
        QMessageBox box(IconOf(flags), WindowTitleOf(caption), ToQString(text), QMessageBox::Ok,
                        static_cast<QWidget*>(owner));
        // The texts name files, which may hold anything; none of it is markup.
        box.setTextFormat(Qt::PlainText);
        box.exec();
        return IDOK;
    });
}

}  // namespace loamgraft
