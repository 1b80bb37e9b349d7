// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <ostream>
#include <queue>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form_logic.h"
#include "run_control.h"
#include "script.h"
#include "window_ops.h"

namespace kgh::headless {

struct Options {
    bool realClock = false;
    int64_t gateMs = 0;
    bool quiet = false;
    RunSettings run;
    // What the "+MS" lines are timed by; empty: the steady clock. Plays that must come out the
    // same every time give one of their own.
    std::function<std::chrono::steady_clock::time_point()> timedLinesClock;
};

// Plays the window's part for a script and prints one line for each visible effect. What the
// window does is the windows' own logic (FormLogic); this is only its screen and its input.
class HeadlessWindow final : public FormView {
public:
    HeadlessWindow(const Options &options, std::ostream &out);

    // Runs the script to its end or until the program ends; prints "end" last.
    void run(const std::vector<ScriptLine> &script);

    // FormView
    void clearRows() override;
    void addRow(std::string_view row) override;
    std::string fieldText(Edit field) override;
    bool isListChecked() override;
    void showEAText(std::string_view text) override;
    void showLabel4(std::string_view text, int left, int width) override;
    int label4TextWidth(std::string_view) override { return 0; }
    void processEvents() override;
    uint32_t readClock() override;
    void showInfoBox(std::string_view text) override;
    void showErrorDisplay(std::string_view message) override;
    bool showsEveryText() const override { return true; }
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

private:
    // Lines waiting for their event point or their time, the soonest first and, of equally soon
    // ones, the first in the script: (when, their place in waiting_).
    using Queue =
        std::priority_queue<std::pair<uint64_t, size_t>, std::vector<std::pair<uint64_t, size_t>>, std::greater<>>;

    void execute(const Command &command);
    uint64_t msIntoTopLevelRun() const;
    std::chrono::steady_clock::time_point timedLinesNow() const;
    void clickOk();
    // One output line: the kind alone, or the kind, a blank and the text (which may be empty).
    void print(std::string_view kind);
    void print(std::string_view kind, std::string_view text);
    void printEffect(std::string_view kind);
    void printEffect(std::string_view kind, std::string_view text);
    void dump();

    Options options_;
    std::ostream &out_;
    WindowState state_;
    FormLogic logic_;
    std::array<std::string, kFieldCount> fields_;
    std::string eaText_;
    std::string label4Text_;
    bool checked_ = false;
    uint64_t rows_ = 0;

    // The "@N" and "+MS" lines in script order, and which of them wait for their event point or
    // their time (the fewest events or the shortest time first) and which are due (the earliest
    // line first): each line enters and leaves each queue once, so n waiting lines take time
    // n log n, not n squared, and an event point looks only at the first that waits.
    std::vector<ScriptLine> waiting_;
    Queue notDue_;
    // A "+MS" line is timed from the start of the next top-level run after it: those reached since
    // the last one started wait here for it.
    std::vector<std::pair<uint64_t, size_t>> timedForNextRun_;
    Queue timedNotDue_;
    std::set<size_t> due_;
    uint64_t handledEvents_ = 0;
    std::chrono::steady_clock::time_point topLevelStart_;
    std::string line_;
};

// Plays a script in a window of its own and returns all that it printed.
std::string playCaptured(const std::vector<ScriptLine> &script, const Options &options);

} // namespace kgh::headless
