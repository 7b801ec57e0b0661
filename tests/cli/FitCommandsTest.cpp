// inject, heightmap and preview on height fields of other sizes than 257, written by GDAL: the
// fit corner to corner with its options, what is refused, and the relief preview of a project's
// map and of a map as inject would write it.

#include "CliRunner.h"
#include "HeightFixtures.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"
#include "heightfield/PngDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;

const fs::path kFixtures = LOAMGRAFT_HEIGHT_FIXTURES;

unsigned HeightAt(const Bytes& tga, int row, int column) { return test::TgaHeightAt(tga, row, column); }

class FitCommands : public ::testing::Test {
protected:
    void SetUp() override { test::TypicalProject().WriteTo(FDir / "p.MVAproject"); }

    // The fixture's path, or "" with the reason it was not made.
    std::string Fixture(const std::string& name)
    {
        if (const std::string missing = test::FixtureMissing(kFixtures, name); !missing.empty()) {
            FMissing = missing;
            return {};
        }
        return (kFixtures / name).string();
    }

    test::ProcessResult Inject(const std::string& map, const std::vector<std::string>& options = {})
    {
        std::vector<std::string> args = {"inject", (FDir / "p.MVAproject").string(), map, "-o", Out()};
        args.insert(args.end(), options.begin(), options.end());
        return Cli(args);
    }

    std::string Out() const { return (FDir / "out.MVAproject").string(); }

    // The map inject wrote, as extract gives it back: row 0 at the top.
    Bytes Extracted()
    {
        const std::string tga = (FDir / "back.tga").string();
        EXPECT_EQ(Cli({"extract", Out(), "-o", tga}).exitCode, 0);
        return test::ReadFileBytes(tga);
    }

    // The largest distance, in 16-bit steps, of a map from h(x, y) at its samples, x and y from
    // 0 to 1 across it.
    static double LargestError(const Bytes& tga, const std::function<double(double, double)>& h)
    {
        double largest = 0;
        for (int r = 0; r < 257; ++r)
            for (int c = 0; c < 257; ++c)
                largest = std::max(largest, std::abs(HeightAt(tga, r, c) - h(c / 256.0, r / 256.0) * 65535));
        return largest;
    }

    test::TempDir FDir;
    std::string FMissing;
};

// The tolerances of the fit itself (1e-4 shrinking, 1e-3 enlarging from 65 samples), in steps,
// and one step for the file's own rounding.
constexpr double kShrinking = 65535 * 1e-4 + 1;
constexpr double kEnlarging = 65535 * 1e-3 + 1;

TEST_F(FitCommands, InjectFitsAnySquareSizeCornerToCorner)
{
    struct Case {
        const char* file;
        const char* says;
        double tolerance;
    };
    const Case cases[] = {
        {"gdal-hills-4097.png", "loamgraft-cli: fitted 4097 x 4097 to 257 x 257\n", kShrinking},
        {"gdal-hills-65.png", "loamgraft-cli: fitted 65 x 65 to 257 x 257\n", kEnlarging},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string map = Fixture(c.file);
        if (map.empty())
            GTEST_SKIP() << FMissing;
        const auto r = Inject(map);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.says);
        EXPECT_LE(LargestError(Extracted(), test::FixtureHills), c.tolerance);
    }
}

