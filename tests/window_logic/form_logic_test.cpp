// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "errors.h"
#include "form_logic.h"
#include "scaling.h"
#include "window_fixtures.h"

namespace {

using kgh::FormHandler;
using kgh::FormLogic;

// A window that records what the logic asks of it, lets the test act at chosen event points
// and while a box is open, and draws only what the logic hands it, as a real window does.
class RecordingView : public kgh::FormView {
public:
    kgh::WindowState state;
    FormLogic logic{*this, state};

    std::array<std::string, kgh::kFieldCount> fields = kgh::testing::startingFields();
    bool checked = false;
    bool eventsDue = true;
    // With the gate in charge the event points let events through where it says; its clock
    // stands at gateNow.
    bool gateDecides = false;
    uint32_t gateNow = 0;
    int dpi = 96;
    // Run at the n-th time events are let through (counted from 1 over all runs).
    std::map<int, std::function<void()>> atEventPoint;
    std::function<void()> whileBoxOpen;
    std::function<void()> whileKeptAlive;
    bool canPutOff = true;
    bool widthFails = false;

    std::vector<std::string> shown;
    // What the window showed each time events were let through: EA's text and the rows.
    std::vector<std::string> seenAtEvents;
    std::vector<FormHandler> putOffHandlers;
    int label4Left = 0;
    int label4Width = 0;

    // Runs count with the plain enumerator, which passes every progress point.
    void countPlainly()
    {
        kgh::RunSettings plain;
        plain.enumerator = kgh::Enumerator::Plain;
        logic.setRunSettings(plain);
    }
    FormLogic &run()
    {
        logic.Button1Click();
        return logic;
    }
    std::vector<std::string> eaTexts() const
    {
        std::vector<std::string> texts;
        for (const std::string &line : shown) {
            if (line.rfind("EA ", 0) == 0)
                texts.push_back(line.substr(3));
        }
        return texts;
    }

private:
    void clearRows() override { shown.emplace_back("clear"); }
    // Rows wait to be shown, as in a window whose list draws them only at showRows.
    void addRow(std::string_view row) override { heldRows_.push_back("row " + std::string(row)); }
    void showRows() override
    {
        shown.insert(shown.end(), heldRows_.begin(), heldRows_.end());
        rowsShown_ += heldRows_.size();
        heldRows_.clear();
    }
    std::string fieldText(kgh::Edit field) override { return fields[kgh::fieldIndex(field)]; }
    bool isListChecked() override { return checked; }
    void showEAText(std::string_view text) override
    {
        ea_ = text;
        shown.push_back("EA " + ea_);
    }
    void showLabel4(std::string_view text, int left, int width) override
    {
        label4Left = left;
        label4Width = width;
        shown.push_back("Label4 " + std::string(text));
    }
    // Seven pixels a character, as a font might have them.
    int label4TextWidth(std::string_view text) override { return 7 * static_cast<int>(text.size()); }
    int layoutPixels(int logical) override { return kgh::scaledPixels(logical, dpi); }
    bool eventsDueNow(bool gatePassed) override { return gateDecides ? gatePassed : eventsDue; }
    uint32_t gateClock() override { return gateNow; }
    void processEvents() override
    {
        seenAtEvents.push_back("EA '" + ea_ + "', " + std::to_string(rowsShown_) + " rows");
        shown.emplace_back("events");
        ++points_;
        const auto action = atEventPoint.find(points_);
        if (action != atEventPoint.end())
            action->second();
    }
    uint32_t readClock() override { return 0; }
    void keepWindowAlive() override
    {
        if (whileKeptAlive)
            whileKeptAlive();
    }
    bool putOff(FormHandler handler) override
    {
        if (canPutOff)
            putOffHandlers.push_back(handler);
        return canPutOff;
    }
    void showInfoBox(std::string_view) override { box("info"); }
    void showErrorDisplay(std::string_view message) override { box("error " + std::string(message)); }
    void endProgram() override { shown.emplace_back("end"); }
    void setFormWidth(int outerWidth) override
    {
        if (widthFails)
            throw std::runtime_error("the window cannot be resized");
        shown.push_back("width " + std::to_string(outerWidth));
    }
    void setListVisible(bool visible) override { shown.emplace_back(visible ? "list shown" : "list hidden"); }

    void box(const std::string &what)
    {
        shown.push_back(what);
        if (whileBoxOpen) {
            auto action = std::move(whileBoxOpen);
            action();
        }
    }

