// File names in any script, as Explorer shows them (a user folder such as C:\Users\José is
// common): the arguments reach the program whole, the files open and are written, and the
// messages carry the names as they were typed. On Windows this is the UTF-16 entry point and
// the program's UTF-8 code page at work.

#include "CliRunner.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Cli;

std::string Utf8(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

TEST(FileNames, LettersOfAnyScriptWorkInEveryCommand)
{
    test::TempDir dir;
    const fs::path folder = dir.Path() / fs::path(u8"Trasa łódź José");
    fs::create_directory(folder);
    const fs::path project = folder / fs::path(u8"tor Жук.MVAproject");
    test::ProjectBuilder b;
    b.Header().Level("Names");
    b.Land([](int, int) { return 0.25f; });
    b.WriteTo(project);
    const fs::path map = folder / fs::path(u8"výška 高さ.tga");
    test::TgaWriter tga;
    tga.Size(257, 257).PixelDepth(24);
    for (int i = 0; i < 257 * 257; ++i)
        tga.U8(0x40).U8(0x80).U8(0x20);
    tga.WriteTo(map);

    const fs::path injected = folder / fs::path(u8"nový €.MVAproject");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        fs::path written;
    };
    const Case cases[] = {
        {"info", {"info", Utf8(project)}, {}},
        {"inject", {"inject", Utf8(project), Utf8(map), "-o", Utf8(injected)}, injected},
        {"extract", {"extract", Utf8(injected), "-o", Utf8(folder / fs::path(u8"mapa č.tga"))},
         folder / fs::path(u8"mapa č.tga")},
        {"decode", {"decode", Utf8(map), "-o", Utf8(folder / fs::path(u8"obraz ß.bmp"))},
         folder / fs::path(u8"obraz ß.bmp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        if (!c.written.empty()) {
            EXPECT_TRUE(fs::exists(c.written));
        }
    }
    const fs::path missing = folder / fs::path(u8"chybí ž.MVAproject");
    const auto r = Cli({"info", Utf8(missing)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "loamgraft-cli: Cannot open file " + Utf8(missing) + "\n");
}

}  // namespace
}  // namespace loamgraft
