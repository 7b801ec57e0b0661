// The form: the window it is lent and what it tells that window, and the pictures of its
// controls put together into the back buffer, bottom to top, only where something changed.

#include "platform/ui/Forms.h"

#include "platform/bytes/Errors.h"
#include "platform/bytes/MessageBox.h"
#include "platform/ui/Panel.h"

#include "BitmapFixtures.h"
#include "FakeBackend.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::BackendScope;
using test::FakeBackend;
using test::FakeWindow;
using test::MakeBitmap;
using test::RowOf;

constexpr TColor kFormColor = RGB(10, 20, 30);
constexpr TColor kPanelColor = RGB(40, 20, 10);
constexpr TColor kWinColor = RGB(0, 120, 0);
constexpr TColor kGraphicColor = RGB(200, 200, 0);
constexpr TColor kDotColor = RGB(255, 0, 0);

// A control that fills itself with one colour, or with `dot` set paints only its pixel (1, 1),
// and counts its paints.
template <typename Base>
class Filled : public Base {
public:
    Filled(TWinControl* parent, TColor color, bool dotOnly = false) : Base(parent), fill(color), dot(dotOnly) {}
    TColor fill;
    bool dot;
    int paints = 0;

protected:
    void Paint() override
    {
        ++paints;
        if (dot) {
            this->Canvas()->SetPixels(1, 1, fill);
            return;
        }
        this->Canvas()->Brush().SetStyle(TBrushStyle::bsSolid);
        this->Canvas()->Brush().SetColor(fill);
        this->Canvas()->FillRect(this->ClientRect());
    }
};
using FilledWindow = Filled<TCustomControl>;
using FilledGraphic = Filled<TGraphicControl>;

const std::vector<std::pair<TColor, char>> kLegend = {
    {kFormColor, 'f'}, {kPanelColor, 'p'}, {kWinColor, 'w'}, {kGraphicColor, 'g'}, {kDotColor, 'r'}};

std::string Repeat(int count, char c) { return std::string(static_cast<std::size_t>(count), c); }

// A shown form of 40 x 30 in kFormColor, on the fake window system, with a panel at (5, 5),
// 20 x 15, that holds a windowless control at (2, 2), 6 x 6, painting only its pixel (1, 1),
// and a windowed one at (15, 10), 10 x 10, reaching past the panel's right and bottom edges.
class FormPictures : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.SetBounds(0, 0, 40, 30);
        form.SetColor(kFormColor);
        panel = new FilledWindow(&form, kPanelColor);
        panel->SetBounds(5, 5, 20, 15);
        dot = new FilledGraphic(panel, kDotColor, true);
        dot->SetBounds(2, 2, 6, 6);
        win = new FilledWindow(panel, kWinColor);
        win->SetBounds(15, 10, 10, 10);
        form.Show();
        window = FakeBackend::WindowOf(form);
        ASSERT_NE(window, nullptr);
        window->Paint();
        window->presented.clear();
    }

    std::string ScreenRow(int y) { return RowOf(window->screen, y, kLegend); }

    FakeBackend backend;
    BackendScope scope{backend};
    TForm form;
    FilledWindow* panel = nullptr;
    FilledGraphic* dot = nullptr;
    FilledWindow* win = nullptr;
    FakeWindow* window = nullptr;
};

TEST_F(FormPictures, TheScreenShowsTheControlsBottomToTopEachClippedToItsParent)
{
    struct Case {
        int y;
        std::string row;
    };
    const Case cases[] = {
        {4, Repeat(40, 'f')},
        {5, Repeat(5, 'f') + Repeat(20, 'p') + Repeat(15, 'f')},
        // The windowless control shows the panel's pixels except its own dot.
        {8, Repeat(5, 'f') + "ppp" + "r" + Repeat(16, 'p') + Repeat(15, 'f')},
        {15, Repeat(5, 'f') + Repeat(15, 'p') + Repeat(5, 'w') + Repeat(15, 'f')},
        {19, Repeat(5, 'f') + Repeat(15, 'p') + Repeat(5, 'w') + Repeat(15, 'f')},
        // The windowed child is cut off at the panel's edge.
        {20, Repeat(40, 'f')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ScreenRow(c.y), c.row) << "row " << c.y;
    EXPECT_EQ(window->screen.Width(), 40);
    EXPECT_EQ(window->screen.Height(), 30);
}

TEST_F(FormPictures, AWindowedControlKeepsItsPictureWhileAWindowlessOneRepaints)
{
    EXPECT_EQ(panel->paints, 1);
    EXPECT_EQ(dot->paints, 1);
    // The windowless control again, on the panel's kept picture.
    dot->fill = kGraphicColor;
    dot->Invalidate();
    window->Paint();
    EXPECT_EQ(panel->paints, 1);
    EXPECT_EQ(dot->paints, 2);
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + "ppp" + "g" + Repeat(16, 'p') + Repeat(15, 'f'));

    // The panel again, and with it what lies on it; the windowed child keeps its picture.
    panel->Invalidate();
    window->Paint();
    EXPECT_EQ(panel->paints, 2);
    EXPECT_EQ(dot->paints, 3);
    EXPECT_EQ(win->paints, 1);

    // A window system that shows an uncovered part again gets the kept pixels; nothing paints.
    window->Expose(form.ClientRect());
    EXPECT_EQ(panel->paints, 2);
    EXPECT_EQ(dot->paints, 3);
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + "ppp" + "g" + Repeat(16, 'p') + Repeat(15, 'f'));
}

