#include "HeightPipeline.h"

#include "PreparedField.h"

#include <algorithm>
#include <cmath>

namespace loamgraft {

namespace {

// A grid of samples with its void marks, at one level of the fill's pyramid.
struct Grid {
    int width = 0, height = 0;
    std::vector<float> values;
    std::vector<std::uint8_t> voids;

    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The grid at half the resolution: each cell the mean of the valid samples of its 2 x 2 block,
// void where the block has none.
Grid Coarser(const Grid& fine)
{
    Grid coarse;
    coarse.width = (fine.width + 1) / 2;
    coarse.height = (fine.height + 1) / 2;
    coarse.values.assign(static_cast<std::size_t>(coarse.width) * coarse.height, 0.0f);
    coarse.voids.assign(coarse.values.size(), 1);
    for (int y = 0; y < coarse.height; ++y)
        for (int x = 0; x < coarse.width; ++x) {
            double sum = 0;
            int count = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int fx = 2 * x + dx, fy = 2 * y + dy;
                    if (fx < fine.width && fy < fine.height && !fine.voids[fine.Index(fx, fy)]) {
                        sum += fine.values[fine.Index(fx, fy)];
                        ++count;
                    }
                }
            if (count) {
                coarse.values[coarse.Index(x, y)] = static_cast<float>(sum / count);
                coarse.voids[coarse.Index(x, y)] = 0;
            }
        }
    return coarse;
}

// The coarse grid's value at the place of fine sample (x, y), interpolated bilinearly.
float Interpolated(const Grid& coarse, int x, int y)
{
    const double cx = std::clamp((x - 0.5) / 2, 0.0, coarse.width - 1.0);
    const double cy = std::clamp((y - 0.5) / 2, 0.0, coarse.height - 1.0);
    const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
    const int x1 = std::min(x0 + 1, coarse.width - 1), y1 = std::min(y0 + 1, coarse.height - 1);
    const double fx = cx - x0, fy = cy - y0;
    const double top = coarse.values[coarse.Index(x0, y0)] * (1 - fx) + coarse.values[coarse.Index(x1, y0)] * fx;
    const double bottom = coarse.values[coarse.Index(x0, y1)] * (1 - fx) + coarse.values[coarse.Index(x1, y1)] * fx;
    return static_cast<float>(top * (1 - fy) + bottom * fy);
}

// Solves for the void samples of `grid` the discrete equation the fill stands on: each void
// sample the mean of its neighbours (those inside the grid), the valid samples fixed. Conjugate
// gradients in double precision, preconditioned by a modified incomplete Cholesky factor of the
// equation's matrix, starting from the values the voids hold. Done when no void sample lies
// farther than `tolerance` from the mean of its neighbours. Every sum is taken in the same order
// on every platform, so that the filled values are the same everywhere.
void Solve(Grid& grid, const std::vector<std::size_t>& holes, double tolerance)
{
    // Conjugate gradients settle a field's holes in a few hundred steps; the cap is a guard, never
    // the end of a real fill.
    constexpr int kMaxSteps = 20000;
    // The modified factor's weight and the point below which a pivot is taken as it stands.
    constexpr double kModified = 0.97, kSafety = 0.25;
    constexpr std::uint32_t kValid = 0xffffffffu;
    const std::size_t width = static_cast<std::size_t>(grid.width);
    std::vector<std::uint32_t> number(grid.values.size(), kValid);
    for (std::size_t k = 0; k < holes.size(); ++k)
        number[holes[k]] = static_cast<std::uint32_t>(k);
    const std::size_t n = holes.size();
    // The neighbours of each hole, each a hole's number or kValid; `count` those inside the grid.
    struct Around {
        std::uint32_t left, right, up, down;
        int count;
    };
    std::vector<Around> links(n);
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = holes[k], x = i % width, y = i / width;
        Around& a = links[k];
        a = Around{kValid, kValid, kValid, kValid, 0};
        if (x > 0)
            a.left = number[i - 1], ++a.count;
        if (x + 1 < width)
            a.right = number[i + 1], ++a.count;
        if (y > 0)
            a.up = number[i - width], ++a.count;
        if (y + 1 < static_cast<std::size_t>(grid.height))
            a.down = number[i + width], ++a.count;
    }
    number = {};

