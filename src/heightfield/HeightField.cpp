#include "HeightField.h"

#include "PngDecoder.h"
#include "ReaderSupport.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace loamgraft {

namespace {

constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

bool HasPngSignature(const std::uint8_t* data, std::size_t size)
{
    // The size test comes first, so memcmp never reads past data shorter than the signature.
    return size >= sizeof kPngSignature && std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

namespace {

// Decoded rows straight into a field's samples, whole numbers widened to floats. Whole numbers
// hold no voids: their range is all there is to sum up, taken on the way.
class FieldRows final : public png::GreyRows {
public:
    explicit FieldRows(std::size_t fileBytes) : FFileBytes(static_cast<std::int64_t>(fileBytes)) {}

    bool Start(std::uint32_t width, std::uint32_t height, int bitDepth) override
    {
        // The decoder cannot pass exceptions on; whatever the field's making raises waits here.
        try {
            FField = reading::NewFieldToFill(width, height, "PNG", {FFileBytes, bitDepth / 8.0, kDeflateRatio});
        } catch (...) {
            FFailure = std::current_exception();
            return false;
        }
        FBitDepth = bitDepth;
        return true;
    }

    void Row(std::uint32_t, const std::uint16_t* samples) override
    {
        // Rows come top to bottom, each once: appended, each sample is written once.
        const int width = FField.width;
        FField.samples.insert(FField.samples.end(), samples, samples + width);
        // Kept in locals, which the compiler holds in vector registers.
        std::uint16_t low = FLow, high = FHigh;
        for (int x = 0; x < width; ++x) {
            low = std::min(low, samples[x]);
            high = std::max(high, samples[x]);
        }
        FLow = low;
        FHigh = high;
    }

    // Raises what Start met, if anything.
    void RaiseFailure(const std::string& name) const
    {
        if (!FFailure)
            return;
        try {
            std::rethrow_exception(FFailure);
        } catch (const reading::NotAHeightField& refused) {
            throw EHeightFieldError(name + " is not a height field: " + refused.Reason());
        }
    }

    HeightField Field() &&
    {
        HeightSource& source = FField.source;
        source.layout = "greyscale";
        source.bits = FBitDepth;
        source.byteOrder = FBitDepth == 16 ? ByteOrder::Big : ByteOrder::None;
        source.fullScale = FBitDepth == 16 ? 65535 : 255;
        source.min = FLow;
        source.max = FHigh;
        source.noDataCount = 0;
        return std::move(FField);
    }

private:
    std::int64_t FFileBytes;
    HeightField FField;
    int FBitDepth = 0;
    std::uint16_t FLow = 65535, FHigh = 0;
    std::exception_ptr FFailure;
};

}  // namespace

namespace {

// What the chunks before the pixel data say: the colour type, and how the samples are encoded.
// The decoders of both platforms take the samples as stored; this is read the same on both.
struct PngInfo {
    int colourType = 0;
    bool hasGamma = false, hasSrgb = false, hasIcc = false;
    double gamma = 1;
};

PngInfo ReadPngInfo(const std::uint8_t* data, std::size_t size)
{
    PngInfo info;
    if (size >= 26)
        info.colourType = data[25];
    std::size_t at = sizeof kPngSignature;
    while (size >= 8 && at <= size - 8) {
        const std::uint32_t length = reading::LoadBigDword(data + at);
        const std::uint8_t* type = data + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0)
            break;
        if (length > size - at - 8)
            break;
        if (std::memcmp(type, "gAMA", 4) == 0 && length == 4) {
            const std::uint32_t stored = reading::LoadBigDword(data + at + 8);
            if (stored > 0) {
                info.hasGamma = true;
                info.gamma = stored / 100000.0;
            }
        }
        info.hasSrgb = info.hasSrgb || std::memcmp(type, "sRGB", 4) == 0;
        info.hasIcc = info.hasIcc || std::memcmp(type, "iCCP", 4) == 0;
        if (size - at - 8 - length < 4)
            break;
        at += 12 + std::size_t{length};
    }
    return info;
}

// A gAMA this close to 1 says the samples are linear.
constexpr double kLinearGammaTolerance = 0.01;

void SetEncoding(const PngInfo& info, HeightSource& source)
{
    if (info.hasSrgb)
        source.encoding = SampleEncoding::Srgb;
    else if (info.hasIcc)
        source.encoding = SampleEncoding::IccProfile;
    else if (info.hasGamma && std::abs(info.gamma - 1) > kLinearGammaTolerance)
        source.encoding = SampleEncoding::Gamma;
    source.fileGamma = info.hasGamma ? info.gamma : 1;
}

}  // namespace

HeightField DecodePngHeightField(const std::uint8_t* data, std::size_t size, const std::string& name)
{
    FieldRows rows(size);
    const png::Result result = png::DecodeGreyRows(data, size, rows);
    rows.RaiseFailure(name);
    const PngInfo info = ReadPngInfo(data, size);
    switch (result) {
    case png::Result::Ok: break;
    case png::Result::Broken: throw EHeightFieldError(name + " is not a readable PNG file");
    case png::Result::NotGrey:
        throw EHeightFieldError(name + " is a colour PNG" +
                                (info.colourType == 3 ? std::string(" of a palette") : " whose channels differ") +
                                "; a height field is grey: " + reading::kExportGrey);
    case png::Result::TooLarge: throw EHeightFieldError(name + " is too large for a height field");
    case png::Result::Short:
        throw EHeightFieldError(name + " is not a height field: its header claims more samples than its " +
                                std::to_string(size) + " bytes can hold");
    }
    HeightField field = std::move(rows).Field();
    if (info.colourType == 2 || info.colourType == 6)
        field.source.layout =
            std::string(info.colourType == 2 ? "RGB" : "RGBA") + ", three equal channels read as grey";
    SetEncoding(info, field.source);
    return field;
}

void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v)
{
    // No precision is lost: 0x1234 gives blue and red 0x12 and green 0x34, and red * 256 + green
    // restores it.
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
