// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <string_view>

#include "counting_run.h"
#include "window_ops.h"

namespace kgh {

// A field whose text is no number takes part with this value.
inline constexpr int32_t kUnreadableValue = 100000000;
inline constexpr std::string_view kPleaseWait = "Bitte warten";
inline constexpr std::string_view kCancelled = "Abbruch";
// The rows below the last one the list takes.
inline constexpr std::string_view kCapBlankRow = " ";
inline constexpr std::string_view kCapRow = "Es sind max. 100000 Zeilen m\xC3\xB6glich";

// Deep enough for any person clicking "OK" at event points, shallow enough that the nested
// event handling cannot exhaust the stack.
inline constexpr int kMaxNestedRuns = 100;

// One counting run behind "OK": reads the fields, counts every way of paying the amount
// (countWays), lists, shows progress and honours a cancel request. Failures leave as ProgramError.
void Button1Click(WindowOps &ops, WindowState &state, const RunSettings &settings = {});

// A cancel request, looked at by the run at its next million ways.
void AbbrechenClick(WindowState &state);

} // namespace kgh
