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

} // namespace kgh
