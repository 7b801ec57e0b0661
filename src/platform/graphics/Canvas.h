#pragma once

// The class library's drawing surface, done in software on a TBitmap's own pixels, so every
// raster rule the skinned controls rely on holds exactly and without a display. Only text needs
// the system's fonts; it goes through the TextRenderer the window's platform layer installs.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Classes.h"
#include "Color.h"
#include "Raster.h"
#include "Types.h"

namespace loamgraft {

namespace pixels {
class NearestIndex;
}

class TBitmap;
class TCanvas;

// A device context of the drawing functions: the canvas that draws, or a display context from
// CreateDCA, which is a canvas with nothing to draw on.
using HDC = TCanvas*;

// A brush object of the drawing functions, made by CreateSolidBrush. It is a value: the colour
// it paints with.
struct HBRUSH {
    COLORREF Color = 0xFFFFFF;
    friend bool operator==(const HBRUSH&, const HBRUSH&) = default;
};

// A brush, pen or font: an object whose changes its owner hears of through OnChange.
class TGraphicsObject : public TPersistent {
public:
    TGraphicsObject() = default;
    TGraphicsObject(const TGraphicsObject&) = delete;
    TGraphicsObject& operator=(const TGraphicsObject&) = delete;

    TNotifyEvent OnChange;

protected:
    void Changed()
    {
        if (OnChange)
            OnChange(this);
    }

    // Stores a new value and tells the owner; an unchanged value changes nothing.
    template <typename T>
    void Update(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        Changed();
    }
};

enum class TBrushStyle : std::uint8_t { bsSolid, bsClear };

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TBrushStyle Style() const { return FStyle; }
    void SetStyle(TBrushStyle style);
    // The brush object that paints like this brush.
    HBRUSH Handle() const { return {static_cast<COLORREF>(ColorToRGB(FColor)) & 0xFFFFFF}; }
    void Assign(const TPersistent& source) override;

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = TBrushStyle::bsSolid;
};

enum class TPenStyle : std::uint8_t { psSolid, psClear };

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    int Width() const { return FWidth; }
    // Widths below 1 count as 1.
    void SetWidth(int width);
    TPenStyle Style() const { return FStyle; }
    void SetStyle(TPenStyle style);
    void Assign(const TPersistent& source) override;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = TPenStyle::psSolid;
};

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

class TFont : public TGraphicsObject {
public:
    // Screen pixels an inch, which relates a font's Size in points to its Height in pixels.
    static constexpr int PixelsPerInch = 96;

    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    const std::string& Name() const { return FName; }
    void SetName(const std::string& name);
    // Negative: the height of the characters in pixels; positive: of the whole cell.
    int Height() const { return FHeight; }
    void SetHeight(int height);
    int Size() const;
    void SetSize(int points);
    TFontStyles Style() const { return FStyle; }
    void SetStyle(TFontStyles style);
    void Assign(const TPersistent& source) override;

private:
    TColor FColor = clWindowText;
    std::string FName = "MS Sans Serif";
    int FHeight = -11;
    TFontStyles FStyle;
};

