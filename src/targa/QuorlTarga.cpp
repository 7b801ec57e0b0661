#include "QuorlTarga.h"

#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/InputBounds.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/ScopeExit.h"
#include "strings/MVAStrings.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <utility>

namespace loamgraft {

namespace {

using enum TPixelFormat;

// All input goes through one buffer of this size, so the file is read in pieces of it whatever
// the pattern of small reads on top.
constexpr int kReadBufferSize = 8192;

constexpr std::uint8_t kRightToLeft = 0x10;
constexpr std::uint8_t kTopToBottom = 0x20;

// Pixel converters: each turns `count` stored values of kIn bytes into as many pixels of kOut
// bytes. They are chosen once a decode, so the loops over a row carry no per-pixel dispatch.

template <int N>
struct CopyPixels {
    static constexpr int kIn = N;
    static constexpr int kOut = N;
    void operator()(const std::uint8_t* in, std::uint8_t* out, int count) const
    {
        std::memcpy(out, in, static_cast<std::size_t>(count) * N);
    }
};

struct IndexToBgr {
    static constexpr int kIn = 1;
    static constexpr int kOut = 3;
    const std::array<std::uint32_t, 256>& colors;
    void operator()(const std::uint8_t* in, std::uint8_t* out, int count) const
    {
        for (int i = 0; i < count; ++i, out += 3) {
            const std::uint32_t c = colors[in[i]];
            out[0] = static_cast<std::uint8_t>(c);
            out[1] = static_cast<std::uint8_t>(c >> 8);
            out[2] = static_cast<std::uint8_t>(c >> 16);
        }
    }
};

// 16-bit pixels are 5-5-5 colour, blue in the low bits; the top bit is ignored.
struct WordToBgr {
    static constexpr int kIn = 2;
    static constexpr int kOut = 3;
    void operator()(const std::uint8_t* in, std::uint8_t* out, int count) const
    {
        for (int i = 0; i < count; ++i, in += 2, out += 3) {
            const unsigned w = LoadWord(in);
            out[0] = static_cast<std::uint8_t>((w & 31) << 3);
            out[1] = static_cast<std::uint8_t>(((w >> 5) & 31) << 3);
            out[2] = static_cast<std::uint8_t>(((w >> 10) & 31) << 3);
        }
    }
};

struct WordToGrey {
    static constexpr int kIn = 2;
    static constexpr int kOut = 1;
    void operator()(const std::uint8_t* in, std::uint8_t* out, int count) const
    {
        for (int i = 0; i < count; ++i, in += 2) {
            const unsigned w = LoadWord(in);
            out[i] = TQuorlTarga::GreyLevel(static_cast<std::uint8_t>(((w >> 10) & 31) << 3),
                                            static_cast<std::uint8_t>(((w >> 5) & 31) << 3),
                                            static_cast<std::uint8_t>((w & 31) << 3));
        }
    }
};

// 24- and 32-bit pixels are stored blue, green, red (and alpha, which grey drops).
template <int N>
struct ColorToGrey {
    static constexpr int kIn = N;
    static constexpr int kOut = 1;
    void operator()(const std::uint8_t* in, std::uint8_t* out, int count) const
    {
        for (int i = 0; i < count; ++i, in += N)
            out[i] = TQuorlTarga::GreyLevel(in[2], in[1], in[0]);
    }
};

// Writes one pixel of N bytes `count` times.
template <int N>
void repeatPixel(std::uint8_t* out, const std::uint8_t* pixel, int count)
{
    if constexpr (N == 1) {
        std::memset(out, pixel[0], static_cast<std::size_t>(count));
    } else {
        for (int i = 0; i < count; ++i, out += N)
            std::memcpy(out, pixel, N);
    }
}

template <int N>
void reversePixels(std::uint8_t* row, int count)
{
    std::uint8_t* left = row;
    std::uint8_t* right = row + static_cast<std::ptrdiff_t>(count - 1) * N;
    for (; left < right; left += N, right -= N)
        std::swap_ranges(left, left + N, right);
}

}  // namespace

std::uint8_t TQuorlTarga::GreyLevel(std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    return static_cast<std::uint8_t>((32 * red + 64 * green + 12 * blue) / 108);
}

TQuorlTarga::TQuorlTarga(const std::string& fileName, TBitmap& bitmap, std::uint16_t outputMode)
{
    BytesLeft = 0;
    BufferPos = 0;
    FileHandle = FileOpen(fileName, fmOpenRead);
    FFileLeft = FileSize(FileHandle);
    // The file is closed on every way out, also when decoding raises.
    const ScopeExit closeFile([this] {
        FileClose(FileHandle);
        FileHandle = -1;
    });
    Decode(bitmap, outputMode);
}

TQuorlTarga::TQuorlTarga(const std::uint8_t* data, std::int64_t size, TBitmap& bitmap, std::uint16_t outputMode)
{
    BytesLeft = 0;
    BufferPos = 0;
    FFromMemory = true;
    FMemoryInput = data;
    FMemoryLeft = data ? std::max<std::int64_t>(size, 0) : 0;
    Decode(bitmap, outputMode);
}

TQuorlTarga::~TQuorlTarga() = default;

// ---------------------------------------------------------------------------------------------
// Buffered input

void TQuorlTarga::FillBuffer()
{
    if (!ReadBuffer)
        ReadBuffer = AllocateBlock(kReadBufferSize, true);
    BufferPos = 0;
    BytesLeft = 0;
    // Once the file has given all it has, asking again would only cost a system call for every
    // byte that is read past the end.
    if (EndOfData)
        return;
    const int count = ReadInput(ReadBuffer.get(), kReadBufferSize);
    // A failed read counts as the end of the data.
    if (count > 0)
        BytesLeft = count;
    else
        EndOfData = true;
}

// The next piece of the file, from the file itself or from the bytes in memory, which are taken
// in the same pieces so that both decode alike.
int TQuorlTarga::ReadInput(std::uint8_t* buffer, int count)
{
    if (!FFromMemory) {
        const int n = FileRead(FileHandle, buffer, count);
        if (n > 0 && FFileLeft >= 0)
            FFileLeft = std::max<std::int64_t>(FFileLeft - n, 0);
        return n;
    }
    const int n = static_cast<int>(std::min<std::int64_t>(count, FMemoryLeft));
    if (n > 0) {
        std::memcpy(buffer, FMemoryInput, static_cast<std::size_t>(n));
        FMemoryInput += n;
        FMemoryLeft -= n;
    }
    return n;
}

// Every byte read at or past the end of the data is 0.
std::uint8_t TQuorlTarga::ReadByte()
{
    if (BytesLeft == 0) {
        FillBuffer();
        if (BytesLeft == 0)
            return 0;
    }
    --BytesLeft;
    return ReadBuffer.get()[BufferPos++];
}

std::uint16_t TQuorlTarga::ReadWord()
{
    // Braced lists are evaluated in order: the low byte comes first.
    const std::uint8_t bytes[2] = {ReadByte(), ReadByte()};
    return LoadWord(bytes);
}

// A block read that meets the end of the data leaves the rest of its destination as it was.
void TQuorlTarga::ReadBlock(void* destination, int count)
{
    auto* to = static_cast<std::uint8_t*>(destination);
    if (count <= 0)
        return;
    if (count <= BytesLeft) {
        std::memcpy(to, ReadBuffer.get() + BufferPos, static_cast<std::size_t>(count));
        BufferPos += count;
        BytesLeft -= count;
        return;
    }
    if (BytesLeft == 0) {
        FillBuffer();
        if (EndOfData)
            return;
    }
    while (count > 0) {
        const int piece = std::min(count, BytesLeft);
        std::memcpy(to, ReadBuffer.get() + BufferPos, static_cast<std::size_t>(piece));
        to += piece;
        count -= piece;
        BufferPos += piece;
        BytesLeft -= piece;
        if (BytesLeft == 0) {
            FillBuffer();
            if (EndOfData)
                return;
        }
    }
}

void TQuorlTarga::SkipBytes(std::int64_t count)
{
    while (count > 0) {
        if (BytesLeft == 0) {
            FillBuffer();
            if (BytesLeft == 0)
                return;
        }
        const int piece = static_cast<int>(std::min<std::int64_t>(count, BytesLeft));
        BufferPos += piece;
        BytesLeft -= piece;
        count -= piece;
    }
}

// ---------------------------------------------------------------------------------------------
// Header, image ID and colour map

void TQuorlTarga::ReadHeader()
{
    // A file shorter than the header reads as zeros past its end.
    std::uint8_t header[18] = {};
    ReadBlock(header, sizeof header);
    ByteCursor fields(header, sizeof header);
    [[maybe_unused]] const bool whole =
        fields.ReadByte(IdLength) && fields.ReadByte(ColorMapType) && fields.ReadByte(ImageType) &&
        fields.ReadWord(ColorMapStart) && fields.ReadWord(ColorMapLength) && fields.ReadByte(ColorMapEntryBits) &&
        fields.ReadWord(XOrigin) && fields.ReadWord(YOrigin) && fields.ReadWord(Width) && fields.ReadWord(Height) &&
        fields.ReadByte(PixelDepth) && fields.ReadByte(Descriptor);
    assert(whole && fields.Remaining() == 0);

    Invalid = false;
    if (!HeaderIsValid(ImageType, PixelDepth)) {
        StatusText = kInvalidTgaText;
        Invalid = true;
        return;
    }
    if (IdLength > 0)
        ReadBlock(ImageId, IdLength);

    ColorTable.fill(TargaColor{});
    if (ColorMapType != 0)
        ReadColorMap();
    else if (PixelDepth == 8)
        BuildGreyRamp();
    else if (PixelDepth == 1)
        ColorTable[1] = {63, 63, 63};
}

bool TQuorlTarga::HeaderIsValid(std::uint8_t imageType, std::uint8_t pixelDepth)
{
    const bool knownType =
        imageType == 1 || imageType == 2 || imageType == 3 || imageType == 9 || imageType == 10 || imageType == 11;
    const bool knownDepth = pixelDepth == 1 || pixelDepth == 4 || pixelDepth == 8 || pixelDepth == 16 ||
                            pixelDepth == 24 || pixelDepth == 32;
    return knownType && knownDepth;
}

std::optional<std::pair<int, int>> TQuorlTarga::DeclaredSize(const std::uint8_t* data, std::int64_t size)
{
    // As ReadHeader reads it: a file shorter than the header reads as zeros past its end.
    std::uint8_t header[18] = {};
    if (data && size > 0)
        std::memcpy(header, data, static_cast<std::size_t>(std::min<std::int64_t>(size, sizeof header)));
    if (!HeaderIsValid(header[2], header[16]))
        return std::nullopt;
    return std::pair<int, int>{LoadWord(header + 12), LoadWord(header + 14)};
}

std::optional<std::pair<int, int>> TQuorlTarga::DeclaredSizeOfFile(const std::string& fileName)
{
    const int handle = FileOpen(fileName, fmOpenRead);
    if (handle < 0)
        return std::nullopt;
    std::uint8_t header[18] = {};
    int got = 0;
    for (int n = 0; got < static_cast<int>(sizeof header); got += n) {
        n = FileRead(handle, header + got, static_cast<int>(sizeof header) - got);
        if (n <= 0)
            break;
    }
    FileClose(handle);
    return DeclaredSize(header, got);
}

// What is left of the input after the bytes read so far; -1 when it cannot be known.
std::int64_t TQuorlTarga::InputBytesLeft() const
{
    const std::int64_t unread = FFromMemory ? FMemoryLeft : FFileLeft;
    return unread < 0 ? -1 : unread + BytesLeft;
}

// Whether the pixel data left can fill the picture the header declares, give or take what a
// file cut short may lack: raw data gives a pixel for every PixelDepth bits, a run-length
// packet of a header byte and a pixel at most 128 pixels. The bitmap is asked for only then,
// so a few bytes cannot make the decoder take a gigabyte; a picture whose data ends early
// within that margin still decodes, its missing pixels read as zeros.
bool TQuorlTarga::DataCanFillPicture() const
{
    const std::int64_t left = InputBytesLeft();
    if (left < 0)
        return true;
    const std::int64_t pixels = ImageType >= 9 ? left * kTargaRunPixels : left * 8 / std::max<int>(PixelDepth, 1);
    // Bytes of one pixel in the bitmap; a 1-bit bitmap counts as a byte a pixel.
    const std::int64_t outBytes = PixelDepth == 32 && OutputDepth != 8 ? 4
                                  : OutputDepth == 8                   ? 1
                                  : PixelDepth <= 8 && KeepDepth       ? 1
                                                                       : 3;
    return BytesCanYield(std::int64_t{Width} * Height * outBytes, pixels, outBytes);
}

// Reads every stored entry, so that the pixel data starts after the map; entries whose index is
// 256 or more are read and dropped.
void TQuorlTarga::ReadColorMap()
{
    const int bits = ColorMapEntryBits;
    // NOTE: an entry size we do not know says nothing of how many bytes the map takes; such a
    // map is not read at all.
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
        return;
    for (int i = 0; i < ColorMapLength; ++i) {
        const TargaColor color = ReadColorMapEntry();
        const int index = ColorMapStart + i;
        if (index < 256)
            ColorTable[index] = color;
    }
}

// 15- and 16-bit entries are 5-5-5 colour (the top bit ignored), widened to 6 bits; 24- and
// 32-bit entries are blue, green, red (and alpha, dropped), cut to their top 6 bits.
TargaColor TQuorlTarga::ReadColorMapEntry()
{
    if (ColorMapEntryBits <= 16) {
        const unsigned w = ReadWord();
        return {static_cast<std::uint8_t>(((w >> 10) & 31) * 2), static_cast<std::uint8_t>(((w >> 5) & 31) * 2),
                static_cast<std::uint8_t>((w & 31) * 2)};
    }
    const std::uint8_t blue = ReadByte();
    const std::uint8_t green = ReadByte();
    const std::uint8_t red = ReadByte();
    if (ColorMapEntryBits == 32)
        ReadByte();
    return {static_cast<std::uint8_t>(red >> 2), static_cast<std::uint8_t>(green >> 2),
            static_cast<std::uint8_t>(blue >> 2)};
}

void TQuorlTarga::BuildGreyRamp()
{
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<std::uint8_t>(i * 63 / 255);
        ColorTable[i] = {level, level, level};
    }
}

