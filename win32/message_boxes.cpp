// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "message_boxes.h"

#include <vector>

#include "box_width.h"
#include "wide_text.h"

namespace kgh::win32 {
namespace {

// Windows owned by the application's window that stay on top of all others (the main window
// excepted) are made ordinary while a box is open, so that none hides it. Nested boxes count
// in pairs: only the outermost lowers them, and only its end raises them again.
class TopMostsLowered {
public:
    explicit TopMostsLowered(HWND appWindow)
    {
        if (depth()++ > 0)
            return;
        std::vector<HWND> &windows = lowered();
        windows.clear();
        struct Search {
            HWND appWindow;
            std::vector<HWND> *found;
        } search{appWindow, &windows};
        // EnumWindows goes from the top of the order down.
        EnumWindows(
            [](HWND window, LPARAM param) CALLBACK -> BOOL {
                const auto &s = *reinterpret_cast<Search *>(param);
                DWORD process = 0;
                GetWindowThreadProcessId(window, &process);
                if (process == GetCurrentProcessId() && window != s.appWindow &&
                    GetWindow(window, GW_OWNER) == s.appWindow &&
                    (GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0)
                    s.found->push_back(window);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        // From the bottom up, so that they keep their order among themselves.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            SetWindowPos(*it, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    ~TopMostsLowered()
    {
        if (--depth() > 0)
            return;
        std::vector<HWND> &windows = lowered();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (IsWindow(*it))
                SetWindowPos(*it, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        windows.clear();
    }

    TopMostsLowered(const TopMostsLowered &) = delete;
    TopMostsLowered &operator=(const TopMostsLowered &) = delete;

private:
    static int &depth()
    {
        static int value = 0;
        return value;
    }
    static std::vector<HWND> &lowered()
    {
        static std::vector<HWND> windows;
        return windows;
    }
};

// While the box is open every visible and enabled window of the program is disabled; then
// those that still exist are enabled again and the window that was active before is
// activated again, which gives the focus back to the control that had it.
class ProgramWindowsDisabled {
public:
    ProgramWindowsDisabled() : active_(GetActiveWindow())
    {
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND window, LPARAM param) CALLBACK -> BOOL {
                if (IsWindowVisible(window) && IsWindowEnabled(window)) {
                    reinterpret_cast<std::vector<HWND> *>(param)->push_back(window);
                    EnableWindow(window, FALSE);
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&disabled_));
    }

    ~ProgramWindowsDisabled()
    {
        for (HWND window : disabled_) {
            if (IsWindow(window))
                EnableWindow(window, TRUE);
        }
        if (active_ != nullptr && IsWindow(active_))
            SetActiveWindow(active_);
    }

    ProgramWindowsDisabled(const ProgramWindowsDisabled &) = delete;
    ProgramWindowsDisabled &operator=(const ProgramWindowsDisabled &) = delete;

private:
    HWND active_;
    std::vector<HWND> disabled_;
};

void showBox(HWND appWindow, std::string_view text, const wchar_t *caption, UINT icon)
{
    // The texts separate lines with a carriage return alone, which the system's box breaks at.
    const std::wstring shown = widen(fittedToScreen(appWindow, text));
    TopMostsLowered topMosts(appWindow);
    ProgramWindowsDisabled disabled;
    MessageBoxW(appWindow, shown.c_str(), caption, MB_OK | icon);
}

} // namespace

void showInfoBox(HWND appWindow, std::string_view text)
{
    showBox(appWindow, text, L"Info", 0);
}

void showErrorDisplay(HWND appWindow, std::string_view text)
{
    ReleaseCapture();
    showBox(appWindow, text, kTitle, MB_ICONERROR);
}

} // namespace kgh::win32
