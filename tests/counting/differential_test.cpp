// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "script_runner.h"

namespace {

using kgh::testing::runScript;

std::string commandText(std::string_view command, std::string_view text)
{
    std::string line(command);
    line += ' ';
    line += text;
    return line;
}

std::string commandLine(std::string_view command, std::string_view text)
{
    return commandText(command, text) + '\n';
}

std::string field(int slot)
{
    std::string name = std::to_string(slot);
    name.insert(name.begin(), 'E');
    return name;
}

std::string waitFor(int events)
{
    std::string prefix = std::to_string(events);
    prefix.insert(prefix.begin(), '@');
    return prefix;
}

// Random scripts that stay small enough for the reference to visit every way: small amounts
// against mixed values, or many ways through the first two slots only, with events of every
// kind at random event points.
class ScriptGenerator {
public:
    // Scripts of every kind, or only one of two kinds: values of both signs with millions of
    // ways, or values so large next to the amount that the ways are few.
    enum class Kind { Any, MixedSigns, LargeValues };
    explicit ScriptGenerator(uint64_t seed, Kind kind = Kind::Any)
        : random_(seed), mixedSigns_(kind == Kind::MixedSigns), largeValues_(kind == Kind::LargeValues)
    {
    }

    std::string script()
    {
        std::string text;
        const bool manyWays = mixedSigns_ || chance(10);
        const bool sparseWays = !manyWays && chance(10);
        if (mixedSigns_) {
            text += mixedSignsValues();
        } else if (largeValues_) {
            text += largeValues();
        } else if (sparseWays) {
            // Few of the many children of slot 2 hold a way: the search for the child that
            // holds a progress point gallops and bisects over long runs of them.
            text += commandLine("E1", std::to_string(between(2, 4)));
            text += commandLine("E2", std::to_string(between(1, 3)));
            text += commandLine("E3", std::to_string(between(1, 3)));
            for (int slot = 4; slot <= 12; ++slot)
                text += commandLine(field(slot), pick({"x", "100000000", "1999999999"}));
            text += commandLine("EB", std::to_string(between(2000, 4000)));
        } else if (manyWays) {
            text += commandLine("E1", "1");
            text += commandLine("E2", pick({"1", "$1", "2"}));
            for (int slot = 3; slot <= 12; ++slot)
                text += commandLine(field(slot), pick({"", "x", "100000000", "1999999999", "-2000000000"}));
            text += commandLine("EB", std::to_string(between(900000, 2200000)));
        } else {
            for (int slot = 1; slot <= 12; ++slot)
                if (chance(70))
                    text += commandLine(field(slot), valueText());
            text += commandLine("EB", amountText());
        }
        if (chance(35))
            text += "check\n";
        const int runs = between(1, 2);
        for (int run = 0; run < runs; ++run) {
            const int events = between(0, 4);
            for (int e = 0; e < events; ++e)
                text += commandLine(waitFor(between(1, manyWays ? 8 : 40)), eventCommand(manyWays));
            text += "ok\n";
            if (chance(30))
                text += commandLine("EB", amountText());
        }
        return text + "dump\n";
    }

private:
    // Slots 1 and 2 give a way for every remainder that reaches them; above them values of
    // the amount's sign large enough to be used a few times each, and bars (values of the
    // other sign) from a quarter of the amount to beyond it, so that bars end some
    // remainders and pass others, below and above the values that walk.
    // Values from an eighth of the amount up, which leave few ways (or, through small values
    // in slots 1 and 2, millions, so that progress points fall among them): the amount is
    // beyond the tables, and the sums are met in the middle.
    std::string largeValues()
    {
        const int amount = between(1000000, 1500000);
        std::string text = commandLine("EB", std::to_string(amount));
        if (chance(40)) {
            text += commandLine("E1", "1");
            text += commandLine("E2", std::to_string(between(1, 2)));
            for (int slot = 3; slot <= 12; ++slot)
                text += commandLine(field(slot), std::to_string(between(amount / 2, amount)));
            return text;
        }
        for (int slot = 1; slot <= 12; ++slot)
            text += commandLine(field(slot), std::to_string(between(amount / 8, amount / 2)));
        return text;
    }

