// The command line's UTF-16 texts as UTF-8, and invalid ones.

#include "Utf16.h"

#include <gtest/gtest.h>

using namespace runner;

TEST(RunnerUtf16, ConvertsValidTextsWholeAndInvalidOnesToNothing)
{
    const struct {
        std::u16string utf16;
        std::string utf8;
    } cases[] = {
        {u"", ""},
        {u"--connect", "--connect"},
        {u"Gr\u00fc\u00dfe \u20ac",
            "Gr\xc3\xbc\xc3\x9f"
            "e \xe2\x82\xac"},
        {u"\U0001F600", "\xf0\x9f\x98\x80"},
        {u"a\xD800", ""}, // a high surrogate at the end
        {std::u16string {u'a', char16_t(0xD800), u'b'}, ""}, // a high surrogate alone
        {std::u16string {char16_t(0xDC00), u'b'}, ""}, // a low surrogate first
        {std::u16string {char16_t(0xDBFF), char16_t(0xDFFF)}, "\xf4\x8f\xbf\xbf"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(utf8FromUtf16(std::u16string_view(c.utf16)), c.utf8);
        if (!c.utf8.empty() || c.utf16.empty()) {
            EXPECT_EQ(utf16FromUtf8(c.utf8), c.utf16);
        }
    }
    EXPECT_EQ(utf8FromUtf16(static_cast<const char16_t *>(nullptr)), "");
    EXPECT_EQ(utf8FromUtf16(u"ab\0cd"), "ab");
}

TEST(RunnerUtf16, InvalidUtf8GivesNothing)
{
    for (const char *invalid : {"\xc3", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "a\xffz"})
        EXPECT_EQ(utf16FromUtf8(invalid), u"") << invalid;
}
