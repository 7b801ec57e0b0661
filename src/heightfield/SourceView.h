#pragma once

// The whole of a height field as a small shaded relief, on which the user chooses the square of
// it that becomes the map. The field is shown whole within a square picture, as large as fits
// and centred; a field that is not square leaves bands of the background beside it. Points of
// the picture map to samples of the field and back, so that a drag on the picture names a
// square of samples and the square in force can be drawn where it lies.

#include "Fit.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace loamgraft {

class TBitmap;

// Where a field of width x height samples lies in a picture of side x side pixels.
struct SourceView {
    int fieldWidth = 0;
    int fieldHeight = 0;
    int side = 0;
    // The field's part of the picture: from (left, top), width x height pixels.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // The sample a pixel of the picture shows, the nearest one for a pixel beside the field.
    std::pair<int, int> SampleAt(int x, int y) const;
    // The pixels that show a square of samples: from (x0, y0) up to but not including (x1, y1).
    struct Pixels {
        int x0, y0, x1, y1;
    };
    Pixels PixelsOf(const FitCrop& square) const;
};

SourceView SourceViewOf(int fieldWidth, int fieldHeight, int side);

// A press and release fewer pixels apart than this, either way, are a click.
inline constexpr int kLeastDragPixels = 2;

// The square a drag from pixel `from` to pixel `to` covers: its corner at the pressed pixel's
// edge, as large as the longer of the drag's two extents, towards the drag, and no larger than
// the field holds that way. Nothing for a click, or for a square of less than 2 samples.
std::optional<FitCrop> SquareOfDrag(const SourceView& view, std::pair<int, int> from, std::pair<int, int> to);

// The relief of the whole field, samples in the file's units with no voids (`samples`,
// fieldWidth x fieldHeight, row 0 north), as grey values of the view's width x height pixels:
// each pixel the mean of the samples it covers, heights brought into 0..1 between the lowest and
// the highest sample (less for a field that is not square, so that its slopes shade as those of
// its largest square on the map), shaded as the map's relief is.
std::vector<std::uint8_t> SourceRelief(const SourceView& view, const std::vector<float>& samples);

// The picture: the relief in its place on a dark background, the field outside `square` dimmed
// and the square framed, or the field all bright when the whole of it is the map. 24-bit.
void DrawSourceView(const SourceView& view, const std::vector<std::uint8_t>& relief,
                    const std::optional<FitCrop>& square, TBitmap& picture);

}  // namespace loamgraft
