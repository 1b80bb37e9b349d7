#pragma once

#include <array>
#include <string>

#include "window_ops.h"

namespace kgh::testing {

// A window that is nothing but its field texts and its result: no list, no events, a clock
// that stands still. Runs counted through it measure or check the engine alone.
class TextsWindow final : public WindowOps {
public:
    std::array<std::string, 13> texts; // E1..E12, EB
    std::string ea;

    void clearList() override {}
    void appendRow(std::string_view) override {}
    std::string editText(Edit field) override { return texts[static_cast<size_t>(field) - 1]; }
    void setEAText(std::string_view text) override { ea = text; }
    void setLabel4Text(std::string_view) override {}
    bool listChecked() override { return false; }
    bool eventsDue() override { return false; }
    void letEventsThrough() override {}
    uint32_t clockMs() override { return 0; }
};

} // namespace kgh::testing
