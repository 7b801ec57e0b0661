// Headerless files: a grid of samples and nothing else. What the bytes cannot tell comes from
// the name (.r16/.raw 16-bit unsigned, .r32/.f32 32-bit float, .hgt an SRTM tile) and from the
// user's options; a side left untold is taken from the length, as the grid is square.

#include "Formats.h"
#include "ReaderSupport.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

namespace loamgraft::reading {

namespace {

int BytesOf(RawType type) { return type == RawType::U8 ? 1 : type == RawType::F32 ? 4 : 2; }

const char* TypeText(RawType type)
{
    switch (type) {
    case RawType::U8: return "8-bit";
    case RawType::U16: return "16-bit unsigned";
    case RawType::S16: return "16-bit signed";
    case RawType::F32: return "32-bit float";
    }
    return "";
}

// The side of a square of `count` samples, or 0 when `count` is no square.
std::int64_t SquareSide(std::int64_t count)
{
    auto side = static_cast<std::int64_t>(std::llround(std::sqrt(static_cast<double>(count))));
    while (side * side > count)
        --side;
    while ((side + 1) * (side + 1) <= count)
        ++side;
    return side > 0 && side * side == count ? side : 0;
}

constexpr char kOptionsHint[] =
    "; loamgraft-cli reads such a file with --raw-size WxH, --raw-type u8|u16|s16|f32 and --byte-order little|big";

// The sample type: the user's, else the name's; for 16-bit names a length that is a square of
// bytes and not of 16-bit samples means 8-bit samples.
RawType TypeOf(std::size_t size, const std::string& name, const RawOptions& options, bool hgt)
{
    if (options.type)
        return *options.type;
    if (hgt)
        return RawType::S16;
    if (HasExtension(name, "r32") || HasExtension(name, "f32"))
        return RawType::F32;
    const auto length = static_cast<std::int64_t>(size);
    if (options.width) {
        // The size is told: the length tells the sample's width.
        const std::optional<std::int64_t> count = CheckedProduct(*options.width, *options.height);
        if (count && *count > 0 && length == *count)
            return RawType::U8;
        if (count && *count > 0 && length / 4 == *count && length % 4 == 0)
            return RawType::F32;
        return RawType::U16;
    }
    if (length % 2 != 0 || !SquareSide(length / 2))
        if (SquareSide(length))
            return RawType::U8;
    return RawType::U16;
}

float SampleAt(const std::uint8_t* p, RawType type, bool big)
{
    switch (type) {
    case RawType::U8: return p[0];
    case RawType::U16: return big ? LoadBigWord(p) : LoadWord(p);
    case RawType::S16: return static_cast<std::int16_t>(big ? LoadBigWord(p) : LoadWord(p));
    case RawType::F32: return std::bit_cast<float>(big ? LoadBigDword(p) : LoadDword(p));
    }
    return 0;
}

}  // namespace

HeightField ReadRaw(const std::uint8_t* data, std::size_t size, const std::string& name, const RawOptions& options,
                    bool hgt)
{
    const RawType type = TypeOf(size, name, options, hgt);
    const int bytes = BytesOf(type);
    const auto length = static_cast<std::int64_t>(size);
    std::int64_t width = 0, height = 0;
    if (options.width) {
        width = *options.width;
        height = *options.height;
        CheckSides(width, height);
        // Sides of at most kMaxSide: the product fits in 64 bits.
        const std::int64_t needed = width * height * bytes;
        if (length != needed)
            Refuse("its length, " + std::to_string(length) + " bytes, is not " + SizeText(width, height) +
                   " samples of " + TypeText(type) + " (" + std::to_string(needed) + " bytes)");
    } else {
        width = height = length % bytes == 0 ? SquareSide(length / bytes) : 0;
        if (!width)
            Refuse("its length, " + std::to_string(length) + " bytes, is no square of " + TypeText(type) + " samples" +
                   kOptionsHint);
    }
    HeightField field = NewField(width, height, hgt ? "SRTM HGT" : "RAW", {length, static_cast<double>(bytes)});
    const ByteOrder order =
        bytes == 1 ? ByteOrder::None : options.byteOrder.value_or(hgt ? ByteOrder::Big : ByteOrder::Little);
    const bool big = order == ByteOrder::Big;
    for (std::size_t i = 0; i < field.samples.size(); ++i)
        field.samples[i] = SampleAt(data + i * bytes, type, big);
    HeightSource& source = field.source;
    source.layout = "headerless, " + SizeText(width, height) + " samples";
    source.kind = type == RawType::F32   ? SampleKind::Float
                  : type == RawType::S16 ? SampleKind::Signed
                                         : SampleKind::Unsigned;
    source.bits = 8 * bytes;
    source.byteOrder = order;
    source.fullScale = type == RawType::U8 ? 255 : type == RawType::U16 ? 65535 : type == RawType::S16 ? 32767 : 1;
    if (hgt && type == RawType::S16)
        source.noDataValue = -32768;
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
