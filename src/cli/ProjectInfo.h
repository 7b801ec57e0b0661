#pragma once

// What `info` tells about a loaded project.

#include "project/ProjectMaps.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace loamgraft {
class TMemoryStream;
class TMVAProject;
}  // namespace loamgraft

namespace loamgraft::cli {

// One JSON object with the project's fields, texts decoded into UTF-8 and bytes as hex.
nlohmann::ordered_json ProjectInfoJson(const TMVAProject& project, const MapOffsets& maps);

// The same, as lines a track builder can read.
std::string ProjectSummary(const TMVAProject& project, const MapOffsets& maps);

}  // namespace loamgraft::cli
