#pragma once

// TQuorlTarga: a streaming Targa (TGA) decoder. Constructing one decodes the named file into
// the caller's bitmap; the object is freed straight afterwards and keeps only what it read.
//
// Bad files are not reported by raising: a file that cannot be opened or read, or whose header
// is not one we decode, leaves StatusText "Invalid TGA file!" and a 1 x 1 bitmap. Platform
// errors (out of memory, bitmap errors) pass to the caller after the file has been closed and
// every buffer freed.

#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Memory.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace loamgraft {

// One colour of the decoder's colour table, as 6-bit intensities from 0 to 63.
struct TargaColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const TargaColor&, const TargaColor&) = default;
};

class TQuorlTarga {
public:
    // OutputMode 0 keeps the file's depth, 1 gives 8-bit pixels (palette indices; true-colour
    // files become grey), 2 gives 24-bit pixels (32-bit files stay at 32 bits). Higher values
    // act as 0.
    TQuorlTarga(const std::string& fileName, TBitmap& bitmap, std::uint16_t outputMode);
    // Decodes the bytes of a whole Targa file already in memory (read once from a pipe, say)
    // exactly as the file would be decoded; the caller keeps the bytes alive meanwhile.
    TQuorlTarga(const std::uint8_t* data, std::int64_t size, TBitmap& bitmap, std::uint16_t outputMode);
    ~TQuorlTarga();
    TQuorlTarga(const TQuorlTarga&) = delete;
    TQuorlTarga& operator=(const TQuorlTarga&) = delete;

    // The 18-byte header in file order; fields the file did not reach stay 0.
    std::uint8_t IdLength = 0;           // image-ID bytes after the header
    std::uint8_t ColorMapType = 0;       // non-zero: a colour map follows the image ID
    std::uint8_t ImageType = 0;          // 1, 2, 3 raw; 9, 10, 11 run-length
    std::uint16_t ColorMapStart = 0;     // index of the first stored colour-map entry
    std::uint16_t ColorMapLength = 0;    // number of stored entries
    std::uint8_t ColorMapEntryBits = 0;  // 15, 16, 24 or 32
    std::uint16_t XOrigin = 0;           // read and not used
    std::uint16_t YOrigin = 0;           // read and not used
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
    std::uint8_t PixelDepth = 0;  // bits a pixel: 1, 4, 8, 16, 24, 32
    std::uint8_t Descriptor = 0;  // bit 4: pixels right to left; bit 5: rows top to bottom

    std::uint8_t ImageId[255] = {};
    bool Invalid = false;
    // The colours that pixel indices stand for; true-colour output overwrites it with the
    // colour cube or the grey ramp its palette is made of.
    std::array<TargaColor, 256> ColorTable{};
    std::string StatusText;

    // The grey level true-colour pixels become in 8-bit output; white gives 255, black 0.
    static std::uint8_t GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue);

    // The width and height the first bytes of a Targa file declare, when its header passes the
    // decoder's test (else nothing): for a caller that takes only one size, to refuse any other
    // before decoding.
    static std::optional<std::pair<int, int>> DeclaredSize(const std::uint8_t* data, std::int64_t size);
    // The same for the first bytes of a file; nothing also when it cannot be read.
    static std::optional<std::pair<int, int>> DeclaredSizeOfFile(const std::string& fileName);

private:
    // How the pixels of one file turn into the bytes of one bitmap row.
    enum class PixelKind {
        Bytes1,      // 1, 4 and 8 bits a pixel, stored bytes kept
        IndexToBgr,  // 8-bit indices through the colour table
        WordToBgr,   // 16-bit 5-5-5 colour
        WordToGrey,
        Bytes3,  // 24-bit colour kept
        BgrToGrey,
        Bytes4,  // 32-bit colour and alpha kept
        BgraToGrey,
    };

    void Decode(TBitmap& bitmap, std::uint16_t outputMode);
    void ShapeBitmap(TBitmap& bitmap);
    void ChooseRowLayout();
    void DecodeRows(TBitmap& bitmap);
    void DecodeRow();
    template <typename Pixel>
    void DecodeRowAs(const Pixel& pixel);
    template <typename Pixel>
    void DecodeRunLengthRow(const Pixel& pixel, std::uint8_t* out, int units);
    template <typename Pixel>
    void ReadPixels(const Pixel& pixel, std::uint8_t* out, int count);
    void ExpandMonoRow();
    void ExpandNibbleRow();
    void WidenIndexRow();
    void PackMonoRow();
    void MirrorRow(int rowBytes);
    void ApplyPalette(TBitmap& bitmap);
    void ApplyMonoPalette(TBitmap& bitmap);
    void BuildColorCube();
    void BuildGreyRamp();
    void BuildIndexColors();

    void ReadHeader();
    static bool HeaderIsValid(std::uint8_t imageType, std::uint8_t pixelDepth);
    bool DataCanFillPicture() const;
    std::int64_t InputBytesLeft() const;
    void ReadColorMap();
    TargaColor ReadColorMapEntry();
    void FillBuffer();
    int ReadInput(std::uint8_t* buffer, int count);
    std::uint8_t ReadByte();
    std::uint16_t ReadWord();
    void ReadBlock(void* destination, int count);
    void SkipBytes(std::int64_t count);

    // Input.
    int FileHandle = -1;
    MemoryBlock ReadBuffer;
    std::int32_t BytesLeft = 0;
    std::int32_t BufferPos = 0;
    bool EndOfData = false;
    // Bytes in memory to read instead of a file.
    bool FFromMemory = false;
    const std::uint8_t* FMemoryInput = nullptr;
    std::int64_t FMemoryLeft = 0;
    // What is left of a regular file to read; -1 when the file's size is unknown (a pipe).
    std::int64_t FFileLeft = -1;

    // Output.
    TLogPalette PaletteRecord;
    MemoryBlock RowBuffer;
    MemoryBlock ExpandBuffer;
    std::int32_t BytesPerPixel = 0;
    bool KeepDepth = false;
    std::uint16_t OutputDepth = 0;

    TPixelFormat FOutputFormat = TPixelFormat::pfDevice;
    PixelKind FPixelKind = PixelKind::Bytes1;
    int FRowUnits = 0;        // values a row is stored as: pixels, or bytes of 1- and 4-bit rows
    int FPixelBytes = 0;      // bytes of one pixel in RowBuffer before 1-bit rows are packed
    int FOutRowBytes = 0;     // bytes copied into each bitmap row
    bool FBlockRows = false;  // raw rows are stored as the bitmap holds them: one block read
    // 8-bit indices as 24-bit pixels (blue, green, red in the low three bytes), taken from the
    // file's colours before a colour cube may replace them.
    std::array<std::uint32_t, 256> FIndexColors{};
};

}  // namespace loamgraft
