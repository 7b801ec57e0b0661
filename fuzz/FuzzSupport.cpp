#include "FuzzSupport.h"

#include "platform/bytes/Services.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>
#include <utility>

namespace loamgraft::fuzz {

void LimitMemory()
{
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
    return (folder / ("loamgraft-fuzz-" + std::to_string(getpid()) + "-" + name)).string();
}

std::string WriteScratchFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    const std::string path = ScratchPath(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
    return path;
}

}  // namespace loamgraft::fuzz
