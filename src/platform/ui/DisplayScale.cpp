#include "DisplayScale.h"

#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>

namespace loamgraft {

namespace {

// One back-buffer pixel's share of a shown pixel along one axis, in 1/96 of the shown pixel.
struct Share {
    int source;
    int weight;
};

// The shares of each shown pixel from `first` to `last` (exclusive) of an axis of `sourceCount`
// pixels: shown pixel d covers [d * 96, d * 96 + 96) and source pixel s [s * dpi, s * dpi + dpi),
// both in units of 1/dpi of a source pixel times 96.
std::vector<std::vector<Share>> SharesOf(int first, int last, int sourceCount, int dpi)
{
    std::vector<std::vector<Share>> shares;
    for (int d = first; d < last; ++d) {
        std::vector<Share>& of = shares.emplace_back();
        const long long begin = static_cast<long long>(d) * kBaseDpi, end = begin + kBaseDpi;
        for (int s = static_cast<int>(begin / dpi); s < sourceCount && static_cast<long long>(s) * dpi < end; ++s) {
            const long long overlap =
                std::min(end, static_cast<long long>(s + 1) * dpi) - std::max(begin, static_cast<long long>(s) * dpi);
            if (overlap > 0)
                of.push_back({s, static_cast<int>(overlap)});
        }
    }
    return shares;
}

int FloorDiv(long long a, long long b) { return static_cast<int>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int CeilDiv(long long a, long long b) { return -FloorDiv(-a, b); }

}  // namespace

int DpiOfScale(double scale) { return std::max(1, static_cast<int>(std::lround(scale * kBaseDpi))); }

ScaledPixels ScaleForDisplay(const TBitmap& buffer, const TRect& area, int dpi)
{
    ScaledPixels out;
    const TRect inside = IntersectRect(area, {0, 0, buffer.Width(), buffer.Height()});
    if (inside.IsEmpty() || buffer.BitsPerPixel() != 32 || dpi <= 0)
        return out;
    out.area = {FloorDiv(static_cast<long long>(inside.Left) * dpi, kBaseDpi),
                FloorDiv(static_cast<long long>(inside.Top) * dpi, kBaseDpi),
                CeilDiv(static_cast<long long>(inside.Right) * dpi, kBaseDpi),
                CeilDiv(static_cast<long long>(inside.Bottom) * dpi, kBaseDpi)};
    const auto columns = SharesOf(out.area.Left, out.area.Right, buffer.Width(), dpi);
    const auto rows = SharesOf(out.area.Top, out.area.Bottom, buffer.Height(), dpi);
    out.pixels.reserve(columns.size() * rows.size());
    constexpr long long kWhole = static_cast<long long>(kBaseDpi) * kBaseDpi;
    for (const std::vector<Share>& row : rows)
        for (const std::vector<Share>& column : columns) {
            long long sum[3] = {0, 0, 0};
            long long total = 0;
            for (const Share& r : row) {
                const std::uint8_t* line = buffer.ScanLine(r.source);
                for (const Share& c : column) {
                    const std::uint8_t* p = line + 4 * static_cast<std::size_t>(c.source);
                    const long long w = static_cast<long long>(r.weight) * c.weight;
                    for (int channel = 0; channel < 3; ++channel)
                        sum[channel] += w * p[channel];
                    total += w;
                }
            }
            // A shown pixel past the buffer's last one is covered only in part; its mean is over
            // the part that is.
            const long long whole = total > 0 ? total : kWhole;
            std::uint32_t pixel = 0xFF000000;
            for (int channel = 0; channel < 3; ++channel)
                pixel |= static_cast<std::uint32_t>((sum[channel] + whole / 2) / whole) << (8 * channel);
            out.pixels.push_back(pixel);
        }
    return out;
}

}  // namespace loamgraft