    std::string mixedSignsValues()
    {
        const int amount = between(1100000, 1700000) * (chance(50) ? 1 : -1);
        const int sign = amount < 0 ? -1 : 1;
        std::string text = commandLine("E1", std::to_string(sign * (chance(80) ? 1 : -1)));
        text += commandLine("E2", std::to_string(sign * between(1, 2)));
        int walking = 0;
        for (int slot = 3; slot <= 12; ++slot) {
            const int kind = between(1, 100);
            if (kind <= 35)
                text += commandLine(field(slot),
                                    std::to_string(-sign * between(std::abs(amount) / 4, std::abs(amount) * 3 / 2)));
            else if (kind <= 60 && walking < 4) {
                ++walking;
                text += commandLine(field(slot),
                                    std::to_string(sign * between(std::abs(amount) / 5, std::abs(amount))));
            } else
                text += commandLine(field(slot), pick({"x", "-2147483648", "2147483647"}));
        }
        return text + commandLine("EB", std::to_string(amount));
    }

    bool chance(int percent) { return between(1, 100) <= percent; }
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string pick(std::initializer_list<const char *> texts)
    {
        return *(texts.begin() + between(0, static_cast<int>(texts.size()) - 1));
    }

    std::string valueText()
    {
        const int kind = between(1, 100);
        if (kind <= 35)
            return std::to_string(between(1, 12));
        if (kind <= 40)
            return std::to_string(1 << between(4, 9)); // high powers of two
        if (kind <= 60)
            return std::to_string(between(13, 300));
        if (kind <= 67)
            return pick({"", "abc", "7 ", "\t3", "--1"});
        if (kind <= 75) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%s%X", pick({"$", "0x", "x", "0X"}).c_str(), between(1, 40));
            return hex;
        }
        if (kind <= 80)
            return "0";
        if (kind <= 90)
            return std::to_string(-between(1, 12));
        if (kind <= 95)
            return std::to_string(between(1000000, 2147483647));
        return pick({"100000000", "-2147483648", "$FFFFFFFF", " 5"});
    }

    std::string amountText()
    {
        const int kind = between(1, 100);
        if (kind <= 60)
            return std::to_string(between(0, 60));
        if (kind <= 80)
            return std::to_string(-between(1, 40));
        if (kind <= 92)
            return std::to_string(between(61, 150));
        return pick({"-2147483648", "2147483647", "100000000", "-100000000", "abc", ""});
    }

    std::string eventCommand(bool manyWays)
    {
        switch (between(1, 7)) {
        case 1:
            return "esc";
        case 2:
            return "check";
        case 3:
            return "info";
        case 4:
            return chance(30) ? "close" : "dump";
        case 5:
            return commandText(field(between(1, 12)), valueText());
        case 6:
            return commandText("EB", manyWays ? std::to_string(between(0, 1100000)) : amountText());
        default:
            return "ok";
        }
    }

    std::mt19937_64 random_;
    bool mixedSigns_;
    bool largeValues_;
};

