#include "Fit.h"
#include "HeightField.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace loamgraft {

namespace {

constexpr std::array<std::pair<const char*, FitFilter>, 3> kFilters = {{
    {"box", FitFilter::Box},
    {"linear", FitFilter::Linear},
    {"cubic", FitFilter::Cubic},
}};

// ---- Shrinking: weights ---------------------------------------------------------------------

// A shrinking filter: an even kernel over output cells, and where its polynomial pieces meet.
struct Kernel {
    double radius;
    std::array<double, 5> knots;
    int knotCount;
    double (*value)(double u);
};

double BoxValue(double u) { return std::abs(u) < 0.5 ? 1.0 : 0.0; }

double TriangleValue(double u) { return std::max(0.0, 1.0 - std::abs(u)); }

double CubicBSplineValue(double u)
{
    const double a = std::abs(u);
    if (a < 1)
        return (4 - 6 * a * a + 3 * a * a * a) / 6;
    if (a < 2)
        return (2 - a) * (2 - a) * (2 - a) / 6;
    return 0;
}

const Kernel& KernelOf(FitFilter filter)
{
    static const Kernel box{0.5, {-0.5, 0.5}, 2, BoxValue};
    static const Kernel triangle{1, {-1, 0, 1}, 3, TriangleValue};
    static const Kernel cubic{2, {-2, -1, 0, 1, 2}, 5, CubicBSplineValue};
    switch (filter) {
    case FitFilter::Box: return box;
    case FitFilter::Linear: return triangle;
    case FitFilter::Cubic: break;
    }
    return cubic;
}

// Three-point Gauss-Legendre on [-1, 1]: exact for polynomials up to degree 5.
constexpr std::array<std::pair<double, double>, 3> kGauss = {{
    {-0.7745966692414834, 5.0 / 9},
    {0.0, 8.0 / 9},
    {0.7745966692414834, 5.0 / 9},
}};

// The weight of the input sample `offset` samples from an output position, with `scale` input
// samples to an output cell. The kernel filters the straight lines through the samples rather
// than the samples themselves, so a sample's weight is the stretched kernel integrated against
// the sample's triangle (1 - |t|). Such weights add up to 1 at every position and centre on it,
// so a constant stays constant and a ramp a ramp at any scale; a kernel merely sampled at the
// input positions misses both a little wherever the scale is no whole number.
double SampleWeight(const Kernel& kernel, double scale, double offset)
{
    // The kernel is even; equal offsets on either side get bit-equal weights, which cancel
    // exactly where the edges fold them together.
    const double d = std::abs(offset);
    std::array<double, 8> cuts{-1.0, 0.0, 1.0};
    int count = 3;
    for (int i = 0; i < kernel.knotCount; ++i) {
        const double t = d - scale * kernel.knots[static_cast<std::size_t>(i)];
        if (t <= -1 || t >= 1)
            continue;
        // Kept in order as they come: a handful at most.
        int at = count++;
        for (; at > 0 && cuts[static_cast<std::size_t>(at) - 1] > t; --at)
            cuts[static_cast<std::size_t>(at)] = cuts[static_cast<std::size_t>(at) - 1];
        cuts[static_cast<std::size_t>(at)] = t;
    }
    // Between cuts the integrand is one polynomial of degree 4 at most.
    double sum = 0;
    for (int i = 0; i + 1 < count; ++i) {
        const double mid = (cuts[static_cast<std::size_t>(i)] + cuts[static_cast<std::size_t>(i) + 1]) / 2;
        const double half = (cuts[static_cast<std::size_t>(i) + 1] - cuts[static_cast<std::size_t>(i)]) / 2;
        for (const auto& [x, w] : kGauss) {
            const double t = mid + half * x;
            sum += half * w * (1 - std::abs(t)) * kernel.value((d - t) / scale);
        }
    }
    return sum / scale;
}

// For each output sample along one side: the input samples it weighs and their weights.
struct AxisWeights {
    int stride = 0;              // weights kept a sample
    std::vector<int> first;      // the first input sample weighed
    std::vector<int> count;      // how many are weighed
    std::vector<float> weights;  // kFitSide x stride
};

// One output sample's weights over the input samples from `first` on.
struct Taps {
    int first = 0;
    std::vector<double> weights;
};

void StoreTaps(Taps taps, int output, AxisWeights& axis)
{
    // Folding leaves weights of exactly 0 at the ends (all but one at a corner).
    std::size_t begin = 0, end = taps.weights.size();
    while (end > begin + 1 && taps.weights[end - 1] == 0)
        --end;
    while (begin + 1 < end && taps.weights[begin] == 0)
        ++begin;
    double sum = 0;
    for (std::size_t k = begin; k < end; ++k)
        sum += taps.weights[k];
    const auto o = static_cast<std::size_t>(output);
    axis.first[o] = taps.first + static_cast<int>(begin);
    axis.count[o] = static_cast<int>(end - begin);
    for (std::size_t k = begin; k < end; ++k)
        axis.weights[o * static_cast<std::size_t>(axis.stride) + (k - begin)] =
            static_cast<float>(taps.weights[k] / sum);
}

AxisWeights MakeAxis(int stride)
{
    AxisWeights axis;
    axis.stride = stride;
    axis.first.resize(kFitSide);
    axis.count.resize(kFitSide);
    axis.weights.assign(static_cast<std::size_t>(kFitSide) * static_cast<std::size_t>(stride), 0.0f);
    return axis;
}

// Shrinking n > kFitSide samples. Beyond an edge the field is taken as continuing with the
// slope it has there (each sample reflected through the edge sample: 2 x edge - inside), so
// ramps stay straight and a corner sample stays as it is. Folded back, a reflection takes its
// weight off the inside sample it mirrors; as the weights fall with the distance and a sample
// lies nearer to the output than its mirror image does, no weight becomes negative, and an
// output beside an edge is still a weighted mean of the samples near it: no overshoot.
AxisWeights ShrinkingAxis(FitFilter filter, int n)
{
    const Kernel& kernel = KernelOf(filter);
    const double scale = static_cast<double>(n - 1) / (kFitSide - 1);
    const double reach = kernel.radius * scale + 1;
    AxisWeights axis = MakeAxis(2 * static_cast<int>(std::ceil(reach)) + 1);
    for (int i = 0; i < kFitSide; ++i) {
        const double position = static_cast<double>(std::int64_t{i} * (n - 1)) / (kFitSide - 1);
        const int lo = static_cast<int>(std::ceil(position - reach));
        const int hi = static_cast<int>(std::floor(position + reach));
        Taps taps;
        taps.first = std::max(lo, 0);
        taps.weights.assign(static_cast<std::size_t>(std::min(hi, n - 1) - taps.first + 1), 0.0);
        auto at = [&](int j) -> double& { return taps.weights[static_cast<std::size_t>(j - taps.first)]; };
        for (int j = lo; j <= hi; ++j) {
            const double w = SampleWeight(kernel, scale, j - position);
            if (j < 0) {
                at(0) += 2 * w;
                at(-j) -= w;
            } else if (j > n - 1) {
                at(n - 1) += 2 * w;
                at(2 * (n - 1) - j) -= w;
            } else {
                at(j) += w;
            }
        }
        StoreTaps(std::move(taps), i, axis);
    }
    return axis;
}

// Enlarging (or keeping) n <= kFitSide samples with the box (nearest sample) or straight lines.
AxisWeights GrowingAxis(FitFilter filter, int n)
{
    AxisWeights axis = MakeAxis(2);
    for (int i = 0; i < kFitSide; ++i) {
        const std::int64_t at = std::int64_t{i} * (n - 1);
        const int j = static_cast<int>(at / (kFitSide - 1));
        const int rest = static_cast<int>(at % (kFitSide - 1));
        Taps taps;
        taps.first = j;
        if (rest == 0)
            taps.weights = {1.0};
        else if (filter == FitFilter::Linear)
            taps.weights = {1.0 - static_cast<double>(rest) / (kFitSide - 1),
                            static_cast<double>(rest) / (kFitSide - 1)};
        else if (2 * rest == kFitSide - 1)
            taps.weights = {0.5, 0.5};
        else if (2 * rest < kFitSide - 1)
            taps.weights = {1.0};
        else
            taps = {j + 1, {1.0}};
        StoreTaps(std::move(taps), i, axis);
    }
    return axis;
}

// ---- Enlarging with the cubic ----------------------------------------------------------------

// The slope of a monotone cubic at an inner sample, from the steps before and after it: 0 at a
// peak, a valley or a flat, else the harmonic mean, which keeps the curve between its samples.
double InnerSlope(double before, double after)
{
    if (before * after <= 0)
        return 0;
    return 2 * before * after / (before + after);
}

// The slope at an edge sample, from the first two steps inward: the three-point estimate,
// limited so that the first piece does not overshoot.
double EdgeSlope(double first, double second)
{
    double slope = (3 * first - second) / 2;
    if (slope * first <= 0)
        return 0;
    if (first * second < 0 && std::abs(slope) > 3 * std::abs(first))
        slope = 3 * first;
    return slope;
}

// One line of n samples (n >= 2, `inStep` apart) through a monotone cubic onto kFitSide
// samples `outStep` apart. `slopes` is scratch space.
void CubicLine(const float* in, std::ptrdiff_t inStep, int n, float* out, std::ptrdiff_t outStep,
               std::vector<double>& slopes)
{
    auto y = [&](int j) { return static_cast<double>(in[j * inStep]); };
    slopes.resize(static_cast<std::size_t>(n));
    if (n == 2) {
        slopes[0] = slopes[1] = y(1) - y(0);
    } else {
        slopes[0] = EdgeSlope(y(1) - y(0), y(2) - y(1));
        slopes[static_cast<std::size_t>(n) - 1] = EdgeSlope(y(n - 2) - y(n - 1), y(n - 3) - y(n - 2)) * -1;
        for (int j = 1; j + 1 < n; ++j)
            slopes[static_cast<std::size_t>(j)] = InnerSlope(y(j) - y(j - 1), y(j + 1) - y(j));
    }
    for (int i = 0; i < kFitSide; ++i) {
        const std::int64_t at = std::int64_t{i} * (n - 1);
        const int j = static_cast<int>(at / (kFitSide - 1));
        const int rest = static_cast<int>(at % (kFitSide - 1));
        float& o = out[i * outStep];
        if (rest == 0) {
            o = in[j * inStep];
            continue;
        }
        const double t = static_cast<double>(rest) / (kFitSide - 1), t2 = t * t, t3 = t2 * t;
        const double y0 = y(j), y1 = y(j + 1);
        const double v = (2 * t3 - 3 * t2 + 1) * y0 + (t3 - 2 * t2 + t) * slopes[static_cast<std::size_t>(j)] +
                         (3 * t2 - 2 * t3) * y1 + (t3 - t2) * slopes[static_cast<std::size_t>(j) + 1];
        // The limited slopes keep the piece between its samples; this keeps rounding there too.
        o = static_cast<float>(std::clamp(v, std::min(y0, y1), std::max(y0, y1)));
    }
}

// ---- The two passes -----------------------------------------------------------------------

// How one side of n input samples becomes kFitSide samples.
struct AxisPlan {
    bool cubicLine = false;  // through CubicLine, else by `weights`
    AxisWeights weights;
};

AxisPlan PlanAxis(FitFilter filter, int n)
{
    AxisPlan plan;
    if (n > kFitSide)
        plan.weights = ShrinkingAxis(filter, n);
    else if (filter == FitFilter::Cubic)
        plan.cubicLine = true;
    else
        plan.weights = GrowingAxis(filter, n);
    return plan;
}

// The lowest and the highest sample of each column of the window, from its first row on.
struct ColumnRange {
    std::vector<float> low, high;

