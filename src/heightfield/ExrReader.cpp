// OpenEXR: one part of scan lines or tiles (the first level of a mipmapped file), channels of
// half, float or 32-bit whole numbers, uncompressed or compressed with RLE, ZIPS, ZIP, PIZ or
// PXR24. One channel is read: the only one, the one the user names, Y, or R where G and B are
// missing or the same; the rest of a block is decoded only to be stepped over. Every offset
// and length is checked against the file, and the image's size against what its bytes can
// hold, before anything is allocated.

#include "ExrCodecs.h"
#include "Formats.h"
#include "ReaderSupport.h"

#include "platform/bytes/Memory.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace loamgraft::reading {

namespace {

using exr::PixelType;

// Kept as bytes in file order, so the comparison does not depend on how the machine orders a word.
// ParseHeader and HasExrSignature share it.
constexpr std::uint8_t kMagic[] = {0x76, 0x2F, 0x31, 0x01};
// The numbers are those the compression attribute stores. kPxr24 is the highest one read and
// ParseHeader refuses anything above it, so a new codec needs that bound moved as well as cases in
// RatioOf, LinesPerBlock and ExrImage::Decode.
enum Compression : std::uint8_t { kNone = 0, kRle = 1, kZips = 2, kZip = 3, kPiz = 4, kPxr24 = 5 };

// The most bytes of samples one stored byte gives, by compression: PIZ's runs give at most 512
// bytes for 10 bits, and PXR24 widens each 3 bytes that zlib gives of a float to 4.
std::int64_t RatioOf(int compression)
{
    switch (compression) {
    case kNone: return kRawRatio;
    case kRle: return kPackBitsRatio;
    // The widening from 3 bytes to 4 is a factor of 4/3, taken here as 2 to stay a whole number
    // that is not too small.
    case kPxr24: return 2 * kDeflateRatio;
    default: return kDeflateRatio;
    }
}

struct Channel {
    std::string name;
    PixelType type = PixelType::Half;
    std::int32_t xSampling = 1, ySampling = 1;
};

// What ParseHeader gathers from the attributes. Empty channels, a compression of -1 and a false
// haveWindow mean the attribute was not met, which ParseHeader tests once the list has ended.
struct ExrHeader {
    std::vector<Channel> channels;
    int compression = -1;
    bool haveWindow = false;
    std::int64_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool tiled = false;
    std::uint32_t tileWidth = 0, tileHeight = 0;
    int levelMode = 0;
    std::size_t end = 0;  // where the offset table starts

    // Both corners belong to the window, so x0 = -5 and x1 = 4 give 10 samples. The corners are
    // 32-bit in the file but held in 64 bits, because the difference of two of them can exceed 32
    // bits. A window whose corners are the wrong way round gives zero or less, which ReadExr
    // tests.
    std::int64_t Width() const { return x1 - x0 + 1; }
    std::int64_t Height() const { return y1 - y0 + 1; }
};

std::string CompressionName(int compression)
{
    // Indexed by the compression number, so the order matters. The names after PXR24 serve only
    // the message that refuses them.
    static const char* const kNames[] = {"uncompressed", "RLE", "ZIPS", "ZIP",  "PIZ",
                                         "PXR24",        "B44", "B44A", "DWAA", "DWAB"};
    return compression >= 0 && compression < 10 ? kNames[compression] : "compression " + std::to_string(compression);
}

// How many lines share one entry of the offset table in a file of scan lines; the last block may
// hold fewer. An image of 100 lines under ZIP has 7 blocks, the last of 4 lines.
int LinesPerBlock(int compression)
{
    switch (compression) {
    case kZip:
    case kPxr24: return 16;
    case kPiz: return 32;
    default: return 1;
    }
}

// A bounded reader of the header's fields.
class HeaderCursor {
public:
    // The position must not lie beyond the size, since what is left is computed as an unsigned
    // FSize - FAt. Text and Take both keep this true, and ParseHeader starts at 8 only after
    // seeing that 8 bytes exist.
    HeaderCursor(const std::uint8_t* data, std::size_t size, std::size_t at) : FData(data), FSize(size), FAt(at) {}

