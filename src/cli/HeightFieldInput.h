#pragma once

// Height fields as the commands take them: the options that say what a file cannot tell and how
// its samples become heights, and the reading that tells the user what was done on the way.

#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"
#include "platform/bytes/Files.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace loamgraft {
class TBitmap;
}

namespace loamgraft::cli {

struct HeightFieldOptions {
    RawOptions raw;
    RangeRule range;
    FitOptions fit;
};

// --raw-size, --raw-type, --byte-order; with `range` also --range. Values are checked as the
// command line is parsed: a wrong one is a usage error.
void AddHeightFieldOptions(CLI::App& command, HeightFieldOptions& options, bool range);

// --filter, --crop, --stretch, --flip, --mirror: how a height field is fitted onto the map.
void AddFitOptions(CLI::App& command, FitOptions& fit);

// A Targa picture is injected as it is, so it takes none of the fit's options; raises Failure
// naming the file when any was given.
void RefuseFitOptionsForTarga(const FitOptions& fit, const std::string& name);

// Reads a height field and turns it into the map's 257 x 257 16-bit heights, saying what the fit
// did and warning about the voids filled and the samples clamped. Raises EHeightFieldError.
Heights16 HeightsOfInput(const std::uint8_t* data, std::size_t size, const std::string& name,
                         const HeightFieldOptions& options);

// The height map's bytes as the bitmap the injection writes from, as the window gives it: a
// height field (recognised by its bytes or its name) fitted onto the map, in the red and green
// of its converted Targa file; anything else decoded as a Targa picture, which must then be
// 257 x 257 to be injected.
void BitmapOfHeightMap(const std::uint8_t* data, std::size_t size, const std::string& name,
                       const HeightFieldOptions& options, TBitmap& bitmap);

}  // namespace loamgraft::cli
