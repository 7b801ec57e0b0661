// Fitting a 4097 x 4097 height field onto the 257 x 257 grid: ours with its default filter
// against stb_image_resize doing the same fit (the same cubic B-spline, output sample i on input
// sample i x 4096 / 256, corner to corner), from the same heights in memory.

#include "RatioMain.h"

#include "heightfield/Fit.h"

#include <benchmark/benchmark.h>

#define STB_IMAGE_RESIZE_IMPLEMENTATION
#include <stb/stb_image_resize.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace loamgraft;

// Terrain-like heights from 0 to 65535: a few hills and fine noise, so that neither side meets
// the flat fields some code runs faster on.
struct Field {
    int side;
    std::vector<std::uint16_t> samples;
    std::vector<float> heights;  // samples / 65535, as a height field holds them

    explicit Field(int n) : side(n), samples(static_cast<std::size_t>(n) * n), heights(samples.size())
    {
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const double x = static_cast<double>(c) / (n - 1), y = static_cast<double>(r) / (n - 1);
                std::uint32_t s = static_cast<std::uint32_t>(c) * 73856093u ^ static_cast<std::uint32_t>(r) * 19349663u;
                s = (s ^ (s >> 13)) * 0x5bd1e995u;
                const double h =
                    0.5 + 0.3 * std::sin(7 * x + 3 * y) * std::cos(5 * y - 2 * x) + 0.02 * ((s >> 24) / 255.0 - 0.5);
                const std::size_t i = static_cast<std::size_t>(r) * n + c;
                samples[i] = static_cast<std::uint16_t>(std::lround(std::clamp(h, 0.0, 1.0) * 65535));
                heights[i] = samples[i] / 65535.0f;
            }
        }
    }
};

const Field& TheField(int n)
{
    static const Field f4097(4097), f1025(1025);
    return n == 4097 ? f4097 : f1025;
}

// The peer's transform puts output pixel centre i + 0.5 on input centre i x (n - 1) / 256 + 0.5.
int PeerFit(const void* in, int n, void* out, stbir_datatype type, int bytesPerSample)
{
    const float scale = static_cast<float>(kFitSide - 1) / static_cast<float>(n - 1);
    const float shift = 0.5f * scale - 0.5f;
    return stbir_resize_subpixel(in, n, n, n * bytesPerSample, out, kFitSide, kFitSide, kFitSide * bytesPerSample, type,
                                 1, STBIR_ALPHA_CHANNEL_NONE, 0, STBIR_EDGE_REFLECT, STBIR_EDGE_REFLECT,
                                 STBIR_FILTER_CUBICBSPLINE, STBIR_FILTER_CUBICBSPLINE, STBIR_COLORSPACE_LINEAR, nullptr,
                                 scale, scale, shift, shift);
}

void FloatsOurs(benchmark::State& state, int n)
{
    const Field& field = TheField(n);
    for (auto _ : state) {
        const std::vector<float> grid = FitHeights(field.heights.data(), n, n, FitOptions{});
        benchmark::DoNotOptimize(grid.data());
    }
}

void FloatsPeer(benchmark::State& state, int n)
{
    const Field& field = TheField(n);
    for (auto _ : state) {
        std::vector<float> grid(static_cast<std::size_t>(kFitSide) * kFitSide);
        if (!PeerFit(field.heights.data(), n, grid.data(), STBIR_TYPE_FLOAT, 4)) {
            state.SkipWithError("stbir_resize_subpixel failed");
            break;
        }
        benchmark::DoNotOptimize(grid.data());
    }
}

// From 16-bit samples to 16-bit samples: ours widens them to the heights a field holds, fits and
// rounds back as the injection does; the peer converts inside.
void SamplesOurs(benchmark::State& state, int n)
{
    const Field& field = TheField(n);
    for (auto _ : state) {
        std::vector<float> heights(field.samples.size());
        for (std::size_t i = 0; i < heights.size(); ++i)
            heights[i] = field.samples[i] / 65535.0f;
        const std::vector<float> grid = FitHeights(heights.data(), n, n, FitOptions{});
        std::vector<std::uint16_t> out(grid.size());
        for (std::size_t i = 0; i < grid.size(); ++i)
            out[i] = static_cast<std::uint16_t>(std::lround(grid[i] * 65535.0f));
        benchmark::DoNotOptimize(out.data());
    }
}

void SamplesPeer(benchmark::State& state, int n)
{
    const Field& field = TheField(n);
    for (auto _ : state) {
        std::vector<std::uint16_t> out(static_cast<std::size_t>(kFitSide) * kFitSide);
        if (!PeerFit(field.samples.data(), n, out.data(), STBIR_TYPE_UINT16, 2)) {
            state.SkipWithError("stbir_resize_subpixel failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TheField(4097);
    for (int n : {1025, 4097}) {
        const std::string side = std::to_string(n);
        benchmark::RegisterBenchmark((side + " heights:ours").c_str(), FloatsOurs, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((side + " heights:peer").c_str(), FloatsPeer, n)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    benchmark::RegisterBenchmark("4097 16-bit samples:ours", SamplesOurs, 4097)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("4097 16-bit samples:peer", SamplesPeer, 4097)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Fit onto 257 x 257, ours with its default filter against stb_image_resize",
        {"FitHeights(field, n, n, defaults): the cubic B-spline, corner to corner, float heights in and out (16-bit "
         "samples: widened to floats first and rounded back after)",
         "stbir_resize_subpixel with STBIR_FILTER_CUBICBSPLINE both ways, reflected edges, one linear channel, the "
         "same corner-to-corner transform, float in and out (16-bit samples: uint16 in and out)"},
        1.0);
}
