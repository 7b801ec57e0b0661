/*
 * Parses the text as one number, whatever the locale.
 */
#include "NumberText.h"

#include <charconv>
#include <cmath>

namespace loamgraft {

std::optional<double> ParseFiniteNumber(std::string_view text)
{
    // std::from_chars takes a minus but no plus.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    double value = 0;
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check turns down "12px", the finite check "inf" and "nan", which from_chars accepts.
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace loamgraft
