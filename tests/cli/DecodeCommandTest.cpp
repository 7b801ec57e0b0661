/*
 * Runs the built program's decode command on small TGA files made in temporary folders and on a
 * shared corpus, and judges it by exit code, error text and the BMP it leaves. A written BMP is
 * read back through TBitmap, so the checks depend on that reader as well as on the program.
 * Failures must leave the output folder as it was. In the corpus, a picture file beside each TGA
 * tells whether an image or an error message is due.
 */
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/MemoryStream.h"

#include "BitmapRows.h"
#include "ExpectedPicture.h"
#include "Process.h"
#include "TempDir.h"
#include "TgaWriter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace loamgraft {
namespace {

using test::Bytes;
using test::RunProcess;
using test::TgaWriter;

test::ProcessResult Cli(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{LOAMGRAFT_CLI};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv);
}

// Loads a BMP the command wrote.
void LoadBmp(const std::filesystem::path& path, TBitmap& bitmap)
{
    TMemoryStream stream;
    stream.LoadFromFile(path.string());
    bitmap.LoadFromStream(stream);
    // The bitmap must use up the file exactly: bytes left over here would mean that its headers
    // and its real length disagree.
    EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(DecodeCommand, WritesTheBitmapInItsOwnPixelFormat)
{
    struct Case {
        const char* name;
        TgaWriter file;
        std::vector<std::string> modeArgs;
        int bitCount;
        std::vector<Bytes> rows;  // top first
        std::vector<TPaletteEntry> paletteStart;
    };
    // A mono row is 10 bits wide and so takes 2 bytes: A0 C0 is stored first and comes out last.
    // TGA colours run blue first and palette entries red first, so the indexed map's 0, 0, 255 is
    // expected as 252, 0, 0.
    const Case cases[] = {
        // Rows stored bottom to top: the first stored row is the bottom one.
        {"mono",
         TgaWriter().ImageType(3).PixelDepth(1).Size(10, 2).Raw(Bytes{0xA0, 0xC0, 0x01, 0x40}),
         {"--mode", "0"},
         1,
         {Bytes{0x01, 0x40}, Bytes{0xA0, 0xC0}},
         {{0, 0, 0, 0}, {255, 255, 255, 0}}},
        {"grey",
         TgaWriter().Size(3, 1).Raw(Bytes{10, 20, 30, 0, 255, 0, 255, 255, 255}),
         {"--mode", "1"},
         8,
         {Bytes{21, 151, 255}},
         {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {4, 4, 4, 0}}},
        // Mode 2 is the default.
        {"colour",
         TgaWriter().Size(2, 1).Raw(Bytes{10, 20, 30, 40, 50, 60}),
         {},
         24,
         {Bytes{10, 20, 30, 40, 50, 60}},
         {}},
        {"alpha",
         TgaWriter().PixelDepth(32).Size(2, 1).Raw(Bytes{1, 2, 3, 4, 5, 6, 7, 8}),
         {"--mode", "2"},
         32,
         {Bytes{1, 2, 3, 4, 5, 6, 7, 8}},
         {}},
        {"indexed",
         TgaWriter()
             .ImageType(1)
             .PixelDepth(8)
             .Size(2, 1)
             .ColorMap(0, 24, Bytes{0, 0, 255, 255, 0, 0})
             .Raw(Bytes{1, 0}),
         {"--mode", "0"},
         8,
         {Bytes{1, 0}},
         {{252, 0, 0, 0}, {0, 0, 252, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        c.file.WriteTo(dir / "in.tga");
        std::vector<std::string> args{"decode", (dir / "in.tga").string(), "-o", (dir / "out.bmp").string()};
        args.insert(args.end(), c.modeArgs.begin(), c.modeArgs.end());
        const auto r = Cli(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "");

        TBitmap bitmap;
        LoadBmp(dir / "out.bmp", bitmap);
        EXPECT_EQ(bitmap.LoadedBitCount(), c.bitCount);
        EXPECT_EQ(test::PixelRowsOf(bitmap), c.rows);
        const auto table = bitmap.ColorTable();
        // Stops here if the table is short, since the range below would run past its end. Only the
        // leading entries are compared, so an empty paletteStart, as in the colour and alpha
        // cases, accepts any table.
        ASSERT_GE(table.size(), c.paletteStart.size());
        EXPECT_EQ(std::vector<TPaletteEntry>(table.begin(),
                                             table.begin() + static_cast<std::ptrdiff_t>(c.paletteStart.size())),
                  c.paletteStart);
    }
}

TEST(DecodeCommand, FailuresWriteNothing)
{
    struct Case {
        const char* name;
        Bytes file;
        std::vector<std::string> extraArgs;
        int exitCode;
        std::string err;  // empty: any message
    };
    // The tooLarge file is a header without pixels: 65535 x 65535 x 4 bytes is about 17 GB, which
    // must end in the message and not in an attempt to decode. The modeThree picture is a plain
    // one-pixel image, so its status 2 comes from the argument alone.
    const Case cases[] = {
        {"badType",
         TgaWriter().ImageType(4).Size(1, 1).Raw(Bytes{1, 2, 3}).Build(),
         {},
         1,
         "loamgraft-cli: Invalid TGA file!\n"},
        {"empty", Bytes{}, {}, 1, "loamgraft-cli: Invalid TGA file!\n"},
        {"tooLarge",
         TgaWriter().PixelDepth(32).Size(65535, 65535).Build(),
         {},
         1,
         "loamgraft-cli: Invalid TGA file! Its header declares a picture far larger than its pixel data can hold.\n"},
        {"modeThree", TgaWriter().Size(1, 1).Raw(Bytes{1, 2, 3}).Build(), {"--mode", "3"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        test::WriteFileBytes(dir / "in.tga", c.file);
        test::WriteFileBytes(dir / "old.bmp", Bytes{'o', 'l', 'd'});
        // Each case runs once with a new output name and once over an existing file, since opening
        // the output too early would create the one or empty the other.
        for (const char* output : {"new.bmp", "old.bmp"}) {
            std::vector<std::string> args{"decode", (dir / "in.tga").string(), "-o", (dir / output).string()};
            args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
            const auto r = Cli(args);
            EXPECT_EQ(r.exitCode, c.exitCode);
            if (!c.err.empty()) {
                EXPECT_EQ(r.err, c.err);
            }
            // Listing the whole folder also catches a leftover temporary file, which a look at the
            // output name alone would miss.
            EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"in.tga", "old.bmp"}));
            EXPECT_EQ(test::ReadFileBytes(dir / "old.bmp"), (Bytes{'o', 'l', 'd'}));
        }
    }

    test::TempDir dir;
    const auto missing = Cli({"decode", (dir / "missing.tga").string(), "-o", (dir / "out.bmp").string()});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "loamgraft-cli: Cannot open file " + (dir / "missing.tga").string() + "\n");
    // Without -o the status is 2, not 1, although the input is missing as well: a wrong command
    // line outranks a file that cannot be opened.
    EXPECT_EQ(Cli({"decode", (dir / "missing.tga").string()}).exitCode, 2);
    EXPECT_TRUE(dir.Entries().empty());
}

// The corpus's expected pictures are what the command writes in mode 2: its BMP rows, turned
// top first and without padding. One test a file, so that a slow start of the program (under
// the sanitizers) never adds up to a whole corpus within one test's time.
std::vector<std::filesystem::path> CorpusFiles()
{
    const auto data = test::SharedTestData();
    return data.empty() ? std::vector<std::filesystem::path>{} : test::FilesWithExtension(data / "tga", ".tga");
}

class DecodeCorpus : public ::testing::TestWithParam<std::filesystem::path> {};

TEST_P(DecodeCorpus, WritesTheExpectedPicture)
{
    const std::filesystem::path& file = GetParam();
    test::TempDir dir;
    // replace_extension changes the path in place, so it works on a copy: a.tga stays the input
    // while a.mode2 names the expected picture.
    auto expectedFile = file;
    expectedFile.replace_extension(".mode2");
    const test::ExpectedPicture expected = test::ReadExpectedPicture(expectedFile);
    const auto output = dir / (file.stem().string() + ".bmp");
    const auto r = Cli({"decode", file.string(), "-o", output.string(), "--mode", "2"});
    if (expected.invalid) {
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.err, "loamgraft-cli: " + expected.message + "\n");
        EXPECT_FALSE(std::filesystem::exists(output));
        return;
    }
    // Asserted because loading the BMP below would throw if the command had failed and written
    // none.
    ASSERT_EQ(r.exitCode, 0) << r.err;
    TBitmap bitmap;
    LoadBmp(output, bitmap);
    EXPECT_EQ(bitmap.Width(), expected.width);
    EXPECT_EQ(bitmap.Height(), expected.height);
    EXPECT_EQ(bitmap.LoadedBitCount(), expected.bitsPerPixel);
    // Compared inside EXPECT_TRUE, so a mismatch does not print the pixel rows of a whole picture.
    EXPECT_TRUE(test::PixelRowsOf(bitmap) == expected.rows);
}

// GoogleTest takes only letters, digits and underscores in these names and requires them to be
// unique. A stem "a-b" becomes "a_b", so two corpus files whose stems differ only in punctuation
// would clash.
INSTANTIATE_TEST_SUITE_P(Corpus, DecodeCorpus, ::testing::ValuesIn(CorpusFiles()), [](const auto& info) {
    std::string name = info.param.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
});
// Without the shared test data there is no corpus, and nothing to instantiate.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DecodeCorpus);

}  // namespace
}  // namespace loamgraft
