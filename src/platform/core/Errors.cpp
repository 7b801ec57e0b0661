#include "Errors.h"
#include "Memory.h"

namespace loamgraft {

void CheckBlockSize(long long bytes)
{
    if (bytes < 0 || bytes > kMaxBlockBytes)
        throw EOutOfMemory();
}

MemoryBlock AllocateBlock(std::int64_t bytes, bool zeroed)
{
    CheckBlockSize(bytes);
    if (bytes == 0)
        return MemoryBlock();
    void* p = zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
    if (!p)
        throw EOutOfMemory();
    return MemoryBlock(static_cast<std::uint8_t*>(p));
}

}  // namespace loamgraft
