// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string_view>

#include "error_display.h"

namespace kgh::app {

// The info box: caption "Info", no icon, one "OK" button; modal, returns when it is closed.
void showInfoBox(std::string_view text);

// The error display: its text (errorDisplayText), captioned with the title, with an error icon
// and one "OK" button; modal, and the focus goes back where it was.
void showErrorDisplay(std::string_view text);

} // namespace kgh::app