    int points_ = 0;
    std::vector<std::string> heldRows_;
    size_t rowsShown_ = 0;
    std::string ea_ = "(none)";
};

// When a close asked for takes effect: at once with no run in progress, even while a box of a
// handler is open; during a run only once the outermost handler has returned, after the run's
// results and any error box, and the window answers at the event points until then.
TEST(FormLogic, CloseTakesEffectAfterTheOutermostRun)
{
    struct Case {
        const char *name;
        std::function<void(RecordingView &, bool &answer)> arrange;
        bool closesAtOnce;
        std::vector<std::string> tail; // what the window shows last
    };
    const std::vector<Case> cases{
        {"at an event point of a run",
         [](RecordingView &v, bool &answer) { v.atEventPoint[1] = [&] { answer = v.logic.closeRequested(); }; },
         false,
         {"Label4 0 ms", "EA 4563", "end"}},
        {"at an event point of a nested run",
         [](RecordingView &v, bool &answer) {
             v.atEventPoint[1] = [&] { v.logic.Button1Click(); };
             v.atEventPoint[2] = [&] { answer = v.logic.closeRequested(); };
         },
         false,
         {"Label4 0 ms", "EA 4563", "end"}},
        {"while the info box opened at an event point is open",
         [](RecordingView &v, bool &answer) {
             v.atEventPoint[1] = [&] { v.logic.Button2Click(); };
             v.whileBoxOpen = [&] { answer = v.logic.closeRequested(); };
         },
         false,
         {"Label4 0 ms", "EA 4563", "end"}},
        {"while the error box of a run that failed at an event point's nested run is open",
         [](RecordingView &v, bool &answer) {
             v.atEventPoint[1] = [&] {
                 v.fields[kgh::fieldIndex(kgh::Edit::EB)] = "abc";
                 v.logic.Button1Click();
             };
             v.whileBoxOpen = [&] { answer = v.logic.closeRequested(); };
         },
         false,
         {"Label4 0 ms", "EA 4563", "end"}},
        {"while the error box of a failed run is open, no run in progress",
         [](RecordingView &v, bool &answer) {
             v.fields[kgh::fieldIndex(kgh::Edit::E12)] = "0";
             v.whileBoxOpen = [&] { answer = v.logic.closeRequested(); };
         },
         true,
         {"error Division by zero."}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        bool answer = !c.closesAtOnce;
        c.arrange(view, answer);
        view.run();
        EXPECT_EQ(answer, c.closesAtOnce);
        EXPECT_TRUE(view.logic.ended());
        // The window goes once, when the outermost handler returns.
        EXPECT_EQ(std::count(view.shown.begin(), view.shown.end(), "end"), c.closesAtOnce ? 0 : 1);
        ASSERT_GE(view.shown.size(), c.tail.size());
        EXPECT_EQ(
            std::vector<std::string>(view.shown.end() - static_cast<std::ptrdiff_t>(c.tail.size()), view.shown.end()),
            c.tail);
        // Once ended, the window's handlers change nothing.
        const size_t before = view.shown.size();
        view.logic.Button1Click();
        view.logic.CheckBox1Click();
        EXPECT_EQ(view.shown.size(), before);
    }
}

TEST(FormLogic, CloseWithNoHandlerInProgressEndsAtOnce)
{
    RecordingView view;
    EXPECT_TRUE(view.logic.closeRequested());
    EXPECT_TRUE(view.logic.ended());
}

// Whatever a handler throws ends at the error display, with the message as thrown under the
// period rule; the next handler runs as before.
TEST(FormLogic, EveryHandlersFailureReachesTheErrorDisplay)
{
    RecordingView view;
    view.widthFails = true;
    view.checked = true;
    view.logic.CheckBox1Click();
    view.logic.FormCreate();
    view.fields[kgh::fieldIndex(kgh::Edit::EB)] = " 1x";
    view.logic.Button1Click();
    const std::vector<std::string> errors{"error the window cannot be resized.", "error the window cannot be resized.",
                                          "error ' 1x' is not a valid integer value."};
    std::vector<std::string> seen;
    for (const std::string &line : view.shown) {
        if (line.rfind("error ", 0) == 0)
            seen.push_back(line);
    }
    EXPECT_EQ(seen, errors);
    EXPECT_FALSE(view.logic.ended());
    view.widthFails = false;
    view.fields[kgh::fieldIndex(kgh::Edit::EB)] = "5";
    view.logic.Button1Click();
    EXPECT_EQ(view.eaTexts().back(), "4");
}

// Between event points a run's progress figures are not drawn, only the latest at the next point
// or at the end; right after a point's events the figure set is drawn at once.
TEST(FormLogic, EAShowsTheLatestFigure)
{
    struct Case {
        const char *name;
        bool eventsDue;
        std::vector<std::string> ea;
    };
    const std::vector<Case> cases{
        {"no progress point lets events through", false, {"", "6295435"}},
        {"every progress point lets events through",
         true,
         {"", "1000000", "2000000", "3000000", "4000000", "5000000", "6000000", "6295435"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        view.countPlainly();
        view.eventsDue = c.eventsDue;
        view.fields[kgh::fieldIndex(kgh::Edit::EB)] = "500";
        view.run();
        EXPECT_EQ(view.eaTexts(), c.ea);
    }
}

// A window that holds the rows back until showRows, as a list that is filled in batches does,
// and notes, whenever EA comes to show a progress figure, how many of the rows handed to it
// the list did not show yet.
class RowHoldingView : public kgh::FormView {
public:
    kgh::WindowState state;
    FormLogic logic{*this, state};
    std::array<std::string, kgh::kFieldCount> fields = kgh::testing::startingFields();
    std::map<int, std::function<void()>> atEventPoint;
    int figures = 0;
    std::vector<std::string> figuresAheadOfRows; // "figure: rows shown of rows handed"

private:
    void clearRows() override { handed_ = shown_ = 0; }
    void addRow(std::string_view) override { ++handed_; }
    void showRows() override { shown_ = handed_; }
    std::string fieldText(kgh::Edit field) override { return fields[kgh::fieldIndex(field)]; }
    bool isListChecked() override { return state.ListMode; }
    void showEAText(std::string_view text) override
    {
        if (!text.ends_with("000000"))
            return;
        ++figures;
        if (shown_ != handed_)
            figuresAheadOfRows.push_back(std::string(text) + ": " + std::to_string(shown_) + " of " +
                                         std::to_string(handed_));
    }
    void showLabel4(std::string_view, int, int) override {}
    int label4TextWidth(std::string_view text) override { return static_cast<int>(text.size()); }
    // As a clock would: events are due again from the third time they are asked about after
    // they were let through, so that figures and rows wait for an event point.
    bool eventsDueNow(bool) override { return ++askedSinceEvents_ > 2; }
    void processEvents() override
    {
        askedSinceEvents_ = 0;
        const auto action = atEventPoint.find(++points_);
        if (action != atEventPoint.end())
            action->second();
    }
    uint32_t readClock() override { return 0; }
    void showInfoBox(std::string_view) override {}
    void showErrorDisplay(std::string_view) override {}
    void setFormWidth(int) override {}
    void setListVisible(bool) override {}

    int handed_ = 0;
    int shown_ = 0;
    int points_ = 0;
    int askedSinceEvents_ = 0;
};

// Whenever EA shows a progress figure, the list shows every row listed before it: listing from
// the start up to the row cap and on, or switched on at a progress point (the fast run then walks
// there), with the plain enumerator (every figure set at its way), the counts as chosen, and a
// look at the clock at every step of work (points passed ahead of the enumeration).
TEST(FormLogic, AFigureIsDrawnWithTheRowsListedBeforeIt)
{
    const struct {
        const char *name;
        bool listingFromTheStart;
        int checkedAtPoint; // 0: not
    } cases[] = {
        {"listing from the start", true, 0},
        {"listing switched on at the third event point", false, 3},
        {"listing switched on at the first event point", false, 1},
    };
    const struct {
        const char *name;
        kgh::Enumerator enumerator;
        int64_t stepsPerCheck;
    } runs[] = {{"plain", kgh::Enumerator::Plain, 0},
                {"fast", kgh::Enumerator::Fast, 0},
                {"fast, points ahead", kgh::Enumerator::Fast, 1}};
    int figures = 0;
    for (const auto &c : cases) {
        for (const auto &run : runs) {
            SCOPED_TRACE(std::string(c.name) + ", " + run.name);
            RowHoldingView view;
            kgh::RunSettings settings;
            settings.enumerator = run.enumerator;
            settings.stepsPerCheck = run.stepsPerCheck;
            view.logic.setRunSettings(settings);
            // About 4.5 million ways through the first three slots.
            view.fields = {"1", "1", "1", "x", "x", "x", "x", "x", "x", "x", "x", "x", "3000"};
            view.state.ListMode = c.listingFromTheStart;
            if (c.checkedAtPoint > 0)
                view.atEventPoint[c.checkedAtPoint] = [&view] { view.state.ListMode = true; };
            view.logic.Button1Click();
            figures += view.figures;
            EXPECT_EQ(view.figuresAheadOfRows, std::vector<std::string>{});
        }
    }
    EXPECT_GT(figures, 0);
}

// What the window shows when events are let through: the latest EA text and every row listed so
// far are shown first, so that a handler run there (and the user) sees them.
TEST(FormLogic, EAAndTheRowsAreShownBeforeEvents)
{
    struct Case {
        const char *name;
        const char *amount;
        bool listing;
        std::vector<std::string> seen;
    };
    const std::vector<Case> cases{
        {"a run's progress figures",
         "500",
         false,
         // A progress point lets events through before it shows its figure.
         {"EA '', 0 rows", "EA '', 0 rows", "EA '1000000', 0 rows", "EA '2000000', 0 rows", "EA '3000000', 0 rows",
          "EA '4000000', 0 rows", "EA '5000000', 0 rows"}},
        {"a listing run's rows",
         "25",
         true,
         {"EA 'Bitte warten', 0 rows", "EA 'Bitte warten', 10 rows", "EA 'Bitte warten', 20 rows",
          "EA 'Bitte warten', 30 rows", "EA 'Bitte warten', 40 rows", "EA 'Bitte warten', 50 rows",
          "EA 'Bitte warten', 60 rows"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        view.countPlainly();
        view.checked = c.listing;
        if (c.listing)
            view.logic.CheckBox1Click();
        view.fields[kgh::fieldIndex(kgh::Edit::EB)] = c.amount;
        view.run();
        EXPECT_EQ(view.seenAtEvents, c.seen);
    }
}

// The gate lets events through once kEventGateMs have passed since they were last let through,
// not before, also where the clock wraps around.
TEST(FormLogic, GateOpensAtItsEdge)
{
    struct Case {
        const char *name;
        uint32_t lastEvents;
        uint32_t now;
        bool due;
    };
    constexpr uint32_t gate = kgh::kEventGateMs;
    const Case cases[] = {
        {"at once", 5000, 5000, false},
        {"one ms short", 5000, 5000 + gate - 1, false},
        {"at the gate", 5000, 5000 + gate, true},
        {"past the gate", 5000, 5000 + gate + 1, true},
        {"one ms short across the wrap", 0xFFFFFFF8u, gate - 8 - 1, false},
        {"at the gate across the wrap", 0xFFFFFFF8u, gate - 8, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RecordingView view;
        view.gateDecides = true;
        view.gateNow = c.lastEvents;
        view.logic.letEventsThrough();
        view.gateNow = c.now;
        EXPECT_EQ(view.logic.eventsDue(), c.due);
    }
}

// Label4 keeps its right edge at 192 layout pixels, in the window's pixels at its density.
TEST(FormLogic, Label4GrowsToTheLeft)
{
    struct Case {
        int dpi;
        const char *text;
        int left, width;
    };
    const Case cases[] = {
        {96, "", 189, 3},      {96, "7 ms", 192 - 28, 28},  {96, "12345 ms", 192 - 56, 56},
        {144, "", 288 - 5, 5}, {144, "7 ms", 288 - 28, 28}, {120, "", 240 - 4, 4},
    };
    for (const Case &c : cases) {
        RecordingView view;
        view.dpi = c.dpi;
        view.logic.setLabel4Text(c.text);
        EXPECT_EQ(view.label4Left, c.left) << '"' << c.text << "\" at " << c.dpi << " dpi";
        EXPECT_EQ(view.label4Width, c.width) << '"' << c.text << "\" at " << c.dpi << " dpi";
    }
}

// A handler reached while the window is only kept alive would change what a run shows between
// its points: the window queues it for later where it can, and it runs at once where it cannot.
TEST(FormLogic, HandlersReachedWhileKeptAliveArePutOff)
{
    for (const bool canPutOff : {true, false}) {
        SCOPED_TRACE(canPutOff ? "put off" : "run at once");
        RecordingView view;
        view.canPutOff = canPutOff;
        view.whileKeptAlive = [&] {
            view.logic.AbbrechenClick();
            view.logic.Button2Click();
        };
        view.logic.keepAlive();
        const std::vector<FormHandler> queued{FormHandler::AbbrechenClick, FormHandler::Button2Click};
        EXPECT_EQ(view.putOffHandlers, canPutOff ? queued : std::vector<FormHandler>{});
        EXPECT_EQ(view.state.StopFlag, canPutOff ? 0 : 1);
        // Outside keepAlive handlers run at once.
        view.whileKeptAlive = nullptr;
        view.logic.AbbrechenClick();
        EXPECT_EQ(view.state.StopFlag, 1);
    }
}

} // namespace
