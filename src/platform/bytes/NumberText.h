#pragma once

// Numbers typed by people, on the command line and in the window's number fields alike, so that
// what one takes the other takes too.

#include <optional>
#include <string_view>

namespace loamgraft {

// A finite number written as the command line takes one: one "+" may lead, then what
// std::from_chars reads (a minus, digits, a decimal point, an exponent), the whole text and
// nothing after. Nothing for anything else, for infinities and for what is no number.
std::optional<double> ParseFiniteNumber(std::string_view text);

}  // namespace loamgraft
