/*
 * Exercises opening, reading and replacing files on a real POSIX file system, mostly inside a
 * temporary folder made afresh by each test. The replacing tests look at the result from outside:
 * the target's bytes and permissions, and the folder's entries, where a leftover temporary file
 * would show. Faults that need a changed user, resource limit or mount are set up in a child
 * process, because such changes last for the life of the process. The child reports through its
 * exit status, and the parent then inspects the files or skips the test.
 */
#include "platform/core/Errors.h"
#include "platform/core/Files.h"

#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

TEST(FileHandles, OpenReadToTheEndAndClose)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "f", {1, 2, 3});
    const int h = FileOpen((dir / "f").string(), fmOpenRead);
    ASSERT_GE(h, 0);
    std::uint8_t buffer[8];
    // Asking for 8 bytes of a 3-byte file gives a short count, not an error. The next read gives
    // 0, which marks the end, while -1 is kept for failure.
    EXPECT_EQ(FileRead(h, buffer, 8), 3);
    EXPECT_EQ(FileRead(h, buffer, 8), 0);
    FileClose(h);
}

TEST(FileHandles, OpeningAMissingFileGivesMinusOneAndReadsFail)
{
    EXPECT_EQ(FileOpen("/nonexistent/x.tga", fmOpenRead), -1);
    std::uint8_t b;
    EXPECT_EQ(FileRead(-1, &b, 1), -1);
}

TEST(WriteFileReplacing, ReplacesTheContentAndKeepsPermissions)
{
    test::TempDir dir;
    const fs::path target = dir / "project.MVAproject";
    // The old content is longer than the new, so bytes left over from it would show in the
    // comparison below.
    test::WriteFileBytes(target, Bytes(100, 7));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Bytes content = {1, 2, 3};
    WriteFileReplacing(target.string(), content.data(), 3);
    EXPECT_EQ(test::ReadFileBytes(target), content);
    EXPECT_EQ(fs::status(target).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The target must be the only entry, which also proves that no temporary file stays beside it.
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"project.MVAproject"});
}

TEST(WriteFileReplacing, ANewFileGetsTheUmaskPermissions)
{
    test::TempDir dir;
    // A new file asks for 0666, and the mask 027 takes away group write and everything for others,
    // leaving 0640. The mask belongs to the whole process, so the old one is put back before the
    // checks.
    const mode_t old = umask(027);
    const std::uint8_t b = 1;
    WriteFileReplacing((dir / "new").string(), &b, 1);
    umask(old);
    EXPECT_EQ(fs::status(dir / "new").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(WriteFileReplacing, ThroughALinkReplacesTheFileItPointsTo)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "real", {0});
    // The link text is relative, so it resolves against the link's own folder and not the working
    // folder.
    fs::create_symlink("real", dir / "link");
    const std::uint8_t b = 5;
    WriteFileReplacing((dir / "link").string(), &b, 1);
    EXPECT_TRUE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(test::ReadFileBytes(dir / "real"), Bytes{5});
}

TEST(WriteFileReplacing, OntoAFolderRaisesAndLeavesNothingBehind)
{
    test::TempDir dir;
    fs::create_directory(dir / "sub");
    const std::uint8_t b = 1;
    try {
        WriteFileReplacing((dir / "sub").string(), &b, 1);
        FAIL() << "no error";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + (dir / "sub").string());
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"sub"});
}

TEST(WriteFileReplacing, IntoAMissingFolderRaises)
{
    const std::uint8_t b = 1;
    EXPECT_THROW(WriteFileReplacing("/nonexistent/folder/out", &b, 1), EFCreateError);
}

// What a child process does in the fault tests: try the save and exit 0 when it failed with the
// expected error.
[[noreturn]] void SaveAsAnotherUserIntoReadOnlyFolder(const fs::path& target)
{
    // The statuses keep the outcomes apart: 3 when the change of user failed, 1 when the save went
    // through although it should have been refused.
    if (!test::BecomeAnotherUserIfRoot())
        _exit(3);
    const std::uint8_t b = 9;
    try {
        WriteFileReplacing(target.string(), &b, 1);
    } catch (const EFCreateError&) {
        _exit(0);
    }
    _exit(1);
}

