// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "list_panel.h"
#include "millisecond_clock.h"
#include "run_control.h"
#include "window_ops.h"

namespace kgh {

// A run's event points let events through at most this often, so that a fast run does not
// live in the event loop.
inline constexpr uint32_t kEventGateMs = 16;

// The handlers of the window's clicks.
enum class FormHandler { Button1Click, AbbrechenClick, CheckBox1Click, Button2Click };

// The handler a click on the control runs (by its name in the layout): "OK", "ESC", the check box
// and "Info"; nothing for the other controls.
std::optional<FormHandler> clickHandler(std::string_view control);

// What a window toolkit does for the window: its controls, its boxes, its event loop. FormLogic
// decides what happens and when; a front end only carries it out.
class FormView : public PanelOps {
public:
    // ListBox1's rows. A row may be held back until showRows; addRow throws
    // ProgramError(kUnableToInsertLine) when the list cannot take it.
    virtual void clearRows() = 0;
    virtual void addRow(std::string_view row) = 0;
    virtual void showRows() {}

    virtual std::string fieldText(Edit field) = 0;
    virtual bool isListChecked() = 0;
    virtual void showEAText(std::string_view text) = 0;
    // Label4 with its text, placed at left and width in the window's own pixels.
    virtual void showLabel4(std::string_view text, int left, int width) = 0;
    // How wide Label4's text stands, and a layout size (pixels at 96 dpi), in the window's pixels.
    virtual int label4TextWidth(std::string_view text) = 0;
    virtual int layoutPixels(int logical) { return logical; }

    // Whether an event point reached now lets events through, given what the gate says; a
    // test's window may decide otherwise.
    virtual bool eventsDueNow(bool gatePassed) { return gatePassed; }
    // The gate's millisecond clock, wrapping around after 2^32 ms: the steady clock, whatever
    // clock the run's time is taken from.
    virtual uint32_t gateClock() { return millisecondClock(); }
    // Lets every pending event through; any handler may run here, a nested run included.
    virtual void processEvents() = 0;
    // Draws at once whatever waits to be drawn.
    virtual void drawNow() {}
    // The run's millisecond clock, wrapping around after 2^32 ms.
    virtual uint32_t readClock() = 0;
    // Answers the window system without letting any input through (RunHost::keepAlive).
    virtual void keepWindowAlive() {}
    // Queues a handler reached while the window is only kept alive, to run at the next event
    // point; false when the toolkit cannot, and the handler runs at once.
    virtual bool putOff(FormHandler) { return false; }

    virtual void showInfoBox(std::string_view text) = 0;
    // The error display: its text, the failure's message under the period rule
    // (errorDisplayText), in a modal box.
    virtual void showErrorDisplay(std::string_view text) = 0;
    // A close asked for during a run takes effect now; the window goes.
    virtual void endProgram() {}
    // A view whose every text costs nothing to show (the driver's lines) shows each one as it
    // is set, not only the latest at the points where the window is drawn.
    virtual bool showsEveryText() const { return false; }
};

// The window's behaviour that needs no toolkit, the same in every front end: the handlers and
// the error display that catches whatever they throw, a close asked for during a run, the gate
// and the order of what an event point does, EA's latest figure and Label4's place. It plays
// the window's part for the counting run (WindowOps) through a FormView: what a run shows goes
// from the count through here to the view, nowhere else.
class FormLogic : public WindowOps {
public:
    FormLogic(FormView &view, WindowState &state);

    // The handlers; each runs guarded, and Button1Click shows the rows listed and EA's latest
    // text when its run ends, however it ends.
    void FormCreate();
    void Button1Click();
    void AbbrechenClick();
    void CheckBox1Click();
    void Button2Click();
    void OpenList();
    void CloseList();
    // The handler given, as a click runs it.
    void run(FormHandler handler);

    // The window is asked to close: true when it may go now. During a run it stays and keeps
    // answering at the event points; the close takes effect once the outermost handler has
    // returned (after any error box of it), through FormView::endProgram.
    bool closeRequested();
    // Set once the program is ending: handlers reached from then on do nothing.
    bool ended() const { return ended_; }

    // 0: every event point lets events through.
    void setEventGateMs(uint32_t gateMs) { gateMs_ = gateMs; }
    void setRunSettings(const RunSettings &settings) { runSettings_ = settings; }

    // WindowOps, with RunHost's event points, clock and keep-alive
    void clearList() override;
    void appendRow(std::string_view row) override;
    std::string editText(Edit field) override;
    void setEAText(std::string_view text) override;
    void setLabel4Text(std::string_view text) override;
    bool listChecked() override;
    bool eventsDue() override;
    void letEventsThrough() override;
    uint32_t clockMs() override;
    void keepAlive() override;

private:
    template <class Body>
    void handle(Body &&body);
    void showLatestEAText();

    FormView &view_;
    WindowState &state_;
    RunSettings runSettings_;
    uint32_t gateMs_ = kEventGateMs;
    // When events were last let through; every run lets them through once at its start.
    uint32_t lastEvents_ = 0;
    // The text the run last gave EA. A run may pass a progress point every few microseconds; EA
    // shows the latest figure whenever the window can be seen to change (at the event points)
    // and when the run ends, instead of laying out each figure that nobody could see.
    std::string latestEAText_;
    bool eaTextPending_ = false;
    // Set from the moment events were let through until the run next asks whether they are due:
    // texts the run sets then (the progress figure after a point's events, a run's results) are
    // drawn at once, since the next point where the window is drawn can be seconds away.
    bool textsDrawnAtOnce_ = false;
    // Inside keepAlive(): handlers reached there run at the next event point instead.
    bool keepingAlive_ = false;
    int handlersInProgress_ = 0;
    bool closeWanted_ = false;
    bool ended_ = false;
};

} // namespace kgh
