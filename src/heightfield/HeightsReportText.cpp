/*
 * Turns the counts and range ends gathered in a HeightsReport into sentences for the user. Both
 * functions only read what they are given, so the report must be complete before ReportWarnings is
 * called: a sample filled or clamped later would not show.
 */
#include "HeightsReportText.h"

namespace loamgraft {

std::vector<std::string> ReportWarnings(const HeightsReport& report)
{
    // What the source itself is first: few levels, gamma-encoded samples.
    std::vector<std::string> warnings = report.warnings;
    if (report.filled)
        warnings.push_back("filled " + std::to_string(report.filled) + " no-data samples from their neighbours");
    if (report.clamped)
        warnings.push_back(std::to_string(report.clamped) + " samples outside " + NumberText(report.low) + ".." +
                           NumberText(report.high) + " were clamped");
    return warnings;
}

std::string RangeRuleText(RangeRule::Kind kind, double low, double high)
{
    const std::string ends = NumberText(low) + " becomes 0, " + NumberText(high) + " becomes 1";
    switch (kind) {
    case RangeRule::Kind::Keep: return "keep: " + NumberText(low) + " to " + NumberText(high) + " become 0 to 1";
    case RangeRule::Kind::Stretch: return "stretch: " + ends;
    // Between, and a Default not yet resolved, get the bare ends without a rule's name in front.
    case RangeRule::Kind::Between:
    case RangeRule::Kind::Default: break;
    }
    return ends;
}

}  // namespace loamgraft
