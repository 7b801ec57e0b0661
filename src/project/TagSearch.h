#pragma once

// The search for the places where a project's tags may start. Every tag name starts with "CMVA"
// in some letter case, so a tag can only start where a 'C' or 'c' is followed by an 'M' or 'm'.
// The search passes over every byte of the file, which makes it the larger part of a load.

#include <cstdint>

namespace loamgraft {

// The next place at or after `from` where a tag may start, or `size` when there is none. It
// looks at 16 bytes a step, or 64 where the processor has AVX2, and always gives what
// NextTagStartScalar gives.
std::int64_t NextTagStart(const std::uint8_t* data, std::int64_t size, std::int64_t from);

// The same search a byte at a time: the meaning of the fast one, and its last few bytes.
std::int64_t NextTagStartScalar(const std::uint8_t* data, std::int64_t size, std::int64_t from);

}  // namespace loamgraft
