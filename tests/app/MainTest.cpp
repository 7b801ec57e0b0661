// The main window driven as a user drives it, on a window system made for tests: the pointer
// moved and clicked over the window, dialogs answered with names, message boxes recorded, and
// real files.

#include "main.h"

#include "FieldPanelText.h"
#include "Pictures.h"
#include "controls/QuorlButton.h"
#include "controls/QuorlPanel.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"
#include "platform/bytes/MessageBox.h"
#include "platform/ui/Application.h"
#include "platform/ui/ButtonControls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "heightfield/HeightFieldReader.h"
#include "heightfield/Relief.h"
#include "heightfield/SourceView.h"
#include "platform/ui/Panel.h"
#include "project/ProjectMaps.h"
#include "cli/Cli.h"
#include "cli/WindowCommandLine.h"
#include "project/MVAPrjFile.h"
#include "project/PreparedMap.h"
#include "strings/MVAStrings.h"

#include "FakeBackend.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iostream>
#include <sstream>

namespace loamgraft {
namespace {

using test::Bytes;
using test::FakeBackend;
using test::FakeWindow;
using test::PngKind;
using test::ProjectBuilder;
using test::TempDir;
using test::TgaWriter;

// The pattern of the height maps: red from the row, green from the column, blue from both.
struct Rgb {
    int r, g, b;
};
Rgb MapPixel(int x, int y) { return {y & 0xFF, x & 0xFF, (x + 2 * y) & 0xFF}; }

// A 24-bit Targa file of the pattern, rows stored top first.
void WriteMap(const std::filesystem::path& path, int width, int height)
{
    TgaWriter tga;
    tga.Size(width, height).PixelDepth(24).Descriptor(0x20);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb p = MapPixel(x, y);
            tga.U8(p.b).U8(p.g).U8(p.r);
        }
    tga.WriteTo(path);
}

// The heights the injection should have written for the pattern, element (row, column).
float ExpectedHeight(int row, int column, bool povMap)
{
    const Rgb p = MapPixel(column, kMapSide - 1 - row);  // the picture's bottom row comes first
    return povMap ? static_cast<float>((p.g + 256.0 * p.r) / 65535.0) : static_cast<float>(p.b / 255.0);
}

// The 257 x 257 floats of a project file's Track or Perimeter map.
std::vector<float> MapOf(const std::string& projectFile, bool track)
{
    const auto project = std::make_unique<TMVAProject>(projectFile);
    TMemoryStream data;
    data.LoadFromFile(projectFile);
    const std::optional<std::int64_t> offset = project->FindMap(data, track);
    if (!offset)
        return {};
    std::vector<float> map(kMapSide * kMapSide);
    std::memcpy(map.data(), data.Memory() + *offset, map.size() * sizeof(float));
    return map;
}

// The window as the program makes it, shown on the test window system, with the application
// object behind it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        char* argv[] = {FProgramName.data(), nullptr};
        FApplication = std::make_unique<TApplication>(backend, 1, argv);
        Application->Initialize();
        Application->SetTitle(kProgramTitle);
        Application->CreateForm(Form1);
        form = Form1;
        form->Show();
        window = FakeBackend::WindowOf(*form);
        ASSERT_NE(window, nullptr);
        window->events.ActiveChanged(true);
        window->Paint();

        project = (folder / "track.MVAproject").string();
        test::TypicalProject("Test Level").WriteTo(project);
        map = (folder / "terrain.tga").string();
        WriteMap(map, kMapSide, kMapSide);
    }

    void TearDown() override
    {
        FApplication.reset();  // frees the window
        Form1 = nullptr;
        EXPECT_TRUE(backend.AllAnswersTaken());
        EXPECT_EQ(backend.unexpectedDialogs, 0);
    }

    enum class Step { OpenProject, OpenMap, Save, Exit };

    TQuorlButton* ButtonOf(Step step) const
    {
        switch (step) {
        case Step::OpenProject: return form->OpenPRJBtn;
        case Step::OpenMap: return form->OpenTGAbtn;
        case Step::Save: return form->SavePRJbtn;
        case Step::Exit: return form->ExitBtn;
        }
        return nullptr;
    }

    // The middle of a control, in the window's client pixels.
    static TPoint MiddleOf(const TControl& control)
    {
        const TPoint origin = control.FormOrigin();
        return {origin.X + control.Width() / 2, origin.Y + control.Height() / 2};
    }

    // Clicks a step's button as a user does: the pointer comes over it, presses and lets go.
    void Do(Step step)
    {
        const TPoint middle = MiddleOf(*ButtonOf(step));
        window->Move(middle.X, middle.Y);
        window->Click(middle.X, middle.Y);
        window->Paint();
    }

    // Each step's dialog is answered with `path`; a message box must follow it, or none.
    enum class Then { Nothing, Box };
    void Answered(Step step, const std::string& path, Then then)
    {
        backend.AnswerFileDialog(path);
        const std::size_t boxes = backend.boxes.size();
        Do(step);
        EXPECT_EQ(backend.boxes.size(), boxes + (then == Then::Box ? 1 : 0));
    }
    void OpenProject(const std::string& path, Then then = Then::Nothing) { Answered(Step::OpenProject, path, then); }
    void OpenMap(const std::string& path, Then then = Then::Nothing) { Answered(Step::OpenMap, path, then); }
    void SaveAs(const std::string& path) { Answered(Step::Save, path, Then::Nothing); }
    // Clicks on a choice's caption.
    void ClickOn(TButtonControl* control)
    {
        const TPoint middle = MiddleOf(*control);
        window->Click(middle.X, middle.Y);
    }

    // The window's state that the commands change.
    struct State {
        std::string caption;
        int clientHeight;
        bool holdsProject;
        bool heightMapEnabled;
        bool saveEnabled;
        friend bool operator==(const State&, const State&) = default;
    };
    State StateNow() const
    {
        return {ShownTitle(), form->ClientHeight(), form->Project() != nullptr, form->OpenTGAbtn->Enabled(),
                form->SavePRJbtn->Enabled()};
    }

    // A project whose Skybox text has the length 255, a fault; the injection still finds its
    // Land block.
    std::string WriteFaultedProject() const
    {
        const std::string path = (folder / "faulted.MVAproject").string();
        ProjectBuilder b;
        b.Header().Level("Broken").Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
        b.Land([](int, int) { return 0.5f; });
        b.WriteTo(path);
        return path;
    }

    // The title as the window system shows it.
    std::string ShownTitle() const { return window->caption; }

    FakeBackend::DialogSeen LastDialog() const
    {
        return backend.dialogs.empty() ? FakeBackend::DialogSeen{} : backend.dialogs.back();
    }
    FakeBackend::BoxSeen LastBox() const
    {
        return backend.boxes.empty() ? FakeBackend::BoxSeen{} : backend.boxes.back();
    }

    // What the preview shows, painted over the panel.
    Bytes PreviewShown() const
    {
        form->Image1->PaintToCanvas();
        return form->Image1->Canvas()->Target()->SaveToBytes();
    }

    FakeBackend backend;
    TempDir folder;
    std::string project, map;
    TForm1* form = nullptr;
    FakeWindow* window = nullptr;

private:
    std::string FProgramName = "loamgraft";
    std::unique_ptr<TApplication> FApplication;
};

TEST_F(MainWindow, StartsWithItsComponentsInPlace)
{
    EXPECT_EQ(ShownTitle(), "Loamgraft");
    EXPECT_EQ(form->ClientWidth(), 518);
    EXPECT_EQ(form->ClientHeight(), 265);
    EXPECT_EQ(form->Project(), nullptr);
    ASSERT_NE(form->HeightMap(), nullptr);
    EXPECT_TRUE(form->HeightMap()->Empty());

    struct Placed {
        TControl* control;
        TRect bounds;
    };
    const Placed placed[] = {
        {form->OpenPRJBtn, Bounds(18, 52, 48, 43)},   {form->OpenTGAbtn, Bounds(19, 102, 48, 43)},
        {form->SavePRJbtn, Bounds(19, 154, 48, 43)},  {form->ExitBtn, Bounds(19, 210, 48, 43)},
        {form->QuorlPanel1, Bounds(0, 0, 518, 265)},  {form->Label1, Bounds(29, 13, 493, 32)},
        {form->TrackSelect, Bounds(75, 78, 113, 17)}, {form->PerimSelect, Bounds(198, 78, 113, 17)},
        {form->Label2, Bounds(76, 53, 418, 24)},      {form->Label3, Bounds(76, 108, 418, 32)},
        {form->Label4, Bounds(76, 164, 418, 24)},     {form->Label5, Bounds(76, 220, 418, 24)},
        {form->Image1, Bounds(19, 268, 257, 257)},    {form->POVChk, Bounds(289, 267, 97, 17)},
        {form->Label6, Bounds(288, 294, 203, 190)},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.bounds.Left * 1000 + p.bounds.Top);
        EXPECT_EQ(p.control->BoundsRect(), p.bounds);
        EXPECT_EQ(p.control->Parent(),
                  p.control == form->QuorlPanel1 ? static_cast<TWinControl*>(form) : form->QuorlPanel1);
    }

    struct Button {
        TQuorlButton* button;
        const char* caption;
        bool enabled;
        const char* glyph;
    };
    const Button buttons[] = {
        {form->OpenPRJBtn, "Project", true, kOpenGlyph},
        {form->OpenTGAbtn, "POVray", false, kOpenGlyph},
        {form->SavePRJbtn, "Save", false, kSaveGlyph},
        {form->ExitBtn, "Project", true, kExitGlyph},
    };
    for (const Button& b : buttons) {
        SCOPED_TRACE(b.button->Left() * 1000 + b.button->Top());
        EXPECT_EQ(b.button->Caption(), b.caption);
        EXPECT_EQ(b.button->Enabled(), b.enabled);
        EXPECT_EQ(b.button->Hint(), "Open the project file");
        EXPECT_TRUE(b.button->ShowHint());
        EXPECT_EQ(b.button->NumGlyphs(), 4);
        const auto glyph = LoadPicture(b.glyph);
        EXPECT_EQ(b.button->Glyph()->SaveToBytes(), glyph->SaveToBytes());
        EXPECT_EQ(b.button->MaskColor(), clBlack);
        EXPECT_EQ(b.button->OverStyle().Bevel(), TBevelCut::bvRaised);
        EXPECT_EQ(b.button->NotOverStyle().Bevel(), TBevelCut::bvNone);
        EXPECT_EQ(b.button->DownStyle().Bevel(), TBevelCut::bvLowered);
        for (const TButtonStyle* style : {&b.button->OverStyle(), &b.button->NotOverStyle(), &b.button->DownStyle()}) {
            EXPECT_EQ(style->Color(), clBlack);
            EXPECT_FALSE(style->Chequered());
        }
        EXPECT_FALSE(b.button->CanDrag());
        EXPECT_FALSE(b.button->MouseOver());
    }

    const std::pair<TLabel*, const char*> labels[] = {
        {form->Label1, kIntroText}, {form->Label2, kOpenProjectText}, {form->Label3, kOpenHeightMapText},
        {form->Label4, kSaveText},  {form->Label5, kExitText},        {form->Label6, kPovMapText},
    };
    for (const auto& [label, text] : labels) {
        EXPECT_EQ(label->Caption(), text);
        EXPECT_TRUE(label->Transparent());
        EXPECT_TRUE(label->WordWrap());
        EXPECT_EQ(label->Font().Color(), clInfoBk);
    }
    EXPECT_EQ(form->TrackSelect->Caption(), "Track");
    EXPECT_TRUE(form->TrackSelect->Checked());
    EXPECT_TRUE(form->TrackSelect->TabStop());
    EXPECT_EQ(form->PerimSelect->Caption(), "Perimeter");
    EXPECT_FALSE(form->PerimSelect->Checked());
    EXPECT_EQ(form->POVChk->Caption(), "POV Ray map");
    EXPECT_TRUE(form->POVChk->Checked());
    EXPECT_EQ(form->Image1->Picture().Graphic(), nullptr);

    TQuorlPanel& panel = *form->QuorlPanel1;
    EXPECT_EQ(panel.Align(), TAlign::alClient);
    EXPECT_EQ(panel.BevelOuter(), TBevelCut::bvNone);
    EXPECT_EQ(panel.Color(), 0x13172B);
    EXPECT_EQ(panel.Font().Color(), clInfoBk);
    EXPECT_EQ(panel.Font().Height(), -11);
    EXPECT_EQ(panel.ShowBitmap(), TShowBitmap::sbTiled);
    EXPECT_EQ(panel.RandomMax(), 16);
    EXPECT_EQ(panel.RandomMin(), 8);
    EXPECT_EQ(panel.Mask(), 0x02001020);
    EXPECT_EQ(panel.Glyph()->Width(), 8);

    EXPECT_EQ(window->iconSizes, (std::vector<TPoint>{Point(32, 32), Point(128, 128)}));
    // Files from a file manager are taken.
    EXPECT_TRUE(window->acceptsFiles);
}

