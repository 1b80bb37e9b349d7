// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "headless_window.h"
#include "script.h"

namespace {

// The largest list one run makes: 100,000 rows and the two rows of the cap.
constexpr const char *kCapScript = "check\nE1 1\nE2 1\nE3 x\nE4 x\nE5 x\nE6 x\nE7 x\nE8 x\nE9 x\nE10 x\nE11 x\nE12 x\n"
                                   "EB 99999\nok\n";

void BM_Driver_ListCap(benchmark::State &state)
{
    std::istringstream in(kCapScript);
    const auto script = kgh::headless::readScript(in);
    std::ofstream sink("/dev/null");
    for (auto _ : state) {
        kgh::headless::Options options;
        options.gateMs = 16;
        kgh::headless::HeadlessWindow window(options, sink);
        window.run(script);
    }
}
BENCHMARK(BM_Driver_ListCap)->Unit(benchmark::kMillisecond);

} // namespace
