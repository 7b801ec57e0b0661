#include "platform/bytes/Errors.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/Services.h"

#include "Process.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <csignal>
#include <fcntl.h>
#include <iostream>
#include <pthread.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#endif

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

// Windows has no fork, permission bits, signals or FIFOs, so the save-fault table and the pipe
// tests below are POSIX's; these are the cases of that table that Windows shares, and its own
// faults (a read-only file, a file another program holds open) are in FilesWin32Test.cpp.
#ifdef _WIN32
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

TEST(ReadWholeFile, ReadsEverythingAndRaisesForAMissingFile)
{
    test::TempDir dir;
    Bytes data(100000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<std::uint8_t>(i);
    test::WriteFileBytes(dir / "f", data);
    const FileContent content = ReadWholeFile((dir / "f").string());
    ASSERT_EQ(content.size, 100000);
    EXPECT_EQ(Bytes(content.bytes.get(), content.bytes.get() + content.size), data);
    EXPECT_THROW(ReadWholeFile((dir / "missing").string()), EFOpenError);
}
#else
TEST(WriteFileReplacing, ReplacesTheContentAndKeepsPermissions)
{
    test::TempDir dir;
    const fs::path target = dir / "project.MVAproject";
    test::WriteFileBytes(target, Bytes(100, 7));
    fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const Bytes content = {1, 2, 3};
    WriteFileReplacing(target.string(), content.data(), 3);
    EXPECT_EQ(test::ReadFileBytes(target), content);
    EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"project.MVAproject"});
}

