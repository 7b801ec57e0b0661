#pragma once

// Builds Targa files field by field, for the decoder's tests, the CLI tests and the benchmarks.
// The header setters take any value, so malformed files are as easy to make as good ones; the
// inherited byte calls (U8, U16, Raw, Fill) and the packet helpers append pixel data.

#include "ByteWriter.h"

#include <filesystem>

namespace loamgraft::test {

class TgaWriter : public BasicByteWriter<TgaWriter> {
public:
    // The 18-byte header, in file order. By default: no ID, no colour map, 24-bit raw
    // true-colour (type 2), 0 x 0 pixels, rows bottom to top.
    TgaWriter& IdLength(unsigned n)
    {
        FIdLength = n;
        return *this;
    }  // 0: ID bytes after the header
    TgaWriter& ColorMapType(unsigned type)
    {
        FColorMapType = type;
        return *this;
    }  // 1: non-zero when a map follows the ID
    TgaWriter& ImageType(unsigned type)
    {
        FImageType = type;
        return *this;
    }  // 2: 1/2/3 raw, 9/10/11 run-length
    TgaWriter& ColorMapStart(unsigned index)
    {
        FColorMapStart = index;
        return *this;
    }  // 3: index of the first stored entry
    TgaWriter& ColorMapLength(unsigned n)
    {
        FColorMapLength = n;
        return *this;
    }  // 5: number of stored entries
    TgaWriter& ColorMapEntryBits(unsigned bits)
    {
        FColorMapEntryBits = bits;
        return *this;
    }  // 7: bits an entry
    TgaWriter& Origin(unsigned x, unsigned y)
    {
        FXOrigin = x;
        FYOrigin = y;
        return *this;
    }  // 8, 10
    TgaWriter& Size(unsigned width, unsigned height)
    {
        FWidth = width;
        FHeight = height;
        return *this;
    }  // 12, 14
    TgaWriter& PixelDepth(unsigned bits)
    {
        FPixelDepth = bits;
        return *this;
    }  // 16: bits a pixel
    TgaWriter& Descriptor(unsigned bits)
    {
        FDescriptor = bits;
        return *this;
    }  // 17: bit 4 right to left, bit 5 top to bottom

    // The image ID; sets IdLength to its size.
    TgaWriter& ImageId(const Bytes& id);
    // The colour map as stored (entryBits / 8 bytes an entry, rounded up); sets the map type to
    // 1 and the start, length and entry size fields.
    TgaWriter& ColorMap(unsigned start, unsigned entryBits, const Bytes& entries);

    // A run packet: one value written `count` times (1 to 128).
    TgaWriter& RunPacket(unsigned count, const Bytes& value);
    // A raw packet of the values (1 to 128 of `valueBytes` each).
    TgaWriter& RawPacket(const Bytes& values, unsigned valueBytes);
    // One row as run-length packets, as encoders write it: runs of two or more equal values
    // become run packets, the rest raw packets; no packet reaches into the next row.
    TgaWriter& RunLengthRow(const Bytes& row, unsigned valueBytes);

    // Header, image ID, colour map, then the pixel data appended so far.
    Bytes Build() const;
    void WriteTo(const std::filesystem::path& path) const;

private:
    unsigned FIdLength = 0;
    unsigned FColorMapType = 0;
    unsigned FImageType = 2;
    unsigned FColorMapStart = 0;
    unsigned FColorMapLength = 0;
    unsigned FColorMapEntryBits = 0;
    unsigned FXOrigin = 0;
    unsigned FYOrigin = 0;
    unsigned FWidth = 0;
    unsigned FHeight = 0;
    unsigned FPixelDepth = 24;
    unsigned FDescriptor = 0;
    Bytes FImageId;
    Bytes FColorMap;
};

}  // namespace loamgraft::test
