// The preview's PNG encoder, read back by the platform's own decoder (libpng on Linux, the
// Windows Imaging Component on Windows): every grey value as written, whatever the size.

#include "heightfield/PngDecoder.h"
#include "heightfield/PngEncoder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace loamgraft {
namespace {

TEST(PngEncoder, TheDecoderReadsBackEveryValue)
{
    struct Case {
        int width, height;
    };
    // One pixel, one row, one column, odd sizes, and the preview's own size.
    const Case cases[] = {{1, 1}, {7, 1}, {1, 5}, {13, 9}, {257, 257}};
    std::mt19937 random(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height);
        for (std::uint8_t& p : pixels)
            p = static_cast<std::uint8_t>(random());
        pixels.front() = 0;
        pixels.back() = 255;
        const std::vector<std::uint8_t> file = EncodeGreyPng(pixels.data(), c.width, c.height);
        png::GreyImage image;
        ASSERT_EQ(png::DecodeGrey(file.data(), file.size(), image), png::Result::Ok);
        EXPECT_EQ(image.width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(image.height, static_cast<std::uint32_t>(c.height));
        EXPECT_EQ(image.bitDepth, 8);
        EXPECT_EQ(image.values, std::vector<std::uint16_t>(pixels.begin(), pixels.end()));
    }
}

}  // namespace
}  // namespace loamgraft