TEST_F(FormPictures, OnlyWhatChangedIsPutTogetherAndShownAgain)
{
    auto* other = new FilledGraphic(&form, kGraphicColor);
    other->SetBounds(30, 0, 5, 5);
    window->Paint();
    window->presented.clear();
    const int otherPaints = other->paints;

    dot->Invalidate();
    EXPECT_EQ(window->pending, std::vector<TRect>{Bounds(7, 7, 6, 6)});
    window->Paint();
    EXPECT_EQ(window->presented, std::vector<TRect>{Bounds(7, 7, 6, 6)});
    EXPECT_EQ(other->paints, otherPaints);  // far away: not painted again

    // Asking twice for a part already asked for tells the window once.
    window->presented.clear();
    panel->Invalidate();
    dot->Invalidate();
    EXPECT_EQ(window->pending, std::vector<TRect>{Bounds(5, 5, 20, 15)});
}

TEST_F(FormPictures, MovingOrHidingAControlUncoversWhatLiesBeneath)
{
    dot->fill = kGraphicColor;
    dot->dot = false;
    dot->Invalidate();
    window->Paint();
    window->presented.clear();
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + "pp" + Repeat(6, 'g') + Repeat(12, 'p') + Repeat(15, 'f'));

    dot->SetBounds(10, 2, 6, 6);
    window->Paint();
    EXPECT_EQ(window->presented, (std::vector<TRect>{Bounds(7, 7, 6, 6), Bounds(15, 7, 6, 6)}));
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + Repeat(10, 'p') + Repeat(6, 'g') + Repeat(4, 'p') + Repeat(15, 'f'));

    dot->SetVisible(false);
    window->Paint();
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + Repeat(20, 'p') + Repeat(15, 'f'));
    dot->SetVisible(true);
    window->Paint();
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + Repeat(10, 'p') + Repeat(6, 'g') + Repeat(4, 'p') + Repeat(15, 'f'));

    // A freed control uncovers its place too.
    delete dot;
    window->Paint();
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + Repeat(20, 'p') + Repeat(15, 'f'));
}

TEST_F(FormPictures, WindowedControlsLieAboveWindowlessOnesWhateverTheOrder)
{
    // Made before the windowless one that covers it, and still on top.
    auto* under = new FilledWindow(&form, kWinColor);
    under->SetBounds(30, 20, 4, 4);
    auto* over = new FilledGraphic(&form, kGraphicColor);
    over->SetBounds(30, 20, 8, 8);
    window->Paint();
    EXPECT_EQ(ScreenRow(21).substr(30), "wwwwgggg" + Repeat(2, 'f'));
    EXPECT_EQ(ScreenRow(25).substr(30), "gggggggg" + Repeat(2, 'f'));
}

TEST_F(FormPictures, AnOpaqueWindowlessControlStartsFromItsOwnLastPicture)
{
    dot->SetControlStyle({TControlStyleItem::csOpaque});
    dot->fill = kGraphicColor;
    dot->dot = false;
    dot->Invalidate();
    window->Paint();
    // Now only the dot, over its own last picture rather than the panel's.
    dot->fill = kDotColor;
    dot->dot = true;
    dot->Invalidate();
    window->Paint();
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + "pp" + "grgggg" + Repeat(12, 'p') + Repeat(15, 'f'));
}

// A control whose Paint raises an error.
class BrokenGraphic : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;

protected:
    void Paint() override { throw EInvalidGraphic(); }
};

