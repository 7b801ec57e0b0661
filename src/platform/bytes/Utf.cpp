/*
 * Converts text between UTF-8, UTF-16 and code points. Every read of UTF-8 goes through DecodeAt,
 * which checks one sequence and advances the caller's position. The strict converters stop at the
 * first bad sequence and return nothing, dropping what they had built, while Utf16ForShowing puts
 * in U+FFFD and carries on. AppendUtf8 and AppendUtf16 check nothing themselves, so their callers
 * must pass valid code points.
 */
#include "Utf.h"

namespace loamgraft {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The code point of the UTF-8 sequence at `at`, which moves past it; or nothing, with `at`
// moved past the longest start of a sequence found there (at least one byte).
std::optional<char32_t> DecodeAt(std::string_view text, std::size_t& at)
{
    const auto lead = static_cast<unsigned char>(text[at]);
    const int length = lead < 0x80             ? 1
                       : (lead & 0xE0) == 0xC0 ? 2
                       : (lead & 0xF0) == 0xE0 ? 3
                       : (lead & 0xF8) == 0xF0 ? 4
                                               : 0;
    ++at;
    if (length == 0)
        return std::nullopt;
    // Shifting 0x7F by the length leaves the lead's payload bits: 0x1F, 0x0F or 0x07 for two,
    // three or four bytes. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        if (at == text.size())
            return std::nullopt;
        const auto next = static_cast<unsigned char>(text[at]);
        // The byte that breaks a sequence is not consumed, so the next call starts on it: E2 41
        // shows as one U+FFFD followed by A.
        if ((next & 0xC0) != 0x80)
            return std::nullopt;
        c = (c << 6) | (next & 0x3F);
        ++at;
    }
    // The smallest value that needs each length, indexed by length. C1 BF decodes to 0x7F, below
    // 0x80, so it is refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[length] || c > 0x10FFFF || IsSurrogate(c))
        return std::nullopt;
    return c;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        // Taking off 0x10000 leaves 20 bits, ten for each surrogate: U+1F600 becomes 0xF600, which
        // splits into D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 | (c >> 10));
        out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::optional<std::u32string> CodePointsOfUtf8(std::string_view text)
{
    std::u32string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = DecodeAt(text, at);
        if (!c)
            return std::nullopt;
        out += *c;
    }
    return out;
}

std::optional<std::u16string> Utf16OfUtf8(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::optional<char32_t> c = DecodeAt(text, at);
        if (!c)
            return std::nullopt;
        AppendUtf16(out, *c);
    }
    return out;
}

std::optional<std::string> Utf8OfUtf16(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        char32_t c = text[at];
        // A high surrogate at the very end, or without a low one after it, fails this test and is
        // refused by the next branch.
        if (c >= 0xD800 && c <= 0xDBFF && at + 1 < text.size() && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[at + 1] - 0xDC00);
            ++at;
        } else if (IsSurrogate(c)) {
            return std::nullopt;
        }
        AppendUtf8(out, c);
    }
    return out;
}

std::u16string Utf16ForShowing(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();)
        AppendUtf16(out, DecodeAt(text, at).value_or(kReplacement));
    return out;
}

}  // namespace loamgraft
