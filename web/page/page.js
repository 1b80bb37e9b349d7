// SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
// SPDX-License-Identifier: MIT

// The page's side of the window: its controls, its boxes and the queue of the user's events.
// The program (kleingeldhof.js and .wasm) calls kgh; nothing here calls the program: while a
// run waits in the browser, the program must not be entered, so the handlers only queue what
// happened and the program takes it at its next event point.
"use strict";

const kgh = (() => {
    const form = document.getElementById("Form1");
    const box = document.getElementById("box");
    const controls = new Map();
    const fieldNumbers = new Map([...Array(12).keys()].map((i) => ["E" + (i + 1), i + 1]));
    fieldNumbers.set("EB", 13);
    // The kinds of the program's PageEvent.
    const Ok = 1, Esc = 2, Check = 3, Info = 4, FieldText = 5;
    const queue = [];
    let wake = null;
    const decoder = new TextDecoder();
    const measure = document.createElement("canvas").getContext("2d");
    let mostRuns = 0;
    document.body.dataset.runs = 0;
    document.body.dataset.runsStarted = 0;

    function post(event) {
        queue.push(event);
        if (wake) {
            const resume = wake;
            wake = null;
            resume();
        }
    }

    // A trip through the task queue that the browser's timers do not slow down (a timeout of 0
    // waits 4 ms or more; a message a fraction of one).
    const channel = new MessageChannel();
    const waitingForMessage = [];
    channel.port1.onmessage = () => waitingForMessage.shift()();
    function yieldToBrowser() {
        return new Promise((resume) => {
            waitingForMessage.push(resume);
            channel.port2.postMessage(0);
        });
    }

    function waitForEvent() {
        return queue.length > 0 ? Promise.resolve() : new Promise((resume) => (wake = resume));
    }

    function takeEvent() {
        return queue.shift();
    }

    function utf8(pointer, size) {
        return size === 0 ? "" : decoder.decode(HEAPU8.subarray(pointer, pointer + size));
    }

    function place(element, left, top, width, height) {
        element.style.left = left + "px";
        element.style.top = top + "px";
        element.style.width = width + "px";
        element.style.height = height + "px";
    }

    function describe(element, name, description) {
        if (name)
            element.setAttribute("aria-label", name);
        if (description)
            element.setAttribute("aria-description", description);
    }

    // The window's keys and its tab order, as the program's rule answers them (answerKey and
    // nextInTabOrder there), handed over before any key is pressed and the tab order again
    // whenever the list opens or closes: the handlers cannot ask the program itself.
    const keyAnswers = new Map();
    function setKeyAnswers(control, key, answers) {
        keyAnswers.set(control + " " + key, answers.split(","));
    }
    const focusMoves = new Map();
    function setFocusMove(control, next, previous, nextGoesRound, previousGoesRound) {
        focusMoves.set(control, { next, previous, nextGoesRound, previousGoesRound });
    }
    const controlNames = new Map();
    function nameOf(element) {
        return controlNames.get(element) || "";
    }

    function moveFocus(from, backwards) {
        const move = focusMoves.get(from);
        const next = controls.get(backwards ? move.previous : move.next);
        next.focus();
        // As the browser moves the focus for Tab: a field reached so shows its text selected.
        if (next.tagName === "INPUT" && next.type === "text")
            next.select();
    }

    const buttonEvents = { Button1: Ok, Abbrechen: Esc, Button2: Info };

    function createControl(name, kind, left, top, width, height, text, accessibleName, description) {
        let element;
        let placed;
        switch (kind) {
        case "edit":
        case "readonly":
            element = document.createElement("input");
            element.type = "text";
            element.value = text;
            element.spellcheck = false;
            element.autocomplete = "off";
            if (kind === "readonly")
                element.readOnly = true;
            else
                element.addEventListener("input", () =>
                    post({ kind: FieldText, field: fieldNumbers.get(name), text: element.value }));
            placed = element;
            break;
        case "button":
            element = document.createElement("button");
            element.type = "button";
            element.textContent = text;
            element.addEventListener("click", () => post({ kind: buttonEvents[name] }));
            placed = element;
            break;
        case "checkbox": {
            placed = document.createElement("label");
            placed.className = "checkbox";
            element = document.createElement("input");
            element.type = "checkbox";
            element.addEventListener("change", () => post({ kind: Check, checked: element.checked }));
            const caption = document.createElement("span");
            caption.textContent = text;
            placed.append(element, caption);
            break;
        }
        case "listbox":
            element = createList();
            placed = element;
            break;
        default:
            element = document.createElement("div");
            element.className = "label";
            element.textContent = text;
            if (name === "Label4")
                element.setAttribute("role", "status");
            placed = element;
            break;
        }
        element.id = name;
        placed.classList.add("control");
        describe(element, accessibleName, description);
        place(placed, left, top, width, height);
        form.append(placed);
        controls.set(name, element);
        controlNames.set(element, name);
    }

    // ListBox1: a list that draws only the rows in view, so that 100,002 rows cost no more than
    // the thirty-odd on screen.
    const rowHeight = 13;
    let rows = [];
    let selected = -1;
    let list, spacer, shown;
    function createList() {
        list = document.createElement("div");
        list.className = "list";
        list.tabIndex = 0;
        list.setAttribute("role", "listbox");
        spacer = document.createElement("div");
        shown = document.createElement("div");
        shown.className = "rows";
        spacer.append(shown);
        list.append(spacer);
        list.addEventListener("scroll", drawRows);
        list.addEventListener("keydown", listKey);
        list.addEventListener("click", (event) => {
            const row = event.target.closest(".row");
            if (row)
                select(Number(row.dataset.index));
        });
        return list;
    }
    function drawRows() {
        spacer.style.height = rows.length * rowHeight + "px";
        const first = Math.max(0, Math.floor(list.scrollTop / rowHeight));
        const count = Math.ceil(list.clientHeight / rowHeight) + 1;
        shown.style.transform = "translateY(" + first * rowHeight + "px)";
        const parts = [];
        for (let i = first; i < Math.min(rows.length, first + count); ++i) {
            const row = document.createElement("div");
            row.className = "row";
            row.id = "row" + i;
            row.dataset.index = i;
            row.setAttribute("role", "option");
            row.setAttribute("aria-setsize", rows.length);
            row.setAttribute("aria-posinset", i + 1);
            row.setAttribute("aria-selected", i === selected ? "true" : "false");
            row.textContent = rows[i];
            parts.push(row);
        }
        shown.replaceChildren(...parts);
        if (selected >= first && selected < first + count)
            list.setAttribute("aria-activedescendant", "row" + selected);
        else
            list.removeAttribute("aria-activedescendant");
    }
    function select(index) {
        if (rows.length === 0)
            return;
        selected = Math.max(0, Math.min(rows.length - 1, index));
        const top = selected * rowHeight;
        if (top < list.scrollTop)
            list.scrollTop = top;
        else if (top + rowHeight > list.scrollTop + list.clientHeight)
            list.scrollTop = top + rowHeight - list.clientHeight;
        drawRows();
    }
    function listKey(event) {
        const page = Math.max(1, Math.floor(list.clientHeight / rowHeight) - 1);
        const moves = { ArrowDown: 1, ArrowUp: -1, PageDown: page, PageUp: -page };
        if (event.key in moves)
            select(selected + moves[event.key]);
        else if (event.key === "Home")
            select(0);
        else if (event.key === "End")
            select(rows.length - 1);
        else
            return;
        event.preventDefault();
    }
    function clearRows() {
        rows = [];
        selected = -1;
        list.scrollTop = 0;
        drawRows();
    }
    function appendRows(text) {
        // In one piece: a row at a time costs more than the rows' whole split.
        const added = text.split("\n");
        rows = rows.length === 0 ? added : rows.concat(added);
        drawRows();
    }

    function setTitle(title, description) {
        document.title = title;
        form.setAttribute("aria-label", title);
        form.setAttribute("aria-description", description);
    }

    function showWindow(focused) {
        form.hidden = false;
        document.getElementById("loading").hidden = true;
        const field = controls.get(focused);
        field.focus();
        field.select();
    }

    function setFieldText(name, text) {
        controls.get(name).value = text;
    }

    function setLabel(name, text, left, width, accessibleName) {
        const label = controls.get(name);
        label.textContent = text;
        label.style.left = left + "px";
        label.style.width = width + "px";
        label.setAttribute("aria-label", accessibleName);
    }

    function widthIn(element, text) {
        measure.font = getComputedStyle(element).font;
        return Math.ceil(measure.measureText(text).width);
    }

    function textWidth(name, text) {
        return widthIn(controls.get(name), text);
    }

    function setFormWidth(outerWidth) {
        form.style.setProperty("--form-width", outerWidth + "px");
    }

    function setListVisible(visible) {
        list.hidden = !visible;
        form.classList.toggle("list-shown", visible);
        if (visible)
            drawRows();
    }

    // What the page's checks read: the runs in progress, the most there were at once and how
    // many have started.
    let runsNow = 0, runsStarted = 0;
    function setRunsInProgress(runs) {
        if (runs > runsNow)
            ++runsStarted;
        runsNow = runs;
        mostRuns = Math.max(mostRuns, runs);
        document.body.dataset.runs = runs;
        document.body.dataset.mostRuns = mostRuns;
        document.body.dataset.runsStarted = runsStarted;
    }
    // Leaving the page ends a run with it: the browser asks first, as far as it lets a page ask.
    window.addEventListener("beforeunload", (event) => {
        if (runsNow > 0)
            event.preventDefault();
    });
    function listedRows() {
        return rows.slice();
    }

    // The boxes: modal, with a caption, the text and one "OK"; Esc closes them too.
    const boxText = box.querySelector(".text");
    function showBox(caption, text, errorIcon) {
        const before = document.activeElement;
        box.querySelector(".caption").textContent = caption;
        boxText.textContent = text.replace(/\r\n?/g, "\n");
        box.classList.toggle("error", errorIcon);
        box.setAttribute("role", errorIcon ? "alertdialog" : "dialog");
        box.showModal();
        box.querySelector("button").focus();
        return new Promise((resume) => {
            box.addEventListener("close", () => {
                // The control that had the focus has it again.
                if (before && before.focus)
                    before.focus();
                resume();
            }, { once: true });
        });
    }
    box.querySelector("button").addEventListener("click", () => box.close());
    function boxTextMaxWidth() {
        return Math.max(120, Math.min(window.innerWidth - 96, 640));
    }
    function boxTextWidth(line) {
        return widthIn(boxText, line);
    }

    // Each key the window answers is one browser call; any other is the browser's. The Command
    // key of a Mac counts as Ctrl.
    document.addEventListener("keydown", (event) => {
        if (box.open)
            return;
        const from = nameOf(event.target);
        const answers = keyAnswers.get(from + " " + event.key);
        if (!answers)
            return;
        const press = (event.shiftKey ? 1 : 0) | (event.ctrlKey || event.metaKey ? 2 : 0) |
                      (event.altKey ? 4 : 0) | (event.repeat ? 8 : 0);
        const answer = answers[press];
        if (answer === "toolkit")
            return;
        // Tab at an end of the order leaves the page's controls, as on any page, so that the
        // keyboard alone reaches the browser's bar and the rest of the page again.
        const move = focusMoves.get(from);
        const goesRound = move && (answer === "next" ? move.nextGoesRound : move.previousGoesRound);
        if (event.key === "Tab" && (answer === "next" || answer === "previous") && goesRound)
            return;
        event.preventDefault();
        if (answer === "esc")
            post({ kind: Esc });
        else if (answer === "click")
            event.target.click();
        else if (answer === "next" || answer === "previous")
            moveFocus(from, answer === "previous");
    });
    box.addEventListener("keydown", (event) => {
        if (event.key === "Enter" && event.repeat)
            event.preventDefault();
    });

    return {
        createControl, setKeyAnswers, setFocusMove, setTitle, showWindow, setFieldText, setLabel,
        textWidth, setFormWidth, setListVisible, clearRows, appendRows, setRunsInProgress,
        takeEvent, waitForEvent, yieldToBrowser, showBox, boxTextMaxWidth, boxTextWidth, utf8,
        listedRows,
    };
})();

// What emscripten's loader takes from the page: where a stop of the program is shown, instead
// of a page that silently stops answering.
var Module = {
    onAbort(what) {
        const stopped = document.getElementById("stopped");
        stopped.querySelector(".why").textContent = String(what);
        if (!stopped.open)
            stopped.showModal();
    },
};

if ("serviceWorker" in navigator && location.protocol.startsWith("http"))
    navigator.serviceWorker.register("service-worker.js").catch(() => {});
