#pragma once

// What the way from a height field to the map's heights did, in the words the command-line tool
// tells it and the window's status line shows it.

#include "HeightPipeline.h"

#include <string>
#include <vector>

namespace loamgraft {

// The warnings: no-data samples filled, samples clamped to the range; none when neither
// happened.
std::vector<std::string> ReportWarnings(const HeightsReport& report);

// What a range rule made of the samples: "keep: 0 to 65535 become 0 to 1", "stretch: -12.5
// becomes 0, 1530 becomes 1"; `low` and `high` are the source values that became 0 and 1.
std::string RangeRuleText(RangeRule::Kind kind, double low, double high);

}  // namespace loamgraft
