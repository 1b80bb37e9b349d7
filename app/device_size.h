// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

class QWidget;

namespace kgh::app {

// Sets a top-level window's outer size (frame included, as the window manager reports it) in
// device pixels. On X11 only: there Qt scales a logical size to device pixels by its own
// rounding, which cannot reach every size (at 1.5 no logical width gives 310 device pixels).
// Returns false where it cannot, and the caller sets the size through Qt. A dimension of 0 is
// left as it is.
bool setOuterDeviceSize(QWidget &window, int width, int height);

} // namespace kgh::app
