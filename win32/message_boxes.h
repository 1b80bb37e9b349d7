// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <exception>
#include <string_view>

#include "errors.h"

namespace kgh::win32 {

// The program's title: the task bar shows it, and the error display's caption is it.
inline constexpr wchar_t kTitle[] = L"Kleingeldhof";

// The info box: the system's message box with the caption "Info", no icon and one "OK",
// owned by the application's window; returns when it is closed.
void showInfoBox(HWND appWindow, std::string_view text);

// The error display: any mouse capture cancelled, then the message under the period rule in
// the system's message box, captioned with the title, with an error icon and one "OK".
void showErrorDisplay(HWND appWindow, std::string_view message);

// Runs a handler's body so that nothing it throws reaches the message loop: whatever escapes
// ends at the error display.
template <class Body>
void guarded(HWND appWindow, Body &&body) noexcept
{
    try {
        body();
    } catch (...) {
        try {
            showErrorDisplay(appWindow, messageOf(std::current_exception()));
        } catch (...) {
            // Not even the error box could be shown (out of memory); the program goes on.
        }
    }
}

} // namespace kgh::win32
