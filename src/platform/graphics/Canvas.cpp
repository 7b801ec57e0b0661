#include "Canvas.h"

#include "Bitmap.h"
#include "platform/bytes/Errors.h"
#include "PixelFormats.h"
#include "TextLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace loamgraft {

using namespace pixels;
using enum TPixelFormat;

// ---------------------------------------------------------------------------------------------
// Brush, pen and font

void TBrush::SetColor(TColor color) { Update(FColor, color); }

void TBrush::SetStyle(TBrushStyle style) { Update(FStyle, style); }

void TBrush::Assign(const TPersistent& source)
{
    const auto* brush = dynamic_cast<const TBrush*>(&source);
    if (!brush)
        return TPersistent::Assign(source);
    FColor = brush->FColor;
    FStyle = brush->FStyle;
    Changed();
}

void TPen::SetColor(TColor color) { Update(FColor, color); }

void TPen::SetWidth(int width) { Update(FWidth, std::max(width, 1)); }

void TPen::SetStyle(TPenStyle style) { Update(FStyle, style); }

void TPen::Assign(const TPersistent& source)
{
    const auto* pen = dynamic_cast<const TPen*>(&source);
    if (!pen)
        return TPersistent::Assign(source);
    FColor = pen->FColor;
    FWidth = pen->FWidth;
    FStyle = pen->FStyle;
    Changed();
}

void TFont::SetColor(TColor color) { Update(FColor, color); }

void TFont::SetName(const std::string& name) { Update(FName, name); }

void TFont::SetHeight(int height) { Update(FHeight, height); }

namespace {

// a * b / c rounded to the nearest integer, halves away from zero.
int MulDiv(int a, int b, int c)
{
    const long long p = static_cast<long long>(a) * b;
    return static_cast<int>(p >= 0 ? (p + c / 2) / c : (p - c / 2) / c);
}

}  // namespace