void TQuorlTarga::BuildColorCube()
{
    for (int j = 0; j < 8; ++j)
        for (int k = 0; k < 8; ++k)
            for (int l = 0; l < 4; ++l)
                ColorTable[32 * j + 4 * k + l] = {static_cast<std::uint8_t>(8 * j + 7),
                                                  static_cast<std::uint8_t>(8 * k + 7),
                                                  static_cast<std::uint8_t>(16 * l + 15)};
}

// ---------------------------------------------------------------------------------------------
// Decoding

void TQuorlTarga::Decode(TBitmap& bitmap, std::uint16_t outputMode)
{
    EndOfData = false;
    KeepDepth = outputMode == 0 || outputMode > 2;
    OutputDepth = outputMode == 1 ? 8 : outputMode == 2 ? 24 : 0;
    StatusText.clear();
    ReadHeader();
    BytesPerPixel = 3;
    if (Invalid) {
        bitmap.SetWidth(1);
        bitmap.SetHeight(1);
        return;
    }
    if (PixelDepth == 32)
        BytesPerPixel = 4;
    if (!DataCanFillPicture()) {
        // Refused as a header that fails the test is, before any memory is asked for it.
        StatusText = kTgaDataTooShortText;
        Invalid = true;
        bitmap.SetWidth(1);
        bitmap.SetHeight(1);
        return;
    }
    ShapeBitmap(bitmap);
    ChooseRowLayout();

    const ScopeExit freeRowBuffers([this] {
        RowBuffer.reset();
        ExpandBuffer.reset();
    });
    const std::int64_t rowBufferBytes = std::int64_t{Width} * BytesPerPixel;
    RowBuffer = AllocateBlock(rowBufferBytes, true);
    ExpandBuffer = AllocateBlock(rowBufferBytes, true);
    DecodeRows(bitmap);
}

