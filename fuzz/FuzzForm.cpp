// The main window as the program makes it, on the test window system, fed the window-system
// events that the input decodes to (FormEvents.h): the pointer moved, pressed, released and
// double clicked over the buttons and around them, leaving, the pointer taken away, keys
// pressed, repeated as X and as Windows repeat them, and released, characters, files dropped,
// the close box, activation, the user's resizing, the event loop running, and every dialog or
// box answered, cancelled or failing. After every event it checks what must always hold:
//
// 1. A control clicks only for a press and a release that both went to it: a skinned button
//    for a left press on it and a release over it (of any button, as the class library's speed
//    button ends a press), the pointer leaving it while held down, a real release of Space (not
//    one of X's repeats) or a press of Enter while it has the focus, or its shortcut (Ctrl+O,
//    Ctrl+M, Ctrl+S); a check box or radio button for such a press and release, a real release
//    of Space, or an arrow key for a radio button. A disabled button never clicks, and no
//    button holds the focus while it is disabled.
// 2. Never two modal dialogs or boxes at once.
// 3. Once the system has taken the pointer away, no control holds the capture, no skinned
//    button is pressed, no check box or radio button is pushed but by a Space held down, and
//    the window does not hold the pointer; from then on the press clicks nothing.
// 4. The window's title, its enabled buttons, the map choices it offers and its client height
//    are what the steps taken give: the project step (loaded cleanly, with a fault, holding
//    one map, neither, or failing), the height-map step
//    (accepted, refused, or failing), files dropped or named at start as those steps open them,
//    and the user's own resizing. The window closes only by its Exit button or its close box.
// 5. The window holds the pointer exactly while one of its controls holds the capture.
//
// A broken rule aborts with a line on stderr, which libFuzzer keeps as a finding.

#include "FormEvents.h"
#include "FuzzSupport.h"

#include "app/main.h"
#include "controls/QuorlButton.h"
#include "heightfield/Fit.h"
#include "heightfield/HeightField.h"
#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"
#include "platform/bytes/Files.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MessageBox.h"
#include "platform/bytes/ScopeExit.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"
#include "project/ProjectMaps.h"
#include "targa/QuorlTarga.h"

#include "FakeBackend.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <signal.h>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using namespace loamgraft;
namespace form = loamgraft::fuzz::form;
using form::Event;
using form::File;
using form::Place;
using enum TShiftStateItem;

// LOAMGRAFT_FORM_TRACE=1 prints what an input does, for reading a finding.
bool Tracing()
{
    static const bool tracing = std::getenv("LOAMGRAFT_FORM_TRACE") != nullptr;
    return tracing;
}

template <typename... Args>
void Trace(const char* format, Args... args)
{
    if (Tracing())
        std::fprintf(stderr, format, args...);
}

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "form fuzz: broken rule: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

// ---------------------------------------------------------------------------------------------
// The files the steps may open, and what opening each does, as the project reader and the
// decoders find it.

enum class Kind { Other, Project, Map };
enum class MapOutcome { Accepted, Refused, Raises };

struct FileFacts {
    std::string path;
    Kind kind = Kind::Other;  // by its name, as drops go
    bool projectRaises = false;
    std::int32_t projectError = 0;
    std::string levelName;
    // The maps the save would find in it as a project.
    bool trackMap = false, perimeterMap = false;
    MapOutcome map = MapOutcome::Raises;
    // Read as a height field, not by the Targa decoder.
    bool heightField = false;
};

// The files a dialog may open or the user may drop; the last two are where saves go.
constexpr int kOpenable = static_cast<int>(File::Output);
constexpr int kSaveTargets = static_cast<int>(File::Count) - kOpenable;

std::array<FileFacts, static_cast<std::size_t>(File::Count)>& Files()
{
    static std::array<FileFacts, static_cast<std::size_t>(File::Count)> files;
    return files;
}

const FileFacts& FactsOf(File file) { return Files()[static_cast<std::size_t>(file)]; }

Kind KindOfName(const std::string& path)
{
    const std::size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return Kind::Other;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (extension == "mvaproject")
        return Kind::Project;
    if (extension == "tga")
        return Kind::Map;
    for (const char* known : kHeightFieldExtensions)
        if (extension == known)
            return Kind::Map;
    return Kind::Other;
}

void WriteTarga(const std::filesystem::path& path, int side)
{
    test::TgaWriter tga;
    tga.Size(static_cast<unsigned>(side), static_cast<unsigned>(side)).PixelDepth(24).Descriptor(0x20);
    for (int i = 0; i < side * side; ++i)
        tga.U8(i & 0xFF).U8((i >> 8) & 0xFF).U8(0x40);
    tga.WriteTo(path);
}

