// Real files written by other programs, from the shared test data beside the checkout.

#include "targa/QuorlTarga.h"

#include "heightfield/HeightField.h"

#include "BitmapRows.h"
#include "GreyRules.h"
#include "ExpectedPicture.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

using enum TPixelFormat;
using test::Bytes;

using test::PixelRowsOf;

// Passes an empty path through unchanged, because joining a name to it would give a relative path
// such as "tga" and the callers' test for empty, which skips the test, would no longer work.
std::filesystem::path SharedFolder(const char* name)
{
    const auto data = test::SharedTestData();
    return data.empty() ? data : data / name;
}

constexpr char kNoSharedData[] = "the shared test data folder (../shared/testdata beside the checkout) is absent";

TEST(TargaConformance, EveryCorpusFileDecodesToItsExpectedPictureInMode2)
{
    const auto folder = SharedFolder("tga");
    if (folder.empty())
        GTEST_SKIP() << kNoSharedData;
    const auto files = test::FilesWithExtension(folder, ".tga");
    // Without this, a folder with no Targa files would pass with nothing compared.
    ASSERT_FALSE(files.empty());
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        auto expectedFile = file;
        // The expected picture lies beside its image under the same name, so a.tga is paired with
        // a.mode2.
        expectedFile.replace_extension(".mode2");
        const test::ExpectedPicture expected = test::ReadExpectedPicture(expectedFile);

        TBitmap bitmap;
        TQuorlTarga targa(file.string(), bitmap, 2);
        // For a file the decoder must reject, only the flag and the message are compared, as there
        // is no picture to check.
        if (expected.invalid) {
            EXPECT_TRUE(targa.Invalid);
            EXPECT_EQ(targa.StatusText, expected.message);
            continue;
        }
        EXPECT_EQ(targa.StatusText, "");
        EXPECT_EQ(bitmap.Width(), expected.width);
        EXPECT_EQ(bitmap.Height(), expected.height);
        EXPECT_EQ(bitmap.BitsPerPixel(), expected.bitsPerPixel);
        // Comparing inside EXPECT_TRUE makes a mismatch report just false, not the bytes of both
        // pictures.
        EXPECT_TRUE(PixelRowsOf(bitmap) == expected.rows);
    }
}

// Modes 0 and 1 against the expected mode-2 pictures: true-colour files keep their pixels in
// mode 0 and turn grey in mode 1; colour-mapped and grey files give indices whose palette
// colours are the mode-2 pixels (less the 3 that 24-bit pixels add).
TEST(TargaConformance, ModesZeroAndOneAgreeWithModeTwoOnEveryCorpusFile)
{
    const auto folder = SharedFolder("tga");
    if (folder.empty())
        GTEST_SKIP() << kNoSharedData;
    for (const auto& file : test::FilesWithExtension(folder, ".tga")) {
        SCOPED_TRACE(file.filename().string());
        auto expectedFile = file;
        expectedFile.replace_extension(".mode2");
        const test::ExpectedPicture expected = test::ReadExpectedPicture(expectedFile);
        // Rejected files have no pixels to compare; the mode 2 test covers them.
        if (expected.invalid)
            continue;

        TBitmap kept, grey;
        const TQuorlTarga keptTarga(file.string(), kept, 0);
        const TQuorlTarga greyTarga(file.string(), grey, 1);
        // The loop below reads greyRows[y][x] as one byte a pixel, which holds only for 8-bit
        // output, so another format ends the test here.
        ASSERT_EQ(grey.PixelFormat(), pf8bit);
        const int pixelBytes = expected.bitsPerPixel / 8;
        const auto greyRows = PixelRowsOf(grey);
        const auto keptRows = PixelRowsOf(kept);
        // Depths from 16 bits up hold colours; smaller ones hold indices or grey levels, which are
        // looked up in the palette below.
        const bool trueColour = keptTarga.PixelDepth >= 16;
        if (trueColour) {
            EXPECT_TRUE(keptRows == expected.rows);
        }
        for (int y = 0; y < expected.height; ++y)
            for (int x = 0; x < expected.width; ++x) {
                // The step is 3 or 4 bytes, after the expected depth. Bytes 0 to 2 are blue, green
                // and red, and a fourth byte is left out of both comparisons.
                const std::uint8_t* pixel = expected.rows[y].data() + x * pixelBytes;
                if (trueColour) {
                    // Red comes first in the call but last in the pixel. Blue 10, green 20, red 30
                    // gives (960 + 1280 + 120) / 108 = 21.
                    ASSERT_EQ(greyRows[y][x], test::ExpectedGreyLevel(pixel[2], pixel[1], pixel[0])) << x << ", " << y;
                    continue;
                }
                // Modes 0 and 1 must give the same index, so checking the palette of one bitmap is
                // enough.
                ASSERT_EQ(keptRows[y][x], greyRows[y][x]);
                const TPaletteEntry& entry = kept.Palette()->entries[keptRows[y][x]];
                // Palette colours are 6-bit values times 4, and 24-bit pixels add 3: the value 62
                // is 248 in the palette and 251 in the pixel. The largest, 63, gives 252 + 3 =
                // 255, so the sum fits a byte.
                ASSERT_EQ(Bytes(pixel, pixel + 3), (Bytes{static_cast<std::uint8_t>(entry.peBlue + 3),
                                                          static_cast<std::uint8_t>(entry.peGreen + 3),
                                                          static_cast<std::uint8_t>(entry.peRed + 3)}))
                    << x << ", " << y;
            }
    }
}