// Gives the bitmap the header's size, the pixel format of the output and its palette.
void TQuorlTarga::ShapeBitmap(TBitmap& bitmap)
{
    const bool indexed = PixelDepth <= 8;
    if (OutputDepth == 8)
        FOutputFormat = pf8bit;
    else if (OutputDepth == 24)
        FOutputFormat = PixelDepth == 32 ? pf32bit : pf24bit;
    else if (indexed)
        FOutputFormat = PixelDepth == 1 ? pf1bit : pf8bit;
    else
        FOutputFormat = PixelDepth == 32 ? pf32bit : pf24bit;

    // A header may ask for any size up to 65535 x 65535; what the platform cannot give is
    // refused before anything is allocated.
    BlockBytes(Height, BytesPerRow(Width, BitsPerPixelOf(FOutputFormat)));
    // Decoding writes every row, so the bitmap needs no white fill and no conversion.
    bitmap.NewImage(Width, Height, FOutputFormat);

    // Colour-mapped 24-bit output takes the file's colours, which a colour cube may replace.
    BuildIndexColors();
    if (indexed) {
        if (PixelDepth == 1 && KeepDepth) {
            ApplyMonoPalette(bitmap);
            return;
        }
        if (PixelDepth == 1 && OutputDepth == 24)
            BuildColorCube();
    } else if (OutputDepth == 8) {
        BuildGreyRamp();
    } else {
        BuildColorCube();
    }
    ApplyPalette(bitmap);
}

