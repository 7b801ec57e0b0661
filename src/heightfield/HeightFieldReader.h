#pragma once

// Reading a height field of any format the program knows. A file is told by its contents where
// its format has a signature (PNG, TIFF, PGM and PFM, an ASCII grid's header, OpenEXR, Terragen, HF2; a
// gzipped file named .hfz or .hf2.gz is HFZ), else by its name
// (.r16, .raw, .r32, .f32, .hgt); a headerless file of another name is read as RAW when the user
// describes it. Everything else (a Targa file, as a rule) is no height field.

#include "HeightField.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace loamgraft {

enum class RawType { U8, U16, S16, F32 };

// What the name of a headerless file cannot tell; each is optional.
struct RawOptions {
    std::optional<int> width, height;
    std::optional<RawType> type;
    std::optional<ByteOrder> byteOrder;
    // Not of headerless files: the channel to take of a picture of several (OpenEXR), by name.
    std::optional<std::string> channel;

    // Whether the file is to be read as RAW whatever its name.
    bool Given() const { return width || type || byteOrder; }
};

enum class HeightFormat { Png, Tiff, Netpbm, AsciiGrid, Raw, Hgt, Terragen, Hf2, Bmp, GreyTarga, RefusedPicture, Exr };

// The format `data` is read as, or nothing when it is no height field. `name` is the file's
// name (its extension counts) or any text without one ("standard input").
std::optional<HeightFormat> RecogniseHeightField(const std::uint8_t* data, std::size_t size, const std::string& name,
                                                 const RawOptions& raw = {});

// Reads the bytes as RecogniseHeightField tells. Raises EHeightFieldError with the message
// "NAME is not a height field: REASON" (a PNG keeps its own messages) when they cannot be read,
// also when they are of no known format.
HeightField ReadHeightField(const std::uint8_t* data, std::size_t size, const std::string& name,
                            const RawOptions& raw = {});

// The same for bytes whose format RecogniseHeightField has already told, so that a file is
// looked at once.
HeightField ReadHeightFieldAs(std::optional<HeightFormat> format, const std::uint8_t* data, std::size_t size,
                              const std::string& name, const RawOptions& raw = {});

// Whether a file looks like a height field by its first bytes and name (also a grey Targa file,
// and a picture that is refused for its kind); false when it cannot be read. The window asks it
// before it hands a file to the Targa decoder.
bool IsHeightFieldFile(const std::string& path);

// The 18 bytes that begin every Targa file, as far as the height maps care.
struct TargaHeader {
    int idLength = 0;
    int colourMapType = 0;
    int imageType = 0;
    int colourMapLength = 0;
    int colourMapBits = 0;
    int width = 0, height = 0;
    int bits = 0;           // a pixel's
    int attributeBits = 0;  // the descriptor's low four bits: alpha bits, as a rule
    bool rightToLeft = false;
    bool topToBottom = false;
};

// The header of a file of at least 18 bytes, whatever they hold.
std::optional<TargaHeader> ReadTargaHeader(const std::uint8_t* data, std::size_t size);
// "image type 3 (grey), 16 bits a pixel, 8 attribute bits, origin bottom left"
std::string TargaHeaderText(const TargaHeader& header);
// "bottom left", "top left", ...
std::string TargaOriginText(const TargaHeader& header);

// The kinds of file a height field may be, by their names' endings, beside Targa files (.tga,
// whose grey ones are height fields too): the one list that the window's dialog filters and its
// drops take, and the names recognition knows.
inline constexpr const char* kHeightFieldExtensions[] = {"png", "tif", "tiff", "r16", "raw", "r32", "f32", "pgm",
                                                         "pfm", "hgt", "asc",  "ter", "hf2", "hfz", "bmp", "exr"};

}  // namespace loamgraft