// Runs random scripts through the reference and the fast enumerator (with the counts it
// chooses, and with every count from the series) and compares what they print after
// `normalise`. Scripts that would take the reference too long are skipped.
void compareOnRandomScripts(uint64_t seed, int64_t gateMs,
                            std::vector<std::string> (*normalise)(std::vector<std::string>),
                            ScriptGenerator::Kind kind = ScriptGenerator::Kind::Any)
{
    constexpr int kCases = 250;
    constexpr uint64_t kSteps = 12'000'000;
    ScriptGenerator generator(seed, kind);
    int compared = 0;
    for (int i = 0; i < kCases; ++i) {
        const std::string script = generator.script();

        uint64_t plainSteps = kSteps;
        kgh::headless::Options plain;
        plain.gateMs = gateMs;
        plain.run = {kgh::Enumerator::Plain, &plainSteps};
        const auto expected = normalise(runScript(script, plain));
        if (plainSteps == 0)
            continue; // more work than the reference may take

        // Looking at the clock at every step of work, the run lets events through at progress
        // points ahead of it wherever it knows it will reach them: in the middle of counting
        // subtrees, where it must walk to the point when the events change the values or the
        // listing.
        const struct {
            const char *name;
            bool seriesOnly;
            int64_t stepsPerCheck;
        } variants[] = {{"counts as chosen", false, 0}, {"series only", true, 0}, {"points ahead", false, 1}};
        for (const auto &variant : variants) {
            uint64_t fastSteps = kSteps;
            kgh::headless::Options fast;
            fast.gateMs = gateMs;
            fast.run = {kgh::Enumerator::Fast, &fastSteps, variant.seriesOnly, variant.stepsPerCheck};
            ASSERT_EQ(normalise(runScript(script, fast)), expected) << variant.name << ", script:\n" << script;
        }
        ++compared;
    }
    // The generator is meant to stay within the reference's reach.
    EXPECT_GT(compared, kCases * 8 / 10);
}

bool isProgressFigure(const std::string &line)
{
    return line.size() > 9 && line.starts_with("EA ") && line.ends_with("000000") &&
           line.find_first_not_of("0123456789", 3) == std::string::npos;
}

std::vector<std::string> asPrinted(std::vector<std::string> lines)
{
    return lines;
}

// Progress points that let no events through only set the figure, and the next one
// overwrites it: of a run of such figures only the last can be seen.
std::vector<std::string> lastOfEachRunOfFigures(std::vector<std::string> lines)
{
    std::vector<std::string> seen;
    for (size_t i = 0; i < lines.size(); ++i)
        if (!(isProgressFigure(lines[i]) && i + 1 < lines.size() && lines[i + 1].starts_with("EA ")))
            seen.push_back(lines[i]);
    return seen;
}

// The fast run against a visit of every way on one script, for every mix given of the counts'
// sources and of the slices of work between looks at the clock (points ahead known from the
// least sums alone where asked).
void expectFastAsPlain(const std::string &script, std::initializer_list<bool> seriesOnlyCases,
                       std::initializer_list<int64_t> stepsPerCheckCases, bool leastSumsOnly = false)
{
    const auto expected = kgh::testing::runScriptPlain(script);
    for (const bool seriesOnly : seriesOnlyCases) {
        for (const int64_t stepsPerCheck : stepsPerCheckCases) {
            kgh::headless::Options fast;
            fast.run.seriesOnly = seriesOnly;
            fast.run.stepsPerCheck = stepsPerCheck;
            fast.run.leastSumsOnly = leastSumsOnly;
            EXPECT_EQ(runScript(script, fast), expected)
                << (seriesOnly ? "series only" : "counts as chosen") << ", steps per check: " << stepsPerCheck;
        }
    }
}

TEST(FastAgainstPlain, EveryEventPointHandled)
{
    compareOnRandomScripts(20261214, 0, asPrinted);
}

TEST(FastAgainstPlain, OnlyTheFirstEventPointOfARunHandled)
{
    compareOnRandomScripts(1412, 3'600'000, lastOfEachRunOfFigures);
}

// Values of both signs: bars that end or pass the remainders above and below the values that
// walk them, with listing switched, cancel requests and nested runs at the progress points.
TEST(FastAgainstPlain, MixedSignsWithEveryEventPointHandled)
{
    compareOnRandomScripts(16, 0, asPrinted, ScriptGenerator::Kind::MixedSigns);
}

