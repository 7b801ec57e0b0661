#pragma once

// Blocks of raw memory whose size comes from a file.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace loamgraft {

struct FreeMemory {
    void operator()(std::uint8_t* p) const { std::free(p); }
};
using MemoryBlock = std::unique_ptr<std::uint8_t, FreeMemory>;

// A block of `bytes` bytes, zeroed or not. Zeroed blocks come from untouched zero pages, so a
// large block that is only partly written costs memory only where it is written. Large blocks
// are asked for in huge pages where the system has them, so that first writes fault once every
// 2 MiB rather than every 4 KiB, which makes filling them many times cheaper. Raises
// EOutOfMemory past the block limit or when the system has no memory left; 0 bytes give null.
MemoryBlock AllocateBlock(std::int64_t bytes, bool zeroed);

// Room in `vector` for `count` elements, asked for as AllocateBlock asks for large blocks, so that
// filling a large vector after this costs a fault every 2 MiB, not every 4 KiB. The vector must
// be empty; it stays so.
void ReserveLargeBytes(void* vectorData, std::size_t bytes);
template <class T>
void ReserveLarge(std::vector<T>& vector, std::size_t count)
{
    vector.reserve(count);
    ReserveLargeBytes(vector.data(), count * sizeof(T));
}

}  // namespace loamgraft
