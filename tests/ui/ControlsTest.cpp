// The tree itself: who owns and frees whom, places and sizes, the flags and when a control
// shows, repaint requests, the mouse capture, tab order and accelerators.

#include "platform/ui/Controls.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Panel.h"
#include "platform/ui/SpeedButton.h"

#include "FakeBackend.h"

#include <gtest/gtest.h>

#include <memory>

namespace loamgraft {
namespace {

using test::BackendScope;
using test::FakeBackend;
using test::FakeWindow;

// A control that counts its repaint requests.
template <typename Base>
class Counting : public Base {
public:
    using Base::Base;
    void Invalidate() override
    {
        ++invalidations;
        Base::Invalidate();
    }
    int invalidations = 0;
};

TEST(ControlTree, AParentFreesItsChildrenAndAFreedChildLeavesItsParent)
{
    auto form = std::make_unique<TForm>();
    auto* panel = new TPanel(form.get());
    auto* first = new TSpeedButton(panel);
    auto* second = new TSpeedButton(panel);
    auto* inner = new TPanel(panel);
    auto* deep = new TSpeedButton(inner);
    auto* dialog = new TOpenDialog(form.get());
    EXPECT_EQ(panel->Parent(), form.get());
    EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{first, second, inner}));
    EXPECT_EQ(panel->TabList(), (std::vector<TWinControl*>{inner}));

    const ComponentPointer<TSpeedButton> firstAlive(first), secondAlive(second), deepAlive(deep);
    const ComponentPointer<TPanel> innerAlive(inner);
    const ComponentPointer<TOpenDialog> dialogAlive(dialog);
    delete second;
    EXPECT_FALSE(secondAlive);
    EXPECT_EQ(panel->Controls(), (std::vector<TControl*>{first, inner}));

    delete inner;
    EXPECT_FALSE(innerAlive);
    EXPECT_FALSE(deepAlive);  // went with its parent
    EXPECT_TRUE(panel->TabList().empty());
    EXPECT_TRUE(firstAlive);

    form.reset();
    EXPECT_FALSE(firstAlive);
    EXPECT_FALSE(dialogAlive);  // a form frees the dialogs it owns too
}

TEST(ControlTree, PlacesAndSizesInTheParentsPixels)
{
    TForm form;
    form.SetBounds(455, 184, 200, 100);
    auto* panel = new TPanel(&form);
    panel->SetBounds(10, 20, 80, 40);
    auto* button = new TSpeedButton(panel);
    button->SetBounds(5, 6, 7, 8);
    EXPECT_EQ(button->BoundsRect(), Bounds(5, 6, 7, 8));
    EXPECT_EQ(button->ClientRect(), Rect(0, 0, 7, 8));
    EXPECT_EQ(button->FormOrigin(), Point(15, 26));
    EXPECT_EQ(form.FormOrigin(), Point(0, 0));  // the form's own place is on the screen

    button->SetBounds(1, 2, -3, -4);  // negative sizes count as nothing
    EXPECT_EQ(button->Width(), 0);
    EXPECT_EQ(button->Height(), 0);

    // An aligned panel fills its parent's client area, now and after each change of its size.
    panel->SetAlign(TAlign::alClient);
    EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 200, 100));
    for (int height : {547, 268, 265}) {
        form.SetClientHeight(height);
        EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 200, height));
    }
    EXPECT_EQ(form.Left(), 455);
    EXPECT_EQ(form.Top(), 184);
}

TEST(ControlTree, AControlShowsWhenItAndEveryParentAreVisibleOnAShownForm)
{
    struct Case {
        const char* name;
        bool formShown, panelVisible, buttonVisible, showing;
    };
    const Case cases[] = {
        {"all", true, true, true, true},
        {"formNotShown", false, true, true, false},
        {"panelHidden", true, false, true, false},
        {"buttonHidden", true, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TForm form;
        auto* panel = new TPanel(&form);
        auto* button = new TSpeedButton(panel);
        EXPECT_TRUE(button->Visible());  // children are visible from the start, forms are not
        EXPECT_FALSE(form.Visible());
        form.SetVisible(c.formShown);
        panel->SetVisible(c.panelVisible);
        button->SetVisible(c.buttonVisible);
        EXPECT_EQ(button->Showing(), c.showing);
    }
    // A control without a form never shows.
    TPanel loose;
    loose.SetVisible(true);
    EXPECT_FALSE(loose.Showing());
}

TEST(ControlTree, WritesThatChangeTheLookAskForARepaint)
{
    TForm form;
    auto& button = *new Counting<TSpeedButton>(&form);
    struct Write {
        const char* name;
        std::function<void()> write;
        int invalidations;
    };
    const Write writes[] = {
        {"caption", [&] { button.SetCaption("Project"); }, 1},
        {"sameCaption", [&] { button.SetCaption("Project"); }, 0},
        {"colour", [&] { button.SetColor(clRed); }, 1},
        {"font", [&] { button.Font().SetColor(clBlue); }, 1},
        {"enabled", [&] { button.SetEnabled(false); }, 1},
        {"sameEnabled", [&] { button.SetEnabled(false); }, 0},
        {"hint", [&] { button.SetHint("Open the project file"); }, 0},
        {"visible", [&] { button.SetVisible(false); }, 0},  // uncovers the parent instead
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        button.invalidations = 0;
        w.write();
        EXPECT_EQ(button.invalidations, w.invalidations);
    }
}

TEST(ControlTree, TheCaptureIsOneForTheProgramAndGoesWithItsHolder)
{
    FakeBackend backend;
    BackendScope scope(backend);
    TForm form;
    form.SetBounds(0, 0, 100, 60);
    auto* panel = new TPanel(&form);
    auto* button = new TSpeedButton(panel);
    form.Show();
    FakeWindow& window = *FakeBackend::WindowOf(form);

    button->SetMouseCapture(true);
    EXPECT_EQ(GetCaptureControl(), button);
    EXPECT_TRUE(window.captured);  // the window gets the pointer wherever it is
    panel->SetMouseCapture(true);  // taken from the button
    EXPECT_FALSE(button->MouseCapture());
    button->SetMouseCapture(false);  // not its to give up
    EXPECT_EQ(GetCaptureControl(), panel);

    struct Case {
        const char* name;
        std::function<void()> withdraw;
    };
    const Case cases[] = {
        {"holderDisabled", [&] { button->SetEnabled(false); }},
        {"parentDisabled", [&] { panel->SetEnabled(false); }},
        {"holderHidden", [&] { button->SetVisible(false); }},
        {"parentHidden", [&] { panel->SetVisible(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->SetEnabled(true);
        panel->SetVisible(true);
        button->SetEnabled(true);
        button->SetVisible(true);
        button->SetMouseCapture(true);
        c.withdraw();
        EXPECT_EQ(GetCaptureControl(), nullptr);
        EXPECT_FALSE(window.captured);
    }
    // A freed holder takes the capture with it.
    button->SetEnabled(true);
    button->SetVisible(true);
    button->SetMouseCapture(true);
    delete button;
    EXPECT_EQ(GetCaptureControl(), nullptr);
    EXPECT_FALSE(window.captured);
}

TEST(ControlTree, NewWindowedControlsComeLastInTabOrderAndCanBeMoved)
{
    TForm form;
    auto* a = new TPanel(&form);
    auto* b = new TPanel(&form);
    new TSpeedButton(&form);  // windowless: no tab stop at all
    auto* c = new TPanel(&form);
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{a, b, c}));
    EXPECT_EQ(c->TabOrder(), 2);
    c->SetTabOrder(0);
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{c, a, b}));
    a->SetTabOrder(99);  // past the end: last
    EXPECT_EQ(form.TabList(), (std::vector<TWinControl*>{c, b, a}));
    EXPECT_EQ(a->TabOrder(), 2);
    EXPECT_EQ(form.TabOrder(), -1);  // a form is in nobody's list
}

