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

}  // namespace loamgraft
