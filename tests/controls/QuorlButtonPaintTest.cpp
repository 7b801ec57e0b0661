// The skinned button's pictures, pixel by pixel: the alpha-blended glyph cell over the panel,
// and the classic look (edge colours, chequer, bevels, caption and glyph places, the masked and
// the embossed glyph).

#include "controls/QuorlButton.h"

#include "controls/QuorlPanel.h"
#include "platform/graphics/Gdi.h"
#include "platform/bytes/MessageBox.h"
#include "platform/graphics/TextLayout.h"
#include "platform/bytes/Services.h"

#include "BitmapFixtures.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <optional>

namespace loamgraft {
namespace {

using test::MakeBitmap;
using test::PixelsOf;
using test::RowOf;
using enum TMouseButton;
using enum TBevelCut;
using enum TPixelFormat;

constexpr TColor kPanelColor = 0x13172B;            // red 43, green 23, blue 19: the parent's Color
constexpr TColor kLight = RGB(83, 63, 59);          // kPanelColor lighter by 40
constexpr TColor kDark = RGB(3, 0, 0);              // kPanelColor darker by 40
constexpr TColor kBackground = RGB(200, 150, 100);  // what the parent's picture shows
constexpr TColor kFace = RGB(212, 208, 200);        // the system colours of the standard scheme
constexpr TColor kHighlight = RGB(255, 255, 255);
constexpr TColor kShadow = RGB(128, 128, 128);

// A panel in kPanelColor whose picture is `tile`, repeated.
std::unique_ptr<TQuorlPanel> PanelOf(int width, int height, const TBitmap& tile)
{
    auto panel = std::make_unique<TQuorlPanel>();
    panel->SetBounds(0, 0, width, height);
    panel->SetColor(kPanelColor);
    panel->SetBevelOuter(bvNone);
    panel->SetShowBitmap(TShowBitmap::sbTiled);
    panel->SetGlyph(&tile);
    return panel;
}

// A panel whose picture is kBackground all over, while its Color stays kPanelColor.
std::unique_ptr<TQuorlPanel> PlainPanel() { return PanelOf(80, 80, *MakeBitmap(pf24bit, 1, 1, {kBackground})); }

TQuorlButton* ButtonOn(TQuorlPanel& panel, int left, int top, int width, int height)
{
    auto* button = new TQuorlButton(&panel);
    button->SetBounds(left, top, width, height);
    return button;
}

TBitmap& Painted(TQuorlButton& button)
{
    button.PaintToCanvas();
    return *button.Canvas()->Target();
}

// ---------------------------------------------------------------------------------------------
// The alpha path

// The colours of the four cells: normal, over, down, disabled.
constexpr std::array<TColor, 4> kCell = {RGB(10, 200, 10), RGB(60, 230, 60), RGB(120, 250, 120), RGB(128, 128, 128)};

void SetPremultiplied(TBitmap& bitmap, int x, int y, int r, int g, int b, int alpha)
{
    std::uint8_t* p = bitmap.ScanLine(y) + 4 * x;
    p[0] = static_cast<std::uint8_t>(b);
    p[1] = static_cast<std::uint8_t>(g);
    p[2] = static_cast<std::uint8_t>(r);
    p[3] = static_cast<std::uint8_t>(alpha);
}

// A 32-bit strip of `cells` opaque 30 x 30 cells, cell k in kCell[k].
std::unique_ptr<TBitmap> CellStrip(int cells)
{
    auto strip = MakeBitmap(pf32bit, 30 * cells, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30 * cells; ++x) {
            const TColor c = kCell[static_cast<std::size_t>(x / 30)];
            SetPremultiplied(*strip, x, y, GetRValue(c), GetGValue(c), GetBValue(c), 255);
        }
    return strip;
}

// The main window's scene: a 48 x 43 button at (18, 52) on a panel tiled with a picture whose
// every pixel differs from its neighbours.
struct AlphaScene {
    explicit AlphaScene(int cells = 4)
    {
        const TColor a = RGB(45, 22, 0), b = RGB(32, 16, 0), c = RGB(20, 40, 200);
        panel = PanelOf(100, 100, *MakeBitmap(pf24bit, 3, 2, {a, b, c, c, a, b}));
        button = ButtonOn(*panel, 18, 52, 48, 43);
        button->SetNumGlyphs(cells);
        button->SetGlyph(CellStrip(cells).get());
    }
    // The panel's pixel beneath a pixel of the button.
    TColor Beneath(int x, int y) { return panel->Canvas()->Pixels(18 + x, 52 + y); }

