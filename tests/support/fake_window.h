// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "window_fixtures.h"
#include "window_ops.h"

namespace kgh::testing {

// A window made of its field texts and what a run shows, set up by each test. Its fields can
// hold any bytes, line breaks and NULs included, which a driver script cannot carry.
class FakeWindow final : public WindowOps {
public:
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

    void clearList() override { shown.emplace_back("clear"); }
    void appendRow(std::string_view row) override { shown.push_back("row " + std::string(row)); }
    std::string editText(Edit field) override { return fields[fieldIndex(field)]; }
    void setEAText(std::string_view text) override
    {
        ea = text;
        shown.push_back("EA " + ea);
    }
    void setLabel4Text(std::string_view text) override
    {
        label4 = text;
        shown.push_back("Label4 " + label4);
    }
    bool listChecked() override { return checked; }
    bool eventsDue() override { return eventsDueAtEventPoints; }
    void letEventsThrough() override { shown.emplace_back("events"); }
    uint32_t clockMs() override
    {
        if (nextReading_ == clockReadings.size())
            return clock_ += clockStepMs;
        return clock_ = clockReadings[nextReading_++];
    }
    void keepAlive() override { keptAliveAt.push_back(clock_); }

private:
    size_t nextReading_ = 0;
    uint32_t clock_ = 0;
};

} // namespace kgh::testing
