/*
 * Hands out memory blocks within a fixed size limit and, on Linux, hints that a large one suits
 * huge pages. AllocateBlock runs CheckBlockSize first, so a refused size and a failed allocation
 * both surface as EOutOfMemory.
 */
#include "Errors.h"
#include "Memory.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace loamgraft {

void CheckBlockSize(long long bytes)
{
    if (bytes < 0 || bytes > kMaxBlockBytes)
        throw EOutOfMemory();
}

MemoryBlock AllocateBlock(std::int64_t bytes, bool zeroed)
{
    CheckBlockSize(bytes);
    // A zero size gives a null block, not an error, so callers must test before using the pointer.
    if (bytes == 0)
        return MemoryBlock();
    void* p = zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
    if (!p)
        throw EOutOfMemory();
    return MemoryBlock(static_cast<std::uint8_t*>(p));
}

void ExpectWrittenWhole(const MemoryBlock& block, std::int64_t bytes)
{
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Below a few huge pages the hint buys nothing.
    constexpr std::int64_t kHugeBlock = std::int64_t{8} << 20;
    constexpr std::uintptr_t kPage = 4096;
    if (!block || bytes < kHugeBlock)
        return;
    const auto start = reinterpret_cast<std::uintptr_t>(block.get());
    // madvise needs a page-aligned address, so the start is rounded up: 0x1010 becomes 0x2000.
    const std::uintptr_t alignedStart = (start + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t end = start + static_cast<std::uintptr_t>(bytes);
    // Only a hint: a refusal changes nothing.
    (void)::madvise(reinterpret_cast<void*>(alignedStart), end - alignedStart, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace loamgraft
