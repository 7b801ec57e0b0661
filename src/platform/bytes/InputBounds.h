#pragma once

// What bytes from outside can turn into. Memory follows the bytes a file holds, never the sizes
// its header claims: a reader asks for room for a picture only when its bytes, unpacked at the
// best ratio their packing has, can fill it (give or take kYieldSlackBytes). Sizes are computed
// here in 64 bits with every overflow caught, so a claim can never wrap round into a small one.

#include <cstdint>
#include <optional>

namespace loamgraft {

// The most bytes one byte of packed data can give, by packing.
inline constexpr std::int64_t kRawRatio = 1;
// Deflate (PNG, TIFF, OpenEXR's ZIP): a run of 258 bytes costs at best two bits, plus the
// block's own few bits: about 1032 to 1.
inline constexpr std::int64_t kDeflateRatio = 1032;
// LZW with codes of up to 12 bits: a code stands for at most 4096 bytes.
inline constexpr std::int64_t kLzwRatio = 4096;
// PackBits: two bytes give at most 128.
inline constexpr std::int64_t kPackBitsRatio = 64;
// Targa's run-length packets: a header byte and one pixel give at most 128 pixels.
inline constexpr std::int64_t kTargaRunPixels = 128;

// What a picture may claim beyond what its bytes can give: a small picture whose data ends early
// still decodes (its missing part reads as zeros, as it always has), a large one cannot.
inline constexpr std::int64_t kYieldSlackBytes = std::int64_t{16} << 20;

// a * b, a + b, or nothing when the result leaves 64 bits.
inline std::optional<std::int64_t> CheckedProduct(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(a, b, &result))
        return std::nullopt;
    return result;
}
inline std::optional<std::int64_t> CheckedSum(std::int64_t a, std::int64_t b)
{
    std::int64_t result = 0;
    if (__builtin_add_overflow(a, b, &result))
        return std::nullopt;
    return result;
}

// The most bytes `inputBytes` of data packed at best `ratio` to 1 can unpack to; saturates
// instead of overflowing.
inline std::int64_t MostUnpackedBytes(std::int64_t inputBytes, std::int64_t ratio)
{
    if (inputBytes <= 0 || ratio <= 0)
        return 0;
    return CheckedProduct(inputBytes, ratio).value_or(INT64_MAX);
}

// Whether `claimedBytes` of unpacked data (a negative claim is an overflow the caller caught)
// can come from `inputBytes` packed at best `ratio` to 1, with kYieldSlackBytes to spare.
inline bool BytesCanYield(std::int64_t claimedBytes, std::int64_t inputBytes, std::int64_t ratio)
{
    if (claimedBytes < 0)
        return false;
    const std::int64_t most = MostUnpackedBytes(inputBytes, ratio);
    return claimedBytes <= most || claimedBytes - most <= kYieldSlackBytes;
}

// Whether a chunk, block or string that claims `claimed` bytes lies within the `left` bytes that
// remain of the input.
constexpr bool FitsInRest(std::int64_t claimed, std::int64_t left) { return claimed >= 0 && claimed <= left; }

}  // namespace loamgraft
