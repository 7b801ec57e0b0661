// OpenEXR files written by the OpenEXR library itself, for the height-field tests: each
// compression, half, float and uint channels, scan lines and tiles, and the channel sets that
// terrain tools write. The samples are the formulas of HeightFixtures.h (kept the same here).
// make_fixtures.py builds this with the host's g++ over libopenexr-dev and runs it:
//
//     make_exr OUTPUT_FOLDER

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfOutputFile.h>
#include <ImfTiledOutputFile.h>
#include <half.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kSide = 257;

double Sample(const std::string& formula, int r, int c)
{
    const std::int64_t R = r, C = c;
    if (formula == "unit")
        return static_cast<double>((R * 7 + C * 3) % 256) / 256.0;
    if (formula == "u16")
        return static_cast<double>((R * 251 + C * 37) % 65536);
    if (formula == "f32")
        return (R - 128) * 3.25 + C * 0.125;
    std::uint32_t h = static_cast<std::uint32_t>(R * 40503u + C * 2654435761u);
    h ^= h >> 13;
    h *= 0x5BD1E995u;
    h ^= h >> 15;
    const double noise = h % 65536;
    if (formula == "halfnoise")
        return static_cast<double>(h % 2048) / 2048.0;
    if (formula == "floatnoise")
        return noise * 0.25;
    return noise;  // "noise"
}

struct Plane {
    std::string channel;
    Imf::PixelType type;
    std::string formula;
};

struct Layout {
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
    bool tiled = false;
    int tileWidth = 0, tileHeight = 0;
    Imf::LevelMode levels = Imf::ONE_LEVEL;
    Imf::LineOrder order = Imf::INCREASING_Y;
    int left = 0, top = 0;  // the data window's corner
};

// The planes' samples; they live until the file is written.
struct Buffers {
    std::vector<std::vector<half>> halves;
    std::vector<std::vector<float>> floats;
    std::vector<std::vector<unsigned>> uints;
};

Imf::Slice SliceOf(const Plane& plane, const Layout& layout, Buffers& buffers)
{
    const std::size_t count = std::size_t{kSide} * kSide;
    const auto fill = [&](auto& list, auto convert) {
        list.emplace_back(count);
        auto& values = list.back();
        for (int r = 0; r < kSide; ++r)
            for (int c = 0; c < kSide; ++c)
                values[std::size_t(r) * kSide + c] = convert(Sample(plane.formula, r, c));
        return reinterpret_cast<char*>(values.data());
    };
    char* base = nullptr;
    std::size_t bytes = 0;
    switch (plane.type) {
    case Imf::HALF:
        base = fill(buffers.halves, [](double v) { return half(static_cast<float>(v)); });
        bytes = sizeof(half);
        break;
    case Imf::FLOAT:
        base = fill(buffers.floats, [](double v) { return static_cast<float>(v); });
        bytes = sizeof(float);
        break;
    default:
        base = fill(buffers.uints, [](double v) { return static_cast<unsigned>(v); });
        bytes = sizeof(unsigned);
        break;
    }
    // The slice is addressed by the data window's coordinates.
    base -= (std::ptrdiff_t(layout.top) * kSide + layout.left) * std::ptrdiff_t(bytes);
    return Imf::Slice(plane.type, base, bytes, bytes * kSide);
}

