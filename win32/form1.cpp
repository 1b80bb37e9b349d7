// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "form1.h"

#include <mmsystem.h>

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "dpi_change.h"
#include "errors.h"
#include "keys.h"
#include "message_boxes.h"
#include "starting_texts.h"
#include "wide_text.h"

TForm1 *Form1 = nullptr;
kgh::WindowState FormState;

namespace {

using kgh::win32::narrow;
using kgh::win32::widen;

constexpr wchar_t kClassName[] = L"TForm1";
// Control ids start above IDOK and IDCANCEL, which the dialog keys send for Enter and Esc.
constexpr int kFirstControlId = 100;

struct ControlClass {
    const wchar_t *name;
    DWORD style;
    DWORD extendedStyle;
};

ControlClass classOf(kgh::ControlKind kind)
{
    constexpr DWORD child = WS_CHILD | WS_VISIBLE;
    switch (kind) {
    case kgh::ControlKind::Label:
        return {L"STATIC", child | SS_LEFT | SS_NOPREFIX, 0};
    case kgh::ControlKind::Edit:
        return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
    case kgh::ControlKind::ReadOnlyEdit:
        return {L"EDIT", child | WS_TABSTOP | ES_AUTOHSCROLL | ES_READONLY, WS_EX_CLIENTEDGE};
    case kgh::ControlKind::Button:
        return {L"BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON, 0};
    case kgh::ControlKind::CheckBox:
        return {L"BUTTON", child | WS_TABSTOP | BS_AUTOCHECKBOX, 0};
    case kgh::ControlKind::ListBox:
        // Starts hidden; no sorting, rows of one fixed height, no sideways scrolling.
        return {L"LISTBOX", WS_CHILD | WS_TABSTOP | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, WS_EX_CLIENTEDGE};
    }
    return {L"STATIC", child, 0};
}

// Each control's member, in the layout's order.
#define KGH_MEMBER_ROW(name, ...) &TForm1::name,
constexpr std::array<HWND TForm1::*, kgh::kControls.size()> kMembers{KGH_CONTROLS(KGH_MEMBER_ROW)};
#undef KGH_MEMBER_ROW

// The key as the window's keys know it.
kgh::Key keyOf(WPARAM virtualKey)
{
    switch (virtualKey) {
    case VK_RETURN:
        return kgh::Key::Enter;
    case VK_ESCAPE:
        return kgh::Key::Escape;
    case VK_TAB:
        return kgh::Key::Tab;
    case VK_LEFT:
        return kgh::Key::Left;
    case VK_UP:
        return kgh::Key::Up;
    case VK_RIGHT:
        return kgh::Key::Right;
    case VK_DOWN:
        return kgh::Key::Down;
    default:
        return kgh::Key::Other;
    }
}

void registerWindowClass(HINSTANCE instance, WNDPROC windowProc)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    // The program's icon, when the program file carries one as resource 1.
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = kClassName;
    RegisterClassExW(&windowClass);
}

std::wstring windowText(HWND control)
{
    const int length = GetWindowTextLengthW(control);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

TForm1::TForm1(HINSTANCE instance, kgh::win32::DpiScale scale) : scale_(scale)
{
    Form1 = this;
    registerWindowClass(instance, &TForm1::windowProc);
    font_ = kgh::win32::createWindowFont(scale_);
    window_ = CreateWindowExW(0, kClassName, kgh::win32::kTitle, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              scale_(kgh::kFormLeft), scale_(kgh::kFormTop), scale_(kgh::kLaidOutWidth),
                              scale_(kgh::kFormHeight), nullptr, nullptr, instance, nullptr);
    if (window_ == nullptr)
        throw kgh::ProgramError("The window could not be created");
    createControls();
    scrolling_ = kgh::win32::AutoScroll(window_);
    // Label4 placed by its right edge, as its text will place it: its scaled left edge and width
    // could round to another right edge.
    logic_.setLabel4Text("");
    // Opened on a monitor of another dpi than the system's, it is laid out at that one.
    changeDpi(kgh::win32::dpiOfWindow(window_), nullptr);
    std::vector<std::pair<std::string_view, HWND>> named;
    for (size_t i = 0; i < kgh::kControls.size(); ++i)
        named.emplace_back(kgh::kControls[i].name, controls_[i]);
    screenReaderNames_.nameAll(window_, named);
    // From here on the window's messages reach this form; until now the default handling did.
    SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

    // Given when the window is first activated.
    const HWND first = fields_[kgh::fieldIndex(kgh::kFocusedAtStart)];
    SendMessageW(first, EM_SETSEL, 0, -1);
    focusBeforeDeactivation_ = first;

    FormCreate();
}

TForm1::~TForm1()
{
    if (IsWindow(window_))
        DestroyWindow(window_);
    if (font_ != nullptr)
        DeleteObject(font_);
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::createControls()
{
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(window_, GWLP_HINSTANCE));
    // Created in the order of the layout, which also gives the tab order.
    for (size_t i = 0; i < kgh::kControls.size(); ++i) {
        const kgh::ControlLayout &layout = kgh::kControls[i];
        const ControlClass kind = classOf(layout.kind);
        DWORD style = kind.style;
        if (kgh::growsToTheLeft(layout))
            style = (style & ~static_cast<DWORD>(SS_LEFT)) | SS_RIGHT;
        const std::wstring text = widen(layout.field ? kgh::startingText(*layout.field) : layout.text);
        HWND control = CreateWindowExW(kind.extendedStyle, kind.name, text.c_str(), style, scale_(layout.left),
                                       scale_(layout.top), scale_(layout.width), scale_(layout.height), window_,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + i)), instance,
                                       nullptr);
        if (control == nullptr)
            throw kgh::ProgramError("The window's controls could not be created");
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
        if (layout.kind == kgh::ControlKind::Edit || layout.kind == kgh::ControlKind::ReadOnlyEdit) {
            // A field takes whatever is typed or pasted, as long as the system allows.
            SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
        }
        if (layout.kind == kgh::ControlKind::ListBox)
            SendMessageW(control, LB_SETITEMHEIGHT, 0, scale_(kgh::kLineHeight));
        if (layout.field)
            fields_[kgh::fieldIndex(*layout.field)] = control;
        controls_[i] = control;
        this->*kMembers[i] = control;
    }
}

