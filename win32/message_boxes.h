// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <string_view>

#include "error_display.h"
#include "info_text.h"
#include "wide_text.h"

namespace kgh::win32 {

// The program's title: the task bar shows it, and the error display's caption is it.
inline constexpr auto kTitleText = asciiWide<kgh::kTitle.size()>(kgh::kTitle);
inline constexpr const wchar_t *kTitle = kTitleText.data();

// The info box: the system's message box with the caption "Info", no icon and one "OK",
// owned by the application's window; returns when it is closed.
void showInfoBox(HWND appWindow, std::string_view text);

// The error display: any mouse capture cancelled, then its text (errorDisplayText) in the
// system's message box, captioned with the title, with an error icon and one "OK".
void showErrorDisplay(HWND appWindow, std::string_view text);

} // namespace kgh::win32
