#include "Errors.h"

namespace loamgraft {

void CheckBlockSize(long long bytes)
{
    if (bytes < 0 || bytes > kMaxBlockBytes)
        throw EOutOfMemory();
}

}  // namespace loamgraft
