#pragma once

// Height fields as the command-line tool reads and writes them: 16-bit greyscale PNG files (what
// POV-Ray 3.7 and later write for 16-bit heights) and the red/green 24-bit Targa pictures that
// the window's "POV Ray map" option reads.

#include <cstdint>
#include <string>
#include <vector>

namespace loamgraft {
class TBitmap;
}

namespace loamgraft::cli {

// Heights from 0 to 65535, row 0 at the top.
struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> values;

    std::uint16_t At(int row, int column) const { return values[static_cast<std::size_t>(row) * width + column]; }
};

// Whether the file starts with the PNG signature, whatever its name.
bool IsPngFile(const std::string& path);

// Reads an 8- or 16-bit greyscale PNG (alpha is ignored; 8-bit values are widened as v x 257).
// Raises Failure with a message for the user when the file is no greyscale PNG.
HeightField ReadPngHeightField(const std::string& path);

// The pixel bytes (blue, green, red) that carry height v: red the high byte, green the low byte,
// blue the high byte again, so a reading of blue alone still gives a coarse height.
void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v);

// An uncompressed 24-bit Targa file of the field, rows stored top to bottom.
std::vector<std::uint8_t> TargaOfHeightField(const HeightField& field);

// The field as a 24-bit bitmap, exactly as decoding its Targa file would give it.
void BitmapOfHeightField(const HeightField& field, TBitmap& bitmap);

}  // namespace loamgraft::cli
