/*
 * Carries a fuzz input to code that opens files by name, and the result back for comparison. A
 * name gives the same path throughout a process, so each run overwrites the file of the last.
 */
#include "FuzzSupport.h"

#include "platform/bytes/Services.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace loamgraft::fuzz {

void LimitMemory()
{
    // Changes a copy of the current services, so the others stay as they were.
    Services services = CurrentServices();
    services.maxBlockBytes = 16LL << 20;
    SetServices(std::move(services));
}

std::string ScratchPath(const char* name)
{
    static const std::filesystem::path folder = [] {
        const std::filesystem::path shm = "/dev/shm";
        return std::filesystem::is_directory(shm) ? shm : std::filesystem::temp_directory_path();
    }();
    // The process id keeps fuzzers running side by side out of each other's files.
    return (folder / ("loamgraft-fuzz-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    const std::string path = ScratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    // Null data with size 0 skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

std::vector<std::uint8_t> ReadBack(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        std::uint8_t buffer[65536];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            bytes.insert(bytes.end(), buffer, buffer + n);
        std::fclose(f);
    }
    return bytes;
}

// Kept out of the coverage instrumentation: comparing every byte there would slow each run down
// many times and teach the fuzzer nothing about the product.
__attribute__((no_sanitize("coverage"))) bool DiffersWithin(const std::uint8_t* a, const std::uint8_t* b,
                                                            std::size_t size, std::size_t span)
{
    std::size_t first = 0;
    while (first < size && a[first] == b[first])
        ++first;
    if (first == size)
        return true;
    // The bytes at `first` differ, so the backward scan stops there at the latest.
    std::size_t last = size - 1;
    while (a[last] == b[last])
        --last;
    // With span 264196, differences at 100 and 264295 pass (264195 apart); 100 and 264296 fail.
    return last - first < span;
}

}  // namespace loamgraft::fuzz
