#pragma once

// Height fields as the commands take them: the options that say what a file cannot tell and how
// its samples become heights, and the reading that tells the user what was done on the way.

#include "heightfield/HeightFieldReader.h"
#include "heightfield/HeightPipeline.h"
#include "platform/bytes/Files.h"

#include <string>

namespace CLI {
class App;
}

namespace loamgraft::cli {

struct HeightFieldOptions {
    RawOptions raw;
    RangeRule range;
};

// --raw-size, --raw-type, --byte-order; with `range` also --range. Values are checked as the
// command line is parsed: a wrong one is a usage error.
void AddHeightFieldOptions(CLI::App& command, HeightFieldOptions& options, bool range);

// The input's bytes for a command that takes a Targa file or a height field: a file that cannot
// be opened gives no bytes (the Targa decoder reports it as it reports an empty file), unless
// its name says it is a height field, whose reading would only report it less clearly.
FileContent ReadHeightMapInput(const std::string& path, const RawOptions& raw);

// Reads a height field and turns it into 16-bit heights, warning about the voids filled and
// the samples clamped. Raises EHeightFieldError.
Heights16 HeightsOfInput(const FileContent& input, const std::string& name, const HeightFieldOptions& options);

}  // namespace loamgraft::cli
