// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "errors.h"
#include "int_conversion.h"

namespace {

struct Conversion {
    std::string text;
    std::optional<int32_t> value; // nothing: a conversion error
};

TEST(IntConversion, ReadsTheFieldSyntax)
{
    // Leading spaces are skipped, but a tab or a trailing space is an error. A sign goes only with
    // decimal digits. $, x and 0x start hex, while a leading 0 alone does not mean octal, so 010
    // is 10. Hex is read as a 32-bit pattern: $FFFFFFFF is -1, and $100000000 needs a 33rd bit and
    // fails.
    const Conversion table[] = {
        {"0", 0},
        {"7", 7},
        {" 7", 7},
        {"   -12", -12},
        {"+25", 25},
        {"-0", 0},
        {"010", 10},
        {"0000000000000000002147483647", 2147483647},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648},
        {"$FFFFFFFF", -1},
        {"$80000000", -2147483648},
        {"$7fffffff", 2147483647},
        {"0X10", 16},
        {"0x10", 16},
        {"x1F", 31},
        {"X1f", 31},
        {"$000000000000FFFFFFFF", -1},
        {"0x0", 0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"7 ", std::nullopt},
        {"\t7", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"$100000000", std::nullopt},
        {"-0x10", std::nullopt},
        {"+$10", std::nullopt},
        {"0x", std::nullopt},
        {"$", std::nullopt},
        {"+", std::nullopt},
        {"-", std::nullopt},
        {"1e3", std::nullopt},
        {"12a", std::nullopt},
        {"$1G", std::nullopt},
        {"0b101", std::nullopt},
        {"\xC2\xA0"
         "5",
         std::nullopt},
        {"5\n", std::nullopt},
        {"--5", std::nullopt},
    };
    for (const auto &row : table) {
        SCOPED_TRACE("text: '" + row.text + "'");
        EXPECT_EQ(kgh::tryStrToInt(row.text), row.value);
    }
}

TEST(IntConversion, ErrorNamesTheWholeTextAsRead)
{
    const std::string table[] = {"abc", "", "  7 ", "2147483648"};
    for (const auto &text : table) {
        SCOPED_TRACE("text: '" + text + "'");
        try {
            // The text "  7 " fails for its trailing blank, yet the message must show the leading
            // ones too, so nothing may be trimmed before it is reported.
            kgh::StrToInt(text);
            ADD_FAILURE() << "no error";
        } catch (const kgh::ConversionError &e) {
            EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
        }
    }
}

TEST(IntConversion, EveryValueSurvivesItsDecimalAndHexText)
{
    // The step of 196612 makes this a sample of 21845 values. The counter has 64 bits because the
    // last step goes past 2147483647, which would overflow an int32_t.
    for (int64_t v = -2147483648LL; v <= 2147483647LL; v += 65537 * 3 + 1) {
        const auto value = static_cast<int32_t>(v);
        char hex[16];
        // Negative values print as their 32-bit pattern, -1 as $FFFFFFFF, and tryStrToInt must
        // bring the sign back. The longest text is 9 characters and a NUL, which fits the buffer.
        std::snprintf(hex, sizeof hex, "$%X", static_cast<unsigned>(value));
        ASSERT_EQ(kgh::tryStrToInt(std::to_string(value)), value);
        ASSERT_EQ(kgh::tryStrToInt(hex), value) << hex;
    }
}

} // namespace
