// The built window in a real X server of the test's own, driven as a person drives it: the
// pointer moved and clicked, names typed, dialogs and boxes answered with Enter or Escape, all
// synthesized at the X server. Every step leaves a picture of the screen under the build folder.
//
// The program is named by a command line and found by its window's title, so the same flows can
// be run against another build of the window: LOAMGRAFT_WINDOW_COMMAND (words separated by ";")
// replaces the program, and LOAMGRAFT_WINDOW_PATHS=wine types paths as Windows programs under
// wine see them ("Z:\..." for "/..."). LOAMGRAFT_EXAMPLES names the folder of the examples the
// flows open (an installed one, say) instead of the sources' examples/.

#include "ChildProcess.h"
#include "WindowScale.h"
#include "XSession.h"

#include "platform/bytes/AnsiText.h"
#include "platform/graphics/Bitmap.h"
#include "heightfield/SourceView.h"
#include "platform/ui/DisplayScale.h"
#include "project/MVAPrjFile.h"

#include "HeightFixtures.h"
#include "Process.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <thread>

namespace loamgraft::test {
namespace {

constexpr const char* kMainTitle = "Loamgraft";
constexpr const char* kProjectDialogTitle = "Open Mva Project file";
constexpr const char* kMapDialogTitle = "Inject Displacement map";
constexpr const char* kSaveDialogTitle = "Save As";
constexpr const char* kWrongSizeTitle = "Wrong size map";
constexpr const char* kRefusedMapTitle = "Height map refused";
constexpr const char* kNotAProjectTitle = "Not a track project";

// Client heights: the steps alone, with the preview, with a height field's preview and its
// choices, after a refused map.
constexpr int kStepsHeight = 265;
constexpr int kPreviewHeight = 547;
constexpr int kFieldHeight = 651;
constexpr int kRefusedHeight = 268;

// The middles of the four buttons in the client area.
struct Point {
    int x, y;
};
constexpr Point kProjectButton{18 + 24, 52 + 21};
constexpr Point kMapButton{19 + 24, 102 + 21};
constexpr Point kSaveButton{19 + 24, 154 + 21};
constexpr Point kExitButton{19 + 24, 210 + 21};
// The middle of the Perimeter choice's caption.
constexpr Point kPerimeterChoice{198 + 50, 78 + 8};

std::vector<std::string> ProgramCommand()
{
    const char* command = std::getenv("LOAMGRAFT_WINDOW_COMMAND");
    return command && *command ? SplitCommand(command) : std::vector<std::string>{LOAMGRAFT_WINDOW_PROGRAM};
}

// Whether the program under test is the Windows window, under wine.
bool UnderWine()
{
    const char* style = std::getenv("LOAMGRAFT_WINDOW_PATHS");
    return style && std::string(style) == "wine";
}

// A path as the program under test takes it in its dialogs.
std::string Typed(const std::filesystem::path& path)
{
    std::string text = path.string();
    if (UnderWine()) {
        std::replace(text.begin(), text.end(), '/', '\\');
        text = "Z:" + text;
    }
    return text;
}

// What `loamgraft-cli inject` writes for the same inputs, with the window's defaults (the Track
// map, "POV Ray map" ticked).
Bytes InjectedByTheCommandLine(const std::filesystem::path& project, const std::filesystem::path& map,
                               const std::filesystem::path& output, const std::vector<std::string>& options = {})
{
    std::vector<std::string> line = {LOAMGRAFT_CLI, "inject", project.string(), map.string(), "-o", output.string()};
    line.insert(line.end(), options.begin(), options.end());
    const ProcessResult result = RunProcess(line);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    return ReadFileBytes(output);
}

std::string TitleOfProject(const std::filesystem::path& project)
{
    const TMVAProject loaded(project.string());
    return std::string(kMainTitle) + " [" + Windows1252ToUtf8(loaded.FLevelName) + "]";
}

std::string Joined(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += (out.empty() ? "\"" : ", \"") + t + "\"";
    return out.empty() ? "none" : out;
}

// The program in a server of the test's own, with a window manager or none, at a display scale;
// the places the tests name are the form's, found on the screen at that scale.
class RealWindowBase : public ::testing::Test {
protected:
    RealWindowBase(XSession::WindowManager manager, WindowScale scale, std::string screenSize)
        : manager(manager), scale(scale), FScreenSize(std::move(screenSize))
    {}

    void SetUp() override
    {
        if (manager == XSession::WindowManager::Openbox && !ProgramInPath("openbox"))
            GTEST_SKIP() << "openbox is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(ProgramInPath("Xvfb")) << "Xvfb is not installed (scripts/install-deps.sh installs it)";
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        std::replace(name.begin(), name.end(), '/', '-');
        FShots = std::filesystem::path(LOAMGRAFT_BUILD_DIR) / "screenshots" / name;
        std::filesystem::remove_all(FShots);
        std::filesystem::create_directories(FShots);

        // Examples copied to a folder of short names, so that what is typed stays short.
        project = folder / "sample.MVAproject";
        tga = folder / "terrain.tga";
        png = folder / "terrain.png";
        const char* examples = std::getenv("LOAMGRAFT_EXAMPLES");
        const std::filesystem::path from = examples && *examples ? examples : LOAMGRAFT_EXAMPLES;
        for (const auto& file : {project, tga, png})
            std::filesystem::copy_file(from / file.filename(), file);

        session = std::make_unique<XSession>(manager, folder.Path(), FScreenSize);
    }

    // Starts the program with `arguments` and waits for its window with the steps alone (of
    // `expectedHeight`; 0 leaves the height to the test).
    void Start(const std::vector<std::string>& arguments = {}, int expectedHeight = kStepsHeight)
    {
        const std::filesystem::path runtime = folder / "runtime";
        std::filesystem::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        ChildProcess::Options options;
        options.environment = {
            {"DISPLAY", session->DisplayName()},
            {"QT_QPA_PLATFORM", "xcb"},  // whatever the tests around run with
            {"XDG_CONFIG_HOME", (folder / "config").string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
        };
        options.environment.insert(options.environment.end(), environment.begin(), environment.end());
        options.logFile = (folder / "program.log").string();
        std::vector<std::string> command = ProgramCommand();
        command.insert(command.end(), arguments.begin(), arguments.end());
        program = std::make_unique<ChildProcess>(command, options);
        const auto deadline = std::chrono::steady_clock::now() + 60s;
        // The window is known by its title, which opening a project at start changes.
        while (!main && std::chrono::steady_clock::now() < deadline) {
            main = session->WaitForWindow(kMainTitle, 100ms);
            for (const std::string& title : session->ShownTitles())
                if (!main && title.rfind(std::string(kMainTitle) + " [", 0) == 0)
                    main = session->FindWindow(title);
        }
        ASSERT_NE(main, 0u) << "the window did not come; shown: " << Joined(session->ShownTitles())
                            << (program->Running() ? "; the program runs" : "; the program has ended");
        if (expectedHeight > 0) {
            EXPECT_TRUE(WaitForFormHeight(expectedHeight));
        }
        Shot("start");
    }

    void TearDown() override
    {
        if (HasFailure() && session)
            Shot("at-failure");
        if (program)
            program->Stop();
        AfterProgramEnds();
        if (HasFailure()) {
            // Kept beside the pictures, for a person to look at.
            for (const char* log : {"program.log", "xvfb.log", "openbox.log"})
                if (std::filesystem::exists(folder / log))
                    std::filesystem::copy_file(folder / log, FShots / log,
                                               std::filesystem::copy_options::overwrite_existing);
            std::ifstream log(folder / "program.log");
            std::cout << "What the program printed:\n" << log.rdbuf() << '\n';
        }
        program.reset();
        session.reset();
    }

    // A picture of the screen, or of the part of it in `area`.
    void Shot(const std::string& what, const std::optional<ScreenRect>& area = std::nullopt)
    {
        ++FShotCount;
        const std::string number = (FShotCount < 10 ? "0" : "") + std::to_string(FShotCount) + "-";
        if (area)
            session->SaveScreenshot(FShots / (number + what + ".png"), *area);
        else
            session->SaveScreenshot(FShots / (number + what + ".png"));
    }

    // Once the program has ended, before the server goes.
    virtual void AfterProgramEnds() {}

    // Waits until the client area shows a form of `height` at the scale.
    bool WaitForFormHeight(int height, std::chrono::milliseconds timeout = 20s)
    {
        if (scale.Plain())
            return session->WaitForClientHeight(main, height, timeout);
        for (const auto until = std::chrono::steady_clock::now() + timeout;; std::this_thread::sleep_for(20ms)) {
            const std::optional<ScreenRect> area = session->ClientArea(main);
            if (area && area->height >= scale.LeastLength(height) && area->height <= scale.GreatestLength(height))
                return true;
            if (std::chrono::steady_clock::now() > until)
                return false;
        }
    }

    void Click(Point point) { session->Click(main, scale.Place(point.x), scale.Place(point.y)); }

    // Waits for the dialog `title`, then types the path and presses Enter, or presses Escape.
    void AnswerFileDialog(const std::string& title, const std::optional<std::filesystem::path>& path)
    {
        const unsigned long dialog = session->WaitForWindow(title);
        ASSERT_NE(dialog, 0u) << "no dialog \"" << title << "\" came; shown: " << Joined(session->ShownTitles());
        ASSERT_TRUE(session->WaitForKeyboardFocus(dialog)) << "the dialog \"" << title << "\" got no keyboard";
        Shot(title + " shown");
        if (path) {
            session->Type(Typed(*path));
            Shot(title + " typed");
            session->PressKey("Return");
        } else {
            session->PressKey("Escape");
        }
        ASSERT_TRUE(session->WaitUntilGone(dialog)) << "the dialog \"" << title << "\" stayed open";
    }

    // The project step; the title then names the project's level.
    void OpenProject(const std::optional<std::filesystem::path>& path)
    {
        const std::string before = session->TitleOf(main);
        Click(kProjectButton);
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kProjectDialogTitle, path));
        const std::string expected = path ? TitleOfProject(*path) : before;
        EXPECT_TRUE(session->WaitForTitle(main, expected)) << "title \"" << session->TitleOf(main) << "\"";
        Shot("project opened");
    }

