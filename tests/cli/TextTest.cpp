/*
 * Checks two text helpers against fixed expectations: the conversion of Windows-1252 bytes to
 * UTF-8, and the writing of bytes as hexadecimal digits.
 */
#include "cli/Text.h"

#include <gtest/gtest.h>

namespace loamgraft::cli {
namespace {

TEST(Windows1252ToUtf8, DecodesEveryRangeOfTheCodePage)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // From A0 up a byte equals its code point, so E9 is U+00E9, written C3 A9. Between 80 and 9F
    // most bytes map elsewhere, hence the separate rows.
    const Case cases[] = {
        {"Track 7", "Track 7"},
        {"\x80", "\xE2\x82\xAC"},                                              // euro sign
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"},  // undefined: C1 controls
        {"\x92", "\xE2\x80\x99"},                                              // right single quotation mark
        {"\x9F", "\xC5\xB8"},                                                  // Y with diaeresis
        {"\xA0\xE9\xFF", "\xC2\xA0\xC3\xA9\xC3\xBF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Windows1252ToUtf8(c.in), c.out);
}

TEST(HexOf, UsesLowercaseDigits)
{
    const std::uint8_t bytes[] = {0x00, 0xAB, 0x7F, 0x10};
    EXPECT_EQ(HexOf(bytes, 4), "00ab7f10");
    // A length of zero gives an empty string, whatever the array holds.
    EXPECT_EQ(HexOf(bytes, 0), "");
}

}  // namespace
}  // namespace loamgraft::cli
