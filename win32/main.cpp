// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <windows.h>

#include "form1.h"
#include "message_boxes.h"

namespace {

// The window opens maximised or minimised only when started so; otherwise in its normal state.
int firstShowState(int showCommand)
{
    if (showCommand == SW_SHOWMAXIMIZED || showCommand == SW_SHOWMINNOACTIVE)
        return showCommand;
    return SW_SHOWNORMAL;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand)
{
    // System dpi aware: the layout is scaled once, to the dpi the system has at start.
    SetProcessDPIAware();
    try {
        TForm1 form(instance, kgh::win32::DpiScale::ofSystem());
        ShowWindow(form.handle(), firstShowState(showCommand));
        MSG message;
        while (!form.ended() && GetMessageW(&message, nullptr, 0, 0) > 0)
            form.dispatch(message);
    } catch (...) {
        kgh::win32::showErrorDisplay(nullptr, kgh::messageOf(std::current_exception()));
        return 1;
    }
    return 0;
}
