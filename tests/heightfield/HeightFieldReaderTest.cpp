// The height-field readers: files written by other tools come out as their formulas say, on
// each platform; truncated and lying files are refused with a reason, before memory is asked
// for what the header claims.

#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"

#include "ByteWriter.h"
#include "HeightFixtures.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace loamgraft {
namespace {

using test::Bytes;

// The build has to define the macro as a path literal; the cases name their files relative to this
// folder.
const std::filesystem::path kFixtures = LOAMGRAFT_HEIGHT_FIXTURES;

// One file written by another tool and what reading it must give. ToolCases fills the fields by
// position, so a field put in the middle would shift the values of the rows that reach past it;
// the defaults at the end let a row stop at the byte order.
struct ToolCase {
    std::string file;
    // The key test::FixtureSample takes to compute the value at a row and column. It names the
    // values, not the way they are stored: gdal-f64.tif holds 64-bit samples of the formula f32,
    // and gdal-s32.asc those of s16.
    std::string formula;
    std::string format;
    SampleKind kind;
    int bits;
    ByteOrder order;
    // Passed to both recognition and reading, for what a file does not tell by itself, such as the
    // byte order of headerless samples or which channel to take.
    RawOptions raw = {};
    // Whether the positions in test::kFixtureVoids hold no data in this file. They are then
    // expected to be void, and stay out of the checks of values, minimum and maximum.
    bool voids = false;
    // Width and height alike, as the fixtures are square; N46E007.hgt has 1201.
    int side = 257;
    // How far a sample may lie from its formula, for a format that stores heights in steps of its
    // own: half a step where the writer rounds, a step where it cuts off.
    double tolerance = 0;
};

// Called twice, by the instantiation below and by the test of shortened files, so a row added here
// gets both checks. One file may have several rows with different options, as exr-y-a.exr has.
std::vector<ToolCase> ToolCases()
{
    using K = SampleKind;
    using O = ByteOrder;
    // Headerless files cannot tell their byte order, so the big-endian ones need this option. The
    // big-endian TIFF and PFM rows do without it, since their headers say so.
    RawOptions big;
    big.byteOrder = O::Big;
    // Without a type, 16-bit samples in a .raw file are taken as unsigned, so the signed fixture
    // has to name its own.
    RawOptions signed16;
    signed16.type = RawType::S16;
    // With no channel named, exr-rgb-colour.exr is refused as a colour picture, which a later test
    // checks; naming G makes it readable. Naming A picks the noise stored beside the Y of
    // exr-y-a.exr.
    RawOptions green, alpha;
    green.channel = "G";
    alpha.channel = "A";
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
        {"magick-u8-p2.pgm", "u8", "PGM", K::Unsigned, 8, O::None},
        // Grey Targa files: every level as stored, each origin placed.
        {"magick-u8.tga", "u8", "Targa", K::Unsigned, 8, O::None},
        {"magick-u8-rle.tga", "u8", "Targa", K::Unsigned, 8, O::None},
        {"numpy-u16.tga", "u16", "Targa", K::Unsigned, 16, O::Little},
        {"numpy-u16-flipped.tga", "u16", "Targa", K::Unsigned, 16, O::Little},
        {"numpy-u8-alpha.tga", "u8", "Targa", K::Unsigned, 8, O::None},
        // Grey in colour files, grey with alpha, a grey palette.
        {"magick-u8.bmp", "u8", "BMP", K::Unsigned, 8, O::None},
        {"magick-u8-rle8.bmp", "u8", "BMP", K::Unsigned, 8, O::None},
        {"magick-u8-rgb.png", "u8", "PNG", K::Unsigned, 8, O::None},
        {"magick-u8-rgba.png", "u8", "PNG", K::Unsigned, 8, O::None},
        {"magick-u16-rgb.png", "u16", "PNG", K::Unsigned, 16, O::Big},
        {"gdal-u16-alpha.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u16-rgb.tif", "u16", "TIFF", K::Unsigned, 16, O::Little},
        {"gdal-u8-rgba.tif", "u8", "TIFF", K::Unsigned, 8, O::None},
        // Steps of 90 / 65536 of a unit of 10 m, cut off towards zero by GDAL.
        {"gdal-f32.ter", "f32", "Terragen", K::Signed, 16, O::Little, {}, false, 257, 90.0 / 65536 * 10},
        {"gdal-f32.hf2", "f32", "HF2", K::Float, 32, O::Little},
        {"gdal-f32-precision.hf2", "f32", "HF2", K::Float, 32, O::Little, {}, false, 257, 0.01 / 2 + 1e-4},
        {"gdal-f32.hfz", "f32", "HFZ", K::Float, 32, O::Little},
        // OpenEXR: each compression, half, float and uint channels, scan lines and tiles.
        {"exr-half-none.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-half-rle.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-half-zips.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-half-zip.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-half-piz.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-half-pxr24.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-float-none.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-rle.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-zips.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-zip.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-piz.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-pxr24.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-half-noise-piz.exr", "halfnoise", "OpenEXR", K::Float, 16, O::Little},
        {"exr-float-noise-piz.exr", "floatnoise", "OpenEXR", K::Float, 32, O::Little},
        {"exr-uint-noise-piz.exr", "noise", "OpenEXR", K::Unsigned, 32, O::Little},
        {"exr-uint-zip.exr", "u16", "OpenEXR", K::Unsigned, 32, O::Little},
        {"exr-uint-pxr24.exr", "u16", "OpenEXR", K::Unsigned, 32, O::Little},
        {"exr-half-tiled-piz.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-float-tiled-zip.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-half-tiled-rle.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-float-tiled-pxr24-mipmap.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-float-zip-decreasing.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-half-piz-window.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        // R where G and B equal it; Y beside another channel; a channel named.
        {"exr-rgba-grey.exr", "unit", "OpenEXR", K::Float, 16, O::Little},
        {"exr-y-a.exr", "f32", "OpenEXR", K::Float, 32, O::Little},
        {"exr-rgb-colour.exr", "halfnoise", "OpenEXR", K::Float, 16, O::Little, green},
        {"exr-y-a.exr", "floatnoise", "OpenEXR", K::Float, 32, O::Little, alpha},
    };
}

// Looks the sample up among the void positions, each a pair of row and column. It does not know
// whether a given file has voids at all, so callers test ToolCase::voids first.
bool IsFixtureVoid(int row, int column)
{
    for (const auto& v : test::kFixtureVoids)
        if (v[0] == row && v[1] == column)
            return true;
    return false;
}

// Holds no state, since the parameter carries the whole case. The class gives the suite its name,
// which the instantiation has to repeat.
class ReadsFilesOfOtherTools : public ::testing::TestWithParam<ToolCase> {};

TEST_P(ReadsFilesOfOtherTools, EverySampleAsItsFormulaSays)
{
    const ToolCase& c = GetParam();
    // FixtureMissing returns the reason a file cannot be used, or an empty string when it is
    // there. An absent file skips its own case only, as every row is a test of its own.
    if (const std::string missing = test::FixtureMissing(kFixtures, c.file); !missing.empty())
        GTEST_SKIP() << missing;
    const Bytes file = test::ReadFileBytes(kFixtures / c.file);
    // Recognition has to accept what reading accepts. It gets the same name and options, because
    // for a headerless file these are what tells the format.
    ASSERT_TRUE(RecogniseHeightField(file.data(), file.size(), c.file, c.raw).has_value());
    const HeightField field = ReadHeightField(file.data(), file.size(), c.file, c.raw);
    // The two size checks stop the test when they fail: the loops below index side x side samples,
    // and a smaller field would be read past its end.
    ASSERT_EQ(field.width, c.side);
    ASSERT_EQ(field.height, c.side);
    EXPECT_EQ(field.source.format, c.format);
    EXPECT_EQ(field.source.kind, c.kind);
    EXPECT_EQ(field.source.bits, c.bits);
    EXPECT_EQ(field.source.byteOrder, c.order);
    EXPECT_EQ(field.source.noDataCount, c.voids ? 3 : 0);
    // Wrong samples are counted and only the first five described; a 257 x 257 file read wrongly
    // throughout would otherwise print 66049 failures.
    int wrong = 0;
    for (int r = 0; r < c.side; ++r)
        for (int col = 0; col < c.side; ++col) {
            const std::size_t i = field.Index(r, col);
            const bool isVoid = c.voids && IsFixtureVoid(r, col);
            const double expected = test::FixtureSample(c.formula, r, col);
            // The comparison with the tolerance is negated rather than written as greater-than, so
            // that a NaN sample counts as off. Without a tolerance the formula's double is first
            // rounded to float, which is what the field holds, and must then match exactly.
            const bool off = c.tolerance > 0 ? !(std::abs(field.samples[i] - expected) <= c.tolerance)
                                             : field.samples[i] != static_cast<float>(expected);
            // A sample is wrong if its void flag differs from what was written, in either
            // direction, or if it is valid and its value is off. The number kept under a void is
            // not looked at.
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
                // Taken from the formula and not from field.samples, so that an error in reading
                // cannot confirm itself.
                low = std::min(low, test::FixtureSample(c.formula, r, col));
                high = std::max(high, test::FixtureSample(c.formula, r, col));
            }
    // A tolerance of 0 makes these two checks demand equality, here with the formula's double as
    // it is, not rounded to float as in the loop above.
    EXPECT_NEAR(field.source.min, low, c.tolerance);
    EXPECT_NEAR(field.source.max, high, c.tolerance);
}

// GoogleTest allows only letters, digits and underscores in the names of parameterised tests, so
// gdal-u8.tif becomes gdal_u8_tif.
std::string CaseName(const std::string& file)
{
    std::string name;
    // The cast is needed because isalnum is undefined for negative values other than EOF, and a
    // plain char may be negative.
    for (char ch : file)
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReadsFilesOfOtherTools, ::testing::ValuesIn(ToolCases()), [](const auto& info) {
    // The channel keeps names unique, which GoogleTest requires: the two rows of exr-y-a.exr
    // become exr_y_a_exr and exr_y_a_exrA.
    return CaseName(info.param.file + info.param.raw.channel.value_or(""));
});

// Each of those files cut short just past its middle is refused, whatever piece is cut.
TEST(HeightFieldReader, FilesOfOtherToolsCutShortAreRefused)
{
    // Counts the files that were present. Absent ones are passed over, and the test is reported as
    // skipped only when there was none to try.
    int tried = 0;
    for (const ToolCase& c : ToolCases()) {
        if (!test::FixtureMissing(kFixtures, c.file).empty())
            continue;
        SCOPED_TRACE(c.file);
        Bytes file = test::ReadFileBytes(kFixtures / c.file);
        // The added byte matters for RAW files. numpy-u16-big.raw holds 2 x 66049 bytes; half of
        // that is 66049, a length that a .raw name can pass off as 257 x 257 single bytes, while
        // 66050 is no square.
        file.resize(file.size() / 2 + 1);
        try {
            (void)ReadHeightField(file.data(), file.size(), c.file, c.raw);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            // A PNG keeps its own words.
            const std::string words = c.format == "PNG" ? " is not a readable PNG file" : " is not a height field: ";
            // rfind with position 0 only tries the start of the message, so this asks whether it
            // begins with the file's name and the words. The reason after them depends on the
            // format and on where the cut fell, and is left open.
            EXPECT_EQ(e.Message().rfind(c.file + words, 0), 0u) << e.Message();
        }
        ++tried;
    }
    if (tried == 0)
        GTEST_SKIP() << test::FixtureMissing(kFixtures, "gdal-u16.tif");
}

// A little-endian TIFF of one strip, its directory entries given as (tag, type, count, value).
struct TiffEntry {
    // The field type is TIFF's code: 3 for a 16-bit number, 4 for a 32-bit one, 2 for text.
    std::uint16_t tag, type;
    // TiffFile writes the value as 32 bits. In a little-endian file a 16-bit number then lies in
    // the first two of the four bytes, where TIFF looks for it.
    std::uint32_t count, value;
};

Bytes TiffFile(std::vector<TiffEntry> entries, const Bytes& data)
{
    test::ByteWriter w;
    // The byte-order mark, TIFF's number 42 and the offset of the directory, which follows at once
    // at byte 8 and starts with its count of entries.
    w.Raw("II").U16(42).U32(8).U16(static_cast<unsigned>(entries.size()));
    // The data begins after the header (8 bytes), the entry count (2), the entries (12 each) and
    // the offset of the next directory (4). With the nine entries of SmallTiff that is 8 + 2 + 108
    // + 4 = 122.
    const std::uint32_t dataAt = 8 + 2 + 12 * static_cast<std::uint32_t>(entries.size()) + 4;
    for (const TiffEntry& e : entries)
        w.U16(e.tag).U16(e.type).U32(e.count).U32(e.value == 0xFFFFFFFF ? dataAt : e.value);
    w.U32(0);  // no next directory
    Bytes bytes = w.Data();
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Stands for the offset of the data, which is known only once the entries are counted. TiffFile
// compares with the same number written out, so the two have to change together, and no entry can
// hold this number as its real value.
constexpr std::uint32_t kDataHere = 0xFFFFFFFF;

// A 2 x 2 image of 16-bit samples in one strip; `change` replaces or adds entries.
Bytes SmallTiff(const std::vector<TiffEntry>& change, const Bytes& data = Bytes(8, 1))
{
    // In order: width, height, bits a sample, compression (1 is none), photometric interpretation
    // (1 is black as zero), strip offset, samples a pixel, rows a strip and bytes in the strip.
    // The last follows the data passed in, so a case that wants it to lie has to replace tag 279.
    std::vector<TiffEntry> entries = {
        {256, 3, 1, 2}, {257, 3, 1, 2}, {258, 3, 1, 16},
        {259, 3, 1, 1}, {262, 3, 1, 1}, {273, 4, 1, kDataHere},
        {277, 3, 1, 1}, {278, 3, 1, 2}, {279, 4, 1, static_cast<std::uint32_t>(data.size())},
    };
    // An entry whose tag is already there is replaced whole, type and count included; a new tag is
    // appended. Thus {277, 3, 1, 3} alters only the samples a pixel and leaves the rest of the
    // file consistent.
    for (const TiffEntry& c : change) {
        bool replaced = false;
        for (TiffEntry& e : entries)
            if (e.tag == c.tag)
                e = c, replaced = true;
        if (!replaced)
            entries.push_back(c);
    }
    // TIFF wants the entries of a directory in ascending order of tag, and TiffFile writes them in
    // the order it gets them.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.tag < b.tag; });
    return TiffFile(entries, data);
}

// The bytes of the text without a terminating zero. A literal passed here ends at its first zero
// byte, so the cases write contents with zeros as lists of Bytes.
Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// The first argument is taken by value and extended, so neither of the caller's vectors changes.
Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A BMP of the Windows header (40 bytes): `palette` as its entries' bytes (blue, green, red,
// unused), then the pixel bytes as given, whatever the size says.
Bytes BmpFile(int bits, const Bytes& palette, std::int32_t width, std::int32_t height, const Bytes& pixels,
              std::uint32_t compression = 0)
{
    // The pixels follow the file header (14 bytes), the information header (40) and the palette.
    // With one palette entry of four bytes they start at 58.
    const auto pixelsAt = static_cast<std::uint32_t>(14 + 40 + palette.size());
    test::ByteWriter w;
    w.Raw("BM").U32(pixelsAt + static_cast<std::uint32_t>(pixels.size())).U32(0).U32(pixelsAt);
    // The signed sizes are cast to keep their bit pattern, as the header stores them as signed
    // 32-bit numbers. The 1 after them is the number of planes.
    w.U32(40).U32(static_cast<std::uint32_t>(width)).U32(static_cast<std::uint32_t>(height)).U16(1).U16(bits);
    // After the compression come the image size and the two resolutions, left at 0, and then the
    // number of palette colours. That number is the palette's length divided by four, so the
    // palette has to be given in whole entries.
    w.U32(compression).U32(0).U32(0).U32(0).U32(static_cast<std::uint32_t>(palette.size() / 4)).U32(0);
    return Concat(Concat(w.Data(), palette), pixels);
}

// A Terragen file: the signatures, then the chunks as given.
Bytes TerragenFile(const Bytes& chunks) { return Concat(Text("TERRAGENTERRAIN "), chunks); }

// Chunks giving the sides of a Terragen file, then ALTW with its scale and base.
Bytes TerragenSides(unsigned width, unsigned height, int heightScale = 16384, int base = 0)
{
    // Each side is 16 bits and two bytes of padding. The masks turn a negative scale or base into
    // its 16-bit two's complement. ALTW has to come last, because the heights follow its base
    // directly and callers append them to the result.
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
    // The view is given its length so that the zero byte of the signature is kept. The header
    // takes 4 + 2 + 4 + 4 + 2 + 4 + 4 + 4 = 28 bytes, and the tiles are for the caller to append.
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

// The checksum that gzip stores after its data, worked out bit by bit without a table, which is
// quick enough for a few bytes.
std::uint32_t Crc32(const Bytes& bytes)
{
    // Starting from all ones and inverting at the end are part of this checksum's definition. For
    // no bytes the two cancel and the result is 0.
    std::uint32_t crc = 0xFFFFFFFF;
    for (std::uint8_t b : bytes) {
        crc ^= b;
        // 0u - (crc & 1) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only when a one is shifted out.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// The bytes gzipped in one stored (uncompressed) deflate block.
Bytes StoredGzip(const Bytes& bytes)
{
    // The result is longer than the input by 10 bytes of header, 5 of block header and 8 of
    // trailer. An HF2 header of 28 bytes thus becomes 51, the number one of the refusals quotes.
    test::ByteWriter w;
    w.U8(0x1F).U8(0x8B).U8(8).U8(0).U32(0).U8(0).U8(0xFF);  // magic, deflate, no flags, no time
    // The 1 marks the last block and the stored kind. The length follows in 16 bits and then its
    // complement, for 28 bytes 0x001C and 0xFFE3, so the input has to stay below 65536 bytes.
    w.U8(1).U16(static_cast<unsigned>(bytes.size())).U16(~static_cast<unsigned>(bytes.size()) & 0xFFFF);
    // The trailer holds the checksum and the length of the unpacked bytes, both little-endian.
    w.Raw(bytes).U32(Crc32(bytes)).U32(static_cast<std::uint32_t>(bytes.size()));
    return w.Data();
}

// An OpenEXR header attribute: name, type and value.
struct ExrAttribute {
    // Both are written with a zero byte after them, which is how a reader finds where they end.
    std::string name, type;
    // Only the value itself; ExrHeader puts its length in front.
    Bytes value;
};

// The value of the channels attribute. The number beside a name is OpenEXR's pixel type: 0 for
// uint, 1 for half, 2 for float. The sampling serves both directions and all the channels;
// anything but 1 describes subsampled ones.
Bytes ExrChannels(const std::vector<std::pair<std::string, int>>& channels, int sampling = 1)
{
    test::ByteWriter w;
    for (const auto& [name, type] : channels)
        w.Raw(name).U8(0).I32(type).U8(0).Fill(3).I32(sampling).I32(sampling);
    // An empty name, that is a single zero byte, ends the list. One channel Y therefore takes 18
    // bytes and the list 19.
    return w.U8(0).Data();
}

// Works on a copy, so the caller's bytes stay whole. Cutting the 2 x 2 header at 30 leaves 8 bytes
// of magic and version, 9 of the name channels, 7 of its type, 4 of its length and only 2 of the
// 19 bytes of its value.
Bytes Cut(Bytes bytes, std::size_t size)
{
    bytes.resize(size);
    return bytes;
}

// Both corners belong to the box, so 2 x 2 samples are 0, 0, 1, 1, and a box from 0, 0 to -1, 5 is
// 0 samples wide and 6 high.
Bytes ExrBox(int x0, int y0, int x1, int y1) { return test::ByteWriter().I32(x0).I32(y0).I32(x1).I32(y1).Data(); }

// The attributes of a scan-line file of one half channel Y, `width` x `height`, with `change`
// replacing or adding attributes.
std::vector<ExrAttribute> ExrAttributes(int width, int height, const std::vector<ExrAttribute>& change = {})
{
    // Pixel type 1 is half, compression 0 is none, and line order 0 runs from the top line down.
    // The data window is the only place where the size is given.
    std::vector<ExrAttribute> attributes = {
        {"channels", "chlist", ExrChannels({{"Y", 1}})},
        {"compression", "compression", Bytes{0}},
        {"dataWindow", "box2i", ExrBox(0, 0, width - 1, height - 1)},
        {"lineOrder", "lineOrder", Bytes{0}},
    };
    // Replacing keeps an attribute's place, and names not yet there go to the end. Nothing can be
    // taken away here, so the cases that lack an attribute pass their own list to ExrHeader.
    for (const ExrAttribute& c : change) {
        const auto same =
            std::find_if(attributes.begin(), attributes.end(), [&](const auto& a) { return a.name == c.name; });
        if (same != attributes.end())
            *same = c;
        else
            attributes.push_back(c);
    }
    return attributes;
}

// The magic number, the version word, the attributes and the end of the header.
Bytes ExrHeader(const std::vector<ExrAttribute>& attributes, std::uint32_t version = 2)
{
    test::ByteWriter w;
    // The low byte of the version word is the version and the bits above it are flags. The cases
    // add 0x200 for tiles, 0x800 for deep data and 0x1000 for several parts.
    w.U8(0x76).U8(0x2F).U8(0x31).U8(0x01).U32(version);
    // The length is taken from the value, so it is right for these attributes; the case whose
    // attribute claims 1000 bytes is put together by hand.
    for (const ExrAttribute& a : attributes)
        w.Raw(a.name).U8(0).Raw(a.type).U8(0).U32(static_cast<std::uint32_t>(a.value.size())).Raw(a.value);
    // A zero byte where the next attribute's name would start ends the header.
    return w.U8(0).Data();
}

// A whole scan-line file: the header, the offset table, and one block a line of `lineBytes`
// bytes each (y, size, data), with `blockY` giving each block's stated line.
Bytes ExrFile(
    const std::vector<ExrAttribute>& attributes, int lines, const Bytes& lineData,
    const std::function<int(int)>& blockY = [](int y) { return y; })
{
    // The number of lines is really the number of blocks. ZIP, PIZ and PXR24 pack several lines
    // into a block, so their cases pass 1 for an image of two lines. All the blocks get the same
    // data.
    Bytes file = ExrHeader(attributes);
    // The first block lies behind the header and a table of 8 bytes a block. The plain 2 x 2
    // header takes 139 bytes, so with two blocks the first is at 139 + 16 = 155.
    std::uint64_t at = file.size() + 8 * static_cast<std::uint64_t>(lines);
    test::ByteWriter table, blocks;
    for (int y = 0; y < lines; ++y) {
        // Offsets in the table are 64 bits wide; the upper half is written as zero, which holds
        // for files this small.
        table.U32(static_cast<std::uint32_t>(at)).U32(0);
        // The offset stays true even where blockY gives a false line, so that such a case fails on
        // the line number and not on the position.
        blocks.I32(blockY(y)).U32(static_cast<std::uint32_t>(lineData.size())).Raw(lineData);
        // A block is its line number and size, 8 bytes, and its data. With 4 bytes of data the
        // second block of the 2 x 2 file starts at 155 + 12 = 167.
        at += 8 + lineData.size();
    }
    return Concat(Concat(file, table.Data()), blocks.Data());
}

// A damaged or unsupported file and the reason it must be refused with.
struct Refusal {
    std::string name;  // the file's name, whose extension counts
    Bytes bytes;
    // What follows "NAME is not a height field: " in the message. It is compared as a beginning,
    // so a row may stop before advice or details that it does not want to pin down.
    std::string reason;
    RawOptions raw = {};
};

// Rows with enormous sizes carry only a few bytes, and their reasons quote what the size would
// need. For the HF2 file of 60000 x 60000 in tiles of 256 that is 235 x 235 tiles of 8 bytes
// (441800), 60000 x 235 tile lines of 5 bytes before their differences (70500000), and at least
// one byte for each of the 60000 x 59765 differences (3585900000): 3656841800 in all.
std::vector<Refusal> Refusals()
{
    // No type is given, so the length has to tell it. 4 x 4 samples take 16, 32 or 64 bytes at 8,
    // 16 or 32 bits; 30 is none of these, and the reason then names 16-bit unsigned.
    RawOptions fourByFour;
    fourByFour.width = 4;
    fourByFour.height = 4;
    // A channel that the file does not have; the reason has to list those it does have.
    RawOptions quarry;
    quarry.channel = "Q";
    // The run-length rows break off at chosen places. In the Targa row 0x83 repeats 7 four times
    // and 0x01 announces two literal pixels with one byte left, so 4 of 16 are set. In the first
    // RLE8 row {2, 0} fills row 0, {0, 0} ends it and {1, 0} sets one pixel, leaving row 1, column
    // 1 unset; in the second, {0, 2, 1, 0} jumps one pixel to the right and leaves column 0 unset.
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
        {"a.pgm", Text("P4\n1 1\n\x80"),
         "it is a netpbm picture of kind P4; only greyscale PGM (P5, P2) and grey PFM (Pf) are read"},
        {"a.pgm", Text("Q5 1 1"), "it does not start as a PGM (P5, P2) or PFM (Pf) file does"},
        // ASCII PGM: every sample a number within the maxval, as many as the size says.
        {"a.pgm", Text("P2\n2 2\n255\n0 1   2   \n"), "it ends after 3 of its 4 samples"},
        {"a.pgm", Text("P2\n2 1\n255\n0 256\n"), "its sample 1 (\"256\") is no number from 0 to its maxval 255"},
        {"a.pgm", Text("P2\n2 1\n255\n0 x\n"), "its sample 1 (\"x\") is no number from 0 to its maxval 255"},
        {"a.pgm", Text("P2\n60000 60000\n255\n1 2 3\n"),
         "it ends after 7 bytes of samples, where 60000 x 60000 samples take 7200000000"},
        // Grey Targa: the header's size must fit the data, raw or run-length.
        {"a.tga", Concat(Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 8, 0}, Bytes(15)),
         "its pixel data, 15 bytes, cannot hold 4 x 4 pixels"},
        {"a.tga", Concat(Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 16, 0}, Bytes(7)),
         "its pixel data, 7 bytes, cannot hold 2 x 2 pixels"},
        {"a.tga", Concat(Bytes{0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 8, 0}, Bytes{0xFF, 7}),
         "its pixel data, 2 bytes, cannot hold 65535 x 65535 pixels"},
        {"a.tga", Concat(Bytes{0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 4, 0, 8, 0}, Bytes{0x83, 7, 0x01, 1}),
         "its run-length pixel data ends after 4 of its 16 pixels"},
        {"a.tga", Bytes{200, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 5},
         "its image ID and colour map run past the end of the file"},
        {"a.tga", Bytes{0, 1, 3, 0, 0, 0, 1, 24, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0, 5},
         "its image ID and colour map run past the end of the file"},
        // BMP: only 8 bits of a grey palette, uncompressed, within the file.
        {"a.bmp", BmpFile(24, {}, 2, 2, Bytes(16)), "it is a 24-bit BMP picture; a BMP is read as a height field"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0, 9, 9, 9, 0}, 2, 2, Bytes(8), 2),
         "it is a compressed BMP picture (compression 2)"},
        // RLE8: every pixel set, within its row and the file.
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{2, 0, 0, 0, 1, 0}, 1),
         "its run-length pixel data leaves pixels unset (row 1 of the file, column 1)"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{2, 0, 0, 0, 0, 2, 1, 0}, 1),
         "its run-length pixel data leaves pixels unset (row 1 of the file, column 0)"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{5, 0}, 1),
         "its run-length pixel data runs past the end of a row"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{0, 3, 0, 0}, 1),
         "its run-length pixel data runs past the end of a row or of the file"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{2, 0, 0, 0}, 1),
         "its run-length pixel data leaves pixels unset (row 1 of the file, column 0)"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 40000, 40000, Bytes{2, 0}, 1), "its size, 40000 x 40000, is too large"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0, 9, 8, 9, 0}, 2, 2, Bytes{0, 1, 0, 0, 1, 1, 0, 0}),
         "it is a BMP picture in colour (its palette colour 1 is not grey)"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes{0, 1, 0, 0, 0, 0, 0, 0}),
         "its pixel 1 of row 1 names colour 1 of a palette of 1"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 2, 2, Bytes(7)), "its pixel data ends before its 2 rows of 2 pixels"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 40000, 40000, Bytes(8)),
         "its pixel data ends before its 40000 rows of 40000 pixels"},
        {"a.bmp", BmpFile(8, {0, 0, 0, 0}, 0, 2, Bytes(8)), "it holds no samples (0 x 2)"},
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
        {"a.tif", SmallTiff({{277, 3, 1, 3}}), "it holds 3 samples a pixel, where grey takes 1, or 2 with alpha"},
        {"a.tif", SmallTiff({{262, 3, 1, 2}}), "it holds 1 samples a pixel, where RGB takes 3 or 4"},
        {"a.tif", SmallTiff({{277, 3, 1, 2}, {284, 3, 1, 2}}),
         "its 2 samples a pixel lie in separate planes, which are not read"},
        {"a.tif",
         SmallTiff({{262, 3, 1, 2}, {277, 3, 1, 3}, {279, 4, 1, 24}},
                   Bytes{1, 0, 1, 0, 1, 0, 2, 0, 2, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
         "it is a colour picture whose channels differ (row 0, column 1); a height field is grey: export"},
        {"a.tif", SmallTiff({{262, 3, 1, 3}}), "it is a colour picture (photometric interpretation 3)"},
        {"a.tif", SmallTiff({{258, 3, 1, 12}}), "12-bit samples are not read (8, 16 and 32 are)"},
        {"a.tif", SmallTiff({{339, 3, 1, 3}}), "16-bit floating-point samples are not read (32 and 64 are)"},
        {"a.tif", SmallTiff({{259, 3, 1, 7}}),
         "JPEG compression is not read (uncompressed, LZW, Deflate and PackBits are)"},
        {"a.tif", SmallTiff({{259, 3, 1, 50000}}), "ZSTD compression is not read"},
        {"a.tif", SmallTiff({{259, 3, 1, 34925}}), "LZMA compression is not read"},
        {"a.tif", SmallTiff({{259, 3, 1, 34887}}), "LERC compression is not read"},
        {"a.tif", SmallTiff({{259, 3, 1, 9}}), "compression 9 is not read"},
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
        // OpenEXR: headers cut short or lying, kinds not read, blocks outside or damaged.
        {"a.exr", Bytes{0x76, 0x2F, 0x31, 0x01, 1, 0, 0, 0}, "it is of OpenEXR version 1; version 2 is read"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2), 2 | 0x1000),
         "it holds several parts; an OpenEXR file of one part is read"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2), 2 | 0x800),
         "it holds deep data; an OpenEXR file of flat images is read"},
        {"a.exr", Concat(Bytes{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0}, Text("channels")),
         "its header ends inside an attribute's name"},
        {"a.exr", Cut(ExrHeader(ExrAttributes(2, 2)), 30), "its header ends inside its attribute channels"},
        {"a.exr",
         Concat(Bytes{0x76, 0x2F, 0x31, 0x01, 2, 0, 0, 0},
                Concat(Text("big"), test::ByteWriter().U8(0).Raw("int").U8(0).U32(1000).U32(0).Data())),
         "its header ends inside its attribute big"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"compression", "compression", Bytes{8}}})),
         "it is compressed with DWAA, which is not read (uncompressed, RLE, ZIPS, ZIP, PIZ and PXR24 are); export it "
         "with ZIP or PIZ"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"compression", "compression", Bytes{6}}})),
         "it is compressed with B44, which is not read"},
        {"a.exr", ExrHeader({{"compression", "compression", Bytes{0}}, {"dataWindow", "box2i", ExrBox(0, 0, 1, 1)}}),
         "its header names no channels"},
        {"a.exr",
         ExrHeader({{"channels", "chlist", ExrChannels({{"Y", 1}})}, {"compression", "compression", Bytes{0}}}),
         "its header has no data window"},
        {"a.exr", ExrHeader(ExrAttributes(100000, 2)), "its size, 100000 x 2, is beyond 65535 samples a side"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"dataWindow", "box2i", ExrBox(0, 0, -1, 5)}})),
         "it holds no samples (0 x 6)"},
        {"a.exr", ExrHeader(ExrAttributes(60000, 60000)), "its offset table runs past the end of the file"},
        {"a.exr", Concat(ExrHeader(ExrAttributes(2, 1)), test::ByteWriter().U32(5000).U32(0).Fill(12).Data()),
         "its block of lines 0 lies outside the file"},
        {"a.exr", ExrFile(ExrAttributes(2, 2), 2, Bytes(4), [](int y) { return 5 * y; }),
         "its block of lines 1 starts at line 5, where line 1 was expected"},
        {"a.exr",
         Concat(ExrHeader(ExrAttributes(2, 1)),
                test::ByteWriter()
                    .U32(static_cast<std::uint32_t>(ExrHeader(ExrAttributes(2, 1)).size()) + 8)
                    .U32(0)
                    .I32(0)
                    .U32(1000)
                    .Fill(4)
                    .Data()),
         "its block of lines 0 runs past the end of the file"},
        {"a.exr", ExrFile(ExrAttributes(2, 2), 2, Bytes(3)),
         "its block of lines 0 does not hold its 4 bytes of samples (uncompressed)"},
        {"a.exr", ExrFile(ExrAttributes(2, 1, {{"compression", "compression", Bytes{1}}}), 1, Bytes{0x05, 1}),
         "its block of lines 0 does not hold its 4 bytes of samples (RLE)"},
        {"a.exr", ExrFile(ExrAttributes(2, 2, {{"compression", "compression", Bytes{3}}}), 1, Bytes(6, 0x55)),
         "its block of lines 0 does not hold its 8 bytes of samples (ZIP)"},
        {"a.exr",
         ExrFile(ExrAttributes(2, 2, {{"compression", "compression", Bytes{4}}}), 1, Bytes{0, 0, 0xFF, 0xFF, 0, 0}),
         "its block of lines 0 does not hold its 8 bytes of samples (PIZ)"},
        {"a.exr", ExrFile(ExrAttributes(2, 2, {{"compression", "compression", Bytes{5}}}), 1, Bytes(5, 0x55)),
         "its block of lines 0 does not hold its 8 bytes of samples (PXR24)"},
        {"a.exr", ExrFile(ExrAttributes(2, 2), 2, Bytes(4)), "it has no channel Q (its channels: Y)", quarry},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"channels", "chlist", ExrChannels({{"A", 1}, {"B", 1}})}})),
         "it holds the channels A, B and none is Y or R; loamgraft-cli takes one with --channel NAME"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"channels", "chlist", ExrChannels({{"Y", 1}}, 2)}})),
         "its channel Y is subsampled (2 x 2), which is not read"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"channels", "chlist", ExrChannels({{"Y", 7}})}})),
         "its channel Y has the pixel type 7, which is none of uint, half and float"},
        {"a.exr", ExrHeader(ExrAttributes(2, 2, {{"tiles", "tiledesc", Bytes(9, 0)}}), 2 | 0x200),
         "its tiles have no size"},
    };
}

