#include "PreparedField.h"

#include <utility>

namespace loamgraft {

bool PreparedField::FitKey::operator==(const FitKey& other) const
{
    return range == other.range && filter == other.filter && crop == other.crop && stretch == other.stretch;
}

PreparedField::PreparedField(HeightField field, std::string name) : FName(std::move(name)), FField(std::move(field))
{
    FLevelsWarning = LevelsWarning(FField);
    FGammaEncoded = FField.source.encoding != SampleEncoding::Linear;
}

void PreparedField::SetOptions(const MapOptions& options) { FOptions = options; }

FitProblem PreparedField::Problem() const { return CheckFit(FField.width, FField.height, FOptions.fit); }

std::string PreparedField::ProblemText() const
{
    return FitProblemText(Problem(), FName, FField.width, FField.height, FOptions.fit);
}

void PreparedField::Fill()
{
    if (FFilled)
        return;
    FFilledCount = FillVoids(FField, FName);
    FFilled = true;
}

const std::vector<float>& PreparedField::FilledSamples()
{
    Fill();
    DecodeGammaIfNeeded();
    return FField.samples;
}

// Decoded in place after the voids are filled, so that the samples as read (kept meanwhile)
// come back whole when the option is turned off again.
void PreparedField::DecodeGammaIfNeeded()
{
    const bool decode = FGammaEncoded && FOptions.range.decodeGamma;
    if (decode == FDecoded)
        return;
    if (decode) {
        FStoredSamples = FField.samples;
        FStoredSource = FField.source;
        DecodeGamma(FField);
    } else {
        FField.samples = std::move(FStoredSamples);
        FField.source = FStoredSource;
        std::vector<float>().swap(FStoredSamples);
    }
    FDecoded = decode;
    FRange.reset();
    FFit.reset();
}

// The whole field is brought into 0..1 only when the rule clamps samples. Otherwise the fit,
// a weighted mean of samples (the monotone cubic keeps between them), goes with the range's
// straight line either way round, so the 257 x 257 results are brought into 0..1 instead,
// without a second copy of a large field. The filled voids lie within the valid samples' range.
void PreparedField::ApplyRangeIfNeeded()
{
    HeightsReport ends;
    SetRangeEnds(FField.source, FOptions.range, ends);
    const RangeKey key{RuleFor(FField.source, FOptions.range), ends.low, ends.high};
    if (FRange == key)
        return;
    FRange = key;
    FLow = ends.low;
    FHigh = ends.high;
    const HeightSource& source = FField.source;
    FClamps = source.min < FLow || source.max > FHigh;
    FClampedCount = 0;
    if (!FClamps) {
        std::vector<float>().swap(FUnit);
        return;
    }
    ApplyRangeInto(FField, FOptions.range, ends, FUnit);
    FClampedCount = ends.clamped;
}

void PreparedField::FitIfNeeded()
{
    const FitOptions& fit = FOptions.fit;
    const FitKey key{FClamps ? FRange : std::nullopt, fit.filter, fit.crop, fit.stretch};
    if (FFit == key)
        return;
    const float* samples = FClamps ? FUnit.data() : FField.samples.data();
    FFitted = FitUnoriented(samples, FField.width, FField.height, fit);
    FFit = key;
}

const Heights16& PreparedField::Heights()
{
    if (FHeightsOf == FOptions)
        return FHeights;
    // Refused before the voids are filled, which can take a while.
    if (const FitProblem problem = Problem(); problem != FitProblem::None)
        throw EHeightFieldError(ProblemText());
    Fill();
    DecodeGammaIfNeeded();
    ApplyRangeIfNeeded();
    FitIfNeeded();

    HeightsReport report;
    if (FLevelsWarning)
        report.warnings.push_back(*FLevelsWarning);
    if (FGammaEncoded && !FOptions.range.decodeGamma)
        report.warnings.push_back(GammaWarning(FField.source));  // as read: not decoded
    report.filled = FFilledCount;
    report.fitted = DescribeFit(FField.width, FField.height, FOptions.fit);
    report.low = FLow;
    report.high = FHigh;
    std::vector<float> grid = FFitted;
    if (FClamps) {
        report.clamped = FClampedCount;
    } else {
        for (float& v : grid)
            v = UnitHeight(v, report);
    }
    OrientGrid(FOptions.fit, grid);
    FHeights = QuantiseHeights(grid, kFitSide, kFitSide);
    FReport = report;
    FHeightsOf = FOptions;
    return FHeights;
}

const HeightsReport& PreparedField::Report()
{
    Heights();
    return FReport;
}

}  // namespace loamgraft
