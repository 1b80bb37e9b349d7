#include <gtest/gtest.h>

#include <string>

#include "errors.h"
#include "row_format.h"

namespace {

using kgh::WayCounts;

const std::array<int32_t, 12> kStartingValues{1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000};

TEST(RowFormat, WritesUsedSlotsFromOneToTwelve)
{
    struct Row {
        std::string expected;
        int32_t n;
        WayCounts counts;
        std::array<int32_t, 12> values;
    };
    const std::array<int32_t, 12> ones{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const Row table[] = {
        {"1: 5x1 ", 1, {5}, kStartingValues},
        {"2: 3x1 1x2 ", 2, {3, 1}, kStartingValues},
        {"1: ", 1, {}, kStartingValues},
        {"1: -1x1 ", 1, {-1}, kStartingValues},
        {"12: 1x1", 12, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, ones},
        {"7: 2x5 1x5000", 7, {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1}, kStartingValues},
        {"100000: 1x100000000 -3x-7 ", 100000, {1, -3}, {100000000, -7}},
        {"-2147483648: 2147483647x-2147483648 ", -2147483648, {2147483647}, {-2147483648}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.expected);
        EXPECT_EQ(kgh::formatRow(row.n, row.counts, row.values), row.expected);
    }
}

TEST(ErrorDisplay, AppendsAPeriodAfterCharactersAboveIt)
{
    const std::pair<std::string, std::string> table[] = {
        {"Division by zero", "Division by zero."},
        {"Integer overflow", "Integer overflow."},
        {"'' is not a valid integer value", "'' is not a valid integer value."},
        {"", ""},
        {"Done.", "Done."},
        {"Stop!", "Stop!"},
        {"(see above)", "(see above)"},
        {"ends in blank ", "ends in blank "},
        {"ends in slash/", "ends in slash/."},
        {"ends in digit 7", "ends in digit 7."},
        {"ends in comma,", "ends in comma,"},
        {"ends in dash-", "ends in dash-"},
        {"m\xC3\xB6glich \xC3\xBC", "m\xC3\xB6glich \xC3\xBC."},
    };
    for (const auto &[message, shown] : table) {
        SCOPED_TRACE(message);
        EXPECT_EQ(kgh::errorDisplayText(message), shown);
    }
}

TEST(ErrorDisplay, KeepsAMessageWholePastANulInTheText)
{
    using namespace std::string_literals;
    const auto failure = std::make_exception_ptr(kgh::ConversionError("1\0x"s));
    EXPECT_EQ(kgh::messageOf(failure), "'1\0x' is not a valid integer value"s);
}

} // namespace