TEST(IsAccel, TakesTheCharacterAfterASingleAmpersand)
{
    struct Case {
        char key;
        const char* caption;
        bool accel;
    };
    const Case cases[] = {
        {'O', "&Open", true}, {'o', "&Open", true},         {'p', "&Open", false},
        {'O', "Open", false}, {'S', "Open && &Save", true}, {'&', "Fish && Chips", false},
        {'x', "&", false},    {'b', "&a&b", true},          {'a', "&a&b", false},  // the last marked character counts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.key) + " in " + c.caption);
        EXPECT_EQ(IsAccel(static_cast<unsigned char>(c.key), c.caption), c.accel);
    }
}

// A control that runs something when a character is offered to it, and never takes it.
class CharHook : public TControl {
public:
    using TControl::TControl;
    void CMDialogChar(TCMDialogChar&) override
    {
        if (onChar)
            onChar();
    }
    std::function<void()> onChar;
};

TEST(DispatchDialogChar, OffersTheCharacterToTheControlsUntilOneTakesIt)
{
    TForm form;
    form.Show();
    auto* hook = new CharHook(&form);
    auto* panel = new TPanel(&form);
    auto* save = new TSpeedButton(panel);  // inside a panel: reached through it
    save->SetCaption("&Save");
    auto* open = new TSpeedButton(&form);
    open->SetCaption("&Open");
    auto* other = new TSpeedButton(&form);
    other->SetCaption("&Other");
    int saves = 0, opens = 0, others = 0;
    save->OnClick = [&](TObject*) { ++saves; };
    open->OnClick = [&](TObject*) { ++opens; };
    other->OnClick = [&](TObject*) { ++others; };
    EXPECT_TRUE(DispatchDialogChar(&form, 'o'));
    EXPECT_TRUE(DispatchDialogChar(&form, 'S'));
    EXPECT_FALSE(DispatchDialogChar(&form, 'x'));
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(others, 0);  // "&Open" came first

    // A control freed while the character goes round is passed by (the sanitizer build would
    // see a touch).
    hook->onChar = [&] {
        delete open;
        hook->onChar = nullptr;
    };
    EXPECT_TRUE(DispatchDialogChar(&form, 'O'));
    EXPECT_EQ(others, 1);
}

TEST(GraphicControl, StartsEveryPaintFromItsParentsPixelsUnlessOpaque)
{
    TForm form;
    form.SetBounds(0, 0, 100, 60);
    auto* control = new TGraphicControl(&form);
    control->SetBounds(10, 10, 20, 20);
    // The form's picture: a colour for each pixel.
    form.PaintToCanvas();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x)
            form.Canvas()->SetPixels(x, y, RGB(x, y, 7));
    control->PaintToCanvas();
    EXPECT_EQ(control->Canvas()->Pixels(0, 0), RGB(10, 10, 7));
    EXPECT_EQ(control->Canvas()->Pixels(19, 19), RGB(29, 29, 7));

    // An opaque control keeps what its canvas held.
    control->SetControlStyle({TControlStyleItem::csOpaque});
    control->Canvas()->SetPixels(0, 0, clBlue);
    control->PaintToCanvas();
    EXPECT_EQ(control->Canvas()->Pixels(0, 0), clBlue);

    // Without a parent the face colour stands in.
    TGraphicControl loose;
    loose.SetBounds(0, 0, 3, 3);
    loose.PaintToCanvas();
    EXPECT_EQ(loose.Canvas()->Pixels(1, 1), ColorToRGB(clBtnFace));
}

}  // namespace
}  // namespace loamgraft
