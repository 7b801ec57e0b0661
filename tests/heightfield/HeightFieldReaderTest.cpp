// The height-field readers: files written by other tools come out as their formulas say, on
// each platform; truncated and lying files are refused with a reason, before memory is asked
// for what the header claims.

#include "heightfield/HeightFieldReader.h"

#include "ByteWriter.h"
#include "HeightFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace loamgraft {
namespace {

using test::Bytes;

const std::filesystem::path kFixtures = LOAMGRAFT_HEIGHT_FIXTURES;

struct ToolCase {
    std::string file;
    std::string formula;
    std::string format;
    SampleKind kind;
    int bits;
    ByteOrder order;
    RawOptions raw = {};
    bool voids = false;
    int side = 257;
    // How far a sample may lie from its formula, for a format that stores heights in steps of its
    // own: half a step where the writer rounds, a step where it cuts off.
    double tolerance = 0;
};

std::vector<ToolCase> ToolCases()
{
    using K = SampleKind;
    using O = ByteOrder;
    RawOptions big;
    big.byteOrder = O::Big;
    RawOptions signed16;
    signed16.type = RawType::S16;
    return {
        {"gdal-u8.tif", "u8", "TIFF", K::Unsigned, 8, O::None},
        {"gdal-u16.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u16-lzw.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u16-packbits.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u16-deflate-p2.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u16-tiled-lzw-p2.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-s16-lzw-p2-voids.tif", "s16", "TIFF", K::Signed, 16, O::Little, {}, true},
        {"gdal-s16-big-deflate-p2.tif", "s16", "TIFF", K::Signed, 16, O::Big},
        {"gdal-s32-lzw.tif", "s32", "TIFF", K::Signed, 32, O::Little},
        {"gdal-f32.tif", "f32", "TIFF", K::Float, 32, O::Little},
        {"gdal-f32-tiled-deflate-p3.tif", "f32", "TIFF", K::Float, 32, O::Little},
        {"gdal-f32-big-tiled-lzw-p3.tif", "f32", "TIFF", K::Float, 32, O::Big},
        {"gdal-f32-nan-voids.tif", "f32", "TIFF", K::Float, 32, O::Little, {}, true},
        {"gdal-f64.tif", "f32", "TIFF", K::Float, 64, O::Little},
        {"magick-u16.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"magick-u16-zip.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-f32-voids.asc", "f32", "ESRI ASCII grid", K::Float, 32, O::None, {}, true},
        {"gdal-s32.asc", "s16", "ESRI ASCII grid", K::Signed, 32, O::None},
        {"N46E007.hgt", "s16", "SRTM HGT", K::Signed, 16, O::Big, {}, true, 1201},
        {"numpy-s16-voids.hgt", "s16", "SRTM HGT", K::Signed, 16, O::Big, {}, true},
        {"gdal-envi-u16.r16", "u16", "RAW", K::Unsigned, 16, O::Little},
        {"numpy-u16.r16", "u16", "RAW", K::Unsigned, 16, O::Little},
        {"numpy-u16-big.raw", "u16", "RAW", K::Unsigned, 16, O::Big, big},
        {"numpy-u8.raw", "u8", "RAW", K::Unsigned, 8, O::None},
        {"numpy-s16.raw", "s16", "RAW", K::Signed, 16, O::Little, signed16},
        {"numpy-f32.r32", "f32", "RAW", K::Float, 32, O::Little},
        {"numpy-f32-big.f32", "f32", "RAW", K::Float, 32, O::Big, big},
        {"numpy-f32.pfm", "f32", "PFM", K::Float, 32, O::Little},
        {"numpy-f32-big.pfm", "f32", "PFM", K::Float, 32, O::Big},
        {"numpy-u1000.pgm", "u1000", "PGM", K::Unsigned, 16, O::Big},
        {"magick-u16.pgm", "u16", "PGM", K::Unsigned, 16, O::Big},
        {"magick-u8.pgm", "u8", "PGM", K::Unsigned, 8, O::None},
        {"netpbm-u16.pgm", "u16", "PGM", K::Unsigned, 16, O::Big},
        // Steps of 90 / 65536 of a unit of 10 m, cut off towards zero by GDAL.
        {"gdal-f32.ter", "f32", "Terragen", K::Signed, 16, O::Little, {}, false, 257, 90.0 / 65536 * 10},
        {"gdal-f32.hf2", "f32", "HF2", K::Float, 32, O::Little},
        {"gdal-f32-precision.hf2", "f32", "HF2", K::Float, 32, O::Little, {}, false, 257, 0.01 / 2 + 1e-4},
        {"gdal-f32.hfz", "f32", "HFZ", K::Float, 32, O::Little},
    };
}

bool IsFixtureVoid(int row, int column)
{
    for (const auto& v : test::kFixtureVoids)
        if (v[0] == row && v[1] == column)
            return true;
    return false;
}

class ReadsFilesOfOtherTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ReadsFilesOfOtherTools, EverySampleAsItsFormulaSays)
{
    const ToolCase& c = GetParam();
    if (const std::string missing = test::FixtureMissing(kFixtures, c.file); !missing.empty())
        GTEST_SKIP() << missing;
    const Bytes file = test::ReadFileBytes(kFixtures / c.file);
    ASSERT_TRUE(RecogniseHeightField(file.data(), file.size(), c.file, c.raw).has_value());
    const HeightField field = ReadHeightField(file.data(), file.size(), c.file, c.raw);
    ASSERT_EQ(field.width, c.side);
    ASSERT_EQ(field.height, c.side);
    EXPECT_EQ(field.source.format, c.format);
    EXPECT_EQ(field.source.kind, c.kind);
    EXPECT_EQ(field.source.bits, c.bits);
    EXPECT_EQ(field.source.byteOrder, c.order);
    EXPECT_EQ(field.source.noDataCount, c.voids ? 3 : 0);
    int wrong = 0;
    for (int r = 0; r < c.side; ++r)
        for (int col = 0; col < c.side; ++col) {
            const std::size_t i = field.Index(r, col);
            const bool isVoid = c.voids && IsFixtureVoid(r, col);
            const double expected = test::FixtureSample(c.formula, r, col);
            const bool off = c.tolerance > 0 ? !(std::abs(field.samples[i] - expected) <= c.tolerance)
                                             : field.samples[i] != static_cast<float>(expected);
            if (field.IsVoid(i) != isVoid || (!isVoid && off)) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "row " << r << ", column " << col << ": " << field.samples[i] << " where "
                                  << (isVoid ? "no data" : std::to_string(expected)) << " was written";
            }
        }
    EXPECT_EQ(wrong, 0);
    // The min and max are those of the valid samples.
    double low = 1e300, high = -1e300;
    for (int r = 0; r < c.side; ++r)
        for (int col = 0; col < c.side; ++col)
            if (!(c.voids && IsFixtureVoid(r, col))) {
                low = std::min(low, test::FixtureSample(c.formula, r, col));
                high = std::max(high, test::FixtureSample(c.formula, r, col));
            }
    EXPECT_NEAR(field.source.min, low, c.tolerance);
    EXPECT_NEAR(field.source.max, high, c.tolerance);
}

