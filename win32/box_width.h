// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>
#include <string_view>

namespace kgh::win32 {

// A message box's text (UTF-8) fitted to the screen (kgh::fitBoxTextToScreen) of the monitor the
// application's window is on, measured in the font the system's boxes use.
std::string fittedToScreen(HWND appWindow, std::string_view text);

} // namespace kgh::win32
