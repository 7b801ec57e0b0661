// The project reader on arbitrary bytes: it must never crash, read outside the data or take
// unbounded memory; platform errors are allowed to pass out.

#include "FuzzSupport.h"
#include "platform/bytes/Errors.h"
#include "project/MVAPrjFile.h"

#include <memory>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > loamgraft::fuzz::kMaxInput)
        return -1;
    const std::string path = loamgraft::fuzz::WriteScratchFile(data, size);
    try {
        // On the heap, as everywhere: the project holds two maps of 264 KB.
        const auto project = std::make_unique<loamgraft::TMVAProject>(path);
    } catch (const loamgraft::Exception&) {
    }
    return 0;
}