// Values so large that the ways are few: the sums met in the middle count them, and while
// listing they tell which children hold no way.
TEST(FastAgainstPlain, LargeValuesWithEveryEventPointHandled)
{
    compareOnRandomScripts(18, 0, asPrinted, ScriptGenerator::Kind::LargeValues);
}

// Scripts the fuzzer found where the counts were wrong once: a negative value among positive
// ones (a bar) met by a negative remainder, and a negative value above a bar.
TEST(FastAgainstPlain, NegativeValuesAroundABar)
{
    const std::pair<const char *, const char *> table[] = {
        {"remainder below zero at the bar", "E1 -1\nE2 $7FFFFFFF\nE12 -3\nEB -1\nok\nE12 -1\nok\n"},
        {"negative value above the bar", "E1 -1\nE2 x\nE5 x\nE11 -1\nE12 -3\nEB -1\nok\n"},
    };
    for (const auto &[name, script] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(script, {false, true}, {0});
    }
}

// Events at progress points the run passes ahead of the enumeration (it knows it will reach
// them): what depends on where the point lies (values a nested run changed, listing switched
// on) sends the run to that exact point; a cancel request ends it there.
TEST(FastAgainstPlain, EventsAtPointsAheadOfTheEnumeration)
{
    // About 4.5 million ways through the first three slots: points 1 to 4.
    const std::string values = "E1 1\nE2 1\nE3 1\nE4 x\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\nEB 3000\n";
    const std::pair<const char *, std::string> table[] = {
        {"a nested run changes a value", "@3 E2 2\n@3 EB 5\n@3 ok\n@3 EB 3000\n"},
        {"a nested run changes the value of the slowest slot", "@2 E3 3\n@2 ok\n"},
        {"a failed nested run changes a value", "@2 E1 2\n@2 EB abc\n@2 ok\n@2 EB 3000\n"},
        {"listing switched on", "@3 check\n"},
        {"listing switched on and values changed", "@2 check\n@2 E2 3\n@2 ok\n"},
        {"cancelled", "@3 esc\n"},
        {"cancel request of a nested run", "@2 EB 2000\n@2 ok\n@4 esc\n"},
        {"information only", "@2 info\n@3 dump\n"},
    };
    for (const auto &[name, events] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(values + events + "ok\ndump\n", {false}, {0, 1});
    }
}

// The same with values of both signs, bars of 40 and 700 in slots 3 and 5 and the values that
// walk the remainder above them: the run walks to the point through levels whose children hold
// few ways each, where the search for the child that holds it asks counts far apart. Both sign
// patterns, counts as chosen and from the series only. With a bar of more than half the amount
// the whole count comes from one table over the remainders, and the levels are built only when
// the walk asks for them.
TEST(FastAgainstPlain, EventsAtPointsAheadWithBarsInLowSlots)
{
    const std::pair<const char *, std::string> patterns[] = {
        {"positive amount", "E1 1\nE2 1\nE3 -40\nE4 3\nE5 -700\nE6 5\nE7 11\nEB 2400\n"},
        {"reverse signs", "E1 -1\nE2 -1\nE3 40\nE4 -3\nE5 700\nE6 -5\nE7 -11\nEB -2400\n"},
        {"a bar of more than half the amount", "E1 1\nE2 1\nE3 -40\nE4 3\nE5 -1300\nE6 5\nE7 11\nEB 2400\n"},
        {"the same, reverse signs", "E1 -1\nE2 -1\nE3 40\nE4 -3\nE5 1300\nE6 -5\nE7 -11\nEB -2400\n"},
    };
    const std::pair<const char *, std::string> table[] = {
        {"listing switched on", "@3 check\n"},
        {"a nested run changes a value above the bars", "@2 E7 13\n@2 ok\n"},
        {"a nested run changes a bar", "@4 E5 -600\n@4 ok\n"},
        {"listing switched on and values changed", "@2 check\n@2 E6 7\n@2 ok\n"},
        {"cancelled", "@5 esc\n"},
    };
    for (const auto &[pattern, values] : patterns) {
        for (const auto &[name, events] : table) {
            SCOPED_TRACE(std::string(pattern) + ": " + name);
            expectFastAsPlain(values + "E8 x\nE9 x\nE10 x\nE11 x\nE12 x\n" + events + "ok\ndump\n", {false, true},
                              {0, 1});
        }
    }
}