void TQuorlTarga::BuildIndexColors()
{
    for (int i = 0; i < 256; ++i) {
        const TargaColor& c = ColorTable[i];
        FIndexColors[i] = static_cast<std::uint32_t>(c.blue * 4 + 3) |
                          static_cast<std::uint32_t>(c.green * 4 + 3) << 8 |
                          static_cast<std::uint32_t>(c.red * 4 + 3) << 16;
    }
}

void TQuorlTarga::ApplyPalette(TBitmap& bitmap)
{
    PaletteRecord.palVersion = 768;
    PaletteRecord.palNumEntries = 256;
    for (int i = 0; i < 256; ++i)
        PaletteRecord.palPalEntry[i] = {static_cast<std::uint8_t>(ColorTable[i].red * 4),
                                        static_cast<std::uint8_t>(ColorTable[i].green * 4),
                                        static_cast<std::uint8_t>(ColorTable[i].blue * 4), 0};
    bitmap.SetPalette(CreatePalette(PaletteRecord));
}

void TQuorlTarga::ApplyMonoPalette(TBitmap& bitmap)
{
    PaletteRecord.palVersion = 768;
    PaletteRecord.palNumEntries = 2;
    PaletteRecord.palPalEntry[0] = {0, 0, 0, 0};
    PaletteRecord.palPalEntry[1] = {255, 255, 255, 0};
    bitmap.SetPalette(CreatePalette(PaletteRecord));
}

