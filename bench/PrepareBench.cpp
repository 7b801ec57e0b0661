// The window's live preview of a 4097 x 4097 height field: after a change of option, the map's
// heights made again and shaded, from the field the window keeps (read and filled once), against
// the command line's whole `preview` of the same file, which reads, fills, fits and shades it
// from the start. Ours must stay within kLiveMilliseconds, so that the preview follows the user.

#include "RatioMain.h"

#include "cli/Cli.h"
#include "heightfield/HeightFieldReader.h"
#include "heightfield/PreparedField.h"
#include "heightfield/Relief.h"
#include "platform/bytes/Files.h"

#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace loamgraft;

constexpr int kSide = 4097;
constexpr double kLiveMilliseconds = 50;

// Terrain in metres as an elevation model holds it, hills and fine noise, as a headerless
// file of 32-bit floats (.r32), which the readers take without decoding work of their own.
const std::string& TheFile()
{
    static test::TempDir dir;
    static const std::string path = [] {
        std::vector<float> samples(static_cast<std::size_t>(kSide) * kSide);
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c) {
                const double x = static_cast<double>(c) / (kSide - 1), y = static_cast<double>(r) / (kSide - 1);
                std::uint32_t s = static_cast<std::uint32_t>(c) * 73856093u ^ static_cast<std::uint32_t>(r) * 19349663u;
                s = (s ^ (s >> 13)) * 0x5bd1e995u;
                samples[static_cast<std::size_t>(r) * kSide + c] = static_cast<float>(
                    600 + 450 * std::sin(7 * x + 3 * y) * std::cos(5 * y - 2 * x) + 4.0 * (s >> 24) / 255);
            }
        const std::string file = (dir / "terrain-4097.r32").string();
        WriteFileReplacing(file, samples.data(), static_cast<std::int64_t>(samples.size() * sizeof(float)));
        return file;
    }();
    return path;
}

PreparedField& TheField()
{
    static PreparedField field = [] {
        const FileContent content = ReadWholeFile(TheFile());
        PreparedField f(ReadHeightField(content.bytes.get(), static_cast<std::size_t>(content.size), TheFile()),
                        TheFile());
        f.Heights();
        return f;
    }();
    return field;
}

// Flips between two options each round, so that every round redoes what that option needs.
void Live(benchmark::State& state, MapOptions one, MapOptions other)
{
    PreparedField& field = TheField();
    bool flip = false;
    for (auto _ : state) {
        field.SetOptions(flip ? other : one);
        flip = !flip;
        const std::vector<std::uint8_t> relief = ReliefOfHeights(field.Heights());
        benchmark::DoNotOptimize(relief.data());
    }
}

void Peer(benchmark::State& state)
{
    test::TempDir dir;
    const std::string out = (dir / "preview.png").string();
    // What the command says on the way is no part of the work.
    std::ostringstream said;
    std::streambuf* const err = std::cerr.rdbuf(said.rdbuf());
    for (auto _ : state) {
        if (cli::RunCli({"loamgraft-cli", "preview", TheFile(), "-o", out}) != 0) {
            state.SkipWithError("loamgraft-cli preview failed");
            break;
        }
        said.str({});
    }
    std::cerr.rdbuf(err);
}

}  // namespace

int main(int argc, char** argv)
{
    TheField();
    MapOptions whole, cropped, turned, boxed, ranged, otherRange;
    cropped.fit.crop = FitCrop{512, 0, 3073};
    turned.fit.rotation = 90;
    turned.fit.flip = true;
    boxed.fit.filter = FitFilter::Box;
    ranged.range = {RangeRule::Kind::Between, 0, 800};
    otherRange.range = {RangeRule::Kind::Between, 200, 900};
    const struct {
        const char* name;
        MapOptions one, other;
    } cases[] = {
        {"crop", whole, cropped},
        {"filter", whole, boxed},
        {"flip and turn", whole, turned},
        {"range within the samples", whole, MapOptions{{RangeRule::Kind::Between, -100, 1200}, {}}},
        {"range that clamps", ranged, otherRange},
    };
    for (const auto& c : cases) {
        const std::string group = std::string("4097 float, ") + c.name;
        benchmark::RegisterBenchmark((group + ":ours").c_str(), Live, c.one, c.other)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((group + ":peer").c_str(), Peer)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return bench::RunWithRatios(
        argc, argv, "The live preview of a 4097 x 4097 height field after a change of option",
        {"PreparedField::SetOptions with the option changed, Heights() and ReliefOfHeights: what the window redoes "
         "from the field it keeps",
         "loamgraft-cli preview FILE -o OUT.png in process: the file read, filled, fitted, shaded and written"},
        1.0, kLiveMilliseconds);
}