    // The height-map step with a map of the right size: the window grows to show it, a height
    // field's choices too.
    void OpenMap(const std::optional<std::filesystem::path>& path, int expectedHeight = 0)
    {
        if (expectedHeight == 0)
            expectedHeight = path && path->extension() != ".tga" ? kFieldHeight : kPreviewHeight;
        Click(kMapButton);
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kMapDialogTitle, path));
        EXPECT_TRUE(WaitForFormHeight(expectedHeight));
        Shot("map opened");
    }

    // The save step; with a name, the file it writes must come.
    void Save(const std::optional<std::filesystem::path>& path)
    {
        Click(kSaveButton);
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kSaveDialogTitle, path));
        if (path) {
            const auto deadline = std::chrono::steady_clock::now() + 20s;
            while (!std::filesystem::exists(*path) && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(20ms);
            EXPECT_TRUE(std::filesystem::exists(*path)) << path->string() << " was not written";
        }
        Shot("saved");
    }

    // Exit ends the program, with success.
    void Exit()
    {
        Click(kExitButton);
        const std::optional<int> code = program->WaitForExit(30s);
        ASSERT_TRUE(code.has_value()) << "the program did not end";
        EXPECT_EQ(*code, 0);
    }

    const XSession::WindowManager manager;
    const WindowScale scale;
    TempDir folder;
    // Set for the program beside what every start sets.
    std::vector<std::pair<std::string, std::string>> environment;
    std::filesystem::path project, tga, png;
    std::unique_ptr<XSession> session;
    std::unique_ptr<ChildProcess> program;
    unsigned long main = 0;

private:
    const std::string FScreenSize;
    std::filesystem::path FShots;
    int FShotCount = 0;
};

// At 100 %, on a screen of 1280 x 1024.
class RealWindow : public RealWindowBase, public ::testing::WithParamInterface<XSession::WindowManager> {
protected:
    // Tall enough for the window with a height field's choices where the window puts itself.
    RealWindow() : RealWindowBase(GetParam(), WindowScale(), "1280x1024") {}
};

// The one path every user takes, typed and accepted with Enter: project, map, save; then the
// 16-bit PNG map of the same terrain, saved again. Each written file is the command-line tool's.
//
// The first Enter is still held down, repeating, when the next step's dialog opens, as a key
// whose release got lost would be (the release of a key that closes a window can go astray on
// its way to the window that is gone): the dialog must wait for a fresh answer instead of
// taking the repeats, which would accept it at once with the name it offers.
TEST_P(RealWindow, TheStepsTypedAndAcceptedWithEnterWriteWhatTheCommandLineToolWrites)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(kProjectButton);
    const unsigned long projectDialog = session->WaitForWindow(kProjectDialogTitle);
    ASSERT_NE(projectDialog, 0u) << "no project dialog came; shown: " << Joined(session->ShownTitles());
    ASSERT_TRUE(session->WaitForKeyboardFocus(projectDialog));
    Shot(std::string(kProjectDialogTitle) + " shown");
    session->Type(Typed(project));
    Shot(std::string(kProjectDialogTitle) + " typed");
    session->KeyDown("Return");
    ASSERT_TRUE(session->WaitUntilGone(projectDialog));
    EXPECT_TRUE(session->WaitForTitle(main, TitleOfProject(project)));
    Shot("project opened, Enter held");
    std::this_thread::sleep_for(1s);  // past the delay after which a held key repeats
    Click(kMapButton);
    const unsigned long mapDialog = session->WaitForWindow(kMapDialogTitle);
    ASSERT_NE(mapDialog, 0u) << "no map dialog came; shown: " << Joined(session->ShownTitles());
    std::this_thread::sleep_for(500ms);
    Shot("Enter still held");
    EXPECT_EQ(session->FindWindow(kMapDialogTitle), mapDialog) << "the repeating Enter answered the dialog";
    EXPECT_EQ(session->FindWindow(kWrongSizeTitle), 0u);
    session->KeyUp("Return");
    if (session->FindWindow(kMapDialogTitle) == mapDialog) {
        ASSERT_TRUE(session->WaitForKeyboardFocus(mapDialog));
        session->Type(Typed(tga));
        session->PressKey("Return");
        ASSERT_TRUE(session->WaitUntilGone(mapDialog));
    }
    EXPECT_TRUE(session->WaitForClientHeight(main, kPreviewHeight));
    Shot("map opened");
    const auto fromTga = folder / "from-tga.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(fromTga));
    ASSERT_NO_FATAL_FAILURE(OpenMap(png));
    const auto fromPng = folder / "from-png.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(fromPng));
    ASSERT_NO_FATAL_FAILURE(Exit());

    EXPECT_TRUE(ReadFileBytes(fromTga) == InjectedByTheCommandLine(project, tga, folder / "cli-tga.MVAproject"));
    EXPECT_TRUE(ReadFileBytes(fromPng) == InjectedByTheCommandLine(project, png, folder / "cli-png.MVAproject"));
    EXPECT_FALSE(ReadFileBytes(fromTga) == ReadFileBytes(project));
}

// The Track map saved into X, then Perimeter ticked, another map opened and saved into Y: Y
// holds both maps, as two injections of the command-line tool in a row write it.
TEST_P(RealWindow, TrackThenPerimeterSavedOneAfterTheOtherKeepsBothMaps)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    const auto x = folder / "x.MVAproject", y = folder / "y.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(x));
    Click(kPerimeterChoice);
    ASSERT_NO_FATAL_FAILURE(OpenMap(png));
    ASSERT_NO_FATAL_FAILURE(Save(y));
    EXPECT_EQ(session->TitleOf(main), TitleOfProject(project));
    ASSERT_NO_FATAL_FAILURE(Exit());
    const auto cliX = folder / "cli-x.MVAproject", cliY = folder / "cli-y.MVAproject";
    EXPECT_TRUE(ReadFileBytes(x) == InjectedByTheCommandLine(project, tga, cliX));
    const ProcessResult second =
        RunProcess({LOAMGRAFT_CLI, "inject", cliX.string(), png.string(), "-o", cliY.string(), "--perimeter"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_TRUE(ReadFileBytes(y) == ReadFileBytes(cliY));
    EXPECT_FALSE(ReadFileBytes(y) == ReadFileBytes(x));
}

// A PNG picture renamed to a project's name is refused at open with a box that Enter answers:
// the title is a damaged project's and the POVray step stays off, so a click on it opens no
// dialog; the real project opens after it as ever.
TEST_P(RealWindow, APictureRenamedToAProjectIsRefusedAtOpen)
{
    const auto renamed = folder / "x.MVAproject";
    std::filesystem::copy_file(png, renamed);
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(kProjectButton);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kProjectDialogTitle, renamed));
    const unsigned long box = session->WaitForWindow(kNotAProjectTitle);
    ASSERT_NE(box, 0u) << "no box came; shown: " << Joined(session->ShownTitles());
    ASSERT_TRUE(session->WaitForKeyboardFocus(box));
    Shot("not a project box");
    session->PressKey("Return");
    ASSERT_TRUE(session->WaitUntilGone(box)) << "the box stayed open";
    EXPECT_TRUE(session->WaitForTitle(main, "Loamgraft ")) << "title \"" << session->TitleOf(main) << "\"";
    Click(kMapButton);
    std::this_thread::sleep_for(1s);
    Shot("POVray clicked");
    EXPECT_EQ(session->FindWindow(kMapDialogTitle), 0u) << "the height-map step opened its dialog";
    if (const unsigned long dialog = session->FindWindow(kMapDialogTitle)) {
        session->PressKey("Escape");
        session->WaitUntilGone(dialog);
    }
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    ASSERT_NO_FATAL_FAILURE(Exit());
}