    // Reads up to a zero byte and steps past it. An empty string is a valid result, and it is how
    // the list of attributes and the list of channels each end. With nothing left, the search
    // covers no bytes and the header is refused.
    std::string Text(const std::string& what)
    {
        const void* zero = std::memchr(FData + FAt, 0, FSize - FAt);
        if (!zero)
            Refuse("its header ends inside " + what);
        const auto end = static_cast<const std::uint8_t*>(zero);
        std::string text(reinterpret_cast<const char*>(FData + FAt), reinterpret_cast<const char*>(end));
        FAt = static_cast<std::size_t>(end - FData) + 1;
        return text;
    }
    const std::uint8_t* Take(std::size_t bytes, const std::string& what)
    {
        // Compares with what is left instead of adding to FAt, so a huge length from the file
        // cannot wrap round and pass.
        if (FSize - FAt < bytes)
            Refuse("its header ends inside " + what);
        const std::uint8_t* p = FData + FAt;
        FAt += bytes;
        return p;
    }
    std::size_t At() const { return FAt; }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt;
};

// Walks the value of the channel list with a cursor of its own, so a damaged list cannot run on
// into the next attribute. Each entry is a name with its zero byte, then 16 bytes: the type at 0
// and the samplings at 8 and 12. An empty name ends the list, and a list with no entries comes
// back empty for ParseHeader to refuse.
std::vector<Channel> ParseChannels(const std::uint8_t* p, std::size_t size)
{
    std::vector<Channel> channels;
    HeaderCursor cursor(p, size, 0);
    for (;;) {
        Channel channel;
        channel.name = cursor.Text("its list of channels");
        if (channel.name.empty())
            return channels;
        const std::uint8_t* fields = cursor.Take(16, "its list of channels");
        const std::uint32_t type = LoadDword(fields);
        // Tested before the cast, so that a PixelType is one of its three values; the switch in
        // ExrImage::Store has no default.
        if (type > 2)
            Refuse("its channel " + channel.name + " has the pixel type " + std::to_string(type) +
                   ", which is none of uint, half and float");
        channel.type = static_cast<PixelType>(type);
        channel.xSampling = LoadInt32(fields + 8);
        channel.ySampling = LoadInt32(fields + 12);
        // Everything after this counts on each channel having the same number of samples a line
        // and the same lines, as BlockShape does.
        if (channel.xSampling != 1 || channel.ySampling != 1)
            Refuse("its channel " + channel.name + " is subsampled (" + std::to_string(channel.xSampling) + " x " +
                   std::to_string(channel.ySampling) + "), which is not read");
        channels.push_back(channel);
    }
}

// Takes the attributes the reader needs and passes over the others. One with an unexpected type or
// too few bytes is passed over too, and then counts as absent in ParseHeader's tests. If an
// attribute is repeated, the last one wins.
void ParseAttribute(const std::string& name, const std::string& type, const std::uint8_t* value, std::size_t size,
                    ExrHeader& header)
{
    if (name == "channels" && type == "chlist") {
        header.channels = ParseChannels(value, size);
    } else if (name == "compression" && type == "compression" && size >= 1) {
        header.compression = value[0];
    } else if (name == "dataWindow" && type == "box2i" && size >= 16) {
        header.haveWindow = true;
        header.x0 = LoadInt32(value);
        header.y0 = LoadInt32(value + 4);
        header.x1 = LoadInt32(value + 8);
        header.y1 = LoadInt32(value + 12);
    } else if (name == "tiles" && type == "tiledesc" && size >= 9) {
        header.tileWidth = LoadDword(value);
        header.tileHeight = LoadDword(value + 4);
        // The low four bits hold the level mode: 0 is a single level, 1 a mipmap, 2 a ripmap. The
        // high four say how the sizes of smaller levels are rounded, which does not matter when
        // only the first level is read.
        header.levelMode = value[8] & 0x0F;
    }
}

// Checks the signature, the version and its flags, then reads attributes until an empty name. A
// header that is returned has at least one channel, a compression from 0 to 5 and, if tiled, tiles
// with a size. The data window has been seen, but its sides are still unchecked.
ExrHeader ParseHeader(const std::uint8_t* data, std::size_t size)
{
    if (size < 8 || std::memcmp(data, kMagic, 4) != 0)
        Refuse("it does not start as an OpenEXR file does");
    const std::uint32_t version = LoadDword(data + 4);
    // The low byte is the version number and the bits above it are flags: 0x200 for tiles, 0x800
    // for deep data, 0x1000 for several parts.
    if ((version & 0xFF) != 2)
        Refuse("it is of OpenEXR version " + std::to_string(version & 0xFF) + "; version 2 is read");
    if (version & 0x1000)
        Refuse("it holds several parts; an OpenEXR file of one part is read");
    if (version & 0x800)
        Refuse("it holds deep data; an OpenEXR file of flat images is read");
    ExrHeader header;
    header.tiled = (version & 0x200) != 0;
    HeaderCursor cursor(data, size, 8);
    for (;;) {
        const std::string name = cursor.Text("an attribute's name");
        if (name.empty())
            break;
        const std::string type = cursor.Text("the type of its attribute " + name);
        // Made unsigned, so that a negative length becomes a very large one (-1 becomes
        // 4294967295) and meets the bounds test in Take.
        const auto length = static_cast<std::uint32_t>(LoadInt32(cursor.Take(4, "its attribute " + name)));
        const std::uint8_t* value = cursor.Take(length, "its attribute " + name);
        ParseAttribute(name, type, value, length, header);
    }
    header.end = cursor.At();
    if (header.channels.empty())
        Refuse("its header names no channels");
    if (!header.haveWindow)
        Refuse("its header has no data window");
    if (header.compression < 0)
        Refuse("its header names no compression");
    if (header.compression > kPxr24)
        Refuse("it is compressed with " + CompressionName(header.compression) +
               ", which is not read (uncompressed, RLE, ZIPS, ZIP, PIZ and PXR24 are); export it with ZIP or PIZ");
    if (header.tiled && (header.tileWidth == 0 || header.tileHeight == 0))
        Refuse("its tiles have no size");
    if (header.tiled && header.levelMode > 2)
        Refuse("its tiles have the level mode " + std::to_string(header.levelMode) + ", which is not read");
    return header;
}

std::string ChannelList(const ExrHeader& header)
{
    std::string list;
    for (const Channel& c : header.channels)
        list += (list.empty() ? "" : ", ") + c.name;
    return list;
}

// The index of the first channel with exactly this name, case included, or -1.
int ChannelNamed(const ExrHeader& header, const std::string& name)
{
    for (std::size_t i = 0; i < header.channels.size(); ++i)
        if (header.channels[i].name == name)
            return static_cast<int>(i);
    return -1;
}

// The channels to read: the one taken first, then any it must equal (G and B beside R).
std::vector<int> ChooseChannels(const ExrHeader& header, const std::optional<std::string>& wanted)
{
    const std::string hint = "; loamgraft-cli takes one with --channel NAME";
    // A named channel is returned alone, so nothing is compared with it and one channel of a
    // colour picture can be read. Each path returns at least one index into header.channels, which
    // ReadExr relies on.
    if (wanted) {
        const int i = ChannelNamed(header, *wanted);
        if (i < 0)
            Refuse("it has no channel " + *wanted + " (its channels: " + ChannelList(header) + ")");
        return {i};
    }
    if (header.channels.size() == 1)
        return {0};
    if (const int y = ChannelNamed(header, "Y"); y >= 0)
        return {y};
    if (const int r = ChannelNamed(header, "R"); r >= 0) {
        std::vector<int> taken = {r};
        // A missing G or B is simply not compared, and other channels beside R, such as A, are
        // ignored.
        for (const char* other : {"G", "B"})
            if (const int i = ChannelNamed(header, other); i >= 0)
                taken.push_back(i);
        return taken;
    }
    Refuse("it holds the channels " + ChannelList(header) + " and none is Y or R" + hint);
}

// One block of lines or one tile: where it lies in the image and where its bytes are.
struct Block {
    std::int64_t left = 0, top = 0;  // in samples from the data window's corner
    std::size_t width = 0, lines = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
};

class ExrImage {
public:
    // Works out the bytes of a pixel over all channels and the grid of blocks. The header is kept
    // by reference and must outlive the image.
    ExrImage(const std::uint8_t* data, std::size_t size, const ExrHeader& header)
        : FData(data), FSize(size), FHeader(header)
    {
        std::size_t lineBytes = 0;
        for (const Channel& c : header.channels) {
            FShape.channels.push_back(c.type);
            lineBytes += static_cast<std::size_t>(exr::PixelBytes(c.type));
        }
        FSampleBytes = lineBytes;
        if (header.tiled) {
            // Divides rounding up, so a partial tile at the edge counts: a width of 1000 with
            // tiles of 256 gives 1255 / 256 = 4 tiles across. ParseHeader has already refused tile
            // sides of zero.
            FAcross = (header.Width() + header.tileWidth - 1) / header.tileWidth;
            FDown = (header.Height() + header.tileHeight - 1) / header.tileHeight;
        } else {
            FAcross = 1;
            FDown = (header.Height() + LinesPerBlock(header.compression) - 1) / LinesPerBlock(header.compression);
        }
    }