TEST_F(MainWindow, TheBuiltInPicturesAreWhatTheWindowNeeds)
{
    for (const char* name : {kOpenGlyph, kSaveGlyph, kExitGlyph}) {
        SCOPED_TRACE(name);
        const auto strip = LoadPicture(name);
        EXPECT_EQ(strip->Width(), 120);
        EXPECT_EQ(strip->Height(), 30);
        EXPECT_EQ(strip->PixelFormat(), TPixelFormat::pf32bit);
        // Premultiplied: no channel above its alpha; the corners clear, the centre solid.
        for (int y = 0; y < 30; ++y) {
            const std::uint8_t* row = strip->ScanLine(y);
            for (int x = 0; x < 120; ++x)
                for (int c = 0; c < 3; ++c)
                    ASSERT_LE(row[4 * x + c], row[4 * x + 3]) << x << ", " << y;
        }
        for (int cell = 0; cell < 4; ++cell) {
            EXPECT_EQ(strip->ScanLine(0)[4 * (cell * 30) + 3], 0);
            EXPECT_EQ(strip->ScanLine(15)[4 * (cell * 30 + 15) + 3], 255);
        }
    }
    // The tile: the top row and the rightmost column red 45, green 22; the rest red 32, green 16.
    const auto tile = LoadPicture(kPanelTile);
    ASSERT_EQ(tile->PixelFormat(), TPixelFormat::pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(tile->Canvas()->Pixels(x, y), y == 0 || x == 7 ? RGB(45, 22, 0) : RGB(32, 16, 0)) << x << y;
    for (const auto& [name, size] : {std::pair{kIconSmall, 32}, std::pair{kIconLarge, 128}}) {
        const auto icon = LoadPicture(name);
        EXPECT_EQ(icon->Width(), size);
        EXPECT_EQ(icon->Height(), size);
        EXPECT_EQ(icon->PixelFormat(), TPixelFormat::pf32bit);
    }
    EXPECT_THROW(LoadPicture("missing.bmp"), EFOpenError);
}

TEST_F(MainWindow, OpeningAProjectShowsItsLevelName)
{
    struct Case {
        std::string levelName;
        std::string caption;
    };
    const Case cases[] = {
        {"Test Level", "Loamgraft [Test Level]"},
        {"", "Loamgraft []"},
        {"Caf\xE9 Hill", "Loamgraft [Caf\xE9 Hill]"},  // windows-1252 text
        // A window system's placeholders mean nothing in the title: "[*]" is shown as the name
        // holds it.
        {"Dune [*] X", "Loamgraft [Dune [*] X]"},
        {"*", "Loamgraft [*]"},
        {"[*][*]", "Loamgraft [[*][*]]"},
    };
    for (const Case& c : cases) {
        const std::string file = (folder / "named.MVAproject").string();
        test::TypicalProject(c.levelName).WriteTo(file);
        OpenProject(file);
        EXPECT_EQ(ShownTitle(), c.caption);
        EXPECT_TRUE(form->OpenTGAbtn->Enabled());
        EXPECT_FALSE(form->SavePRJbtn->Enabled());
        ASSERT_NE(form->Project(), nullptr);
        EXPECT_EQ(form->Project()->FFileName, file);
    }
    ASSERT_FALSE(backend.dialogs.empty());
    const FakeBackend::DialogSeen& dialog = backend.dialogs.front();
    EXPECT_EQ(dialog.owner, window);
    EXPECT_EQ(dialog.options.title, "Open Mva Project file");
    EXPECT_EQ(dialog.options.filter, "MVA Project (*.MVAproject)|*.MVAproject");
    EXPECT_FALSE(dialog.options.forSaving);
    EXPECT_EQ(form->ClientHeight(), 265);  // the project step leaves the height alone
}

TEST_F(MainWindow, AProjectWithAFaultIsHeldButNotNamed)
{
    OpenProject(WriteFaultedProject());
    EXPECT_EQ(ShownTitle(), "Loamgraft ");
    EXPECT_FALSE(form->OpenTGAbtn->Enabled());
    ASSERT_NE(form->Project(), nullptr);
    EXPECT_EQ(form->Project()->FErrorCode, -2);
    EXPECT_EQ(backend.dialogs.size(), 1u);
    EXPECT_TRUE(backend.boxes.empty());  // the fault's message is not shown
}

// At open the maps are looked for as the save looks for them. A file holding neither (a PNG
// renamed, a project cut short) is refused with a box that names it, whether it is opened by
// the dialog, dropped or named at start: the title and the steps are those of a damaged
// project. A project holding one map offers only that one, and says in the other's hint why.
TEST_F(MainWindow, AFileIsOpenedAsAProjectOnlyWhenItHoldsAMap)
{
    const std::string png = (folder / "picture.MVAproject").string();
    test::WritePng(png, 16, 16, PngKind::Grey, 8, std::vector<std::uint16_t>(16 * 16, 7));
    const std::string cut = (folder / "cut.MVAproject").string();
    const Bytes whole = test::TypicalProject("Quarry Run").Data();
    test::WriteFileBytes(cut, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() / 3)));
    const std::string trackOnly = (folder / "track-only.MVAproject").string();
    ProjectBuilder landOnly;
    landOnly.Header().Level("Land Only").Land([](int, int) { return 0.5f; });
    landOnly.WriteTo(trackOnly);
    const std::string perimeterOnly = (folder / "perimeter-only.MVAproject").string();
    ProjectBuilder staticsOnly;
    staticsOnly.Header().Level("Statics Only").StaticLibrary(1).Static({{"tree", 0x11}}, [](int, int) { return 0.f; });
    staticsOnly.WriteTo(perimeterOnly);

    enum class How { Dialog, Drop, CommandLine };
    struct Case {
        const std::string& file;
        bool track, perimeter;
        const char* title;
    };
    const Case cases[] = {
        {png, false, false, "Loamgraft "},
        {cut, false, false, "Loamgraft "},
        {trackOnly, true, false, "Loamgraft [Land Only]"},
        {perimeterOnly, false, true, "Loamgraft [Statics Only]"},
        {project, true, true, "Loamgraft [Test Level]"},
    };
    for (const How how : {How::Dialog, How::Drop, How::CommandLine})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.file << " by " << static_cast<int>(how));
            // The choice left on the map that will be missing, where one is.
            ClickOn(c.track ? static_cast<TButtonControl*>(form->PerimSelect) : form->TrackSelect);
            const std::size_t boxes = backend.boxes.size();
            if (how == How::Dialog)
                OpenProject(c.file, c.track || c.perimeter ? Then::Nothing : Then::Box);
            else if (how == How::Drop)
                window->events.FilesDropped({300, 100}, {c.file});
            else
                form->OpenFiles(c.file, "");
            const bool refused = !c.track && !c.perimeter;
            ASSERT_EQ(backend.boxes.size(), boxes + (refused ? 1 : 0));
            if (refused) {
                EXPECT_EQ(LastBox().caption, "Not a track project");
                EXPECT_EQ(LastBox().text, c.file +
                                              " holds no Track or Perimeter map: it is not a track project, or "
                                              "it is cut short.");
            }
            EXPECT_EQ(ShownTitle(), c.title);
            EXPECT_EQ(form->OpenTGAbtn->Enabled(), !refused);
            EXPECT_EQ(form->TrackSelect->Enabled(), c.track);
            EXPECT_EQ(form->PerimSelect->Enabled(), c.perimeter);
            EXPECT_EQ(form->TrackSelect->Hint(), c.track ? "" : "This project holds no Track map to write into");
            EXPECT_EQ(form->PerimSelect->Hint(),
                      c.perimeter ? "" : "This project holds no Perimeter map to write into");
            if (c.track != c.perimeter) {
                EXPECT_EQ(form->TrackSelect->Checked(), c.track);
                EXPECT_EQ(form->PerimSelect->Checked(), c.perimeter);
            }
        }
    // With a map opened, Save writes into the one map the project holds.
    OpenProject(perimeterOnly);
    OpenMap(map);
    const std::string output = (folder / "perimeter-saved.MVAproject").string();
    SaveAs(output);
    EXPECT_FLOAT_EQ(MapOf(output, false)[0], ExpectedHeight(0, 0, true));
}

// The open dialogs take only files that exist and the save dialog adds the project's extension
// to a name without one. The height-map dialog lists every kind the window reads first (and
// chooses it), then the Targa files, the height fields and all files, from the one list of
// kinds that drops use; it starts in the folder of the name chosen last, with no name selected,
// while the project dialog selects that name.
TEST_F(MainWindow, TheDialogsGuardTheirNames)
{
    OpenProject(project);
    const FakeBackend::DialogSeen projectDialog = LastDialog();
    EXPECT_TRUE(projectDialog.options.mustExist);
    EXPECT_EQ(projectDialog.options.filter, "MVA Project (*.MVAproject)|*.MVAproject");
    OpenMap(map);
    const FakeBackend::DialogSeen mapDialog = LastDialog();
    EXPECT_TRUE(mapDialog.options.mustExist);
    EXPECT_EQ(mapDialog.options.fileName, project);
    EXPECT_FALSE(mapDialog.options.selectFileName);
    std::vector<std::string> fields;
    for (const char* extension : kHeightFieldExtensions)
        fields.push_back(std::string("*.") + extension);
    std::vector<std::string> every{"*.tga"};
    every.insert(every.end(), fields.begin(), fields.end());
    const std::vector<FileFilter> filters = FileFiltersOf(mapDialog.options.filter);
    ASSERT_EQ(filters.size(), 4u);
    EXPECT_EQ(filters[0].description.rfind("Height maps (*.tga;*.png;", 0), 0u) << filters[0].description;
    EXPECT_EQ(filters[0].patternList, every);
    EXPECT_EQ(filters[1], (FileFilter{"POV ray map (*.tga)", "*.tga", {"*.tga"}}));
    EXPECT_EQ(filters[2].description.rfind("Height fields (*.png;", 0), 0u) << filters[2].description;
    EXPECT_EQ(filters[2].patternList, fields);
    EXPECT_EQ(filters[3], (FileFilter{"All files", "*", {"*"}}));
    // What a drop takes, the dialog lists, *.f32 among them.
    EXPECT_NE(std::find(every.begin(), every.end(), "*.f32"), every.end());
    for (const std::string& pattern : every)
        EXPECT_TRUE(form->CanDropFiles({(folder / ("x" + pattern.substr(1))).string()})) << pattern;

    SaveAs((folder / "saved.MVAproject").string());
    EXPECT_EQ(LastDialog().options.defaultExtension, "MVAproject");
    EXPECT_FALSE(LastDialog().options.mustExist);
    OpenProject(project);
    EXPECT_TRUE(LastDialog().options.selectFileName);
    EXPECT_EQ(LastDialog().options.fileName, map);  // the name chosen last, in either step
}

