#pragma once

// Where in a project file the two displacement maps lie, found as the injection finds them.
// The window asks at open, so that a file holding neither is refused before the user has
// prepared a height map for it; `info` shows the offsets.

#include "heightfield/HeightField.h"

#include <cstdint>
#include <optional>

namespace loamgraft {

class TBitmap;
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

// The heights of a project's displacement map as 16-bit values, the map's first row at the
// bottom, as `extract` writes them. Heights outside 0..1 (and values that are no number) are
// clamped; their count is returned.
int HeightsOfMap(const std::uint8_t* map, Heights16& heights);

// The terrain a project holds: each map it holds as HeightsOfMap gives it, for a relief.
struct ProjectTerrain {
    std::optional<Heights16> track;
    std::optional<Heights16> perimeter;
    int trackClamped = 0;
    int perimeterClamped = 0;

    const std::optional<Heights16>& Of(bool trackMap) const { return trackMap ? track : perimeter; }
};

// The maps at `maps` in the project's bytes; a map whose floats would run past the end is
// left out.
ProjectTerrain ReadProjectTerrain(const TMemoryStream& data, const MapOffsets& maps);

// The heights the injection writes for a 257 x 257 picture under the "POV Ray map" rule
// `povMap` names, as HeightsOfMap reads them back: what the project holds after the save.
Heights16 HeightsOfPicture(const TBitmap& picture, bool povMap);

}  // namespace loamgraft
