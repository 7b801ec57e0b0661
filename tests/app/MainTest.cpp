// The main window driven as a user drives it: the real dialogs and message boxes, answered from
// their own event loops, and real files.

#include "main.h"

#include "Pictures.h"
#include "controls/QuorlButton.h"
#include "controls/QuorlPanel.h"
#include "platform/core/Bitmap.h"
#include "platform/core/Errors.h"
#include "platform/core/MemoryStream.h"
#include "platform/core/MessageBox.h"
#include "platform/qt/Application.h"
#include "platform/qt/ButtonControls.h"
#include "platform/qt/Dialogs.h"
#include "platform/qt/Image.h"
#include "platform/qt/Label.h"
#include "project/MVAPrjFile.h"
#include "project/MVAStrings.h"

#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"
#include "qt/ModalAnswers.h"

#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace loamgraft {
namespace {

using test::Bytes;
using test::PngKind;
using test::ModalAnswers;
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

// The window as the program makes it, shown, with the application object behind it.
class MainWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        char* argv[] = {FProgramName.data(), nullptr};
        FApplication = std::make_unique<TApplication>(FArgc, argv);
        Application->Initialize();
        Application->SetTitle(kProgramTitle);
        Application->CreateForm(Form1);
        form = Form1;
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));

        project = (folder / "track.MVAproject").string();
        test::TypicalProject("Test Level").WriteTo(project);
        map = (folder / "terrain.tga").string();
        WriteMap(map, kMapSide, kMapSide);
    }

    void TearDown() override
    {
        FApplication.reset();  // frees the window
        Form1 = nullptr;
        SetMessageBoxHandler(nullptr);
        EXPECT_TRUE(answers.AllGiven());
        EXPECT_EQ(answers.unexpected, 0);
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

    // Clicks a step's button as a user does: the pointer comes over it, presses and lets go.
    void Do(Step step)
    {
        TQuorlButton* button = ButtonOf(step);
        const QPoint middle(button->Width() / 2, button->Height() / 2);
        QTest::mouseMove(button, middle);
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, middle);
    }

    // Each step's dialog is answered with `path`; a message box that should follow it with OK.
    enum class Then { Nothing, Box };
    void OpenProject(const std::string& path, Then then = Then::Nothing)
    {
        answers.ChooseFile(path);
        if (then == Then::Box)
            answers.PressOk();
        Do(Step::OpenProject);
    }
    void OpenMap(const std::string& path, Then then = Then::Nothing)
    {
        answers.ChooseFile(path);
        if (then == Then::Box)
            answers.PressOk();
        Do(Step::OpenMap);
    }
    void SaveAs(const std::string& path)
    {
        answers.ChooseFile(path);
        Do(Step::Save);
    }
    static void ClickOn(TButtonControl* control) { QTest::mouseClick(control->Button(), Qt::LeftButton); }

    // The window's state that the commands change.
    struct State {
        QString caption;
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
    QString ShownTitle() const { return form->windowHandle()->title(); }

    ModalAnswers::Seen LastSeen() const { return answers.seen.empty() ? ModalAnswers::Seen{} : answers.seen.back(); }

    TempDir folder;
    std::string project, map;
    ModalAnswers answers;
    TForm1* form = nullptr;

private:
    std::string FProgramName = "loamgraft";
    int FArgc = 1;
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
        QRect bounds;
    };
    const Placed placed[] = {
        {form->OpenPRJBtn, {18, 52, 48, 43}},    {form->OpenTGAbtn, {19, 102, 48, 43}},
        {form->SavePRJbtn, {19, 154, 48, 43}},   {form->ExitBtn, {19, 210, 48, 43}},
        {form->QuorlPanel1, {0, 0, 518, 265}},   {form->Label1, {29, 13, 493, 32}},
        {form->TrackSelect, {75, 78, 113, 17}},  {form->PerimSelect, {198, 78, 113, 17}},
        {form->Label2, {76, 53, 418, 24}},       {form->Label3, {76, 108, 418, 32}},
        {form->Label4, {76, 164, 418, 24}},      {form->Label5, {76, 220, 418, 24}},
        {form->Image1, {19, 268, 257, 257}},     {form->POVChk, {289, 267, 97, 17}},
        {form->Label6, {288, 294, 203, 190}},
    };
    for (const Placed& p : placed) {
        SCOPED_TRACE(p.bounds.x() * 1000 + p.bounds.y());
        EXPECT_EQ(p.control->geometry(), p.bounds);
        EXPECT_EQ(p.control->parentWidget(), p.control == form->QuorlPanel1 ? static_cast<QWidget*>(form) : form->QuorlPanel1);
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

    EXPECT_EQ(form->windowIcon().availableSizes(), (QList<QSize>{QSize(32, 32), QSize(128, 128)}));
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
        QString caption;
    };
    const Case cases[] = {
        {"Test Level", "Loamgraft [Test Level]"},
        {"", "Loamgraft []"},
        {"Caf\xE9 Hill", QString::fromUtf8("Loamgraft [Caf\xC3\xA9 Hill]")},  // windows-1252 text
        // Qt's mark of a modified document, "[*]", is shown as the name holds it.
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
    const ModalAnswers::Seen& dialog = answers.seen.front();
    EXPECT_TRUE(dialog.fileDialog);
    EXPECT_EQ(dialog.title, "Open Mva Project file");
    EXPECT_EQ(dialog.nameFilters, QStringList{"MVA Project (*.MVAproject)"});
    EXPECT_FALSE(dialog.saving);
    EXPECT_EQ(form->ClientHeight(), 265);  // the project step leaves the height alone
}

