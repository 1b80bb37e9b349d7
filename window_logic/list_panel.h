// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include "window_ops.h"

namespace kgh {

inline constexpr int kClosedWidth = 208;
inline constexpr int kOpenWidth = 427;

// What the list panel's switching needs of the window.
class PanelOps {
public:
    virtual ~PanelOps() = default;
    virtual void setFormWidth(int outerWidth) = 0;
    virtual void setListVisible(bool visible) = 0;
};

void OpenList(WindowState &state, PanelOps &panel);
void CloseList(WindowState &state, PanelOps &panel);
// The starting state of the creation event: listing off and the panel closed.
void FormCreate(WindowState &state, PanelOps &panel);
void CheckBox1Click(bool checked, WindowState &state, PanelOps &panel);

} // namespace kgh
