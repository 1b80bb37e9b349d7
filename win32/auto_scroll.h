// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

namespace kgh::win32 {

// The window's scroll bars: they show while the client area is smaller than the right or bottom
// edge of the visible controls (a hidden control does not count) and move the controls.
class AutoScroll {
public:
    explicit AutoScroll(HWND window) : window_(window) {}

    // After the window's size changed or a control was shown or hidden.
    void update();
    // A WM_HSCROLL (SB_HORZ) or WM_VSCROLL (SB_VERT) request.
    void scroll(int bar, int request);
    // How far the controls stand from their laid-out places: minus the scroll position.
    int dx() const { return -x_; }
    int dy() const { return -y_; }

private:
    SIZE visibleExtent() const;
    void setBar(int bar, int extent, int page);
    void scrollTo(int x, int y);

    HWND window_;
    int x_ = 0;
    int y_ = 0;
    bool updating_ = false;
};

} // namespace kgh::win32