// The status line says after each step what it did, in the command-line tool's words; before
// any step it is empty and draws nothing, and it lies within the lowest height the window takes.
// A grey Targa file is a height field: every level of its 8 or 16 bits reaches the map (the
// decoder's 6-bit table kept 64 of 256), its origin honoured, and a source of 8 bits is warned
// of in the status line.
TEST_F(MainWindow, GreyTargaFilesAreHeightFieldsOfEveryLevel)
{
    OpenProject(project);
    struct Case {
        const char* name;
        int bits;
        std::uint8_t descriptor;
        std::function<unsigned(int x, int y)> value;  // y from the top
        const char* status;
    };
    const Case cases[] = {
        {"grey8.tga", 8, 0x00, [](int x, int y) { return static_cast<unsigned>((x + 3 * y) % 256); },
         "Read grey8.tga: Targa, 257 x 257 samples; range keep: 0 to 255 become 0 to 1; warning: 256 levels: the "
         "terrain will show terraces; export 16 bits."},
        {"grey16.tga", 16, 0x20, [](int x, int y) { return static_cast<unsigned>(x * 251 + y); },
         "Read grey16.tga: Targa, 257 x 257 samples; range keep: 0 to 65535 become 0 to 1."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes file = {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, static_cast<std::uint8_t>(c.bits), c.descriptor};
        for (int row = 0; row < kMapSide; ++row) {
            const int y = c.descriptor & 0x20 ? row : kMapSide - 1 - row;
            for (int x = 0; x < kMapSide; ++x) {
                const unsigned v = c.value(x, y);
                file.push_back(static_cast<std::uint8_t>(v));
                if (c.bits == 16)
                    file.push_back(static_cast<std::uint8_t>(v >> 8));
            }
        }
        const std::string path = (folder / c.name).string();
        test::WriteFileBytes(path, file);
        OpenMap(path);
        EXPECT_EQ(form->StatusLabel->Caption(), c.status);
        ASSERT_TRUE(form->SavePRJbtn->Enabled());
        // A height field's heights go into the map at 16 bits, whatever the "POV Ray map" box.
        EXPECT_FALSE(form->POVChk->Visible());
        const std::string output = (folder / "grey.MVAproject").string();
        SaveAs(output);
        const std::vector<float> written = MapOf(output, true);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{1, 0}, std::pair{0, 1}, std::pair{200, 37}, std::pair{256, 256}}) {
            const unsigned expected = c.bits == 8 ? c.value(x, y) * 257 : c.value(x, y);
            // The map's first row is the picture's bottom one.
            EXPECT_EQ(written[(kMapSide - 1 - y) * kMapSide + x], HeightOf16(static_cast<std::uint16_t>(expected)))
                << x << ", " << y;
        }
    }
}

TEST_F(MainWindow, TheStatusLineSaysWhatEachStepDid)
{
    TLabel& status = *form->StatusLabel;
    EXPECT_EQ(status.Caption(), "");
    EXPECT_LE(status.Top() + status.Height(), 265);
    EXPECT_EQ(status.Parent(), form->QuorlPanel1);
    const Bytes start = form->BackBuffer().SaveToBytes();
    status.SetVisible(false);
    window->Paint();
    EXPECT_TRUE(form->BackBuffer().SaveToBytes() == start) << "the empty status line drew something";
    status.SetVisible(true);

    const std::string grid = (folder / "grid.asc").string();
    test::WriteFileBytes(grid, [] {
        const std::string text =
            "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n"
            "1 2 3\n4 -9999 6\n7 8 9\n";
        return Bytes(text.begin(), text.end());
    }());
    const std::string png = (folder / "heights.png").string();
    test::WritePng(png, kMapSide, kMapSide, PngKind::Grey, 16, std::vector<std::uint16_t>(kMapSide * kMapSide, 300));
    const std::string small = (folder / "small.tga").string();
    WriteMap(small, 256, 256);
    const std::string output = (folder / "saved.MVAproject").string();

    Do(Step::Save);  // Save is off: no dialog, no word
    EXPECT_EQ(status.Caption(), "");
    OpenProject(project);
    EXPECT_EQ(status.Caption(), "Opened track.MVAproject: level \"Test Level\", with the Track and Perimeter maps.");
    EXPECT_EQ(status.Hint(), status.Caption());
    EXPECT_TRUE(status.ShowHint());
    OpenMap(map);
    EXPECT_EQ(status.Caption(), "Read terrain.tga: Targa, 257 x 257 pixels.");
    SaveAs(output);
    EXPECT_EQ(status.Caption(), "Saved saved.MVAproject: the Track map, from terrain.tga (POV Ray map).");
    OpenMap(small, Then::Box);
    EXPECT_EQ(status.Caption(), "Refused small.tga: The displacement map isn't 257x257.");
    OpenMap(grid);
    EXPECT_EQ(status.Caption(),
              "Read grid.asc: ESRI ASCII grid, 3 x 3 samples; fitted 3 x 3 to 257 x 257; range "
              "stretch: 1 becomes 0, 9 becomes 1; warning: filled 1 no-data samples from their "
              "neighbours.");
    OpenMap(png);
    EXPECT_EQ(status.Caption(), "Read heights.png: PNG, 257 x 257 samples; range keep: 0 to 65535 become 0 to 1.");
    ClickOn(form->PerimSelect);
    ClickOn(form->POVChk);
    SaveAs(output);
    EXPECT_EQ(status.Caption(), "Saved saved.MVAproject: the Perimeter map, from heights.png.");

    // A project with a fault says so; a save the injection refuses says nothing was written.
    OpenProject(WriteFaultedProject());
    EXPECT_EQ(status.Caption(),
              "Opened faulted.MVAproject with the Track map only; warning: the project loaded "
              "with a fault: Bad string length at: 93");
    ClickOn(form->TrackSelect);
    ProjectBuilder landOnly;
    landOnly.Header().Level("Broken").Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    landOnly.WriteTo(folder / "faulted.MVAproject");  // its Land block gone since it was opened
    Answered(Step::Save, output, Then::Box);
    EXPECT_EQ(status.Caption(),
              "saved.MVAproject was not written: Couldn't find the Track Displacement map in the Project");
    // An error that ends a step leaves a line that says nothing was done.
    backend.AnswerFileDialog((folder / "missing.MVAproject").string());
    Do(Step::OpenProject);
    EXPECT_EQ(status.Caption(), "missing.MVAproject: nothing done, see the message.");
    Answered(Step::Save, output, Then::Nothing);
    EXPECT_EQ(status.Caption(), "Nothing saved: no project is open.");
}

// The four buttons take the focus with the choices, in the steps' order round: Project, Track
// or Perimeter, POVray, "POV Ray map", Save, Exit. The focus starts on Track; disabled buttons
// and the check box out of sight are passed by.
TEST_F(MainWindow, TabGoesRoundTheStepsInTheirOrder)
{
    using enum TShiftStateItem;
    EXPECT_EQ(form->ActiveControl(), form->TrackSelect);
    for (TQuorlButton* button : {form->OpenPRJBtn, form->OpenTGAbtn, form->SavePRJbtn, form->ExitBtn})
        EXPECT_TRUE(button->TabStop());
    const auto focused = [this]() -> const TControl* {
        for (TQuorlButton* button : {form->OpenPRJBtn, form->OpenTGAbtn, form->SavePRJbtn, form->ExitBtn})
            if (button->Focused())
                return button;
        return form->ActiveControl();
    };
    const auto round = [&](bool forward) {
        std::vector<const TControl*> seen;
        for (int i = 0; i < 8; ++i) {
            window->PressKey(kKeyTab, forward ? TShiftState{} : TShiftState{ssShift});
            seen.push_back(focused());
        }
        return seen;
    };
    const TControl* track = form->TrackSelect;
    const TControl* projectStep = form->OpenPRJBtn;
    const TControl* exit = form->ExitBtn;
    EXPECT_EQ(round(true),
              (std::vector<const TControl*>{exit, projectStep, track, exit, projectStep, track, exit, projectStep}));
    EXPECT_EQ(round(false),
              (std::vector<const TControl*>{exit, track, projectStep, exit, track, projectStep, exit, track}));

    OpenProject(project);
    OpenMap(map);
    ASSERT_EQ(form->ClientHeight(), 547);
    form->TrackSelect->SetFocus();
    const TControl* heightMap = form->OpenTGAbtn;
    const TControl* povMap = form->POVChk;
    const TControl* save = form->SavePRJbtn;
    EXPECT_EQ(round(true),
              (std::vector<const TControl*>{heightMap, povMap, save, exit, projectStep, track, heightMap, povMap}));
    // A refused map takes the preview, its choice and Save out of the round; a focus on the
    // check box goes on.
    OpenMap(map);
    ASSERT_TRUE(form->POVChk->Focused());
    const std::string small = (folder / "small.tga").string();
    WriteMap(small, 256, 256);
    OpenMap(small, Then::Box);
    EXPECT_FALSE(form->POVChk->TabStop());
    EXPECT_FALSE(form->POVChk->Focused());
    EXPECT_FALSE(form->SavePRJbtn->Focused());
    form->TrackSelect->SetFocus();
    EXPECT_EQ(round(true),
              (std::vector<const TControl*>{heightMap, exit, projectStep, track, heightMap, exit, projectStep, track}));

    // So does a map refused after a height field: its choices, out of sight below, are no stops.
    const std::string field = (folder / "field.png").string();
    std::vector<std::uint16_t> samples(300 * 300);
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::uint16_t>(i % 300 + i / 300);
    test::WritePng(field, 300, 300, PngKind::Grey, 16, samples);
    OpenMap(field);
    ASSERT_EQ(form->ClientHeight(), 651);
    form->FlipChk->SetFocus();
    OpenMap(small, Then::Box);
    EXPECT_FALSE(form->FlipChk->Visible());
    EXPECT_TRUE(form->ExitBtn->Focused());  // the next stop that takes it, Save being off
    form->TrackSelect->SetFocus();
    EXPECT_EQ(round(true),
              (std::vector<const TControl*>{heightMap, exit, projectStep, track, heightMap, exit, projectStep, track}));
}

