// The file helper's calls to a POSIX system (Linux and the like).

#include "FilePrimitives.h"

#include "ScopeExit.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace loamgraft::os {

namespace {

template <typename Call>
auto RetryInterrupted(Call call)
{
    decltype(call()) result;
    do
        result = call();
    while (result < 0 && errno == EINTR);
    return result;
}

// --- Interruptions while a temporary file exists ---

constexpr int kInterruptions[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kInterruptionCount = sizeof kInterruptions / sizeof kInterruptions[0];

// What the handler reads: prepared before it is armed, never built while it may run.
char temporaryName[PATH_MAX];
volatile std::sig_atomic_t temporaryArmed = 0;
struct sigaction previousActions[kInterruptionCount];
bool handlerInstalled[kInterruptionCount] = {};

// Removes the temporary file, then lets the interruption do what it would have done without us:
// as a rule end the process with that signal's status, which is why the signal is raised again
// under the action that was in force before the save.
void RemoveTemporaryAndPassOn(int signal)
{
    if (temporaryArmed) {
        ::unlink(temporaryName);
        temporaryArmed = 0;
    }
    for (int i = 0; i < kInterruptionCount; ++i)
        if (kInterruptions[i] == signal && handlerInstalled[i])
            ::sigaction(signal, &previousActions[i], nullptr);
    // Still blocked while this handler runs; it arrives as the handler returns.
    ::raise(signal);
}

sigset_t InterruptionSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kInterruptions)
        sigaddset(&set, signal);
    return set;
}

void InstallHandlers()
{
    for (int i = 0; i < kInterruptionCount; ++i) {
        if (handlerInstalled[i])
            continue;
        struct sigaction previous {};
        ::sigaction(kInterruptions[i], nullptr, &previous);
        // An interruption the process ignores (as under nohup) stays ignored.
        if (previous.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndPassOn;
        action.sa_mask = InterruptionSet();
        action.sa_flags = SA_RESTART;
        previousActions[i] = previous;
        handlerInstalled[i] = true;
        ::sigaction(kInterruptions[i], &action, nullptr);
    }
}

// Keeps the interruptions waiting while the temporary file and its name are set up together;
// they arrive once the returned guard ends.
[[nodiscard]] auto HoldInterruptions()
{
    sigset_t previous;
    const sigset_t set = InterruptionSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous);
    return ScopeExit([previous] { ::pthread_sigmask(SIG_SETMASK, &previous, nullptr); });
}

// As many links as the system itself follows before it calls a chain a loop.
constexpr int kMaxLinkHops = 40;

// Huge pages for large blocks where the system has them.
constexpr std::int64_t kHugePage = std::int64_t{2} << 20;

}  // namespace

