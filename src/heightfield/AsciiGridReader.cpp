// ESRI ASCII grids, as open-data portals give elevation models: a header of keyword and value
// lines (ncols, nrows, the corner or centre, cellsize, NODATA_value; any case, any order), then
// the samples as decimal numbers, the northern row first.

#include "Formats.h"
#include "ReaderSupport.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace loamgraft::reading {

namespace {

// Entries must be lower case, since words are lowered before the comparison. A header word missing
// here ends the header in ReadAsciiGrid and is then read as the first sample, so keywords whose
// values go unused have to be listed too.
constexpr std::array<std::string_view, 10> kKeywords = {
    "ncols", "nrows", "xllcorner", "yllcorner", "xllcenter", "yllcenter", "cellsize", "dx", "dy", "nodata_value"};

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::string Lower(std::string_view text)
{
    // Only A to Z change, whatever the locale; other bytes pass through as they are.
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool IsKeyword(std::string_view word)
{
    const std::string lower = Lower(word);
    for (std::string_view keyword : kKeywords)
        if (lower == keyword)
            return true;
    return false;
}

// The words of the text one by one, with the line each lies on.
class Words {
public:
    // The words handed out are views into this text, which must outlive them.
    explicit Words(std::string_view text) : FText(text) {}

    bool Next(std::string_view& word)
    {
        while (FPosition < FText.size() && IsSpace(FText[FPosition]))
            if (FText[FPosition++] == '\n')
                ++FLine;
        if (FPosition >= FText.size())
            return false;
        const std::size_t start = FPosition;
        while (FPosition < FText.size() && !IsSpace(FText[FPosition]))
            ++FPosition;
        word = FText.substr(start, FPosition - start);
        return true;
    }
    // The word last taken is given back, to be taken again.
    void Back(std::string_view word) { FPosition -= word.size(); }
    int Line() const { return FLine; }
    std::size_t Remaining() const { return FText.size() - FPosition; }

private:
    std::string_view FText;
    std::size_t FPosition = 0;
    int FLine = 1;
};

std::string Quoted(std::string_view word)
{
    return "\"" + std::string(word.substr(0, 24)) + (word.size() > 24 ? "..." : "") + "\"";
}

double NumberOf(std::string_view word, const Words& words)
{
    // Tested before parsing, because from_chars would stop at the comma of "1,5" and the message
    // would merely say that it is no number.
    if (word.find(',') != std::string_view::npos)
        Refuse("the number " + Quoted(word) + " on line " + std::to_string(words.Line()) +
               " has a decimal comma; an ASCII grid writes numbers with a decimal point");
    // from_chars takes a leading minus but no plus, so "+12.5" is parsed as "12.5".
    if (!word.empty() && word.front() == '+')
        word.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The parse must use up the whole word: "12m" stops at the m and is refused, as is a value
    // beyond the range of a double.
    if (word.empty() || end != word.data() + word.size() || error != std::errc())
        Refuse(Quoted(word) + " on line " + std::to_string(words.Line()) + " is no number");
    return value;
}

}  // namespace

bool HasAsciiGridHeader(const std::uint8_t* data, std::size_t size)
{
    // The first 64 bytes are enough to judge by, unless leading white space pushes the first word
    // past them or the cut splits it.
    Words words(std::string_view(reinterpret_cast<const char*>(data), std::min<std::size_t>(size, 64)));
    std::string_view first;
    return words.Next(first) && IsKeyword(first);
}

HeightField ReadAsciiGrid(const std::uint8_t* data, std::size_t size)
{
    Words words(std::string_view(reinterpret_cast<const char*>(data), size));
    std::int64_t columns = -1, rows = -1;
    std::optional<double> noData;
    std::string_view word;
    while (words.Next(word)) {
        // Keyword and value are taken in pairs until a word is no keyword. That word is already
        // the first sample, so it goes back for the sample loop and for the count of remaining
        // characters.
        if (!IsKeyword(word)) {
            words.Back(word);
            break;
        }
        const std::string keyword = Lower(word);
        std::string_view value;
        if (!words.Next(value))
            Refuse("its header ends after " + keyword + ", without a value");
        // Every header value must parse as a number, including those that are then dropped, such
        // as cellsize. A repeated keyword overwrites the earlier value.
        const double number = NumberOf(value, words);
        if (keyword == "ncols" || keyword == "nrows") {
            // The bound keeps the cast to a 64-bit integer in range; a NaN fails the first
            // comparison.
            if (number != std::floor(number) || !(std::fabs(number) < 1e9))
                Refuse(keyword + " is " + Quoted(value) + ", not a whole number");
            (keyword == "ncols" ? columns : rows) = static_cast<std::int64_t>(number);
        } else if (keyword == "nodata_value") {
            noData = number;
        }
    }
    if (columns < 0 || rows < 0)
        Refuse(std::string("its header lacks ") + (columns < 0 ? "ncols" : "nrows"));
    // The sides are checked against kMaxSide before they are multiplied. With single-character
    // samples and separators, n samples take at least 2n - 1 characters: a 3 x 2 grid needs 11,
    // and (11 + 1) / 2 = 6 lets it through, while 10 characters give 5 and are refused before the
    // field is made.
    if (columns > 0 && rows > 0 && columns <= kMaxSide && rows <= kMaxSide &&
        static_cast<std::uint64_t>(columns * rows) > (words.Remaining() + 1) / 2)
        Refuse("it ends before its " + SizeText(columns, rows) + " samples");
    // A sample is written as one character at least, and a space or line break ends it.
    HeightField field =
        NewField(columns, rows, "ESRI ASCII grid", {static_cast<std::int64_t>(words.Remaining()) + 1, 2});
    // One sample with a fraction makes the whole grid Float. The value counts, not the spelling,
    // so "12.0" is still whole; samples equal to the marker are judged too.
    bool whole = true;
    for (std::size_t i = 0; i < field.samples.size(); ++i) {
        if (!words.Next(word))
            Refuse("it ends after " + std::to_string(i) + " of its " + SizeText(columns, rows) + " samples");
        const double value = NumberOf(word, words);
        whole = whole && value == std::floor(value);
        field.samples[i] = static_cast<float>(value);
        // The marker is compared as written, before any rounding to a float.
        if (noData && value == *noData)
            field.noData[i] = 1;
    }
    HeightSource& source = field.source;
    source.layout = "decimal text, the northern row first";
    source.kind = whole ? SampleKind::Signed : SampleKind::Float;
    source.bits = 32;
    source.fullScale = 1;
    source.noDataValue = noData;
    Summarise(field);
    return field;
}

}  // namespace loamgraft::reading
