// TBitmap's BMP codec: reading one BMP from a stream (every header version the platform reads,
// run-length pixels included) and writing a bitmap as a BMP in its own pixel format.

#include "Bitmap.h"

#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"
#include "PixelFormats.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace loamgraft {

using namespace pixels;

namespace {

constexpr std::uint32_t BI_RGB = 0;
constexpr std::uint32_t BI_RLE8 = 1;
constexpr std::uint32_t BI_RLE4 = 2;
constexpr std::uint32_t BI_BITFIELDS = 3;
constexpr std::int64_t kFileHeaderSize = 14;
constexpr std::int64_t kCoreHeaderSize = 12;
constexpr std::int64_t kInfoHeaderSize = 40;

// Takes `count` bytes, or raises EInvalidGraphic when fewer are left: a BMP that ends early is
// no valid picture.
const std::uint8_t* Take(ByteCursor& reader, std::int64_t count)
{
    const std::uint8_t* p = reader.Here();
    if (count < 0 || !reader.Skip(static_cast<std::size_t>(count)))
        throw EInvalidGraphic();
    return p;
}

struct BmpHeader {
    bool core = false;
    std::int64_t width = 0;
    std::int64_t height = 0;  // negative: rows stored top-down
    int bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t sizeImage = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t greenMask = 0;
};

BmpHeader ReadInfoHeader(ByteCursor& reader)
{
    BmpHeader h;
    const std::uint32_t headerSize = LoadDword(Take(reader, 4));
    if (headerSize != kCoreHeaderSize && headerSize < kInfoHeaderSize)
        throw EInvalidGraphic();
    // The header's fields after its size; the reads below stay within the bytes just taken.
    const std::size_t fieldBytes = headerSize - 4;
    ByteCursor fields(Take(reader, static_cast<std::int64_t>(fieldBytes)), fieldBytes);
    std::uint16_t planes = 0, bitCount = 0;
    if (headerSize == kCoreHeaderSize) {
        std::uint16_t width = 0, height = 0;
        fields.ReadWord(width);
        fields.ReadWord(height);
        fields.ReadWord(planes);
        fields.ReadWord(bitCount);
        h.core = true;
        h.width = width;
        h.height = height;
    } else {
        std::int32_t width = 0, height = 0;
        fields.ReadInt32(width);
        fields.ReadInt32(height);
        fields.ReadWord(planes);
        fields.ReadWord(bitCount);
        fields.ReadDword(h.compression);
        fields.ReadDword(h.sizeImage);
        fields.Skip(8);  // resolution
        fields.ReadDword(h.colorsUsed);
        h.width = width;
        h.height = height;
        // Headers after the first version carry the colour masks themselves.
        if (headerSize >= 52 && fields.Seek(40))
            fields.ReadDword(h.greenMask);
    }
    h.bitCount = bitCount;

    const int bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        throw EInvalidGraphic();
    if (h.width < 0)
        throw EInvalidGraphic();
    // Three colour masks follow a first-version header for 16 and 32 bits with bit fields; later
    // headers hold them. Other compressions only change how many pixel bytes the image takes.
    if (h.compression == BI_BITFIELDS && headerSize == kInfoHeaderSize && (bits == 16 || bits == 32))
        h.greenMask = LoadDword(Take(reader, 12) + 4);
    return h;
}

TPixelFormat FormatOf(const BmpHeader& h)
{
    switch (h.bitCount) {
    case 1: return TPixelFormat::pf1bit;
    case 4: return TPixelFormat::pf4bit;
    case 8: return TPixelFormat::pf8bit;
    case 16:
        return h.compression == BI_BITFIELDS && h.greenMask == 0x07E0 ? TPixelFormat::pf16bit : TPixelFormat::pf15bit;
    case 24: return TPixelFormat::pf24bit;
    default: return TPixelFormat::pf32bit;
    }
}

// Decodes run-length rows (8 or 4 bits a pixel) into bottom-up rows of `rowBytes` each.
void DecodeRunLength(const std::uint8_t* data, std::int64_t size, bool fourBit, std::uint8_t* bits, std::int64_t width,
                     std::int64_t height, std::int64_t rowBytes)
{
    auto put = [&](std::int64_t x, std::int64_t y, unsigned value) {
        if (x < 0 || x >= width || y < 0 || y >= height)
            return;
        std::uint8_t* row = bits + (height - 1 - y) * rowBytes;
        if (fourBit)
            WriteRaw(row, static_cast<int>(x), TPixelFormat::pf4bit, value);
        else
            row[x] = static_cast<std::uint8_t>(value);
    };
    ByteCursor runs(data, static_cast<std::size_t>(size));
    std::int64_t x = 0, y = 0;
    std::uint8_t count = 0, value = 0;
    while (y < height && runs.ReadByte(count) && runs.ReadByte(value)) {
        if (count > 0) {
            for (unsigned k = 0; k < count; ++k, ++x)
                put(x, y, fourBit ? ((k & 1) ? value & 0x0F : value >> 4) : value);
        } else if (value == 0) {
            x = 0;
            ++y;
        } else if (value == 1) {
            break;
        } else if (value == 2) {
            std::uint8_t right = 0, up = 0;
            if (!runs.ReadByte(right) || !runs.ReadByte(up))
                break;
            x += right;
            y += up;
        } else {
            // An absolute run: `value` pixels follow, padded to a word; a run cut off by the end
            // of the data draws what is there.
            const std::uint8_t* run = runs.Here();
            const std::size_t available = runs.Remaining();
            for (unsigned k = 0; k < value; ++k, ++x) {
                const std::size_t at = fourBit ? k / 2 : k;
                if (at >= available)
                    break;
                put(x, y, fourBit ? ((k & 1) ? run[at] & 0x0F : run[at] >> 4) : run[at]);
            }
            const std::size_t bytes = fourBit ? (value + 1u) / 2 : value;
            if (!runs.Skip((bytes + 1) & ~std::size_t{1}))
                break;
        }
    }
}

// Where one BMP image lies in the stream and how its pixels are laid out, found and checked
// without touching the pixels.
struct BmpLayout {
    BmpHeader h;
    std::int64_t colors = 0;
    int entrySize = 4;
    const std::uint8_t* table = nullptr;
    std::int64_t rows = 0;
    std::int64_t rowBytes = 0;
    std::int64_t pixelBytes = 0;  // the decoded pixels
    std::int64_t imageBytes = 0;  // the pixel bytes the image takes from the stream
    const std::uint8_t* pixels = nullptr;
    bool runLength = false;
    std::int64_t end = 0;  // the stream position after the image's last byte
};

BmpLayout LayOut(const TMemoryStream& stream)
{
    BmpLayout l;
    const std::int64_t start = stream.Position();
    const std::int64_t left = start >= 0 && start < stream.Size() ? stream.Size() - start : 0;
    ByteCursor reader(left > 0 ? stream.Memory() + start : nullptr, static_cast<std::size_t>(left));

    const std::uint8_t* fileHeader = Take(reader, kFileHeaderSize);
    if (fileHeader[0] != 'B' || fileHeader[1] != 'M')
        throw EInvalidGraphic();
    const BmpHeader& h = l.h = ReadInfoHeader(reader);

    // The colour table: the colours used, or every colour an indexed pixel can name.
    l.colors = h.colorsUsed;
    if (l.colors == 0 && h.bitCount <= 8)
        l.colors = std::int64_t{1} << h.bitCount;
    l.entrySize = h.core ? 3 : 4;
    l.table = Take(reader, l.colors * l.entrySize);

    l.rows = h.height < 0 ? -h.height : h.height;
    if (l.rows > INT32_MAX)
        throw EInvalidGraphic();
    l.rowBytes = BytesPerRow(h.width, h.bitCount);
    l.runLength = h.compression == BI_RLE8 || h.compression == BI_RLE4;
    // Raises before anything else when the pixels would pass the block limit.
    l.pixelBytes = BlockBytes(l.rows, l.rowBytes);
    l.imageBytes = h.core || h.sizeImage == 0 ? l.pixelBytes : std::int64_t{h.sizeImage};
    const auto remaining = static_cast<std::int64_t>(reader.Remaining());
    if (l.runLength || l.imageBytes > remaining)
        l.imageBytes = remaining;
    l.pixels = Take(reader, l.imageBytes);
    l.end = start + static_cast<std::int64_t>(reader.Position());
    return l;
}

}  // namespace

