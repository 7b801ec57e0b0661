// TIFF: the first image of the file, one sample a pixel, in strips or tiles, uncompressed or
// compressed with LZW, Deflate or PackBits, with horizontal or floating-point differences.
// GeoTIFF elevation models name their no-data value in GDAL's own tag. Every offset and count
// the file gives is checked against its length before it is used, and the image's size against
// what memory and the compressed data can hold before anything is allocated.

#include "Formats.h"
#include "ReaderSupport.h"
#include "TiffCodecs.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>

namespace loamgraft::reading {

namespace {

// The numbers TIFF gives its tags. The enum's type is that of the tag in a directory entry, so a
// constant serves directly as a key into FEntries.
enum Tag : std::uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPredictor = 317,
    kTileWidth = 322,
    kTileLength = 323,
    kTileOffsets = 324,
    kTileByteCounts = 325,
    kPlanarConfiguration = 284,
    kExtraSamples = 338,
    kSampleFormat = 339,
    kGdalMetadata = 42112,
    kGdalNoData = 42113,
};

// Values of the compression tag. The enum is unscoped, so its constants compare directly with the
// 64-bit number Layout keeps, which may hold a value not listed here until ReadLayout has checked
// it.
enum Compression : std::uint32_t {
    kNone = 1,
    kLzw = 5,
    kDeflate = 8,
    kPackBits = 32773,
    kOldDeflate = 32946,
    // Not read, but named when refused.
    kOldJpeg = 6,
    kJpeg = 7,
    kLerc = 34887,
    kLzma = 34925,
    kZstd = 50000,
    kWebp = 50001,
};

// One entry of the image file directory, its value or values left where they lie.
struct Entry {
    std::uint16_t type = 0;
    // Values, not bytes: three shorts give 3 here and take 6 bytes.
    std::uint32_t count = 0;
    std::size_t valueAt = 0;  // where the values start in the file
};

// The size of one value of a directory type. Zero marks a type not listed, and ReadDirectory
// leaves such entries out, so for an entry in the map the result is at least 1.
int TypeBytes(std::uint16_t type)
{
    switch (type) {
    case 1:
    case 2:
    case 6:
    case 7: return 1;  // byte, ASCII, signed byte, undefined
    case 3:
    case 8: return 2;  // short, signed short
    case 4:
    case 9:
    case 11:
    case 13: return 4;  // long, signed long, float, IFD
    case 5:
    case 10:
    case 12: return 8;  // rationals, double
    default: return 0;
    }
}

// A view of the file's bytes with an index of its directory. It does not own the bytes, so they
// must outlive it, and ReadDirectory has to run before the tag lookups, which otherwise find every
// tag missing.
class TiffFile {
public:
    // The first letter alone settles the byte order, so the data must not be empty; ReadTiff
    // checks the signature before it constructs one.
    TiffFile(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size), FBig(data[0] == 'M') {}

    bool BigEndian() const { return FBig; }
    // Word and Dword do not check their position: the caller makes sure that 2 or 4 bytes lie
    // there.
    std::uint16_t Word(std::size_t at) const { return FBig ? LoadBigWord(FData + at) : LoadWord(FData + at); }
    std::uint32_t Dword(std::size_t at) const { return FBig ? LoadBigDword(FData + at) : LoadDword(FData + at); }

