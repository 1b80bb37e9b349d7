// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Whatever the fields hold, a run must not crash, must show what the plain enumerator shows,
// and must name the amount's text in a clear error when it is not a number.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "error_display.h"
#include "fake_window.h"
#include "run_control.h"
#include "window_fixtures.h"

namespace {

// What one run showed, the error display's text last.
std::vector<std::string> runWith(const std::array<std::string, 13> &fields, bool listing, kgh::Enumerator enumerator)
{
    kgh::testing::FakeWindow window;
    window.fields = fields;
    window.checked = listing;
    window.eventsDueAtEventPoints = true;
    kgh::WindowState state;
    state.ListMode = listing;
    try {
        kgh::Button1Click(window, state, kgh::RunSettings{enumerator});
    } catch (...) {
        // The error joins the same list as the other effects, so comparing two lists also compares
        // how the runs ended.
        window.shown.push_back("error " + kgh::errorDisplayText(std::current_exception()));
    }
    return window.shown;
}

std::array<std::string, 13> sameText(const std::string &values, const std::string &amount)
{
    // Index 12 is the amount, so it is written after the fill, which covers all 13 elements and
    // would otherwise replace it.
    std::array<std::string, 13> fields;
    fields.fill(values);
    fields[12] = amount;
    return fields;
}

// The entry runWith adds for an amount that cannot be read: its own prefix, then the display text,
// which ends in a full stop that messageOf alone does not give.
std::string conversionError(const std::string &text)
{
    return "error '" + text + "' is not a valid integer value.";
}

// The last effect of a run: its error, or the number of ways in EA.
std::string outcome(const std::vector<std::string> &shown)
{
    // Calling back on an empty vector is undefined, so a run that showed nothing yields a
    // placeholder that equals no expected outcome.
    return shown.empty() ? std::string("(nothing)") : shown.back();
}

// Puts each text into all 13 fields, with and without listing. The plain run is held to the
// expected last effect, and the fast run must then show the same list, entry by entry. A readable
// text gives 12 ways: the amount equals each of the twelve values, so one piece from any single
// slot pays it.
TEST(FieldTexts, EveryFieldFilledWithTheSameText)
{
    const std::string nines(100000, '9');
    const std::string blanks(100000, ' ');
    const std::string zeros(100000, '0');
    std::string umlauts;
    // Each character takes two bytes, so 50000 of them make 100000 bytes, the length of the other
    // long texts.
    for (int i = 0; i < 50000; ++i)
        umlauts += "\xC3\xBC";
    struct Case {
        std::string text;
        std::string expected; // the last effect when the amount field holds the same text
    };
    const Case table[] = {
        {nines, conversionError(nines)},
        {blanks + "7", "EA 12"}, // leading blanks are skipped, however many
        {zeros + "5", "EA 12"},  // and so are leading zeros
        {blanks, conversionError(blanks)},
        {umlauts, conversionError(umlauts)},
        {"\t5", conversionError("\t5")},
        {"5\r", conversionError("5\r")},
        {"1\n2", conversionError("1\n2")},
        {"12\r\n34\r\n", conversionError("12\r\n34\r\n")},
        {"\x1B[2J5", conversionError("\x1B[2J5")},
        {"\x7F", conversionError("\x7F")},
        {"\xEF\xBC\x95", conversionError("\xEF\xBC\x95")}, // a full-width 5
        {"\xD9\xA5", conversionError("\xD9\xA5")},         // an Arabic-Indic 5
        {"\xE2\x88\x92"
         "5",
         conversionError("\xE2\x88\x92"
                         "5")}, // a minus sign, not a hyphen
        {"M\xC3\xBCnze", conversionError("M\xC3\xBCnze")},
        {"\xFF\xFE", conversionError("\xFF\xFE")}, // not UTF-8 at all
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 40) + "... (" + std::to_string(c.text.size()) + " bytes)"
                                        : c.text);
        for (const bool listing : {false, true}) {
            const auto plain = runWith(sameText(c.text, c.text), listing, kgh::Enumerator::Plain);
            EXPECT_EQ(outcome(plain), c.expected);
            EXPECT_EQ(runWith(sameText(c.text, c.text), listing, kgh::Enumerator::Fast), plain);

            // In the remaining rows the run above ends in the amount's error, so they run again
            // with readable amounts that leave only the values unreadable.
            if (c.expected.starts_with("EA"))
                continue;
            // Values that cannot be read are 100000000, which the amount can use.
            for (const std::string amount : {"5", "100000000", "200000000"}) {
                // The amount 5 is too small for a value of 100000000, the next takes exactly one
                // and 200000000 takes two.
                const auto fields = sameText(c.text, amount);
                EXPECT_EQ(runWith(fields, listing, kgh::Enumerator::Fast),
                          runWith(fields, listing, kgh::Enumerator::Plain));
            }
        }
    }
}

