/*
 * Checks how a 257 x 257 picture is written into one of a project's two height maps: the Track map
 * in the Land block or the perimeter map in the Static block. The Injection tests build a project
 * in memory, write it to a temporary folder, load it as a TMVAProject, call InjectAndSave and
 * compare the resulting bytes. The fixture's Project method works out where both maps start, so
 * those offsets belong to the project built last. A map that is not found gives false and a caught
 * message, while platform failures come out as exceptions. System faults are staged in a child
 * process on POSIX and with a held file on Windows.
 */
#include "project/MVAPrjFile.h"

#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"
#include "platform/bytes/MessageBox.h"
#include "platform/bytes/Services.h"

#include "Process.h"
#include "ProjectBuilder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>

#ifdef _WIN32
#include "HeldFile.h"
#else
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::ProjectBuilder;

// A 257 x 257 picture of one colour (blue, green, red), in 24 or 32 bits.
std::unique_ptr<TBitmap> Picture(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2,
                                 TPixelFormat format = TPixelFormat::pf24bit)
{
    // The picture has as many rows and columns as the map, one pixel for each float, so no scaling
    // enters the expected heights.
    auto bmp = std::make_unique<TBitmap>();
    bmp->SetPixelFormat(format);
    bmp->SetSize(257, 257);
    const int size = format == TPixelFormat::pf32bit ? 4 : 3;
    for (int y = 0; y < 257; ++y)
        for (int x = 0; x < 257; ++x) {
            // Pixels lie size bytes apart: column 5 starts at byte 15 of its row in 24 bits and at
            // byte 20 in 32. The fourth byte gets 0x99 so that a reader taking it for a colour
            // gives a height that the 32-bit test does not expect.
            std::uint8_t* p = bmp->ScanLine(y) + size * x;
            p[0] = b0, p[1] = b1, p[2] = b2;
            if (size == 4)
                p[3] = 0x99;
        }
    return bmp;
}

// Goes through the whole input range of both modes: 65536 values from the second and third bytes,
// then 256 from the first. The bytes that must not count hold fixed non-zero values, so using them
// would change the result.
TEST(HeightOf, EqualsTheExactQuotientRoundedToFloatForEveryValue)
{
    for (unsigned v = 0; v < 65536; ++v) {
        // The second byte is the low half and the third the high half: v = 4660 is 0x1234 and is
        // passed as 0x34, 0x12.
        const float h = HeightOf(0x55, static_cast<std::uint8_t>(v & 255), static_cast<std::uint8_t>(v >> 8), true);
        // Comparing bit patterns asks for the same float down to its last bit, and also tells -0.0
        // from 0.0, which == does not.
        ASSERT_EQ(std::bit_cast<std::uint32_t>(h), std::bit_cast<std::uint32_t>(static_cast<float>(v) / 65535.0f)) << v;
    }
    for (unsigned b0 = 0; b0 < 256; ++b0) {
        const float h = HeightOf(static_cast<std::uint8_t>(b0), 0x12, 0x34, false);
        ASSERT_EQ(std::bit_cast<std::uint32_t>(h), std::bit_cast<std::uint32_t>(static_cast<float>(b0) / 255.0f)) << b0;
    }
}

// Holds the temporary folder, the caught messages and the offsets of the two maps. The offsets are
// 0 until Project has run and are replaced by each further call, so a test that builds several
// projects must use them before the next call.
class Injection : public ::testing::Test {
protected:
    // A project with a Land block and a static library of `records`; remembers where the maps are.
    Bytes Project(const std::vector<test::StaticRecord>& records, std::int32_t count)
    {
        ProjectBuilder b;
        b.Header().Level("Inject").Skybox("sky");
        // The map starts 18 bytes into the block: a length word of 2, the name CMVALand of 8 and 8
        // more. This has to be worked out before Land moves the builder's offset on.
        FTrackMap = b.Offset() + 2 + 8 + 8;
        // Each element holds its own index, up to 256 * 257 + 256 = 66048, which a float holds
        // exactly. An element left alone can so be told from one that was overwritten or moved.
        b.Land([](int r, int c) { return static_cast<float>(r * 257 + c); });
        b.Region();
        // The count is given apart from the records, so that a test can make the two disagree.
        b.StaticLibrary(count);
        // This is the offset just after the ten letters of CMVAStatic, not where the name begins.
        const std::size_t staticName = b.Offset() + 2 + 10;
        b.Static(records, [](int, int) { return -1.0f; });
        std::size_t recordBytes = 0;
        for (const auto& r : records)
            recordBytes += 48 + 1 + r.name.size() + 10;
        // A record takes 59 bytes plus its name. One record named "a" takes 60, so the map starts
        // 8 + 60 + 6 + 8 = 82 bytes after the block's name.
        FPerimeterMap = staticName + 8 + recordBytes + 6 + 8;
        b.Fill(16, 0xCC);  // something after the map, which must stay as it is
        return b.Data();
    }