TEST(WriteFileReplacing, ANewFileGetsTheUmaskPermissions)
{
    test::TempDir dir;
    const mode_t old = umask(027);
    const std::uint8_t b = 1;
    WriteFileReplacing((dir / "new").string(), &b, 1);
    umask(old);
    EXPECT_EQ(fs::status(dir / "new").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// --- Saves that fail, are refused or are interrupted ---

// Each save runs in a child process, so that it may run as another user, under a file-size
// limit or be ended by a signal. The old file holds kOld; the save writes kNew.
const Bytes kOld(10, 4);
const Bytes kNew(100000, 7);

enum class Outcome {
    Saved,
    SavedFolderNotFlushed,  // saved, and told that the folder's flush failed
    Refused,                // EFCreateError, "Cannot create file " and the name given
    TooLong,                // the same, with ": the name is too long"
    WriteFailed,            // EWriteError
    Killed,                 // ended by the signal of the row
};

// Exit statuses of the child.
constexpr int kSaved = 0;
constexpr int kRefused = 10;
constexpr int kWriteFailed = 11;
constexpr int kOtherError = 12;
constexpr int kWrongMessage = 13;
constexpr int kNoOtherUser = 14;
constexpr int kTooLong = 15;
constexpr int kSavedFolderNotFlushed = 16;

// The signal a child sends itself once the first piece of its save is written.
int interruption = 0;
void InterruptAtFirstWrite(SaveStep step)
{
    if (step == SaveStep::Write)
        std::raise(interruption);
}
void InterruptWith(int signal)
{
    interruption = signal;
    Services services;
    services.saveStep = InterruptAtFirstWrite;
    SetServices(services);
}

void MustBecomeAnotherUser()
{
    if (!test::BecomeAnotherUser())
        _exit(kNoOtherUser);
}

[[noreturn]] void SaveInChild(const fs::path& target, void (*before)())
{
    if (before)
        before();
    try {
        const SaveOutcome outcome =
            WriteFileReplacing(target.string(), kNew.data(), static_cast<std::int64_t>(kNew.size()));
        _exit(outcome == SaveOutcome::Durable ? kSaved : kSavedFolderNotFlushed);
    } catch (const EFCreateError& e) {
        const std::string refused = "Cannot create file " + target.string();
        _exit(e.Message() == refused                         ? kRefused
              : e.Message() == refused + ": " + kNameTooLong ? kTooLong
                                                             : kWrongMessage);
    } catch (const EWriteError&) {
        _exit(kWriteFailed);
    } catch (...) {
        _exit(kOtherError);
    }
}

void Chmod(const fs::path& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0); }

struct stat StatOf(const fs::path& path)
{
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

struct SaveFault {
    const char* name;
    bool needsRoot;
    void (*prepare)(const fs::path& dir);  // what the folder holds before the save
    const char* target;                    // saved to, inside the folder
    void (*before)();                      // what the child does before it saves
    Outcome outcome;
    int signal;                          // for Killed
    std::vector<std::string> entries;    // the folder afterwards: no temporary file left
    void (*check)(const fs::path& dir);  // what else must hold afterwards
};

void OldFile(const fs::path& dir) { test::WriteFileBytes(dir / "out", kOld); }
void OldFileKept(const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kOld); }

// Names as long as a name may be (255 bytes), and one byte longer.
const std::string k240(240, 'n');
const std::string k255(255, 'n');
const std::string k256(256, 'n');

const SaveFault kSaveFaults[] = {
    {"a folder",
     false,
     [](const fs::path& dir) { fs::create_directory(dir / "out"); },
     "out",
     nullptr,
     Outcome::Refused,
     0,
     {"out"},
     [](const fs::path& dir) { EXPECT_TRUE(fs::is_directory(dir / "out")); }},
    {"a missing folder", false, nullptr, "no/out", nullptr, Outcome::Refused, 0, {}, nullptr},
    // A writable file in a folder that cannot be written: the temporary file cannot be made,
    // so the save is refused, though a plain open would have written the file in place.
    {"a folder without write permission, as another user",
     false,
     [](const fs::path& dir) {
         OldFile(dir);
         Chmod(dir / "out", 0666);
         Chmod(dir, 0555);
     },
     "out",
     MustBecomeAnotherUser,
     Outcome::Refused,
     0,
     {"out"},
     OldFileKept},
    // The folder lets the user make the temporary file, but the file itself is read-only: a
    // plain open for writing would be refused, so the save is.
    {"a read-only file, as another user",
     false,
     [](const fs::path& dir) {
         OldFile(dir);
         if (geteuid() == 0) {
             ASSERT_EQ(::chown((dir / "out").c_str(), test::kOtherUser, test::kOtherGroup), 0);
         }
         Chmod(dir / "out", 0444);
         Chmod(dir, 0777);
     },
     "out",
     MustBecomeAnotherUser,
     Outcome::Refused,
     0,
     {"out"},
     [](const fs::path& dir) {
         OldFileKept(dir);
         EXPECT_EQ(StatOf(dir / "out").st_mode & 07777, 0444u);
     }},
    {"another user's file, saved by root",
     true,
     [](const fs::path& dir) {
         OldFile(dir);
         ASSERT_EQ(::chown((dir / "out").c_str(), test::kOtherUser, test::kOtherGroup), 0);
         Chmod(dir / "out", 0640);
     },
     "out",
     nullptr,
     Outcome::Saved,
     0,
     {"out"},
     [](const fs::path& dir) {
         EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew);
         const struct stat st = StatOf(dir / "out");
         EXPECT_EQ(st.st_uid, test::kOtherUser);
         EXPECT_EQ(st.st_gid, test::kOtherGroup);
         EXPECT_EQ(st.st_mode & 07777, 0640u);
     }},
    {"past a file-size limit",
     false,
     OldFile,
     "out",
     [] {
         const rlimit limit{4096, 4096};
         setrlimit(RLIMIT_FSIZE, &limit);
     },
     Outcome::WriteFailed,
     0,
     {"out"},
     OldFileKept},
    {"a link to a file",
     false,
     [](const fs::path& dir) {
         test::WriteFileBytes(dir / "real", kOld);
         fs::create_symlink("real", dir / "out");
     },
     "out",
     nullptr,
     Outcome::Saved,
     0,
     {"out", "real"},
     [](const fs::path& dir) {
         EXPECT_EQ(fs::read_symlink(dir / "out"), "real");
         EXPECT_EQ(test::ReadFileBytes(dir / "real"), kNew);
     }},
    // The temporary file's name does not grow with the target's.
    {"a writable file of a 240-character name",
     false,
     [](const fs::path& dir) { test::WriteFileBytes(dir / k240, kOld); },
     k240.c_str(),
     nullptr,
     Outcome::Saved,
     0,
     {k240},
     [](const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / k240), kNew); }},
    {"a new file of a 255-character name", false, nullptr, k255.c_str(), nullptr, Outcome::Saved, 0, {k255}, nullptr},
    {"a name of 256 characters", false, nullptr, k256.c_str(), nullptr, Outcome::TooLong, 0, {}, nullptr},
    {"a link to itself",
     false,
     [](const fs::path& dir) { fs::create_symlink("out", dir / "out"); },
     "out",
     nullptr,
     Outcome::Refused,
     0,
     {"out"},
     [](const fs::path& dir) { EXPECT_EQ(fs::read_symlink(dir / "out"), "out"); }},
    {"a link to a file not made yet",
     false,
     [](const fs::path& dir) {
         fs::create_directory(dir / "sub");
         fs::create_symlink("sub/new", dir / "out");
     },
     "out",
     nullptr,
     Outcome::Saved,
     0,
     {"out", "sub"},
     [](const fs::path& dir) {
         EXPECT_EQ(fs::read_symlink(dir / "out"), "sub/new");
         EXPECT_EQ(test::ReadFileBytes(dir / "sub" / "new"), kNew);
         EXPECT_EQ(std::distance(fs::directory_iterator(dir / "sub"), fs::directory_iterator()), 1);
     }},
    {"interrupted by SIGINT while writing",
     false,
     OldFile,
     "out",
     [] { InterruptWith(SIGINT); },
     Outcome::Killed,
     SIGINT,
     {"out"},
     OldFileKept},
    {"interrupted by SIGTERM while writing",
     false,
     OldFile,
     "out",
     [] { InterruptWith(SIGTERM); },
     Outcome::Killed,
     SIGTERM,
     {"out"},
     OldFileKept},
    {"interrupted by SIGHUP while writing",
     false,
     OldFile,
     "out",
     [] { InterruptWith(SIGHUP); },
     Outcome::Killed,
     SIGHUP,
     {"out"},
     OldFileKept},
    // The new content is in place when the folder's flush fails (a disk that fails its
    // write-back): the save happened, and says that a power cut may still undo it.
    {"a folder whose flush fails after the rename",
     false,
     OldFile,
     "out",
     [] {
         SetServices([] {
             Services s;
             s.flushFolder = [](const std::string&) { return false; };
             return s;
         }());
     },
     Outcome::SavedFolderNotFlushed,
     0,
     {"out"},
     [](const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew); }},
    // Under nohup the hang-up is ignored, and the save goes on.
    {"a SIGHUP the process ignores",
     false,
     OldFile,
     "out",
     [] {
         std::signal(SIGHUP, SIG_IGN);
         InterruptWith(SIGHUP);
     },
     Outcome::Saved,
     0,
     {"out"},
     [](const fs::path& dir) { EXPECT_EQ(test::ReadFileBytes(dir / "out"), kNew); }},
};

