/*
 * Runs the info command on small project files and checks the JSON, the summary for people, the
 * warnings and the messages. The tests lay a file down in a temporary folder, mostly block by
 * block with ProjectBuilder, run the command through Cli and look at the exit code and the two
 * streams it hands back. JSON is parsed and compared value by value, while the summary is searched
 * for pieces of text. A project that loads with a fault still ends with status 0.
 */
#include "BmpBuilder.h"
#include "CliRunner.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

using test::Bytes;
using test::Cli;
using test::ProjectBuilder;

// The filler bytes and texts differ from block to block, so a value under the wrong key shows up.
TEST(InfoCommand, JsonHoldsExactlyTheProjectFields)
{
    test::TempDir dir;
    const auto path = (dir / "p.MVAproject").string();
    ProjectBuilder b;
    b.Header("HDR\x01\x02\x03\x04\x05");
    // Project text is in Windows-1252 and JSON in UTF-8: 0xE9 becomes C3 A9, and 0x80, the euro
    // sign, becomes E2 82 AC. In Latin-1 0x80 would be a control character.
    b.Level("Caf\xE9 \x80", "one", "two", "three", "five");
    b.Skybox("sky").Freeride("free").Race("race");
    b.Track(Bytes(3, 9));
    // A negative height marks a bitmap stored top row first; the JSON gives 5, without the sign.
    b.Texture(test::BmpBuilder().Size(6, -5).Bits(4).Build());
    b.Region().StaticLibrary(7);
    b.WriteTo(path);

    const auto r = Cli({"info", "--json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // ordered_json keeps the keys as they come in the text, so their order is checked too.
    const auto j = nlohmann::ordered_json::parse(r.out);
    std::vector<std::string> keys;
    for (const auto& [key, value] : j.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"path", "header", "seen_blocks", "error_code", "error_text", "level",
                                              "skybox", "freeride", "race", "track", "texture", "region",
                                              "static_library", "track_map_offset", "perimeter_map_offset"}));
    EXPECT_EQ(j["path"], path);
    EXPECT_EQ(j["header"], "4844520102030405");
    // In binary this is 01 0111 1111: bits 0 to 6 and bit 8 set, bits 7 and 9 clear.
    EXPECT_EQ(j["seen_blocks"], 0x17F);  // all but Land and Static
    EXPECT_EQ(j["error_code"], 0);
    EXPECT_EQ(j["error_text"], "");
    EXPECT_EQ(j["level"]["head"], "a1a1a1a1a1a1a1a1a1a1a1a1");
    EXPECT_EQ(j["level"]["name"], "Caf\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(j["level"]["text1"], "one");
    EXPECT_EQ(j["level"]["text5"], "five");
    EXPECT_EQ(j["level"]["tail"], "a3a3a3a3a3");
    EXPECT_EQ(j["skybox"]["text"], "sky");
    EXPECT_EQ(j["freeride"]["head"], "c1c1c1c1");
    EXPECT_EQ(j["race"]["tail"], "d2d2d2d2d2d2d2d2");
    // Four filler bytes, then the data length 3 in little-endian order.
    EXPECT_EQ(j["track"]["head"], "e1e1e1e103000000");
    EXPECT_EQ(j["track"]["data_length"], 3);
    EXPECT_EQ(j["texture"]["bitmap"], (nlohmann::ordered_json{{"width", 6}, {"height", 5}, {"bits_per_pixel", 4}}));
    EXPECT_EQ(j["texture"]["tail"], "f2f2f2f2");
    EXPECT_EQ(j["region"], "61616161616161616161616161616161");
    // Eight filler bytes, the count 7 in little-endian order, then four more filler bytes.
    EXPECT_EQ(j["static_library"],
              "818181818181818107000000"
              "82828282");
    EXPECT_TRUE(j["track_map_offset"].is_null());      // no Land block
    EXPECT_TRUE(j["perimeter_map_offset"].is_null());  // a library, but no static block
}

TEST(InfoCommand, MapOffsetsAreWhereTheInjectionWouldWrite)
{
    test::TempDir dir;
    const auto path = (dir / "p").string();
    ProjectBuilder b;
    b.Header().Level("x");
    // Offset() gives the end of what is built so far, so it must be read before Land is added. The
    // first float follows 2 + 8 + 8 = 18 bytes later.
    const std::size_t track = b.Offset() + 2 + 8 + 8;
    b.Land([](int, int) { return 0.0f; });
    b.StaticLibrary(1);
    // The one object takes 48 + 1 + 4 + 10 = 63 bytes, 4 being the length of its name, "tree". The
    // map thus starts 2 + 10 + 8 + 63 + 6 + 8 = 97 bytes into the block.
    const std::size_t perimeter = b.Offset() + 2 + 10 + 8 + (48 + 1 + 4 + 10) + 6 + 8;
    b.Static({{"tree"}}, [](int, int) { return 0.0f; });
    b.WriteTo(path);
    const auto j = nlohmann::json::parse(Cli({"info", "--json", path}).out);
    EXPECT_EQ(j["track_map_offset"], track);
    EXPECT_EQ(j["perimeter_map_offset"], perimeter);
    // Bits 0, 7, 8 and 9, for Level, Land, StaticLibrary and Static.
    EXPECT_EQ(j["seen_blocks"], 0x381);  // as loaded, before the map searches
    const auto summary = Cli({"info", path}).out;
    EXPECT_NE(summary.find("Track map:     at offset " + std::to_string(track)), std::string::npos) << summary;
}

TEST(InfoCommand, JsonOfAnEmptyProjectHasNullsAndZeros)
{
    test::TempDir dir;
    const auto path = (dir / "e").string();
    test::WriteFileBytes(path, Bytes{1, 2});
    const auto r = Cli({"info", "--json", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    // The file has only 2 of the header's 8 bytes; the others read as zero.
    EXPECT_EQ(j["header"], "0102000000000000");
    EXPECT_EQ(j["seen_blocks"], 0);
    EXPECT_TRUE(j["texture"]["bitmap"].is_null());
    EXPECT_EQ(j["track"]["data_length"], 0);
    EXPECT_EQ(j["level"]["name"], "");
}

TEST(InfoCommand, AFaultIsReportedInJsonAndSummary)
{
    test::TempDir dir;
    const auto path = (dir / "f").string();
    ProjectBuilder b;
    // The text's length byte, 255, is what the loader refuses. It stands at offset 8 + 2 + 10 + 8
    // = 28, after header, tag and filler, and the fault gives the position just behind it, 29.
    b.Header().Tag("CMVASkybox").Fill(8).U8(255).Fill(60);
    b.WriteTo(path);
    const auto j = nlohmann::json::parse(Cli({"info", "--json", path}).out);
    EXPECT_EQ(j["error_code"], -2);
    EXPECT_EQ(j["error_text"], "Bad string length at: 29");
    const auto r = Cli({"info", path});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_NE(r.out.find("Load fault:    Bad string length at: 29"), std::string::npos) << r.out;
}

TEST(InfoCommand, SummaryNamesTheLevelBlocksAndTexture)
{
    test::TempDir dir;
    const auto path = (dir / "t").string();
    test::TypicalProject("Quarry Run").WriteTo(path);
    const auto r = Cli({"info", path});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("Level name:    \"Quarry Run\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(10 of 10)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Texture:       8 x 8, 24 bits a pixel"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Load fault:    none"), std::string::npos) << r.out;
}

// A file with no block of a project at all (a picture renamed) is still summed up, with exit
// status 0, and a warning on stderr says it is no track project; a file with blocks gets none,
// also in JSON.
TEST(InfoCommand, WarnsOfAFileWithoutABlockOfAProject)
{
    test::TempDir dir;
    const auto picture = (dir / "x.MVAproject").string();
    test::WriteFileBytes(picture, Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    const auto typical = (dir / "t.MVAproject").string();
    test::TypicalProject("Quarry Run").WriteTo(typical);
    struct Case {
        std::string path;
        bool json;
        bool warned;
    };
    for (const Case& c : {Case{picture, false, true}, Case{picture, true, true}, Case{typical, false, false},
                          Case{typical, true, false}}) {
        SCOPED_TRACE(c.path + (c.json ? " --json" : ""));
        const auto r = c.json ? Cli({"info", "--json", c.path}) : Cli({"info", c.path});
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_FALSE(r.out.empty());
        EXPECT_EQ(r.err, c.warned ? "loamgraft-cli: warning: " + c.path +
                                        " holds no block of a track project: it is not a track project\n"
                                  : "");
    }
}

TEST(InfoCommand, FailuresAndUsage)
{
    test::TempDir dir;
    const auto broken = (dir / "broken").string();
    ProjectBuilder b;
    // A bitmap file starts with the letters BM, so BX breaks the texture, which ends the command
    // with status 1.
    b.Header().Tag("CMVATexture").Fill(12).Raw("BX");
    b.WriteTo(broken);

    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string err;
    };
    const Case cases[] = {
        {{"info", "/nonexistent/p.MVAproject"}, 1, "loamgraft-cli: Cannot open file /nonexistent/p.MVAproject\n"},
        {{"info", broken}, 1, "loamgraft-cli: Bitmap image is not valid\n"},
        {{"info"}, 2, ""},
        {{}, 2, ""},
        {{"frobnicate"}, 2, ""},
        {{"info", "--bogus", broken}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args.back());
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // An empty err leaves the wording open, but the message must still begin with the
        // program's name: rfind from position 0 can match only there.
        if (!c.err.empty())
            EXPECT_EQ(r.err, c.err);
        else
            EXPECT_EQ(r.err.rfind("loamgraft-cli: ", 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(InfoCommand, HelpAndVersionSucceed)
{
    const auto help = Cli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("info"), std::string::npos);
    const auto infoHelp = Cli({"info", "--help"});
    EXPECT_EQ(infoHelp.exitCode, 0);
    EXPECT_NE(infoHelp.out.find("--json"), std::string::npos);
    const auto version = Cli({"--version"});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out.rfind("loamgraft-cli ", 0), 0u);
    // Whose it is and under which licence, as LICENSE says; one line feed at the end.
    EXPECT_NE(version.out.find("\nCopyright (c) "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find(" The Loamgraft developers\n"), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("MIT License"), std::string::npos) << version.out;
    // The search starts at the last but one character, so it finds only a doubled line feed at the
    // very end, not a blank line further up.
    EXPECT_EQ(version.out.find("\n\n", version.out.size() - 2), std::string::npos) << version.out;
}

}  // namespace
}  // namespace loamgraft
