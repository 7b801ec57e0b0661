#pragma once

// The class library's file dialogs on QFileDialog. A dialog object only keeps its settings and
// the name chosen last; each Execute shows a new QFileDialog, modal over the owner's window.
// They are Qt's own dialogs, not the desktop's, so they look and behave the same everywhere
// and can be answered by a test.

#include <QObject>
#include <QStringList>

#include <string>
#include <string_view>

#include "platform/core/Classes.h"

class QWidget;

namespace loamgraft {

// A filter of the class library's form, description and pattern pairs joined by "|"
// ("MVA Project (*.MVAproject)|*.MVAproject"), as Qt's name filters: one per pair, with the
// patterns in brackets at the end, separated by blanks. A description that already ends in its
// patterns in brackets is not given them twice; a description without a pattern is left out.
QStringList NameFiltersOf(std::string_view filter);

class TCommonDialog : public QObject, public TObject {
public:
    // The owner (a form) owns the dialog; the dialog is shown over the owner's window.
    explicit TCommonDialog(QWidget* owner);

    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& filter) { FFilter = filter; }
    // The dialog's caption; the empty title shows Qt's own for the kind of dialog.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    // The path chosen last, in the system's encoding of file names, so that every file the
    // dialog shows can be opened with it. Execute starts in its folder with it selected.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }

    // Shows the dialog and waits. True when a name was chosen, which FileName then holds;
    // whether that file exists is not tested (a typed name is taken as it is, with no extension
    // added), and an existing file is chosen without asking whether to replace it.
    bool Execute();

protected:
    virtual bool ForSaving() const = 0;

private:
    std::string FFilter;
    std::string FTitle;
    std::string FFileName;
};

class TOpenDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;

protected:
    bool ForSaving() const override { return false; }
};

class TSaveDialog : public TCommonDialog {
public:
    using TCommonDialog::TCommonDialog;

protected:
    bool ForSaving() const override { return true; }
};

}  // namespace loamgraft