void MakeFiles(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    const auto at = [&](File file, const char* name) {
        FileFacts& facts = Files()[static_cast<std::size_t>(file)];
        facts.path = (folder / name).string();
        facts.kind = KindOfName(facts.path);
        return std::filesystem::path(facts.path);
    };
    test::TypicalProject("Fuzz Level").WriteTo(at(File::Project, "track.MVAproject"));
    test::ProjectBuilder faulted;
    faulted.Header().Level("Broken").Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    faulted.Land([](int, int) { return 0.5f; });
    faulted.WriteTo(at(File::FaultedProject, "faulted.MVAproject"));
    at(File::MissingProject, "gone.MVAproject");
    WriteTarga(at(File::Map, "terrain.tga"), 257);
    std::vector<std::uint16_t> heights(257 * 257);
    for (std::size_t i = 0; i < heights.size(); ++i)
        heights[i] = static_cast<std::uint16_t>(i * 7);
    test::WritePng(at(File::PngMap, "terrain.png"), 257, 257, test::PngKind::Grey, 16, heights);
    WriteTarga(at(File::SmallMap, "small.tga"), 256);
    test::WriteFileBytes(at(File::BadMap, "bad.tga"), test::Bytes(100, 0xEE));
    // Red, green and blue apart: a PNG whose colours are all grey is read as a grey one.
    std::vector<std::uint16_t> colours(257 * 257 * 3);
    for (std::size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<std::uint16_t>(i % 3 * 60);
    test::WritePng(at(File::ColourPng, "colour.png"), 257, 257, test::PngKind::Rgb, 8, colours);
    test::TgaWriter().Size(65535, 65535).PixelDepth(24).WriteTo(at(File::HugeMap, "huge.tga"));
    test::WriteFileBytes(at(File::Notes, "notes.txt"), test::Bytes(10, 'x'));
    WriteTarga(at(File::UpperCaseMap, "TERRAIN2.TGA"), 257);
    at(File::Output, "out.MVAproject");
    at(File::OutputNowhere, "no-such-folder/out.MVAproject");

    for (int i = 0; i < kOpenable; ++i) {
        FileFacts& facts = Files()[static_cast<std::size_t>(i)];
        try {
            TMemoryStream data;
            data.LoadFromFile(facts.path);
            TMVAProject project(facts.path, data);
            facts.projectError = project.FErrorCode;
            facts.levelName = project.FLevelName;
            const MapOffsets maps = FindMapOffsets(project, data);
            facts.trackMap = maps.track.has_value();
            facts.perimeterMap = maps.perimeter.has_value();
        } catch (...) {
            facts.projectRaises = true;
        }
        if (IsHeightFieldFile(facts.path)) {
            // A height field is fitted onto the map, one that is not square from its largest
            // centred square; one that cannot serve is refused with the reason.
            facts.heightField = true;
            try {
                const FileContent content = ReadWholeFile(facts.path);
                HeightField field =
                    ReadHeightField(content.bytes.get(), static_cast<std::size_t>(content.size), facts.path);
                HeightsReport report;
                FitOptions fit;
                if (field.width != field.height)
                    fit.crop = CentredSquare(field.width, field.height);
                MapHeightsOfField(std::move(field), {}, fit, facts.path, report);
                facts.map = MapOutcome::Accepted;
            } catch (const EBadInput&) {
                facts.map = MapOutcome::Refused;
            } catch (...) {
                facts.map = MapOutcome::Raises;
            }
            continue;
        }
        try {
            TBitmap bitmap;
            const TQuorlTarga decoder(facts.path, bitmap, 2);
            facts.map = bitmap.Width() == 257 && bitmap.Height() == 257 ? MapOutcome::Accepted : MapOutcome::Refused;
        } catch (...) {
            facts.map = MapOutcome::Raises;
        }
    }
    // The files are what they were made to be.
    Require(!FactsOf(File::Project).projectRaises && FactsOf(File::Project).projectError == 0 &&
                FactsOf(File::Project).trackMap && FactsOf(File::Project).perimeterMap,
            "fixture: project");
    Require(!FactsOf(File::Notes).projectRaises && !FactsOf(File::Notes).trackMap && !FactsOf(File::Notes).perimeterMap,
            "fixture: a file that is no project");
    Require(!FactsOf(File::FaultedProject).projectRaises && FactsOf(File::FaultedProject).projectError != 0,
            "fixture: faulted project");
    Require(FactsOf(File::MissingProject).projectRaises, "fixture: missing project");
    for (const File map : {File::Map, File::PngMap, File::UpperCaseMap})
        Require(FactsOf(map).map == MapOutcome::Accepted, "fixture: map");
    // A header that claims more than its bytes hold is refused as a bad file, before any memory
    // is asked for.
    for (const File map : {File::SmallMap, File::BadMap, File::ColourPng, File::HugeMap})
        Require(FactsOf(map).map == MapOutcome::Refused, ("fixture: refused map " + FactsOf(map).path).c_str());
}

// ---------------------------------------------------------------------------------------------

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}
    std::uint8_t Next() { return FAt < FSize ? FData[FAt++] : 0; }
    bool Done() const { return FAt >= FSize; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt = 0;
};

