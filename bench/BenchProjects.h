#pragma once

// Project files for the benchmarks.

#include "ByteWriter.h"

#include <cstdint>

namespace loamgraft::bench {

// A realistic project of about `bytes` bytes: the usual blocks, with the bulk in embedded
// 24-bit textures of noisy pixels (which, like real pictures, are full of 'C' bytes for the tag
// search to pass over), then the Land block and the static library with its perimeter map.
test::Bytes ProjectOfAbout(std::int64_t bytes);

}  // namespace loamgraft::bench