    // Indexes the first directory: a count, then that many entries of 12 bytes, each a tag (2), a
    // type (2), a number of values (4) and the values or their offset (4). The header reads rely
    // on the 8 bytes HasTiffSignature asks for.
    void ReadDirectory()
    {
        if (Word(2) != 42)
            Refuse(Word(2) == 43 ? "it is a BigTIFF file, which is not read; save it as a plain TIFF (GDAL: "
                                   "-co BIGTIFF=NO), or " +
                                       kExportGrey
                                 : "its header is not that of a TIFF file");
        const std::uint32_t at = Dword(4);
        // The number of entries takes 2 bytes, so FSize - 2 is the last place it can start. An
        // offset below 8 would point into the header itself.
        if (at < 8 || FSize < 2 || at > FSize - 2)
            Refuse("its image directory lies outside the file");
        const std::uint16_t count = Word(at);
        // With the directory at 8 in a file of 40 bytes, 30 are left after the count, room for 30
        // / 12 = 2 whole entries, so a count of 3 is refused.
        if ((FSize - at - 2) / 12 < count)
            Refuse("its image directory runs past the end of the file");
        for (std::uint16_t i = 0; i < count; ++i) {
            const std::size_t e = at + 2 + 12 * std::size_t{i};
            Entry entry;
            entry.type = Word(e + 2);
            entry.count = Dword(e + 4);
            const int bytes = TypeBytes(entry.type);
            // A skipped entry never reaches the map, so its tag behaves as a missing one and the
            // caller's default applies.
            if (bytes == 0 || entry.count == 0)
                continue;  // a type this reader has no use for
            // Multiplied in 64 bits, since a count near 2^32 times 8 bytes does not fit in 32.
            const std::uint64_t total = std::uint64_t{entry.count} * bytes;
            // Values of up to 4 bytes lie in the entry itself, longer ones at the offset it holds:
            // two shorts are at e + 8, three shorts (6 bytes) are elsewhere.
            entry.valueAt = total <= 4 ? e + 8 : Dword(e + 8);
            // The start is compared first so that FSize - valueAt cannot wrap. Numbers and Text
            // read without checks of their own because of this test.
            if (entry.valueAt > FSize || total > FSize - entry.valueAt)
                Refuse("the values of its tag " + std::to_string(Word(e)) + " lie outside the file");
            // emplace keeps an entry already there, so the first of a repeated tag counts.
            FEntries.emplace(Word(e), entry);
        }
    }

    bool Has(Tag tag) const { return FEntries.count(tag) != 0; }

    // The whole-number values of a tag (byte, short or long).
    std::vector<std::uint64_t> Numbers(Tag tag) const
    {
        // An absent tag gives an empty list, which Number turns into its default; a tag of another
        // type is refused rather than taken as absent.
        const auto found = FEntries.find(tag);
        if (found == FEntries.end())
            return {};
        const Entry& e = found->second;
        if (e.type != 1 && e.type != 3 && e.type != 4)
            Refuse("its tag " + std::to_string(tag) + " is not a whole number");
        // ReadDirectory found the values inside the file, so the list has no more elements than
        // the file has bytes.
        std::vector<std::uint64_t> values(e.count);
        const int bytes = TypeBytes(e.type);
        for (std::uint32_t i = 0; i < e.count; ++i) {
            const std::size_t at = e.valueAt + std::size_t{i} * bytes;
            values[i] = bytes == 1 ? FData[at] : bytes == 2 ? Word(at) : Dword(at);
        }
        return values;
    }

    // Of a tag with several values, such as the bits of each channel, the first is taken.
    std::uint64_t Number(Tag tag, std::uint64_t otherwise) const
    {
        const auto values = Numbers(tag);
        return values.empty() ? otherwise : values.front();
    }

    std::optional<std::string> Text(Tag tag) const
    {
        const auto found = FEntries.find(tag);
        if (found == FEntries.end() || found->second.type != 2)
            return std::nullopt;
        const char* text = reinterpret_cast<const char*>(FData + found->second.valueAt);
        // strnlen stops at the first zero byte or at the entry's count, so text without a closing
        // zero is not read past its end.
        return std::string(text, strnlen(text, found->second.count));
    }

