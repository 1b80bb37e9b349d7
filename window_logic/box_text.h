// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kgh {

// How wide a line of text is, in whatever unit the box measures in (pixels of its font).
using TextWidth = std::function<int(std::string_view utf8Line)>;

// A box's text made to fit a width: each line (lines end at a carriage return or a line feed)
// that is wider than maxWidth keeps as much of its beginning and end as fits around a "…" in
// its middle; the others stay exactly as they are. A box quoting a field's text would otherwise
// grow with it, past the edge of the screen for a long pasted number. Cuts only between UTF-8
// characters; a line too wide even for "…" alone becomes "…".
std::string fitBoxText(std::string_view utf8Text, int maxWidth, const TextWidth &width);

// A message box's text fitted to the screen it shows on (screenWidth, the width of its work
// area): no line is wider than half of it, which leaves room for the box's icon, margins and
// frame. A line the box cannot break (a long pasted number) would make it wider or, broken
// anywhere, taller than the screen.
std::string fitBoxTextToScreen(std::string_view utf8Text, int screenWidth, const TextWidth &width);

} // namespace kgh
