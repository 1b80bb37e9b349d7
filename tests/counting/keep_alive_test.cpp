// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "fake_window.h"
#include "keep_alive.h"
#include "quiet_host.h"
#include "run_control.h"

namespace {

struct LongRun {
    const char *name;
    std::vector<std::string> fields; // E1..E12, EB
    kgh::RunSettings settings;
};

// Runs that compute for long between their event points: the window must be kept alive there.
// With the fake clock moving on at each reading, the keep-alive calls show that the work in
// between reports itself.
TEST(KeepAlive, LongComputationsBetweenEventPointsKeepTheWindowAlive)
{
    const LongRun table[] = {
        // Slot 1 even, every other value even and the amount odd: no way at all, so the plain
        // enumerator visits millions of steps without a progress point.
        {"plain enumerator, no way found",
         {"2", "2", "4", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000", "501"},
         {kgh::Enumerator::Plain}},
        // One window of the series for values near 10^4 at the largest amount, counted at once.
        {"series window",
         {"9973", "9967", "9949", "9941", "9931", "9929", "9923", "9907", "9901", "9887", "9883", "9871", "2147483647"},
         {kgh::Enumerator::Fast, nullptr, true}},
    };
    for (const LongRun &run : table) {
        SCOPED_TRACE(run.name);
        kgh::testing::FakeWindow window;
        std::copy(run.fields.begin(), run.fields.end(), window.fields.begin());
        window.clockStepMs = 25;
        kgh::WindowState state;
        kgh::Button1Click(window, state, run.settings);
        EXPECT_GE(window.keptAliveAt.size(), 2u);
        for (size_t i = 1; i < window.keptAliveAt.size(); ++i)
            EXPECT_LE(window.keptAliveAt[i] - window.keptAliveAt[i - 1], 100u);
        // Only the event point at the start let events through.
        EXPECT_EQ(std::count(window.shown.begin(), window.shown.end(), "events"), 1);
    }
}

TEST(KeepAlive, AShortRunReadsTheClockOnlyForItsTime)
{
    kgh::testing::FakeWindow window;
    window.clockReadings = {1000, 1250};
    window.clockStepMs = 1000;
    kgh::WindowState state;
    kgh::Button1Click(window, state);
    EXPECT_TRUE(window.keptAliveAt.empty());
    EXPECT_EQ(window.label4, "250 ms");
}

struct CountingHook final : kgh::KeepAlive::Hook {
    int calls = 0;
    void atCheck() override { ++calls; }
};

// The run's hook is where it lets events through at progress points it knows it will reach:
// it must be called every stepsPerCheck steps of work, and only for the innermost run, whose
// computation is the one in progress.
TEST(KeepAlive, OnlyTheInnermostRunsHookIsCalledAtEachCheck)
{
    kgh::testing::QuietHost host;
    CountingHook outerHook;
    kgh::KeepAlive outer(host, &outerHook, 10);
    for (int i = 0; i < 4; ++i)
        kgh::KeepAlive::work(5);
    EXPECT_EQ(outerHook.calls, 2);
    {
        CountingHook innerHook;
        kgh::KeepAlive inner(host, &innerHook, 3);
        kgh::KeepAlive::work(7);
        kgh::KeepAlive::work(3);
        EXPECT_EQ(innerHook.calls, 2);
        kgh::KeepAlive withoutHook(host);
        kgh::KeepAlive::work(uint64_t{1} << 20);
        EXPECT_EQ(innerHook.calls, 2);
    }
    EXPECT_EQ(outerHook.calls, 2);
    kgh::KeepAlive::work(100);
    EXPECT_EQ(outerHook.calls, 3);
}

} // namespace