    // Unchecked, like Word: ReadPieces tests the offsets that DecodePiece later passes here.
    const std::uint8_t* At(std::size_t offset) const { return FData + offset; }
    std::size_t Size() const { return FSize; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    bool FBig;
    std::map<std::uint16_t, Entry> FEntries;
};

// How the samples are stored, checked once before any is decoded.
struct Layout {
    std::uint32_t width = 0, height = 0;
    int bytes = 0;     // a sample's
    int channels = 1;  // samples a pixel: grey, grey and alpha, RGB, RGBA (the first taken)
    bool rgb = false;  // whose three colour channels must agree
    SampleKind kind = SampleKind::Unsigned;
    std::uint64_t compression = kNone;
    std::uint64_t predictor = 1;
    bool whiteIsZero = false;
    bool tiled = false;
    std::uint32_t pieceWidth = 0, pieceHeight = 0;  // a strip is the image's width wide
    std::uint32_t across = 0, down = 0;             // pieces in a row of pieces, rows of pieces
    // In reading order, left to right and then down. Entries beyond `across` x `down` are not
    // used.
    std::vector<std::uint64_t> offsets, byteCounts;
    std::uint64_t storedBytes = 0;  // of all pieces together
};

// The most bytes one byte of a piece gives, by its compression.
std::int64_t RatioOf(std::uint64_t compression)
{
    switch (compression) {
    case kNone: return kRawRatio;
    case kPackBits: return kPackBitsRatio;
    case kLzw: return kLzwRatio;
    // Stands for both Deflate numbers: ReadLayout has refused the unreadable compressions before
    // ReadPieces asks for a ratio.
    default: return kDeflateRatio;
    }
}

// Serves the refusals as well as the field's layout text, so it also names compressions that
// cannot be read.
std::string CompressionText(std::uint64_t compression)
{
    switch (compression) {
    case kNone: return "uncompressed";
    case kLzw: return "LZW";
    case kDeflate:
    case kOldDeflate: return "Deflate";
    case kPackBits: return "PackBits";
    case kOldJpeg:
    case kJpeg: return "JPEG compression";
    case kLerc: return "LERC compression";
    case kLzma: return "LZMA compression";
    case kZstd: return "ZSTD compression";
    case kWebp: return "WebP compression";
    default: return "compression " + std::to_string(compression);
    }
}

// Turns the tags about samples into channels, kind and bytes, and refuses what SampleOf and
// DecodePiece have no case for.
void ReadSampleType(const TiffFile& file, Layout& layout)
{
    const std::uint64_t samples = file.Number(kSamplesPerPixel, 1);
    const std::uint64_t photometric = file.Number(kPhotometric, 1);
    // Grey takes one sample and may carry alpha; RGB takes three, with or without alpha, and is
    // a height field when its channels agree (checked as they are decoded).
    layout.rgb = photometric == 2;
    // Photometric 0 and 1 (grey) pass with 1 or 2 samples, 2 (RGB) with 3 or 4. A grey file with 3
    // samples is refused for its count, photometric 3 for being a colour picture.
    if (photometric > 2 || (photometric <= 1 && samples > 2) || (layout.rgb && (samples < 3 || samples > 4)) ||
        samples == 0)
        Refuse(photometric > 2 ? "it is a colour picture (photometric interpretation " + std::to_string(photometric) +
                                     "); a height field is a greyscale one: " + kExportGrey
                               : "it holds " + std::to_string(samples) + " samples a pixel, where " +
                                     (layout.rgb ? "RGB takes 3 or 4" : "grey takes 1, or 2 with alpha"));
    // The arrangement matters only with more than one sample; DecodePiece expects the channels of
    // a pixel side by side.
    if (samples > 1 && file.Number(kPlanarConfiguration, 1) != 1)
        Refuse("its " + std::to_string(samples) + " samples a pixel lie in separate planes, which are not read");
    layout.channels = static_cast<int>(samples);
    layout.whiteIsZero = photometric == 0 && file.Has(kPhotometric);
    // Without the tag the depth is 1 bit, which the checks below refuse.
    const auto bits = file.Number(kBitsPerSample, 1);
    const auto format = file.Number(kSampleFormat, 1);
    if (format == 3) {
        if (bits != 32 && bits != 64)
            Refuse(std::to_string(bits) + "-bit floating-point samples are not read (32 and 64 are)");
        layout.kind = SampleKind::Float;
    } else if (format == 1 || format == 2) {
        if (bits != 8 && bits != 16 && bits != 32)
            Refuse(std::to_string(bits) + "-bit samples are not read (8, 16 and 32 are)");
        layout.kind = format == 2 ? SampleKind::Signed : SampleKind::Unsigned;
    } else {
        Refuse("its sample format " + std::to_string(format) + " is not read");
    }
    // Only 8, 16, 32 and 64 get this far, so the division leaves no remainder.
    layout.bytes = static_cast<int>(bits / 8);
}

// Works out the grid of strips or tiles, then checks that each piece lies in the file and that
// together they can hold the image. The sides, sample size, channels and compression in `layout`
// must be set before the call.
void ReadPieces(const TiffFile& file, Layout& layout)
{
    layout.tiled = file.Has(kTileWidth) || file.Has(kTileOffsets);
    if (layout.tiled) {
        layout.pieceWidth = static_cast<std::uint32_t>(std::min<std::uint64_t>(file.Number(kTileWidth, 0), kMaxSide));
        layout.pieceHeight = static_cast<std::uint32_t>(std::min<std::uint64_t>(file.Number(kTileLength, 0), kMaxSide));
        // A zero here would become a divisor when the grid is worked out.
        if (layout.pieceWidth == 0 || layout.pieceHeight == 0)
            Refuse("its tiles have no size");
        layout.offsets = file.Numbers(kTileOffsets);
        layout.byteCounts = file.Numbers(kTileByteCounts);
    } else {
        layout.pieceWidth = layout.width;
        // Without the tag the whole image is one strip. A file may say the same with a huge number
        // such as 2^32 - 1, which the clamp brings down to the height; 0 becomes 1, so it can be
        // divided by.
        const std::uint64_t rows = file.Number(kRowsPerStrip, layout.height);
        layout.pieceHeight = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(rows, 1, layout.height));
        layout.offsets = file.Numbers(kStripOffsets);
        layout.byteCounts = file.Numbers(kStripByteCounts);
    }
    // Rounded up so that a partly filled piece at the edge counts: a width of 1000 in tiles of 256
    // gives (1000 + 255) / 256 = 4 across, the last with 232 columns in use.
    layout.across = (layout.width + layout.pieceWidth - 1) / layout.pieceWidth;
    layout.down = (layout.height + layout.pieceHeight - 1) / layout.pieceHeight;
    const std::uint64_t pieces = std::uint64_t{layout.across} * layout.down;
    const char* what = layout.tiled ? "tiles" : "strips";
    // More offsets than needed are accepted; fewer would have DecodePiece read past the end of the
    // list.
    if (layout.offsets.size() < pieces)
        Refuse("it names " + std::to_string(layout.offsets.size()) + " " + what + " where its size needs " +
               std::to_string(pieces));
    const std::uint64_t pieceBytes =
        std::uint64_t{layout.pieceWidth} * layout.pieceHeight * layout.bytes * layout.channels;
    // Without counts an uncompressed piece is as long as its samples.
    if (layout.byteCounts.empty() && layout.compression == kNone)
        layout.byteCounts.assign(pieces, pieceBytes);
    if (layout.byteCounts.size() < pieces)
        Refuse("it gives the length of " + std::to_string(layout.byteCounts.size()) + " " + what + " where it has " +
               std::to_string(pieces));
    // DecodePiece holds one whole decoded piece in a buffer besides the field, so a piece may take
    // at most a quarter of MaxBlockBytes().
    if (pieceBytes > static_cast<std::uint64_t>(MaxBlockBytes() / 4))
        Refuse("its " + std::string(what) + " of " + SizeText(layout.pieceWidth, layout.pieceHeight) +
               " samples are too large to be held in memory");
    std::uint64_t stored = 0;
    for (std::uint64_t i = 0; i < pieces; ++i) {
        // The offset is tested first so that the subtraction cannot wrap. DecodePiece takes the
        // pointer and length of each piece from these lists without testing them again.
        if (layout.offsets[i] > file.Size() || layout.byteCounts[i] > file.Size() - layout.offsets[i])
            Refuse(std::string(layout.tiled ? "its tile " : "its strip ") + std::to_string(i) +
                   " runs past the end of the file");
        stored += layout.byteCounts[i];
    }
    layout.storedBytes = stored;
    // No compression gives more than so many bytes from one: a file whose header promises more
    // samples than its data can hold is refused before the memory for them is asked for.
    const std::uint64_t ratio = RatioOf(layout.compression);
    // Counts the image's own pixels, not the padding of tiles that reach past its edge.
    const std::uint64_t needed = std::uint64_t{layout.width} * layout.height * layout.bytes * layout.channels;
    // The division rounds up: with a ratio of 128, 1000 bytes of samples need at least (1000 +
    // 127) / 128 = 8 stored bytes.
    if (stored < (needed + ratio - 1) / ratio)
        Refuse("its data, " + std::to_string(stored) + " bytes, cannot hold " + SizeText(layout.width, layout.height) +
               " samples");
}

Layout ReadLayout(const TiffFile& file)
{
    Layout layout;
    const auto width = file.Number(kImageWidth, 0), height = file.Number(kImageLength, 0);
    // Zero sides must not get past this point: ReadPieces divides by a strip's width and clamps
    // its rows between 1 and the height.
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide)
        CheckSides(static_cast<std::int64_t>(width), static_cast<std::int64_t>(height));
    layout.width = static_cast<std::uint32_t>(width);
    layout.height = static_cast<std::uint32_t>(height);
    ReadSampleType(file, layout);
    layout.compression = file.Number(kCompression, kNone);
    if (layout.compression != kNone && layout.compression != kLzw && layout.compression != kDeflate &&
        layout.compression != kOldDeflate && layout.compression != kPackBits)
        Refuse(CompressionText(layout.compression) +
               " is not read (uncompressed, LZW, Deflate and PackBits are): save the TIFF with one of those (GDAL: "
               "-co COMPRESS=DEFLATE)" +
               (layout.compression == kJpeg || layout.compression == kOldJpeg
                    ? "; JPEG's lossy compression leaves blocks and ripples in the terrain"
                    : ""));
    // DecodePiece acts on 2 and 3 alone; the default of 1 leaves the samples as they were stored.
    layout.predictor = file.Number(kPredictor, 1);
    if (layout.predictor > 3 || (layout.predictor == 3 && layout.kind != SampleKind::Float))
        Refuse("predictor " + std::to_string(layout.predictor) + " is not read for these samples");
    // Comes last because it needs the sample size, the channels and the compression found above.
    ReadPieces(file, layout);
    return layout;
}

