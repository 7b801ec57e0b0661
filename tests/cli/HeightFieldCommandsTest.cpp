// heightmap and extract: PNG height fields in, displacement maps out.

#include "CliRunner.h"
#include "heightfield/HeightFieldReader.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;

// The 16-bit height a Targa pixel carries under the "POV Ray map" reading, and its blue byte.
struct TgaPixel {
    unsigned height;
    unsigned blue;
};

// Reads pixel (row, column), row 0 at the top, of an uncompressed 24-bit Targa file.
TgaPixel PixelOf(const Bytes& tga, int row, int column)
{
    // Targa stores its sizes as two bytes, low byte first: 257 is the bytes 1 and 1, and 1 + (1 <<
    // 8) gives it back.
    const int width = tga[12] | (tga[13] << 8);
    const int height = tga[14] | (tga[15] << 8);
    // Bit 0x20 of the descriptor says that the first stored row is the top one. Without it the
    // rows run from the bottom up and have to be counted from the other end.
    const bool topDown = tga[17] & 0x20;
    // The pixels follow the 18-byte header and the id field, whose length is byte 0; a colour map
    // is not allowed for. In a bottom-up file of 257 x 257 with no id, row 0 is stored row 256, so
    // its first pixel starts at 18 + 3 * 256 * 257 = 197394.
    const std::size_t at =
        18 + tga[0] + 3 * static_cast<std::size_t>((topDown ? row : height - 1 - row) * width + column);
    // A pixel is stored as blue, green, red. Red is the high byte of the height and green the low
    // one.
    return {static_cast<unsigned>(tga[at + 1] + 256 * tga[at + 2]), tga[at]};
}

