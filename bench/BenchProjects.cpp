/*
 * Assembles a project in memory, filling the requested size with noisy textures after setting
 * aside room for the two maps written last. The fixed seed makes equal sizes give equal bytes.
 */
#include "BenchProjects.h"

#include "BmpBuilder.h"
#include "ProjectBuilder.h"
#include "project/MVAPrjFile.h"

#include <algorithm>
#include <cmath>

namespace loamgraft::bench {

test::Bytes ProjectOfAbout(std::int64_t bytes)
{
    test::ProjectBuilder b;
    b.Header().Level("Benchmark").Skybox("sky").Freeride("ride").Race("race").Track(test::Bytes(4096, 3));
    std::uint32_t state = 7;
    while (static_cast<std::int64_t>(b.Size()) + 2 * kMapBytes < bytes) {
        // A full texture holds 1024 x 1024 x 3 bytes, 3 MiB; the last one shrinks to what is left,
        // so 300000 bytes give a side of 316.
        const auto side = static_cast<std::int32_t>(std::min<double>(
            1024, std::sqrt(static_cast<double>(bytes - static_cast<std::int64_t>(b.Size()) - 2 * kMapBytes) / 3)));
        test::Bytes pixels(static_cast<std::size_t>(side) * side * 3);
        for (auto& p : pixels) {
            state = state * 1664525 + 1013904223;
            // The low bits of such a generator repeat after short periods, so the top byte is
            // used.
            p = static_cast<std::uint8_t>(state >> 24);
        }
        b.Texture(test::BmpBuilder().Size(side, side).Bits(24).Pixels(pixels).Build());
    }
    b.Region();
    b.Land([](int r, int c) { return static_cast<float>(r * c) / 65536.0f; });
    b.StaticLibrary(2);
    b.Static({{"tree", 1}, {"rock", 2}}, [](int, int) { return 0.5f; });
    return b.Data();
}

}  // namespace loamgraft::bench
