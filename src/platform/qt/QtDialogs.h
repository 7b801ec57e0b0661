#pragma once

// The modal windows Qt shows for the tree: file dialogs, message boxes, and the guard that keeps
// a held key from answering them.

#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/Backend.h"

class QWidget;

namespace loamgraft {

// A filter of the class library's form, description and pattern pairs joined by "|"
// ("MVA Project (*.MVAproject)|*.MVAproject"), as Qt's name filters: one per pair, with the
// patterns in brackets at the end, separated by blanks. A description that already ends in its
// patterns in brackets is not given them twice; a description without a pattern is left out.
QStringList NameFiltersOf(std::string_view filter);

// Qt's own file dialog (not the desktop's, so that it looks and behaves the same everywhere),
// modal over `owner`'s window or over nothing, as the tree asks for it.
std::optional<std::string> ExecuteQtFileDialog(QWidget* owner, const FileDialogOptions& options);

// A message box with one OK button, the icon the MB_ICON flags ask for, and its text shown as
// plain text (file names may hold what Qt would read as markup). Returns IDOK.
int ShowQtMessageBox(QWidget* owner, const std::string& text, const std::string& caption, unsigned flags);

// Watches every key of the application: while a modal dialog or box is up, only a fresh press of
// Enter or Escape reaches it, never the repeats of one held down since before.
std::unique_ptr<QObject> MakeAnswerGuard();

}  // namespace loamgraft