int TFont::Size() const { return -MulDiv(FHeight, 72, PixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, PixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles style) { Update(FStyle, style); }

void TFont::Assign(const TPersistent& source)
{
    const auto* font = dynamic_cast<const TFont*>(&source);
    if (!font)
        return TPersistent::Assign(source);
    FColor = font->FColor;
    FName = font->FName;
    FHeight = font->FHeight;
    FStyle = font->FStyle;
    Changed();
}

// ---------------------------------------------------------------------------------------------
// Canvas: plain drawing

TCanvas::TCanvas(TBitmap* target) : FTarget(target)
{
    // Changing the canvas's own brush takes back a brush selected through SelectObject.
    FBrush.OnChange = [this](TObject*) { FHasSelectedBrush = false; };
}

TCanvas::~TCanvas() = default;

namespace {

// The pixel value that paints a colour in a format: a Bgra colour, a packed word or an index.
std::uint32_t RawValueOf(TColor color, const TBitmap& bitmap)
{
    const TColor rgb = ColorToRGB(color);
    const Rgba c{GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0};
    const std::vector<TPaletteEntry> table = bitmap.ColorTable();
    NearestIndex nearest(table);
    return RawOfColor(c, bitmap.PixelFormat(), nearest);
}

Bgra BgraOfColor(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return BgraOf({GetRValue(rgb), GetGValue(rgb), GetBValue(rgb), 0});
}

// Which source pixel a destination pixel takes when `sourceSize` pixels stretch over
// `destSize`: the one under the destination pixel's centre.
int MapIndex(int i, int sourceSize, int destSize)
{
    if (sourceSize == destSize)
        return i;
    return static_cast<int>((2LL * i + 1) * sourceSize / (2LL * destSize));
}

// The destination range [lo, hi) left after clipping to [0, limit) and to the destination
// positions whose source position lies in [0, sourceLimit).
void ClipRange(int destStart, int destSize, int sourceStart, int sourceSize, int limit, int sourceLimit, int& lo,
               int& hi)
{
    lo = std::max(destStart, 0);
    hi = static_cast<int>(std::min<long long>(static_cast<long long>(destStart) + destSize, limit));
    auto sourceOf = [&](int d) { return sourceStart + MapIndex(d - destStart, sourceSize, destSize); };
    if (sourceSize == destSize) {
        const long long shift = static_cast<long long>(destStart) - sourceStart;
        lo = static_cast<int>(std::max<long long>(lo, shift));
        hi = static_cast<int>(std::min<long long>(hi, shift + sourceLimit));
        return;
    }
    while (lo < hi && sourceOf(lo) < 0)
        ++lo;
    while (hi > lo && sourceOf(hi - 1) >= sourceLimit)
        --hi;
}

}  // namespace

std::uint32_t TCanvas::DestValueOf(TColor color) const { return RawValueOf(color, *FTarget); }

void TCanvas::FillSpan(int y, int x0, int x1, std::uint32_t raw)
{
    std::uint8_t* row = FTarget->ScanLine(y);
    const int count = x1 - x0;
    switch (FTarget->PixelFormat()) {
    case pf32bit:
    case pfDevice: std::fill_n(reinterpret_cast<std::uint32_t*>(row) + x0, count, raw); return;
    case pf24bit: {
        std::uint8_t* p = row + 3 * x0;
        const auto b = static_cast<std::uint8_t>(raw), g = static_cast<std::uint8_t>(raw >> 8),
                   r = static_cast<std::uint8_t>(raw >> 16);
        for (int i = 0; i < count; ++i, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
        return;
    }
    case pf8bit: std::memset(row + x0, static_cast<int>(raw), static_cast<std::size_t>(count)); return;
    default:
        for (int x = x0; x < x1; ++x)
            WriteRaw(row, x, FTarget->PixelFormat(), raw);
        return;
    }
}

void TCanvas::FillClipped(TRect rect, std::uint32_t raw)
{
    rect = IntersectRect(rect, {0, 0, FTarget->Width(), FTarget->Height()});
    if (rect.IsEmpty())
        return;
    for (int y = rect.Top; y < rect.Bottom; ++y)
        FillSpan(y, rect.Left, rect.Right, raw);
}

void TCanvas::FillRect(const TRect& rect)
{
    if (!FTarget || FBrush.Style() == TBrushStyle::bsClear)
        return;
    FillClipped(rect, DestValueOf(FBrush.Color()));
}

TColor TCanvas::Pixels(int x, int y) const
{
    if (!FTarget || x < 0 || y < 0 || x >= FTarget->Width() || y >= FTarget->Height())
        return -1;
    const TPixelFormat format = FTarget->PixelFormat();
    const Rgba c = ColorOfRaw(ReadRaw(FTarget->ScanLine(y), x, format), format,
                              IsIndexed(format) ? FTarget->ColorTable() : std::vector<TPaletteEntry>{});
    return RGB(c.r, c.g, c.b);
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    if (!FTarget || x < 0 || y < 0 || x >= FTarget->Width() || y >= FTarget->Height())
        return;
    WriteRaw(FTarget->ScanLine(y), x, FTarget->PixelFormat(), DestValueOf(color));
}

// ---------------------------------------------------------------------------------------------
// Canvas: lines

void TCanvas::StampPen(int x, int y, std::uint32_t raw)
{
    const int w = FPen.Width();
    FillClipped(Bounds(x - w / 2, y - w / 2, w, w), raw);
}

void TCanvas::DrawSegment(TPoint from, TPoint to, bool includeLast, std::uint32_t raw)
{
    const int w = FPen.Width();
    // Straight lines are filled as one rectangle.
    if (from.Y == to.Y || from.X == to.X) {
        int x0 = from.X, x1 = to.X, y0 = from.Y, y1 = to.Y;
        if (!includeLast) {
            // Step back one pixel from the end; a segment of length 0 draws nothing.
            if (from == to)
                return;
            if (from.Y == to.Y)
                x1 += x1 > x0 ? -1 : 1;
            else
                y1 += y1 > y0 ? -1 : 1;
        }
        const int left = std::min(x0, x1) - w / 2, top = std::min(y0, y1) - w / 2;
        FillClipped({left, top, std::max(x0, x1) - w / 2 + w, std::max(y0, y1) - w / 2 + w}, raw);
        return;
    }
    // Any other line, point by point.
    const int dx = std::abs(to.X - from.X), dy = -std::abs(to.Y - from.Y);
    const int sx = from.X < to.X ? 1 : -1, sy = from.Y < to.Y ? 1 : -1;
    int error = dx + dy;
    TPoint p = from;
    while (true) {
        const bool last = p == to;
        if (last && !includeLast)
            return;
        StampPen(p.X, p.Y, raw);
        if (last)
            return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            p.X += sx;
        }
        if (twice <= dx) {
            error += dx;
            p.Y += sy;
        }
    }
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    if (!FTarget || FPen.Style() == TPenStyle::psClear || points.empty())
        return;
    const std::uint32_t raw = DestValueOf(FPen.Color());
    // A one-pixel pen leaves out each segment's end, which the next segment starts with; a
    // wider pen covers both ends.
    const bool wide = FPen.Width() > 1;
    for (std::size_t i = 1; i < points.size(); ++i)
        DrawSegment(points[i - 1], points[i], wide, raw);
    if (points.size() == 1 && wide)
        StampPen(points[0].X, points[0].Y, raw);
}

void TCanvas::MoveTo(int x, int y) { FPenPos = {x, y}; }

void TCanvas::LineTo(int x, int y)
{
    const TPoint line[] = {FPenPos, {x, y}};
    Polyline(line);
    FPenPos = {x, y};
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    FillRect({x1, y1, x2, y2});
    if (x2 - x1 < 1 || y2 - y1 < 1)
        return;
    const TPoint outline[] = {{x1, y1}, {x2 - 1, y1}, {x2 - 1, y2 - 1}, {x1, y2 - 1}, {x1, y1}};
    Polyline(outline);
}

// ---------------------------------------------------------------------------------------------
// Canvas: pictures and raster operations

void TCanvas::Draw(int x, int y, TBitmap& graphic)
{
    const Source source{&graphic, {0, 0, graphic.Width(), graphic.Height()}, graphic.Canvas()->Brush().Handle().Color};
    Blit(Bounds(x, y, graphic.Width(), graphic.Height()), &source, FCopyMode);
}

void TCanvas::StretchDraw(const TRect& rect, TBitmap& graphic)
{
    const Source source{&graphic, {0, 0, graphic.Width(), graphic.Height()}, graphic.Canvas()->Brush().Handle().Color};
    Blit(rect, &source, FCopyMode);
}

void TCanvas::CopyRect(const TRect& dest, TCanvas& canvas, const TRect& source)
{
    if (!canvas.FTarget)
        return;
    const Source from{canvas.FTarget, source, canvas.FBrush.Handle().Color};
    Blit(dest, &from, FCopyMode);
}

HBRUSH TCanvas::SelectBrush(HBRUSH brush)
{
    const HBRUSH previous = EffectiveBrush();
    FSelectedBrush = brush;
    FHasSelectedBrush = true;
    return previous;
}

HBRUSH TCanvas::EffectiveBrush() const { return FHasSelectedBrush ? FSelectedBrush : FBrush.Handle(); }

bool TCanvas::BlitFrom(const TRect& dest, TCanvas* source, TPoint sourceOrigin, TCopyMode mode)
{
    if (!raster::ReadsSource(raster::TruthTable(mode))) {
        Blit(dest, nullptr, mode);
        return true;
    }
    if (!source || !source->FTarget)
        return false;
    const Source from{source->FTarget, Bounds(sourceOrigin.X, sourceOrigin.Y, dest.Width(), dest.Height()),
                      source->FBrush.Handle().Color};
    Blit(dest, &from, mode);
    return true;
}

bool TCanvas::BlitSameFormatCopy(int x0, int y0, int count, int rows, const Source& source, int sx0, int sy0)
{
    const TPixelFormat df = FTarget->PixelFormat(), sf = source.bitmap->PixelFormat();
    const int dbits = BitsPerPixelOf(df);
    const bool sameLayout = (df == sf || (dbits == 32 && BitsPerPixelOf(sf) == 32)) && !IsIndexed(df);
    const bool widen24 = sf == pf24bit && dbits == 32;
    if (!sameLayout && !widen24)
        return false;
    for (int r = 0; r < rows; ++r) {
        const std::uint8_t* from = source.bitmap->ScanLine(sy0 + r);
        std::uint8_t* to = FTarget->ScanLine(y0 + r);
        if (sameLayout) {
            const int bytes = dbits / 8;
            std::memcpy(to + x0 * bytes, from + sx0 * bytes, static_cast<std::size_t>(count) * bytes);
            continue;
        }
        const std::uint8_t* p = from + 3 * sx0;
        auto* q = reinterpret_cast<std::uint32_t*>(to) + x0;
        for (int i = 0; i < count; ++i, p += 3)
            q[i] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
    }
    return true;
}

// The part of a blit that lands on the target: destination columns x0..x1-1 and rows y0..y1-1,
// each mapped to the source column and row it takes (nearest pixel when stretching).
struct TCanvas::BlitArea {
    TRect dest;
    int sourceLeft = 0, sourceTop = 0, sourceWidth = 0, sourceHeight = 0;
    int x0 = 0, x1 = 0, y0 = 0, y1 = 0;

    int Count() const { return x1 - x0; }
    int SourceColumn(int x) const { return sourceLeft + MapIndex(x - dest.Left, sourceWidth, dest.Width()); }
    int SourceRow(int y) const { return sourceTop + MapIndex(y - dest.Top, sourceHeight, dest.Height()); }
};

// How source pixels become destination pixels: colour into monochrome by the source's
// background colour, monochrome into colour by this canvas's font and brush.
struct TCanvas::BlitConversion {
    TPixelFormat destFormat = pf32bit;
    bool destMono = false;
    std::vector<TPaletteEntry> destTable;
    TPixelFormat sourceFormat = pf32bit;
    bool sourceMono = false;
    std::vector<TPaletteEntry> sourceTable;
    Bgra sourceBackground = 0;
    Bgra foreground = 0, background = 0;
    std::uint32_t brushValue = 0;
};

bool TCanvas::ClipBlit(const TRect& dest, const Source* source, BlitArea& area) const
{
    area.dest = dest;
    const int dw = dest.Width(), dh = dest.Height();
    area.sourceWidth = source ? source->rect.Width() : dw;
    area.sourceHeight = source ? source->rect.Height() : dh;
    if (dw <= 0 || dh <= 0 || area.sourceWidth <= 0 || area.sourceHeight <= 0)
        return false;
    area.sourceLeft = source ? source->rect.Left : 0;
    area.sourceTop = source ? source->rect.Top : 0;
    ClipRange(dest.Left, dw, area.sourceLeft, area.sourceWidth, FTarget->Width(),
              source ? source->bitmap->Width() : INT32_MAX, area.x0, area.x1);
    ClipRange(dest.Top, dh, area.sourceTop, area.sourceHeight, FTarget->Height(),
              source ? source->bitmap->Height() : INT32_MAX, area.y0, area.y1);
    return area.x0 < area.x1 && area.y0 < area.y1;
}

// Drawing a part of a bitmap onto an overlapping part of itself reads from a copy taken before
// the first pixel changes; `copy` keeps it for the blit's length.
TCanvas::Source TCanvas::SourceApartFromTarget(const Source& source, const BlitArea& area,
                                               std::unique_ptr<TBitmap>& copy) const
{
    Source from = source;
    const TRect read{area.SourceColumn(area.x0), area.SourceRow(area.y0), area.SourceColumn(area.x1 - 1) + 1,
                     area.SourceRow(area.y1 - 1) + 1};
    if (source.bitmap == FTarget && !IntersectRect(read, {area.x0, area.y0, area.x1, area.y1}).IsEmpty()) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(*FTarget);
        from.bitmap = copy.get();
    }
    return from;
}