// A 257 x 257 field goes over sample for sample; known values in the first rows and columns.
TEST(HeightmapCommand, SixteenBitHeightsGoToRedAndGreenWithBlueTheHighByte)
{
    test::TempDir dir;
    std::vector<std::uint16_t> samples(257 * 257, 0);
    // The largest value is 2 * 20000 + 3 * 1234 = 43702, so nothing wraps in 16 bits. The twelve
    // values differ, and the first of them is the 0 that fills the rest, which makes 12 levels in
    // all.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            samples[static_cast<std::size_t>(y) * 257 + x] = static_cast<std::uint16_t>(y * 20000 + x * 1234);
    test::WritePng(dir / "h.png", 257, 257, test::PngKind::Grey, 16, samples);
    const auto r = Cli({"heightmap", (dir / "h.png").string(), "-o", (dir / "h.tga").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Nothing to fit; the 12 levels of a flat field with a few spikes are terraces.
    EXPECT_EQ(r.err, "loamgraft-cli: warning: 12 levels: the terrain will show terraces; export 16 bits\n");
    const Bytes tga = test::ReadFileBytes(dir / "h.tga");
    // The exact size shows that there is no id field before the pixels and no footer after them.
    ASSERT_EQ(tga.size(), 18u + 257 * 257 * 3);
    // Type 2 is uncompressed true colour, the one layout PixelOf can read.
    EXPECT_EQ(tga[2], 2);
    EXPECT_EQ(tga[16], 24);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            const unsigned v = static_cast<unsigned>(y * 20000 + x * 1234);
            // For y = 2 and x = 3 the height is 43702 = 170 * 256 + 182: red 170, green 182, and
            // blue 170 again.
            EXPECT_EQ(PixelOf(tga, y, x).height, v);
            EXPECT_EQ(PixelOf(tga, y, x).blue, v >> 8);
        }
}

TEST(HeightmapCommand, EightBitAndAlphaPngsAreWidened)
{
    test::TempDir dir;
    // Fills up the few leading samples with zeros to a whole image. The count is of samples, not
    // pixels, so with alpha it is twice 66049.
    auto firstRow = [](std::vector<std::uint16_t> row, int channels) {
        row.resize(static_cast<std::size_t>(257 * 257 * channels), 0);
        return row;
    };
    test::WritePng(dir / "g8.png", 257, 257, test::PngKind::Grey, 8, firstRow({0, 200}, 1));
    // The samples are pairs of grey and alpha: (255, 17) and (1, 0). The expected heights come
    // from the grey alone, so an alpha of 0 must not pull the second one down to 0.
    test::WritePng(dir / "ga.png", 257, 257, test::PngKind::GreyAlpha, 8, firstRow({255, 17, 1, 0}, 2));
    // Eight bits widen by 257, not 256, so that 255 reaches the full 65535: 200 becomes 51400 and
    // 1 becomes 257.
    for (const auto& [name, expected] :
         {std::pair{"g8", std::pair{0u, 200u * 257}}, std::pair{"ga", std::pair{65535u, 257u}}}) {
        SCOPED_TRACE(name);
        const auto r =
            Cli({"heightmap", (dir / (std::string(name) + ".png")).string(), "-o", (dir / "o.tga").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        const Bytes tga = test::ReadFileBytes(dir / "o.tga");
        EXPECT_EQ(PixelOf(tga, 0, 0).height, expected.first);
        EXPECT_EQ(PixelOf(tga, 0, 1).height, expected.second);
    }
}

TEST(HeightmapCommand, RefusesWhatIsNoGreyscalePng)
{
    test::TempDir dir;
    // Only the green of the third pixel differs, 8 among nines: a single unequal channel is enough
    // for the refusal.
    test::WritePng(dir / "rgb.png", 2, 2, test::PngKind::Rgb, 8, {9, 9, 9, 9, 9, 9, 9, 8, 9, 9, 9, 9});
    test::WritePng(dir / "pal.png", 2, 2, test::PngKind::Palette, 8, std::vector<std::uint16_t>(4, 9));
    test::WriteFileBytes(dir / "not.png", Bytes{'G', 'I', 'F', '8'});
    // The signature is whole, but the file ends after the length of the first chunk. A check of
    // the signature alone would let it through.
    Bytes cut = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
    test::WriteFileBytes(dir / "cut.png", cut);
    struct Case {
        std::string file;
        std::string message;
    };
    const Case cases[] = {
        {"rgb.png",
         "is a colour PNG whose channels differ; a height field is grey: export the heights as a greyscale PNG of 16 "
         "bits (POV-Ray: +FNg)"},
        {"pal.png", "is a colour PNG of a palette; a height field is grey: export"},
        {"not.png", "is not a readable PNG file"},
        {"cut.png", "is not a readable PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto r = Cli({"heightmap", (dir / c.file).string(), "-o", (dir / "out.tga").string()});
        EXPECT_EQ(r.exitCode, 1);
        // rfind from position 0 matches only at the start, so a message in the table may stop
        // short of the full text, as the palette's does.
        EXPECT_EQ(r.err.rfind("loamgraft-cli: " + (dir / c.file).string() + " " + c.message, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(dir / "out.tga"));
    }
    // A file that is not there is named as missing, not as a broken PNG.
    const auto r = Cli({"heightmap", (dir / "missing.png").string(), "-o", (dir / "out.tga").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "loamgraft-cli: Cannot open file " + (dir / "missing.png").string() + "\n");
}

// POV-Ray's own 16-bit renders against the red/green Targa files made from them by another tool.
TEST(HeightmapCommand, PovRayRendersGiveTheSameHeightsAsTheirReferenceTarga)
{
    const fs::path data = test::SharedTestData();
    if (data.empty())
        GTEST_SKIP() << "no shared test data beside the checkout";
    test::TempDir dir;
    for (const char* name : {"hf_ramp", "hf_terrain", "hf_plateau"}) {
        SCOPED_TRACE(name);
        const auto r = Cli({"heightmap", (data / "povray" / (std::string(name) + "_16.png")).string(), "-o",
                            (dir / "o.tga").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        // Neither a fit nor a terrace warning is reported: the renders have the map's size already
        // and levels enough.
        EXPECT_EQ(r.err, "");
        const Bytes ours = test::ReadFileBytes(dir / "o.tga");
        const Bytes reference = test::ReadFileBytes(data / "povray" / (std::string(name) + "_rg16.tga"));
        // Both steps divide 256, so the first and last rows and columns are among the 33 x 65
        // points compared.
        for (int y = 0; y < 257; y += 8)
            for (int x = 0; x < 257; x += 4)
                ASSERT_EQ(PixelOf(ours, y, x).height, PixelOf(reference, y, x).height) << y << "," << x;
    }
}

// Builds projects whose two maps hold different values, so that a test can tell which one extract
// took.
class ExtractCommand : public ::testing::Test {
protected:
    std::string Project(float trackValue, float perimeterValue)
    {
        test::ProjectBuilder b;
        b.Header().Level("x");
        // One sample of the track map stands out, at row 0 and column 3. It shows which way up the
        // map is written, and it stays inside 0..1 whatever trackValue is.
        b.Land([=](int row, int column) { return row == 0 && column == 3 ? 0.5f : trackValue; });
        b.StaticLibrary(1).Static({{"a"}}, [=](int, int) { return perimeterValue; });
        b.WriteTo(FDir / "p.MVAproject");
        return (FDir / "p.MVAproject").string();
    }
    test::TempDir FDir;
};

TEST_F(ExtractCommand, WritesTheMapUpsideUpAs16BitHeights)
{
    const std::string project = Project(1000.0f / 65535.0f, 0.25f);
    const auto r = Cli({"extract", project, "-o", (FDir / "t.tga").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Bytes tga = test::ReadFileBytes(FDir / "t.tga");
    ASSERT_EQ(tga.size(), 18u + 257 * 257 * 3);
    // 0.5 * 65535 is 32767.5, which rounds to 32768; cutting off the fraction would give 32767.
    EXPECT_EQ(PixelOf(tga, 256, 3).height, 32768u);  // the map's first row is the bottom row
    EXPECT_EQ(PixelOf(tga, 255, 3).height, 1000u);
    EXPECT_EQ(PixelOf(tga, 0, 0).height, 1000u);
    EXPECT_EQ(PixelOf(tga, 0, 0).blue, 1000u >> 8);

    ASSERT_EQ(Cli({"extract", project, "--perimeter", "-o", (FDir / "p.tga").string()}).exitCode, 0);
    // 0.25 * 65535 is 16383.75, rounded to 16384. The track map has 1000 here, so this also proves
    // that --perimeter chose the other map.
    EXPECT_EQ(PixelOf(test::ReadFileBytes(FDir / "p.tga"), 100, 100).height, 16384u);
}

TEST_F(ExtractCommand, ClampsHeightsOutsideZeroToOneAndSaysHowMany)
{
    // All track samples but the marker of 0.5 lie below 0, hence 66049 - 1 = 66048 in the warning.
    // NaN is neither below 0 nor above 1 in a comparison, yet it has to be counted too, for all
    // 66049 samples of the perimeter.
    const std::string project = Project(-0.5f, NAN);
    auto r = Cli({"extract", project, "-o", (FDir / "t.tga").string()});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "loamgraft-cli: warning: 66048 heights outside 0..1 were clamped\n");
    EXPECT_EQ(PixelOf(test::ReadFileBytes(FDir / "t.tga"), 0, 0).height, 0u);
    r = Cli({"extract", project, "--perimeter", "-o", (FDir / "p.tga").string()});
    EXPECT_EQ(r.err, "loamgraft-cli: warning: 66049 heights outside 0..1 were clamped\n");
}

// extract writes the format its output's name says, and inject takes each back to the map it
// came from within one step of 16 bits; the TIFF holds the map's floats exactly.
TEST_F(ExtractCommand, EachFormatComesBackThroughInject)
{
    // The values stay between 0.05 and about 0.95003, so nothing is clamped on the way. The last
    // term adds 1e-7 a row, far finer than a 16-bit step of about 1.5e-5, which only a format of
    // floats can carry.
    const auto height = [](int row, int column) {
        return static_cast<float>(0.5 + 0.45 * std::sin(row * 0.05) * std::cos(column * 0.031) + row * 1e-7);
    };
    test::ProjectBuilder b;
    b.Header().Level("round trip");
    b.Land(height);
    b.WriteTo(FDir / "p.MVAproject");
    const std::string project = (FDir / "p.MVAproject").string();
    // The map's floats, read back from the TIFF that extract writes of a project.
    const auto floatsOf = [&](const std::string& path) {
        const fs::path tif = FDir / "floats.tif";
        EXPECT_EQ(Cli({"extract", path, "-o", tif.string()}).exitCode, 0);
        const Bytes bytes = test::ReadFileBytes(tif);
        return ReadHeightField(bytes.data(), bytes.size(), "floats.tif");
    };
    const HeightField original = floatsOf(project);
    ASSERT_EQ(original.source.format, "TIFF");
    ASSERT_EQ(original.source.kind, SampleKind::Float);
    // Row 0 of the file is the north edge, the map's last row.
    EXPECT_EQ(original.At(0, 7), height(256, 7));
    EXPECT_EQ(original.At(256, 200), height(0, 200));
    // An empty format stands for Targa, which is also what an ending like .dat gets. The capitals
    // of map.TIF check that the case of the ending does not matter.
    const std::pair<const char*, const char*> formats[] = {
        {"map.png", "PNG"}, {"map.TIF", "TIFF"}, {"map.tiff", "TIFF"}, {"map.r16", "RAW"},
        {"map.pgm", "PGM"}, {"map.tga", ""},     {"map.dat", ""},
    };
    for (const auto& [name, format] : formats) {
        SCOPED_TRACE(name);
        const auto extracted = Cli({"extract", project, "-o", (FDir / name).string()});
        ASSERT_EQ(extracted.exitCode, 0) << extracted.err;
        const Bytes file = test::ReadFileBytes(FDir / name);
        if (*format) {
            const HeightField field = ReadHeightField(file.data(), file.size(), name);
            EXPECT_EQ(field.source.format, format);
            EXPECT_EQ(field.source.bits, std::string(format) == "TIFF" ? 32 : 16);
        } else {
            EXPECT_EQ(file.size(), 18u + 257 * 257 * 3);  // the Targa file of old
        }
        const auto injected =
            Cli({"inject", project, (FDir / name).string(), "-o", (FDir / "back.MVAproject").string()});
        ASSERT_EQ(injected.exitCode, 0) << injected.err;
        const HeightField back = floatsOf((FDir / "back.MVAproject").string());
        double worst = 0;
        for (std::size_t i = 0; i < back.samples.size(); ++i)
            worst = std::max(worst, std::fabs(double{back.samples[i]} - original.samples[i]));
        // Rounding to the nearest of 65535 steps moves a height by half a step at most, so one
        // whole step leaves room for the float arithmetic. A map that came back upside down would
        // miss by far more.
        EXPECT_LE(worst, 1 / 65535.0);
    }
}

TEST_F(ExtractCommand, AMapThatIsNotFoundWritesNothing)
{
    // The project has a header and a level but neither a Land nor a static map, so the search
    // fails before there is anything to write.
    test::ProjectBuilder b;
    b.Header().Level("no maps");
    b.WriteTo(FDir / "p.MVAproject");
    const auto r = Cli({"extract", (FDir / "p.MVAproject").string(), "-o", (FDir / "t.tga").string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "loamgraft-cli: Couldn't find the Track Displacement map in the Project\n");
    EXPECT_FALSE(fs::exists(FDir / "t.tga"));
}

}  // namespace
}  // namespace loamgraft