// A project name typed that does not exist is refused by the dialog itself, which says so and
// stays up: no box about the file comes from the window, whose title stays. A name saved
// without an extension is written as NAME.MVAproject, the command-line tool's bytes.
TEST_P(RealWindow, TheDialogsRefuseAMissingNameAndAddTheExtension)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    Click(kProjectButton);
    const unsigned long dialog = session->WaitForWindow(kProjectDialogTitle);
    ASSERT_NE(dialog, 0u) << "no dialog came; shown: " << Joined(session->ShownTitles());
    ASSERT_TRUE(session->WaitForKeyboardFocus(dialog));
    session->Type(Typed(folder / "missing.MVAproject"));
    session->PressKey("Return");
    std::this_thread::sleep_for(1500ms);
    Shot("missing name refused");
    EXPECT_NE(session->FindWindow(kProjectDialogTitle), 0u) << "the dialog took a name that does not exist";
    EXPECT_EQ(session->TitleOf(main), kMainTitle);
    // The dialog's word on it, then the dialog, go with Return and Escape.
    session->PressKey("Return");
    for (int i = 0; i < 4 && session->FindWindow(kProjectDialogTitle); ++i) {
        std::this_thread::sleep_for(500ms);
        session->PressKey("Escape");
    }
    ASSERT_TRUE(session->WaitUntilGone(dialog)) << "the dialog stayed open";
    std::this_thread::sleep_for(500ms);
    Shot("dialog gone");
    EXPECT_EQ(session->TitleOf(main), kMainTitle);
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    Click(kSaveButton);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kSaveDialogTitle, folder / "gui_dem"));
    const auto written = folder / "gui_dem.MVAproject";
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(written) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(written)) << written.string() << " was not written";
    EXPECT_FALSE(std::filesystem::exists(folder / "gui_dem"));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(written) == InjectedByTheCommandLine(project, tga, folder / "cli.MVAproject"));
}

// The three steps with the keyboard alone: Ctrl+S does nothing while Save is off; Ctrl+O,
// Ctrl+M and Ctrl+S open the steps' dialogs, answered with typed names; Tab then goes round
// the buttons (a picture of each with the focus), Enter on Project opens its dialog, and Space
// on Exit ends the program. The file written is the command-line tool's.
TEST_P(RealWindow, TheStepsDoneWithTheKeyboardAlone)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Without a window manager nothing gives the window the keyboard but a click into it; one
    // on the bare panel presses nothing. After a dialog, the keyboard goes where the pointer
    // is, when no window manager hands it back.
    Click({300, 200});
    ASSERT_TRUE(session->WaitForKeyboardFocus(main));
    const auto KeyboardBack = [this] {
        if (!session->WaitForKeyboardFocus(main, 2s))
            session->MovePointer(main, 300, 200);
    };
    const auto withControl = [this](const char* key) {
        session->KeyDown("Control_L");
        session->PressKey(key);
        session->KeyUp("Control_L");
    };
    withControl("s");
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(session->FindWindow(kSaveDialogTitle), 0u) << "Ctrl+S opened the save dialog while Save was off";
    if (const unsigned long dialog = session->FindWindow(kSaveDialogTitle)) {
        session->PressKey("Escape");
        session->WaitUntilGone(dialog);
    }
    withControl("o");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kProjectDialogTitle, project));
    EXPECT_TRUE(session->WaitForTitle(main, TitleOfProject(project)));
    Shot("project opened by Ctrl+O");
    withControl("m");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kMapDialogTitle, tga));
    EXPECT_TRUE(session->WaitForClientHeight(main, kPreviewHeight));
    Shot("map opened by Ctrl+M");
    const auto output = folder / "keys.MVAproject";
    withControl("s");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kSaveDialogTitle, output));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms);
    ASSERT_TRUE(std::filesystem::exists(output)) << output.string() << " was not written";
    KeyboardBack();
    std::this_thread::sleep_for(300ms);
    Shot("saved by Ctrl+S, focus on Track");
    // From Track: POVray, "POV Ray map", Save, Exit, Project.
    for (const char* stop : {"POVray", "POV Ray map", "Save", "Exit", "Project"}) {
        session->PressKey("Tab");
        std::this_thread::sleep_for(300ms);
        Shot(std::string("focus on ") + stop);
    }
    session->PressKey("Return");
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kProjectDialogTitle, std::nullopt));
    KeyboardBack();
    session->KeyDown("Shift_L");
    session->PressKey("Tab");
    session->KeyUp("Shift_L");
    std::this_thread::sleep_for(300ms);
    Shot("back on Exit");
    session->PressKey("space");
    const std::optional<int> code = program->WaitForExit(30s);
    ASSERT_TRUE(code.has_value()) << "Space on Exit did not end the program";
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, tga, folder / "cli.MVAproject"));
}

// Each dialog cancelled with Escape changes nothing, and every step still works afterwards;
// the project's level name holds Qt's "modified" mark, which the title shows as it stands.
TEST_P(RealWindow, EachDialogCancelledWithEscapeLeavesTheStepsWorking)
{
    const auto dune = folder / "dune.MVAproject";
    TypicalProject("Dune [*] X").WriteTo(dune);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(std::nullopt));
    EXPECT_EQ(session->TitleOf(main), kMainTitle);
    ASSERT_NO_FATAL_FAILURE(OpenProject(dune));
    EXPECT_EQ(session->TitleOf(main), "Loamgraft [Dune [*] X]");
    ASSERT_NO_FATAL_FAILURE(OpenMap(std::nullopt, kStepsHeight));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    const auto output = folder / "dune-out.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(std::nullopt));
    EXPECT_FALSE(std::filesystem::exists(output));
    ASSERT_NO_FATAL_FAILURE(Save(output));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(dune, tga, folder / "cli.MVAproject"));
}

// A map of the wrong size brings the box, which Enter answers; the steps go on from there.
TEST_P(RealWindow, TheWrongSizeBoxIsAnsweredWithEnter)
{
    const auto small = folder / "small.tga";
    TgaWriter small256;
    small256.Size(256, 256).PixelDepth(24).Fill(256 * 256 * 3, 0x40);
    small256.WriteTo(small);
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    Click(kMapButton);
    ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(kMapDialogTitle, small));
    const unsigned long box = session->WaitForWindow(kWrongSizeTitle);
    ASSERT_NE(box, 0u) << "no box came; shown: " << Joined(session->ShownTitles());
    ASSERT_TRUE(session->WaitForKeyboardFocus(box));
    Shot("wrong size box");
    session->PressKey("Return");
    ASSERT_TRUE(session->WaitUntilGone(box)) << "the box stayed open";
    EXPECT_TRUE(session->WaitForClientHeight(main, kRefusedHeight));
    Shot("box answered");
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    const auto output = folder / "out.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(output));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, tga, folder / "cli.MVAproject"));
}

