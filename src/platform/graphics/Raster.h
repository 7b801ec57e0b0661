#pragma once

// Raster operations: how a drawing combines the brush (P), the source (S) and the destination
// (D), bit by bit. Bits 16 to 23 of an operation code are its truth table: bit number
// 4 * P + 2 * S + D of that byte is the result for those three input bits.

#include <cstdint>

namespace loamgraft {

using TCopyMode = std::uint32_t;

inline constexpr TCopyMode BLACKNESS = 0x00000042;
inline constexpr TCopyMode NOTSRCERASE = 0x001100A6;
inline constexpr TCopyMode NOTSRCCOPY = 0x00330008;
inline constexpr TCopyMode SRCERASE = 0x00440328;
inline constexpr TCopyMode DSTINVERT = 0x00550009;
inline constexpr TCopyMode PATINVERT = 0x005A0049;
inline constexpr TCopyMode SRCINVERT = 0x00660046;
inline constexpr TCopyMode SRCAND = 0x008800C6;
inline constexpr TCopyMode MERGEPAINT = 0x00BB0226;
inline constexpr TCopyMode MERGECOPY = 0x00C000CA;
inline constexpr TCopyMode SRCCOPY = 0x00CC0020;
inline constexpr TCopyMode SRCPAINT = 0x00EE0086;
inline constexpr TCopyMode PATCOPY = 0x00F00021;
inline constexpr TCopyMode WHITENESS = 0x00FF0062;
// The destination where the source is 0, cleared where it is 1.
inline constexpr TCopyMode kDestAndNotSource = 0x00220326;
// The brush where the source is 0, the destination where it is 1.
inline constexpr TCopyMode kBrushWhereSourceBlack = 0x00B8074A;

namespace raster {

// The truth table of an operation code.
constexpr std::uint8_t TruthTable(TCopyMode mode) { return static_cast<std::uint8_t>(mode >> 16); }

// Whether the result depends on the destination, the source or the brush at all.
constexpr bool ReadsDest(std::uint8_t rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }
constexpr bool ReadsSource(std::uint8_t rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
constexpr bool ReadsBrush(std::uint8_t rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }

// Any operation, evaluated from its truth table on every bit of the three words.
constexpr std::uint32_t ApplyRop(std::uint8_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d)
{
    std::uint32_t result = 0;
    for (unsigned i = 0; i < 8; ++i) {
        if ((rop >> i) & 1u)
            result |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
    }
    return result;
}

// The operations the controls draw with, one span at a time: dest[i] becomes the result for
// brush, source[i] and dest[i].
void SourceCopy(std::uint32_t* dest, const std::uint32_t* source, int count);
void NotSourceCopy(std::uint32_t* dest, const std::uint32_t* source, int count);
void SourceAnd(std::uint32_t* dest, const std::uint32_t* source, int count);
void SourcePaint(std::uint32_t* dest, const std::uint32_t* source, int count);
void DestAndNotSource(std::uint32_t* dest, const std::uint32_t* source, int count);
void BrushWhereSourceBlack(std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count);
void BrushCopy(std::uint32_t* dest, std::uint32_t brush, int count);

// Combines a span by any operation: the functions above where one fits, the truth table else.
void CombineSpan(std::uint8_t rop, std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count);

}  // namespace raster

}  // namespace loamgraft
