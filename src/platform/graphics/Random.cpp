/*
 * Draws numbers by stepping one global state; from seed 0 the first state is 1, giving 0.
 */
#include "Random.h"

namespace loamgraft {

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    const std::uint64_t product = std::uint64_t{RandSeed} * static_cast<std::uint32_t>(range);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(product >> 32));
}

}  // namespace loamgraft
