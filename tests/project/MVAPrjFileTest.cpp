/*
 * Checks how a project file is taken apart into fields and how its block tags are searched for.
 * The ProjectFile tests build bytes with ProjectBuilder, write them to a temporary file, load it
 * through the TMVAProject constructor and look at the public fields. A block is a length word, a
 * name of that length and a body, and FSeenBlocks gathers one bit for each kind of tag found. Many
 * cases turn on damaged input: some of it leaves a field empty or sets FErrorCode, some makes the
 * constructor throw. The FindNextTag tests call the search directly on a memory stream.
 */
#include "project/MVAPrjFile.h"

#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"

#include "BmpBuilder.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>

#include <cctype>

namespace loamgraft {
namespace {

using test::BmpBuilder;
using test::Bytes;
using test::ProjectBuilder;

// A tag's enum value is its bit number, so a set of blocks is written by joining these masks with
// |.
constexpr std::uint32_t Bit(TBlockTag tag) { return 1u << static_cast<int>(tag); }

class ProjectFile : public ::testing::Test {
protected:
    // Each call writes over the same p.MVAproject, so a project from an earlier call then names a
    // file with other contents.
    std::unique_ptr<TMVAProject> Load(const Bytes& bytes)
    {
        const auto path = FDir / "p.MVAproject";
        test::WriteFileBytes(path, bytes);
        return std::make_unique<TMVAProject>(path.string());
    }
    std::unique_ptr<TMVAProject> Load(const ProjectBuilder& b) { return Load(b.Data()); }

    test::TempDir FDir;
};

TEST_F(ProjectFile, ATypicalProjectReadsEveryBlock)
{
    const auto p = Load(test::TypicalProject("Quarry Run"));
    EXPECT_EQ(p->FErrorCode, 0);
    EXPECT_EQ(p->FErrorText, "");
    // 0x3FF has its ten low bits set, one for each kind of block.
    EXPECT_EQ(p->FSeenBlocks, 0x3FFu);
    EXPECT_EQ(Bytes(p->FHeader.begin(), p->FHeader.end()), Bytes({'M', 'V', 'A', 'P', 'R', 'J', 1, 0}));
    EXPECT_EQ(p->FLevelName, "Quarry Run");
    EXPECT_EQ(p->FLevelText1, "Level");
    EXPECT_EQ(p->FLevelText2, "Author");
    EXPECT_EQ(p->FLevelText3, "Description");
    EXPECT_EQ(p->FLevelText5, "Notes");
    EXPECT_EQ(p->FLevelData[0], 0xA2);
    // Index 4 is the last of the tail's five bytes, as 59 is of the 60 Skybox bytes and 15 of the
    // 16 Region bytes below. A read that stopped early would show there.
    EXPECT_EQ(p->FLevelTail[4], 0xA3);
    EXPECT_EQ(p->FSkyboxText, "sky_evening");
    EXPECT_EQ(p->FSkyboxData[59], 0xB2);
    EXPECT_EQ(p->FFreerideText, "Free ride");
    EXPECT_EQ(p->FRaceText, "Race one");
    EXPECT_EQ(p->FRaceTail[7], 0xD2);
    EXPECT_EQ(p->TrackDataLength(), 64);
    ASSERT_TRUE(p->FTexture);
    EXPECT_EQ(p->FTexture->Width(), 8);
    EXPECT_EQ(p->FTextureTail[0], 0xF2);
    EXPECT_EQ(p->FRegion[15], 0x61);
    EXPECT_EQ(p->FLand[0], 0x71);
    EXPECT_EQ(p->FStaticLibrary[8], 2);
    EXPECT_EQ(p->FStatic[0], 0x91);
    EXPECT_EQ(p->FFileName, (FDir / "p.MVAproject").string());
}

TEST_F(ProjectFile, TagsAreFoundInAnyLetterCase)
{
    for (const char* spelling : {"CMVASkybox", "cmvaskybox", "cMvAsKyBoX", "CMVASKYBOX"}) {
        SCOPED_TRACE(spelling);
        ProjectBuilder b;
        // The Skybox body is 8 bytes, a text with a length byte before it, and 60 more bytes.
        b.Header().Tag(spelling).Fill(8).ShortText("clouds").Fill(60);
        const auto p = Load(b);
        EXPECT_EQ(p->FSkyboxText, "clouds");
        EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Skybox));
    }
}