// A bar of more than half the amount: the whole count comes from one table, and the levels from
// the bar up are built once another count is asked. Looking at the clock in the middle of that
// build, the run asks whether the subtree ahead is answered at once; a cancel may throw out of
// it. (Found by the random scripts: the levels were asked for half built.)
TEST(FastAgainstPlain, LevelsAboveABarAskedWhileTheyAreBuilt)
{
    expectFastAsPlain("E1 x25\nE2 33\nE3 11\nE7 \nE8 9\nE9 -9\nE10 1\nE11 1\nEB -28\ncheck\n@14 check\nok\n"
                      "EB 146\n@39 info\n@33 esc\nok\ndump\n",
                      {false, true}, {0, 1});
}

// The same with the points ahead known only from the least sums of the smallest values by
// class (the bound that lets runs of values of a million and more show their first figures):
// a cancel request, listing switched on and a nested run that changes the values at points the
// run passes long before its count is done.
TEST(FastAgainstPlain, EventsAtPointsKnownFromLeastSums)
{
    const std::string values = "E1 2\nE2 101\nE3 103\nE4 107\nE5 109\nE6 113\nE7 127\nE8 131\nE9 137\nE10 139\n"
                               "E11 149\nE12 151\nEB 2500\n";
    const std::pair<const char *, std::string> table[] = {
        {"cancelled at the first point", "@1 esc\n"},
        {"cancelled later", "@1 info\n@2 dump\n@7 esc\n"},
        {"listing switched on at the first point", "@1 check\n"},
        {"listing switched on later", "@3 check\n"},
        {"a nested run changes a value, then a cancel", "@1 E12 150\n@1 EB 3\n@1 ok\n@1 EB 2500\n@3 esc\n"},
    };
    for (const auto &[name, events] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(values + events + "ok\ndump\n", {false}, {0, 1}, true);
    }
}

// Slot 1 at 1 and values near 10^5 at 2*10^6 (34.6 million ways): the counts of the walk to a
// point (listing switched on, a nested run that changed a value) are read from one table of every
// coefficient up to the amount, in 32-bit words, while the least sums let the points through.
TEST(FastAgainstPlain, EventsWhileEveryCoefficientIsWorkedOut)
{
    const std::string values = "E1 1\nE2 110411\nE3 98370\nE4 114306\nE5 101748\nE6 116056\nE7 112624\n"
                               "E8 117574\nE9 114244\nE10 111365\nE11 107368\nE12 90950\nEB 2000000\n";
    const std::pair<const char *, std::string> table[] = {
        {"listing switched on at the second point", "@3 check\n"},
        {"listing switched on at the fifth point", "@6 check\n"},

        {"a nested run changes a value, then a cancel", "@4 E12 90951\n@4 ok\n@5 esc\n"},
        {"cancelled at the fourth point", "@5 esc\n"},
    };
    for (const auto &[name, events] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(values + events + "ok\ndump\n", {false}, {0, 1}, true);
    }
}

