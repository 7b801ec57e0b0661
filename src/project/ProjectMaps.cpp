/*
 * Locates the two displacement maps in a project's bytes and turns their 32-bit floats into 16-bit
 * heights. FindMapOffsets gives the offsets, which ReadProjectTerrain checks against the data's
 * size before HeightsOfMap reads the floats. HeightsOfPicture sends a picture through the same
 * conversion by way of a temporary map.
 */
#include "ProjectMaps.h"

#include "MVAPrjFile.h"
#include "platform/bytes/LittleEndian.h"
#include "platform/bytes/MemoryStream.h"

#include <bit>
#include <cmath>
#include <vector>

namespace loamgraft {

MapOffsets FindMapOffsets(TMVAProject& project, TMemoryStream& data)
{
    // Put back only after both searches, so the second one runs with whatever the first left in
    // the set.
    const std::uint32_t seen = project.FSeenBlocks;
    MapOffsets maps;
    maps.track = project.FindMap(data, true);
    maps.perimeter = project.FindMap(data, false);
    project.FSeenBlocks = seen;
    return maps;
}

int HeightsOfMap(const std::uint8_t* map, Heights16& heights)
{
    heights.width = kMapSide;
    heights.height = kMapSide;
    heights.values.resize(static_cast<std::size_t>(kMapSide) * kMapSide);
    int clamped = 0;
    for (int row = 0; row < kMapSide; ++row) {
        for (int column = 0; column < kMapSide; ++column) {
            const std::uint8_t* p = map + 4 * (static_cast<std::size_t>(row) * kMapSide + column);
            double h = std::bit_cast<float>(LoadDword(p));
            // The negated range test also catches NaN, which fails every comparison and so becomes
            // 0.
            if (!(h >= 0.0 && h <= 1.0)) {
                h = h > 1.0 ? 1.0 : 0.0;
                ++clamped;
            }
            // Map row 0 lands in row 256 of the result. A height of 0.5 gives 32767.5, which
            // lround takes to 32768.
            heights.values[static_cast<std::size_t>(kMapSide - 1 - row) * kMapSide + column] =
                static_cast<std::uint16_t>(std::lround(h * 65535.0));
        }
    }
    return clamped;
}

ProjectTerrain ReadProjectTerrain(const TMemoryStream& data, const MapOffsets& maps)
{
    ProjectTerrain terrain;
    const auto read = [&data](const std::optional<std::int64_t>& at, std::optional<Heights16>& heights, int& clamped) {
        if (!at || *at < 0 || data.Size() - *at < kMapBytes)
            return;
        heights.emplace();
        clamped = HeightsOfMap(data.Memory() + *at, *heights);
    };
    read(maps.track, terrain.track, terrain.trackClamped);
    read(maps.perimeter, terrain.perimeter, terrain.perimeterClamped);
    return terrain;
}

Heights16 HeightsOfPicture(const TBitmap& picture, bool povMap)
{
    std::vector<std::uint8_t> map(static_cast<std::size_t>(kMapBytes));
    WriteHeights(picture, povMap, map.data());
    Heights16 heights;
    HeightsOfMap(map.data(), heights);
    return heights;
}

}  // namespace loamgraft
