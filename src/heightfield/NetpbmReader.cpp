// netpbm's greyscale pictures: PGM (P5: 8- or 16-bit big-endian samples up to a maxval; P2: the
// same as decimal text, as World Machine writes it) and PFM (Pf: 32-bit floats, their byte order told by the sign of the scale, rows stored
// bottom to top). The header is text: the magic, then numbers separated by white space, with
// comments from # to the end of a line; one white-space byte ends it.

#include "Formats.h"
#include "ReaderSupport.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace loamgraft::reading {

namespace {

bool IsSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

class HeaderText {
public:
    HeaderText(const std::uint8_t* data, std::size_t size) : FData(data), FSize(size) {}

    // The next word after white space and comments.
    std::string Word()
    {
        for (;;) {
            while (FPosition < FSize && IsSpace(FData[FPosition]))
                ++FPosition;
            if (FPosition < FSize && FData[FPosition] == '#') {
                while (FPosition < FSize && FData[FPosition] != '\n' && FData[FPosition] != '\r')
                    ++FPosition;
                continue;
            }
            break;
        }
        const std::size_t start = FPosition;
        while (FPosition < FSize && !IsSpace(FData[FPosition]) && FData[FPosition] != '#' && FPosition - start < 40)
            ++FPosition;
        return std::string(reinterpret_cast<const char*>(FData) + start, FPosition - start);
    }

    std::int64_t Whole(const char* what)
    {
        const std::string word = Word();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            Refuse(std::string("its header has no ") + what + (word.empty() ? "" : " (\"" + word + "\")"));
        return value;
    }

    double Real(const char* what)
    {
        const std::string word = Word();
        double value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty() || error != std::errc() || end != word.data() + word.size())
            Refuse(std::string("its header has no ") + what + (word.empty() ? "" : " (\"" + word + "\")"));
        return value;
    }

