/*
 * Finds the next "cm" pair in either letter case, testing whole blocks at once where the build and
 * the processor allow it. NextTagStart passes one index from the AVX2 loop to the SSE2 loop to the
 * scalar loop, each going on where the wider one had no room for another block. A vector helper
 * returns either a hit or the first index it did not test, and the caller goes by the room left at
 * that index.
 */
#include "TagSearch.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define LOAMGRAFT_HAVE_SSE2 1
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#define LOAMGRAFT_HAVE_AVX2 1
#endif

namespace loamgraft {

namespace {

// Setting bit 0x20 folds 'C' (0x43) onto 'c' (0x63), and no other byte becomes 'c'; the same holds
// for 'm'. Two bytes must be readable at `at`.
bool MayStartTag(const std::uint8_t* at) { return (at[0] | 0x20) == 'c' && (at[1] | 0x20) == 'm'; }

#ifdef LOAMGRAFT_HAVE_SSE2
std::int64_t NextTagStartSse2(const std::uint8_t* data, std::int64_t size, std::int64_t i)
{
    const __m128i caseBit = _mm_set1_epi8(0x20);
    const __m128i c = _mm_set1_epi8('c');
    const __m128i m = _mm_set1_epi8('m');
    // The 'm' test reads one byte past each block of sixteen.
    for (; i + 17 <= size; i += 16) {
        const __m128i here = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i)), caseBit);
        const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 1)), caseBit);
        const int hits = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, c), _mm_cmpeq_epi8(next, m)));
        // Bit k of the mask stands for position i + k, so the lowest set bit is the earliest hit.
        if (hits != 0)
            return i + std::countr_zero(static_cast<unsigned>(hits));
    }
    return i;
}
#endif

#ifdef LOAMGRAFT_HAVE_AVX2
// The attribute allows AVX2 instructions in this function alone, so it may be called only after
// HaveAvx2 has said yes.
__attribute__((target("avx2"))) std::int64_t NextTagStartAvx2(const std::uint8_t* data, std::int64_t size,
                                                              std::int64_t i)
{
    const __m256i caseBit = _mm256_set1_epi8(0x20);
    const __m256i c = _mm256_set1_epi8('c');
    const __m256i m = _mm256_set1_epi8('m');
    // As above, one byte past each block of 64.
    for (; i + 65 <= size; i += 64) {
        const std::uint8_t* p = data + i;
        const __m256i here0 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), caseBit);
        const __m256i next0 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1)), caseBit);
        const __m256i here1 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32)), caseBit);
        const __m256i next1 = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 33)), caseBit);
        const __m256i low = _mm256_and_si256(_mm256_cmpeq_epi8(here0, c), _mm256_cmpeq_epi8(next0, m));
        const __m256i high = _mm256_and_si256(_mm256_cmpeq_epi8(here1, c), _mm256_cmpeq_epi8(next1, m));
        const __m256i any = _mm256_or_si256(low, high);
        if (_mm256_testz_si256(any, any))
            continue;
        // Without the unsigned cast, a low mask with its top bit set would sign-extend and show
        // false hits in the upper 32 positions.
        const std::uint64_t hits = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                                   std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))} << 32;
        return i + std::countr_zero(hits);
    }
    return i;
}

bool HaveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

}  // namespace

std::int64_t NextTagStartScalar(const std::uint8_t* data, std::int64_t size, std::int64_t from)
{
    for (std::int64_t i = from; i + 1 < size; ++i)
        if (MayStartTag(data + i))
            return i;
    return size;
}

std::int64_t NextTagStart(const std::uint8_t* data, std::int64_t size, std::int64_t from)
{
    std::int64_t i = from;
#ifdef LOAMGRAFT_HAVE_AVX2
    if (HaveAvx2()) {
        i = NextTagStartAvx2(data, size, i);
        // A hit near the end fails this test too, but the next loop starts on it and finds it
        // again: with size 100, a hit at 40 gives 105, and the SSE2 loop returns 40.
        if (i + 65 <= size)
            return i;
    }
#endif
#ifdef LOAMGRAFT_HAVE_SSE2
    i = NextTagStartSse2(data, size, i);
    if (i + 17 <= size)
        return i;
#endif
    // After the SSE2 loop at most 16 bytes are left for this one.
    return NextTagStartScalar(data, size, i);
}

}  // namespace loamgraft
