/*
 * Checks how a memory stream's position, size and contents move together: reads stop at the end of
 * the data, seeks may leave it, and writes stretch it. Loading and saving go through a temporary
 * folder, and a path that cannot be loaded must raise EFOpenError.
 */
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"

#include "TempDir.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::Bytes;

TEST(MemoryStream, ReadCopiesWhatIsLeftAndAdvances)
{
    TMemoryStream s;
    const Bytes data = {1, 2, 3, 4, 5};
    s.Assign(data.data(), 5);
    std::uint8_t buffer[8] = {};
    EXPECT_EQ(s.Read(buffer, 3), 3);
    EXPECT_EQ(s.Position(), 3);
    EXPECT_EQ(s.Read(buffer, 8), 2);  // only two were left
    EXPECT_EQ(buffer[0], 4);
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(s.Position(), 5);
    EXPECT_EQ(s.Read(buffer, 1), 0);
}

TEST(MemoryStream, SeekHasNoBoundsAndReadsOutsideGiveNothing)
{
    TMemoryStream s;
    const Bytes data = {9, 8, 7};
    s.Assign(data.data(), 3);
    std::uint8_t b = 0;
    EXPECT_EQ(s.Seek(10, soFromBeginning), 10);
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(s.Position(), 10);
    // 10 - 12 gives -2: the seek counts from the current position even when that lies outside the
    // data, and the empty read before it has not moved it.
    EXPECT_EQ(s.Seek(-12, soFromCurrent), -2);
    EXPECT_EQ(s.Read(&b, 1), 0);
    EXPECT_EQ(s.Position(), -2);
    EXPECT_EQ(s.Seek(-1, soFromEnd), 2);
    EXPECT_EQ(s.Read(&b, 1), 1);
    EXPECT_EQ(b, 7);
}

TEST(MemoryStream, WriteGrowsAndFillsGapsWithZeros)
{
    TMemoryStream s;
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    s.Write(abc, 3);
    s.Seek(5, soFromBeginning);
    s.Write(abc, 1);
    // The one-byte write at 5 makes the size 5 + 1 = 6. It is asserted because the next line reads
    // six bytes from Memory().
    ASSERT_EQ(s.Size(), 6);
    EXPECT_EQ(Bytes(s.Memory(), s.Memory() + 6), (Bytes{'a', 'b', 'c', 0, 0, 'a'}));
}

TEST(MemoryStream, LoadLeavesPositionAndSaveWritesEverything)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "in.bin", {1, 2, 3, 4});
    TMemoryStream s;
    s.SetPosition(2);
    s.LoadFromFile((dir / "in.bin").string());
    EXPECT_EQ(s.Size(), 4);
    EXPECT_EQ(s.Position(), 2);
    // The position is still 2, yet the saved file must begin with this 42, so saving starts at
    // byte 0.
    s.Memory()[0] = 42;
    s.SaveToFile((dir / "out.bin").string());
    EXPECT_EQ(test::ReadFileBytes(dir / "out.bin"), (Bytes{42, 2, 3, 4}));
}

TEST(MemoryStream, LoadOfAMissingFileRaisesThePlatformMessage)
{
    TMemoryStream s;
    try {
        s.LoadFromFile("/nonexistent/file.MVAproject");
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file /nonexistent/file.MVAproject");
    }
}

TEST(MemoryStream, LoadOfAFolderRaises)
{
    test::TempDir dir;
    TMemoryStream s;
    EXPECT_THROW(s.LoadFromFile(dir.Path().string()), EFOpenError);
}

}  // namespace
}  // namespace loamgraft
