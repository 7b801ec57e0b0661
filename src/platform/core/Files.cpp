#include "Files.h"

#include "Errors.h"

#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#else
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef __linux__
#include <sys/mman.h>
#endif

namespace loamgraft {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
int OpenReadOnly(const std::string& name)
{
    int fd = -1;
    // Deny writers while we read, like the platform's exclusive open.
    if (_sopen_s(&fd, name.c_str(), _O_RDONLY | _O_BINARY, _SH_DENYWR, 0) != 0)
        return -1;
    return fd;
}
int ReadSome(int fd, void* buffer, unsigned count) { return _read(fd, buffer, count); }
int CloseFile(int fd) { return _close(fd); }
int WriteSome(int fd, const void* buffer, unsigned count) { return _write(fd, buffer, count); }
int CreateExclusive(const std::string& name)
{
    int fd = -1;
    if (_sopen_s(&fd, name.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _SH_DENYRW,
                 _S_IREAD | _S_IWRITE) != 0)
        return -1;
    return fd;
}
void KeepPermissions(int, const fs::path&) {}
void AllowOversizeWriteErrors() {}
#else
int OpenReadOnly(const std::string& name)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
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
int ReadSome(int fd, void* buffer, unsigned count)
{
    ssize_t n;
    do
        n = ::read(fd, buffer, count);
    while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
int CloseFile(int fd) { return ::close(fd); }
int WriteSome(int fd, const void* buffer, unsigned count)
{
    ssize_t n;
    do
        n = ::write(fd, buffer, count);
    while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}
int CreateExclusive(const std::string& name)
{
    int fd;
    do
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    while (fd < 0 && errno == EINTR);
    return fd;
}
// The replacement keeps the permissions of the file it replaces; a new file gets the ones the
// user's umask gives, as a plain create would.
void KeepPermissions(int fd, const fs::path& target)
{
    struct stat st {};
    mode_t mode;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    (void)::fchmod(fd, mode);
}
// Past a file-size limit the system would kill the process with SIGXFSZ; ignoring it turns the
// limit into a failing write, which we report like any other.
void AllowOversizeWriteErrors() { std::signal(SIGXFSZ, SIG_IGN); }
#endif

// File names are UTF-8 on every platform (on Windows the program's manifest makes UTF-8 the
// code page of the narrow file calls); std::filesystem takes them as such only as char8_t.
fs::path PathOf(const std::string& name) { return fs::path(std::u8string(name.begin(), name.end())); }

std::string NameOf(const fs::path& path)
{
    const std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
}

// Follows symbolic links, so that saving through a link replaces the file it points to, not
// the link itself.
fs::path ResolveLinks(const fs::path& target)
{
    fs::path path = target;
    std::error_code ec;
    for (int hops = 0; hops < 40 && fs::is_symlink(path, ec); ++hops) {
        const fs::path link = fs::read_symlink(path, ec);
        if (ec)
            break;
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

fs::path TemporaryNameBeside(const fs::path& target)
{
    static std::mt19937_64 generator{std::random_device{}()};
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix;
    for (int i = 0; i < 10; ++i)
        suffix += kDigits[generator() % 36];
    fs::path name = target.filename();
    name += ".loamgraft-" + suffix + ".tmp";
    return target.parent_path() / name;
}

// Blocks from this size on are asked for in huge pages.
constexpr std::int64_t kHugePage = std::int64_t{2} << 20;
constexpr std::int64_t kHugeBlock = 2 * kHugePage;

void* AllocateLarge(std::int64_t bytes, bool zeroed)
{
#ifdef __linux__
    // Filling fresh memory a 4 KiB page at a time costs a fault a page, which dominates reading
    // a large file or decoding a large image; in 2 MiB pages the same work takes a few faults.
    // Only a hint: a refusal changes nothing.
    if (zeroed) {
        void* p = std::calloc(static_cast<std::size_t>(bytes), 1);
        if (p) {
            const auto start = reinterpret_cast<std::uintptr_t>(p);
            const std::uintptr_t alignedStart = (start + 4095) & ~std::uintptr_t{4095};
            const std::uintptr_t end = start + static_cast<std::uintptr_t>(bytes);
            (void)::madvise(reinterpret_cast<void*>(alignedStart), end - alignedStart, MADV_HUGEPAGE);
        }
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

}  // namespace

MemoryBlock AllocateBlock(std::int64_t bytes, bool zeroed)
{
    CheckBlockSize(bytes);
    if (bytes == 0)
        return MemoryBlock();
    void* p = bytes >= kHugeBlock ? AllocateLarge(bytes, zeroed)
              : zeroed          ? std::calloc(static_cast<std::size_t>(bytes), 1)
                                : std::malloc(static_cast<std::size_t>(bytes));
    if (!p)
        throw EOutOfMemory();
    return MemoryBlock(static_cast<std::uint8_t*>(p));
}

int FileOpen(const std::string& fileName, int mode)
{
    if (mode != fmOpenRead)
        return -1;
    return OpenReadOnly(fileName);
}

int FileRead(int handle, void* buffer, int count)
{
    if (handle < 0 || count < 0)
        return -1;
    return ReadSome(handle, buffer, static_cast<unsigned>(count));
}

void FileClose(int handle)
{
    if (handle >= 0)
        CloseFile(handle);
}

FileContent ReadWholeFile(const std::string& fileName)
{
    const int fd = OpenReadOnly(fileName);
    if (fd < 0)
        throw EFOpenError(fileName);
    struct Closer {
        int fd;
        ~Closer() { CloseFile(fd); }
    } closer{fd};

    std::error_code ec;
    const auto expected = fs::file_size(PathOf(fileName), ec);
    if (!ec && expected > static_cast<std::uintmax_t>(MaxBlockBytes()))
        throw EOutOfMemory();

    FileContent content;
    std::int64_t capacity = ec ? 65536 : static_cast<std::int64_t>(expected) + 1;
    content.bytes = AllocateBlock(capacity, false);
    for (;;) {
        if (content.size == capacity) {
            // The file grew while we read it; take what comes, within the block limit.
            const std::int64_t bigger = capacity * 2;
            MemoryBlock more = AllocateBlock(bigger, false);
            std::copy(content.bytes.get(), content.bytes.get() + content.size, more.get());
            content.bytes = std::move(more);
            capacity = bigger;
        }
        const std::int64_t room = std::min<std::int64_t>(capacity - content.size, 1 << 30);
        const int n = ReadSome(fd, content.bytes.get() + content.size, static_cast<unsigned>(room));
        if (n < 0)
            throw EFOpenError(fileName);
        if (n == 0)
            break;
        content.size += n;
    }
    return content;
}

void WriteFileReplacing(const std::string& fileName, const void* data, std::int64_t size)
{
    const fs::path target = ResolveLinks(PathOf(fileName));
    fs::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temporary = TemporaryNameBeside(target);
        fd = CreateExclusive(NameOf(temporary));
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        throw EFCreateError(fileName);

    AllowOversizeWriteErrors();
    KeepPermissions(fd, target);

    auto discard = [&](int openFd) {
        if (openFd >= 0)
            CloseFile(openFd);
        std::error_code ignored;
        fs::remove(temporary, ignored);
    };

    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::int64_t written = 0;
    while (written < size) {
        const std::int64_t chunk = std::min<std::int64_t>(size - written, 1 << 30);
        const int n = WriteSome(fd, bytes + written, static_cast<unsigned>(chunk));
        if (n <= 0) {
            discard(fd);
            throw EWriteError();
        }
        written += n;
    }
    if (CloseFile(fd) != 0) {
        discard(-1);
        throw EWriteError();
    }

    std::error_code ec;
    fs::rename(temporary, target, ec);
    if (ec) {
        discard(-1);
        throw EFCreateError(fileName);
    }
}

}  // namespace loamgraft
