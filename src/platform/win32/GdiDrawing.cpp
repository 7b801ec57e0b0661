#include "GdiDrawing.h"

#include "Dib.h"
#include "Unicode.h"

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/PixelFormats.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX  // keep std::min and std::max usable
#endif
#include <windows.h>
#include <uxtheme.h>
#include <vssym32.h>

namespace loamgraft::win32 {

namespace {

using pixels::Bgra;

constexpr int kIndicatorSide = 13;
constexpr int kCaptionGap = 4;

// A 32-bit top-down DIB section selected into a memory device context of its own.
class Dib {
public:
    Dib(int width, int height) : FWidth(width), FHeight(height)
    {
        const BITMAPINFO info = TopDownInfo(width, height);
        void* bits = nullptr;
        FBitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        FDc = ::CreateCompatibleDC(nullptr);
        if (!FBitmap || !FDc) {
            Release();
            throw std::runtime_error("Out of system resources");
        }
        FBits = static_cast<Bgra*>(bits);
        FOld = ::SelectObject(FDc, FBitmap);
    }
    ~Dib() { Release(); }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    ::HDC Dc() const { return FDc; }
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A row of pixels, once GDI has finished drawing.
    Bgra* Row(int y)
    {
        ::GdiFlush();
        return FBits + static_cast<std::ptrdiff_t>(y) * FWidth;
    }

private:
    void Release()
    {
        if (FDc) {
            if (FOld)
                ::SelectObject(FDc, FOld);
            ::DeleteDC(FDc);
        }
        if (FBitmap)
            ::DeleteObject(FBitmap);
    }

    int FWidth, FHeight;
    HBITMAP FBitmap = nullptr;
    ::HDC FDc = nullptr;
    HGDIOBJ FOld = nullptr;
    Bgra* FBits = nullptr;
};

// A rectangle of a bitmap copied into a DIB for GDI to draw on; Store puts the pixels GDI
// changed back. The rectangle may reach past the bitmap; only the part inside goes back.
class Scratch {
public:
    Scratch(TBitmap& target, const TRect& rect)
        : FTarget(target), FRect(rect), FInside(IntersectRect(rect, {0, 0, target.Width(), target.Height()})),
          FDib(std::max(rect.Width(), 1), std::max(rect.Height(), 1)),
          FOriginal(static_cast<std::size_t>(FDib.Width()) * FDib.Height(), 0)
    {
        const std::vector<TPaletteEntry> table = target.ColorTable();
        for (int y = FInside.Top; y < FInside.Bottom; ++y) {
            Bgra* row = &FOriginal[Index(FInside.Left, y)];
            pixels::ReadBgraRow(target.ScanLine(y), FInside.Left, FInside.Width(), target.PixelFormat(), table, row);
        }
        std::copy(FOriginal.begin(), FOriginal.end(), FDib.Row(0));
    }

    ::HDC Dc() const { return FDib.Dc(); }
    Dib& Pixels() { return FDib; }
    // The rectangle's own extent, at (0, 0) of the DIB.
    RECT Area() const { return {0, 0, FRect.Width(), FRect.Height()}; }

    // Writes back each run of pixels whose colour GDI changed; the fourth byte, which GDI
    // clears where it draws, stays the bitmap's own.
    void Store()
    {
        const std::vector<TPaletteEntry> table = FTarget.ColorTable();
        pixels::NearestIndex nearest(table);
        for (int y = FInside.Top; y < FInside.Bottom; ++y) {
            const Bgra* drawn = FDib.Row(y - FRect.Top);
            int x = FInside.Left;
            while (x < FInside.Right) {
                if (!Changed(drawn, x, y)) {
                    ++x;
                    continue;
                }
                const int start = x;
                std::vector<Bgra> run;
                for (; x < FInside.Right && Changed(drawn, x, y); ++x)
                    run.push_back((drawn[x - FRect.Left] & 0x00FFFFFFu) | (FOriginal[Index(x, y)] & 0xFF000000u));
                pixels::WriteBgraRow(FTarget.ScanLine(y), start, static_cast<int>(run.size()), FTarget.PixelFormat(),
                                     nearest, run.data());
            }
        }
    }

private:
    std::size_t Index(int x, int y) const
    {
        return static_cast<std::size_t>(y - FRect.Top) * FDib.Width() + static_cast<std::size_t>(x - FRect.Left);
    }
    bool Changed(const Bgra* drawn, int x, int y) const
    {
        return ((drawn[x - FRect.Left] ^ FOriginal[Index(x, y)]) & 0x00FFFFFFu) != 0;
    }

