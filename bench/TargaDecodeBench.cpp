// Decoding Targa files from disk: our decoder in the height-map command's mode (2) against
// stb_image loading the same file, its memory from the same allocator as our bitmaps.

#include "RatioMain.h"

#include "TempDir.h"
#include "TgaWriter.h"
#include "platform/graphics/Bitmap.h"
#include "platform/bytes/Errors.h"
#include "platform/bytes/Memory.h"
#include "targa/QuorlTarga.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// The peer's pixels come from the allocator of our bitmaps, with the same huge-page advice for
// large blocks, so that neither side gains on the other by how its memory first faults in.
void* PeerAllocate(std::size_t bytes)
{
    try {
        return loamgraft::AllocateBlock(static_cast<std::int64_t>(bytes), false).release();
    } catch (const loamgraft::Exception&) {
        return nullptr;
    }
}

}  // namespace

#define STBI_MALLOC(size) PeerAllocate(size)
#define STBI_REALLOC(p, size) std::realloc(p, size)
#define STBI_FREE(p) std::free(p)
// The peer reads Targa files only, so it does not first try every other format on each file.
#define STBI_ONLY_TGA
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace loamgraft;
using namespace loamgraft::test;

enum class Kind { Raw24, RunLength24, RunLength32, Mapped8 };

// A terrain-like picture: smooth slopes, flat plateaus that run-length packets compress, and a
// band of noise that they cannot. Returns the height (0 to 255) and a noise byte of a pixel.
struct Terrain {
    int side;
    std::uint8_t Height(int x, int y) const
    {
        const double u = static_cast<double>(x) / side, v = static_cast<double>(y) / side;
        const double h =
            0.5 + 0.25 * std::sin(9 * u + 2 * v) + 0.2 * std::cos(7 * v - 3 * u) + 0.05 * std::sin(40 * u * v);
        const int level = static_cast<int>(std::clamp(h, 0.0, 1.0) * 255);
        // Plateaus: heights in the upper third are cut to steps of 32.
        return static_cast<std::uint8_t>(level > 170 ? level & ~31 : level);
    }
    std::uint8_t Noise(int x, int y) const
    {
        std::uint32_t s = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
        s ^= s >> 13;
        s *= 0x5bd1e995u;
        return static_cast<std::uint8_t>(s >> 24);
    }
    bool Noisy(int x, int y) const { return (x + y) % side < side / 8; }
};

Bytes RowOf(const Terrain& t, Kind kind, int y)
{
    Bytes row;
    for (int x = 0; x < t.side; ++x) {
        std::uint8_t h = t.Height(x, y);
        if (t.Noisy(x, y))
            h = static_cast<std::uint8_t>(h ^ (t.Noise(x, y) & 15));
        switch (kind) {
        case Kind::Mapped8: row.push_back(h); break;
        case Kind::Raw24:
        case Kind::RunLength24:
            row.insert(row.end(), {h, static_cast<std::uint8_t>(h / 2 + 40), static_cast<std::uint8_t>(255 - h)});
            break;
        case Kind::RunLength32:
            row.insert(row.end(), {h, static_cast<std::uint8_t>(h / 2 + 40), static_cast<std::uint8_t>(255 - h),
                                   static_cast<std::uint8_t>(h > 128 ? 255 : 2 * h)});
            break;
        }
    }
    return row;
}

Bytes FileOf(Kind kind, int side)
{
    const Terrain terrain{side};
    TgaWriter w;
    // Rows top to bottom, as POV-Ray writes them.
    w.Size(static_cast<unsigned>(side), static_cast<unsigned>(side)).Descriptor(0x20);
    switch (kind) {
    case Kind::Raw24: w.ImageType(2).PixelDepth(24); break;
    case Kind::RunLength24: w.ImageType(10).PixelDepth(24); break;
    case Kind::RunLength32: w.ImageType(10).PixelDepth(32); break;
    case Kind::Mapped8: {
        Bytes map;
        for (int i = 0; i < 256; ++i)
            map.insert(map.end(), {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                   static_cast<std::uint8_t>(i / 2)});
        w.ImageType(1).PixelDepth(8).ColorMap(0, 24, map);
        break;
    }
    }
    for (int y = 0; y < side; ++y) {
        const Bytes row = RowOf(terrain, kind, y);
        if (kind == Kind::RunLength24 || kind == Kind::RunLength32)
            w.RunLengthRow(row, kind == Kind::RunLength32 ? 4 : 3);
        else
            w.Raw(row);
    }
    return w.Build();
}

struct Case {
    const char* name;
    Kind kind;
    int side;
};

const Case kCases[] = {
    {"257 24-bit raw", Kind::Raw24, 257},         {"257 24-bit rle", Kind::RunLength24, 257},
    {"257 32-bit rle", Kind::RunLength32, 257},   {"257 8-bit mapped", Kind::Mapped8, 257},
    {"4096 24-bit raw", Kind::Raw24, 4096},       {"4096 24-bit rle", Kind::RunLength24, 4096},
    {"4096 32-bit rle", Kind::RunLength32, 4096}, {"4096 8-bit mapped", Kind::Mapped8, 4096},
};
constexpr int kCaseCount = sizeof kCases / sizeof kCases[0];

// The files, written once before any benchmark runs.
struct Files {
    TempDir dir;
    std::string paths[kCaseCount];
    Files()
    {
        for (int i = 0; i < kCaseCount; ++i) {
            paths[i] = (dir / ("case" + std::to_string(i) + ".tga")).string();
            WriteFileBytes(paths[i], FileOf(kCases[i].kind, kCases[i].side));
        }
    }
};

Files& TheFiles()
{
    static Files files;
    return files;
}

void DecodeOurs(benchmark::State& state, int which)
{
    const std::string& path = TheFiles().paths[which];
    for (auto _ : state) {
        TBitmap bitmap;
        const TQuorlTarga targa(path, bitmap, 2);
        benchmark::DoNotOptimize(bitmap.ScanLine(bitmap.Height() - 1)[0]);
    }
}

void DecodePeer(benchmark::State& state, int which)
{
    const std::string& path = TheFiles().paths[which];
    for (auto _ : state) {
        int width = 0, height = 0, channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 0);
        if (!pixels) {
            state.SkipWithError(stbi_failure_reason());
            break;
        }
        benchmark::DoNotOptimize(pixels[0]);
        stbi_image_free(pixels);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    TheFiles();
    for (int i = 0; i < kCaseCount; ++i) {
        const auto unit = kCases[i].side > 1000 ? benchmark::kMillisecond : benchmark::kMicrosecond;
        benchmark::RegisterBenchmark((std::string(kCases[i].name) + ":ours").c_str(), DecodeOurs, i)
            ->Unit(unit)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string(kCases[i].name) + ":peer").c_str(), DecodePeer, i)
            ->Unit(unit)
            ->UseRealTime();
    }
    return loamgraft::bench::RunWithRatios(
        argc, argv, "Targa decode, ours in mode 2 against stb_image",
        {"TQuorlTarga(file, bitmap, 2): reads the file through its 8 KiB buffer into a fresh 24-bit bitmap "
         "(32-bit files stay 32-bit)",
         "stbi_load(file) of the same file, keeping its channels, its memory from the same allocator (same huge-page "
         "advice)"},
        1.0);
}