    std::int64_t Blocks() const { return FAcross * FDown; }

    // The fewest bytes the blocks take.
    void CheckSize() const
    {
        const std::uint64_t blocks = static_cast<std::uint64_t>(Blocks());
        // Each block needs 8 bytes in the offset table and a head before its data: 20 bytes for a
        // tile (its column, row, two level numbers and size), 8 for lines (first line and size).
        // Ten blocks of lines need at least 160 bytes.
        const std::uint64_t least = blocks * (8 + (FHeader.tiled ? 20 : 8));
        if (least > FSize - FHeader.end)
            Refuse("its " + std::to_string(blocks) + (FHeader.tiled ? " tiles" : " blocks of lines") +
                   " take at least " + std::to_string(least) + " bytes, where " + std::to_string(FSize - FHeader.end) +
                   " follow its header");
    }

    std::size_t SampleBytes() const { return FSampleBytes; }

    // Finds a block through the offset table and checks its head against the place the index gives
    // it. The table entry itself is read without a test, so ReadExr must first have checked that
    // the table lies inside the file.
    Block BlockAt(std::int64_t index) const
    {
        const std::size_t entry = FHeader.end + static_cast<std::size_t>(index) * 8;
        const std::uint64_t offset =
            std::uint64_t{LoadDword(FData + entry)} | (std::uint64_t{LoadDword(FData + entry + 4)} << 32);
        const std::size_t head = FHeader.tiled ? 20 : 8;
        const std::string what = (FHeader.tiled ? "tile " : "block of lines ") + std::to_string(index);
        // The first test keeps the subtraction in the second from wrapping.
        if (offset > FSize || FSize - offset < head)
            Refuse("its " + what + " lies outside the file");
        const std::uint8_t* p = FData + offset;
        Block block;
        if (FHeader.tiled) {
            // Tiles are numbered row by row: with 4 across, index 5 is column 1 of row 1. The
            // first level's entries open the table, so the same index works when smaller levels
            // follow.
            const std::int64_t tx = index % FAcross, ty = index / FAcross;
            if (LoadInt32(p) != tx || LoadInt32(p + 4) != ty || LoadInt32(p + 8) != 0 || LoadInt32(p + 12) != 0)
                Refuse("its " + what + " says it is another tile");
            block.left = tx * FHeader.tileWidth;
            block.top = ty * FHeader.tileHeight;
            // Tiles at the right and bottom edges hold only what lies inside the image: at a width
            // of 1000, the fourth tile of 256 has 1000 - 768 = 232 samples a line.
            block.width =
                static_cast<std::size_t>(std::min<std::int64_t>(FHeader.tileWidth, FHeader.Width() - block.left));
            block.lines =
                static_cast<std::size_t>(std::min<std::int64_t>(FHeader.tileHeight, FHeader.Height() - block.top));
        } else {
            const std::int64_t lines = LinesPerBlock(FHeader.compression);
            block.top = index * lines;
            // The head gives the line in the data window's coordinates, not from 0: with y0 = -10
            // under ZIP, block 1 must say 6.
            if (LoadInt32(p) != FHeader.y0 + block.top)
                Refuse("its " + what + " starts at line " + std::to_string(LoadInt32(p)) + ", where line " +
                       std::to_string(FHeader.y0 + block.top) + " was expected");
            block.width = static_cast<std::size_t>(FHeader.Width());
            block.lines = static_cast<std::size_t>(std::min<std::int64_t>(lines, FHeader.Height() - block.top));
        }
        // The stored size is the last four bytes of either head. Here offset + head is known to
        // fit in the file, so the subtraction below cannot wrap.
        const std::int32_t stored = LoadInt32(p + head - 4);
        if (stored < 0 || static_cast<std::uint64_t>(stored) > FSize - offset - head)
            Refuse("its " + what + " runs past the end of the file");
        block.data = p + head;
        block.size = static_cast<std::size_t>(stored);
        return block;
    }

