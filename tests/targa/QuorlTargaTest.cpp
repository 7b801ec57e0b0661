#include "targa/QuorlTarga.h"

#include "platform/bytes/Errors.h"
#include "strings/MVAStrings.h"

#include "BitmapRows.h"
#include "GreyRules.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace loamgraft {
namespace {

using enum TPixelFormat;
using test::Bytes;
using test::PixelRowOf;
using test::PixelRowsOf;
using test::TgaWriter;

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

Bytes Repeat(const Bytes& pixel, int times)
{
    Bytes all;
    for (int i = 0; i < times; ++i)
        all.insert(all.end(), pixel.begin(), pixel.end());
    return all;
}

// Decodes files written into a fresh folder. Every decode also takes the same bytes from memory
// (as the command-line tool does with a pipe) and checks that they decode alike: the same
// bitmap, colours and status, or the same error.
class TargaTest : public ::testing::Test {
protected:
    std::unique_ptr<TQuorlTarga> Decode(const Bytes& file, TBitmap& bitmap, unsigned mode)
    {
        const auto outputMode = static_cast<std::uint16_t>(mode);
        TBitmap fromMemory;
        fromMemory.Assign(bitmap);
        std::unique_ptr<TQuorlTarga> memory;
        std::string memoryError;
        try {
            memory = std::make_unique<TQuorlTarga>(file.data(), static_cast<std::int64_t>(file.size()), fromMemory,
                                                   outputMode);
        } catch (const Exception& e) {
            memoryError = e.Message();
        }

        const auto path = FDir / ("image" + std::to_string(FCount++) + ".tga");
        test::WriteFileBytes(path, file);
        std::unique_ptr<TQuorlTarga> decoded;
        try {
            decoded = std::make_unique<TQuorlTarga>(path.string(), bitmap, outputMode);
        } catch (const Exception& e) {
            EXPECT_EQ(memoryError, e.Message()) << "from memory";
            throw;
        }
        EXPECT_EQ(memoryError, "") << "from memory";
        if (memory) {
            EXPECT_EQ(memory->StatusText, decoded->StatusText) << "from memory";
            EXPECT_EQ(memory->ColorTable, decoded->ColorTable) << "from memory";
            EXPECT_EQ(fromMemory.PixelFormat(), bitmap.PixelFormat()) << "from memory";
            EXPECT_TRUE(fromMemory.ColorTable() == bitmap.ColorTable()) << "from memory";
            EXPECT_TRUE(PixelRowsOf(fromMemory) == PixelRowsOf(bitmap)) << "from memory";
        }
        return decoded;
    }

    std::unique_ptr<TQuorlTarga> Decode(const TgaWriter& writer, TBitmap& bitmap, unsigned mode)
    {
        return Decode(writer.Build(), bitmap, mode);
    }

    test::TempDir FDir;
    int FCount = 0;
};

// A 24-bit colour map whose entry k is blue k, green 2k, red 3k (times 4, so the table keeps
// them exactly as 6-bit values): entry k becomes red 3k, green 2k, blue k.
Bytes ColorMapOf(int entries)
{
    Bytes map;
    for (int k = 0; k < entries; ++k) {
        map.push_back(static_cast<std::uint8_t>(4 * (k % 64)));
        map.push_back(static_cast<std::uint8_t>(8 * (k % 32)));
        map.push_back(static_cast<std::uint8_t>(12 * (k % 21)));
    }
    return map;
}

// ---------------------------------------------------------------------------------------------
// The header test

struct HeaderCase {
    const char* name;
    Bytes file;
    bool valid;
};

void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }

class TargaHeader : public TargaTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(TargaHeader, AcceptsOnlyKnownTypesAndDepths)
{
    const HeaderCase& c = GetParam();
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf8bit);
    bitmap.SetSize(4, 3);
    TLogPalette record;
    record.palNumEntries = 1;
    record.palPalEntry[0] = {9, 8, 7, 0};
    bitmap.SetPalette(CreatePalette(record));

    const auto targa = Decode(c.file, bitmap, 2);
    EXPECT_EQ(targa->Invalid, !c.valid);
    if (c.valid) {
        EXPECT_EQ(targa->StatusText, "");
        EXPECT_EQ(bitmap.Width(), 2);
        EXPECT_EQ(bitmap.Height(), 1);
    } else {
        // A rejected file leaves a 1 x 1 bitmap that keeps its format and palette.
        EXPECT_EQ(targa->StatusText, "Invalid TGA file!");
        EXPECT_EQ(bitmap.Width(), 1);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
        ASSERT_NE(bitmap.Palette(), nullptr);
        EXPECT_EQ(bitmap.Palette()->entries, (std::vector<TPaletteEntry>{{9, 8, 7, 0}}));
    }
}

Bytes HeaderWith(unsigned type, unsigned depth)
{
    return TgaWriter().ImageType(type).PixelDepth(depth).Size(2, 1).Build();
}

Bytes FirstBytes(const Bytes& bytes, std::size_t count) { return Bytes(bytes.begin(), bytes.begin() + count); }

