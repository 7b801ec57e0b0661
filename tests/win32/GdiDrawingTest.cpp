// What GDI draws into our bitmaps: text measured and drawn in the forms' font, only inside the
// clip, in bitmaps of any format; the indicators of check boxes and radio buttons in the system's
// look, over what lies beneath; and the focus rectangle.

#include "platform/win32/Dib.h"
#include "platform/win32/GdiDrawing.h"
#include "platform/win32/Win32Backend.h"

#include "platform/graphics/Canvas.h"
#include "platform/graphics/TextLayout.h"
#include "platform/bytes/Services.h"

#include "BitmapFixtures.h"
#include "Win32Testing.h"

#include <gtest/gtest.h>

#include <uxtheme.h>
#include <vssym32.h>

#include <cstdlib>
#include <memory>

// The canvas's own DrawText, not the system's macro of that name.
#undef DrawText

namespace loamgraft::test {
namespace {

constexpr TColor kPaper = RGB(250, 240, 230);
constexpr TColor kInk = RGB(0, 0, 200);

// The forms' font: "MS Sans Serif", characters 11 pixels high.
class GdiDrawing : public ::testing::Test {
protected:
    std::unique_ptr<Backend> backend = CreateWin32Backend(96);
    TextRenderer& text = backend->Text();
    TFont font;
};

// The pixels of `bitmap` not of `background`, as the rectangle they span (empty for none).
TRect Drawn(TBitmap& bitmap, TColor background)
{
    TRect span{bitmap.Width(), bitmap.Height(), 0, 0};
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Canvas()->Pixels(x, y) != background) {
                span.Left = std::min(span.Left, x);
                span.Top = std::min(span.Top, y);
                span.Right = std::max(span.Right, x + 1);
                span.Bottom = std::max(span.Bottom, y + 1);
            }
    return span.Left < span.Right ? span : TRect{};
}

TEST_F(GdiDrawing, MeasuresTextInTheFormsFont)
{
    const int line = text.LineHeight(font);
    EXPECT_GE(line, 11);
    EXPECT_LE(line, 16);
    EXPECT_EQ(text.TextWidth(font, ""), 0);
    const int w = text.TextWidth(font, "W");
    const int i = text.TextWidth(font, "i");
    EXPECT_GT(w, i);
    EXPECT_GT(i, 0);
    // Widths add up: no kerning between characters.
    EXPECT_EQ(text.TextWidth(font, "Wi"), w + i);
    EXPECT_GT(text.TextWidth(font, "\x80"), 0);

    TFont bold;
    bold.SetStyle(TFontStyles{TFontStyle::fsBold});
    EXPECT_GE(text.TextWidth(bold, "Width of this"), text.TextWidth(font, "Width of this"));
    TFont large;
    large.SetHeight(-22);
    EXPECT_GT(text.LineHeight(large), line);
}

// A line drawn in the ink colour at its cell's top-left corner, within its measured width and
// height, nowhere outside the clip, and the 32-bit pixels' fourth byte untouched.
TEST_F(GdiDrawing, DrawsALineInsideTheClipOnly)
{
    for (const bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clipped at x = 20" : "whole");
        auto bitmap = MakeBitmap(TPixelFormat::pf32bit, 80, 30);
        bitmap->Canvas()->Brush().SetColor(kPaper);
        bitmap->Canvas()->FillRect({0, 0, 80, 30});
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x)
                bitmap->ScanLine(y)[4 * x + 3] = 0x5A;
        const TRect clip = clipped ? TRect{0, 0, 20, 30} : TRect{0, 0, 80, 30};
        text.DrawLine(*bitmap, font, kInk, clip, 4, 6, "Wall");
        const TRect drawn = Drawn(*bitmap, kPaper);
        ASSERT_FALSE(drawn.IsEmpty());
        EXPECT_GE(drawn.Left, 4);
        EXPECT_GE(drawn.Top, 6);
        EXPECT_LE(drawn.Bottom, 6 + text.LineHeight(font));
        EXPECT_LE(drawn.Right, clipped ? 20 : 4 + text.TextWidth(font, "Wall"));
        if (clipped) {
            EXPECT_EQ(drawn.Right, 20);
        }
        bool inked = false;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 80; ++x) {
                inked = inked || bitmap->Canvas()->Pixels(x, y) == kInk;
                ASSERT_EQ(bitmap->ScanLine(y)[4 * x + 3], 0x5A) << x << "," << y;
            }
        EXPECT_TRUE(inked);
    }
}