    std::unique_ptr<TQuorlPanel> panel;
    TQuorlButton* button;
};

// The cell shown fills the 30 x 30 square at (9, 6), and the panel shows around it.
void ExpectCellShown(AlphaScene& scene, int cell)
{
    TBitmap& shown = Painted(*scene.button);
    int wrong = 0;
    for (int y = 0; y < 43; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inCell = x >= 9 && x < 39 && y >= 6 && y < 36;
            const TColor expected = inCell ? kCell[static_cast<std::size_t>(cell)] : scene.Beneath(x, y);
            wrong += shown.Canvas()->Pixels(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
}

struct CellCase {
    const char* name;
    int cells;
    std::function<void(TQuorlButton&)> look;
    int cell;
};

// Cases show as their names in test output.
void PrintTo(const CellCase& c, std::ostream* os) { *os << c.name; }

class QuorlButtonCell : public ::testing::TestWithParam<CellCase> {};

TEST_P(QuorlButtonCell, ShowsTheCellOfTheLook)
{
    AlphaScene scene(GetParam().cells);
    GetParam().look(*scene.button);
    ExpectCellShown(scene, GetParam().cell);
}

void Nothing(TQuorlButton&) {}
void PointerOver(TQuorlButton& b) { b.MouseMove({}, 10, 10); }
void PressedUnderThePointer(TQuorlButton& b)
{
    b.MouseMove({}, 10, 10);
    b.MouseDown(mbLeft, {}, 10, 10);
}
void PressedAway(TQuorlButton& b) { b.MouseDown(mbLeft, {}, 10, 10); }
void Disabled(TQuorlButton& b) { b.SetEnabled(false); }

INSTANTIATE_TEST_SUITE_P(
    Looks, QuorlButtonCell,
    ::testing::Values(CellCase{"normal", 4, Nothing, 0}, CellCase{"pointerOver", 4, PointerOver, 1},
                      CellCase{"mouseOver", 4, [](TQuorlButton& b) { b.SetMouseOver(true); }, 1},
                      CellCase{"pressed", 4, PressedUnderThePointer, 2}, CellCase{"pressedAway", 4, PressedAway, 2},
                      CellCase{"disabled", 4, Disabled, 3},
                      CellCase{"disabledLatched", 4,
                               [](TQuorlButton& b) {
                                   b.SetLatched(true);
                                   b.SetEnabled(false);
                               },
                               2},
                      CellCase{"disabledMouseOver", 4,
                               [](TQuorlButton& b) {
                                   b.SetMouseOver(true);
                                   b.SetEnabled(false);
                               },
                               1},
                      CellCase{"threeCellsDisabled", 3, Disabled, 0}, CellCase{"threeCellsPressed", 3, PressedAway, 2},
                      CellCase{"twoCellsPressedUnderThePointer", 2, PressedUnderThePointer, 1},
                      CellCase{"twoCellsPressedAway", 2, PressedAway, 0}, CellCase{"twoCellsDisabled", 2, Disabled, 0},
                      CellCase{"oneCellPressedUnderThePointer", 1, PressedUnderThePointer, 0},
                      CellCase{"oneCellDisabled", 1, Disabled, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// S + D * (255 - alpha) / 255 for one channel, rounded to the nearest.
int BlendChannel(int source, int dest, int alpha) { return std::min(source + (dest * (255 - alpha) + 127) / 255, 255); }

TEST(QuorlButtonAlpha, BlendsThePremultipliedCellOverThePanel)
{
    AlphaScene scene;
    TBitmap strip;
    strip.Assign(*scene.button->Glyph());
    struct Pixel {
        int r, g, b, alpha;
    };
    const Pixel pixels[] = {{100, 50, 0, 128}, {0, 0, 0, 0}, {10, 20, 30, 255}, {64, 0, 32, 64}, {1, 1, 1, 1}};
    for (int i = 0; i < 5; ++i)
        SetPremultiplied(strip, i, 0, pixels[i].r, pixels[i].g, pixels[i].b, pixels[i].alpha);
    scene.button->SetGlyph(&strip);
    TBitmap& shown = Painted(*scene.button);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const Pixel& p = pixels[i];
        const TColor d = scene.Beneath(9 + i, 6);
        EXPECT_EQ(shown.Canvas()->Pixels(9 + i, 6),
                  RGB(BlendChannel(p.r, GetRValue(d), p.alpha), BlendChannel(p.g, GetGValue(d), p.alpha),
                      BlendChannel(p.b, GetBValue(d), p.alpha)));
    }
}

TEST(QuorlButtonAlpha, IgnoresTheClassicSettings)
{
    for (const auto& look : std::vector<std::function<void(TQuorlButton&)>>{
             Nothing, [](TQuorlButton& b) { b.SetMouseOver(true); }, PressedAway, Disabled}) {
        AlphaScene plain, dressed;
        TButtonStyle style;
        style.SetChequered(true);
        style.SetColor(clRed);
        style.SetBevel(bvRaised);
        TQuorlButton& b = *dressed.button;
        b.SetOverStyle(style);
        b.SetNotOverStyle(style);
        b.SetDownStyle(style);
        b.SetMargin(7);
        b.SetCaption("Project");
        b.SetMaskColor(kCell[0]);
        b.SetDisableGrayed(false);
        b.SetUseParentColor(false);
        b.SetShadowStrength(200);
        look(*plain.button);
        look(b);
        EXPECT_EQ(PixelsOf(Painted(b)), PixelsOf(Painted(*plain.button)));
    }
}

// Records the message boxes instead of showing them.
class RecordedBoxes {
public:
    std::vector<std::string> boxes;

private:
    const ServicesScope FServices{[this](Services& s) {
        s.messageBox = [this](void* owner, const std::string& text, const std::string& caption, unsigned flags) {
            boxes.push_back(text + "|" + caption + "|" + std::to_string(flags) + (owner ? "|owned" : ""));
            return IDOK;
        };
    }};
};

TEST(QuorlButtonAlpha, AFailingBlendShowsTheErrorCodeAtEveryPaintAndFinishesThePaint)
{
    AlphaScene scene;
    scene.button->SetDesigning(true);
    RecordedBoxes recorded;
    std::optional<ServicesScope> failing(std::in_place, [](Services& s) { s.alphaBlendFailure = 1234; });
    TBitmap& shown = Painted(*scene.button);
    scene.button->PaintToCanvas();
    failing.reset();
    EXPECT_EQ(recorded.boxes, (std::vector<std::string>{"Alpha Error: 1234|Error|0", "Alpha Error: 1234|Error|0"}));
    // The panel beneath, no cell, and the design frame.
    EXPECT_EQ(shown.Canvas()->Pixels(20, 20), scene.Beneath(20, 20));
    EXPECT_EQ(shown.Canvas()->Pixels(0, 20), clBlack);
    EXPECT_EQ(shown.Canvas()->Pixels(47, 42), clBlack);
}

TEST(QuorlButtonAlpha, AnEmptyGlyphShowsThePanel)
{
    AlphaScene scene;
    TBitmap empty;
    empty.SetPixelFormat(pf32bit);
    scene.button->SetGlyph(&empty);
    RecordedBoxes recorded;
    TBitmap& shown = Painted(*scene.button);
    EXPECT_EQ(shown.Canvas()->Pixels(20, 20), scene.Beneath(20, 20));
    EXPECT_TRUE(recorded.boxes.empty());
}

// ---------------------------------------------------------------------------------------------
// The classic path: edge colours and bevels

// Where a bevel of a 6 x 5 button shows its upper-left ('U') and lower-right ('R') colours.
const std::vector<std::string> kBevelShape = {"UUUUUU", "U....R", "U....R", "U....R", "URRRRR"};

struct BevelCase {
    const char* name;
    std::function<void(TQuorlPanel&, TQuorlButton&)> setup;
    bool bevel;
    TColor upperLeft, lowerRight;
    TColor background = kBackground;
    bool parented = true;
};

// Cases show as their names in test output.
void PrintTo(const BevelCase& c, std::ostream* os) { *os << c.name; }

class QuorlButtonBevel : public ::testing::TestWithParam<BevelCase> {};

TEST_P(QuorlButtonBevel, DrawsTheBevelOfTheLookInTheEdgeColours)
{
    const BevelCase& c = GetParam();
    auto panel = PlainPanel();
    std::unique_ptr<TQuorlButton> orphan;
    TQuorlButton* button = nullptr;
    if (c.parented) {
        button = ButtonOn(*panel, 5, 5, 6, 5);
    } else {
        orphan = std::make_unique<TQuorlButton>();
        orphan->SetBounds(0, 0, 6, 5);
        button = orphan.get();
    }
    c.setup(*panel, *button);
    TBitmap& shown = Painted(*button);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const char where = c.bevel ? kBevelShape[y][x] : '.';
            const TColor expected = where == 'U' ? c.upperLeft : where == 'R' ? c.lowerRight : c.background;
            EXPECT_EQ(shown.Canvas()->Pixels(x, y), expected) << x << "," << y;
        }
}

void Over(TQuorlPanel&, TQuorlButton& b) { b.SetMouseOver(true); }

INSTANTIATE_TEST_SUITE_P(
    Looks, QuorlButtonBevel,
    ::testing::Values(BevelCase{"normalHasNone", [](TQuorlPanel&, TQuorlButton&) {}, false, 0, 0},
                      BevelCase{"pointerOverIsRaised", [](TQuorlPanel&, TQuorlButton& b) { b.MouseMove({}, 2, 2); },
                                true, kLight, kDark},
                      BevelCase{"mouseOverIsRaised", Over, true, kLight, kDark},
                      BevelCase{"pressedIsLowered", [](TQuorlPanel&, TQuorlButton& b) { b.SetLatched(true); }, true,
                                kDark, kLight},
                      BevelCase{"pressedBeatsOver",
                                [](TQuorlPanel&, TQuorlButton& b) {
                                    b.MouseMove({}, 2, 2);
                                    b.MouseDown(mbLeft, {}, 2, 2);
                                },
                                true, kDark, kLight},
                      BevelCase{"spaceIsDrawnLikeLowered",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    b.OverStyle().SetBevel(bvSpace);
                                },
                                true, kDark, kLight},
                      BevelCase{"disabledHasNone",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    b.SetEnabled(false);
                                },
                                false, 0, 0},
                      BevelCase{"strengthZeroGivesTheParentsColour",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    b.SetShadowStrength(0);
                                },
                                true, kPanelColor, kPanelColor},
                      BevelCase{"fullStrengthGivesWhiteAndBlack",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    b.SetShadowStrength(255);
                                },
                                true, clWhite, clBlack},
                      BevelCase{"systemColourOfTheParentResolved",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    p.SetColor(clBtnFace);
                                },
                                true, RGB(252, 248, 240), RGB(172, 168, 160)},
                      BevelCase{"systemColoursWithoutUseParentColor",
                                [](TQuorlPanel& p, TQuorlButton& b) {
                                    Over(p, b);
                                    b.SetUseParentColor(false);
                                },
                                true, kHighlight, kShadow},
                      BevelCase{"systemColoursWithoutAParent", Over, true, kHighlight, kShadow, kFace, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(QuorlButtonClassic, EdgeColoursOnceDerivedStayForTheButtonsLife)
{
    auto panel = PlainPanel();
    TQuorlButton* button = ButtonOn(*panel, 5, 5, 6, 5);
    button->SetMouseOver(true);
    // While UseParentColor is off the system's colours show and the derivation waits.
    button->SetUseParentColor(false);
    EXPECT_EQ(Painted(*button).Canvas()->Pixels(0, 2), kHighlight);
    button->SetUseParentColor(true);
    EXPECT_EQ(Painted(*button).Canvas()->Pixels(0, 2), kLight);
    panel->SetColor(clBlue);
    button->SetShadowStrength(0);
    button->SetUseParentColor(false);
    TBitmap& shown = Painted(*button);
    EXPECT_EQ(shown.Canvas()->Pixels(0, 2), kLight);
    EXPECT_EQ(shown.Canvas()->Pixels(5, 2), kDark);
}

TEST(QuorlButtonClassic, TheChequerAndsEveryOtherPixelWithTheStyleColour)
{
    struct Case {
        const char* name;
        TColor color;
        bool enabled;
        TColor odd;  // the pixels where x + y is odd
    };
    const Case cases[] = {
        {"colour", RGB(0x0F, 0xF0, 0x3C), true, RGB(200 & 0x0F, 150 & 0xF0, 100 & 0x3C)},
        {"systemColour", clBtnShadow, true, RGB(200 & 128, 150 & 128, 100 & 128)},
        {"disabledHasNone", RGB(0x0F, 0xF0, 0x3C), false, kBackground},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PlainPanel();
        TQuorlButton* button = ButtonOn(*panel, 5, 5, 7, 5);
        button->NotOverStyle().SetChequered(true);
        button->NotOverStyle().SetColor(c.color);
        button->SetEnabled(c.enabled);
        TBitmap& shown = Painted(*button);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(shown.Canvas()->Pixels(x, y), (x + y) % 2 ? c.odd : kBackground) << x << "," << y;
    }
}

TEST(QuorlButtonClassic, TheDesignFrameTakesThePenWidthLeftByTheBevel)
{
    auto panel = PlainPanel();
    TQuorlButton* button = ButtonOn(*panel, 5, 5, 20, 16);
    button->SetDesigning(true);
    TBitmap& shown = Painted(*button);
    EXPECT_EQ(RowOf(shown, 8, {{kBackground, '.'}, {clBlack, 'K'}}), "K..................K");
    EXPECT_EQ(RowOf(shown, 0, {{kBackground, '.'}, {clBlack, 'K'}}), std::string(20, 'K'));
    button->SetMouseOver(true);
    Painted(*button);
    EXPECT_EQ(RowOf(shown, 8, {{kBackground, '.'}, {clBlack, 'K'}}), "K.................KK");
    EXPECT_EQ(RowOf(shown, 14, {{kBackground, '.'}, {clBlack, 'K'}}), std::string(20, 'K'));
}

// ---------------------------------------------------------------------------------------------
// The classic path: caption and glyph

// The smallest rectangle holding every pixel that is not the background.
TRect DrawnArea(TBitmap& shown, TColor background)
{
    TRect r{shown.Width(), shown.Height(), -1, -1};
    for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x)
            if (shown.Canvas()->Pixels(x, y) != background)
                r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r;
}

constexpr TColor kA = RGB(200, 0, 0), kB = RGB(0, 0, 200), kKey = RGB(255, 0, 255);

// A 4 x 3 picture whose bottom-left pixel, and so its transparent colour, is kKey.
std::unique_ptr<TBitmap> MaskedPicture()
{
    return MakeBitmap(pf24bit, 4, 3, {kKey, kA, kKey, kB, kA, kA, kA, kA, kKey, kB, kA, kKey});
}

TEST(QuorlButtonClassic, PressingMovesCaptionAndEnabledGlyphByTwo)
{
    struct Case {
        const char* name;
        bool caption, glyph, enabled, grayed;
        int shift;
    };
    const Case cases[] = {
        {"caption", true, false, true, true, 2},
        // Not grayed: the embossed form of an empty glyph is the one black pixel of the
        // column and row beyond it, which stays.
        {"disabledCaption", true, false, false, false, 2},
        {"glyph", false, true, true, true, 2},
        {"disabledEmbossedGlyph", false, true, false, true, 0},
        {"disabledMaskedGlyph", false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PlainPanel();
        TQuorlButton* button = ButtonOn(*panel, 5, 5, 40, 40);
        for (TButtonStyle* style : {&button->OverStyle(), &button->NotOverStyle(), &button->DownStyle()})
            style->SetBevel(bvNone);
        if (c.caption) {
            button->SetCaption("Wg");
            button->Font().SetColor(clLime);
        }
        if (c.glyph)
            button->SetGlyph(MaskedPicture().get());
        button->SetEnabled(c.enabled);
        button->SetDisableGrayed(c.grayed);
        const TRect up = DrawnArea(Painted(*button), kBackground);
        ASSERT_FALSE(up.IsEmpty());
        button->SetLatched(true);
        EXPECT_EQ(DrawnArea(Painted(*button), kBackground), OffsetRect(up, c.shift, c.shift));
    }
}

TEST(QuorlButtonClassic, TheCaptionWrapsInABoxAtTheBottomInsideTheMargins)
{
    auto panel = PlainPanel();
    TQuorlButton* button = ButtonOn(*panel, 5, 5, 40, 40);
    button->SetCaption("Wg Wg");
    button->SetMargin(3);
    // A box too narrow for both words on one line.
    TextRenderer& text = CurrentTextRenderer();
    const int lineHeight = text.LineHeight(button->Font());
    const int boxWidth = (text.TextWidth(button->Font(), "Wg") + text.TextWidth(button->Font(), "Wg Wg")) / 2;
    button->SetWidth(boxWidth + 6);
    ASSERT_LT(2 * lineHeight, 40 - 6);
    const TRect drawn = DrawnArea(Painted(*button), kBackground);
    // Two lines whose box is Margin in at the left and 2 x Margin in at the right and bottom.
    EXPECT_GE(drawn.Left, 3);
    EXPECT_LE(drawn.Right, boxWidth);
    EXPECT_LE(drawn.Bottom, 40 - 6);
    EXPECT_GT(drawn.Bottom, 40 - 6 - lineHeight / 2);
    EXPECT_GE(drawn.Top, 40 - 6 - 2 * lineHeight);
    EXPECT_LT(drawn.Top, 40 - 6 - lineHeight);
}

// Text of a fixed line height of 13 pixels that draws nothing, so that the glyph's place is
// known without the system's fonts: the glyph is centred across the button, and in the height
// above one caption line between the margins.
class FixedLineHeight : public TextRenderer {
public:
    FixedLineHeight() = default;
    FixedLineHeight(const FixedLineHeight&) = delete;
    FixedLineHeight& operator=(const FixedLineHeight&) = delete;

    int LineHeight(const TFont&) override { return 13; }
    int TextWidth(const TFont&, std::string_view text) override { return 6 * static_cast<int>(text.size()); }
    void DrawLine(TBitmap&, const TFont&, TColor, const TRect&, int, int, std::string_view) override {}

private:
    const ServicesScope FServices{[this](Services& s) { s.text = this; }};
};

// The rows of the button from one row above to `rows` below the place of the glyph, from one
// column left of it, `columns` wide, by a legend.
std::vector<std::string> RowsAround(TQuorlButton& button, TPoint at, int columns, int rows,
                                    const std::vector<std::pair<TColor, char>>& legend)
{
    TBitmap& shown = *button.Canvas()->Target();
    std::vector<std::string> out;
    for (int y = at.Y - 1; y < at.Y - 1 + rows; ++y) {
        std::string row;
        for (int x = at.X - 1; x < at.X - 1 + columns; ++x) {
            char ch = '?';
            for (const auto& [color, symbol] : legend)
                if (shown.Canvas()->Pixels(x, y) == color)
                    ch = symbol;
            row += ch;
        }
        out.push_back(row);
    }
    return out;
}

TEST(QuorlButtonClassic, TheMaskedGlyphLeavesItsTransparentColourToTheBackground)
{
    struct Case {
        const char* name;
        std::function<void(TQuorlButton&, TBitmap&)> setup;
        int shift;
        std::vector<std::string> rows;
    };
    const std::vector<std::string> keyTransparent = {"......", "..A.B.", ".AAAA.", "..BA..", "......"};
    const Case cases[] = {
        {"bottomLeftColour", [](TQuorlButton&, TBitmap&) {}, 0, keyTransparent},
        {"transparentColourSet",
         [](TQuorlButton&, TBitmap& g) { g.SetTransparentColor(kA); },
         0,
         {"......", ".K.KB.", "......", ".KB.K.", "......"}},
        {"maskColourPlaysNoPart", [](TQuorlButton& b, TBitmap&) { b.SetMaskColor(kA); }, 0, keyTransparent},
        {"pressed", [](TQuorlButton& b, TBitmap&) { b.SetLatched(true); }, 2, keyTransparent},
        {"disabledNotGrayedStays",
         [](TQuorlButton& b, TBitmap&) {
             b.SetLatched(true);
             b.SetEnabled(false);
             b.SetDisableGrayed(false);
         },
         0, keyTransparent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto panel = PlainPanel();
        TQuorlButton* button = ButtonOn(*panel, 5, 5, 12, 40);
        button->DownStyle().SetBevel(bvNone);
        auto glyph = MaskedPicture();
        c.setup(*button, *glyph);
        button->SetGlyph(glyph.get());
        const FixedLineHeight text;
        Painted(*button);
        // A 4 x 3 glyph on a 12 x 40 button with margin 1: x = (12 - 4) / 2,
        // y = 1 + (40 - 2 - 13 - 3) / 2.
        const TPoint at{4 + c.shift, 12 + c.shift};
        EXPECT_EQ(RowsAround(*button, at, 6, 5, {{kBackground, '.'}, {kA, 'A'}, {kB, 'B'}, {kKey, 'K'}}), c.rows);
    }
}

// The embossed glyph: M is 1 where the glyph is not its transparent colour. Each pixel shows
// the face colour where M(x, y) and M(x + 1, y + 1) are 1, the dark colour where only the
// second is, the light colour where only the first is, and the background where neither; the
// column right of the glyph and the row below it are black.
//
//   M of the glyph    shown (one pixel of background around)
//   .XX..             ........
//   .X.X.             .DLF.DK.
//   XXX..             .DF.LDK.
//   ..XX.             .LFF.DK.
//                     .DDFFDK.
//                     .KKKKKK.
//                     ........
struct EmbossCase {
    const char* name;
    bool useParentColor;
    int screenDepth;
    TColor face, dark, light;
};

// Cases show as their names in test output.
void PrintTo(const EmbossCase& c, std::ostream* os) { *os << c.name; }

class QuorlButtonEmboss : public ::testing::TestWithParam<EmbossCase> {};

TEST_P(QuorlButtonEmboss, DrawsTheSilhouetteInFaceColours)
{
    const EmbossCase& c = GetParam();
    const std::vector<std::string> m = {".XX..", ".X.X.", "XXX..", "..XX."};
    std::vector<TColor> pixels;
    for (const std::string& row : m)
        for (char ch : row)
            pixels.push_back(ch == 'X' ? kA : kKey);
    auto glyph = MakeBitmap(pf24bit, 5, 4, pixels);

    const ServicesScope screen([&c](Services& s) { s.displayDepth = [&c] { return c.screenDepth; }; });
    auto panel = PlainPanel();
    TQuorlButton* button = ButtonOn(*panel, 5, 5, 15, 40);
    button->SetUseParentColor(c.useParentColor);
    button->SetGlyph(glyph.get());
    button->SetEnabled(false);
    const FixedLineHeight text;
    Painted(*button);
    const std::vector<std::string> expected = {"........", ".DLF.DK.", ".DF.LDK.", ".LFF.DK.",
                                               ".DDFFDK.", ".KKKKKK.", "........"};
    // A 5 x 4 glyph on a 15 x 40 button with margin 1: x = (15 - 5) / 2, y = 1 + (40 - 2 - 13 - 4) / 2.
    EXPECT_EQ(RowsAround(*button, {5, 11}, 8, 7,
                         {{kBackground, '.'}, {c.face, 'F'}, {c.dark, 'D'}, {c.light, 'L'}, {clBlack, 'K'}}),
              expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, QuorlButtonEmboss,
                         ::testing::Values(EmbossCase{"parentColours", true, 32, kPanelColor, kDark, kLight},
                                           EmbossCase{"on24BitScreen", true, 24, kPanelColor, kDark, kLight},
                                           EmbossCase{"systemColours", false, 32, kFace, kShadow, kHighlight}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loamgraft
