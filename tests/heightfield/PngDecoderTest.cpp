// The PNG decoding behind height fields, checked on each platform's decoder with the same
// fixtures: which files are accepted, and that every sample comes out as the file holds it.

#include "heightfield/PngDecoder.h"

#include "PngWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace loamgraft {
namespace {

using png::Result;
using test::Bytes;
using test::PngKind;

struct Case {
    std::string name;
    int width, height;
    PngKind kind;
    int bitDepth;
    std::vector<std::uint16_t> samples;  // as written, every channel
    test::PngOptions options;
    int expectedDepth;
    std::vector<std::uint16_t> expected;  // one grey value a pixel
};

std::vector<std::uint16_t> Counting(int count, unsigned step, unsigned modulo)
{
    std::vector<std::uint16_t> v;
    for (int i = 0; i < count; ++i)
        v.push_back(static_cast<std::uint16_t>((i * step) % modulo));
    return v;
}

std::vector<Case> AcceptedCases()
{
    std::vector<Case> cases;
    const std::vector<std::uint16_t> extremes = {0, 1, 255, 256, 0x1234, 32767, 32768, 65534, 65535, 0xFF00};
    cases.push_back({"grey16", 5, 2, PngKind::Grey, 16, extremes, {}, 16, extremes});
    // POV-Ray writes a gamma of 1.0 with File_Gamma=1.0; the samples must not be corrected.
    cases.push_back({"grey16 with gamma", 5, 2, PngKind::Grey, 16, extremes, {.gamma = true}, 16, extremes});
    // Adam7 with a size that leaves some passes short and one pass empty in each direction.
    const auto many = Counting(11 * 9, 613, 65536);
    cases.push_back({"grey16 interlaced", 11, 9, PngKind::Grey, 16, many, {.interlaced = true}, 16, many});
    const std::vector<std::uint16_t> bytes = {0, 1, 127, 128, 254, 255};
    cases.push_back({"grey8", 3, 2, PngKind::Grey, 8, bytes, {}, 8, bytes});
    // Fewer bits are widened to 8 by repeating them; odd widths leave rows ending mid-byte.
    cases.push_back({"grey1",
                     5,
                     2,
                     PngKind::Grey,
                     1,
                     {0, 1, 1, 0, 1, 1, 0, 0, 1, 0},
                     {},
                     8,
                     {0, 255, 255, 0, 255, 255, 0, 0, 255, 0}});
    cases.push_back({"grey2", 3, 2, PngKind::Grey, 2, {0, 1, 2, 3, 2, 1}, {}, 8, {0, 85, 170, 255, 170, 85}});
    cases.push_back({"grey4", 3, 1, PngKind::Grey, 4, {0, 7, 15}, {}, 8, {0, 119, 255}});
    cases.push_back({"grey4 interlaced",
                     3,
                     3,
                     PngKind::Grey,
                     4,
                     Counting(9, 1, 16),
                     {.interlaced = true},
                     8,
                     Counting(9, 17, 256)});
    // Alpha is dropped, whatever it says: a transparent pixel keeps its height.
    cases.push_back({"grey+alpha8", 3, 1, PngKind::GreyAlpha, 8, {200, 0, 17, 255, 0, 128}, {}, 8, {200, 17, 0}});
    cases.push_back(
        {"grey+alpha16", 3, 1, PngKind::GreyAlpha, 16, {65535, 0, 0x1234, 65535, 1, 7}, {}, 16, {65535, 0x1234, 1}});
    return cases;
}

class PngDecoderAccepts : public ::testing::TestWithParam<Case> {};

TEST_P(PngDecoderAccepts, GivesTheFileSamplesExactly)
{
    const Case& c = GetParam();
    const Bytes file = test::PngBytes(c.width, c.height, c.kind, c.bitDepth, c.samples, c.options);
    png::GreyImage image;
    ASSERT_EQ(png::DecodeGrey(file.data(), file.size(), image), Result::Ok);
    EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(image.height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(image.bitDepth, c.expectedDepth);
    EXPECT_EQ(image.values, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, PngDecoderAccepts, ::testing::ValuesIn(AcceptedCases()), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
});

// A whole height field of random heights: every one of the 66049 values as written.
TEST(PngDecoder, AFullSizeSixteenBitFieldComesBackExactly)
{
    std::mt19937 random(14);
    std::vector<std::uint16_t> samples(257 * 257);
    for (auto& v : samples)
        v = static_cast<std::uint16_t>(random());
    const Bytes file = test::PngBytes(257, 257, PngKind::Grey, 16, samples);
    png::GreyImage image;
    ASSERT_EQ(png::DecodeGrey(file.data(), file.size(), image), Result::Ok);
    EXPECT_EQ(image.values, samples);
}

// Colour pictures whose channels agree everywhere are grey (POV-Ray's +FN writes height fields
// so); one pixel of colour, or a palette, makes a picture no height field.
TEST(PngDecoder, ColourPicturesAreGreyOnlyWhereTheirChannelsAgree)
{
    struct Case {
        const char* name;
        PngKind kind;
        int bitDepth;
        int channels;
        int colourPixel;  // the pixel whose green differs, or -1
        Result result;
    };
    const Case cases[] = {
        {"rgb8", PngKind::Rgb, 8, 3, -1, Result::Ok},
        {"rgb16", PngKind::Rgb, 16, 3, -1, Result::Ok},
        {"rgba8", PngKind::RgbAlpha, 8, 4, -1, Result::Ok},
        {"rgba16", PngKind::RgbAlpha, 16, 4, -1, Result::Ok},
        {"rgb8, last pixel in colour", PngKind::Rgb, 8, 3, 3, Result::NotGrey},
        {"rgb16, first pixel in colour", PngKind::Rgb, 16, 3, 0, Result::NotGrey},
        {"rgba8, a pixel in colour", PngKind::RgbAlpha, 8, 4, 2, Result::NotGrey},
        {"palette8", PngKind::Palette, 8, 1, -1, Result::NotGrey},  // even with a grey palette
        {"palette2", PngKind::Palette, 2, 1, -1, Result::NotGrey},
    };
    const std::uint16_t grey[4] = {0, 1000, 255, 65535};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint16_t> samples;
        for (int p = 0; p < 4; ++p) {
            const std::uint16_t v = c.bitDepth == 8 ? grey[p] & 0xFF : grey[p];
            for (int k = 0; k < c.channels; ++k)
                samples.push_back(k == 1 && p == c.colourPixel ? static_cast<std::uint16_t>(v ^ 1) : k == 3 ? 7 : v);
        }
        const Bytes file = test::PngBytes(2, 2, c.kind, c.bitDepth,
                                          c.kind == PngKind::Palette ? std::vector<std::uint16_t>(4, 1) : samples);
        png::GreyImage image;
        EXPECT_EQ(png::DecodeGrey(file.data(), file.size(), image), c.result);
        if (c.result == Result::Ok) {
            for (int p = 0; p < 4; ++p)
                EXPECT_EQ(image.values[p], c.bitDepth == 8 ? grey[p] & 0xFF : grey[p]) << p;
            EXPECT_EQ(image.bitDepth, c.bitDepth);
        } else {
            EXPECT_TRUE(image.values.empty());
        }
    }
    // A colour file cut in its pixel data is broken, on every platform, whatever its pixels.
    const Bytes rgb = test::PngBytes(8, 8, PngKind::Rgb, 8, Counting(8 * 8 * 3, 7, 256));
    const Bytes cut(rgb.begin(), rgb.end() - 30);
    png::GreyImage image;
    EXPECT_EQ(png::DecodeGrey(cut.data(), cut.size(), image), Result::Broken);
}

TEST(PngDecoder, BrokenFilesAreRefusedWithoutValues)
{
    const Bytes good = test::PngBytes(16, 16, PngKind::Grey, 16, Counting(256, 251, 65536));
    const std::size_t idatEnd = good.size() - 12;  // before the closing chunk
    struct Broken {
        const char* name;
        Bytes file;
    };
    Bytes wrongCheckSum = good;
    wrongCheckSum[29] ^= 0xFF;                         // the header chunk's check sum
    Bytes noPicture(good.begin(), good.begin() + 33);  // signature and header chunk alone
    const Broken cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20)},
        {"header without pixels", noPicture},
        {"cut in the pixels", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(idatEnd / 2))},
        {"wrong header check sum", wrongCheckSum},
        {"no signature", Bytes(good.begin() + 8, good.end())},
    };
    for (const Broken& c : cases) {
        SCOPED_TRACE(c.name);
        png::GreyImage image;
        EXPECT_EQ(png::DecodeGrey(c.file.data(), c.file.size(), image), Result::Broken);
        EXPECT_TRUE(image.values.empty());
        EXPECT_EQ(image.width, 0u);
    }
}