// A GeoTIFF of 1025 x 513 samples: refused as it is, fitted each side on its own, or cropped to
// a square of its left half; flipped, mirrored and turned, its corners trade places.
TEST_F(FitCommands, CropStretchFlipAndMirrorPutTheSourceWhereTheySay)
{
    const std::string map = Fixture("gdal-hills-1025x513.tif");
    if (map.empty())
        GTEST_SKIP() << FMissing;
    auto r = Inject(map);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "loamgraft-cli: " + map +
                         " is 1025 x 513 samples, not square; take a square of it with "
                         "--crop X,Y,SIZE or fit each side on its own with --stretch\n");
    EXPECT_FALSE(fs::exists(Out()));

    using test::FixtureHills;
    struct Case {
        std::vector<std::string> options;
        std::string says;
        std::function<double(double, double)> expected;  // of the map's x and y
    };
    const Case cases[] = {
        {{"--stretch"}, "fitted 1025 x 513 to 257 x 257, each side on its own", FixtureHills},
        // Samples 0 to 512 of each row: x runs to 512 / 1024 of the source.
        {{"--crop", "0,0,513"},
         "fitted 513 x 513 at 0,0 of 1025 x 513 to 257 x 257",
         [](double x, double y) { return FixtureHills(x / 2, y); }},
        {{"--crop", "512,0,513", "--filter", "linear"},
         "fitted 513 x 513 at 512,0 of 1025 x 513 to 257 x 257, filter linear",
         [](double x, double y) { return FixtureHills(0.5 + x / 2, y); }},
        {{"--stretch", "--flip"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, flipped top to bottom",
         [](double x, double y) { return FixtureHills(x, 1 - y); }},
        {{"--stretch", "--mirror", "--filter", "box"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, filter box, mirrored left to right",
         [](double x, double y) { return FixtureHills(1 - x, y); }},
        // A quarter turn clockwise: the map's north edge was the source's west edge.
        {{"--stretch", "--rotate", "90"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, turned 90 degrees clockwise",
         [](double x, double y) { return FixtureHills(y, 1 - x); }},
        {{"--stretch", "--rotate=180"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, turned 180 degrees clockwise",
         [](double x, double y) { return FixtureHills(1 - x, 1 - y); }},
        {{"--stretch", "--rotate", "270"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, turned 270 degrees clockwise",
         [](double x, double y) { return FixtureHills(1 - y, x); }},
        // Flipped first, then turned: in whatever order the options are given.
        {{"--rotate", "90", "--stretch", "--flip"},
         "fitted 1025 x 513 to 257 x 257, each side on its own, flipped top to bottom, turned 90 degrees clockwise",
         [](double x, double y) { return FixtureHills(y, x); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        r = Inject(map, c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "loamgraft-cli: " + c.says + "\n");
        EXPECT_LE(LargestError(Extracted(), c.expected), kShrinking);
    }
}

TEST_F(FitCommands, HeightmapFitsAsInjectDoes)
{
    const std::string map = Fixture("gdal-hills-4097.png");
    if (map.empty())
        GTEST_SKIP() << FMissing;
    const std::string tga = (FDir / "h.tga").string();
    const auto r = Cli({"heightmap", map, "--flip", "-o", tga});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "loamgraft-cli: fitted 4097 x 4097 to 257 x 257, flipped top to bottom\n");
    EXPECT_LE(LargestError(test::ReadFileBytes(tga), [](double x, double y) { return test::FixtureHills(x, 1 - y); }),
              kShrinking);
}

TEST_F(FitCommands, WhatCannotBeFittedWritesNothing)
{
    const std::string tga = (FDir / "m.tga").string();
    test::TgaWriter w;
    w.Size(257, 257).PixelDepth(24).Descriptor(0x20).Raw(Bytes(257 * 257 * 3, 0x40));
    w.WriteTo(tga);
    const std::string square = (FDir / "square.png").string();
    test::WritePng(square, 300, 300, test::PngKind::Grey, 16, std::vector<std::uint16_t>(300 * 300, 1000));
    struct Case {
        std::string map;
        std::vector<std::string> options;
        int exitCode;
        std::string says;  // the start of the message
    };
    const Case cases[] = {
        // A Targa picture goes in as it is.
        {tga,
         {"--flip"},
         1,
         "loamgraft-cli: --filter, --crop, --stretch, --flip, --mirror and --rotate fit height fields; " + tga},
        {tga,
         {"--rotate", "90"},
         1,
         "loamgraft-cli: --filter, --crop, --stretch, --flip, --mirror and --rotate fit height fields; " + tga},
        {square, {"--rotate", "45"}, 2, "loamgraft-cli: --rotate takes 90, 180 or 270, degrees clockwise"},
        {square, {"--rotate", "-90"}, 2, "loamgraft-cli: --rotate takes 90, 180 or 270, degrees clockwise"},
        {square,
         {"--crop", "1,0,300"},
         1,
         "loamgraft-cli: --crop 1,0,300 reaches beyond " + square + ", which is 300 x 300"},
        {square, {"--crop", "0,0,1"}, 2, "loamgraft-cli: --crop takes X,Y,SIZE in samples"},
        {square, {"--crop", "10,10"}, 2, "loamgraft-cli: --crop takes X,Y,SIZE in samples"},
        {square, {"--filter", "lanczos"}, 2, "loamgraft-cli: --filter: lanczos not in {box,linear,cubic}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0] + " " + c.map);
        const auto r = Inject(c.map, c.options);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.err.rfind(c.says, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(Out()));
    }
}

// The preview's grey values as the platform's PNG decoder reads them.
std::vector<std::uint16_t> PreviewPixels(const fs::path& file)
{
    const Bytes png = test::ReadFileBytes(file);
    png::GreyImage image;
    EXPECT_EQ(png::DecodeGrey(png.data(), png.size(), image), png::Result::Ok);
    EXPECT_EQ(image.width, 257u);
    EXPECT_EQ(image.height, 257u);
    EXPECT_EQ(image.bitDepth, 8);
    return image.values;
}

// The preview of a map as inject would write it is the preview of the project inject writes.
TEST_F(FitCommands, PreviewOfAMapIsThatOfTheProjectInjectWrites)
{
    const std::string map = Fixture("gdal-hills-1025x513.tif");
    if (map.empty())
        GTEST_SKIP() << FMissing;
    const std::vector<std::vector<std::string>> optionSets = {{"--stretch"},
                                                              {"--crop", "100,0,513", "--flip", "--filter", "box"},
                                                              {"--stretch", "--mirror", "--rotate", "270"}};
    for (const auto& options : optionSets) {
        SCOPED_TRACE(options[0] + " " + options.back());
        ASSERT_EQ(Inject(map, options).exitCode, 0);
        std::vector<std::string> args = {"preview", map, "-o", (FDir / "of-map.png").string()};
        args.insert(args.end(), options.begin(), options.end());
        auto r = Cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        r = Cli({"preview", Out(), "-o", (FDir / "of-project.png").string()});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(test::ReadFileBytes(FDir / "of-map.png"), test::ReadFileBytes(FDir / "of-project.png"));
    }
    // Hills are no flat grey: the relief has light and shade.
    const std::vector<std::uint16_t> shades = PreviewPixels(FDir / "of-project.png");
    const auto [lo, hi] = std::minmax_element(shades.begin(), shades.end());
    EXPECT_LT(*lo, 150);
    EXPECT_GT(*hi, 210);
}

// Flat ground under a sun 45 degrees up has cos 45 of its light everywhere: 180 of 255; ground
// sloping down to the north, towards the north-western sun, has more. Of a project with both,
// each map is previewed as it stands.
TEST_F(FitCommands, PreviewOfAProjectShowsItsMapAsItStands)
{
    const std::string flat = (FDir / "flat.png").string(), slope = (FDir / "slope.png").string();
    std::vector<std::uint16_t> rising(257 * 257);
    for (std::size_t i = 0; i < rising.size(); ++i)
        rising[i] = static_cast<std::uint16_t>(10000 + 40 * (i / 257));  // rows run southwards
    test::WritePng(flat, 257, 257, test::PngKind::Grey, 16, std::vector<std::uint16_t>(257 * 257, 30000));
    test::WritePng(slope, 257, 257, test::PngKind::Grey, 16, rising);
    ASSERT_EQ(Inject(flat).exitCode, 0);
    const std::string both = (FDir / "both.MVAproject").string();
    ASSERT_EQ(Cli({"inject", Out(), slope, "--perimeter", "-o", both}).exitCode, 0);
    auto r = Cli({"preview", both, "-o", (FDir / "track.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::uint16_t> track = PreviewPixels(FDir / "track.png");
    EXPECT_EQ(std::count(track.begin(), track.end(), 180), 257 * 257);
    r = Cli({"preview", both, "--perimeter", "-o", (FDir / "perimeter.png").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::uint16_t> perimeter = PreviewPixels(FDir / "perimeter.png");
    const auto [lo, hi] = std::minmax_element(perimeter.begin(), perimeter.end());
    EXPECT_EQ(*lo, *hi);  // a plane has one shade
    EXPECT_GT(*lo, 180);
}

TEST_F(FitCommands, PreviewTakesOnlyTheOptionsOfWhatItIsGiven)
{
    const std::string flat = (FDir / "flat.png").string();
    test::WritePng(flat, 257, 257, test::PngKind::Grey, 16, std::vector<std::uint16_t>(257 * 257, 30000));
    const std::string bare = (FDir / "bare.MVAproject").string();
    test::ProjectBuilder().Header().Level("No maps").WriteTo(bare);
    const std::string project = (FDir / "p.MVAproject").string();
    const std::string png = (FDir / "out.png").string();
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    const Case cases[] = {
        {{project, "--crop", "0,0,100"}, "--crop is for a height map; " + project + " is a project"},
        {{project, "--no-pov"}, "--no-pov is for a height map; " + project + " is a project"},
        {{flat, "--perimeter"}, "--perimeter chooses a project's map; " + flat + " is a height map"},
        {{bare}, "Couldn't find the Track Displacement map in the Project"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        std::vector<std::string> args = {"preview", "-o", png};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto r = Cli(args);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "loamgraft-cli: " + c.says + "\n");
        EXPECT_FALSE(fs::exists(png));
    }
}

}  // namespace
}  // namespace loamgraft