int OpenForReading(const std::string& name)
{
    const int fd = RetryInterrupted([&] { return ::open(name.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0)
        return -1;
    struct stat st {};
    // A folder opens on POSIX but is no file to read.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int ReadSome(int handle, void* buffer, unsigned count)
{
    return static_cast<int>(RetryInterrupted([&] { return ::read(handle, buffer, count); }));
}

int Close(int handle) { return ::close(handle); }

std::int64_t RegularFileSize(int handle)
{
    struct stat st {};
    if (::fstat(handle, &st) != 0 || !S_ISREG(st.st_mode))
        return -1;
    return st.st_size;
}

int StandardInput() { return STDIN_FILENO; }

int StandardOutput() { return STDOUT_FILENO; }

TargetKind KindOfTarget(const std::string& name)
{
    struct stat st {};
    if (::stat(name.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode))
            return TargetKind::Regular;
        return S_ISDIR(st.st_mode) ? TargetKind::Folder : TargetKind::Special;
    }
    switch (errno) {
    case ENOENT: return TargetKind::Missing;
    case ELOOP: return TargetKind::Loop;
    case ENAMETOOLONG: return TargetKind::TooLong;
    default: return TargetKind::Unreachable;
    }
}

SaveFailure WhyNotWritable(const std::string& name)
{
    // With the effective user, as open decides; root passes as open lets it pass.
    return ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) == 0 ? SaveFailure::None : SaveFailure::Refused;
}

std::string FileBehindLinks(const std::string& name)
{
    namespace fs = std::filesystem;
    fs::path path = name;
    std::error_code ec;
    for (int hops = 0; fs::is_symlink(path, ec); ++hops) {
        const fs::path link = fs::read_symlink(path, ec);
        if (ec || hops == kMaxLinkHops)
            return {};
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path.string();
}

// Why a call that makes or renames a file failed, from its errno.
SaveFailure FailureOf(int error)
{
    return error == ENAMETOOLONG ? SaveFailure::TooLong
           : error == EEXIST     ? SaveFailure::NameTaken
                                 : SaveFailure::Refused;
}

int CreateTemporary(const std::string& name, const std::string& /*replaced*/, SaveFailure& failure)
{
    failure = SaveFailure::None;
    if (name.size() >= sizeof temporaryName) {
        failure = SaveFailure::TooLong;
        return -1;
    }
    // Owner-only until GiveAttributesOf: never more open than the file it replaces.
    const auto held = HoldInterruptions();
    const int fd =
        RetryInterrupted([&] { return ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); });
    if (fd < 0) {
        failure = FailureOf(errno);
        return -1;
    }
    std::memcpy(temporaryName, name.c_str(), name.size() + 1);
    temporaryArmed = 1;
    InstallHandlers();
    return fd;
}

void DisarmInterruptCleanup()
{
    const auto held = HoldInterruptions();
    temporaryArmed = 0;
    for (int i = 0; i < kInterruptionCount; ++i) {
        if (handlerInstalled[i]) {
            ::sigaction(kInterruptions[i], &previousActions[i], nullptr);
            handlerInstalled[i] = false;
        }
    }
}

SaveFailure GiveAttributesOf(int handle, const std::string& replaced)
{
    struct stat st {};
    if (::stat(replaced.c_str(), &st) != 0) {
        // A new file: what a plain create with the user's umask would give.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        (void)::fchmod(handle, 0666 & ~mask);
        return SaveFailure::None;
    }
    // Owner and group first: changing them clears the set-user and set-group bits, which the
    // permissions then give back. Only a privileged process may give the file another owner;
    // anyone may keep a group they belong to.
    if (::fchown(handle, st.st_uid, st.st_gid) != 0 && ::fchown(handle, static_cast<uid_t>(-1), st.st_gid) != 0) {
        // NOTE: a group the saver does not belong to cannot be given: the new file then has the
        // saver's own, as a file the saver creates would, and the save goes on.
    }
    (void)::fchmod(handle, st.st_mode & 07777);
    return SaveFailure::None;
}

int OpenForWritingDirectly(const std::string& name)
{
    const int fd = RetryInterrupted([&] { return ::open(name.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY); });
    if (fd < 0)
        return -1;
    // A regular file put there since we looked would be overwritten without being truncated.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

int WriteSome(int handle, const void* buffer, unsigned count)
{
    const ssize_t n = RetryInterrupted([&] { return ::write(handle, buffer, count); });
    return n > 0 ? static_cast<int>(n) : -1;
}

bool FlushFile(int handle)
{
    // Pipes, terminals and character devices have nothing to flush and say so with EINVAL.
    return RetryInterrupted([&] { return ::fsync(handle); }) == 0 || errno == EINVAL;
}

SaveFailure RenameOver(const std::string& from, const std::string& to)
{
    // An interruption during the rename arrives after it: by then the temporary name is the
    // target's, and nothing of that name is left to remove.
    const auto held = HoldInterruptions();
    if (::rename(from.c_str(), to.c_str()) != 0)
        return FailureOf(errno);
    temporaryArmed = 0;
    return SaveFailure::None;
}

bool FlushFolder(const std::string& folder)
{
    const int fd = RetryInterrupted([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // A folder we may write but not read cannot be opened to flush it; its rename is done, and
    // the system writes it out in its own time.
    if (fd < 0)
        return errno == EACCES;
    const bool flushed = RetryInterrupted([&] { return ::fsync(fd); }) == 0 || errno == EINVAL;
    ::close(fd);
    return flushed;
}

void RemoveFile(const std::string& name) { (void)::unlink(name.c_str()); }

// Past a file-size limit the system would kill the process with SIGXFSZ; ignoring it turns the
// limit into a failing write, which we report like any other.
void AllowOversizeWriteErrors() { std::signal(SIGXFSZ, SIG_IGN); }

void AdviseLargeWrites(void* p, std::size_t bytes)
{
#ifdef __linux__
    // The advice takes whole pages; the block's first and last bytes may share theirs.
    const auto start = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t alignedStart = (start + 4095) & ~std::uintptr_t{4095};
    const std::uintptr_t end = start + bytes;
    if (end > alignedStart)
        (void)::madvise(reinterpret_cast<void*>(alignedStart), end - alignedStart, MADV_HUGEPAGE);
#else
    (void)p;
    (void)bytes;
#endif
}

void* AllocateLarge(std::int64_t bytes, bool zeroed)
{
#ifdef __linux__
    // Filling fresh memory a 4 KiB page at a time costs a fault a page, which dominates reading
    // a large file or decoding a large image; in 2 MiB pages the same work takes a few faults.
    // Only a hint: a refusal changes nothing.
    if (zeroed) {
        void* p = std::calloc(static_cast<std::size_t>(bytes), 1);
        if (p)
            AdviseLargeWrites(p, static_cast<std::size_t>(bytes));
        return p;
    }
    const std::int64_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* p = std::aligned_alloc(static_cast<std::size_t>(kHugePage), static_cast<std::size_t>(rounded));
    if (p)
        (void)::madvise(p, static_cast<std::size_t>(rounded), MADV_HUGEPAGE);
    return p;
#else
    return zeroed ? std::calloc(static_cast<std::size_t>(bytes), 1) : std::malloc(static_cast<std::size_t>(bytes));
#endif
}

}  // namespace loamgraft::os