void TForm1::FormCreate()
{
    logic_.FormCreate();
}

void TForm1::Button1Click()
{
    logic_.Button1Click();
}

void TForm1::AbbrechenClick()
{
    logic_.AbbrechenClick();
}

void TForm1::CheckBox1Click()
{
    logic_.CheckBox1Click();
}

void TForm1::Button2Click()
{
    logic_.Button2Click();
}

void TForm1::OpenList()
{
    logic_.OpenList();
}

void TForm1::CloseList()
{
    logic_.CloseList();
}

void TForm1::command(int id)
{
    // Ids below the controls' are the dialog keys' IDOK and IDCANCEL, which the window answers
    // itself (answerKey).
    if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(kgh::kControls.size()))
        return;
    if (const auto handler = kgh::clickHandler(kgh::kControls[static_cast<size_t>(id - kFirstControlId)].name))
        logic_.run(*handler);
}

LRESULT CALLBACK TForm1::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *form = reinterpret_cast<TForm1 *>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr || form->window_ != window)
        return DefWindowProcW(window, message, wParam, lParam);
    return form->handleMessage(message, wParam, lParam);
}

LRESULT TForm1::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED && lParam != 0)
            command(LOWORD(wParam));
        return 0;
    case WM_ACTIVATE:
        // A plain window does not remember its focused control when it is deactivated, as a
        // dialog does; it is given back on activation.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = GetFocus();
            if (focus != nullptr && IsChild(window_, focus))
                focusBeforeDeactivation_ = focus;
        } else if (focusBeforeDeactivation_ != nullptr && IsWindowVisible(focusBeforeDeactivation_)) {
            SetFocus(focusBeforeDeactivation_);
            return 0;
        }
        break;
    case WM_CTLCOLORSTATIC:
        // The read-only EA keeps a field's colours; the system would give it the window's.
        if (reinterpret_cast<HWND>(lParam) == EA) {
            const auto dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            SetBkColor(dc, GetSysColor(COLOR_WINDOW));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
        }
        break;
    case WM_SIZE:
        scrolling_.update();
        break;
    case WM_DPICHANGED:
        changeDpi(HIWORD(wParam), reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (lParam == 0) {
            scrolling_.scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, LOWORD(wParam));
            return 0;
        }
        break;
    case WM_CLOSE:
        // During a run the window stays and keeps answering at the runs' event points.
        if (logic_.closeRequested())
            DestroyWindow(window_);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window_, message, wParam, lParam);
}