    // Without a name it writes over in.MVAproject, which lets a test change the file under a
    // project that is already loaded.
    std::string Write(const Bytes& bytes, const std::string& name = "in.MVAproject")
    {
        test::WriteFileBytes(FDir / name, bytes);
        return (FDir / name).string();
    }

    test::TempDir FDir;
    std::vector<std::string> FMessages;
    // The handler stands in for the dialog and answers IDOK at once, so no test waits for a user.
    // It writes to FMessages through this; being declared after FMessages, the scope is destroyed
    // before it.
    const ServicesScope FServices{[this](Services& s) {
        s.messageBox = [this](void*, const std::string& text, const std::string& caption, unsigned) {
            FMessages.push_back(caption + ": " + text);
            return IDOK;
        };
    }};
    std::size_t FTrackMap = 0;
    std::size_t FPerimeterMap = 0;
};

TEST_F(Injection, ConvertsPixelsToHeights)
{
    struct Case {
        std::uint8_t b0, b1, b2;
        bool pov;
        float expected;
    };
    // With the option, the value is the second byte plus 256 times the third: 0x34 + 256 * 0x12 =
    // 4660, and 200 + 256 * 100 = 25800. The first byte, 7 in the last case, then has no effect.
    const Case cases[] = {
        {255, 0, 0, false, 1.0f},
        {0, 255, 255, true, 1.0f},
        {0, 0, 0, false, 0.0f},
        {0, 0, 0, true, 0.0f},
        {0, 0x34, 0x12, true, 4660.0f / 65535.0f},
        {128, 0x34, 0x12, false, 128.0f / 255.0f},  // without the option only the first byte counts
        {7, 200, 100, true, static_cast<float>(200 + 25600) / 65535.0f},
    };
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.b0) << "," << int(c.b1) << "," << int(c.b2) << " pov " << c.pov);
        const std::string out = (FDir / "out").string();
        // The last argument picks the map: true for Track, false for the perimeter. One loaded
        // project serves all the cases, so each later save also has to replace the out file of the
        // case before.
        ASSERT_TRUE(project->InjectAndSave(out, *Picture(c.b0, c.b1, c.b2), c.pov, true));
        const Bytes written = test::ReadFileBytes(out);
        EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 0)), c.expected);
        // Element 256, 256 is the map's last; with the first one it shows that both ends were
        // reached.
        EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 256, 256)), c.expected);
    }
    EXPECT_TRUE(FMessages.empty());
}

// The new project is in place when the folder's flush fails: the save happened, and a warning
// says that a power cut may still undo it.
TEST_F(Injection, ASaveWhoseFolderFlushFailsIsTrueAndWarns)
{
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    const std::string out = (FDir / "out").string();
    // This inner scope replaces flushFolder alone. The fixture's messageBox has to stay in force
    // beneath it, because the warning is expected in FMessages.
    const ServicesScope failingDisk([](Services& s) { s.flushFolder = [](const std::string&) { return false; }; });
    EXPECT_TRUE(project->InjectAndSave(out, *Picture(255, 0, 0), false, true));
    EXPECT_EQ(test::FloatAt(test::ReadFileBytes(out), test::MapElement(FTrackMap, 0, 0)), 1.0f);
    EXPECT_EQ(FMessages, std::vector<std::string>{"Save warning: " + out +
                                                  " was saved, but the system could not flush its folder to the "
                                                  "disk: a power cut now may still undo the save."});
}

