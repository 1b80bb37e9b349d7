// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#pragma once

#include <string>
#include <string_view>

// The calls into the page (page/page.js, the object kgh there): its controls, its boxes and its
// queue of the user's events. The page calls nothing of the program: its event handlers only
// queue what happened, and the program takes the events from the queue.
namespace kgh::web {

// What a queued event is.
enum class PageEvent { None, Ok, Esc, Check, Info, FieldText };

struct QueuedEvent {
    PageEvent kind = PageEvent::None;
    int field = 0;        // FieldText: which field (1..13, in the order of Edit)
    bool checked = false; // Check: the box's state the click left
    std::string text;     // FieldText: the field's text after the change
};

// Creates a control of the window from its row of the layout.
void createControl(std::string_view name, std::string_view kind, int left, int top, int width, int height,
                   std::string_view text, std::string_view accessibleName, std::string_view description);
// The window's keys as the page answers them: for the control `control` ("" for none of the
// window's) and the key named as the browser names it, the answer to each of its sixteen presses,
// comma-separated, in the order of the press's bits: Shift 1, Ctrl 2, Alt 4, held 8.
void setKeyAnswers(std::string_view control, std::string_view key, std::string_view answers);
// Where the focus moves from `control` ("" for none) along the tab order, forwards and back, and
// whether that move goes round the order's end.
void setFocusMove(std::string_view control, std::string_view next, std::string_view previous, bool nextGoesRound,
                  bool previousGoesRound);
void setTitle(std::string_view title, std::string_view description);
// The page shows itself and gives the starting field the focus, its text selected.
void showWindow(std::string_view focused);

void setFieldText(std::string_view control, std::string_view text);
void setLabel(std::string_view control, std::string_view text, int left, int width, std::string_view accessibleName);
int textWidth(std::string_view control, std::string_view text);
void setFormWidth(int outerWidth);
void setListVisible(bool visible);
void clearRows();
// Rows joined by line feeds, appended to the list.
void appendRows(std::string_view rows);
// Tells the page's checks how many runs are in progress now.
void setRunsInProgress(int runs);

// The next queued event, or one of kind None.
QueuedEvent takeEvent();

// The calls below suspend the program (Asyncify) and resume it when the page has done its part.
// Until an event is queued.
void waitForEvent();
// Once through the browser's own task queue: it paints and queues what the user did meanwhile.
void yieldToBrowser();
// A modal box with a caption, a text (lines broken at carriage returns), an optional error
// icon and one "OK"; returns when it is closed.
void showBox(std::string_view caption, std::string_view text, bool errorIcon);
// How wide the box may lay out a line of its text, and how wide a line stands in its font.
int boxTextMaxWidth();
int boxTextWidth(std::string_view line);

} // namespace kgh::web
