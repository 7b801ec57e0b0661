#pragma once

// The class library's file dialogs. A dialog object only keeps its settings and the name chosen
// last; each Execute asks the backend for a modal dialog over the owner's window.

#include <string>
#include <string_view>
#include <vector>

#include "Component.h"

namespace loamgraft {

// One entry of a dialog's filter: what the user reads, and the patterns it stands for.
struct FileFilter {
    std::string description;
    // As given, separated by ";" ("*.bmp;*.tga"), which is the form Windows takes.
    std::string patterns;
    // One by one.
    std::vector<std::string> patternList;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// The entries of a filter of the class library's form, description and pattern pairs joined by
// "|" ("MVA Project (*.MVAproject)|*.MVAproject"), blanks around each part trimmed. A pair
// without a pattern is left out, and so is a description that has no pattern after it.
std::vector<FileFilter> FileFiltersOf(std::string_view filter);

class TCommonDialog : public TComponent {
public:
    // The owner (a form, or a control on one) owns the dialog; the dialog is shown over the
    // owner's window.
    explicit TCommonDialog(TComponent* owner);

    const std::string& Filter() const { return FFilter; }
    void SetFilter(const std::string& filter) { FFilter = filter; }
    // The dialog's caption; the empty title shows the system's own for the kind of dialog.
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title) { FTitle = title; }
    // The path chosen last, in the system's encoding of file names, so that every file the
    // dialog shows can be opened with it. Execute starts in its folder with it selected.
    const std::string& FileName() const { return FFileName; }
    void SetFileName(const std::string& fileName) { FFileName = fileName; }
    // Whether Execute selects FileName at the start (true) or only starts in its folder.
    bool SelectFileName() const { return FSelectFileName; }
    void SetSelectFileName(bool select) { FSelectFileName = select; }
    // Whether only the names of existing files are taken; the dialog itself refuses the others.
    bool FileMustExist() const { return FFileMustExist; }
    void SetFileMustExist(bool mustExist) { FFileMustExist = mustExist; }
    // The extension (without its dot) added to a name typed without one; empty for none.
    const std::string& DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const std::string& extension) { FDefaultExt = extension; }

    // Shows the dialog and waits. True when a name was chosen, which FileName then holds; unless
    // FileMustExist or DefaultExt say otherwise, a typed name is taken as it is, and an
    // existing file is chosen without asking whether to replace it. Raises EInvalidOperation
    // when there is no window system to ask.
    bool Execute();

protected:
    virtual bool ForSaving() const = 0;

private:
    std::string FFilter;
    std::string FTitle;
    std::string FFileName;
    bool FSelectFileName = true;
    bool FFileMustExist = false;
    std::string FDefaultExt;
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