// Each row has to throw EHeightFieldError. An exception of another kind, such as a failed
// allocation, is not caught here and fails the test.
TEST(HeightFieldReader, RefusesTruncatedAndLyingFilesWithTheReason)
{
    for (const Refusal& c : Refusals()) {
        // Many rows share a name such as a.tif, so the reason is needed to tell which one failed.
        SCOPED_TRACE(c.name + ": " + c.reason);
        try {
            (void)ReadHeightField(c.bytes.data(), c.bytes.size(), c.name, c.raw);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            const std::string expected = c.name + " is not a height field: " + c.reason;
            // Only as much of the message as the row gives is compared. A message shorter than
            // that is no trouble for substr, and a failure prints both texts.
            EXPECT_EQ(e.Message().substr(0, expected.size()), expected);
        }
    }
}

// An empty file, read as the command line and the window read one: no bytes and no buffer. Each
// kind its name may tell refuses it; none may look at the buffer that is not there (an empty
// HF2 file once compared its missing first bytes with the signature, found by fuzzing).
TEST(HeightFieldReader, EmptyFilesOfEveryKindAreRefused)
{
    // The last name has no extension and so tells no kind, yet reading it has to throw the same
    // error.
    for (const char* name : {"a.hf2", "a.hfz", "a.ter", "a.exr", "a.tif", "a.png", "a.pgm", "a.pfm", "a.asc", "a.r16",
                             "a.r32", "a.raw", "a.hgt", "a.hf2.gz", "a"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW((void)ReadHeightField(nullptr, 0, name), EHeightFieldError);
    }
}

// What OpenEXR writes and is not read is refused by name: B44 and DWA, and colour.
TEST(HeightFieldReader, RefusesOpenExrFilesOfOtherToolsByWhatTheyAre)
{
    // exr-rgb-colour.exr is also among the files that are read, there with channel G named; it is
    // refused only while the choice is left to the reader.
    const std::pair<std::string, std::string> cases[] = {
        {"exr-half-b44.exr", "it is compressed with B44, which is not read"},
        {"exr-half-dwaa.exr", "it is compressed with DWAA, which is not read"},
        {"exr-rgb-colour.exr",
         "its channels B, G, R hold a colour picture (R, G and B differ); export the heights as one grey channel (Y), "
         "or loamgraft-cli takes one with --channel NAME"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        // GTEST_SKIP returns from the whole test, so the first absent file ends it here, unlike
        // the tests that count what they tried.
        if (const std::string missing = test::FixtureMissing(kFixtures, file); !missing.empty())
            GTEST_SKIP() << missing;
        const Bytes bytes = test::ReadFileBytes(kFixtures / file);
        try {
            (void)ReadHeightField(bytes.data(), bytes.size(), file);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            const std::string expected = file + " is not a height field: " + reason;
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
        // No value means that the file is not taken for a height field at all. RefusedPicture is
        // different: the kind is known, and reading such a file gives an error that names it.
        std::optional<HeightFormat> format;
        RawOptions raw = {};
    };
    // Naming a sample type is enough to have an unknown file read as RAW: map.dat with four zero
    // bytes is recognised only with this option.
    RawOptions typed;
    typed.type = RawType::F32;
    // Only enough bytes to recognise a format are given, so many of these could not be read. Targa
    // has no signature at its start, so its header has to make sense: byte 2 is 3 or 11 for grey,
    // bytes 12 to 15 are the sides and byte 16 the bits. A side of 0 or 32 bits therefore gives no
    // format. In folder.r16/map the extension belongs to the folder and does not count.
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
        {"map.dat", Bytes{0x76, 0x2F, 0x31, 0x01}, HeightFormat::Exr},
        {"map.EXR", Bytes(4), HeightFormat::Exr},
        {"map.gz", Bytes{0x1F, 0x8B, 8, 0}, std::nullopt},
        {"map.tga", Bytes{0, 0, 2, 0}, std::nullopt},
        // Grey Targa files by their header; colour ones stay the decoder's pictures.
        {"map.tga", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0}, HeightFormat::GreyTarga},
        {"standard input", Bytes{0, 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 16, 8}, HeightFormat::GreyTarga},
        {"map.tga", Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0}, std::nullopt},
        {"map.tga", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 32, 0}, std::nullopt},
        {"map.tga", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 8, 0}, std::nullopt},
        // A name that says RAW wins over a header that happens to look like a Targa one.
        {"map.r16", Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 8, 0}, HeightFormat::Raw},
        // Pictures of other kinds, by their signatures, whatever their names.
        {"map.tga", Concat(Text("BM"), Bytes(16)), HeightFormat::Bmp},
        {"map.bmp", Bytes(4), HeightFormat::Bmp},
        {"map.tga", Bytes{0xFF, 0xD8, 0xFF, 0xE0}, HeightFormat::RefusedPicture},
        {"map.png", Text("GIF89a"), HeightFormat::RefusedPicture},
        {"map", Concat(Concat(Text("RIFF"), Bytes{16, 0, 0, 0}), Text("WEBPVP8 ")), HeightFormat::RefusedPicture},
        {"map", Concat(Text("8BPS"), Bytes{0, 1}), HeightFormat::RefusedPicture},
        {"map", Bytes{0, 0, 0, 12, 'j', 'P', ' ', ' ', '\r', '\n', 0x87, '\n'}, HeightFormat::RefusedPicture},
        {"map", Bytes{0xFF, 0x4F, 0xFF, 0x51}, HeightFormat::RefusedPicture},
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
        // In bytes. The contents are zeros, as only the size and type are checked.
        std::size_t length;
        RawOptions raw;
        int width, height, bits;
        SampleKind kind;
    };
    // Options that give the size and, if wanted, the type. Without a type the reader still has to
    // find it from the length.
    const auto sized = [](int w, int h, std::optional<RawType> type = std::nullopt) {
        RawOptions o;
        o.width = w;
        o.height = h;
        o.type = type;
        return o;
    };
    // With the size told, the length gives the type: 3 x 2 samples in 6 bytes are 8-bit, in 12
    // bytes 16-bit and in 24 bytes 32-bit float. With the type told by the name, the length gives
    // the size: 32 bytes of .hgt are 16 samples, 4 x 4.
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
        // The height is not stated; it follows from the width and the number of samples.
        int width;
    };
    // Used for both a RAW and a PFM file. RAW keeps the order, while PFM stores the bottom row
    // first, so there the second pair becomes the upper row. In both the infinity turns into a
    // void just as the NaN does.
    const Bytes floats = test::ByteWriter().F32(1.5f).F32(NAN).F32(INFINITY).F32(-2.0f).Data();
    // Some of the sums: in the Terragen row a height is (10 + value x 16384 / 65536) x 30, so 4
    // gives 330 and 0xFFFC, which is -4, gives 270. In the HF2 row it is number x 0.5 + 100, so
    // 10, 11, 8 become 105, 105.5, 104, and this line comes out below because it is stored first.
    // In the no-data row the tag's text is -12, which is 0xFFF4 as a signed 16-bit sample.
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
        // OpenEXR: halves 1 and 0.5 in each of two lines, stored as they are.
        {"a.exr", ExrFile(ExrAttributes(2, 2), 2, Bytes{0x00, 0x3C, 0x00, 0x38}), {1, 0.5f, 1, 0.5f}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeightField field = ReadHeightField(c.bytes.data(), c.bytes.size(), c.name);
        ASSERT_EQ(field.width, c.width);
        // The loop below indexes the field by the expected samples, so a different count has to
        // stop the test first.
        ASSERT_EQ(field.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i) {
            // NaN equals nothing, not even itself, so a void is asked for through IsVoid instead
            // of being compared. The other values are small enough to be exact in a float and are
            // compared exactly.
            if (std::isnan(c.samples[i]))
                EXPECT_TRUE(field.IsVoid(i)) << i;
            else
                EXPECT_EQ(field.samples[i], c.samples[i]) << i;
        }
    }
}

}  // namespace
}  // namespace loamgraft