void TBitmap::SkipInStream(TMemoryStream& stream) { stream.SetPosition(LayOut(stream).end); }

void TBitmap::LoadFromStream(TMemoryStream& stream)
{
    const BmpLayout l = LayOut(stream);
    const BmpHeader& h = l.h;
    const std::int64_t rows = l.rows, rowBytes = l.rowBytes, imageBytes = l.imageBytes;
    const std::uint8_t* pixels = l.pixels;
    // Pixels the data does not reach stay zero.
    const bool complete = !l.runLength && imageBytes >= l.pixelBytes;
    MemoryBlock bits = AllocateBlock(l.pixelBytes, !complete);

    // Runs are decoded where they fit the pixel size and the rows run bottom-up, as they must;
    // any other run-length image still takes its bytes but leaves the pixels zero.
    const bool decodable =
        (h.compression == BI_RLE8 && h.bitCount == 8) || (h.compression == BI_RLE4 && h.bitCount == 4);
    if (l.runLength) {
        if (decodable && h.height > 0)
            DecodeRunLength(pixels, imageBytes, h.compression == BI_RLE4, bits.get(), h.width, rows, rowBytes);
    } else {
        for (std::int64_t r = 0; rowBytes > 0 && r < rows && r * rowBytes < imageBytes; ++r) {
            const std::int64_t count = std::min(rowBytes, imageBytes - r * rowBytes);
            const std::int64_t target = h.height < 0 ? r : rows - 1 - r;
            std::memcpy(bits.get() + target * rowBytes, pixels + r * rowBytes, static_cast<std::size_t>(count));
        }
    }

    HPALETTE palette;
    if (l.colors > 0) {
        palette = std::make_unique<TPalette>();
        for (std::int64_t i = 0; i < std::min<std::int64_t>(l.colors, 256); ++i) {
            const std::uint8_t* e = l.table + i * l.entrySize;
            palette->entries.push_back({e[2], e[1], e[0], 0});
        }
    }

    FBits = std::move(bits);
    FWidth = static_cast<int>(h.width);
    FHeight = static_cast<int>(rows);
    FPixelFormat = FormatOf(h);
    FPalette = std::move(palette);
    FBlank = false;
    FLoadedBitCount = h.bitCount;
    stream.SetPosition(l.end);
}