TEST(WriteFileReplacing, FaultsLeaveTheTargetAsItWasAndNoTemporaryFile)
{
    for (const SaveFault& c : kSaveFaults) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": needs root\n";
            continue;
        }
        if (c.before == MustBecomeAnotherUser && !test::CanBecomeAnotherUser()) {
            std::cout << "[  SKIPPED ] " << c.name << ": " << test::kNoOtherUser << "\n";
            continue;
        }
        test::TempDir dir;
        if (c.prepare)
            c.prepare(dir.Path());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            SaveInChild(dir / c.target, c.before);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        Chmod(dir.Path(), 0755);
        switch (c.outcome) {
        case Outcome::Killed:
            ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
            EXPECT_EQ(WTERMSIG(status), c.signal);
            break;
        default:
            ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status);
            const int expected = c.outcome == Outcome::Saved                   ? kSaved
                                 : c.outcome == Outcome::SavedFolderNotFlushed ? kSavedFolderNotFlushed
                                 : c.outcome == Outcome::Refused               ? kRefused
                                 : c.outcome == Outcome::TooLong               ? kTooLong
                                                                               : kWriteFailed;
            EXPECT_EQ(WEXITSTATUS(status), expected);
        }
        EXPECT_EQ(dir.Entries(), c.entries);
        if (c.check)
            c.check(dir.Path());
    }
}

