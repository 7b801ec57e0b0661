// The window of another build (LOAMGRAFT_WINDOW_COMMAND: the Windows program under wine) shows
// the same pixels as this build's window wherever no text is: the tiled panel and the four glyph
// buttons in each of their looks. Text is the system's own on each platform (its fonts, its
// smoothing), and so are the radio buttons' circles; those areas are left out.
//
// Both windows are shown in turn in one X server without a window manager, so that nothing but
// the programs draws into their client areas, and read back from the screen.

#include "ChildProcess.h"
#include "XSession.h"

#include "PngWriter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sstream>
#include <thread>

namespace loamgraft::test {
namespace {

constexpr int kWidth = 518;
constexpr int kHeight = 265;

struct Area {
    int left, top, right, bottom;
    bool Holds(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

// Where the window shows text or the system's indicators: the five labels and the two radio
// buttons of the steps.
constexpr Area kTextAreas[] = {
    {29, 13, 522, 45},    // the introduction
    {76, 53, 494, 77},    // the project step
    {75, 78, 188, 95},    // Track
    {198, 78, 311, 95},   // Perimeter
    {76, 108, 494, 140},  // the height-map step
    {76, 164, 494, 188},  // the save step
    {76, 220, 494, 244},  // the exit step
};

// The middles of the two buttons that are enabled at the start (the other two are greyed then),
// and a place on the panel away from every button.
struct Point {
    int x, y;
};
constexpr Point kProjectButton{18 + 24, 52 + 21};
constexpr Point kMapButton{19 + 24, 102 + 21};
constexpr Point kExitButton{19 + 24, 210 + 21};
constexpr Point kAway{40, 254};

bool IsText(int x, int y)
{
    for (const Area& area : kTextAreas)
        if (area.Holds(x, y))
            return true;
    return false;
}

using Picture = std::vector<std::uint32_t>;

void SavePicture(const Picture& picture, const std::filesystem::path& file)
{
    std::vector<std::uint16_t> samples;
    samples.reserve(picture.size() * 3);
    for (const std::uint32_t pixel : picture)
        for (const int shift : {16, 8, 0})
            samples.push_back(static_cast<std::uint16_t>((pixel >> shift) & 0xFF));
    WritePng(file, kWidth, kHeight, PngKind::Rgb, 8, samples);
}

// The window's looks, by name, as one program shows them.
class Looks {
public:
    Looks(XSession& session, const std::vector<std::string>& command, const std::filesystem::path& folder)
        : FSession(session)
    {
        const std::filesystem::path runtime = folder / "runtime";
        std::filesystem::create_directories(runtime);
        std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
        ChildProcess::Options options;
        options.environment = {
            {"DISPLAY", session.DisplayName()},
            {"QT_QPA_PLATFORM", "xcb"},
            {"XDG_CONFIG_HOME", (folder / "config").string()},
            {"XDG_RUNTIME_DIR", runtime.string()},
        };
        options.logFile = (folder / "program.log").string();
        FProgram = std::make_unique<ChildProcess>(command, options);
        FWindow = session.WaitForWindow("Loamgraft", 60s);
    }
    ~Looks()
    {
        FSession.ButtonUp();
        FProgram->Stop();
    }

    bool Shown() const { return FWindow != 0; }
    std::optional<ScreenRect> ClientArea() const { return FSession.ClientArea(FWindow); }

    // Every look a glyph button has: greyed (the two buttons disabled at the start, which the
    // pointer does not change), plain, with the pointer over it, and pressed. Any press clicks
    // (letting go anywhere, the button comes up and clicks), so the last look taken is the one
    // `pressed` button held down, and the program ends with that.
    std::map<std::string, Picture> Take(const char* pressedName, Point pressed)
    {
        std::map<std::string, Picture> looks;
        FSession.MovePointer(FWindow, kAway.x, kAway.y);
        looks["plain and greyed"] = Settled();
        for (const auto& [name, button] : {std::pair{"project", kProjectButton}, std::pair{"exit", kExitButton},
                                           std::pair{"greyed map", kMapButton}}) {
            FSession.MovePointer(FWindow, button.x, button.y);
            looks[std::string(name) + " under the pointer"] = Settled();
        }
        FSession.MovePointer(FWindow, kAway.x, kAway.y);
        looks["plain again"] = Settled();
        FSession.MovePointer(FWindow, pressed.x, pressed.y);
        FSession.ButtonDown();
        looks[std::string(pressedName) + " pressed"] = Settled();
        return looks;
    }

private:
    // The client area once it has stopped changing (a repaint may still be on its way). Taken
    // at once: a hint shows only after the pointer has rested a while.
    Picture Settled() const
    {
        Picture last = FSession.ClientPixels(FWindow);
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(60ms);
            Picture now = FSession.ClientPixels(FWindow);
            if (now == last)
                break;
            last = std::move(now);
        }
        return last;
    }

    XSession& FSession;
    std::unique_ptr<ChildProcess> FProgram;
    unsigned long FWindow = 0;
};

TEST(WindowLooks, TheOtherBuildShowsTheSamePixelsApartFromText)
{
    const char* other = std::getenv("LOAMGRAFT_WINDOW_COMMAND");
    if (!other || !*other)
        GTEST_SKIP() << "compares another build's window with this one's; LOAMGRAFT_WINDOW_COMMAND names it";
    ASSERT_TRUE(ProgramInPath("Xvfb")) << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    const std::filesystem::path shots = std::filesystem::path(LOAMGRAFT_BUILD_DIR) / "screenshots" / "WindowLooks";
    std::filesystem::remove_all(shots);
    std::filesystem::create_directories(shots);
    TempDir folder;
    XSession session(XSession::WindowManager::None, folder.Path());

    // Each program twice: once to press the project button, once the exit button.
    std::map<std::string, Picture> ours, theirs;
    for (const bool isOurs : {true, false})
        for (const auto& [name, button] : {std::pair{"project", kProjectButton}, std::pair{"exit", kExitButton}}) {
            const std::vector<std::string> command =
                isOurs ? std::vector<std::string>{LOAMGRAFT_WINDOW_PROGRAM} : SplitCommand(other);
            Looks looks(session, command, folder.Path());
            ASSERT_TRUE(looks.Shown()) << (isOurs ? "this build's" : "the other build's") << " window did not come";
            const std::optional<ScreenRect> area = looks.ClientArea();
            ASSERT_TRUE(area);
            ASSERT_EQ(area->width, kWidth);
            ASSERT_EQ(area->height, kHeight);
            (isOurs ? ours : theirs).merge(looks.Take(name, button));
        }

    for (const auto& [look, picture] : ours) {
        SCOPED_TRACE(look);
        ASSERT_EQ(theirs.count(look), 1u);
        const Picture& other = theirs.at(look);
        ASSERT_EQ(picture.size(), other.size());
        // A picture of the differences (white where the pixels differ, dim where text is), kept
        // with both pictures for a person to look at.
        Picture differences(picture.size());
        int count = 0;
        std::string first;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kWidth + x;
                const bool text = IsText(x, y);
                const bool same = picture[i] == other[i];
                differences[i] = same ? (text ? 0x202040u : 0u) : (text ? 0x6060A0u : 0xFFFFFFu);
                if (!same && !text && count++ == 0) {
                    std::ostringstream where;
                    where << "(" << x << ", " << y << "): " << std::hex << picture[i] << " here, " << other[i]
                          << " there";
                    first = where.str();
                }
            }
        std::string file = look;
        std::replace(file.begin(), file.end(), ' ', '-');
        SavePicture(picture, shots / (file + "-this.png"));
        SavePicture(other, shots / (file + "-other.png"));
        SavePicture(differences, shots / (file + "-differences.png"));
        EXPECT_EQ(count, 0) << count << " pixels outside the text differ, the first at " << first;
    }
}

}  // namespace
}  // namespace loamgraft::test