// A sample's bytes, in the order `big` tells, as a float.
float SampleOf(const std::uint8_t* p, const Layout& layout, bool big)
{
    // Gathers the bytes from the most significant down, whatever the machine's own order. The
    // bytes 12 34 (hex) give 0x1234 when `big` is set and 0x3412 when it is not.
    std::uint64_t v = 0;
    for (int k = 0; k < layout.bytes; ++k)
        v = (v << 8) | p[big ? k : layout.bytes - 1 - k];
    switch (layout.kind) {
    // A float holds whole numbers exactly up to 2^24, so larger 32-bit samples are rounded:
    // 16777217 becomes 16777216.
    case SampleKind::Unsigned: return static_cast<float>(v);
    case SampleKind::Signed:
        // The cast to the sample's own width brings back the sign: the two bytes 0xFFFE become -2,
        // where the bare value would be 65534.
        return layout.bytes == 1   ? static_cast<std::int8_t>(v)
               : layout.bytes == 2 ? static_cast<std::int16_t>(v)
                                   : static_cast<float>(static_cast<std::int32_t>(v));
    case SampleKind::Float:
        // The bits are reinterpreted, not converted; a 64-bit sample is then narrowed to float and
        // loses precision.
        return layout.bytes == 4 ? std::bit_cast<float>(static_cast<std::uint32_t>(v))
                                 : static_cast<float>(std::bit_cast<double>(v));
    }
    return 0;
}