    ColumnRange(const float* firstRow, int width) : low(firstRow, firstRow + width), high(firstRow, firstRow + width) {}

    std::pair<float, float> Total() const
    {
        return {*std::min_element(low.begin(), low.end()), *std::max_element(high.begin(), high.end())};
    }
};

// Folds rows [from, to) of columns [c0, c1) into the range.
void FoldRows(const float* in, std::ptrdiff_t stride, int from, int to, int c0, int c1, ColumnRange& range)
{
    float* __restrict lo = range.low.data();
    float* __restrict hi = range.high.data();
    for (int r = from; r < to; ++r) {
        const float* __restrict row = in + r * stride;
        for (int c = c0; c < c1; ++c) {
            lo[c] = std::min(lo[c], row[c]);
            hi[c] = std::max(hi[c], row[c]);
        }
    }
}

// Down the columns: kFitSide rows of `height` x `width` input samples (rows `stride` apart), and
// the columns' range on the way, each row folded in as it is first weighed, so that a large
// field is read from memory once for both. Each output row is a weighted sum of whole input
// rows, four at a time, so the inner loops run over contiguous samples and the compiler turns
// them into vector code.
void WeighRows(const float* in, std::ptrdiff_t stride, int width, int height, const AxisWeights& axis, float* out,
               ColumnRange& range)
{
    int folded = 1;
    for (int r = 0; r < kFitSide; ++r) {
        float* __restrict o = out + static_cast<std::ptrdiff_t>(r) * width;
        const float* w = axis.weights.data() + static_cast<std::size_t>(r) * static_cast<std::size_t>(axis.stride);
        const int first = axis.first[static_cast<std::size_t>(r)];
        const int count = axis.count[static_cast<std::size_t>(r)];
        const float* rows = in + first * stride;
        if (first + count > folded) {
            FoldRows(in, stride, folded, first + count, 0, width, range);
            folded = first + count;
        }
        {
            const float* __restrict a = rows;
            const float wa = w[0];
            for (int c = 0; c < width; ++c)
                o[c] = wa * a[c];
        }
        int k = 1;
        for (; k + 3 < count; k += 4) {
            const float* __restrict a = rows + k * stride;
            const float* __restrict b = a + stride;
            const float* __restrict d = b + stride;
            const float* __restrict e = d + stride;
            const float wa = w[k], wb = w[k + 1], wd = w[k + 2], we = w[k + 3];
            for (int c = 0; c < width; ++c)
                o[c] += wa * a[c] + wb * b[c] + wd * d[c] + we * e[c];
        }
        for (; k < count; ++k) {
            const float* __restrict a = rows + k * stride;
            const float wa = w[k];
            for (int c = 0; c < width; ++c)
                o[c] += wa * a[c];
        }
    }
    FoldRows(in, stride, folded, height, 0, width, range);
}

// Along one row: kFitSide outputs from the row's samples. Four sums run side by side, so that
// each addition need not wait for the one before.
void WeighLine(const float* in, const AxisWeights& axis, float* out)
{
    for (int c = 0; c < kFitSide; ++c) {
        const float* w = axis.weights.data() + static_cast<std::size_t>(c) * static_cast<std::size_t>(axis.stride);
        const float* x = in + axis.first[static_cast<std::size_t>(c)];
        const int count = axis.count[static_cast<std::size_t>(c)];
        float sums[4] = {0, 0, 0, 0};
        int k = 0;
        for (; k + 3 < count; k += 4)
            for (int j = 0; j < 4; ++j)
                sums[j] += w[k + j] * x[k + j];
        for (; k < count; ++k)
            sums[0] += w[k] * x[k];
        out[c] = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    }
}

// The source window a fit takes: all of it, or the crop.
struct Window {
    int x = 0, y = 0, width = 0, height = 0;
};

Window WindowOf(int width, int height, const FitOptions& options)
{
    if (options.crop)
        return {options.crop->x, options.crop->y, options.crop->size, options.crop->size};
    return {0, 0, width, height};
}

std::string SizeText(int width, int height) { return std::to_string(width) + " x " + std::to_string(height); }

std::optional<int> ParseCount(std::string_view text)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || value < 0 || value > kMaxFieldSide)
        return std::nullopt;
    return value;
}

}  // namespace

