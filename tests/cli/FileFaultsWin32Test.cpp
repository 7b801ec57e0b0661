// The faults of files that Windows has, end to end: an input another program holds open (as the
// track editor keeps the project it has loaded) is reported at once as one that cannot be
// opened, never waited for; an output that is held open, has the read-only attribute or lies in
// a missing folder is refused with "Cannot create file NAME" (for one held open, once it has
// been tried again for a moment, with the reason) and left as it was, with no temporary file
// beside it.

#include "platform/bytes/Errors.h"

#include "CliRunner.h"
#include "HeldFile.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <optional>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;
using test::HeldFile;
using test::Utf8;

class FileFaultsOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ProjectBuilder b;
        b.Header().Level("Held open");
        b.Land([](int r, int c) { return static_cast<float>(r + c) / 512.0f; });
        b.WriteTo(FDir / "p.MVAproject");

        test::TgaWriter tga;
        tga.Size(257, 257).PixelDepth(24);
        for (int i = 0; i < 257 * 257; ++i)
            tga.U8(0x10).U8(0x20).U8(0x30);
        tga.WriteTo(FDir / "map.tga");

        test::WritePng(FDir / "map.png", 257, 257, test::PngKind::Grey, 16,
                       std::vector<std::uint16_t>(257 * 257, 4321));
    }

    std::string Path(const std::string& name) const { return Utf8(FDir / name); }

    test::TempDir FDir;
};

// Held by another program, each input fails as an input that cannot be opened does, within the
// deadline of a test's process; let go, it works again.
TEST_F(FileFaultsOnWindows, AnInputAnotherProgramHoldsIsReportedAtOnce)
{
    struct Case {
        std::vector<std::string> args;
        std::string held;
        std::string err;  // after "loamgraft-cli: "
    };
    const std::string cannotOpen = "Cannot open file " + Path("p.MVAproject");
    const Case cases[] = {
        {{"info", Path("p.MVAproject")}, "p.MVAproject", cannotOpen},
        {{"extract", Path("p.MVAproject")}, "p.MVAproject", cannotOpen},
        {{"inject", Path("p.MVAproject"), Path("map.tga")}, "p.MVAproject", cannotOpen},
        // A map that cannot be opened is named as such by every command.
        {{"inject", Path("p.MVAproject"), Path("map.tga")}, "map.tga", "Cannot open file " + Path("map.tga")},
        {{"decode", Path("map.tga")}, "map.tga", "Cannot open file " + Path("map.tga")},
        // heightmap reads height fields only, and names one it cannot open as such.
        {{"heightmap", Path("map.png")}, "map.png", "Cannot open file " + Path("map.png")},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] != "info")
            args.insert(args.end(), {"-o", Path("out")});
        for (const HeldFile::Sharing sharing : {HeldFile::Sharing::Readers, HeldFile::Sharing::Nobody}) {
            SCOPED_TRACE(testing::Message()
                         << c.args[0] << " with " << c.held << " held, "
                         << (sharing == HeldFile::Sharing::Readers ? "others may read" : "nobody else may open it"));
            {
                const HeldFile held(FDir / c.held, sharing);
                const auto r = Cli(args);
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, "loamgraft-cli: " + c.err + "\n");
                EXPECT_FALSE(fs::exists(FDir / "out"));
            }
            const auto r = Cli(args);
            EXPECT_EQ(r.exitCode, 0) << r.err;
            fs::remove(FDir / "out");
        }
    }
}

// Each command's output refused, the old file as it was and nothing beside it.
TEST_F(FileFaultsOnWindows, AnOutputWindowsRefusesIsLeftAsItWas)
{
    struct Case {
        const char* name;
        std::optional<HeldFile::Sharing> held;
        bool readOnly;
        std::string output;       // in the folder
        std::string reason;       // after the name
        bool notUnicode = false;  // refused as a word of the command line, before any work
    };
    const std::string held = std::string(": ") + kHeldByAnotherProgram;
    const Case cases[] = {
        {"held, others may read", HeldFile::Sharing::Readers, false, "old", held},
        {"held, nobody else may open it", HeldFile::Sharing::Nobody, false, "old", held},
        // It could be written in place, but never replaced: the move over it fails.
        {"held, others may read and write", HeldFile::Sharing::ReadersAndWriters, false, "old", held},
        {"read-only attribute", std::nullopt, true, "old", ""},
        {"in a missing folder", std::nullopt, false, "missing\\old", ""},
        // Windows allows a surrogate without its partner in a name; with U+FFFD in its place the
        // name would be another file's, which the save would create.
        {"a name with a lone surrogate", std::nullopt, false, "old\xED\xA0\x80", "", true},
    };
    const std::vector<std::string> commands[] = {
        {"inject", Path("p.MVAproject"), Path("map.png")},
        {"extract", Path("p.MVAproject")},
        {"decode", Path("map.tga")},
        {"heightmap", Path("map.png")},
    };
    const Bytes old{1, 2, 3};
    for (const Case& c : cases) {
        for (const auto& command : commands) {
            SCOPED_TRACE(testing::Message() << command[0] << ", " << c.name);
            test::TempDir out;
            test::WriteFileBytes(out / "old", old);
            if (c.readOnly) {
                ASSERT_TRUE(SetFileAttributesW((out / "old").c_str(), FILE_ATTRIBUTE_READONLY));
            }
            std::optional<HeldFile> holder;
            if (c.held)
                holder.emplace(out / "old", *c.held);
            const std::string output = Utf8(out.Path()) + "\\" + c.output;
            std::vector<std::string> args = command;
            args.insert(args.end(), {"-o", output});
            const auto r = Cli(args);
            holder.reset();
            SetFileAttributesW((out / "old").c_str(), FILE_ATTRIBUTE_NORMAL);
            if (c.notUnicode) {
                EXPECT_EQ(r.exitCode, 2);
                EXPECT_EQ(r.err, "loamgraft-cli: argument " + std::to_string(args.size()) +
                                     " is not valid Unicode text (it holds a lone surrogate)\n");
            } else {
                EXPECT_EQ(r.exitCode, 1);
                EXPECT_EQ(r.err, "loamgraft-cli: Cannot create file " + output + c.reason + "\n");
            }
            EXPECT_EQ(test::ReadFileBytes(out / "old"), old);
            EXPECT_EQ(out.Entries(), std::vector<std::string>{"old"});
        }
    }
}

}  // namespace
}  // namespace loamgraft
