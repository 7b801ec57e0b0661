// Injecting a height map and saving the project, against a durable copy of the same file: both
// read the file whole into a fresh block and write it whole, flushed to the disk.

#include "BenchProjects.h"
#include "RatioMain.h"

#include "TempDir.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Files.h"
#include "platform/bytes/Memory.h"
#include "project/MVAPrjFile.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace loamgraft;
using namespace loamgraft::test;

// The folder is declared first and so destroyed last, after the projects loaded from the files in
// it.
struct Fixture {
    TempDir dir;
    std::string paths[3];
    std::unique_ptr<TMVAProject> projects[3];
    TBitmap picture;
    // Writes and loads all three projects once, so neither making the files nor constructing the
    // projects is timed.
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
        // Here x counts bytes, not pixels: 257 pixels of 3 bytes make 771 a row. The cast keeps
        // the low eight bits, so x = 770 and y = 256 give 514, stored as 2.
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

// Every round injects into the same loaded project and saves to the same path, so from the second
// round on the output already exists. The first call to Files comes before the loop, which keeps
// the set-up out of the measured time.
void Inject(benchmark::State& state, int which)
{
    const std::string out = (Files().dir / "inject.out").string();
    for (auto _ : state)
        benchmark::DoNotOptimize(Files().projects[which]->InjectAndSave(out, Files().picture, true, true));
}

// What `cp IN OUT && sync OUT` does, with our allocator: the file read whole into a fresh block
// (same huge-page advice), written over the output, which is then flushed to the disk.
void DurableCopy(benchmark::State& state, int which)
{
    const std::string& in = Files().paths[which];
    const std::string out = (Files().dir / "copy.out").string();
    const auto size = static_cast<std::int64_t>(std::filesystem::file_size(in));
    for (auto _ : state) {
        const int h = FileOpen(in, fmOpenRead);
        MemoryBlock buffer = AllocateBlock(size, false);
        std::int64_t got = 0;
        // A read may return fewer bytes than asked for, so it is repeated until the size is
        // reached or a read gives nothing more. The largest file is about 64 MB, so the remaining
        // count fits an int.
        for (int n; got < size && (n = FileRead(h, buffer.get() + got, static_cast<int>(size - got))) > 0;)
            got += n;
        FileClose(h);
        // Truncating makes each round write the file from empty, whatever the round before left
        // there.
        const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        // A write may also take only part of the bytes, so it goes on from where the last one
        // stopped.
        for (std::int64_t put = 0; put < got;) {
            const ssize_t n = ::write(fd, buffer.get() + put, static_cast<std::size_t>(got - put));
            if (n <= 0)
                break;
            put += n;
        }
        // The flush belongs inside the timed loop: without it the copy could end in the system's
        // page cache, and ours, which flushes too, would be measured against less work.
        benchmark::DoNotOptimize(::fsync(fd));
        ::close(fd);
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
        benchmark::RegisterBenchmark((std::string(names[i]) + ":peer").c_str(), DurableCopy, i)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    // The goal of 1.25 lets ours take a quarter longer than the copy.
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Injection and save against a durable copy",
        {"InjectAndSave: reads the project whole into a fresh block, finds the map, stores 66049 heights, writes a "
         "temporary file beside the output, flushes it, renames it over the output, flushes the folder",
         "reads the project whole into a fresh block from the same allocator (same huge-page advice), writes it over "
         "the output, flushes the output (cp IN OUT; sync OUT)"},
        1.25);
}
