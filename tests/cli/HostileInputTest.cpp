// Files and options made to hurt: headers that claim far more than their bytes hold, and numbers
// no option can mean. Memory follows the bytes a file holds, never its header's claim, and every
// absurd number is a usage error.

#include "CliRunner.h"
#include "PngWriter.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::Cli;

// Peak memory is measured with GNU time, which measures Linux processes.
#ifndef _WIN32

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A PNG signature and a valid header chunk of a 16-bit grey picture (33 bytes).
Bytes PngHead(std::uint32_t width, std::uint32_t height)
{
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    test::PutBig32(header, width);
    test::PutBig32(header, height);
    header.insert(header.end(), {16, 0, 0, 0, 0});  // depth, grey, deflate, no filter, not interlaced
    test::PutPngChunk(png, "IHDR", header);
    return png;
}

// A little-endian TIFF of one strip: 65535 x 65535 16-bit samples, Deflate, 8 bytes of data.
Bytes HugeTiff()
{
    test::ByteWriter w;
    w.Raw(Bytes{'I', 'I', 42, 0}).U32(8);
    const std::uint16_t entries[][2] = {{256, 65535}, {257, 65535}, {258, 16},    {259, 8},
                                        {262, 1},     {273, 0},     {278, 65535}, {279, 8}};
    w.U16(8);
    const std::uint32_t dataAt = 8 + 2 + 8 * 12 + 4;
    for (const auto& e : entries) {
        // Tag, type SHORT or LONG, count 1, value.
        const bool isLong = e[0] == 273 || e[0] == 256 || e[0] == 257 || e[0] == 278 || e[0] == 279;
        w.U16(e[0]).U16(isLong ? 4 : 3).U32(1);
        w.U32(e[0] == 273 ? dataAt : e[1]);
    }
    w.U32(0);
    w.Raw(Bytes{0x78, 0x9C, 0x63, 0, 0, 0, 0, 1});
    return w.Data();
}

struct Crafted {
    std::string name;
    Bytes bytes;
    std::vector<std::string> options = {};  // what every command is given with the file
};

// Files of every format the programs read whose headers claim a picture of gigabytes.
std::vector<Crafted> CraftedHeaders()
{
    // The PNG of 41 bytes: a valid header, then a text chunk that claims 0x5391E824 bytes and
    // holds none.
    Bytes text = PngHead(257, 257);
    test::PutBig32(text, 0x5391E824u);
    for (char c : std::string("tEXt"))
        text.push_back(static_cast<std::uint8_t>(c));
    // A header of 65535 x 65535 samples with no pixel data behind it.
    Bytes huge = PngHead(65535, 65535);
    test::PutPngChunk(huge, "IDAT", {0x78, 0x9C, 0x63, 0, 0, 0, 1, 0, 1});
    test::PutPngChunk(huge, "IEND", {});
    std::vector<Crafted> files = {
        {"text.png", text},
        {"huge.png", huge},
        // The Targa header of 18 bytes and nothing after it: raw, run-length, colour-mapped.
        {"huge.tga", test::TgaWriter().ImageType(2).PixelDepth(24).Size(65535, 65535).Build()},
        {"huge-rle.tga", test::TgaWriter().ImageType(10).PixelDepth(32).Size(65535, 65535).Build()},
        {"huge-mapped.tga", test::TgaWriter().ImageType(1).PixelDepth(8).Size(65535, 65535).Build()},
        {"tall.tga", test::TgaWriter().ImageType(2).PixelDepth(24).Size(257, 65535).Build()},
        {"huge.tif", HugeTiff()},
        {"huge.pgm", Text("P5 65535 65535 65535\n")},
        {"huge.pfm", Text("Pf\n65535 65535\n-1\n")},
        {"huge.asc", Text("ncols 65535\nnrows 65535\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n")},
        {"huge.r16", Bytes(8, 0), {"--raw-size", "65535x65535"}},
        // A grey Targa picture is read as a height field.
        {"huge-grey.tga", test::TgaWriter().ImageType(3).PixelDepth(8).Size(65535, 65535).Build()},
    };
    // Terragen: signature, the sides, the heights' scale, and no heights.
    test::ByteWriter ter;
    ter.Raw(Text("TERRAGENTERRAIN SIZE")).U16(65534).U16(0);
    ter.Raw(Text("XPTS")).U16(65535).U16(0).Raw(Text("YPTS")).U16(65535).U16(0);
    ter.Raw(Text("ALTW")).U16(1).U16(0);
    files.push_back({"huge.ter", ter.Data()});
    // HF2: the header of 65535 x 65535 points in tiles of 256, and no tiles.
    test::ByteWriter hf2;
    hf2.Raw(Text("HF2")).U8(0).U16(0).U32(65535).U32(65535).U16(256).F32(0.01f).F32(1.0f).U32(0);
    files.push_back({"huge.hf2", hf2.Data()});
    // An 8-bit BMP of grey colours, 65535 x 65535, with its colour table and no pixels.
    test::ByteWriter grey;
    grey.U8(0x42).U8(0x4D).U32(54 + 1024).U32(0).U32(54 + 1024);
    grey.U32(40).I32(65535).I32(65535).U16(1).U16(8).U32(0).U32(0).I32(0).I32(0).U32(256).U32(0);
    for (unsigned i = 0; i < 256; ++i)
        grey.U8(i).U8(i).U8(i).U8(0);
    files.push_back({"huge.bmp", grey.Data()});
    // A project whose texture is a BMP header of 16000 x 16000 pixels and no pixels.
    test::ByteWriter bmp;
    bmp.U8(0x42).U8(0x4D).U32(54).U32(0).U32(54);             // file header: size, reserved, offset
    bmp.U32(40).I32(16000).I32(16000).U16(1).U16(24).U32(0);  // info header: size, planes, bits, BI_RGB
    bmp.U32(0).I32(0).I32(0).U32(0).U32(0);                   // image size, resolution, colours
    test::ProjectBuilder project = test::TypicalProject();
    project.Texture(bmp.Data());
    files.push_back({"huge-texture.MVAproject", project.Data()});
    EXPECT_EQ(files[0].bytes.size(), 41u);
    EXPECT_EQ(files[2].bytes.size(), 18u);
    return files;
}

