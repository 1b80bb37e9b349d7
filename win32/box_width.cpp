// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "box_width.h"

#include "box_text.h"
#include "wide_text.h"

namespace kgh::win32 {

std::string fittedToScreen(HWND appWindow, std::string_view text)
{
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0) ||
        !GetMonitorInfoW(MonitorFromWindow(appWindow, MONITOR_DEFAULTTOPRIMARY), &monitor))
        return std::string(text);
    const int screenWidth = monitor.rcWork.right - monitor.rcWork.left;
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    HDC dc = GetDC(nullptr);
    if (font == nullptr || dc == nullptr) {
        if (dc != nullptr)
            ReleaseDC(nullptr, dc);
        if (font != nullptr)
            DeleteObject(font);
        return std::string(text);
    }
    const HGDIOBJ before = SelectObject(dc, font);
    const std::string fitted = kgh::fitBoxTextToScreen(text, screenWidth, [dc](std::string_view line) {
        const std::wstring wide = widen(line);
        SIZE extent{};
        GetTextExtentPoint32W(dc, wide.data(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    });
    SelectObject(dc, before);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    return fitted;
}

} // namespace kgh::win32