// Decides once how a row is stored and what each stored value becomes.
void TQuorlTarga::ChooseRowLayout()
{
    const bool grey = OutputDepth == 8;
    const bool wide = OutputDepth == 24;
    // 1- and 4-bit rows are taken as bytes and spread to one index a pixel afterwards.
    FRowUnits = PixelDepth == 1 ? (Width + 7) / 8 : PixelDepth == 4 ? (Width + 1) / 2 : Width;
    switch (PixelDepth) {
    case 8: FPixelKind = wide ? PixelKind::IndexToBgr : PixelKind::Bytes1; break;
    case 16: FPixelKind = grey ? PixelKind::WordToGrey : PixelKind::WordToBgr; break;
    case 24: FPixelKind = grey ? PixelKind::BgrToGrey : PixelKind::Bytes3; break;
    case 32: FPixelKind = grey ? PixelKind::BgraToGrey : PixelKind::Bytes4; break;
    default: FPixelKind = PixelKind::Bytes1; break;
    }
    // Raw rows whose bytes the bitmap keeps as stored are taken in one block read. Where the
    // data ends, such a row keeps what the row buffer held before; pixels read one by one come
    // out as if every missing byte were 0.
    FBlockRows = PixelDepth <= 8 ? !wide : KeepDepth && PixelDepth != 16;
    FPixelBytes = FOutputFormat == pf32bit ? 4 : FOutputFormat == pf24bit ? 3 : 1;
    FOutRowBytes = FOutputFormat == pf1bit ? (Width + 7) / 8 : Width * FPixelBytes;
}

