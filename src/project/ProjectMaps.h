#pragma once

// Where in a project file the two displacement maps lie, found as the injection finds them.
// The window asks at open, so that a file holding neither is refused before the user has
// prepared a height map for it; `info` shows the offsets.

#include <cstdint>
#include <optional>

namespace loamgraft {

class TMemoryStream;
class TMVAProject;

// The file offset of each map's first float, or nothing where the injection would report the
// map as not found.
struct MapOffsets {
    std::optional<std::int64_t> track;
    std::optional<std::int64_t> perimeter;

    bool Any() const { return track || perimeter; }
};

// Searches the project's bytes (`data`, the whole file) for both maps. The project's set of seen
// blocks is left as loading made it.
MapOffsets FindMapOffsets(TMVAProject& project, TMemoryStream& data);

}  // namespace loamgraft
