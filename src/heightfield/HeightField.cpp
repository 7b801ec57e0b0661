#include "HeightField.h"

#include "PngDecoder.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Files.h"

#include <cstring>

namespace loamgraft {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool HasPngSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

bool IsPngFile(const std::string& path)
{
    const int handle = FileOpen(path, fmOpenRead);
    if (handle < 0)
        return false;
    std::uint8_t head[sizeof kPngSignature] = {};
    int got = 0;
    while (got < static_cast<int>(sizeof head)) {
        const int n = FileRead(handle, head + got, static_cast<int>(sizeof head) - got);
        if (n <= 0)
            break;
        got += n;
    }
    FileClose(handle);
    return HasPngSignature(head, static_cast<std::size_t>(got));
}

HeightField ReadPngHeightField(const std::string& path)
{
    const FileContent content = ReadWholeFile(path);
    return DecodePngHeightField(content.bytes.get(), static_cast<std::size_t>(content.size), path);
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
    field.width = static_cast<int>(image.width);
    field.height = static_cast<int>(image.height);
    field.values = std::move(image.values);
    if (image.bitDepth != 16)
        for (std::uint16_t& v : field.values)
            v = static_cast<std::uint16_t>(v * 257);
    return field;
}

void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v)
{
    pixel[0] = static_cast<std::uint8_t>(v >> 8);    // blue
    pixel[1] = static_cast<std::uint8_t>(v & 0xFF);  // green
    pixel[2] = static_cast<std::uint8_t>(v >> 8);    // red
}

std::vector<std::uint8_t> TargaOfHeightField(const HeightField& field)
{
    std::vector<std::uint8_t> out(18 + static_cast<std::size_t>(field.width) * field.height * 3);
    out[2] = 2;  // image type: uncompressed true colour
    out[12] = static_cast<std::uint8_t>(field.width);
    out[13] = static_cast<std::uint8_t>(field.width >> 8);
    out[14] = static_cast<std::uint8_t>(field.height);
    out[15] = static_cast<std::uint8_t>(field.height >> 8);
    out[16] = 24;    // bits a pixel
    out[17] = 0x20;  // descriptor: rows stored top to bottom
    std::uint8_t* pixel = out.data() + 18;
    for (int y = 0; y < field.height; ++y)
        for (int x = 0; x < field.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, field.At(y, x));
    return out;
}

void BitmapOfHeightField(const HeightField& field, TBitmap& bitmap)
{
    bitmap.SetHeight(field.height);
    bitmap.SetWidth(field.width);
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    for (int y = 0; y < field.height; ++y) {
        std::uint8_t* pixel = bitmap.ScanLine(y);
        for (int x = 0; x < field.width; ++x, pixel += 3)
            StoreHeightPixel(pixel, field.At(y, x));
    }
}

}  // namespace loamgraft