    // The block's samples in the file's uncompressed layout.
    void Decode(const Block& block, std::int64_t index, std::vector<std::uint8_t>& out)
    {
        const std::size_t size = block.width * block.lines * FSampleBytes;
        const std::string what = (FHeader.tiled ? "tile " : "block of lines ") + std::to_string(index);
        // Comes before the resize, so that a few stored bytes cannot ask for a large buffer.
        if (!BytesCanYield(static_cast<std::int64_t>(size), static_cast<std::int64_t>(block.size),
                           RatioOf(FHeader.compression)))
            Refuse("its " + what + " of " + std::to_string(block.size) + " bytes cannot hold " + std::to_string(size) +
                   " bytes of samples");
        out.resize(size);
        // A block that compression would not have made smaller is stored as it is.
        bool whole = false;
        // The format has no flag for this; equal sizes are the only sign. Uncompressed files take
        // this path too, and one whose block has another size reaches the default below, leaves
        // whole false and is refused.
        if (block.size == size) {
            std::memcpy(out.data(), block.data, size);
            whole = true;
        } else {
            // Set for each block, because edge tiles and the last block of lines can be smaller.
            // The channels were set once in the constructor.
            FShape.width = block.width;
            FShape.lines = block.lines;
            switch (FHeader.compression) {
            case kRle: whole = exr::DecodeRle(block.data, block.size, out.data(), size); break;
            case kZips:
            case kZip: whole = exr::DecodeZip(block.data, block.size, out.data(), size); break;
            case kPiz: whole = exr::DecodePiz(block.data, block.size, FShape, out.data(), size); break;
            case kPxr24: whole = exr::DecodePxr24(block.data, block.size, FShape, out.data(), size); break;
            default: break;
            }
        }
        if (!whole)
            Refuse("its " + what + " does not hold its " + std::to_string(size) + " bytes of samples (" +
                   CompressionName(FHeader.compression) + ")");
    }

