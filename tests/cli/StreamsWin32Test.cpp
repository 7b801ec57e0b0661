// Inputs and outputs that are not regular files on Windows, end to end: every command's output
// written to standard output (through a pipe, byte for byte, no carriage return added before a
// line feed) and to the devices Windows names itself (NUL, in every way of writing it), and
// every input given through standard input, each against what the same command gives with
// regular files. Windows has no FIFOs, device nodes or descriptors beyond the standard ones.

#include "StreamInputs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::BytesOf;
using test::Cli;
using test::Expand;
using test::kWritingCommands;
using test::Utf8;

// A file name as JSON text carries it: backslashes doubled.
std::string JsonText(const std::string& name)
{
    std::string text;
    for (const char c : name) {
        if (c == '\\')
            text += '\\';
        text += c;
    }
    return text;
}

class StreamsOnWindows : public test::StreamInputs {};

// Standard output gets exactly the bytes a regular file would; the devices take them and stay
// devices: nothing is made in the folder that names one.
TEST_F(StreamsOnWindows, OutputsThatAreNoRegularFilesGetTheBytesAndStayWhatTheyWere)
{
    struct Case {
        const char* name;
        std::string output;  // "{dir}" stands for an empty folder of the case's own
    };
    const Case cases[] = {
        {"-o -", "-"}, {"NUL", "NUL"}, {"nul", "nul"}, {"\\\\.\\NUL", "\\\\.\\NUL"}, {"NUL in a folder", "{dir}\\NUL"},
    };
    for (const auto& command : kWritingCommands) {
        const Bytes reference = Reference(command);
        // A reference without line feeds could not show a translation.
        ASSERT_NE(std::count(reference.begin(), reference.end(), '\n'), 0);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << command[0]);
            test::TempDir out;
            std::string output = c.output;
            if (output.starts_with("{dir}"))
                output.replace(0, 5, Utf8(out.Path()));
            std::vector<std::string> args = Expand(command, FDir.Path());
            args.insert(args.end(), {"-o", output});
            const auto r = Cli(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            if (output == "-")
                EXPECT_EQ(BytesOf(r.out), reference);
            else
                EXPECT_EQ(r.out, "");
            EXPECT_TRUE(out.Entries().empty());
        }
    }
}

// Each input read through standard input gives what the file gives.
TEST_F(StreamsOnWindows, InputsThroughStandardInputGiveWhatTheFilesGive)
{
    for (const test::PipedInput& c : test::kPipedInputs) {
        SCOPED_TRACE(testing::Message() << c.args[0] << " " << c.piped << " through standard input");
        Bytes reference;
        std::string printed;
        if (c.writes) {
            reference = Reference(c.args);
        } else {
            const auto r = Cli(Expand(c.args, FDir.Path()));
            ASSERT_EQ(r.exitCode, 0) << r.err;
            printed = r.out;
        }
        std::vector<std::string> args = Expand(c.args, FDir.Path(), c.piped, "-");
        if (c.writes)
            args.insert(args.end(), {"-o", Utf8(FDir / "out")});
        const auto r = Cli(args, {.standardInput = test::ReadFileBytes(FDir / c.piped), .descriptor3 = std::nullopt});
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, "");
        if (c.writes) {
            EXPECT_EQ(test::ReadFileBytes(FDir / "out"), reference);
            fs::remove(FDir / "out");
        } else {
            // The input is named as it was given (in JSON, a Windows path's backslashes doubled).
            const std::string printedFile = JsonText(Utf8(FDir / c.piped));
            const std::size_t at = printed.find(printedFile);
            ASSERT_NE(at, std::string::npos) << printed;
            printed.replace(at, printedFile.size(), "standard input");
            EXPECT_EQ(r.out, printed);
        }
    }
}

}  // namespace
}  // namespace loamgraft
