// inject end to end: Targa and PNG height maps into the Track and Perimeter maps, with and
// without the POV conversion, and the round trip with extract.

#include "CliRunner.h"
#include "cli/Cli.h"
#include "platform/bytes/Services.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <bit>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;

// Blue, green, red of the picture's pixel (row from the top, column).
std::array<std::uint8_t, 3> PixelAt(int row, int column)
{
    // The casts keep the low 8 bits. Row 17, column 200 gives blue 17 ^ 200 = 217, green 617 - 512
    // = 105 and red 234; the three formulas differ so that a swapped channel, row or column shows
    // up.
    return {static_cast<std::uint8_t>(row ^ column), static_cast<std::uint8_t>(row + 3 * column),
            static_cast<std::uint8_t>(2 * row + column)};
}

// Built afresh for each test: a project with both maps and a picture of the right size. The
// offsets of the maps are worked out while the project is built, so the tests can read floats from
// a saved file without asking the program where they are.
class InjectCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ProjectBuilder b;
        b.Header().Level("Inject me");
        // Offset() is the end of the bytes built so far, so this has to come before Land. The
        // map's floats start 18 bytes on, after 2 + 8 bytes of tag and 8 more.
        FTrack = b.Offset() + 2 + 8 + 8;
        // 66049 is 257 x 257, so the elements all differ and stay below 1.
        b.Land([](int r, int c) { return static_cast<float>(r * 257 + c) / 66049.0f; });
        b.StaticLibrary(2);
        // Two objects, as many as the library block counts, each with a name of 5 letters, take 2
        // x 64 = 128 bytes. The map starts 2 + 10 + 8 + 128 + 6 + 8 = 162 bytes into the block, so
        // changing a name's length means changing this sum.
        FPerimeter = b.Offset() + 2 + 10 + 8 + 2 * (48 + 1 + 5 + 10) + 6 + 8;
        b.Static({{"tree1"}, {"rock2"}}, [](int r, int c) { return static_cast<float>(r + c) / 512.0f; });
        // Bytes behind the last map, so that a save that drops or rewrites the end of the file is
        // noticed.
        b.Fill(30, 0xEE);
        FOriginal = b.Data();
        b.WriteTo(FDir / "p.MVAproject");

        // A 257 x 257 24-bit picture stored bottom row first, as most Targa writers do.
        test::TgaWriter tga;
        tga.Size(257, 257).PixelDepth(24);
        for (int row = 256; row >= 0; --row)
            for (int column = 0; column < 257; ++column) {
                const auto p = PixelAt(row, column);
                tga.U8(p[0]).U8(p[1]).U8(p[2]);
            }
        tga.WriteTo(FDir / "map.tga");
    }

    std::string Path(const std::string& name) const { return (FDir / name).string(); }

    test::TempDir FDir;
    Bytes FOriginal;
    std::size_t FTrack = 0;
    std::size_t FPerimeter = 0;
};

TEST_F(InjectCommand, WritesTheChosenMapInEachCombination)
{
    struct Case {
        std::vector<std::string> flags;
        bool track;
        bool pov;
    };
    // Without flags the Track map is written with the POV conversion. The two flags switch map and
    // conversion independently, so all four pairs are tried.
    const Case cases[] = {
        {{}, true, true},
        {{"--no-pov"}, true, false},
        {{"--perimeter"}, false, true},
        {{"--perimeter", "--no-pov"}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "track " << c.track << " pov " << c.pov);
        std::vector<std::string> args{"inject", Path("p.MVAproject"), Path("map.tga"), "-o", Path("out")};
        args.insert(args.end(), c.flags.begin(), c.flags.end());
        const auto r = Cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
        const Bytes out = test::ReadFileBytes(FDir / "out");
        // The loop over the bytes below indexes both files with one counter, so a different length
        // has to end the test here.
        ASSERT_EQ(out.size(), FOriginal.size());
        const std::size_t map = c.track ? FTrack : FPerimeter;
        for (const auto& [row, column] :
             {std::pair{0, 0}, std::pair{256, 0}, std::pair{17, 200}, std::pair{256, 256}}) {
            const auto p = PixelAt(row, column);
            // With the conversion red is the high byte and green the low one: pixel (17, 200)
            // gives (105 + 256 x 234) / 65535 = 60009 / 65535. Without it blue alone counts, here
            // 217 / 255.
            const float expected = c.pov ? static_cast<float>(p[1] + 256 * p[2]) / 65535.0f : p[0] / 255.0f;
            // The map's rows run from the bottom of the picture up, so picture row 17 is map row
            // 256 - 17 = 239; columns keep their order.
            EXPECT_EQ(test::FloatAt(out, test::MapElement(map, 256 - row, column)), expected) << row << "," << column;
        }
        // Nothing outside the map changed.
        for (std::size_t i = 0; i < out.size(); ++i) {
            // 264196 is the size of a map, 257 x 257 floats of 4 bytes.
            if (i < map || i >= map + 264196) {
                ASSERT_EQ(out[i], FOriginal[i]) << "byte " << i;
            }
        }
    }
}