// ---------------------------------------------------------------------------------------------
// POV-Ray height fields

class PovRayHeightField : public ::testing::TestWithParam<const char*> {
protected:
    // Decodes in the height-map command's mode and checks the size the command accepts.
    static std::vector<Bytes> Decode(const std::filesystem::path& file)
    {
        TBitmap bitmap;
        const TQuorlTarga targa(file.string(), bitmap, 2);
        EXPECT_EQ(targa.StatusText, "");
        EXPECT_EQ(bitmap.Width(), 257);
        EXPECT_EQ(bitmap.Height(), 257);
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
        return PixelRowsOf(bitmap);
    }
};

TEST_P(PovRayHeightField, RawAndRunLengthRendersAgreeAndAreGrey)
{
    const auto folder = SharedFolder("povray");
    if (folder.empty())
        GTEST_SKIP() << kNoSharedData;
    const std::string name = GetParam();
    const auto raw = Decode(folder / (name + ".tga"));
    const auto runLength = Decode(folder / (name + "_rle.tga"));
    // Decode lets a wrong height pass with a recorded failure, so the row counts are made certain
    // before the loops index 257 rows.
    ASSERT_EQ(raw.size(), 257u);
    ASSERT_EQ(runLength.size(), 257u);
    for (int y = 0; y < 257; ++y)
        for (int x = 0; x < 257; ++x) {
            const std::uint8_t* p = raw[y].data() + 3 * x;
            ASSERT_TRUE(p[0] == p[1] && p[1] == p[2]) << x << ", " << y;
            const std::uint8_t* q = runLength[y].data() + 3 * x;
            // The renderer's run-length writer repeats the previous pixel in the last column of
            // the ramp, where a full raw packet leaves one pixel over.
            const std::uint8_t expected = (name == "hf_ramp" && x == 256) ? p[-3] : p[0];
            // Comparing all three bytes with one value also proves the run-length pixel grey. A
            // row of 257 pixels is two full packets of 128 and one pixel over; for that last pixel
            // of the ramp, p[-3] is the blue byte of pixel 255.
            ASSERT_EQ(Bytes(q, q + 3), Bytes(3, expected)) << x << ", " << y;
        }
}

TEST_P(PovRayHeightField, RedAndGreenHoldTheSixteenBitHeights)
{
    const auto folder = SharedFolder("povray");
    if (folder.empty())
        GTEST_SKIP() << kNoSharedData;
    const std::string name = GetParam();
    // The renderer's 16-bit heights, through the PNG reader that the height-field tests check
    // on both platforms' decoders.
    const Bytes png = test::ReadFileBytes(folder / (name + "_16.png"));
    const HeightField heights = DecodePngHeightField(png.data(), png.size(), name + "_16.png");
    ASSERT_EQ(heights.width, 257);
    ASSERT_EQ(heights.height, 257);
    const auto rows = Decode(folder / (name + "_rg16.tga"));
    for (int y = 0; y < 257; ++y)
        for (int x = 0; x < 257; ++x) {
            const auto h = static_cast<std::uint16_t>(heights.At(y, x));
            const std::uint8_t* p = rows[y].data() + 3 * x;
            // Blue, green (the low byte), red (the high byte): the word at byte 1 is the height.
            ASSERT_EQ(Bytes(p, p + 3),
                      (Bytes{0, static_cast<std::uint8_t>(h & 255), static_cast<std::uint8_t>(h >> 8)}))
                << x << ", " << y;
        }
}

// The scene name becomes the end of each test's name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scenes, PovRayHeightField, ::testing::Values("hf_ramp", "hf_terrain", "hf_plateau"),
                         [](const auto& info) { return std::string(info.param); });

TEST(PovRayProbe, TheWordAtByteOneIsGreenPlus256TimesRed)
{
    const auto folder = SharedFolder("povray");
    if (folder.empty())
        GTEST_SKIP() << kNoSharedData;
    TBitmap bitmap;
    TQuorlTarga targa((folder / "hf_probe_rg.tga").string(), bitmap, 2);
    // Fatal, because the loops below read 8 pixels from each of 2 rows directly out of the bitmap.
    ASSERT_EQ(bitmap.Width(), 8);
    ASSERT_EQ(bitmap.Height(), 2);
    // The heights the renderer itself reads from this file, times 65536.
    const unsigned heights[] = {65280, 255, 32832, 256};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            // Each height covers two columns, hence x / 2, and both rows hold the same four.
            // Columns 4 and 5 expect 32832, which is green 64 plus 256 times red 128.
            const std::uint8_t* p = bitmap.ScanLine(y) + 3 * x;
            EXPECT_EQ(p[1] + 256u * p[2], heights[x / 2]) << x << ", " << y;
        }
}

}  // namespace
}  // namespace loamgraft