class Session;

// The test window system with the dialogs and boxes answered by the session, and a loop that
// paints only when the input asks for it (painting the whole window is most of a run's time).
class FuzzBackend final : public test::FakeBackend {
public:
    explicit FuzzBackend(Session& session) : FSession(session) {}
    std::optional<std::string> ExecuteFileDialog(WindowPeer* owner, const FileDialogOptions& options) override;
    int ShowMessageBox(WindowPeer* owner, const std::string& text, const std::string& caption, unsigned flags) override;
    void Post(std::function<void()> step) override { FSteps.push_back(std::move(step)); }
    void Run() override
    {
        FQuit = false;
        // A step may post more; a loop that never runs dry would be a hang of the program.
        for (int ran = 0; !FQuit && !FSteps.empty(); ++ran) {
            Require(ran < 1000, "the event loop never runs dry");
            const std::function<void()> step = std::move(FSteps.front());
            FSteps.pop_front();
            step();
        }
    }
    void Quit() override { FQuit = true; }
    bool ModalOpen() const { return FModal; }

private:
    Session& FSession;
    bool FModal = false;
    std::deque<std::function<void()>> FSteps;
    bool FQuit = false;
};

// What the steps taken so far give.
struct Expected {
    std::string caption = "Loamgraft";
    bool mapEnabled = false;
    bool saveEnabled = false;
    bool trackOffered = true, perimeterOffered = true;
    int height = 265;
    bool closed = false;

    // Open Project, and what it leaves when the file cannot be read: everything as it was.
    // False when it raised.
    bool OpenProject(const FileFacts& file)
    {
        if (file.projectRaises)
            return false;
        // A file in which neither map is found counts as damaged, whatever the reader said.
        const bool usable = file.projectError == 0 && (file.trackMap || file.perimeterMap);
        mapEnabled = usable;
        caption = usable ? "Loamgraft [" + file.levelName + "]" : "Loamgraft ";
        trackOffered = file.trackMap;
        perimeterOffered = file.perimeterMap;
        return true;
    }
    void OpenMap(const FileFacts& file)
    {
        if (file.map == MapOutcome::Raises)
            return;
        saveEnabled = file.map == MapOutcome::Accepted;
        // A height field's choices stand below its preview.
        height = !saveEnabled ? 268 : file.heightField ? 651 : 547;
    }
    // Files from outside the window: the project first, then the map if its step is enabled.
    void OpenFiles(const FileFacts* project, const FileFacts* map)
    {
        if (project && !OpenProject(*project))
            return;
        if (map && mapEnabled)
            OpenMap(*map);
    }
};

// One input's run: the application, its window, the events, and the rules.
class Session {
public:
    Session(const std::uint8_t* data, std::size_t size) : FInput(data, size), FBackend(*this) {}

    void Run();
    std::optional<std::string> AnswerDialog(const FileDialogOptions& options);
    int AnswerBox();

private:
    // What is being delivered now, for telling the clicks it may bring.
    struct Delivery {
        Event event = Event::Count;
        TPoint at;
        TMouseButton button = TMouseButton::mbLeft;
        std::uint16_t key = 0;
        bool shortcut = false;  // the key came with Ctrl
    };

    void Start();
    void HookClicks();
    void Step(Event event);
    TPoint ReadPlace();
    TMouseButton ReadButton();
    form::Key ReadKey();
    File ReadOpenable();

    // The window system's calls, one each, with the model kept in step.
    void Move(TPoint at);
    void Press(TMouseButton button, TPoint at, TShiftState shift);
    void Release(TMouseButton button, TPoint at);
    void Leave(TPoint at);
    void LoseCapture();
    void KeyDown(form::Key key);
    void KeyUp(form::Key key);
    void Character(form::Key key);
    void Drop();
    void RunLoop();
    void BeginDelivery(const Delivery& delivery);
    void Meanwhile(std::uint8_t what);

    void SkinnedClick(TQuorlButton& button);
    void ChoiceClick(TButtonControl& control);
    void CheckAfterCaptureLost();
    void CheckState();

    Input FInput;
    FuzzBackend FBackend;
    std::unique_ptr<TApplication> FApplication;
    TForm1* FForm = nullptr;
    test::FakeWindow* FWindow = nullptr;
    Expected FExpected;
    bool FStamps = false;
    std::uint64_t FClock = 1000;
    Delivery FDelivery;
    // The control the last left press went to, until its release or the pointer's loss.
    ComponentPointer<TControl> FArmed;
    // A Space release whose time stamp the next event may repeat, and the real releases that
    // may click now.
    std::optional<std::uint64_t> FSpaceRelease;
    int FSpaceClicksAllowed = 0;
    bool FSpaceDown = false;
    int FDepth = 0;
    // Set whenever the system takes the pointer, so that an event can tell whether a modal
    // window did so while it was being delivered.
    bool FPointerTaken = false;
    // Clicks of the window's buttons and choices, so that an event can tell whether one came
    // while it was being delivered.
    int FClicks = 0;
    // The files of the drop being delivered, which open as the steps open them when the window
    // takes the drop. A key release held back is delivered first; when its click opened a
    // modal window that took the pointer, the drop belongs to a moment that is gone.
    struct PendingDrop {
        const FileFacts* project;
        const FileFacts* map;
    };
    std::optional<PendingDrop> FPendingDrop;
};

