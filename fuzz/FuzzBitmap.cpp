// The embedded-bitmap loader on arbitrary bytes, from a stream position inside the data.

#include "FuzzSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/MemoryStream.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > loamgraft::fuzz::kMaxInput || size == 0)
        return -1;
    // The first byte says where in the rest the image starts, as a texture starts mid-file.
    const std::int64_t start = data[0] % 8;
    loamgraft::TMemoryStream stream;
    stream.Assign(data + 1, static_cast<std::int64_t>(size - 1));
    stream.SetPosition(start);
    loamgraft::TBitmap bitmap;
    try {
        bitmap.LoadFromStream(stream);
    } catch (const loamgraft::Exception&) {
        return 0;
    }
    if (stream.Position() < start || stream.Position() > stream.Size())
        std::abort();
    // Every row the loader made must be readable. (A bitmap without width may have millions of
    // empty rows; there is nothing to read in them.)
    if (bitmap.RowBytes() > 0)
        for (int y = 0; y < bitmap.Height(); ++y)
            (void)*(volatile const std::uint8_t*)(bitmap.ScanLine(y) + bitmap.RowBytes() - 1);
    return 0;
}
