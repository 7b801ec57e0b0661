#pragma once

// Builds BMP file images with any header variant, for the bitmap loader and embedded textures.

#include "ByteWriter.h"

#include <array>
#include <optional>
#include <string>

namespace loamgraft::test {

class BmpBuilder {
public:
    enum class HeaderKind { Core, Info, V4, V5 };

    BmpBuilder& Kind(HeaderKind kind)
    {
        FKind = kind;
        return *this;
    }
    BmpBuilder& Size(std::int32_t width, std::int32_t height)
    {
        FWidth = width;
        FHeight = height;
        return *this;
    }
    BmpBuilder& Bits(unsigned bitCount)
    {
        FBits = bitCount;
        return *this;
    }
    BmpBuilder& Compression(std::uint32_t compression)
    {
        FCompression = compression;
        return *this;
    }
    // The image-size field; by default 0 for uncompressed images.
    BmpBuilder& SizeImage(std::uint32_t bytes)
    {
        FSizeImage = bytes;
        return *this;
    }
    // The colours-used field and as many colour-table entries.
    BmpBuilder& ColorsUsed(std::uint32_t count)
    {
        FColorsUsed = count;
        return *this;
    }
    // Red, green and blue masks for bit fields.
    BmpBuilder& Masks(std::uint32_t red, std::uint32_t green, std::uint32_t blue)
    {
        FMasks = {red, green, blue};
        return *this;
    }
    // The pixel bytes as stored; by default rows of a counting pattern, as many as the size needs.
    BmpBuilder& Pixels(Bytes pixels)
    {
        FPixels = std::move(pixels);
        return *this;
    }
    BmpBuilder& Signature(std::string_view twoBytes)
    {
        FSignature = std::string(twoBytes);
        return *this;
    }

    // Bytes of the colour table (entries in file order), of the pixels, of the whole image.
    std::size_t ColorEntries() const;
    std::size_t RowBytes() const;
    Bytes PixelBytes() const;
    Bytes Build() const;

private:
    HeaderKind FKind = HeaderKind::Info;
    std::int32_t FWidth = 4;
    std::int32_t FHeight = 4;
    unsigned FBits = 24;
    std::uint32_t FCompression = 0;
    std::uint32_t FSizeImage = 0;
    std::uint32_t FColorsUsed = 0;
    std::optional<std::array<std::uint32_t, 3>> FMasks;
    std::optional<Bytes> FPixels;
    std::string FSignature = "BM";
};

}  // namespace loamgraft::test
