// The Targa decoder on arbitrary bytes, in an output mode from 0 to 3 (3 stands for the values
// above 2) chosen by the input's length, so that a run costs one decode and every mode still
// comes up: it must never crash, read outside its buffers or take unbounded memory, and it must
// always leave a bitmap whose rows can be read. The bytes decoded in memory, as the command line
// decodes them, must give the same picture and the same verdict.

#include "FuzzSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "targa/QuorlTarga.h"

#include <cstdlib>
#include <cstring>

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
    const auto mode = static_cast<std::uint16_t>(size % 4);
    loamgraft::TBitmap bitmap;
    std::string status;
    try {
        const loamgraft::TQuorlTarga targa(path, bitmap, mode);
        status = targa.StatusText;
    } catch (const loamgraft::Exception&) {
        return 0;
    }
    if (bitmap.RowBytes() > 0)
        for (int y = 0; y < bitmap.Height(); ++y)
            (void)*(volatile const std::uint8_t*)(bitmap.ScanLine(y) + bitmap.RowBytes() - 1);

    loamgraft::TBitmap inMemory;
    const loamgraft::TQuorlTarga targa(data, static_cast<std::int64_t>(size), inMemory, mode);
    if (targa.StatusText != status || inMemory.Width() != bitmap.Width() || inMemory.Height() != bitmap.Height() ||
        inMemory.PixelFormat() != bitmap.PixelFormat())
        std::abort();
    for (int y = 0; y < bitmap.Height() && bitmap.RowBytes() > 0; ++y)
        if (std::memcmp(bitmap.ScanLine(y), inMemory.ScanLine(y), static_cast<std::size_t>(bitmap.RowBytes())) != 0)
            std::abort();
    return 0;
}