// Height fields of other tools, a GeoTIFF with voids (LZW, predictor 2, signed elevations), a
// 16-bit RAW file and an OpenEXR file of floats (PIZ), are read as the command-line tool reads
// them with its defaults: each save equals inject's.
TEST_P(RealWindow, HeightFieldsOfOtherToolsWriteWhatTheCommandLineToolWrites)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto tif = folder / "dem.tif", raw = folder / "terrain.r16", exr = folder / "terrain.exr";
    for (const auto& [from, to] : {std::pair{"gdal-s16-lzw-p2-voids.tif", tif}, std::pair{"gdal-envi-u16.r16", raw},
                                   std::pair{"exr-float-piz.exr", exr}}) {
        if (const std::string missing = FixtureMissing(fixtures, from); !missing.empty())
            GTEST_SKIP() << missing;
        std::filesystem::copy_file(fixtures / from, to);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tif));
    const auto fromTif = folder / "from-tif.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(fromTif));
    ASSERT_NO_FATAL_FAILURE(OpenMap(raw));
    const auto fromRaw = folder / "from-raw.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(fromRaw));
    ASSERT_NO_FATAL_FAILURE(OpenMap(exr));
    const auto fromExr = folder / "from-exr.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(fromExr));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(fromTif) == InjectedByTheCommandLine(project, tif, folder / "cli-tif.MVAproject"));
    EXPECT_TRUE(ReadFileBytes(fromRaw) == InjectedByTheCommandLine(project, raw, folder / "cli-raw.MVAproject"));
    EXPECT_TRUE(ReadFileBytes(fromExr) == InjectedByTheCommandLine(project, exr, folder / "cli-exr.MVAproject"));
    EXPECT_FALSE(ReadFileBytes(fromTif) == ReadFileBytes(fromRaw));
}

// Grey Targa files (ImageMagick's 8 bits, 16 bits right to left) are height fields of every
// level, and POV-Ray's +FN output (RGB of three equal channels, sRGB-encoded) is grey: each
// save equals inject's, and the status line warns of the 8-bit file's terraces.
TEST_P(RealWindow, GreyTargaAndPovRaysColourPngWriteWhatTheCommandLineToolWrites)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto grey8 = folder / "grey8.tga", grey16 = folder / "grey16.tga", rgb = folder / "povray.png";
    for (const auto& [from, to] : {std::pair{"magick-u8.tga", grey8}, std::pair{"numpy-u16-flipped.tga", grey16},
                                   std::pair{"povray-rgb16.png", rgb}}) {
        if (const std::string missing = FixtureMissing(fixtures, from); !missing.empty())
            GTEST_SKIP() << missing;
        std::filesystem::copy_file(fixtures / from, to);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    for (const auto& map : {grey8, grey16, rgb}) {
        SCOPED_TRACE(map.filename().string());
        ASSERT_NO_FATAL_FAILURE(OpenMap(map, kFieldHeight));
        Shot("read " + map.filename().string());
        const auto saved = folder / ("from-" + map.stem().string() + ".MVAproject");
        ASSERT_NO_FATAL_FAILURE(Save(saved));
        EXPECT_TRUE(ReadFileBytes(saved) ==
                    InjectedByTheCommandLine(project, map, folder / ("cli-" + map.stem().string() + ".MVAproject")));
    }
    ASSERT_NO_FATAL_FAILURE(Exit());
}

// A 4097 x 4097 PNG of a terrain generator is fitted as the command-line tool fits it with its
// defaults; a height field that is not square opens with its largest centred square.
TEST_P(RealWindow, AHeightFieldOfAnySizeIsFittedAsTheCommandLineToolFitsIt)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto big = folder / "m4097.png", wide = folder / "dem.tif";
    for (const auto& [from, to] : {std::pair{"gdal-hills-4097.png", big}, std::pair{"gdal-hills-1025x513.tif", wide}}) {
        if (const std::string missing = FixtureMissing(fixtures, from); !missing.empty())
            GTEST_SKIP() << missing;
        std::filesystem::copy_file(fixtures / from, to);
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(big));
    Shot("relief of the fitted map");
    const auto output = folder / "fitted.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(output));
    // A field that is not square opens with its largest centred square.
    ASSERT_NO_FATAL_FAILURE(OpenMap(wide));
    Shot("a field that is not square, with its centred square");
    const auto squared = folder / "squared.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(squared));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, big, folder / "cli.MVAproject"));
    EXPECT_TRUE(ReadFileBytes(squared) ==
                InjectedByTheCommandLine(project, wide, folder / "cli-squared.MVAproject", {"--crop", "256,0,513"}));
}

// The height field's choices, each clicked as a person clicks it, or reached with Tab and set
// with Space or the arrows; Save writes what inject writes with that option, and with them all.
TEST_P(RealWindow, EachChoiceOfTheFieldPanelWritesWhatTheCommandLineToolWrites)
{
    struct Case {
        const char* name;
        std::vector<Point> clicks;
        std::vector<std::string> options;
        std::vector<const char*> keys = {};  // pressed after the clicks
    };
    // The middles of the choices' captions in the client area.
    constexpr Point kFlip{19 + 60, 535 + 8}, kMirror{150 + 60, 535 + 8}, kTurn90{322 + 52 + 20, 534 + 9},
        kTurn270{322 + 140 + 24, 534 + 9}, kStretch{75 + 112 + 60, 558 + 9}, kLowField{75 + 236 + 50 + 32, 558 + 9},
        kBoxFilter{75 + 236 + 50, 604 + 9};
    // The LOW field's text cleared from its end, then -20; Tab selects all of HIGH to type over.
    const std::vector<const char*> kTypedRange = {
        "End",       "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace",
        "BackSpace", "BackSpace", "BackSpace", "BackSpace", "BackSpace", "minus",     "2",         "0",
        "Tab",       "1",         "5",         "0",         "0",         "Return"};
    const Case cases[] = {
        {"flip", {kFlip}, {"--flip"}},
        {"mirror", {kMirror}, {"--mirror"}},
        {"turn 90", {kTurn90}, {"--rotate", "90"}},
        {"lowest to highest", {kStretch}, {"--range", "stretch"}},
        {"all", {kFlip, kMirror, kTurn270, kStretch}, {"--flip", "--mirror", "--rotate", "270", "--range", "stretch"}},
        // The click on Flip leaves the focus there: Tab to Mirror, Space, Tab to the turns, an arrow.
        {"keys", {kFlip}, {"--flip", "--mirror", "--rotate", "90"}, {"Tab", "space", "Tab", "Right"}},
        {"from LOW to HIGH", {kLowField}, {"--range=-20:1500"}, kTypedRange},
        {"box filter", {kBoxFilter}, {"--filter", "box"}},
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(OpenMap(png));
        for (const Point& at : c.clicks)
            Click(at);
        for (const char* key : c.keys)
            session->PressKey(key);
        Shot(std::string("field with ") + c.name);
        const auto output = folder / (std::string(c.name) + ".MVAproject");
        ASSERT_NO_FATAL_FAILURE(Save(output));
        EXPECT_TRUE(ReadFileBytes(output) ==
                    InjectedByTheCommandLine(project, png, folder / "cli.MVAproject", c.options));
    }
    ASSERT_NO_FATAL_FAILURE(Exit());
}

// The whole field shown, a square dragged on it with the mouse; Save writes what inject writes
// with that crop. Ctrl+B goes on to the next view, and the square's choices go back to the
// whole field, stretched, each saved as inject saves it.
TEST_P(RealWindow, ASquareDraggedOnTheWholeFieldWritesWhatTheCommandLineToolWrites)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto terrain = folder / "terrain-2049x1025.tif";
    if (const std::string missing = FixtureMissing(fixtures, "gdal-terrain-2049x1025.tif"); !missing.empty())
        GTEST_SKIP() << missing;
    std::filesystem::copy_file(fixtures / "gdal-terrain-2049x1025.tif", terrain);
    // The choices' captions in the client area: the square's row, then the views' row.
    constexpr Point kWholeSquare{75 + 50, 535 + 2 * 23 + 9}, kWholeFieldView{75 + 236 + 50, 535 + 4 * 23 + 9};
    constexpr Point kPreview{19, 268}, kFrom{40, 90}, kTo{120, 150};
    ASSERT_NO_FATAL_FAILURE(Start({Typed(project), Typed(terrain)}, kFieldHeight));
    Click(kWholeFieldView);
    Shot("the whole field, its centred square framed");
    session->MovePointer(main, kPreview.x + kFrom.x, kPreview.y + kFrom.y);
    session->ButtonDown();
    session->MovePointer(main, kPreview.x + (kFrom.x + kTo.x) / 2, kPreview.y + (kFrom.y + kTo.y) / 2);
    session->MovePointer(main, kPreview.x + kTo.x, kPreview.y + kTo.y);
    Shot("a square being dragged");
    session->ButtonUp();
    Shot("the square dragged");
    const std::optional<FitCrop> square =
        SquareOfDrag(SourceViewOf(2049, 1025, 257), {kFrom.x, kFrom.y}, {kTo.x, kTo.y});
    ASSERT_TRUE(square);
    const std::string crop =
        std::to_string(square->x) + "," + std::to_string(square->y) + "," + std::to_string(square->size);
    const auto dragged = folder / "dragged.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(dragged));
    session->KeyDown("Control_L");
    session->PressKey("b");
    session->KeyUp("Control_L");
    Shot("Ctrl+B: the new terrain");
    Click(kWholeSquare);
    Shot("the whole field, stretched");
    const auto stretched = folder / "stretched.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(stretched));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(dragged) ==
                InjectedByTheCommandLine(project, terrain, folder / "cli.MVAproject", {"--crop", crop}))
        << crop;
    // The first save is the project from then on, as it is for the window.
    EXPECT_TRUE(ReadFileBytes(stretched) ==
                InjectedByTheCommandLine(dragged, terrain, folder / "cli-stretched.MVAproject", {"--stretch"}));
}