std::vector<std::string> FitFilterNames()
{
    std::vector<std::string> names;
    for (const auto& [name, filter] : kFilters)
        names.emplace_back(name);
    return names;
}

std::optional<FitFilter> FitFilterNamed(std::string_view name)
{
    for (const auto& [known, filter] : kFilters)
        if (name == known)
            return filter;
    return std::nullopt;
}

const char* FitFilterName(FitFilter filter)
{
    for (const auto& [name, known] : kFilters)
        if (filter == known)
            return name;
    return "cubic";
}

FitCrop CentredSquare(int width, int height)
{
    const int side = std::min(width, height);
    return {(width - side) / 2, (height - side) / 2, side};
}

std::string FitCropText(const FitCrop& crop)
{
    return std::to_string(crop.x) + "," + std::to_string(crop.y) + "," + std::to_string(crop.size);
}

std::optional<FitCrop> ParseFitCrop(std::string_view text)
{
    const std::size_t comma1 = text.find(',');
    const std::size_t comma2 = comma1 == std::string_view::npos ? comma1 : text.find(',', comma1 + 1);
    if (comma2 == std::string_view::npos)
        return std::nullopt;
    const auto x = ParseCount(text.substr(0, comma1));
    const auto y = ParseCount(text.substr(comma1 + 1, comma2 - comma1 - 1));
    const auto size = ParseCount(text.substr(comma2 + 1));
    // No field is wider than kMaxFieldSide: a square beyond that reaches beyond every field.
    if (!x || !y || !size || *size < 2 || *x + *size > kMaxFieldSide || *y + *size > kMaxFieldSide)
        return std::nullopt;
    return FitCrop{*x, *y, *size};
}

