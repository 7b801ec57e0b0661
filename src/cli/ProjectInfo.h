#pragma once

// What `info` tells about a loaded project.

#include <nlohmann/json.hpp>

#include <string>

namespace loamgraft {
class TMVAProject;
}

namespace loamgraft::cli {

// One JSON object with the project's fields, texts decoded into UTF-8 and bytes as hex.
nlohmann::ordered_json ProjectInfoJson(const TMVAProject& project);

// The same, as lines a track builder can read.
std::string ProjectSummary(const TMVAProject& project);

}  // namespace loamgraft::cli
