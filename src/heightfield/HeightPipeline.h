#pragma once

// From a height field as read to the 16-bit heights a displacement map is written from, the
// same for the window and the command-line tool: voids filled, samples brought into 0..1 by the
// range rule, quantised to 16 bits.

#include "Fit.h"
#include "HeightField.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loamgraft {

// How the source's samples become heights from 0 to 1.
struct RangeRule {
    enum class Kind {
        Default,  // Keep for unsigned integers and for floats all within 0..1, else Stretch
        Keep,     // the sample over the source's full scale (65535, a maxval; 1 for floats)
        Stretch,  // the lowest valid sample to 0, the highest to 1; a flat field gives 0
        Between,  // low to 0, high to 1, in the source's units
    };
    Kind kind = Kind::Default;
    double low = 0, high = 1;  // for Between
    // Gamma-encoded samples (a PNG's gAMA, sRGB or iCCP) decoded to linear values first; else
    // they are taken as stored, with a warning.
    bool decodeGamma = false;

    bool operator==(const RangeRule&) const = default;
};

// What was done on the way, for the user.
struct HeightsReport {
    std::int64_t filled = 0;   // no-data samples filled from their neighbours
    std::int64_t clamped = 0;  // samples outside the range, set to its nearer end
    double low = 0, high = 1;  // the source values that became 0 and 1
    std::string fitted;        // what the fit did ("fitted 4097 x 4097 to 257 x 257"), or empty
    // What the user should know of the source: few levels (terraces), gamma-encoded samples.
    // The command line prints them, the window shows them in its status line.
    std::vector<std::string> warnings;
};

// Fills every no-data sample from the valid samples around it, smoothly: each filled sample is
// the mean of its four neighbours, as a membrane stretched over the hole would lie, so a hole in
// a plane fills to the plane. Gives the number filled. Raises EHeightFieldError (naming `name`)
// when no sample holds a height.
std::int64_t FillVoids(HeightField& field, const std::string& name);

// The rule in force for this source: Default resolved.
RangeRule::Kind RuleFor(const HeightSource& source, RangeRule rule);

// Why the default rule is the one it is for this source, for probe: "unsigned integers are
// heights over their full scale", "float samples all lie within 0..1: heights already", ...
std::string DefaultRuleReason(const HeightSource& source);

// At so many distinct levels or fewer, 8 bits' worth, a terrain shows terraces, where the levels
// cover at least so many samples each on average.
inline constexpr std::int64_t kFewLevels = 256;
inline constexpr std::int64_t kSamplesALevel = 16;

// The distinct values of the valid samples, counted up to `limit` + 1.
std::int64_t CountLevels(const HeightField& field, std::int64_t limit);

// What the user should know of a source before it becomes heights (see HeightsReport): few
// levels; gamma-encoded samples taken as stored (unless the rule decodes them).
std::vector<std::string> SourceWarnings(const HeightField& field, const RangeRule& rule);
std::optional<std::string> LevelsWarning(const HeightField& field);
std::string GammaWarning(const HeightSource& source);

// Gamma-encoded samples as the linear values they stand for, within the same full scale; a
// source of linear samples stays as it is.
void DecodeGamma(HeightField& field);

// The source values that become 0 and 1 under the rule, into the report's low and high.
void SetRangeEnds(const HeightSource& source, const RangeRule& rule, HeightsReport& report);

// A sample brought into 0..1 between the report's ends; counted in the report when it had to
// be clamped.
float UnitHeight(double sample, HeightsReport& report);

// The samples of a field without voids, brought into 0..1 by the rule; samples outside are
// clamped and counted in the report.
std::vector<float> ApplyRange(const HeightField& field, const RangeRule& rule, HeightsReport& report);
// The same into `unit`, whose memory is used again when it is large enough.
void ApplyRangeInto(const HeightField& field, const RangeRule& rule, HeightsReport& report, std::vector<float>& unit);

// Heights in 0..1 as 16-bit values, round(v x 65535).
Heights16 QuantiseHeights(const std::vector<float>& unit, int width, int height);

// The whole way: voids, range, 16 bits. The field keeps its size.
Heights16 HeightsOfField(HeightField field, const RangeRule& rule, const std::string& name, HeightsReport& report);

// The whole way to the map's heights: voids, range, fitted onto the 257 x 257 grid with `fit`,
// 16 bits. Raises EHeightFieldError (naming `name`) also when the fit refuses the field's shape,
// in the command line's words (FitProblemText).
Heights16 MapHeightsOfField(HeightField field, const RangeRule& rule, const FitOptions& fit, const std::string& name,
                            HeightsReport& report);

}  // namespace loamgraft