FitProblem CheckFit(int width, int height, const FitOptions& options)
{
    if (width < 2 || height < 2)
        return FitProblem::TooSmall;
    if (options.crop) {
        const FitCrop& crop = *options.crop;
        if (crop.x < 0 || crop.y < 0 || crop.size < 2 || std::int64_t{crop.x} + crop.size > width ||
            std::int64_t{crop.y} + crop.size > height)
            return FitProblem::CropOutside;
        return FitProblem::None;
    }
    if (width != height && !options.stretch)
        return FitProblem::NotSquare;
    return FitProblem::None;
}

std::string FitProblemText(FitProblem problem, const std::string& name, int width, int height,
                           const FitOptions& options)
{
    switch (problem) {
    case FitProblem::None: break;
    case FitProblem::TooSmall:
        return name + " is " + SizeText(width, height) + " samples; a height field needs at least 2 a side";
    case FitProblem::NotSquare:
        return name + " is " + SizeText(width, height) +
               " samples, not square; take a square of it with --crop X,Y,SIZE or fit each side on its own "
               "with --stretch";
    case FitProblem::CropOutside: {
        const FitCrop crop = options.crop.value_or(FitCrop{});
        return "--crop " + FitCropText(crop) + " reaches beyond " + name + ", which is " + SizeText(width, height) +
               " samples";
    }
    }
    return {};
}

