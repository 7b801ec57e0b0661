/*
 * Converts pixels between the bitmap formats, one colour or one row at a time. Rows meet in a Bgra
 * buffer: ReadBgraRow fills it from one format and WriteBgraRow stores it in another, so no pair
 * of formats needs code of its own. The 24- and 32-bit formats have direct paths, while packed and
 * indexed ones go pixel by pixel through raw values. Writing to an indexed format needs a
 * NearestIndex made for the target's colour table, which remembers its answers from call to call.
 */
#include "PixelFormats.h"

#include <array>
#include <cstring>

namespace loamgraft::pixels {

using enum TPixelFormat;

std::uint32_t NearestIndex::operator()(Rgba c)
{
    // Alpha stays out of the key because matching ignores it. Cached answers hold only while the
    // table behind FTable keeps its contents.
    const std::uint32_t key = c.r | (c.g << 8) | (c.b << 16);
    if (auto it = FCache.find(key); it != FCache.end())
        return it->second;
    std::uint32_t best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < FTable.size(); ++i) {
        const long dr = long(FTable[i].peRed) - c.r;
        const long dg = long(FTable[i].peGreen) - c.g;
        const long db = long(FTable[i].peBlue) - c.b;
        const long distance = dr * dr + dg * dg + db * db;
        // The strict comparison lets the first of equal entries win: black in the default 8-bit
        // table gives index 0, not the cube's black at 16.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<std::uint32_t>(i);
        }
    }
    FCache.emplace(key, best);
    return best;
}

std::uint32_t RawOfColor(Rgba c, TPixelFormat format, NearestIndex& nearest)
{
    switch (format) {
    case pf1bit:
    case pf4bit:
    case pf8bit: return nearest(c);
    // Low bits are cut off, not rounded: (255, 128, 0) becomes 31, 16, 0 here and 31, 32, 0 in
    // pf16bit, which is 0xFC00.
    case pf15bit: return ((c.r >> 3) << 10) | ((c.g >> 3) << 5) | (c.b >> 3);
    case pf16bit: return ((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3);
    case pf24bit: return c.b | (c.g << 8) | (c.r << 16);
    case pf32bit:
    case pfDevice: return c.b | (c.g << 8) | (c.r << 16) | (static_cast<std::uint32_t>(c.a) << 24);
    }
    return 0;
}

std::vector<TPaletteEntry> DefaultColorTable(TPixelFormat format)
{
    static const std::array<TPaletteEntry, 16> kSixteen = {{
        {0, 0, 0, 0},
        {128, 0, 0, 0},
        {0, 128, 0, 0},
        {128, 128, 0, 0},
        {0, 0, 128, 0},
        {128, 0, 128, 0},
        {0, 128, 128, 0},
        {192, 192, 192, 0},
        {128, 128, 128, 0},
        {255, 0, 0, 0},
        {0, 255, 0, 0},
        {255, 255, 0, 0},
        {0, 0, 255, 0},
        {255, 0, 255, 0},
        {0, 255, 255, 0},
        {255, 255, 255, 0},
    }};
    std::vector<TPaletteEntry> table;
    if (format == pf1bit) {
        table = {{0, 0, 0, 0}, {255, 255, 255, 0}};
    } else if (format == pf4bit) {
        table.assign(kSixteen.begin(), kSixteen.end());
    } else if (format == pf8bit) {
        // The sixteen standard colours, a 6 x 6 x 6 colour cube and a ramp of greys.
        table.assign(kSixteen.begin(), kSixteen.end());
        // Colour (r, g, b) of the cube lands at index 16 + 36r + 6g + b; steps of 51 reach exactly
        // 255.
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    table.push_back({std::uint8_t(51 * r), std::uint8_t(51 * g), std::uint8_t(51 * b), 0});
        // The greys run from 8 to 238 and fill indexes 232 to 255, completing 256 entries.
        for (int i = 0; i < 24; ++i) {
            const auto v = static_cast<std::uint8_t>(8 + 10 * i);
            table.push_back({v, v, v, 0});
        }
    }
    return table;
}

void ReadBgraRow(const std::uint8_t* row, int x0, int count, TPixelFormat format,
                 const std::vector<TPaletteEntry>& table, Bgra* out)
{
    switch (format) {
    case pf32bit:
    case pfDevice: std::memcpy(out, row + 4 * std::int64_t{x0}, 4 * static_cast<std::size_t>(count)); return;
    case pf24bit: {
        const std::uint8_t* p = row + 3 * std::int64_t{x0};
        for (int i = 0; i < count; ++i, p += 3)
            out[i] = p[0] | (p[1] << 8) | (static_cast<std::uint32_t>(p[2]) << 16);
        return;
    }
    default:
        for (int i = 0; i < count; ++i)
            out[i] = BgraOf(ColorOfRaw(ReadRaw(row, x0 + i, format), format, table));
        return;
    }
}

void WriteBgraRow(std::uint8_t* row, int x0, int count, TPixelFormat format, NearestIndex& nearest, const Bgra* in)
{
    switch (format) {
    case pf32bit:
    case pfDevice: std::memcpy(row + 4 * std::int64_t{x0}, in, 4 * static_cast<std::size_t>(count)); return;
    case pf24bit: {
        std::uint8_t* p = row + 3 * std::int64_t{x0};
        for (int i = 0; i < count; ++i, p += 3) {
            p[0] = static_cast<std::uint8_t>(in[i]);
            p[1] = static_cast<std::uint8_t>(in[i] >> 8);
            p[2] = static_cast<std::uint8_t>(in[i] >> 16);
        }
        return;
    }
    default:
        // Pixels narrower than a byte share it with neighbours, which WriteRaw preserves.
        for (int i = 0; i < count; ++i)
            WriteRaw(row, x0 + i, format, RawOfColor(RgbaOf(in[i]), format, nearest));
        return;
    }
}

}  // namespace loamgraft::pixels