TCanvas::BlitConversion TCanvas::ConversionFor(const Source* source) const
{
    BlitConversion c;
    c.destFormat = FTarget->PixelFormat();
    c.destMono = c.destFormat == pf1bit;
    c.destTable = FTarget->ColorTable();
    const auto brushColor = static_cast<TColor>(EffectiveBrush().Color);
    c.brushValue = c.destMono ? (RawValueOf(brushColor, *FTarget) ? ~0u : 0u) : BgraOfColor(brushColor);
    c.foreground = BgraOfColor(FFont.Color());
    c.background = BgraOfColor(FBrush.Color());
    if (source) {
        c.sourceFormat = source->bitmap->PixelFormat();
        c.sourceMono = c.sourceFormat == pf1bit;
        c.sourceTable = source->bitmap->ColorTable();
        c.sourceBackground = BgraOfColor(static_cast<TColor>(source->background));
    }
    return c;
}

// The source row that destination row y takes, converted to the destination's kind of pixel,
// into FSourceRow. FColumns holds the source column of each destination column.
void TCanvas::ReadSourceRow(const Source& source, int sourceRow, int count, const BlitConversion& c)
{
    const std::uint8_t* row = source.bitmap->ScanLine(sourceRow);
    const int firstColumn = FColumns.front(), spanWidth = FColumns[count - 1] - firstColumn + 1;
    if (c.sourceMono) {
        for (int i = 0; i < spanWidth; ++i)
            FWideRow[i] = ReadRaw(row, firstColumn + i, pf1bit) ? ~0u : 0u;
    } else {
        ReadBgraRow(row, firstColumn, spanWidth, c.sourceFormat, c.sourceTable, FWideRow.data());
    }
    for (int i = 0; i < count; ++i) {
        const std::uint32_t v = FWideRow[FColumns[i] - firstColumn];
        if (c.sourceMono == c.destMono)
            FSourceRow[i] = v;
        else if (c.sourceMono)
            FSourceRow[i] = v ? c.background : c.foreground;
        else
            FSourceRow[i] = (v & 0xFFFFFF) == c.sourceBackground ? ~0u : 0u;
    }
}

