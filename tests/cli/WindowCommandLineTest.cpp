// The window's command line takes the height-field options of inject, read by the same code;
// and the inject command line the window shows writes what the window's map writes.

#include "cli/WindowCommandLine.h"

#include "project/MVAPrjFile.h"
#include "project/PreparedMap.h"

#include "CliRunner.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace loamgraft {
namespace {

using test::Bytes;

TEST(WindowCommandLine, TakesTheOptionsOfInjectAndSaysWhatItDoesNotUnderstand)
{
    struct Case {
        std::vector<std::string> arguments;
        std::vector<std::string> files;
        // The whole expected text, line feed included; empty when the arguments are understood.
        std::string complaints;
    };
    // The rows cover options after and before the files, values given as a separate word or after
    // "=", and "--", after which "-odd.tga" is a file although it starts with a dash.
    const Case cases[] = {
        {{"P.MVAproject", "M.tif", "--flip", "--rotate", "90", "--range=0:800"}, {"P.MVAproject", "M.tif"}, ""},
        {{"--crop", "512,0,1025", "P.MVAproject", "terrain.tif"}, {"P.MVAproject", "terrain.tif"}, ""},
        {{"--", "-odd.tga"}, {"-odd.tga"}, ""},
        {{}, {}, ""},
        {{"--frobnicate"}, {}, "loamgraft: unknown option --frobnicate\n"},
        {{"a", "b", "c"}, {"a", "b", "c"}, "loamgraft: at most a project and a height map may be named\n"},
        {{"P", "--rotate", "45"}, {}, "loamgraft: --rotate takes 90, 180 or 270, degrees clockwise\n"},
        {{"P", "--range=5:1"}, {}, "loamgraft: --range LOW:HIGH needs LOW below HIGH\n"},
        {{"P", "--filter", "lanczos"}, {}, "loamgraft: --filter: lanczos not in {box,linear,cubic}\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const cli::WindowCommandLine line = cli::ParseWindowCommandLine(c.arguments);
        EXPECT_EQ(line.complaints, c.complaints);
        // A row with a complaint and no files leaves the file list unchecked: for "P --rotate 45"
        // only the message counts. The row of three names checks both, since all three stay listed
        // beside the complaint.
        if (c.complaints.empty() || !c.files.empty()) {
            EXPECT_EQ(line.files, c.files);
        }
    }
    // The table compares only files and complaints, so this parse checks that the values arrive in
    // the options. The lower bound is negative and fractional, and --mirror is left out to show
    // that --flip does not set it.
    const cli::WindowCommandLine line =
        cli::ParseWindowCommandLine({"P", "M", "--flip", "--rotate", "90", "--range=-20.5:1500", "--filter", "box"});
    EXPECT_TRUE(line.heightField.fit.flip);
    EXPECT_FALSE(line.heightField.fit.mirror);
    EXPECT_EQ(line.heightField.fit.rotation, 90);
    EXPECT_EQ(line.heightField.fit.filter, FitFilter::Box);
    EXPECT_EQ(line.heightField.range, (RangeRule{RangeRule::Kind::Between, -20.5, 1500}));
    // Every option of the window is one inject takes.
    for (const char* option : {"--raw-size", "--raw-type", "--byte-order", "--range", "--filter", "--crop", "--stretch",
                               "--flip", "--mirror", "--rotate"})
        EXPECT_NE(cli::WindowOptionsHelp().find(option), std::string::npos) << option;
}

// The command line the window shows, run, writes the bytes the window's map writes with those
// options: every option that differs from the default is on it, numbers to the last bit.
TEST(WindowCommandLine, TheInjectCommandLineWritesWhatTheMapWrites)
{
    test::TempDir dir;
    const std::string project = (dir / "p.MVAproject").string(), field = (dir / "wide.png").string();
    test::WriteFileBytes(project, test::TypicalProject().Data());
    std::vector<std::uint16_t> samples;
    // Every sample fits 16 bits, so the cast never wraps: the largest is 399 * 97 + 299 * 61 =
    // 56942. Columns and rows rise by different steps, so a turned or mirrored picture gives other
    // samples.
    for (int i = 0; i < 400 * 300; ++i)
        samples.push_back(static_cast<std::uint16_t>((i % 400) * 97 + (i / 400) * 61));
    test::WritePng(field, 400, 300, test::PngKind::Grey, 16, samples);

    cli::HeightFieldOptions crop;
    // The picture is 400 x 300, not square: two of the option sets cut a square from it, the third
    // stretches it.
    crop.fit.crop = CentredSquare(400, 300);
    cli::HeightFieldOptions all = crop;
    all.fit.flip = all.fit.mirror = true;
    all.fit.rotation = 270;
    all.fit.filter = FitFilter::Linear;
    // Neither bound has an exact binary form, so a command line that printed them with too few
    // digits would be read back as different numbers.
    all.range = {RangeRule::Kind::Between, 1000.1, 30000.7};
    cli::HeightFieldOptions stretched;
    stretched.fit.stretch = true;
    stretched.range.kind = RangeRule::Kind::Stretch;
    for (const auto& [options, perimeter] :
         {std::pair{crop, false}, std::pair{all, true}, std::pair{stretched, false}}) {
        const std::string output = (dir / "out.MVAproject").string();
        const std::string line = cli::InjectCommandLine(project, field, output, options, perimeter);
        SCOPED_TRACE(line);
        // Words are split at white space and quotes are not interpreted, so the paths used here
        // must contain no blanks. Quoting is checked by the last expectation instead.
        std::istringstream words(line);
        std::vector<std::string> arguments;
        for (std::string word; words >> word;)
            arguments.push_back(word);
        // Guards the erase below, which needs at least one element.
        ASSERT_GE(arguments.size(), 2u);
        arguments.erase(arguments.begin());  // the program, which the runner names
        const auto r = test::Cli(arguments);
        ASSERT_EQ(r.exitCode, 0) << r.err;

        Bytes expected = test::ReadFileBytes(project);
        std::unique_ptr<PreparedMap> map = PreparedMap::ReadFile(field);
        // The same options go straight to the map's field, without passing through text, before
        // the map is injected.
        map->Field().SetOptions({options.range, options.fit});
        TMVAProject reader(project);
        const std::string copy = (dir / "window.MVAproject").string();
        // The flag is negated here while InjectCommandLine takes it as it is: the set with
        // perimeter true passes false. The result goes to its own file, so the project stays the
        // unchanged input of every pass.
        ASSERT_TRUE(reader.InjectAndSave(copy, *map, true, !perimeter));
        EXPECT_EQ(test::ReadFileBytes(output), test::ReadFileBytes(copy));
    }
    // Only the argument with a blank is quoted, and default options add nothing to the line.
    EXPECT_EQ(cli::InjectCommandLine("my track.MVAproject", "a.png", "out.MVAproject", {}, false),
              "loamgraft-cli inject \"my track.MVAproject\" a.png -o out.MVAproject");
}

}  // namespace
}  // namespace loamgraft