void TQuorlTarga::DecodeRows(TBitmap& bitmap)
{
    if (Width == 0 || Height == 0)
        return;
    const bool indexedRows = PixelDepth == 1 || PixelDepth == 4;
    // Rows stored bottom to top (the default) fill the bitmap from its last row upwards.
    const int step = (Descriptor & kTopToBottom) ? 1 : -1;
    int row = step > 0 ? 0 : Height - 1;
    for (int i = 0; i < Height; ++i, row += step) {
        DecodeRow();
        if (PixelDepth == 1)
            ExpandMonoRow();
        else if (PixelDepth == 4)
            ExpandNibbleRow();
        if (indexedRows && OutputDepth == 24)
            WidenIndexRow();
        if (Descriptor & kRightToLeft)
            MirrorRow(Width * FPixelBytes);
        if (FOutputFormat == pf1bit)
            PackMonoRow();
        std::memcpy(bitmap.ScanLine(row), RowBuffer.get(), static_cast<std::size_t>(FOutRowBytes));
    }
}

void TQuorlTarga::DecodeRow()
{
    switch (FPixelKind) {
    case PixelKind::Bytes1: DecodeRowAs(CopyPixels<1>{}); break;
    case PixelKind::IndexToBgr: DecodeRowAs(IndexToBgr{FIndexColors}); break;
    case PixelKind::WordToBgr: DecodeRowAs(WordToBgr{}); break;
    case PixelKind::WordToGrey: DecodeRowAs(WordToGrey{}); break;
    case PixelKind::Bytes3: DecodeRowAs(CopyPixels<3>{}); break;
    case PixelKind::BgrToGrey: DecodeRowAs(ColorToGrey<3>{}); break;
    case PixelKind::Bytes4: DecodeRowAs(CopyPixels<4>{}); break;
    case PixelKind::BgraToGrey: DecodeRowAs(ColorToGrey<4>{}); break;
    }
}

template <typename Pixel>
void TQuorlTarga::DecodeRowAs(const Pixel& pixel)
{
    std::uint8_t* out = RowBuffer.get();
    if (ImageType >= 9)
        DecodeRunLengthRow(pixel, out, FRowUnits);
    else if (FBlockRows)
        ReadBlock(out, FRowUnits * Pixel::kIn);
    else
        ReadPixels(pixel, out, FRowUnits);
}

// Every row starts with a fresh packet. A packet that reaches past the end of the row loses the
// pixels beyond it, but the values of a raw packet are still read.
template <typename Pixel>
void TQuorlTarga::DecodeRunLengthRow(const Pixel& pixel, std::uint8_t* out, int units)
{
    while (units > 0) {
        const unsigned header = ReadByte();
        // NOTE: packets cannot be empty, so the count is stored less one.
        const int count = static_cast<int>(header & 127) + 1;
        const int kept = std::min(count, units);
        if (header & 128) {
            std::uint8_t value[4] = {};
            for (int i = 0; i < Pixel::kIn; ++i)
                value[i] = ReadByte();
            std::uint8_t converted[4] = {};
            pixel(value, converted, 1);
            repeatPixel<Pixel::kOut>(out, converted, kept);
        } else {
            ReadPixels(pixel, out, kept);
            SkipBytes(std::int64_t{count - kept} * Pixel::kIn);
        }
        out += static_cast<std::ptrdiff_t>(kept) * Pixel::kOut;
        units -= kept;
    }
}

