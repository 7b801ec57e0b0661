// Injecting a height map and saving the project, against a plain copy of the same file
// (read whole, write whole).

#include "BenchProjects.h"
#include "RatioMain.h"

#include "BmpBuilder.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "platform/core/Bitmap.h"
#include "project/MVAPrjFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace {

using namespace loamgraft;
using namespace loamgraft::test;

struct Fixture {
    TempDir dir;
    std::string paths[3];
    std::unique_ptr<TMVAProject> projects[3];
    TBitmap picture;
    Fixture()
    {
        const std::int64_t sizes[] = {1 << 20, 16 << 20, 64 << 20};
        for (int i = 0; i < 3; ++i) {
            paths[i] = (dir / ("p" + std::to_string(i) + ".MVAproject")).string();
            WriteFileBytes(paths[i], loamgraft::bench::ProjectOfAbout(sizes[i]));
            projects[i] = std::make_unique<TMVAProject>(paths[i]);
        }
        picture.SetPixelFormat(TPixelFormat::pf24bit);
        picture.SetSize(257, 257);
        for (int y = 0; y < 257; ++y)
            for (int x = 0; x < 257 * 3; ++x)
                picture.ScanLine(y)[x] = static_cast<std::uint8_t>(x ^ y);
    }
};

Fixture& Files()
{
    static Fixture fixture;
    return fixture;
}

void Inject(benchmark::State& state, int which)
{
    const std::string out = (Files().dir / "inject.out").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(Files().projects[which]->InjectAndSave(out, Files().picture, true, true));
}

void PlainCopy(benchmark::State& state, int which)
{
    const std::string& in = Files().paths[which];
    const std::string out = (Files().dir / "copy.out").string();
    for (auto _ : state) {
        const auto size = static_cast<std::size_t>(std::filesystem::file_size(in));
        std::unique_ptr<char[]> buffer(new char[size]);
        std::FILE* f = std::fopen(in.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.get(), 1, size, f));
        std::fclose(f);
        std::FILE* g = std::fopen(out.c_str(), "wb");
        benchmark::DoNotOptimize(std::fwrite(buffer.get(), 1, size, g));
        std::fclose(g);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* names[] = {"inject 1 MB", "inject 16 MB", "inject 64 MB"};
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark((std::string(names[i]) + ":ours").c_str(), Inject, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(names[i]) + ":peer").c_str(), PlainCopy, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return loamgraft::bench::RunWithRatios(argc, argv, "Injection and save against a plain copy", 1.5);
}