// The window takes the options of loamgraft-cli inject on its command line, and Save writes
// what inject writes with them: a float GeoTIFF in metres, flipped, turned and its range set.
TEST_P(RealWindow, OptionsNamedAtStartWriteWhatTheCommandLineToolWritesWithThem)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto terrain = folder / "terrain-2049x1025.tif";
    if (const std::string missing = FixtureMissing(fixtures, "gdal-terrain-2049x1025.tif"); !missing.empty())
        GTEST_SKIP() << missing;
    std::filesystem::copy_file(fixtures / "gdal-terrain-2049x1025.tif", terrain);
    struct Case {
        std::vector<std::string> options;  // of the window
        std::vector<std::string> cli;      // of inject, for the same map
    };
    const Case cases[] = {
        {{}, {"--crop", "512,0,1025"}},
        {{"--flip", "--rotate", "90", "--range=0:800"},
         {"--flip", "--rotate", "90", "--range=0:800", "--crop", "512,0,1025"}},
        {{"--stretch", "--mirror", "--filter", "box"}, {"--stretch", "--mirror", "--filter", "box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.options));
        std::vector<std::string> arguments = {Typed(project), Typed(terrain)};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        ASSERT_NO_FATAL_FAILURE(Start(arguments, kFieldHeight));
        Shot("started with " + testing::PrintToString(c.options));
        const auto output = folder / "out.MVAproject";
        ASSERT_NO_FATAL_FAILURE(Save(output));
        ASSERT_NO_FATAL_FAILURE(Exit());
        EXPECT_TRUE(ReadFileBytes(output) ==
                    InjectedByTheCommandLine(project, terrain, folder / "cli.MVAproject", c.cli));
        std::filesystem::remove(output);
        program.reset();
        main = 0;
    }
}

// A project and a map named on the command line, as a file manager's "Open with" names them,
// are open when the window shows; saving writes them as the command-line tool does.
TEST_P(RealWindow, AProjectAndAMapNamedAtStartAreOpened)
{
    ASSERT_NO_FATAL_FAILURE(Start({Typed(project), Typed(png)}, kFieldHeight));
    EXPECT_TRUE(session->WaitForTitle(main, TitleOfProject(project)));
    const auto output = folder / "out.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(output));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, png, folder / "cli.MVAproject"));
}

// A level name written on a Polish Windows, in its code page (windows-1250): "Łódź". On a
// Polish system the Windows window shows its letters in the title; the Linux window reads the
// program's texts as windows-1252 wherever it runs.
TEST_P(RealWindow, ALevelNameInTheSystemsCodePageShowsItsLetters)
{
    const auto polish = folder / "polish.MVAproject";
    TypicalProject("\xA3\xF3\x64\x9F").WriteTo(polish);
    environment = {{"LC_ALL", "pl_PL.UTF-8"}};
    ASSERT_NO_FATAL_FAILURE(Start({Typed(polish)}));
    const std::string expected = UnderWine() ? "Loamgraft [\u0141\u00F3d\u017A]" : "Loamgraft [\u00A3\u00F3d\u0178]";
    EXPECT_TRUE(session->WaitForTitle(main, expected)) << "title \"" << session->TitleOf(main) << "\"";
    Shot("named in windows-1250");
    ASSERT_NO_FATAL_FAILURE(Exit());
}

// The pixels of a rectangle of the window's client area, row by row.
std::vector<std::uint32_t> PixelsOf(const std::vector<std::uint32_t>& client, int clientWidth, ScreenRect rect)
{
    std::vector<std::uint32_t> out;
    for (int y = rect.y; y < rect.y + rect.height; ++y)
        for (int x = rect.x; x < rect.x + rect.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(clientWidth) + x;
            out.push_back(at < client.size() ? client[at] : 0);
        }
    return out;
}

// Waits until the pixels of a rectangle of the window's client area satisfy `wanted`, for at
// most 20 s: a loaded machine may take seconds to repaint, and a fixed pause would race it.
template <typename Wanted>
bool WaitForPixels(const XSession& session, unsigned long window, ScreenRect rect, Wanted wanted)
{
    for (auto until = std::chrono::steady_clock::now() + 20s;; std::this_thread::sleep_for(50ms)) {
        if (wanted(PixelsOf(session.ClientPixels(window), 518, rect)))
            return true;
        if (std::chrono::steady_clock::now() > until)
            return false;
    }
}

// The project button held down while another program's window becomes the active one (a
// second client of the X server takes the keyboard, as Alt+Tab or a click on it would), then
// let go over the panel: no dialog opens, the button is drawn up, and it works as before.
TEST_P(RealWindow, APressCutOffByAnotherWindowOpensNothing)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    const ScreenRect button{kProjectButton.x - 24, kProjectButton.y - 21, 48, 43};
    const std::vector<std::uint32_t> up = PixelsOf(session->ClientPixels(main), 518, button);
    std::vector<std::uint32_t> over, down;
    session->MovePointer(main, kProjectButton.x, kProjectButton.y);
    ASSERT_TRUE(WaitForPixels(*session, main, button, [&](const auto& pixels) {
        over = pixels;
        return pixels != up;
    })) << "the button did not light up under the pointer";
    session->ButtonDown();
    ASSERT_TRUE(WaitForPixels(*session, main, button, [&](const auto& pixels) {
        down = pixels;
        return pixels != up && pixels != over;
    })) << "the button was not drawn down";
    Shot("project held");
    const unsigned long other = session->ActivateOtherWindow("Another program", 40, 560);
    ASSERT_NE(other, 0u) << "the other program's window did not get the keyboard";
    // The window lets the press go once the window system tells it that it lost the pointer
    // (Qt says so a moment after the keyboard went, in case it comes straight back, and later
    // on a loaded machine): the button comes up while the other window is active.
    ASSERT_TRUE(WaitForPixels(*session, main, button, [&](const auto& pixels) { return pixels != down; }))
        << "the button stayed down while another window was active";
    Shot("another window active");
    session->MovePointer(main, 300, 200);
    session->ButtonUp();
    EXPECT_TRUE(WaitForPixels(*session, main, button, [&](const auto& pixels) { return pixels == up; }))
        << "the button is not drawn up";
    // A click would open the dialog; a second is long enough for it to show, given that the
    // window has already drawn what followed the release.
    std::this_thread::sleep_for(1s);
    Shot("released over the panel");
    EXPECT_EQ(session->FindWindow(kProjectDialogTitle), 0u) << "the press opened the project dialog";
    if (const unsigned long dialog = session->FindWindow(kProjectDialogTitle)) {
        session->PressKey("Escape");
        session->WaitUntilGone(dialog);
    }
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(Exit());
}