void TCanvas::ReadDestRow(const std::uint8_t* target, int x0, int count, const BlitConversion& c)
{
    if (c.destMono) {
        for (int i = 0; i < count; ++i)
            FDestRow[i] = ReadRaw(target, x0 + i, pf1bit) ? ~0u : 0u;
    } else {
        ReadBgraRow(target, x0, count, c.destFormat, c.destTable, FDestRow.data());
    }
}

void TCanvas::WriteDestRow(std::uint8_t* target, int x0, int count, const BlitConversion& c, NearestIndex& nearest)
{
    if (c.destMono) {
        for (int i = 0; i < count; ++i)
            WriteRaw(target, x0 + i, pf1bit, FDestRow[i] & 1);
    } else {
        WriteBgraRow(target, x0, count, c.destFormat, nearest, FDestRow.data());
    }
}

void TCanvas::Blit(const TRect& dest, const Source* source, TCopyMode mode)
{
    if (!FTarget || FTarget->Empty())
        return;
    const std::uint8_t rop = raster::TruthTable(mode);
    if (!raster::ReadsSource(rop))
        source = nullptr;
    else if (!source || !source->bitmap || source->bitmap->Empty())
        return;
    BlitArea area;
    if (!ClipBlit(dest, source, area))
        return;
    const int count = area.Count();

    std::unique_ptr<TBitmap> copy;
    const Source from = source ? SourceApartFromTarget(*source, area, copy) : Source{};
    if (source && mode == SRCCOPY && area.sourceWidth == dest.Width() && area.sourceHeight == dest.Height() &&
        BlitSameFormatCopy(area.x0, area.y0, count, area.y1 - area.y0, from, area.SourceColumn(area.x0),
                           area.SourceRow(area.y0)))
        return;

    const BlitConversion conversion = ConversionFor(source ? &from : nullptr);
    NearestIndex nearest(conversion.destTable);
    FSourceRow.resize(static_cast<std::size_t>(count));
    FDestRow.resize(static_cast<std::size_t>(count));
    FColumns.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        FColumns[i] = area.SourceColumn(area.x0 + i);
    FWideRow.resize(static_cast<std::size_t>(FColumns.back() - FColumns.front() + 1));

    for (int y = area.y0; y < area.y1; ++y) {
        if (source)
            ReadSourceRow(from, area.SourceRow(y), count, conversion);
        std::uint8_t* target = FTarget->ScanLine(y);
        if (raster::ReadsDest(rop))
            ReadDestRow(target, area.x0, count, conversion);
        raster::CombineSpan(rop, FDestRow.data(), source ? FSourceRow.data() : nullptr, conversion.brushValue, count);
        WriteDestRow(target, area.x0, count, conversion, nearest);
    }
}

