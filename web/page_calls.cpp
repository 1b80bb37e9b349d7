// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

#include "page_calls.h"

#include <cstdlib>
#include <memory>

#include <emscripten.h>

// The texts cross as UTF-8 with their length, so a NUL in a field's text crosses too.
// clang-format off
EM_JS(void, kgh_create_control, (const char *name, const char *kind, int left, int top, int width, int height,
                                 const char *text, int textSize, const char *accessibleName,
                                 const char *description), {
    kgh.createControl(UTF8ToString(name), UTF8ToString(kind), left, top, width, height,
                      UTF8ToString(text, textSize), UTF8ToString(accessibleName), UTF8ToString(description));
});
EM_JS(void, kgh_set_key_answers, (const char *control, const char *key, const char *answers), {
    kgh.setKeyAnswers(UTF8ToString(control), UTF8ToString(key), UTF8ToString(answers));
});
// Truth values cross as the ints 0 and 1 and are turned back into JavaScript booleans here.
EM_JS(void, kgh_set_focus_move,
      (const char *control, const char *next, const char *previous, int nextGoesRound, int previousGoesRound), {
          kgh.setFocusMove(UTF8ToString(control), UTF8ToString(next), UTF8ToString(previous), nextGoesRound !== 0,
                           previousGoesRound !== 0);
      });
EM_JS(void, kgh_set_title, (const char *title, const char *description), {
    kgh.setTitle(UTF8ToString(title), UTF8ToString(description));
});
EM_JS(void, kgh_show_window, (const char *focused), { kgh.showWindow(UTF8ToString(focused)); });
// The control's name is read up to its NUL, while the text comes straight from a string_view that
// need not have one, so its size is the only mark of where it ends.
EM_JS(void, kgh_set_field_text, (const char *control, const char *text, int size), {
    kgh.setFieldText(UTF8ToString(control), kgh.utf8(text, size));
});
EM_JS(void, kgh_set_label, (const char *control, const char *text, int size, int left, int width,
                            const char *accessibleName, int nameSize), {
    kgh.setLabel(UTF8ToString(control), kgh.utf8(text, size), left, width, kgh.utf8(accessibleName, nameSize));
});
EM_JS(int, kgh_text_width, (const char *control, const char *text, int size), {
    return kgh.textWidth(UTF8ToString(control), kgh.utf8(text, size));
});
EM_JS(void, kgh_set_form_width, (int outerWidth), { kgh.setFormWidth(outerWidth); });
EM_JS(void, kgh_set_list_visible, (int visible), { kgh.setListVisible(visible != 0); });
EM_JS(void, kgh_clear_rows, (), { kgh.clearRows(); });
EM_JS(void, kgh_append_rows, (const char *rows, int size), { kgh.appendRows(kgh.utf8(rows, size)); });
EM_JS(void, kgh_set_runs_in_progress, (int runs), { kgh.setRunsInProgress(runs); });
// The event's kind, its field and state; its text, if it has one, in memory the caller frees.
EM_JS(int, kgh_take_event, (int *field, int *checked, char **text, int *textSize), {
    const event = kgh.takeEvent();
    if (!event)
        return 0;
    HEAP32[field >> 2] = event.field || 0;
    HEAP32[checked >> 2] = event.checked ? 1 : 0;
    HEAP32[text >> 2] = 0;
    HEAP32[textSize >> 2] = 0;
    if (event.text !== undefined) {
        // The length in UTF-8 bytes leaves out the terminator that stringToUTF8 adds, hence the
        // extra byte in the block: "€" has size 3 and takes 4 bytes. An empty text still gets a
        // block of one byte, so its pointer differs from that of an event without text.
        const size = lengthBytesUTF8(event.text);
        const memory = _malloc(size + 1);
        if (memory === 0)
            throw new Error("Out of memory");
        stringToUTF8(event.text, memory, size + 1);
        // HEAP32 is indexed in elements of four bytes, so a byte address is shifted by two:
        // address 1024 is element 256.
        HEAP32[text >> 2] = memory;
        HEAP32[textSize >> 2] = size;
    }
    return event.kind;
});
// The functions made with EM_ASYNC_JS suspend the calling C++ code until the awaited promise
// settles, while the browser goes on with its own work. To the caller they look like ordinary
// blocking calls.
EM_ASYNC_JS(void, kgh_wait_for_event, (), { await kgh.waitForEvent(); });
EM_ASYNC_JS(void, kgh_yield_to_browser, (), { await kgh.yieldToBrowser(); });
EM_ASYNC_JS(void, kgh_show_box, (const char *caption, const char *text, int size, int errorIcon), {
    await kgh.showBox(UTF8ToString(caption), kgh.utf8(text, size), errorIcon != 0);
});
EM_JS(int, kgh_box_text_max_width, (), { return kgh.boxTextMaxWidth(); });
EM_JS(int, kgh_box_text_width, (const char *line, int size), { return kgh.boxTextWidth(kgh.utf8(line, size)); });
// clang-format on

