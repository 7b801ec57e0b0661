/*
 * Puts a BMP file together in file order: file header, image header, masks, colour table, pixels.
 * The sizes are worked out first, because the header states the pixel offset and file size ahead
 * of the parts they measure. Settings are not checked against each other, so a header can
 * contradict its pixels.
 */
#include "BmpBuilder.h"

namespace loamgraft::test {

std::size_t BmpBuilder::ColorEntries() const
{
    if (FColorsUsed)
        return FColorsUsed;
    // 4 bits give 16 entries, 24 bits none.
    return FBits <= 8 ? std::size_t{1} << FBits : 0;
}

std::size_t BmpBuilder::RowBytes() const
{
    const std::int64_t width = FWidth < 0 ? 0 : FWidth;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16.
    return static_cast<std::size_t>(((width * FBits + 31) / 32) * 4);
}

Bytes BmpBuilder::PixelBytes() const
{
    if (FPixels)
        return *FPixels;
    // Widened before the sign changes, as the lowest 32-bit height has no positive counterpart.
    const std::size_t rows = static_cast<std::size_t>(FHeight < 0 ? -static_cast<std::int64_t>(FHeight) : FHeight);
    Bytes pixels(RowBytes() * rows);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7 + 1);
    return pixels;
}

Bytes BmpBuilder::Build() const
{
    const bool core = FKind == HeaderKind::Core;
    const std::uint32_t headerSize = core ? 12 : FKind == HeaderKind::Info ? 40 : FKind == HeaderKind::V4 ? 108 : 124;
    // Only the 40-byte header has its masks behind it; the longer ones hold them inside.
    const bool separateMasks = FKind == HeaderKind::Info && FCompression == 3 && (FBits == 16 || FBits == 32);
    const std::size_t tableBytes = ColorEntries() * (core ? 3 : 4);
    const Bytes pixels = PixelBytes();
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + headerSize + (separateMasks ? 12 : 0) + tableBytes);

    ByteWriter w;
    w.Raw(FSignature);
    w.U32(offset + static_cast<std::uint32_t>(pixels.size()));  // file size
    w.U32(0);                                                   // reserved
    w.U32(offset);                                              // pixel offset
    w.U32(headerSize);
    if (core) {
        w.U16(static_cast<unsigned>(FWidth)).U16(static_cast<unsigned>(FHeight)).U16(1).U16(FBits);
    } else {
        w.I32(FWidth).I32(FHeight).U16(1).U16(FBits);
        w.U32(FCompression).U32(FSizeImage);
        w.U32(2835).U32(2835);  // resolution
        w.U32(FColorsUsed).U32(0);
        if (headerSize > 40) {
            const auto masks = FMasks.value_or(std::array<std::uint32_t, 3>{0, 0, 0});
            w.U32(masks[0]).U32(masks[1]).U32(masks[2]).U32(0);  // red, green, blue, alpha masks
            // 40 bytes and four masks make 56.
            w.Fill(headerSize - 56, 0);                          // colour space and the rest
        }
    }
    if (separateMasks) {
        const auto masks = FMasks.value_or(std::array<std::uint32_t, 3>{0x7C00, 0x03E0, 0x001F});
        w.U32(masks[0]).U32(masks[1]).U32(masks[2]);
    }
    for (std::size_t i = 0; i < ColorEntries(); ++i) {
        // U8 keeps the low byte, so entry 100 starts with 300 - 256 = 44.
        w.U8(static_cast<unsigned>(i * 3)).U8(static_cast<unsigned>(i * 5)).U8(static_cast<unsigned>(i * 11));
        if (!core)
            w.U8(0);
    }
    w.Raw(pixels);
    return w.Data();
}

}  // namespace loamgraft::test