TEST(FieldTexts, AmountsAtTheLimits)
{
    std::array<std::string, 12> starting;
    std::copy_n(kgh::testing::startingFields().begin(), starting.size(), starting.begin());
    auto fieldsOf = [](std::array<std::string, 12> values, const std::string &amount) {
        std::array<std::string, 13> fields;
        std::copy(values.begin(), values.end(), fields.begin());
        fields[12] = amount;
        return fields;
    };
    auto allValues = [](const std::string &value) {
        std::array<std::string, 12> values;
        values.fill(value);
        return values;
    };
    // Slots count from 1, so slot 12 is index 11. The array is taken by value, which leaves
    // starting unchanged for the rows that follow.
    auto withSlot = [](std::array<std::string, 12> values, int slot, const std::string &value) {
        values[static_cast<size_t>(slot - 1)] = value;
        return values;
    };
    struct Case {
        std::string name;
        std::array<std::string, 13> fields;
        std::string expected;
    };
    // With twelve values of 100000000, the amount 200000000 has 12 ways that use one slot twice
    // and 66 that use two slots, 78 in all. For -1, dividing by a larger value truncates to 0 and
    // the loop still runs once, but dividing by 1 gives -1 and it does not run, hence no way.
    // Dividing -2147483648 by -1 would give 2147483648, one more than 32 signed bits hold.
    const Case table[] = {
        {"1", fieldsOf(starting, "1"), "EA 1"},
        {"-1", fieldsOf(starting, "-1"), "EA 1"},
        {"-1 with every value 1", fieldsOf(allValues("1"), "-1"), "EA 0"},
        {"100000000 with every value unreadable", fieldsOf(allValues("x"), "100000000"), "EA 12"},
        {"200000000 with every value unreadable", fieldsOf(allValues("x"), "200000000"), "EA 78"},
        {"100000000 with 1 and 99999999", fieldsOf(withSlot(allValues("99999999"), 1, "1"), "100000000"), ""},
        {"2147483647 with every value 2147483647", fieldsOf(allValues("2147483647"), "2147483647"), "EA 12"},
        {"2147483647 with 1 and 10^9", fieldsOf(withSlot(allValues("1000000000"), 1, "1"), "2147483647"), ""},
        {"$7FFFFFFF with $FFFFFFFF", fieldsOf(withSlot(allValues("1000000000"), 1, "$FFFFFFFF"), "$7FFFFFFF"), ""},
        {"-2147483648 with every value -2^30", fieldsOf(allValues("-1073741824"), "-2147483648"), ""},
        {"-2147483648 with every value $80000000", fieldsOf(allValues("$80000000"), "-2147483648"), ""},
        {"-2147483648 with slot 12 -1", fieldsOf(withSlot(starting, 12, "-1"), "-2147483648"),
         "error Integer overflow."},
        {"-2147483648 with slot 1 -1", fieldsOf(withSlot(allValues("$80000000"), 1, "-1"), "-2147483648"), ""},
        {"2147483648", fieldsOf(starting, "2147483648"), conversionError("2147483648")},
        {"-2147483649", fieldsOf(starting, "-2147483649"), conversionError("-2147483649")},
        {"$100000000", fieldsOf(starting, "$100000000"), conversionError("$100000000")},
        {"2147483647 with slot 1 0", fieldsOf(withSlot(allValues("1000000000"), 1, "0"), "2147483647"),
         "error Division by zero."},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        for (const bool listing : {false, true}) {
            const auto plain = runWith(c.fields, listing, kgh::Enumerator::Plain);
            // A row without an expected outcome asserts nothing about the plain run itself; it
            // still requires both enumerators to show the same list.
            if (!c.expected.empty()) {
                EXPECT_EQ(outcome(plain), c.expected);
            }
            EXPECT_EQ(runWith(c.fields, listing, kgh::Enumerator::Fast), plain);
        }
    }
}

} // namespace