std::vector<float> FitHeights(const float* samples, int width, int height, const FitOptions& options)
{
    std::vector<float> grid = FitUnoriented(samples, width, height, options);
    OrientGrid(options, grid);
    return grid;
}

void OrientGrid(const FitOptions& options, std::vector<float>& grid)
{
    const auto side = static_cast<std::ptrdiff_t>(kFitSide);
    if (options.flip)
        for (std::ptrdiff_t r = 0; r < side / 2; ++r)
            std::swap_ranges(grid.begin() + r * side, grid.begin() + (r + 1) * side,
                             grid.begin() + (side - 1 - r) * side);
    if (options.mirror)
        for (std::ptrdiff_t r = 0; r < side; ++r)
            std::reverse(grid.begin() + r * side, grid.begin() + (r + 1) * side);
    const int turns = ((options.rotation / 90) % 4 + 4) % 4;
    if (turns == 0)
        return;
    // A turn clockwise puts the west edge at the top: output (r, c) is input (side-1-c, r).
    const std::vector<float> before = grid;
    for (std::ptrdiff_t r = 0; r < side; ++r)
        for (std::ptrdiff_t c = 0; c < side; ++c) {
            const std::ptrdiff_t from = turns == 1   ? (side - 1 - c) * side + r
                                        : turns == 2 ? (side - 1 - r) * side + (side - 1 - c)
                                                     : c * side + (side - 1 - r);
            grid[static_cast<std::size_t>(r * side + c)] = before[static_cast<std::size_t>(from)];
        }
}