constexpr char kGnuTime[] = "/usr/bin/time";

// The peak memory of a run of the program in KiB, as GNU time measures it, or -1.
long PeakKib(const std::vector<std::string>& args, int& exitCode)
{
    std::vector<std::string> argv{kGnuTime, "-f", "peak %M", LOAMGRAFT_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    const test::ProcessResult r = test::RunProcess(argv);
    exitCode = r.exitCode;
    const std::size_t at = r.err.rfind("peak ");
    return at == std::string::npos ? -1 : std::stol(r.err.substr(at + 5));
}

TEST(HostileInput, MemoryFollowsTheBytesNotTheHeader)
{
    if (!fs::exists(kGnuTime))
        GTEST_SKIP() << kGnuTime << " is missing (Debian package time)";
    test::TempDir dir;
    test::TypicalProject().WriteTo(dir / "p.MVAproject");
    const std::string project = (dir / "p.MVAproject").string();
    const std::string out = (dir / "out").string();
    int exitCode = 0;
    const long baseline = PeakKib({"info", project}, exitCode);
    ASSERT_EQ(exitCode, 0);
    ASSERT_GT(baseline, 0);
    // The bytes of these files can give next to nothing.
    const long limit = baseline + 64 * 1024;
    for (const Crafted& file : CraftedHeaders()) {
        const std::string path = (dir / file.name).string();
        test::WriteFileBytes(path, file.bytes);
        const bool targa = file.name.ends_with(".tga");
        std::vector<std::vector<std::string>> commands = {
            {"probe", path},
            {"heightmap", path, "-o", out},
            {"inject", project, path, "-o", out},
            {"preview", path, "-o", out},
        };
        if (file.name.ends_with(".MVAproject"))
            commands = {{"info", path}, {"extract", path, "-o", out}, {"preview", path, "-o", out}};
        if (targa) {
            for (const char* mode : {"0", "1", "2"})
                commands.push_back({"decode", path, "-o", out, "--mode", mode});
        }
        for (auto& command : commands) {
            if (command[0] != "decode")
                command.insert(command.end(), file.options.begin(), file.options.end());
            SCOPED_TRACE(file.name + " " + command[0] + " " + command.back());
            const long peak = PeakKib(command, exitCode);
            EXPECT_GT(peak, 0);
            EXPECT_LE(peak, limit) << "KiB at the peak; an info run takes " << baseline;
            // Refused, with nothing written; a project's texture is not what its commands read,
            // and they go on.
            if (!file.name.ends_with(".MVAproject")) {
                EXPECT_NE(exitCode, 0);
                EXPECT_FALSE(fs::exists(out));
            }
            fs::remove(out);
        }
    }
}

#endif

// The Targa header of 18 bytes: decode refuses it without asking for the picture's gigabytes,
// inject refuses its size from the header with the message of a picture of the wrong size.
TEST(HostileInput, TargaHeaderAloneIsRefusedByWhatItLacks)
{
    test::TempDir dir;
    test::TypicalProject().WriteTo(dir / "p.MVAproject");
    const std::string tga = (dir / "h.tga").string();
    test::WriteFileBytes(tga, test::TgaWriter().ImageType(2).PixelDepth(24).Size(16000, 16000).Build());
    const auto decoded = Cli({"decode", tga, "-o", (dir / "o.bmp").string()});
    EXPECT_EQ(decoded.exitCode, 1);
    EXPECT_EQ(decoded.err,
              "loamgraft-cli: Invalid TGA file! Its header declares a picture far larger than its pixel data can "
              "hold.\n");
    const auto injected = Cli({"inject", (dir / "p.MVAproject").string(), tga, "-o", (dir / "o").string()});
    EXPECT_EQ(injected.exitCode, 1);
    EXPECT_EQ(injected.err, "loamgraft-cli: The displacement map isn't 257x257.\n");
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"h.tga", "p.MVAproject"}));
}

