// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <QIcon>
#include <QImage>

namespace kgh::app {

// The icon at size x size pixels, rendered from its one source, program_icon.svg.
QImage drawProgramIcon(int size);

// The window's icon: the drawing at 32 pixels, and at the other sizes a desktop asks for, so that
// a large task bar gets a sharp picture instead of a scaled 32-pixel one.
QIcon programIcon();

} // namespace kgh::app