// With the focus, a button clicks at the release of Space (drawn down while it is held, and a
// held Space clicks once) and at the press of Enter; Ctrl+O, Ctrl+M and Ctrl+S press the steps'
// buttons wherever the focus is, but only while they are enabled. The focus shows as a dotted
// frame inside the button's cell while the window is active, and nowhere else.
TEST_F(MainWindow, TheKeysPressTheButtons)
{
    using enum TShiftStateItem;
    // Project, by Space on it.
    form->OpenPRJBtn->FocusStop()->SetFocus();
    ASSERT_TRUE(form->OpenPRJBtn->Focused());
    EXPECT_TRUE(window->events.KeyDown(kKeySpace, {}, 0));
    EXPECT_TRUE(window->events.KeyDown(kKeySpace, {}, 0));  // Windows repeats the press
    EXPECT_TRUE(form->OpenPRJBtn->Pressed());
    EXPECT_TRUE(backend.dialogs.empty());
    backend.AnswerFileDialog(project);
    EXPECT_TRUE(window->events.KeyUp(kKeySpace, {}, 0));
    EXPECT_FALSE(form->OpenPRJBtn->Pressed());
    EXPECT_EQ(backend.dialogs.size(), 1u);
    EXPECT_EQ(ShownTitle(), "Loamgraft [Test Level]");
    // Space let go elsewhere clicks nothing.
    EXPECT_TRUE(window->events.KeyDown(kKeySpace, {}, 0));
    window->PressKey(kKeyTab);
    window->events.KeyUp(kKeySpace, {}, 0);
    EXPECT_FALSE(form->OpenPRJBtn->Pressed());
    EXPECT_EQ(backend.dialogs.size(), 1u);

    // The shortcuts of disabled steps do nothing; those of enabled ones press them.
    form->TrackSelect->SetFocus();
    EXPECT_FALSE(window->PressKey('S', {ssCtrl}));
    EXPECT_EQ(backend.dialogs.size(), 1u);
    backend.AnswerFileDialog(map);
    EXPECT_TRUE(window->PressKey('M', {ssCtrl}));
    EXPECT_EQ(LastDialog().options.title, "Inject Displacement map");
    EXPECT_TRUE(form->SavePRJbtn->Enabled());
    const std::string output = (folder / "keys.MVAproject").string();
    backend.AnswerFileDialog(output);
    EXPECT_TRUE(window->PressKey('S', {ssCtrl}));
    EXPECT_TRUE(LastDialog().options.forSaving);
    EXPECT_FLOAT_EQ(MapOf(output, true)[0], ExpectedHeight(0, 0, true));
    backend.AnswerFileDialog(std::nullopt);
    EXPECT_TRUE(window->PressKey('O', {ssCtrl}));
    EXPECT_EQ(LastDialog().options.title, "Open Mva Project file");
    // Enter on Exit ends the run.
    form->ExitBtn->FocusStop()->SetFocus();
    EXPECT_TRUE(window->PressKey(kKeyReturn));
    EXPECT_FALSE(form->Visible());
}

TEST_F(MainWindow, TheFocusShowsAsADottedFrameInsideTheButtonsCell)
{
    TQuorlButton& button = *form->OpenPRJBtn;
    const TRect cell = Bounds(button.FormOrigin().X, button.FormOrigin().Y, button.Width(), button.Height());
    window->Paint();
    TBitmap before;
    before.Assign(form->BackBuffer());
    button.FocusStop()->SetFocus();
    window->Paint();
    const TColor ink = ColorToRGB(clInfoBk);
    int dots = 0;
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x) {
            const TColor was = before.Canvas()->Pixels(x, y);
            const TColor now = const_cast<TBitmap&>(form->BackBuffer()).Canvas()->Pixels(x, y);
            if (was == now)
                continue;
            // Only the frame two pixels inside the cell changes, dot by dot, to the panel's ink.
            const int fx = x - cell.Left, fy = y - cell.Top;
            const bool onFrame = (fx == 2 || fx == button.Width() - 3 || fy == 2 || fy == button.Height() - 3) &&
                                 fx >= 2 && fx <= button.Width() - 3 && fy >= 2 && fy <= button.Height() - 3;
            ASSERT_TRUE(onFrame) << x << ", " << y;
            EXPECT_EQ(now, ink);
            ++dots;
        }
    EXPECT_GT(dots, 60);
    // Not in a window that is not the active one, nor once the focus is gone.
    window->events.ActiveChanged(false);
    window->Paint();
    for (int y = cell.Top; y < cell.Bottom; ++y)
        for (int x = cell.Left; x < cell.Right; ++x)
            ASSERT_EQ(const_cast<TBitmap&>(form->BackBuffer()).Canvas()->Pixels(x, y), before.Canvas()->Pixels(x, y))
                << x << ", " << y;
    window->events.ActiveChanged(true);
    form->TrackSelect->SetFocus();
    window->Paint();
    EXPECT_FALSE(button.Focused());
    EXPECT_EQ(const_cast<TBitmap&>(form->BackBuffer()).Canvas()->Pixels(cell.Left + 2, cell.Top + 2),
              before.Canvas()->Pixels(cell.Left + 2, cell.Top + 2));
}

TEST_F(MainWindow, AMapAcceptedEarlierIsSavedIntoTheProjectOpenedNext)
{
    OpenProject(project);
    OpenMap(map);
    OpenProject(WriteFaultedProject());
    EXPECT_FALSE(form->OpenTGAbtn->Enabled());
    EXPECT_TRUE(form->SavePRJbtn->Enabled());  // opening a project leaves Save alone
    const std::string output = (folder / "into-faulted.MVAproject").string();
    SaveAs(output);
    EXPECT_FLOAT_EQ(MapOf(output, true)[0], ExpectedHeight(0, 0, true));
}

// The file a save wrote is the project from then on: the Track map saved into X and then the
// Perimeter map (of another height map) saved into X again, or into Y, keeps both; the title
// keeps the level name, and a save refused by the injection leaves the project where it was.
TEST_F(MainWindow, ASavedFileIsTheProjectOfTheNextSave)
{
    const std::string other = (folder / "other.tga").string();
    {
        TgaWriter flat;
        flat.Size(kMapSide, kMapSide).PixelDepth(24).Descriptor(0x20).Fill(kMapSide * kMapSide * 3, 0x40);
        flat.WriteTo(other);
    }
    const float flatHeight = static_cast<float>((0x40 + 256.0 * 0x40) / 65535.0);
    for (const bool sameFile : {true, false}) {
        SCOPED_TRACE(sameFile ? "into X twice" : "into X, then Y");
        OpenProject(project);
        ClickOn(form->TrackSelect);
        OpenMap(map);
        const std::string x = (folder / "x.MVAproject").string(), y = (folder / "y.MVAproject").string();
        SaveAs(x);
        ClickOn(form->PerimSelect);
        OpenMap(other);
        const std::string second = sameFile ? x : y;
        SaveAs(second);
        EXPECT_EQ(ShownTitle(), "Loamgraft [Test Level]");
        const std::vector<float> trackMap = MapOf(second, true), perimeterMap = MapOf(second, false);
        ASSERT_EQ(trackMap.size(), std::size_t{kMapSide * kMapSide});
        ASSERT_EQ(perimeterMap.size(), std::size_t{kMapSide * kMapSide});
        EXPECT_FLOAT_EQ(trackMap[kMapSide * 3 + 5], ExpectedHeight(3, 5, true));
        EXPECT_FLOAT_EQ(perimeterMap[kMapSide * 3 + 5], flatHeight);
        if (!sameFile) {
            EXPECT_EQ(MapOf(x, false), MapOf(project, false));  // X keeps what it was written with
        }
    }
    // A save the injection refuses writes nothing and leaves the project where it was: here the
    // file saved last lost its static library on disk before the Perimeter save.
    OpenProject(project);
    ClickOn(form->TrackSelect);
    OpenMap(map);
    const std::string first = (folder / "first.MVAproject").string();
    SaveAs(first);
    ProjectBuilder landOnly;
    landOnly.Header().Level("Test Level").Land([](int, int) { return 0.25f; });
    landOnly.WriteTo(first);
    ClickOn(form->PerimSelect);
    const std::string refused = (folder / "refused.MVAproject").string();
    Answered(Step::Save, refused, Then::Box);
    EXPECT_EQ(LastBox().caption, "Injection error");
    EXPECT_FALSE(std::filesystem::exists(refused));
    ASSERT_NE(form->Project(), nullptr);
    EXPECT_EQ(form->Project()->FFileName, first);
}

TEST_F(MainWindow, DisabledButtonsTakeNoClicks)
{
    Do(Step::OpenMap);
    Do(Step::Save);
    EXPECT_TRUE(backend.dialogs.empty());  // no dialog came
}

TEST_F(MainWindow, AHeightMapOf257By257IsPreviewedAndSavedWithEachChoice)
{
    OpenProject(project);
    OpenMap(map);
    const FakeBackend::DialogSeen dialog = LastDialog();
    EXPECT_EQ(dialog.options.title, "Inject Displacement map");
    EXPECT_EQ(FileFiltersOf(dialog.options.filter).size(), 4u);  // TheDialogsGuardTheirNames tells them
    EXPECT_FALSE(dialog.options.forSaving);
    EXPECT_EQ(form->ClientHeight(), 547);
    EXPECT_TRUE(form->SavePRJbtn->Enabled());
    const TBitmap* preview = form->Image1->Picture().Graphic();
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview, form->HeightMap());  // a copy of its own
    EXPECT_EQ(preview->Width(), 257);
    EXPECT_EQ(preview->Height(), 257);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{256, 0}, std::pair{17, 200}, std::pair{256, 256}}) {
        const Rgb p = MapPixel(x, y);
        EXPECT_EQ(const_cast<TBitmap*>(preview)->Canvas()->Pixels(x, y), RGB(p.r, p.g, p.b));
    }

    const std::vector<float> track = MapOf(project, true);
    // Each save starts from the file saved before it, so the other map is what that one held.
    std::vector<float> lastTrack = track, lastPerimeter = MapOf(project, false);
    struct Case {
        bool track, povMap;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << ", POV " << c.povMap);
        ClickOn(c.track ? static_cast<TButtonControl*>(form->TrackSelect) : form->PerimSelect);
        if (form->POVChk->Checked() != c.povMap)
            ClickOn(form->POVChk);
        const std::string output =
            (folder / (std::string("out") + (c.track ? "T" : "P") + (c.povMap ? "1" : "0"))).string();
        SaveAs(output);
        EXPECT_EQ(LastDialog().options.filter, "MVA Project (*.MVAproject)|*.MVAproject");
        EXPECT_EQ(LastDialog().options.title, "");  // the system's own
        EXPECT_TRUE(LastDialog().options.forSaving);
        const std::vector<float> written = MapOf(output, c.track);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 256}, std::pair{100, 37}, std::pair{256, 256}})
            EXPECT_FLOAT_EQ(written[row * kMapSide + column], ExpectedHeight(row, column, c.povMap))
                << row << ", " << column;
        EXPECT_EQ(MapOf(output, !c.track), c.track ? lastPerimeter : lastTrack);  // the other map as it was
        EXPECT_EQ(form->ClientHeight(), 547);  // saving changes nothing else in the window
        (c.track ? lastTrack : lastPerimeter) = written;
    }
    EXPECT_EQ(MapOf(project, true), track);  // the project file itself is left alone
}