TEST_F(InjectCommand, ExtractThenInjectReproducesTheProjectByteForByte)
{
    // Maps whose values are of the form k / 65535 survive the round trip exactly.
    test::ProjectBuilder b;
    b.Header().Level("Round trip");
    // r * 257 + c reaches 66048, so the modulo wraps the last 513 elements to 0 to 512 and keeps
    // the values within 0 to 1.
    b.Land([](int r, int c) { return static_cast<float>((r * 257 + c) % 65536) / 65535.0f; });
    // The Perimeter map holds another pattern than the Track map, so reading or writing the wrong
    // one would change the file.
    b.StaticLibrary(1).Static({{"x"}},
                              [](int r, int c) { return static_cast<float>((r * 31 + c * 7) % 65536) / 65535.0f; });
    b.WriteTo(FDir / "rt.MVAproject");
    for (const bool perimeter : {false, true}) {
        SCOPED_TRACE(perimeter);
        std::vector<std::string> extract{"extract", Path("rt.MVAproject"), "-o", Path("rt.tga")};
        std::vector<std::string> inject{"inject", Path("rt.MVAproject"), Path("rt.tga"), "-o", Path("rt.out")};
        if (perimeter) {
            extract.push_back("--perimeter");
            inject.push_back("--perimeter");
        }
        ASSERT_EQ(Cli(extract).exitCode, 0);
        const auto r = Cli(inject);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(test::ReadFileBytes(FDir / "rt.out"), b.Data());
    }
}