// One strip or tile: decompressed, its differences undone, its samples stored in the field.
void DecodePiece(const TiffFile& file, const Layout& layout, std::uint32_t index, std::vector<std::uint8_t>& buffer,
                 HeightField& field)
{
    // Pieces are numbered along a row of pieces first. With 4 across and tiles of 256 x 256, tile
    // 5 starts at column 256 and row 256.
    const std::uint32_t left = (index % layout.across) * layout.pieceWidth;
    const std::uint32_t top = (index / layout.across) * layout.pieceHeight;
    // A tile is always whole; the last strip holds only the rows that are left.
    const std::uint32_t rows = layout.tiled ? layout.pieceHeight : std::min(layout.pieceHeight, layout.height - top);
    const std::size_t pixelBytes = std::size_t{static_cast<unsigned>(layout.bytes)} * layout.channels;
    const std::size_t rowBytes = std::size_t{layout.pieceWidth} * pixelBytes;
    const std::size_t size = rowBytes * rows;
    // The buffer is the caller's and passes from piece to piece, so its memory can be used again.
    buffer.resize(size);
    const std::uint8_t* in = file.At(layout.offsets[index]);
    const auto stored = static_cast<std::size_t>(layout.byteCounts[index]);
    bool whole = false;
    switch (layout.compression) {
    case kNone:
        // A piece may be longer than its samples, and the surplus is ignored; a shorter one is
        // refused below without being copied.
        whole = stored >= size;
        if (whole)
            std::memcpy(buffer.data(), in, size);
        break;
    case kLzw: whole = tiff::DecodeLzw(in, stored, buffer.data(), size); break;
    case kPackBits: whole = tiff::DecodePackBits(in, stored, buffer.data(), size); break;
    default: whole = tiff::DecodeDeflate(in, stored, buffer.data(), size); break;
    }
    if (!whole)
        Refuse(std::string(layout.tiled ? "tile " : "strip ") + std::to_string(index) + " holds less than its " +
               std::to_string(size) + " bytes of samples (" + CompressionText(layout.compression) + ")");
    bool big = file.BigEndian();
    // The differences run over the full width of a tile, padding included, so they are undone over
    // all of it before the columns outside the image are dropped. Each row starts afresh.
    for (std::uint32_t r = 0; r < rows; ++r) {
        std::uint8_t* row = buffer.data() + r * rowBytes;
        if (layout.predictor == 2)
            tiff::UndoHorizontalDifferences(row, layout.pieceWidth, layout.bytes, big, layout.channels);
        else if (layout.predictor == 3)
            tiff::UndoFloatingPointDifferences(row, layout.pieceWidth, layout.bytes, layout.channels);
    }
    // NOTE: the planes of floating-point differences run from the most significant byte of a
    // sample in the little-endian order of the machines that write them; a big-endian file's
    // samples are swapped into that order first, so its planes run from the least significant.
    if (layout.predictor == 3)
        big = !file.BigEndian();
    // Leaves out the padding at the right edge: in an image 1000 wide, a tile starting at column
    // 768 gives min(256, 232) = 232 columns. The loop's second condition does the same at the
    // bottom.
    const std::uint32_t columns = std::min(layout.pieceWidth, layout.width - left);
    for (std::uint32_t r = 0; r < rows && top + r < layout.height; ++r) {
        const std::uint8_t* row = buffer.data() + r * rowBytes;
        float* out = field.samples.data() + field.Index(static_cast<int>(top + r), static_cast<int>(left));
        for (std::uint32_t x = 0; x < columns; ++x) {
            const std::uint8_t* pixel = row + std::size_t{x} * pixelBytes;
            out[x] = SampleOf(pixel, layout, big);
            // The second and third channels must equal the first exactly, since only the first is
            // kept. A fourth sample, alpha, is not looked at.
            if (layout.rgb && (SampleOf(pixel + layout.bytes, layout, big) != out[x] ||
                               SampleOf(pixel + 2 * layout.bytes, layout, big) != out[x]))
                Refuse("it is a colour picture whose channels differ (row " + std::to_string(top + r) + ", column " +
                       std::to_string(left + x) + "); a height field is grey: " + kExportGrey);
        }
    }
}

