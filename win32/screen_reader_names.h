// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string_view>
#include <vector>

namespace kgh::win32 {

// The names and descriptions screen readers say for the window and its controls, the same as
// the Linux window's. A screen reader would name a field after the caption before it in the
// window's order, which here is not the field's caption (the four captions come first, the
// empty Label4 last); the names are given to the system's accessibility layer instead
// (IAccPropServices), which every screen reader asks through.
class ScreenReaderNames {
public:
    ScreenReaderNames() = default;
    ~ScreenReaderNames();
    ScreenReaderNames(const ScreenReaderNames &) = delete;
    ScreenReaderNames &operator=(const ScreenReaderNames &) = delete;

    // Names the window and each of its controls, given with their names in the layout. Where
    // the system offers no such service, the window is left as it is.
    void nameAll(HWND form, const std::vector<std::pair<std::string_view, HWND>> &controls);
    // Label4's name, after what it now shows.
    void nameElapsedTime(HWND label4, std::string_view shown);

private:
    void set(HWND window, const MSAAPROPID &property, std::string_view utf8);

    bool comStarted_ = false;
    IAccPropServices *services_ = nullptr;
    std::vector<HWND> named_;
};

} // namespace kgh::win32