std::vector<float> FitUnoriented(const float* samples, int width, int height, const FitOptions& options)
{
    if (CheckFit(width, height, options) != FitProblem::None)
        throw std::invalid_argument("FitHeights: " + SizeText(width, height) + " cannot be fitted so");
    const Window window = WindowOf(width, height, options);
    const auto stride = static_cast<std::ptrdiff_t>(width);
    const float* in = samples + window.y * stride + window.x;
    const AxisPlan down = PlanAxis(options.filter, window.height);
    const std::optional<AxisPlan> other =
        window.width == window.height ? std::nullopt : std::optional(PlanAxis(options.filter, window.width));
    const AxisPlan& across = other ? *other : down;

    // First down the columns, which shrinks the most data with contiguous rows, then along the
    // kFitSide rows that remain.
    std::vector<float> rows(static_cast<std::size_t>(kFitSide) * static_cast<std::size_t>(window.width));
    std::vector<double> slopes;
    ColumnRange range(in, window.width);
    if (down.cubicLine) {
        for (int c = 0; c < window.width; ++c)
            CubicLine(in + c, stride, window.height, rows.data() + c, window.width, slopes);
        FoldRows(in, stride, 1, window.height, 0, window.width, range);
    } else {
        WeighRows(in, stride, window.width, window.height, down.weights, rows.data(), range);
    }

    std::vector<float> grid(static_cast<std::size_t>(kFitSide) * kFitSide);
    for (int r = 0; r < kFitSide; ++r) {
        const float* row = rows.data() + static_cast<std::ptrdiff_t>(r) * window.width;
        float* out = grid.data() + static_cast<std::ptrdiff_t>(r) * kFitSide;
        if (across.cubicLine)
            CubicLine(row, 1, window.width, out, 1, slopes);
        else
            WeighLine(row, across.weights, out);
    }
    // The weights are rounded to floats and their sums to floats again, which can put an
    // output an ulp beside the input's range, or a constant field an ulp beside its constant.
    const auto [lo, hi] = range.Total();
    for (float& v : grid)
        v = std::clamp(v, lo, hi);
    return grid;
}

std::string DescribeFit(int width, int height, const FitOptions& options)
{
    const Window window = WindowOf(width, height, options);
    std::vector<std::string> parts;
    if (options.crop || window.width != kFitSide || window.height != kFitSide) {
        std::string fitted = "fitted " + SizeText(window.width, window.height);
        if (options.crop)
            fitted +=
                " at " + std::to_string(window.x) + "," + std::to_string(window.y) + " of " + SizeText(width, height);
        fitted += " to " + SizeText(kFitSide, kFitSide);
        if (window.width != window.height)
            fitted += ", each side on its own";
        if (options.filter != kDefaultFitFilter)
            fitted += std::string(", filter ") + FitFilterName(options.filter);
        parts.push_back(fitted);
    }
    if (options.flip)
        parts.emplace_back("flipped top to bottom");
    if (options.mirror)
        parts.emplace_back("mirrored left to right");
    if (options.rotation % 360 != 0)
        parts.push_back("turned " + std::to_string(options.rotation) + " degrees clockwise");
    std::string text;
    for (const std::string& part : parts)
        text += (text.empty() ? "" : ", ") + part;
    return text;
}

}  // namespace loamgraft
