/*
 * Collects Targa header fields, an image ID, a colour map and pixel bytes, and joins them in file
 * order in Build. Pixel data goes straight into the inherited buffer, while the header, ID and map
 * are kept apart, so header setters may be called before or after the pixel calls.
 */
#include "TgaWriter.h"

#include "TempDir.h"

#include <algorithm>
#include <stdexcept>

namespace loamgraft::test {

TgaWriter& TgaWriter::ImageId(const Bytes& id)
{
    FImageId = id;
    FIdLength = static_cast<unsigned>(id.size());
    return *this;
}

TgaWriter& TgaWriter::ColorMap(unsigned start, unsigned entryBits, const Bytes& entries)
{
    // Rounds up to whole bytes: 15 bits take (15 + 7) / 8 = 2. entryBits must be at least 1, as
    // the length below is divided by this.
    const std::size_t entryBytes = (entryBits + 7) / 8;
    FColorMapType = 1;
    FColorMapStart = start;
    FColorMapEntryBits = entryBits;
    FColorMapLength = static_cast<unsigned>(entries.size() / entryBytes);
    FColorMap = entries;
    return *this;
}

TgaWriter& TgaWriter::RunPacket(unsigned count, const Bytes& value)
{
    if (count < 1 || count > 128)
        throw std::invalid_argument("a packet holds 1 to 128 values");
    // The top bit marks a run and the low seven bits hold the count less one, so a run of 3 is
    // 130.
    U8(128 + count - 1);
    return Raw(value);
}

TgaWriter& TgaWriter::RawPacket(const Bytes& values, unsigned valueBytes)
{
    const std::size_t count = values.size() / valueBytes;
    if (count < 1 || count > 128)
        throw std::invalid_argument("a packet holds 1 to 128 values");
    U8(static_cast<unsigned>(count - 1));
    return Raw(values);
}

TgaWriter& TgaWriter::RunLengthRow(const Bytes& row, unsigned valueBytes)
{
    const std::size_t count = row.size() / valueBytes;
    auto at = [&](std::size_t i) { return row.begin() + static_cast<std::ptrdiff_t>(i * valueBytes); };
    auto runAt = [&](std::size_t i) {
        std::size_t n = 1;
        // Compares value i with value i + n byte by byte. The limit of 128 splits longer runs: 130
        // equal values become runs of 128 and 2.
        while (i + n < count && n < 128 && std::equal(at(i), at(i + 1), at(i + n)))
            ++n;
        return n;
    };
    std::size_t i = 0;
    while (i < count) {
        const std::size_t run = runAt(i);
        if (run >= 2) {
            RunPacket(static_cast<unsigned>(run), Bytes(at(i), at(i + 1)));
            i += run;
            continue;
        }
        std::size_t end = i + 1;
        // The raw packet ends where the next run of two begins. The values A A B C C become a run
        // of 2, a raw packet of 1 and a run of 2.
        while (end < count && end - i < 128 && runAt(end) < 2)
            ++end;
        RawPacket(Bytes(at(i), at(end)), valueBytes);
        i = end;
    }
    return *this;
}

Bytes TgaWriter::Build() const
{
    ByteWriter out;
    out.U8(FIdLength).U8(FColorMapType).U8(FImageType);
    out.U16(FColorMapStart).U16(FColorMapLength).U8(FColorMapEntryBits);
    out.U16(FXOrigin).U16(FYOrigin).U16(FWidth).U16(FHeight);
    out.U8(FPixelDepth).U8(FDescriptor);
    out.Raw(FImageId).Raw(FColorMap).Raw(Data());
    return out.Data();
}

void TgaWriter::WriteTo(const std::filesystem::path& path) const { WriteFileBytes(path, Build()); }

}  // namespace loamgraft::test
