#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "counting_run.h"
#include "starting_texts.h"

namespace {

// A window that shows nothing: measures the engine alone.
class SilentWindow final : public kgh::WindowOps {
public:
    explicit SilentWindow(std::string amount) : amount_(std::move(amount)) {}

    std::array<std::string, 12> values{};
    std::string ea;

    void clearList() override {}
    void appendRow(std::string_view) override {}
    std::string editText(kgh::Edit field) override
    {
        if (field == kgh::Edit::EB)
            return amount_;
        const auto slot = static_cast<size_t>(field) - 1;
        return values[slot].empty() ? std::string(kgh::kStartingValueTexts[slot]) : values[slot];
    }
    void setEAText(std::string_view text) override { ea = text; }
    void setLabel4Text(std::string_view) override {}
    bool listChecked() override { return false; }
    bool eventsDue() override { return false; }
    void letEventsThrough() override {}
    uint32_t clockMs() override { return 0; }

private:
    std::string amount_;
};

void countWith(benchmark::State &state, kgh::Enumerator enumerator, const std::string &amount)
{
    uint64_t ways = 0;
    for (auto _ : state) {
        SilentWindow window(amount);
        kgh::WindowState shared;
        kgh::Button1Click(window, shared, {enumerator});
        ways = std::stoull(window.ea);
        benchmark::DoNotOptimize(ways);
    }
    state.counters["ways/s"] = benchmark::Counter(static_cast<double>(ways), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_PlainEnumeration_Amount1000(benchmark::State &state)
{
    countWith(state, kgh::Enumerator::Plain, "1000");
}
BENCHMARK(BM_PlainEnumeration_Amount1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
