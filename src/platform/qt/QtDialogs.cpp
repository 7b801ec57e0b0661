#include "QtDialogs.h"

#include "QtText.h"
#include "platform/bytes/MessageBox.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>

#include <array>

namespace loamgraft {

namespace {

QMessageBox::Icon IconOf(unsigned flags)
{
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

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
            FLastRelease[static_cast<std::size_t>(answer)] = key->timestamp();
            return false;
        }
        const bool repeat = key->isAutoRepeat() || (key->timestamp() != 0 &&
                                                    key->timestamp() == FLastRelease[static_cast<std::size_t>(answer)]);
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

}  // namespace

QStringList NameFiltersOf(std::string_view filter)
{
    QStringList out;
    for (const FileFilter& entry : FileFiltersOf(filter)) {
        // Qt takes the patterns from the last brackets, separated by blanks, not by ";".
        QStringList patternList;
        for (const std::string& pattern : entry.patternList)
            patternList << ToQString(pattern);
        const QString qtPatterns = patternList.join(u' ');
        QString shown = ToQString(entry.description);
        for (const QString& given : {ToQString(entry.patterns), qtPatterns}) {
            const QString tail = "(" + given + ")";
            if (shown.endsWith(tail)) {
                shown.chop(tail.size());
                shown = shown.trimmed();
                break;
            }
        }
        out << (shown.isEmpty() ? qtPatterns : shown + " (" + qtPatterns + ")");
    }
    return out;
}

std::optional<std::string> ExecuteQtFileDialog(QWidget* owner, const FileDialogOptions& options)
{
    QFileDialog dialog(owner ? owner->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(options.forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Unless only existing files will do, a name that does not exist is taken too; whoever
    // opens it reports the failure. Otherwise the dialog refuses it and stays open.
    dialog.setFileMode(options.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    if (!options.defaultExtension.empty())
        dialog.setDefaultSuffix(ToQString(options.defaultExtension));
    if (!options.title.empty())
        dialog.setWindowTitle(WindowTitleOf(options.title));
    const QStringList filters = NameFiltersOf(options.filter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!options.fileName.empty()) {
        const QString name = QFile::decodeName(options.fileName.c_str());
        if (options.selectFileName)
            dialog.selectFile(name);
        else
            dialog.setDirectory(QFileInfo(name).absolutePath());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    return QFile::encodeName(chosen.first()).toStdString();
}

int ShowQtMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags)
{
    QMessageBox box(IconOf(flags), WindowTitleOf(caption), ToQString(text), QMessageBox::Ok, owner);
    // The texts name files, which may hold anything; none of it is markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
    return IDOK;
}

std::unique_ptr<QObject> MakeAnswerGuard() { return std::make_unique<RepeatedAnswerFilter>(); }

}  // namespace loamgraft
