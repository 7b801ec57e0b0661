#pragma once

// Height fields as the commands take them: the options that say what a file cannot tell and how
// its samples become heights, and the reading that tells the user what was done on the way.

#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"
#include "platform/bytes/Files.h"
#include "project/PreparedMap.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace loamgraft::cli {

struct HeightFieldOptions {
    RawOptions raw;
    RangeRule range;
    FitOptions fit;
};

// --raw-size, --raw-type, --byte-order, --channel; with `range` also --range. Values are checked as the
// command line is parsed: a wrong one is a usage error.
void AddHeightFieldOptions(CLI::App& command, HeightFieldOptions& options, bool range);

// --filter, --crop, --stretch, --flip, --mirror: how a height field is fitted onto the map.
void AddFitOptions(CLI::App& command, FitOptions& fit);

// A Targa picture is injected as it is, so it takes none of the fit's options; raises Failure
// naming the file when any was given.
void RefuseFitOptionsForTarga(const FitOptions& fit, const std::string& name);

// Tells the user what was done on the way to a height field's heights: what the fit did, and
// warnings of the voids filled and the samples clamped.
void TellHeightsReport(const HeightsReport& report);

// Reads a height field and turns it into the map's 257 x 257 16-bit heights, saying what was
// done on the way (TellHeightsReport). Raises EHeightFieldError.
Heights16 HeightsOfInput(const std::uint8_t* data, std::size_t size, const std::string& name,
                         const HeightFieldOptions& options);

// The height map's bytes as the map being prepared, as the window holds it: a height field
// (`format`, as RecogniseHeightField told it from the bytes and the name) with the options set and its heights made, said what was done
// on the way; anything else decoded as a Targa picture, which takes none of the fit's options
// and must be 257 x 257 to be written (Failure "The displacement map isn't 257x257." when it is
// not). With `povMap` false (--no-pov), a height field is refused: the choice is a Targa
// picture's, whose blue byte alone would then be read.
PreparedMap PrepareHeightMap(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size,
                             const std::string& name, const HeightFieldOptions& options, bool povMap);

}  // namespace loamgraft::cli