std::optional<std::string> FuzzBackend::ExecuteFileDialog(WindowPeer*, const FileDialogOptions& options)
{
    Require(!FModal, "two modal dialogs at once");
    FModal = true;
    const ScopeExit closed([this] { FModal = false; });
    return FSession.AnswerDialog(options);
}

int FuzzBackend::ShowMessageBox(WindowPeer*, const std::string&, const std::string&, unsigned)
{
    Require(!FModal, "a box over another modal dialog or box");
    FModal = true;
    const ScopeExit closed([this] { FModal = false; });
    return FSession.AnswerBox();
}

std::optional<std::string> Session::AnswerDialog(const FileDialogOptions& options)
{
    const std::uint8_t answer = FInput.Next();
    Trace("  dialog \"%s\" answered %d\n", options.forSaving ? "save" : options.title.c_str(), answer);
    Meanwhile(FInput.Next());
    if (answer == static_cast<std::uint8_t>(form::Answer::Cancel))
        return std::nullopt;
    if (answer == static_cast<std::uint8_t>(form::Answer::Fail))
        throw EInvalidOperation("The dialog could not be shown");
    const int choice = (answer - static_cast<int>(form::Answer::FileFirst)) % static_cast<int>(File::Count);
    if (options.forSaving) {
        // Saves go where no step reads from, so that the files stay what they are.
        const int target = choice >= kOpenable ? choice : kOpenable + choice % kSaveTargets;
        return Files()[static_cast<std::size_t>(target)].path;
    }
    const FileFacts& file = Files()[static_cast<std::size_t>(choice % kOpenable)];
    if (options.title == "Open Mva Project file")
        FExpected.OpenProject(file);
    else if (options.title == "Inject Displacement map")
        FExpected.OpenMap(file);
    else
        Require(false, "a dialog of no step");
    return file.path;
}

int Session::AnswerBox()
{
    const std::uint8_t answer = FInput.Next();
    Trace("  box answered %d\n", answer);
    Meanwhile(FInput.Next());
    if (answer == static_cast<std::uint8_t>(form::Answer::Fail))
        throw EInvalidOperation("The box could not be shown");
    return IDOK;
}

void Session::Meanwhile(std::uint8_t what)
{
    // What reaches a window while a modal one is over it; nested no deeper than a few levels.
    if (FDepth > 3)
        return;
    ++FDepth;
    // What is being delivered goes on once the dialog or box is gone.
    const Delivery outer = FDelivery;
    const ScopeExit out([this, outer] {
        --FDepth;
        FDelivery = outer;
    });
    if (what & form::kBlocked)
        LoseCapture();
    if (what & form::kInactive) {
        LoseCapture();
        BeginDelivery({Event::Deactivated});
        FWindow->events.ActiveChanged(false);
    }
    if (what & form::kLoopRuns)
        RunLoop();
}

// ---------------------------------------------------------------------------------------------

void Session::Run()
{
    Start();
    if (!FWindow)
        return;
    int events = 0;
    while (!FInput.Done() && !FExpected.closed && ++events < 400) {
        const auto event = static_cast<Event>(FInput.Next() % static_cast<int>(Event::Count));
        Trace("event %d\n", static_cast<int>(event));
        Step(event);
        // A release of Space that the next event did not repeat had its moment.
        FSpaceClicksAllowed = 0;
        CheckState();
    }
}

void Session::Start()
{
    const std::uint8_t start = FInput.Next();
    FStamps = (start & form::kStamps) != 0;
    std::filesystem::remove(FactsOf(File::Output).path);
    static char name[] = "loamgraft";
    char* argv[] = {name, nullptr};
    FApplication = std::make_unique<TApplication>(FBackend, 1, argv);
    Application->Initialize();
    Application->SetTitle("Loamgraft");
    Application->CreateForm(Form1);
    FForm = Form1;
    HookClicks();
    // Files named on the command line are opened as soon as the loop runs.
    const FileFacts* project = nullptr;
    const FileFacts* map = nullptr;
    switch (start & form::kStartFaulted) {
    case form::kStartProject: project = &FactsOf(File::Project); break;
    case form::kStartProjectAndMap:
        project = &FactsOf(File::Project);
        map = &FactsOf(File::Map);
        break;
    case form::kStartFaulted:
        project = &FactsOf(File::FaultedProject);
        map = &FactsOf(File::Map);
        break;
    default: break;
    }
    if (project) {
        Application->OnStart = [project, map] { Form1->OpenFiles(project->path, map ? map->path : std::string()); };
        FExpected.OpenFiles(project, map);
    }
    BeginDelivery({Event::RunLoop});
    Application->Run();
    FWindow = test::FakeBackend::WindowOf(*FForm);
    if (!FWindow)
        return;
    FWindow->events.ActiveChanged(true);
    CheckState();
}

