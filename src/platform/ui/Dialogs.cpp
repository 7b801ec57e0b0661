/*
 * Turns a filter string into description and pattern entries, and runs a modal file dialog through
 * the current backend. Execute copies the dialog's settings into a FileDialogOptions, passes it on
 * with the owner's window, and stores the chosen name, which the next Execute then starts from.
 */
#include "Dialogs.h"

#include "Backend.h"
#include "Forms.h"
#include "platform/bytes/Errors.h"

#include <optional>

namespace loamgraft {

namespace {

// The parts are views into `text`, so its characters must outlive them. Empty parts are kept:
// "a||b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string_view> SplitAt(std::string_view text, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t at = text.find(separator);
        parts.push_back(text.substr(0, at));
        if (at == std::string_view::npos)
            return parts;
        text.remove_prefix(at + 1);
    }
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// The window a dialog of `owner` is shown over: the owner's form's, if it has one yet.
WindowPeer* WindowOf(TComponent* owner)
{
    for (TComponent* c = owner; c; c = c->Owner())
        if (auto* control = dynamic_cast<TControl*>(c))
            if (TForm* form = GetParentForm(control))
                return form->Peer();
    return nullptr;
}

}  // namespace

std::vector<FileFilter> FileFiltersOf(std::string_view filter)
{
    std::vector<FileFilter> out;
    const std::vector<std::string_view> parts = SplitAt(filter, '|');
    // Needing i + 1 in range drops a description at the end: "A|*.a|B" has three parts, and the
    // loop stops at i = 2.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        FileFilter entry;
        entry.description = Trimmed(parts[i]);
        entry.patterns = Trimmed(parts[i + 1]);
        // "*.bmp; ;*.tga" gives two patterns here, while `patterns` keeps the text as it was.
        for (std::string_view pattern : SplitAt(entry.patterns, ';'))
            if (!Trimmed(pattern).empty())
                entry.patternList.emplace_back(Trimmed(pattern));
        if (!entry.patternList.empty())
            out.push_back(std::move(entry));
    }
    return out;
}

TCommonDialog::TCommonDialog(TComponent* owner) : TComponent(owner) {}

bool TCommonDialog::Execute()
{
    Backend* backend = CurrentBackend();
    if (!backend)
        throw EInvalidOperation("No window system to show a file dialog");
    FileDialogOptions options;
    options.forSaving = ForSaving();
    options.title = FTitle;
    options.filter = FFilter;
    options.fileName = FFileName;
    options.selectFileName = FSelectFileName;
    options.mustExist = FFileMustExist;
    options.defaultExtension = FDefaultExt;
    const std::optional<std::string> chosen = backend->ExecuteFileDialog(WindowOf(Owner()), options);
    // Without a choice FFileName keeps its earlier value.
    if (!chosen)
        return false;
    FFileName = *chosen;
    return true;
}

}  // namespace loamgraft
