// The system's open and save dialogs and message boxes, answered from a thread of the test as a
// person answers them: the filters and titles they show, the names they give back (as typed, in
// any script, without a question or an added extension), the icons and texts of the boxes, who
// they keep from input meanwhile, and that only a fresh Enter answers them.

#include "platform/win32/FileDialogs.h"
#include "platform/win32/Win32Backend.h"

#include "platform/bytes/MessageBox.h"

#include "TempDir.h"
#include "Win32Testing.h"

#include <gtest/gtest.h>

#include <cderr.h>
#include <dlgs.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace loamgraft::test {
namespace {

using win32::DialogFilterOf;

TEST(DialogFilter, EntriesBecomeNulSeparatedPairs)
{
    using namespace std::string_literals;
    struct Case {
        const char* filter;
        std::wstring expected;
    };
    const Case cases[] = {
        {"MVA Project (*.MVAproject)|*.MVAproject", L"MVA Project (*.MVAproject)\0*.MVAproject\0\0"s},
        {"Targa (*.tga)|*.tga|PNG (*.png)|*.png", L"Targa (*.tga)\0*.tga\0PNG (*.png)\0*.png\0\0"s},
        {" Pictures | *.bmp ; *.tga ", L"Pictures\0*.bmp;*.tga\0\0"s},
        {"|*.txt", L"*.txt\0*.txt\0\0"s},
        {"Caf\xE9 \x80|*.caf\xE9", L"Caf\u00E9 \u20AC\0*.caf\u00E9\0\0"s},
        {"No pattern|", L""},
        {"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        EXPECT_EQ(DialogFilterOf(c.filter), c.expected);
    }
}

// What the answering thread saw of a dialog.
struct Seen {
    bool came = false;
    std::wstring caption;
    std::wstring startName;
    std::vector<std::wstring> types;
    bool closedByTheAnswer = false;
    bool ownerEnabled = true;
};

// The dialog's name box: a combo box in the Explorer style, an edit box otherwise.
HWND NameBox(HWND dialog)
{
    const HWND combo = ::GetDlgItem(dialog, cmb13);
    return combo ? combo : ::GetDlgItem(dialog, edt1);
}

bool WaitUntilGone(HWND window, std::chrono::milliseconds timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (::IsWindow(window) && ::IsWindowVisible(window)) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

// Closes whatever dialog of the process is still up (a question the test did not expect), so
// that the waiting test can end.
void CancelEverything()
{
    for (int i = 0; i < 10; ++i) {
        const HWND open = ::FindWindowW(L"#32770", nullptr);
        if (!open)
            return;
        ::PostMessageW(open, WM_COMMAND, IDCANCEL, 0);
        std::this_thread::sleep_for(200ms);
    }
}

class FileDialogs : public ::testing::Test {
protected:
    // Shows the dialog while a thread waits for one titled `title`, notes what it shows, types
    // `name` into it and presses OK (or presses Cancel for nothing).
    std::optional<std::string> Execute(const FileDialogOptions& options, const std::wstring& title,
                                       const std::optional<std::wstring>& name, Seen& seen,
                                       std::chrono::milliseconds answerWait = 10s)
    {
        std::thread answerer([&] {
            const HWND dialog = WaitForWindow(L"#32770", title);
            if (!dialog)
                return CancelEverything();
            seen.came = true;
            seen.caption = TextOf(dialog);
            seen.startName = TextOf(NameBox(dialog));
            const HWND types = ::GetDlgItem(dialog, cmb1);
            const auto count = ::SendMessageW(types, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < count; ++i) {
                wchar_t text[256] = {};
                ::SendMessageW(types, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
                seen.types.emplace_back(text);
            }
            if (name)
                ::SetWindowTextW(NameBox(dialog), name->c_str());
            ::PostMessageW(dialog, WM_COMMAND, name ? IDOK : IDCANCEL, 0);
            seen.closedByTheAnswer = WaitUntilGone(dialog, answerWait);
            if (!seen.closedByTheAnswer)
                CancelEverything();
        });
        std::optional<std::string> chosen = backend->ExecuteFileDialog(nullptr, options);
        answerer.join();
        return chosen;
    }

    std::string Utf8Of(const std::filesystem::path& path) const
    {
        const std::u8string text = path.u8string();
        return {text.begin(), text.end()};
    }

    std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    TempDir folder;
};

// A name typed and accepted comes back whole, as UTF-8, whatever its script; it need not
// exist, gets no extension, and an existing one is chosen without a question. The program's
// working folder stays where it was.
TEST_F(FileDialogs, GiveTheNameAsTyped)
{
    const std::filesystem::path existing = folder / "sample.MVAproject";
    std::ofstream(existing) << "project";
    const std::filesystem::path foreign =
        folder.Path() / std::filesystem::path(u8"tor \u0416\u0443\u043A \u0142\u00F3d\u017A.MVAproject");
    std::ofstream(foreign) << "project";
    const std::filesystem::path workingFolder = std::filesystem::current_path();
    struct Case {
        const char* what;
        bool forSaving;
        std::filesystem::path typed;
    };
    const Case cases[] = {
        {"an existing project opened", false, existing},
        {"a name in another script opened", false, foreign},
        {"a name that does not exist opened", false, folder / "missing.MVAproject"},
        {"an existing file saved over", true, existing},
        {"a name without extension saved", true, folder / "plain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FileDialogOptions options;
        options.forSaving = c.forSaving;
        options.title = "Open Mva Project file";
        options.filter = "MVA Project (*.MVAproject)|*.MVAproject";
        Seen seen;
        const std::optional<std::string> chosen = Execute(options, L"Open Mva Project file", c.typed.wstring(), seen);
        ASSERT_TRUE(seen.came) << "no dialog came";
        EXPECT_TRUE(seen.closedByTheAnswer) << "the dialog asked something more";
        ASSERT_TRUE(chosen.has_value());
        EXPECT_EQ(*chosen, Utf8Of(c.typed));
        EXPECT_EQ(std::filesystem::current_path(), workingFolder);
    }
}

// What the window asks for: an open dialog that refuses a name that does not exist (it stays
// up, saying so, until cancelled), a save dialog that adds the extension to a name typed
// without one, and a dialog that starts in a name's folder without the name in its box.
TEST_F(FileDialogs, RefuseMissingNamesAddTheExtensionAndStartInAFolder)
{
    const std::filesystem::path existing = folder / "sample.MVAproject";
    std::ofstream(existing) << "project";
    FileDialogOptions open;
    open.title = "Open Mva Project file";
    open.mustExist = true;
    Seen refusing;
    EXPECT_FALSE(Execute(open, L"Open Mva Project file", (folder / "missing.MVAproject").wstring(), refusing, 2s));
    ASSERT_TRUE(refusing.came);
    EXPECT_FALSE(refusing.closedByTheAnswer) << "the dialog took a name that does not exist";
    Seen taking;
    const std::optional<std::string> opened = Execute(open, L"Open Mva Project file", existing.wstring(), taking);
    EXPECT_TRUE(taking.closedByTheAnswer);
    EXPECT_EQ(opened, Utf8Of(existing));

    FileDialogOptions save;
    save.forSaving = true;
    save.defaultExtension = "MVAproject";
    save.filter = "MVA Project (*.MVAproject)|*.MVAproject";
    for (const auto& [typed, expected] : {std::pair{folder / "gui_dem", folder / "gui_dem.MVAproject"},
                                          std::pair{folder / "gui.dem", folder / "gui.dem"}}) {
        Seen saving;
        EXPECT_EQ(Execute(save, L"Save As", typed.wstring(), saving), Utf8Of(expected)) << typed.string();
    }

    FileDialogOptions inFolder;
    inFolder.title = "Inject Displacement map";
    inFolder.fileName = Utf8Of(existing);
    inFolder.selectFileName = false;
    Seen started;
    EXPECT_FALSE(Execute(inFolder, L"Inject Displacement map", std::nullopt, started).has_value());
    ASSERT_TRUE(started.came);
    EXPECT_EQ(started.startName, L"");
}

TEST_F(FileDialogs, ShowTheTitleAndFiltersAskedFor)
{
    FileDialogOptions options;
    options.title = "Inject Displacement map";
    options.filter = "Targa (*.tga)|*.tga|PNG height field (*.png)|*.png";
    Seen seen;
    EXPECT_FALSE(Execute(options, L"Inject Displacement map", std::nullopt, seen).has_value());
    ASSERT_TRUE(seen.came);
    EXPECT_EQ(seen.caption, L"Inject Displacement map");
    EXPECT_EQ(seen.types, (std::vector<std::wstring>{L"Targa (*.tga)", L"PNG height field (*.png)"}));

    // Without a title, the system's own for the kind of dialog.
    for (const bool forSaving : {false, true}) {
        FileDialogOptions untitled;
        untitled.forSaving = forSaving;
        Seen plain;
        EXPECT_FALSE(Execute(untitled, forSaving ? L"Save As" : L"Open", std::nullopt, plain).has_value());
        EXPECT_TRUE(plain.came) << (forSaving ? "save" : "open");
    }
}

// The dialog starts in the given name's folder with the name in its box; accepted as it is,
// that name comes back.
TEST_F(FileDialogs, StartWithTheGivenName)
{
    const std::filesystem::path start = folder / "start.MVAproject";
    std::ofstream(start) << "project";
    FileDialogOptions options;
    options.forSaving = true;
    options.fileName = Utf8Of(start);
    Seen seen;
    std::thread answerer([&] {
        const HWND dialog = WaitForWindow(L"#32770", L"Save As");
        if (!dialog)
            return CancelEverything();
        seen.came = true;
        seen.startName = TextOf(NameBox(dialog));
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
        seen.closedByTheAnswer = WaitUntilGone(dialog);
        if (!seen.closedByTheAnswer)
            CancelEverything();
    });
    const std::optional<std::string> chosen = backend->ExecuteFileDialog(nullptr, options);
    answerer.join();
    ASSERT_TRUE(seen.came);
    EXPECT_EQ(seen.startName, L"start.MVAproject");
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, Utf8Of(start));
}

// ---------------------------------------------------------------------------------------------

// A window of the program's own, which the boxes are shown over or keep from input.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override
    {
        peer = backend->CreateWindowPeer(events);
        window = static_cast<HWND>(NativeWindowOf(peer.get()));
        peer->SetBounds(300, 300, 200, 100);
        peer->SetVisible(true);
        PumpFor(50ms);
    }

    // Shows a box while a thread waits for one captioned `caption`, notes what it shows and
    // answers it with `answer` (posted to its OK button), then with a fresh Enter if still up.
    int Show(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags,
             const std::wstring& expectedCaption, Seen& seen, std::vector<std::wstring>& texts, bool& iconShown,
             std::optional<LPARAM> firstEnter = std::nullopt, bool* stayedAfterFirst = nullptr)
    {
        std::pair<std::vector<std::wstring>*, bool*> found{&texts, &iconShown};
        std::thread answerer([&] {
            const HWND box = WaitForWindow(L"#32770", expectedCaption);
            if (!box)
                return CancelEverything();
            seen.came = true;
            seen.caption = TextOf(box);
            seen.ownerEnabled = ::IsWindowEnabled(window) != FALSE;
            ::EnumChildWindows(
                box,
                [](HWND child, LPARAM context) -> BOOL {
                    auto* found = reinterpret_cast<std::pair<std::vector<std::wstring>*, bool*>*>(context);
                    wchar_t name[32] = {};
                    ::GetClassNameW(child, name, 32);
                    if (std::wstring(name) != L"Static")
                        return TRUE;
                    if ((::GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
                        *found->second =
                            *found->second || (::IsWindowVisible(child) && ::SendMessageW(child, STM_GETICON, 0, 0));
                    else
                        found->first->push_back(TextOf(child));
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&found));
            const HWND ok = ::GetDlgItem(box, IDOK);
            if (firstEnter) {
                ::PostMessageW(ok, WM_KEYDOWN, VK_RETURN, *firstEnter);
                std::this_thread::sleep_for(500ms);
                if (stayedAfterFirst)
                    *stayedAfterFirst = ::IsWindow(box) && ::IsWindowVisible(box);
            }
            if (::IsWindow(box))
                ::PostMessageW(ok, WM_KEYDOWN, VK_RETURN, 0x001C0001);
            seen.closedByTheAnswer = WaitUntilGone(box);
            if (!seen.closedByTheAnswer)
                CancelEverything();
        });
        const int answer = backend->ShowMessageBox(owner, text, caption, flags);
        answerer.join();
        return answer;
    }

    std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    RecordingEvents events;
    std::unique_ptr<WindowPeer> peer;
    HWND window = nullptr;
};

// The texts as plain text, the icon the flags ask for, one OK button that answers; over its
// owner or over nothing, the program's windows wait for the answer.
TEST_F(MessageBoxes, ShowTheTextsAndIconAskedForAndKeepTheProgramWaiting)
{
    struct Case {
        const char* what;
        bool owned;
        unsigned flags;
        bool icon;
    };
    const Case cases[] = {
        {"an error over its window", true, MB_OK | MB_ICONERROR, true},
        {"a plain box over nothing", false, MB_OK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Seen seen;
        std::vector<std::wstring> texts;
        bool iconShown = false;
        const int answer = Show(c.owned ? peer.get() : nullptr, "The map isn't 257x257 & \x93wrong\x94",
                                "Wrong size map", c.flags, L"Wrong size map", seen, texts, iconShown);
        ASSERT_TRUE(seen.came);
        EXPECT_EQ(answer, IDOK);
        EXPECT_TRUE(seen.closedByTheAnswer);
        EXPECT_NE(std::find(texts.begin(), texts.end(), L"The map isn't 257x257 & \u201Cwrong\u201D"), texts.end());
        EXPECT_EQ(iconShown, c.icon);
        EXPECT_FALSE(seen.ownerEnabled);
        EXPECT_TRUE(::IsWindowEnabled(window));
    }
}

// A held Enter, repeating, does not answer the box; a fresh press does.
TEST_F(MessageBoxes, OnlyAFreshEnterAnswers)
{
    Seen seen;
    std::vector<std::wstring> texts;
    bool iconShown = false;
    bool stayed = false;
    // Bit 30: the key was down before this press.
    Show(peer.get(), "Text", "Held Enter", MB_OK, L"Held Enter", seen, texts, iconShown, 0x401C0001, &stayed);
    ASSERT_TRUE(seen.came);
    EXPECT_TRUE(stayed) << "the repeat answered the box";
    EXPECT_TRUE(seen.closedByTheAnswer);
}

}  // namespace
}  // namespace loamgraft::test