// Values where each combination of the nine largest adds few ways with the three smallest: the
// points ahead are known from the thresholds of the three smallest (about 2 of the 40 million
// ways), while the counts are worked out. A cancel request there, or a nested run that changes
// the values, acts at the same point as in a visit of every way.
TEST(FastAgainstPlain, EventsAtPointsKnownFromThresholds)
{
    const std::string values = "E1 2\nE2 101\nE3 103\nE4 107\nE5 109\nE6 113\nE7 127\nE8 131\nE9 137\nE10 139\n"
                               "E11 149\nE12 151\nEB 2500\n";
    const std::pair<const char *, std::string> table[] = {
        {"cancelled at the first point", "@1 esc\n"},
        {"cancelled at the second point", "@1 info\n@2 esc\n"},
        {"a nested run changes a value, then a cancel", "@1 E12 150\n@1 EB 3\n@1 ok\n@1 EB 2500\n@3 esc\n"},
    };
    for (const auto &[name, events] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(values + events + "ok\ndump\n", {false}, {0, 1});
    }
}

// Positive values: the number of ways does not depend on the slots the values stand in.
TEST(FastAgainstPlain, SameValuesInAnyOrderSameCount)
{
    const struct {
        const char *name;
        std::vector<int> values;
        const char *amount;
        bool plainToo; // small enough for the reference
    } table[] = {
        {"starting values", {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000}, "700", true},
        {"small values, repeated", {3, 3, 7, 1, 12, 9, 4, 4, 11, 6, 2, 8}, "90", true},
        {"values near 10^5 (few ways)",
         {31019, 70023, 12345, 99991, 87654, 43210, 55555, 66666, 11111, 22222, 77777, 88888},
         "400000",
         false},
        {"six small among large", {1, 2, 3, 5011, 1009, 2003, 9001, 7001, 3001, 4, 5, 6}, "30011", false},
        // Too large for any block of the series: the whole count meets sums modulo a value.
        {"values in 10^7..10^8 at their sum",
         {41681838, 50708047, 23846710, 63158037, 74273970, 30800026, 22093050, 18927505, 12659816, 63900633, 83739467,
          48839355},
         "534628454",
         true},
        {"values in 10^7..10^8, one way",
         {41681838, 50708047, 23846710, 63158037, 74273970, 30800026, 22093050, 18927505, 12659816, 63900633, 83739467,
          48839355},
         "282152323",
         true},
    };
    std::mt19937 random(21);
    kgh::headless::Options gated; // events at the start only, not at each of ~10^13 points
    gated.gateMs = 3'600'000;
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        std::vector<std::vector<int>> orders{row.values, row.values, row.values, row.values};
        std::sort(orders[1].begin(), orders[1].end());
        std::sort(orders[2].rbegin(), orders[2].rend());
        std::shuffle(orders[3].begin(), orders[3].end(), random);
        std::string expected;
        for (const auto &order : orders) {
            std::vector<std::string> texts;
            for (const int v : order)
                texts.push_back(std::to_string(v));
            texts.emplace_back(row.amount);
            const std::string script = kgh::testing::fieldLines(texts) + "ok\n";
            const auto fast = kgh::testing::linesOf(runScript(script, gated), "EA");
            ASSERT_FALSE(fast.empty());
            if (expected.empty())
                expected = row.plainToo ? kgh::testing::linesOf(kgh::testing::runScriptPlain(script), "EA").back()
                                        : fast.back();
            EXPECT_EQ(fast.back(), expected) << script;
        }
    }
}

// Small values under large ones: the first child of each large value's level, down to the
// small values, holds millions of ways. A walk to a point enters such a subtree without its
// count, and during a long computation its first ways tell the points the run will reach (also
// after the row cap, where the run stands deep in the tree). Cancel requests, the check box, a
// nested run changing a large value, the row cap and a cancel after it.
TEST(FastAgainstPlain, EventsWhereTheFirstWaysOfASubtreeAreKnown)
{
    const std::string values = "E1 1\nE2 1\nE3 1\nE4 1009\nE5 2003\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\n"
                               "EB 3000\n";
    const std::pair<const char *, std::string> table[] = {
        {"cancelled at the second point", "@2 esc\n"},
        {"listing switched on at the second point", "@2 check\n"},
        {"listing switched on, a cancel after the row cap", "@2 check\n@10005 esc\n"},
        {"a nested run changes the largest value", "@3 E5 2011\n@3 EB 1000\n@3 ok\n@3 EB 3000\n"},
        {"listing switched on and a value changed", "@2 check\n@2 E4 1013\n@2 ok\n"},
    };
    for (const auto &[name, events] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(values + events + "ok\ndump\n", {false, true}, {0, 1});
    }
}

