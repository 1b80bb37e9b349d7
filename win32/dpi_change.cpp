// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The window laid out again when it comes onto a monitor of another dpi (or the monitor's scale
// is changed): fonts, places and sizes by the same rule as at start, at the new dpi.
#include "dpi_change.h"

#include <algorithm>
#include <string>

#include "form1.h"
#include "list_panel.h"
#include "wide_text.h"

namespace kgh::win32 {
namespace {

constexpr int kFontHeight = 11;

} // namespace

std::string textOf(HWND control)
{
    std::wstring text(static_cast<size_t>(std::max(GetWindowTextLengthW(control), 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(std::max(GetWindowTextW(control, text.data(), static_cast<int>(text.size())), 0)));
    return narrow(text);
}

HFONT createWindowFont(DpiScale scale)
{
    return CreateFontW(-scale(kFontHeight), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                       L"MS Sans Serif");
}

int dpiOfWindow(HWND window)
{
    // Looked up, not imported: Windows 7 and 8 have no GetDpiForWindow, and the program runs there.
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return getDpiForWindow != nullptr ? static_cast<int>(getDpiForWindow(window)) : 0;
}

} // namespace kgh::win32

void TForm1::changeDpi(int dpi, const RECT *suggested)
{
    if (dpi <= 0 || dpi == scale_.dpi())
        return;
    const kgh::win32::DpiScale before = scale_;
    RECT outer{};
    GetWindowRect(window_, &outer);
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    HFONT font = kgh::win32::createWindowFont(kgh::win32::DpiScale(dpi));
    if (font == nullptr)
        return; // the window stays as it was, at the old dpi
    scale_ = kgh::win32::DpiScale(dpi);
    // The controls are placed as laid out, scrolled to the start; the scroll bars follow the
    // window's new size.
    scrolling_.scroll(SB_HORZ, SB_TOP);
    scrolling_.scroll(SB_VERT, SB_TOP);
    for (size_t i = 0; i < kgh::kControls.size(); ++i) {
        const kgh::ControlLayout &layout = kgh::kControls[i];
        SendMessageW(controls_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        SetWindowPos(controls_[i], nullptr, scale_(layout.left) + scrolling_.dx(), scale_(layout.top) + scrolling_.dy(),
                     scale_(layout.width), scale_(layout.height), SWP_NOZORDER | SWP_NOACTIVATE);
        if (layout.kind == kgh::ControlKind::ListBox)
            SendMessageW(controls_[i], LB_SETITEMHEIGHT, 0, scale_(kgh::kLineHeight));
    }
    DeleteObject(font_);
    font_ = font;
    // As wide as its text in the new font, its right edge where the layout puts it.
    logic_.setLabel4Text(kgh::win32::textOf(Label4));

    // The program's own sizes (208 or 427 by 259, or the laid-out width before the creation
    // event) become the same sizes at the new dpi; a size the user gave the window becomes the
    // one the system suggests.
    int newWidth = suggested != nullptr ? suggested->right - suggested->left : MulDiv(width, dpi, before.dpi());
    int newHeight = suggested != nullptr ? suggested->bottom - suggested->top : MulDiv(height, dpi, before.dpi());
    if (height == before(kgh::kFormHeight)) {
        for (const int logical : {kgh::kClosedWidth, kgh::kOpenWidth, kgh::kLaidOutWidth}) {
            if (width == before(logical)) {
                newWidth = scale_(logical);
                newHeight = scale_(kgh::kFormHeight);
            }
        }
    }
    const int left = suggested != nullptr ? suggested->left : outer.left;
    const int top = suggested != nullptr ? suggested->top : outer.top;
    SetWindowPos(window_, nullptr, left, top, newWidth, newHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    scrolling_.update();
    InvalidateRect(window_, nullptr, TRUE);
}
