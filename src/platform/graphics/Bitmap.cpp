/*
 * Keeps a bitmap's pixels in one owned block of padded rows and replaces that block when the size,
 * format or content is set anew. Resize, SetPixelFormat, NewImage and Assign each move a new block
 * into FBits, so a pointer from ScanLine must not be kept across them. ColorTable gives indexed
 * pixels their colours, both when a format is converted and when white or the transparent colour
 * is looked up. FBlank links ScanLine to SetPixelFormat: once a writable row has been handed out,
 * a format change must convert pixel by pixel.
 */
#include "Bitmap.h"

#include "Canvas.h"
#include "platform/bytes/Errors.h"
#include "PixelFormats.h"

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <cstring>

namespace loamgraft {

using enum TPixelFormat;
using namespace pixels;

HPALETTE CreatePalette(const TLogPalette& record)
{
    auto palette = std::make_unique<TPalette>();
    // palNumEntries can hold up to 65535, but the record's array has 256 entries, so the count is
    // capped before copying.
    const int count = std::min<int>(record.palNumEntries, 256);
    palette->entries.assign(record.palPalEntry, record.palPalEntry + count);
    return palette;
}

int BitsPerPixelOf(TPixelFormat format)
{
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit:
    case pfDevice: return 32;
    }
    return 32;
}

// Ten 24-bit pixels are 240 bits; adding 31 and dividing by 32 gives 8 words, so 32 bytes.
std::int64_t BytesPerRow(std::int64_t width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// The header only declares TCanvas, and unique_ptr needs the complete type to delete it, so these
// are defined here, where the type is known.
TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

std::vector<TPaletteEntry> TBitmap::ColorTable() const
{
    if (!IsIndexed(FPixelFormat))
        return {};
    if (!FPalette)
        return DefaultColorTable(FPixelFormat);
    std::vector<TPaletteEntry> table = FPalette->entries;
    // This also cuts a longer palette: a 4-bit bitmap sees only the first 16 entries.
    table.resize(std::size_t{1} << BitsPerPixel());
    return table;
}

std::uint32_t TBitmap::WhiteValue() const
{
    if (IsIndexed(FPixelFormat)) {
        const auto table = ColorTable();
        NearestIndex nearest(table);
        return nearest({255, 255, 255, 0});
    }
    switch (FPixelFormat) {
    case pf15bit: return 0x7FFF;
    case pf16bit: return 0xFFFF;
    default: return 0x00FFFFFF;
    }
}

void TBitmap::FillWhite(std::uint8_t* row, std::int64_t fromPixel, std::int64_t toPixel, std::uint32_t white) const
{
    if (fromPixel >= toPixel)
        return;
    // White is one repeated byte in these two formats, 0xFF three times or a single index, so
    // memset can fill the run. The other formats go pixel by pixel, as their pixels can share a
    // byte or hold unequal bytes.
    if (FPixelFormat == pf24bit || FPixelFormat == pf8bit) {
        const int size = FPixelFormat == pf24bit ? 3 : 1;
        std::memset(row + fromPixel * size, static_cast<int>(white & 0xFF), (toPixel - fromPixel) * size);
        return;
    }
    for (std::int64_t x = fromPixel; x < toPixel; ++x)
        WriteRaw(row, static_cast<int>(x), FPixelFormat, white);
}

void TBitmap::Resize(int width, int height)
{
    if (width < 0 || height < 0)
        throw EInvalidGraphic();
    if (width == FWidth && height == FHeight)
        return;
    const std::int64_t newRowBytes = BytesPerRow(width, BitsPerPixel());
    const std::int64_t oldRowBytes = RowBytes();
    MemoryBlock bits = AllocateBlock(BlockBytes(height, newRowBytes), false);
    const int keepRows = std::min(height, FHeight);
    const int keepWidth = std::min(width, FWidth);
    // Whole bytes are copied, which can bring along padding bits. Widening a 1-bit row from 3 to
    // 10 pixels keeps its 4 bytes, and FillWhite then overwrites pixels 3 to 9, so old padding
    // never shows.
    const std::int64_t keepBytes = std::min(newRowBytes, oldRowBytes);
    const std::uint32_t white = WhiteValue();
    // A zero width or height yields a null block, and the test on bits then skips the loop.
    for (int y = 0; bits && y < height; ++y) {
        std::uint8_t* row = bits.get() + y * newRowBytes;
        const std::int64_t copied = y < keepRows ? keepBytes : 0;
        if (copied > 0)
            std::memcpy(row, FBits.get() + y * oldRowBytes, static_cast<std::size_t>(copied));
        std::memset(row + copied, 0, static_cast<std::size_t>(newRowBytes - copied));
        FillWhite(row, y < keepRows ? keepWidth : 0, width, white);
    }
    FBits = std::move(bits);
    FWidth = width;
    FHeight = height;
}

void TBitmap::SetWidth(int width) { Resize(width, FHeight); }
void TBitmap::SetHeight(int height) { Resize(FWidth, height); }
void TBitmap::SetSize(int width, int height) { Resize(width, height); }

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FPixelFormat)
        return;
    const TPixelFormat oldFormat = FPixelFormat;
    const std::int64_t oldRowBytes = RowBytes();
    // ColorTable and RowBytes depend on FPixelFormat, so the old values must be taken before it
    // changes.
    const std::vector<TPaletteEntry> oldTable = ColorTable();
    FPixelFormat = format;
    if (Empty()) {
        FBits.reset();
        return;
    }
    const std::int64_t newRowBytes = RowBytes();
    MemoryBlock bits = AllocateBlock(BlockBytes(FHeight, newRowBytes), true);
    // An untouched bitmap is filled with the new format's own white, which avoids reading the old
    // pixels and going through the old palette.
    if (FBlank) {
        const std::uint32_t white = WhiteValue();
        for (int y = 0; y < FHeight; ++y)
            FillWhite(bits.get() + y * newRowBytes, 0, FWidth, white);
    } else {
        const std::vector<TPaletteEntry> newTable = ColorTable();
        NearestIndex nearest(newTable);
        for (int y = 0; y < FHeight; ++y) {
            const std::uint8_t* from = FBits.get() + y * oldRowBytes;
            std::uint8_t* to = bits.get() + y * newRowBytes;
            for (int x = 0; x < FWidth; ++x) {
                const Rgba c = ColorOfRaw(ReadRaw(from, x, oldFormat), oldFormat, oldTable);
                WriteRaw(to, x, format, RawOfColor(c, format, nearest));
            }
        }
    }
    FBits = std::move(bits);
}