// The no-data value, or nothing when the tag is missing, blank or not wholly a number. Blanks
// around the number are allowed.
std::optional<double> NoDataOf(const TiffFile& file)
{
    std::optional<std::string> text = file.Text(kGdalNoData);
    if (!text)
        return std::nullopt;
    std::size_t start = text->find_first_not_of(" \t");
    if (start == std::string::npos)
        return std::nullopt;
    const char* begin = text->data() + start;
    const char* end = text->data() + text->size();
    while (end > begin && (end[-1] == ' ' || end[-1] == '\t'))
        --end;
    // std::from_chars does not accept a leading plus sign.
    if (*begin == '+')
        ++begin;
    double value = 0;
    const auto parsed = std::from_chars(begin, end, value);
    // Requiring the parse to reach the end turns away text such as "-9999 m" instead of taking the
    // -9999.
    if (parsed.ec != std::errc() || parsed.ptr != end)
        return std::nullopt;
    return value;
}

// GDAL's scale and offset of the first band, from its metadata tag: XML of the form
// <GDALMetadata><Item name="SCALE" sample="0" role="scale">0.1</Item>...</GDALMetadata>.
std::optional<ValueScale> ValueScaleOf(const TiffFile& file)
{
    const std::optional<std::string> xml = file.Text(kGdalMetadata);
    if (!xml)
        return std::nullopt;
    std::optional<double> scale, offset;
    // Each search resumes 5 characters on, past the "<Item" just found, so the loop moves forward
    // even when an item is skipped.
    for (std::size_t at = xml->find("<Item"); at != std::string::npos; at = xml->find("<Item", at + 5)) {
        const std::size_t close = xml->find('>', at);
        const std::size_t end = xml->find("</Item>", at);
        // An item without its end stops the search, but a scale or offset found earlier still
        // counts.
        if (close == std::string::npos || end == std::string::npos || end < close)
            break;
        const std::string attributes = xml->substr(at, close - at);
        // Other bands have values of their own; only those of sample 0 belong to the samples read.
        if (attributes.find("sample=\"0\"") == std::string::npos)
            continue;
        const std::string text = xml->substr(close + 1, end - close - 1);
        double value = 0;
        const char* begin = text.data() + (text.rfind('+', 0) == 0 ? 1 : 0);
        const auto parsed = std::from_chars(begin, text.data() + text.size(), value);
        // The text must be a finite number from end to end. Blanks are not trimmed here, so an
        // item with any around its number is passed over.
        if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(value))
            continue;
        if (attributes.find("role=\"scale\"") != std::string::npos)
            scale = value;
        else if (attributes.find("role=\"offset\"") != std::string::npos)
            offset = value;
    }
    // Scale 1 with offset 0 would change nothing, and scale 0 would flatten the field to a single
    // height. Either one may be missing: an offset of 100 alone is used with scale 1.
    if ((!scale && !offset) || (scale.value_or(1) == 1 && offset.value_or(0) == 0) || scale.value_or(1) == 0)
        return std::nullopt;
    return ValueScale{scale.value_or(1), offset.value_or(0)};
}

