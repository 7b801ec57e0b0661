// The command line run inside the test's own process, as the fuzzers run it: standard input and
// output in memory, files where they are named, and the process's own streams untouched.

#include "cli/Cli.h"

#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>

namespace loamgraft {
namespace {

using test::Bytes;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST(CliInMemory, ReadsStandardInputFromMemory)
{
    const cli::CliRun run =
        cli::RunCliInMemory({"loamgraft-cli", "info", "-"}, Text(test::TypicalProject("Kept In Memory").Data()));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("Kept In Memory"), std::string::npos) << run.out;
}

TEST(CliInMemory, WritesStandardOutputToMemoryAsAFileWouldHoldIt)
{
    test::TempDir dir;
    const Bytes tga = test::TgaWriter().Size(3, 2).Fill(18, 0x40).Build();
    test::WriteFileBytes(dir / "map.tga", tga);
    const std::string bmp = test::Utf8(dir / "map.bmp");
    const cli::CliRun toFile = cli::RunCliInMemory({"loamgraft-cli", "decode", test::Utf8(dir / "map.tga"), "-o", bmp});
    ASSERT_EQ(toFile.status, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");

    const cli::CliRun toMemory = cli::RunCliInMemory({"loamgraft-cli", "decode", "-", "-o", "-"}, Text(tga));
    ASSERT_EQ(toMemory.status, 0) << toMemory.err;
    EXPECT_EQ(toMemory.out, Text(test::ReadFileBytes(dir / "map.bmp")));
}

TEST(CliInMemory, GivesTheStatusAndMessagesOfEveryKindOfEnd)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out;  // found in standard output
        const char* err;  // found in standard error
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage", ""},
        {{"--version"}, 0, "loamgraft-cli", ""},
        {{"info", "--no-such-option", "x"}, 2, "", "--no-such-option"},
        {{"decode", "-", "-o", "-"}, 1, "", "loamgraft-cli: "},  // nothing on standard input
    };
    std::ostringstream ownOut;
    std::streambuf* const before = std::cout.rdbuf(ownOut.rdbuf());
    for (const Case& c : cases) {
        std::vector<std::string> args{"loamgraft-cli"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const cli::CliRun run = cli::RunCliInMemory(args);
        EXPECT_EQ(run.status, c.status) << c.args[0] << run.err;
        EXPECT_NE(run.out.find(c.out), std::string::npos) << c.args[0] << ": " << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << c.args[0] << ": " << run.err;
    }
    // The process's own stream is given back as it was, and nothing reached it.
    EXPECT_EQ(std::cout.rdbuf(before), ownOut.rdbuf());
    EXPECT_EQ(ownOut.str(), "");
}

}  // namespace
}  // namespace loamgraft