// On bitmaps of few colours the text keeps to the colours they have: no smoothed edges.
TEST_F(GdiDrawing, DrawsOnBitmapsOfAnyFormat)
{
    for (const TPixelFormat format :
         {TPixelFormat::pf1bit, TPixelFormat::pf8bit, TPixelFormat::pf16bit, TPixelFormat::pf24bit}) {
        SCOPED_TRACE(static_cast<int>(format));
        auto bitmap = MakeBitmap(format, 60, 20);
        text.DrawLine(*bitmap, font, clBlack, {0, 0, 60, 20}, 2, 2, "Mix");
        const TRect drawn = Drawn(*bitmap, clWhite);
        EXPECT_FALSE(drawn.IsEmpty());
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x) {
                const TColor c = bitmap->Canvas()->Pixels(x, y);
                if (format != TPixelFormat::pf24bit && format != TPixelFormat::pf16bit) {
                    ASSERT_TRUE(c == clBlack || c == clWhite) << x << "," << y;
                }
            }
    }
}

// Through a canvas, once the backend's text is the canvases' text.
TEST_F(GdiDrawing, CanvasesDrawTextThroughIt)
{
    auto bitmap = MakeBitmap(TPixelFormat::pf32bit, 100, 40);
    int width = 0;
    {
        const ServicesScope gdiText([this](Services& s) { s.text = &text; });
        TCanvas& canvas = *bitmap->Canvas();
        canvas.Font().SetColor(kInk);
        canvas.Brush().SetStyle(TBrushStyle::bsClear);
        TRect box{0, 0, 100, 40};
        canvas.DrawText("Track", box, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
        width = canvas.TextWidth("Track");
    }
    const TRect drawn = Drawn(*bitmap, clWhite);
    ASSERT_FALSE(drawn.IsEmpty());
    EXPECT_GE(drawn.Left, (100 - width) / 2);
    EXPECT_LE(drawn.Right, (100 - width) / 2 + width);
}

// The pixels of a 17 x 17 bitmap in kBeneath after `painter` drew an indicator at (2, 2).
constexpr TColor kBeneath = RGB(1, 2, 3);
std::vector<TColor> IndicatorPixels(IndicatorPainter& painter, IndicatorKind kind, IndicatorState state)
{
    auto bitmap = MakeBitmap(TPixelFormat::pf32bit, 17, 17);
    bitmap->Canvas()->Brush().SetColor(kBeneath);
    bitmap->Canvas()->FillRect({0, 0, 17, 17});
    painter.DrawIndicator(*bitmap->Canvas(), {2, 2, 15, 15}, kind, state);
    return PixelsOf(*bitmap);
}

TColor At(const std::vector<TColor>& pixels, int x, int y) { return pixels[static_cast<std::size_t>(y * 17 + x)]; }

// The indicators, in the visual style and in the classic look: 13 x 13, the caption 4 pixels
// after; drawn over what lies beneath and only inside the rectangle asked for; checked unlike
// unchecked. A classic radio button is round: its corners keep what lay beneath.
TEST_F(GdiDrawing, IndicatorsKeepToTheirRectangle)
{
    win32::SystemIndicatorPainter classic(false);
    const std::pair<const char*, IndicatorPainter*> looks[] = {{"system's look", backend->Indicators()},
                                                               {"classic", &classic}};
    for (const auto& [look, painter] : looks) {
        ASSERT_NE(painter, nullptr);
        for (const IndicatorKind kind : {IndicatorKind::CheckBox, IndicatorKind::RadioButton}) {
            SCOPED_TRACE(std::string(look) + (kind == IndicatorKind::CheckBox ? " check box" : " radio button"));
            EXPECT_EQ(painter->IndicatorSize(kind), (TPoint{13, 13}));
            EXPECT_EQ(painter->CaptionGap(kind), 4);
            const std::vector<TColor> plain = IndicatorPixels(*painter, kind, {});
            const std::vector<TColor> checked = IndicatorPixels(*painter, kind, {.checked = true});
            EXPECT_NE(plain, checked);
            for (int i = 0; i < 17; ++i)
                for (const int edge : {0, 1, 15, 16}) {
                    EXPECT_EQ(At(plain, i, edge), kBeneath);
                    EXPECT_EQ(At(plain, edge, i), kBeneath);
                }
            EXPECT_NE(At(plain, 8, 8), kBeneath);
            if (painter == &classic && kind == IndicatorKind::RadioButton) {
                EXPECT_EQ(At(plain, 2, 2), kBeneath);
            }
        }
    }
}

// The classic look: disabled and pushed indicators take the face colour inside.
TEST_F(GdiDrawing, ClassicIndicatorsShowDisabledAndPushed)
{
    if (::GetSysColor(COLOR_BTNFACE) == ::GetSysColor(COLOR_WINDOW))
        GTEST_SKIP() << "the face and window colours are the same";
    win32::SystemIndicatorPainter classic(false);
    for (const IndicatorKind kind : {IndicatorKind::CheckBox, IndicatorKind::RadioButton}) {
        const std::vector<TColor> plain = IndicatorPixels(classic, kind, {});
        EXPECT_NE(plain, IndicatorPixels(classic, kind, {.enabled = false}));
        EXPECT_NE(plain, IndicatorPixels(classic, kind, {.pushed = true}));
    }
}

// In the visual style each state shows as the style's own picture of it, over what lies beneath.
TEST_F(GdiDrawing, StyledIndicatorsShowTheStylesStates)
{
    using OpenForDpi = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
    const FARPROC found = ::GetProcAddress(::GetModuleHandleW(L"uxtheme.dll"), "OpenThemeDataForDpi");
    const auto openForDpi = reinterpret_cast<OpenForDpi>(reinterpret_cast<void (*)()>(found));
    const HTHEME theme = !::IsAppThemed() ? nullptr
                         : openForDpi     ? openForDpi(nullptr, L"BUTTON", 96)
                                          : ::OpenThemeData(nullptr, L"BUTTON");
    if (!theme)
        GTEST_SKIP() << "no visual style";
    struct Case {
        IndicatorState state;
        int styleState;
    };
    const Case cases[] = {
        {{}, CBS_UNCHECKEDNORMAL},
        {{.hot = true}, CBS_UNCHECKEDHOT},
        {{.pushed = true, .hot = true}, CBS_UNCHECKEDPRESSED},
        {{.enabled = false, .hot = true}, CBS_UNCHECKEDDISABLED},
        {{.checked = true}, CBS_CHECKEDNORMAL},
        {{.checked = true, .hot = true}, CBS_CHECKEDHOT},
        {{.checked = true, .pushed = true}, CBS_CHECKEDPRESSED},
        {{.checked = true, .enabled = false}, CBS_CHECKEDDISABLED},
    };
    for (const IndicatorKind kind : {IndicatorKind::CheckBox, IndicatorKind::RadioButton})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kind == IndicatorKind::CheckBox ? "check box, " : "radio button, ") + "state " +
                         std::to_string(c.styleState));
            const std::vector<TColor> ours = IndicatorPixels(*backend->Indicators(), kind, c.state);
            // The style's picture drawn straight onto the same background.
            const BITMAPINFO info = win32::TopDownInfo(13, 13);
            void* bits = nullptr;
            const HBITMAP picture = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            const ::HDC dc = ::CreateCompatibleDC(nullptr);
            const HGDIOBJ old = ::SelectObject(dc, picture);
            auto* pixels = static_cast<std::uint32_t*>(bits);
            std::fill(pixels, pixels + 169, 0x010203u);
            RECT area{0, 0, 13, 13};
            ::DrawThemeBackground(theme, dc, kind == IndicatorKind::CheckBox ? BP_CHECKBOX : BP_RADIOBUTTON,
                                  c.styleState, &area, nullptr);
            ::GdiFlush();
            for (int y = 0; y < 13; ++y)
                for (int x = 0; x < 13; ++x) {
                    const std::uint32_t theirs = pixels[y * 13 + x];
                    const TColor mine = At(ours, x + 2, y + 2);
                    for (const int shift : {0, 8, 16}) {
                        // Theirs is blue-green-red in memory, ours red-green-blue as a colour.
                        const int a = static_cast<int>((theirs >> (16 - shift)) & 0xFF);
                        const int b = static_cast<int>((static_cast<std::uint32_t>(mine) >> shift) & 0xFF);
                        ASSERT_LE(std::abs(a - b), 2) << x << "," << y;
                    }
                }
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
            ::DeleteObject(picture);
        }
    ::CloseThemeData(theme);
}

