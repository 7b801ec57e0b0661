// Filling the voids of a 1025 x 1025 height field, a quarter of it void in disks of many sizes,
// heights 996..1004 as an elevation model in metres holds them: ours, conjugate gradients on the
// holes, against the over-relaxed sweeps the fill used before (kept here only as the peer), the
// same coarse-to-fine start, at most 2000 sweeps per level until no sample moves by more than a
// ten-millionth of the values' size.

#include "RatioMain.h"

#include "heightfield/HeightPipeline.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using namespace loamgraft;

// Halving with rounding up takes this side through 513, 257, 129 and so on down to 3, 2 and 1, so
// the peer's pyramid has twelve grids, and every odd side leaves a last row and column without a
// partner.
constexpr int kSide = 1025;

// Built on the first call and shared by both benchmarks as a const object; each round works on its
// own copy, so every round meets the same voids.
const HeightField& TheField()
{
    static const HeightField field = [] {
        HeightField f;
        f.width = f.height = kSide;
        f.source.kind = SampleKind::Float;
        f.samples.resize(static_cast<std::size_t>(kSide) * kSide);
        f.noData.assign(f.samples.size(), 0);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                f.samples[f.Index(r, c)] = static_cast<float>(1000 + 4 * std::sin(c * 0.011) * std::cos(r * 0.017));
        // Disks at places and of radii from a fixed sequence, until a quarter of the field is void.
        std::uint32_t s = 12345;
        // The unsigned arithmetic wraps at 2^32, so the sequence is the same on every run and
        // machine. The low eight bits are dropped because the low bits of such a generator repeat
        // after short periods.
        const auto next = [&] { return s = s * 1664525u + 1013904223u, s >> 8; };
        std::size_t voids = 0;
        // The target is 1050625 / 4 = 262656 samples. Disks may overlap or be cut by the border,
        // so only samples not yet void are counted; the last disk is finished even when it passes
        // the target.
        while (voids < f.samples.size() / 4) {
            const int r0 = static_cast<int>(next() % kSide), c0 = static_cast<int>(next() % kSide);
            const int radius = 2 + static_cast<int>(next() % 60);
            for (int r = std::max(0, r0 - radius); r <= std::min(kSide - 1, r0 + radius); ++r)
                for (int c = std::max(0, c0 - radius); c <= std::min(kSide - 1, c0 + radius); ++c)
                    if ((r - r0) * (r - r0) + (c - c0) * (c - c0) <= radius * radius && !f.noData[f.Index(r, c)]) {
                        f.noData[f.Index(r, c)] = 1;
                        f.samples[f.Index(r, c)] = -32768;
                        ++voids;
                    }
        }
        // The formula gives 1000 plus or minus at most 4, so the range is known without a scan,
        // and the -32768 left in the voids stays out of it.
        f.source.min = 996;
        f.source.max = 1004;
        return f;
    }();
    return field;
}

// The peer: the fill as it was, a pyramid of grids, each level's voids started from the level
// below and relaxed by over-relaxed Gauss-Seidel sweeps.
struct Grid {
    // Samples lie row by row, and a nonzero entry in voids means the value at that index is not
    // yet known.
    int width = 0, height = 0;
    std::vector<float> values;
    std::vector<std::uint8_t> voids;
    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// Each coarse sample is the mean of the known samples in its 2 x 2 block, and stays void only when
// the block has none. Voids therefore shrink from level to level, and one known sample anywhere is
// enough to give the 1 x 1 grid a value.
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
                    // The bounds matter on odd sides: with 1025 columns, coarse column 512 covers
                    // fine columns 1024 and 1025, and only the first exists.
                    if (fx < fine.width && fy < fine.height && !fine.voids[fine.Index(fx, fy)])
                        sum += fine.values[fine.Index(fx, fy)], ++count;
                }
            if (count) {
                coarse.values[coarse.Index(x, y)] = static_cast<float>(sum / count);
                coarse.voids[coarse.Index(x, y)] = 0;
            }
        }
    return coarse;
}

