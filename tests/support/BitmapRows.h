#pragma once

// The pixel bytes of a bitmap's rows without their padding, for comparing decoded pictures.
// Header-only: it needs the core library, which only the tests that use it link.

#include "ByteWriter.h"
#include "platform/graphics/Bitmap.h"

#include <vector>

namespace loamgraft::test {

inline Bytes PixelRowOf(const TBitmap& bitmap, int row)
{
    const std::int64_t bytes = (std::int64_t{bitmap.Width()} * bitmap.BitsPerPixel() + 7) / 8;
    return Bytes(bitmap.ScanLine(row), bitmap.ScanLine(row) + bytes);
}

// Top row first.
inline std::vector<Bytes> PixelRowsOf(const TBitmap& bitmap)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < bitmap.Height(); ++y)
        rows.push_back(PixelRowOf(bitmap, y));
    return rows;
}

}  // namespace loamgraft::test
