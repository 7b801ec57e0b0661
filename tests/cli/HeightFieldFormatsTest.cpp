// inject, heightmap and probe on height fields of every format, written by other tools: what
// extract gives back is what the range rule makes of the samples, within one 16-bit step.

#include "CliRunner.h"
#include "HeightFixtures.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;

// Runs the command-line program on height files and judges it by exit code, the text it prints and
// the heights read back from a Targa file. The table of cases drives one parameterised round trip:
// inject a fixture into a project, extract the map again, and compare it with a formula that gives
// the source sample for a row and column. The other tests share a temporary directory holding a
// project, write small maps into it and check clamping, usage errors, refused files, fitting and
// the output of probe. There, Inject has one fixed output path, so a refusal can be checked by
// that file's absence.
const fs::path kFixtures = LOAMGRAFT_HEIGHT_FIXTURES;

unsigned HeightAt(const Bytes& tga, int row, int column) { return test::TgaHeightAt(tga, row, column); }

// One row of the table. The rows are positional aggregates, so the order of the fields matters,
// and the defaults let a row stop after the last value it needs.
struct FormatCase {
    std::string file;
    // Key given to FixtureSample with a row and a column to get the sample expected there. It
    // stands for the values, not for how they are stored: gdal-s32.asc is checked against s16 and
    // exr-uint-zip.exr against u16.
    std::string formula;
    // The value 255 also makes the test expect the warning about 256 levels; no other scale does.
    double fullScale;  // kept at this scale; 0 for stretched
    std::vector<std::string> options = {};
    // Set when the fixture has no data at row 10 column 20, row 100 column 200 and row 256 column
    // 0. The test has these three places and the count of 3 in its warning written in, so a
    // fixture with other gaps would not fit.
    bool voids = false;
    bool gammaEncoded = false;  // a PNG whose gAMA says so, as ImageMagick writes them
};

// Each row becomes a test of its own. With a full scale given, a sample is expected at sample /
// scale * 65535: for numpy-u1000.pgm a sample of 500 would belong at 32767.5.
std::vector<FormatCase> FormatCases()
{
    return {
        {"gdal-u8.tif", "u8", 255},
        {"gdal-u16-lzw.tif", "u16", 65535},
        {"gdal-u16-tiled-lzw-p2.tif", "u16", 65535},
        {"gdal-s16-lzw-p2-voids.tif", "s16", 0, {}, true},
        {"gdal-s16-big-deflate-p2.tif", "s16", 0},
        {"gdal-s32-lzw.tif", "s32", 0},
        {"gdal-f32-tiled-deflate-p3.tif", "f32", 0},
        {"gdal-f32-big-tiled-lzw-p3.tif", "f32", 0},
        {"gdal-f32-nan-voids.tif", "f32", 0, {}, true},
        {"magick-u16-zip.tif", "u16", 65535},
        {"gdal-f32-voids.asc", "f32", 0, {}, true},
        {"gdal-s32.asc", "s16", 0},
        {"numpy-s16-voids.hgt", "s16", 0, {}, true},
        {"gdal-envi-u16.r16", "u16", 65535},
        {"numpy-u16-big.raw", "u16", 65535, {"--byte-order", "big"}},
        {"numpy-u8.raw", "u8", 255},
        {"numpy-s16.raw", "s16", 0, {"--raw-type", "s16"}},
        {"numpy-f32.r32", "f32", 0},
        {"numpy-f32-big.f32", "f32", 0, {"--byte-order", "big"}},
        {"numpy-f32-big.pfm", "f32", 0},
        {"numpy-u1000.pgm", "u1000", 1000},
        {"magick-u8.pgm", "u8", 255},
        {"netpbm-u16.pgm", "u16", 65535},
        // The rules given: the source's own scale, and a window of it with the rest clamped.
        {"gdal-u16.tif", "u16", 65535, {"--range", "keep"}},
        {"numpy-f32.pfm", "f32", 0, {"--range", "stretch"}},
        // Grey Targa files are height fields, every level as stored; grey in colour files.
        {"magick-u8.tga", "u8", 255},
        {"magick-u8-rle.tga", "u8", 255},
        {"numpy-u16.tga", "u16", 65535},
        {"numpy-u16-flipped.tga", "u16", 65535},
        {"numpy-u8-alpha.tga", "u8", 255},
        {"magick-u8.bmp", "u8", 255},
        {"magick-u8-p2.pgm", "u8", 255},
        {"gdal-u16-alpha.tif", "u16", 65535},
        {"gdal-u16-rgb.tif", "u16", 65535},
        {"gdal-u8-rgba.tif", "u8", 255},
        {"magick-u16-rgb.png", "u16", 65535, {}, false, true},
        // Terrain generators' formats: OpenEXR of each kind, HF2 and HFZ.
        // Halves within 0..1 are heights already; Y beside alpha; G of a colour picture, named.
        {"exr-half-noise-piz.exr", "halfnoise", 1},
        {"exr-float-tiled-pxr24-mipmap.exr", "f32", 0},
        {"exr-uint-zip.exr", "u16", 0, {"--range", "stretch"}},
        {"exr-y-a.exr", "f32", 0},
        {"exr-rgb-colour.exr", "halfnoise", 1, {"--channel", "G"}},
        {"gdal-f32.hf2", "f32", 0},
        {"gdal-f32.hfz", "f32", 0},
    };
}

