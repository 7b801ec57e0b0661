// Inputs and outputs that are not regular files on Windows, end to end: every command's output
// written to standard output (through a pipe, byte for byte, no carriage return added before a
// line feed) and to the devices Windows names itself (NUL, in every way of writing it), and
// every input given through standard input, each against what the same command gives with
// regular files. Windows has no FIFOs, device nodes or descriptors beyond the standard ones.

#include "CliRunner.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;
using test::Utf8;

Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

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

// Replaces every "{name}" in the arguments by the file of that name in the folder, or by what
// `given` says for one of them.
std::vector<std::string> Expand(std::vector<std::string> args, const fs::path& dir, const std::string& name = "",
                                const std::string& given = "")
{
    for (std::string& a : args) {
        if (a.size() > 2 && a.front() == '{' && a.back() == '}') {
            const std::string file = a.substr(1, a.size() - 2);
            a = file == name ? given : Utf8(dir / file);
        }
    }
    return args;
}

class StreamsOnWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ProjectBuilder b;
        b.Header().Level("Through a pipe");
        b.Land([](int r, int c) { return static_cast<float>(r * 257 + c) / 66049.0f; });
        b.StaticLibrary(1).Static({{"rock"}}, [](int r, int c) { return static_cast<float>(r + c) / 512.0f; });
        b.WriteTo(FDir / "p.MVAproject");

        // Bytes 10 and 13 among the pixels: a text-mode stream would show itself on them.
        test::TgaWriter tga;
        tga.Size(257, 257).PixelDepth(24);
        for (int i = 0; i < 257 * 257; ++i)
            tga.U8(i % 251).U8(i % 241).U8(i % 239);
        tga.WriteTo(FDir / "map.tga");

        std::vector<std::uint16_t> heights;
        for (int i = 0; i < 257 * 257; ++i)
            heights.push_back(static_cast<std::uint16_t>(i * 31));
        test::WritePng(FDir / "map.png", 257, 257, test::PngKind::Grey, 16, heights);
    }

    // What the command writes to a regular file.
    Bytes Reference(const std::vector<std::string>& args)
    {
        std::vector<std::string> withOutput = Expand(args, FDir.Path());
        withOutput.insert(withOutput.end(), {"-o", Utf8(FDir / "reference")});
        const auto r = Cli(withOutput);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const Bytes bytes = test::ReadFileBytes(FDir / "reference");
        fs::remove(FDir / "reference");
        return bytes;
    }

    test::TempDir FDir;
};

const std::vector<std::string> kWritingCommands[] = {
    {"inject", "{p.MVAproject}", "{map.tga}"},
    {"extract", "{p.MVAproject}", "--perimeter"},
    {"decode", "{map.tga}"},
    {"heightmap", "{map.png}"},
};

// Standard output gets exactly the bytes a regular file would; the devices take them and stay
// devices: nothing is made in the folder that names one.
TEST_F(StreamsOnWindows, OutputsThatAreNoRegularFilesGetTheBytesAndStayWhatTheyWere)
{
    struct Case {
        const char* name;
        std::string output;  // "{dir}" stands for an empty folder of the case's own
    };
    const Case cases[] = {
        {"-o -", "-"},
        {"NUL", "NUL"},
        {"nul", "nul"},
        {"\\\\.\\NUL", "\\\\.\\NUL"},
        {"NUL in a folder", "{dir}\\NUL"},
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
    struct Case {
        std::vector<std::string> args;
        std::string piped;  // the file that comes through the pipe
        bool writes;        // the command writes a file, else it prints
    };
    const Case cases[] = {
        {{"info", "--json", "{p.MVAproject}"}, "p.MVAproject", false},
        {{"extract", "{p.MVAproject}"}, "p.MVAproject", true},
        {{"inject", "{p.MVAproject}", "{map.tga}"}, "p.MVAproject", true},
        {{"inject", "{p.MVAproject}", "{map.tga}", "--perimeter"}, "map.tga", true},
        {{"inject", "{p.MVAproject}", "{map.png}"}, "map.png", true},
        {{"decode", "{map.tga}"}, "map.tga", true},
        {{"heightmap", "{map.png}"}, "map.png", true},
    };
    for (const Case& c : cases) {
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
