// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "form_logic.h"
#include "page_calls.h"
#include "window_ops.h"

namespace kgh::web {

// The window as a web page: a FormView over the page's controls. The program runs on the page's
// one thread; where a run lets events through, it yields to the browser (which paints and queues
// what the user does) and then hands the queued events to FormLogic in their order, so a second
// "OK" runs inside the first as in the windows.
class WebWindow final : public FormView {
public:
    WebWindow();

    // The page's event loop: waits for the user's events and hands them over; never returns.
    [[noreturn]] void run();

    // FormView
    void clearRows() override;
    void addRow(std::string_view row) override;
    void showRows() override;
    std::string fieldText(Edit field) override;
    bool isListChecked() override;
    void showEAText(std::string_view text) override;
    void showLabel4(std::string_view text, int left, int width) override;
    int label4TextWidth(std::string_view text) override;
    void processEvents() override;
    uint32_t readClock() override;
    void keepWindowAlive() override;
    void showInfoBox(std::string_view text) override;
    void showErrorDisplay(std::string_view message) override;
    void setFormWidth(int outerWidth) override;
    void setListVisible(bool visible) override;

private:
    void createControls();
    // Hands every queued event to the logic, those queued while it does so included.
    void handleEvents();
    void handle(const QueuedEvent &event);
    void clickOk();
    void showBox(std::string_view caption, std::string_view text, bool errorIcon);

    WindowState state_;
    FormLogic logic_;
    // The fields' texts and the check box's state as the events handled so far left them: a run
    // reads what the user had typed when its "OK" was clicked, not what came after.
    std::array<std::string, kFieldCount> fields_;
    bool checked_ = false;
    // Rows added since they were last handed to the page, one a line.
    std::string heldRows_;
    uint32_t lastYield_ = 0;
};

} // namespace kgh::web