TEST_F(MainWindow, AProjectWithAFaultIsHeldButNotNamed)
{
    OpenProject(WriteFaultedProject());
    EXPECT_EQ(ShownTitle(), "Loamgraft ");
    EXPECT_FALSE(form->OpenTGAbtn->Enabled());
    ASSERT_NE(form->Project(), nullptr);
    EXPECT_EQ(form->Project()->FErrorCode, -2);
    EXPECT_EQ(answers.seen.size(), 1u);  // the fault's message is not shown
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

TEST_F(MainWindow, DisabledButtonsTakeNoClicks)
{
    Do(Step::OpenMap);
    Do(Step::Save);
    EXPECT_TRUE(answers.seen.empty());  // no dialog came
    EXPECT_EQ(answers.unexpected, 0);
}

TEST_F(MainWindow, AHeightMapOf257By257IsPreviewedAndSavedWithEachChoice)
{
    OpenProject(project);
    OpenMap(map);
    const ModalAnswers::Seen& dialog = answers.seen.back();
    EXPECT_EQ(dialog.title, "Inject Displacement map");
    // Targa files first, and by default; POV-Ray's 16-bit PNG height fields second.
    EXPECT_EQ(dialog.nameFilters, (QStringList{"POV ray map (*.tga)", "PNG height field (*.png)"}));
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

    const std::vector<float> track = MapOf(project, true), perimeter = MapOf(project, false);
    struct Case {
        bool track, povMap;
    };
    for (const Case c : {Case{true, true}, Case{true, false}, Case{false, true}, Case{false, false}}) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << ", POV " << c.povMap);
        ClickOn(c.track ? static_cast<TButtonControl*>(form->TrackSelect) : form->PerimSelect);
        if (form->POVChk->Checked() != c.povMap)
            ClickOn(form->POVChk);
        const std::string output = (folder / (std::string("out") + (c.track ? "T" : "P") + (c.povMap ? "1" : "0"))).string();
        SaveAs(output);
        EXPECT_EQ(answers.seen.back().nameFilters, QStringList{"MVA Project (*.MVAproject)"});
        EXPECT_TRUE(answers.seen.back().saving);
        const std::vector<float> written = MapOf(output, c.track);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 256}, std::pair{100, 37}, std::pair{256, 256}})
            EXPECT_FLOAT_EQ(written[row * kMapSide + column], ExpectedHeight(row, column, c.povMap)) << row << ", " << column;
        EXPECT_EQ(MapOf(output, !c.track), c.track ? perimeter : track);  // the other map as it was
        EXPECT_EQ(form->ClientHeight(), 547);  // saving changes nothing in the window
    }
    EXPECT_EQ(MapOf(project, true), track);  // the project file itself is left alone
}

