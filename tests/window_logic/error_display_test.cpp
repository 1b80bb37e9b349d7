// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <exception>
#include <new>
#include <string>
#include <utility>

#include "error_display.h"
#include "errors.h"

namespace {

// The last byte decides: a period is added only when it ranks above '.' in the character set. So
// '/', digits and letters get one, while a blank, '!', ')', ',' and '-' rank below it and stay as
// they are, as does '.' itself. Empty text stays empty. The closing umlaut ends in byte 0xBC,
// which must be compared unsigned: as a negative char it would rank below '.'.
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

// What a handler let escape is shown under the same rule.
TEST(ErrorDisplay, ShowsWhatAHandlerLetEscape)
{
    EXPECT_EQ(kgh::errorDisplayText(std::make_exception_ptr(kgh::ConversionError("x"))),
              "'x' is not a valid integer value.");
    // what() of bad_alloc differs between standard libraries, so the text expected here is a fixed
    // one.
    EXPECT_EQ(kgh::errorDisplayText(std::make_exception_ptr(std::bad_alloc())), "Out of memory.");
}

} // namespace
