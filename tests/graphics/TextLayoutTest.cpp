/*
 * Checks LayoutText against a table of texts, DT_ formats and widths, where a row lists the lines
 * it expects. One parameterised test body serves all rows: it lays the text out, gathers the text
 * of the resulting lines and compares the whole list, so a line too many or too few fails as well
 * as a wrong one. New behaviour is covered by adding a row.
 */
#include "platform/graphics/TextLayout.h"

#include <gtest/gtest.h>

namespace loamgraft {
namespace {

struct LayoutCase {
    const char* name;
    std::string text;
    unsigned format;
    // In pixels, and so in characters: "one two" has seven and just fits a width of 7.
    int width;
    std::vector<std::string> lines;
};

// Cases show as their names in test output.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class TextLayout : public ::testing::TestWithParam<LayoutCase> {};

// One pixel a character, so widths are lengths.
TEST_P(TextLayout, BreaksAsDrawTextDoes)
{
    const LayoutCase& c = GetParam();
    const auto lines =
        LayoutText(c.text, c.format, c.width, [](std::string_view s) { return static_cast<int>(s.size()); });
    std::vector<std::string> texts;
    for (const TextLine& line : lines) {
        texts.push_back(line.text);
        // The width must be that of the text as laid out, not as given: "ab   cd" broken at 3
        // yields "ab" with width 2, not the 5 it would have with its blanks.
        EXPECT_EQ(line.width, static_cast<int>(line.text.size()));
    }
    EXPECT_EQ(texts, c.lines);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextLayout,
    ::testing::Values(LayoutCase{"wordsFillTheWidth", "one two three", DT_WORDBREAK, 7, {"one two", "three"}},
                      LayoutCase{"blanksAtABreakGo", "ab   cd", DT_WORDBREAK, 3, {"ab", "cd"}},
                      LayoutCase{"longWordKeepsItsOwnLine", "abcdefgh ij", DT_WORDBREAK, 4, {"abcdefgh", "ij"}},
                      LayoutCase{"leadingBlanksStay", "  ab", DT_WORDBREAK, 10, {"  ab"}},
                      LayoutCase{"withoutWordBreakNoWrap", "one two three", 0, 3, {"one two three"}},
                      LayoutCase{"lineEnds", "a\r\nb\nc\rd", 0, 10, {"a", "b", "c", "d"}},
                      LayoutCase{"emptyParagraph", "a\n\nb", DT_WORDBREAK, 10, {"a", "", "b"}},
                      LayoutCase{"singleLineKeepsLineEnds", "a\nb", DT_SINGLELINE, 10, {"a\nb"}},
                      LayoutCase{"prefixesDropped", "&Open && save&", 0, 20, {"Open & save"}},
                      LayoutCase{"noPrefix", "&Open && save", DT_NOPREFIX, 20, {"&Open && save"}},
                      LayoutCase{"tabsExpanded", "a\tb", DT_EXPANDTABS, 20, {"a       b"}},
                      LayoutCase{"tabsKept", "a\tb", 0, 20, {"a\tb"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace loamgraft