// Every option that takes a number, with numbers no one can mean by it: each is a usage error
// with a message, before any file is read.
TEST(HostileInput, AbsurdNumbersInOptionsAreUsageErrors)
{
    test::TempDir dir;
    const std::string raw = (dir / "x.raw").string();
    test::WriteFileBytes(raw, Bytes(16, 0));
    const std::string map = (dir / "m.r16").string();
    test::WriteFileBytes(map, Bytes(2 * 4 * 4, 0));
    const std::string out = (dir / "o.tga").string();
    const std::string absurd[] = {"0", "-1", "2147483647", "9223372036854775808", "1e309", "nan"};
    for (const std::string& v : absurd) {
        std::vector<std::vector<std::string>> lines = {
            {"probe", raw, "--raw-type", "f32", "--raw-size", v + "x4"},
            {"probe", raw, "--raw-type", "f32", "--raw-size", "4x" + v},
            {"heightmap", map, "-o", out, "--crop", "0,0," + v},
            {"decode", raw, "-o", out, "--mode", v == "0" ? "3" : v},
            {"heightmap", map, "-o", out, "--rotate", v},
        };
        // 0 is a place of the first row or column; any other is beyond every field.
        if (v != "0") {
            lines.push_back({"heightmap", map, "-o", out, "--crop", v + ",0,2"});
            lines.push_back({"heightmap", map, "-o", out, "--crop", "0," + v + ",2"});
        }
        // Heights are any finite numbers: only those that are none are absurd.
        if (v == "1e309" || v == "nan") {
            lines.push_back({"heightmap", map, "-o", out, "--range", v + ":1"});
            lines.push_back({"heightmap", map, "-o", out, "--range", "0:" + v});
        }
        for (const auto& line : lines) {
            SCOPED_TRACE(line[line.size() - 2] + " " + line.back());
            const auto r = Cli(line);
            EXPECT_EQ(r.exitCode, 2) << r.err;
            EXPECT_EQ(r.err.rfind("loamgraft-cli: " + line[line.size() - 2], 0), 0u) << r.err;
            EXPECT_NE(r.err.find("Run 'loamgraft-cli " + line[0] + " --help' for usage."), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(out));
        }
    }
    // The overflow that the RAW reader once met: the sides of a field are refused whatever
    // their product.
    const auto r = Cli({"probe", "--raw-size", "2147483647x2147483647", "--raw-type", "f32", raw});
    EXPECT_EQ(r.exitCode, 2);
}

}  // namespace
}  // namespace loamgraft
