// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "counting_run.h"
#include "list_panel.h"
#include "script.h"
#include "window_ops.h"

namespace kgh::headless {

struct Options {
    bool realClock = false;
    int64_t gateMs = 0;
    bool quiet = false;
    RunSettings run;
};

// Plays the window's part for a script and prints one line for each visible effect.
class HeadlessWindow final : public WindowOps, public PanelOps {
public:
    HeadlessWindow(const Options &options, std::ostream &out);

    // Runs the script to its end or until the program ends; prints "end" last.
    void run(const std::vector<ScriptLine> &script);

    // WindowOps
    void clearList() override;
    void appendRow(std::string_view row) override;
    std::string editText(Edit field) override;
    void setEAText(std::string_view text) override;
    void setLabel4Text(std::string_view text) override;
    bool listChecked() override;
    bool eventsDue() override;
    void letEventsThrough() override;
    uint32_t clockMs() override;

    // PanelOps
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

private:
    struct Waiting {
        uint64_t events;
        Command command;
        // A "+MS" line: due at the first event point MS ms or more after the start of a
        // top-level run that started after the line was reached.
        std::optional<uint64_t> ms;
        uint64_t topLevelRunsBefore = 0;
    };

    void execute(const Command &command);
    bool due(const Waiting &waiting) const;
    void clickOk();
    // One output line: the kind alone, or the kind, a blank and the text (which may be empty).
    void print(std::string_view kind);
    void print(std::string_view kind, std::string_view text);
    void printEffect(std::string_view kind);
    void printEffect(std::string_view kind, std::string_view text);
    void dump();
    bool programEnded() const;

    Options options_;
    std::ostream &out_;
    WindowState state_;
    std::array<std::string, kFieldCount> fields_;
    std::string eaText_;
    std::string label4Text_;
    bool checked_ = false;
    uint64_t rows_ = 0;

    std::vector<Waiting> waiting_;
    uint64_t handledEvents_ = 0;
    std::chrono::steady_clock::time_point lastHandled_;
    uint64_t topLevelRuns_ = 0;
    std::chrono::steady_clock::time_point topLevelStart_;
    bool closeRequested_ = false;
    std::string line_;
};

// Plays a script in a window of its own and returns all that it printed.
std::string playCaptured(const std::vector<ScriptLine> &script, const Options &options);

} // namespace kgh::headless
