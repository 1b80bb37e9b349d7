// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "dpi_scale.h"

#include <windows.h>

#include "scaling.h"

namespace kgh::win32 {

// Reads the screen's dpi, taking 96 when there is no device context or no positive value, and
// scales layout numbers by the dpi kept in the object.
DpiScale DpiScale::ofSystem()
{
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
    if (screen != nullptr)
        ReleaseDC(nullptr, screen);
    return DpiScale(dpi > 0 ? dpi : 96);
}

int DpiScale::operator()(int n) const
{
    return kgh::scaledPixels(n, dpi_);
}

} // namespace kgh::win32
