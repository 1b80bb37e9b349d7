// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "web_window.h"

#include "accessible_names.h"
#include "box_text.h"
#include "errors.h"
#include "info_text.h"
#include "keys.h"
#include "layout.h"
#include "millisecond_clock.h"
#include "starting_texts.h"

namespace kgh::web {
namespace {

std::string_view kindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return "label";
    case ControlKind::Edit:
        return "edit";
    case ControlKind::ReadOnlyEdit:
        return "readonly";
    case ControlKind::Button:
        return "button";
    case ControlKind::CheckBox:
        return "checkbox";
    case ControlKind::ListBox:
        return "listbox";
    }
    return "label";
}

std::string_view controlName(Edit field)
{
    for (const ControlLayout &control : kControls) {
        if (control.field == field)
            return control.name;
    }
    return {};
}

// The keys the window answers, as the browser names them (KeyboardEvent.key).
struct BrowserKey {
    Key key;
    std::string_view name;
};
constexpr BrowserKey kBrowserKeys[] = {
    {Key::Enter, "Enter"}, {Key::Escape, "Escape"},    {Key::Tab, "Tab"},        {Key::Left, "ArrowLeft"},
    {Key::Up, "ArrowUp"},  {Key::Right, "ArrowRight"}, {Key::Down, "ArrowDown"},
};

std::string_view answerName(KeyAnswer answer)
{
    switch (answer) {
    case KeyAnswer::Toolkit:
        return "toolkit";
    case KeyAnswer::Nothing:
        return "nothing";
    case KeyAnswer::ClickEsc:
        return "esc";
    case KeyAnswer::ClickFocused:
        return "click";
    case KeyAnswer::FocusNext:
        return "next";
    case KeyAnswer::FocusPrevious:
        return "previous";
    }
    return "toolkit";
}

// The control at `index` into kControls by its name, "" for none of them (kControls.size()).
std::string_view nameAt(size_t index)
{
    return index < kControls.size() ? kControls[index].name : std::string_view();
}

// The page answers the keys from a table made once here: while a run waits in the browser, the
// page cannot ask the program.
void handKeysToPage()
{
    for (size_t at = 0; at <= kControls.size(); ++at) {
        for (const BrowserKey &key : kBrowserKeys) {
            std::string answers;
            for (unsigned bits = 0; bits < 16; ++bits) {
                KeyPress press;
                press.key = key.key;
                press.shift = (bits & 1) != 0;
                press.control = (bits & 2) != 0;
                press.alt = (bits & 4) != 0;
                press.repeated = (bits & 8) != 0;
                if (at < kControls.size())
                    press.focus = kControls[at].kind;
                if (bits > 0)
                    answers += ',';
                answers += answerName(answerKey(press));
            }
            setKeyAnswers(nameAt(at), key.name, answers);
        }
    }
}

// The tab order as it is with the list shown or hidden: handed again whenever that changes.
// A move that goes round the end of the order is marked: Tab there leaves the page's controls
// for the browser's own (its bar, other tabs), as on any page, where the arrows go round.
void handTabOrderToPage(bool listShown)
{
    for (size_t at = 0; at <= kControls.size(); ++at) {
        const size_t next = nextInTabOrder(at, false, listShown);
        const size_t previous = nextInTabOrder(at, true, listShown);
        const bool inside = at < kControls.size();
        setFocusMove(nameAt(at), nameAt(next), nameAt(previous), inside && next <= at, inside && previous >= at);
    }
}

// Keeping the page alive between event points: at most this often, since each time costs a
// trip through the browser's task queue.
constexpr uint32_t kKeepAliveMs = 16;

} // namespace

WebWindow::WebWindow() : logic_(*this, state_), fields_(startingFieldTexts())
{
    setTitle(kTitle, kFormDescription);
    createControls();
    handKeysToPage();
    handTabOrderToPage(false);
    logic_.FormCreate();
    showWindow(controlName(kFocusedAtStart));
}

