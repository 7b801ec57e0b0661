#pragma once

// Height fields: grids of heights from the tools track builders use (16-bit greyscale PNG from
// POV-Ray, RAW and TIFF from terrain generators, elevation models as TIFF, SRTM tiles and ASCII
// grids, netpbm's PGM and PFM), and the red/green 24-bit pictures that the "POV Ray map" option
// reads. The window and the command-line tool share every step from the file to the picture.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/bytes/Errors.h"

namespace loamgraft {

class TBitmap;

enum class SampleKind { Unsigned, Signed, Float };

// How a file stores its multi-byte numbers; None for single bytes and for text.
enum class ByteOrder { None, Little, Big };

// What a picture says of the relation of its samples to the values they stand for: Linear (the
// samples are the values), Gamma (stored = linear ^ fileGamma, a PNG's gAMA), Srgb (the sRGB
// curve), IccProfile (a colour profile, taken as its gAMA when the file has one, else as sRGB).
enum class SampleEncoding { Linear, Gamma, Srgb, IccProfile };

// GDAL's scale and offset of a band: the real value is scale x stored + offset.
struct ValueScale {
    double scale = 1, offset = 0;
};

// What the file held, before any of it was turned into heights.
struct HeightSource {
    std::string format;  // "PNG", "TIFF", "RAW", "SRTM HGT", "PGM", "PFM", "ESRI ASCII grid"
    std::string layout;  // how the samples lie, for a person: "LZW, predictor 2, tiles 256 x 256"
    SampleKind kind = SampleKind::Unsigned;
    int bits = 16;
    ByteOrder byteOrder = ByteOrder::None;
    // The sample that stands for full height when the file's own scale is kept: 65535 for
    // 16-bit integers, a PGM's maxval; 1 for floats.
    double fullScale = 65535;
    double min = 0;  // of the samples that hold a height; both 0 when none does
    double max = 0;
    std::int64_t noDataCount = 0;
    std::optional<double> noDataValue;  // the value the file marks no-data with, if it names one
    SampleEncoding encoding = SampleEncoding::Linear;
    double fileGamma = 1;  // for Gamma, and IccProfile beside a gAMA chunk
    // The scale and offset the file gave, already applied to the samples, min, max and no-data
    // value: they are in the file's real units.
    std::optional<ValueScale> valueScale;
};

// The widest side a height field may have: its red/green Targa file stores sides in 16 bits.
inline constexpr int kMaxFieldSide = 65535;

// Samples as the file holds them, row 0 the first row as the picture shows it (the top), each
// row left to right. A sample that holds no height (a void of an elevation model, a value that
// is no finite number) is marked in `noData` and its value means nothing.
struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<float> samples;
    // One a sample, 1 where it holds no height; empty when no sample can be void (the whole
    // numbers of a PNG), which spares a large field a mark a sample.
    std::vector<std::uint8_t> noData;
    HeightSource source;

    std::size_t Index(int row, int column) const { return static_cast<std::size_t>(row) * width + column; }
    float At(int row, int column) const { return samples[Index(row, column)]; }
    bool IsVoid(std::size_t index) const { return !noData.empty() && noData[index] != 0; }
};

// Heights from 0 to 65535, row 0 at the top: what a red/green picture carries.
struct Heights16 {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> values;

    std::uint16_t At(int row, int column) const { return values[static_cast<std::size_t>(row) * width + column]; }
};

// A file that cannot serve as a height field; the message is for the user and names the file.
// It is the one kind of bad input (platform/bytes/Errors.h), under the name the readers' callers
// know it by.
using EHeightFieldError = EBadInput;

// A sample as a person reads it, the same in every locale: 1432, -0.25, 1e+38; at most seven
// significant digits.
std::string NumberText(double value);

// Whether the bytes start with the PNG signature.
bool HasPngSignature(const std::uint8_t* data, std::size_t size);

// Decodes an 8- or 16-bit greyscale PNG held in memory (alpha is ignored; fewer bits are widened
// to 8), also one stored as RGB or RGBA whose channels are equal in every pixel. `name` only
// serves the messages. Raises EHeightFieldError when the bytes are no readable greyscale PNG,
// or a picture in colour.
HeightField DecodePngHeightField(const std::uint8_t* data, std::size_t size, const std::string& name);

// The pixel bytes (blue, green, red) that carry height v: red the high byte, green the low byte,
// blue the high byte again, so a reading of blue alone still gives a coarse height.
void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v);

// An uncompressed 24-bit Targa file of the heights, rows stored top to bottom.
std::vector<std::uint8_t> TargaOfHeights(const Heights16& heights);

// The heights as a 24-bit bitmap, exactly as decoding their Targa file would give it.
void BitmapOfHeights(const Heights16& heights, TBitmap& bitmap);

}  // namespace loamgraft
