// Inputs and outputs that are not regular files, end to end: every command's output written to
// standard output, a device, a FIFO, and every input given through a pipe, a FIFO or standard
// input, each against what the same command gives with regular files. Nodes are made in a
// private folder, never the system's own.

#include "StreamInputs.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <iostream>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace loamgraft {
namespace {

namespace fs = std::filesystem;
using test::Bytes;
using test::BytesOf;
using test::Cli;
using test::Expand;
using test::kWritingCommands;

class Streams : public test::StreamInputs {};

// Reads everything a FIFO is given, as another program at its other end would.
class FifoReader {
public:
    explicit FifoReader(const fs::path& fifo)
        : FThread([this, fifo] {
              const int fd = ::open(fifo.c_str(), O_RDONLY);
              char buffer[65536];
              for (ssize_t n; fd >= 0 && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                  FReceived.insert(FReceived.end(), buffer, buffer + n);
              if (fd >= 0)
                  ::close(fd);
          })
    {}
    ~FifoReader()
    {
        if (FThread.joinable())
            FThread.join();
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    Bytes Received()
    {
        FThread.join();
        return FReceived;
    }

private:
    Bytes FReceived;
    std::thread FThread;
};

// Writes bytes into a FIFO, as another program at its other end would.
class FifoWriter {
public:
    FifoWriter(const fs::path& fifo, const Bytes& bytes)
        : FThread([fifo, bytes] {
              const int fd = ::open(fifo.c_str(), O_WRONLY);
              for (std::size_t at = 0; fd >= 0 && at < bytes.size();) {
                  const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
                  if (n <= 0)
                      break;
                  at += static_cast<std::size_t>(n);
              }
              if (fd >= 0)
                  ::close(fd);
          })
    {}
    ~FifoWriter() { FThread.join(); }
    FifoWriter(const FifoWriter&) = delete;
    FifoWriter& operator=(const FifoWriter&) = delete;

private:
    std::thread FThread;
};

// Each output kind gets exactly the bytes a regular file would, and stays what it was.
TEST_F(Streams, OutputsThatAreNoRegularFilesGetTheBytesAndStayWhatTheyWere)
{
    enum class Kind { StandardOutput, LinkToStandardOutput, Device, Fifo };
    struct Case {
        const char* name;
        Kind kind;
        const char* output;
    };
    const Case cases[] = {
        {"-o -", Kind::StandardOutput, "-"},
        // What /dev/stdout is: a link to the process's own standard output.
        {"a link to /proc/self/fd/1", Kind::LinkToStandardOutput, "stdout"},
        {"a character device", Kind::Device, "null"},
        {"a FIFO with a reader", Kind::Fifo, "fifo"},
    };
    for (const Case& c : cases) {
        if (c.kind == Kind::Device && geteuid() != 0) {
            std::cout << "[  SKIPPED ] " << c.name << ": making a device node needs root\n";
            continue;
        }
        for (const auto& command : kWritingCommands) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << command[0]);
            const Bytes reference = Reference(command);
            test::TempDir out;
            const std::string output = c.kind == Kind::StandardOutput ? "-" : (out / c.output).string();
            switch (c.kind) {
            case Kind::StandardOutput: break;
            case Kind::LinkToStandardOutput: fs::create_symlink("/proc/self/fd/1", output); break;
            case Kind::Device: {
                ASSERT_EQ(::mknod(output.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
                // A temporary folder on a file system mounted without devices cannot serve.
                const int fd = ::open(output.c_str(), O_WRONLY);
                if (fd < 0) {
                    std::cout << "[  SKIPPED ] " << c.name << ": device nodes do not open in " << out.Path() << "\n";
                    continue;
                }
                ::close(fd);
                break;
            }
            case Kind::Fifo: ASSERT_EQ(::mkfifo(output.c_str(), 0600), 0); break;
            }
            const std::vector<std::string> before = out.Entries();
            std::unique_ptr<FifoReader> reader = c.kind == Kind::Fifo ? std::make_unique<FifoReader>(output) : nullptr;
            std::vector<std::string> args = Expand(command, FDir.Path());
            args.insert(args.end(), {"-o", output});
            const auto r = Cli(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            switch (c.kind) {
            case Kind::StandardOutput:
            case Kind::LinkToStandardOutput: EXPECT_EQ(BytesOf(r.out), reference); break;
            case Kind::Device: {
                EXPECT_EQ(r.out, "");
                struct stat st {};
                ASSERT_EQ(::lstat(output.c_str(), &st), 0);
                EXPECT_TRUE(S_ISCHR(st.st_mode));
                EXPECT_EQ(st.st_rdev, makedev(1, 3));
                break;
            }
            case Kind::Fifo:
                EXPECT_EQ(reader->Received(), reference);
                EXPECT_TRUE(fs::is_fifo(output));
                break;
            }
            EXPECT_EQ(out.Entries(), before);
        }
    }
}

// Each input read through a pipe (standard input, or /dev/fd/3 as process substitution gives
// it) or a FIFO gives what the file gives.
TEST_F(Streams, InputsThroughPipesGiveWhatTheFilesGive)
{
    enum class Way { StandardInput, Descriptor3, Fifo };
    for (const test::PipedInput& c : test::kPipedInputs) {
        const Bytes piped = test::ReadFileBytes(FDir / c.piped);
        const std::string file = (FDir / c.piped).string();
        Bytes reference;
        std::string printed;
        if (c.writes) {
            reference = Reference(c.args);
        } else {
            const auto r = Cli(Expand(c.args, FDir.Path()));
            ASSERT_EQ(r.exitCode, 0) << r.err;
            printed = r.out;
        }
        for (const Way way : {Way::StandardInput, Way::Descriptor3, Way::Fifo}) {
            const std::string given = way == Way::StandardInput ? "-"
                                      : way == Way::Descriptor3 ? "/dev/fd/3"
                                                                : (FDir / "in.fifo").string();
            SCOPED_TRACE(testing::Message() << c.args[0] << " " << c.piped << " as " << given);
            test::ProcessInput input;
            std::unique_ptr<FifoWriter> writer;
            switch (way) {
            case Way::StandardInput: input.standardInput = piped; break;
            case Way::Descriptor3: input.descriptor3 = piped; break;
            case Way::Fifo:
                ASSERT_EQ(::mkfifo(given.c_str(), 0600), 0);
                writer = std::make_unique<FifoWriter>(given, piped);
                break;
            }
            std::vector<std::string> args = Expand(c.args, FDir.Path(), c.piped, given);
            if (c.writes)
                args.insert(args.end(), {"-o", (FDir / "out").string()});
            const auto r = Cli(args, input);
            writer.reset();
            fs::remove(FDir / "in.fifo");
            ASSERT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
            if (c.writes) {
                EXPECT_EQ(test::ReadFileBytes(FDir / "out"), reference);
                fs::remove(FDir / "out");
            } else {
                // The input is named as it was given.
                std::string expected = printed;
                const std::string name = way == Way::StandardInput ? "standard input" : given;
                expected.replace(expected.find(file), file.size(), name);
                EXPECT_EQ(r.out, expected);
            }
        }
    }
}

TEST_F(Streams, StandardInputServesOneInputOnly)
{
    const auto r = Cli({"inject", "-", "-", "-o", (FDir / "out").string()},
                       {.standardInput = Bytes{}, .descriptor3 = std::nullopt});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.err.find("standard input (-) can be read only once"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(FDir / "out"));
}

}  // namespace
}  // namespace loamgraft
