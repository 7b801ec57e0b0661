// Every height-field reader on arbitrary bytes, the format chosen by the name the input's
// length picks (so that the headerless formats and HFZ, told by its name, come up as well as
// those with a signature), then the whole way to the map's 16-bit heights, fitted onto
// 257 x 257: it must never crash, read outside its buffers or take unbounded memory; a refusal
// is an EHeightFieldError.

#include "FuzzSupport.h"
#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    loamgraft::fuzz::LimitMemory();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > loamgraft::fuzz::kMaxInput)
        return -1;
    static const char* const kNames[] = {"map.tif", "map.r16", "map.r32", "map.hgt",
                                         "map.pgm", "map.asc", "map.png", "map.hfz"};
    const std::string name = kNames[size % 8];
    try {
        loamgraft::HeightsReport report;
        // Every shape is fitted, each side on its own.
        loamgraft::FitOptions fit;
        fit.stretch = true;
        const loamgraft::Heights16 heights =
            loamgraft::MapHeightsOfField(loamgraft::ReadHeightField(data, size, name), {}, fit, name, report);
        (void)*(volatile const std::uint16_t*)(heights.values.data() + heights.values.size() - 1);
    } catch (const loamgraft::EHeightFieldError&) {
    }
    return 0;
}
