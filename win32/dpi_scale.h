// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

namespace kgh::win32 {

// The layout is in pixels at 96 dpi. At the system's dpi every layout number n becomes
// scaledPixels(n, dpi) (scaling.h), the rule every front end follows.
class DpiScale {
public:
    // The system's dpi; the program declares itself dpi aware before it asks.
    static DpiScale ofSystem();
    explicit DpiScale(int dpi) : dpi_(dpi) {}

    int operator()(int n) const;
    int dpi() const { return dpi_; }

private:
    int dpi_;
};

} // namespace kgh::win32