// The samples in the file's real units: scale x stored + offset, voids left as they are.
void ApplyValueScale(const ValueScale& scale, HeightField& field)
{
    HeightSource& source = field.source;
    for (std::size_t i = 0; i < field.samples.size(); ++i)
        if (!field.IsVoid(i))
            field.samples[i] = static_cast<float>(scale.scale * field.samples[i] + scale.offset);
    // A negative scale swaps the ends: with scale -1 and offset 100, the range 10 to 60 becomes 90
    // and 40, stored as 40 to 90.
    const double low = scale.scale * source.min + scale.offset, high = scale.scale * source.max + scale.offset;
    source.min = std::min(low, high);
    source.max = std::max(low, high);
    // Kept in the same units as the scaled samples and range.
    if (source.noDataValue)
        source.noDataValue = scale.scale * *source.noDataValue + scale.offset;
    source.valueScale = scale;
    // The limit of the stored integer type says nothing about scaled values, so they get the 1
    // that FullScaleOf gives to floats.
    source.fullScale = 1;
    source.layout += ", scale " + NumberText(scale.scale) + ", offset " + NumberText(scale.offset);
}

// The largest value the integer type holds: 65535 for 16 bits unsigned, 32767 for 16 bits signed,
// whose sign takes one bit.
double FullScaleOf(const Layout& layout)
{
    if (layout.kind == SampleKind::Float)
        return 1;
    const int bits = 8 * layout.bytes - (layout.kind == SampleKind::Signed ? 1 : 0);
    return std::ldexp(1.0, bits) - 1;
}

}  // namespace

