// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Whole driver scripts (fields, amounts, events at event points and at times, nested runs,
// close), played with the fast counting (its counts as chosen, and every count from the series)
// and with the plain enumerator that visits every way: all must print the same lines. Work per
// input is bounded by a step budget shared by a run and the runs nested in it; an input on which
// the plain run uses up its budget proves nothing and is passed over. The "+MS" lines are timed
// by a clock of each play's own that moves on a millisecond each time it is read: the plays
// handle the same events, so they read it alike.
//
// The input is read line by line and lines that are not commands are dropped, so that most
// mutations still make a script.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "headless_window.h"
#include "run_control.h"
#include "script.h"

namespace {

using kgh::headless::ScriptLine;

constexpr uint64_t kStepBudget = 3000000;

std::vector<ScriptLine> readLeniently(std::string_view input)
{
    std::vector<ScriptLine> script;
    size_t start = 0;
    while (start < input.size()) {
        size_t end = input.find('\n', start);
        if (end == std::string_view::npos)
            end = input.size();
        std::istringstream line{std::string(input.substr(start, end - start))};
        try {
            for (ScriptLine &parsed : kgh::headless::readScript(line))
                script.push_back(std::move(parsed));
        } catch (const kgh::headless::ScriptError &) {
        }
        start = end + 1;
    }
    return script;
}

struct Played {
    std::string output;
    bool budgetUsedUp = false;
};

Played play(const std::vector<ScriptLine> &script, kgh::Enumerator enumerator, bool seriesOnly = false,
            int64_t stepsPerCheck = 0)
{
    uint64_t budget = kStepBudget;
    kgh::headless::Options options;
    options.run.enumerator = enumerator;
    options.run.stepBudget = &budget;
    options.run.seriesOnly = seriesOnly;
    options.run.stepsPerCheck = stepsPerCheck;
    int64_t readings = 0;
    options.timedLinesClock = [&readings] {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(readings++));
    };

    std::string output = kgh::headless::playCaptured(script, options);
    return {std::move(output), budget == 0};
}

[[noreturn]] void reportDifference(const std::string &fast, const std::string &plain)
{
    size_t at = 0;
    while (at < fast.size() && at < plain.size() && fast[at] == plain[at])
        ++at;
    const size_t lineStart = fast.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t from = lineStart == std::string::npos ? 0 : lineStart + 1;
    std::fprintf(stderr, "fast and plain counting differ after %zu bytes of output\nfast:  %.200s\nplain: %.200s\n",
                 from, fast.c_str() + from, plain.c_str() + from);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto script = readLeniently(std::string_view(reinterpret_cast<const char *>(data), size));
    if (script.empty())
        return 0;
    const Played plain = play(script, kgh::Enumerator::Plain);
    if (plain.budgetUsedUp)
        return 0;
    for (const bool seriesOnly : {false, true}) {
        const Played fast = play(script, kgh::Enumerator::Fast, seriesOnly);
        if (fast.output != plain.output)
            reportDifference(fast.output, plain.output);
    }
    // Looking at the clock at every step of work: events at progress points ahead of the
    // enumeration wherever the run knows it will reach them.
    const Played ahead = play(script, kgh::Enumerator::Fast, false, 1);
    if (ahead.output != plain.output)
        reportDifference(ahead.output, plain.output);
    return 0;
}