TEST_F(Injection, FlipsRowsAndKeepsColumnsAndEveryOtherByte)
{
    const Bytes original = Project({{"tree"}}, 1);
    const std::string in = Write(original);
    auto picture = Picture(0, 0, 0);
    picture->ScanLine(0)[0] = 51;         // top-left
    picture->ScanLine(256)[0] = 102;      // bottom-left
    picture->ScanLine(256)[3 * 5] = 153;  // bottom row, column 5
    const auto project = std::make_unique<TMVAProject>(in);
    ASSERT_TRUE(project->InjectAndSave((FDir / "out").string(), *picture, false, true));
    const Bytes written = test::ReadFileBytes(FDir / "out");
    ASSERT_EQ(written.size(), original.size());
    // Picture row y goes to map row 256 - y: the top row lands in map row 256 and the bottom row
    // in map row 0. Columns keep their number.
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 256, 0)), 51.0f / 255.0f);
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 0)), 102.0f / 255.0f);
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 5)), 153.0f / 255.0f);
    // This element held 257 before the save, so 0 shows that the black pixels were written as
    // well.
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 1, 0)), 0.0f);
    EXPECT_TRUE(
        std::equal(written.begin(), written.begin() + static_cast<std::ptrdiff_t>(FTrackMap), original.begin()));
    // 264196 is the map's size in bytes, 257 * 257 floats of 4 bytes. With the check before it,
    // this covers the bytes on both sides of the map.
    const std::size_t end = FTrackMap + 264196;
    EXPECT_TRUE(std::equal(written.begin() + static_cast<std::ptrdiff_t>(end), written.end(),
                           original.begin() + static_cast<std::ptrdiff_t>(end)));
}

TEST_F(Injection, ThirtyTwoBitPixelsAreReadFourBytesApart)
{
    const std::string in = Write(Project({{"a"}}, 1));
    auto picture = Picture(10, 20, 30, TPixelFormat::pf32bit);
    // A reader stepping three bytes would find column 1 at the filler byte of column 0 and give
    // 153 / 255 instead of 200 / 255.
    picture->ScanLine(256)[4 * 1 + 0] = 200;  // column 1 of the bottom row
    const auto project = std::make_unique<TMVAProject>(in);
    ASSERT_TRUE(project->InjectAndSave((FDir / "out").string(), *picture, false, true));
    const Bytes written = test::ReadFileBytes(FDir / "out");
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 0)), 10.0f / 255.0f);
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 1)), 200.0f / 255.0f);
    EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 0, 2)), 10.0f / 255.0f);
}

