// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "headless_window.h"

namespace kgh::testing {

// Runs a driver script (lines separated by '\n') and returns the lines it prints.
std::vector<std::string> runScript(std::string_view script, const headless::Options &options = {});

// Runs the script with the plain enumerator, which visits every way: what the fast counting
// must print too.
std::vector<std::string> runScriptPlain(std::string_view script);

// Script lines that set E1, E2, ... to the given texts.
std::string fieldLines(const std::vector<std::string> &texts);

// The lines of output that start with the given kind and a blank, without that prefix.
std::vector<std::string> linesOf(const std::vector<std::string> &output, std::string_view kind);

} // namespace kgh::testing
