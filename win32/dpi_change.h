// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string>

#include "dpi_scale.h"

namespace kgh::win32 {

// The window's font at a dpi: "MS Sans Serif", 11 pixels high at 96 dpi (8 point).
HFONT createWindowFont(DpiScale scale);

// The dpi of the monitor a window is on, as the system tells a program that declares itself
// aware of each monitor's dpi; 0 where the system cannot say (before Windows 10 1607).
int dpiOfWindow(HWND window);

// A control's text, UTF-8.
std::string textOf(HWND control);

} // namespace kgh::win32
