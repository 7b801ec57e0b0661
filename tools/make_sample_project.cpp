// Writes examples/sample.MVAproject: a small but realistic track project with all ten blocks
// in their usual order, a level name, an embedded texture, a Land block whose track map holds
// gentle hills, and a static library of three objects followed by a perimeter map that rises
// towards the edges. The output is the same on every run.
//
//   make_sample_project OUTPUT

#include "BmpBuilder.h"
#include "ProjectBuilder.h"

#include <cmath>
#include <iostream>

using namespace loamgraft::test;

namespace {

Bytes DirtTexture()
{
    // 64 x 64 pixels, 24 bits, a brown ground with a fine irregular grain.
    Bytes pixels;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            const int grain = ((x * 37 + y * 91) ^ (x * y)) % 23;
            pixels.push_back(static_cast<std::uint8_t>(40 + grain));   // blue
            pixels.push_back(static_cast<std::uint8_t>(70 + grain));   // green
            pixels.push_back(static_cast<std::uint8_t>(110 + grain));  // red
        }
    }
    return BmpBuilder().Size(64, 64).Bits(24).Pixels(pixels).Build();
}

Bytes TrackSpline()
{
    // A closed loop of control points: x, y, z as floats, with a width.
    ByteWriter w;
    for (int i = 0; i < 128; ++i) {
        const double t = 2 * M_PI * i / 128;
        w.F32(static_cast<float>(128 + 90 * std::cos(t)));
        w.F32(static_cast<float>(128 + 60 * std::sin(2 * t)));
        w.F32(static_cast<float>(0.3 + 0.1 * std::sin(3 * t)));
        w.F32(6.0f);
    }
    return w.Data();
}

float Hills(int row, int column)
{
    const double x = column / 256.0, y = row / 256.0;
    const double h = 0.35 + 0.15 * std::sin(3 * M_PI * x) * std::cos(2 * M_PI * y) + 0.1 * x * y;
    return static_cast<float>(h);
}

float Bowl(int row, int column)
{
    const double x = column / 128.0 - 1, y = row / 128.0 - 1;
    return static_cast<float>(std::min(1.0, 0.2 + 0.6 * (x * x + y * y)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make_sample_project OUTPUT\n";
        return 2;
    }
    ProjectBuilder b;
    b.Header(std::string_view("MVAPRJ\x02\x00", 8));
    b.Level("Quarry Run", "quarry_run", "Loamgraft example", "A dusty quarry loop with two jumps", "");
    b.Skybox("sky_dusk");
    b.Freeride("Free ride");
    b.Race("Quarry sprint");
    b.Track(TrackSpline());
    b.Texture(DirtTexture());
    b.Region();
    b.Land(Hills);
    b.StaticLibrary(3);
    b.Static({{"tree_pine01", 0x10}, {"rock_boulder", 0x20}, {"fence_wood", 0x30}}, Bowl);
    b.WriteTo(argv[1]);
    return 0;
}
