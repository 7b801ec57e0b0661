#include "SourceView.h"

#include "Relief.h"
#include "platform/graphics/Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>

namespace loamgraft {

namespace {

// The background beside a field that is not square, and the frame of the square, which must
// stand out from any grey of the relief.
constexpr std::uint8_t kBackground = 40;
constexpr std::uint8_t kFrameRed = 255, kFrameGreen = 200, kFrameBlue = 0;

// The first sample a pixel covers along a side of `samples` shown by `pixels` pixels.
int FirstSample(int pixel, int samples, int pixels)
{
    return static_cast<int>(static_cast<std::int64_t>(pixel) * samples / pixels);
}

// The first pixel that shows sample `sample` or a later one.
int FirstPixel(int sample, int samples, int pixels)
{
    return static_cast<int>((static_cast<std::int64_t>(sample) * pixels + samples - 1) / samples);
}

}  // namespace

SourceView SourceViewOf(int fieldWidth, int fieldHeight, int side)
{
    SourceView view;
    view.fieldWidth = fieldWidth;
    view.fieldHeight = fieldHeight;
    view.side = side;
    if (fieldWidth >= fieldHeight) {
        view.width = side;
        view.height = std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * fieldHeight / fieldWidth)));
    } else {
        view.height = side;
        view.width = std::max(1, static_cast<int>(std::lround(static_cast<double>(side) * fieldWidth / fieldHeight)));
    }
    view.left = (side - view.width) / 2;
    view.top = (side - view.height) / 2;
    return view;
}

std::pair<int, int> SourceView::SampleAt(int x, int y) const
{
    const int px = std::clamp(x - left, 0, width - 1), py = std::clamp(y - top, 0, height - 1);
    // The sample at the pixel's centre.
    const auto at = [](int pixel, int samples, int pixels) {
        return std::min(samples - 1,
                        static_cast<int>((2 * static_cast<std::int64_t>(pixel) + 1) * samples / (2 * pixels)));
    };
    return {at(px, fieldWidth, width), at(py, fieldHeight, height)};
}

SourceView::Pixels SourceView::PixelsOf(const FitCrop& square) const
{
    return {left + FirstPixel(square.x, fieldWidth, width), top + FirstPixel(square.y, fieldHeight, height),
            left + std::max(FirstPixel(square.x + square.size, fieldWidth, width),
                            FirstPixel(square.x, fieldWidth, width) + 1),
            top + std::max(FirstPixel(square.y + square.size, fieldHeight, height),
                           FirstPixel(square.y, fieldHeight, height) + 1)};
}

std::optional<FitCrop> SquareOfDrag(const SourceView& view, std::pair<int, int> from, std::pair<int, int> to)
{
    // A press and a release on nearly the same pixel are a click, which chooses nothing.
    if (std::max(std::abs(to.first - from.first), std::abs(to.second - from.second)) < kLeastDragPixels)
        return std::nullopt;
    // The square runs from the pressed pixel's edge away from the drag to the far edge of the
    // pixel under the pointer, so that a drag from corner to corner takes the samples out to
    // the field's edges.
    const auto span = [](int fromPixel, int toPixel, int origin, int pixels, int samples) {
        const int a = std::clamp(fromPixel - origin, 0, pixels - 1), c = std::clamp(toPixel - origin, 0, pixels - 1);
        const auto first = [&](int p) { return FirstSample(p, samples, pixels); };
        const auto last = [&](int p) { return std::max(first(p), first(p + 1) - 1); };
        const bool forward = c >= a;
        return std::pair<int, int>{forward ? first(a) : last(a), forward ? last(c) : first(c)};
    };
    const auto [ax, cx] = span(from.first, to.first, view.left, view.width, view.fieldWidth);
    const auto [ay, cy] = span(from.second, to.second, view.top, view.height, view.fieldHeight);
    const bool east = cx >= ax, south = cy >= ay;
    // The room the field leaves from the corner, each way.
    const int roomX = east ? view.fieldWidth - ax : ax + 1;
    const int roomY = south ? view.fieldHeight - ay : ay + 1;
    const int size = std::min({std::max(std::abs(cx - ax), std::abs(cy - ay)) + 1, roomX, roomY});
    if (size < 2)
        return std::nullopt;
    return FitCrop{east ? ax : ax - size + 1, south ? ay : ay - size + 1, size};
}

