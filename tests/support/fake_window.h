// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "form_logic.h"
#include "window_fixtures.h"
#include "window_ops.h"

namespace kgh::testing {

// A window made of its field texts and what a run shows, set up by each test, behind the logic
// every window runs: as WindowOps it is that logic. Its fields can hold any bytes, line breaks
// and NULs included, which a driver script cannot carry.
class FakeWindow final : private FormView, public FormLogic {
public:
    FakeWindow() : FormLogic(static_cast<FormView &>(*this), ownState_) {}

    std::array<std::string, kFieldCount> fields = startingFields(); // E1..E12, EB
    bool checked = false;
    // Whether event points let events through; when they do, each is recorded as "events".
    bool eventsDueAtEventPoints = false;
    // The clock's readings, one taken each time it is read; once they are used up it stands
    // still, or moves on by clockStepMs at each reading.
    std::vector<uint32_t> clockReadings;
    uint32_t clockStepMs = 0;
    // The clock's time at each keepAlive call.
    std::vector<uint32_t> keptAliveAt;

    std::vector<std::string> shown; // every visible effect, in order
    std::string ea;                 // the latest of each text
    std::string label4;

private:
    void clearRows() override { shown.emplace_back("clear"); }
    void addRow(std::string_view row) override { shown.push_back("row " + std::string(row)); }
    std::string fieldText(Edit field) override { return fields[fieldIndex(field)]; }
    bool isListChecked() override { return checked; }
    void showEAText(std::string_view text) override
    {
        ea = text;
        shown.push_back("EA " + ea);
    }
    void showLabel4(std::string_view text, int, int) override
    {
        label4 = text;
        shown.push_back("Label4 " + label4);
    }
    int label4TextWidth(std::string_view text) override { return static_cast<int>(text.size()); }
    bool eventsDueNow(bool) override { return eventsDueAtEventPoints; }
    void processEvents() override { shown.emplace_back("events"); }
    uint32_t readClock() override
    {
        if (nextReading_ == clockReadings.size())
            return clock_ += clockStepMs;
        return clock_ = clockReadings[nextReading_++];
    }
    void keepWindowAlive() override { keptAliveAt.push_back(clock_); }
    void showInfoBox(std::string_view text) override { shown.push_back("info " + std::string(text)); }
    void showErrorDisplay(std::string_view message) override { shown.push_back("error " + std::string(message)); }
    // Every text as it is set, so that the tests see each progress figure.
    bool showsEveryText() const override { return true; }
    void setFormWidth(int outerWidth) override { shown.push_back("width " + std::to_string(outerWidth)); }
    void setListVisible(bool visible) override { shown.emplace_back(visible ? "list shown" : "list hidden"); }

    WindowState ownState_;
    size_t nextReading_ = 0;
    uint32_t clock_ = 0;
};

} // namespace kgh::testing