// Space held on the "POV Ray map" check box for a second, long past the delay after which the
// X server repeats it: the box shows no change while the key is down and changes once at its
// release, which the saved project shows.
TEST_P(RealWindow, AHeldSpaceChangesTheCheckBoxOnce)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(OpenProject(project));
    ASSERT_NO_FATAL_FAILURE(OpenMap(tga));
    // A click on its caption gives it the focus, and takes the tick away.
    Click({289 + 60, 267 + 8});
    ASSERT_TRUE(session->WaitForKeyboardFocus(main));
    std::this_thread::sleep_for(300ms);
    Shot("box clicked");
    const ScreenRect box{289, 267, 97, 17};
    const std::vector<std::uint32_t> unticked = PixelsOf(session->ClientPixels(main), 518, box);
    session->KeyDown("space");
    std::this_thread::sleep_for(150ms);
    const std::vector<std::uint32_t> held = PixelsOf(session->ClientPixels(main), 518, box);
    Shot("space held");
    int changes = 0;
    for (auto until = std::chrono::steady_clock::now() + 1s; std::chrono::steady_clock::now() < until;) {
        std::this_thread::sleep_for(25ms);
        changes += PixelsOf(session->ClientPixels(main), 518, box) != held;
    }
    Shot("space held a second");
    session->KeyUp("space");
    EXPECT_TRUE(WaitForPixels(*session, main, box, [&](const auto& pixels) { return pixels != unticked; }))
        << "the box did not change";
    Shot("space let go");
    EXPECT_EQ(changes, 0) << "the box changed while Space was held";
    const auto output = folder / "space.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(output));
    ASSERT_NO_FATAL_FAILURE(Exit());
    // Ticked again: the map is read as a "POV Ray map", as the command-line tool reads it.
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, tga, folder / "cli.MVAproject"));
}

// At 150 % (Qt's QT_SCREEN_SCALE_FACTORS=1.5) each pixel the window shows is the mean of the
// pixels of the window at 100 % that it covers, as the Windows window shows itself at 144 DPI:
// the panel's tile lines come out alike, not one and two pixels wide by turns.
TEST_P(RealWindow, At150PercentTheWindowIsScaledAsTheWindowsWindowIs)
{
    if (UnderWine())
        GTEST_SKIP() << "Qt's scale factor; the Windows window at 144 DPI is tested on its own (tests/win32)";
    // A screen that holds the larger window where it places itself.
    session.reset();
    session = std::make_unique<XSession>(GetParam(), folder.Path(), "1600x1000");
    ASSERT_NO_FATAL_FAILURE(Start());
    session->MovePointer(main, 300, 200);
    std::this_thread::sleep_for(500ms);
    const std::vector<std::uint32_t> plain = session->ClientPixels(main);
    ASSERT_EQ(plain.size(), std::size_t{518 * kStepsHeight});
    Shot("at 100 %");
    ASSERT_NO_FATAL_FAILURE(Exit());
    program.reset();
    main = 0;

    environment = {{"QT_SCREEN_SCALE_FACTORS", "1.5"}};
    ASSERT_NO_FATAL_FAILURE(Start({}, 0));
    std::optional<ScreenRect> area;
    for (auto until = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(50ms)) {
        area = session->ClientArea(main);
        if (area && area->width >= 776 && area->height >= 397)
            break;
    }
    ASSERT_TRUE(area.has_value());
    // 518 x 265 at 1.5, which a window manager may round down by a pixel; that last column and
    // row are left out.
    ASSERT_GE(area->width, 776);
    ASSERT_GE(area->height, 397);
    session->MovePointer(main, 450, 300);
    std::this_thread::sleep_for(500ms);
    Shot("at 150 %");
    const std::vector<std::uint32_t> scaled = session->ClientPixels(main);
    ASSERT_GE(scaled.size(), static_cast<std::size_t>(area->width) * 397)
        << area->x << "," << area->y << " " << area->width << "x" << area->height << " "
        << Joined(session->ShownTitles());
    // What 144 DPI makes of the picture at 100 %.
    TBitmap picture;
    picture.SetSize(518, kStepsHeight);
    picture.SetPixelFormat(TPixelFormat::pf32bit);
    for (int y = 0; y < kStepsHeight; ++y)
        for (int x = 0; x < 518; ++x)
            std::memcpy(picture.ScanLine(y) + 4 * x, &plain[static_cast<std::size_t>(y) * 518 + x], 4);
    const ScaledPixels expected = ScaleForDisplay(picture, {0, 0, 518, kStepsHeight}, 144);
    ASSERT_EQ(expected.area.Width(), 777);
    // Text is the system's own at each scale (its hinting may place a glyph a pixel over); the
    // labels and the choices are left out, with a pixel around them.
    struct Area {
        int left, top, right, bottom;
    };
    const Area textAreas[] = {{29, 13, 522, 45},   {76, 53, 494, 77},   {75, 78, 188, 95},   {198, 78, 311, 95},
                              {76, 108, 494, 140}, {76, 164, 494, 188}, {76, 220, 494, 244}, {76, 236, 510, 264}};
    const auto isText = [&](int x, int y) {
        for (const Area& a : textAreas)
            if (2 * x >= 3 * (a.left - 1) && 2 * x < 3 * (a.right + 1) && 2 * y >= 3 * (a.top - 1) &&
                2 * y < 3 * (a.bottom + 1))
                return true;
        return false;
    };
    int differing = 0, compared = 0;
    for (int y = 0; y < 396; ++y)
        for (int x = 0; x < 775; ++x) {
            if (isText(x, y))
                continue;
            ++compared;
            const std::uint32_t want = expected.pixels[static_cast<std::size_t>(y) * 777 + x] & 0xFFFFFF;
            const std::uint32_t got = scaled[static_cast<std::size_t>(y) * area->width + x] & 0xFFFFFF;
            if (want != got && ++differing <= 5)
                ADD_FAILURE() << "at " << x << ", " << y << ": " << std::hex << got << " instead of " << want;
        }
    EXPECT_EQ(differing, 0) << "of " << compared;
    session->Click(main, kExitButton.x * 3 / 2, kExitButton.y * 3 / 2);
    const std::optional<int> code = program->WaitForExit(30s);
    ASSERT_TRUE(code.has_value()) << "the program did not end";
}

INSTANTIATE_TEST_SUITE_P(, RealWindow,
                         ::testing::Values(XSession::WindowManager::None, XSession::WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<XSession::WindowManager>& info) {
                             return info.param == XSession::WindowManager::None ? "NoWindowManager" : "Openbox";
                         });

// The platforms and display scales the keyboard's way through the height field's panel is
// driven at: Qt with a window manager or none, or the Windows window under wine (which the run
// under wine chooses, with a window manager), at 100 %, 150 % and 200 %.
struct ScaledCase {
    XSession::WindowManager manager;
    int percent;
};

// Sets the dots per inch of the display that Windows programs of the window's wine prefix start
// with, as the display settings set it on Windows. `words` run a program of that prefix.
void SetWineDpi(const std::string& words, const std::string& display, const std::filesystem::path& log, int dpi)
{
    std::vector<std::string> command = SplitCommand(words);
    command.insert(command.end(), {"reg", "add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels", "/t", "REG_DWORD",
                                   "/d", std::to_string(dpi), "/f"});
    ChildProcess::Options options;
    options.environment = {{"DISPLAY", display}};
    options.logFile = log.string();
    ChildProcess reg(command, options);
    const std::optional<int> code = reg.WaitForExit(90s);
    ASSERT_TRUE(code.has_value()) << "wine's reg did not end";
    ASSERT_EQ(*code, 0) << "wine's reg could not set the display's DPI (see " << log.string() << ")";
}

// A part of the window by the rectangle it takes in the form.
struct WindowPart {
    const char* name;
    ScreenRect form;
};
// The stops of the height field's panel in the tab order, its choices below the preview: where
// a stop's pixels change, that stop changed (its focus frame, its tick, its choice).
const WindowPart kPanelStops[] = {
    {"Flip", {19, 535, 130, 17}},    {"Mirror", {150, 535, 130, 17}}, {"Turn", {322, 534, 188, 19}},
    {"Heights", {75, 558, 286, 19}}, {"Low", {361, 558, 64, 19}},     {"High", {445, 558, 64, 19}},
    {"Square", {75, 581, 435, 19}},  {"Fitted", {75, 604, 435, 19}},  {"View", {75, 627, 435, 19}},
};
// The preview, which every change of the map it shows redraws, and every change of the view.
const WindowPart kPreview{"preview", {19, 268, 257, 257}};
// A place on the bare panel, where a click presses nothing and the pointer lights nothing up.
constexpr Point kBarePanel{300, 200};
// More Tab presses than the window has stops, twice: the way round, and the way to the target.
constexpr int kMostTabs = 30;

