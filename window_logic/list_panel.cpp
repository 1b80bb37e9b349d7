// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "list_panel.h"

namespace kgh {

// Keeps ListMode, the form's width and the list's visibility in step. The creation event and the
// checkbox both end in OpenList or CloseList, which set all three whatever the state was before.
void OpenList(WindowState &state, PanelOps &panel)
{
    state.ListMode = true;
    panel.setFormWidth(kOpenWidth);
    panel.setListVisible(true);
}

void CloseList(WindowState &state, PanelOps &panel)
{
    state.ListMode = false;
    panel.setFormWidth(kClosedWidth);
    panel.setListVisible(false);
}

void FormCreate(WindowState &state, PanelOps &panel)
{
    CloseList(state, panel);
}

void CheckBox1Click(bool checked, WindowState &state, PanelOps &panel)
{
    if (checked)
        OpenList(state, panel);
    else
        CloseList(state, panel);
}

} // namespace kgh