TEST_F(MainWindow, MapsOfAnotherSizeAndInvalidFilesAreRefused)
{
    OpenProject(project);
    OpenMap(map);
    const Bytes accepted = PreviewShown();
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
    };
    const Case cases[] = {
        {"256x256.tga", [](const auto& path) { WriteMap(path, 256, 256); }},
        {"257x258.tga", [](const auto& path) { WriteMap(path, 257, 258); }},
        {"258x257.tga", [](const auto& path) { WriteMap(path, 258, 257); }},
        {"not-a-targa.tga", [](const auto& path) { test::WriteFileBytes(path, Bytes(100, 0xEE)); }},
        {"missing.tga", [](const auto&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(folder / c.name);
        OpenMap((folder / c.name).string(), Then::Box);
        const FakeBackend::BoxSeen box = LastBox();
        EXPECT_EQ(box.caption, "Wrong size map");
        EXPECT_EQ(box.text, "The displacement map isn't 257x257.");
        EXPECT_EQ(box.flags, MB_OK);  // one OK button, no icon
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(form->ClientHeight(), 268);
        EXPECT_FALSE(form->SavePRJbtn->Enabled());
        // The preview keeps the accepted map, out of sight.
        EXPECT_EQ(PreviewShown(), accepted);
    }
}

// A greyscale PNG height field of `bits` bits a sample, value (row, column) from `height`.
void WriteHeightField(const std::filesystem::path& path, int width, int height, int bits,
                      const std::function<int(int row, int column)>& value, PngKind kind = PngKind::Grey)
{
    const int channels = kind == PngKind::Rgb ? 3 : 1;
    std::vector<std::uint16_t> samples;
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            for (int c = 0; c < channels; ++c)  // colour: each channel one above the one before
                samples.push_back(static_cast<std::uint16_t>(value(row, column) + c));
    test::WritePng(path, width, height, kind, bits, samples);
}

TEST_F(MainWindow, GreyscalePngHeightFieldsGiveTheirFullPrecision)
{
    OpenProject(project);
    struct Case {
        int bits;
        std::function<int(int, int)> value;
        std::function<double(int)> height;  // of a value, as the "POV Ray map" reads it
    };
    const Case cases[] = {
        {16, [](int row, int column) { return static_cast<int>((row * 257LL + column) * 65535 / (257 * 257 - 1)); },
         [](int v) { return v / 65535.0; }},
        {8, [](int row, int column) { return (row + column) & 0xFF; }, [](int v) { return v / 255.0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bits);
        // Named like a Targa file: a PNG is known by its contents.
        const std::string file = (folder / (std::to_string(c.bits) + "-bit.tga")).string();
        WriteHeightField(file, kMapSide, kMapSide, c.bits, c.value);
        OpenMap(file);
        EXPECT_EQ(form->ClientHeight(), 651);  // with the field's choices below its preview
        EXPECT_TRUE(form->SavePRJbtn->Enabled());
        ASSERT_NE(form->Image1->Picture().Graphic(), nullptr);
        const std::string output = (folder / "png.MVAproject").string();
        SaveAs(output);
        const std::vector<float> written = MapOf(output, true);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (const auto& [row, column] :
             {std::pair{0, 0}, std::pair{0, 256}, std::pair{128, 77}, std::pair{256, 256}}) {
            // The map's first row is the picture's bottom one.
            const int v = c.value(kMapSide - 1 - row, column);
            EXPECT_FLOAT_EQ(written[row * kMapSide + column], static_cast<float>(c.height(v))) << row << ", " << column;
        }
    }
}

// A height field the window cannot use is a refused map, as a Targa picture of the wrong size
// is: Save off again, the window back to the steps, and a box that says why. The map accepted
// before stays, out of sight.
TEST_F(MainWindow, HeightFieldsThatCannotBeUsedAreRefusedMaps)
{
    OpenProject(project);
    OpenMap(map);
    const Bytes mapBefore = form->HeightMap()->SaveToBytes();
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        std::string says;
    };
    const Case cases[] = {
        {"colour.png",
         [](const auto& path) {
             WriteHeightField(
                 path, kMapSide, kMapSide, 8, [](int, int) { return 9; }, PngKind::Rgb);
         },
         " is a colour PNG"},
        {"broken.png",
         [](const auto& path) {
             WriteHeightField(path, kMapSide, kMapSide, 16, [](int, int) { return 1; });
             Bytes bytes = test::ReadFileBytes(path);
             bytes.resize(bytes.size() / 2);  // cut in the middle of its pixels
             test::WriteFileBytes(path, bytes);
         },
         " is not a readable PNG file"},
        {"void.hgt",
         [](const auto& path) {
             Bytes voids;
             for (int i = 0; i < 65 * 65; ++i)
                 voids.insert(voids.end(), {0x80, 0x00});  // -32768, big-endian: no data
             test::WriteFileBytes(path, voids);
         },
         " is not a height field: every sample is marked as holding no data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMap(map);
        ASSERT_TRUE(form->SavePRJbtn->Enabled());
        const std::string file = (folder / c.name).string();
        c.write(file);
        OpenMap(file, Then::Box);
        const FakeBackend::BoxSeen box = LastBox();
        EXPECT_EQ(box.caption, "Height map refused");
        EXPECT_EQ(box.flags, MB_OK);
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.text.rfind(file + c.says, 0), 0u) << box.text;
        EXPECT_EQ(form->ClientHeight(), 268);
        EXPECT_FALSE(form->SavePRJbtn->Enabled());
        EXPECT_EQ(form->HeightMap()->SaveToBytes(), mapBefore);
    }
}

// A platform fault while a height field is read is no bad file: it reaches the platform's box,
// and the window keeps the map it had, as when the Targa decoder meets one.
TEST_F(MainWindow, PlatformFaultsOpeningAHeightFieldReachThePlatformsBox)
{
    OpenProject(project);
    OpenMap(map);
    const State before = StateNow();
    const std::string file = (folder / "large.png").string();
    WriteHeightField(file, kMapSide, kMapSide, 16, [](int row, int column) { return row * 200 + column; });
    {
        // The file is more than a block may hold.
        const ServicesScope smallBlocks([](Services& s) { s.maxBlockBytes = 1000; });
        OpenMap(file, Then::Box);
    }
    EXPECT_EQ(LastBox().caption, "Loamgraft");
    EXPECT_EQ(LastBox().text, "File " + file + " is too large.");
    EXPECT_EQ(StateNow(), before);
    EXPECT_EQ(form->HeightMap()->Width(), 257);
}

// A square height field of another size is fitted onto the map, corner to corner, and its
// preview is the terrain's shaded relief: a plane rising eastwards one unit over the map (64
// cells of relief height to the unit) faces west at atan(64 / 256 / 2) and has one shade, the
// cosine of its normal and the north-western sun 45 degrees up.
TEST_F(MainWindow, HeightFieldsOfAnySquareSizeAreFittedAndPreviewedAsTheirRelief)
{
    OpenProject(project);
    const double rise = 0.5;                            // from the west edge to the east edge
    const double slope = rise / 256 * 64;               // relief height a cell
    const double sun[3] = {-0.5, 0.5, std::sqrt(0.5)};  // east, north, up
    const double light = (-slope * sun[0] + sun[2]) / std::sqrt(slope * slope + 1);
    const int shade = static_cast<int>(std::lround(255 * light));
    for (const int side : {65, 513, 1000}) {
        SCOPED_TRACE(side);
        const std::string file = (folder / ("plane" + std::to_string(side) + ".png")).string();
        WriteHeightField(file, side, side, 16, [&](int, int column) {
            return static_cast<int>(std::lround((0.25 + rise * column / (side - 1)) * 65535));
        });
        OpenMap(file);
        EXPECT_EQ(form->ClientHeight(), 651);
        EXPECT_TRUE(form->SavePRJbtn->Enabled());
        const TBitmap* preview = form->Image1->Picture().Graphic();
        ASSERT_NE(preview, nullptr);
        ASSERT_EQ(preview->Width(), kMapSide);
        ASSERT_EQ(preview->Height(), kMapSide);
        int lo = 255, hi = 0;
        for (int y = 0; y < kMapSide; ++y)
            for (int x = 0; x < kMapSide; ++x) {
                const std::uint8_t* p = preview->ScanLine(y) + 3 * x;
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
                lo = std::min<int>(lo, p[0]);
                hi = std::max<int>(hi, p[0]);
            }
        // Heights come in 16-bit steps, which move a shade by a rounding at the most.
        EXPECT_GE(lo, shade - 1);
        EXPECT_LE(hi, shade + 1);
        const std::string output = (folder / "fitted.MVAproject").string();
        SaveAs(output);
        const std::vector<float> written = MapOf(output, true);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (int column = 0; column < kMapSide; ++column)
            EXPECT_NEAR(written[128 * kMapSide + column], 0.25 + rise * column / 256, 1.0 / 65535) << column;
    }
}

// What loamgraft-cli inject writes with `options`, run in this process.
Bytes InjectedByTheCommandLine(const std::string& project, const std::string& map, const std::string& output,
                               const std::vector<std::string>& options)
{
    std::vector<std::string> line = {"loamgraft-cli", "inject", project, map, "-o", output};
    line.insert(line.end(), options.begin(), options.end());
    std::ostringstream said;
    std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
    const int status = cli::RunCli(line);
    std::cerr.rdbuf(err);
    EXPECT_EQ(status, 0) << said.str();
    return test::ReadFileBytes(output);
}

// A height field that is not square opens with its largest centred square, and Save writes
// what inject writes with that crop; its panel says so where a Targa picture's "POV Ray map"
// box stands, which a height field does not show. A Targa picture brings the box back.
TEST_F(MainWindow, AFieldThatIsNotSquareOpensWithItsCentredSquare)
{
    OpenProject(project);
    const std::string wide = (folder / "terrain-2049x1025.png").string();
    WriteHeightField(wide, 2049, 1025, 16, [](int row, int column) { return (row * 31 + column * 17) % 65536; });
    OpenMap(wide);
    EXPECT_EQ(form->ClientHeight(), 651);
    EXPECT_TRUE(form->SavePRJbtn->Enabled());
    EXPECT_FALSE(form->POVChk->Visible());
    EXPECT_FALSE(form->Label6->Visible());
    EXPECT_TRUE(form->FieldLabel->Visible());
    ASSERT_NE(form->PreparedHeightField(), nullptr);
    EXPECT_EQ(form->PreparedHeightField()->Field().Options().fit.crop, (FitCrop{512, 0, 1025}));
    const std::string& panel = form->FieldLabel->Caption();
    EXPECT_NE(panel.find("PNG, 2049 x 1025 samples, 16-bit unsigned integers"), std::string::npos) << panel;
    EXPECT_NE(panel.find("the square 512,0,1025 (the largest, centred)"), std::string::npos) << panel;
    EXPECT_NE(panel.find("loamgraft-cli inject track.MVAproject terrain-2049x1025.png -o OUTPUT.MVAproject --crop "
                         "512,0,1025"),
              std::string::npos)
        << panel;
    // The "POV Ray map" choice is a Targa picture's: unticked, a height field keeps its 16 bits.
    ClickOn(form->POVChk);
    const std::string saved = (folder / "saved.MVAproject").string();
    SaveAs(saved);
    EXPECT_EQ(test::ReadFileBytes(saved),
              InjectedByTheCommandLine(project, wide, (folder / "cli.MVAproject").string(), {"--crop", "512,0,1025"}));

    OpenMap(map);
    EXPECT_TRUE(form->POVChk->Visible());
    EXPECT_TRUE(form->Label6->Visible());
    EXPECT_FALSE(form->FieldLabel->Visible());
    EXPECT_EQ(form->PreparedHeightField(), nullptr);
}

// The window takes the options of inject for its height fields, and Save writes what inject
// writes with them.
TEST_F(MainWindow, OptionsGivenToTheWindowWriteWhatInjectWritesWithThem)
{
    OpenProject(project);
    const std::string field = (folder / "metres.png").string();
    WriteHeightField(field, 513, 513, 16, [](int row, int column) { return row * 100 + column * 20; });
    const std::vector<std::vector<std::string>> optionSets = {
        {"--flip", "--rotate", "90", "--range=0:800"},
        {"--mirror", "--rotate=270", "--filter", "box", "--crop", "10,20,300"},
        {"--stretch", "--range", "stretch"},
    };
    for (const auto& options : optionSets) {
        SCOPED_TRACE(testing::PrintToString(options));
        const cli::WindowCommandLine line = cli::ParseWindowCommandLine(options);
        ASSERT_EQ(line.complaints, "");
        form->SetHeightFieldOptions(line.heightField.raw, {line.heightField.range, line.heightField.fit});
        OpenMap(field);
        const std::string saved = (folder / "saved.MVAproject").string();
        SaveAs(saved);
        EXPECT_EQ(test::ReadFileBytes(saved),
                  InjectedByTheCommandLine(project, field, (folder / "cli.MVAproject").string(), options));
    }
    // A crop beyond the field is refused, as inject refuses it.
    const cli::WindowCommandLine beyond = cli::ParseWindowCommandLine({"--crop", "400,0,200"});
    form->SetHeightFieldOptions(beyond.heightField.raw, {beyond.heightField.range, beyond.heightField.fit});
    OpenMap(field, Then::Box);
    EXPECT_EQ(LastBox().text, "--crop 400,0,200 reaches beyond " + field + ", which is 513 x 513 samples");
    EXPECT_FALSE(form->SavePRJbtn->Enabled());
}

// Each choice of the panel sets its option: the preview changes at once, and Save writes what
// inject writes with that option.
TEST_F(MainWindow, EachChoiceOfTheFieldPanelWritesWhatInjectWritesWithItsOption)
{
    OpenProject(project);
    const std::string field = (folder / "ridge.png").string();
    WriteHeightField(field, 385, 385, 16,
                     [](int row, int column) { return 5000 + row * 90 + (column * column) % 20000; });
    struct Case {
        const char* name;
        std::function<TButtonControl*()> control;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {"flip", [this] { return form->FlipChk; }, {"--flip"}},
        {"mirror", [this] { return form->MirrorChk; }, {"--mirror"}},
        {"90", [this] { return form->TurnChoice[1]; }, {"--rotate", "90"}},
        {"180", [this] { return form->TurnChoice[2]; }, {"--rotate", "180"}},
        {"270", [this] { return form->TurnChoice[3]; }, {"--rotate", "270"}},
        {"lowest to highest", [this] { return form->StretchChoice; }, {"--range", "stretch"}},
        {"linear", [this] { return form->LinearChoice; }, {"--filter", "linear"}},
        {"box", [this] { return form->BoxChoice; }, {"--filter", "box"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpenMap(field);
        EXPECT_EQ(form->ClientHeight(), 651);
        EXPECT_TRUE(form->KeepChoice->Checked());
        EXPECT_TRUE(form->TurnChoice[0]->Checked());
        const Bytes before = PreviewShown();
        ClickOn(c.control());
        window->Paint();
        EXPECT_TRUE(c.control()->Checked());
        EXPECT_NE(PreviewShown(), before);
        const std::string saved = (folder / "saved.MVAproject").string();
        SaveAs(saved);
        EXPECT_EQ(test::ReadFileBytes(saved),
                  InjectedByTheCommandLine(project, field, (folder / "cli.MVAproject").string(), c.options));
        // The command line the panel shows names the option.
        EXPECT_NE(form->FieldLabel->Caption().find(c.options.back()), std::string::npos) << form->FieldLabel->Caption();
        // Undone, the map is the plain one again.
        if (c.control() == form->FlipChk || c.control() == form->MirrorChk)
            ClickOn(c.control());
        else if (c.control() == form->StretchChoice)
            ClickOn(form->KeepChoice);
        else if (c.control() == form->LinearChoice || c.control() == form->BoxChoice)
            ClickOn(form->CubicChoice);
        else
            ClickOn(form->TurnChoice[0]);
        SaveAs(saved);
        EXPECT_EQ(test::ReadFileBytes(saved),
                  InjectedByTheCommandLine(project, field, (folder / "cli.MVAproject").string(), {}));
    }
}

// The grey of each pixel the preview holds now, row after row.
std::vector<std::uint8_t> GreysOf(const TForm1& form)
{
    const TBitmap* shown = form.Image1->Picture().Graphic();
    std::vector<std::uint8_t> greys;
    if (!shown)
        return greys;
    for (int y = 0; y < shown->Height(); ++y)
        for (int x = 0; x < shown->Width(); ++x)
            greys.push_back(shown->ScanLine(y)[3 * x]);
    return greys;
}

// The relief of a project's map in a saved file, as the command line's preview shades it.
std::vector<std::uint8_t> ReliefOfSavedMap(const std::string& path, bool track)
{
    TMemoryStream data;
    data.LoadFromFile(path);
    TMVAProject project(path, data);
    const ProjectTerrain terrain = ReadProjectTerrain(data, FindMapOffsets(project, data));
    EXPECT_TRUE(terrain.Of(track).has_value());
    return terrain.Of(track) ? ReliefOfHeights(*terrain.Of(track)) : std::vector<std::uint8_t>{};
}

// Before and after: the preview shows the terrain the chosen map of the project holds now, the
// terrain the save writes, and the field whole; after a save the project's terrain is the one
// just written. The key and the choice below the preview go round the same views.
TEST_F(MainWindow, TheViewsShowTheProjectsTerrainTheNewOneAndTheWholeField)
{
    OpenProject(project);
    const std::string field = (folder / "ridge.png").string();
    WriteHeightField(field, 300, 200, 16, [](int row, int column) { return 20000 + 90 * column - 40 * row; });
    OpenMap(field);
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::NewTerrain);
    EXPECT_TRUE(form->NewTerrainView->Checked());
    const std::vector<std::uint8_t> newTerrain = GreysOf(*form);
    const std::string cli = (folder / "cli.MVAproject").string();
    InjectedByTheCommandLine(project, field, cli, {"--crop", "50,0,200"});
    EXPECT_EQ(newTerrain, ReliefOfSavedMap(cli, true));

    ClickOn(form->ProjectTerrainView);
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::ProjectTerrain);
    EXPECT_EQ(GreysOf(*form), ReliefOfSavedMap(project, true));
    // The perimeter map of the typical project is flat.
    ClickOn(form->PerimSelect);
    EXPECT_EQ(GreysOf(*form), ReliefOfSavedMap(project, false));
    EXPECT_EQ(GreysOf(*form), std::vector<std::uint8_t>(static_cast<std::size_t>(kMapSide) * kMapSide, 180));
    ClickOn(form->TrackSelect);

    window->PressKey('B', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::WholeField);
    EXPECT_TRUE(form->WholeFieldView->Checked());
    EXPECT_NE(GreysOf(*form), newTerrain);

    // Saved, the project holds the new terrain.
    ClickOn(form->ProjectTerrainView);
    const std::string saved = (folder / "saved.MVAproject").string();
    SaveAs(saved);
    EXPECT_EQ(GreysOf(*form), newTerrain);
    EXPECT_EQ(GreysOf(*form), ReliefOfSavedMap(saved, true));
}

// A Targa picture's window keeps its layout: a click on the preview and Ctrl+B go round its
// picture, the terrain the "POV Ray map" rule makes of it, and the project's terrain.
TEST_F(MainWindow, ATargaPicturesViewsGoRoundByAClickAndByTheKey)
{
    OpenProject(project);
    OpenMap(map);
    EXPECT_EQ(form->ClientHeight(), 547);
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::Picture);
    const Bytes picture = PreviewShown();
    const TPoint preview = MiddleOf(*form->Image1);
    window->Click(preview.X, preview.Y);
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::NewTerrain);
    EXPECT_EQ(GreysOf(*form), ReliefOfHeights(HeightsOfPicture(*form->HeightMap(), true)));
    ClickOn(form->POVChk);
    EXPECT_EQ(GreysOf(*form), ReliefOfHeights(HeightsOfPicture(*form->HeightMap(), false)));
    window->PressKey('B', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::ProjectTerrain);
    EXPECT_EQ(GreysOf(*form), ReliefOfSavedMap(project, true));
    window->PressKey('B', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::Picture);
    EXPECT_EQ(PreviewShown(), picture);
    EXPECT_EQ(form->ClientHeight(), 547);
    EXPECT_FALSE(form->ViewGroup->Visible());
}

