// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <optional>

#include "layout.h"

namespace kgh {

// The keys the window answers itself; every other key is the toolkit's.
enum class Key { Enter, Escape, Tab, Left, Up, Right, Down, Other };

struct KeyPress {
    Key key = Key::Other;
    bool shift = false;
    bool control = false;
    bool alt = false;
    // A held key's repeated press.
    bool repeated = false;
    // What kind of control has the focus; nothing when none of the window's has it.
    std::optional<ControlKind> focus;
};

enum class KeyAnswer {
    Toolkit,       // the toolkit handles the key as it does anywhere
    Nothing,       // the key is taken and does nothing, not even beep
    ClickEsc,      // "ESC" is clicked (AbbrechenClick)
    ClickFocused,  // the button that has the focus is clicked
    FocusNext,     // the focus moves along the tab order (nextInTabOrder)
    FocusPrevious, // and back
};

// The keys of the window, the same in every front end: Esc clicks "ESC" from any control; Enter
// clicks only the button that has the focus, once per press, and does nothing anywhere else; Tab
// and Shift+Tab, and the arrows on a button or the check box, move the focus along the tab order.
// Esc, and Enter off a button, with Shift, Ctrl or Alt, and Tab with Ctrl or Alt, are the
// toolkit's; Enter with them on a button does nothing.
KeyAnswer answerKey(const KeyPress &press);

// The control (an index into kControls) that takes the focus after the one at `from` (or before
// it, backwards), in the order of kControls, round the end: every control but the labels, the
// list only while it is shown. From kControls.size(), no control, it is the first (the last).
size_t nextInTabOrder(size_t from, bool backwards, bool listShown);

} // namespace kgh