[[noreturn]] void SaveUnderFileSizeLimit(const fs::path& target)
{
    // The save of 100000 bytes passes the 4096-byte limit. By default the system answers that with
    // SIGXFSZ, which ends the process, so reaching an exit status of 0 also shows that the save
    // came back with an error instead of dying. The limit cannot be lifted again without
    // privileges, hence the child.
    const rlimit limit{4096, 4096};
    setrlimit(RLIMIT_FSIZE, &limit);
    const Bytes big(100000, 1);
    try {
        WriteFileReplacing(target.string(), big.data(), static_cast<std::int64_t>(big.size()));
    } catch (const EWriteError& e) {
        _exit(e.Message() == "Stream write error" ? 0 : 2);
    }
    _exit(1);
}

// The save runs in a child process, as another user where we are root (root may write
// anywhere), so that a folder without write permission really refuses it.
TEST(WriteFileReplacing, IntoAFolderWithoutWritePermissionRaisesAndKeepsTheOldFile)
{
    if (!test::CanBecomeAnotherUser())
        GTEST_SKIP() << test::kNoOtherUser;
    test::TempDir dir;
    const fs::path target = dir / "out";
    test::WriteFileBytes(target, {1, 2, 3});
    // The file itself is made writable for everyone, so only the folder's missing write permission
    // is left to refuse the save.
    fs::permissions(target, fs::perms::all, fs::perm_options::add);
    fs::permissions(dir.Path(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    EXPECT_EXIT(SaveAsAnotherUserIntoReadOnlyFolder(target), ::testing::ExitedWithCode(0), "");
    // Without write permission on the folder its entries could not be deleted, so it is given back
    // before the temporary folder goes.
    fs::permissions(dir.Path(), fs::perms::all, fs::perm_options::add);
    EXPECT_EQ(test::ReadFileBytes(target), (Bytes{1, 2, 3}));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
}

// Past a file-size limit the write fails part-way: the old file stays as it was and the
// temporary file is gone.
TEST(WriteFileReplacing, APartWriteUnderAFileSizeLimitKeepsTheOldFile)
{
    test::TempDir dir;
    const fs::path target = dir / "out";
    test::WriteFileBytes(target, Bytes(10, 4));
    EXPECT_EXIT(SaveUnderFileSizeLimit(target), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(test::ReadFileBytes(target), Bytes(10, 4));
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
}

// A full disk: a small memory file system, mounted where only a child process sees it. The
// child writes the old file there, fails to replace it, and checks that nothing changed.
// Exits 0 when all held, 77 when the system gives it no private mount.
[[noreturn]] void SaveOntoAFullDisk(const fs::path& folder)
{
    // Root may mount in a new mount namespace directly. Another user also needs a new user
    // namespace, which grants the right to mount inside it.
    const int flags = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    // The order matters: the mounts are made private, all the way down from the root, before the
    // small file system is mounted, so that it does not spread to the parent's namespace.
    if (unshare(flags) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("loamgraft-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        _exit(77);
    const fs::path target = folder / "project.MVAproject";
    // The old 20000 bytes fit into the 64k file system, but the new 200000 cannot, even if the old
    // file were gone, so the write must run out of space.
    test::WriteFileBytes(target, Bytes(20000, 3));
    const Bytes big(200000, 1);
    try {
        WriteFileReplacing(target.string(), big.data(), static_cast<std::int64_t>(big.size()));
        _exit(1);
    } catch (const EWriteError&) {
    }
    // If the folder cannot be listed, the error code form gives an end iterator instead of
    // throwing. The count is then 0, and the child exits with 2.
    std::error_code ec;
    const bool alone = std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator()) == 1;
    _exit(test::ReadFileBytes(target) == Bytes(20000, 3) && alone ? 0 : 2);
}

TEST(WriteFileReplacing, OntoAFullDiskKeepsTheOldFile)
{
    test::TempDir dir;
    fs::create_directory(dir / "disk");
    // A plain fork is used because the parent has to tell status 77 from the others and turn it
    // into a skip. The child leaves through _exit, so it runs no destructors on its copy of the
    // parent's objects.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        SaveOntoAFullDisk(dir / "disk");
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status to read, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here to fill a small file system";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ReadWholeFile, ReadsEverythingAndRaisesForAMissingFile)
{
    test::TempDir dir;
    Bytes data(100000);
    // The bytes count up and wrap after 255, so a lost or repeated stretch shows up unless its
    // length is a multiple of 256.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    test::WriteFileBytes(dir / "f", data);
    const FileContent content = ReadWholeFile((dir / "f").string());
    ASSERT_EQ(content.size, 100000);
    EXPECT_EQ(Bytes(content.bytes.get(), content.bytes.get() + content.size), data);
    EXPECT_THROW(ReadWholeFile((dir / "missing").string()), EFOpenError);
}

}  // namespace
}  // namespace loamgraft
