// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "keys.h"

namespace kgh {

KeyAnswer answerKey(const KeyPress &press)
{
    const bool modified = press.shift || press.control || press.alt;
    const bool onButton = press.focus == ControlKind::Button;
    switch (press.key) {
    case Key::Escape:
        return modified ? KeyAnswer::Toolkit : KeyAnswer::ClickEsc;
    case Key::Enter:
        // A held key must not start one run after another; and a button clicks on no other
        // Enter, whatever the toolkit's own buttons do (a browser's click on Shift+Enter too).
        if (onButton)
            return modified || press.repeated ? KeyAnswer::Nothing : KeyAnswer::ClickFocused;
        return modified ? KeyAnswer::Toolkit : KeyAnswer::Nothing;
    case Key::Tab:
        if (press.control || press.alt)
            return KeyAnswer::Toolkit;
        return press.shift ? KeyAnswer::FocusPrevious : KeyAnswer::FocusNext;
    case Key::Left:
    case Key::Up:
    case Key::Right:
    case Key::Down:
        if (!onButton && press.focus != ControlKind::CheckBox)
            return KeyAnswer::Toolkit;
        return press.key == Key::Left || press.key == Key::Up ? KeyAnswer::FocusPrevious : KeyAnswer::FocusNext;
    case Key::Other:
        break;
    }
    return KeyAnswer::Toolkit;
}

size_t nextInTabOrder(size_t from, bool backwards, bool listShown)
{
    const size_t count = kControls.size();
    auto takesFocus = [listShown](const ControlLayout &control) {
        return control.kind != ControlKind::Label && (listShown || control.kind != ControlKind::ListBox);
    };
    // From no control the search starts just past the end, in the direction it goes.
    size_t at = from < count ? from : (backwards ? 0 : count - 1);
    for (size_t step = 0; step < count; ++step) {
        at = backwards ? (at + count - 1) % count : (at + 1) % count;
        if (takesFocus(kControls[at]))
            return at;
    }
    return from;
}

} // namespace kgh
