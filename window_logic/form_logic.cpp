// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "form_logic.h"

#include <exception>
#include <utility>

#include "error_display.h"
#include "info_text.h"
#include "layout.h"

namespace kgh {

std::optional<FormHandler> clickHandler(std::string_view control)
{
    if (control == "Button1")
        return FormHandler::Button1Click;
    if (control == "Abbrechen")
        return FormHandler::AbbrechenClick;
    if (control == "CheckBox1")
        return FormHandler::CheckBox1Click;
    if (control == "Button2")
        return FormHandler::Button2Click;
    return std::nullopt;
}

FormLogic::FormLogic(FormView &view, WindowState &state) : view_(view), state_(state) {}

template <class Body>
void FormLogic::handle(Body &&body)
{
    // Once the program is ending, events that are still queued change nothing.
    if (ended_)
        return;
    ++handlersInProgress_;
    // Nothing a handler throws reaches the toolkit's event loop: it ends at the error display.
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            view_.showErrorDisplay(errorDisplayText(std::current_exception()));
        } catch (...) {
            // Not even the error box could be shown (out of memory); the program goes on.
        }
    }
    --handlersInProgress_;
    if (handlersInProgress_ == 0 && closeWanted_) {
        ended_ = true;
        view_.endProgram();
    }
}

void FormLogic::FormCreate()
{
    handle([this] { kgh::FormCreate(state_, view_); });
}

void FormLogic::Button1Click()
{
    if (keepingAlive_ && view_.putOff(FormHandler::Button1Click))
        return;
    handle([this] {
        // The rows listed so far and EA's latest text show even when the run ends by an error.
        struct ShowResults {
            FormLogic &logic;
            ~ShowResults()
            {
                logic.view_.showRows();
                logic.showLatestEAText();
                logic.textsDrawnAtOnce_ = false;
            }
        } showResults{*this};
        kgh::Button1Click(*this, state_, runSettings_);
    });
}

void FormLogic::AbbrechenClick()
{
    if (keepingAlive_ && view_.putOff(FormHandler::AbbrechenClick))
        return;
    handle([this] { kgh::AbbrechenClick(state_); });
}

void FormLogic::CheckBox1Click()
{
    if (keepingAlive_ && view_.putOff(FormHandler::CheckBox1Click))
        return;
    handle([this] { kgh::CheckBox1Click(view_.isListChecked(), state_, view_); });
}

void FormLogic::Button2Click()
{
    if (keepingAlive_ && view_.putOff(FormHandler::Button2Click))
        return;
    handle([this] { view_.showInfoBox(infoText()); });
}

void FormLogic::OpenList()
{
    kgh::OpenList(state_, view_);
}

void FormLogic::CloseList()
{
    kgh::CloseList(state_, view_);
}

void FormLogic::run(FormHandler handler)
{
    switch (handler) {
    case FormHandler::Button1Click:
        Button1Click();
        break;
    case FormHandler::AbbrechenClick:
        AbbrechenClick();
        break;
    case FormHandler::CheckBox1Click:
        CheckBox1Click();
        break;
    case FormHandler::Button2Click:
        Button2Click();
        break;
    }
}

bool FormLogic::closeRequested()
{
    if (state_.runsInProgress > 0) {
        closeWanted_ = true;
        return false;
    }
    ended_ = true;
    return true;
}

void FormLogic::clearList()
{
    // A run starts here: what an earlier run left pending is its own.
    textsDrawnAtOnce_ = false;
    view_.clearRows();
}

void FormLogic::appendRow(std::string_view row)
{
    view_.addRow(row);
}

std::string FormLogic::editText(Edit field)
{
    return view_.fieldText(field);
}

void FormLogic::setEAText(std::string_view text)
{
    latestEAText_.assign(text);
    eaTextPending_ = true;
    if (textsDrawnAtOnce_ || view_.showsEveryText()) {
        // The figure is drawn with every row listed before it.
        view_.showRows();
        showLatestEAText();
        view_.drawNow();
    }
}

void FormLogic::showLatestEAText()
{
    if (!eaTextPending_)
        return;
    eaTextPending_ = false;
    view_.showEAText(latestEAText_);
}

void FormLogic::setLabel4Text(std::string_view text)
{
    // Label4 is as wide as its text and keeps its right edge: it grows to the left.
    const int width = text.empty() ? view_.layoutPixels(kLabel4EmptyWidth) : view_.label4TextWidth(text);
    view_.showLabel4(text, view_.layoutPixels(kLabel4Right) - width, width);
    if (textsDrawnAtOnce_)
        view_.drawNow();
}

bool FormLogic::listChecked()
{
    return view_.isListChecked();
}

bool FormLogic::eventsDue()
{
    // The run is between points again: figures it sets from now on wait for the next one.
    textsDrawnAtOnce_ = false;
    return view_.eventsDueNow(gateMs_ == 0 || view_.gateClock() - lastEvents_ >= gateMs_);
}

void FormLogic::letEventsThrough()
{
    view_.showRows();
    showLatestEAText();
    view_.processEvents();
    // Repaints asked for while the events were handled (the rows just handed to the list, the
    // results of a run nested here) would wait for the next point: they are drawn now.
    view_.drawNow();
    textsDrawnAtOnce_ = true;
    lastEvents_ = view_.gateClock();
}

uint32_t FormLogic::clockMs()
{
    return view_.readClock();
}

void FormLogic::keepAlive()
{
    const bool before = keepingAlive_;
    keepingAlive_ = true;
    try {
        view_.keepWindowAlive();
    } catch (...) {
        keepingAlive_ = before;
        throw;
    }
    keepingAlive_ = before;
}

} // namespace kgh
