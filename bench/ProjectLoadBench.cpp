// Loading a project (read whole, search every tag, read every block) against a plain read of
// the same file into memory obtained the same way.

#include "BenchProjects.h"
#include "RatioMain.h"

#include "TempDir.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/Memory.h"
#include "project/MVAPrjFile.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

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

// The same open and the same block as ours (fresh each time, with the same huge-page advice),
// the file read whole, nothing done to the bytes.
void PlainRead(benchmark::State& state, int which)
{
    const std::string& path = Files().paths[which];
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(path));
    for (auto _ : state) {
        const int h = FileOpen(path, fmOpenRead);
        MemoryBlock buffer = AllocateBlock(size, false);
        std::int64_t got = 0;
        for (int n; got < size && (n = FileRead(h, buffer.get() + got, static_cast<int>(size - got))) > 0;)
            got += n;
        FileClose(h);
        benchmark::DoNotOptimize(buffer.get()[got - 1]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    const char* names[] = {"load 1 MB", "load 16 MB", "load 64 MB"};
    for (int i = 0; i < 3; ++i) {
        benchmark::RegisterBenchmark((std::string(names[i]) + ":ours").c_str(), LoadProject, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(names[i]) + ":peer").c_str(), PlainRead, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Project load against a plain read",
        {"constructs a TMVAProject: reads the file whole into a fresh block, searches every tag, reads every block",
         "opens the file, reads it whole into a fresh block of its size from the same allocator (same huge-page "
         "advice), closes it"},
        1.5);
}