class InjectsEveryFormat : public ::testing::TestWithParam<FormatCase> {};

// The expected heights are worked out here from the formula and the range, not read from a stored
// picture, so both inject and extract must be right for a case to pass.
TEST_P(InjectsEveryFormat, ExtractGivesTheHeightsOfTheRangeRule)
{
    const FormatCase& c = GetParam();
    // A fixture that is not there skips the case, with the returned text as the reason; an empty
    // text lets it run.
    if (const std::string missing = test::FixtureMissing(kFixtures, c.file); !missing.empty())
        GTEST_SKIP() << missing;
    test::TempDir dir;
    test::TypicalProject().WriteTo(dir / "p.MVAproject");
    std::vector<std::string> args = {"inject", (dir / "p.MVAproject").string(), (kFixtures / c.file).string(), "-o",
                                     (dir / "out.MVAproject").string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const auto injected = Cli(args);
    // Stops here on failure, since extract below needs the project that inject writes.
    ASSERT_EQ(injected.exitCode, 0) << injected.err;
    const std::string warning = "loamgraft-cli: warning: ";
    // The whole error output is compared, so an unexpected extra warning fails too, and the order
    // is fixed: levels, gamma, no-data. A case with none of the three must print nothing.
    EXPECT_EQ(injected.err,
              (c.fullScale == 255 ? warning + "256 levels: the terrain will show terraces; export 16 bits\n" : "") +
                  (c.gammaEncoded ? warning + "its samples are gamma-encoded (gamma), taken as stored\n" : "") +
                  (c.voids ? "loamgraft-cli: warning: filled 3 no-data samples from their neighbours\n" : ""));
    const auto extracted = Cli({"extract", (dir / "out.MVAproject").string(), "-o", (dir / "map.tga").string()});
    ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
    const Bytes tga = test::ReadFileBytes(dir / "map.tga");

    double low = 0, high = c.fullScale;
    if (c.fullScale == 0) {
        // The range starts inside out, beyond any sample, so that the first real one replaces both
        // ends.
        low = 1e300, high = -1e300;
        for (int r = 0; r < 257; ++r)
            for (int col = 0; col < 257; ++col) {
                // The formula still gives a value at a void, but the file does not hold it.
                // Counting it could move an end of the range to a height the program never saw.
                const bool isVoid =
                    c.voids && ((r == 10 && col == 20) || (r == 100 && col == 200) || (r == 256 && col == 0));
                if (!isVoid) {
                    low = std::min(low, test::FixtureSample(c.formula, r, col));
                    high = std::max(high, test::FixtureSample(c.formula, r, col));
                }
            }
    }
    int wrong = 0;
    for (int r = 0; r < 257; ++r)
        for (int col = 0; col < 257; ++col) {
            // The program fills these places from their neighbours, so the formula cannot tell
            // what to expect. The condition must match the one used for the range above.
            if (c.voids && ((r == 10 && col == 20) || (r == 100 && col == 200) || (r == 256 && col == 0)))
                continue;
            // Needs a formula that varies, or the divisor is 0. In a stretched field from -30000
            // to 29999, a sample of 0 gives 30000 / 59999 * 65535, about 32768.05, so 32768 and
            // 32769 pass below and 32767 does not.
            const double expected = (test::FixtureSample(c.formula, r, col) - low) / (high - low) * 65535;
            const auto got = static_cast<double>(HeightAt(tga, r, col));
            // The count goes up only for a height that is off by more than 1, and only the first
            // five are printed. A wrong range could otherwise print up to 66049 lines; the check
            // after the loops still shows the total.
            if (std::fabs(got - expected) > 1 && ++wrong <= 5)
                ADD_FAILURE() << "row " << r << ", column " << col << ": " << got << " where " << expected;
        }
    EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, InjectsEveryFormat, ::testing::ValuesIn(FormatCases()), [](const auto& info) {
    std::string name;
    // GoogleTest wants unique names of letters, digits and underscores. The last option is added
    // to the file name: numpy-s16.raw with --raw-type s16 becomes numpy_s16_raw_s16. Files that
    // differ only in punctuation would collide.
    for (char ch : info.param.file + (info.param.options.empty() ? "" : "_" + info.param.options.back()))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// GoogleTest makes a new object for each test, so every test starts with its own directory and
// project and no output from another.
class HeightFieldCommands : public ::testing::Test {
protected:
    void SetUp() override { test::TypicalProject().WriteTo(FDir / "p.MVAproject"); }

    // A 257 x 257 RAW file of 16-bit samples.
    std::string Raw16(const std::string& name, const std::function<unsigned(int, int)>& value)
    {
        test::ByteWriter w;
        for (int r = 0; r < 257; ++r)
            for (int c = 0; c < 257; ++c)
                w.U16(value(r, c));
        test::WriteFileBytes(FDir / name, w.Data());
        return (FDir / name).string();
    }

    // Every call writes to the same out.MVAproject. Callers that check for its absence must not
    // have made a successful call before.
    test::ProcessResult Inject(const std::string& map, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"inject", (FDir / "p.MVAproject").string(), map, "-o",
                                         (FDir / "out.MVAproject").string()};
        args.insert(args.end(), options.begin(), options.end());
        return Cli(args);
    }

    test::TempDir FDir;
};

TEST_F(HeightFieldCommands, ARangeOfTheSourceClampsWhatLiesOutsideAndSaysHowMuch)
{
    const std::string map = Raw16("m.r16", [](int r, int) { return static_cast<unsigned>(r * 200); });
    // Here the option and its value are joined by an equals sign; the table of formats passes them
    // as two arguments.
    const auto r = Inject(map, {"--range=1000:21000"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Rows 0 to 4 lie below 1000, rows 106 to 256 above 21000.
    EXPECT_EQ(r.err, "loamgraft-cli: warning: " + std::to_string((5 + 151) * 257) +
                         " samples outside 1000..21000 were clamped\n");
    ASSERT_EQ(Cli({"extract", (FDir / "out.MVAproject").string(), "-o", (FDir / "m.tga").string()}).exitCode, 0);
    const Bytes tga = test::ReadFileBytes(FDir / "m.tga");
    // Rows 0 and 256 hold 0 and 51200, beyond the range on either side, so they come back as its
    // ends, 0 and 65535.
    EXPECT_EQ(HeightAt(tga, 0, 0), 0u);
    EXPECT_EQ(HeightAt(tga, 55, 9), 32768u);  // 11000 is the middle: 32767.5, rounded up
    EXPECT_EQ(HeightAt(tga, 256, 256), 65535u);
}

TEST_F(HeightFieldCommands, MistakesInTheOptionsAreUsageErrors)
{
    const std::string map = Raw16("m.r16", [](int, int) { return 0u; });
    // A side of zero, a missing side, an unknown type, an unknown byte order, a low end above the
    // high one, an end that is no number, and an unknown word.
    const std::vector<std::string> mistakes[] = {
        {"--raw-size", "0x5"}, {"--raw-size", "257"}, {"--raw-type", "u32"}, {"--byte-order", "middle"},
        {"--range", "5:1"},    {"--range", "1:two"},  {"--range", "most"},
    };
    for (const auto& options : mistakes) {
        SCOPED_TRACE(options[0] + " " + options[1]);
        const auto r = Inject(map, options);
        // Exit code 2 stands for a mistake in the command line; files that cannot be used give 1,
        // as the next test checks.
        EXPECT_EQ(r.exitCode, 2) << r.err;
        EXPECT_NE(r.err.find(options[0]), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(FDir / "out.MVAproject"));
    }
}

TEST_F(HeightFieldCommands, FilesThatCannotBeUsedWriteNothing)
{
    // 500 samples of 16 bits: 22 x 22 is 484 and 23 x 23 is 529, so no square fits.
    test::WriteFileBytes(FDir / "odd.r16", Bytes(1000));
    // A PGM tells its size: 300 x 200, 16-bit.
    const std::string wideHeader = "P5 300 200 65535\n";
    Bytes wide(wideHeader.begin(), wideHeader.end());
    // The pixel data is there in full, so that the shape is the only thing to refuse.
    wide.resize(wide.size() + 2 * 300 * 200, 0);
    test::WriteFileBytes(FDir / "wide.pgm", wide);
    Bytes voids;
    for (int i = 0; i < 257 * 257; ++i)
        voids.insert(voids.end(), {0x80, 0x00});  // -32768, big-endian
    // With every sample marked there is no neighbour to fill from, so the file is refused where
    // one with a few voids gets a warning.
    test::WriteFileBytes(FDir / "void.hgt", voids);
    struct Case {
        std::string map;
        std::string message;
    };
    const Case cases[] = {
        {"odd.r16",
         (FDir / "odd.r16").string() +
             " is not a height field: its length, 1000 bytes, is no square of 16-bit "
             "unsigned samples; loamgraft-cli reads such a file with --raw-size WxH, --raw-type u8|u16|s16|f32 and "
             "--byte-order little|big"},
        {"wide.pgm", (FDir / "wide.pgm").string() + " is 300 x 200 samples, not square; take a square of it with "
                                                    "--crop X,Y,SIZE or fit each side on its own with --stretch"},
        {"void.hgt",
         (FDir / "void.hgt").string() + " is not a height field: every sample is marked as holding no data"},
        {"missing.r16", "Cannot open file " + (FDir / "missing.r16").string()},
    };
    // The file missing.r16 is never written, which makes its case the one of a file that cannot be
    // opened.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.map);
        const auto r = Inject((FDir / c.map).string());
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "loamgraft-cli: " + c.message + "\n");
        EXPECT_FALSE(fs::exists(FDir / "out.MVAproject"));
    }
}

// heightmap converts any format, fitted onto 257 x 257: the samples of a 3 x 3 grid land on the
// map's rows and columns 0, 128 and 256, corner to corner.
TEST_F(HeightFieldCommands, HeightmapConvertsEveryFormat)
{
    const std::string text =
        "ncols 3\nnrows 3\nxllcorner 0\nyllcorner 0\ncellsize 30\nNODATA_value -9999\n"
        "100 -9999 300\n400 500 500\n300 200 100\n";
    test::WriteFileBytes(FDir / "g.asc", Bytes(text.begin(), text.end()));
    const auto r = Cli({"heightmap", (FDir / "g.asc").string(), "-o", (FDir / "g.tga").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The order is part of the check: the gap is filled before the grid is fitted, so the count is
    // 1 of the nine source samples.
    EXPECT_EQ(r.err,
              "loamgraft-cli: warning: filled 1 no-data samples from their neighbours\n"
              "loamgraft-cli: fitted 3 x 3 to 257 x 257\n");
    const Bytes tga = test::ReadFileBytes(FDir / "g.tga");
    // The lowest real sample, 100, is the bottom of the range. Were -9999 taken as a height, this
    // corner would come out near 63038.
    EXPECT_EQ(HeightAt(tga, 0, 0), 0u);
    EXPECT_EQ(HeightAt(tga, 128, 128), 65535u);
    EXPECT_EQ(HeightAt(tga, 0, 256), 32768u);    // 300 of 100..500: 32767.5, rounded up
    EXPECT_EQ(HeightAt(tga, 256, 128), 16384u);  // 200: 16383.75
}

TEST_F(HeightFieldCommands, ProbeSaysWhatAFileHolds)
{
    if (const std::string missing = test::FixtureMissing(kFixtures, "gdal-s16-lzw-p2-voids.tif"); !missing.empty())
        GTEST_SKIP() << missing;
    const fs::path tif = kFixtures / "gdal-s16-lzw-p2-voids.tif";
    auto r = Cli({"probe", tif.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, tif.string() +
                         "\n"
                         "  format:     TIFF (LZW, predictor 2, strips of 15 rows)\n"
                         "  size:       257 x 257 samples\n"
                         "  samples:    16-bit signed integer, little-endian\n"
                         "  values:     -30000 to 29999\n"
                         "  no-data:    3 samples (marked -32768), filled from their neighbours\n"
                         "  range:      stretch: -30000 becomes 0, 29999 becomes 1; signed integers are elevations "
                         "(--range keep|stretch|LOW:HIGH)\n");
    r = Cli({"probe", "--json", tif.string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Only this run of keys is compared, but as one piece of text, so their order, line breaks and
    // indentation count.
    EXPECT_NE(r.out.find(
                  "\"sample_type\": \"signed\",\n  \"bits\": 16,\n  \"byte_order\": \"little\",\n  \"min\": -30000.0,\n"
                  "  \"max\": 29999.0,\n  \"no_data_count\": 3,\n  \"no_data_value\": -32768.0,"),
              std::string::npos)
        << r.out;
    // A headerless file's size as told, and what is no height field.
    const std::string map = Raw16("m.raw", [](int, int) { return 7u; });
    // The file holds 257 x 257 samples of 2 bytes. Read as single bytes the same length makes 514
    // x 257, so the options given must decide both size and type.
    r = Cli({"probe", "--raw-size", "514x257", "--raw-type", "u8", map});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  size:       514 x 257 samples\n  samples:    8-bit unsigned integer\n"), std::string::npos)
        << r.out;
    // A Targa file says its image type, depth, attribute bits and origin: a colour one as a
    // picture, a grey one as the height field it is.
    Bytes colour = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 32, 0x28, 0x81, 1, 2, 3, 4};
    test::WriteFileBytes(FDir / "colour.tga", colour);
    r = Cli({"probe", (FDir / "colour.tga").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, (FDir / "colour.tga").string() +
                         "\n  format:     Targa (image type 10 (true colour, run-length), 32 bits a pixel, 8 attribute "
                         "bits, origin top left)\n  size:       2 x 1 pixels\n  heights:    a picture: with \"POV "
                         "Ray map\" (the default of inject) 16 bits from green + 256 x red, else 8 bits from blue\n");
    r = Cli({"probe", "--json", (FDir / "colour.tga").string()});
    EXPECT_NE(r.out.find("\"image_type\": 10,\n  \"bits_per_pixel\": 32,\n  \"attribute_bits\": 8,\n  \"origin\": "
                         "\"top left\""),
              std::string::npos)
        << r.out;
    test::WriteFileBytes(FDir / "grey.tga",
                         Bytes{0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 16, 0x18, 1, 2, 3, 4});
    // Each pixel has two bytes and only the grey one counts: the pairs 1, 2 and 3, 4 give the
    // values 1 to 3, not 1 to 4.
    r = Cli({"probe", (FDir / "grey.tga").string()});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("  format:     Targa (image type 3 (grey), 16 bits a pixel, 8 attribute bits, origin bottom "
                         "right, the grey byte taken)\n  size:       2 x 1 samples\n  samples:    8-bit unsigned "
                         "integer\n  values:     1 to 3\n"),
              std::string::npos)
        << r.out;
    test::WriteFileBytes(FDir / "notes.txt", Bytes(10, 'x'));
    r = Cli({"probe", (FDir / "notes.txt").string()});
    EXPECT_EQ(r.exitCode, 1);
    // Searching backwards from position 0 can match only at the start, so this checks how the
    // message begins and leaves the list of formats after it free to grow.
    EXPECT_EQ(
        r.err.rfind("loamgraft-cli: " + (FDir / "notes.txt").string() + " is not a height field: its format is none of",
                    0),
        0u)
        << r.err;
}

}  // namespace
}  // namespace loamgraft
