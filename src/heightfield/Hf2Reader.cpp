// HF2 height fields, and HFZ, the same gzipped: a header, then square tiles from the south-west
// corner, eastwards and then northwards. Each tile has its own scale and offset, and each of
// its lines (again from the south) a first whole number and the differences to the next ones
// in 1, 2 or 4 bytes. The field is turned to have north at the top.

#include "Formats.h"
#include "ReaderSupport.h"

#include <zlib.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <limits>
#include <vector>

namespace loamgraft::reading {

namespace {

constexpr std::size_t kHeaderBytes = 28;

struct Hf2Header {
    std::uint32_t width = 0, height = 0;
    std::uint32_t tile = 0;
    float precision = 0, spacing = 0;
    // In 64 bits, since the 28 fixed bytes plus a 32-bit extended length can pass 4294967295.
    std::uint64_t dataAt = 0;
    std::uint32_t across = 0, down = 0;

    // The last tile of a row is cut to what is left: a width of 600 with tiles of 256 gives 256,
    // 256 and 88 columns. tx must be below `across`, or the unsigned subtraction wraps.
    std::uint32_t Columns(std::uint32_t tx) const { return std::min(tile, width - tx * tile); }
    std::uint32_t Lines(std::uint32_t ty) const { return std::min(tile, height - ty * tile); }
};

Hf2Header ParseHf2Header(const std::uint8_t* data, std::size_t size)
{
    // The size is tested first, so that memcmp stays within the data. A short input that agrees
    // with the magic as far as it goes, or an empty one, is reported as cut off, any other as a
    // different kind of file.
    if (size < kHeaderBytes || std::memcmp(data, "HF2\0", 4) != 0)
        Refuse(size < kHeaderBytes && (size == 0 || std::memcmp(data, "HF2", std::min<std::size_t>(size, 3)) == 0)
                   ? "it ends inside its header"
                   : "it does not start as an HF2 file does");
    if (LoadWord(data + 4) != 0)
        Refuse("it is of HF2 version " + std::to_string(LoadWord(data + 4)) + "; version 0 is read");
    Hf2Header header;
    header.width = LoadDword(data + 6);
    header.height = LoadDword(data + 10);
    header.tile = LoadWord(data + 14);
    header.precision = std::bit_cast<float>(LoadDword(data + 16));
    header.spacing = std::bit_cast<float>(LoadDword(data + 20));
    header.dataAt = kHeaderBytes + std::uint64_t{LoadDword(data + 24)};
    // The sides are bounded before the rounded-up divisions below, whose 32-bit sums could wrap
    // for a side near 4294967295.
    if (header.width == 0 || header.height == 0 || header.width > kMaxSide || header.height > kMaxSide)
        CheckSides(header.width, header.height);
    // This also keeps a zero from reaching those divisions.
    if (header.tile < 8)
        Refuse("its tile size, " + std::to_string(header.tile) + ", is below 8");
    header.across = (header.width + header.tile - 1) / header.tile;
    header.down = (header.height + header.tile - 1) / header.tile;
    return header;
}

// The fewest and the most bytes the tiles can take: every difference of 1 byte, or of 4.
std::pair<std::uint64_t, std::uint64_t> TileBytes(const Hf2Header& header)
{
    std::uint64_t least = 0, most = 0;
    for (std::uint32_t ty = 0; ty < header.down; ++ty)
        for (std::uint32_t tx = 0; tx < header.across; ++tx) {
            const std::uint64_t lines = header.Lines(ty), columns = header.Columns(tx);
            // A tile has 8 bytes of scale and offset; a line has 1 byte for the difference size, 4
            // for its first number, then one difference fewer than its columns. A full 256 x 256
            // tile thus takes from 8 + 256 x 260 = 66568 to 8 + 256 x 1025 = 262408 bytes.
            least += 8 + lines * (5 + (columns - 1));
            most += 8 + lines * (5 + 4 * (columns - 1));
        }
    return {least, most};
}

// Reads tiles from a bounded run of bytes.
class TileCursor {
public:
    TileCursor(const std::uint8_t* data, std::size_t size, std::size_t at) : FData(data), FSize(size), FAt(at) {}

