// The height map being prepared: its kind told from its bytes and name, a Targa picture
// through the decoder and the "POV Ray map" rule, a height field's 16-bit heights straight into
// the map.

#include "project/PreparedMap.h"

#include "platform/bytes/Errors.h"
#include "platform/graphics/Bitmap.h"
#include "project/MVAPrjFile.h"
#include "strings/MVAStrings.h"
#include "targa/QuorlTarga.h"

#include "PngWriter.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <vector>

namespace loamgraft {
namespace {

using test::Bytes;

// The bytes of a displacement map as `write` fills them.
template <typename Write>
Bytes MapOf(Write write)
{
    Bytes map(static_cast<std::size_t>(kMapBytes), 0xEE);
    write(map.data());
    return map;
}

float FloatAt(const Bytes& map, int row, int column)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, map.data() + 4 * (static_cast<std::size_t>(row) * kMapSide + column), 4);
    return std::bit_cast<float>(bits);
}

// 16-bit samples of every value range, so that a height cut to 8 bits would show.
std::vector<std::uint16_t> Samples(int width, int height)
{
    std::vector<std::uint16_t> samples;
    for (int i = 0; i < width * height; ++i)
        samples.push_back(static_cast<std::uint16_t>(i * 37 + i / 257));
    return samples;
}

// A height field's heights go into the map as v / 65535, bottom row first: the floats its
// red/green Targa file gives under the "POV Ray map" rule, whichever way the rule is set, and
// never the 256 levels of a blue byte.
TEST(PreparedMap, AHeightFieldsSixteenBitsGoStraightIntoTheMap)
{
    const Bytes png = test::PngBytes(257, 257, test::PngKind::Grey, 16, Samples(257, 257));
    PreparedMap map(png.data(), png.size(), "h.png");
    ASSERT_TRUE(map.IsHeightField());
    EXPECT_EQ(map.Format(), HeightFormat::Png);
    ASSERT_TRUE(map.Writable());
    const Bytes direct = MapOf([&](std::uint8_t* m) { map.WriteMap(m, true); });
    EXPECT_EQ(MapOf([&](std::uint8_t* m) { map.WriteMap(m, false); }), direct);

    const std::vector<std::uint8_t> targa = TargaOfHeights(map.Field().Heights());
    TBitmap picture;
    const TQuorlTarga decoder(targa.data(), static_cast<std::int64_t>(targa.size()), picture, 2);
    EXPECT_EQ(MapOf([&](std::uint8_t* m) { WriteHeights(picture, true, m); }), direct);

    const std::vector<std::uint16_t> samples = Samples(257, 257);
    EXPECT_EQ(FloatAt(direct, 0, 1), HeightOf16(samples[256 * 257 + 1]));  // bottom row, column 1
    EXPECT_EQ(FloatAt(direct, 256, 0), HeightOf16(samples[0]));            // top-left
}

// A Targa picture goes the decoder's way: its bitmap, then the rule the choice names.
TEST(PreparedMap, ATargaPictureKeepsTheDecoderAndThePovRule)
{
    test::TgaWriter tga;
    tga.Size(257, 257);
    for (int i = 0; i < 257 * 257; ++i)
        tga.U8(static_cast<std::uint8_t>(i)).U8(static_cast<std::uint8_t>(i / 3)).U8(static_cast<std::uint8_t>(i / 7));
    const Bytes bytes = tga.Build();
    TBitmap decoded;
    const TQuorlTarga decoder(bytes.data(), static_cast<std::int64_t>(bytes.size()), decoded, 2);
    PreparedMap map(bytes.data(), bytes.size(), "m.tga");
    ASSERT_FALSE(map.IsHeightField());
    EXPECT_FALSE(map.Format());
    ASSERT_TRUE(map.Writable());
    for (const bool pov : {true, false}) {
        SCOPED_TRACE(pov);
        EXPECT_EQ(MapOf([&](std::uint8_t* m) { map.WriteMap(m, pov); }),
                  MapOf([&](std::uint8_t* m) { WriteHeights(decoded, pov, m); }));
    }
}

TEST(PreparedMap, WhatCannotBeWrittenIsRefused)
{
    test::TgaWriter small;
    small.Size(256, 256).Fill(256 * 256 * 3, 0x40);
    const Bytes tga = small.Build();
    PreparedMap picture(tga.data(), tga.size(), "small.tga");
    EXPECT_FALSE(picture.Writable());
    Bytes scratch(static_cast<std::size_t>(kMapBytes));
    try {
        picture.WriteMap(scratch.data(), true);
        ADD_FAILURE() << "a 256 x 256 picture was written";
    } catch (const EInvalidGraphicOperation& refused) {
        EXPECT_STREQ(refused.what(), kWrongSizeText);
    }

    const Bytes wide = test::PngBytes(300, 200, test::PngKind::Grey, 16, Samples(300, 200));
    PreparedMap field(wide.data(), wide.size(), "wide.png");
    EXPECT_FALSE(field.Writable());
    EXPECT_THROW(field.WriteMap(scratch.data(), true), EHeightFieldError);
    MapOptions options;
    options.fit.stretch = true;
    field.Field().SetOptions(options);
    EXPECT_TRUE(field.Writable());
    EXPECT_NO_THROW(field.WriteMap(scratch.data(), true));
}

// The kind is told by the contents first, then by the name; a name alone that says height
// field hands the bytes to that reader, which names the trouble.
TEST(PreparedMap, TheKindIsToldByContentsThenName)
{
    const Bytes png = test::PngBytes(257, 257, test::PngKind::Grey, 8, Samples(257, 257));
    EXPECT_TRUE(PreparedMap(png.data(), png.size(), "named.tga").IsHeightField());
    const Bytes junk(100, 0x20);
    EXPECT_THROW(PreparedMap(junk.data(), junk.size(), "junk.png"), EHeightFieldError);
    const PreparedMap other(junk.data(), junk.size(), "junk.dat");
    EXPECT_FALSE(other.IsHeightField());
    EXPECT_FALSE(other.Writable());

    test::TempDir dir;
    test::WriteFileBytes(dir / "h.data", png);
    EXPECT_TRUE(PreparedMap::ReadFile((dir / "h.data").string())->IsHeightField());
    // A missing Targa file is refused by its decoder, as an empty one; a missing height field
    // by the file's own error.
    EXPECT_FALSE(PreparedMap::ReadFile((dir / "gone.tga").string())->Writable());
    EXPECT_THROW(PreparedMap::ReadFile((dir / "gone.png").string()), EFOpenError);
}

}  // namespace
}  // namespace loamgraft