// Reads `count` values as ReadByte would, one after the other, but converts them straight from
// the read buffer wherever they lie whole in it.
template <typename Pixel>
void TQuorlTarga::ReadPixels(const Pixel& pixel, std::uint8_t* out, int count)
{
    while (count > 0) {
        if (BytesLeft == 0) {
            FillBuffer();
            if (BytesLeft == 0) {
                const std::uint8_t zero[4] = {};
                std::uint8_t converted[4] = {};
                pixel(zero, converted, 1);
                repeatPixel<Pixel::kOut>(out, converted, count);
                return;
            }
        }
        if (BytesLeft < Pixel::kIn) {
            // A value split by the end of the buffered bytes.
            std::uint8_t value[4] = {};
            for (int i = 0; i < Pixel::kIn; ++i)
                value[i] = ReadByte();
            pixel(value, out, 1);
            out += Pixel::kOut;
            --count;
            continue;
        }
        const int whole = std::min(count, BytesLeft / Pixel::kIn);
        pixel(ReadBuffer.get() + BufferPos, out, whole);
        BufferPos += whole * Pixel::kIn;
        BytesLeft -= whole * Pixel::kIn;
        out += static_cast<std::ptrdiff_t>(whole) * Pixel::kOut;
        count -= whole;
    }
}

// Spreads a 1-bit row to one index a pixel, leftmost pixel in the top bit.
void TQuorlTarga::ExpandMonoRow()
{
    static constexpr std::uint8_t kMasks[8] = {128, 64, 32, 16, 8, 4, 2, 1};
    const std::uint8_t* in = RowBuffer.get();
    std::uint8_t* out = ExpandBuffer.get();
    for (int i = 0; i < Width; ++i)
        out[i] = (in[i / 8] & kMasks[i % 8]) ? 1 : 0;
    std::memcpy(RowBuffer.get(), ExpandBuffer.get(), Width);
}

// Spreads a 4-bit row to one index a pixel, the high nibble first.
void TQuorlTarga::ExpandNibbleRow()
{
    const std::uint8_t* in = RowBuffer.get();
    std::uint8_t* out = ExpandBuffer.get();
    for (int i = 0; i < Width; ++i)
        out[i] = (i % 2 == 0) ? in[i / 2] >> 4 : in[i / 2] & 15;
    std::memcpy(RowBuffer.get(), ExpandBuffer.get(), Width);
}

// Turns the indices of a spread row (still held in ExpandBuffer) into 24-bit colours.
void TQuorlTarga::WidenIndexRow() { IndexToBgr{FIndexColors}(ExpandBuffer.get(), RowBuffer.get(), Width); }

// Packs a spread 1-bit row back into bits, leftmost pixel in the top bit; bits past the last
// pixel are 0.
void TQuorlTarga::PackMonoRow()
{
    std::uint8_t* row = RowBuffer.get();
    for (int at = 0; at < Width; at += 8) {
        unsigned byte = 0;
        for (int bit = 0; bit < 8; ++bit)
            byte = (byte << 1) | (at + bit < Width ? row[at + bit] & 1u : 0u);
        row[at / 8] = static_cast<std::uint8_t>(byte);
    }
}

// Reverses the order of the pixels in the first `rowBytes` bytes of RowBuffer.
void TQuorlTarga::MirrorRow(int rowBytes)
{
    std::uint8_t* row = RowBuffer.get();
    switch (FPixelBytes) {
    case 1: reversePixels<1>(row, rowBytes); break;
    case 3: reversePixels<3>(row, rowBytes / 3); break;
    default: reversePixels<4>(row, rowBytes / 4); break;
    }
}

}  // namespace loamgraft
