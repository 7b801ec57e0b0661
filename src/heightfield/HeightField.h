#pragma once

// Height fields: 16-bit greyscale PNG files (what POV-Ray 3.7 and later write for 16-bit
// heights) and the red/green 24-bit pictures that the "POV Ray map" option reads. The window and
// the command-line tool share this one conversion.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/bytes/Errors.h"

namespace loamgraft {

class TBitmap;

// Heights from 0 to 65535, row 0 at the top.
struct HeightField {
    int width = 0;
    int height = 0;
    std::vector<std::uint16_t> values;

    std::uint16_t At(int row, int column) const { return values[static_cast<std::size_t>(row) * width + column]; }
};

// A PNG that cannot serve as a height field; the message is for the user and names the file.
class EHeightFieldError : public Exception {
public:
    explicit EHeightFieldError(const std::string& message) : Exception(message) {}
};

// Whether the bytes start with the PNG signature.
bool HasPngSignature(const std::uint8_t* data, std::size_t size);

// Whether the file starts with the PNG signature, whatever its name; false when it cannot be
// read. For the window, which hands a Targa file to the decoder by name.
bool IsPngFile(const std::string& path);

// Reads a whole PNG file and decodes it as DecodePngHeightField does; a file that cannot be
// read raises EFOpenError.
HeightField ReadPngHeightField(const std::string& path);

// Decodes an 8- or 16-bit greyscale PNG held in memory (alpha is ignored; values of fewer bits
// are widened to 16 as v x 257 for 8 bits). `name` only serves the messages. Raises
// EHeightFieldError when the bytes are no readable greyscale PNG.
HeightField DecodePngHeightField(const std::uint8_t* data, std::size_t size, const std::string& name);

// The pixel bytes (blue, green, red) that carry height v: red the high byte, green the low byte,
// blue the high byte again, so a reading of blue alone still gives a coarse height.
void StoreHeightPixel(std::uint8_t* pixel, std::uint16_t v);

// An uncompressed 24-bit Targa file of the field, rows stored top to bottom.
std::vector<std::uint8_t> TargaOfHeightField(const HeightField& field);

// The field as a 24-bit bitmap, exactly as decoding its Targa file would give it.
void BitmapOfHeightField(const HeightField& field, TBitmap& bitmap);

}  // namespace loamgraft
