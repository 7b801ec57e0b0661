// Loading a project (read whole, search every tag, read every block) against a plain read of
// the same file into memory.

#include "BenchProjects.h"
#include "RatioMain.h"

#include "BmpBuilder.h"
#include "ProjectBuilder.h"
#include "TempDir.h"
#include "platform/core/Files.h"
#include "project/MVAPrjFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>

namespace {

using namespace loamgraft;
using namespace loamgraft::test;

struct Fixture {
    TempDir dir;
    std::string paths[3];
    Fixture()
    {
        const std::int64_t sizes[] = {1 << 20, 16 << 20, 64 << 20};
        for (int i = 0; i < 3; ++i) {
            paths[i] = (dir / ("p" + std::to_string(i) + ".MVAproject")).string();
            WriteFileBytes(paths[i], loamgraft::bench::ProjectOfAbout(sizes[i]));
        }
    }
};

Fixture& Files()
{
    static Fixture fixture;
    return fixture;
}

void LoadProject(benchmark::State& state, int which)
{
    const std::string& path = Files().paths[which];
    for (auto _ : state) {
        auto project = std::make_unique<TMVAProject>(path);
        benchmark::DoNotOptimize(project->FSeenBlocks);
    }
}

void PlainRead(benchmark::State& state, int which)
{
    const std::string& path = Files().paths[which];
    for (auto _ : state) {
        const int h = FileOpen(path, fmOpenRead);
        std::int64_t size = 0;
        std::unique_ptr<std::uint8_t[]> buffer(new std::uint8_t[std::filesystem::file_size(path) + 1]);
        for (int n; (n = FileRead(h, buffer.get() + size, 1 << 20)) > 0;)
            size += n;
        FileClose(h);
        benchmark::DoNotOptimize(buffer.get()[size - 1]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* names[] = {"load 1 MB", "load 16 MB", "load 64 MB"};
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark((std::string(names[i]) + ":ours").c_str(), LoadProject, i)->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string(names[i]) + ":peer").c_str(), PlainRead, i)->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    return loamgraft::bench::RunWithRatios(argc, argv, "Project load against a plain read", 1.5);
}