// A focus rectangle inverts every other pixel along the rectangle's edge and nothing inside.
TEST_F(GdiDrawing, FocusRectangleIsADottedInversion)
{
    constexpr TColor kGrey = RGB(100, 110, 120);
    constexpr TColor kInverted = RGB(155, 145, 135);
    auto bitmap = MakeBitmap(TPixelFormat::pf32bit, 20, 12);
    bitmap->Canvas()->Brush().SetColor(kGrey);
    bitmap->Canvas()->FillRect({0, 0, 20, 12});
    backend->Indicators()->DrawFocusRect(*bitmap->Canvas(), {2, 2, 18, 10});
    int inverted = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 20; ++x) {
            const TColor c = bitmap->Canvas()->Pixels(x, y);
            const bool onEdge = x >= 2 && x < 18 && y >= 2 && y < 10 && (x == 2 || x == 17 || y == 2 || y == 9);
            if (!onEdge) {
                ASSERT_EQ(c, kGrey) << x << "," << y;
                continue;
            }
            ASSERT_TRUE(c == kGrey || c == kInverted) << x << "," << y;
            inverted += c == kInverted;
        }
    // Half of the 44 pixels of the edge.
    EXPECT_EQ(inverted, 22);
}

TEST_F(GdiDrawing, ScreenDepthIsTheDisplays)
{
    const ::HDC screen = ::GetDC(nullptr);
    const int expected = ::GetDeviceCaps(screen, BITSPIXEL) * ::GetDeviceCaps(screen, PLANES);
    ::ReleaseDC(nullptr, screen);
    EXPECT_EQ(backend->ScreenDepth(), expected);
    EXPECT_GE(expected, 15);
}

}  // namespace
}  // namespace loamgraft::test
