#include "Errors.h"

namespace loamgraft {

namespace {
long long blockLimit = kMaxBlockBytes;
}

long long MaxBlockBytes() { return blockLimit; }

void SetMaxBlockBytes(long long bytes) { blockLimit = bytes; }

void CheckBlockSize(long long bytes)
{
    if (bytes < 0 || bytes > blockLimit)
        throw EOutOfMemory();
}

long long BlockBytes(long long count, long long itemBytes)
{
    if (count < 0 || itemBytes < 0 || (itemBytes > 0 && count > blockLimit / itemBytes))
        throw EOutOfMemory();
    return count * itemBytes;
}

}  // namespace loamgraft