class TCanvas : public TPersistent {
public:
    // A canvas drawing on `target`, which must outlive it; null gives a canvas that draws nothing.
    explicit TCanvas(TBitmap* target);
    ~TCanvas() override;
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush& Brush() { return FBrush; }
    const TBrush& Brush() const { return FBrush; }
    TPen& Pen() { return FPen; }
    const TPen& Pen() const { return FPen; }
    TFont& Font() { return FFont; }
    const TFont& Font() const { return FFont; }
    // How Draw, StretchDraw and CopyRect combine the picture with what is there.
    TCopyMode CopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }
    HDC Handle() { return this; }
    // The bitmap the canvas draws on, or null.
    TBitmap* Target() const { return FTarget; }
    TPoint PenPos() const { return FPenPos; }

    // Fills with the brush; the right and bottom edges are left out. A clear brush fills nothing.
    void FillRect(const TRect& rect);
    // Lines from point to point with the pen. A one-pixel pen leaves out the last point; a wider
    // pen covers a square of its width around every point of the path, ends included.
    void Polyline(std::span<const TPoint> points);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // The brush fills the rectangle, then the pen draws the closed path through its corner
    // pixels (x1, y1) to (x2 - 1, y2 - 1), as Polyline would.
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const TRect& rect) { Rectangle(rect.Left, rect.Top, rect.Right, rect.Bottom); }
    // A pixel's colour, or -1 (an invalid colour) outside the bitmap.
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // The picture at its own size with its top-left corner at (x, y), through CopyMode.
    void Draw(int x, int y, TBitmap& graphic);
    // The picture stretched over `rect`, each pixel taking the nearest picture pixel.
    void StretchDraw(const TRect& rect, TBitmap& graphic);
    // Part of another canvas's picture, stretched from `source` to `dest`, through CopyMode.
    void CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source);

    // Text in the font; these need a TextRenderer.
    int TextHeight(std::string_view text);
    int TextWidth(std::string_view text);
    void TextOut(int x, int y, std::string_view text);
    // Lays out and draws text in `rect` as the DT_ flags say (see TextLayout.h). With
    // DT_CALCRECT it only measures and sets the rectangle's right and bottom. Returns the height
    // of the text.
    int DrawText(std::string_view text, TRect& rect, unsigned format);

    // The device-context side, for the drawing functions of Gdi.h.
    HBRUSH SelectBrush(HBRUSH brush);
    bool BlitFrom(const TRect& dest, TCanvas* source, TPoint sourceOrigin, TCopyMode mode);
    bool AlphaBlendFrom(const TRect& dest, TCanvas& source, const TRect& sourceRect, std::uint8_t constantAlpha,
                        bool perPixelAlpha);

private:
    struct Source {
        const TBitmap* bitmap;
        TRect rect;
        // Source pixels of this colour count as white when drawn on a monochrome bitmap.
        COLORREF background;
    };
    struct BlitArea;
    struct BlitConversion;
    // A blit in steps: clip to both bitmaps, read apart from the target where they overlap,
    // copy rows straight where the formats allow, else convert, combine and write row by row.
    void Blit(const TRect& dest, const Source* source, TCopyMode mode);
    bool ClipBlit(const TRect& dest, const Source* source, BlitArea& area) const;
    Source SourceApartFromTarget(const Source& source, const BlitArea& area, std::unique_ptr<TBitmap>& copy) const;
    bool BlitSameFormatCopy(int x0, int y0, int count, int rows, const Source& source, int sx0, int sy0);
    BlitConversion ConversionFor(const Source* source) const;
    void ReadSourceRow(const Source& source, int sourceRow, int count, const BlitConversion& conversion);
    void ReadDestRow(const std::uint8_t* target, int x0, int count, const BlitConversion& conversion);
    void WriteDestRow(std::uint8_t* target, int x0, int count, const BlitConversion& conversion,
                      pixels::NearestIndex& nearest);
    HBRUSH EffectiveBrush() const;
    std::uint32_t DestValueOf(TColor color) const;
    void FillSpan(int y, int x0, int x1, std::uint32_t raw);
    void FillClipped(TRect rect, std::uint32_t raw);
    void StampPen(int x, int y, std::uint32_t raw);
    void DrawSegment(TPoint from, TPoint to, bool includeLast, std::uint32_t raw);

    TBitmap* FTarget;
    TBrush FBrush;
    TPen FPen;
    TFont FFont;
    TCopyMode FCopyMode = SRCCOPY;
    TPoint FPenPos;
    // A brush selected through SelectObject; it lasts until the canvas's own brush changes.
    bool FHasSelectedBrush = false;
    HBRUSH FSelectedBrush;
    // Rows reused by the raster operations, so that drawing does not allocate.
    std::vector<std::uint32_t> FSourceRow;
    std::vector<std::uint32_t> FDestRow;
    std::vector<std::uint32_t> FWideRow;
    std::vector<int> FColumns;
};

}  // namespace loamgraft
