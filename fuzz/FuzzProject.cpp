// The project reader on arbitrary bytes, from the file and from the bytes in memory as the
// command line reads them: it must never crash, read outside the data or take unbounded memory
// (platform errors are allowed to pass out), and both ways must give the same project.

#include "FuzzSupport.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"
#include "project/MVAPrjFile.h"

#include <cstdlib>
#include <memory>

namespace {

// What the commands and the window show of a project and write from it.
bool SameProject(const loamgraft::TMVAProject& a, const loamgraft::TMVAProject& b)
{
    return a.FErrorCode == b.FErrorCode && a.FErrorText == b.FErrorText && a.FSeenBlocks == b.FSeenBlocks &&
           a.FLevelName == b.FLevelName && a.FLevelText1 == b.FLevelText1 && a.FSkyboxText == b.FSkyboxText &&
           a.TrackDataLength() == b.TrackDataLength() && a.FLand == b.FLand && a.FStatic == b.FStatic &&
           (a.FTexture == nullptr) == (b.FTexture == nullptr);
}

}  // namespace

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
    // On the heap, as everywhere: the project holds two maps of 264 KB.
    std::unique_ptr<loamgraft::TMVAProject> fromFile;
    try {
        fromFile = std::make_unique<loamgraft::TMVAProject>(path);
    } catch (const loamgraft::Exception&) {
    }
    loamgraft::TMemoryStream bytes;
    bytes.Assign(data, static_cast<std::int64_t>(size));
    std::unique_ptr<loamgraft::TMVAProject> fromMemory;
    try {
        fromMemory = std::make_unique<loamgraft::TMVAProject>(path, bytes);
    } catch (const loamgraft::Exception&) {
    }
    if ((fromFile == nullptr) != (fromMemory == nullptr) || (fromFile && !SameProject(*fromFile, *fromMemory)))
        std::abort();
    return 0;
}