TEST_F(InjectCommand, APngHeightMapGivesWhatItsConvertedTargaGives)
{
    std::vector<std::uint16_t> sixteen, eight;
    for (int i = 0; i < 257 * 257; ++i) {
        // The cast wraps at 65536: i = 1772 gives 65564 - 65536 = 28. The heights thus use both of
        // their bytes.
        sixteen.push_back(static_cast<std::uint16_t>(i * 37));
        // 257 is no multiple of 251, so each row starts 6 values further on than the one before
        // it, and a turned or mirrored picture differs from the plain one.
        eight.push_back(static_cast<std::uint16_t>(i % 251));
    }
    test::WritePng(FDir / "h16.png", 257, 257, test::PngKind::Grey, 16, sixteen);
    test::WritePng(FDir / "h8.data", 257, 257, test::PngKind::Grey, 8, eight);  // found by signature, not name
    // The fit's options go to heightmap, the map's choice to inject; the direct way takes both.
    struct Case {
        std::vector<std::string> fit, map;
    };
    const Case cases[] = {{{}, {"--perimeter"}}, {{"--rotate=180", "--mirror"}, {}}};
    for (const char* name : {"h16.png", "h8.data"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << name << " " << testing::PrintToString(c.fit) << testing::PrintToString(c.map));
            std::vector<std::string> convert = {"heightmap", Path(name), "-o", Path("conv.tga")};
            convert.insert(convert.end(), c.fit.begin(), c.fit.end());
            ASSERT_EQ(Cli(convert).exitCode, 0);
            // Despite its name via.tga is a project, the one that comes of converting first and
            // injecting the Targa afterwards.
            std::vector<std::string> via = {"inject", Path("p.MVAproject"), Path("conv.tga"), "-o", Path("via.tga")};
            via.insert(via.end(), c.map.begin(), c.map.end());
            ASSERT_EQ(Cli(via).exitCode, 0);
            std::vector<std::string> direct = {"inject", Path("p.MVAproject"), Path(name), "-o", Path("direct")};
            direct.insert(direct.end(), c.fit.begin(), c.fit.end());
            direct.insert(direct.end(), c.map.begin(), c.map.end());
            const auto r = Cli(direct);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(test::ReadFileBytes(FDir / "direct"), test::ReadFileBytes(FDir / "via.tga"));
        }
        // "POV Ray map" or not is a Targa picture's choice: a height field's 16 bits go in as they
        // are, never cut to the 8 of a blue byte.
        for (const char* command : {"inject", "preview"}) {
            SCOPED_TRACE(command);
            const auto r = std::string(command) == "inject"
                               ? Cli({"inject", Path("p.MVAproject"), Path(name), "-o", Path("nopov"), "--no-pov"})
                               : Cli({"preview", Path(name), "-o", Path("nopov"), "--no-pov"});
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, "loamgraft-cli: --no-pov reads a Targa picture's first (blue) byte alone; " + Path(name) +
                                 " is a height field, whose heights go in at 16 bits as they are\n");
            EXPECT_FALSE(fs::exists(FDir / "nopov"));
        }
    }
    ASSERT_EQ(Cli({"inject", Path("p.MVAproject"), Path("h16.png"), "-o", Path("out")}).exitCode, 0);
    const Bytes out = test::ReadFileBytes(FDir / "out");
    // Element 1 of the heights is 1 x 37 = 37, and the picture's top row lands in the map's last
    // row, 256.
    EXPECT_EQ(test::FloatAt(out, test::MapElement(FTrack, 256, 1)),
              static_cast<float>(37) / 65535.0f);  // top row, column 1
}

// A real POV-Ray 16-bit render: each float is v / 65535 for the 16-bit height v, which the
// other tool's red/green Targa of the same render holds as red x 256 + green.
TEST_F(InjectCommand, APovRayRenderInjectsItsSixteenBitHeights)
{
    const fs::path data = test::SharedTestData();
    if (data.empty())
        GTEST_SKIP() << "no shared test data beside the checkout";
    const auto r =
        Cli({"inject", Path("p.MVAproject"), (data / "povray" / "hf_terrain_16.png").string(), "-o", Path("out")});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const Bytes out = test::ReadFileBytes(FDir / "out");
    const Bytes reference = test::ReadFileBytes(data / "povray" / "hf_terrain_rg16.tga");
    // Steps of 16 run from 0 to 256 with both edges included, so 17 x 17 = 289 pixels are
    // compared.
    for (int row = 0; row < 257; row += 16)
        for (int column = 0; column < 257; column += 16) {
            // The Targa header takes 18 bytes and each pixel 3, in the order blue, green, red. Row
            // 16, column 32 is pixel 4144, so it starts at 18 + 3 x 4144 = 12450.
            const std::size_t at = 18 + 3 * (static_cast<std::size_t>(row) * 257 + column);  // stored top-down
            const unsigned v = reference[at + 2] * 256u + reference[at + 1];
            EXPECT_EQ(test::FloatAt(out, test::MapElement(FTrack, 256 - row, column)),
                      static_cast<float>(v) / 65535.0f);
        }
}

