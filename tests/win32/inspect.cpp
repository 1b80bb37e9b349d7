// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// Reads the Kleingeldhof window back from outside, as the window checks see it, one line per
// item, fields separated by tabs, texts in UTF-8 with carriage returns and line feeds written
// as \r and \n:
//
//   kgh-inspect window      window  LEFT TOP WIDTH HEIGHT  CLIENT-LEFT CLIENT-TOP  ENABLED  SCROLL-BARS
//                           (SCROLL-BARS: H and V for those shown, or nothing)
//                           then per control, in creation order:
//                           control INDEX CLASS LEFT TOP WIDTH HEIGHT VISIBLE CHECK ROWS SELECTION TEXT
//                           (LEFT and TOP in the client area; CHECK -1 but for a button, ROWS -1
//                           but for a list box, SELECTION START-END in a field, - elsewhere)
//                           and last: focus INDEX (-1: none of the controls)
//   kgh-inspect texts INDEX...
//                           text INDEX TEXT, for the controls given by their INDEX in creation
//                           order: one message each, so that a look during a run, which the
//                           window answers only at its event points, takes a few of them at most
//   kgh-inspect rows FIRST COUNT
//                           row NUMBER TEXT, for the list box's rows from FIRST (0-based)
//   kgh-inspect boxes       per other visible window of the program:
//                           box CAPTION ENABLED WIDTH, then its children as item CLASS ICON TEXT
//   kgh-inspect names       what the system's accessibility layer (oleacc) says of the window
//                           and its controls: name INDEX SOURCE NAME DESCRIPTION, INDEX -1 for
//                           the window itself, SOURCE "window" for the object the window gives
//                           (AccessibleObjectFromWindow), "standard" for the system's stand-in
//                           made here when that fails, "none" when neither could be had; for
//                           what could not be said -HRESULT
//   kgh-inspect dpi-awareness
//                           dpi-awareness AWARENESS V2 DPI, the window's: AWARENESS 0 unaware, 1
//                           of the system's dpi, 2 of each monitor's; V2 or -; the window's dpi
//   kgh-inspect set-dpi DPI tells the window its monitor's dpi is now DPI (WM_DPICHANGED)
//   kgh-inspect screen      screen WIDTH HEIGHT, the primary screen's size
//   kgh-inspect modules     module FILE for each module the program has loaded: which comctl32.dll
//                           (the classic one in system32, or version 6 from winsxs) shows whether
//                           its manifest was read
//
//   kgh-inspect installer TITLE [next]
//                           the installer's window whose title begins with TITLE (NSIS's German
//                           titles end in a space): item CLASS TEXT for each of
//                           its visible controls, those of the page it shows included; with
//                           "next" then presses its button to go on (Install, Finish), as a click
//                           would
//
//   kgh-inspect serve       reads such commands ("window", "rows FIRST COUNT", "boxes") one a line
//                           and answers each with its lines and a line "end", or "none" when
//                           the window is not there: one process for a whole check.
//
// Exit status 3 when the window is not there (yet).
#include <windows.h>

// The accessibility layer's identifiers defined here: the import library's IID_IAccessible is
// not the identifier but a jump into oleacc.dll.
#include <initguid.h>

#include <oleacc.h>
#include <psapi.h>

#include "wide_text.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A text in UTF-8, its line breaks and tabs escaped so that it stays one field of one line.
std::string utf8(const std::wstring &text)
{
    std::string escaped;
    for (char c : kgh::win32::narrow(text)) {
        if (c == '\r')
            escaped += "\\r";
        else if (c == '\n')
            escaped += "\\n";
        else if (c == '\t')
            escaped += "\\t";
        else
            escaped += c;
    }
    return escaped;
}

void print(const std::string &line)
{
    const std::string out = line + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

// Asks a window of the program and waits at most ten seconds: a window whose program is ending
// may never answer. A running count answers at its event points, a second or two apart.
LRESULT ask(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, 10000, &result) == 0)
        return 0;
    return static_cast<LRESULT>(result);
}

