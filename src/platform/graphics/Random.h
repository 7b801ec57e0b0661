#pragma once

// The process-wide random generator of the class library: a linear congruential generator
// whose state anyone may set, so a seed gives the same numbers every time.

#include <cstdint>

namespace loamgraft {

// The generator's state. Only the user-interface thread uses it.
extern std::uint32_t RandSeed;

// Steps the state (RandSeed * 134775813 + 1, modulo 2^32) and returns the high 32 bits of the
// unsigned product of the new state and `range`: a number from 0 to range - 1 for a positive
// range, 0 for 0.
std::int32_t Random(std::int32_t range);

}  // namespace loamgraft
