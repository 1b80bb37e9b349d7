// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "window_ops.h"

namespace kgh {

// The window's layout in pixels at 96 dpi: the outer place and size of the window (frame and
// title bar included), and its 23 controls relative to the client area, in the order they are
// created, which is also the tab order of those that take the focus.
inline constexpr int kFormLeft = 210;
inline constexpr int kFormTop = 103;
inline constexpr int kLaidOutWidth = 425;
inline constexpr int kFormHeight = 259;
// How high one line of the window's font stands: the labels and the list's rows.
inline constexpr int kLineHeight = 13;
// Label4 is as wide as its text and grows to the left from here; empty, it is this wide.
inline constexpr int kLabel4Right = 192;
inline constexpr int kLabel4EmptyWidth = 3;

enum class ControlKind { Label, Edit, ReadOnlyEdit, Button, CheckBox, ListBox };

struct ControlLayout {
    std::string_view name;
    ControlKind kind;
    int left, top, width, height;
    std::string_view text;     // UTF-8; the fields start with startingText(*field) instead
    std::optional<Edit> field; // the value or amount a field holds
};

// The 23 controls: name, kind, left, top, width, height, caption, the field it holds. One list
// for the layout (kControls) and for the members the windows hold the controls in, which they
// make of it with a macro of their own (KGH_CONTROLS(ROW) writes ROW(...) for each control).
#define KGH_CONTROLS(ROW)                                                                                              \
    ROW(Label1, Label, 8, 8, 85, kLineHeight, "M\xC3\xBCnzen/Scheine:", {})                                            \
    ROW(Label2, Label, 8, 104, 31, kLineHeight, "Betrag", {})                                                          \
    ROW(Label3, Label, 72, 104, 32, kLineHeight, "Anzahl", {})                                                         \
    ROW(Label4, Label, kLabel4Right - kLabel4EmptyWidth, 104, kLabel4EmptyWidth, kLineHeight, "", {})                  \
    ROW(E7, Edit, 56, 48, 41, 21, "", Edit::E7)                                                                        \
    ROW(E6, Edit, 104, 48, 41, 21, "", Edit::E6)                                                                       \
    ROW(E5, Edit, 152, 48, 41, 21, "", Edit::E5)                                                                       \
    ROW(E4, Edit, 8, 72, 41, 21, "", Edit::E4)                                                                         \
    ROW(E3, Edit, 56, 72, 41, 21, "", Edit::E3)                                                                        \
    ROW(E2, Edit, 104, 72, 41, 21, "", Edit::E2)                                                                       \
    ROW(E1, Edit, 152, 72, 41, 21, "", Edit::E1)                                                                       \
    ROW(EB, Edit, 8, 120, 57, 21, "", Edit::EB)                                                                        \
    ROW(EA, ReadOnlyEdit, 72, 120, 121, 21, "", {})                                                                    \
    ROW(Button1, Button, 8, 152, 185, 25, "OK", {})                                                                    \
    ROW(E8, Edit, 8, 48, 41, 21, "", Edit::E8)                                                                         \
    ROW(E12, Edit, 8, 24, 41, 21, "", Edit::E12)                                                                       \
    ROW(E11, Edit, 56, 24, 41, 21, "", Edit::E11)                                                                      \
    ROW(E10, Edit, 104, 24, 41, 21, "", Edit::E10)                                                                     \
    ROW(E9, Edit, 152, 24, 41, 21, "", Edit::E9)                                                                       \
    ROW(Abbrechen, Button, 8, 184, 97, 17, "ESC", {})                                                                  \
    ROW(CheckBox1, CheckBox, 128, 184, 65, 17, "Auflisten", {})                                                        \
    ROW(ListBox1, ListBox, 208, 8, 201, 217, "", {})                                                                   \
    ROW(Button2, Button, 8, 208, 97, 17, "Info", {})

#define KGH_LAYOUT_ROW(name, kind, left, top, width, height, text, field)                                              \
    ControlLayout{#name, ControlKind::kind, left, top, width, height, text, field},
inline constexpr std::array<ControlLayout, 23> kControls{{KGH_CONTROLS(KGH_LAYOUT_ROW)}};
#undef KGH_LAYOUT_ROW

// Label4 is as wide as its text and keeps its right edge (kLabel4Right): its text stands right.
constexpr bool growsToTheLeft(const ControlLayout &control)
{
    return control.name == "Label4";
}

// The field that has the focus when the window is first activated, its whole text selected as
// when it is reached from the keyboard: the first control in the tab order that takes the focus.
inline constexpr Edit kFocusedAtStart = Edit::E7;
constexpr bool firstToTakeFocus(Edit field)
{
    for (const ControlLayout &control : kControls) {
        if (control.kind != ControlKind::Label)
            return control.field == field;
    }
    return false;
}
static_assert(firstToTakeFocus(kFocusedAtStart));

// Where a control sits in kControls, by its name; kControls.size() for an unknown name.
constexpr size_t controlIndex(std::string_view name)
{
    for (size_t i = 0; i < kControls.size(); ++i) {
        if (kControls[i].name == name)
            return i;
    }
    return kControls.size();
}

} // namespace kgh
