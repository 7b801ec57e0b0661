#include "ProjectMaps.h"

#include "MVAPrjFile.h"

namespace loamgraft {

MapOffsets FindMapOffsets(TMVAProject& project, TMemoryStream& data)
{
    const std::uint32_t seen = project.FSeenBlocks;
    MapOffsets maps;
    maps.track = project.FindMap(data, true);
    maps.perimeter = project.FindMap(data, false);
    project.FSeenBlocks = seen;
    return maps;
}

}  // namespace loamgraft
