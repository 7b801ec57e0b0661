/*
 * Turns samples into the bytes of a whole file in memory: a float TIFF, headerless 16-bit samples
 * or a binary PGM. The TIFF and the headerless samples go out low byte first through two small
 * helpers, while the PGM writes its high bytes first itself.
 */
#include "HeightFieldWriter.h"

#include <bit>
#include <string>

namespace loamgraft {

namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

std::vector<std::uint8_t> FloatTiffOf(const float* samples, int width, int height)
{
    struct Entry {
        std::uint16_t tag, type;
        std::uint32_t value;
    };
    const auto count = static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height);
    // TIFF wants a directory's entries in ascending tag order, so a new one goes in at its place.
    // Types 3 and 4 are 16- and 32-bit numbers.
    const Entry entries[] = {
        {256, 4, static_cast<std::uint32_t>(width)},   // width
        {257, 4, static_cast<std::uint32_t>(height)},  // height
        {258, 3, 32},                                  // bits a sample
        {259, 3, 1},                                   // no compression
        {262, 3, 1},                                   // black is zero
        {273, 4, 0},                                   // the strip's offset, set below
        {277, 3, 1},                                   // one sample a pixel
        {278, 4, static_cast<std::uint32_t>(height)},  // one strip
        {279, 4, 4 * count},                           // its length
        {339, 3, 3},                                   // floating point
    };
    constexpr std::uint32_t kEntries = sizeof entries / sizeof entries[0];
    // Header, entry count, ten entries of 12 bytes and the next directory's offset: 8 + 2 + 120 +
    // 4 = 134, where the samples begin. Whatever changes the bytes before them must change this
    // sum.
    const std::uint32_t dataAt = 8 + 2 + 12 * kEntries + 4;
    std::vector<std::uint8_t> out = {'I', 'I', 42, 0};
    out.reserve(dataAt + 4 * std::size_t{count});
    Put32(out, 8);
    Put16(out, kEntries);
    for (const Entry& e : entries) {
        Put16(out, e.tag);
        Put16(out, e.type);
        Put32(out, 1);
        // A 16-bit value fills the first half of the four-byte field; the rest is padding.
        if (e.type == 3) {
            Put16(out, e.value);
            Put16(out, 0);
        } else {
            Put32(out, e.tag == 273 ? dataAt : e.value);
        }
    }
    Put32(out, 0);  // no next directory
    // The bits are copied, not converted: 1.0 is 0x3F800000 and goes out as 00 00 80 3F.
    for (std::uint32_t i = 0; i < count; ++i)
        Put32(out, std::bit_cast<std::uint32_t>(samples[i]));
    return out;
}

std::vector<std::uint8_t> Raw16Of(const Heights16& heights)
{
    std::vector<std::uint8_t> out;
    out.reserve(2 * heights.values.size());
    for (const std::uint16_t v : heights.values)
        Put16(out, v);
    return out;
}

std::vector<std::uint8_t> Pgm16Of(const Heights16& heights)
{
    const std::string header =
        "P5\n" + std::to_string(heights.width) + " " + std::to_string(heights.height) + "\n65535\n";
    std::vector<std::uint8_t> out(header.begin(), header.end());
    out.reserve(header.size() + 2 * heights.values.size());
    // PGM stores samples of a maxval above 255 high byte first, so Put16 would swap them: 0x1234
    // must go out as 12 34.
    for (const std::uint16_t v : heights.values) {
        out.push_back(static_cast<std::uint8_t>(v >> 8));
        out.push_back(static_cast<std::uint8_t>(v));
    }
    return out;
}

}  // namespace loamgraft