void Session::HookClicks()
{
    TDropFilesEvent drop = std::move(FForm->OnDropFiles);
    FForm->OnDropFiles = [this, drop](TObject* sender, const std::vector<std::string>& files, int x, int y) {
        if (FPendingDrop) {
            FExpected.OpenFiles(FPendingDrop->project, FPendingDrop->map);
            FPendingDrop.reset();
        }
        drop(sender, files, x, y);
    };
    for (TQuorlButton* button : {FForm->OpenPRJBtn, FForm->OpenTGAbtn, FForm->SavePRJbtn, FForm->ExitBtn}) {
        TNotifyEvent step = std::move(button->OnClick);
        button->OnClick = [this, button, step](TObject* sender) {
            Trace("  click of the button at %d\n", button->Top());
            ++FClicks;
            SkinnedClick(*button);
            if (button == FForm->ExitBtn)
                FExpected.closed = true;
            step(sender);
        };
    }
    for (TButtonControl* control :
         std::initializer_list<TButtonControl*>{FForm->TrackSelect, FForm->PerimSelect, FForm->POVChk})
        control->OnClick = [this, control](TObject*) {
            Trace("  click of \"%s\"\n", control->Caption().c_str());
            ++FClicks;
            ChoiceClick(*control);
        };
}

void Session::BeginDelivery(const Delivery& delivery)
{
    Trace("  deliver %d at %d,%d button %d key %d, clock %llu\n", static_cast<int>(delivery.event), delivery.at.X,
          delivery.at.Y, static_cast<int>(delivery.button), delivery.key, static_cast<unsigned long long>(FClock));
    FDelivery = delivery;
    // The release of Space held back is a real one unless this is its repeated press; what is
    // no input (a paint, a new size) tells nothing of it.
    const bool input = delivery.event != Event::Paint && delivery.event != Event::Resized;
    if (FSpaceRelease && input) {
        const bool repeat = delivery.event == Event::KeyDown && delivery.key == kKeySpace && *FSpaceRelease != 0 &&
                            FClock == *FSpaceRelease;
        if (!repeat)
            ++FSpaceClicksAllowed;
        else
            FSpaceDown = true;
        FSpaceRelease.reset();
    }
}

TPoint Session::ReadPlace()
{
    const std::uint8_t place = FInput.Next();
    if (place >= static_cast<std::uint8_t>(Place::Count))
        return {FInput.Next() * 580 / 255 - 30, FInput.Next() * 640 / 255 - 30};
    if (place < static_cast<std::uint8_t>(Place::CheckBox)) {
        TQuorlButton* buttons[] = {FForm->OpenPRJBtn, FForm->OpenTGAbtn, FForm->SavePRJbtn, FForm->ExitBtn};
        const TQuorlButton& b = *buttons[place / form::kButtonPoints];
        const TPoint o = b.FormOrigin();
        const int w = b.Width(), h = b.Height();
        switch (static_cast<form::ButtonPoint>(place % form::kButtonPoints)) {
        case form::ButtonPoint::Middle: return {o.X + w / 2, o.Y + h / 2};
        case form::ButtonPoint::TopLeft: return o;
        case form::ButtonPoint::NextToTopLeft: return {o.X + 1, o.Y + 1};
        case form::ButtonPoint::RightEdge: return {o.X + w, o.Y + h / 2};
        case form::ButtonPoint::BottomEdge: return {o.X + w / 2, o.Y + h};
        case form::ButtonPoint::Below: return {o.X + w / 2, o.Y + h + 1};
        }
    }
    const auto middle = [](const TControl& c) {
        const TPoint o = c.FormOrigin();
        return TPoint{o.X + c.Width() / 2, o.Y + c.Height() / 2};
    };
    switch (static_cast<Place>(place)) {
    case Place::CheckBox: return middle(*FForm->POVChk);
    case Place::Track: return middle(*FForm->TrackSelect);
    case Place::Perimeter: return middle(*FForm->PerimSelect);
    case Place::Panel: return {300, 250};
    case Place::Preview: return {100, 400};
    case Place::Label: return {200, 20};
    case Place::LeftOfWindow: return {-20, 100};
    case Place::RightOfWindow: return {600, 100};
    default: return {100, 700};
    }
}

TMouseButton Session::ReadButton()
{
    return static_cast<TMouseButton>(FInput.Next() % static_cast<int>(form::Button::Count));
}

form::Key Session::ReadKey() { return static_cast<form::Key>(FInput.Next() % static_cast<int>(form::Key::Count)); }

File Session::ReadOpenable() { return static_cast<File>(FInput.Next() % kOpenable); }

