#pragma once

// What `info` tells about a loaded project.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace loamgraft {
class TMemoryStream;
class TMVAProject;
}  // namespace loamgraft

namespace loamgraft::cli {

// Where the injection would write: the file offset of each map's first float, or nothing where
// it would report the map as not found.
struct MapOffsets {
    std::optional<std::int64_t> track;
    std::optional<std::int64_t> perimeter;
};

// Searches the project's bytes for both maps as the injection does. The project's set of seen
// blocks is left as loading made it.
MapOffsets FindMapOffsets(TMVAProject& project, TMemoryStream& data);

// One JSON object with the project's fields, texts decoded into UTF-8 and bytes as hex.
nlohmann::ordered_json ProjectInfoJson(const TMVAProject& project, const MapOffsets& maps);

// The same, as lines a track builder can read.
std::string ProjectSummary(const TMVAProject& project, const MapOffsets& maps);

}  // namespace loamgraft::cli
