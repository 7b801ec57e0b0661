// The main window opening files made from the bytes, on the test window system, the ways a user
// brings them: through the two open dialogs, dropped one by one or together, or named on the
// command line; then the two choices and the save. (fuzz_form drives every event on fixed files;
// this one holds the events few and fixed and lets the files be anything.)
//   byte 0: bits 0-1 the way in (dialogs, two drops, one drop, named at start); bit 2 the map
//           goes into a sound project of the seeds' own, the rest being the map; bit 3 "POV Ray
//           map" clicked; bit 4 Perimeter chosen; bit 5 saved
//   byte 1: the map's name (bits 0-3, its extension: kMapNames); for a height field, the
//           panel's choices: flipped (bit 4), mirrored (bit 5), the turn (bits 6-7); byte 0's
//           bit 7: the range stretched rather than kept
//   bytes 2-4: the project's length (little-endian), unless bit 2; the project; the map.
// What must hold: no crash, no error past the window's commands, and a save that writes the
// project's bytes with at most one map's 264196 bytes changed, or writes nothing.

#include "FuzzSupport.h"

#include "app/main.h"
#include "controls/QuorlButton.h"
#include "platform/bytes/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"

#include "FakeBackend.h"
#include "ProjectBuilder.h"

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace loamgraft;
namespace fs = std::filesystem;

const char* const kMapNames[] = {"map.tga", "map.png", "map.tif", "map.r16", "map.r32", "map.raw",
                                 "map.hgt", "map.pgm", "map.pfm", "map.asc", "MAP.TGA", "map.exr",
                                 "map.ter", "map.hf2", "map.hfz", "map.bmp"};

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "form files fuzz: %s\n", what);
    std::abort();
}

// The test window system without painting at every step (the window is painted once, at the
// end): painting is most of a run's time and the other target covers it.
class QuietBackend final : public test::FakeBackend {
public:
    void Post(std::function<void()> step) override { FSteps.push_back(std::move(step)); }
    void Run() override
    {
        for (int ran = 0; !FSteps.empty(); ++ran) {
            Require(ran < 1000, "the event loop never runs dry");
            const std::function<void()> step = std::move(FSteps.front());
            FSteps.pop_front();
            step();
        }
    }

private:
    std::deque<std::function<void()>> FSteps;
};

const fs::path& Folder()
{
    static const fs::path folder = fuzz::ScratchPath("form-open");
    return folder;
}

std::string Write(const char* name, const std::uint8_t* data, std::size_t size)
{
    const fs::path path = Folder() / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path.string();
}

void Click(test::FakeWindow& window, const TControl& control)
{
    const TPoint o = control.FormOrigin();
    window.Click(o.X + control.Width() / 2, o.Y + control.Height() / 2);
}

// One of the three steps, by its button or by its shortcut.
void Take(test::FakeWindow& window, const TControl& button, char shortcut, bool byKeys)
{
    if (byKeys)
        window.PressKey(static_cast<std::uint16_t>(shortcut), {TShiftStateItem::ssCtrl});
    else
        Click(window, button);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::LimitMemory();
    std::atexit([] {
        std::error_code ignored;
        fs::remove_all(Folder(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const test::Bytes soundProject = test::TypicalProject("Form Files").Data();
    if (size < 2 || size > fuzz::kMaxInput)
        return -1;
    const int way = data[0] & 3;
    const bool ownProject = data[0] & 4;
    const bool byKeys = data[0] & 64;
    std::size_t at = 2;
    std::size_t projectSize = soundProject.size();
    if (!ownProject) {
        if (size < 5)
            return -1;
        projectSize = std::min<std::size_t>(data[2] | (data[3] << 8) | (data[4] << 16), size - 5);
        at = 5;
    }
    fs::remove_all(Folder());
    fs::create_directories(Folder());
    const std::string project = ownProject ? Write("p.MVAproject", soundProject.data(), soundProject.size())
                                           : Write("p.MVAproject", data + at, projectSize);
    if (!ownProject)
        at += projectSize;
    const std::string map = Write(kMapNames[data[1] % std::size(kMapNames)], data + at, size - at);
    const fs::path output = Folder() / "out.MVAproject";

    QuietBackend backend;
    {
        static char name[] = "loamgraft";
        char* argv[] = {name, nullptr};
        TApplication application(backend, 1, argv);
        Application->Initialize();
        Application->SetTitle("Loamgraft");
        Application->CreateForm(Form1);
        if (way == 3)
            Application->OnStart = [&] { Form1->OpenFiles(project, map); };
        Application->Run();
        test::FakeWindow* window = test::FakeBackend::WindowOf(*Form1);
        Require(window != nullptr, "no window");
        switch (way) {
        case 0:
            backend.AnswerFileDialog(project);
            Take(*window, *Form1->OpenPRJBtn, 'O', byKeys);
            backend.AnswerFileDialog(map);
            Take(*window, *Form1->OpenTGAbtn, 'M', byKeys);
            break;
        case 1:
            window->events.FilesDropped({300, 250}, {project});
            window->events.FilesDropped({300, 250}, {map});
            break;
        case 2: window->events.FilesDropped({300, 250}, {map, project}); break;
        default: break;
        }
        backend.Run();
        // The height field's panel, where it is in sight.
        const auto choose = [&](const TControl& control) {
            if (control.Showing() && control.Enabled())
                Click(*window, control);
        };
        if (data[1] & 16)
            choose(*Form1->FlipChk);
        if (data[1] & 32)
            choose(*Form1->MirrorChk);
        choose(*Form1->TurnChoice[data[1] >> 6]);
        choose(data[0] & 128 ? *static_cast<TControl*>(Form1->StretchChoice) : *Form1->KeepChoice);
        if (data[0] & 8)
            Click(*window, *Form1->POVChk);
        if (data[0] & 16)
            Click(*window, *Form1->PerimSelect);
        const bool canSave = Form1->SavePRJbtn->Enabled();
        if ((data[0] & 32) && canSave) {
            backend.AnswerFileDialog(output.string());
            Take(*window, *Form1->SavePRJbtn, 'S', byKeys);
            backend.Run();
            Require(fs::exists(output), "the save wrote nothing");
            const std::vector<std::uint8_t> written = fuzz::ReadBack(output.string());
            const std::vector<std::uint8_t> original = fuzz::ReadBack(project);
            Require(written.size() == original.size() &&
                        fuzz::DiffersWithin(written.data(), original.data(), written.size(), 264196),
                    "the save changed more than one map");
        }
        window->Paint();
    }
    Form1 = nullptr;
    return 0;
}
