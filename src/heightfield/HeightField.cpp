#include "HeightField.h"

#include "PngDecoder.h"
#include "ReaderSupport.h"
#include "platform/graphics/Bitmap.h"

#include <cstring>

namespace loamgraft {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool HasPngSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

HeightField DecodePngHeightField(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    png::GreyImage image;
    switch (png::DecodeGrey(data, size, image)) {
    case png::Result::Ok: break;
    case png::Result::Broken:
        throw EHeightFieldError(name + " is not a readable PNG file");
    case png::Result::NotGrey:
        throw EHeightFieldError(name + " is a colour PNG; a height field must be a greyscale PNG of 8 or 16 bits");
    case png::Result::TooLarge: throw EHeightFieldError(name + " is too large for a height field");
    }
    HeightField field;
    try {
        field = reading::NewField(image.width, image.height, "PNG");
    } catch (const reading::NotAHeightField& refused) {
        throw EHeightFieldError(name + " is not a height field: " + refused.Reason());
    }
    for (std::size_t i = 0; i < field.samples.size(); ++i)
        field.samples[i] = image.values[i];
    HeightSource& source = field.source;
    source.layout = "greyscale";
    source.bits = image.bitDepth;
    source.byteOrder = image.bitDepth == 16 ? ByteOrder::Big : ByteOrder::None;
    source.fullScale = image.bitDepth == 16 ? 65535 : 255;
    reading::Summarise(field);
    return field;
}

void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v)
{
    pixel[0] = static_cast<std::uint8_t>(v >> 8);    // blue
    pixel[1] = static_cast<std::uint8_t>(v & 0xFF);  // green
    pixel[2] = static_cast<std::uint8_t>(v >> 8);    // red
}

std::vector<std::uint8_t> TargaOfHeights(const Heights16& heights)
{
    std::vector<std::uint8_t> out(18 + static_cast<std::size_t>(heights.width) * heights.height * 3);
    out[2] = 2;  // image type: uncompressed true colour
    out[12] = static_cast<std::uint8_t>(heights.width);
    out[13] = static_cast<std::uint8_t>(heights.width >> 8);
    out[14] = static_cast<std::uint8_t>(heights.height);
    out[15] = static_cast<std::uint8_t>(heights.height >> 8);
    out[16] = 24;    // bits a pixel
    out[17] = 0x20;  // descriptor: rows stored top to bottom
    std::uint8_t* pixel = out.data() + 18;
    for (int y = 0; y < heights.height; ++y)
        for (int x = 0; x < heights.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, heights.At(y, x));
    return out;
}

void BitmapOfHeights(const Heights16& heights, TBitmap& bitmap)
{
    bitmap.SetHeight(heights.height);
    bitmap.SetWidth(heights.width);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int y = 0; y < heights.height; ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < heights.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, heights.At(y, x));
    }
}

}  // namespace loamgraft