    std::vector<double> x(n), r(n), p(n), zq(n), factor(n);
    double largest = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = holes[k];
        x[k] = grid.values[i];
        const std::size_t column = i % width, row = i / width;
        double sum = 0;
        int count = 0;
        if (column > 0)
            sum += grid.values[i - 1], ++count;
        if (column + 1 < width)
            sum += grid.values[i + 1], ++count;
        if (row > 0)
            sum += grid.values[i - width], ++count;
        if (row + 1 < static_cast<std::size_t>(grid.height))
            sum += grid.values[i + width], ++count;
        r[k] = sum - count * x[k];
        largest = std::max(largest, std::fabs(r[k]) / count);
    }
    if (largest > tolerance) {
        for (std::size_t k = 0; k < n; ++k) {
            const Around& a = links[k];
            double pivot = a.count;
            if (a.left != kValid) {
                const double f = factor[a.left] * factor[a.left];
                pivot -= f;
                if (links[a.left].down != kValid)
                    pivot -= kModified * f;
            }
            if (a.up != kValid) {
                const double f = factor[a.up] * factor[a.up];
                pivot -= f;
                if (links[a.up].right != kValid)
                    pivot -= kModified * f;
            }
            factor[k] = 1 / std::sqrt(pivot < kSafety * a.count ? a.count : pivot);
        }
    }
    // zq = the preconditioner applied to r: the factor's two triangular solves.
    const auto precondition = [&] {
        for (std::size_t k = 0; k < n; ++k) {
            const Around& a = links[k];
            double t = r[k];
            if (a.left != kValid)
                t += factor[a.left] * zq[a.left];
            if (a.up != kValid)
                t += factor[a.up] * zq[a.up];
            zq[k] = t * factor[k];
        }
        for (std::size_t k = n; k-- > 0;) {
            const Around& a = links[k];
            double t = zq[k];
            if (a.right != kValid)
                t += factor[k] * zq[a.right];
            if (a.down != kValid)
                t += factor[k] * zq[a.down];
            zq[k] = t * factor[k];
        }
    };
    double rho = 0;
    if (largest > tolerance) {
        precondition();
        for (std::size_t k = 0; k < n; ++k)
            p[k] = zq[k], rho += r[k] * zq[k];
    }
    for (int step = 0; step < kMaxSteps && largest > tolerance; ++step) {
        double curvature = 0;
        for (std::size_t k = 0; k < n; ++k) {
            const Around& a = links[k];
            double q = a.count * p[k];
            if (a.left != kValid)
                q -= p[a.left];
            if (a.right != kValid)
                q -= p[a.right];
            if (a.up != kValid)
                q -= p[a.up];
            if (a.down != kValid)
                q -= p[a.down];
            zq[k] = q;
            curvature += p[k] * q;
        }
        if (!(curvature > 0))
            break;
        const double alpha = rho / curvature;
        largest = 0;
        for (std::size_t k = 0; k < n; ++k) {
            x[k] += alpha * p[k];
            r[k] -= alpha * zq[k];
            largest = std::max(largest, std::fabs(r[k]) / links[k].count);
        }
        if (largest <= tolerance)
            break;
        precondition();
        double next = 0;
        for (std::size_t k = 0; k < n; ++k)
            next += r[k] * zq[k];
        const double beta = next / rho;
        rho = next;
        for (std::size_t k = 0; k < n; ++k)
            p[k] = zq[k] + beta * p[k];
    }
    for (std::size_t k = 0; k < n; ++k)
        grid.values[holes[k]] = static_cast<float>(x[k]);
}

// Fills the voids of `grid`, which has at least one valid sample: first a coarser grid, whose
// values start the voids here, then the solve at this resolution. The coarse start leaves the
// solve little to do on large holes.
void Fill(Grid& grid, double tolerance)
{
    std::vector<std::size_t> holes;
    for (std::size_t i = 0; i < grid.voids.size(); ++i)
        if (grid.voids[i])
            holes.push_back(i);
    if (holes.empty())
        return;
    if (grid.width > 1 || grid.height > 1) {
        Grid coarse = Coarser(grid);
        Fill(coarse, tolerance);
        for (const std::size_t i : holes)
            grid.values[i] = Interpolated(coarse, static_cast<int>(i % grid.width), static_cast<int>(i / grid.width));
    }
    Solve(grid, holes, tolerance);
    std::fill(grid.voids.begin(), grid.voids.end(), 0);
}

}  // namespace

