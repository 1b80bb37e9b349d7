// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "headless_window.h"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>

#include "millisecond_clock.h"
#include "starting_texts.h"

namespace kgh::headless {
namespace {

// Plays a script against FormLogic and prints the effects that the logic asks its window to show.
// Plain lines are executed at once, waiting ones are parked in queues. An "ok" goes into the
// logic, which calls back into the FormView methods; processEvents is where parked lines come due
// and are executed. One of these may be another "ok", so clickOk, execute and processEvents can be
// entered again before they have returned, and the queues must be in order before each execute.
// Carriage returns in an info text are written as a visible "\r".
std::string escapeCarriageReturns(std::string_view text)
{
    std::string escaped;
    for (char ch : text) {
        if (ch == '\r')
            escaped += "\\r";
        else
            escaped += ch;
    }
    return escaped;
}

} // namespace

// FormCreate is called in the body, when all members exist, because the logic holds a reference to
// this window and can call back into methods that use the fields, the counters and line_. The
// settings go in before it.
HeadlessWindow::HeadlessWindow(const Options &options, std::ostream &out)
    : options_(options), out_(out), logic_(*this, state_), fields_(startingFieldTexts())
{
    logic_.setRunSettings(options_.run);
    // Without the clamp the cast would cut 4294967296 down to 0, which means no gate at all; with
    // it the value becomes 4294967295.
    const int64_t gateMs = std::clamp<int64_t>(options_.gateMs, 0, std::numeric_limits<uint32_t>::max());
    logic_.setEventGateMs(static_cast<uint32_t>(gateMs));
    logic_.FormCreate();
}

void HeadlessWindow::run(const std::vector<ScriptLine> &script)
{
    for (const ScriptLine &line : script) {
        if (logic_.ended())
            break;
        // The index is taken before the push_back below, so it is the place the line is about to
        // get: with three lines parked, "@5 esc" is queued as (5, 3) and becomes waiting_[3]. "@0"
        // is parked too, since an optional that holds 0 counts as set.
        if (line.waitForEvents)
            notDue_.emplace(*line.waitForEvents, waiting_.size());
        else if (line.waitForMs)
            timedForNextRun_.emplace_back(*line.waitForMs, waiting_.size());
        else {
            execute(line.command);
            continue;
        }
        waiting_.push_back(line);
    }
    // Lines whose event point or time has not come by now stay parked and are not played.
    print("end");
}

void HeadlessWindow::execute(const Command &command)
{
    switch (command.action) {
    case Action::SetField:
        fields_[fieldIndex(command.field)] = command.text;
        break;
    case Action::Ok:
        clickOk();
        break;
    case Action::Esc:
        logic_.AbbrechenClick();
        break;
    case Action::Check:
        checked_ = !checked_;
        logic_.CheckBox1Click();
        break;
    case Action::Info:
        logic_.Button2Click();
        break;
    case Action::Close:
        logic_.closeRequested();
        break;
    case Action::Dump:
        dump();
        break;
    }
}

void HeadlessWindow::clickOk()
{
    // Read before the click, because an "ok" that comes due during a run passes through here as
    // well and must not count as top-level.
    const bool topLevel = state_.runsInProgress == 0;
    if (topLevel) {
        // A nested run leaves the start time alone, so lines already armed keep their timing.
        // Those left over from an earlier top-level run stay queued and are measured from the new
        // start: a "+500" line that a 200 ms run did not reach comes due 500 ms into the next one.
        topLevelStart_ = timedLinesNow();
        for (const auto &timed : timedForNextRun_)
            timedNotDue_.push(timed);
        timedForNextRun_.clear();
    }
    logic_.Button1Click();
    // Quiet mode has swallowed the effects of the run, but the last texts and the row count were
    // kept, so the result can be printed from them now.
    if (topLevel && options_.quiet) {
        print("EA", eaText_);
        print("Label4", label4Text_);
        print("rows", std::to_string(rows_));
    }
}

// Prints through printEffect, so a dump shows nothing in quiet mode.
void HeadlessWindow::dump()
{
    printEffect("ListMode", state_.ListMode ? "1" : "0");
    printEffect("StopFlag", std::to_string(state_.StopFlag));
    printEffect("checked", checked_ ? "1" : "0");
    printEffect("rows", std::to_string(rows_));
    std::string values;
    for (int32_t v : state_.V) {
        if (!values.empty())
            values += ' ';
        values += std::to_string(v);
    }
    printEffect("V", values);
}

void HeadlessWindow::print(std::string_view kind, std::string_view text)
{
    // The line is built in a member so that its memory is used again for the next one. The text
    // must not point into line_, which is overwritten first.
    line_.assign(kind);
    line_ += ' ';
    line_ += text;
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void HeadlessWindow::print(std::string_view kind)
{
    line_.assign(kind);
    line_ += '\n';
    out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
}

void HeadlessWindow::printEffect(std::string_view kind, std::string_view text)
{
    if (!options_.quiet)
        print(kind, text);
}

void HeadlessWindow::printEffect(std::string_view kind)
{
    if (!options_.quiet)
        print(kind);
}

void HeadlessWindow::showInfoBox(std::string_view text)
{
    printEffect("info", escapeCarriageReturns(text));
}

// Uses print rather than printEffect, so that errors appear in quiet mode too.
void HeadlessWindow::showErrorDisplay(std::string_view text)
{
    print("error", text);
}

void HeadlessWindow::clearRows()
{
    rows_ = 0;
    printEffect("clear");
}

void HeadlessWindow::addRow(std::string_view row)
{
    // Counted whether or not the row is printed, as the quiet result and the dump both report the
    // number.
    ++rows_;
    printEffect("row", row);
}

std::string HeadlessWindow::fieldText(Edit field)
{
    return fields_[fieldIndex(field)];
}

void HeadlessWindow::showEAText(std::string_view text)
{
    eaText_.assign(text);
    printEffect("EA", text);
}

void HeadlessWindow::showLabel4(std::string_view text, int, int)
{
    label4Text_.assign(text);
    printEffect("Label4", text);
}

bool HeadlessWindow::isListChecked()
{
    return checked_;
}

void HeadlessWindow::processEvents()
{
    // Counted before the queues are looked at, so "@1" comes due at the very first event point.
    // The count runs on across runs and is not reset.
    ++handledEvents_;
    printEffect("events", std::to_string(handledEvents_));
    // The earliest due line first, again after each: a run it starts may handle more events.
    for (;;) {
        // A line may be read when its number has already passed: "@2" read after five event points
        // comes due at the sixth, which an equality test would miss.
        while (!notDue_.empty() && notDue_.top().first <= handledEvents_) {
            due_.insert(notDue_.top().second);
            notDue_.pop();
        }
        if (!timedNotDue_.empty()) {
            const uint64_t ms = msIntoTopLevelRun();
            while (!timedNotDue_.empty() && timedNotDue_.top().first <= ms) {
                due_.insert(timedNotDue_.top().second);
                timedNotDue_.pop();
            }
        }
        if (due_.empty())
            break;
        const Command command = waiting_[*due_.begin()].command;
        // Taken out before it is executed, since the command may start a run whose event points
        // come back into this loop; a line still in the set would be played again there.
        due_.erase(due_.begin());
        execute(command);
    }
}

uint64_t HeadlessWindow::msIntoTopLevelRun() const
{
    // In whole milliseconds, compared with each line's MS as they stand: no MS is converted into
    // the clock's units, where one past 292 years (9223372036855 ms) would not fit. Such a time
    // never comes.
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(timedLinesNow() - topLevelStart_);
    // A clock given in the options might step back. Without the lower bound of 0, -1 ms would turn
    // into 18446744073709551615 and make every armed line due at once.
    return static_cast<uint64_t>(std::max<std::chrono::milliseconds::rep>(elapsed.count(), 0));
}

std::chrono::steady_clock::time_point HeadlessWindow::timedLinesNow() const
{
    return options_.timedLinesClock ? options_.timedLinesClock() : std::chrono::steady_clock::now();
}

uint32_t HeadlessWindow::readClock()
{
    // With the fixed clock each reading is 0, so the times shown do not differ from one play to
    // the next.
    return options_.realClock ? millisecondClock() : 0;
}

void HeadlessWindow::setFormWidth(int outerWidth)
{
    printEffect("width", std::to_string(outerWidth));
}

void HeadlessWindow::setListVisible(bool visible)
{
    printEffect(visible ? "list shown" : "list hidden");
}

std::string playCaptured(const std::vector<ScriptLine> &script, const Options &options)
{
    std::ostringstream out;
    HeadlessWindow window(options, out);
    window.run(script);
    return std::move(out).str();
}

} // namespace kgh::headless