    // Past the one white-space byte that ends the header; the offset of the samples.
    std::size_t EndOfHeader()
    {
        if (FPosition >= FSize || !IsSpace(FData[FPosition]))
            Refuse("its header does not end before the samples");
        return FPosition + 1;
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPosition = 2;  // after the magic
};

void CheckLength(std::size_t size, std::size_t start, std::int64_t width, std::int64_t height, int bytes)
{
    // Sides are checked first, so that the product cannot overflow.
    CheckSides(width, height);
    const auto needed = static_cast<std::uint64_t>(width * height * bytes);
    if (size - start < needed)
        Refuse("it ends after " + std::to_string(size - start) + " bytes of samples, where " + SizeText(width, height) +
               " samples take " + std::to_string(needed));
}

// The samples of an ASCII PGM (P2): decimal numbers separated by white space (and comments,
// which netpbm's own reader also skips there), each at most the maxval.
void ReadPlainSamples(HeaderText& text, std::int64_t maxval, HeightField& field)
{
    for (std::size_t i = 0; i < field.samples.size(); ++i) {
        const std::string word = text.Word();
        std::int64_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (word.empty())
            Refuse("it ends after " + std::to_string(i) + " of its " + std::to_string(field.samples.size()) +
                   " samples");
        if (error != std::errc() || end != word.data() + word.size() || value < 0 || value > maxval)
            Refuse("its sample " + std::to_string(i) + " (\"" + word + "\") is no number from 0 to its maxval " +
                   std::to_string(maxval));
        field.samples[i] = static_cast<float>(value);
    }
}

HeightField ReadPgm(const std::uint8_t* data, std::size_t size, bool plain)
{
    HeaderText header(data, size);
    const std::int64_t width = header.Whole("width");
    const std::int64_t height = header.Whole("height");
    const std::int64_t maxval = header.Whole("maxval");
    if (maxval < 1 || maxval > 65535)
        Refuse("its maxval, " + std::to_string(maxval) + ", is outside 1 to 65535");
    const int bytes = maxval > 255 ? 2 : 1;
    if (plain) {
        // Each sample and the white space before it: two bytes at the least.
        const std::size_t start = header.EndOfHeader() - 1;
        CheckLength(size, start, width, height, 2);
        HeightField field = NewField(width, height, "PGM", {static_cast<std::int64_t>(size - start), 2});
        ReadPlainSamples(header, maxval, field);
        HeightSource& source = field.source;
        source.layout = "ASCII (P2), maxval " + std::to_string(maxval);
        source.bits = 8 * bytes;
        source.fullScale = static_cast<double>(maxval);
        Summarise(field);
        return field;
    }
    const std::size_t start = header.EndOfHeader();
    CheckLength(size, start, width, height, bytes);
    HeightField field =
        NewField(width, height, "PGM", {static_cast<std::int64_t>(size - start), static_cast<double>(bytes)});
    const std::uint8_t* p = data + start;
    for (std::size_t i = 0; i < field.samples.size(); ++i)
        field.samples[i] = bytes == 2 ? LoadBigWord(p + 2 * i) : p[i];
    HeightSource& source = field.source;
    source.layout = "binary (P5), maxval " + std::to_string(maxval);
    source.bits = 8 * bytes;
    source.byteOrder = bytes == 2 ? ByteOrder::Big : ByteOrder::None;
    source.fullScale = static_cast<double>(maxval);
    Summarise(field);
    return field;
}

HeightField ReadPfm(const std::uint8_t* data, std::size_t size)
{
    HeaderText header(data, size);
    const std::int64_t width = header.Whole("width");
    const std::int64_t height = header.Whole("height");
    const double scale = header.Real("scale");
    if (scale == 0)
        Refuse("its scale is 0, which tells no byte order");
    const std::size_t start = header.EndOfHeader();
    CheckLength(size, start, width, height, 4);
    HeightField field = NewField(width, height, "PFM", {static_cast<std::int64_t>(size - start), 4});
    const bool big = scale > 0;
    // The file's first row is the picture's bottom row.
    for (int row = 0; row < field.height; ++row) {
        const std::uint8_t* p = data + start + 4 * static_cast<std::size_t>(field.height - 1 - row) * field.width;
        float* out = field.samples.data() + field.Index(row, 0);
        for (int x = 0; x < field.width; ++x, p += 4)
            out[x] = std::bit_cast<float>(big ? LoadBigDword(p) : LoadDword(p));
    }
    HeightSource& source = field.source;
    source.layout = "grey (Pf), rows bottom to top";
    source.kind = SampleKind::Float;
    source.bits = 32;
    source.byteOrder = big ? ByteOrder::Big : ByteOrder::Little;
    source.fullScale = 1;
    Summarise(field);
    return field;
}

}  // namespace

bool HasNetpbmSignature(const std::uint8_t* data, std::size_t size)
{
    if (size < 3 || data[0] != 'P' || !IsSpace(data[2]))
        return false;
    return (data[1] >= '1' && data[1] <= '7') || data[1] == 'F' || data[1] == 'f';
}

HeightField ReadNetpbm(const std::uint8_t* data, std::size_t size)
{
    if (!HasNetpbmSignature(data, size))
        Refuse("it does not start as a PGM (P5, P2) or PFM (Pf) file does");
    switch (data[1]) {
    case '2': return ReadPgm(data, size, true);
    case '5': return ReadPgm(data, size, false);
    case 'f': return ReadPfm(data, size);
    case 'F': Refuse("it is a colour PFM (PF); a height field is a grey one (Pf)");
    case '3':
    case '6': Refuse("it is a colour netpbm picture (P3/P6); a height field is a greyscale PGM (P5 or P2)");
    default:
        Refuse(std::string("it is a netpbm picture of kind P") + static_cast<char>(data[1]) +
               "; only greyscale PGM (P5, P2) and grey PFM (Pf) are read");
    }
}

}  // namespace loamgraft::reading