TEST_F(InjectCommand, RefusalsWriteNothing)
{
    test::TgaWriter small;
    small.Size(256, 256).Fill(256 * 256 * 3, 1);
    small.WriteTo(FDir / "small.tga");
    test::TgaWriter tall;
    // The width is right here, so a check of the width alone would let this picture through.
    tall.Size(257, 258).Fill(257 * 258 * 3, 1);
    tall.WriteTo(FDir / "tall.tga");
    // Forty zero bytes read as a Targa header with a size of 0 x 0, so the refusal is the one for
    // a wrong size.
    test::WriteFileBytes(FDir / "bad.tga", Bytes(40, 0));
    test::ProjectBuilder noMaps;
    noMaps.Header().Level("none");
    noMaps.WriteTo(FDir / "none.MVAproject");
    test::WriteFileBytes(FDir / "existing", Bytes{9, 9});

    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string wrongSize = "loamgraft-cli: The displacement map isn't 257x257.\n";
    const Case cases[] = {
        {{Path("p.MVAproject"), Path("small.tga")}, wrongSize},
        {{Path("p.MVAproject"), Path("tall.tga")}, wrongSize},
        {{Path("p.MVAproject"), Path("bad.tga")}, wrongSize},
        {{Path("p.MVAproject"), Path("missing.tga")}, "loamgraft-cli: Cannot open file " + Path("missing.tga") + "\n"},
        {{Path("none.MVAproject"), Path("map.tga")},
         "loamgraft-cli: Couldn't find the Track Displacement map in the Project\n"},
        {{Path("none.MVAproject"), Path("map.tga"), "--perimeter"},
         "loamgraft-cli: Couldn't find the Track Displacement map in the Project\n"},
        {{Path("missing.MVAproject"), Path("map.tga")},
         "loamgraft-cli: Cannot open file " + Path("missing.MVAproject") + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        // Each refusal is tried with an output that does not exist, which must not appear, and
        // with one that does, which must keep its two bytes.
        for (const std::string output : {"out", "existing"}) {
            std::vector<std::string> args{"inject"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            args.insert(args.end(), {"-o", Path(output)});
            const auto r = Cli(args);
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_FALSE(fs::exists(FDir / "out"));
        EXPECT_EQ(test::ReadFileBytes(FDir / "existing"), (Bytes{9, 9}));
    }
}

TEST_F(InjectCommand, AProjectWithAFaultIsStillInjectedWithAWarning)
{
    test::ProjectBuilder b;
    b.Header().Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    // The Land block lies behind the faulty Skybox, so its map has to be found in spite of the
    // fault.
    const std::size_t map = b.Offset() + 2 + 8 + 8;
    b.Land([](int, int) { return 0.0f; });
    b.WriteTo(FDir / "f.MVAproject");
    const auto r = Cli({"inject", Path("f.MVAproject"), Path("map.tga"), "-o", Path("f.MVAproject")});
    ASSERT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "loamgraft-cli: warning: the project loaded with a fault: Bad string length at: 29\n");
    // Saved over the project itself.
    const auto p = PixelAt(256, 0);
    EXPECT_EQ(test::FloatAt(test::ReadFileBytes(FDir / "f.MVAproject"), map),
              static_cast<float>(p[1] + 256 * p[2]) / 65535.0f);
}

// A save whose new content is in place but whose folder's flush failed happened: exit 0, and a
// warning that a power cut may still undo it. Run in process, where the disk's fault is played.
TEST_F(InjectCommand, AFolderFlushThatFailsIsAWarningOfASaveThatHappened)
{
    // This replaces a service inside the test's own process, so it has to stay in scope until
    // RunCli has returned.
    const ServicesScope failingDisk([](Services& s) { s.flushFolder = [](const std::string&) { return false; }; });
    const std::string out = Path("out.MVAproject");
    testing::internal::CaptureStderr();
    const int status = cli::RunCli({"loamgraft-cli", "inject", Path("p.MVAproject"), Path("map.tga"), "-o", out});
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err, "loamgraft-cli: warning: " + out +
                       " was saved, but the system could not flush its folder to the disk: a power cut now may "
                       "still undo the save.\n");
    // The new content has to be in place although the flush failed, so the saved file cannot equal
    // the project it was made from.
    EXPECT_NE(test::ReadFileBytes(out), FOriginal);
}

}  // namespace
}  // namespace loamgraft