std::string CaseName(const std::string& file)
{
    std::string name;
    for (char ch : file)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadsFilesOfOtherTools, ::testing::ValuesIn(ToolCases()),
                         [](const auto& info) { return CaseName(info.param.file); });

// Each of those files cut short just past its middle is refused, whatever piece is cut.
TEST(HeightFieldReader, FilesOfOtherToolsCutShortAreRefused)
{
    int tried = 0;
    for (const ToolCase& c : ToolCases()) {
        if (!test::FixtureMissing(kFixtures, c.file).empty())
            continue;
        SCOPED_TRACE(c.file);
        Bytes file = test::ReadFileBytes(kFixtures / c.file);
        file.resize(file.size() / 2 + 1);
        try {
            (void)ReadHeightField(file.data(), file.size(), c.file, c.raw);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            EXPECT_EQ(e.Message().rfind(c.file + " is not a height field: ", 0), 0u) << e.Message();
        }
        ++tried;
    }
    if (tried == 0)
        GTEST_SKIP() << test::FixtureMissing(kFixtures, "gdal-u16.tif");
}

// A little-endian TIFF of one strip, its directory entries given as (tag, type, count, value).
struct TiffEntry {
    std::uint16_t tag, type;
    std::uint32_t count, value;
};

Bytes TiffFile(std::vector<TiffEntry> entries, const Bytes& data)
{
    test::ByteWriter w;
    w.Raw("II").U16(42).U32(8).U16(static_cast<unsigned>(entries.size()));
    const std::uint32_t dataAt = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    for (const TiffEntry& e : entries)
        w.U16(e.tag).U16(e.type).U32(e.count).U32(e.value == 0xFFFFFFFF ? dataAt : e.value);
    w.U32(0);  // no next directory
    Bytes bytes = w.Data();
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

constexpr std::uint32_t kDataHere = 0xFFFFFFFF;

// A 2 x 2 image of 16-bit samples in one strip; `change` replaces or adds entries.
Bytes SmallTiff(const std::vector<TiffEntry>& change, const Bytes& data = Bytes(8, 1))
{
    std::vector<TiffEntry> entries = {
        {256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 16},
        {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, kDataHere},
        {277, 3, 1, 1}, {278, 3, 1, 2}, {279, 4, 1, static_cast<std::uint32_t>(data.size())},
    };
    for (const TiffEntry& c : change) {
        bool replaced = false;
        for (TiffEntry& e : entries)
            if (e.tag == c.tag)
                e = c, replaced = true;
        if (!replaced)
            entries.push_back(c);
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    return TiffFile(entries, data);
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A Terragen file: the signatures, then the chunks as given.
Bytes TerragenFile(const Bytes& chunks) { return Concat(Text("TERRAGENTERRAIN "), chunks); }

// Chunks giving the sides of a Terragen file, then ALTW with its scale and base.
Bytes TerragenSides(unsigned width, unsigned height, int heightScale = 16384, int base = 0)
{
    return test::ByteWriter()
        .Raw("XPTS")
        .U16(width)
        .U16(0)
        .Raw("YPTS")
        .U16(height)
        .U16(0)
        .Raw("ALTW")
        .U16(static_cast<unsigned>(heightScale) & 0xFFFF)
        .U16(static_cast<unsigned>(base) & 0xFFFF)
        .Data();
}

// An HF2 header: width, height, tile size; precision and spacing 1; version and extended
// header length as given.
Bytes Hf2Header(std::uint32_t width, std::uint32_t height, unsigned tile, unsigned version = 0,
                std::uint32_t extended = 0)
{
    return test::ByteWriter()
        .Raw(std::string_view("HF2\0", 4))
        .U16(version)
        .U32(width)
        .U32(height)
        .U16(tile)
        .F32(1)
        .F32(1)
        .U32(extended)
        .Data();
}

std::uint32_t Crc32(const Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The bytes gzipped in one stored (uncompressed) deflate block.
Bytes StoredGzip(const Bytes& bytes)
{
    test::ByteWriter w;
    w.U8(0x1F).U8(0x8B).U8(8).U8(0).U32(0).U8(0).U8(0xFF);  // magic, deflate, no flags, no time
    w.U8(1).U16(static_cast<unsigned>(bytes.size())).U16(~static_cast<unsigned>(bytes.size()) & 0xFFFF);
    w.Raw(bytes).U32(Crc32(bytes)).U32(static_cast<std::uint32_t>(bytes.size()));
    return w.Data();
}

struct Refusal {
    std::string name;  // the file's name, whose extension counts
    Bytes bytes;
    std::string reason;
    RawOptions raw = {};
};

std::vector<Refusal> Refusals()
{
    RawOptions fourByFour;
    fourByFour.width = 4;
    fourByFour.height = 4;
    return {
        // Headerless files: the length must fit the size.
        {"a.r16", Bytes(3),
         "its length, 3 bytes, is no square of 16-bit unsigned samples; loamgraft-cli reads such a "
         "file with --raw-size WxH, --raw-type u8|u16|s16|f32 and --byte-order little|big"},
        {"a.r16", Bytes(0), "its length, 0 bytes, is no square"},
        {"a.r32", Bytes(18), "its length, 18 bytes, is no square of 32-bit float samples"},
        {"a.raw", Bytes(30), "its length, 30 bytes, is not 4 x 4 samples of 16-bit unsigned (32 bytes)", fourByFour},
        {"a.hgt", Bytes(7), "its length, 7 bytes, is no square of 16-bit signed samples"},
        // netpbm: cut samples, lying sizes, other kinds.
        {"a.pgm", Concat(Text("P5\n4 4\n255\n"), Bytes(10)),
         "it ends after 10 bytes of samples, where 4 x 4 samples take 16"},
        {"a.pgm", Concat(Text("P5\n4 4\n65535\n"), Bytes(31)),
         "it ends after 31 bytes of samples, where 4 x 4 samples take 32"},
        {"a.pgm", Text("P5\n60000 60000\n255\n"),
         "it ends after 0 bytes of samples, where 60000 x 60000 samples take 3600000000"},
        {"a.pgm", Text("P5\n70000 2\n255\n"), "its size, 70000 x 2, is beyond 65535 samples a side"},
        {"a.pgm", Text("P5\n0 2\n255\n"), "it holds no samples (0 x 2)"},
        {"a.pgm", Text("P5\n4 4\n70000\n"), "its maxval, 70000, is outside 1 to 65535"},
        {"a.pgm", Text("P5\n4\n"), "its header has no height"},
        {"a.pgm", Text("P5 4 4 255"), "its header does not end before the samples"},
        {"a.pgm", Text("P6\n1 1\n255\n..."), "it is a colour netpbm picture (P3/P6)"},
        {"a.pgm", Text("P2\n1 1\n255\n0\n"),
         "it is a netpbm picture of kind P2; only binary greyscale PGM (P5) and grey PFM (Pf) are read"},
        {"a.pgm", Text("GIF89a"), "it does not start as a PGM (P5) or PFM (Pf) file does"},
        {"a.pfm", Text("PF\n1 1\n-1\n............"), "it is a colour PFM (PF); a height field is a grey one (Pf)"},
        {"a.pfm", Concat(Text("Pf\n2 2\n0\n"), Bytes(16)), "its scale is 0, which tells no byte order"},
        {"a.pfm", Concat(Text("Pf\n2 2\n-1.0\n"), Bytes(15)),
         "it ends after 15 bytes of samples, where 2 x 2 samples take 16"},
        // ASCII grids.
        {"a.asc", Text("ncols 2\nxllcorner 0\n1 2\n"), "its header lacks nrows"},
        {"a.asc", Text("ncols 2\nnrows 1\n1,5 2\n"),
         "the number \"1,5\" on line 3 has a decimal comma; an ASCII grid writes numbers with a decimal point"},
        {"a.asc", Text("NCOLS 2\nNROWS 2\n1 2\n3 \n\n"), "it ends after 3 of its 2 x 2 samples"},
        {"a.asc", Text("ncols 60000\nnrows 60000\n1 2 3\n"), "it ends before its 60000 x 60000 samples"},
        {"a.asc", Text("ncols 2\nnrows 1\n1 two\n"), "\"two\" on line 3 is no number"},
        {"a.asc", Text("ncols 2.5\nnrows 1\n1 2\n"), "ncols is \"2.5\", not a whole number"},
        {"a.asc", Text("no header\n"), "its header lacks ncols"},
        // TIFF: what the directory claims must be in the file and be a height field.
        {"a.tif", Bytes{'I', 'I', 42, 0, 200, 0, 0, 0}, "its image directory lies outside the file"},
        {"a.tif", Bytes{'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0}, "it is a BigTIFF file, which is not read"},
        {"a.tif", SmallTiff({{277, 3, 1, 3}}),
         "it holds 3 samples a pixel (a colour picture?); a height field holds one"},
        {"a.tif", SmallTiff({{262, 3, 1, 3}}), "it is a colour picture (photometric interpretation 3)"},
        {"a.tif", SmallTiff({{258, 3, 1, 12}}), "12-bit samples are not read (8, 16 and 32 are)"},
        {"a.tif", SmallTiff({{339, 3, 1, 3}}), "16-bit floating-point samples are not read (32 and 64 are)"},
        {"a.tif", SmallTiff({{259, 3, 1, 7}}),
         "compression 7 is not read (uncompressed, LZW, Deflate and PackBits are)"},
        {"a.tif", SmallTiff({{317, 3, 1, 3}}), "predictor 3 is not read for these samples"},
        {"a.tif", SmallTiff({{273, 4, 1, 5000}}), "its strip 0 runs past the end of the file"},
        {"a.tif", SmallTiff({{279, 4, 1, 6}}, Bytes(6, 1)), "its data, 6 bytes, cannot hold 2 x 2 samples"},
        {"a.tif", SmallTiff({{278, 3, 1, 1}}), "it names 1 strips where its size needs 2"},
        {"a.tif", SmallTiff({{256, 4, 1, 8000}, {257, 4, 1, 8000}, {278, 4, 1, 8000}, {259, 3, 1, 8}}),
         "its data, 8 bytes, cannot hold 8000 x 8000 samples"},
        {"a.tif", SmallTiff({{256, 4, 1, 100000}}), "its size, 100000 x 2, is beyond 65535 samples a side"},
        {"a.tif", SmallTiff({{259, 3, 1, 5}}, Bytes{0x80, 0x00, 0x00, 0x00, 0x00, 0x00}),
         "strip 0 holds less than its 8 bytes of samples (LZW)"},
        {"a.tif", SmallTiff({{259, 3, 1, 8}}, Bytes(8, 0x55)),
         "strip 0 holds less than its 8 bytes of samples (Deflate)"},
        {"a.tif", SmallTiff({{259, 4, 1, 32773}}, Bytes{0x01, 0, 0, 0xFD}),
         "strip 0 holds less than its 8 bytes of samples (PackBits)"},
        {"a.tif", SmallTiff({{322, 3, 1, 0}, {323, 3, 1, 16}}), "its tiles have no size"},
        {"a.tif", SmallTiff({{322, 3, 1, 60000}, {323, 3, 1, 60000}, {324, 4, 1, kDataHere}, {325, 4, 1, 8}}),
         "its tiles of 60000 x 60000 samples are too large to be held in memory"},
        // Terragen: chunks cut short or unknown, sides beyond the heights that follow.
        {"a.ter", Text("TERRAGEN"), "it does not start as a Terragen terrain file does"},
        {"a.ter", TerragenFile(Text("SIZE\x01")), "it ends inside its SIZE chunk"},
        {"a.ter", TerragenFile(test::ByteWriter().Raw("SCAL").U32(0).Data()), "it ends inside its SCAL chunk"},
        {"a.ter", TerragenFile(test::ByteWriter().Raw("XPTS").U32(2).Raw("YPTS").U32(2).Data()),
         "it ends before its heights (the ALTW chunk)"},
        {"a.ter", TerragenFile(test::ByteWriter().Raw("XPTS").U32(2).Raw("ABCD").Data()),
         "it holds a chunk \"ABCD\", which is not read"},
        {"a.ter", Concat(TerragenFile(TerragenSides(60000, 60000)), Bytes(8)),
         "it ends after 8 bytes of heights, where 60000 x 60000 points take 7200000000"},
        {"a.ter", Concat(TerragenFile(TerragenSides(2, 2)), Bytes(7)),
         "it ends after 7 bytes of heights, where 2 x 2 points take 8"},
        {"a.ter", TerragenFile(TerragenSides(0, 2)), "it holds no samples (0 x 2)"},
        // HF2 and HFZ: headers cut short or lying, tiles cut short or damaged.
        {"a.hf2", Text("HF2"), "it ends inside its header"},
        {"a.hf2", Text("HFZ"), "it does not start as an HF2 file does"},
        {"a.hf2", Hf2Header(2, 2, 8, 1), "it is of HF2 version 1; version 0 is read"},
        {"a.hf2", Hf2Header(2, 2, 4), "its tile size, 4, is below 8"},
        {"a.hf2", Hf2Header(100000, 2, 8), "its size, 100000 x 2, is beyond 65535 samples a side"},
        {"a.hf2", Hf2Header(2, 0, 8), "it holds no samples (2 x 0)"},
        {"a.hf2", Hf2Header(2, 2, 8, 0, 1000), "its extended header runs past the end of the file"},
        {"a.hf2", Concat(Hf2Header(60000, 60000, 256), Bytes(100)),
         "its tiles take at least 3656841800 bytes, where 100 follow its header"},
        {"a.hf2", Concat(Hf2Header(2, 1, 8), test::ByteWriter().F32(1).F32(0).U8(3).I32(0).U8(0).Data()),
         "a line of tile 0 has differences of 3 bytes (1, 2 or 4 are read)"},
        {"a.hf2", Concat(Hf2Header(2, 1, 8), test::ByteWriter().F32(1).F32(0).U8(4).I32(0).U8(0).Data()),
         "it ends inside tile 0"},
        {"a.hf2", Concat(Hf2Header(2, 1, 8), test::ByteWriter().F32(1).F32(0).U8(1).I32(INT32_MAX).U8(1).Data()),
         "the differences of a line of tile 0 run outside 32 bits"},
        {"a.hfz", Concat(Bytes{0x1F, 0x8B, 8, 0, 0, 0, 0, 0, 0, 0xFF}, Bytes(20, 0xEE)), "its gzip stream is damaged"},
        {"a.hfz", StoredGzip(Hf2Header(60000, 60000, 256)),
         "its 51 gzipped bytes cannot hold the 3656841800 bytes of its tiles"},
        {"a.hfz", StoredGzip(Bytes{'H', 'F', '2', 0, 0, 0}), "it ends inside its header"},
    };
}

TEST(HeightFieldReader, RefusesTruncatedAndLyingFilesWithTheReason)
{
    for (const Refusal& c : Refusals()) {
        SCOPED_TRACE(c.name + ": " + c.reason);
        try {
            (void)ReadHeightField(c.bytes.data(), c.bytes.size(), c.name, c.raw);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            const std::string expected = c.name + " is not a height field: " + c.reason;
            EXPECT_EQ(e.Message().substr(0, expected.size()), expected);
        }
    }
}

// What tells a file's format: the contents where there is a signature, else the name.
TEST(HeightFieldReader, RecognisesFilesByContentsThenByName)
{
    struct Case {
        std::string name;
        Bytes bytes;
        std::optional<HeightFormat> format;
        RawOptions raw = {};
    };
    RawOptions typed;
    typed.type = RawType::F32;
    const Case cases[] = {
        {"map.tga", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, HeightFormat::Png},
        {"map.tga", Bytes{'M', 'M', 0, 42, 0, 0, 0, 8}, HeightFormat::Tiff},
        {"map.dat", Text("P5\n1 1\n255\n\x07"), HeightFormat::Netpbm},
        {"standard input", Text("  NCOLS 1\nNROWS 1\n7\n"), HeightFormat::AsciiGrid},
        {"MAP.R16", Bytes(8), HeightFormat::Raw},
        {"tile.HGT", Bytes(8), HeightFormat::Hgt},
        {"map.f32", Bytes(4), HeightFormat::Raw},
        {"map.dat", Bytes(4), HeightFormat::Raw, typed},
        {"map.dat", Text("TERRAGENTERRAIN XPTS"), HeightFormat::Terragen},
        {"map.dat", Bytes{'H', 'F', '2', 0, 0, 0}, HeightFormat::Hf2},
        {"map.hf2.gz", Bytes{0x1F, 0x8B, 8, 0}, HeightFormat::Hf2},
        {"map.HFZ", Bytes{0x1F, 0x8B, 8, 0}, HeightFormat::Hf2},
        {"map.ter", Bytes(4), HeightFormat::Terragen},
        {"map.gz", Bytes{0x1F, 0x8B, 8, 0}, std::nullopt},
        {"map.tga", Bytes{0, 0, 2, 0}, std::nullopt},
        {"standard input", Bytes(8), std::nullopt},
        {"folder.r16/map", Bytes(8), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecogniseHeightField(c.bytes.data(), c.bytes.size(), c.name, c.raw), c.format);
    }
}

// The sample type and size of a headerless file: the options, else the name and the length.
TEST(HeightFieldReader, TakesARawFilesSizeFromItsLengthUnlessTold)
{
    struct Case {
        std::string name;
        std::size_t length;
        RawOptions raw;
        int width, height, bits;
        SampleKind kind;
    };
    const auto sized = [](int w, int h, std::optional<RawType> type = std::nullopt) {
        RawOptions o;
        o.width = w;
        o.height = h;
        o.type = type;
        return o;
    };
    const Case cases[] = {
        {"a.r16", 2 * 9, {}, 3, 3, 16, SampleKind::Unsigned},
        {"a.raw", 9, {}, 3, 3, 8, SampleKind::Unsigned},    // a square of bytes, not of 16-bit samples
        {"a.raw", 16, {}, 4, 4, 8, SampleKind::Unsigned},   // 16 bytes: 8 samples are no square
        {"a.raw", 32, {}, 4, 4, 16, SampleKind::Unsigned},  // 32 bytes: 16 samples of 16 bits
        {"a.r32", 4 * 25, {}, 5, 5, 32, SampleKind::Float},
        {"a.raw", 12, sized(3, 2), 3, 2, 16, SampleKind::Unsigned},
        {"a.raw", 6, sized(3, 2), 3, 2, 8, SampleKind::Unsigned},
        {"a.raw", 24, sized(3, 2), 3, 2, 32, SampleKind::Float},
        {"a.hgt", 2 * 16, {}, 4, 4, 16, SampleKind::Signed},
        {"a.dat", 12, sized(2, 3, RawType::S16), 2, 3, 16, SampleKind::Signed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.length));
        const Bytes bytes(c.length, 0);
        const HeightField field = ReadHeightField(bytes.data(), bytes.size(), c.name, c.raw);
        EXPECT_EQ(field.width, c.width);
        EXPECT_EQ(field.height, c.height);
        EXPECT_EQ(field.source.bits, c.bits);
        EXPECT_EQ(field.source.kind, c.kind);
    }
}

// Things of the small formats that other tools' files do not show: comments and any order in
// headers, no-data markers, values that are no number, white-is-zero TIFF, the orientation and
// scales of Terragen and HF2.
TEST(HeightFieldReader, HeadersInAnyOrderAndMarkedVoids)
{
    struct Case {
        std::string name;
        Bytes bytes;
        std::vector<float> samples;  // NAN where no data
        int width;
    };
    const Bytes floats = test::ByteWriter().F32(1.5f).F32(NAN).F32(INFINITY).F32(-2.0f).Data();
    const Case cases[] = {
        {"a.asc",
         Text("nodata_value -1\n  CellSize 5\nNrows 2\nyllcenter 0 XLLCENTER 0 ncols 2\n 1 -1 +2.5\n-3e1\n"),
         {1, NAN, 2.5f, -30},
         2},
        {"a.pgm",
         Concat(Text("P5 # made by hand\n2 # width\n2\n# before maxval\n255\n"), Bytes{0, 9, 200, 255}),
         {0, 9, 200, 255},
         2},
        // NaN and infinities hold no height in every format.
        {"a.r32", floats, {1.5f, NAN, NAN, -2.0f}, 2},
        {"a.pfm", Concat(Text("Pf\n2 2\n-1\n"), floats), {NAN, -2.0f, 1.5f, NAN}, 2},
        // White is zero: the brightest sample is the lowest.
        {"a.tif", SmallTiff({{262, 3, 1, 0}}, Bytes{0, 0, 255, 255, 1, 0, 0, 1}), {65535, 0, 65534, 65535 - 256}, 2},
        // GDAL's no-data tag: text, here short enough to lie inside its entry.
        {"a.tif",
         SmallTiff({{339, 3, 1, 2}, {42113, 2, 4, '-' | ('1' << 8) | ('2' << 16)}},
                   Bytes{0xF4, 0xFF, 1, 0, 0xF4, 0xFF, 3, 0}),
         {NAN, 1, NAN, 3},
         2},
        // Terragen: base + value x scale / 65536 units of 30 m (no SCAL), the south row first.
        {"a.ter",
         Concat(TerragenFile(TerragenSides(2, 2, 16384, 10)),
                test::ByteWriter().U16(0).U16(4).U16(0xFFFC).U16(8).Data()),
         {270, 360, 300, 330},
         2},
        // HF2: a tile's lines from the south, each a first number and its differences.
        {"a.hf2",
         Concat(Hf2Header(3, 2, 8), test::ByteWriter()
                                        .F32(0.5f)
                                        .F32(100)
                                        .U8(1)
                                        .I32(10)
                                        .U8(1)
                                        .U8(0xFD)  // 10, 11, 8
                                        .U8(2)
                                        .I32(-4)
                                        .U16(1000)
                                        .U16(2)  // -4, 996, 998
                                        .Data()),
         {98, 598, 599, 105, 105.5f, 104},
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeightField field = ReadHeightField(c.bytes.data(), c.bytes.size(), c.name);
        ASSERT_EQ(field.width, c.width);
        ASSERT_EQ(field.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            if (std::isnan(c.samples[i]))
                EXPECT_TRUE(field.IsVoid(i)) << i;
            else
                EXPECT_EQ(field.samples[i], c.samples[i]) << i;
        }
    }
}

}  // namespace
}  // namespace loamgraft
