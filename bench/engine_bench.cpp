// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>

#include "fake_window.h"
#include "run_control.h"
#include "starting_texts.h"

namespace {

// Times whole runs of Button1Click on a fake window, with the fast and the plain enumerator. Each
// benchmark prepares twelve value texts, the starting ones or random ones, and passes them to
// count() with an amount. That fills the window's fields, runs the click and reads the number of
// ways back from ea.
std::array<std::string, 12> startingValues()
{
    std::array<std::string, 12> values;
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = kgh::kStartingValueTexts[i];
    return values;
}

void count(benchmark::State &state, const std::array<std::string, 12> &values, const std::string &amount,
           kgh::Enumerator enumerator)
{
    // Declared outside the loop because the label and the rate below use the last iteration's
    // result.
    std::string ways;
    for (auto _ : state) {
        kgh::testing::FakeWindow window;
        std::copy(values.begin(), values.end(), window.fields.begin());
        // The twelve values fill fields 0 to 11, so the amount goes in the one after them.
        window.fields[12] = amount;
        kgh::WindowState shared; // fresh tables each time, as a new amount would have
        kgh::Button1Click(window, shared, {enumerator});
        ways = window.ea;
        benchmark::DoNotOptimize(ways);
    }
    state.SetLabel(ways + " ways");
    // The counter is multiplied by the iterations and divided by the time: 10 ways in each of 3
    // iterations over 2 seconds give 15 ways/s.
    if (enumerator == kgh::Enumerator::Plain)
        state.counters["ways/s"] = benchmark::Counter(std::stod(ways), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Fast_StartingValues(benchmark::State &state)
{
    count(state, startingValues(), std::to_string(state.range(0)), kgh::Enumerator::Fast);
}
BENCHMARK(BM_Fast_StartingValues)
    ->Arg(2000)
    ->Arg(5000)
    ->Arg(20000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

// Twelve random values from 1 to 1000; the argument is the amount.
void BM_Fast_RandomValues(benchmark::State &state)
{
    // Seeded from the second argument, so a case draws the same values each time it is run.
    std::mt19937 random(static_cast<unsigned>(state.range(1)));
    std::array<std::string, 12> values;
    for (auto &value : values)
        value = std::to_string(std::uniform_int_distribution<int>(1, 1000)(random));
    count(state, values, std::to_string(state.range(0)), kgh::Enumerator::Fast);
}
BENCHMARK(BM_Fast_RandomValues)
    ->Args({100000, 1})
    ->Args({100000, 2})
    ->Args({100000, 3})
    ->Args({100000, 4})
    ->Unit(benchmark::kMillisecond);

void BM_Plain_StartingValues(benchmark::State &state)
{
    count(state, startingValues(), std::to_string(state.range(0)), kgh::Enumerator::Plain);
}
BENCHMARK(BM_Plain_StartingValues)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
