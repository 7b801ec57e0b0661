/*
 * Pins down how a cursor over a fixed byte array decodes numbers, moves and refuses. Calls report
 * success as a bool and hand values back through arguments, so the tests check the result, the
 * argument and the position together. Each test builds its own cursor, and within a test the calls
 * share one position, so their order matters.
 */
#include "platform/bytes/ByteCursor.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

TEST(ByteCursor, ReadsLittleEndianNumbersInOrder)
{
    const std::uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xFE,
                                  0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78};
    ByteCursor cursor(bytes, sizeof bytes);
    std::uint8_t b = 0;
    std::uint16_t w = 0;
    std::uint32_t d = 0, big = 0;
    std::int32_t i = 0;
    // The reads consume 1 + 2 + 4 + 4 + 4 = 15 bytes, the whole array; && stops at the first
    // failure.
    EXPECT_TRUE(cursor.ReadByte(b) && cursor.ReadWord(w) && cursor.ReadDword(d) && cursor.ReadInt32(i) &&
                cursor.ReadBigEndianDword(big));
    EXPECT_EQ(b, 0x01);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(d, 0x12345678u);
    EXPECT_EQ(i, -2);
    EXPECT_EQ(big, 0x12345678u);
    EXPECT_EQ(cursor.Remaining(), 0u);
}

// A read past the end takes nothing: the position stays and the value keeps what it held, so
// a caller that stops at the first failure never sees made-up bytes.
TEST(ByteCursor, AShortReadTakesNothingAndChangesNothing)
{
    const std::uint8_t bytes[] = {1, 2, 3};
    ByteCursor cursor(bytes, sizeof bytes);
    // Leaves two bytes, so the requests for 3 or 4 below all fall short.
    ASSERT_TRUE(cursor.Skip(1));
    std::uint32_t d = 0xAAAAAAAA;
    std::uint8_t out[4] = {9, 9, 9, 9};
    EXPECT_FALSE(cursor.ReadDword(d));
    EXPECT_FALSE(cursor.ReadBigEndianDword(d));
    EXPECT_FALSE(cursor.ReadBytes(out, 3));
    EXPECT_FALSE(cursor.Skip(3));
    EXPECT_FALSE(cursor.Seek(4));
    EXPECT_EQ(d, 0xAAAAAAAAu);
    EXPECT_EQ(out[0], 9);
    EXPECT_EQ(cursor.Position(), 1u);
    std::uint16_t w = 0;
    EXPECT_TRUE(cursor.ReadWord(w));
    EXPECT_EQ(w, 0x0302);
    // Position 3 equals the size and is allowed as the end; 4 was refused above.
    EXPECT_TRUE(cursor.Seek(3));
    EXPECT_FALSE(cursor.Has(1));
}

TEST(ByteCursor, ExpectTakesOnlyAMatch)
{
    const std::uint8_t bytes[] = {'I', 'H', 'D', 'R', 0};
    ByteCursor cursor(bytes, sizeof bytes);
    // Shares its first letter with the data, so a partial match must not advance either.
    EXPECT_FALSE(cursor.Expect("IEND", 4));
    EXPECT_EQ(cursor.Position(), 0u);
    EXPECT_TRUE(cursor.Expect("IHDR", 4));
    EXPECT_FALSE(cursor.Expect("\0\0", 2));  // only one byte left
    EXPECT_EQ(cursor.Position(), 4u);
}

TEST(ByteCursor, NoDataIsAnEmptyCursor)
{
    // A null pointer overrides the stated length of 10.
    ByteCursor cursor(nullptr, 10);
    std::uint8_t b = 0;
    EXPECT_EQ(cursor.Size(), 0u);
    EXPECT_FALSE(cursor.ReadByte(b));
    EXPECT_TRUE(cursor.Skip(0));
}

}  // namespace
}  // namespace loamgraft