void Session::Step(Event event)
{
    switch (event) {
    case Event::Move: Move(ReadPlace()); break;
    case Event::Press: {
        const TMouseButton button = ReadButton();
        Press(button, ReadPlace(), {});
        break;
    }
    case Event::Release: {
        const TMouseButton button = ReadButton();
        Release(button, ReadPlace());
        break;
    }
    case Event::DoubleClick: {
        const TPoint at = ReadPlace();
        Press(TMouseButton::mbLeft, at, {});
        Release(TMouseButton::mbLeft, at);
        Press(TMouseButton::mbLeft, at, {ssDouble});
        Release(TMouseButton::mbLeft, at);
        break;
    }
    case Event::Leave: Leave(ReadPlace()); break;
    case Event::CaptureLost: LoseCapture(); break;
    case Event::KeyDown: KeyDown(ReadKey()); break;
    case Event::KeyUp: KeyUp(ReadKey()); break;
    case Event::KeyRepeatX: {
        const form::Key key = ReadKey();
        KeyUp(key);
        KeyDown(key);
        break;
    }
    case Event::KeyRepeatWin: KeyDown(ReadKey()); break;
    case Event::Character: Character(ReadKey()); break;
    case Event::FilesDropped: Drop(); break;
    case Event::CloseRequested:
        BeginDelivery({event});
        FPointerTaken = false;
        FWindow->events.CloseRequested();
        // A release of Space held back acts first. When its click opened a modal window that
        // took the pointer, the close box belongs to a moment that is gone, as a drop does then;
        // closing asks nothing, so only that click can have taken the pointer here.
        if (!FPointerTaken)
            FExpected.closed = true;
        break;
    case Event::Deactivated:
        // As the backends tell it: the pointer goes with the activation.
        LoseCapture();
        BeginDelivery({event});
        FWindow->events.ActiveChanged(false);
        break;
    case Event::Activated:
        BeginDelivery({event});
        FWindow->events.ActiveChanged(true);
        break;
    case Event::Resized: {
        const int height = FInput.Next() * 2;
        BeginDelivery({event});
        FExpected.height = height;
        FWindow->events.Resized(FForm->ClientWidth(), height);
        break;
    }
    case Event::RunLoop: RunLoop(); break;
    case Event::Tick: FClock += FInput.Next(); break;
    case Event::Paint:
        BeginDelivery({event});
        FWindow->Paint();
        break;
    case Event::Count: break;
    }
}

void Session::Move(TPoint at)
{
    BeginDelivery({Event::Move, at});
    FWindow->Move(at.X, at.Y, FArmed ? TShiftState{ssLeft} : TShiftState{});
}

void Session::Press(TMouseButton button, TPoint at, TShiftState shift)
{
    BeginDelivery({Event::Press, at, button});
    // Where the form sends it: to the control holding the capture, else to the one beneath.
    TControl* captured = GetCaptureControl();
    if (captured && GetParentForm(captured) != FForm)
        captured = nullptr;
    const int clicks = FClicks;
    FPointerTaken = false;
    if (button == TMouseButton::mbLeft)
        FArmed = captured ? captured : FForm->ControlAtPos(at, false);
    FWindow->Press(button, at.X, at.Y, shift);
    // A release of Space held back acts first, and its click may have enabled what is beneath
    // (the height-map button once a project is open), or opened a modal window that took the
    // pointer and with it the press. A press itself changes no control's state.
    if (button == TMouseButton::mbLeft && FClicks != clicks)
        FArmed = FPointerTaken ? nullptr : captured ? captured : FForm->ControlAtPos(at, false);
}

void Session::Release(TMouseButton button, TPoint at)
{
    BeginDelivery({Event::Release, at, button});
    FWindow->Release(button, at.X, at.Y);
    if (button == TMouseButton::mbLeft)
        FArmed = nullptr;
}

void Session::Leave(TPoint at)
{
    BeginDelivery({Event::Leave, at});
    FWindow->Leave(at.X, at.Y);
}

void Session::LoseCapture()
{
    BeginDelivery({Event::CaptureLost});
    // The system has the pointer now, whatever the window held.
    FWindow->captured = false;
    FPointerTaken = true;
    FArmed = nullptr;
    FWindow->events.CaptureLost();
    CheckAfterCaptureLost();
}

struct KeyInfo {
    std::uint16_t vk;
    TShiftState shift;
    char typed;  // the character the key types, or 0
};