void Write(const std::string& path, const std::vector<Plane>& planes, const Layout& layout)
{
    const Imath::Box2i window(Imath::V2i(layout.left, layout.top),
                              Imath::V2i(layout.left + kSide - 1, layout.top + kSide - 1));
    Imf::Header header(Imath::Box2i(Imath::V2i(0, 0), Imath::V2i(kSide - 1, kSide - 1)), window, 1, Imath::V2f(0, 0), 1,
                       layout.order, layout.compression);
    Buffers buffers;
    Imf::FrameBuffer frame;
    for (const Plane& plane : planes) {
        header.channels().insert(plane.channel, Imf::Channel(plane.type));
        frame.insert(plane.channel, SliceOf(plane, layout, buffers));
    }
    if (layout.tiled) {
        header.setTileDescription(Imf::TileDescription(layout.tileWidth, layout.tileHeight, layout.levels));
        Imf::TiledOutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        // Level 0 holds the samples; smaller levels, where there are any, are written flat.
        for (int level = 0; level < file.numLevels(); ++level)
            file.writeTiles(0, file.numXTiles(level) - 1, 0, file.numYTiles(level) - 1, level);
    } else {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(frame);
        file.writePixels(kSide);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_exr OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string out = std::string(argv[1]) + "/";
    const std::map<std::string, Imf::Compression> compressions = {
        {"none", Imf::NO_COMPRESSION}, {"rle", Imf::RLE_COMPRESSION}, {"zips", Imf::ZIPS_COMPRESSION},
        {"zip", Imf::ZIP_COMPRESSION}, {"piz", Imf::PIZ_COMPRESSION}, {"pxr24", Imf::PXR24_COMPRESSION},
    };
    for (const auto& [name, compression] : compressions) {
        Layout layout;
        layout.compression = compression;
        Write(out + "exr-half-" + name + ".exr", {{"Y", Imf::HALF, "unit"}}, layout);
        Write(out + "exr-float-" + name + ".exr", {{"height", Imf::FLOAT, "f32"}}, layout);
    }
    const auto with = [](Imf::Compression compression) {
        Layout layout;
        layout.compression = compression;
        return layout;
    };
    // Values of every kind, for the Huffman code and both widths of PIZ's wavelet.
    Write(out + "exr-half-noise-piz.exr", {{"Y", Imf::HALF, "halfnoise"}}, with(Imf::PIZ_COMPRESSION));
    Write(out + "exr-float-noise-piz.exr", {{"Z", Imf::FLOAT, "floatnoise"}}, with(Imf::PIZ_COMPRESSION));
    Write(out + "exr-uint-noise-piz.exr", {{"Z", Imf::UINT, "noise"}}, with(Imf::PIZ_COMPRESSION));
    Write(out + "exr-uint-zip.exr", {{"Z", Imf::UINT, "u16"}}, with(Imf::ZIP_COMPRESSION));
    Write(out + "exr-uint-pxr24.exr", {{"Z", Imf::UINT, "u16"}}, with(Imf::PXR24_COMPRESSION));
    // Tiles: edge tiles cut by the image, a mipmap whose first level is read.
    Layout tiles = with(Imf::PIZ_COMPRESSION);
    tiles.tiled = true;
    tiles.tileWidth = 64;
    tiles.tileHeight = 32;
    Write(out + "exr-half-tiled-piz.exr", {{"Y", Imf::HALF, "unit"}}, tiles);
    tiles.compression = Imf::ZIP_COMPRESSION;
    tiles.tileWidth = tiles.tileHeight = 100;
    Write(out + "exr-float-tiled-zip.exr", {{"Y", Imf::FLOAT, "f32"}}, tiles);
    tiles.compression = Imf::RLE_COMPRESSION;
    Write(out + "exr-half-tiled-rle.exr", {{"Y", Imf::HALF, "unit"}}, tiles);
    tiles.compression = Imf::PXR24_COMPRESSION;
    tiles.tileWidth = tiles.tileHeight = 32;
    tiles.levels = Imf::MIPMAP_LEVELS;
    Write(out + "exr-float-tiled-pxr24-mipmap.exr", {{"Y", Imf::FLOAT, "f32"}}, tiles);
    // Lines stored bottom first; a data window away from the origin.
    Layout decreasing = with(Imf::ZIP_COMPRESSION);
    decreasing.order = Imf::DECREASING_Y;
    Write(out + "exr-float-zip-decreasing.exr", {{"Y", Imf::FLOAT, "f32"}}, decreasing);
    Layout moved = with(Imf::PIZ_COMPRESSION);
    moved.left = -20;
    moved.top = 7;
    Write(out + "exr-half-piz-window.exr", {{"Y", Imf::HALF, "unit"}}, moved);
    // Channel sets: grey as RGB with alpha, Y beside alpha, colour.
    Write(out + "exr-rgba-grey.exr",
          {{"R", Imf::HALF, "unit"}, {"G", Imf::HALF, "unit"}, {"B", Imf::HALF, "unit"}, {"A", Imf::HALF, "halfnoise"}},
          with(Imf::ZIP_COMPRESSION));
    Write(out + "exr-y-a.exr", {{"A", Imf::FLOAT, "floatnoise"}, {"Y", Imf::FLOAT, "f32"}}, with(Imf::PIZ_COMPRESSION));
    Write(out + "exr-rgb-colour.exr",
          {{"R", Imf::HALF, "unit"}, {"G", Imf::HALF, "halfnoise"}, {"B", Imf::HALF, "unit"}},
          with(Imf::PIZ_COMPRESSION));
    // Compressions that are refused by name.
    Write(out + "exr-half-b44.exr", {{"Y", Imf::HALF, "unit"}}, with(Imf::B44_COMPRESSION));
    Write(out + "exr-half-dwaa.exr", {{"Y", Imf::HALF, "unit"}}, with(Imf::DWAA_COMPRESSION));
    return 0;
}
