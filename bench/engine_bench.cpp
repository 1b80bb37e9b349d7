#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <string>

#include "counting_run.h"
#include "starting_texts.h"

namespace {

// A window that shows nothing and never lets events through: measures the engine alone.
class SilentWindow final : public kgh::WindowOps {
public:
    SilentWindow(std::array<std::string, 12> values, std::string amount)
        : values_(std::move(values)), amount_(std::move(amount))
    {
    }

    std::string ea;

    void clearList() override {}
    void appendRow(std::string_view) override {}
    std::string editText(kgh::Edit field) override
    {
        return field == kgh::Edit::EB ? amount_ : values_[static_cast<size_t>(field) - 1];
    }
    void setEAText(std::string_view text) override { ea = text; }
    void setLabel4Text(std::string_view) override {}
    bool listChecked() override { return false; }
    bool eventsDue() override { return false; }
    void letEventsThrough() override {}
    uint32_t clockMs() override { return 0; }

private:
    std::array<std::string, 12> values_;
    std::string amount_;
};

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
    std::string ways;
    for (auto _ : state) {
        SilentWindow window(values, amount);
        kgh::WindowState shared; // fresh tables each time, as a new amount would have
        kgh::Button1Click(window, shared, {enumerator});
        ways = window.ea;
        benchmark::DoNotOptimize(ways);
    }
    state.SetLabel(ways + " ways");
    if (enumerator == kgh::Enumerator::Plain)
        state.counters["ways/s"] =
            benchmark::Counter(std::stod(ways), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Fast_StartingValues(benchmark::State &state)
{
    count(state, startingValues(), std::to_string(state.range(0)), kgh::Enumerator::Fast);
}
BENCHMARK(BM_Fast_StartingValues)->Arg(2000)->Arg(5000)->Arg(20000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Twelve random values from 1 to 1000; the argument is the amount.
void BM_Fast_RandomValues(benchmark::State &state)
{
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