TEST_F(MainWindow, MapsOfAnotherSizeAndInvalidFilesAreRefused)
{
    OpenProject(project);
    OpenMap(map);
    const QImage accepted = form->Image1->grab().toImage();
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
        const ModalAnswers::Seen& box = LastSeen();
        EXPECT_EQ(box.title, "Wrong size map");
        EXPECT_EQ(box.text, "The displacement map isn't 257x257.");
        EXPECT_EQ(box.buttons, 1);
        EXPECT_FALSE(box.owned);
        EXPECT_EQ(form->ClientHeight(), 268);
        EXPECT_FALSE(form->SavePRJbtn->Enabled());
        // The preview keeps the accepted map, out of sight.
        EXPECT_EQ(form->Image1->grab().toImage(), accepted);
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
            for (int c = 0; c < channels; ++c)
                samples.push_back(static_cast<std::uint16_t>(value(row, column)));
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
        EXPECT_EQ(form->ClientHeight(), 547);
        EXPECT_TRUE(form->SavePRJbtn->Enabled());
        ASSERT_NE(form->Image1->Picture().Graphic(), nullptr);
        const std::string output = (folder / "png.MVAproject").string();
        SaveAs(output);
        const std::vector<float> written = MapOf(output, true);
        ASSERT_EQ(written.size(), std::size_t{kMapSide * kMapSide});
        for (const auto& [row, column] : {std::pair{0, 0}, std::pair{0, 256}, std::pair{128, 77}, std::pair{256, 256}}) {
            // The map's first row is the picture's bottom one.
            const int v = c.value(kMapSide - 1 - row, column);
            EXPECT_FLOAT_EQ(written[row * kMapSide + column], static_cast<float>(c.height(v))) << row << ", " << column;
        }
    }
}

TEST_F(MainWindow, PngsThatAreNoHeightFieldsAreRefusedAndChangeNothing)
{
    OpenProject(project);
    OpenMap(map);
    const State before = StateNow();
    const Bytes mapBefore = form->HeightMap()->SaveToBytes();
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> write;
        const char* says;
    };
    const Case cases[] = {
        {"colour.png",
         [](const auto& path) { WriteHeightField(path, kMapSide, kMapSide, 8, [](int, int) { return 9; }, PngKind::Rgb); },
         "is a colour PNG"},
        {"broken.png",
         [](const auto& path) {
             WriteHeightField(path, kMapSide, kMapSide, 16, [](int, int) { return 1; });
             Bytes bytes = test::ReadFileBytes(path);
             bytes.resize(bytes.size() / 2);  // cut in the middle of its pixels
             test::WriteFileBytes(path, bytes);
         },
         "is not a readable PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = (folder / c.name).string();
        c.write(file);
        OpenMap(file, Then::Box);
        EXPECT_EQ(LastSeen().title, "Loamgraft");
        EXPECT_EQ(LastSeen().icon, QMessageBox::Critical);
        EXPECT_TRUE(LastSeen().text.startsWith(QString::fromStdString(file + " " + c.says))) << LastSeen().text.toStdString();
        EXPECT_EQ(StateNow(), before);
        EXPECT_EQ(form->HeightMap()->SaveToBytes(), mapBefore);
    }
    // A PNG of another size goes by the size rule, as a Targa file does.
    const std::string small = (folder / "small.png").string();
    WriteHeightField(small, 256, 256, 16, [](int, int) { return 0; });
    OpenMap(small, Then::Box);
    EXPECT_EQ(LastSeen().title, "Wrong size map");
    EXPECT_FALSE(form->SavePRJbtn->Enabled());
}