KeyInfo InfoOf(form::Key key)
{
    switch (key) {
    case form::Key::Tab: return {kKeyTab, {}, 0};
    case form::Key::ShiftTab: return {kKeyTab, {ssShift}, 0};
    case form::Key::Left: return {kKeyLeft, {}, 0};
    case form::Key::Right: return {kKeyRight, {}, 0};
    case form::Key::Up: return {kKeyUp, {}, 0};
    case form::Key::Down: return {kKeyDown, {}, 0};
    case form::Key::Space: return {kKeySpace, {}, ' '};
    case form::Key::Return: return {kKeyReturn, {}, 0};
    case form::Key::Escape: return {kKeyEscape, {}, 0};
    case form::Key::AltP: return {'P', {ssAlt}, 'p'};
    case form::Key::LetterX: return {'X', {}, 'x'};
    case form::Key::Alt: return {0x12, {ssAlt}, 0};
    case form::Key::F10: return {0x79, {}, 0};
    case form::Key::CtrlO: return {'O', {ssCtrl}, 0};
    case form::Key::CtrlM: return {'M', {ssCtrl}, 0};
    case form::Key::CtrlS: return {'S', {ssCtrl}, 0};
    case form::Key::Count: break;
    }
    return {0, {}, 0};
}

void Session::KeyDown(form::Key key)
{
    const KeyInfo info = InfoOf(key);
    BeginDelivery({Event::KeyDown, {}, TMouseButton::mbLeft, info.vk, info.shift.Contains(ssCtrl)});
    if (info.vk == kKeySpace)
        FSpaceDown = true;
    FWindow->events.KeyDown(info.vk, info.shift, FStamps ? FClock : 0);
    if (info.typed)
        FWindow->events.CharTyped(static_cast<std::uint8_t>(info.typed), info.shift);
}

void Session::KeyUp(form::Key key)
{
    const KeyInfo info = InfoOf(key);
    BeginDelivery({Event::KeyUp, {}, TMouseButton::mbLeft, info.vk});
    if (info.vk == kKeySpace) {
        FSpaceDown = false;
        // Without a time stamp a release is one at once; with one, the next event tells.
        if (FStamps)
            FSpaceRelease = FClock;
        else
            ++FSpaceClicksAllowed;
    }
    FWindow->events.KeyUp(info.vk, info.shift, FStamps ? FClock : 0);
}

void Session::Character(form::Key key)
{
    const KeyInfo info = InfoOf(key);
    if (!info.typed)
        return;
    BeginDelivery({Event::Character});
    FWindow->events.CharTyped(static_cast<std::uint8_t>(info.typed), info.shift);
}

void Session::Drop()
{
    const int count = 1 + FInput.Next() % 3;
    std::vector<std::string> names;
    const FileFacts* project = nullptr;
    const FileFacts* map = nullptr;
    for (int i = 0; i < count; ++i) {
        const FileFacts& file = FactsOf(ReadOpenable());
        names.push_back(file.path);
        if (file.kind == Kind::Project && !project)
            project = &file;
        if (file.kind == Kind::Map && !map)
            map = &file;
    }
    const TPoint at = ReadPlace();
    BeginDelivery({Event::FilesDropped, at});
    const bool wanted = project || (FExpected.mapEnabled && map);
    Require(FWindow->events.FilesDragged(at, names) == wanted, "files dragged taken or refused against the rule");
    FPendingDrop = PendingDrop{project, map};
    FWindow->events.FilesDropped(at, names);
    FPendingDrop.reset();
}

void Session::RunLoop()
{
    BeginDelivery({Event::RunLoop});
    FBackend.Run();
}

// ---------------------------------------------------------------------------------------------
// The rules.

bool InsideForClick(const TControl& c, TPoint local)
{
    // The speed button's release test: the bottom edge counts, the right edge does not.
    return local.X >= 0 && local.X < c.Width() && local.Y >= 0 && local.Y <= c.Height();
}

bool InsideForTracking(const TControl& c, TPoint local)
{
    return local.X > 0 && local.X < c.Width() && local.Y > 0 && local.Y < c.Height();
}

TPoint LocalOf(const TControl& c, TPoint at)
{
    const TPoint o = c.FormOrigin();
    return {at.X - o.X, at.Y - o.Y};
}

void Session::SkinnedClick(TQuorlButton& button)
{
    Require(button.Enabled(), "a disabled button clicked");
    // A release of Space held back acts when the next event comes, whatever that is.
    if (FSpaceClicksAllowed > 0 && button.Focused()) {
        --FSpaceClicksAllowed;
        return;
    }
    if (FDelivery.event == Event::KeyDown) {
        const bool enter = FDelivery.key == kKeyReturn && button.Focused();
        const bool shortcut = FDelivery.shortcut && ((FDelivery.key == 'O' && &button == FForm->OpenPRJBtn) ||
                                                     (FDelivery.key == 'M' && &button == FForm->OpenTGAbtn) ||
                                                     (FDelivery.key == 'S' && &button == FForm->SavePRJbtn));
        Require(enter || shortcut, "a button clicked by a key that is neither Enter on it nor its shortcut");
        return;
    }
    Require(FArmed.Get() == &button, "a button clicked without a left press on it");
    const TPoint local = LocalOf(button, FDelivery.at);
    // As the class library's speed button does, the release of any button ends the press.
    const bool released = FDelivery.event == Event::Release && InsideForClick(button, local);
    const bool leftWhileDown =
        (FDelivery.event == Event::Move || FDelivery.event == Event::Leave) && !InsideForTracking(button, local);
    Require(released || leftWhileDown, "a button clicked by neither its release nor the pointer leaving it");
    FArmed = nullptr;
}