class ScaledWindow : public RealWindowBase, public ::testing::WithParamInterface<ScaledCase> {
protected:
    ScaledWindow()
        : RealWindowBase(GetParam().manager, WindowScale(GetParam().percent),
                         WindowScale(GetParam().percent).ScreenSize())
    {}

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(RealWindowBase::SetUp());
        if (IsSkipped())
            return;
        if (UnderWine()) {
            const char* words = std::getenv("LOAMGRAFT_WINE_COMMAND");
            if (!words || !*words)
                GTEST_SKIP() << "LOAMGRAFT_WINE_COMMAND does not name how to run a program of the window's wine "
                                "prefix, whose registry holds the display's DPI (realwindow-under-wine.sh sets it)";
            FWineCommand = words;
            // Also at 100 %: a run that ended before setting it back leaves no other scale behind.
            ASSERT_NO_FATAL_FAILURE(SetWineDpi(FWineCommand, session->DisplayName(), folder / "reg.log", scale.Dpi()));
        } else if (!scale.Plain()) {
            environment.push_back({"QT_SCREEN_SCALE_FACTORS", scale.QtFactor()});
        }
    }

    void AfterProgramEnds() override
    {
        if (!FWineCommand.empty() && scale.Dpi() != 96)
            SetWineDpi(FWineCommand, session->DisplayName(), folder / "reg.log", 96);
    }

    // The panel's stops and the preview that show other pixels in `after` than in `before`, in
    // that order.
    std::vector<std::string> Changed(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                                     int width) const
    {
        std::vector<std::string> changed;
        for (const WindowPart& part : kPanelStops)
            if (const ScreenRect inside = scale.Inside(part.form);
                PixelsOf(before, width, inside) != PixelsOf(after, width, inside))
                changed.push_back(part.name);
        if (const ScreenRect inside = scale.Inside(kPreview.form);
            PixelsOf(before, width, inside) != PixelsOf(after, width, inside))
            changed.push_back(kPreview.name);
        return changed;
    }

    // Presses a key, with Shift or Ctrl for "Shift+Tab" or "Ctrl+B", or types a text, and waits
    // until the window has drawn what follows from it: the pixels change, then hold still.
    // Returns the parts that changed.
    std::vector<std::string> PressAndSee(const std::string& key, bool typed = false,
                                         std::chrono::milliseconds changeWithin = 5s)
    {
        const std::optional<ScreenRect> area = session->ClientArea(main);
        if (!area)
            return {};
        const std::vector<std::uint32_t> before = session->ClientPixels(main);
        const std::size_t plus = key.find('+');
        const std::string modifier = plus == std::string::npos        ? ""
                                     : key.substr(0, plus) == "Shift" ? "Shift_L"
                                                                      : "Control_L";
        if (typed)
            session->Type(key);
        else if (modifier.empty())
            session->PressKey(key);
        if (!typed && !modifier.empty()) {
            session->KeyDown(modifier);
            session->PressKey(key.substr(plus + 1));
            session->KeyUp(modifier);
        }
        std::vector<std::uint32_t> now = before;
        // A key that changes what the window shows may take seconds to show it on a loaded
        // machine.
        for (const auto until = std::chrono::steady_clock::now() + changeWithin;
             now == before && std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(20ms))
            now = session->ClientPixels(main);
        for (const auto until = std::chrono::steady_clock::now() + 3s; std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(100ms);
            std::vector<std::uint32_t> later = session->ClientPixels(main);
            if (later == now)
                break;
            now = std::move(later);
        }
        return Changed(before, now, area->width);
    }

    // Presses Tab (Shift+Tab backwards) until `target` has the focus. Which stop has it is seen
    // on the screen: a Tab redraws the stop that loses the focus and the one that gains it, no
    // other. Where that is not known yet (at start, after a dialog), a Tab that changes none of
    // the panel's stops went between two controls outside it.
    void TabTo(const std::string& target, bool backwards)
    {
        for (int presses = 0; presses < kMostTabs; ++presses) {
            if (FFocusKnown && FFocus == target)
                return;
            std::vector<std::string> changed = PressAndSee(backwards ? "Shift+Tab" : "Tab");
            std::erase(changed, kPreview.name);
            if (!FFocusKnown) {
                FFocusKnown = changed.empty();
                FFocus.clear();
                continue;
            }
            std::vector<std::string> gained;
            for (const std::string& name : changed)
                if (name != FFocus)
                    gained.push_back(name);
            if (!FFocus.empty() && std::find(changed.begin(), changed.end(), FFocus) == changed.end())
                ADD_FAILURE() << FFocus << " was not redrawn when Tab took the focus from it";
            ASSERT_LE(gained.size(), 1u) << "one Tab redrew " << Joined(gained);
            FFocus = gained.empty() ? "" : gained.front();
        }
        FAIL() << target << " did not get the focus in " << kMostTabs << " presses of Tab";
    }

    // Presses a key, or types a text: the parts named show the change it makes, and no other
    // does.
    void PressShowing(const std::string& key, const std::vector<std::string>& shows, bool typed)
    {
        // One that changes nothing (Enter on a range in force) is given less time to show it.
        const std::vector<std::string> changed = PressAndSee(key, typed, shows.empty() ? 1500ms : 5s);
        EXPECT_EQ(changed, shows) << key << " with the focus on " << (FFocus.empty() ? "none" : FFocus);
    }

    // A picture of the window and its frame alone: the whole screen at 200 % is four times the
    // pixels, which take the sanitizers' build a second a picture.
    void WindowShot(const std::string& what)
    {
        const std::optional<ScreenRect> client = session->ClientArea(main);
        constexpr int kFrame = 40;
        if (client)
            Shot(what, ScreenRect{client->x - kFrame, client->y - kFrame, client->width + 2 * kFrame,
                                  client->height + 2 * kFrame});
        else
            Shot(what);
    }

    // A step's dialog by keys: Ctrl and the step's letter, the name typed and Enter.
    void StepByKeys(const char* letter, const char* title, const std::filesystem::path& path)
    {
        session->KeyDown("Control_L");
        session->PressKey(letter);
        session->KeyUp("Control_L");
        ASSERT_NO_FATAL_FAILURE(AnswerFileDialog(title, path));
        ASSERT_NO_FATAL_FAILURE(KeyboardBack());
    }

    // Ctrl+S, the name typed in the save dialog and Enter; the file must come.
    void SaveByKeys(const std::filesystem::path& output)
    {
        ASSERT_NO_FATAL_FAILURE(StepByKeys("s", kSaveDialogTitle, output));
        const auto deadline = std::chrono::steady_clock::now() + 20s;
        while (!std::filesystem::exists(output) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        ASSERT_TRUE(std::filesystem::exists(output)) << output.string() << " was not written";
    }

    // After a dialog, the keyboard back at the window.
    void KeyboardBack()
    {
        // Without a window manager nothing gives the keyboard back to the window but a click
        // into it, on the bare panel.
        if (!session->WaitForKeyboardFocus(main, 2s))
            Click(kBarePanel);
        ASSERT_TRUE(session->WaitForKeyboardFocus(main)) << "the window did not get the keyboard back";
        // The dialog may have moved the focus within the window.
        FFocusKnown = false;
    }

private:
    std::string FWineCommand;
    bool FFocusKnown = false;
    std::string FFocus;  // empty: a control outside the panel
};

