#pragma once

// How the bitmap formats store a pixel, shared by the bitmap's own conversions and the canvas.
// A colour travels between formats as a Bgra value: blue in bits 0-7, green 8-15, red 16-23 and
// alpha 24-31, which is exactly how a 32-bit pixel sits in memory.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Bitmap.h"
#include "platform/bytes/LittleEndian.h"

namespace loamgraft::pixels {

using Bgra = std::uint32_t;

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

inline Bgra BgraOf(Rgba c) { return c.b | (c.g << 8) | (c.r << 16) | (static_cast<std::uint32_t>(c.a) << 24); }

inline Rgba RgbaOf(Bgra v)
{
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v),
            static_cast<std::uint8_t>(v >> 24)};
}

inline bool IsIndexed(TPixelFormat format)
{
    return format == TPixelFormat::pf1bit || format == TPixelFormat::pf4bit || format == TPixelFormat::pf8bit;
}

using loamgraft::LoadDword;
using loamgraft::LoadWord;
using loamgraft::StoreWord;

// Widens a 5- or 6-bit channel so that its largest value becomes 255.
inline std::uint8_t Widen5(unsigned v) { return static_cast<std::uint8_t>((v << 3) | (v >> 2)); }
inline std::uint8_t Widen6(unsigned v) { return static_cast<std::uint8_t>((v << 2) | (v >> 4)); }

// The raw value of pixel x in a row: a palette index, a packed word, or the colour bytes.
inline std::uint32_t ReadRaw(const std::uint8_t* row, int x, TPixelFormat format)
{
    using enum TPixelFormat;
    switch (format) {
    case pf1bit: return (row[x >> 3] >> (7 - (x & 7))) & 1u;
    case pf4bit: return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
    case pf8bit: return row[x];
    case pf15bit:
    case pf16bit: return LoadWord(row + 2 * x);
    case pf24bit: return row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16);
    case pf32bit:
    case pfDevice: return LoadDword(row + 4 * x);
    }
    return 0;
}

inline void WriteRaw(std::uint8_t* row, int x, TPixelFormat format, std::uint32_t value)
{
    using enum TPixelFormat;
    switch (format) {
    case pf1bit: {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
        row[x >> 3] = static_cast<std::uint8_t>(value & 1 ? row[x >> 3] | mask : row[x >> 3] & ~mask);
        break;
    }
    case pf4bit: {
        std::uint8_t& byte = row[x >> 1];
        byte = (x & 1) ? static_cast<std::uint8_t>((byte & 0xF0) | (value & 0x0F))
                       : static_cast<std::uint8_t>((byte & 0x0F) | ((value & 0x0F) << 4));
        break;
    }
    case pf8bit: row[x] = static_cast<std::uint8_t>(value); break;
    case pf15bit:
    case pf16bit: StoreWord(row + 2 * x, static_cast<std::uint16_t>(value)); break;
    case pf24bit:
        row[3 * x] = static_cast<std::uint8_t>(value);
        row[3 * x + 1] = static_cast<std::uint8_t>(value >> 8);
        row[3 * x + 2] = static_cast<std::uint8_t>(value >> 16);
        break;
    case pf32bit:
    case pfDevice:
        for (int i = 0; i < 4; ++i)
            row[4 * x + i] = static_cast<std::uint8_t>(value >> (8 * i));
        break;
    }
}

// The colour a raw value stands for; `table` is the bitmap's colour table for indexed formats.
inline Rgba ColorOfRaw(std::uint32_t raw, TPixelFormat format, const std::vector<TPaletteEntry>& table)
{
    using enum TPixelFormat;
    switch (format) {
    case pf1bit:
    case pf4bit:
    case pf8bit: {
        const TPaletteEntry& e = table[raw < table.size() ? raw : 0];
        return {e.peRed, e.peGreen, e.peBlue, 0};
    }
    case pf15bit: return {Widen5((raw >> 10) & 31), Widen5((raw >> 5) & 31), Widen5(raw & 31), 0};
    case pf16bit: return {Widen5((raw >> 11) & 31), Widen6((raw >> 5) & 63), Widen5(raw & 31), 0};
    case pf24bit:
        return {static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 8),
                static_cast<std::uint8_t>(raw), 0};
    case pf32bit:
    case pfDevice:
        return {static_cast<std::uint8_t>(raw >> 16), static_cast<std::uint8_t>(raw >> 8),
                static_cast<std::uint8_t>(raw), static_cast<std::uint8_t>(raw >> 24)};
    }
    return {};
}

// Picks, for colours of one conversion, the closest entry of an indexed format's colour table.
class NearestIndex {
public:
    explicit NearestIndex(const std::vector<TPaletteEntry>& table) : FTable(table) {}

    std::uint32_t operator()(Rgba c);

private:
    const std::vector<TPaletteEntry>& FTable;
    std::unordered_map<std::uint32_t, std::uint32_t> FCache;
};

std::uint32_t RawOfColor(Rgba c, TPixelFormat format, NearestIndex& nearest);

// The colours an indexed format stands for while the bitmap has no palette of its own.
std::vector<TPaletteEntry> DefaultColorTable(TPixelFormat format);

// Reads `count` pixels from x0 on as Bgra colours; indexed formats look them up in `table`.
// Formats without alpha give alpha 0.
void ReadBgraRow(const std::uint8_t* row, int x0, int count, TPixelFormat format,
                 const std::vector<TPaletteEntry>& table, Bgra* out);

// Stores `count` Bgra colours from x0 on; indexed formats take the nearest entry of the table
// that `nearest` was made for.
void WriteBgraRow(std::uint8_t* row, int x0, int count, TPixelFormat format, NearestIndex& nearest, const Bgra* in);

}  // namespace loamgraft::pixels