std::wstring textOf(HWND window)
{
    const auto length = ask(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const auto copied = ask(window, WM_GETTEXT, static_cast<WPARAM>(length + 1), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
    return text;
}

std::wstring classOf(HWND window)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

std::vector<HWND> childrenOf(HWND parent)
{
    std::vector<HWND> children;
    EnumChildWindows(
        parent,
        [](HWND child, LPARAM param) CALLBACK -> BOOL {
            reinterpret_cast<std::vector<HWND> *>(param)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

std::string scrollBars(HWND window)
{
    const LONG style = GetWindowLongW(window, GWL_STYLE);
    return std::string((style & WS_HSCROLL) != 0 ? "H" : "") + ((style & WS_VSCROLL) != 0 ? "V" : "");
}

int showWindow(HWND form)
{
    RECT outer{};
    GetWindowRect(form, &outer);
    POINT client{0, 0};
    ClientToScreen(form, &client);
    print("window\t" + std::to_string(outer.left) + "\t" + std::to_string(outer.top) + "\t" +
          std::to_string(outer.right - outer.left) + "\t" + std::to_string(outer.bottom - outer.top) + "\t" +
          std::to_string(client.x) + "\t" + std::to_string(client.y) + "\t" + (IsWindowEnabled(form) ? "1" : "0") +
          "\t" + scrollBars(form));
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &thread);
    int focus = -1;
    const std::vector<HWND> children = childrenOf(form);
    for (size_t i = 0; i < children.size(); ++i) {
        HWND child = children[i];
        RECT rect{};
        GetWindowRect(child, &rect);
        MapWindowPoints(nullptr, form, reinterpret_cast<POINT *>(&rect), 2);
        const std::wstring kind = classOf(child);
        long check = -1;
        long rows = -1;
        std::string selection = "-";
        if (_wcsicmp(kind.c_str(), L"Button") == 0)
            check = static_cast<long>(ask(child, BM_GETCHECK, 0, 0));
        if (_wcsicmp(kind.c_str(), L"ListBox") == 0)
            rows = static_cast<long>(ask(child, LB_GETCOUNT, 0, 0));
        if (_wcsicmp(kind.c_str(), L"Edit") == 0) {
            const auto range = static_cast<DWORD>(ask(child, EM_GETSEL, 0, 0));
            selection = std::to_string(LOWORD(range)) + "-" + std::to_string(HIWORD(range));
        }
        if (child == thread.hwndFocus)
            focus = static_cast<int>(i);
        print("control\t" + std::to_string(i) + "\t" + utf8(kind) + "\t" + std::to_string(rect.left) + "\t" +
              std::to_string(rect.top) + "\t" + std::to_string(rect.right - rect.left) + "\t" +
              std::to_string(rect.bottom - rect.top) + "\t" + (IsWindowVisible(child) ? "1" : "0") + "\t" +
              std::to_string(check) + "\t" + std::to_string(rows) + "\t" + selection + "\t" + utf8(textOf(child)));
    }
    print("focus\t" + std::to_string(focus));
    return 0;
}

int showTexts(HWND form, const std::vector<std::string> &indices)
{
    const std::vector<HWND> children = childrenOf(form);
    for (const std::string &index : indices) {
        const long i = std::atol(index.c_str());
        if (i < 0 || static_cast<size_t>(i) >= children.size())
            continue;
        // Long enough for any text the window shows in a field or a label.
        std::wstring text(1024, L'\0');
        const auto copied = ask(children[static_cast<size_t>(i)], WM_GETTEXT, static_cast<WPARAM>(text.size()),
                                reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
        print("text\t" + std::to_string(i) + "\t" + utf8(text));
    }
    return 0;
}

int showRows(HWND form, long first, long count)
{
    for (HWND child : childrenOf(form)) {
        if (_wcsicmp(classOf(child).c_str(), L"ListBox") != 0)
            continue;
        const long total = static_cast<long>(ask(child, LB_GETCOUNT, 0, 0));
        for (long row = first; row < total && row < first + count; ++row) {
            const auto length = ask(child, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
            std::wstring text(static_cast<size_t>(length > 0 ? length : 0) + 1, L'\0');
            const auto copied = ask(child, LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(text.data()));
            text.resize(static_cast<size_t>(copied > 0 ? copied : 0));
            print("row\t" + std::to_string(row + 1) + "\t" + utf8(text));
        }
    }
    return 0;
}

int showBoxes(HWND form)
{
    struct Search {
        HWND form;
        DWORD process;
        std::vector<HWND> found;
    } search{form, 0, {}};
    GetWindowThreadProcessId(form, &search.process);
    EnumWindows(
        [](HWND window, LPARAM param) CALLBACK -> BOOL {
            auto &s = *reinterpret_cast<Search *>(param);
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == s.process && window != s.form && IsWindowVisible(window))
                s.found.push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    for (HWND box : search.found) {
        RECT rect{};
        GetWindowRect(box, &rect);
        print("box\t" + utf8(textOf(box)) + "\t" + (IsWindowEnabled(box) ? "1" : "0") + "\t" +
              std::to_string(rect.right - rect.left));
        for (HWND child : childrenOf(box)) {
            // A message box keeps its icon control without an icon when it shows none.
            const bool icon = (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON &&
                              _wcsicmp(classOf(child).c_str(), L"Static") == 0 && ask(child, STM_GETICON, 0, 0) != 0;
            if (!IsWindowVisible(child))
                continue;
            print("item\t" + utf8(classOf(child)) + "\t" + (icon ? "1" : "0") + "\t" + utf8(textOf(child)));
        }
    }
    return 0;
}

std::string accessibleText(IAccessible *object, bool description)
{
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    const HRESULT result = description ? object->get_accDescription(self, &text) : object->get_accName(self, &text);
    if (result != S_OK || text == nullptr) {
        char code[16];
        std::snprintf(code, sizeof code, "-%08lx", static_cast<unsigned long>(result));
        return code;
    }
    const std::string out = utf8(std::wstring(text, SysStringLen(text)));
    SysFreeString(text);
    return out;
}

void printNames(int index, HWND window)
{
    IAccessible *object = nullptr;
    const HRESULT found = AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                                     reinterpret_cast<void **>(&object));
    std::string source = "window";
    if (FAILED(found) || object == nullptr) {
        // What the system's own stand-in for a window without an object of its own would say.
        object = nullptr;
        if (FAILED(
                CreateStdAccessibleObject(window, OBJID_CLIENT, IID_IAccessible, reinterpret_cast<void **>(&object))) ||
            object == nullptr) {
            char code[16];
            std::snprintf(code, sizeof code, "-%08lx", static_cast<unsigned long>(found));
            print("name\t" + std::to_string(index) + "\tnone\t" + code + "\t-");
            return;
        }
        source = "standard";
    }
    print("name\t" + std::to_string(index) + "\t" + source + "\t" + accessibleText(object, false) + "\t" +
          accessibleText(object, true));
    object->Release();
}

int showNames(HWND form)
{
    printNames(-1, form);
    const std::vector<HWND> children = childrenOf(form);
    for (size_t i = 0; i < children.size(); ++i)
        printNames(static_cast<int>(i), children[i]);
    return 0;
}

int showControlsModule(HWND form)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(form, &processId);
    HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId);
    HMODULE modules[512];
    DWORD needed = 0;
    if (process != nullptr && EnumProcessModules(process, modules, sizeof modules, &needed)) {
        for (DWORD i = 0; i < needed / sizeof(HMODULE) && i < 512; ++i) {
            wchar_t name[MAX_PATH] = {};
            GetModuleFileNameExW(process, modules[i], name, MAX_PATH);
            print("module\t" + utf8(name));
        }
    }
    if (process != nullptr)
        CloseHandle(process);
    return 0;
}

// The installer's dialog names its button to go on IDOK, as Windows' wizards do.
int showInstaller(const std::string &title, bool next)
{
    struct Search {
        std::wstring title;
        HWND found;
    } search{kgh::win32::widen(title), nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) CALLBACK -> BOOL {
            auto &s = *reinterpret_cast<Search *>(param);
            if (IsWindowVisible(window) && classOf(window) == L"#32770" && textOf(window).starts_with(s.title)) {
                s.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    HWND installer = search.found;
    if (installer == nullptr)
        return 3;
    for (HWND child : childrenOf(installer)) {
        if (IsWindowVisible(child))
            print("item\t" + utf8(classOf(child)) + "\t" + utf8(textOf(child)));
    }
    if (next)
        PostMessageW(installer, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(installer, IDOK)));
    return 0;
}

int answer(const std::vector<std::string> &words)
{
    HWND form = FindWindowW(L"TForm1", L"Kleingeldhof");
    if (form == nullptr || !IsWindowVisible(form))
        return 3;
    const std::string what = words.empty() ? "window" : words[0];
    if (what == "window")
        return showWindow(form);
    if (what == "texts")
        return showTexts(form, std::vector<std::string>(words.begin() + 1, words.end()));
    if (what == "rows" && words.size() > 2)
        return showRows(form, std::atol(words[1].c_str()), std::atol(words[2].c_str()));
    if (what == "boxes")
        return showBoxes(form);
    if (what == "names")
        return showNames(form);
    if (what == "modules")
        return showControlsModule(form);
    if (what == "dpi-awareness") {
        // The window's own: 0 unaware, 1 the system's dpi, 2 each monitor's; then whether it is
        // the second version of per-monitor awareness, and the window's dpi.
        const DPI_AWARENESS_CONTEXT context = GetWindowDpiAwarenessContext(form);
        print("dpi-awareness\t" + std::to_string(static_cast<int>(GetAwarenessFromDpiAwarenessContext(context))) +
              "\t" + (AreDpiAwarenessContextsEqual(context, DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) ? "V2" : "-") +
              "\t" + std::to_string(GetDpiForWindow(form)));
        return 0;
    }
    if (what == "set-dpi" && words.size() > 1) {
        // As the system tells the window when it comes onto a monitor of another dpi, without
        // the suggested place (which could not be passed to another process).
        const auto dpi = static_cast<WORD>(std::atoi(words[1].c_str()));
        ask(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
        return 0;
    }
    if (what == "screen") {
        print("screen\t" + std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "\t" +
              std::to_string(GetSystemMetrics(SM_CYSCREEN)));
        return 0;
    }
    return 2;
}

int serve()
{
    char line[256];
    while (std::fgets(line, sizeof line, stdin) != nullptr) {
        std::vector<std::string> words;
        std::string word;
        for (const char *c = line; *c != '\0'; ++c) {
            if (*c == ' ' || *c == '\n' || *c == '\r') {
                if (!word.empty())
                    words.push_back(word);
                word.clear();
            } else {
                word += *c;
            }
        }
        if (!word.empty())
            words.push_back(word);
        print(answer(words) == 3 ? "none" : "end");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // For the accessibility layer's objects.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (argc > 1 && std::string(argv[1]) == "serve")
        return serve();
    if (argc > 2 && std::string(argv[1]) == "installer")
        return showInstaller(argv[2], argc > 3 && std::string(argv[3]) == "next");
    return answer(std::vector<std::string>(argv + 1, argv + argc));
}