void Session::ChoiceClick(TButtonControl& control)
{
    Require(control.Enabled(), "a disabled choice clicked");
    const bool released = FArmed.Get() == &control && FDelivery.event == Event::Release &&
                          FDelivery.button == TMouseButton::mbLeft &&
                          control.ClientRect().Contains(LocalOf(control, FDelivery.at));
    if (released) {
        FArmed = nullptr;
        return;
    }
    if (FSpaceClicksAllowed > 0) {
        --FSpaceClicksAllowed;
        return;
    }
    const bool arrow = FDelivery.event == Event::KeyDown && (FDelivery.key == kKeyLeft || FDelivery.key == kKeyRight ||
                                                             FDelivery.key == kKeyUp || FDelivery.key == kKeyDown);
    Require(arrow && dynamic_cast<TRadioButton*>(&control) != nullptr,
            "a choice clicked without a press and release on it, a real release of Space or an arrow key");
}

void Session::CheckAfterCaptureLost()
{
    Require(GetCaptureControl() == nullptr, "a control holds the capture after the pointer was taken away");
    Require(!FWindow->captured, "the window holds the pointer after it was taken away");
    for (const TQuorlButton* button : {FForm->OpenPRJBtn, FForm->OpenTGAbtn, FForm->SavePRJbtn, FForm->ExitBtn})
        Require(!button->Pressed() || (FSpaceDown && button->Focused()),
                "a button pressed after the pointer was taken away");
    for (const TButtonControl* control :
         std::initializer_list<const TButtonControl*>{FForm->TrackSelect, FForm->PerimSelect, FForm->POVChk})
        Require(!control->Pushed() || FSpaceDown, "a choice pushed after the pointer was taken away");
}

void Session::CheckState()
{
    Require(!FBackend.ModalOpen(), "a modal dialog left open");
    Require(FForm->Visible() || FExpected.closed, "the window closed without Exit or its close box");
    Require(!FForm->Visible() || !FExpected.closed, "the window stayed open after Exit or its close box");
    if (FExpected.closed)
        return;
    Require(FForm->Caption() == FExpected.caption && FWindow->caption == FExpected.caption,
            "the title is not what the steps give");
    Require(FForm->OpenPRJBtn->Enabled() && FForm->ExitBtn->Enabled(), "the project or exit button disabled");
    Require(FForm->OpenTGAbtn->Enabled() == FExpected.mapEnabled, "the height-map button's state is not the steps'");
    for (const TQuorlButton* button : {FForm->OpenPRJBtn, FForm->OpenTGAbtn, FForm->SavePRJbtn, FForm->ExitBtn})
        Require(button->Enabled() || !button->Focused(), "a disabled button holds the focus");
    Require(FForm->SavePRJbtn->Enabled() == FExpected.saveEnabled, "the save button's state is not the steps'");
    Require(FForm->ClientHeight() == FExpected.height, "the client height is not the steps'");
    Require(FForm->TrackSelect->Enabled() == FExpected.trackOffered &&
                FForm->PerimSelect->Enabled() == FExpected.perimeterOffered,
            "a map choice offered that the project lacks, or not offered while it holds the map");
    Require(!(FForm->TrackSelect->Checked() && !FExpected.trackOffered && FExpected.perimeterOffered) &&
                !(FForm->PerimSelect->Checked() && !FExpected.perimeterOffered && FExpected.trackOffered),
            "the choice left on a map the project lacks");
    TControl* captured = GetCaptureControl();
    Require(!captured || (GetParentForm(captured) == FForm && captured->Enabled() && captured->Visible()),
            "the capture is held by a control that cannot have it");
    Require(FWindow->captured == (captured != nullptr),
            "the window holds the pointer while no control has it, or not while one does");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    static const std::string folder = loamgraft::fuzz::ScratchPath("form-files");
    // A run that ended in a finding (or was killed) leaves its files; those of processes that
    // are gone go now.
    const std::filesystem::path scratch = std::filesystem::path(folder).parent_path();
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(scratch, ignored)) {
        const std::string name = entry.path().filename().string();
        int pid = 0;
        if (std::sscanf(name.c_str(), "loamgraft-fuzz-%d-form-files", &pid) == 1 && name.ends_with("-form-files") &&
            pid > 0 && kill(pid, 0) != 0 && errno == ESRCH)
            std::filesystem::remove_all(entry.path(), ignored);
    }
    MakeFiles(folder);
    std::atexit([] {
        std::error_code ignoredAtExit;
        std::filesystem::remove_all(folder, ignoredAtExit);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return -1;
    Session session(data, size);
    session.Run();
    Form1 = nullptr;
    return 0;
}