// ---------------------------------------------------------------------------------------------
// Canvas: alpha blending

namespace {

std::uint32_t Scale255(std::uint32_t value, std::uint32_t factor) { return (value * factor + 127) / 255; }

// Source over destination, the source's colours already multiplied by its alpha.
Bgra BlendPremultiplied(Bgra s, Bgra d)
{
    const std::uint32_t keep = 255 - (s >> 24);
    Bgra out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t c = ((s >> shift) & 0xFF) + Scale255((d >> shift) & 0xFF, keep);
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

Bgra ScaleAll(Bgra v, std::uint32_t factor)
{
    Bgra out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= Scale255((v >> shift) & 0xFF, factor) << shift;
    return out;
}

}  // namespace

bool TCanvas::AlphaBlendFrom(const TRect& dest, TCanvas& source, const TRect& sourceRect, std::uint8_t constantAlpha,
                             bool perPixelAlpha)
{
    const TBitmap* bitmap = source.FTarget;
    if (!FTarget || !bitmap || dest.Width() < 0 || dest.Height() < 0 || sourceRect.Width() < 0 ||
        sourceRect.Height() < 0)
        return false;
    if (sourceRect.Left < 0 || sourceRect.Top < 0 || sourceRect.Right > bitmap->Width() ||
        sourceRect.Bottom > bitmap->Height())
        return false;
    if (perPixelAlpha && BitsPerPixelOf(bitmap->PixelFormat()) != 32)
        return false;
    if (dest.IsEmpty() || sourceRect.IsEmpty())
        return true;

    std::unique_ptr<TBitmap> copy;
    if (bitmap == FTarget) {
        copy = std::make_unique<TBitmap>();
        copy->Assign(*bitmap);
        bitmap = copy.get();
    }
    int x0, x1, y0, y1;
    ClipRange(dest.Left, dest.Width(), sourceRect.Left, sourceRect.Width(), FTarget->Width(), bitmap->Width(), x0, x1);
    ClipRange(dest.Top, dest.Height(), sourceRect.Top, sourceRect.Height(), FTarget->Height(), bitmap->Height(), y0,
              y1);
    if (x0 >= x1 || y0 >= y1)
        return true;
    const int count = x1 - x0;
    const TPixelFormat df = FTarget->PixelFormat(), sf = bitmap->PixelFormat();
    const std::vector<TPaletteEntry> destTable = FTarget->ColorTable(), sourceTable = bitmap->ColorTable();
    NearestIndex nearest(destTable);
    FDestRow.resize(static_cast<std::size_t>(count));
    FWideRow.resize(static_cast<std::size_t>(bitmap->Width()));
    for (int y = y0; y < y1; ++y) {
        const int sy = sourceRect.Top + MapIndex(y - dest.Top, sourceRect.Height(), dest.Height());
        ReadBgraRow(bitmap->ScanLine(sy), 0, bitmap->Width(), sf, sourceTable, FWideRow.data());
        std::uint8_t* target = FTarget->ScanLine(y);
        ReadBgraRow(target, x0, count, df, destTable, FDestRow.data());
        for (int i = 0; i < count; ++i) {
            Bgra s = FWideRow[sourceRect.Left + MapIndex(x0 + i - dest.Left, sourceRect.Width(), dest.Width())];
            if (perPixelAlpha) {
                if (constantAlpha != 255)
                    s = ScaleAll(s, constantAlpha);
            } else {
                s = (ScaleAll(s, constantAlpha) & 0xFFFFFF) | (static_cast<Bgra>(constantAlpha) << 24);
            }
            FDestRow[i] = BlendPremultiplied(s, FDestRow[i]);
        }
        WriteBgraRow(target, x0, count, df, nearest, FDestRow.data());
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Canvas: text

int TCanvas::TextHeight(std::string_view) { return CurrentTextRenderer().LineHeight(FFont); }

int TCanvas::TextWidth(std::string_view text) { return CurrentTextRenderer().TextWidth(FFont, text); }

void TCanvas::TextOut(int x, int y, std::string_view text)
{
    TextRenderer& renderer = CurrentTextRenderer();
    const int width = renderer.TextWidth(FFont, text);
    if (FTarget) {
        const TRect cell = Bounds(x, y, width, renderer.LineHeight(FFont));
        FillRect(cell);
        renderer.DrawLine(*FTarget, FFont, ColorToRGB(FFont.Color()), {0, 0, FTarget->Width(), FTarget->Height()}, x, y,
                          text);
    }
    FPenPos = {x + width, y};
}

int TCanvas::DrawText(std::string_view text, TRect& rect, unsigned format)
{
    TextRenderer& renderer = CurrentTextRenderer();
    if (text.empty()) {
        if (format & DT_CALCRECT) {
            rect.Right = rect.Left;
            rect.Bottom = rect.Top;
        }
        return 0;
    }
    const int lineHeight = renderer.LineHeight(FFont);
    const std::vector<TextLine> lines = LayoutText(
        text, format, rect.Width(), [&](std::string_view piece) { return renderer.TextWidth(FFont, piece); });
    const int height = lineHeight * static_cast<int>(lines.size());
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines)
            widest = std::max(widest, line.width);
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + height;
        return height;
    }
    if (!FTarget)
        return height;
    const TRect whole{0, 0, FTarget->Width(), FTarget->Height()};
    const TRect clip = (format & DT_NOCLIP) ? whole : IntersectRect(rect, whole);
    int y = rect.Top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            y = rect.Top + (rect.Height() - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect.Bottom - lineHeight;
    }
    const TColor color = ColorToRGB(FFont.Color());
    for (const TextLine& line : lines) {
        int x = rect.Left;
        if (format & DT_CENTER)
            x = rect.Left + (rect.Width() - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect.Right - line.width;
        if (FBrush.Style() != TBrushStyle::bsClear && !clip.IsEmpty())
            FillClipped(IntersectRect(Bounds(x, y, line.width, lineHeight), clip), DestValueOf(FBrush.Color()));
        if (!clip.IsEmpty())
            renderer.DrawLine(*FTarget, FFont, color, clip, x, y, line.text);
        y += lineHeight;
    }
    return height;
}

}  // namespace loamgraft
