// The application object: the window system's services for everybody, the main form and the
// event loop until it closes, and errors from handlers shown in the error box.

#include "platform/ui/Application.h"

#include "platform/bytes/Errors.h"
#include "platform/graphics/Gdi.h"
#include "platform/bytes/MessageBox.h"
#include "platform/ui/Forms.h"
#include "platform/ui/SpeedButton.h"

#include "FakeBackend.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>

namespace loamgraft {
namespace {

using test::FakeBackend;
using test::FakeWindow;

TEST(ErrorBox, AddsAFullStopAfterCharactersThatSortAfterIt)
{
    struct Case {
        std::string message, shown;
    };
    const Case cases[] = {
        {"Cannot open file C:\\maps\\track.MVAproject", "Cannot open file C:\\maps\\track.MVAproject."},
        {"Out of memory", "Out of memory."},
        {"Already ends.", "Already ends."},
        {"Ends in a bracket)", "Ends in a bracket)"},  // ")" sorts before "."
        {"Ends in a blank ", "Ends in a blank "},
        {"Ends in a slash/", "Ends in a slash/."},  // "/" sorts after "."
        {"Caf\xE9", "Caf\xE9."},                    // bytes above 127 sort after it too
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorBoxText(c.message), c.shown) << c.message;
}

// An application on the fake window system, started as "/usr/bin/loamgraft-test.exe".
class ApplicationObject : public ::testing::Test {
protected:
    void SetUp() override { Start(); }
    void Start()
    {
        char* argv[] = {FName.data(), nullptr};
        application = std::make_unique<TApplication>(backend, 1, argv);
    }

    FakeBackend backend;
    std::unique_ptr<TApplication> application;

private:
    std::string FName = "/usr/bin/loamgraft-test.exe";
};

TEST_F(ApplicationObject, TakesItsTitleFromTheProgramAndGivesItToTheWindowSystem)
{
    EXPECT_EQ(application->Title(), "loamgraft-test");
    application->SetTitle("Loamgraft");
    EXPECT_EQ(application->Title(), "Loamgraft");
    EXPECT_EQ(backend.applicationTitle, "Loamgraft");
    EXPECT_EQ(Application, application.get());
    EXPECT_EQ(CurrentBackend(), &backend);
    application.reset();
    EXPECT_EQ(Application, nullptr);
    EXPECT_EQ(CurrentBackend(), nullptr);
}

TEST_F(ApplicationObject, ErrorsInHandlersBecomeTheErrorBox)
{
    application->Initialize();
    application->SetTitle("Loamgraft");
    CallGuarded([] { throw EFOpenError("C:\\x.MVAproject"); });
    CallGuarded([] { throw std::bad_alloc(); });
    CallGuarded([] { throw EInvalidGraphic(); });
    // File names come in the system's UTF-8 and are shown in the boxes' code page; a name that is
    // not UTF-8 at all is shown byte for byte.
    CallGuarded([] { throw EFOpenError("/maps/H\xC3\xB6he \xE2\x9B\xB0.tga"); });
    CallGuarded([] { throw EFCreateError("/maps/H\xF6he.MVAproject"); });
    CallGuarded([] { throw EFCreateError("/maps/\xC3"); });              // cut short
    CallGuarded([] { throw EFCreateError("/maps/\xC0\xAF.tga"); });      // "/" written too long
    CallGuarded([] { throw EFCreateError("/maps/\xED\xA0\x80.tga"); });  // a surrogate
    CallGuarded([] {});
    const std::vector<std::string> expected = {
        "Cannot open file C:\\x.MVAproject.",
        "Out of memory.",
        "Bitmap image is not valid.",
        "Cannot open file /maps/H\xF6he ?.tga.",
        "Cannot create file /maps/H\xF6he.MVAproject.",
        "Cannot create file /maps/\xC3.",
        "Cannot create file /maps/\xC0\xAF.tga.",
        "Cannot create file /maps/\xED\xA0\x80.tga.",
    };
    ASSERT_EQ(backend.boxes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(backend.boxes[i].text, expected[i]);
        EXPECT_EQ(backend.boxes[i].caption, "Loamgraft");
        EXPECT_EQ(backend.boxes[i].flags, MB_OK | MB_ICONERROR);
        EXPECT_EQ(backend.boxes[i].owner, nullptr);  // no form yet
    }
}

TEST_F(ApplicationObject, TheFirstFormIsTheMainOneAndRunEndsWhenItCloses)
{
    application->Initialize();
    TForm* form = nullptr;
    TForm* second = nullptr;
    application->CreateForm(form);
    application->CreateForm(second);
    EXPECT_EQ(application->MainForm(), form);
    form->SetBounds(0, 0, 50, 50);
    auto* button = new TSpeedButton(form);
    button->SetBounds(0, 0, 20, 20);
    button->OnMouseDown = [](TObject*, TMouseButton, TShiftState, int, int) { throw EFOpenError("gone"); };
    std::vector<std::string> steps;
    // An error in a mouse handler is shown over the main form, and the loop goes on; closing
    // another form does not end it; the main form's close box does.
    backend.Post([&] {
        steps.push_back("press");
        FakeBackend::WindowOf(*form)->Press(TMouseButton::mbLeft, 5, 5);
    });
    backend.Post([&] {
        steps.push_back("second");
        second->Show();
        second->Close();
    });
    backend.Post([&] {
        steps.push_back("close box");
        FakeBackend::WindowOf(*form)->events.CloseRequested();
    });
    backend.Post([&] { steps.push_back("too late"); });
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(steps, (std::vector<std::string>{"press", "second", "close box"}));
    EXPECT_FALSE(backend.ranDry);
    EXPECT_TRUE(application->Terminated());
    FakeWindow* window = FakeBackend::WindowOf(*form);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].text, "Cannot open file gone.");
    EXPECT_EQ(backend.boxes[0].owner, window);
    EXPECT_FALSE(window->visible);
    EXPECT_FALSE(window->presented.empty());  // it was shown before it closed
}

