#include "platform/bytes/NumberText.h"

#include <gtest/gtest.h>

#include <optional>

namespace loamgraft {
namespace {

// The numbers the command line's --range and the window's number fields take, one rule for both.
TEST(NumberText, AFiniteNumberAsTheCommandLineTakesIt)
{
    const struct {
        const char* text;
        std::optional<double> value;
    } cases[] = {
        {"1500", 1500}, {"-20", -20}, {"+0.5", 0.5}, {"1.5e3", 1500}, {"-2.5E-1", -0.25}, {".5", 0.5}, {"5.", 5},
        {"+-5", -5},    {"", {}},     {"+", {}},     {"-", {}},       {"1e", {}},         {"1,5", {}}, {" 1", {}},
        {"1 ", {}},     {"0x10", {}}, {"inf", {}},   {"nan", {}},     {"1e999", {}},      {"12m", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseFiniteNumber(c.text), c.value);
    }
}

}  // namespace
}  // namespace loamgraft
