// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "counting_run.h"
#include "script_runner.h"
#include "subtree_counts.h"
#include "window_fixtures.h"

namespace {

using kgh::testing::linesOf;
using kgh::testing::runScript;

// Fields that make every slot but the first two unusable for amounts below 10^8.
const std::string kOnlyTwoOnes = "E1 1\nE2 1\nE3 -\nE4 -\nE5 -\nE6 -\nE7 -\nE8 -\nE9 -\nE10 -\nE11 -\nE12 -\n";

// Takes the last EA line of the run, since EA is first cleared and may show progress before the
// count. A script that never writes EA yields "(none)", which matches no expected count.
std::string resultOf(const std::string &script)
{
    const auto ea = linesOf(runScript(script), "EA");
    return ea.empty() ? std::string("(none)") : ea.back();
}

// The textbook table of ways for positive values, independent of the enumeration.
uint64_t waysByTable(const std::vector<int> &values, int amount)
{
    // Index r holds the ways to reach r, so the amount must not be negative, and the values must
    // be positive: a zero would add an entry to itself and a negative one would index past the
    // end.
    std::vector<uint64_t> ways(static_cast<size_t>(amount) + 1, 0);
    ways[0] = 1;
    // With the values in the outer loop each combination counts once, whatever its order, and the
    // rising r lets a value be used repeatedly. For values 1 and 2 and amount 2, the first pass
    // leaves 1 1 1 and the second makes the last entry 1 + 1 = 2. Equal values stay separate
    // slots: 7 and 7 reach 7 in two ways.
    for (int v : values)
        for (int r = v; r <= amount; ++r)
            ways[static_cast<size_t>(r)] += ways[static_cast<size_t>(r - v)];
    return ways[static_cast<size_t>(amount)];
}

TEST(CountingRun, CountsTheWaysOfStartingValues)
{
    // The negative amounts follow from division that truncates toward zero. For -1 the quotient by
    // each larger value is 0, so the count 0 is still tried, and -1 is divisible by slot 1's value
    // 1: one way. For -2 the quotient by 2 is -1, which leaves slot 2 no count at all. $FFFFFFFF
    // is read as the 32-bit pattern of -1 and must give the same answer.
    const std::map<std::string, std::string> table = {
        {"1", "1"},  {"2", "2"},     {"5", "4"},      {"10", "11"},         {"0", "1"},         {"-1", "1"},
        {"-2", "0"}, {"-5000", "0"}, {"100", "4563"}, {"-2147483648", "0"}, {"$FFFFFFFF", "1"},
    };
    for (const auto &[amount, ways] : table) {
        SCOPED_TRACE("amount " + amount);
        EXPECT_EQ(resultOf("EB " + amount + "\nok\n"), ways);
    }
}

TEST(CountingRun, AgreesWithTheTextbookTableForPositiveValues)
{
    // The second set holds 7 twice, which must count as two different slots. The third is all
    // even, so the odd amounts below must give 0 ways, while amount 0 gives 1 in every set.
    const std::vector<std::vector<int>> valueSets = {
        {kgh::testing::kStartingValues.begin(), kgh::testing::kStartingValues.end()},
        {3, 7, 7, 11, 2, 9, 40, 13, 6, 25, 8, 19},
        {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24},
    };
    for (const auto &values : valueSets) {
        std::vector<std::string> texts;
        for (int v : values)
            texts.push_back(std::to_string(v));
        const std::string fields = kgh::testing::fieldLines(texts);
        for (int amount : {0, 1, 7, 23, 64, 99, 121}) {
            SCOPED_TRACE(fields + "amount " + std::to_string(amount));
            EXPECT_EQ(resultOf(fields + "EB " + std::to_string(amount) + "\nok\n"),
                      std::to_string(waysByTable(values, amount)));
        }
    }
}

TEST(CountingRun, ReportsFailuresAndKeepsWhatWasShown)
{
    struct Case {
        std::string name;
        std::string script;
        std::vector<std::string> tail; // the last lines before "end"
    };
    // In the two -2^31 cases the true quotient, 2^31, is one more than 32 bits can hold. The first
    // meets it when dividing for slot 12. In the second, slots 2 to 12 divide without trouble
    // (-2147483648 / -2000000000 is 1), so only slot 1's remainder test by -1 overflows.
    const Case table[] = {
        {"unreadable E1 takes 100000000",
         "E1\nEB 5\nok\ndump\n",
         {"Label4 0 ms", "EA 1", "ListMode 0", "StopFlag 0", "checked 0", "rows 0",
          "V 100000000 2 5 10 20 50 100 200 500 1000 2000 5000"}},
        {"zero slot 12 fails at the first division",
         "E12 0\nok\n",
         {"EA ", "Label4 ", "events 1", "error Division by zero."}},
        {"zero slot 1 fails at the remainder test", "E1 0\nok\n", {"events 1", "error Division by zero."}},
        {"amount not a number keeps EA and Label4",
         "EB 3\nok\nEB abc\nok\n",
         {"Label4 0 ms", "EA 2", "clear", "error 'abc' is not a valid integer value."}},
        {"empty amount", "EB\nok\n", {"clear", "error '' is not a valid integer value."}},
        {"quotient of -2^31 by -1", "E12 -1\nEB -2147483648\nok\n", {"events 1", "error Integer overflow."}},
        {"remainder test of -2^31 by -1",
         "E1 -1\nE2 -2000000000\nE3 -2000000000\nE4 -2000000000\nE5 -2000000000\nE6 -2000000000\n"
         "E7 -2000000000\nE8 -2000000000\nE9 -2000000000\nE10 -2000000000\nE11 -2000000000\n"
         "E12 -2000000000\nEB -2147483648\nok\n",
         {"events 1", "error Integer overflow."}},
    };
    for (const auto &c : table) {
        SCOPED_TRACE(c.name);
        auto output = runScript(c.script);
        ASSERT_EQ(output.back(), "end");
        // "end" is dropped so that the tails in the table can stop at the error or the dump. The
        // size check that follows must come before the subtraction from output.end(), which would
        // otherwise reach before the first line.
        output.pop_back();
        ASSERT_GE(output.size(), c.tail.size());
        const std::vector<std::string> tail(output.end() - static_cast<long>(c.tail.size()), output.end());
        EXPECT_EQ(tail, c.tail);
    }
}

TEST(CountingRun, ListsUpToTheCapAndThenStopsListing)
{
    // Two slots of value 1 split the amount n in n + 1 ways, so 99999 gives exactly 100000 rows.
    // The blank row and the message bring the list to 100002.
    const auto capped = runScript("check\n" + kOnlyTwoOnes + "EB 99999\nok\ndump\n");
    const auto rows = linesOf(capped, "row");
    ASSERT_EQ(rows.size(), 100002u);
    // Slot 1 takes the whole amount in the first row and slot 2 in the last. Both have the value 1
    // and slots with count 0 are not printed, so the two rows differ only in their number.
    EXPECT_EQ(rows[0], "1: 99999x1 ");
    EXPECT_EQ(rows[99999], "100000: 99999x1 ");
    EXPECT_EQ(rows[100000], " ");
    EXPECT_EQ(rows[100001], "Es sind max. 100000 Zeilen m\xC3\xB6glich");
    EXPECT_EQ(linesOf(capped, "ListMode"), std::vector<std::string>{"0"});
    EXPECT_EQ(linesOf(capped, "EA").back(), "100000");

    // One way fewer, 99999, stays under the cap: no message rows are added and ListMode remains
    // on.
    const auto below = runScript("check\n" + kOnlyTwoOnes + "EB 99998\nok\ndump\n");
    EXPECT_EQ(linesOf(below, "row").size(), 99999u);
    EXPECT_EQ(linesOf(below, "ListMode"), std::vector<std::string>{"1"});

    // With the box still checked, the next run lists nothing but still says it is busy.
    const auto next = runScript("check\n" + kOnlyTwoOnes + "EB 99999\nok\nEB 5\nok\ndump\n");
    // The event counter runs on across runs. The capped run used 10001 events, one at its start
    // and one for every ten of its 100000 rows, so this run's first is 10002. ListMode stays 0
    // although the box is still checked.
    const std::vector<std::string> expected = {
        "clear",
        "EA Bitte warten",
        "Label4 ",
        "events 10002",
        "Label4 0 ms",
        "EA 6",
        "ListMode 0",
        "StopFlag 0",
        "checked 1",
        "rows 0",
        "V 1 1 100000000 100000000 100000000 100000000 100000000 100000000 100000000 100000000 100000000 100000000",
        "end"};
    EXPECT_EQ(std::vector<std::string>(next.end() - static_cast<long>(expected.size()), next.end()), expected);
}

TEST(CountingRun, ShowsProgressEveryMillionAndStopsOnlyThere)
{
    // The amount 2500000 has 2500001 ways, so two full millions are passed. Event 1 belongs to the
    // start of the run, events 2 and 3 to the two progress points.
    const auto complete = runScript(kOnlyTwoOnes + "EB 2500000\nok\n");
    EXPECT_EQ(linesOf(complete, "EA"), (std::vector<std::string>{"", "1000000", "2000000", "2500001"}));
    EXPECT_EQ(linesOf(complete, "events"), (std::vector<std::string>{"1", "2", "3"}));

    // The request arrives at event 1 but is acted on only at the first million. It is looked at
    // before the progress is shown, so EA goes from empty to "Abbruch" without "1000000", and
    // Label4 never gets a time.
    const auto cancelled = runScript(kOnlyTwoOnes + "EB 2500000\n@1 esc\nok\n");
    EXPECT_EQ(linesOf(cancelled, "EA"), (std::vector<std::string>{"", "Abbruch"}));
    EXPECT_EQ(linesOf(cancelled, "Label4"), std::vector<std::string>{""});

    // A request placed while idle is cleared by the next run; one that finds no further
    // million does not stop the run.
    EXPECT_EQ(resultOf(kOnlyTwoOnes + "EB 2500000\nesc\nok\n"), "2500001");
    // The amount 999998 has 999999 ways, one short of the first point where the request would be
    // seen.
    EXPECT_EQ(resultOf(kOnlyTwoOnes + "EB 999998\n@1 esc\nok\n"), "999999");
}

TEST(CountingRun, NestedRunUsesTheFieldsAnewAndTheOuterRunGoesOnWithTheirValues)
{
    // Event 2 comes after ten rows, with slot 2 at count 9. The nested run empties the list and
    // sets slot 2's value to 2, but the outer loop keeps its bound 12 / 1 = 12 and its row number.
    // Count 10 then leaves 12 - 10 * 2 = -8 for slot 1, which still divides by 1, hence row 11
    // with -8x1.
    const auto output = runScript("check\n" + kOnlyTwoOnes + "EB 12\n@2 E2 2\n@2 EB 0\n@2 ok\nok\n");
    const std::vector<std::string> expected = {"events 2",
                                               "clear",
                                               "EA Bitte warten",
                                               "Label4 ",
                                               "events 3",
                                               "row 1: ",
                                               "Label4 0 ms",
                                               "EA 1",
                                               "row 11: -8x1 10x2 ",
                                               "row 12: -10x1 11x2 ",
                                               "row 13: -12x1 12x2 ",
                                               "Label4 0 ms",
                                               "EA 13",
                                               "end"};
    ASSERT_GE(output.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(output.end() - static_cast<long>(expected.size()), output.end()), expected);
    // Written before the nested run, so slot 2 still appears with its old value: 3 + 9 = 12.
    EXPECT_EQ(linesOf(output, "row")[9], "10: 3x1 9x1 ");
}

// Products of a count and a value wrap around when a run nested at a progress point gives a
// slot a much larger value than the loop's bound was computed with.
TEST(CountingRun, ValuesChangedByANestedRunWrapProducts)
{
    // At the first million slot 2 stands at count 999999, so its remaining counts, from 1000000
    // on, meet the new value. Times 2000000000 that is 2 * 10^15, far beyond 32 bits.
    const std::pair<std::string, std::string> table[] = {
        {"slot 2 to 2000000000 at the first million", kOnlyTwoOnes + "EB 1000003\n@2 E2 2000000000\n@2 ok\nok\n"},
        {"slot 2 to -2147483648 at the first million", kOnlyTwoOnes + "EB 1000003\n@2 E2 $80000000\n@2 ok\nok\n"},
        {"slot 2 to 2147483647, listed", "check\n" + kOnlyTwoOnes + "EB 100005\n@3 E2 2147483647\n@3 ok\nok\n"},
        {"slot 1 to 3 at the first million", kOnlyTwoOnes + "EB 1000010\n@2 E1 3\n@2 ok\nok\n"},
        {"slot 1 to 0 at the first million", kOnlyTwoOnes + "EB 1000010\n@2 E1 0\n@2 ok\nok\n"},
        {"slot 1 to -1 with the amount -2^31", "E1 1\nEB -2147483648\n@1 E1 -1\n@1 ok\nok\n"},
    };
    for (const auto &[name, script] : table) {
        SCOPED_TRACE(name);
        // The expected output is that of the plain run of the same script, so both must agree line
        // for line, errors included. The check for "end" rules out that both broke off early in
        // the same way.
        const auto expected = kgh::testing::runScriptPlain(script);
        EXPECT_EQ(runScript(script), expected);
        EXPECT_EQ(expected.back(), "end");
    }
}

TEST(CountingRun, CancelInANestedRunAlsoCancelsTheOuterRun)
{
    // Event 2 is the outer run's first million and event 3 the start of the nested run, so the
    // request falls after that run has cleared old ones. It is still set when the outer run
    // resumes, which therefore ends there too. The two empty EA lines are the two starts.
    const auto output = runScript(kOnlyTwoOnes + "EB 2500000\n@2 ok\n@3 esc\nok\n");
    EXPECT_EQ(linesOf(output, "EA"), (std::vector<std::string>{"", "", "Abbruch", "Abbruch"}));
}

TEST(CountingRun, ListingSwitchedOnAtAProgressPointNumbersRowsFromOne)
{
    // Of the 1000004 ways a million are counted before the box is checked. The remaining four are
    // slot 2's counts 1000000 to 1000003, numbered from 1 and not from 1000001.
    const auto output = runScript(kOnlyTwoOnes + "EB 1000003\n@2 check\nok\n");
    EXPECT_EQ(linesOf(output, "row"), (std::vector<std::string>{"1: 3x1 1000000x1 ", "2: 2x1 1000001x1 ",
                                                                "3: 1x1 1000002x1 ", "4: 1000003x1 "}));
}

// The engine alone, behind a host of the test's own: what a run reports, in order.
class RecordingHost final : public kgh::RunHost {
public:
    bool cancel = false;
    bool due = false; // whether event points let events through
    std::vector<std::string> reported;
    int rows = 0;