    // The samples of channel `c` of the block, into `plane` (the image's size, row by row).
    void Store(const Block& block, const std::vector<std::uint8_t>& bytes, int c, float* plane) const
    {
        // Bytes of one pixel in the channels before this one. A line holds each channel's samples
        // together, so with half, half, float and a width of 100, channel 2 starts 4 * 100 = 400
        // bytes into each line of 800.
        std::size_t before = 0;
        for (int i = 0; i < c; ++i)
            before += static_cast<std::size_t>(exr::PixelBytes(FHeader.channels[i].type));
        const PixelType type = FHeader.channels[c].type;
        const std::size_t lineBytes = block.width * FSampleBytes;
        for (std::size_t line = 0; line < block.lines; ++line) {
            const std::uint8_t* in = bytes.data() + line * lineBytes + before * block.width;
            // The plane is as wide as the image, not the block, so each line of a tile lands one
            // image width after the last.
            float* out = plane +
                         (static_cast<std::size_t>(block.top) + line) * static_cast<std::size_t>(FHeader.Width()) +
                         static_cast<std::size_t>(block.left);
            for (std::size_t x = 0; x < block.width; ++x) {
                switch (type) {
                case PixelType::Half: out[x] = exr::HalfToFloat(LoadWord(in + 2 * x)); break;
                case PixelType::Float: out[x] = std::bit_cast<float>(LoadDword(in + 4 * x)); break;
                // A float holds whole numbers exactly only up to 2^24, so larger samples are
                // rounded: 16777217 becomes 16777216.
                case PixelType::Uint: out[x] = static_cast<float>(LoadDword(in + 4 * x)); break;
                }
            }
        }
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    const ExrHeader& FHeader;
    exr::BlockShape FShape;
    std::size_t FSampleBytes = 0;  // of all channels of one pixel
    // Blocks in a row and rows of blocks; a file of scan lines has one block across.
    std::int64_t FAcross = 0, FDown = 0;
};

// Whether two planes hold the same values (the same bits: a NaN equals itself).
bool SamePlanes(const std::vector<float>& a, const float* b)
{
    // The plane b must hold at least as many floats as a. Comparing bits also means that 0 and -0
    // count as different.
    return std::memcmp(a.data(), b, a.size() * sizeof(float)) == 0;
}

// Gives text such as "ZIP, blocks of 16 lines, channel Y (half) of Y".
std::string LayoutText(const ExrHeader& header, const Channel& channel)
{
    const char* type = channel.type == PixelType::Half ? "half" : channel.type == PixelType::Float ? "float" : "uint";
    std::string text = CompressionName(header.compression);
    text += header.tiled ? ", tiles " + SizeText(header.tileWidth, header.tileHeight)
                         : ", blocks of " + std::to_string(LinesPerBlock(header.compression)) + " lines";
    if (header.tiled && header.levelMode != 0)
        text += " (the first level)";
    return text + ", channel " + channel.name + " (" + type + ") of " + ChannelList(header);
}

}  // namespace

// Looks at the signature alone, so a file of several parts or deep data is still recognised here,
// and ParseHeader can then say why it is not read.
bool HasExrSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

// Settles the header, the channels, the sides and the block count before making any plane, then
// takes the blocks one at a time through BlockAt, Decode and Store. The source is described from
// the chosen channel once all samples are in place.
HeightField ReadExr(const std::uint8_t* data, std::size_t size, const std::optional<std::string>& channel)
{
    const ExrHeader header = ParseHeader(data, size);
    const std::vector<int> taken = ChooseChannels(header, channel);
    // The window comes straight from the file and may be inverted: x0 = 5 and x1 = 2 give a width
    // of -2. The casts to unsigned sizes further on need positive sides.
    if (header.Width() <= 0 || header.Height() <= 0 || header.Width() > kMaxSide || header.Height() > kMaxSide)
        CheckSides(header.Width(), header.Height());
    ExrImage image(data, size, header);
    // Dividing what is left avoids a product that could overflow. This bound is what lets BlockAt
    // read its table entry, and it keeps the multiplication in CheckSize small.
    if (static_cast<std::uint64_t>(image.Blocks()) > (size - header.end) / 8)
        Refuse("its offset table runs past the end of the file");
    image.CheckSize();
    // The bytes of a pixel count every channel, not just the one read, because the stored data has
    // to hold them all.
    HeightField field = NewField(header.Width(), header.Height(), "OpenEXR",
                                 {static_cast<std::int64_t>(size - header.end),
                                  static_cast<double>(image.SampleBytes()), RatioOf(header.compression)});
    // One extra plane for each of G and B that was taken. The list is never empty, so the
    // subtraction cannot wrap.
    std::vector<std::vector<float>> others(taken.size() - 1);
    for (auto& plane : others)
        plane.assign(field.samples.size(), 0.0f);
    std::vector<std::uint8_t> bytes;
    for (std::int64_t i = 0; i < image.Blocks(); ++i) {
        const Block block = image.BlockAt(i);
        image.Decode(block, i, bytes);
        image.Store(block, bytes, taken[0], field.samples.data());
        for (std::size_t k = 1; k < taken.size(); ++k)
            image.Store(block, bytes, taken[k], others[k - 1].data());
    }
    // Compared after conversion to float, so channels of different types can still match if their
    // values do.
    for (const auto& plane : others)
        if (!SamePlanes(plane, field.samples.data()))
            Refuse("its channels " + ChannelList(header) +
                   " hold a colour picture (R, G and B differ); export the heights as one grey channel (Y), or "
                   "loamgraft-cli takes one with --channel NAME");
    const Channel& chosen = header.channels[static_cast<std::size_t>(taken[0])];
    HeightSource& source = field.source;
    source.kind = chosen.type == PixelType::Uint ? SampleKind::Unsigned : SampleKind::Float;
    source.bits = chosen.type == PixelType::Half ? 16 : 32;
    source.byteOrder = ByteOrder::Little;
    // For whole numbers, full scale is the largest 32-bit value, 2^32 - 1; half and float samples
    // use 1.
    source.fullScale = chosen.type == PixelType::Uint ? 4294967295.0 : 1;
    source.layout = LayoutText(header, chosen);
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
