/*
 * Collects a PNG's decoded rows into one picture in memory, and checks the sizes a file claims
 * against the bytes it has. DecodeGrey passes DecodeGreyRows a sink over the caller's picture:
 * Start sizes the picture, and Row then fills it. The two size checks share no state with that
 * path.
 */
#include "PngDecoder.h"

#include "platform/bytes/ByteCursor.h"
#include "platform/bytes/InputBounds.h"

#include <cstring>

#include <algorithm>
#include <new>

namespace loamgraft::png {

namespace {

class ImageRows final : public GreyRows {
public:
    explicit ImageRows(GreyImage& image) : FImage(image) {}

    bool Start(std::uint32_t width, std::uint32_t height, int bitDepth) override
    {
        FImage.width = width;
        FImage.height = height;
        FImage.bitDepth = bitDepth;
        try {
            FImage.values.resize(static_cast<std::size_t>(width) * height);
        } catch (const std::bad_alloc&) {
            return false;
        }
        return true;
    }

    void Row(std::uint32_t y, const std::uint16_t* samples) override
    {
        // Relies on Start having sized the values: with a width of 5, row 2 fills elements 10 to
        // 14.
        std::copy(samples, samples + FImage.width,
                  FImage.values.begin() + static_cast<std::ptrdiff_t>(y) * FImage.width);
    }

private:
    GreyImage& FImage;
};

}  // namespace

std::size_t WholeChunksEnd(const std::uint8_t* data, std::size_t size)
{
    static constexpr std::uint8_t kEndTag[4] = {'I', 'E', 'N', 'D'};
    static constexpr std::uint8_t kPixelTag[4] = {'I', 'D', 'A', 'T'};
    // After the signature, chunks of: length, type, data, check sum.
    ByteCursor cursor(data, size);
    if (!cursor.Skip(8))
        return size;
    for (;;) {
        const std::size_t start = cursor.Position();
        std::uint32_t length = 0;
        // A tail too short for a length and a type claims nothing, so there is no chunk to cut at.
        if (!cursor.ReadBigEndianDword(length) || !cursor.Has(4))
            return size;
        const bool end = std::memcmp(cursor.Here(), kEndTag, 4) == 0;
        // Pixel data is read piece by piece, never held by its claimed length: cut short, it is
        // read as far as it goes, as before.
        const bool pixels = std::memcmp(cursor.Here(), kPixelTag, 4) == 0;
        // The cursor still stands on the type, so 8 covers type and check sum; 64-bit arithmetic
        // keeps a length near 2^32 from wrapping.
        if (!FitsInRest(std::int64_t{length} + 8, static_cast<std::int64_t>(cursor.Remaining())))
            return pixels ? size : start;
        cursor.Skip(std::size_t{length} + 8);
        if (end)
            return size;
    }
}

bool PngDataCanHold(std::uint32_t width, std::uint32_t height, int bitsPerPixel, std::size_t fileBytes)
{
    // Ten pixels of 1 bit take 17 / 8 = 2 bytes, 3 with the filter byte.
    const std::int64_t rowBytes = (std::int64_t{width} * bitsPerPixel + 7) / 8 + 1;
    return BytesCanYield(rowBytes * height, static_cast<std::int64_t>(fileBytes), kDeflateRatio);
}

Result DecodeGrey(const std::uint8_t* data, std::size_t size, GreyImage& image)
{
    image = GreyImage{};
    ImageRows rows(image);
    const Result result = DecodeGreyRows(data, size, rows);
    // Rows may have arrived before the failure, so the partial picture is dropped.
    if (result != Result::Ok)
        image = GreyImage{};
    return result;
}

}  // namespace loamgraft::png