std::vector<std::uint8_t> SourceRelief(const SourceView& view, const std::vector<float>& samples)
{
    const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
    const double lowest = samples.empty() ? 0 : *low;
    // Heights brought into 0..1 over the largest square of the field give a map of its slopes;
    // the whole field's picture packs more samples into each pixel (twice as many for a field
    // twice as wide as high), so its heights shrink alike to show the slopes the map will have.
    const double squeeze = static_cast<double>(std::min(view.fieldWidth, view.fieldHeight)) /
                           std::max(view.fieldWidth, view.fieldHeight);
    const double span = (samples.empty() || *high <= *low ? 1 : *high - *low) / squeeze;
    std::vector<float> unit(static_cast<std::size_t>(view.width) * static_cast<std::size_t>(view.height));
    for (int py = 0; py < view.height; ++py) {
        const int y0 = FirstSample(py, view.fieldHeight, view.height);
        const int y1 = std::max(y0 + 1, FirstSample(py + 1, view.fieldHeight, view.height));
        for (int px = 0; px < view.width; ++px) {
            const int x0 = FirstSample(px, view.fieldWidth, view.width);
            const int x1 = std::max(x0 + 1, FirstSample(px + 1, view.fieldWidth, view.width));
            double sum = 0;
            for (int y = y0; y < y1; ++y) {
                const float* row =
                    samples.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(view.fieldWidth);
                for (int x = x0; x < x1; ++x)
                    sum += row[x];
            }
            const double mean = sum / (static_cast<double>(y1 - y0) * (x1 - x0));
            unit[static_cast<std::size_t>(py) * static_cast<std::size_t>(view.width) + static_cast<std::size_t>(px)] =
                static_cast<float>((mean - lowest) / span);
        }
    }
    return ShadedRelief(unit.data(), view.width, view.height);
}

void DrawSourceView(const SourceView& view, const std::vector<std::uint8_t>& relief,
                    const std::optional<FitCrop>& square, TBitmap& picture)
{
    picture.SetHeight(view.side);
    picture.SetWidth(view.side);
    picture.SetPixelFormat(TPixelFormat::pf24bit);
    // No square: the whole field goes into the map, nothing is dimmed or framed.
    const bool framed = square.has_value();
    const SourceView::Pixels frame = framed ? view.PixelsOf(*square) : SourceView::Pixels{0, 0, view.side, view.side};
    for (int y = 0; y < view.side; ++y) {
        std::uint8_t* pixel = picture.ScanLine(y);
        for (int x = 0; x < view.side; ++x, pixel += 3) {
            const bool inField =
                x >= view.left && x < view.left + view.width && y >= view.top && y < view.top + view.height;
            std::uint8_t grey = kBackground;
            if (inField) {
                grey = relief[static_cast<std::size_t>(y - view.top) * static_cast<std::size_t>(view.width) +
                              static_cast<std::size_t>(x - view.left)];
                // What the map leaves out is dimmed to less than half.
                if (x < frame.x0 || x >= frame.x1 || y < frame.y0 || y >= frame.y1)
                    grey = static_cast<std::uint8_t>(grey * 2 / 5);
            }
            pixel[0] = pixel[1] = pixel[2] = grey;
            const bool onFrame = framed && x >= frame.x0 && x < frame.x1 && y >= frame.y0 && y < frame.y1 &&
                                 (x == frame.x0 || x == frame.x1 - 1 || y == frame.y0 || y == frame.y1 - 1);
            if (onFrame) {
                pixel[0] = kFrameBlue;
                pixel[1] = kFrameGreen;
                pixel[2] = kFrameRed;
            }
        }
    }
}

}  // namespace loamgraft
