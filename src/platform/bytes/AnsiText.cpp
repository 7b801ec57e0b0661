/*
 * Converts text between windows-1252 and Unicode. Both directions share one table for the bytes
 * 0x80 to 0x9F, indexed when decoding and searched when encoding; other bytes equal their code
 * points.
 */
#include "AnsiText.h"
#include "Utf.h"

namespace loamgraft {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string Windows1252ToUtf8(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // A plain char may be signed, so the cast comes before the comparisons and the table
        // index.
        const auto byte = static_cast<unsigned char>(ch);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : char32_t{byte});
    }
    return out;
}

int Windows1252Of(char32_t codePoint)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    // The position in the table gives the byte: 0x20AC is found at 0 and becomes 0x80. Code point
    // 0x80 itself is not in the table and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == codePoint)
            return 0x80 + i;
    return -1;
}

std::string Windows1252OfCodePoints(std::u32string_view codePoints)
{
    std::string out;
    out.reserve(codePoints.size());
    for (const char32_t c : codePoints) {
        const int byte = Windows1252Of(c);
        out += byte < 0 ? '?' : static_cast<char>(byte);
    }
    return out;
}

std::string Windows1252OfUtf8(const std::string& text)
{
    const std::optional<std::u32string> codePoints = CodePointsOfUtf8(text);
    return codePoints ? Windows1252OfCodePoints(*codePoints) : text;
}

}  // namespace loamgraft