void TForm1::dispatch(MSG &message)
{
    if (answerKey(message))
        return;
    if (IsDialogMessageW(window_, &message))
        return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

// The window's keys (kgh::answerKey), before the dialog keys and the control's own handling.
bool TForm1::answerKey(const MSG &message)
{
    if (message.message != WM_KEYDOWN || (message.hwnd != window_ && !IsChild(window_, message.hwnd)))
        return false;
    kgh::KeyPress press;
    press.key = keyOf(message.wParam);
    press.shift = GetKeyState(VK_SHIFT) < 0;
    press.control = GetKeyState(VK_CONTROL) < 0;
    press.alt = GetKeyState(VK_MENU) < 0;
    // A held key repeats its press with bit 30 set.
    press.repeated = (message.lParam & (LPARAM{1} << 30)) != 0;
    const size_t focused = controlIndex(GetFocus());
    if (focused < kgh::kControls.size())
        press.focus = kgh::kControls[focused].kind;
    switch (kgh::answerKey(press)) {
    case kgh::KeyAnswer::Toolkit:
        return false;
    case kgh::KeyAnswer::Nothing:
        return true;
    case kgh::KeyAnswer::ClickEsc:
        AbbrechenClick();
        return true;
    case kgh::KeyAnswer::ClickFocused:
        command(GetDlgCtrlID(controls_[focused]));
        return true;
    case kgh::KeyAnswer::FocusNext:
        moveFocus(focused, false);
        return true;
    case kgh::KeyAnswer::FocusPrevious:
        moveFocus(focused, true);
        return true;
    }
    return false;
}

size_t TForm1::controlIndex(HWND control) const
{
    for (size_t i = 0; i < controls_.size(); ++i) {
        if (controls_[i] == control)
            return i;
    }
    return controls_.size();
}

void TForm1::moveFocus(size_t from, bool backwards)
{
    const size_t to = kgh::nextInTabOrder(from, backwards, IsWindowVisible(ListBox1) != FALSE);
    const HWND next = controls_[to];
    // A field reached from the keyboard shows its whole text selected, so that typing replaces it.
    const kgh::ControlKind kind = kgh::kControls[to].kind;
    if (kind == kgh::ControlKind::Edit || kind == kgh::ControlKind::ReadOnlyEdit)
        SendMessageW(next, EM_SETSEL, 0, -1);
    SetFocus(next);
}

void TForm1::clearRows()
{
    SendMessageW(ListBox1, LB_RESETCONTENT, 0, 0);
}

void TForm1::addRow(std::string_view row)
{
    if (!rowsHeld_) {
        SendMessageW(ListBox1, WM_SETREDRAW, FALSE, 0);
        rowsHeld_ = true;
    }
    const std::wstring text = widen(row);
    const LRESULT added = SendMessageW(ListBox1, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (added == LB_ERR || added == LB_ERRSPACE)
        throw kgh::ProgramError(std::string(kgh::kUnableToInsertLine));
}

void TForm1::showRows()
{
    if (!rowsHeld_)
        return;
    rowsHeld_ = false;
    SendMessageW(ListBox1, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(ListBox1, nullptr, TRUE);
}

std::string TForm1::fieldText(kgh::Edit field)
{
    return narrow(windowText(fields_[kgh::fieldIndex(field)]));
}

void TForm1::showEAText(std::string_view text)
{
    SetWindowTextW(EA, widen(text).c_str());
}

int TForm1::label4TextWidth(std::string_view text)
{
    // As wide as its text in the window's font.
    const std::wstring shown = widen(text);
    HDC dc = GetDC(Label4);
    const HGDIOBJ before = SelectObject(dc, font_);
    SIZE extent{};
    GetTextExtentPoint32W(dc, shown.data(), static_cast<int>(shown.size()), &extent);
    SelectObject(dc, before);
    ReleaseDC(Label4, dc);
    return extent.cx;
}

void TForm1::showLabel4(std::string_view text, int left, int width)
{
    // Resized before it takes the text, and without copying its old pixels to its new place,
    // which would leave the end of the old text in front of the new.
    SetWindowPos(Label4, nullptr, left + scrolling_.dx(),
                 scale_(kgh::kControls[kgh::controlIndex("Label4")].top) + scrolling_.dy(), width,
                 scale_(kgh::kLineHeight), SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOCOPYBITS);
    SetWindowTextW(Label4, widen(text).c_str());
    screenReaderNames_.nameElapsedTime(Label4, text);
}

bool TForm1::isListChecked()
{
    return SendMessageW(CheckBox1, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void TForm1::processEvents()
{
    // Every message waiting, and those that handling them posts, as the message loop would.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // For the message loop, which ends the program.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        dispatch(message);
    }
}

uint32_t TForm1::readClock()
{
    return timeGetTime();
}

void TForm1::keepWindowAlive()
{
    // Windows marks a window as not responding when its thread has not looked at its messages
    // for a few seconds. Looking without taking one keeps it answered and lets no input through:
    // no handler runs, so nothing changes under the run.
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);
}

void TForm1::showInfoBox(std::string_view text)
{
    kgh::win32::showInfoBox(window_, text);
}

void TForm1::showErrorDisplay(std::string_view message)
{
    kgh::win32::showErrorDisplay(window_, message);
}

void TForm1::setFormWidth(int outerWidth)
{
    const int width = scale_(outerWidth);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if ((IsZoomed(window_) || IsIconic(window_)) && GetWindowPlacement(window_, &placement)) {
        // A maximised window leaves that state and takes the width in its normal place; a
        // minimised one takes it for when it is restored.
        placement.rcNormalPosition.right = placement.rcNormalPosition.left + width;
        placement.showCmd = IsIconic(window_) ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
        placement.flags = 0;
        SetWindowPlacement(window_, &placement);
        return;
    }
    RECT outer{};
    GetWindowRect(window_, &outer);
    SetWindowPos(window_, nullptr, 0, 0, width, outer.bottom - outer.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TForm1::setListVisible(bool visible)
{
    ShowWindow(ListBox1, visible ? SW_SHOWNA : SW_HIDE);
    scrolling_.update();
}
