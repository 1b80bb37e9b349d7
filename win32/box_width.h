// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kgh::win32 {

// A message box's text (UTF-8) with every line that would make the box wider than half the
// screen shortened in its middle: the system's box grows with a line it cannot break, past the
// screen's edge for a long pasted number. Measured in the font the system's boxes use.
std::string fittedToScreen(HWND appWindow, std::string_view text);

} // namespace kgh::win32
