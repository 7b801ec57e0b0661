#include "PngDecoder.h"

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
        std::copy(samples, samples + FImage.width,
                  FImage.values.begin() + static_cast<std::ptrdiff_t>(y) * FImage.width);
    }

private:
    GreyImage& FImage;
};

}  // namespace

Result DecodeGrey(const std::uint8_t* data, std::size_t size, GreyImage& image)
{
    image = GreyImage{};
    ImageRows rows(image);
    const Result result = DecodeGreyRows(data, size, rows);
    if (result != Result::Ok)
        image = GreyImage{};
    return result;
}

}  // namespace loamgraft::png