namespace loamgraft {
namespace {

// Unnamed namespaces in one enclosing namespace of a source file are one and the same, so this
// constant cannot be called kFixtures again.
const std::filesystem::path kMoreFixtures = LOAMGRAFT_HEIGHT_FIXTURES;

// Reads a fixture, or sets the reason why it is not there and returns no bytes. It does not skip
// by itself: GTEST_SKIP returns from the function it stands in, so the decision is left to the
// test, which has to look at the reason before using the bytes.
test::Bytes FixtureOrSkip(const std::string& file, std::string& missing)
{
    missing = test::FixtureMissing(kMoreFixtures, file);
    return missing.empty() ? test::ReadFileBytes(kMoreFixtures / file) : test::Bytes{};
}

// Pictures of kinds that hold no height field, as ImageMagick and GDAL write them at the map's
// own size, are refused naming their kind and what to export instead, not as a Targa picture
// of the wrong size.
TEST(HeightFieldReader, PicturesOfOtherKindsAreRefusedByKind)
{
    // The second text is what follows "NAME is not a height field: ". The colour PNG has none,
    // because its message is worded differently and is put together below.
    const std::pair<const char*, const char*> cases[] = {
        {"magick-u8.jpg", "it is a JPEG picture"},
        {"magick-u8.gif", "it is a GIF picture"},
        {"magick-u8.webp", "it is a WebP picture"},
        {"magick-u8.psd", "it is a Photoshop document (PSD)"},
        {"magick-u8.jp2", "it is a JPEG 2000 picture"},
        {"magick-rgb.bmp", "it is a 24-bit BMP picture"},
        {"magick-colour.png", ""},
        {"gdal-colour.tif", "it is a colour picture whose channels differ"},
        {"gdal-u8-zstd.tif", "ZSTD compression is not read"},
        {"gdal-u8-lzma.tif", "LZMA compression is not read"},
        {"gdal-u8-lerc.tif", "LERC compression is not read"},
        {"gdal-u8-jpeg.tif", "JPEG compression is not read"},
        {"gdal-u16-bigtiff.tif", "it is a BigTIFF file, which is not read"},
    };
    int tried = 0;
    for (const auto& [file, kind] : cases) {
        SCOPED_TRACE(file);
        std::string missing;
        const test::Bytes bytes = FixtureOrSkip(file, missing);
        if (!missing.empty())
            continue;
        ++tried;
        // Being recognised does not mean being readable. These files have to be recognised so that
        // reading them can give an error that names their kind.
        ASSERT_TRUE(RecogniseHeightField(bytes.data(), bytes.size(), file).has_value());
        try {
            (void)ReadHeightField(bytes.data(), bytes.size(), file);
            ADD_FAILURE() << "read";
        } catch (const EHeightFieldError& e) {
            // A text without characters makes *kind false and selects the PNG wording, which has
            // no "is not a height field" in it.
            const std::string expected = *kind ? std::string(file) + " is not a height field: " + kind
                                               : std::string(file) + " is a colour PNG whose channels differ";
            EXPECT_EQ(e.Message().substr(0, expected.size()), expected) << e.Message();
            // What to do instead: a grey export, or the TIFF saved as this program reads it.
            EXPECT_TRUE(e.Message().find("+FNg") != std::string::npos ||
                        e.Message().find("COMPRESS=DEFLATE") != std::string::npos)
                << e.Message();
        }
    }
    // Absent files are passed over one by one, so the test counts as skipped only when none of
    // them was there.
    if (tried == 0)
        GTEST_SKIP() << test::FixtureMissing(kMoreFixtures, "magick-u8.jpg");
}

// GDAL's scale and offset are applied: decimetres over -500 m come out in metres, and the
// floats of a generator's export within 0..1 stay as they are.
TEST(HeightFieldReader, ScaleAndOffsetGiveTheRealUnits)
{
    std::string missing;
    const test::Bytes bytes = FixtureOrSkip("gdal-u16-scaled.tif", missing);
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const HeightField field = ReadHeightField(bytes.data(), bytes.size(), "gdal-u16-scaled.tif");
    // Has to stop the test when it fails, since the next lines read through the optional.
    ASSERT_TRUE(field.source.valueScale.has_value());
    EXPECT_DOUBLE_EQ(field.source.valueScale->scale, 0.1);
    EXPECT_DOUBLE_EQ(field.source.valueScale->offset, -500);
    // Two opposite corners, and two places inside whose row and column differ, so that swapped
    // axes would show.
    for (const auto& [r, c] : {std::pair{0, 0}, std::pair{128, 64}, std::pair{256, 256}, std::pair{17, 201}}) {
        // Repeats what the file went through: the height is stored as a whole number of decimetres
        // above -500 m, then scaled back. A height of -416 is stored as 840, and 840 x 0.1 - 500
        // is -416 again. The rounding to decimetres is thus part of the expectation, and the
        // tolerance below covers only float arithmetic.
        const double metres = std::round((test::FixtureSample("f32", r, c) + 500) * 10) * 0.1 - 500;
        EXPECT_NEAR(field.At(r, c), metres, 1e-3) << r << ", " << c;
    }
    // The range has to be in metres as well, not in stored numbers, which would be 840 and 9480.
    EXPECT_NEAR(field.source.min, -416, 1e-3);
    EXPECT_NEAR(field.source.max, 448, 1e-3);
    // With no options given, a source with these values gets the rule that stretches its range.
    EXPECT_EQ(RuleFor(field.source, {}), RangeRule::Kind::Stretch);
}

// POV-Ray's PNG output: +FN writes RGB of three equal channels, read as the grey +FNg writes;
// by default the samples are sRGB-encoded (and warned of), with File_Gamma=1.0 linear. The
// ramp's linear value at column c is (c + 0.5) / 257.
TEST(HeightFieldReader, PovRayRendersAsTheirValuesSay)
{
    // The sRGB transfer function from linear to encoded values, both from 0 to 1: a straight piece
    // near black and a power curve above it.
    const auto encoded = [](double l) { return l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055; };
    struct Case {
        const char* file;
        // The largest value a sample can take, by which the samples are divided to get back to 0
        // to 1.
        double full;
        // Whether the samples are expected to be encoded. It decides the expected values, the
        // reported encoding and one of the warnings.
        bool srgb;
    };
    const Case cases[] = {
        {"povray-rgb16.png", 65535, true},
        {"povray-grey16.png", 65535, true},
        {"povray-rgb8.png", 255, true},
        {"povray-rgb16-linear.png", 65535, false},
        {"povray-grey16-linear.png", 65535, false},
    };
    int tried = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::string missing;
        const test::Bytes bytes = FixtureOrSkip(c.file, missing);
        if (!missing.empty())
            continue;
        ++tried;
        // Not const, because DecodeGamma later changes the field in place.
        HeightField field = ReadHeightField(bytes.data(), bytes.size(), c.file);
        EXPECT_EQ(field.source.fullScale, c.full);
        EXPECT_EQ(field.source.encoding, c.srgb ? SampleEncoding::Srgb : SampleEncoding::Linear);
        // Columns 0 and 1 lie on either side of the join in the curve at 0.0031308: their linear
        // values are 0.5 / 257, about 0.0019, and 1.5 / 257, about 0.0058. Column 128 is exactly
        // one half.
        for (const int column : {0, 1, 60, 128, 200, 256}) {
            const double linear = (column + 0.5) / 257;
            // The ramp runs across, so the rows must agree. Half a stored level is what rounding
            // to the nearest level may cost.
            for (const int row : {0, 100, 256})
                EXPECT_NEAR(field.At(row, column), (c.srgb ? encoded(linear) : linear) * c.full, 0.5) << column;
        }
        // The 8-bit render holds fewer levels than the ramp's 257 columns: terraces.
        EXPECT_EQ(SourceWarnings(field, {}).size(), (c.srgb ? 1u : 0u) + (c.full == 255 ? 1u : 0u));
        // Has to come after the checks above, which look at the samples as stored. It is also
        // called for the linear renders, whose values must come through it unchanged.
        DecodeGamma(field);
        // Encoded or not, all renders must now give the same linear ramp. The tolerances are about
        // one stored level: 1 / 255 is 0.0039 and 1 / 65535 is 0.000015.
        for (const int column : {0, 1, 60, 128, 200, 256})
            EXPECT_NEAR(field.At(50, column) / c.full, (column + 0.5) / 257, c.full == 255 ? 0.004 : 2e-5) << column;
    }
    if (tried == 0)
        GTEST_SKIP() << test::FixtureMissing(kMoreFixtures, "povray-rgb16.png");
}

}  // namespace
}  // namespace loamgraft