    void runStarting() override { reported.emplace_back("starting"); }
    void listWay(int32_t n, const kgh::WayCounts &counts) override
    {
        // Only the first few rows and the last one are kept: a capped run lists 100000.
        if (++rows <= 3 || n == kgh::kLastListedRow)
            reported.push_back("row " + std::to_string(n) + " c1=" + std::to_string(counts[0]));
    }
    // Only records the call: the listing flag the test checks afterwards has to be switched off by
    // countWays itself.
    void listingStopped() override { reported.emplace_back("listing stopped"); }
    void progressReached(std::string_view ways) override { reported.push_back("progress " + std::string(ways)); }
    bool cancelRequested() override { return cancel; }
    bool eventsDue() override { return due; }
    void letEventsThrough() override { reported.emplace_back("events"); }
    uint32_t clockMs() override { return 0; }
};

TEST(CountWays, ReportsToItsHostWithoutAWindow)
{
    struct Case {
        std::string name;
        int32_t amount;
        bool listing;
        bool eventsDue;
        bool cancel;
        std::string ways; // "cancelled" when the run ends without a count
        std::vector<std::string> reported;
        bool listingAfter;
    };
    // The order within a progress point shows here: events first, then the cancel request, then
    // the progress. A cancelled run thus reports "events" but no "progress 1000000", and the
    // request is honoured even when no events are due.
    const Case table[] = {
        {"listed", 2, true, false, false, "3", {"starting", "row 1 c1=2", "row 2 c1=1", "row 3 c1=0"}, true},
        {"listing stops after the last row the list takes",
         99999,
         true,
         false,
         false,
         "100000",
         {"starting", "row 1 c1=99999", "row 2 c1=99998", "row 3 c1=99997", "row 100000 c1=0", "listing stopped"},
         false},
        {"progress every million",
         2500000,
         false,
         true,
         false,
         "2500001",
         {"starting", "events", "progress 1000000", "events", "progress 2000000"},
         false},
        {"cancelled at the first progress point",
         2500000,
         false,
         true,
         true,
         "cancelled",
         {"starting", "events"},
         false},
        {"cancelled without events", 2500000, false, false, true, "cancelled", {"starting"}, false},
    };
    // Both enumerators must give the same reports in the same order, not just the same count.
    for (const auto enumerator : {kgh::Enumerator::Fast, kgh::Enumerator::Plain}) {
        for (const Case &c : table) {
            SCOPED_TRACE(c.name + (enumerator == kgh::Enumerator::Fast ? ", fast" : ", plain"));
            std::array<int32_t, kgh::kSlotCount> values{};
            // The filler exceeds every amount in the table, so slots 3 to 12 can only have count 0
            // and the ways are the amount plus one.
            values.fill(100000000);
            values[0] = 1;
            values[1] = 1;
            bool listing = c.listing;
            std::shared_ptr<kgh::SubtreeCounts> counts;
            RecordingHost host;
            host.cancel = c.cancel;
            host.due = c.eventsDue;
            const auto ways = kgh::countWays({values, listing, counts}, c.amount, host, {enumerator});
            EXPECT_EQ(ways ? ways->toDecimal() : "cancelled", c.ways);
            EXPECT_EQ(host.reported, c.reported);
            EXPECT_EQ(listing, c.listingAfter);
        }
    }
}

// The table of every coefficient up to the amount (made for the walk after the check box) is
// given back when the run ends; the counts themselves stay for the next run.
TEST(CountWays, GivesTheTableOfEveryCoefficientBackAtTheEnd)
{
    std::array<int32_t, kgh::kSlotCount> values{31019, 70023, 12345, 99991, 87654, 43210,
                                                55555, 66666, 11111, 22222, 77777, 88888};
    const int32_t amount = 6000000;
    bool listing = false;
    std::shared_ptr<kgh::SubtreeCounts> counts;
    // Drives the run by shared references: the first event point turns listing on, later ones look
    // for the table, and the end of listing at the cap makes the next cancel check true.
    class CheckBoxAtTheFirstPoint final : public kgh::RunHost {
    public:
        CheckBoxAtTheFirstPoint(bool &listing, std::shared_ptr<kgh::SubtreeCounts> &counts)
            : listing_(listing), counts_(counts)
        {
        }
        bool tableSeen = false;
        void listWay(int32_t, const kgh::WayCounts &) override {}
        void progressReached(std::string_view) override {}
        // Listing is off at the start as well, so the event count must be above 0 first; otherwise
        // the run could be cancelled before the box was checked.
        bool cancelRequested() override { return rows_ > 0 && !listing_; }
        bool eventsDue() override { return true; }
        void letEventsThrough() override
        {
            // rows_ counts calls of this method, not listed rows. A table seen once stays noted in
            // tableSeen, because it is gone again by the time the test can look.
            if (rows_++ == 0)
                listing_ = true;
            else if (counts_)
                tableSeen = tableSeen || counts_->answersAtOnce(12, 5000000);
        }
        void listingStopped() override { listing_ = false; }
        uint32_t clockMs() override { return 0; }

    private:
        bool &listing_;
        std::shared_ptr<kgh::SubtreeCounts> &counts_;
        int rows_ = 0;
    } host(listing, counts);
    ASSERT_FALSE(kgh::countWays({values, listing, counts}, amount, host).has_value()); // cancelled after the cap
    EXPECT_TRUE(host.tableSeen) << "the walk made no table of every coefficient";
    // The question answered at once during the walk no longer is, which shows the table was
    // released, while builtFor shows that the counts still belong to these values and this amount.
    ASSERT_NE(counts, nullptr);
    EXPECT_FALSE(counts->answersAtOnce(12, 5000000));
    EXPECT_TRUE(counts->builtFor(values, amount));
}

} // namespace
