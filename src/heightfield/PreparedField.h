#pragma once

// A height field on its way to the map, as the window and the command-line tool hold it: the
// samples as read (and what the file said of them), the options the user chose, and the
// 257 x 257 16-bit heights they give. The field keeps what each step made, so that a change of
// option redoes only the steps after it: a turn only reorders the fitted grid, a crop or a
// filter refits, and only a range that clamps samples brings the whole field into 0..1 again.

#include "Fit.h"
#include "HeightField.h"
#include "HeightPipeline.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace loamgraft {

// What the user chooses for a height field.
struct MapOptions {
    RangeRule range;
    FitOptions fit;

    bool operator==(const MapOptions&) const = default;
};

class PreparedField {
public:
    // `name` names the file in the messages.
    PreparedField(HeightField field, std::string name);

    const std::string& Name() const { return FName; }
    int Width() const { return FField.width; }
    int Height() const { return FField.height; }
    // What the file held, as read: the sample type, the lowest and highest valid sample, the
    // no-data samples.
    const HeightSource& Source() const { return FField.source; }

    const MapOptions& Options() const { return FOptions; }
    // Takes new options; the work they need is done when the heights are asked for.
    void SetOptions(const MapOptions& options);

    // Whether the fit can take the field with these options; its words for the command line.
    FitProblem Problem() const;
    std::string ProblemText() const;

    // The map's 257 x 257 heights, row 0 at the top (north). Raises EHeightFieldError when the
    // options do not fit the field (ProblemText) or when no sample holds a height.
    const Heights16& Heights();
    // What was done on the way to Heights(): voids filled, samples clamped, the fit.
    const HeightsReport& Report();

    // The samples with their voids filled, Width() x Height(), in the file's units: what a
    // relief of the whole source is drawn from. Raises EHeightFieldError when all are void.
    const std::vector<float>& FilledSamples();

private:
    // The options a step depends on; a step is redone when its key changes.
    struct RangeKey {
        RangeRule::Kind kind;
        double low, high;
        bool operator==(const RangeKey&) const = default;
    };
    struct FitKey {
        std::optional<RangeKey> range;  // only when the range is applied before the fit
        FitFilter filter;
        std::optional<FitCrop> crop;
        bool stretch;
        bool operator==(const FitKey& other) const;
    };

    void Fill();
    void DecodeGammaIfNeeded();
    void ApplyRangeIfNeeded();
    void FitIfNeeded();

    std::string FName;
    HeightField FField;
    MapOptions FOptions;
    bool FFilled = false;
    std::int64_t FFilledCount = 0;
    // The warning of few levels, of the samples as read; whether they are gamma-encoded, and
    // while they are decoded to linear values, the samples and source as read.
    std::optional<std::string> FLevelsWarning;
    bool FGammaEncoded = false;
    bool FDecoded = false;
    std::vector<float> FStoredSamples;
    HeightSource FStoredSource;
    // The range in force and, when it clamps samples, the whole field brought into 0..1.
    std::optional<RangeKey> FRange;
    bool FClamps = false;
    std::vector<float> FUnit;
    std::int64_t FClampedCount = 0;
    double FLow = 0, FHigh = 1;
    // The fitted grid before the orientation: in 0..1 when the range clamps, else in the
    // file's units.
    std::optional<FitKey> FFit;
    std::vector<float> FFitted;
    // The heights and the report of the options they were made with.
    std::optional<MapOptions> FHeightsOf;
    Heights16 FHeights;
    HeightsReport FReport;
};

}  // namespace loamgraft
