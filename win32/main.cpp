// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <windows.h>

#include <commctrl.h>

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
    // The program's manifest declares it aware of each monitor's dpi and asks for the common
    // controls of version 6, which want to be initialised before the first control is made.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);
    try {
        TForm1 form(instance, kgh::win32::DpiScale::ofSystem());
        ShowWindow(form.handle(), firstShowState(showCommand));
        MSG message;
        while (!form.ended() && GetMessageW(&message, nullptr, 0, 0) > 0)
            form.dispatch(message);
    } catch (...) {
        kgh::win32::showErrorDisplay(nullptr, kgh::errorDisplayText(std::current_exception()));
        return 1;
    }
    return 0;
}
