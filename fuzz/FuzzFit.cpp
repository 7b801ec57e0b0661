// The fit with every option and every range rule, on a field the bytes describe, then the relief
// and the PNG encoder on the result, as `preview` and the window's preview run them:
//   byte 0: the filter (bits 0-1), stretch, flip, mirror, a crop (bits 2-5), the sample kind
//           (bits 6-7); byte 1: the range rule (bits 0-1);
//   bytes 2-5: width and height, 1 to 600 each; bytes 6-11: the crop's x, y and size;
//   bytes 12-15: the range's low and high as 16-bit numbers (a quarter each);
//   the rest: 32-bit float samples, repeated as often as the field needs.
// What must hold: no crash; a refusal is an EHeightFieldError; the heights are 257 x 257 and
// the PNG decodes back to the relief, pixel for pixel.

#include "FuzzSupport.h"
#include "heightfield/HeightPipeline.h"
#include "heightfield/PngDecoder.h"
#include "heightfield/PngEncoder.h"
#include "heightfield/ReaderSupport.h"
#include "heightfield/Relief.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t kHeader = 16;

int Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }

void Require(bool holds, const char* what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fit fuzz: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace loamgraft;
    if (size < kHeader + 4 || size > fuzz::kMaxInput)
        return -1;
    FitOptions fit;
    fit.filter = static_cast<FitFilter>((data[0] & 3) % 3);
    fit.stretch = data[0] & 4;
    fit.flip = data[0] & 8;
    fit.mirror = data[0] & 16;
    if (data[0] & 32)
        fit.crop = FitCrop{Word(data + 6) % 800, Word(data + 8) % 800, Word(data + 10) % 800};
    RangeRule rule;
    rule.kind = static_cast<RangeRule::Kind>(data[1] & 3);
    fit.rotation = 90 * ((data[1] >> 2) & 3);
    rule.low = Word(data + 12) / 4.0 - 8192;
    rule.high = Word(data + 14) / 4.0 - 8192;
    const int width = 1 + Word(data + 2) % 600;
    const int height = 1 + Word(data + 4) % 600;

    HeightField field;
    field.width = width;
    field.height = height;
    field.samples.resize(static_cast<std::size_t>(width) * height);
    field.noData.assign(field.samples.size(), 0);
    field.source.format = "fuzz";
    field.source.kind = static_cast<SampleKind>((data[0] >> 6) % 3);
    const std::size_t floats = (size - kHeader) / 4;
    for (std::size_t i = 0; i < field.samples.size(); ++i)
        std::memcpy(&field.samples[i], data + kHeader + 4 * (i % floats), 4);
    reading::Summarise(field);

    Heights16 heights;
    try {
        HeightsReport report;
        heights = MapHeightsOfField(std::move(field), rule, fit, "fuzz", report);
    } catch (const EHeightFieldError&) {
        return 0;
    }
    Require(heights.width == kFitSide && heights.height == kFitSide &&
                heights.values.size() == static_cast<std::size_t>(kFitSide) * kFitSide,
            "the heights are not 257 x 257");
    const std::vector<std::uint8_t> relief = ReliefOfHeights(heights);
    const std::vector<std::uint8_t> file = EncodeGreyPng(relief.data(), heights.width, heights.height);
    png::GreyImage image;
    Require(png::DecodeGrey(file.data(), file.size(), image) == png::Result::Ok &&
                image.values == std::vector<std::uint16_t>(relief.begin(), relief.end()),
            "the preview does not decode to its relief");
    return 0;
}
