// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <string>

#include "auto_scroll.h"
#include "dpi_scale.h"
#include "form_logic.h"
#include "layout.h"
#include "run_control.h"
#include "screen_reader_names.h"
#include "window_ops.h"

// The window-wide state of the handlers, all zero at start.
extern kgh::WindowState FormState;

// The program's only window, in plain Win32 controls. What its handlers do is the windows'
// shared logic (kgh::FormLogic), and so are its keys (kgh::answerKey); this class creates the
// controls and carries out what the logic asks of them (FormView).
class TForm1 : public kgh::FormView {
public:
    TForm1(HINSTANCE instance, kgh::win32::DpiScale scale);
    ~TForm1() override;
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    HWND handle() const { return window_; }

    // The controls, Label1 to Button2, in the layout's order.
#define KGH_CONTROL_MEMBER(name, ...) HWND name = nullptr;
    KGH_CONTROLS(KGH_CONTROL_MEMBER)
#undef KGH_CONTROL_MEMBER

    void FormCreate();
    void Button1Click();
    void AbbrechenClick();
    void CheckBox1Click();
    void Button2Click();
    void OpenList();
    void CloseList();
    // NeueZeile, which lists a way, is WindowOps' own; it reaches the list through addRow.

    // Hands one message to the window: the keys the window answers itself, then the dialog
    // keys, then the control it is meant for.
    void dispatch(MSG &message);
    // Set once a close asked for has taken effect: the message loop ends without handling
    // anything further.
    bool ended() const
    {
        return logic_.ended();
    }

private:
    // kgh::FormView
    void clearRows() override;
    void addRow(std::string_view row) override;
    void showRows() override;
    std::string fieldText(kgh::Edit field) override;
    bool isListChecked() override;
    void showEAText(std::string_view text) override;
    void showLabel4(std::string_view text, int left, int width) override;
    int label4TextWidth(std::string_view text) override;
    int layoutPixels(int logical) override
    {
        return scale_(logical);
    }
    void processEvents() override;
    uint32_t readClock() override;
    void keepWindowAlive() override;
    void showInfoBox(std::string_view text) override;
    void showErrorDisplay(std::string_view message) override;
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

    static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void createControls();
    void command(int id);
    bool answerKey(const MSG &message);
    // Where the control sits in the layout; kControls.size() for none of the window's.
    size_t controlIndex(HWND control) const;
    void moveFocus(size_t from, bool backwards);
    // Lays the window out again at another dpi (dpi_change.cpp); suggested is the place and
    // size the system offers for it, or null.
    void changeDpi(int dpi, const RECT *suggested);

    HWND window_ = nullptr;
    HFONT font_ = nullptr;
    kgh::win32::AutoScroll scrolling_{nullptr};
    kgh::win32::DpiScale scale_;
    kgh::win32::ScreenReaderNames screenReaderNames_;
    std::array<HWND, kgh::kControls.size()> controls_{}; // in the layout's order
    std::array<HWND, kgh::kFieldCount> fields_{};        // in kgh::Edit order
    HWND focusBeforeDeactivation_ = nullptr;
    kgh::FormLogic logic_{*this, FormState};
    // Rows are added with the list's redrawing off and shown at the event points: a visible
    // list box redrawn for every row would cost more than the counting.
    bool rowsHeld_ = false;
};

// The one window, reachable from everywhere; set before its creation event runs.
extern TForm1 *Form1;