// A full disk: a small memory file system, mounted where only a child process sees it. The
// child writes the old file there, fails to replace it, and checks that nothing changed.
// Exits 0 when all held, 77 when the system gives it no private mount.
[[noreturn]] void SaveOntoAFullDisk(const fs::path& folder)
{
    const int flags = geteuid() == 0 ? CLONE_NEWNS : CLONE_NEWUSER | CLONE_NEWNS;
    if (unshare(flags) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("loamgraft-test", folder.c_str(), "tmpfs", 0, "size=64k") != 0)
        _exit(77);
    const fs::path target = folder / "project.MVAproject";
    test::WriteFileBytes(target, Bytes(20000, 3));
    const Bytes big(200000, 1);
    try {
        WriteFileReplacing(target.string(), big.data(), static_cast<std::int64_t>(big.size()));
        _exit(1);
    } catch (const EWriteError&) {
    }
    std::error_code ec;
    const bool alone = std::distance(fs::directory_iterator(folder, ec), fs::directory_iterator()) == 1;
    _exit(test::ReadFileBytes(target) == Bytes(20000, 3) && alone ? 0 : 2);
}

TEST(WriteFileReplacing, OntoAFullDiskKeepsTheOldFile)
{
    test::TempDir dir;
    fs::create_directory(dir / "disk");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        SaveOntoAFullDisk(dir / "disk");
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77)
        GTEST_SKIP() << "no private mount namespace here to fill a small file system";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- The order of a save's steps ---

std::vector<SaveStep> stepsSeen;
void RecordStep(SaveStep step) { stepsSeen.push_back(step); }

// Reads everything a FIFO is given, as another program at its other end would.
class FifoReader {
public:
    explicit FifoReader(const fs::path& fifo)
        : FThread([this, fifo] {
              const int fd = ::open(fifo.c_str(), O_RDONLY);
              std::uint8_t buffer[65536];
              for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                  FReceived.insert(FReceived.end(), buffer, buffer + n);
              if (fd >= 0)
                  ::close(fd);
          })
    {}
    const Bytes& Received()
    {
        FThread.join();
        return FReceived;
    }

private:
    Bytes FReceived;
    std::thread FThread;
};

// The data reaches the disk before the rename makes it the target's, and the rename reaches it
// after; a device or a pipe is written where it is, never renamed over.
TEST(WriteFileReplacing, FlushesTheDataBeforeTheRenameAndTheFolderAfterIt)
{
    using enum SaveStep;
    const std::vector<SaveStep> atomic = {CreateTemporary, Write, FlushFile, Close, Rename, FlushFolder};
    struct Case {
        const char* name;
        void (*prepare)(const fs::path& dir);
        std::vector<SaveStep> steps;
    };
    const Case cases[] = {
        {"a new file", nullptr, atomic},
        {"an existing file", OldFile, atomic},
        {"a FIFO",
         [](const fs::path& dir) { ASSERT_EQ(::mkfifo((dir / "out").c_str(), 0600), 0); },
         {OpenDirectly, Write, FlushFile, Close}},
    };
    const ServicesScope services([](Services& s) { s.saveStep = RecordStep; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.prepare)
            c.prepare(dir.Path());
        const bool fifo = fs::is_fifo(dir / "out");
        std::unique_ptr<FifoReader> reader = fifo ? std::make_unique<FifoReader>(dir / "out") : nullptr;
        stepsSeen.clear();
        WriteFileReplacing((dir / "out").string(), kNew.data(), static_cast<std::int64_t>(kNew.size()));
        EXPECT_EQ(stepsSeen, c.steps);
        EXPECT_EQ(fifo ? reader->Received() : test::ReadFileBytes(dir / "out"), kNew);
        EXPECT_EQ(fifo, fs::is_fifo(dir / "out"));
        EXPECT_EQ(dir.Entries(), std::vector<std::string>{"out"});
    }
}