void TBitmap::NewImage(int width, int height, TPixelFormat format)
{
    if (width < 0 || height < 0)
        throw EInvalidGraphic();
    const std::int64_t bytes = BytesPerRow(width, BitsPerPixelOf(format)) * height;
    // The block is allocated before any field changes, so if this throws, the bitmap keeps its old
    // size, format and pixels.
    FBits = AllocateBlock(bytes, true);
    FWidth = width;
    FHeight = height;
    FPixelFormat = format;
    FBlank = false;
}

std::uint8_t* TBitmap::ScanLine(int row)
{
    if (row < 0 || row >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    // Cleared even if the caller only reads, since later writes through the pointer cannot be
    // seen. The const overload leaves the flag alone.
    FBlank = false;
    return FBits.get() + row * RowBytes();
}

const std::uint8_t* TBitmap::ScanLine(int row) const
{
    if (row < 0 || row >= FHeight)
        throw EInvalidGraphicOperation("Scan line index out of range");
    return FBits.get() + row * RowBytes();
}

void TBitmap::SetPalette(HPALETTE palette) { FPalette = std::move(palette); }

void TBitmap::Assign(const TBitmap& source)
{
    if (&source == this)
        return;
    const std::int64_t bytes = source.RowBytes() * source.FHeight;
    MemoryBlock bits = AllocateBlock(bytes, false);
    // An empty source has a null block, so the copy is skipped. The canvas is not copied, because
    // each one is tied to its own bitmap.
    if (bytes > 0)
        std::memcpy(bits.get(), source.FBits.get(), static_cast<std::size_t>(bytes));
    FBits = std::move(bits);
    FWidth = source.FWidth;
    FHeight = source.FHeight;
    FPixelFormat = source.FPixelFormat;
    FPalette = source.FPalette ? std::make_unique<TPalette>(*source.FPalette) : nullptr;
    FBlank = source.FBlank;
    FLoadedBitCount = source.FLoadedBitCount;
    FTransparentColor = source.FTransparentColor;
}

TCanvas* TBitmap::Canvas()
{
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(this);
    return FCanvas.get();
}

void TBitmap::SetMonochrome(bool monochrome)
{
    // Asking for colour on a bitmap that already has it changes nothing: a 24-bit one stays 24-bit
    // and does not become pfDevice.
    if (monochrome != Monochrome())
        SetPixelFormat(monochrome ? pf1bit : pfDevice);
}

TColor TBitmap::TransparentColor() const
{
    constexpr TColor kTransparentFlag = 0x02000000;
    if (FTransparentColor != clDefault)
        return ColorToRGB(FTransparentColor) | kTransparentFlag;
    // Tested before Empty, so a monochrome bitmap without pixels still answers white, while other
    // empty ones give -1.
    if (Monochrome())
        return clWhite | kTransparentFlag;
    if (Empty())
        return -1;
    // Row 0 is the top, so the last row holds the bottom-left pixel. This method is const, so the
    // const ScanLine is used and FBlank survives.
    const Rgba c = ColorOfRaw(ReadRaw(ScanLine(FHeight - 1), 0, FPixelFormat), FPixelFormat, ColorTable());
    return RGB(c.r, c.g, c.b) | kTransparentFlag;
}

}  // namespace loamgraft