// A header that claims more than the file holds is refused before the memory for the claim is
// asked for, on each platform's decoder: a chunk longer than the bytes left, a picture larger
// than its pixel data can unpack to.
TEST(PngDecoder, ClaimsBeyondTheFileAreRefusedBeforeTheirMemory)
{
    const Bytes good = test::PngBytes(257, 257, PngKind::Grey, 16, Counting(257 * 257, 7, 65536));
    // The 41 bytes: signature, header chunk, and a text chunk that claims 0x5391E824 bytes.
    Bytes text(good.begin(), good.begin() + 33);
    test::PutBig32(text, 0x5391E824u);
    text.insert(text.end(), {'t', 'E', 'X', 't'});
    ASSERT_EQ(text.size(), 41u);
    // The same chunk after the pixel data.
    Bytes late(good.begin(), good.end() - 12);
    test::PutBig32(late, 0x5391E824u);
    late.insert(late.end(), {'t', 'E', 'X', 't'});
    // 65535 x 65535 16-bit samples from a few bytes of pixel data.
    Bytes huge(good.begin(), good.begin() + 8);
    Bytes header;
    test::PutBig32(header, 65535);
    test::PutBig32(header, 65535);
    header.insert(header.end(), {16, 0, 0, 0, 0});
    test::PutPngChunk(huge, "IHDR", header);
    test::PutPngChunk(huge, "IDAT", {0x78, 0x9C, 0x63, 0, 0, 0, 1, 0, 1});
    test::PutPngChunk(huge, "IEND", {});
    const struct {
        const char* name;
        const Bytes& file;
        Result result;
    } cases[] = {{"text chunk of 1.4 GB", text, Result::Broken},
                 {"text chunk of 1.4 GB after the pixels", late, Result::Broken},
                 {"65535 x 65535 from 9 bytes", huge, Result::Short}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        png::GreyImage image;
        EXPECT_EQ(png::DecodeGrey(c.file.data(), c.file.size(), image), c.result);
        EXPECT_TRUE(image.values.empty());
    }
}

}  // namespace
}  // namespace loamgraft
