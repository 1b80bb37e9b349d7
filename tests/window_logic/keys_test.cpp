// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "keys.h"
#include "layout.h"

namespace {

using kgh::ControlKind;
using kgh::Key;
using kgh::KeyAnswer;
using kgh::KeyPress;

// Key handling is checked here as plain functions, without a window: answerKey turns one key press
// and the kind of the focused control into an answer, and nextInTabOrder turns a position into the
// next one. The first test goes through single presses, the second walks the tab order through the
// helper tabbing, which feeds each position back in as the next start.
TEST(Keys, WhatEachKeyDoesWhere)
{
    struct Case {
        const char *name;
        KeyPress press;
        KeyAnswer answer;
    };
    // A press with all four flags off; the variants below set one flag each by name, so a row
    // differs from its plain counterpart in just that flag.
    const auto on = [](Key key, std::optional<ControlKind> focus) {
        return KeyPress{key, false, false, false, false, focus};
    };
    KeyPress shiftEnter = on(Key::Enter, ControlKind::Button);
    shiftEnter.shift = true;
    KeyPress ctrlEnter = on(Key::Enter, ControlKind::Edit);
    ctrlEnter.control = true;
    KeyPress ctrlEsc = on(Key::Escape, ControlKind::Edit);
    ctrlEsc.control = true;
    // Holding the key down repeats it; only the first press may click, or one long press would run
    // the button's handler again and again.
    KeyPress heldEnter = on(Key::Enter, ControlKind::Button);
    heldEnter.repeated = true;
    KeyPress shiftTab = on(Key::Tab, ControlKind::Edit);
    shiftTab.shift = true;
    KeyPress altTab = on(Key::Tab, ControlKind::Edit);
    altTab.alt = true;
    // Enter clicks only a focused button, while Esc counts wherever the focus is, even with none.
    // With Ctrl or Alt held the press goes to the toolkit. Arrows move the focus from buttons and
    // the check box, but fields and the list leave them to the toolkit, which needs them for the
    // caret and the selection.
    const Case cases[] = {
        {"Enter on a button", on(Key::Enter, ControlKind::Button), KeyAnswer::ClickFocused},
        {"held Enter on a button", heldEnter, KeyAnswer::Nothing},
        {"Shift+Enter on a button", shiftEnter, KeyAnswer::Nothing},
        {"Ctrl+Enter in a field", ctrlEnter, KeyAnswer::Toolkit},
        {"Enter in a field", on(Key::Enter, ControlKind::Edit), KeyAnswer::Nothing},
        {"Enter on the check box", on(Key::Enter, ControlKind::CheckBox), KeyAnswer::Nothing},
        {"Enter in the list", on(Key::Enter, ControlKind::ListBox), KeyAnswer::Nothing},
        {"Esc in a field", on(Key::Escape, ControlKind::Edit), KeyAnswer::ClickEsc},
        {"Esc in EA", on(Key::Escape, ControlKind::ReadOnlyEdit), KeyAnswer::ClickEsc},
        {"Esc with no control focused", on(Key::Escape, std::nullopt), KeyAnswer::ClickEsc},
        {"Ctrl+Esc in a field", ctrlEsc, KeyAnswer::Toolkit},
        {"Tab in a field", on(Key::Tab, ControlKind::Edit), KeyAnswer::FocusNext},
        {"Shift+Tab in a field", shiftTab, KeyAnswer::FocusPrevious},
        {"Alt+Tab in a field", altTab, KeyAnswer::Toolkit},
        {"Right on a button", on(Key::Right, ControlKind::Button), KeyAnswer::FocusNext},
        {"Down on a button", on(Key::Down, ControlKind::Button), KeyAnswer::FocusNext},
        {"Left on a button", on(Key::Left, ControlKind::Button), KeyAnswer::FocusPrevious},
        {"Up on the check box", on(Key::Up, ControlKind::CheckBox), KeyAnswer::FocusPrevious},
        {"Right in a field", on(Key::Right, ControlKind::Edit), KeyAnswer::Toolkit},
        {"Down in the list", on(Key::Down, ControlKind::ListBox), KeyAnswer::Toolkit},
        {"another key on a button", on(Key::Other, ControlKind::Button), KeyAnswer::Toolkit},
    };
    for (const Case &c : cases)
        EXPECT_EQ(kgh::answerKey(c.press), c.answer) << c.name;
}

// The names of the controls Tab reaches, one after another from `from`.
std::vector<std::string> tabbing(const char *from, bool backwards, bool listShown, size_t steps)
{
    std::vector<std::string> names;
    // One past the last index stands for no control focused: forwards the walk then begins at the
    // first control, backwards at the last. The starting control itself is not among the names
    // returned.
    size_t at = from != nullptr ? kgh::controlIndex(from) : kgh::kControls.size();
    for (size_t i = 0; i < steps; ++i) {
        at = kgh::nextInTabOrder(at, backwards, listShown);
        names.emplace_back(kgh::kControls[at].name);
    }
    return names;
}

TEST(Keys, TabOrderFollowsTheLayoutRoundTheEnd)
{
    // The order while the list is hidden: 18 stops, without ListBox1 and the labels, but with the
    // read-only EA.
    const std::vector<std::string> closed{"E7",  "E6",  "E5", "E4",        "E3",        "E2",
                                          "E1",  "EB",  "EA", "Button1",   "E8",        "E12",
                                          "E11", "E10", "E9", "Abbrechen", "CheckBox1", "Button2"};
    std::vector<std::string> round = closed;
    round.push_back("E7");
    // One step more than there are stops, so the 19th has to come round to E7 again.
    EXPECT_EQ(tabbing(nullptr, false, false, closed.size() + 1), round);
    // With the list shown, ListBox1 comes between CheckBox1 and Button2; the next check goes back
    // over the same place with it hidden and must skip it.
    EXPECT_EQ(tabbing("CheckBox1", false, true, 2), (std::vector<std::string>{"ListBox1", "Button2"}));
    EXPECT_EQ(tabbing("Button2", true, false, 2), (std::vector<std::string>{"CheckBox1", "Abbrechen"}));
    // From no control backwards: the last control.
    EXPECT_EQ(tabbing(nullptr, true, false, 1), (std::vector<std::string>{"Button2"}));
    // From a label: the control after it.
    EXPECT_EQ(tabbing("Label4", false, false, 1), (std::vector<std::string>{"E7"}));
}

} // namespace