// On the whole field's view a drag chooses the square it covers, which Save writes as inject
// writes that crop; the square choice goes back to the largest centred square and to the whole
// field, stretched, and forth to the square dragged.
TEST_F(MainWindow, ADragOnTheWholeFieldChoosesTheSquareItCovers)
{
    OpenProject(project);
    const std::string wide = (folder / "wide.png").string();
    WriteHeightField(wide, 600, 300, 16, [](int row, int column) { return (row * 97 + column * 13) % 60000; });
    OpenMap(wide);
    EXPECT_TRUE(form->CentredChoice->Checked());
    EXPECT_FALSE(form->ChosenChoice->Enabled());
    ClickOn(form->WholeFieldView);
    const TPoint origin = form->Image1->FormOrigin();
    // From (40, 90) to (120, 150) of the picture: the field lies in rows 64 to 192.
    window->Press(TMouseButton::mbLeft, origin.X + 40, origin.Y + 90);
    window->Move(origin.X + 80, origin.Y + 120, {TShiftStateItem::ssLeft});
    window->Move(origin.X + 120, origin.Y + 150, {TShiftStateItem::ssLeft});
    window->Release(TMouseButton::mbLeft, origin.X + 120, origin.Y + 150);
    const std::optional<FitCrop> dragged = SquareOfDrag(SourceViewOf(600, 300, kMapSide), {40, 90}, {120, 150});
    ASSERT_TRUE(dragged);
    EXPECT_EQ(form->PreparedHeightField()->Field().Options().fit.crop, dragged);
    EXPECT_TRUE(form->ChosenChoice->Checked());
    const std::string crop =
        std::to_string(dragged->x) + "," + std::to_string(dragged->y) + "," + std::to_string(dragged->size);
    EXPECT_EQ(form->ChosenChoice->Caption(), "the square " + crop);
    EXPECT_NE(form->FieldLabel->Caption().find("--crop " + crop), std::string::npos) << form->FieldLabel->Caption();
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::WholeField);

    struct Case {
        TRadioButton* choice;
        std::vector<std::string> options;
    };
    const Case cases[] = {
        {form->ChosenChoice, {"--crop", crop}},
        {form->WholeChoice, {"--stretch"}},
        {form->CentredChoice, {"--crop", "150,0,300"}},
        {form->ChosenChoice, {"--crop", crop}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice->Caption());
        ClickOn(c.choice);
        EXPECT_TRUE(c.choice->Checked());
        const std::string saved = (folder / "saved.MVAproject").string();
        SaveAs(saved);
        EXPECT_EQ(test::ReadFileBytes(saved),
                  InjectedByTheCommandLine(project, wide, (folder / "cli.MVAproject").string(), c.options));
    }

    // A click is no drag: the square stays.
    window->Click(origin.X + 200, origin.Y + 100);
    EXPECT_EQ(form->PreparedHeightField()->Field().Options().fit.crop, dragged);
}