std::vector<std::uint8_t> TBitmap::SaveToBytes() const
{
    const int bits = BitsPerPixel();
    const bool bitFields = FPixelFormat == TPixelFormat::pf16bit;
    const std::vector<TPaletteEntry> table = ColorTable();
    const std::int64_t rowBytes = RowBytes();
    const std::int64_t headerBytes =
        kFileHeaderSize + kInfoHeaderSize + (bitFields ? 12 : 0) + 4 * static_cast<std::int64_t>(table.size());
    const std::int64_t imageBytes = rowBytes * FHeight;

    std::vector<std::uint8_t> out;
    out.reserve(static_cast<std::size_t>(headerBytes + imageBytes));
    auto put16 = [&](std::uint32_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    // File header
    out.push_back('B');
    out.push_back('M');
    put32(static_cast<std::uint32_t>(headerBytes + imageBytes));  // file size
    put32(0);                                                     // reserved
    put32(static_cast<std::uint32_t>(headerBytes));               // offset of the pixels
    // Info header
    put32(kInfoHeaderSize);
    put32(static_cast<std::uint32_t>(FWidth));
    put32(static_cast<std::uint32_t>(FHeight));  // positive: rows bottom-up
    put16(1);                                    // planes
    put16(static_cast<std::uint32_t>(bits));
    put32(bitFields ? BI_BITFIELDS : BI_RGB);
    put32(static_cast<std::uint32_t>(imageBytes));
    put32(2835);                                      // 72 dots an inch, horizontally
    put32(2835);                                      // and vertically
    put32(static_cast<std::uint32_t>(table.size()));  // colours used
    put32(0);                                         // colours important
    if (bitFields) {
        put32(0xF800);
        put32(0x07E0);
        put32(0x001F);
    }
    for (const TPaletteEntry& e : table) {
        out.push_back(e.peBlue);
        out.push_back(e.peGreen);
        out.push_back(e.peRed);
        out.push_back(0);
    }
    for (int y = FHeight - 1; y >= 0; --y) {
        const std::uint8_t* row = FBits.get() + y * rowBytes;
        out.insert(out.end(), row, row + rowBytes);
    }
    return out;
}

void TBitmap::SaveToStream(TMemoryStream& stream) const
{
    const std::vector<std::uint8_t> bytes = SaveToBytes();
    stream.Write(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

SaveOutcome TBitmap::SaveToFile(const std::string& fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    return stream.SaveToFile(fileName);
}

}  // namespace loamgraft
