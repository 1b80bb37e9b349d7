// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "auto_scroll.h"

#include <algorithm>

namespace kgh::win32 {
namespace {

// How far a click on a scroll bar's arrow moves.
constexpr int kLineStep = 8;

int positionOf(HWND window, int bar)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_POS;
    return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

} // namespace

SIZE AutoScroll::visibleExtent() const
{
    SIZE extent{0, 0};
    for (HWND child = GetWindow(window_, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!IsWindowVisible(child))
            continue;
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, window_, reinterpret_cast<POINT *>(&rect), 2);
        extent.cx = std::max(extent.cx, rect.right + x_);
        extent.cy = std::max(extent.cy, rect.bottom + y_);
    }
    return extent;
}

void AutoScroll::setBar(int bar, int extent, int page)
{
    // A range that fits into the page hides the bar.
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMin = 0;
    info.nMax = std::max(extent - 1, 0);
    info.nPage = static_cast<UINT>(std::max(page, 0));
    SetScrollInfo(window_, bar, &info, TRUE);
}

void AutoScroll::update()
{
    // Setting the bars resizes the client area, which comes back here.
    if (updating_)
        return;
    updating_ = true;
    // The room without either bar, then whether each bar is needed, the one taking room from
    // the other.
    RECT client{};
    GetClientRect(window_, &client);
    const LONG style = GetWindowLongW(window_, GWL_STYLE);
    const int barWidth = GetSystemMetrics(SM_CXVSCROLL);
    const int barHeight = GetSystemMetrics(SM_CYHSCROLL);
    const int width = client.right + ((style & WS_VSCROLL) != 0 ? barWidth : 0);
    const int height = client.bottom + ((style & WS_HSCROLL) != 0 ? barHeight : 0);
    const SIZE extent = visibleExtent();
    bool horizontal = extent.cx > width;
    const bool vertical = extent.cy > (horizontal ? height - barHeight : height);
    horizontal = horizontal || (vertical && extent.cx > width - barWidth);
    setBar(SB_HORZ, extent.cx, vertical ? width - barWidth : width);
    setBar(SB_VERT, extent.cy, horizontal ? height - barHeight : height);
    // The system keeps the positions within the new ranges; the controls follow.
    scrollTo(positionOf(window_, SB_HORZ), positionOf(window_, SB_VERT));
    updating_ = false;
}

void AutoScroll::scroll(int bar, int request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    if (!GetScrollInfo(window_, bar, &info))
        return;
    const int page = static_cast<int>(info.nPage);
    int position = info.nPos;
    switch (request) {
    case SB_LINEUP:
        position -= kLineStep;
        break;
    case SB_LINEDOWN:
        position += kLineStep;
        break;
    case SB_PAGEUP:
        position -= page;
        break;
    case SB_PAGEDOWN:
        position += page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    default:
        return;
    }
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(window_, bar, &info, TRUE);
    // Read back: the system keeps the position within the range.
    scrollTo(positionOf(window_, SB_HORZ), positionOf(window_, SB_VERT));
}

void AutoScroll::scrollTo(int x, int y)
{
    if (x == x_ && y == y_)
        return;
    ScrollWindowEx(window_, x_ - x, y_ - y, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
    x_ = x;
    y_ = y;
}

} // namespace kgh::win32
