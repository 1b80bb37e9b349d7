// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "window_ops.h"

namespace kgh::headless {

enum class Action { SetField, Ok, Esc, Check, Info, Close, Dump };

struct Command {
    Action action = Action::Dump;
    Edit field = Edit::EB; // for SetField
    std::string text;      // for SetField
};

struct ScriptLine {
    std::optional<uint64_t> waitForEvents; // an "@N" line
    std::optional<uint64_t> waitForMs;     // a "+MS" line
    Command command;
};

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reads the whole script; a line that is not a command throws ScriptError naming it.
std::vector<ScriptLine> readScript(std::istream &in);

} // namespace kgh::headless