    const std::uint8_t* Take(std::size_t bytes, std::uint32_t tile)
    {
        // Subtracting cannot wrap, because FAt never passes FSize: ReadHf2Bytes checks the start
        // and this test guards each advance.
        if (FSize - FAt < bytes)
            Refuse("it ends inside tile " + std::to_string(tile));
        const std::uint8_t* p = FData + FAt;
        FAt += bytes;
        return p;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FAt;
};

// The cast to a signed type of the same width comes before the widening, so that a single byte
// 0xFF means -1 and not 255. The default case is 4 bytes, as ReadTile lets only 1, 2 and 4
// through.
std::int64_t Difference(const std::uint8_t* p, int bytes)
{
    switch (bytes) {
    case 1: return static_cast<std::int8_t>(p[0]);
    case 2: return static_cast<std::int16_t>(LoadWord(p));
    default: return static_cast<std::int32_t>(LoadDword(p));
    }
}

void ReadTile(TileCursor& cursor, const Hf2Header& header, std::uint32_t tx, std::uint32_t ty, HeightField& field)
{
    const std::uint32_t index = ty * header.across + tx;
    const std::uint8_t* head = cursor.Take(8, index);
    // Widened to double, because a 32-bit whole number times the scale needs more digits than a
    // float holds; only the finished height is rounded to float.
    const double scale = std::bit_cast<float>(LoadDword(head));
    const double offset = std::bit_cast<float>(LoadDword(head + 4));
    const std::uint32_t columns = header.Columns(tx);
    for (std::uint32_t j = 0; j < header.Lines(ty); ++j) {
        const std::uint8_t* line = cursor.Take(5, index);
        const int bytes = line[0];
        if (bytes != 1 && bytes != 2 && bytes != 4)
            Refuse("a line of tile " + std::to_string(index) + " has differences of " + std::to_string(bytes) +
                   " bytes (1, 2 or 4 are read)");
        // The running sum has 64 bits, so that leaving the 32-bit range can be detected below
        // instead of overflowing.
        std::int64_t value = static_cast<std::int32_t>(LoadDword(line + 1));
        // A tile one column wide has no differences, and this takes zero bytes.
        const std::uint8_t* steps = cursor.Take(std::size_t{columns - 1} * bytes, index);
        const std::uint32_t row = header.height - 1 - (ty * header.tile + j);
        float* out = field.samples.data() + field.Index(static_cast<int>(row), static_cast<int>(tx * header.tile));
        for (std::uint32_t i = 0; i < columns; ++i) {
            if (i > 0)
                value += Difference(steps + std::size_t{i - 1} * bytes, bytes);
            if (value < INT32_MIN || value > INT32_MAX)
                Refuse("the differences of a line of tile " + std::to_string(index) + " run outside 32 bits");
            out[i] = static_cast<float>(static_cast<double>(value) * scale + offset);
        }
    }
}

HeightField ReadHf2Bytes(const std::uint8_t* data, std::size_t size, const char* format, const std::string& note)
{
    const Hf2Header header = ParseHf2Header(data, size);
    if (header.dataAt > size)
        Refuse("its extended header runs past the end of the file");
    // Tested before the field is created, so a short file that claims large sides is refused
    // early. Passing is no promise of completeness: lines with wider differences may still run
    // out, which TileCursor reports.
    const std::uint64_t least = TileBytes(header).first;
    if (least > size - header.dataAt)
        Refuse("its tiles take at least " + std::to_string(least) + " bytes, where " +
               std::to_string(size - header.dataAt) + " follow its header");
    // Each sample takes a byte at least, its line's difference.
    HeightField field =
        NewField(header.width, header.height, format, {static_cast<std::int64_t>(size - header.dataAt), 1, kRawRatio});
    // Tiles vary in length and carry no index of their positions, so they have to be read strictly
    // in file order through this one cursor.
    TileCursor cursor(data, size, static_cast<std::size_t>(header.dataAt));
    for (std::uint32_t ty = 0; ty < header.down; ++ty)
        for (std::uint32_t tx = 0; tx < header.across; ++tx)
            ReadTile(cursor, header, tx, ty, field);
    HeightSource& source = field.source;
    source.kind = SampleKind::Float;
    source.bits = 32;
    source.byteOrder = ByteOrder::Little;
    source.fullScale = 1;
    source.layout = note + "tiles " + SizeText(header.tile, header.tile) + ", vertical precision " +
                    NumberText(header.precision) + ", points " + NumberText(header.spacing) + " m apart";
    Summarise(field);
    return field;
}

// Inflates a gzip stream, at most `limit` bytes of it; the output grows only as it comes.
std::vector<std::uint8_t> Gunzip(const std::uint8_t* data, std::size_t size, std::uint64_t limit)
{
    z_stream stream{};
    // Adding 16 to the window bits makes zlib expect a gzip wrapper rather than its own.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        Refuse("its gzip stream cannot be opened");
    std::vector<std::uint8_t> out;
    std::size_t taken = 0;
    int status = Z_OK;
    // Reaching the limit ends the loop with Z_OK, leaving the rest of the stream unread; ReadHf2
    // relies on this to fetch just the header.
    while (status == Z_OK && out.size() < limit) {
        const std::size_t room = static_cast<std::size_t>(std::min<std::uint64_t>(limit - out.size(), 1 << 20));
        const std::size_t before = out.size();
        out.resize(before + room);
        // zlib counts input in 32 bits, so longer data is handed over in pieces, and `taken`
        // advances by what was really consumed.
        const std::size_t inChunk = std::min<std::size_t>(size - taken, UINT_MAX);
        stream.next_in = const_cast<Bytef*>(data + taken);
        stream.avail_in = static_cast<uInt>(inChunk);
        // Set afresh on each pass, since the resize may have moved the buffer.
        stream.next_out = out.data() + before;
        stream.avail_out = static_cast<uInt>(room);
        status = inflate(&stream, Z_NO_FLUSH);
        taken += inChunk - stream.avail_in;
        out.resize(before + room - stream.avail_out);
        // Z_BUF_ERROR means that no progress was possible: with input left the loop goes on, at
        // the end of the input it stops.
        if (status == Z_BUF_ERROR && taken < size)
            status = Z_OK;
    }
    inflateEnd(&stream);
    // A stream cut short is not refused here. What came out is returned, and the header and tile
    // checks find out whether it is enough.
    if (status != Z_STREAM_END && status != Z_OK && status != Z_BUF_ERROR)
        Refuse("its gzip stream is damaged");
    return out;
}

}  // namespace

bool HasHf2Signature(const std::uint8_t* data, std::size_t size)
{
    // Includes the two version bytes, so only version 0 matches; ParseHf2Header tests them apart
    // to name another version in its message.
    return size >= 6 && std::memcmp(data, "HF2\0\0\0", 6) == 0;
}

bool HasGzipSignature(const std::uint8_t* data, std::size_t size)
{
    // The third byte, 8, is gzip's number for deflate. What is inside stays unknown until ReadHf2
    // parses the inflated header.
    return size >= 3 && data[0] == 0x1F && data[1] == 0x8B && data[2] == 8;
}

HeightField ReadHf2(const std::uint8_t* data, std::size_t size)
{
    if (!HasGzipSignature(data, size))
        return ReadHf2Bytes(data, size, "HF2", "");
    // The header first, to know how much the tiles may take; then no more than that.
    const std::vector<std::uint8_t> head = Gunzip(data, size, kHeaderBytes);
    const Hf2Header header = ParseHf2Header(head.data(), head.size());
    const auto [least, most] = TileBytes(header);
    // The least size is compared, as the actual difference sizes are known only once the tiles are
    // inflated.
    if (!BytesCanYield(static_cast<std::int64_t>(least), static_cast<std::int64_t>(size), kDeflateRatio))
        Refuse("its " + std::to_string(size) + " gzipped bytes cannot hold the " + std::to_string(least) +
               " bytes of its tiles");
    // Inflates again from the start, with room for the extended header and for every difference
    // taking 4 bytes; ReadHf2Bytes then parses the header anew from this buffer.
    const std::vector<std::uint8_t> whole = Gunzip(data, size, header.dataAt + most);
    return ReadHf2Bytes(whole.data(), whole.size(), "HFZ", "gzipped, ");
}

}  // namespace loamgraft::reading