TEST_F(ProjectFile, TheLengthWordMustMatchTheNameAndStayBelow255)
{
    struct Case {
        unsigned lengthWord;
        bool isTag;
    };
    // CMVARegion has 10 letters. A word of 9 or 8 cuts the name short, and 11 takes in the first
    // body byte. 0x0A00 is 10 with its two bytes swapped, so it shows that the low byte comes
    // first.
    for (const Case c :
         {Case{10, true}, Case{9, false}, Case{11, false}, Case{255, false}, Case{8, false}, Case{0x0A00, false}}) {
        SCOPED_TRACE(c.lengthWord);
        ProjectBuilder b;
        b.Header().Tag("CMVARegion", c.lengthWord).Fill(16, 0x44).Fill(4);
        const auto p = Load(b);
        EXPECT_EQ(p->FSeenBlocks, c.isTag ? Bit(TBlockTag::Region) : 0u);
        // A block that was not recognised leaves its field at zero.
        EXPECT_EQ(p->FRegion[0], c.isTag ? 0x44 : 0);
    }
}

TEST_F(ProjectFile, StaticAndStaticLibraryAreToldApartByTheLengthWord)
{
    // "CMVAStaticLibrary" with a length word of 10 names a CMVAStatic block whose body starts
    // at "Library".
    ProjectBuilder b;
    b.Header().Tag("CMVAStaticLibrary", 10).Fill(300000, 0x33);
    auto p = Load(b);
    EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Static));
    // The body begins after the ten letters that the length word covers, so its first byte is the
    // L of Library.
    EXPECT_EQ(p->FStatic[0], 'L');
    EXPECT_EQ(p->FStaticLibrary[0], 0);

    ProjectBuilder c;
    // Without a second argument the length word is the name's own length, here 17, and the longer
    // name is matched.
    c.Header().Tag("CMVAStaticLibrary").Fill(16, 0x55).Fill(4);
    p = Load(c);
    EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::StaticLibrary));
    EXPECT_EQ(p->FStaticLibrary[0], 0x55);
}

TEST_F(ProjectFile, ATagInsideAnotherBodyIsFoundAndRead)
{
    // A Region body of 16 bytes whose last bytes hold a Skybox tag; the search resumes after
    // "CMVARegion", not after its body.
    ProjectBuilder b;
    // The Region body is filled exactly: 4 bytes, the length word of 2 and the ten letters of
    // CMVASkybox. The rest of the Skybox block lies beyond it.
    b.Header().Tag("CMVARegion").Fill(4, 0x01).Tag("CMVASkybox").Fill(8).ShortText("inner").Fill(60);
    const auto p = Load(b);
    EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Region) | Bit(TBlockTag::Skybox));
    EXPECT_EQ(p->FSkyboxText, "inner");
    EXPECT_EQ(p->FRegion[4], 10);  // the Skybox tag's length word, read as Region bytes
    EXPECT_EQ(p->FRegion[6], 'C');
}

TEST_F(ProjectFile, ADuplicateTagIsReadTwiceAndTheLaterValuesStand)
{
    ProjectBuilder b;
    // Both blocks are read in file order into the same fields, so the second one overwrites the
    // first.
    b.Header().Level("First").Level("Second", "again");
    const auto p = Load(b);
    EXPECT_EQ(p->FLevelName, "Second");
    EXPECT_EQ(p->FLevelText1, "again");
}

TEST_F(ProjectFile, ABodyReachingTheEndOrOneByteShortOfItEndsTheReading)
{
    // Region bodies are 16 bytes; a Skybox tag inside the body is only read when at least two
    // bytes are left after the body.
    for (int extra : {-5, 0, 1, 2}) {
        SCOPED_TRACE(extra);
        ProjectBuilder b;
        // The Region body runs from offset 20 to 36: 2 filler bytes, 12 for the Skybox length word
        // and name, and 2 for the text. The data so far end exactly with the body.
        b.Header().Tag("CMVARegion").Fill(2).Tag("CMVASkybox").ShortText("x");
        // After the Region body (16 bytes from its name) come `extra` more bytes.
        const std::size_t bodyEnd = 8 + 2 + 10 + 16;
        // Zeros are added for 1 and 2 extra bytes. With -5 the data end at offset 31, inside the
        // Skybox name, and the Region body itself is incomplete.
        b.Data().resize(bodyEnd + static_cast<std::size_t>(std::max(extra, 0)), 0);
        if (extra < 0)
            b.Data().resize(bodyEnd + extra);
        const auto p = Load(b);
        EXPECT_EQ((p->FSeenBlocks & Bit(TBlockTag::Skybox)) != 0, extra >= 2);
    }
}

