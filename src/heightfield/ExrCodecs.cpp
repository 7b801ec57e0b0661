/*
 * Unpacks the compressed pixel blocks of OpenEXR images into plain samples, low byte first, with
 * one function for each compression. RLE and ZIP first recover a byte stream and then share the
 * step that undoes its differences and its split into halves. PXR24 inflates byte planes and sums
 * differences along each line. PIZ runs a chain whose order is fixed: value table, Huffman code,
 * inverse wavelet, table lookup, then reordering from channel planes to lines. Nothing is kept
 * between calls; a decoder returns false when it finds its input malformed, and the output may
 * then be partly written.
 */
#include "ExrCodecs.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <memory>

namespace loamgraft::exr {

namespace {

// zlib's whole stream into exactly `outSize` bytes.
bool Inflate(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    // uLong may be narrower than size_t, as on 64-bit Windows, and the casts below would then cut
    // the sizes short.
    if (size > ULONG_MAX || outSize > ULONG_MAX)
        return false;
    // uncompress takes the room in `got` and leaves the bytes written there, so a stream that ends
    // early shows up as a smaller number.
    uLongf got = static_cast<uLongf>(outSize);
    return uncompress(out, &got, in, static_cast<uLong>(size)) == Z_OK && got == outSize;
}

// The writer took the differences of the bytes and then put the even ones before the odd ones.
void UndoDifferencesAndSplit(std::vector<std::uint8_t>& bytes, std::uint8_t* out)
{
    // The differences run through the split order, so the first odd byte counts from the last even
    // one; they have to be summed before the halves are interleaved. A stored 130 after the byte
    // 100 gives 100 + 130 - 128 = 102, modulo 256.
    const std::size_t n = bytes.size();
    for (std::size_t i = 1; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(bytes[i - 1] + bytes[i] - 128);
    // With an odd count the even half is the longer: 5 bytes lie as 0 2 4 1 3, so half is 3 and
    // output byte 3 comes from place 3 + 1 = 4.
    const std::size_t half = (n + 1) / 2;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = (i % 2 == 0) ? bytes[i / 2] : bytes[half + i / 2];
}

void StoreWord(std::uint8_t* p, std::uint32_t v, int bytes)
{
    // Low byte first on any host. With two bytes the upper half of `v` is dropped, which
    // DecodePxr24 relies on for halves.
    for (int k = 0; k < bytes; ++k)
        p[k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// Bits from the most significant of each byte on, and no further than `bits`.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::uint64_t bits) : FData(data), FBits(bits) {}

    bool Read(int count, std::uint32_t& value)
    {
        // FAt does not pass FBits, so the subtraction cannot wrap. A refused read leaves both the
        // position and `value` as they were.
        if (FBits - FAt < static_cast<std::uint64_t>(count))
            return false;
        value = 0;
        // Bit 10, for example, is in byte 1 and is brought down by 7 - 2 = 5 places.
        for (int i = 0; i < count; ++i, ++FAt)
            value = (value << 1) | ((FData[FAt / 8] >> (7 - FAt % 8)) & 1u);
        return true;
    }
    bool AtEnd() const { return FAt == FBits; }
    std::uint64_t Position() const { return FAt; }

private:
    const std::uint8_t* FData;
    std::uint64_t FBits;
    std::uint64_t FAt = 0;
};

// PIZ's Huffman code: canonical, lengths up to 58 bits, the shorter codes the higher numbers;
// its last symbol stands for a run of the previous one, its length in the next 8 bits.
constexpr std::uint32_t kSymbols = 65537;
// Lengths are stored in 6 bits, and ReadCodeLengths takes 59 to 63 as runs of zeros, which leaves
// 58 as the longest.
constexpr int kLongestCode = 58;

struct HuffmanCode {
    // How many symbols have each length; entry 0 stays 0, as symbols of length 0 have no code.
    std::array<std::uint32_t, kLongestCode + 1> count{};
    std::array<std::uint64_t, kLongestCode + 1> first{};  // the lowest code of each length
    std::array<std::uint32_t, kLongestCode + 1> at{};     // where its symbols start in `symbols`
    std::vector<std::uint32_t> symbols;                   // by length, then by value
};

// The lengths of the symbols im..iM, zeros in runs; false when the table runs out or over.
bool ReadCodeLengths(BitReader& bits, std::uint32_t im, std::uint32_t iM, std::vector<std::uint8_t>& lengths)
{
    for (std::uint32_t i = im; i <= iM; ++i) {
        std::uint32_t l = 0;
        if (!bits.Read(6, l))
            return false;
        std::uint32_t zeros = 0;
        // 63 is followed by 8 bits for a run of 6 to 261 zeros; 59 to 62 stand alone for runs of 2
        // to 5.
        if (l == 63) {
            std::uint32_t more = 0;
            if (!bits.Read(8, more))
                return false;
            zeros = more + 6;
        } else if (l >= 59) {
            zeros = l - 59 + 2;
        } else {
            lengths[i] = static_cast<std::uint8_t>(l);
            continue;
        }
        // A run may end exactly at iM but not beyond. The lengths came in as zeros, so skipping
        // the entries is enough.
        if (i + zeros > iM + 1)
            return false;
        // The loop adds the last one: a run of 4 at symbol 10 moves i to 13, and reading goes on
        // at 14.
        i += zeros - 1;
    }
    return true;
}

void BuildCode(const std::vector<std::uint8_t>& lengths, HuffmanCode& code)
{
    // Lengths must not exceed kLongestCode, which ReadCodeLengths ensures by treating larger
    // fields as runs.
    for (std::uint8_t l : lengths)
        if (l)
            ++code.count[l];
    // Codes are numbered from the longest length, starting at 0, and each shorter length starts at
    // half of where the longer one ended. With one code of length 1 and two of length 2, the long
    // ones are 00 and 01, and the short one starts at (0 + 2) >> 1 = 1.
    std::uint64_t c = 0;
    for (int l = kLongestCode; l > 0; --l) {
        const std::uint64_t next = (c + code.count[l]) >> 1;
        code.first[l] = c;
        c = next;
    }
    std::uint32_t total = 0;
    for (int l = 1; l <= kLongestCode; ++l) {
        code.at[l] = total;
        total += code.count[l];
    }
    code.symbols.resize(total);
    // Going through the symbols in rising order sorts them by value within each length, so a
    // code's distance from first[l] is also its symbol's distance from at[l].
    std::array<std::uint32_t, kLongestCode + 1> filled{};
    for (std::uint32_t s = 0; s < lengths.size(); ++s)
        if (const int l = lengths[s])
            code.symbols[code.at[l] + filled[l]++] = s;
}

bool DecodeSymbols(BitReader& bits, const HuffmanCode& code, std::uint32_t runSymbol, std::uint16_t* out,
                   std::size_t count)
{
    std::size_t done = 0;
    std::uint64_t value = 0;
    int length = 0;
    // The code grows bit by bit until it falls in the range of its length. With codes 1, 00 and
    // 01, the bits 01 fail at length 1, as 0 is below first[1] = 1, and match at length 2 with
    // distance 1, the second symbol of that length.
    while (!bits.AtEnd()) {
        std::uint32_t bit = 0;
        bits.Read(1, bit);
        value = (value << 1) | bit;
        if (++length > kLongestCode)
            return false;
        if (value < code.first[length] || value - code.first[length] >= code.count[length])
            continue;
        const std::uint32_t symbol = code.symbols[code.at[length] + (value - code.first[length])];
        value = 0;
        length = 0;
        if (symbol == runSymbol) {
            std::uint32_t run = 0;
            // A run needs a previous value to repeat, so it cannot come first. `done` stays at or
            // below `count`, so the room left cannot wrap.
            if (!bits.Read(8, run) || done == 0 || count - done < run)
                return false;
            std::fill(out + done, out + done + run, out[done - 1]);
            done += run;
        } else {
            if (done == count)
                return false;
            // The symbols with a code reach up to iM, which is the run symbol itself, so the
            // others are at most 65535 and fit.
            out[done++] = static_cast<std::uint16_t>(symbol);
        }
    }
    // Running out of bits is the normal end; the values must then fill the plane exactly.
    return done == count;
}

bool DecodeHuffman(const std::uint8_t* in, std::size_t size, std::uint16_t* out, std::size_t count)
{
    // The header is 20 bytes long; a shorter input is acceptable only when no values are expected.
    if (size < 20)
        return count == 0;
    const auto word = [&](std::size_t at) {
        return std::uint32_t{in[at]} | (std::uint32_t{in[at + 1]} << 8) | (std::uint32_t{in[at + 2]} << 16) |
               (std::uint32_t{in[at + 3]} << 24);
    };
    // The lowest and the highest symbol in the length table, and the number of code bits after the
    // table. The highest one doubles as the run symbol.
    const std::uint32_t im = word(0), iM = word(4), nBits = word(12);
    if (im >= kSymbols || iM >= kSymbols || im > iM)
        return false;
    std::vector<std::uint8_t> lengths(kSymbols, 0);
    BitReader table(in + 20, std::uint64_t{size - 20} * 8);
    if (!ReadCodeLengths(table, im, iM, lengths))
        return false;
    // The code bits start on the next whole byte: a table of 13 bits takes 2 bytes, so they begin
    // at 22. The table reader stops at the input's end, so dataAt is at most `size`.
    const std::size_t dataAt = 20 + static_cast<std::size_t>((table.Position() + 7) / 8);
    if ((std::uint64_t{nBits} + 7) / 8 > size - dataAt)
        return false;
    HuffmanCode code;
    BuildCode(lengths, code);
    BitReader data(in + dataAt, nBits);
    return DecodeSymbols(data, code, iM, out, count);
}

// One step of the inverse wavelet, on 14-bit values (their sums stay within 16 bits)...
void Decode14(std::uint16_t l, std::uint16_t h, std::uint16_t& a, std::uint16_t& b)
{
    // `l` holds the pair's mean rounded down and `h` its signed difference; the odd bit of `h`
    // restores what the rounding lost. From l = 5 and h = 3 come a = 5 + 1 + 1 = 7 and b = 7 - 3 =
    // 4.
    const int hi = static_cast<std::int16_t>(h);
    const int ai = static_cast<std::int16_t>(l) + (hi & 1) + (hi >> 1);
    a = static_cast<std::uint16_t>(static_cast<std::int16_t>(ai));
    b = static_cast<std::uint16_t>(static_cast<std::int16_t>(ai - hi));
}

// ... or on 16-bit ones, modulo 2^16.
void Decode16(std::uint16_t l, std::uint16_t h, std::uint16_t& a, std::uint16_t& b)
{
    // Here the difference carries an offset of 0x8000 and everything wraps at 16 bits. From l =
    // 16389 and h = 32771 come b = 16389 - 16385 = 4 and a = 32771 + 4 - 32768 = 7.
    const int m = l, d = h;
    const int bb = (m - (d >> 1)) & 0xFFFF;
    const int aa = (d + bb - 0x8000) & 0xFFFF;
    b = static_cast<std::uint16_t>(bb);
    a = static_cast<std::uint16_t>(aa);
}

// Undoes the 2D Haar wavelet of an nx x ny plane whose values lie `ox` apart in a row and `oy`
// between rows, from the coarsest level to the finest.
void UndoWavelet(std::uint16_t* in, std::ptrdiff_t nx, std::ptrdiff_t ox, std::ptrdiff_t ny, std::ptrdiff_t oy,
                 std::uint16_t maxValue)
{
    // The step must be the one the writer used, which follows from the largest table index: up to
    // 16383 takes the 14-bit form.
    const auto step = maxValue < (1 << 14) ? Decode14 : Decode16;
    const std::ptrdiff_t n = std::min(nx, ny);
    std::ptrdiff_t p = 1;
    // p2 becomes the largest power of two within the shorter side and p half of it. A shorter side
    // of 5 gives p2 = 4 and p = 2, then 2 and 1; a side of 1 leaves p at 0 and the plane
    // untouched.
    while (p <= n)
        p <<= 1;
    p >>= 1;
    std::ptrdiff_t p2 = p;
    p >>= 1;
    while (p >= 1) {
        const std::ptrdiff_t oy1 = oy * p, oy2 = oy * p2, ox1 = ox * p, ox2 = ox * p2;
        // py and px are offsets into the plane, not row and column numbers; ey and ex are the last
        // offsets at which a whole p2 block still fits.
        const std::ptrdiff_t ey = oy * (ny - p2);
        std::ptrdiff_t py = 0;
        std::uint16_t i00, i01, i10, i11;
        for (; py <= ey; py += oy2) {
            const std::ptrdiff_t ex = py + ox * (nx - p2);
            std::ptrdiff_t px = py;
            for (; px <= ex; px += ox2) {
                const std::ptrdiff_t p01 = px + ox1, p10 = px + oy1, p11 = p10 + ox1;
                // The vertical pairs are undone first and the horizontal ones after. The steps
                // round, so the two directions cannot be swapped.
                step(in[px], in[p10], i00, i10);
                step(in[p01], in[p11], i01, i11);
                step(i00, i01, in[px], in[p01]);
                step(i10, i11, in[p10], in[p11]);
            }
            // A column without a partner on this level has been transformed vertically only. With
            // nx = 7 and p = 2, columns 0 and 2 form a pair and column 4 is left over; column 6
            // waits for p = 1.
            if (nx & p) {  // the odd column
                const std::ptrdiff_t p10 = px + oy1;
                step(in[px], in[p10], i00, in[p10]);
                in[px] = i00;
            }
        }
        // Likewise a row left over is undone horizontally only. Where it meets a left-over column,
        // the value passes through this level unchanged.
        if (ny & p) {  // the odd row
            const std::ptrdiff_t ex = py + ox * (nx - p2);
            for (std::ptrdiff_t px = py; px <= ex; px += ox2) {
                const std::ptrdiff_t p01 = px + ox1;
                step(in[px], in[p01], i00, in[p01]);
                in[px] = i00;
            }
        }
        // The values restored on this level are the means that the next finer one starts from.
        p2 = p;
        p >>= 1;
    }
}

}  // namespace

int PixelBytes(PixelType type) { return type == PixelType::Half ? 2 : 4; }

bool DecodeRle(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    std::vector<std::uint8_t> bytes(outSize);
    std::size_t at = 0, done = 0;
    while (at < size) {
        // The count byte is signed: 0xFE is -2 and copies the next two bytes, while 3 repeats the
        // next byte four times.
        const auto n = static_cast<std::int8_t>(in[at++]);
        if (n < 0) {
            const std::size_t count = static_cast<std::size_t>(-n);
            if (size - at < count || outSize - done < count)
                return false;
            std::memcpy(bytes.data() + done, in + at, count);
            at += count;
            done += count;
        } else {
            const std::size_t count = static_cast<std::size_t>(n) + 1;
            if (at >= size || outSize - done < count)
                return false;
            std::memset(bytes.data() + done, in[at++], count);
            done += count;
        }
    }
    if (done != outSize)
        return false;
    UndoDifferencesAndSplit(bytes, out);
    return true;
}

bool DecodeZip(const std::uint8_t* in, std::size_t size, std::uint8_t* out, std::size_t outSize)
{
    // The bytes are unpacked into a buffer of their own, since interleaving the halves reads from
    // two places at once and cannot be done in place.
    std::vector<std::uint8_t> bytes(outSize);
    if (!Inflate(in, size, bytes.data(), outSize))
        return false;
    UndoDifferencesAndSplit(bytes, out);
    return true;
}

bool DecodePxr24(const std::uint8_t* in, std::size_t size, const BlockShape& shape, std::uint8_t* out,
                 std::size_t outSize)
{
    // Each sample's bytes lie in planes, most significant first: all four of a whole number, the
    // upper two of a half, the upper three of a float (the lowest byte was dropped).
    std::size_t planes = 0;
    for (PixelType type : shape.channels)
        planes += type == PixelType::Uint ? 4 : type == PixelType::Half ? 2 : 3;
    // Room for the whole block in its packed planes; Inflate refuses a stream of any other length.
    std::vector<std::uint8_t> packed(planes * shape.width * shape.lines);
    if (!Inflate(in, size, packed.data(), packed.size()))
        return false;
    const std::uint8_t* from = packed.data();
    std::uint8_t* to = out;
    for (std::size_t line = 0; line < shape.lines; ++line)
        for (PixelType type : shape.channels) {
            const int count = type == PixelType::Uint ? 4 : type == PixelType::Half ? 2 : 3;
            const int bytes = PixelBytes(type);
            if (static_cast<std::size_t>(out + outSize - to) < shape.width * bytes)
                return false;
            // The running sum starts again at 0 for each channel of each line and relies on
            // unsigned wrapping, so a fall is stored as a large difference.
            std::uint32_t pixel = 0;
            for (std::size_t j = 0; j < shape.width; ++j) {
                std::uint32_t difference = 0;
                // A sample's bytes lie one line width apart: in a line of 4 halves, sample 1 is
                // made of from[1] and from[5].
                for (int k = 0; k < count; ++k)
                    difference = (difference << 8) | from[k * shape.width + j];
                // The three stored bytes move to the top of the word, and the dropped lowest byte
                // comes out as 0.
                if (type == PixelType::Float)
                    difference <<= 8;
                pixel += difference;
                StoreWord(to, pixel, bytes);
                to += bytes;
            }
            from += count * shape.width;
        }
    return to == out + outSize;
}

bool DecodePiz(const std::uint8_t* in, std::size_t size, const BlockShape& shape, std::uint8_t* out,
               std::size_t outSize)
{
    // outSize must be the size that `shape` describes: it sets how many words are decoded, while
    // the loops over the channels go by the shape.
    if (outSize % 2 != 0 || size < 4)
        return false;
    // Which 16-bit values occur, as a bitmap of the bytes from minNonZero to maxNonZero.
    constexpr std::size_t kBitmapBytes = 8192;
    const std::size_t minNonZero = in[0] | (in[1] << 8), maxNonZero = in[2] | (in[3] << 8);
    std::size_t at = 4;
    std::vector<std::uint8_t> bitmap(kBitmapBytes, 0);
    if (maxNonZero >= kBitmapBytes)
        return false;
    // A minimum above the maximum means that no value but 0 occurs, and then no bitmap bytes
    // follow.
    if (minNonZero <= maxNonZero) {
        const std::size_t n = maxNonZero - minNonZero + 1;
        if (size - at < n)
            return false;
        std::memcpy(bitmap.data() + minNonZero, in + at, n);
        at += n;
    }
    // The values were numbered by the order they occur in; 0 always counts.
    std::vector<std::uint16_t> values(65536, 0);
    // If the bitmap marks 5 and 9, the table starts 0, 5, 9 and maxValue is 2. Counting 0
    // regardless keeps `distinct` at 1 or more, so the subtraction below cannot wrap.
    std::size_t distinct = 0;
    for (std::size_t v = 0; v < 65536; ++v)
        if (v == 0 || (bitmap[v >> 3] & (1u << (v & 7))))
            values[distinct++] = static_cast<std::uint16_t>(v);
    const auto maxValue = static_cast<std::uint16_t>(distinct - 1);
    if (size - at < 4)
        return false;
    const std::uint32_t length = in[at] | (in[at + 1] << 8) | (in[at + 2] << 16) | (std::uint32_t{in[at + 3]} << 24);
    at += 4;
    if (length > size - at)
        return false;
    const std::size_t words = outSize / 2;
    std::vector<std::uint16_t> planes(words);
    if (!DecodeHuffman(in + at, length, planes.data(), words))
        return false;
    // Each channel's plane, and in it each 16-bit part of its samples, was transformed alone.
    std::size_t start = 0;
    for (PixelType type : shape.channels) {
        // A 32-bit sample is two words side by side, so each half is reached with a stride of 2
        // and a row is twice the width; a half has one part and a stride of 1.
        const std::size_t parts = static_cast<std::size_t>(PixelBytes(type) / 2);
        for (std::size_t j = 0; j < parts; ++j)
            UndoWavelet(planes.data() + start + j, static_cast<std::ptrdiff_t>(shape.width),
                        static_cast<std::ptrdiff_t>(parts), static_cast<std::ptrdiff_t>(shape.lines),
                        static_cast<std::ptrdiff_t>(shape.width * parts), maxValue);
        start += shape.width * shape.lines * parts;
    }
    // The wavelet worked on table indices, so the lookup has to wait until it is undone. The table
    // has an entry for every 16-bit word, 0 past the last value in use.
    for (std::uint16_t& w : planes)
        w = values[w];
    // Back from planes to lines.
    std::uint8_t* to = out;
    start = 0;
    // One read position per channel, starting at its plane; each output line takes one row from
    // every channel in turn and moves that position on.
    std::vector<std::size_t> next;
    for (PixelType type : shape.channels) {
        next.push_back(start);
        start += shape.width * shape.lines * static_cast<std::size_t>(PixelBytes(type) / 2);
    }
    for (std::size_t line = 0; line < shape.lines; ++line)
        for (std::size_t c = 0; c < shape.channels.size(); ++c) {
            const std::size_t n = shape.width * static_cast<std::size_t>(PixelBytes(shape.channels[c]) / 2);
            for (std::size_t k = 0; k < n; ++k, to += 2)
                StoreWord(to, planes[next[c] + k], 2);
            next[c] += n;
        }
    return true;
}

float HalfToFloat(std::uint16_t half)
{
    const std::uint32_t sign = std::uint32_t{half & 0x8000u} << 16;
    // The exponent bias grows from 15 to 127, hence the 112 added below: 0x3C00 has exponent 15,
    // which becomes 127, and gives 1.0.
    std::uint32_t exponent = (half >> 10) & 0x1F;
    std::uint32_t mantissa = half & 0x3FF;
    std::uint32_t bits = 0;
    if (exponent == 0x1F) {
        bits = sign | 0x7F800000u | (mantissa << 13);  // infinity or NaN
    } else if (exponent != 0) {
        bits = sign | ((exponent + 112) << 23) | (mantissa << 13);
    } else if (mantissa != 0) {
        // A subnormal half is a normal float: shift its mantissa up to the leading one.
        exponent = 113;
        // Each shift lowers the exponent by one. The smallest half, 0x0001, shifts ten times to
        // exponent 103, which is 2^-24; the leading one is then masked off, as a float implies it.
        while (!(mantissa & 0x400)) {
            mantissa <<= 1;
            --exponent;
        }
        bits = sign | (exponent << 23) | ((mantissa & 0x3FF) << 13);
    } else {
        // A zero keeps its sign, so 0x8000 becomes -0.0.
        bits = sign;
    }
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

}  // namespace loamgraft::exr