void WebWindow::createControls()
{
    for (const ControlLayout &control : kControls) {
        const std::optional<AccessibleText> named = accessibleText(control.name);
        const std::string_view text = control.field ? startingText(*control.field) : control.text;
        createControl(control.name, kindName(control.kind), control.left, control.top, control.width, control.height,
                      text, named ? named->name : std::string_view(), named ? named->description : std::string_view());
    }
}

void WebWindow::run()
{
    for (;;) {
        waitForEvent();
        handleEvents();
    }
}

void WebWindow::handleEvents()
{
    for (QueuedEvent event = takeEvent(); event.kind != PageEvent::None; event = takeEvent())
        handle(event);
}

void WebWindow::handle(const QueuedEvent &event)
{
    switch (event.kind) {
    case PageEvent::Ok:
        clickOk();
        break;
    case PageEvent::Esc:
        logic_.AbbrechenClick();
        break;
    case PageEvent::Check:
        checked_ = event.checked;
        logic_.CheckBox1Click();
        break;
    case PageEvent::Info:
        logic_.Button2Click();
        break;
    case PageEvent::FieldText:
        if (event.field >= 1 && static_cast<size_t>(event.field) <= kFieldCount)
            fields_[static_cast<size_t>(event.field) - 1] = event.text;
        break;
    case PageEvent::None:
        break;
    }
}

void WebWindow::clickOk()
{
    // The page's checks see how deep the runs nest; the count is the logic's own.
    struct Depth {
        const WindowState &state;
        ~Depth() { setRunsInProgress(state.runsInProgress); }
    } depth{state_};
    setRunsInProgress(state_.runsInProgress + 1);
    logic_.Button1Click();
}

void WebWindow::clearRows()
{
    heldRows_.clear();
    web::clearRows();
}

void WebWindow::addRow(std::string_view row)
{
    // Handed to the page in one piece at the next event point or the run's end.
    if (!heldRows_.empty())
        heldRows_ += '\n';
    heldRows_ += row;
}

void WebWindow::showRows()
{
    if (heldRows_.empty())
        return;
    appendRows(heldRows_);
    heldRows_.clear();
}

std::string WebWindow::fieldText(Edit field)
{
    return fields_[fieldIndex(field)];
}

bool WebWindow::isListChecked()
{
    return checked_;
}

void WebWindow::showEAText(std::string_view text)
{
    setFieldText("EA", text);
}

void WebWindow::showLabel4(std::string_view text, int left, int width)
{
    setLabel("Label4", text, left, width, elapsedTimeName(text));
}

int WebWindow::label4TextWidth(std::string_view text)
{
    return textWidth("Label4", text);
}

void WebWindow::processEvents()
{
    yieldToBrowser();
    lastYield_ = millisecondClock();
    handleEvents();
}

uint32_t WebWindow::readClock()
{
    return millisecondClock();
}

void WebWindow::keepWindowAlive()
{
    // The browser paints and queues the user's events, which wait for the next event point: no
    // handler runs here.
    if (millisecondClock() - lastYield_ < kKeepAliveMs)
        return;
    yieldToBrowser();
    lastYield_ = millisecondClock();
}

void WebWindow::showBox(std::string_view caption, std::string_view text, bool errorIcon)
{
    // A long pasted number in the text would make the box wider than the screen.
    const std::string fitted = fitBoxText(text, boxTextMaxWidth(),
                                          [](std::string_view line) { return boxTextWidth(line); });
    web::showBox(caption, fitted, errorIcon);
}

void WebWindow::showInfoBox(std::string_view text)
{
    showBox("Info", text, false);
}

void WebWindow::showErrorDisplay(std::string_view text)
{
    showBox(kTitle, text, true);
}

void WebWindow::setFormWidth(int outerWidth)
{
    web::setFormWidth(outerWidth);
}

void WebWindow::setListVisible(bool visible)
{
    web::setListVisible(visible);
    handTabOrderToPage(visible);
}

} // namespace kgh::web
