#pragma once

// The class library's device-independent bitmap: pixels in our own memory, rows padded to four
// bytes, row 0 at the top. It loads and saves Windows BMP images.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Color.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/Memory.h"

namespace loamgraft {

class TCanvas;
class TMemoryStream;

enum class TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// One palette colour as GDI stores it: red, green, blue, flags.
struct TPaletteEntry {
    std::uint8_t peRed = 0;
    std::uint8_t peGreen = 0;
    std::uint8_t peBlue = 0;
    std::uint8_t peFlags = 0;
    friend bool operator==(const TPaletteEntry&, const TPaletteEntry&) = default;
};

// The record a palette is made from: version 0x300, the number of entries, the entries.
struct TLogPalette {
    std::uint16_t palVersion = 0x300;
    std::uint16_t palNumEntries = 0;
    TPaletteEntry palPalEntry[256] = {};
};

// A palette object. A bitmap given one owns it.
struct TPalette {
    std::vector<TPaletteEntry> entries;
};
using HPALETTE = std::unique_ptr<TPalette>;

// Makes a palette of the record's first palNumEntries entries (at most 256).
HPALETTE CreatePalette(const TLogPalette& record);

// Bits a pixel of a format takes in memory; pfDevice is the 32-bit screen format.
int BitsPerPixelOf(TPixelFormat format);

// Bytes in one row of `width` pixels of `bitsPerPixel`, rounded up to a multiple of four.
std::int64_t BytesPerRow(std::int64_t width, int bitsPerPixel);

class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // A size change keeps the pixels the old and the new size share; new pixels are white.
    // Raises EOutOfMemory when the pixels would pass the block limit.
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return FPixelFormat; }
    // Converts the pixels to the new format, keeping the size and the palette.
    void SetPixelFormat(TPixelFormat format);
    // Gives the bitmap a new size and pixel format for a caller that is about to write every
    // row itself: the old pixels are dropped instead of kept or converted, and every byte of the
    // new ones is zero. The palette stays. Raises EOutOfMemory like SetSize.
    void NewImage(int width, int height, TPixelFormat format);
    int BitsPerPixel() const { return BitsPerPixelOf(FPixelFormat); }

    bool Empty() const { return FWidth == 0 || FHeight == 0; }

    // Bytes from the start of one row to the start of the next.
    std::int64_t RowBytes() const { return BytesPerRow(FWidth, BitsPerPixel()); }

    // Row `row` counted from the top. Raises EInvalidGraphicOperation
    // ("Scan line index out of range") outside 0..Height-1.
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;

    // The palette the bitmap owns, or null. Indexed formats draw their colours from it.
    const TPalette* Palette() const { return FPalette.get(); }
    void SetPalette(HPALETTE palette);

    // The colours an index of an indexed format stands for: the palette's entries, padded with
    // black, or the default colours of the format while there is no palette. Empty for the
    // formats that hold colours directly.
    std::vector<TPaletteEntry> ColorTable() const;

    // A deep copy of another bitmap: size, format, pixels, palette and transparent colour.
    void Assign(const TBitmap& source);

    // The canvas that draws on the bitmap, made when first asked for.
    TCanvas* Canvas();

    // A monochrome bitmap has one bit a pixel: 0 black, 1 white. Making a bitmap monochrome
    // converts its colours to the nearer of the two; making it colour gives the device format.
    bool Monochrome() const { return FPixelFormat == TPixelFormat::pf1bit; }
    void SetMonochrome(bool monochrome);

    // The colour that counts as transparent: the one set, else the bottom-left pixel (white for
    // a monochrome bitmap), with bit 0x02000000 set. Setting clDefault returns to the pixel.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { FTransparentColor = color; }

    // Reads one BMP image from the stream's position and leaves the position after the last
    // byte it took. Raises EInvalidGraphic for a malformed image and EOutOfMemory when its
    // pixels would pass the block limit.
    void LoadFromStream(TMemoryStream& stream);
    // Passes over one BMP image as LoadFromStream would, raising the same errors for a malformed
    // one, but builds no pixels: for an image whose bytes are needed only to find what follows.
    static void SkipInStream(TMemoryStream& stream);

    // The bitmap as a BMP file image, rows bottom-up, in its own pixel format.
    std::vector<std::uint8_t> SaveToBytes() const;
    // Writes the BMP image at the stream's position.
    void SaveToStream(TMemoryStream& stream) const;
    SaveOutcome SaveToFile(const std::string& fileName) const;

    // The bit count of the BMP image last loaded (1, 4, 8, 16, 24 or 32), 0 if none was.
    int LoadedBitCount() const { return FLoadedBitCount; }

private:
    void Resize(int width, int height);
    void FillWhite(std::uint8_t* row, std::int64_t fromPixel, std::int64_t toPixel, std::uint32_t white) const;
    std::uint32_t WhiteValue() const;

    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = TPixelFormat::pfDevice;
    MemoryBlock FBits;
    HPALETTE FPalette;
    // Set while no writable pointer into the pixels has been handed out since they were made
    // white, so a change of format only needs white in the new format.
    bool FBlank = true;
    int FLoadedBitCount = 0;
    TColor FTransparentColor = clDefault;
    std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace loamgraft
