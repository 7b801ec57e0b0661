#pragma once

// Fitting a height field of any size onto the track's 257 x 257 grid. A height map is a grid of
// vertices, not of pixels: N samples a side span N - 1 cells, and the first and last rows and
// columns lie on the terrain's edges. The fit keeps that: output sample i of a side lies at
// input position i x (N - 1) / 256, so the edges map onto the edges, and where N - 1 is a
// multiple of 256 every output sample falls on an input sample.
//
// The fit works on plain samples, row-major, row 0 at the top, any finite values; whatever
// filter is chosen, it keeps a constant field exactly, a linear ramp linear, the corner samples
// as they are, and every output within the range of the input.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace loamgraft {

// Samples a side of the grid a fit gives: the project's displacement map.
inline constexpr int kFitSide = 257;

enum class FitFilter {
    // Shrinking: the mean over each output cell. Enlarging: the nearest input sample (the mean
    // of the two where an output sample falls midway), so the terrain comes out in steps.
    Box,
    // Shrinking: a triangle two output cells wide. Enlarging: straight lines between samples,
    // which leave a crease at every input sample.
    Linear,
    // Shrinking: a cubic B-spline four output cells wide. Enlarging: a monotone cubic through
    // the samples (its slopes limited so that it never overshoots a neighbouring sample).
    Cubic,
};

// The cubic, unless the user asks for another. Its weights are never negative, so a fit cannot
// ring beside a cliff or leave the input's range. Shrinking, it lets through the least of what
// the grid cannot hold: a 4097 map of fine noise becomes a calm 257 map, where a box still
// passes a ripple of it. Enlarging, it is smooth where straight lines leave creases that a car
// feels at every input sample, and unlike an interpolating cubic (Catmull-Rom) it adds no
// bumps of its own beside a steep edge. The price is softness: features narrower than about one
// output cell are smoothed away, and 257 samples cannot hold them anyway.
inline constexpr FitFilter kDefaultFitFilter = FitFilter::Cubic;

// The filters by the names the command line takes ("box", "linear", "cubic"), in that order.
std::vector<std::string> FitFilterNames();
std::optional<FitFilter> FitFilterNamed(std::string_view name);
const char* FitFilterName(FitFilter filter);

// A square window of the source, in source samples: SIZE samples a side, from column X and row
// Y (0,0 is the top-left sample). Its first and last rows and columns become the grid's edges.
struct FitCrop {
    int x = 0;
    int y = 0;
    int size = 0;

    bool operator==(const FitCrop&) const = default;
};

// The largest square of a field of width x height samples, centred: SIZE the shorter side, X
// and Y half of what is left of each side, rounded down. The window takes it for a field that
// is not square until the user chooses another.
FitCrop CentredSquare(int width, int height);

// "X,Y,SIZE" with whole numbers, X and Y from 0, SIZE from 2; nothing for anything else.
std::optional<FitCrop> ParseFitCrop(std::string_view text);
// The square as --crop takes it: "X,Y,SIZE".
std::string FitCropText(const FitCrop& crop);

struct FitOptions {
    FitFilter filter = kDefaultFitFilter;
    std::optional<FitCrop> crop;
    bool stretch = false;  // fit each side on its own, so that a field of any shape fills the grid
    bool flip = false;     // swap top and bottom
    bool mirror = false;   // swap left and right
    // Quarter turns clockwise, in degrees: 0, 90, 180 or 270. The orientation is applied to the
    // fitted grid in one order: the flip, then the mirror, then the turn.
    int rotation = 0;

    bool operator==(const FitOptions&) const = default;
};

// The turns --rotate takes, in degrees clockwise.
inline constexpr int kFitRotations[] = {90, 180, 270};

enum class FitProblem { None, TooSmall, NotSquare, CropOutside };

FitProblem CheckFit(int width, int height, const FitOptions& options);

// The problem in words, for the command line: "NAME is 4097 x 2049 samples, not square; ...".
std::string FitProblemText(FitProblem problem, const std::string& name, int width, int height,
                           const FitOptions& options);

// The kFitSide x kFitSide grid, row-major, row 0 at the top. CheckFit must have found no
// problem; std::invalid_argument otherwise.
std::vector<float> FitHeights(const float* samples, int width, int height, const FitOptions& options);

// FitHeights without the orientation: the grid as the window of the source lies. Fitting is the
// costly part; a change of orientation alone needs only OrientGrid of what this gave.
std::vector<float> FitUnoriented(const float* samples, int width, int height, const FitOptions& options);

// Puts a kFitSide x kFitSide grid the way `options` say: flipped, mirrored, then turned.
void OrientGrid(const FitOptions& options, std::vector<float>& grid);

// What the fit did, in the words the command line prints ("fitted 4097 x 4097 to 257 x 257",
// with the crop, the filter if not the default, the stretch, the flip and the mirror); empty
// when it changed nothing (a 257 x 257 field, no options).
std::string DescribeFit(int width, int height, const FitOptions& options);

}  // namespace loamgraft