TEST_F(FormPictures, AnErrorInAPaintIsShownAndTheRestIsPaintedAllTheSame)
{
    std::vector<std::string> boxes;
    {
        const ServicesScope recorded([&](Services& s) {
            s.messageBox = [&](void*, const std::string& text, const std::string&, unsigned) {
                boxes.push_back(text);
                return IDOK;
            };
        });
        auto* broken = new BrokenGraphic(&form);
        broken->SetBounds(30, 0, 5, 5);
        panel->fill = kWinColor;
        panel->Invalidate();
        form.Invalidate();
        window->Paint();
    }
    EXPECT_EQ(boxes, std::vector<std::string>{"Bitmap image is not valid."});
    EXPECT_EQ(ScreenRow(5), Repeat(5, 'f') + Repeat(20, 'w') + Repeat(15, 'f'));
    // Where the broken control stands its canvas shows as the paint left it: the form's pixels.
    EXPECT_EQ(ScreenRow(2).substr(30, 5), Repeat(5, 'f'));
}

TEST_F(FormPictures, ANewSizeIsPaintedWhole)
{
    form.SetClientHeight(40);
    EXPECT_EQ(window->pending.back(), Rect(0, 0, 40, 40));
    window->Paint();
    EXPECT_EQ(window->screen.Height(), 40);
    EXPECT_EQ(ScreenRow(39), Repeat(40, 'f'));
    EXPECT_EQ(ScreenRow(8), Repeat(5, 'f') + "ppp" + "r" + Repeat(16, 'p') + Repeat(15, 'f'));
}

TEST(Form, IsLentAWindowWhenFirstShownAndTellsItWhatChanges)
{
    FakeBackend backend;
    BackendScope scope(backend);
    TForm form;
    form.SetBounds(455, 184, 518, 265);
    form.SetCaption("Loamgraft");
    auto small = MakeBitmap(TPixelFormat::pf32bit, 16, 16);
    auto large = MakeBitmap(TPixelFormat::pf32bit, 32, 32);
    TBitmap* icon[] = {small.get(), large.get()};
    form.SetIcon(icon);
    small.reset();  // the form keeps copies
    EXPECT_EQ(form.Peer(), nullptr);

    form.Show();
    FakeWindow* window = FakeBackend::WindowOf(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->visible);
    EXPECT_EQ(window->caption, "Loamgraft");
    EXPECT_EQ(window->frame, Bounds(455, 184, 518, 265));
    EXPECT_EQ(window->iconSizes, (std::vector<TPoint>{{16, 16}, {32, 32}}));
    EXPECT_EQ(window->pending, std::vector<TRect>{Rect(0, 0, 518, 265)});

    // Titles are shown as they stand.
    form.SetCaption("Loamgraft [Dune [*] X]");
    EXPECT_EQ(window->caption, "Loamgraft [Dune [*] X]");
    // A new client height keeps the window's place.
    for (int height : {547, 268, 265}) {
        form.SetClientHeight(height);
        EXPECT_EQ(window->frame, Bounds(455, 184, 518, height));
    }
    form.SetAcceptFiles(true);
    EXPECT_TRUE(window->acceptsFiles);
    form.Hide();
    EXPECT_FALSE(window->visible);
    form.Show();
    EXPECT_EQ(FakeBackend::WindowOf(form), window);  // the same window again
    EXPECT_EQ(backend.windows.size(), 1u);
}

TEST(Form, TakesTheSizeAndPlaceTheUserGivesTheWindow)
{
    FakeBackend backend;
    BackendScope scope(backend);
    TForm form;
    form.SetBounds(10, 20, 300, 200);
    auto* panel = new TPanel(&form);
    panel->SetAlign(TAlign::alClient);
    form.Show();
    FakeWindow& window = *FakeBackend::WindowOf(form);
    const int calls = window.boundsCalls;
    window.events.Resized(320, 240);
    window.events.Moved(30, 40);
    EXPECT_EQ(form.BoundsRect(), Bounds(30, 40, 320, 240));
    EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 320, 240));
    EXPECT_EQ(window.boundsCalls, calls);  // nothing told back
    window.Paint();
    EXPECT_EQ(window.screen.Width(), 320);
    EXPECT_EQ(window.screen.Height(), 240);
}

TEST(Form, PaintsIntoItsBackBufferWithoutAnyWindowSystem)
{
    ASSERT_EQ(CurrentBackend(), nullptr);
    TForm form;
    form.SetBounds(0, 0, 10, 10);
    form.SetColor(kFormColor);
    auto* graphic = new FilledGraphic(&form, kGraphicColor);
    graphic->SetBounds(2, 2, 3, 3);
    form.Show();
    EXPECT_EQ(form.Peer(), nullptr);
    graphic->Repaint();
    TBitmap shown;
    shown.Assign(form.BackBuffer());
    EXPECT_EQ(RowOf(shown, 3, kLegend), "ffgggfffff");
}

}  // namespace
}  // namespace loamgraft