// From LOW to HIGH: the two fields start with the file's lowest and highest sample; numbers
// typed there (with a minus, a decimal point, an exponent, or pasted) choose that range at once,
// and Save writes what inject --range writes with the same text. Anything else is refused in
// place, and two numbers that make no range leave the range in force, the status line saying
// what they need.
TEST_F(MainWindow, TheLowAndHighFieldsChooseTheRangeAsInjectTakesIt)
{
    OpenProject(project);
    const std::string field = (folder / "hills.png").string();
    WriteHeightField(field, 300, 300, 16, [](int row, int column) { return 1000 + row * 150 + column * 40; });
    OpenMap(field);
    EXPECT_EQ(form->LowEdit->Text(), "1000");
    EXPECT_EQ(form->HighEdit->Text(), std::to_string(1000 + 299 * 150 + 299 * 40));
    EXPECT_TRUE(form->KeepChoice->Checked());
    const auto range = [this] { return form->PreparedHeightField()->Field().Options().range; };
    // Into the field, all of it selected as Tab selects it, typed over.
    const auto typeInto = [this](TNumberEdit* edit, const std::string& text) {
        edit->SetFocus();
        edit->SelectAll();
        window->Type(text);
    };

    struct Case {
        const char* low;
        const char* high;
        const char* cli;  // --range=LOW:HIGH as inject takes it
    };
    const Case cases[] = {
        {"-20", "1500", "-20:1500"},
        {"-2.5e1", "1.5E3", "-2.5e1:1.5E3"},
        {"+0.5", "80000", "+0.5:80000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cli);
        typeInto(form->LowEdit, c.low);
        typeInto(form->HighEdit, c.high);
        EXPECT_TRUE(form->BetweenChoice->Checked());
        EXPECT_EQ(range().kind, RangeRule::Kind::Between);
        EXPECT_NE(form->FieldLabel->Caption().find("--range="), std::string::npos) << form->FieldLabel->Caption();
        const std::string saved = (folder / "saved.MVAproject").string();
        SaveAs(saved);
        EXPECT_EQ(test::ReadFileBytes(saved),
                  InjectedByTheCommandLine(project, field, (folder / "cli.MVAproject").string(),
                                           {std::string("--range=") + c.cli}));
    }

    // Letters and the like are refused where they are typed.
    const int beeps = backend.beeps;
    typeInto(form->HighEdit, "80x0");
    EXPECT_EQ(form->HighEdit->Text(), "800");
    EXPECT_EQ(backend.beeps, beeps + 1);
    EXPECT_EQ(range().high, 800);

    // A paste is trimmed, and refused whole when it holds anything but a number's characters.
    backend.clipboard = " 1200\n";
    form->HighEdit->SelectAll();
    window->PressKey('V', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->HighEdit->Text(), "1200");
    EXPECT_EQ(range().high, 1200);
    backend.clipboard = "12 m";
    form->HighEdit->SelectAll();
    window->PressKey('V', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->HighEdit->Text(), "1200");

    // LOW above HIGH, or half a number: the range stays, the status line says why.
    // Each key redraws at once: 5, 50 and 500 made ranges on the way, 5000 does not.
    typeInto(form->LowEdit, "5000");
    EXPECT_EQ(range().low, 500);
    EXPECT_EQ(form->StatusLabel->Caption(), kRangeFieldsText);
    typeInto(form->LowEdit, "1e");
    EXPECT_EQ(form->StatusLabel->Caption(), kRangeFieldsText);
    window->Type("2");
    EXPECT_EQ(range().low, 100);
    EXPECT_NE(form->StatusLabel->Caption(), kRangeFieldsText);
    // Enter on a range in force changes nothing.
    window->PressKey(kKeyReturn);
    EXPECT_EQ(range().low, 100);

    // The other rules and back: the choice takes the fields' range again.
    ClickOn(form->StretchChoice);
    EXPECT_EQ(range().kind, RangeRule::Kind::Stretch);
    ClickOn(form->BetweenChoice);
    EXPECT_EQ(range(), (RangeRule{RangeRule::Kind::Between, 100, 1200}));
}

// A range given at start fills the fields.
TEST_F(MainWindow, ARangeGivenAtStartFillsTheFields)
{
    const cli::WindowCommandLine line = cli::ParseWindowCommandLine({"--range=-20:1500.25"});
    form->SetHeightFieldOptions(line.heightField.raw, {line.heightField.range, line.heightField.fit});
    OpenProject(project);
    const std::string field = (folder / "hills.png").string();
    WriteHeightField(field, 257, 257, 16, [](int row, int column) { return row + column; });
    OpenMap(field);
    EXPECT_EQ(form->LowEdit->Text(), "-20");
    EXPECT_EQ(form->HighEdit->Text(), "1500.25");
    EXPECT_TRUE(form->BetweenChoice->Checked());
}

// The field's choices are in the steps' round after POVray, in place of the "POV Ray map" box;
// Space sets a check box, the arrows move through a group of choices, and Save writes what
// inject writes with what the keys chose.
TEST_F(MainWindow, TheKeyboardReachesAndSetsEachChoiceOfTheFieldPanel)
{
    OpenProject(project);
    const std::string field = (folder / "slope.png").string();
    WriteHeightField(field, 300, 300, 16, [](int row, int column) { return 1000 + row * 150 + column * 40; });
    OpenMap(field);
    form->TrackSelect->SetFocus();
    const auto focused = [this]() -> const TControl* {
        for (TQuorlButton* button : {form->OpenPRJBtn, form->OpenTGAbtn, form->SavePRJbtn, form->ExitBtn})
            if (button->Focused())
                return button;
        return form->ActiveControl();
    };
    std::vector<const TControl*> seen;
    for (int i = 0; i < 13; ++i) {
        window->PressKey(kKeyTab);
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, (std::vector<const TControl*>{form->OpenTGAbtn, form->FlipChk, form->MirrorChk, form->TurnChoice[0],
                                                  form->KeepChoice, form->LowEdit, form->HighEdit, form->WholeChoice,
                                                  form->CubicChoice, form->NewTerrainView, form->SavePRJbtn,
                                                  form->ExitBtn, form->OpenPRJBtn}));
    // The views: the arrows in their group, and Ctrl+B from anywhere, round.
    form->NewTerrainView->SetFocus();
    window->PressKey(kKeyRight);
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::ProjectTerrain);
    window->PressKey('B', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::WholeField);
    EXPECT_TRUE(form->WholeFieldView->Checked());
    EXPECT_TRUE(form->WholeFieldView->Focused());  // the focus goes along with the view
    window->PressKey('B', {TShiftStateItem::ssCtrl});
    EXPECT_EQ(form->PreviewView(), TForm1::TPreviewView::NewTerrain);
    form->FlipChk->SetFocus();
    window->PressKey(kKeySpace);
    EXPECT_TRUE(form->FlipChk->Checked());
    form->TurnChoice[0]->SetFocus();
    window->PressKey(kKeyRight);
    EXPECT_TRUE(form->TurnChoice[1]->Checked());
    form->KeepChoice->SetFocus();
    window->PressKey(kKeyRight);
    EXPECT_TRUE(form->StretchChoice->Checked());
    const std::string saved = (folder / "keys.MVAproject").string();
    SaveAs(saved);
    EXPECT_EQ(test::ReadFileBytes(saved), InjectedByTheCommandLine(project, field, (folder / "cli.MVAproject").string(),
                                                                   {"--flip", "--rotate", "90", "--range", "stretch"}));
}

TEST_F(MainWindow, FilesDroppedOnTheWindowOpenAsTheStepsOpenThem)
{
    // A file manager's drag: the window is asked whether it takes the files, and they are
    // dropped if it does.
    const auto drop = [this](const std::vector<std::string>& files) {
        if (!window->events.FilesDragged({200, 100}, files))
            return false;
        window->events.FilesDropped({200, 100}, files);
        window->Paint();
        return true;
    };
    const std::string other = (folder / "notes.txt").string();
    test::WriteFileBytes(other, Bytes(10, 'x'));
    const std::string upper = (folder / "TERRAIN.TGA").string();
    std::filesystem::copy_file(map, upper);

    EXPECT_FALSE(drop({map}));  // the height-map step is not enabled yet
    EXPECT_FALSE(drop({other}));
    // A window system that drops without asking first: nothing opens either.
    window->events.FilesDropped({200, 100}, {map, other});
    EXPECT_EQ(form->Project(), nullptr);
    EXPECT_EQ(form->ClientHeight(), 265);
    EXPECT_TRUE(drop({project}));
    EXPECT_EQ(ShownTitle(), "Loamgraft [Test Level]");
    ASSERT_NE(form->Project(), nullptr);
    EXPECT_EQ(form->Project()->FFileName, project);
    EXPECT_TRUE(drop({upper}));
    EXPECT_EQ(form->ClientHeight(), 547);
    EXPECT_TRUE(form->SavePRJbtn->Enabled());

    // A project and a map dropped together: the project first, whatever the order.
    const std::string second = (folder / "second.MVAproject").string();
    test::TypicalProject("Second").WriteTo(second);
    const std::string small = (folder / "small.tga").string();
    WriteMap(small, 256, 256);
    const std::size_t boxes = backend.boxes.size();
    EXPECT_TRUE(drop({small, second}));
    EXPECT_EQ(ShownTitle(), "Loamgraft [Second]");
    ASSERT_EQ(backend.boxes.size(), boxes + 1);
    EXPECT_EQ(LastBox().caption, "Wrong size map");
    EXPECT_FALSE(form->SavePRJbtn->Enabled());
    // The dialog starts where the dropped files were.
    backend.AnswerFileDialog(std::nullopt);
    Do(Step::OpenMap);
    EXPECT_EQ(LastDialog().options.fileName, small);
}

TEST_F(MainWindow, AMissingProjectFileIsReportedAndNoProjectIsHeld)
{
    OpenProject(project);
    const State before = StateNow();
    const std::string missing = (folder / "gone.MVAproject").string();
    OpenProject(missing, Then::Box);
    const FakeBackend::BoxSeen box = LastBox();
    EXPECT_EQ(box.caption, "Loamgraft");
    EXPECT_EQ(box.text, "Cannot open file " + missing + ".");
    EXPECT_EQ(box.flags, MB_OK | MB_ICONERROR);
    EXPECT_EQ(box.owner, window);  // over the main window
    EXPECT_EQ(StateNow(), (State{before.caption, before.clientHeight, false, true, false}));

    // The window goes on: a project opens again.
    OpenProject(project);
    EXPECT_EQ(ShownTitle(), "Loamgraft [Test Level]");
}

TEST_F(MainWindow, SaveWithNoProjectHeldShowsTheDialogAndWritesNothing)
{
    OpenProject(project);
    OpenMap(map);
    OpenProject((folder / "gone.MVAproject").string(), Then::Box);
    ASSERT_EQ(form->Project(), nullptr);
    ASSERT_TRUE(form->SavePRJbtn->Enabled());
    const std::vector<std::string> before = folder.Entries();
    SaveAs((folder / "out.MVAproject").string());
    EXPECT_TRUE(LastDialog().options.forSaving);
    EXPECT_EQ(folder.Entries(), before);
}

TEST_F(MainWindow, CancellingADialogChangesNothing)
{
    OpenProject(project);
    OpenMap(map);
    const State before = StateNow();
    const TMVAProject* held = form->Project();
    const std::vector<std::string> files = folder.Entries();
    for (Step step : {Step::OpenProject, Step::OpenMap, Step::Save}) {
        backend.AnswerFileDialog(std::nullopt);
        Do(step);
        EXPECT_EQ(StateNow(), before);
        EXPECT_EQ(form->Project(), held);
        EXPECT_EQ(folder.Entries(), files);
    }
}

