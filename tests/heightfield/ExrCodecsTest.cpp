// OpenEXR's codecs on short vectors worked out by hand, beside the files the OpenEXR library
// writes: halves that the fixtures never hold (subnormals, infinities, NaN), the byte
// differences and split of RLE and ZIP, PXR24's planes, and data that runs short or over.

#include "heightfield/ExrCodecs.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <vector>

namespace loamgraft::exr {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(ExrCodecs, HalvesBecomeTheFloatsTheyStandFor)
{
    const struct {
        std::uint16_t half;
        float value;
    } cases[] = {
        {0x0000, 0.0f},
        {0x3C00, 1.0f},
        {0xC000, -2.0f},
        {0x3555, 0.333251953125f},
        {0x0001, std::ldexp(1.0f, -24)},  // the smallest subnormal
        {0x03FF, 1023 * std::ldexp(1.0f, -24)},
        {0x0400, std::ldexp(1.0f, -14)},  // the smallest normal
        {0x7BFF, 65504.0f},
        {0x7C00, INFINITY},
        {0xFC00, -INFINITY},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.half);
        EXPECT_EQ(HalfToFloat(c.half), c.value);
    }
    EXPECT_TRUE(std::signbit(HalfToFloat(0x8000)));
    EXPECT_EQ(HalfToFloat(0x8000), 0.0f);
    EXPECT_TRUE(std::isnan(HalfToFloat(0x7E00)));
}

// RLE: the bytes {1, 2, 3, 4} were split into even {1, 3} and odd {2, 4}, differenced (each
// byte less the one before, plus 128) to {1, 130, 127, 130}, and stored as one literal run.
// Six zeros give {0, 128 x 5}: a literal of one and a run of five.
TEST(ExrCodecs, RleUndoesItsRunsTheDifferencesAndTheSplit)
{
    const struct {
        Bytes in, out;
    } cases[] = {
        {{0xFC, 1, 130, 127, 130}, {1, 2, 3, 4}},
        {{0xFF, 0, 0x04, 0x80}, Bytes(6, 0)},
    };
    for (const auto& c : cases) {
        Bytes out(c.out.size(), 0xEE);
        ASSERT_TRUE(DecodeRle(c.in.data(), c.in.size(), out.data(), out.size()));
        EXPECT_EQ(out, c.out);
    }
    // A run past the block, a literal past the data, and data that gives too little.
    Bytes out(4);
    for (const Bytes& bad : {Bytes{0x04, 0x80}, Bytes{0xFC, 1, 2}, Bytes{0xFF, 0}})
        EXPECT_FALSE(DecodeRle(bad.data(), bad.size(), out.data(), out.size()));
}

Bytes Zlib(const Bytes& raw)
{
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    EXPECT_EQ(compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size())), Z_OK);
    packed.resize(size);
    return packed;
}

// PXR24: each line's channels in turn, each a set of byte planes of the differences of its
// samples, most significant plane first: a half's two bytes, a float's upper three, a uint's
// four.
TEST(ExrCodecs, Pxr24AddsUpThePlanesOfEachChannel)
{
    BlockShape shape;
    shape.channels = {PixelType::Half, PixelType::Float, PixelType::Uint};
    shape.width = 2;
    shape.lines = 1;
    // Halves 0x3C00, 0x3C01 (differences 0x3C00, 0x0001); floats 0x3F800000, 0x40000000
    // (differences 0x3F8000, 0x008000 in 24 bits); uints 7, 5 (differences 7, 0xFFFFFFFE).
    const Bytes planes = {0x3C, 0x00, 0x00, 0x01,                           // half
                          0x3F, 0x00, 0x80, 0x80, 0x00, 0x00,               // float
                          0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x07, 0xFE};  // uint
    const Bytes packed = Zlib(planes);
    Bytes out(2 * 2 + 2 * 4 + 2 * 4);
    ASSERT_TRUE(DecodePxr24(packed.data(), packed.size(), shape, out.data(), out.size()));
    const Bytes expected = {0x00, 0x3C, 0x01, 0x3C,                           // half
                            0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0x40,   // float
                            0x07, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00};  // uint
    EXPECT_EQ(out, expected);
    // The planes of a block of two lines are more than this data holds.
    shape.lines = 2;
    Bytes twice(2 * out.size());
    EXPECT_FALSE(DecodePxr24(packed.data(), packed.size(), shape, twice.data(), twice.size()));
}

TEST(ExrCodecs, ZipAndPizRefuseDataThatIsNotWhatTheySay)
{
    BlockShape shape;
    shape.channels = {PixelType::Half};
    shape.width = 4;
    shape.lines = 1;
    Bytes out(8);
    const Bytes tooShort = Zlib(Bytes(6, 1));
    EXPECT_FALSE(DecodeZip(tooShort.data(), tooShort.size(), out.data(), out.size()));
    const Bytes tooLong = Zlib(Bytes(10, 1));
    EXPECT_FALSE(DecodeZip(tooLong.data(), tooLong.size(), out.data(), out.size()));
    // PIZ: a bitmap beyond its 8192 bytes; a bitmap that runs past the data; a Huffman length
    // beyond the data.
    for (const Bytes& bad :
         {Bytes{0, 0, 0x00, 0x20, 0, 0, 0, 0}, Bytes{0, 0, 10, 0, 1}, Bytes{1, 0, 0, 0, 0xFF, 0, 0, 0}})
        EXPECT_FALSE(DecodePiz(bad.data(), bad.size(), shape, out.data(), out.size()));
}

}  // namespace
}  // namespace loamgraft::exr