// --- Reading a whole file ---

// Feeds bytes into a pipe from a thread, as a program at its other end would.
class PipeWriter {
public:
    explicit PipeWriter(const Bytes& bytes)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            throw std::runtime_error("pipe failed");
        FReadEnd = fds[0];
        FThread = std::thread([bytes, fd = fds[1]] {
            // The reader may stop early, when the data passes the limit: then the write fails
            // instead of ending the test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            for (std::size_t at = 0; at < bytes.size();) {
                const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
                if (n <= 0)
                    break;
                at += static_cast<std::size_t>(n);
            }
            ::close(fd);
        });
    }
    ~PipeWriter()
    {
        ::close(FReadEnd);
        FThread.join();
    }
    PipeWriter(const PipeWriter&) = delete;
    PipeWriter& operator=(const PipeWriter&) = delete;
    int ReadEnd() const { return FReadEnd; }

private:
    int FReadEnd = -1;
    std::thread FThread;
};

Bytes Counting(std::size_t size)
{
    Bytes data(size);
    for (std::size_t i = 0; i < size; ++i)
        data[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return data;
}

// A file of exactly the block limit is read; one byte more is refused before its memory is
// asked for where the size is known (a regular file), else as soon as the byte arrives.
TEST(ReadWholeFile, TakesFilesUpToTheBlockLimitFromFilesAndPipesAlike)
{
    constexpr long long kLimit = 200000;
    struct Case {
        std::size_t size;
        bool tooLarge;
    };
    const Case cases[] = {
        {0, false},          {1, false},      {65535, false},     {65536, false},     {65537, false},
        {kLimit - 1, false}, {kLimit, false}, {kLimit + 1, true}, {3 * kLimit, true},
    };
    const ServicesScope services([](Services& s) { s.maxBlockBytes = kLimit; });
    for (const Case& c : cases) {
        for (const bool pipe : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.size << " bytes from a " << (pipe ? "pipe" : "file"));
            test::TempDir dir;
            const Bytes data = Counting(c.size);
            test::WriteFileBytes(dir / "f", data);
            std::unique_ptr<PipeWriter> writer = pipe ? std::make_unique<PipeWriter>(data) : nullptr;
            const std::string name = pipe ? "the pipe" : (dir / "f").string();
            try {
                const FileContent content =
                    pipe ? ReadWholeHandle(writer->ReadEnd(), name) : ReadWholeFile((dir / "f").string());
                EXPECT_FALSE(c.tooLarge);
                ASSERT_EQ(content.size, static_cast<std::int64_t>(c.size));
                EXPECT_TRUE(c.size == 0 || Bytes(content.bytes.get(), content.bytes.get() + content.size) == data);
            } catch (const EFileTooLarge& e) {
                EXPECT_TRUE(c.tooLarge);
                EXPECT_EQ(e.Message(), "File " + name + " is too large");
            }
        }
    }
}

TEST(ReadWholeFile, ReadsAFifoOnceAndRaisesForAMissingFile)
{
    test::TempDir dir;
    const Bytes data = Counting(300000);
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
    std::thread writer([&] {
        const int fd = ::open((dir / "fifo").c_str(), O_WRONLY);
        for (std::size_t at = 0; fd >= 0 && at < data.size();) {
            const ssize_t n = ::write(fd, data.data() + at, data.size() - at);
            if (n <= 0)
                break;
            at += static_cast<std::size_t>(n);
        }
        ::close(fd);
    });
    const FileContent content = ReadWholeFile((dir / "fifo").string());
    writer.join();
    ASSERT_EQ(content.size, static_cast<std::int64_t>(data.size()));
    EXPECT_EQ(Bytes(content.bytes.get(), content.bytes.get() + content.size), data);
    EXPECT_THROW(ReadWholeFile((dir / "missing").string()), EFOpenError);
}

#endif

}  // namespace
}  // namespace loamgraft