TEST_F(MainWindow, OneOpenDialogKeepsTheLastNameChosenForBothSteps)
{
    OpenProject(project);
    OpenMap(map);
    OpenProject(project);
    ASSERT_EQ(backend.dialogs.size(), 3u);
    EXPECT_EQ(backend.dialogs[1].options.fileName, project);
    EXPECT_EQ(backend.dialogs[2].options.fileName, map);
}

// A Targa header of another size is refused as a picture of the wrong size, before the decoder
// asks for the memory it declares: the 18 bytes of a 16000 x 16000 picture with nothing behind.
TEST_F(MainWindow, ATargaPictureOfAnotherSizeIsRefusedFromItsHeader)
{
    OpenProject(project);
    OpenMap(map);
    const std::string header = (folder / "header.tga").string();
    TgaWriter().Size(16000, 16000).PixelDepth(24).WriteTo(header);
    OpenMap(header, Then::Box);
    EXPECT_EQ(LastBox().caption, kWrongSizeCaption);
    EXPECT_EQ(LastBox().text, kWrongSizeText);
    EXPECT_FALSE(form->SavePRJbtn->Enabled());
    // Not decoded: the bitmap still holds the map before.
    EXPECT_EQ(form->HeightMap()->Width(), 257);
}

TEST_F(MainWindow, ErrorsOfTheDecoderAreReportedAndTheWindowKeepsItsState)
{
    OpenProject(project);
    OpenMap(map);
    const State before = StateNow();
    {
        // A map's picture (257 rows of 772 bytes) takes more memory than a block may hold, its
        // file (18 bytes and 257 x 257 pixels of 3) not.
        const ServicesScope smallBlocks([](Services& s) { s.maxBlockBytes = 18 + 257 * 257 * 3; });
        OpenMap(map, Then::Box);
    }
    EXPECT_EQ(LastBox().caption, "Loamgraft");
    EXPECT_EQ(LastBox().text, "Out of memory.");
    EXPECT_EQ(StateNow(), before);
    EXPECT_EQ(form->HeightMap()->Width(), 257);
    // Saving still writes the map accepted before.
    const std::string output = (folder / "after-error.MVAproject").string();
    SaveAs(output);
    EXPECT_FLOAT_EQ(MapOf(output, true)[0], ExpectedHeight(0, 0, true));
}

// The colour of the background panel's tile grid at a point of the client area.
TColor TileAt(int x, int y) { return y % 8 == 0 || x % 8 == 7 ? RGB(45, 22, 0) : RGB(32, 16, 0); }

// The whole window as the screen shows it, saved under the build folder for a person to see.
TBitmap& Screenshot(FakeWindow& window, const char* name)
{
    window.Paint();
    TBitmap& shot = window.screen;
    std::vector<std::uint16_t> samples;
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width(); ++x) {
            const TColor c = shot.Canvas()->Pixels(x, y);
            samples.insert(samples.end(), {GetRValue(c), GetGValue(c), GetBValue(c)});
        }
    test::WritePng(std::filesystem::path(LOAMGRAFT_BUILD_DIR) / name, shot.Width(), shot.Height(), PngKind::Rgb, 8,
                   samples);
    return shot;
}

// The pixels of a rectangle that differ from what `expected` gives.
int Mismatches(TBitmap& shot, const TRect& area, const std::function<TColor(int x, int y)>& expected)
{
    int mismatches = 0;
    for (int y = area.Top; y < area.Bottom; ++y)
        for (int x = area.Left; x < area.Right; ++x)
            mismatches += shot.Canvas()->Pixels(x, y) != expected(x, y);
    return mismatches;
}

// The pixels that differ by more than rounding from what a button should show at (9, 6) inside
// it: cell `cell` of its glyph, blended by its premultiplied alpha over the tiles.
int GlyphMismatches(TBitmap& shot, TQuorlButton& button, int cell)
{
    TBitmap& glyph = *button.Glyph();
    const TPoint origin = button.FormOrigin();
    int mismatches = 0;
    for (int v = 0; v < 30; ++v)
        for (int u = 0; u < 30; ++u) {
            const int x = origin.X + 9 + u, y = origin.Y + 6 + v;
            const std::uint8_t* p = glyph.ScanLine(v) + 4 * (cell * 30 + u);  // blue, green, red, alpha
            const TColor under = TileAt(x, y), shown = shot.Canvas()->Pixels(x, y);
            const int expected[] = {p[2] + GetRValue(under) * (255 - p[3]) / 255,
                                    p[1] + GetGValue(under) * (255 - p[3]) / 255,
                                    p[0] + GetBValue(under) * (255 - p[3]) / 255};
            const int actual[] = {GetRValue(shown), GetGValue(shown), GetBValue(shown)};
            for (int c = 0; c < 3; ++c)
                if (std::abs(actual[c] - expected[c]) > 1) {
                    ++mismatches;
                    break;
                }
        }
    return mismatches;
}

TEST_F(MainWindow, TheButtonsShowTheCellOfTheirLookOverTheTiles)
{
    TBitmap& start = Screenshot(*window, "main-window-buttons.png");
    EXPECT_EQ(GlyphMismatches(start, *form->OpenPRJBtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(start, *form->OpenTGAbtn, 3), 0);  // disabled: the grey cell
    EXPECT_EQ(GlyphMismatches(start, *form->SavePRJbtn, 3), 0);
    EXPECT_EQ(GlyphMismatches(start, *form->ExitBtn, 0), 0);
    // Around the cell the button shows the panel's tiles.
    TQuorlButton& exit = *form->ExitBtn;
    EXPECT_EQ(Mismatches(start, Bounds(exit.Left(), exit.Top(), 48, 6), TileAt), 0);
    EXPECT_EQ(Mismatches(start, Bounds(exit.Left(), exit.Top(), 9, 43), TileAt), 0);

    OpenProject(project);
    OpenMap(map);
    // The pointer over the exit button, then the project button held down.
    const TPoint overExit{exit.Left() + 24, exit.Top() + 21};
    window->Move(overExit.X, overExit.Y);
    TBitmap& over = Screenshot(*window, "main-window-over.png");
    EXPECT_EQ(GlyphMismatches(over, *form->OpenTGAbtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(over, *form->SavePRJbtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(over, *form->ExitBtn, 1), 0);
    const TPoint overProject{form->OpenPRJBtn->Left() + 24, form->OpenPRJBtn->Top() + 21};
    window->Move(overProject.X, overProject.Y);
    window->Press(TMouseButton::mbLeft, overProject.X, overProject.Y);
    TBitmap& down = Screenshot(*window, "main-window-down.png");
    EXPECT_EQ(GlyphMismatches(down, *form->OpenPRJBtn, 2), 0);
    EXPECT_EQ(GlyphMismatches(down, *form->ExitBtn, 0), 0);
    backend.AnswerFileDialog(std::nullopt);
    window->Release(TMouseButton::mbLeft, overProject.X, overProject.Y);
}

// A button held down when the system takes the pointer away (Alt+Tab, another program's
// window): when the user comes back and lets go, over the button, over the panel or outside the
// window, nothing opens and nothing closes; the button shows its normal cell, and the next
// press works as ever.
TEST_F(MainWindow, AButtonWhosePressTheSystemCutOffClicksNothing)
{
    OpenProject(project);
    OpenMap(map);
    const Step steps[] = {Step::OpenProject, Step::OpenMap, Step::Save, Step::Exit};
    for (const Step step : steps) {
        TQuorlButton& button = *ButtonOf(step);
        SCOPED_TRACE(button.Top());
        const TPoint middle = MiddleOf(button);
        const TPoint releases[] = {middle, {300, 250}, {-20, 100}};
        for (const TPoint at : releases) {
            SCOPED_TRACE(testing::Message() << "released at " << at.X << ", " << at.Y);
            const std::size_t dialogs = backend.dialogs.size(), boxes = backend.boxes.size();
            window->Move(middle.X, middle.Y);
            window->Press(TMouseButton::mbLeft, middle.X, middle.Y);
            ASSERT_TRUE(button.Pressed());
            window->captured = false;
            window->events.CaptureLost();
            window->Move(at.X, at.Y, {TShiftStateItem::ssLeft});
            window->Release(TMouseButton::mbLeft, at.X, at.Y);
            window->Paint();
            EXPECT_EQ(backend.dialogs.size(), dialogs);
            EXPECT_EQ(backend.boxes.size(), boxes);
            EXPECT_TRUE(form->Visible());
            EXPECT_FALSE(button.Pressed());
            EXPECT_EQ(GlyphMismatches(Screenshot(*window, "main-window-press-cut-off.png"), button, 0), 0);
        }
        window->Move(300, 250);
        if (step == Step::Exit) {
            Do(step);
            EXPECT_FALSE(form->Visible());
        } else {
            backend.AnswerFileDialog(std::nullopt);
            Do(step);
            EXPECT_TRUE(backend.AllAnswersTaken());
        }
    }
}

TEST_F(MainWindow, ShowsTheTiledPanelTheLabelsAndThePreview)
{
    TBitmap& start = Screenshot(*window, "main-window-start.png");
    ASSERT_EQ(start.Width(), 518);
    ASSERT_EQ(start.Height(), 265);
    // The tiles show wherever no control lies: left of the buttons, right of the labels.
    EXPECT_EQ(Mismatches(start, Bounds(0, 0, 18, 265), TileAt), 0);
    EXPECT_EQ(Mismatches(start, Bounds(500, 48, 18, 217), TileAt), 0);
    // The labels are transparent: light text over the tiles.
    const TRect intro = Bounds(29, 13, 518 - 29, 32);  // the label reaches past the window's edge
    const int letters = Mismatches(start, intro, TileAt);
    EXPECT_GT(letters, 200);
    EXPECT_LT(letters, intro.Width() * intro.Height() / 3);
    int light = 0;
    for (int y = intro.Top; y < intro.Bottom; ++y)
        for (int x = intro.Left; x < 518; ++x) {
            const TColor c = start.Canvas()->Pixels(x, y);
            light += GetRValue(c) > 200 && GetGValue(c) > 200;
        }
    EXPECT_GT(light, 100);

    OpenProject(project);
    OpenMap(map);
    TBitmap& preview = Screenshot(*window, "main-window-preview.png");
    ASSERT_EQ(preview.Width(), 518);
    ASSERT_EQ(preview.Height(), 547);
    EXPECT_EQ(Mismatches(preview, Bounds(19, 268, 257, 257),
                         [](int x, int y) {
                             const Rgb p = MapPixel(x - 19, y - 268);
                             return RGB(p.r, p.g, p.b);
                         }),
              0);
    EXPECT_EQ(Mismatches(preview, Bounds(0, 265, 18, 282), TileAt), 0);
}

TEST_F(MainWindow, TheExitButtonOrTheCloseBoxEndsTheRun)
{
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "exit button" : "close box");
        // A program's run ends once: the second way gets a window of its own.
        if (!byButton) {
            TearDown();
            SetUp();
        }
        const ComponentPointer<TForm1> shown = form;
        backend.Post([&] {
            if (byButton)
                Do(Step::Exit);
            else
                window->events.CloseRequested();
        });
        EXPECT_EQ(Application->Run(), 0);
        EXPECT_FALSE(backend.ranDry);  // it ended because the window closed
        ASSERT_TRUE(shown);
        EXPECT_FALSE(shown->Visible());
        EXPECT_FALSE(window->visible);
    }
}

}  // namespace
}  // namespace loamgraft
