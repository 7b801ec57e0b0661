#pragma once

// The one platform-specific step of reading a height field: decoding the PNG. Linux builds
// serve it with libpng (PngDecoderLibpng.cpp), Windows builds with the system's imaging codecs
// (PngDecoderWic.cpp); the result is the same on every platform.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace loamgraft::png {

// NotGrey: a picture in colour, or of a palette. Short: the header claims a picture that the
// file's bytes, unpacked at deflate's best ratio, cannot fill; refused before memory is asked
// for it.
enum class Result { Ok, Broken, NotGrey, TooLarge, Short };

// A greyscale picture of 8 or 16 bits a sample, alpha dropped, rows top to bottom. A picture
// stored as colour (RGB or RGBA) whose three channels are equal in every pixel, as POV-Ray's +FN
// writes a height field, is such a picture: its samples are the channels' common value.
struct GreyImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;                   // 8 or 16; fewer bits are widened to 8
    std::vector<std::uint16_t> values;  // as stored: 0..255 for 8 bits, 0..65535 for 16
};

// Where decoded rows go, so that a large picture need not be held twice, once as decoded and
// once as the caller keeps it. Neither call may throw: the decoder may stand inside the PNG
// library when it calls.
class GreyRows {
public:
    virtual ~GreyRows() = default;
    // The picture's size and depth (8 or 16), before any row; false stops the decoding, whose
    // outcome is then TooLarge.
    virtual bool Start(std::uint32_t width, std::uint32_t height, int bitDepth) = 0;
    // Row y (each once, top to bottom): `width` samples, as GreyImage holds them.
    virtual void Row(std::uint32_t y, const std::uint16_t* samples) = 0;
};

// Whether `fileBytes` bytes of a PNG file can hold a picture of that size whose pixels take
// `bitsPerPixel` bits as stored (a sample's bits times the channels): each row is unpacked with
// a filter byte, and deflate gives at most about 1032 bytes from one. Both decoders ask it
// before any memory is asked for the picture.
bool PngDataCanHold(std::uint32_t width, std::uint32_t height, int bitsPerPixel, std::size_t fileBytes);

// Where the first chunk of the `size` bytes of `data` begins that claims more bytes than are
// left (the whole file when none does, when the closing chunk comes first, or when that chunk
// holds pixel data, which the decoder never holds by its claimed length).
std::size_t WholeChunksEnd(const std::uint8_t* data, std::size_t size);

// Decodes `data` into `rows`. The outcomes carry no library's own wording, so that a file gives
// the same message on every platform. A file that turns out broken may have given some rows.
Result DecodeGreyRows(const std::uint8_t* data, std::size_t size, GreyRows& rows);

// Decodes `data` into one picture; on any outcome but Ok the picture is left empty.
Result DecodeGrey(const std::uint8_t* data, std::size_t size, GreyImage& image);

}  // namespace loamgraft::png