namespace kgh::web {
namespace {

// UTF8ToString, called without a length, reads up to a NUL, which a string_view need not have; the
// copy adds it. In the calls below the copy is a temporary that lives until the JavaScript
// function has returned, so its pointer must not be kept beyond the call. A NUL inside the text
// would end it early, so this suits names and descriptions rather than typed text.
std::string terminated(std::string_view text)
{
    return std::string(text);
}

// The size in bytes, not characters: "ü" counts as 2. A text must be shorter than 2147483648 bytes
// for its size to fit.
int sizeOf(std::string_view text)
{
    return static_cast<int>(text.size());
}

} // namespace

void createControl(std::string_view name, std::string_view kind, int left, int top, int width, int height,
                   std::string_view text, std::string_view accessibleName, std::string_view description)
{
    kgh_create_control(terminated(name).c_str(), terminated(kind).c_str(), left, top, width, height, text.data(),
                       sizeOf(text), terminated(accessibleName).c_str(), terminated(description).c_str());
}

void setKeyAnswers(std::string_view control, std::string_view key, std::string_view answers)
{
    kgh_set_key_answers(terminated(control).c_str(), terminated(key).c_str(), terminated(answers).c_str());
}

void setFocusMove(std::string_view control, std::string_view next, std::string_view previous, bool nextGoesRound,
                  bool previousGoesRound)
{
    kgh_set_focus_move(terminated(control).c_str(), terminated(next).c_str(), terminated(previous).c_str(),
                       nextGoesRound ? 1 : 0, previousGoesRound ? 1 : 0);
}

void setTitle(std::string_view title, std::string_view description)
{
    kgh_set_title(terminated(title).c_str(), terminated(description).c_str());
}

void showWindow(std::string_view focused)
{
    kgh_show_window(terminated(focused).c_str());
}

void setFieldText(std::string_view control, std::string_view text)
{
    kgh_set_field_text(terminated(control).c_str(), text.data(), sizeOf(text));
}

void setLabel(std::string_view control, std::string_view text, int left, int width, std::string_view accessibleName)
{
    // Both the shown text and the accessible name go with a size of their own, and each size has
    // to stand right behind its text: swapped ints would still compile.
    kgh_set_label(terminated(control).c_str(), text.data(), sizeOf(text), left, width, accessibleName.data(),
                  sizeOf(accessibleName));
}

int textWidth(std::string_view control, std::string_view text)
{
    return kgh_text_width(terminated(control).c_str(), text.data(), sizeOf(text));
}

void setFormWidth(int outerWidth)
{
    kgh_set_form_width(outerWidth);
}

void setListVisible(bool visible)
{
    kgh_set_list_visible(visible ? 1 : 0);
}

void clearRows()
{
    kgh_clear_rows();
}

void appendRows(std::string_view rows)
{
    kgh_append_rows(rows.data(), sizeOf(rows));
}

void setRunsInProgress(int runs)
{
    kgh_set_runs_in_progress(runs);
}

// Does not wait: with nothing queued the page's side returns 0 at once, and the event comes back
// as QueuedEvent's defaults have it.
QueuedEvent takeEvent()
{
    // These values must be set before the call, because the page's side writes none of them when
    // it has no event. An unset text pointer would then be handed to free.
    int field = 0;
    int checked = 0;
    char *text = nullptr;
    int textSize = 0;
    const int kind = kgh_take_event(&field, &checked, &text, &textSize);
    // Takes over the block before the kind is tested, so it is freed on the early return as well,
    // and also if copying the text throws. For a null pointer unique_ptr does not call free.
    const std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
    QueuedEvent event;
    // Keeps a number without an enumerator from being cast to PageEvent. FieldText serves as the
    // upper bound, so a kind with a higher number would be dropped here until the bound is moved.
    if (kind < static_cast<int>(PageEvent::None) || kind > static_cast<int>(PageEvent::FieldText))
        return event;
    event.kind = static_cast<PageEvent>(kind);
    event.field = field;
    event.checked = checked != 0;
    // The copy goes by the size and not by the terminator, so a NUL inside the text is kept.
    if (text != nullptr)
        event.text.assign(text, static_cast<size_t>(textSize));
    return event;
}

// Hands nothing back about what came; the caller has to fetch it with takeEvent afterwards.
void waitForEvent()
{
    kgh_wait_for_event();
}

// The caller is only suspended: it goes on behind this call with its local variables as they were,
// which lets a long computation give the browser a turn.
void yieldToBrowser()
{
    kgh_yield_to_browser();
}

// Comes back only when the page's promise for the box has settled. The text is passed without a
// copy, so its memory has to stay valid for the call.
void showBox(std::string_view caption, std::string_view text, bool errorIcon)
{
    kgh_show_box(terminated(caption).c_str(), text.data(), sizeOf(text), errorIcon ? 1 : 0);
}

int boxTextMaxWidth()
{
    return kgh_box_text_max_width();
}

// The line goes with its size, so a piece of a longer text can be measured where it lies, without
// being copied or terminated.
int boxTextWidth(std::string_view line)
{
    return kgh_box_text_width(line.data(), sizeOf(line));
}

} // namespace kgh::web
