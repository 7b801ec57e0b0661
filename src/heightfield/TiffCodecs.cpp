#include "TiffCodecs.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace loamgraft::tiff {

namespace {

// Codes of TIFF's LZW, most significant bit first, 9 to 12 bits wide.
class CodeReader {
public:
    CodeReader(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    bool Next(int width, unsigned& code)
    {
        while (FBits < width) {
            if (FPosition >= FSize)
                return false;
            FBuffer = (FBuffer << 8) | FData[FPosition++];
            FBits += 8;
        }
        FBits -= width;
        code = static_cast<unsigned>(FBuffer >> FBits) & ((1u << width) - 1);
        return true;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 0;
    std::uint32_t FBuffer = 0;
    int FBits = 0;
};

constexpr unsigned kClear = 256;
constexpr unsigned kEndOfInformation = 257;
constexpr unsigned kFirstFree = 258;
constexpr unsigned kTableSize = 4096;

// The string of every code as its last byte and the code of the rest, with its length.
struct LzwTable {
    std::uint16_t prefix[kTableSize];
    std::uint8_t last[kTableSize];
    std::uint8_t first[kTableSize];
    std::uint16_t length[kTableSize];
    unsigned next = kFirstFree;

    LzwTable()
    {
        for (unsigned c = 0; c < 256; ++c) {
            prefix[c] = 0;
            last[c] = first[c] = static_cast<std::uint8_t>(c);
            length[c] = 1;
        }
    }
    // The encoder widens its codes one code early: at 511 entries, not at 512.
    int Width() const { return next >= 2047 ? 12 : next >= 1023 ? 11 : next >= 511 ? 10 : 9; }
};

}  // namespace

bool DecodeLzw(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    // The old, least-significant-bit-first flavour starts with these bits; it is not read.
    if (size >= 2 && in[0] == 0 && (in[1] & 1))
        return false;
    auto table = std::make_unique<LzwTable>();
    CodeReader codes(in, size);
    std::size_t done = 0;
    unsigned previous = kClear;
    unsigned code = 0;
    while (done < outSize && codes.Next(table->Width(), code)) {
        if (code == kEndOfInformation)
            break;
        if (code == kClear) {
            table->next = kFirstFree;
            previous = kClear;
            continue;
        }
        if (previous == kClear) {
            if (code > 255)
                return false;
            out[done++] = static_cast<std::uint8_t>(code);
            previous = code;
            continue;
        }
        if (code > table->next || (code == table->next && table->next >= kTableSize))
            return false;
        // A code not yet in the table is the previous string and its own first byte.
        const bool known = code < table->next;
        const std::uint8_t firstByte = known ? table->first[code] : table->first[previous];
        if (table->next < kTableSize) {
            const unsigned added = table->next++;
            table->prefix[added] = static_cast<std::uint16_t>(previous);
            table->last[added] = firstByte;
            table->first[added] = table->first[previous];
            table->length[added] = static_cast<std::uint16_t>(table->length[previous] + 1);
        }
        // Written from its last byte backwards; what lies beyond the output is dropped.
        const std::size_t length = table->length[code];
        unsigned walk = code;
        for (std::size_t i = length; i-- > 0;) {
            if (done + i < outSize)
                out[done + i] = table->last[walk];
            walk = table->prefix[walk];
        }
        done = std::min(outSize, done + length);
        previous = code;
    }
    return done == outSize;
}

bool DecodePackBits(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    std::size_t at = 0, done = 0;
    while (done < outSize && at < size) {
        const auto n = static_cast<std::int8_t>(in[at++]);
        if (n >= 0) {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            if (size - at < count)
                return false;
            const std::size_t taken = std::min(count, outSize - done);
            std::memcpy(out + done, in + at, taken);
            at += count;
            done += taken;
        } else if (n != -128) {
            if (at >= size)
                return false;
            const std::size_t count = std::min<std::size_t>(1 - n, outSize - done);
            std::memset(out + done, in[at++], count);
            done += count;
        }
    }
    return done == outSize;
}

bool DecodeDeflate(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return false;
    std::size_t taken = 0, done = 0;
    int status = Z_OK;
    // zlib counts in 32 bits; larger pieces go in turns.
    while (status == Z_OK && done < outSize) {
        const std::size_t inChunk = std::min<std::size_t>(size - taken, UINT_MAX);
        const std::size_t outChunk = std::min<std::size_t>(outSize - done, UINT_MAX);
        stream.next_in = const_cast<Bytef*>(in + taken);
        stream.avail_in = static_cast<uInt>(inChunk);
        stream.next_out = out + done;
        stream.avail_out = static_cast<uInt>(outChunk);
        status = inflate(&stream, Z_NO_FLUSH);
        taken += inChunk - stream.avail_in;
        done += outChunk - stream.avail_out;
        if (status == Z_BUF_ERROR && taken == size)
            break;
        if (status == Z_BUF_ERROR)
            status = Z_OK;
    }
    inflateEnd(&stream);
    return done == outSize;
}

void UndoHorizontalDifferences(std::uint8_t* row, std::size_t count, int bytes, bool bigEndian, int channels)
{
    // Each sample is read as an unsigned number of its width, in the file's order, the
    // previous one of its channel added with wrap-around, and written back in the same order.
    std::uint64_t previous[8] = {};
    const auto samples = count * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; i < samples; ++i) {
        std::uint8_t* p = row + i * bytes;
        std::uint64_t v = 0;
        for (int k = 0; k < bytes; ++k)
            v |= std::uint64_t{p[bigEndian ? k : bytes - 1 - k]} << (8 * (bytes - 1 - k));
        const std::size_t channel = i % static_cast<std::size_t>(channels);
        if (i >= static_cast<std::size_t>(channels))
            v += previous[channel];
        if (bytes < 8)
            v &= (std::uint64_t{1} << (8 * bytes)) - 1;
        for (int k = 0; k < bytes; ++k)
            p[bigEndian ? k : bytes - 1 - k] = static_cast<std::uint8_t>(v >> (8 * (bytes - 1 - k)));
        previous[channel] = v;
    }
}

void UndoFloatingPointDifferences(std::uint8_t* row, std::size_t count, int bytes, int channels)
{
    // The bytes differ from those one pixel before; the planes hold every sample of the row.
    const std::size_t samples = count * static_cast<std::size_t>(channels);
    const std::size_t total = samples * bytes;
    const auto stride = static_cast<std::size_t>(channels);
    for (std::size_t i = stride; i < total; ++i)
        row[i] = static_cast<std::uint8_t>(row[i] + row[i - stride]);
    std::vector<std::uint8_t> planes(row, row + total);
    for (std::size_t i = 0; i < samples; ++i)
        for (int k = 0; k < bytes; ++k)
            row[i * bytes + k] = planes[k * samples + i];
}

}  // namespace loamgraft::tiff
