// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The run's control behind "OK": what Button1Click does around the engine's count.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_window.h"
#include "run_control.h"
#include "script_runner.h"

namespace {

using kgh::testing::linesOf;
using kgh::testing::runScript;

TEST(RunControl, RefusesRunsNestedBeyondTheBound)
{
    std::string script;
    for (int i = 0; i < kgh::kMaxNestedRuns; ++i)
        script += "@1 ok\n";
    script += "EB 1\nok\n";
    const auto output = runScript(script);
    EXPECT_EQ(linesOf(output, "error"), std::vector<std::string>{"Too many counting runs inside each other."});
    EXPECT_EQ(linesOf(output, "Label4").size(), 2u * kgh::kMaxNestedRuns);
}

TEST(RunControl, ElapsedTimeWrapsAroundIn32Bits)
{
    const std::pair<std::vector<uint32_t>, std::string> table[] = {
        {{1000, 1250}, "250 ms"},
        {{0xFFFFFFF0u, 0x10u}, "32 ms"},
        {{0, 0x80000000u}, "-2147483648 ms"},
        {{5, 4}, "-1 ms"},
    };
    for (const auto &[readings, shown] : table) {
        SCOPED_TRACE(shown);
        kgh::testing::FakeWindow window;
        window.fields.fill("1");
        // The amount 0: the run finds its one way at once. (A string, not a literal: GCC 12 warns
        // wrongly of overlapping copies when a literal is assigned here.)
        window.fields[kgh::fieldIndex(kgh::Edit::EB)] = std::string("0");
        window.eventsDueAtEventPoints = true;
        window.clockReadings = readings;
        kgh::WindowState state;
        kgh::Button1Click(window, state);
        EXPECT_EQ(window.label4, shown);
    }
}

} // namespace