// Listing with large values in the lowest slots: nearly every node of slots 2 to 4 holds no
// way and is passed over unentered. Slot 1 of any sign, gcds that slot 3's value shares with
// slots 1 and 2 or not, the row cap, and a nested run that changes slot 2 between rows.
TEST(FastAgainstPlain, ListingPassesOverNodesWithoutWays)
{
    // Slots 4 and up unused unless a row sets slot 4.
    const std::string unused = "E4 x\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\n";
    const std::pair<const char *, std::string> table[] = {
        {"E1 997 E2 1009 E3 1013 E4 1019 EB 200000", "E1 997\nE2 1009\nE3 1013\nE4 1019\nEB 200000\n"},
        {"E1 6 E2 10 E3 14 E4 21 EB 3000", "E1 6\nE2 10\nE3 14\nE4 21\nEB 3000\n"},
        {"E1 2 E2 3 E3 5 E4 7 EB 399", "E1 2\nE2 3\nE3 5\nE4 7\nEB 399\n"},
        {"E1 997 E2 1009 E3 1013 E4 -1019 EB 200000", "E1 997\nE2 1009\nE3 1013\nE4 -1019\nEB 200000\n"},
        {"E1 997 E2 1009 E3 1013 EB 1000000", "E1 997\nE2 1009\nE3 1013\nEB 1000000\n"},
        {"E1 -997 E2 1009 E3 1013 EB 1000000", "E1 -997\nE2 1009\nE3 1013\nEB 1000000\n"},
        {"E1 -2147483648 E2 3 E3 5 EB 1000", "E1 -2147483648\nE2 3\nE3 5\nEB 1000\n"},
        {"E1 6 E2 10 E3 14 EB 30000 (row cap)", "E1 6\nE2 10\nE3 14\nEB 30000\n"},
        {"E1 6 E2 10 E3 15 EB 30000 (row cap)", "E1 6\nE2 10\nE3 15\nEB 30000\n"},
        {"E1 1000 E2 7 E3 1 EB 20000", "E1 1000\nE2 7\nE3 1\nEB 20000\n"},
        {"E1 997 E2 -1009 E3 1013 EB 100000", "E1 997\nE2 -1009\nE3 1013\nEB 100000\n"},
        {"E1 997 E2 1009 E3 1013 EB 1000000, a nested run changes E2",
         "E1 997\nE2 1009\nE3 1013\nEB 1000000\n@20 E2 1019\n@20 EB 500000\n@20 ok\n@20 EB 1000000\n"},
        {"E1 997 E2 1009 E3 1013 EB 1000000, a nested run sets E2 to 0",
         "E1 997\nE2 1009\nE3 1013\nEB 1000000\n@20 E2 0\n@20 EB 5\n@20 ok\n"},
    };
    for (const auto &[name, values] : table) {
        SCOPED_TRACE(name);
        expectFastAsPlain(unused + values + "check\nok\ndump\n", {false}, {0});
    }
}

TEST(FastAgainstPlain, ValuesLeftByAFailedNestedRunCountAfterIt)
{
    // The nested run reads the new value of slot 2 and then fails on its amount, so nothing
    // but the outer run itself notices that the values changed under it.
    const std::string script = "E1 1\nE2 1\nE3 1000\nE4 x\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\n"
                               "EB 50000\n@2 E2 2\n@2 EB abc\n@2 ok\nEB 50000\nok\n";
    EXPECT_EQ(runScript(script), kgh::testing::runScriptPlain(script));
}

} // namespace
