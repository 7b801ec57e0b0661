/*
 * Combines spans of 32-bit pixels in place with a source and a brush. CombineSpan takes an
 * operation's truth table and picks a dedicated loop where one matches, otherwise it evaluates the
 * table for each pixel. Whole words take part, so the top byte is combined like the colour bytes.
 */
#include "Raster.h"

#include <algorithm>
#include <cstring>

namespace loamgraft::raster {

void SourceCopy(std::uint32_t* dest, const std::uint32_t* source, int count)
{
    // Unlike memcpy, memmove allows the two spans to overlap.
    std::memmove(dest, source, sizeof(std::uint32_t) * static_cast<std::size_t>(count));
}

void NotSourceCopy(std::uint32_t* dest, const std::uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        dest[i] = ~source[i];
}

void SourceAnd(std::uint32_t* dest, const std::uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        dest[i] &= source[i];
}

void SourcePaint(std::uint32_t* dest, const std::uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        dest[i] |= source[i];
}

void DestAndNotSource(std::uint32_t* dest, const std::uint32_t* source, int count)
{
    for (int i = 0; i < count; ++i)
        dest[i] &= ~source[i];
}

void BrushWhereSourceBlack(std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count)
{
    // ((D xor P) and S) xor P: D where S is 1, P where S is 0, bit by bit.
    for (int i = 0; i < count; ++i)
        dest[i] = ((dest[i] ^ brush) & source[i]) ^ brush;
}

void BrushCopy(std::uint32_t* dest, std::uint32_t brush, int count) { std::fill_n(dest, count, brush); }

void CombineSpan(std::uint8_t rop, std::uint32_t* dest, const std::uint32_t* source, std::uint32_t brush, int count)
{
    // Only the truth table selects the case: SRCCOPY, 0x00CC0020, is matched as 0xCC. The cases
    // that take a source read it unchecked, so it must not be null there.
    switch (rop) {
    case TruthTable(SRCCOPY): SourceCopy(dest, source, count); return;
    case TruthTable(NOTSRCCOPY): NotSourceCopy(dest, source, count); return;
    case TruthTable(SRCAND): SourceAnd(dest, source, count); return;
    case TruthTable(SRCPAINT): SourcePaint(dest, source, count); return;
    case TruthTable(kDestAndNotSource): DestAndNotSource(dest, source, count); return;
    case TruthTable(kBrushWhereSourceBlack): BrushWhereSourceBlack(dest, source, brush, count); return;
    case TruthTable(PATCOPY): BrushCopy(dest, brush, count); return;
    default:
        // A null source counts as 0, which cannot alter operations that ignore it, such as
        // DSTINVERT.
        for (int i = 0; i < count; ++i)
            dest[i] = ApplyRop(rop, brush, source ? source[i] : 0, dest[i]);
        return;
    }
}

}  // namespace loamgraft::raster