    TBitmap& FTarget;
    TRect FRect;
    TRect FInside;
    Dib FDib;
    std::vector<Bgra> FOriginal;
};

::COLORREF ColorRefOf(TColor color) { return static_cast<::COLORREF>(ColorToRGB(color)) & 0xFFFFFFu; }

// The visual style's state of a check box or radio button; both number their states alike.
int ThemeStateOf(IndicatorState state)
{
    const int base = state.checked ? CBS_CHECKEDNORMAL : CBS_UNCHECKEDNORMAL;
    const int offset = !state.enabled ? 3 : state.pushed ? 2 : state.hot ? 1 : 0;
    return base + offset;
}

// The buttons' visual style at 100 %, which the window enlarges with everything else; null
// where the program runs without visual styles.
HTHEME OpenButtonTheme()
{
    if (!::IsAppThemed())
        return nullptr;
    using OpenForDpi = HTHEME(WINAPI*)(HWND, LPCWSTR, UINT);
    static const OpenForDpi openForDpi = [] {
        const HMODULE uxtheme = ::GetModuleHandleW(L"uxtheme.dll");
        const FARPROC found = uxtheme ? ::GetProcAddress(uxtheme, "OpenThemeDataForDpi") : nullptr;
        return reinterpret_cast<OpenForDpi>(reinterpret_cast<void (*)()>(found));
    }();
    return openForDpi ? openForDpi(nullptr, L"BUTTON", 96) : ::OpenThemeData(nullptr, L"BUTTON");
}

UINT ClassicLookOf(IndicatorKind kind, IndicatorState state)
{
    UINT look = kind == IndicatorKind::CheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
    if (state.checked)
        look |= DFCS_CHECKED;
    if (!state.enabled)
        look |= DFCS_INACTIVE;
    if (state.pushed)
        look |= DFCS_PUSHED;
    if (state.hot)
        look |= DFCS_HOT;
    return look;
}

// Lays what `draw` draws over the scratch's pixels as it would lie over them on the screen:
// drawn once on black and once on white, a pixel that comes out the same on both is opaque,
// one that shows the background through is (partly) transparent. So the corners of a round
// button and the smoothed edges of a visual style keep what lies beneath, however the system
// draws them.
template <typename Draw>
void DrawOver(Scratch& scratch, Draw&& draw)
{
    Dib& target = scratch.Pixels();
    Dib onBlack(target.Width(), target.Height());
    Dib onWhite(target.Width(), target.Height());
    ::PatBlt(onBlack.Dc(), 0, 0, target.Width(), target.Height(), BLACKNESS);
    ::PatBlt(onWhite.Dc(), 0, 0, target.Width(), target.Height(), WHITENESS);
    draw(onBlack.Dc());
    draw(onWhite.Dc());
    for (int y = 0; y < target.Height(); ++y) {
        const Bgra* black = onBlack.Row(y);
        const Bgra* white = onWhite.Row(y);
        Bgra* out = target.Row(y);
        for (int x = 0; x < target.Width(); ++x) {
            Bgra mixed = 0;
            for (const int shift : {0, 8, 16}) {
                const int b = static_cast<int>((black[x] >> shift) & 0xFF);
                const int w = static_cast<int>((white[x] >> shift) & 0xFF);
                const int beneath = static_cast<int>((out[x] >> shift) & 0xFF);
                // How much of the background shows through, from 0 (opaque) to 255.
                const int through = std::clamp(w - b, 0, 255);
                const int value = std::clamp(b + (beneath * through + 127) / 255, 0, 255);
                mixed |= static_cast<Bgra>(value) << shift;
            }
            out[x] = mixed | (out[x] & 0xFF000000u);
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

GdiTextRenderer::GdiTextRenderer() : FMeasuringDc(::CreateCompatibleDC(nullptr)) {}

GdiTextRenderer::~GdiTextRenderer()
{
    if (FMeasuringDc)
        ::DeleteDC(static_cast<::HDC>(FMeasuringDc));
    for (const auto& [key, font] : FFonts)
        ::DeleteObject(static_cast<HFONT>(font));
}

void* GdiTextRenderer::FontOf(const TFont& font, bool smooth)
{
    unsigned styles = 0;
    for (const TFontStyle style :
         {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut})
        if (font.Style().Contains(style))
            styles |= 1u << static_cast<unsigned>(style);
    const FontKey key{font.Name(), font.Height(), styles, smooth};
    if (const auto known = FFonts.find(key); known != FFonts.end())
        return known->second;

    LOGFONTW look{};
    // Negative: the characters' height in pixels; positive: the whole cell's. The same rule as
    // the class library's font height.
    look.lfHeight = font.Height();
    look.lfWeight = font.Style().Contains(TFontStyle::fsBold) ? FW_BOLD : FW_NORMAL;
    look.lfItalic = font.Style().Contains(TFontStyle::fsItalic);
    look.lfUnderline = font.Style().Contains(TFontStyle::fsUnderline);
    look.lfStrikeOut = font.Style().Contains(TFontStyle::fsStrikeOut);
    look.lfCharSet = DEFAULT_CHARSET;
    look.lfOutPrecision = OUT_DEFAULT_PRECIS;
    look.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    look.lfQuality = smooth ? DEFAULT_QUALITY : NONANTIALIASED_QUALITY;
    look.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    const std::wstring face = WideOfAnsi(font.Name()).substr(0, LF_FACESIZE - 1);
    std::copy(face.begin(), face.end(), look.lfFaceName);
    const HFONT made = ::CreateFontIndirectW(&look);
    if (!made)
        throw std::runtime_error("Out of system resources");
    FFonts.emplace(key, made);
    return made;
}

int GdiTextRenderer::LineHeight(const TFont& font)
{
    const auto dc = static_cast<::HDC>(FMeasuringDc);
    const HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(FontOf(font, true)));
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(dc, &metrics);
    ::SelectObject(dc, old);
    return metrics.tmHeight;
}

int GdiTextRenderer::TextWidth(const TFont& font, std::string_view text)
{
    if (text.empty())
        return 0;
    const auto dc = static_cast<::HDC>(FMeasuringDc);
    const HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(FontOf(font, true)));
    const std::wstring wide = WideOfAnsi(text);
    SIZE size{};
    ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    ::SelectObject(dc, old);
    return size.cx;
}

void GdiTextRenderer::DrawLine(TBitmap& target, const TFont& font, TColor color, const TRect& clip, int x, int y,
                               std::string_view text)
{
    const TRect area = IntersectRect(clip, {0, 0, target.Width(), target.Height()});
    if (area.IsEmpty() || text.empty())
        return;
    Scratch scratch(target, area);
    const ::HDC dc = scratch.Dc();
    const HGDIOBJ old = ::SelectObject(dc, static_cast<HFONT>(FontOf(font, target.BitsPerPixel() >= 15)));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, ColorRefOf(color));
    ::SetTextAlign(dc, TA_LEFT | TA_TOP | TA_NOUPDATECP);
    const std::wstring wide = WideOfAnsi(text);
    ::TextOutW(dc, x - area.Left, y - area.Top, wide.c_str(), static_cast<int>(wide.size()));
    ::SelectObject(dc, old);
    scratch.Store();
}

// ---------------------------------------------------------------------------------------------

TPoint SystemIndicatorPainter::IndicatorSize(IndicatorKind) { return {kIndicatorSide, kIndicatorSide}; }

int SystemIndicatorPainter::CaptionGap(IndicatorKind) { return kCaptionGap; }

void SystemIndicatorPainter::DrawIndicator(TCanvas& canvas, const TRect& rect, IndicatorKind kind, IndicatorState state)
{
    TBitmap* target = canvas.Target();
    if (!target || rect.IsEmpty() || IntersectRect(rect, {0, 0, target->Width(), target->Height()}).IsEmpty())
        return;
    Scratch scratch(*target, rect);
    RECT area = scratch.Area();
    const HTHEME theme = FThemed ? OpenButtonTheme() : nullptr;
    if (theme) {
        const int part = kind == IndicatorKind::CheckBox ? BP_CHECKBOX : BP_RADIOBUTTON;
        DrawOver(scratch,
                 [&](::HDC dc) { ::DrawThemeBackground(theme, dc, part, ThemeStateOf(state), &area, nullptr); });
        ::CloseThemeData(theme);
    } else {
        DrawOver(scratch, [&](::HDC dc) { ::DrawFrameControl(dc, &area, DFC_BUTTON, ClassicLookOf(kind, state)); });
    }
    scratch.Store();
}

void SystemIndicatorPainter::DrawFocusRect(TCanvas& canvas, const TRect& rect)
{
    TBitmap* target = canvas.Target();
    if (!target || rect.IsEmpty() || IntersectRect(rect, {0, 0, target->Width(), target->Height()}).IsEmpty())
        return;
    Scratch scratch(*target, rect);
    const RECT area = scratch.Area();
    ::DrawFocusRect(scratch.Dc(), &area);
    scratch.Store();
}

}  // namespace loamgraft::win32
