#include "FileDialogs.h"

#include "Unicode.h"

#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <string_view>
#include <filesystem>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>
#include <commdlg.h>
#include <cderr.h>

namespace loamgraft::win32 {

namespace {

// Room for the longest path the system takes.
constexpr std::size_t kNameRoom = 32768;

// Gives an extension that matches the default one but for the case of its letters the default's
// spelling: some systems' dialogs add the default in lower case ("gui_dem.mvaproject"), and a
// user who typed it so means the same file, on a file system that ignores case.
void SpellDefaultExtension(std::vector<wchar_t>& name, const std::wstring& extension)
{
    const std::size_t length = std::wstring_view(name.data()).size();
    if (extension.empty() || length <= extension.size() || name[length - extension.size() - 1] != L'.')
        return;
    wchar_t* tail = name.data() + length - extension.size();
    const auto lower = [](wchar_t c) { return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + 32) : c; };
    for (std::size_t i = 0; i < extension.size(); ++i)
        if (lower(tail[i]) != lower(extension[i]))
            return;
    std::copy(extension.begin(), extension.end(), tail);
}

}  // namespace

std::wstring DialogFilterOf(std::string_view filter)
{
    std::wstring out;
    for (const FileFilter& entry : FileFiltersOf(filter)) {
        std::string patterns;
        for (const std::string& pattern : entry.patternList)
            patterns += (patterns.empty() ? "" : ";") + pattern;
        out += WideOfAnsi(entry.description.empty() ? patterns : entry.description);
        out += L'\0';
        out += WideOfAnsi(patterns);
        out += L'\0';
    }
    if (!out.empty())
        out += L'\0';
    return out;
}

std::optional<std::string> ShowFileDialog(void* owner, const FileDialogOptions& options)
{
    const std::wstring filter = DialogFilterOf(options.filter);
    const std::wstring title = WideOfAnsi(options.title);
    // The dialog starts in the folder of the name given, with the name itself selected unless
    // the options say otherwise.
    const std::filesystem::path given(WideOfUtf8Name(options.fileName).value_or(std::wstring()));
    const std::wstring folder = given.has_parent_path() ? given.parent_path().wstring() : std::wstring();
    std::wstring start = options.selectFileName ? given.filename().wstring() : std::wstring();
    const std::wstring extension = WideOfAnsi(options.defaultExtension);
    std::vector<wchar_t> name(kNameRoom, L'\0');

    for (int attempt = 0; attempt < 2; ++attempt) {
        std::fill(name.begin(), name.end(), L'\0');
        if (start.size() < name.size())
            std::copy(start.begin(), start.end(), name.begin());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = static_cast<HWND>(owner);
        dialog.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = name.data();
        dialog.nMaxFile = static_cast<DWORD>(name.size());
        dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
        dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
        // The name is taken as typed unless the options ask the dialog to refuse a file that
        // does not exist or to add an extension to a name without one; an existing file is
        // chosen without a question. The program's working folder stays where it was.
        dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
        dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        if (options.mustExist)
            dialog.Flags |= OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
        const BOOL chosen = options.forSaving ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
        if (chosen) {
            if (options.forSaving)
                SpellDefaultExtension(name, extension);
            // A name that is not valid UTF-16 is refused: with U+FFFD in its place it would
            // name another file.
            std::optional<std::string> chosenName = Utf8OfWide(name.data());
            if (!chosenName)
                ::MessageBoxW(static_cast<HWND>(owner), WideOfAnsi(kNameNotUnicode).c_str(),
                              WideOfAnsi(options.title).c_str(), MB_OK | MB_ICONERROR);
            return chosenName;
        }
        // A starting name the dialog refuses (a character no file name may hold) must not keep
        // the user from choosing another one.
        if (::CommDlgExtendedError() != FNERR_INVALIDFILENAME || start.empty())
            return std::nullopt;
        start.clear();
    }
    return std::nullopt;
}

}  // namespace loamgraft::win32