TEST_F(ApplicationObject, RunEndsAtOnceWhenTheMainFormClosedBeforeIt)
{
    TForm* form = nullptr;
    application->CreateForm(form);
    form->Close();
    EXPECT_EQ(application->Run(), 0);
    EXPECT_EQ(backend.runs, 0);
    EXPECT_FALSE(form->Visible());
}

TEST_F(ApplicationObject, InitializeInstallsTheWindowSystemsServicesUntilTheEnd)
{
    // The services the program had before its application object: a recorder of boxes.
    application.reset();
    std::vector<std::string> before;
    std::optional<ServicesScope> recorded(std::in_place, [&](Services& s) {
        s.messageBox = [&](void*, const std::string& text, const std::string&, unsigned) {
            before.push_back(text);
            return IDOK;
        };
    });
    Start();
    backend.screenDepth = 8;
    application->Initialize();
    EXPECT_EQ(&CurrentTextRenderer(), &backend.text);
    HDC display = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(GetDeviceCaps(display, BITSPIXEL), 8);
    DeleteDC(display);
    EXPECT_EQ(MessageBoxA(nullptr, "The displacement map isn't 257x257.", "Wrong size map", MB_OK), IDOK);
    ASSERT_EQ(backend.boxes.size(), 1u);
    EXPECT_EQ(backend.boxes[0].caption, "Wrong size map");
    EXPECT_EQ(backend.boxes[0].flags, MB_OK);

    application.reset();
    MessageBoxA(nullptr, "after", "x", MB_OK);
    EXPECT_EQ(before, std::vector<std::string>{"after"});
    EXPECT_THROW(CurrentTextRenderer(), EInvalidOperation);
    recorded.reset();

    // Without an application the error box takes the last title as its caption.
    std::vector<std::string> captions;
    {
        const ServicesScope captionsOnly([&](Services& s) {
            s.messageBox = [&](void*, const std::string&, const std::string& caption, unsigned) {
                captions.push_back(caption);
                return IDOK;
            };
        });
        CallGuarded([] { throw EInvalidGraphic(); });
    }
    EXPECT_EQ(captions, std::vector<std::string>{"loamgraft-test"});
}

}  // namespace
}  // namespace loamgraft
