#pragma once

// What the tests of standard streams, pipes and devices share on every platform: a folder with
// a project, a Targa map and a 16-bit PNG map, the commands that write a file, and what each
// writes to a regular file, which every other kind of output or input must give byte for byte.

#include "CliRunner.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace loamgraft::test {

inline Bytes BytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Replaces every "{name}" in the arguments by the file of that name in the folder, or by what
// `given` says for one of them.
inline std::vector<std::string> Expand(std::vector<std::string> args, const std::filesystem::path& dir,
                                       const std::string& name = "", const std::string& given = "")
{
    for (std::string& a : args) {
        if (a.size() > 2 && a.front() == '{' && a.back() == '}') {
            const std::string file = a.substr(1, a.size() - 2);
            a = file == name ? given : Utf8(dir / file);
        }
    }
    return args;
}

// Every command that writes a file, on the fixture's files.
inline const std::vector<std::string> kWritingCommands[] = {
    {"inject", "{p.MVAproject}", "{map.tga}"},
    {"extract", "{p.MVAproject}", "--perimeter"},
    {"decode", "{map.tga}"},
    {"heightmap", "{map.png}"},
};

// An input of a command that comes through a pipe (or standard input) instead of its file.
struct PipedInput {
    std::vector<std::string> args;
    std::string piped;  // the file that comes through the pipe
    bool writes;        // the command writes a file, else it prints
};

// Every kind of input each command reads: projects, Targa and PNG maps.
inline const PipedInput kPipedInputs[] = {
    {{"info", "--json", "{p.MVAproject}"}, "p.MVAproject", false},
    {{"extract", "{p.MVAproject}"}, "p.MVAproject", true},
    {{"inject", "{p.MVAproject}", "{map.tga}"}, "p.MVAproject", true},
    {{"inject", "{p.MVAproject}", "{map.tga}", "--perimeter"}, "map.tga", true},
    {{"inject", "{p.MVAproject}", "{map.png}"}, "map.png", true},
    {{"decode", "{map.tga}"}, "map.tga", true},
    {{"heightmap", "{map.png}"}, "map.png", true},
};

class StreamInputs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ProjectBuilder b;
        b.Header().Level("Through a pipe");
        b.Land([](int r, int c) { return static_cast<float>(r * 257 + c) / 66049.0f; });
        b.StaticLibrary(1).Static({{"rock"}}, [](int r, int c) { return static_cast<float>(r + c) / 512.0f; });
        b.WriteTo(FDir / "p.MVAproject");

        // Bytes 10 and 13 among the pixels: a text-mode stream would show itself on them.
        TgaWriter tga;
        tga.Size(257, 257).PixelDepth(24);
        for (int i = 0; i < 257 * 257; ++i)
            tga.U8(i % 251).U8(i % 241).U8(i % 239);
        tga.WriteTo(FDir / "map.tga");

        std::vector<std::uint16_t> heights;
        for (int i = 0; i < 257 * 257; ++i)
            heights.push_back(static_cast<std::uint16_t>(i * 31));
        WritePng(FDir / "map.png", 257, 257, PngKind::Grey, 16, heights);
    }

    // What the command writes to a regular file.
    Bytes Reference(const std::vector<std::string>& args)
    {
        std::vector<std::string> withOutput = Expand(args, FDir.Path());
        withOutput.insert(withOutput.end(), {"-o", Utf8(FDir / "reference")});
        const auto r = Cli(withOutput);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const Bytes bytes = ReadFileBytes(FDir / "reference");
        std::filesystem::remove(FDir / "reference");
        return bytes;
    }

    TempDir FDir;
};

}  // namespace loamgraft::test