float Interpolated(const Grid& coarse, int x, int y)
{
    // Coarse sample i stands for fine samples 2i and 2i + 1, so its centre lies at 2i + 0.5. Fine
    // x = 3 falls at 1.25, three quarters of coarse sample 1 and one quarter of sample 2; x = 0
    // falls at -0.25 and is clamped to 0.
    const double cx = std::clamp((x - 0.5) / 2, 0.0, coarse.width - 1.0);
    const double cy = std::clamp((y - 0.5) / 2, 0.0, coarse.height - 1.0);
    const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
    const int x1 = std::min(x0 + 1, coarse.width - 1), y1 = std::min(y0 + 1, coarse.height - 1);
    const double fx = cx - x0, fy = cy - y0;
    const double top = coarse.values[coarse.Index(x0, y0)] * (1 - fx) + coarse.values[coarse.Index(x1, y0)] * fx;
    const double bottom = coarse.values[coarse.Index(x0, y1)] * (1 - fx) + coarse.values[coarse.Index(x1, y1)] * fx;
    return static_cast<float>(top * (1 - fy) + bottom * fy);
}

// Works in place, so a hole sees the values its left and upper neighbours got in this same sweep.
// Known samples are read but never written, and they hold the solution in place.
void Sweeps(Grid& grid, const std::vector<std::size_t>& holes, double tolerance)
{
    for (int sweep = 0; sweep < 2000; ++sweep) {
        double largest = 0;
        for (const std::size_t i : holes) {
            const int x = static_cast<int>(i % grid.width), y = static_cast<int>(i / grid.width);
            // A neighbour beyond the border is left out of the mean instead of being replaced, so
            // a corner averages two samples and an edge three.
            double sum = 0;
            int count = 0;
            if (x > 0)
                sum += grid.values[i - 1], ++count;
            if (x + 1 < grid.width)
                sum += grid.values[i + 1], ++count;
            if (y > 0)
                sum += grid.values[i - grid.width], ++count;
            if (y + 1 < grid.height)
                sum += grid.values[i + grid.width], ++count;
            // The step goes past the neighbours' mean to speed up convergence: a sample of 1000
            // whose neighbours average 1001 moves to 1001.6. The tolerance is compared with this
            // enlarged step.
            const double change = 1.6 * (sum / count - grid.values[i]);
            grid.values[i] = static_cast<float>(grid.values[i] + change);
            largest = std::max(largest, std::fabs(change));
        }
        if (largest <= tolerance)
            return;
    }
}

// Recurses to the coarsest grid first, then fills each finer one on the way back. Given at least
// one known sample, the recursion ends at the latest at the 1 x 1 grid, which then has no holes.
void PeerFill(Grid& grid, double tolerance)
{
    std::vector<std::size_t> holes;
    for (std::size_t i = 0; i < grid.voids.size(); ++i)
        if (grid.voids[i])
            holes.push_back(i);
    if (holes.empty())
        return;
    if (grid.width > 1 || grid.height > 1) {
        Grid coarse = Coarser(grid);
        // The coarse grid must be completely filled before the loop below, because Interpolated
        // reads its values without looking at its void flags.
        PeerFill(coarse, tolerance);
        for (const std::size_t i : holes)
            grid.values[i] = Interpolated(coarse, static_cast<int>(i % grid.width), static_cast<int>(i / grid.width));
    }
    Sweeps(grid, holes, tolerance);
    std::fill(grid.voids.begin(), grid.voids.end(), 0);
}

void Ours(benchmark::State& state)
{
    for (auto _ : state) {
        HeightField field = TheField();
        benchmark::DoNotOptimize(FillVoids(field, "bench"));
        benchmark::DoNotOptimize(field.samples.data());
    }
}

void Peer(benchmark::State& state)
{
    for (auto _ : state) {
        const HeightField& field = TheField();
        Grid grid{field.width, field.height, field.samples, field.noData};
        // About 0.0001, less than two steps of a float near 1000 (about 0.00006 each), so the
        // sweeps run almost to the limit of the stored precision.
        PeerFill(grid, 1004 * 1e-7);
        benchmark::DoNotOptimize(grid.values.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Makes the field before any timing starts, so that neither side pays for it.
    TheField();
    benchmark::RegisterBenchmark("1025 a quarter void:ours", Ours)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("1025 a quarter void:peer", Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
    // The goal of 0.2 asks that ours take at most a fifth of the peer's time.
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Filling the voids of a 1025 x 1025 field, a quarter void, ours against the sweeps it replaced",
        {"FillVoids(field): conjugate gradients with a modified incomplete Cholesky preconditioner, coarse-to-fine "
         "start, until each filled sample is within 1e-8 of the span of its neighbours' mean (the field copied in)",
         "the former fill: the same coarse-to-fine start, over-relaxed Gauss-Seidel (1.6) until no sample moves by "
         "1e-7 of the values' size, at most 2000 sweeps a level (the field copied in)"},
        0.2);
}
