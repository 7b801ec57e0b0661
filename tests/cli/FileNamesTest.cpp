// File names in any script, as Explorer shows them (a user folder such as C:\Users\José is
// common): the arguments reach the program whole, the files open and are written, and the
// messages carry the names as they were typed. Every command runs twice: as the program, and in
// this test's own process. On Windows the program takes its arguments as UTF-16 and has the
// UTF-8 code page of its manifest; this test program has neither, so there the names reach the
// system whole only through the file helper's own UTF-16 calls.

#include "cli/Cli.h"
#include "platform/bytes/ScopeExit.h"

#include "CliRunner.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Cli;
using test::Utf8;

// Runs the command line in this process, as the program's entry would, and catches what it prints.
test::ProcessResult RunHere(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    std::streambuf* const oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf* const oldErr = std::cerr.rdbuf(err.rdbuf());
    const ScopeExit restore([&] {
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    });
    std::vector<std::string> argv{"loamgraft-cli"};
    argv.insert(argv.end(), args.begin(), args.end());
    test::ProcessResult result;
    result.exitCode = cli::RunCli(argv);
    result.out = out.str();
    result.err = err.str();
    return result;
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
    const fs::path png = folder / fs::path(u8"pole Ωmega.png");
    test::WritePng(png, 257, 257, test::PngKind::Grey, 16, std::vector<std::uint16_t>(257 * 257, 12345));

    const fs::path injected = folder / fs::path(u8"nový €.MVAproject");
    const fs::path extracted = folder / fs::path(u8"mapa č.tga");
    const fs::path decoded = folder / fs::path(u8"obraz ß.bmp");
    const fs::path converted = folder / fs::path(u8"výška ü.tga");
    const fs::path missing = folder / fs::path(u8"chybí ž.MVAproject");
    struct Case {
        const char* what;
        std::vector<std::string> args;
        fs::path written;
    };
    const Case cases[] = {
        {"info", {"info", Utf8(project)}, {}},
        {"inject", {"inject", Utf8(project), Utf8(map), "-o", Utf8(injected)}, injected},
        {"inject over the project itself", {"inject", Utf8(injected), Utf8(png), "-o", Utf8(injected)}, injected},
        {"extract", {"extract", Utf8(injected), "-o", Utf8(extracted)}, extracted},
        {"decode", {"decode", Utf8(map), "-o", Utf8(decoded)}, decoded},
        {"heightmap", {"heightmap", Utf8(png), "-o", Utf8(converted)}, converted},
    };
    for (const bool here : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << (here ? ", in this process" : ", as the program"));
            if (!c.written.empty() && c.written != injected)
                fs::remove(c.written);
            const test::ProcessResult r = here ? RunHere(c.args) : Cli(c.args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            if (!c.written.empty()) {
                EXPECT_TRUE(fs::exists(c.written));
            }
        }
        // Nothing beside the files named: no temporary file, no file under a mangled name.
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 7);
        const test::ProcessResult r = here ? RunHere({"info", Utf8(missing)}) : Cli({"info", Utf8(missing)});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "loamgraft-cli: Cannot open file " + Utf8(missing) + "\n");
    }
}

// A name may be as long as the system takes one (255 characters); the save's temporary file
// beside it must not be longer. One character more is refused, and the message says why.
TEST(FileNames, ANameAsLongAsTheSystemTakesIsSavedAndALongerOneIsRefused)
{
    test::TempDir dir;
    test::ProjectBuilder b;
    b.Header().Level("Long");
    b.Land([](int, int) { return 0.5f; });
    b.WriteTo(dir / "p.MVAproject");
    test::TgaWriter tga;
    tga.Size(257, 257).PixelDepth(24);
    for (int i = 0; i < 257 * 257; ++i)
        tga.U8(0x10).U8(0x20).U8(0x30);
    tga.WriteTo(dir / "map.tga");
    const std::vector<std::string> inject = {"inject", Utf8(dir / "p.MVAproject"), Utf8(dir / "map.tga"), "-o"};
    std::vector<std::string> args = inject;
    args.push_back(Utf8(dir / "short"));
    ASSERT_EQ(Cli(args).exitCode, 0);
    const test::Bytes injected = test::ReadFileBytes(dir / "short");
    fs::remove(dir / "short");
    struct Case {
        std::size_t length;
        bool saved;
    };
    for (const Case c : {Case{240, true}, Case{255, true}, Case{256, false}}) {
        SCOPED_TRACE(testing::Message() << "a name of " << c.length << " characters");
        const std::string name(c.length, 'n');
        const std::string output = Utf8(dir / name);
        if (c.saved)
            test::WriteFileBytes(dir / name, {1, 2, 3});
        args = inject;
        args.push_back(output);
        const test::ProcessResult r = Cli(args);
        if (c.saved) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(test::ReadFileBytes(dir / name), injected);
            fs::remove(dir / name);
        } else {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_EQ(r.err, "loamgraft-cli: Cannot create file " + output + ": the name is too long\n");
        }
        EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"map.tga", "p.MVAproject"}));
    }
}

}  // namespace
}  // namespace loamgraft
