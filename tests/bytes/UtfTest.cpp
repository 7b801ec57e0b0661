#include "platform/bytes/Utf.h"
#include "platform/bytes/AnsiText.h"

#include <gtest/gtest.h>

#include <string>

namespace loamgraft {
namespace {

// Text both forms can hold: each converts into the other and back unchanged.
struct WellFormed {
    const char* what;
    std::string utf8;
    std::u16string utf16;
    std::u32string codePoints;
};

const WellFormed kWellFormed[] = {
    {"nothing", "", u"", U""},
    {"ASCII", "track.MVAproject", u"track.MVAproject", U"track.MVAproject"},
    {"two-byte letters", "H\xC3\xBCgel \xC3\x9F", u"H\u00FCgel \u00DF", U"H\u00FCgel \u00DF"},
    {"three-byte letters", "\xE2\x82\xAC \xE5\xB1\xB1", u"\u20AC \u5C71", U"\u20AC \u5C71"},
    {"the last three-byte letter", "\xEF\xBF\xBF", u"\uFFFF", U"\uFFFF"},
    {"four-byte letters, a surrogate pair each", "\xF0\x9F\x8F\x81\xF4\x8F\xBF\xBF", u"\U0001F3C1\U0010FFFF",
     U"\U0001F3C1\U0010FFFF"},
    {"a zero byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::u32string(U"a\0b", 3)},
};

TEST(Utf, WellFormedTextConvertsBothWays)
{
    for (const WellFormed& c : kWellFormed) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf16OfUtf8(c.utf8), c.utf16);
        EXPECT_EQ(Utf8OfUtf16(c.utf16), c.utf8);
        EXPECT_EQ(CodePointsOfUtf8(c.utf8), c.codePoints);
        EXPECT_EQ(Utf16ForShowing(c.utf8), c.utf16);
    }
}

// Bytes that are not UTF-8 are refused, never repaired; shown to a person, each piece that is
// not well formed is one U+FFFD and the letters around it stay.
struct NotUtf8 {
    const char* what;
    std::string bytes;
    std::u16string shown;
};

const NotUtf8 kNotUtf8[] = {
    {"a windows-1252 letter", "H\xFCgel", u"H\uFFFDgel"},
    {"a stray continuation byte", "a\x80z", u"a\uFFFDz"},
    {"a lead byte no sequence starts with", "a\xFFz", u"a\uFFFDz"},
    {"a sequence cut off by the end", "a\xE2\x82", u"a\uFFFD"},
    {"a sequence cut off by a letter", "\xE2\x82z", u"\uFFFDz"},
    {"an overlong slash", "\xC0\xAF", u"\uFFFD"},
    {"an overlong three-byte form", "\xE0\x80\xAF", u"\uFFFD"},
    {"an encoded lone surrogate", "a\xED\xA0\x80z", u"a\uFFFDz"},
    {"an encoded surrogate pair", "\xED\xA0\xBD\xED\xBF\x81", u"\uFFFD\uFFFD"},
    {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
};

TEST(Utf, BytesThatAreNotUtf8AreRefused)
{
    for (const NotUtf8& c : kNotUtf8) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf16OfUtf8(c.bytes), std::nullopt);
        EXPECT_EQ(CodePointsOfUtf8(c.bytes), std::nullopt);
        EXPECT_EQ(Utf16ForShowing(c.bytes), c.shown);
    }
}

// A surrogate without its partner, as Windows allows in file names, has no UTF-8 form.
TEST(Utf, ALoneSurrogateIsRefused)
{
    const struct {
        const char* what;
        std::u16string text;
    } cases[] = {
        {"a high surrogate at the end", u"track\xD83C"},
        {"a high surrogate before a letter", u"\xD83Cz.tga"},
        {"a low surrogate alone", u"a\xDF41.tga"},
        {"a pair in the wrong order", u"\xDF41\xD83C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Utf8OfUtf16(c.text), std::nullopt);
    }
}

}  // namespace
}  // namespace loamgraft

namespace loamgraft {
namespace {

// A name from the system shown in the program's 8-bit texts: letters of the code page carried
// over, others as "?", and text that is not UTF-8 (already 8-bit) left as it is.
TEST(AnsiText, Utf8TextBecomesWindows1252)
{
    const struct {
        const char* what;
        std::string utf8;
        std::string ansi;
    } cases[] = {
        {"ASCII", "track.MVAproject", "track.MVAproject"},
        {"Latin-1 letters", "H\xC3\xBCgel \xC3\x9F", "H\xFCgel \xDF"},
        {"the euro sign, in the upper controls", "\xE2\x82\xAC 5", "\x80 5"},
        {"letters the code page lacks", "\xE5\xB1\xB1 \xF0\x9F\x8F\x81", "? ?"},
        {"not UTF-8: already 8-bit", "H\xFCgel", "H\xFCgel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Windows1252OfUtf8(c.utf8), c.ansi);
    }
}

}  // namespace
}  // namespace loamgraft
