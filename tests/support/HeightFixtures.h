#pragma once

// The height fields that tests/heightfield/make_fixtures.py writes with other tools: where they
// are, why one is missing, and the formulas of their samples, computed here on their own.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

namespace loamgraft::test {

// The samples of row r (0 at the top) and column c, by formula name.
inline double FixtureSample(const std::string& formula, int r, int c)
{
    const std::int64_t R = r, C = c;
    if (formula == "u8")
        return static_cast<double>((R * 7 + C * 3) % 256);
    if (formula == "u16")
        return static_cast<double>((R * 251 + C * 37) % 65536);
    if (formula == "u1000")
        return static_cast<double>((R * 251 + C * 37) % 1001);
    if (formula == "s16")
        return static_cast<double>((R * 251 + C * 37) % 60000 - 30000);
    if (formula == "s32")
        return static_cast<double>(R * 50000 + C * 7 - 6000000);
    // unit: heights already within 0..1, exact in a half float
    if (formula == "unit")
        return static_cast<double>((R * 7 + C * 3) % 256) / 256.0;
    if (formula == "noise" || formula == "halfnoise" || formula == "floatnoise") {
        // A hash of the position: values of every kind, for codes that gain from order.
        std::uint32_t h = static_cast<std::uint32_t>(R * 40503u + C * 2654435761u);
        h ^= h >> 13;
        h *= 0x5BD1E995u;
        h ^= h >> 15;
        if (formula == "halfnoise")
            return static_cast<double>(h % 2048) / 2048.0;
        return formula == "floatnoise" ? (h % 65536) * 0.25 : static_cast<double>(h % 65536);
    }
    // f32: exact in a float
    return (R - 128) * 3.25 + C * 0.125;
}

// The 16-bit height of pixel (row, column), row 0 at the top, of an uncompressed 24-bit Targa
// file as heightmap and extract write it: green + 256 x red.
template <typename Bytes>
unsigned TgaHeightAt(const Bytes& tga, int row, int column)
{
    const int width = tga[12] | (tga[13] << 8);
    const int height = tga[14] | (tga[15] << 8);
    const bool topDown = tga[17] & 0x20;
    const std::size_t at =
        18 + tga[0] + 3 * static_cast<std::size_t>((topDown ? row : height - 1 - row) * width + column);
    return static_cast<unsigned>(tga[at + 1] + 256 * tga[at + 2]);
}

// The hills of the fit's fixtures, x and y from 0 to 1 across the map, corner to corner; the
// files hold round(h x 65535).
inline double FixtureHills(double x, double y)
{
    return 0.5 + 0.3 * std::sin(2 * 3.14159265358979323846 * x) * std::cos(3.14159265358979323846 * y) + 0.1 * x * y;
}

// The lowest and highest sample of a formula over a square of `side`.
inline std::pair<double, double> FixtureRange(const std::string& formula, int side = 257)
{
    double low = 1e300, high = -1e300;
    for (int r = 0; r < side; ++r)
        for (int c = 0; c < side; ++c) {
            low = std::min(low, FixtureSample(formula, r, c));
            high = std::max(high, FixtureSample(formula, r, c));
        }
    return {low, high};
}

// The samples (row, column) that the files with voids mark as holding no data.
inline constexpr int kFixtureVoids[][2] = {{10, 20}, {100, 200}, {256, 0}};

// Why `name` was not made, or "" when it was.
inline std::string FixtureMissing(const std::filesystem::path& folder, const std::string& name)
{
    if (std::filesystem::exists(folder / name))
        return {};
    std::ifstream skipped(folder / "skipped.txt");
    std::string line;
    while (std::getline(skipped, line))
        if (line.rfind(name + ":", 0) == 0 || line.rfind("all:", 0) == 0)
            return line;
    return name + " was not made (see make_fixtures.py)";
}

}  // namespace loamgraft::test
