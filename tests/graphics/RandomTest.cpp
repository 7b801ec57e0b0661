#include "platform/graphics/Random.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(Random, FollowsTheGeneratorFromASeed)
{
    // Seed 13, as the panel sets it, then ranges as the scattering asks for them.
    struct Step {
        std::int32_t range;
        std::uint32_t seedAfter;
        std::int32_t value;
    };
    const Step steps[] = {
        {16, 1752085570u, 6},  {265, 3509292363u, 216}, {8, 1292660344u, 2},
        {100, 502532185u, 11}, {1, 1960447422u, 0},     {0, 357055671u, 0},  // range 0 still steps
    };
    RandSeed = 13;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.range);
        EXPECT_EQ(Random(s.range), s.value);
        EXPECT_EQ(RandSeed, s.seedAfter);
    }
}

TEST(Random, StartsFromZeroAndTakesTheRangeAsUnsigned)
{
    RandSeed = 0;
    const std::int32_t expected[] = {0, 31, 861, 202, 272};
    for (std::int32_t value : expected)
        EXPECT_EQ(Random(1000), value);
    EXPECT_EQ(RandSeed, 1172187917u);

    // A negative range is 2^32 minus its size: the product's high half is nearly the new state.
    RandSeed = 1752085570u;
    EXPECT_EQ(Random(-1), -785674934);
}

}  // namespace
}  // namespace loamgraft