std::int64_t FillVoids(HeightField& field, const std::string& name)
{
    const auto total = static_cast<std::int64_t>(field.samples.size());
    std::int64_t voids = 0;
    for (std::size_t i = 0; i < field.noData.size(); ++i)
        voids += field.noData[i] ? 1 : 0;
    if (voids == 0)
        return 0;
    if (voids == total)
        throw EHeightFieldError(name + " is not a height field: every sample is marked as holding no data");
    Grid grid{field.width, field.height, std::move(field.samples), std::move(field.noData)};
    // Filled when every filled sample lies within a hundred-millionth of the valid samples' span
    // of the mean of its neighbours. The error a residual leaves grows with the square of a
    // hole's width, so a millionth left filled heights up to four steps of 16 bits from the
    // solution on a 1025 x 1025 field; this one leaves them within the rounding, and the solve,
    // in double precision, reaches it whatever a float would resolve of these heights.
    double low = INFINITY, high = -INFINITY;
    for (std::size_t i = 0; i < grid.values.size(); ++i)
        if (!grid.voids[i])
            low = std::min(low, double{grid.values[i]}), high = std::max(high, double{grid.values[i]});
    const double span = high - low;
    Fill(grid, span > 0 ? span * 1e-8 : 0);
    field.samples = std::move(grid.values);
    field.noData.assign(field.samples.size(), 0);
    return voids;
}

namespace {

// Samples that are values of the world, not steps of a sample type: floats, and integers a
// scale and offset turned into real units.
bool InRealUnits(const HeightSource& source) { return source.kind == SampleKind::Float || source.valueScale; }

bool WithinUnit(const HeightSource& source) { return source.min >= 0 && source.max <= 1; }

}  // namespace

RangeRule::Kind RuleFor(const HeightSource& source, RangeRule rule)
{
    if (rule.kind != RangeRule::Kind::Default)
        return rule.kind;
    // Floats already within 0..1 are heights as a generator normalised them: stretching them
    // would change the terrain's relief against its neighbours.
    if (InRealUnits(source))
        return WithinUnit(source) ? RangeRule::Kind::Keep : RangeRule::Kind::Stretch;
    return source.kind == SampleKind::Unsigned ? RangeRule::Kind::Keep : RangeRule::Kind::Stretch;
}

std::string DefaultRuleReason(const HeightSource& source)
{
    const std::string what = source.valueScale ? "the scaled samples" : "float samples";
    if (InRealUnits(source))
        return WithinUnit(source) ? what + " all lie within 0..1: heights already"
                                  : what + " reach outside 0..1: elevations";
    return source.kind == SampleKind::Unsigned ? "unsigned integers are heights over their full scale"
                                               : "signed integers are elevations";
}

std::int64_t CountLevels(const HeightField& field, std::int64_t limit)
{
    // Sorted; the levels are few where the count matters, and a sample mostly repeats the one
    // before it.
    std::vector<float> seen;
    seen.reserve(static_cast<std::size_t>(limit) + 1);
    bool any = false;
    float previous = 0;
    for (std::size_t i = 0; i < field.samples.size(); ++i) {
        const float v = field.samples[i];
        if (field.IsVoid(i) || (any && v == previous))
            continue;
        any = true;
        previous = v;
        const auto at = std::lower_bound(seen.begin(), seen.end(), v);
        if (at != seen.end() && *at == v)
            continue;
        if (static_cast<std::int64_t>(seen.size()) == limit)
            return limit + 1;
        seen.insert(at, v);
    }
    return static_cast<std::int64_t>(seen.size());
}

namespace {

const char* EncodingName(const HeightSource& source)
{
    switch (source.encoding) {
    case SampleEncoding::Srgb: return "sRGB";
    case SampleEncoding::IccProfile: return "an ICC profile";
    default: return "gamma";
    }
}

// The sRGB curve's inverse: the linear value of an encoded one, both within 0..1.
double LinearOfSrgb(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }

}  // namespace

std::optional<std::string> LevelsWarning(const HeightField& field)
{
    // Terraces are levels that each cover many samples: a small field of few samples has few
    // levels without any.
    const std::int64_t levels = CountLevels(field, kFewLevels);
    const auto valid = static_cast<std::int64_t>(field.samples.size()) - field.source.noDataCount;
    if (levels > 1 && levels <= kFewLevels && levels * kSamplesALevel <= valid)
        return std::to_string(levels) + " levels: the terrain will show terraces; export 16 bits";
    return std::nullopt;
}

std::string GammaWarning(const HeightSource& source)
{
    return std::string("its samples are gamma-encoded (") + EncodingName(source) + "), taken as stored";
}

