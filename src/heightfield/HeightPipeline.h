#pragma once

// From a height field as read to the 16-bit heights a displacement map is written from, the
// same for the window and the command-line tool: voids filled, samples brought into 0..1 by the
// range rule, quantised to 16 bits.

#include "Fit.h"
#include "HeightField.h"

#include <cstdint>
#include <string>
#include <vector>

namespace loamgraft {

// How the source's samples become heights from 0 to 1.
struct RangeRule {
    enum class Kind {
        Default,  // Keep for unsigned integers, Stretch for signed integers and floats
        Keep,     // the sample over the source's full scale (65535, a maxval; 1 for floats)
        Stretch,  // the lowest valid sample to 0, the highest to 1; a flat field gives 0
        Between,  // low to 0, high to 1, in the source's units
    };
    Kind kind = Kind::Default;
    double low = 0, high = 1;  // for Between

    bool operator==(const RangeRule&) const = default;
};

// What was done on the way, for the user.
struct HeightsReport {
    std::int64_t filled = 0;   // no-data samples filled from their neighbours
    std::int64_t clamped = 0;  // samples outside the range, set to its nearer end
    double low = 0, high = 1;  // the source values that became 0 and 1
    std::string fitted;        // what the fit did ("fitted 4097 x 4097 to 257 x 257"), or empty
};

// Fills every no-data sample from the valid samples around it, smoothly: each filled sample is
// the mean of its four neighbours, as a membrane stretched over the hole would lie, so a hole in
// a plane fills to the plane. Gives the number filled. Raises EHeightFieldError (naming `name`)
// when no sample holds a height.
std::int64_t FillVoids(HeightField& field, const std::string& name);

// The rule in force for this source: Default resolved.
RangeRule::Kind RuleFor(const HeightSource& source, RangeRule rule);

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
