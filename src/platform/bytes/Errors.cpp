/*
 * Turns block sizes that are negative or above the current services' limit into EOutOfMemory.
 */
#include "Errors.h"
#include "Services.h"

namespace loamgraft {

long long MaxBlockBytes() { return CurrentServices().maxBlockBytes; }

void CheckBlockSize(long long bytes)
{
    if (bytes < 0 || bytes > MaxBlockBytes())
        throw EOutOfMemory();
}

long long BlockBytes(long long count, long long itemBytes)
{
    // Testing itemBytes > 0 first avoids dividing by zero; with limit 100 and 30-byte items, 100 /
    // 30 gives 3, so count 4 throws.
    if (count < 0 || itemBytes < 0 || (itemBytes > 0 && count > MaxBlockBytes() / itemBytes))
        throw EOutOfMemory();
    return count * itemBytes;
}

}  // namespace loamgraft