std::vector<std::string> SourceWarnings(const HeightField& field, const RangeRule& rule)
{
    std::vector<std::string> warnings;
    if (std::optional<std::string> levels = LevelsWarning(field))
        warnings.push_back(std::move(*levels));
    if (field.source.encoding != SampleEncoding::Linear && !rule.decodeGamma)
        warnings.push_back(GammaWarning(field.source));
    return warnings;
}

void DecodeGamma(HeightField& field)
{
    HeightSource& source = field.source;
    if (source.encoding == SampleEncoding::Linear)
        return;
    // A profile is taken as its gAMA where the file gives one, else as sRGB, which nearly all are.
    const bool srgb = source.encoding == SampleEncoding::Srgb ||
                      (source.encoding == SampleEncoding::IccProfile && source.fileGamma == 1);
    const double full = source.fullScale, exponent = 1 / source.fileGamma;
    const auto linear = [&](double v) {
        const double unit = std::clamp(v / full, 0.0, 1.0);
        return full * (srgb ? LinearOfSrgb(unit) : std::pow(unit, exponent));
    };
    for (float& v : field.samples)
        v = static_cast<float>(linear(v));
    // The curves rise, so the ends stay the ends.
    source.min = linear(source.min);
    source.max = linear(source.max);
    source.encoding = SampleEncoding::Linear;
    source.layout += srgb ? ", decoded from sRGB" : ", decoded from gamma " + NumberText(source.fileGamma);
}

void SetRangeEnds(const HeightSource& source, const RangeRule& rule, HeightsReport& report)
{
    switch (RuleFor(source, rule)) {
    case RangeRule::Kind::Keep: report.low = 0, report.high = source.fullScale; break;
    case RangeRule::Kind::Stretch: report.low = source.min, report.high = source.max; break;
    default: report.low = rule.low, report.high = rule.high; break;
    }
}

float UnitHeight(double sample, HeightsReport& report)
{
    const double span = report.high - report.low;
    double v = span > 0 ? (sample - report.low) / span : 0.0;
    if (v < 0 || v > 1) {
        v = v < 0 ? 0 : 1;
        ++report.clamped;
    }
    return static_cast<float>(v);
}

std::vector<float> ApplyRange(const HeightField& field, const RangeRule& rule, HeightsReport& report)
{
    std::vector<float> unit;
    ApplyRangeInto(field, rule, report, unit);
    return unit;
}

void ApplyRangeInto(const HeightField& field, const RangeRule& rule, HeightsReport& report, std::vector<float>& unit)
{
    SetRangeEnds(field.source, rule, report);
    unit.resize(field.samples.size());
    report.clamped = 0;
    const double low = report.low, span = report.high - report.low;
    if (!(span > 0)) {
        for (std::size_t i = 0; i < unit.size(); ++i)
            unit[i] = UnitHeight(field.samples[i], report);
        return;
    }
    // UnitHeight without its branches, which the compiler turns into vector code: a large field
    // is brought into 0..1 again at each change of a range that clamps, while the window waits.
    const float* __restrict in = field.samples.data();
    float* __restrict out = unit.data();
    std::int64_t clamped = 0;
    for (std::size_t i = 0; i < unit.size(); ++i) {
        const double v = (in[i] - low) / span;
        clamped += (v < 0.0) | (v > 1.0);
        out[i] = static_cast<float>(std::min(std::max(v, 0.0), 1.0));
    }
    report.clamped = clamped;
}

Heights16 QuantiseHeights(const std::vector<float>& unit, int width, int height)
{
    Heights16 heights{width, height, std::vector<std::uint16_t>(unit.size())};
    for (std::size_t i = 0; i < unit.size(); ++i)
        heights.values[i] = static_cast<std::uint16_t>(std::lround(std::clamp(double{unit[i]}, 0.0, 1.0) * 65535.0));
    return heights;
}

Heights16 HeightsOfField(HeightField field, const RangeRule& rule, const std::string& name, HeightsReport& report)
{
    report.warnings = SourceWarnings(field, rule);
    if (rule.decodeGamma)
        DecodeGamma(field);
    report.filled = FillVoids(field, name);
    const std::vector<float> unit = ApplyRange(field, rule, report);
    // NOTE: a field of another size than the map's is handed on as it is; the caller refuses it.
    return QuantiseHeights(unit, field.width, field.height);
}

Heights16 MapHeightsOfField(HeightField field, const RangeRule& rule, const FitOptions& fit, const std::string& name,
                            HeightsReport& report)
{
    PreparedField prepared(std::move(field), name);
    prepared.SetOptions({rule, fit});
    Heights16 heights = prepared.Heights();
    report = prepared.Report();
    return heights;
}

}  // namespace loamgraft
