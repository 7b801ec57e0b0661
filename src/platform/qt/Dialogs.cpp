/*
 * Runs a modal QFileDialog built anew from the stored title, filter and file name, and keeps the
 * name the user accepts. Execute has the filter turned into Qt's form first, since an empty list
 * leaves Qt's own default in place. The file name is decoded from the system's bytes on the way in
 * and encoded again on the way out; a cancelled dialog leaves it as it was.
 */
#include "Dialogs.h"

#include "QtText.h"

#include <QFile>
#include <QFileDialog>
#include <QWidget>

#include <vector>

namespace loamgraft {

namespace {

// The parts are views into the caller's text, which must outlive them. An empty text still gives
// one empty part, and "a|" gives "a" and "".
std::vector<std::string_view> SplitAtBars(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t bar = text.find('|');
        parts.push_back(text.substr(0, bar));
        if (bar == std::string_view::npos)
            return parts;
        text.remove_prefix(bar + 1);
    }
}

}  // namespace

QStringList NameFiltersOf(std::string_view filter)
{
    QStringList out;
    const std::vector<std::string_view> parts = SplitAtBars(filter);
    // Stops before a last part without a partner: "A|*.a|B" splits into three parts but gives one
    // filter.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = ToQString(parts[i]).trimmed();
        const QString patterns = ToQString(parts[i + 1]).trimmed();
        if (patterns.isEmpty())
            continue;
        // Qt takes the patterns from the last brackets, separated by blanks, not by ";".
        const QString qtPatterns = patterns.split(u';', Qt::SkipEmptyParts).join(u' ');
        QString shown = description;
        // Either spelling of the patterns may end the description: "Pics (*.a;*.b)" loses its tail
        // at the first try and comes out as "Pics (*.a *.b)".
        for (const QString& given : {patterns, qtPatterns}) {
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

TCommonDialog::TCommonDialog(QWidget* owner) : QObject(owner) {}

bool TCommonDialog::Execute()
{
    // The cast relies on the parent being the QWidget given to the constructor.
    auto* owner = static_cast<QWidget*>(parent());
    QFileDialog dialog(owner ? owner->window() : nullptr);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(ForSaving() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A name that does not exist is taken too; whoever opens it reports the failure.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!FTitle.empty())
        dialog.setWindowTitle(WindowTitleOf(FTitle));
    const QStringList filters = NameFiltersOf(FFilter);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!FFileName.empty())
        dialog.selectFile(QFile::decodeName(FFileName.c_str()));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FFileName = QFile::encodeName(chosen.first()).toStdString();
    return true;
}

}  // namespace loamgraft
