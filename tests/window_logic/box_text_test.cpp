// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "box_text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// One unit per character, "W" three: a font where characters differ in width.
int units(std::string_view utf8)
{
    int width = 0;
    for (unsigned char c : utf8) {
        if ((c & 0xC0) != 0x80)
            width += c == 'W' ? 3 : 1;
    }
    return width;
}

struct Case {
    const char *name;
    std::string text;
    int maxWidth;
    std::string fitted;
};

std::string digits(size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += static_cast<char>('0' + (i + 1) % 10);
    return out;
}

const std::string kLongNumber = digits(30000);
const std::string kEllipsis = "\xE2\x80\xA6";

class FitBoxText : public testing::TestWithParam<Case> {};

TEST_P(FitBoxText, KeepsWhatFitsAroundAnEllipsis)
{
    const Case &c = GetParam();
    const std::string fitted = kgh::fitBoxText(c.text, c.maxWidth, units);
    EXPECT_EQ(fitted, c.fitted);
    // Whatever was cut, every line fits now (unless not even "…" does).
    size_t begin = 0;
    while (begin <= fitted.size() && c.maxWidth >= 1) {
        const size_t end = std::min(fitted.find_first_of("\r\n", begin), fitted.size());
        EXPECT_LE(units(std::string_view(fitted).substr(begin, end - begin)), c.maxWidth);
        begin = end + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FitBoxText,
    testing::Values(
        // As wide as allowed or less: not a byte changes, line breaks of either kind included.
        Case{"ShortMessage", "'abc' is not a valid integer value.", 40, "'abc' is not a valid integer value."},
        Case{"ExactlyAsWide", "0123456789", 10, "0123456789"}, Case{"Empty", "", 10, ""},
        Case{"InfoText", "Kleingeldhof 1.0\rWeb: x\rE-Mail: y", 16, "Kleingeldhof 1.0\rWeb: x\rE-Mail: y"},
        Case{"CarriageReturnLineFeed", "abc\r\ndef\n", 3, "abc\r\ndef\n"},
        // One too wide: one character goes, and one more for the "…".
        Case{"OneTooWide", "01234567890", 10, "01234" + kEllipsis + "7890"},
        // Beginning and end kept, the beginning with the odd character.
        Case{"LongNumberQuoted", "'" + kLongNumber + "' is not a valid integer value.", 69,
             "'123456789012345678901234567890123" + kEllipsis + "890' is not a valid integer value."},
        // Only the line that is too wide changes.
        Case{"OneLineOfThree", "short\r0123456789abcdef\rshort", 9, "short\r0123" + kEllipsis + "cdef\rshort"},
        // Wide characters count as wide: fewer of them are kept.
        Case{"WideCharacters", "WWWWWWWWWW", 10, "WW" + kEllipsis + "W"},
        // Umlauts are cut whole, never between their two bytes.
        Case{"Umlauts", "\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC\xC3\xBC", 4,
             "\xC3\xBC\xC3\xBC" + kEllipsis + "\xC3\xBC"},
        // Too narrow for any character: the "…" alone, or for nothing at all the same.
        Case{"OnlyTheEllipsisFits", "0123", 1, kEllipsis}, Case{"NothingFits", "0123", 0, kEllipsis}),
    [](const testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
