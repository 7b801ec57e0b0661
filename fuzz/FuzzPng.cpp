// The PNG decoder on arbitrary bytes, as a picture and as a height field: every colour type,
// depth and interlace (the fuzz build passes over the checksums that mutations break). What
// must hold: no crash, a size within the limits, and the same samples both ways.

#include "FuzzSupport.h"
#include "heightfield/HeightField.h"
#include "heightfield/PngDecoder.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace loamgraft;
    if (size > fuzz::kMaxInput)
        return -1;
    png::GreyImage image;
    const png::Result result = png::DecodeGrey(data, size, image);
    if (result != png::Result::Ok)
        return 0;
    if (image.values.size() != static_cast<std::size_t>(image.width) * image.height ||
        (image.bitDepth != 8 && image.bitDepth != 16))
        std::abort();
    try {
        const HeightField field = DecodePngHeightField(data, size, "map.png");
        if (field.samples.size() != image.values.size())
            std::abort();
        for (std::size_t i = 0; i < image.values.size(); ++i)
            if (field.samples[i] != static_cast<float>(image.values[i]))
                std::abort();
    } catch (const EHeightFieldError&) {
        std::abort();  // the picture decoded a moment ago
    }
    return 0;
}