TEST_F(Injection, ThePerimeterMapIsFoundThroughTheStaticRecords)
{
    struct Case {
        const char* name;
        std::vector<test::StaticRecord> records;
        std::int32_t count;
    };
    // The three records take 59 + 11, 59 + 0 and 59 + 200 bytes, 388 in all, which puts the map
    // 410 bytes after the name CMVAStatic. An empty name still takes its 59 bytes. With the count
    // of -4 there is nothing to skip and the map starts after 22 bytes.
    const Case cases[] = {
        {"three records", {{"tree_pine01"}, {""}, {std::string(200, 'r')}}, 3},
        {"longest name", {{std::string(255, 'n')}}, 1},
        {"negative count skips no records", {}, -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes original = Project(c.records, c.count);
        const std::string in = Write(original);
        const auto project = std::make_unique<TMVAProject>(in);
        ASSERT_TRUE(project->InjectAndSave((FDir / "out").string(), *Picture(0, 0x34, 0x12), true, false));
        const Bytes written = test::ReadFileBytes(FDir / "out");
        EXPECT_EQ(test::FloatAt(written, test::MapElement(FPerimeterMap, 0, 0)), 4660.0f / 65535.0f);
        EXPECT_EQ(test::FloatAt(written, test::MapElement(FPerimeterMap, 256, 256)), 4660.0f / 65535.0f);
        // The bytes just before and after the map are untouched, and so is the Track map.
        EXPECT_EQ(test::FloatAt(written, FPerimeterMap - 4), test::FloatAt(original, FPerimeterMap - 4));
        EXPECT_EQ(written[FPerimeterMap + 264196], 0xCC);
        // Element 3, 4 still holds its index, 3 * 257 + 4 = 775.
        EXPECT_EQ(test::FloatAt(written, test::MapElement(FTrackMap, 3, 4)), 3.0f * 257 + 4);
    }
}

TEST_F(Injection, MapsThatCannotBeFoundAreReportedAndNothingIsWritten)
{
    struct Case {
        const char* name;
        Bytes project;
        bool track;
    };
    Bytes truncatedTrack = Project({{"a"}}, 1);
    truncatedTrack.resize(FTrackMap + 1000);
    Bytes truncatedPerimeter = Project({{"a"}}, 1);
    // A whole map needs 264196 bytes, so this leaves out its last byte. The offsets are those of
    // the Project call just above.
    truncatedPerimeter.resize(FPerimeterMap + 264195);
    ProjectBuilder noLibrary;
    noLibrary.Header().Level("x").Land([](int, int) { return 0.0f; });
    ProjectBuilder noLand;
    noLand.Header().Level("x").StaticLibrary(1).Static({{"a"}}, [](int, int) { return 0.0f; });
    ProjectBuilder recordsRunOut;
    // The count promises 1000 records where one is written. By the layout in Project, the other
    // 999 would be taken from the map's zero bytes at 59 bytes each, which moves the map's start
    // 58941 bytes on and leaves no room for it.
    recordsRunOut.Header().StaticLibrary(1000).Static({{"a"}}, [](int, int) { return 0.0f; });
    // A count of 0 means that no map is found, unlike the negative count in the test above.
    const Case cases[] = {
        {"no static library", noLibrary.Data(), false},
        {"no land", noLand.Data(), true},
        {"no static objects", Project({}, 0), false},
        {"track map cut short", truncatedTrack, true},
        {"perimeter map one byte short", truncatedPerimeter, false},
        {"records run past the end", recordsRunOut.Data(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole loop, so the message of the case before has to go
        // first.
        FMessages.clear();
        const std::string in = Write(c.project);
        const auto project = std::make_unique<TMVAProject>(in);
        EXPECT_FALSE(project->InjectAndSave((FDir / "out").string(), *Picture(1, 2, 3), true, c.track));
        EXPECT_EQ(FMessages,
                  std::vector<std::string>{"Injection error: Couldn't find the Track Displacement map in the Project"});
        EXPECT_FALSE(fs::exists(FDir / "out"));
    }
}

TEST_F(Injection, TheFirstLandBlockIsTheOneWritten)
{
    ProjectBuilder b;
    b.Header();
    // The same 18 bytes from block start to map as in Project, worked out here because this
    // project is built by hand.
    const std::size_t first = b.Offset() + 2 + 8 + 8;
    b.Land([](int, int) { return 0.5f; });
    const std::size_t second = b.Offset() + 2 + 8 + 8;
    b.Land([](int, int) { return 0.5f; });
    const std::string in = Write(b.Data());
    const auto project = std::make_unique<TMVAProject>(in);
    ASSERT_TRUE(project->InjectAndSave((FDir / "out").string(), *Picture(255, 0, 0), false, true));
    const Bytes written = test::ReadFileBytes(FDir / "out");
    EXPECT_EQ(test::FloatAt(written, first), 1.0f);
    EXPECT_EQ(test::FloatAt(written, second), 0.5f);
}

TEST_F(Injection, SavingOverTheProjectItselfReplacesIt)
{
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    ASSERT_TRUE(project->InjectAndSave(in, *Picture(255, 0, 0), false, true));
    EXPECT_EQ(test::FloatAt(test::ReadFileBytes(in), FTrackMap), 1.0f);
    // The folder holds the project and nothing else: whatever the save used on the way is gone.
    EXPECT_EQ(FDir.Entries(), std::vector<std::string>{"in.MVAproject"});
}

TEST_F(Injection, WorksOnTheFileAsItIsWhenSaving)
{
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    ProjectBuilder changed;
    // The 100 filler bytes and the absent Level and Skybox blocks put the map at another offset
    // than in the loaded file, so a position remembered from loading would miss it.
    changed.Header().Fill(100, 0x01);
    const std::size_t map = changed.Offset() + 2 + 8 + 8;
    changed.Land([](int, int) { return 0.0f; });
    // This writes over the file that project was loaded from, as both use the default name.
    Write(changed.Data());
    ASSERT_TRUE(project->InjectAndSave((FDir / "out").string(), *Picture(255, 0, 0), false, true));
    const Bytes written = test::ReadFileBytes(FDir / "out");
    EXPECT_EQ(written.size(), changed.Size());
    EXPECT_EQ(test::FloatAt(written, map), 1.0f);
}

TEST_F(Injection, PlatformErrorsPassOutAndLeaveFilesAlone)
{
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    test::WriteFileBytes(FDir / "existing", Bytes{1, 2, 3});

    // The project is still readable at this point, so the failure comes from the output's missing
    // folder. Removing the project first would bring up the other error instead.
    EXPECT_THROW(project->InjectAndSave((FDir / "no" / "such" / "folder").string(), *Picture(1, 1, 1), true, true),
                 EFCreateError);
    fs::remove(in);
    EXPECT_THROW(project->InjectAndSave((FDir / "existing").string(), *Picture(1, 1, 1), true, true), EFOpenError);
    EXPECT_EQ(test::ReadFileBytes(FDir / "existing"), (Bytes{1, 2, 3}));
    EXPECT_EQ(FDir.Entries(), std::vector<std::string>{"existing"});
    // These failures reach the caller as exceptions and show no message box.
    EXPECT_TRUE(FMessages.empty());
}

// The faults below need POSIX machinery (a file-size limit, another user); Windows has its own:
// a file another program holds open.
#ifndef _WIN32
// The saves below run in a child process: under a file-size limit, or as another user where we
// are root (root may write anywhere) into a folder without write permission. Each exits 0 when
// the save failed with the expected error.
[[noreturn]] void InjectUnderFileSizeLimit(const std::string& project, const std::string& output)
{
    // One map alone takes 264196 bytes, so no valid project fits under this limit. Going past it
    // also raises SIGXFSZ, whose default action ends the process; the test passes when the process
    // lives on and the write reports an error.
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const auto p = std::make_unique<TMVAProject>(project);
    try {
        p->InjectAndSave(output, *Picture(1, 2, 3), true, true);
    } catch (const EWriteError&) {
        // _exit ends the child without destructors or exit handlers, so the fixture copied from
        // the parent does not clean up the folder that the parent still uses.
        _exit(0);
    }
    _exit(1);
}

[[noreturn]] void InjectAsAnotherUser(const std::string& project, const std::string& output)
{
    // The user changes before loading, so the caller must have made the project readable to
    // others. Exit code 3 tells this failed set-up from a save that went wrong.
    if (!test::BecomeAnotherUser())
        _exit(3);
    const auto p = std::make_unique<TMVAProject>(project);
    try {
        p->InjectAndSave(output, *Picture(1, 2, 3), true, true);
    } catch (const EFCreateError&) {
        _exit(0);
    }
    _exit(1);
}

// A project file that another program has locked after we loaded it cannot be read again: as
// another user where we are root, a file without read permission.
[[noreturn]] void InjectFromUnreadableProject(const std::string& project, const std::string& output)
{
    // The order matters: the project is loaded while it can be read, then loses its permissions
    // while we may still change them, and the user is switched last.
    const auto p = std::make_unique<TMVAProject>(project);
    fs::permissions(project, fs::perms::none);
    if (!test::BecomeAnotherUser())
        _exit(3);
    try {
        p->InjectAndSave(output, *Picture(1, 2, 3), true, true);
    } catch (const EFOpenError&) {
        // Code 2 stands for the right error with an output file left behind all the same.
        _exit(fs::exists(output) ? 2 : 0);
    }
    _exit(1);
}

TEST_F(Injection, AProjectLockedAfterLoadingGivesThePlatformErrorAndWritesNothing)
{
    if (!test::CanBecomeAnotherUser())
        GTEST_SKIP() << test::kNoOtherUser;
    const std::string in = Write(Project({{"a"}}, 1));
    // Others may now create files in the folder, so a failure has to come from reading the project
    // and not from writing the output.
    fs::permissions(FDir.Path(), fs::perms::all, fs::perm_options::add);
    EXPECT_EXIT(InjectFromUnreadableProject(in, (FDir / "out").string()), ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(fs::exists(FDir / "out"));
}

TEST_F(Injection, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    const Bytes original = Project({{"a"}}, 1);
    const std::string in = Write(original);
    // Project writes two maps, so the file is over 528392 bytes, more than five times the child's
    // limit of 100000.
    fs::permissions(in, fs::perms::all, fs::perm_options::add);
    // Part-way: the project is larger than the limit, so the write stops in the middle.
    EXPECT_EXIT(InjectUnderFileSizeLimit(in, in), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFileBytes(in), original);
    EXPECT_EQ(FDir.Entries(), std::vector<std::string>{"in.MVAproject"});
}

TEST_F(Injection, AFolderThatCannotBeWrittenLeavesTheProjectAsItWas)
{
    if (!test::CanBecomeAnotherUser())
        GTEST_SKIP() << test::kNoOtherUser;
    const Bytes original = Project({{"a"}}, 1);
    const std::string in = Write(original);
    // The project may be written by anyone, so what stops the save is the folder, where no new
    // file can be made. EFCreateError is expected even though the output already exists.
    fs::permissions(in, fs::perms::all, fs::perm_options::add);
    // The project itself is the output.
    fs::permissions(FDir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(InjectAsAnotherUser(in, in), ::testing::ExitedWithCode(0), "");
    // Entries cannot be removed from a folder without write permission, so the owner gets it back
    // before the temporary folder is cleared.
    fs::permissions(FDir.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(test::ReadFileBytes(in), original);
    EXPECT_EQ(FDir.Entries(), std::vector<std::string>{"in.MVAproject"});
}

#else
TEST_F(Injection, AProjectAnotherProgramLocksAfterLoadingGivesThePlatformErrorAndWritesNothing)
{
    const std::string in = Write(Project({{"a"}}, 1));
    const auto project = std::make_unique<TMVAProject>(in);
    // The file is taken after loading, since the constructor has to read it too.
    const test::HeldFile held(in, test::HeldFile::Sharing::Nobody);
    EXPECT_THROW(project->InjectAndSave((FDir / "out").string(), *Picture(1, 2, 3), true, true), EFOpenError);
    EXPECT_FALSE(fs::exists(FDir / "out"));
}

TEST_F(Injection, AFailedSaveLeavesTheOldFileAndNoTemporaryFile)
{
    const Bytes original = Project({{"a"}}, 1);
    const std::string in = Write(original);
    const auto project = std::make_unique<TMVAProject>(in);

    // An output that another program holds open.
    const std::string out = Write(Bytes{1, 2, 3}, "out.MVAproject");
    {
        // Other programs may still read the output but not replace it. The inner block lets go of
        // the file before its bytes are compared.
        const test::HeldFile held(out, test::HeldFile::Sharing::Readers);
        EXPECT_THROW(project->InjectAndSave(out, *Picture(1, 2, 3), true, true), EFCreateError);
    }
    EXPECT_EQ(test::ReadFileBytes(out), (Bytes{1, 2, 3}));
    EXPECT_EQ(test::ReadFileBytes(in), original);
    EXPECT_EQ(FDir.Entries(), (std::vector<std::string>{"in.MVAproject", "out.MVAproject"}));
}
#endif

TEST_F(Injection, TheSearchAddsTheTagsItPassesToTheSeenSet)
{
    ProjectBuilder b;
    b.Header().Tag("CMVARegion").Fill(16).Fill(4);  // the loader stops reading after this block
    b.Data().resize(b.Size() - 2);
    const std::string in = Write(b.Data());
    const auto project = std::make_unique<TMVAProject>(in);
    // Bit 6 belongs to Region, the one block in this file.
    EXPECT_EQ(project->FSeenBlocks, 1u << 6);
    ProjectBuilder full;
    full.Header().Tag("CMVARegion").Fill(16).Fill(4).StaticLibrary(0);
    Write(full.Data());
    // The search passes the StaticLibrary tag and then finds no Static block. The save fails, yet
    // the tag it passed stays recorded as bit 8.
    EXPECT_FALSE(project->InjectAndSave((FDir / "out").string(), *Picture(1, 1, 1), true, false));
    EXPECT_EQ(project->FSeenBlocks, (1u << 6) | (1u << 8));
}

}  // namespace
}  // namespace loamgraft