TEST_F(ProjectFile, AStaticBodyNearTheEndHidesTheTagsInsideIt)
{
    ProjectBuilder b;
    // The Static body is longer than what is left of the file, so reading ends there. The Level
    // block inside it is a complete one and is still not looked for.
    b.Header().Tag("CMVAStatic").Fill(100).Level("Hidden");
    const auto p = Load(b);
    EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Static));
    EXPECT_EQ(p->FLevelName, "");
}

// The Level block's five texts, each from a length byte and that many bytes. The value is cut at
// the first zero byte and at the end of the data; the next text always starts L bytes on.
TEST_F(ProjectFile, ShortTexts)
{
    struct Case {
        const char* name;
        std::function<void(ProjectBuilder&)> texts;  // written after the Level block's 12 bytes
        std::array<std::string, 5> expected;         // texts 1, 2, 3, the name, text 5
    };
    const Case cases[] = {
        {"lengthsZeroAndZeroBytes",
         [](ProjectBuilder& b) {
             b.ShortText("");                             // text1: length 0
             // The length 5 has to be given, because a string_view made from the bare literal
             // would end at the zero byte.
             b.ShortText(std::string_view("ab\0cd", 5));  // text2: cut at the zero byte
             // Text 2 shows two letters but takes up all five of its bytes. Starting right after
             // the zero would take c for a length byte.
             b.ShortText("third");                        // still read five bytes further on
             // The name is followed by 20 bytes before text 5, and text 5 by a tail of 5 bytes.
             b.ShortText("Name").Fill(20).ShortText("five").Fill(5);
         },
         {"", "ab", "third", "Name", "five"}},
        // The last text's length byte claims 200 bytes where three remain: the text is those
        // three, and nothing past the end of the data is read.
        {"lengthPastTheEndOfTheData",
         [](ProjectBuilder& b) {
             b.ShortText("1").ShortText("2").ShortText("3").ShortText("Name").Fill(20);
             b.U8(200).U8('x').U8('y').U8('z');
         },
         {"1", "2", "3", "Name", "xyz"}},
        // A length byte as the very last byte of the file: no text bytes at all.
        {"lengthAsTheLastByte",
         [](ProjectBuilder& b) { b.ShortText("1").ShortText("2").ShortText("3").ShortText("Name").Fill(20).U8(9); },
         {"1", "2", "3", "Name", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        b.Header().Tag("CMVALevel").Fill(12);
        c.texts(b);
        const auto p = Load(b);
        EXPECT_EQ(
            (std::array<std::string, 5>{p->FLevelText1, p->FLevelText2, p->FLevelText3, p->FLevelName, p->FLevelText5}),
            c.expected);
        // A text cut at the end of the data is no fault; the length byte 255 in the next test is.
        EXPECT_EQ(p->FErrorCode, 0);
    }
}

TEST_F(ProjectFile, ALengthByteOf255RecordsAFaultAndReadingGoesOn)
{
    ProjectBuilder b;
    // 8 header bytes, a length word of 2, the 9 letters of CMVALevel and 12 bytes make 31.
    b.Header().Tag("CMVALevel").Fill(12);  // text1's length byte stands at offset 31
    // Text 1 takes 1 + 67 = 68 bytes, and 31 + 68 = 99.
    b.ShortText(std::string(67, 'x'));     // so text2's stands at 99
    b.U8(255);
    // After a length byte of 255 no text bytes are skipped, so text 3 follows it at once.
    b.ShortText("t3").ShortText("Name").Fill(20).ShortText("").Fill(5);
    b.Skybox("after");
    const auto p = Load(b);
    EXPECT_EQ(p->FErrorCode, -2);
    // The message names the position after the length byte: the byte stands at 99 and the text
    // says 100.
    EXPECT_EQ(p->FErrorText, "Bad string length at: 100");
    EXPECT_EQ(p->FLevelText2, "");
    EXPECT_EQ(p->FLevelText3, "t3");
    EXPECT_EQ(p->FLevelName, "Name");
    EXPECT_EQ(p->FSkyboxText, "after");
}

TEST_F(ProjectFile, TheLastBadLengthIsTheOneNamed)
{
    ProjectBuilder b;
    b.Header().Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    // The first block ends at offset 89. Adding the length word, the name and 8 bytes puts the
    // second bad length byte at 109, and the message then names 110.
    const std::size_t second = b.Offset() + 2 + 10 + 8;
    b.Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    const auto p = Load(b);
    EXPECT_EQ(p->FErrorText, "Bad string length at: " + std::to_string(second + 1));
}

TEST_F(ProjectFile, TrackCounts)
{
    struct Case {
        std::int32_t count;
        std::size_t present;
        std::int64_t expectedLength;
    };
    // The count in the file sets the length, not the bytes that follow: 1000 is kept with ten
    // bytes present. Zero and negative counts give length 0 and no buffer.
    for (const Case c : {Case{0, 10, 0}, Case{-5, 10, 0}, Case{6, 10, 6}, Case{1000, 10, 1000}}) {
        SCOPED_TRACE(c.count);
        ProjectBuilder b;
        b.Header().Tag("CMVATrack").Fill(4).I32(c.count);
        for (std::size_t i = 0; i < c.present; ++i)
            b.U8(static_cast<unsigned>(i + 1));
        const auto p = Load(b);
        EXPECT_EQ(p->TrackDataLength(), c.expectedLength);
        EXPECT_EQ(p->FTrackData != nullptr, c.expectedLength > 0);
        if (c.expectedLength > 0) {
            // The values start at 1, so a wrong starting point or a buffer left at zero would
            // show.
            EXPECT_EQ(p->FTrackData[0], 1);
            EXPECT_EQ(p->FTrackData[5], 6);
        }
    }
}

TEST_F(ProjectFile, AHugeTrackCountRaisesOutOfMemory)
{
    ProjectBuilder b;
    // 0x7FFFFFFF is 2147483647, the greatest signed 32-bit count. Unlike the 1000 above, it ends
    // the load with an exception.
    b.Header().Tag("CMVATrack").Fill(4).I32(0x7FFFFFFF).Fill(8);
    EXPECT_THROW(Load(b), EOutOfMemory);
}

TEST_F(ProjectFile, EmbeddedBitmapsOfEveryKindLeaveTheTailInPlace)
{
    struct Case {
        const char* name;
        BmpBuilder bmp;
    };
    using K = BmpBuilder::HeaderKind;
    // BMP rows are padded to a multiple of 4 bytes, and a width of 9 needs padding at 1, 4, 8 and
    // 24 bits: 27 bytes become 28 at 24 bits. The kinds also differ in header size, palette and
    // masks, all of which decide where the bitmap ends. The negative height marks rows stored from
    // the top and still reads as 3.
    const Case cases[] = {
        {"info1", BmpBuilder().Size(9, 3).Bits(1)},
        {"info4", BmpBuilder().Size(9, 3).Bits(4)},
        {"info8", BmpBuilder().Size(9, 3).Bits(8)},
        {"info24", BmpBuilder().Size(9, 3).Bits(24)},
        {"info32", BmpBuilder().Size(9, 3).Bits(32)},
        {"core8", BmpBuilder().Kind(K::Core).Size(9, 3).Bits(8)},
        {"core24", BmpBuilder().Kind(K::Core).Size(9, 3).Bits(24)},
        {"masks16", BmpBuilder().Size(9, 3).Bits(16).Compression(3).Masks(0xF800, 0x07E0, 0x1F)},
        {"masks32", BmpBuilder().Size(9, 3).Bits(32).Compression(3).Masks(0xFF0000, 0xFF00, 0xFF)},
        {"v5_24", BmpBuilder().Kind(K::V5).Size(9, 3).Bits(24)},
        {"topDown", BmpBuilder().Size(9, -3).Bits(24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectBuilder b;
        // TAIL stands right after the bitmap, so it comes out whole when the reader has used up
        // exactly the bitmap's bytes. The Region block behind it shows that the search goes on
        // from there.
        b.Header().Tag("CMVATexture").Fill(12, 0x12).Raw(c.bmp.Build()).Raw("TAIL").Region();
        const auto p = Load(b);
        ASSERT_TRUE(p->FTexture);
        EXPECT_EQ(p->FTexture->Width(), 9);
        EXPECT_EQ(p->FTexture->Height(), 3);
        EXPECT_EQ(std::string(p->FTextureTail.begin(), p->FTextureTail.end()), "TAIL");
        EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Texture) | Bit(TBlockTag::Region));
    }
}

TEST_F(ProjectFile, AMalformedEmbeddedBitmapRaises)
{
    ProjectBuilder b;
    // A BMP file starts with the letters BM, so XX spoils it. The Level block before it is sound,
    // but the exception leaves the constructor and no project comes out.
    b.Header().Level("Fine").Tag("CMVATexture").Fill(12).Raw(BmpBuilder().Signature("XX").Build());
    EXPECT_THROW(Load(b), EInvalidGraphic);
    // Also when a good texture follows, whose bitmap is the one that stands.
    b.Tag("CMVATexture").Fill(12).Raw(BmpBuilder().Size(9, 3).Bits(24).Build()).Raw("TAIL").Region();
    // The builder still holds the malformed block in front of the new one. Each bitmap has to be
    // good, not just the last.
    EXPECT_THROW(Load(b), EInvalidGraphic);
}

TEST_F(ProjectFile, TheLastOfSeveralTexturesStands)
{
    ProjectBuilder b;
    b.Header();
    // The last side, 5, is neither the largest nor the smallest, so picking a texture by size
    // would fail. Head, bitmap and tail are each marked with the side, which shows that all three
    // come from the same block.
    for (int side : {4, 7, 5})
        b.Tag("CMVATexture")
            .Fill(12, static_cast<std::uint8_t>(side))
            .Raw(BmpBuilder().Size(side, side + 1).Bits(24).Build())
            .Raw("TL" + std::to_string(side) + "!");
    b.Region();
    const auto p = Load(b);
    ASSERT_TRUE(p->FTexture);
    EXPECT_EQ(p->FTexture->Width(), 5);
    EXPECT_EQ(p->FTexture->Height(), 6);
    EXPECT_EQ(p->FTextureHead[0], 5);
    EXPECT_EQ(std::string(p->FTextureTail.begin(), p->FTextureTail.end()), "TL5!");
    EXPECT_EQ(p->FSeenBlocks, Bit(TBlockTag::Texture) | Bit(TBlockTag::Region));
}

TEST_F(ProjectFile, AFileShorterThanEightBytesFillsPartOfTheHeader)
{
    const auto p = Load(Bytes{'A', 'B', 'C'});
    EXPECT_EQ(p->FHeader[2], 'C');
    // The bytes the file does not have stay zero, and a short header is not recorded as a fault.
    EXPECT_EQ(p->FHeader[3], 0);
    EXPECT_EQ(p->FSeenBlocks, 0u);
    EXPECT_EQ(p->FErrorCode, 0);
}

TEST_F(ProjectFile, AFileWithoutTagsGivesEmptyFields)
{
    // Each C could begin a name, but two of them read as a length word give 67 + 256 * 67 = 17219,
    // far above the limit, so none does.
    const auto p = Load(Bytes(5000, 'C'));
    EXPECT_EQ(p->FSeenBlocks, 0u);
    EXPECT_EQ(p->FLevelName, "");
    EXPECT_FALSE(p->FTexture);
    EXPECT_EQ(p->FErrorCode, 0);
}

TEST(ProjectFileMissing, RaisesCannotOpenFile)
{
    try {
        const auto p = std::make_unique<TMVAProject>("/nonexistent/track.MVAproject");
        FAIL() << "no error";
    } catch (const EFOpenError& e) {
        // The message has to carry the path as it was passed in.
        EXPECT_EQ(e.Message(), "Cannot open file /nonexistent/track.MVAproject");
    }
}

TEST(FindNextTag, LeavesPositionAfterTheNameAndAddsTheBit)
{
    ProjectBuilder b;
    // The filler c bytes look like the start of a name and must be passed over. The second tag is
    // in mixed case and ends with the data.
    b.Header().Fill(3, 'c').Tag("CMVALand").Fill(5).Tag("cmvaTRACK");
    TMemoryStream s;
    s.Assign(b.Data().data(), static_cast<std::int64_t>(b.Size()));
    std::int64_t p = 0;
    // 0x400 is bit 10, just above the ten tag bits, so no tag found here could set it.
    std::uint32_t seen = 0x400;  // bits already set stay
    ASSERT_EQ(TMVAProject::FindNextTag(p, s, seen), static_cast<int>(TBlockTag::Land));
    // 8 header bytes, 3 of filler, the length word of 2 and the 8 letters of CMVALand make 21.
    EXPECT_EQ(p, 8 + 3 + 2 + 8);
    // The stream is left at the same place as p, so a caller can read the body straight away.
    EXPECT_EQ(s.Position(), p);
    ASSERT_EQ(TMVAProject::FindNextTag(p, s, seen), static_cast<int>(TBlockTag::Track));
    // A name that ends with the last byte still counts, and p then equals the size. The next
    // search starts there and finds nothing.
    EXPECT_EQ(p, static_cast<std::int64_t>(b.Size()));
    EXPECT_EQ(seen, 0x400u | Bit(TBlockTag::Land) | Bit(TBlockTag::Track));
    EXPECT_EQ(TMVAProject::FindNextTag(p, s, seen), std::nullopt);
}

// The search looks at many bytes a step; compare it with a plain byte-by-byte walk on data
// dense with 'C' and 'c' and with length words, with names starting at every place within a
// step and one ending with the data.
TEST(FindNextTag, AgreesWithAByteByByteSearch)
{
    Bytes data(200000);
    // The fixed start value gives the same data on each run, so a failure can be repeated.
    std::uint32_t state = 12345;
    for (auto& byte : data) {
        state = state * 1103515245 + 12345;
        const unsigned r = (state >> 16) % 64;
        // Of 64 equal chances, 3 give C, 3 give c, 3 give 10, the length of CMVARegion and
        // CMVAStatic, and 1 gives a zero byte. This makes near misses far more common than in
        // plain random data.
        byte = r < 3 ? 'C' : r < 6 ? 'c' : r < 9 ? 10 : r < 10 ? 0 : static_cast<std::uint8_t>(state >> 8);
    }
    const char* names[] = {"CMVARegion", "cmvaland", "CMVAStatic", "CMVAStaticLibrary", "CmVaTrAcK"};
    auto place = [&](std::size_t at, const std::string& name) {
        // The names are shorter than 256 letters, so the length fits the low byte and the high
        // byte is zero.
        data[at] = static_cast<std::uint8_t>(name.size());
        data[at + 1] = 0;
        std::copy(name.begin(), name.end(), data.begin() + static_cast<std::ptrdiff_t>(at + 2));
    };
    std::size_t i = 0;
    // The gap grows by 7 each time (1901, 1908, 1915), so the names begin at changing places
    // within a step. Stopping 40 bytes before the end leaves room for the longest, 2 + 17 bytes.
    for (std::size_t at = 100; at < data.size() - 40; at += 1901 + i * 7, ++i)
        place(at, names[i % 5]);
    place(data.size() - 2 - std::string("cmvaland").size(), "cmvaland");
    auto reference = [&](std::int64_t& p) -> std::optional<int> {
        for (; p < static_cast<std::int64_t>(data.size()); ++p) {
            // The length word lies in the two bytes before the letter, so a name cannot begin at
            // offset 0 or 1.
            if ((data[p] == 'C' || data[p] == 'c') && p >= 2) {
                const unsigned n = data[p - 2] + 256u * data[p - 1];
                // The sum may equal the data's size, which is the case of the name placed at the
                // very end.
                if (n >= 255 || static_cast<std::size_t>(p) + n > data.size())
                    continue;
                std::string lowered;
                for (unsigned k = 0; k < n; ++k)
                    lowered += static_cast<char>(std::tolower(data[p + k]));
                for (int i = 0; i < kTagCount; ++i) {
                    std::string tag(TagName(i));
                    for (char& ch : tag)
                        ch = static_cast<char>(std::tolower(ch));
                    // Both strings must have the same length, so CMVAStatic does not match the
                    // beginning of CMVAStaticLibrary.
                    if (lowered == tag) {
                        // The position is left just after the name, as FindNextTag leaves its own,
                        // so the two can be compared.
                        p += n;
                        return i;
                    }
                }
            }
        }
        return std::nullopt;
    };
    TMemoryStream s;
    s.Assign(data.data(), static_cast<std::int64_t>(data.size()));
    // Each search moves its own position, so a slip in one cannot hide by carrying the other
    // along.
    std::int64_t p = 0, q = 0;
    std::uint32_t seen = 0;
    int found = 0;
    for (;;) {
        const auto ours = TMVAProject::FindNextTag(p, s, seen);
        const auto theirs = reference(q);
        ASSERT_EQ(ours, theirs);
        if (!ours)
            break;
        ASSERT_EQ(p, q);
        ++found;
    }
    // The loop places 91 names and the one at the end makes 92. The lower bound keeps the test
    // from passing when both searches find next to nothing.
    EXPECT_GE(found, 90);
}

}  // namespace
}  // namespace loamgraft
