/*
 * Checks TBitmap against BMP images built in memory: how many stream bytes a load takes, which
 * format and rows come out, which broken images raise, and what resizing, converting, saving and
 * copying do to pixels. The loading tests build bytes with BmpBuilder, wrap them with StreamWith
 * and look at the final position, since a wrong count would spoil whatever follows the image.
 * SkipInStream has to agree with LoadFromStream on that position and on the errors, so the two
 * must change together.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"

#include "BitmapFixtures.h"
#include "BmpBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::BmpBuilder;
using test::Bytes;
using Kind = BmpBuilder::HeaderKind;

// A stream holding `prefix` junk bytes, the image and `suffix`, standing at the image.
TMemoryStream StreamWith(const Bytes& image, std::size_t prefix = 3, const Bytes& suffix = {'T', 'A', 'I', 'L'})
{
    // The junk carries no bitmap signature, so a load that began at offset 0 instead of the
    // current position would raise. The suffix shows up a load that reads too far.
    Bytes all(prefix, 0xEE);
    all.insert(all.end(), image.begin(), image.end());
    all.insert(all.end(), suffix.begin(), suffix.end());
    TMemoryStream s;
    s.Assign(all.data(), static_cast<std::int64_t>(all.size()));
    s.SetPosition(static_cast<std::int64_t>(prefix));
    return s;
}

struct LoadCase {
    const char* name;
    Kind kind;
    unsigned bits;
    std::uint32_t compression;
    std::uint32_t greenMask;
    TPixelFormat format;
};

// Cases show as their names in test output.
void PrintTo(const LoadCase& c, std::ostream* os) { *os << c.name; }

class BitmapLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(BitmapLoad, TakesExactlyTheImageAndFlipsBottomUpRows)
{
    const LoadCase& c = GetParam();
    BmpBuilder builder;
    // Width 5 leaves padding in the rows at each depth but 32: at 24 bits 15 pixel bytes take 16,
    // at 1 bit a single byte takes 4.
    builder.Kind(c.kind).Size(5, 3).Bits(c.bits).Compression(c.compression);
    // Green 0x07E0 belongs to the 5-6-5 layout, whose red is 0xF800; other greens get the 5-5-5
    // red. The 32-bit cases get that red too and still expect pf32bit.
    if (c.compression == 3)
        builder.Masks(c.greenMask == 0x07E0 ? 0xF800 : 0x7C00, c.greenMask, 0x1F);
    const Bytes image = builder.Build();
    TMemoryStream s = StreamWith(image);

    TBitmap bmp;
    bmp.LoadFromStream(s);
    EXPECT_EQ(s.Position(), 3 + static_cast<std::int64_t>(image.size()));
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_EQ(bmp.PixelFormat(), c.format);
    EXPECT_EQ(bmp.LoadedBitCount(), static_cast<int>(c.bits));
    // Stored bottom-up: the last stored row is the top one.
    const Bytes pixels = builder.PixelBytes();
    const std::size_t row = builder.RowBytes();
    ASSERT_EQ(bmp.RowBytes(), static_cast<std::int64_t>(row));
    EXPECT_EQ(Bytes(bmp.ScanLine(0), bmp.ScanLine(0) + row), Bytes(pixels.end() - row, pixels.end()));
    EXPECT_EQ(Bytes(bmp.ScanLine(2), bmp.ScanLine(2) + row), Bytes(pixels.begin(), pixels.begin() + row));
}

// A 16-bit image loads as pf16bit when its green mask is 0x07E0; with 0x03E0, or with no masks, it
// is pf15bit.
INSTANTIATE_TEST_SUITE_P(Variants, BitmapLoad,
                         ::testing::Values(LoadCase{"core1", Kind::Core, 1, 0, 0, TPixelFormat::pf1bit},
                                           LoadCase{"core4", Kind::Core, 4, 0, 0, TPixelFormat::pf4bit},
                                           LoadCase{"core8", Kind::Core, 8, 0, 0, TPixelFormat::pf8bit},
                                           LoadCase{"core24", Kind::Core, 24, 0, 0, TPixelFormat::pf24bit},
                                           LoadCase{"info1", Kind::Info, 1, 0, 0, TPixelFormat::pf1bit},
                                           LoadCase{"info4", Kind::Info, 4, 0, 0, TPixelFormat::pf4bit},
                                           LoadCase{"info8", Kind::Info, 8, 0, 0, TPixelFormat::pf8bit},
                                           LoadCase{"info16", Kind::Info, 16, 0, 0, TPixelFormat::pf15bit},
                                           LoadCase{"info16mask555", Kind::Info, 16, 3, 0x03E0, TPixelFormat::pf15bit},
                                           LoadCase{"info16mask565", Kind::Info, 16, 3, 0x07E0, TPixelFormat::pf16bit},
                                           LoadCase{"info24", Kind::Info, 24, 0, 0, TPixelFormat::pf24bit},
                                           LoadCase{"info32", Kind::Info, 32, 0, 0, TPixelFormat::pf32bit},
                                           LoadCase{"info32mask", Kind::Info, 32, 3, 0xFF00, TPixelFormat::pf32bit},
                                           LoadCase{"v4_24", Kind::V4, 24, 0, 0, TPixelFormat::pf24bit},
                                           LoadCase{"v4_16mask565", Kind::V4, 16, 3, 0x07E0, TPixelFormat::pf16bit},
                                           LoadCase{"v5_32mask", Kind::V5, 32, 3, 0xFF00, TPixelFormat::pf32bit},
                                           LoadCase{"v5_8", Kind::V5, 8, 0, 0, TPixelFormat::pf8bit}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, TopDownRowsKeepTheirOrderAndTheHeightIsPositive)
{
    // The negative height marks rows stored top first, so ScanLine(0) must equal the first stored
    // row. Two pixels at 24 bits take 6 bytes, padded to the 8 compared below.
    BmpBuilder builder;
    builder.Size(2, -3).Bits(24);
    TMemoryStream s = StreamWith(builder.Build());
    TBitmap bmp;
    bmp.LoadFromStream(s);
    EXPECT_EQ(bmp.Height(), 3);
    const Bytes pixels = builder.PixelBytes();
    EXPECT_EQ(Bytes(bmp.ScanLine(0), bmp.ScanLine(0) + 8), Bytes(pixels.begin(), pixels.begin() + 8));
}

TEST(Bitmap, TheImageSizeFieldDecidesHowManyPixelBytesAreTaken)
{
    // 4 x 4 at 24 bits needs 48 bytes; the field claims 5.
    const Bytes small = BmpBuilder().Size(4, 4).Bits(24).SizeImage(5).Build();
    TMemoryStream s = StreamWith(small);
    TBitmap bmp;
    bmp.LoadFromStream(s);
    // Prefix 3, file header 14, info header 40 and the claimed 5 bytes give 62; taking the full 48
    // would give 105.
    EXPECT_EQ(s.Position(), 3 + 14 + 40 + 5);
    EXPECT_EQ(bmp.Height(), 4);

    // A field larger than the data takes what is left, the trailing bytes included.
    const Bytes large = BmpBuilder().Size(4, 4).Bits(24).SizeImage(1000).Build();
    TMemoryStream t = StreamWith(large);
    bmp.LoadFromStream(t);
    EXPECT_EQ(t.Position(), t.Size());
}

TEST(Bitmap, PixelsMissingAtTheEndOfTheDataAreZero)
{
    // A row of 4 pixels is 12 bytes, so the data covers one of the two rows. There is no suffix,
    // as its bytes could be taken for the missing pixels.
    const Bytes image = BmpBuilder().Size(4, 2).Bits(24).Pixels(Bytes(12, 0x77)).Build();
    TMemoryStream s = StreamWith(image, 0, {});
    TBitmap bmp;
    bmp.LoadFromStream(s);
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(bmp.ScanLine(1)[0], 0x77);  // bottom row, stored first
    EXPECT_EQ(bmp.ScanLine(0)[0], 0);
}

// Found by fuzzing: a bitmap without pixels whose image-size field still claims bytes, and one
// of no width and millions of rows, which takes no memory and no pixel bytes.
TEST(Bitmap, AnImageWithoutPixelsStillTakesTheBytesItsSizeFieldClaims)
{
    {
        const Bytes image = BmpBuilder().Size(0, 0x01830000).Bits(4).Pixels({}).Build();
        TMemoryStream s = StreamWith(image);
        TBitmap bmp;
        bmp.LoadFromStream(s);
        EXPECT_EQ(s.Position(), 3 + static_cast<std::int64_t>(image.size()));
        EXPECT_EQ(bmp.Height(), 0x01830000);
        EXPECT_EQ(bmp.RowBytes(), 0);
        EXPECT_TRUE(bmp.Empty());
    }
    // Three rows of no width need 0 bytes, but the 11 claimed ones must still be passed over, or
    // the next reader would start 11 bytes early.
    const Bytes image = BmpBuilder().Size(0, 3).Bits(24).SizeImage(11).Pixels(Bytes(11, 5)).Build();
    TMemoryStream s = StreamWith(image);
    TBitmap bmp;
    bmp.LoadFromStream(s);
    EXPECT_EQ(s.Position(), 3 + static_cast<std::int64_t>(image.size()));
    EXPECT_EQ(bmp.Width(), 0);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_TRUE(bmp.Empty());
}

TEST(Bitmap, ARunLengthImageTakesTheRestOfTheStream)
{
    // 4 x 2 at 8 bits: row 0 (bottom) a run of 4 fives, end of line; row 1 absolute 1 2 3, end.
    const Bytes rle = {4, 5, 0, 0, 0, 3, 1, 2, 3, 0, 0, 1};
    // In the run data, 0 3 opens three literal pixels, and the 0 after 1 2 3 pads them to an even
    // count; the closing 0 1 ends the bitmap.
    const Bytes image = BmpBuilder().Size(4, 2).Bits(8).Compression(1).SizeImage(12).Pixels(rle).Build();
    TMemoryStream s = StreamWith(image);
    TBitmap bmp;
    bmp.LoadFromStream(s);
    // The size field says 12, exactly the run data, yet TAIL is taken too: the field sets no limit
    // for run-length images.
    EXPECT_EQ(s.Position(), s.Size());
    EXPECT_EQ(Bytes(bmp.ScanLine(1), bmp.ScanLine(1) + 4), (Bytes{5, 5, 5, 5}));
    EXPECT_EQ(Bytes(bmp.ScanLine(0), bmp.ScanLine(0) + 3), (Bytes{1, 2, 3}));
}

// A compression the pixel size does not fit only decides how many bytes the image takes: run
// length takes the rest, anything else the image-size field (or the rows) as for plain pixels.
TEST(Bitmap, OtherCompressionsOnlyDecideHowManyBytesAreTaken)
{
    struct Case {
        const char* name;
        BmpBuilder bmp;
        bool takesTheRest;
    };
    // Counted by rows, 3 x 2 pixels take 2 x 12 = 24 bytes at 24 bits and 2 x 4 = 8 at 8 bits; the
    // jpeg case takes the 7 its field names. The rle4 case has a fitting depth but a negative
    // height, which must not raise.
    const Case cases[] = {
        {"bit fields at 24 bits, no masks", BmpBuilder().Size(3, 2).Bits(24).Compression(3), false},
        {"jpeg", BmpBuilder().Size(3, 2).Bits(24).Compression(4).SizeImage(7).Pixels(Bytes(7, 1)), false},
        {"unknown", BmpBuilder().Size(3, 2).Bits(8).Compression(77), false},
        {"rle8 at 24 bits", BmpBuilder().Size(3, 2).Bits(24).Compression(1).Pixels(Bytes(5, 1)), true},
        {"rle4 top-down", BmpBuilder().Size(3, -2).Bits(4).Compression(2).Pixels(Bytes(5, 1)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes image = c.bmp.Build();
        TMemoryStream s = StreamWith(image);
        TBitmap bmp;
        bmp.LoadFromStream(s);
        EXPECT_EQ(s.Position(), c.takesTheRest ? s.Size() : 3 + static_cast<std::int64_t>(image.size()));
        EXPECT_EQ(bmp.Width(), 3);
        EXPECT_EQ(bmp.Height(), 2);
    }
}

TEST(Bitmap, AllColoursUsedAreConsumedAndTheFirstBecomeThePalette)
{
    // The table holds 300 entries of 4 bytes, and the stream must move past the 44 that the
    // palette drops as well. Stopping after 256 would read their 176 bytes as pixels.
    const Bytes image = BmpBuilder().Size(1, 1).Bits(24).ColorsUsed(300).Build();
    TMemoryStream s = StreamWith(image);
    TBitmap bmp;
    bmp.LoadFromStream(s);
    EXPECT_EQ(s.Position(), 3 + static_cast<std::int64_t>(image.size()));
    ASSERT_NE(bmp.Palette(), nullptr);
    EXPECT_EQ(bmp.Palette()->entries.size(), 256u);
    EXPECT_EQ(bmp.Palette()->entries[1], (TPaletteEntry{11, 5, 3, 0}));  // stored blue, green, red
}

// A project holds many embedded images and builds only the last: passing over the others must
// leave the stream exactly where loading them would.
TEST(Bitmap, SkippingEndsWhereLoadingEnds)
{
    // The images differ in what sets their length: header kind, masks, size field, missing pixels,
    // run length, colour count or zero width. A new length rule in the loader needs a case here.
    const std::pair<const char*, Bytes> images[] = {
        {"info24", BmpBuilder().Size(5, 3).Bits(24).Build()},
        {"core4", BmpBuilder().Kind(Kind::Core).Size(5, 3).Bits(4).Build()},
        {"v5 masks",
         BmpBuilder().Kind(Kind::V5).Size(5, 3).Bits(16).Compression(3).Masks(0xF800, 0x07E0, 0x1F).Build()},
        {"top-down", BmpBuilder().Size(2, -3).Bits(24).Build()},
        {"size field short", BmpBuilder().Size(4, 4).Bits(24).SizeImage(5).Build()},
        {"size field past the data", BmpBuilder().Size(4, 4).Bits(24).SizeImage(1000).Build()},
        {"pixels cut off", BmpBuilder().Size(4, 2).Bits(24).Pixels(Bytes(12, 0x77)).Build()},
        {"run length", BmpBuilder().Size(4, 2).Bits(8).Compression(1).SizeImage(12).Pixels({4, 5, 0, 0, 0, 1}).Build()},
        {"more colours than 256", BmpBuilder().Size(1, 1).Bits(24).ColorsUsed(300).Build()},
        {"no pixels, size field set", BmpBuilder().Size(0, 3).Bits(24).SizeImage(11).Pixels(Bytes(11, 5)).Build()},
    };
    for (const auto& [name, image] : images) {
        SCOPED_TRACE(name);
        TMemoryStream loaded = StreamWith(image);
        TBitmap bmp;
        bmp.LoadFromStream(loaded);
        TMemoryStream skipped = StreamWith(image);
        TBitmap::SkipInStream(skipped);
        EXPECT_EQ(skipped.Position(), loaded.Position());
    }
}

struct BadCase {
    const char* name;
    Bytes image;
};

// Cases show as their names in test output.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Cuts its own copy, so kGood stays whole for the other cases. A size above the length would add
// zeros instead of cutting.
Bytes Truncated(Bytes b, std::size_t size)
{
    b.resize(size);
    return b;
}

// The header starts with its own size, right behind the 14-byte file header and lowest byte first:
// 20 is stored as 0x14, 0, 0, 0. The image needs at least 18 bytes, since the indexing is
// unchecked.
Bytes WithHeaderSize(Bytes b, std::uint32_t size)
{
    b[14] = static_cast<std::uint8_t>(size);
    b[15] = static_cast<std::uint8_t>(size >> 8);
    b[16] = static_cast<std::uint8_t>(size >> 16);
    b[17] = static_cast<std::uint8_t>(size >> 24);
    return b;
}

class BitmapMalformed : public ::testing::TestWithParam<BadCase> {};

TEST_P(BitmapMalformed, RaisesBitmapImageIsNotValid)
{
    // No suffix here: TAIL would stand in for bytes that a cut image is meant to lack.
    TMemoryStream s = StreamWith(GetParam().image, 0, {});
    TBitmap bmp;
    try {
        bmp.LoadFromStream(s);
        FAIL() << "no error";
    } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(e.Message(), "Bitmap image is not valid");
    }
    TMemoryStream again = StreamWith(GetParam().image, 0, {});
    EXPECT_THROW(TBitmap::SkipInStream(again), EInvalidGraphic);
}

const Bytes kGood = BmpBuilder().Size(2, 2).Bits(8).Build();

// The cuts keep 10 of the 14 file header bytes, 16 of the 40 info header bytes, and 100 bytes, or
// 25 entries, of the colour table. Header size 20 lies between the core header's 12 and the info
// header's 40. Unlike these, missing pixels do not raise but load as zero.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitmapMalformed,
    ::testing::Values(BadCase{"signature", BmpBuilder().Signature("BA").Build()},
                      BadCase{"fileHeaderCut", Truncated(kGood, 10)}, BadCase{"infoHeaderCut", Truncated(kGood, 30)},
                      BadCase{"headerSizeBetweenCoreAndInfo", WithHeaderSize(kGood, 20)},
                      BadCase{"headerSizeHuge", WithHeaderSize(kGood, 0xFFFFFFF0u)},
                      BadCase{"colourTableCut", Truncated(kGood, 14 + 40 + 100)},
                      BadCase{"bitCount3", BmpBuilder().Bits(3).Build()},
                      BadCase{"bitCount0", BmpBuilder().Bits(0).Build()},
                      BadCase{"negativeWidth", BmpBuilder().Size(-2, 2).Bits(24).Pixels({}).Build()},
                      BadCase{"empty", Bytes{}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Bitmap, PixelsBeyondTheBlockLimitRaiseOutOfMemoryBeforeAllocating)
{
    // The last two were found by fuzzing: sizes whose byte count does not even fit in 64 bits.
    for (const auto& [width, height] :
         {std::pair{20000, 20000}, std::pair{0x40600000, 0x68850000}, std::pair{0x7FFFFFFF, 0x7FFFFFFF}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        // 20000 x 20000 pixels at 4 bytes are 1,600,000,000 bytes. The image carries no pixels, so
        // the error has to come from the sizes in the header.
        const Bytes image = BmpBuilder().Size(width, height).Bits(32).Pixels({}).Build();
        TMemoryStream s = StreamWith(image);
        TBitmap bmp;
        EXPECT_THROW(bmp.LoadFromStream(s), EOutOfMemory);
        // Skipping starts wherever the failed load left the stream, with no repositioning between,
        // so changing where a refused load stops can break this check.
        EXPECT_THROW(TBitmap::SkipInStream(s), EOutOfMemory);
    }
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf32bit);
    EXPECT_THROW(bmp.SetSize(40000, 40000), EOutOfMemory);
    EXPECT_THROW(bmp.SetSize(0x7FFFFFFF, 0x7FFFFFFF), EOutOfMemory);
}

TEST(Bitmap, ScanLineOutsideTheRowsRaises)
{
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(2, 2);
    EXPECT_NO_THROW(bmp.ScanLine(1));
    // These are the nearest rows on either side of the valid 0 and 1.
    for (int row : {-1, 2}) {
        try {
            bmp.ScanLine(row);
            FAIL() << "no error for row " << row;
        } catch (const EInvalidGraphicOperation& e) {
            EXPECT_EQ(e.Message(), "Scan line index out of range");
        }
    }
}

TEST(Bitmap, ResizingKeepsSharedPixelsAndMakesNewOnesWhite)
{
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetHeight(2);
    bmp.SetWidth(2);
    EXPECT_EQ(bmp.ScanLine(0)[0], 0xFF);  // a fresh bitmap is white
    bmp.ScanLine(0)[0] = 1;
    bmp.ScanLine(1)[5] = 2;
    // Rows grow from 8 to 12 bytes, so pixels must be carried over row by row; one block copy
    // would put row 1 at the wrong offset.
    bmp.SetSize(3, 3);
    EXPECT_EQ(bmp.ScanLine(0)[0], 1);
    EXPECT_EQ(bmp.ScanLine(1)[5], 2);
    // Byte 6 starts the new third pixel but was padding in the old 8-byte row, so what the padding
    // held must not count as a pixel.
    EXPECT_EQ(bmp.ScanLine(0)[6], 0xFF);
    EXPECT_EQ(bmp.ScanLine(2)[0], 0xFF);

    TBitmap mono;
    mono.SetPixelFormat(TPixelFormat::pf1bit);
    mono.SetSize(9, 1);
    EXPECT_EQ(mono.ScanLine(0)[0], 0xFF);
    // The ninth pixel is the top bit of the second byte; the other seven bits are padding and stay
    // unchecked.
    EXPECT_EQ(mono.ScanLine(0)[1] & 0x80, 0x80);
}

TEST(Bitmap, FormatChangesConvertColoursThroughThePalette)
{
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(2, 1);
    std::uint8_t* row = bmp.ScanLine(0);
    row[0] = 0, row[1] = 0, row[2] = 250;   // nearly red (blue, green, red)
    row[3] = 10, row[4] = 10, row[5] = 10;  // nearly black
    TLogPalette record;
    record.palNumEntries = 3;
    record.palPalEntry[0] = {0, 0, 0, 0};
    record.palPalEntry[1] = {255, 255, 255, 0};
    record.palPalEntry[2] = {255, 0, 0, 0};
    // The palette has to be in place before the format changes, because the conversion picks the
    // nearest of its entries: (250, 0, 0) is 5 away from entry 2, and (10, 10, 10) is closest to
    // entry 0.
    bmp.SetPalette(CreatePalette(record));
    bmp.SetPixelFormat(TPixelFormat::pf8bit);
    EXPECT_EQ(bmp.ScanLine(0)[0], 2);
    EXPECT_EQ(bmp.ScanLine(0)[1], 0);
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    // Converting back reads the palette entries, so red returns as 255 and not 250: going through
    // 8 bits loses the original colour.
    EXPECT_EQ(Bytes(bmp.ScanLine(0), bmp.ScanLine(0) + 6), (Bytes{0, 0, 255, 0, 0, 0}));
    EXPECT_EQ(bmp.Width(), 2);
}

TEST(Bitmap, NewImageDropsThePixelsKeepsThePaletteAndStartsAtZero)
{
    TBitmap bmp;
    bmp.SetPixelFormat(TPixelFormat::pf24bit);
    bmp.SetSize(3, 2);
    bmp.ScanLine(0)[0] = 7;
    TLogPalette record;
    record.palNumEntries = 1;
    record.palPalEntry[0] = {1, 2, 3, 0};
    bmp.SetPalette(CreatePalette(record));

    // Unlike SetSize, this starts from zero and not from white. Five pixels at 8 bits are padded
    // to 8 bytes, and the loop below checks the padding too.
    bmp.NewImage(5, 3, TPixelFormat::pf8bit);
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.Height(), 3);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(bmp.RowBytes(), 8);
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(Bytes(bmp.ScanLine(y), bmp.ScanLine(y) + 8), Bytes(8, 0));
    ASSERT_NE(bmp.Palette(), nullptr);
    EXPECT_EQ(bmp.Palette()->entries, (std::vector<TPaletteEntry>{{1, 2, 3, 0}}));

    // Too large: nothing changes.
    EXPECT_THROW(bmp.NewImage(40000, 40000, TPixelFormat::pf32bit), EOutOfMemory);
    // A refused size must leave the old image's width and format in place.
    EXPECT_EQ(bmp.Width(), 5);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf8bit);

    bmp.NewImage(0, 4, TPixelFormat::pf32bit);
    EXPECT_TRUE(bmp.Empty());
    EXPECT_EQ(bmp.Height(), 4);

    // Large enough for the system to be asked for huge pages: the same, zero and writable.
    bmp.NewImage(4096, 1024, TPixelFormat::pf24bit);
    // Rows of 4096 x 3 = 12,288 bytes make 12,582,912 in total. Rows 0 and 1023 reach both ends of
    // the image, and index 12,287 is the last byte of a row.
    for (int row : {0, 511, 1023}) {
        EXPECT_EQ(bmp.ScanLine(row)[0], 0);
        EXPECT_EQ(bmp.ScanLine(row)[4096 * 3 - 1], 0);
        bmp.ScanLine(row)[4096 * 3 - 1] = 1;
    }
}

TEST(Bitmap, SavedImagesLoadBackInEveryFormat)
{
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf4bit, TPixelFormat::pf8bit, TPixelFormat::pf15bit,
                                TPixelFormat::pf16bit, TPixelFormat::pf24bit, TPixelFormat::pf32bit}) {
        SCOPED_TRACE(BitsPerPixelOf(format));
        TBitmap bmp;
        bmp.SetPixelFormat(format);
        bmp.SetSize(7, 3);
        // Whole rows are filled, so padding has to survive the round trip as well. The largest
        // value, at 32 bits, is 2 x 31 + 27 x 7 = 251, which still fits in a byte.
        for (int y = 0; y < 3; ++y)
            for (std::int64_t i = 0; i < bmp.RowBytes(); ++i)
                bmp.ScanLine(y)[i] = static_cast<std::uint8_t>(y * 31 + i * 7);
        TMemoryStream s;
        bmp.SaveToStream(s);
        s.SetPosition(0);
        TBitmap back;
        back.LoadFromStream(s);
        EXPECT_EQ(s.Position(), s.Size());
        // For pf16bit the saved header has to carry the 5-6-5 masks, since a 16-bit image without
        // masks loads as pf15bit.
        EXPECT_EQ(back.PixelFormat(), format);
        EXPECT_EQ(back.ColorTable(), bmp.ColorTable());
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(Bytes(back.ScanLine(y), back.ScanLine(y) + back.RowBytes()),
                      Bytes(bmp.ScanLine(y), bmp.ScanLine(y) + bmp.RowBytes()));
    }
}

TEST(Bitmap, AssignMakesAnIndependentCopy)
{
    TBitmap a;
    a.SetPixelFormat(TPixelFormat::pf8bit);
    a.SetSize(3, 2);
    a.ScanLine(1)[2] = 9;
    TBitmap b;
    b.Assign(a);
    // The source changes after the copy; with shared pixels b would read 1.
    a.ScanLine(1)[2] = 1;
    EXPECT_EQ(b.ScanLine(1)[2], 9);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(b.Width(), 3);
}

}  // namespace
}  // namespace loamgraft

namespace loamgraft {
namespace {

TEST(BitmapTransparency, TheColourSetElseTheBottomLeftPixelWithTheFlag)
{
    // The colours run from the top row, so the third is the bottom-left pixel. RGB(32, 16, 0) is
    // 0x001020, with red in the lowest byte, and the flag 0x02 in the top byte makes 0x02001020.
    auto owned = test::MakeBitmap(TPixelFormat::pf24bit, 2, 2, {RGB(9, 9, 9), clWhite, RGB(32, 16, 0)});
    TBitmap& bmp = *owned;
    EXPECT_EQ(bmp.TransparentColor(), 0x02001020);

    bmp.SetTransparentColor(clBtnFace);  // a system colour is resolved
    EXPECT_EQ(bmp.TransparentColor(), 0x02C8D0D4);
    TBitmap copy;
    copy.Assign(bmp);
    // The copy has the same pixels, so without the colour that was set it would give 0x02001020.
    EXPECT_EQ(copy.TransparentColor(), 0x02C8D0D4);
    bmp.SetTransparentColor(clDefault);
    EXPECT_EQ(bmp.TransparentColor(), 0x02001020);

    bmp.SetMonochrome(true);  // white, whatever the pixel
    EXPECT_TRUE(bmp.Monochrome());
    EXPECT_EQ(bmp.TransparentColor(), 0x02FFFFFF);

    TBitmap empty;
    // There is no pixel to read, so the result is -1 without the flag.
    EXPECT_EQ(empty.TransparentColor(), -1);
}

TEST(BitmapTransparency, MonochromeConvertsToTheNearerOfBlackAndWhite)
{
    // The third pixel is given no colour and is expected to be white.
    auto owned = test::MakeBitmap(TPixelFormat::pf24bit, 3, 1, {RGB(20, 20, 20), RGB(230, 240, 250)});
    TBitmap& bmp = *owned;
    bmp.SetMonochrome(true);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(bmp.Canvas()->Pixels(0, 0), clBlack);
    EXPECT_EQ(bmp.Canvas()->Pixels(1, 0), clWhite);
    EXPECT_EQ(bmp.Canvas()->Pixels(2, 0), clWhite);
    // Switching back restores neither pf24bit nor the old colours: the second pixel stays pure
    // white instead of RGB(230, 240, 250).
    bmp.SetMonochrome(false);
    EXPECT_EQ(bmp.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_EQ(bmp.Canvas()->Pixels(1, 0), clWhite);
}

}  // namespace
}  // namespace loamgraft
