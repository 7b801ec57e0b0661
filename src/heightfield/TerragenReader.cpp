// Terragen terrain (.ter): a run of tagged chunks after the file's two signatures, the heights
// in the last of them as 16-bit signed numbers over a base height and a scale. The points
// are stored from the south-west corner, row by row northwards; the field is turned to have
// north at the top. Heights are given in metres, the terrain's units times the vertical size
// of a unit (SCAL, 30 metres when the file names none), as the tools that write the format
// read them back.

#include "Formats.h"
#include "ReaderSupport.h"

#include <bit>
#include <cstring>

namespace loamgraft::reading {

namespace {

constexpr char kSignature[] = "TERRAGENTERRAIN ";
constexpr std::size_t kSignatureLength = 16;
constexpr float kDefaultScale = 30.0f;

struct TerragenHeader {
    std::int64_t size = -1;  // SIZE: the shorter side less one
    std::int64_t xPoints = -1, yPoints = -1;
    float scale[3] = {kDefaultScale, kDefaultScale, kDefaultScale};
    bool scaleGiven = false;
    std::int16_t heightScale = 0, baseHeight = 0;
    std::size_t heightsAt = 0;  // where the heights start, 0 before ALTW
};

std::string ChunkName(const std::uint8_t* p)
{
    std::string name;
    for (int i = 0; i < 4; ++i)
        name += p[i] >= 0x20 && p[i] < 0x7F ? static_cast<char>(p[i]) : '?';
    return name;
}

// Reads the chunks up to the heights; unknown chunks cannot be skipped, as no chunk gives its
// length.
TerragenHeader ReadTerragenHeader(const std::uint8_t* data, std::size_t size)
{
    TerragenHeader header;
    std::size_t at = kSignatureLength;
    const auto need = [&](std::size_t bytes, const std::string& chunk) {
        if (size - at < bytes)
            Refuse("it ends inside its " + chunk + " chunk");
    };
    while (at + 4 <= size) {
        const std::string chunk = ChunkName(data + at);
        at += 4;
        if (chunk == "SIZE" || chunk == "XPTS" || chunk == "YPTS") {
            need(4, chunk);  // a 16-bit number and two bytes of padding
            const std::int64_t value = LoadWord(data + at);
            (chunk == "SIZE" ? header.size : chunk == "XPTS" ? header.xPoints : header.yPoints) = value;
            at += 4;
        } else if (chunk == "SCAL") {
            need(12, chunk);
            for (int i = 0; i < 3; ++i)
                header.scale[i] = std::bit_cast<float>(LoadDword(data + at + 4 * i));
            header.scaleGiven = true;
            at += 12;
        } else if (chunk == "CRAD" || chunk == "CRVM") {
            need(4, chunk);  // the planet's radius and whether the terrain is drawn curved
            at += 4;
        } else if (chunk == "ALTW") {
            need(4, chunk);
            header.heightScale = static_cast<std::int16_t>(LoadWord(data + at));
            header.baseHeight = static_cast<std::int16_t>(LoadWord(data + at + 2));
            header.heightsAt = at + 4;
            return header;
        } else if (chunk == "EOF ") {
            break;
        } else {
            Refuse("it holds a chunk \"" + chunk + "\", which is not read");
        }
    }
    Refuse("it ends before its heights (the ALTW chunk)");
}

std::string ScaleText(const TerragenHeader& header)
{
    const float* s = header.scale;
    const std::string ground =
        s[0] == s[1] ? NumberText(s[0]) + " m" : NumberText(s[0]) + " x " + NumberText(s[1]) + " m";
    return "points " + ground + " apart, a height unit " + NumberText(s[2]) + " m" +
           (header.scaleGiven ? " (SCAL)" : " (no SCAL: 30 m)");
}

}  // namespace

bool HasTerragenSignature(const std::uint8_t* data, std::size_t size)
{
    return size >= kSignatureLength && std::memcmp(data, kSignature, kSignatureLength) == 0;
}

HeightField ReadTerragen(const std::uint8_t* data, std::size_t size)
{
    if (!HasTerragenSignature(data, size))
        Refuse("it does not start as a Terragen terrain file does");
    const TerragenHeader header = ReadTerragenHeader(data, size);
    // A file that gives only the size is square.
    const std::int64_t width = header.xPoints >= 0 ? header.xPoints : header.size >= 0 ? header.size + 1 : 0;
    const std::int64_t height = header.yPoints >= 0 ? header.yPoints : header.size >= 0 ? header.size + 1 : 0;
    CheckSides(width, height);
    if (std::uint64_t(width) * std::uint64_t(height) * 2 > size - header.heightsAt)
        Refuse("it ends after " + std::to_string(size - header.heightsAt) + " bytes of heights, where " +
               SizeText(width, height) + " points take " + std::to_string(width * height * 2));
    HeightField field =
        NewField(width, height, "Terragen", {static_cast<std::int64_t>(size - header.heightsAt), 2, kRawRatio});
    const double unit = header.scale[2];
    const double step = header.heightScale / 65536.0;
    // Rows stored from the south; row 0 of the field is the north one.
    for (std::int64_t r = 0; r < height; ++r) {
        const std::uint8_t* row = data + header.heightsAt + std::size_t(r * width * 2);
        float* out = field.samples.data() + std::size_t((height - 1 - r) * width);
        for (std::int64_t c = 0; c < width; ++c) {
            const auto v = static_cast<std::int16_t>(LoadWord(row + 2 * c));
            out[c] = static_cast<float>((header.baseHeight + v * step) * unit);
        }
    }
    HeightSource& source = field.source;
    source.kind = SampleKind::Signed;
    source.bits = 16;
    source.byteOrder = ByteOrder::Little;
    source.fullScale = 32767;
    source.layout = "heights in metres, base " + std::to_string(header.baseHeight) + ", scale " +
                    std::to_string(header.heightScale) + "; " + ScaleText(header);
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