// The height field's panel by the keyboard alone, at each scale: Tab (and Shift+Tab) to each
// choice, Space on a check box, the arrows in a radio group (the turn, the heights, the square,
// the filter, the view), numbers typed in the range's fields with Enter, Ctrl+B through the
// preview's views, Ctrl+M and Ctrl+S with their dialogs.
// Each Tab shows which choice has the focus, each key its change and the preview's; each save is
// what `loamgraft-cli inject` writes with the choices made. A float GeoTIFF in metres that is
// not square, then a 16-bit PNG.
TEST_P(ScaledWindow, TheFieldPanelByTheKeyboardWritesWhatTheCommandLineToolWrites)
{
    const std::filesystem::path fixtures = LOAMGRAFT_HEIGHT_FIXTURES;
    const auto terrain = folder / "terrain-2049x1025.tif";
    if (const std::string missing = FixtureMissing(fixtures, "gdal-terrain-2049x1025.tif"); !missing.empty())
        GTEST_SKIP() << missing;
    std::filesystem::copy_file(fixtures / "gdal-terrain-2049x1025.tif", terrain);
    struct Key {
        std::string name;
        std::vector<std::string> shows;  // the parts it changes
        bool typed = false;              // a text typed, not a key's name
    };
    struct Step {
        const char* stop;  // reached with Tab; none: the keys go wherever the focus is
        bool backwards;    // reached with Shift+Tab
        std::vector<Key> keys;
    };
    struct Round {
        std::filesystem::path map;  // opened with Ctrl+M unless it is open
        std::vector<Step> steps;
        std::vector<std::string> cli;  // inject's options for the same choices
    };
    const Round rounds[] = {
        // The field opens with its largest centred square, the preview on the new terrain.
        {terrain,
         {{"Flip", false, {{"space", {"Flip", "preview"}}}},
          {"Turn", false, {{"Right", {"Turn", "preview"}}, {"Right", {"Turn", "preview"}}}},
          {"Square", false, {{"Left", {"Square", "preview"}}}},
          {"Mirror", true, {{"space", {"Mirror", "preview"}}}},
          {"Fitted", false, {{"Right", {"Fitted", "preview"}}}},
          {"View", false, {{"Right", {"View", "preview"}}}},
          {nullptr, false, {{"Ctrl+B", {"View", "preview"}}}}},
         {"--flip", "--mirror", "--rotate", "180", "--stretch", "--filter", "linear"}},
        // From the whole field's view round to the new terrain's.
        {terrain,
         {{nullptr, false, {{"Ctrl+B", {"View", "preview"}}}},
          {"Flip", false, {{"space", {"Flip", "preview"}}}},
          {"Turn", false, {{"Left", {"Turn", "preview"}}}},
          {"Square", false, {{"Right", {"Square", "preview"}}}},
          // Each number typed that makes a range chooses it at once; Enter on it changes nothing.
          {"Low", false, {{"-20", {"Heights", "Low", "preview"}, true}, {"Return", {}}}},
          {"High", false, {{"1300", {"High", "preview"}, true}, {"Return", {}}}},
          {"Fitted", false, {{"Right", {"Fitted", "preview"}}}}},
         {"--mirror", "--rotate", "90", "--crop", "512,0,1025", "--range=-20:1300", "--filter", "box"}},
        // Another field opens with the options the window started with.
        {png,
         {{"Heights", false, {{"Right", {"Heights", "preview"}}}}, {"Turn", true, {{"Left", {"Turn", "preview"}}}}},
         {"--range", "stretch", "--rotate", "270"}},
    };
    ASSERT_NO_FATAL_FAILURE(Start({Typed(project), Typed(terrain)}, kFieldHeight));
    EXPECT_TRUE(session->WaitForTitle(main, TitleOfProject(project)));
    // The pointer rests on the bare panel, out of every control's way. Without a window manager
    // nothing gives the window the keyboard but a click into it; one there presses nothing.
    session->MovePointer(main, scale.Place(kBarePanel.x), scale.Place(kBarePanel.y));
    if (!session->WaitForKeyboardFocus(main, manager == XSession::WindowManager::None ? 1s : 10s))
        Click(kBarePanel);
    ASSERT_TRUE(session->WaitForKeyboardFocus(main)) << "the window got no keyboard";
    std::filesystem::path open = terrain;
    int saved = 0;
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.map.filename().string() + " " + testing::PrintToString(round.cli));
        if (round.map != open) {
            ASSERT_NO_FATAL_FAILURE(StepByKeys("m", kMapDialogTitle, round.map));
            EXPECT_TRUE(WaitForFormHeight(kFieldHeight));
            open = round.map;
            // What the new map shows, drawn before the keys go on.
            std::this_thread::sleep_for(500ms);
            WindowShot("opened " + round.map.filename().string());
        }
        for (const Step& step : round.steps) {
            if (step.stop) {
                ASSERT_NO_FATAL_FAILURE(TabTo(step.stop, step.backwards));
                WindowShot(std::string("focus on ") + step.stop);
            }
            for (const Key& key : step.keys) {
                PressShowing(key.name, key.shows, key.typed);
                WindowShot((step.stop ? std::string(step.stop) + " " : "") + key.name);
            }
        }
        const auto output = folder / ("keys-" + std::to_string(++saved) + ".MVAproject");
        ASSERT_NO_FATAL_FAILURE(SaveByKeys(output));
        EXPECT_TRUE(ReadFileBytes(output) ==
                    InjectedByTheCommandLine(project, round.map, folder / "cli.MVAproject", round.cli));
    }
}

// On a screen of 1024 x 700, less than the window needs below where it opens once a height
// field's choices show: the window moves up so that all of it stays in sight, its last row too.
class SmallScreen : public RealWindowBase, public ::testing::WithParamInterface<XSession::WindowManager> {
protected:
    SmallScreen() : RealWindowBase(GetParam(), WindowScale(), "1024x700") {}
};

TEST_P(SmallScreen, TheWindowMovesUpToShowAHeightFieldsChoices)
{
    ASSERT_NO_FATAL_FAILURE(Start({Typed(project), Typed(png)}, kFieldHeight));
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    std::optional<ScreenRect> client = session->ClientArea(main);
    while ((!client || client->y + client->height > 700) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(50ms);
        client = session->ClientArea(main);
    }
    Shot("the window moved up");
    ASSERT_TRUE(client);
    EXPECT_LE(client->y + client->height, 700) << "the client area ends at " << client->y + client->height;
    EXPECT_GE(client->y, 0);
    // Its lowest row works where it is now: the whole field's view, then a save as inject's.
    Click({75 + 236 + 50, 535 + 4 * 23 + 9});
    Shot("the whole field, chosen in the lowest row");
    const auto output = folder / "small.MVAproject";
    ASSERT_NO_FATAL_FAILURE(Save(output));
    ASSERT_NO_FATAL_FAILURE(Exit());
    EXPECT_TRUE(ReadFileBytes(output) == InjectedByTheCommandLine(project, png, folder / "cli.MVAproject"));
}

INSTANTIATE_TEST_SUITE_P(, SmallScreen,
                         ::testing::Values(XSession::WindowManager::None, XSession::WindowManager::Openbox),
                         [](const ::testing::TestParamInfo<XSession::WindowManager>& info) {
                             return info.param == XSession::WindowManager::None ? "NoWindowManager" : "Openbox";
                         });

INSTANTIATE_TEST_SUITE_P(
    , ScaledWindow,
    ::testing::Values(ScaledCase{XSession::WindowManager::None, 100}, ScaledCase{XSession::WindowManager::None, 150},
                      ScaledCase{XSession::WindowManager::None, 200}, ScaledCase{XSession::WindowManager::Openbox, 100},
                      ScaledCase{XSession::WindowManager::Openbox, 150},
                      ScaledCase{XSession::WindowManager::Openbox, 200}),
    [](const ::testing::TestParamInfo<ScaledCase>& info) {
        return (info.param.manager == XSession::WindowManager::None ? "NoWindowManager" : "Openbox") +
               std::to_string(info.param.percent);
    });

}  // namespace
}  // namespace loamgraft::test

namespace loamgraft::test {
namespace {

// What the program says about its command line needs no display.
TEST(ProgramCommandLine, HelpVersionAndMistakes)
{
    // The mistakes are found once Qt has taken its own options, which needs a platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    constexpr char kUsage[] = "Usage: loamgraft [PROJECT [HEIGHTMAP]]";
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::vector<const char*> out;
        std::vector<const char*> err;
    };
    const Case cases[] = {
        {{"--help"}, 0, {kUsage, "--version"}, {}},
        {{"-h"}, 0, {kUsage}, {}},
        {{"--version"}, 0, {"loamgraft ", "Copyright (c) ", "The Loamgraft developers", "MIT License"}, {}},
        {{"--frobnicate"}, 2, {}, {"loamgraft: unknown option --frobnicate", kUsage}},
        {{"a.MVAproject", "b.tga", "c.tga"},
         2,
         {},
         {"loamgraft: at most a project and a height map may be named", kUsage}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::vector<std::string> argv{LOAMGRAFT_WINDOW_PROGRAM};
        argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = RunProcess(argv);
        EXPECT_EQ(result.exitCode, c.exitCode);
        for (const char* text : c.out)
            EXPECT_NE(result.out.find(text), std::string::npos) << result.out;
        for (const char* text : c.err)
            EXPECT_NE(result.err.find(text), std::string::npos) << result.err;
        if (c.err.empty()) {
            EXPECT_EQ(result.err, "");
        }
    }
}

}  // namespace
}  // namespace loamgraft::test