INSTANTIATE_TEST_SUITE_P(
    Cases, TargaHeader,
    ::testing::Values(HeaderCase{"type1", HeaderWith(1, 8), true}, HeaderCase{"type2", HeaderWith(2, 24), true},
                      HeaderCase{"type3", HeaderWith(3, 8), true}, HeaderCase{"type9", HeaderWith(9, 8), true},
                      HeaderCase{"type10", HeaderWith(10, 32), true}, HeaderCase{"type11", HeaderWith(11, 16), true},
                      HeaderCase{"type0", HeaderWith(0, 24), false}, HeaderCase{"type4", HeaderWith(4, 24), false},
                      HeaderCase{"type8", HeaderWith(8, 24), false}, HeaderCase{"type12", HeaderWith(12, 24), false},
                      HeaderCase{"type255", HeaderWith(255, 24), false}, HeaderCase{"depth1", HeaderWith(2, 1), true},
                      HeaderCase{"depth4", HeaderWith(2, 4), true}, HeaderCase{"depth16", HeaderWith(2, 16), true},
                      HeaderCase{"depth0", HeaderWith(2, 0), false}, HeaderCase{"depth2", HeaderWith(2, 2), false},
                      HeaderCase{"depth15", HeaderWith(2, 15), false}, HeaderCase{"depth33", HeaderWith(2, 33), false},
                      // Fields past the end of a short file read as 0 and the test decides.
                      HeaderCase{"noDescriptor", FirstBytes(HeaderWith(2, 24), 17), true},
                      HeaderCase{"noDepth", FirstBytes(HeaderWith(2, 24), 16), false},
                      HeaderCase{"empty", Bytes{}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargaTest, AFileThatCannotBeOpenedIsAnInvalidFileNotAnError)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(5, 5);
    for (const auto& path : {FDir / "missing.tga", FDir.Path()}) {
        SCOPED_TRACE(path.string());
        std::unique_ptr<TQuorlTarga> targa;
        ASSERT_NO_THROW(targa = std::make_unique<TQuorlTarga>(path.string(), bitmap, 2));
        EXPECT_TRUE(targa->Invalid);
        EXPECT_EQ(targa->StatusText, "Invalid TGA file!");
        EXPECT_EQ(bitmap.Width(), 1);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    }
}

TEST_F(TargaTest, TheImageIdIsReadWholeAndThePixelsFollowIt)
{
    for (unsigned length : {0u, 1u, 255u}) {
        SCOPED_TRACE(length);
        Bytes id(length);
        for (unsigned i = 0; i < length; ++i)
            id[i] = static_cast<std::uint8_t>(i + 1);
        TgaWriter w;
        w.ImageId(id).Size(1, 1).Raw(Bytes{10, 20, 30});
        TBitmap bitmap;
        const auto targa = Decode(w, bitmap, 2);
        EXPECT_EQ(targa->IdLength, length);
        EXPECT_EQ(Bytes(targa->ImageId, targa->ImageId + length), id);
        EXPECT_EQ(PixelRowOf(bitmap, 0), (Bytes{10, 20, 30}));
    }
}

// ---------------------------------------------------------------------------------------------
// Colour maps

struct ColorMapCase {
    const char* name;
    TgaWriter file;  // an 8-bit (or 1-bit) image of one row, without its pixel data
    Bytes pixels;    // the stored pixel data
    std::vector<std::pair<int, TargaColor>> entries;
    Bytes mode2Row;
};

void PrintTo(const ColorMapCase& c, std::ostream* os) { *os << c.name; }

class TargaColorMap : public TargaTest, public ::testing::WithParamInterface<ColorMapCase> {};

TEST_P(TargaColorMap, FillsTheTableAndThePixelsStartAfterTheMap)
{
    const ColorMapCase& c = GetParam();
    TgaWriter file = c.file;
    file.Raw(c.pixels);

    TBitmap kept;
    const auto targa = Decode(file, kept, 0);
    std::array<TargaColor, 256> expected{};
    for (const auto& [index, color] : c.entries)
        expected[index] = color;
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(targa->ColorTable[i], expected[i]) << "entry " << i;

    TBitmap wide;
    Decode(file, wide, 2);
    EXPECT_EQ(PixelRowOf(wide, 0), c.mode2Row);
}

TgaWriter Indexed(unsigned width) { return TgaWriter().ImageType(1).PixelDepth(8).Size(width, 1); }

// The whole grey ramp, every entry compared (its rule is pinned to the literal samples it lists).
std::vector<std::pair<int, TargaColor>> GreyRampSamples()
{
    std::vector<std::pair<int, TargaColor>> ramp;
    for (int i = 0; i < 256; ++i) {
        const std::uint8_t v = test::ExpectedRampLevel(static_cast<unsigned>(i));
        ramp.push_back({i, {v, v, v}});
    }
    return ramp;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TargaColorMap,
    ::testing::Values(
        // 16-bit entries: 5-5-5, red in bits 10 to 14, doubled to 6 bits; bit 15 is ignored.
        ColorMapCase{"entries16",
                     Indexed(3).ColorMap(0, 16, test::ByteWriter().U16(0x7C00).U16(0x001F).U16(0x83E0).Data()),
                     Bytes{2, 0, 1},
                     {{0, {62, 0, 0}}, {1, {0, 0, 62}}, {2, {0, 62, 0}}},
                     Bytes{3, 251, 3, 3, 3, 251, 251, 3, 3}},
        ColorMapCase{"entries15",
                     Indexed(1).ColorMap(0, 15, test::ByteWriter().U16(0x7C00).U16(0x001F).Data()),
                     Bytes{1},
                     {{0, {62, 0, 0}}, {1, {0, 0, 62}}},
                     Bytes{251, 3, 3}},
        // 24-bit entries: blue, green, red, cut to their top six bits.
        ColorMapCase{"entries24",
                     Indexed(3).ColorMap(0, 24, Concat({{255, 128, 0}, Bytes(12, 0), {255, 255, 255}, {0, 0, 0}})),
                     Bytes{5, 6, 0},
                     {{0, {0, 32, 63}}, {5, {63, 63, 63}}},
                     Bytes{255, 255, 255, 3, 3, 3, 255, 131, 3}},
        // 32-bit entries: blue, green, red and an alpha byte that is read and dropped.
        ColorMapCase{"entries32",
                     Indexed(2).ColorMap(0, 32, Bytes{255, 128, 0, 77, 4, 8, 12, 99}),
                     Bytes{1, 0},
                     {{0, {0, 32, 63}}, {1, {3, 2, 1}}},
                     Bytes{7, 11, 15, 255, 131, 3}},
        // Entries 250 to 259: the last four are read and dropped.
        ColorMapCase{"startAt250",
                     Indexed(2).ColorMap(250, 24, ColorMapOf(10)),
                     Bytes{255, 249},
                     {{250, {0, 0, 0}},
                      {251, {3, 2, 1}},
                      {252, {6, 4, 2}},
                      {253, {9, 6, 3}},
                      {254, {12, 8, 4}},
                      {255, {15, 10, 5}}},
                     Bytes{23, 43, 63, 3, 3, 3}},
        // A map type other than 1 still means a map; an empty one leaves the table black, even
        // for 8-bit pixels.
        ColorMapCase{"emptyMap", Indexed(1).ColorMapType(7).ColorMapEntryBits(24), Bytes{200}, {}, Bytes{3, 3, 3}},
        // Without a map, 8-bit pixels are grey levels and 1-bit pixels black and white.
        ColorMapCase{"greyRamp", TgaWriter().ImageType(3).PixelDepth(8).Size(2, 1), Bytes{128, 255}, GreyRampSamples(),
                     Bytes{127, 127, 127, 255, 255, 255}},
        ColorMapCase{"mono",
                     TgaWriter().ImageType(3).PixelDepth(1).Size(2, 1),
                     Bytes{0x40},
                     {{1, {63, 63, 63}}},
                     Bytes{3, 3, 3, 255, 255, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargaTest, AMapOfUnknownEntrySizeIsNotRead)
{
    // Nothing tells how many bytes such a map takes, so its first byte is taken as the pixel.
    TBitmap bitmap;
    Decode(Indexed(1).ColorMap(0, 8, Bytes{9, 9}), bitmap, 0);
    EXPECT_EQ(PixelRowOf(bitmap, 0), Bytes{9});
}

// ---------------------------------------------------------------------------------------------
// Every depth in every output mode

struct PaletteSample {
    int index;
    TPaletteEntry entry;
};

struct DepthModeCase {
    const char* name;
    TgaWriter file;
    unsigned mode;
    TPixelFormat format;
    Bytes row;
    std::size_t paletteSize;
    std::vector<PaletteSample> palette;
};

void PrintTo(const DepthModeCase& c, std::ostream* os) { *os << c.name; }

class TargaDepthMode : public TargaTest, public ::testing::WithParamInterface<DepthModeCase> {};

TEST_P(TargaDepthMode, GivesTheFormatPaletteAndPixels)
{
    const DepthModeCase& c = GetParam();
    TBitmap bitmap;
    const auto targa = Decode(c.file, bitmap, c.mode);
    EXPECT_EQ(targa->StatusText, "");
    EXPECT_EQ(bitmap.PixelFormat(), c.format);
    ASSERT_EQ(bitmap.Height(), 1);
    EXPECT_EQ(PixelRowOf(bitmap, 0), c.row);
    ASSERT_NE(bitmap.Palette(), nullptr);
    EXPECT_EQ(bitmap.Palette()->entries.size(), c.paletteSize);
    for (const PaletteSample& s : c.palette) {
        ASSERT_LT(static_cast<std::size_t>(s.index), bitmap.Palette()->entries.size());
        EXPECT_EQ(bitmap.Palette()->entries[s.index], s.entry) << "palette entry " << s.index;
    }
}

const std::vector<PaletteSample> kMonoPalette = {{0, {0, 0, 0, 0}}, {1, {255, 255, 255, 0}}};
const std::vector<PaletteSample> kColorCube = {{0, {28, 28, 60, 0}},
                                               {1, {28, 28, 124, 0}},
                                               {4, {28, 60, 60, 0}},
                                               {32, {60, 28, 60, 0}},
                                               {255, {252, 252, 252, 0}}};
const std::vector<PaletteSample> kGreyRamp = {
    {0, {0, 0, 0, 0}}, {5, {4, 4, 4, 0}}, {128, {124, 124, 124, 0}}, {255, {252, 252, 252, 0}}};
// The palette of ColorMapOf: entry k is red 3k, green 2k, blue k, times 4.
const std::vector<PaletteSample> kMapPalette = {{1, {12, 8, 4, 0}}, {5, {60, 40, 20, 0}}, {16, {0, 0, 0, 0}}};
const std::vector<PaletteSample> kMonoDefaults = {{0, {0, 0, 0, 0}}, {1, {252, 252, 252, 0}}, {2, {0, 0, 0, 0}}};

// Pixels 1,0,1,0,0,0,0,0,1,1.
TgaWriter Mono() { return TgaWriter().ImageType(3).PixelDepth(1).Size(10, 1).Raw(Bytes{0xA0, 0xC0}); }
// Pixels 1, 0, 1 with entry 0 red and entry 1 blue.
TgaWriter MonoMapped()
{
    return TgaWriter()
        .ImageType(1)
        .PixelDepth(1)
        .Size(3, 1)
        .ColorMap(0, 24, Bytes{0, 0, 255, 255, 0, 0})
        .Raw(Bytes{0xA0});
}
// Indices 2, 1, 5.
TgaWriter Nibbles()
{
    return TgaWriter().ImageType(1).PixelDepth(4).Size(3, 1).ColorMap(0, 24, ColorMapOf(16)).Raw(Bytes{0x21, 0x50});
}
TgaWriter Index8()
{
    return TgaWriter().ImageType(1).PixelDepth(8).Size(3, 1).ColorMap(0, 24, ColorMapOf(16)).Raw(Bytes{2, 1, 5});
}
TgaWriter Grey8() { return TgaWriter().ImageType(3).PixelDepth(8).Size(2, 1).Raw(Bytes{200, 5}); }
// Red only, blue only with bit 15 set, green only.
TgaWriter Color16() { return TgaWriter().PixelDepth(16).Size(3, 1).U16(0x7C00).U16(0x801F).U16(0x03E0); }
TgaWriter Color24() { return TgaWriter().PixelDepth(24).Size(3, 1).Raw(Bytes{10, 20, 30, 0, 255, 0, 255, 255, 255}); }
TgaWriter Color32()
{
    return TgaWriter().PixelDepth(32).Size(3, 1).Raw(Bytes{10, 20, 30, 40, 0, 255, 0, 128, 255, 255, 255, 0});
}

const Bytes kMonoIndices{1, 0, 1, 0, 0, 0, 0, 0, 1, 1};
const Bytes kWhite{255, 255, 255};
const Bytes kDark{3, 3, 3};
const Bytes kMapColors{11, 19, 27, 7, 11, 15, 23, 43, 63};  // entries 2, 1, 5 as 24-bit pixels

INSTANTIATE_TEST_SUITE_P(
    Cases, TargaDepthMode,
    ::testing::Values(
        DepthModeCase{"mono0", Mono(), 0, pf1bit, Bytes{0xA0, 0xC0}, 2, kMonoPalette},
        DepthModeCase{"mono1", Mono(), 1, pf8bit, kMonoIndices, 256, kMonoDefaults},
        DepthModeCase{"mono2", Mono(), 2, pf24bit,
                      Concat({kWhite, kDark, kWhite, kDark, kDark, kDark, kDark, kDark, kWhite, kWhite}), 256,
                      kColorCube},
        DepthModeCase{"mono3", Mono(), 3, pf1bit, Bytes{0xA0, 0xC0}, 2, kMonoPalette},
        DepthModeCase{
            "monoMapped1", MonoMapped(), 1, pf8bit, Bytes{1, 0, 1}, 256, {{0, {252, 0, 0, 0}}, {1, {0, 0, 252, 0}}}},
        DepthModeCase{"monoMapped2", MonoMapped(), 2, pf24bit, Bytes{255, 3, 3, 3, 3, 255, 255, 3, 3}, 256, kColorCube},
        DepthModeCase{"nibbles0", Nibbles(), 0, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"nibbles1", Nibbles(), 1, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"nibbles2", Nibbles(), 2, pf24bit, kMapColors, 256, kMapPalette},
        DepthModeCase{"index0", Index8(), 0, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"index1", Index8(), 1, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"index2", Index8(), 2, pf24bit, kMapColors, 256, kMapPalette},
        DepthModeCase{"index3", Index8(), 3, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"index65535", Index8(), 65535, pf8bit, Bytes{2, 1, 5}, 256, kMapPalette},
        DepthModeCase{"grey0", Grey8(), 0, pf8bit, Bytes{200, 5}, 256, kGreyRamp},
        DepthModeCase{"grey2", Grey8(), 2, pf24bit, Bytes{199, 199, 199, 7, 7, 7}, 256, kGreyRamp},
        DepthModeCase{"color16_0", Color16(), 0, pf24bit, Bytes{0, 0, 248, 248, 0, 0, 0, 248, 0}, 256, kColorCube},
        DepthModeCase{"color16_1", Color16(), 1, pf8bit, Bytes{73, 27, 146}, 256, kGreyRamp},
        DepthModeCase{"color16_2", Color16(), 2, pf24bit, Bytes{0, 0, 248, 248, 0, 0, 0, 248, 0}, 256, kColorCube},
        DepthModeCase{"color24_0", Color24(), 0, pf24bit, Bytes{10, 20, 30, 0, 255, 0, 255, 255, 255}, 256, kColorCube},
        // Grey levels: (32 red + 64 green + 12 blue) / 108, rounded down.
        DepthModeCase{"color24_1", Color24(), 1, pf8bit, Bytes{21, 151, 255}, 256, kGreyRamp},
        DepthModeCase{"color24_2", Color24(), 2, pf24bit, Bytes{10, 20, 30, 0, 255, 0, 255, 255, 255}, 256, kColorCube},
        DepthModeCase{"color24_7", Color24(), 7, pf24bit, Bytes{10, 20, 30, 0, 255, 0, 255, 255, 255}, 256, kColorCube},
        DepthModeCase{"color32_0", Color32(), 0, pf32bit, Bytes{10, 20, 30, 40, 0, 255, 0, 128, 255, 255, 255, 0}, 256,
                      kColorCube},
        DepthModeCase{"color32_1", Color32(), 1, pf8bit, Bytes{21, 151, 255}, 256, kGreyRamp},
        DepthModeCase{"color32_2", Color32(), 2, pf32bit, Bytes{10, 20, 30, 40, 0, 255, 0, 128, 255, 255, 255, 0}, 256,
                      kColorCube}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TargaTest, TrueColourOutputReplacesTheColourTableWithItsPalette)
{
    TBitmap bitmap;
    const auto cube = Decode(Color24(), bitmap, 2);
    EXPECT_EQ(cube->ColorTable[255], (TargaColor{63, 63, 63}));
    EXPECT_EQ(cube->ColorTable[1], (TargaColor{7, 7, 31}));
    const auto ramp = Decode(Color24(), bitmap, 1);
    EXPECT_EQ(ramp->ColorTable[128], (TargaColor{31, 31, 31}));
    // Colour-mapped pixels keep the file's colours, also where the palette is a colour cube.
    const auto mapped = Decode(MonoMapped(), bitmap, 2);
    EXPECT_EQ(mapped->ColorTable[0], (TargaColor{7, 7, 15}));
    EXPECT_EQ(PixelRowOf(bitmap, 0), (Bytes{255, 3, 3, 3, 3, 255, 255, 3, 3}));
}

// ---------------------------------------------------------------------------------------------
// Row order and mirroring

TEST_F(TargaTest, DescriptorBitsPlaceRowsAndPixels)
{
    struct Case {
        unsigned descriptor;
        std::vector<Bytes> rows;  // bitmap rows, top first
    };
    // Stored: first row A B, second row C D.
    const Bytes a{1, 2, 3}, b{4, 5, 6}, c{7, 8, 9}, d{10, 11, 12};
    const Case cases[] = {
        {0x00, {Concat({c, d}), Concat({a, b})}},  // bottom to top: the first stored row is the last
        {0x10, {Concat({d, c}), Concat({b, a})}},
        {0x20, {Concat({a, b}), Concat({c, d})}},
        {0x30, {Concat({b, a}), Concat({d, c})}},
        {0xCF, {Concat({c, d}), Concat({a, b})}},  // attribute bits and bits 6 and 7 change nothing
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.descriptor);
        TBitmap bitmap;
        Decode(TgaWriter().Size(2, 2).Descriptor(k.descriptor).Raw(Concat({a, b, c, d})), bitmap, 2);
        EXPECT_EQ(PixelRowsOf(bitmap), k.rows);
    }
}

// A picture for one pixel depth: stored values, top row first, left to right, with stretches of
// equal values so that run-length files hold both kinds of packet.
struct Picture {
    int depth = 0;
    int width = 0;
    int height = 0;
    std::vector<std::vector<Bytes>> rows;
};

Picture MakePicture(int depth, int width, int height)
{
    Picture p{depth, width, height, {}};
    const int valueBytes = depth <= 8 ? 1 : depth / 8;
    const unsigned valueLimit = depth == 1 ? 2 : depth == 4 ? 16 : 256;
    std::uint32_t state = static_cast<std::uint32_t>(depth * 7919 + width);
    auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    for (int y = 0; y < height; ++y) {
        std::vector<Bytes> row;
        Bytes value(static_cast<std::size_t>(valueBytes));
        for (int x = 0; x < width; ++x) {
            if (x == 0 || next() % 3 != 0)
                for (auto& v : value)
                    v = static_cast<std::uint8_t>(next() % valueLimit);
            row.push_back(value);
        }
        p.rows.push_back(std::move(row));
    }
    return p;
}

// The stored bytes of one row: 1- and 4-bit values are packed, leftmost in the top bits.
Bytes StoredRow(const Picture& p, const std::vector<Bytes>& values)
{
    if (p.depth > 4) {
        Bytes bytes;
        for (const Bytes& v : values)
            bytes.insert(bytes.end(), v.begin(), v.end());
        return bytes;
    }
    const int perByte = 8 / p.depth;
    Bytes bytes((values.size() + perByte - 1) / perByte, 0);
    for (std::size_t x = 0; x < values.size(); ++x)
        bytes[x / perByte] |= static_cast<std::uint8_t>(values[x][0] << (8 - p.depth * (1 + x % perByte)));
    return bytes;
}

// The picture as a file stored in the orientation the descriptor gives, raw or run-length.
Bytes FileOf(const Picture& p, unsigned descriptor, bool runLength)
{
    TgaWriter w;
    const bool indexed = p.depth <= 8;
    w.ImageType((indexed ? 1 : 2) + (runLength ? 8 : 0))
        .PixelDepth(p.depth)
        .Size(p.width, p.height)
        .Descriptor(descriptor);
    if (indexed)
        w.ColorMap(0, 24, ColorMapOf(256));
    for (int i = 0; i < p.height; ++i) {
        std::vector<Bytes> values = p.rows[descriptor & 0x20 ? i : p.height - 1 - i];
        if (descriptor & 0x10)
            std::reverse(values.begin(), values.end());
        const Bytes stored = StoredRow(p, values);
        if (runLength)
            w.RunLengthRow(stored, p.depth <= 8 ? 1 : p.depth / 8);
        else
            w.Raw(stored);
    }
    return w.Build();
}

class TargaEncodings : public TargaTest, public ::testing::WithParamInterface<std::tuple<int, unsigned>> {};

// Every orientation and both encodings of one picture decode alike. The pictures are large
// enough that rows, packets and pixels fall across the 8192-byte read buffer.
TEST_P(TargaEncodings, AllStorageFormsOfAPictureDecodeAlike)
{
    const auto [depth, mode] = GetParam();
    const int width = depth == 1 ? 301 : 97;
    const int height = depth == 1 ? 240 : depth == 4 ? 180 : 120;
    const Picture picture = MakePicture(depth, width, height);

    TBitmap reference;
    Decode(FileOf(picture, 0x20, false), reference, mode);
    ASSERT_EQ(reference.Width(), width);
    ASSERT_EQ(reference.Height(), height);
    const auto expected = PixelRowsOf(reference);

    // Where the bitmap keeps the stored bytes, they are the expected pixels as well.
    const bool storedBytesKept = (depth == 8 && mode != 2) || (depth == 24 && mode != 1) ||
                                 (depth == 32 && mode != 1) || (depth == 1 && mode == 0);
    if (storedBytesKept) {
        for (int y = 0; y < height; ++y)
            ASSERT_EQ(expected[y], StoredRow(picture, picture.rows[y])) << "row " << y;
    }

    for (unsigned descriptor : {0x00u, 0x10u, 0x20u, 0x30u})
        for (bool runLength : {false, true}) {
            SCOPED_TRACE(testing::Message() << "descriptor " << descriptor << (runLength ? " run-length" : " raw"));
            TBitmap bitmap;
            Decode(FileOf(picture, descriptor, runLength), bitmap, mode);
            EXPECT_EQ(bitmap.PixelFormat(), reference.PixelFormat());
            EXPECT_TRUE(PixelRowsOf(bitmap) == expected);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, TargaEncodings,
                         ::testing::Combine(::testing::Values(1, 4, 8, 16, 24, 32), ::testing::Values(0u, 1u, 2u)),
                         [](const auto& info) {
                             return "depth" + std::to_string(std::get<0>(info.param)) + "_mode" +
                                    std::to_string(std::get<1>(info.param));
                         });

// ---------------------------------------------------------------------------------------------
// Run-length packets

TEST_F(TargaTest, RunLengthPacketsFillRowsAndNeverCarryOver)
{
    struct Case {
        const char* name;
        TgaWriter file;
        unsigned mode;
        std::vector<Bytes> rows;  // top first
    };
    const Bytes p1{1, 2, 3}, p2{4, 5, 6}, p3{7, 8, 9}, q{40, 50, 60};
    const Case cases[] = {
        // Header 130: a run of three.
        {"run", TgaWriter().ImageType(10).Size(3, 1).U8(130).Raw(p1), 2, {Repeat(p1, 3)}},
        // Header 2: three raw values follow.
        {"raw", TgaWriter().ImageType(10).Size(3, 1).U8(2).Raw(Concat({p1, p2, p3})), 2, {Concat({p1, p2, p3})}},
        // A run of six in rows of four: the next row starts with a packet of its own.
        {"runPastTheRow",
         TgaWriter().ImageType(10).Size(4, 2).Descriptor(0x20).RunPacket(6, p1).RunPacket(4, q),
         2,
         {Repeat(p1, 4), Repeat(q, 4)}},
        // A raw packet past the row: its last value is read and dropped.
        {"rawPastTheRow",
         TgaWriter().ImageType(10).Size(2, 2).Descriptor(0x20).RawPacket(Concat({p1, p2, p3}), 3).RunPacket(2, q),
         2,
         {Concat({p1, p2}), Repeat(q, 2)}},
        // 32-bit pixels keep their alpha byte from runs and raw values alike.
        {"alpha",
         TgaWriter()
             .ImageType(10)
             .PixelDepth(32)
             .Size(4, 1)
             .RunPacket(2, {1, 2, 3, 200})
             .RawPacket({4, 5, 6, 100, 7, 8, 9, 50}, 4),
         2,
         {Bytes{1, 2, 3, 200, 1, 2, 3, 200, 4, 5, 6, 100, 7, 8, 9, 50}}},
        // 1-bit rows are packed bytes: a run repeats a byte of eight pixels.
        {"monoBytes",
         TgaWriter().ImageType(11).PixelDepth(1).Size(12, 1).RunPacket(2, {0xF0}),
         1,
         {Bytes{1, 1, 1, 1, 0, 0, 0, 0, 1, 1, 1, 1}}},
        {"index",
         TgaWriter()
             .ImageType(9)
             .PixelDepth(8)
             .Size(3, 1)
             .ColorMap(0, 24, ColorMapOf(8))
             .RunPacket(2, {5})
             .RawPacket({1}, 1),
         2,
         {Bytes{23, 43, 63, 23, 43, 63, 7, 11, 15}}},
        {"grey", TgaWriter().ImageType(10).Size(2, 1).RunPacket(2, {0, 255, 0}), 1, {Bytes{151, 151}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        Decode(c.file, bitmap, c.mode);
        EXPECT_EQ(PixelRowsOf(bitmap), c.rows);
    }
}

// ---------------------------------------------------------------------------------------------
// The read buffer's edges and data that ends early

// Pixel bytes that differ from their neighbours: byte i of the data is (7 i + 3) mod 256.
Bytes CountingBytes(std::size_t count)
{
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(7 * i + 3);
    return bytes;
}

// Splits stored bytes into rows of `rowBytes`, in order.
std::vector<Bytes> RowsOfBytes(const Bytes& bytes, std::size_t rowBytes)
{
    std::vector<Bytes> rows;
    for (std::size_t at = 0; at + rowBytes <= bytes.size(); at += rowBytes)
        rows.emplace_back(bytes.begin() + at, bytes.begin() + at + rowBytes);
    return rows;
}

Bytes Bgr555(const Bytes& words)
{
    Bytes out;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) {
        const unsigned w = words[i] | (words[i + 1] << 8);
        out.insert(out.end(),
                   {static_cast<std::uint8_t>((w & 31) << 3), static_cast<std::uint8_t>(((w >> 5) & 31) << 3),
                    static_cast<std::uint8_t>(((w >> 10) & 31) << 3)});
    }
    return out;
}

TEST_F(TargaTest, ValuesThatStraddleTheReadBufferArriveWhole)
{
    struct Case {
        const char* name;
        unsigned depth;
        unsigned mode;
        unsigned idLength;  // moves the data so that a value is split by the 8192-byte boundary
        unsigned width;
    };
    const Case cases[] = {
        // Rows of 10 bytes from offset 18: row 817 has 4 bytes before the boundary, 6 after.
        {"blockRead", 8, 0, 0, 10},
        // Pixel 2724 has two bytes before the boundary, one after.
        {"pixel24", 24, 2, 0, 10},
        // From offset 19, the word at 8191 has its high byte in the next piece.
        {"word16", 16, 2, 1, 10},
        {"pixel32", 32, 2, 3, 9},
        {"pixel24Grey", 24, 1, 1, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const unsigned height = 1200;
        const std::size_t rowBytes = c.width * c.depth / 8;
        const Bytes data = CountingBytes(rowBytes * height);
        TgaWriter w;
        w.ImageType(c.depth == 8 ? 3 : 2).PixelDepth(c.depth).Size(c.width, height).Descriptor(0x20);
        w.ImageId(Bytes(c.idLength, 0xEE)).Raw(data);
        TBitmap bitmap;
        Decode(w, bitmap, c.mode);

        std::vector<Bytes> expected = RowsOfBytes(data, rowBytes);
        if (c.depth == 16)
            for (Bytes& row : expected)
                row = Bgr555(row);
        if (c.mode == 1)
            for (Bytes& row : expected) {
                Bytes grey;
                for (std::size_t i = 0; i < row.size(); i += 3)
                    grey.push_back(test::ExpectedGreyLevel(row[i + 2], row[i + 1], row[i]));
                row = grey;
            }
        EXPECT_TRUE(PixelRowsOf(bitmap) == expected);
    }
}

TEST_F(TargaTest, AFileOfExactly8192BytesAndRowsPastItsEnd)
{
    // 18 header bytes and 8174 pixel bytes: 134 rows of 61 grey pixels, or 67 rows of 61
    // 16-bit pixels. One more row than the data holds comes from past the end.
    const Bytes grey = CountingBytes(61 * 134);
    const auto greyRows = RowsOfBytes(grey, 61);
    for (unsigned height : {134u, 135u})
        for (unsigned mode : {0u, 2u}) {
            SCOPED_TRACE(testing::Message() << height << " rows, mode " << mode);
            TgaWriter w;
            w.ImageType(3).PixelDepth(8).Size(61, height).Descriptor(0x20).Raw(grey);
            ASSERT_EQ(w.Build().size(), 8192u);
            TBitmap bitmap;
            Decode(w, bitmap, mode);
            const auto rows = PixelRowsOf(bitmap);
            ASSERT_EQ(rows.size(), height);
            for (unsigned y = 0; y < 134; ++y) {
                Bytes expected = greyRows[y];
                if (mode == 2) {
                    Bytes wide;
                    for (std::uint8_t v : expected)
                        wide.insert(wide.end(), 3, static_cast<std::uint8_t>(test::ExpectedRampLevel(v) * 4 + 3));
                    expected = wide;
                }
                ASSERT_EQ(rows[y], expected) << "row " << y;
            }
            // A row taken in one block read keeps what the row buffer held; bytes read one by
            // one are 0, here grey level 0.
            if (height == 135) {
                EXPECT_EQ(rows[134], mode == 0 ? greyRows[133] : Repeat(kDark, 61));
            }
        }

    const Bytes words = CountingBytes(2 * 61 * 67);
    TgaWriter w;
    w.PixelDepth(16).Size(61, 68).Descriptor(0x20).Raw(words);
    ASSERT_EQ(w.Build().size(), 8192u);
    TBitmap bitmap;
    Decode(w, bitmap, 2);
    const auto rows = PixelRowsOf(bitmap);
    EXPECT_EQ(rows[66], Bgr555(RowsOfBytes(words, 122)[66]));
    EXPECT_EQ(rows[67], Bytes(183, 0));
}

TEST_F(TargaTest, DataThatEndsEarlyGivesZerosOrTheRowBefore)
{
    struct Case {
        const char* name;
        TgaWriter file;
        unsigned mode;
        std::vector<Bytes> rows;  // top first
    };
    const Bytes p0{1, 2, 3}, p1{4, 5, 6}, p2{7, 8, 9}, p3{10, 11, 12}, p4{13, 14, 15}, p5{16, 17, 18}, zero(3, 0);
    const Bytes sixPixels = Concat({p0, p1, p2, p3, p4, p5});
    const Case cases[] = {
        // Half of the pixel data, read pixel by pixel: the rest is black.
        {"half24mode2",
         TgaWriter().Size(4, 3).Descriptor(0x20).Raw(sixPixels),
         2,
         {Concat({p0, p1, p2, p3}), Concat({p4, p5, zero, zero}), Repeat(zero, 4)}},
        // The same in one block read a row: the row buffer keeps the bytes of the row before.
        {"half24mode0",
         TgaWriter().Size(4, 3).Descriptor(0x20).Raw(sixPixels),
         0,
         {Concat({p0, p1, p2, p3}), Concat({p4, p5, p2, p3}), Concat({p4, p5, p2, p3})}},
        {"half24grey",
         TgaWriter().Size(4, 2).Descriptor(0x20).Raw(sixPixels),
         1,
         {Bytes{2, 5, 8, 11}, Bytes{14, 17, 0, 0}}},
        {"indices",
         TgaWriter().ImageType(3).PixelDepth(8).Size(3, 2).Raw(Bytes{1, 2, 3, 4}),
         1,
         {Bytes{4, 2, 3}, Bytes{1, 2, 3}}},
        // Run-length data: a missing header byte is 0, a raw packet of one pixel of zeros.
        {"runLength24",
         TgaWriter().ImageType(10).Size(3, 2).Descriptor(0x20).RunPacket(3, p1).U8(1).Raw(p2),
         2,
         {Repeat(p1, 3), Concat({p2, zero, zero})}},
        // Colour-mapped pixels past the end have the colour of entry 0.
        {"runLengthIndex",
         TgaWriter()
             .ImageType(9)
             .PixelDepth(8)
             .Size(2, 2)
             .Descriptor(0x20)
             .ColorMap(0, 24, Bytes{40, 80, 120})
             .RunPacket(2, {0}),
         2,
         {Repeat({43, 83, 123}, 2), Repeat({43, 83, 123}, 2)}},
        // The file ends inside a pixel: its missing bytes are 0.
        {"splitPixel", TgaWriter().Size(2, 1).Raw(Bytes{9, 9, 9, 9, 9}), 2, {Bytes{9, 9, 9, 9, 9, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TBitmap bitmap;
        const auto targa = Decode(c.file, bitmap, c.mode);
        EXPECT_EQ(targa->StatusText, "");
        EXPECT_EQ(PixelRowsOf(bitmap), c.rows);
    }
}

// ---------------------------------------------------------------------------------------------
// Sizes

TEST_F(TargaTest, AnEmptyPictureTakesTheHeaderSizeAndReadsNoRow)
{
    for (auto [width, height] : {std::pair{3u, 0u}, std::pair{0u, 2u}, std::pair{0u, 0u}}) {
        SCOPED_TRACE(testing::Message() << width << " x " << height);
        TBitmap bitmap;
        const auto targa = Decode(TgaWriter().Size(width, height).PixelDepth(32).Raw(Bytes(40, 7)), bitmap, 1);
        EXPECT_EQ(targa->StatusText, "");
        EXPECT_EQ(bitmap.Width(), static_cast<int>(width));
        EXPECT_EQ(bitmap.Height(), static_cast<int>(height));
        EXPECT_EQ(bitmap.PixelFormat(), pf8bit);
    }
}

TEST_F(TargaTest, SizesPastSixteenBitArithmeticDecode)
{
    {
        SCOPED_TRACE("a raw row of 65538 bytes");
        const Bytes data = CountingBytes(21846 * 3 * 2);
        for (unsigned mode : {0u, 2u}) {
            TBitmap bitmap;
            Decode(TgaWriter().Size(21846, 2).Descriptor(0x20).Raw(data), bitmap, mode);
            EXPECT_TRUE(PixelRowsOf(bitmap) == RowsOfBytes(data, 21846 * 3)) << "mode " << mode;
        }
    }
    {
        SCOPED_TRACE("a run-length row of 40000 pixels");
        TgaWriter w;
        w.ImageType(11).PixelDepth(8).Size(40000, 1);
        Bytes row;
        for (int packet = 0; packet < 312; ++packet) {
            w.RunPacket(128, {static_cast<std::uint8_t>(packet)});
            row.insert(row.end(), 128, static_cast<std::uint8_t>(packet));
        }
        w.RawPacket(CountingBytes(64), 1);
        row = Concat({row, CountingBytes(64)});
        TBitmap bitmap;
        Decode(w, bitmap, 0);
        EXPECT_TRUE(PixelRowOf(bitmap, 0) == row);
    }
    {
        SCOPED_TRACE("40000 rows bottom to top");
        const Bytes data = CountingBytes(40000);
        TBitmap bitmap;
        Decode(TgaWriter().ImageType(3).PixelDepth(8).Size(1, 40000).Raw(data), bitmap, 0);
        ASSERT_EQ(bitmap.Height(), 40000);
        for (int y = 0; y < 40000; ++y)
            ASSERT_EQ(bitmap.ScanLine(y)[0], data[39999 - y]) << "row " << y;
    }
}

// How many files the process has open, or, on Windows, -1. Windows tells instead by refusing to
// remove a file that is still open (see AllClosed).
int OpenFileCount()
{
#ifdef _WIN32
    return -1;
#else
    std::error_code ec;
    int count = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", ec), end; !ec && it != end; it.increment(ec))
        ++count;
    return count;
#endif
}

// Whether the files opened since OpenFileCount() gave `before` are all closed again; on Windows,
// whether every file in `folder` can be removed.
bool AllClosed(int before, const std::filesystem::path& folder)
{
    if (before >= 0)
        return OpenFileCount() == before;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (!std::filesystem::remove(entry.path(), ec))
            return false;
    return true;
}

TEST_F(TargaTest, AHeaderAskingForMoreThanItsDataCanFillIsRefusedBeforeAnyMemory)
{
    struct Case {
        unsigned type;
        unsigned depth;
        unsigned width, height;
        unsigned mode;
        std::size_t dataBytes;
    };
    const Case cases[] = {
        {2, 32, 16385, 16384, 2, 0},                                    // one row more than 1 GiB of 32-bit pixels
        {1, 8, 65535, 65535, 0, 0},      {2, 24, 65535, 65535, 1, 0},   // 8-bit output is still 4 GiB
        {3, 1, 65535, 65535, 2, 0},      {2, 24, 4096, 4096, 2, 1000},  // 48 MiB from 1000 bytes
        {10, 24, 65535, 65535, 2, 1000},                                // 128 pixels a byte at best
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " x " << c.depth << ", mode " << c.mode);
        TBitmap bitmap;
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(2, 2);
        const int filesBefore = OpenFileCount();
        const auto decoder =
            Decode(TgaWriter().ImageType(c.type).PixelDepth(c.depth).Size(c.width, c.height).Fill(c.dataBytes), bitmap,
                   c.mode);
        EXPECT_TRUE(decoder->Invalid);
        EXPECT_EQ(decoder->StatusText, kTgaDataTooShortText);
        EXPECT_TRUE(AllClosed(filesBefore, FDir.Path()));
        EXPECT_EQ(bitmap.Width(), 1);
        EXPECT_EQ(bitmap.Height(), 1);
        EXPECT_EQ(bitmap.PixelFormat(), pf24bit);
    }
}

// A picture whose data ends early, within what a cut file may lack, decodes as before: the full
// size, the missing pixels black.
TEST_F(TargaTest, APictureCutShortWithinTheMarginStillDecodes)
{
    TBitmap bitmap;
    const auto decoder = Decode(TgaWriter().PixelDepth(24).Size(2048, 2048).Fill(3, 200), bitmap, 2);
    EXPECT_FALSE(decoder->Invalid);
    ASSERT_EQ(bitmap.Width(), 2048);
    ASSERT_EQ(bitmap.Height(), 2048);
    // Rows stored bottom to top: the first stored pixel is the bottom-left one.
    EXPECT_EQ(bitmap.ScanLine(2047)[0], 200);
    EXPECT_EQ(bitmap.ScanLine(0)[0], 0);
}

// A file whose bytes can fill the picture, but whose picture passes the block limit: the
// platform's fault passes, after the file was closed.
TEST_F(TargaTest, APictureBeyondTheBlockLimitRaisesOutOfMemoryAndClosesTheFile)
{
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(2, 2);
    const int filesBefore = OpenFileCount();
    // 20000 x 18000 24-bit pixels are 1.08 GB; run-length packets give 128 pixels a byte.
    EXPECT_THROW(Decode(TgaWriter().ImageType(9).PixelDepth(8).Size(20000, 18000).Fill(3 << 20), bitmap, 2),
                 EOutOfMemory);
    EXPECT_TRUE(AllClosed(filesBefore, FDir.Path()));
    EXPECT_EQ(bitmap.Width(), 2);
}

}  // namespace
}  // namespace loamgraft