TEST_F(MainWindow, FilesDroppedOnTheWindowOpenAsTheStepsOpenThem)
{
    // What a file manager's drag brings: the files' addresses.
    const auto drop = [this](const std::vector<std::string>& files) {
        QMimeData data;
        QList<QUrl> urls;
        for (const std::string& file : files)
            urls << QUrl::fromLocalFile(QString::fromStdString(file));
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(200, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(200, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form, &dropped);
        QApplication::processEvents();
        return true;
    };
    const std::string other = (folder / "notes.txt").string();
    test::WriteFileBytes(other, Bytes(10, 'x'));
    const std::string upper = (folder / "TERRAIN.TGA").string();
    std::filesystem::copy_file(map, upper);

    EXPECT_FALSE(drop({map}));  // the height-map step is not enabled yet
    EXPECT_FALSE(drop({other}));
    EXPECT_EQ(form->Project(), nullptr);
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
    answers.PressOk();
    EXPECT_TRUE(drop({small, second}));
    EXPECT_EQ(ShownTitle(), "Loamgraft [Second]");
    EXPECT_EQ(LastSeen().title, "Wrong size map");
    EXPECT_FALSE(form->SavePRJbtn->Enabled());
    // The dialog starts where the dropped files were.
    answers.CancelFile();
    Do(Step::OpenMap);
    EXPECT_EQ(LastSeen().selectedAtStart, QStringList{QString::fromStdString(small)});
}

TEST_F(MainWindow, AMissingProjectFileIsReportedAndNoProjectIsHeld)
{
    OpenProject(project);
    const State before = StateNow();
    const std::string missing = (folder / "gone.MVAproject").string();
    OpenProject(missing, Then::Box);
    const ModalAnswers::Seen& box = LastSeen();
    EXPECT_EQ(box.title, "Loamgraft");
    EXPECT_EQ(box.text, QString::fromStdString("Cannot open file " + missing + "."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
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
    EXPECT_TRUE(LastSeen().saving);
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
        answers.CancelFile();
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
    ASSERT_EQ(answers.seen.size(), 3u);
    EXPECT_EQ(answers.seen[1].selectedAtStart, QStringList{QString::fromStdString(project)});
    EXPECT_EQ(answers.seen[2].selectedAtStart, QStringList{QString::fromStdString(map)});
}

TEST_F(MainWindow, ErrorsOfTheDecoderAreReportedAndTheWindowKeepsItsState)
{
    OpenProject(project);
    OpenMap(map);
    const State before = StateNow();
    // A header that asks for 65535 x 65535 pixels: more memory than a picture may take.
    const std::string huge = (folder / "huge.tga").string();
    TgaWriter().Size(65535, 65535).PixelDepth(24).WriteTo(huge);
    OpenMap(huge, Then::Box);
    EXPECT_EQ(LastSeen().title, "Loamgraft");
    EXPECT_EQ(LastSeen().text, "Out of memory.");
    EXPECT_EQ(StateNow(), before);
    EXPECT_EQ(form->HeightMap()->Width(), 257);
    // Saving still writes the map accepted before.
    const std::string output = (folder / "after-error.MVAproject").string();
    SaveAs(output);
    EXPECT_FLOAT_EQ(MapOf(output, true)[0], ExpectedHeight(0, 0, true));
}

// The colour of the background panel's tile grid at a point of the client area.
QRgb TileAt(int x, int y) { return y % 8 == 0 || x % 8 == 7 ? qRgb(45, 22, 0) : qRgb(32, 16, 0); }

// The whole window as the screen shows it, saved under the build folder for a person to see.
QImage Screenshot(QWidget& window, const char* name)
{
    const QImage shot = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    shot.save(QString(LOAMGRAFT_BUILD_DIR "/") + name);
    return shot;
}

// The pixels of a rectangle that differ from what `expected` gives.
int Mismatches(const QImage& shot, const QRect& area, const std::function<QRgb(int x, int y)>& expected)
{
    int mismatches = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            mismatches += shot.pixel(x, y) != expected(x, y);
    return mismatches;
}

// The pixels that differ by more than rounding from what a button should show at (9, 6) inside
// it: cell `cell` of its glyph, blended by its premultiplied alpha over the tiles.
int GlyphMismatches(const QImage& shot, TQuorlButton& button, int cell)
{
    TBitmap& glyph = *button.Glyph();
    int mismatches = 0;
    for (int v = 0; v < 30; ++v)
        for (int u = 0; u < 30; ++u) {
            const int x = button.Left() + 9 + u, y = button.Top() + 6 + v;
            const std::uint8_t* p = glyph.ScanLine(v) + 4 * (cell * 30 + u);  // blue, green, red, alpha
            const QRgb under = TileAt(x, y), shown = shot.pixel(x, y);
            const int expected[] = {p[2] + qRed(under) * (255 - p[3]) / 255, p[1] + qGreen(under) * (255 - p[3]) / 255,
                                    p[0] + qBlue(under) * (255 - p[3]) / 255};
            const int actual[] = {qRed(shown), qGreen(shown), qBlue(shown)};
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
    const QImage start = Screenshot(*form, "main-window-buttons.png");
    EXPECT_EQ(GlyphMismatches(start, *form->OpenPRJBtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(start, *form->OpenTGAbtn, 3), 0);  // disabled: the grey cell
    EXPECT_EQ(GlyphMismatches(start, *form->SavePRJbtn, 3), 0);
    EXPECT_EQ(GlyphMismatches(start, *form->ExitBtn, 0), 0);
    // Around the cell the button shows the panel's tiles.
    TQuorlButton& exit = *form->ExitBtn;
    EXPECT_EQ(Mismatches(start, QRect(exit.Left(), exit.Top(), 48, 6), TileAt), 0);
    EXPECT_EQ(Mismatches(start, QRect(exit.Left(), exit.Top(), 9, 43), TileAt), 0);

    OpenProject(project);
    OpenMap(map);
    // The pointer over the exit button, then the project button held down.
    QTest::mouseMove(form->ExitBtn, QPoint(24, 21));
    const QImage over = Screenshot(*form, "main-window-over.png");
    EXPECT_EQ(GlyphMismatches(over, *form->OpenTGAbtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(over, *form->SavePRJbtn, 0), 0);
    EXPECT_EQ(GlyphMismatches(over, *form->ExitBtn, 1), 0);
    QTest::mouseMove(form->OpenPRJBtn, QPoint(24, 21));
    QTest::mousePress(form->OpenPRJBtn, Qt::LeftButton, Qt::NoModifier, QPoint(24, 21));
    const QImage down = Screenshot(*form, "main-window-down.png");
    EXPECT_EQ(GlyphMismatches(down, *form->OpenPRJBtn, 2), 0);
    EXPECT_EQ(GlyphMismatches(down, *form->ExitBtn, 0), 0);
    answers.CancelFile();
    QTest::mouseRelease(form->OpenPRJBtn, Qt::LeftButton, Qt::NoModifier, QPoint(24, 21));
}

TEST_F(MainWindow, ShowsTheTiledPanelTheLabelsAndThePreview)
{
    const QImage start = Screenshot(*form, "main-window-start.png");
    ASSERT_EQ(start.size(), QSize(518, 265));
    // The tiles show wherever no control lies: left of the buttons, right of the labels.
    EXPECT_EQ(Mismatches(start, QRect(0, 0, 18, 265), TileAt), 0);
    EXPECT_EQ(Mismatches(start, QRect(500, 48, 18, 217), TileAt), 0);
    // The labels are transparent: light text over the tiles.
    const QRect intro(29, 13, 518 - 29, 32);  // the label reaches past the window's edge
    const int letters = Mismatches(start, intro, TileAt);
    EXPECT_GT(letters, 200);
    EXPECT_LT(letters, intro.width() * intro.height() / 3);
    int light = 0;
    for (int y = intro.top(); y <= intro.bottom(); ++y)
        for (int x = intro.left(); x < 518; ++x)
            light += qRed(start.pixel(x, y)) > 200 && qGreen(start.pixel(x, y)) > 200;
    EXPECT_GT(light, 100);

    OpenProject(project);
    OpenMap(map);
    const QImage preview = Screenshot(*form, "main-window-preview.png");
    ASSERT_EQ(preview.size(), QSize(518, 547));
    EXPECT_EQ(Mismatches(preview, QRect(19, 268, 257, 257), [](int x, int y) {
                  const Rgb p = MapPixel(x - 19, y - 268);
                  return qRgb(p.r, p.g, p.b);
              }), 0);
    EXPECT_EQ(Mismatches(preview, QRect(0, 265, 18, 282), TileAt), 0);
}

TEST_F(MainWindow, TheExitButtonOrTheCloseBoxEndsTheRun)
{
    const QPointer<TForm1> window = form;
    for (const bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "exit button" : "close box");
        QTimer::singleShot(0, [&] {
            if (byButton)
                Do(Step::Exit);
            else
                form->close();
        });
        EXPECT_EQ(Application->Run(), 0);
        ASSERT_FALSE(window.isNull());
        EXPECT_FALSE(window->isVisible());
    }
}

}  // namespace
}  // namespace loamgraft