// Accepts '+' (43, BigTIFF) beside '*' (42) so that such a file reaches ReadDirectory, which
// refuses it with advice on how to save it. The 8 bytes cover the whole header of a plain TIFF.
bool HasTiffSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= 8 && ((data[0] == 'I' && data[1] == 'I' && data[2] == '*' && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == '*') ||
                         (data[0] == 'I' && data[1] == 'I' && data[2] == '+' && data[3] == 0) ||
                         (data[0] == 'M' && data[1] == 'M' && data[2] == 0 && data[3] == '+'));
}

// Decodes in a fixed order: signature, directory, layout, then the field and its pieces. Each
// stage relies on the checks of the one before.
HeightField ReadTiff(const std::uint8_t* data, std::size_t size)
{
    if (!HasTiffSignature(data, size))
        Refuse("it does not start as a TIFF file does");
    TiffFile file(data, size);
    file.ReadDirectory();
    const Layout layout = ReadLayout(file);
    // Asked for only after ReadLayout has accepted the header, so a file refused there costs no
    // memory for its samples.
    HeightField field = NewField(layout.width, layout.height, "TIFF",
                                 {static_cast<std::int64_t>(layout.storedBytes), static_cast<double>(layout.bytes),
                                  RatioOf(layout.compression)});
    std::vector<std::uint8_t> buffer;
    // The product fits in 32 bits: ReadPieces made sure that it is no more than the number of
    // offsets, which came from a 32-bit count.
    for (std::uint32_t i = 0; i < layout.across * layout.down; ++i)
        DecodePiece(file, layout, i, buffer, field);
    HeightSource& source = field.source;
    source.kind = layout.kind;
    source.bits = 8 * layout.bytes;
    source.byteOrder = layout.bytes == 1 ? ByteOrder::None : file.BigEndian() ? ByteOrder::Big : ByteOrder::Little;
    source.fullScale = FullScaleOf(layout);
    // Builds a description such as "Deflate, predictor 2, strips of 16 rows", to which the steps
    // below may add.
    source.layout = CompressionText(layout.compression) +
                    (layout.predictor > 1 ? ", predictor " + std::to_string(layout.predictor) : std::string()) +
                    (layout.tiled ? ", tiles " + SizeText(layout.pieceWidth, layout.pieceHeight)
                                  : ", strips of " + std::to_string(layout.pieceHeight) + " rows");
    // Each sample is mirrored within its type's range: in 8 bits, 0 becomes 255 and 200 becomes
    // 55.
    if (layout.whiteIsZero && layout.kind == SampleKind::Unsigned) {
        // White is zero: the brightest pixel is the lowest point.
        for (float& v : field.samples)
            v = static_cast<float>(source.fullScale - v);
        source.layout += ", white is zero";
    }
    if (layout.channels > 1)
        source.layout +=
            layout.rgb ? std::string(layout.channels == 4 ? ", RGBA" : ", RGB") + ": three equal channels read as grey"
                       : ", grey and alpha: the grey taken";
    source.noDataValue = NoDataOf(file);
    Summarise(field);
    // The no-data value is in stored units: the voids are marked before the samples are scaled.
    if (const std::optional<ValueScale> scale = ValueScaleOf(file))
        ApplyValueScale(*scale, field);
    return field;
}

}  // namespace loamgraft::reading
