#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

"""Checks the Windows window (kleingeldhof.exe) under Wine, in Xvfb with the openbox window
manager: driven by real key and mouse events (xdotool), read back with kgh-inspect.exe. Prints
one line per check and last "N passed, M failed"; exits with 1 when a check failed.

    window_check.py BUILD PREFIX [SCREENSHOT.png]

BUILD holds win32/kleingeldhof.exe and tests/win32/kgh-inspect.exe; PREFIX is a Wine prefix
made by scripts/wine-prefix. Needs no display of its own: it starts Xvfb on a free one.
"""
import os
import re
import select
import signal
import subprocess
import sys
import time

# The 23 controls as the window lays them out at 96 dpi, in creation order:
# name, class, left, top, width, height, text at start.
LAYOUT = [
    ("Label1", "Static", 8, 8, 85, 13, "Münzen/Scheine:"),
    ("Label2", "Static", 8, 104, 31, 13, "Betrag"),
    ("Label3", "Static", 72, 104, 32, 13, "Anzahl"),
    ("Label4", "Static", 189, 104, 3, 13, ""),
    ("E7", "Edit", 56, 48, 41, 21, "100"),
    ("E6", "Edit", 104, 48, 41, 21, "50"),
    ("E5", "Edit", 152, 48, 41, 21, "20"),
    ("E4", "Edit", 8, 72, 41, 21, "10"),
    ("E3", "Edit", 56, 72, 41, 21, "5"),
    ("E2", "Edit", 104, 72, 41, 21, "2"),
    ("E1", "Edit", 152, 72, 41, 21, "1"),
    ("EB", "Edit", 8, 120, 57, 21, "100"),
    ("EA", "Edit", 72, 120, 121, 21, ""),
    ("Button1", "Button", 8, 152, 185, 25, "OK"),
    ("E8", "Edit", 8, 48, 41, 21, "200"),
    ("E12", "Edit", 8, 24, 41, 21, "5000"),
    ("E11", "Edit", 56, 24, 41, 21, "2000"),
    ("E10", "Edit", 104, 24, 41, 21, "1000"),
    ("E9", "Edit", 152, 24, 41, 21, "500"),
    ("Abbrechen", "Button", 8, 184, 97, 17, "ESC"),
    ("CheckBox1", "Button", 128, 184, 65, 17, "Auflisten"),
    ("ListBox1", "ListBox", 208, 8, 201, 217, ""),
    ("Button2", "Button", 8, 208, 97, 17, "Info"),
]
NAMES = [row[0] for row in LAYOUT]

# Tab from E7 on, with the list closed (the hidden list box takes no focus); then round again.
TAB_ORDER = ["E6", "E5", "E4", "E3", "E2", "E1", "EB", "EA", "Button1", "E8", "E12", "E11", "E10",
             "E9", "Abbrechen", "CheckBox1", "Button2", "E7"]

# From a button or the check box the arrows move the focus as Tab and Shift+Tab do:
# focus before, key, focus after.
ARROWS = [
    ("Abbrechen", "Right", "CheckBox1"),
    ("CheckBox1", "Down", "Button2"),
    ("Button2", "Up", "CheckBox1"),
    ("CheckBox1", "Left", "Abbrechen"),
    ("Abbrechen", "Up", "E9"),
    ("Button1", "Right", "E8"),
    # A field keeps the arrows for its caret.
    ("E8", "Left", "E8"),
    ("E7", "Down", "E7"),
]

# Amounts with the starting values and the number of ways the window shows.
COUNTS = [("1", "1"), ("2", "2"), ("5", "4"), ("10", "11"), ("0", "1"), ("-1", "1"), ("-2", "0"),
          ("100", "4563"), ("$FFFFFFFF", "1")]

# Failures the error display shows, after a count of 100: fields set, the box's text, and what
# EA shows then (an amount that cannot be read ends the run before EA is touched; a failure while
# counting comes after EA was emptied for the run).
ERRORS = [
    ({"EB": "abc"}, "'abc' is not a valid integer value.", "4563"),
    ({"EB": ""}, "'' is not a valid integer value.", "4563"),
    ({"E12": "0"}, "Division by zero.", ""),
    ({"E12": "-1", "EB": "-2147483648"}, "Integer overflow.", ""),
]

# Dpis other than 96 the window is laid out at, at start and when told of a new one.
SCALED_DPIS = [120, 144]

# What screen readers are told of each control (the Linux window's names): where Wine's
# accessibility layer answers, it must say these. The captions are named by their text.
SCREEN_READER_NAMES = {
    "Label1": "Münzen/Scheine:", "Label2": "Betrag", "Label3": "Anzahl", "Label4": "Dauer",
    **{f"E{slot}": f"Münze/Schein {slot}" for slot in range(1, 13)},
    "EB": "Betrag", "EA": "Anzahl", "Button1": "OK", "Abbrechen": "ESC", "CheckBox1": "Auflisten",
    "ListBox1": "Liste der Arten", "Button2": "Info",
}
# The common controls of version 6, which the program's manifest asks for, as Wine loads them.
COMMON_CONTROLS_6 = re.compile(r"\\winsxs\\[^\\]*microsoft\.windows\.common-controls_6595b64144ccf1df_6\.[^\\]*\\comctl32\.dll$",
                               re.IGNORECASE)
# A text no box can show whole: 30,000 digits.
LONG_NUMBER = "1234567890" * 3000
ELLIPSIS = "…"

INFO_TEXT = "Kleingeldhof 1.0\\rWeb: https://kleingeldhof.example.org\\rE-Mail: info@kleingeldhof.example.org"
CAP_ROW = "Es sind max. 100000 Zeilen möglich"
# Values and an amount of which a run lasts far longer than the checks on any machine, with progress
# figures from its start on and ways so dense at its bottom that 100,000 rows are listed within a
# second of the check box. A value of the other sign lets only remainders under its size through
# (a cap): with the cap of 1000000007 in slot 9 over the cap of 1001 in slot 4, the places of the
# three slots above it (5000, 2000 and 1000 taking 2^31 under 10^9: about 10^17) are visited one by
# one, as no table over 10^9 remainders fits into memory; below each, slots 1 and 2 (1 and 2) give
# a way at every remainder. (Values of one sign, however many their ways, are counted whole in
# seconds on a fast machine, and with the starting values even the largest amount at once.)
LONG_RUN_VALUES = {"E4": "-1001", "E9": "-1000000007"}
ENDLESS = "2147483647"
# Values of which a run at the largest amount takes seconds, as its large values are counted in long
# computations between event points (about 8 s of CPU on a 2-core machine, 3.6 to 4.3 s natively on
# a 15-core one), with progress figures from its start on: a machine twice as fast or twice as
# slow still has the run going a second into it.
LARGE_VALUES = {f"E{slot}": text for slot, text in enumerate(
    ["1", "2", "3", "5", "7", "11", "1000003", "2000003", "3000017", "5000011", "7000003", "9000011"], start=1)}
LARGE_AMOUNT = "2147483647"
# Twelve values drawn in 2·10^6..10^7: 24,607,052 ways at 500000000, counted whole in 1.2 to 1.7 s
# natively on a 15-core machine, no progress point known from the count before it ends.
MILLIONS = {f"E{slot}": text for slot, text in enumerate(
    ["3996191", "6971432", "6565325", "3094065", "5103408", "9683501", "7066048", "5976649", "7248922", "6872540",
     "2549695", "7080137"], start=1)}
MILLIONS_AMOUNT = "500000000"
# Seconds from the press of Esc to "Abbruch" in EA.
CANCEL_LIMIT = 0.5
# Seconds from a click on the check box during a run of large values to the list's first row.
ROW_LIMIT = 0.5
PROGRESS = re.compile(r"^[1-9][0-9]*000000$")
ELAPSED = re.compile(r"^[0-9]+ ms$")


class Control:
    def __init__(self, fields):
        self.cls = fields[2]
        self.left, self.top, self.width, self.height = (int(v) for v in fields[3:7])
        self.visible = fields[7] == "1"
        self.check = int(fields[8])
        self.rows = int(fields[9])
        self.selection = fields[10]
        self.text = fields[11] if len(fields) > 11 else ""


class Window:
    def __init__(self, lines):
        self.controls = {}
        self.focus = None
        for line in lines:
            fields = line.split("\t")
            if fields[0] == "window":
                self.outer = tuple(int(v) for v in fields[1:5])
                self.client = (int(fields[5]), int(fields[6]))
                self.enabled = fields[7] == "1"
                self.scroll_bars = fields[8] if len(fields) > 8 else ""
            elif fields[0] == "control":
                index = int(fields[1])
                if index < len(NAMES):
                    self.controls[NAMES[index]] = Control(fields)
            elif fields[0] == "focus":
                index = int(fields[1])
                self.focus = NAMES[index] if 0 <= index < len(NAMES) else None
        self.count = len([line for line in lines if line.startswith("control\t")])

    def __getitem__(self, name):
        return self.controls[name]


class Check:
    def __init__(self, build, prefix):
        self.program = os.path.join(build, "win32", "kleingeldhof.exe")
        self.inspector = os.path.join(build, "tests", "win32", "kgh-inspect.exe")
        self.env = dict(os.environ, WINEPREFIX=os.path.abspath(prefix), WINEDEBUG="-all",
                        WINEDLLOVERRIDES="mscoree=;mshtml=", LANG="C.UTF-8")
        # The programs are 64-bit: /usr/bin/wine takes the 32-bit loader once wine32 is installed,
        # and not every kernel runs 32-bit programs.
        self.wine = "wine"
        if os.access("/usr/lib/wine/wine64", os.X_OK):
            self.wine = self.env["WINELOADER"] = "/usr/lib/wine/wine64"
        self.env.pop("WAYLAND_DISPLAY", None)
        self.passed = 0
        self.failed = 0
        self.helpers = []
        self.app = None
        self.inspector_process = None
        self.inspector_buffer = b""
        self.window_manager = None

    # Results

    def expect(self, name, ok, detail=""):
        if ok:
            self.passed += 1
            print(f"ok    {name}", flush=True)
        else:
            self.failed += 1
            print(f"FAIL  {name}: {detail}", flush=True)
        return ok

    def expect_equal(self, name, actual, expected):
        return self.expect(name, actual == expected, f"{actual!r}, expected {expected!r}")

    # The display, the window manager and the program

    def start_display(self):
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        self.helpers.append(xvfb)
        with os.fdopen(read) as pipe:
            number = pipe.readline().strip()
        self.env["DISPLAY"] = ":" + number
        self.start_window_manager()
        # The server keeps running between the programs, so that each starts in well under a second.
        subprocess.run(["timeout", "60", "wineserver", "-p"], env=self.env, check=True)

    def start_window_manager(self):
        self.window_manager = subprocess.Popen(["openbox", "--sm-disable"], env=self.env,
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.helpers.append(self.window_manager)
        self.wait("the window manager runs", lambda: b"window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True).stdout)

    def stop(self):
        self.stop_inspector()
        self.stop_program()
        subprocess.run(["timeout", "60", "wineserver", "-k"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for helper in reversed(self.helpers):
            helper.terminate()
            try:
                helper.wait(10)
            except subprocess.TimeoutExpired:
                helper.kill()

    def start_program(self):
        self.stop_program()
        if self.window_manager.poll() is not None:
            # Seen once on a busy machine: the window manager had ended between two programs.
            print("      (the window manager had ended; started again)", flush=True)
            self.start_window_manager()
        self.app = subprocess.Popen(["timeout", "600", self.wine, self.program], env=self.env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # A new inspector for each program: Wine may end the desktop with the last program on it,
        # and an inspector still attached to that desktop finds no window on the new one.
        self.stop_inspector()
        # Complete: all 23 controls made, and (on a busy machine a moment later) activated, with
        # the focus on the first field.
        window = self.look_until("the window is up", self.inspect_or_none, lambda w: w.count == 23, timeout=120)
        return self.look_until("the window is active", self.inspect_or_none, lambda w: w.focus, timeout=20) or window

    def stop_program(self):
        if self.app is not None and self.app.poll() is None:
            self.app.terminate()
            try:
                self.app.wait(20)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        if self.app is not None:
            # The next program's window must not be mistaken for this one's.
            self.wait("the window is gone", lambda: self.inspector_lines("window") is None, timeout=30)
        self.app = None

    # Reading the window

    def inspector_lines(self, *args):
        """One command to the inspector: its lines, or None when the window is not there."""
        for _ in range(2):
            if self.inspector_process is None or self.inspector_process.poll() is not None:
                self.start_inspector()
            try:
                self.inspector_process.stdin.write((" ".join(args) + "\n").encode())
                self.inspector_process.stdin.flush()
                lines = []
                while True:
                    line = self.inspector_line(timeout=30)
                    if line == "end":
                        return lines
                    if line == "none":
                        return None
                    lines.append(line)
            except (OSError, TimeoutError):
                self.stop_inspector()
        return None

    def start_inspector(self):
        # One process answers all the looks: starting a Wine program for each would take most
        # of the check's time. Its answers are read up to their "end" line, never to the end of
        # the pipe, which Wine's helper processes may hold open.
        self.inspector_process = subprocess.Popen([self.wine, self.inspector, "serve"], env=self.env,
                                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                                  stderr=subprocess.DEVNULL)
        self.inspector_buffer = b""

    def inspector_line(self, timeout):
        deadline = time.monotonic() + timeout
        out = self.inspector_process.stdout
        while b"\n" not in self.inspector_buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([out], [], [], left)[0]:
                raise TimeoutError("the inspector does not answer")
            chunk = os.read(out.fileno(), 65536)
            if not chunk:
                raise OSError("the inspector ended")
            self.inspector_buffer += chunk
        line, self.inspector_buffer = self.inspector_buffer.split(b"\n", 1)
        return line.decode("utf-8", "replace").rstrip("\r")

    def stop_inspector(self):
        if self.inspector_process is not None:
            self.inspector_process.kill()
            self.inspector_process.wait()
        self.inspector_process = None

    def inspect_or_none(self):
        lines = self.inspector_lines("window")
        return Window(lines) if lines else None

    def inspect(self):
        # A busy machine can make one look fail; the window must be there at the second or third.
        for _ in range(3):
            window = self.inspect_or_none()
            if window is not None:
                return window
            time.sleep(1.0)
        raise RuntimeError("the window is not there")

    def rows(self, first, count):
        """The list's rows numbered first to first + count - 1 (counted from 1)."""
        lines = self.inspector_lines("rows", str(first - 1), str(count)) or []
        return [line.split("\t", 2)[2] if line.count("\t") >= 2 else "" for line in lines]

    def boxes(self):
        """The program's other windows: (caption, enabled, width, [(class, icon, text)])."""
        found = []
        for line in self.inspector_lines("boxes") or []:
            fields = line.split("\t")
            if fields[0] == "box":
                found.append((fields[1], fields[2] == "1", int(fields[3]), []))
            elif fields[0] == "item" and found:
                found[-1][3].append((fields[1].lower(), fields[2] == "1", fields[3] if len(fields) > 3 else ""))
        return found

    def info_boxes(self):
        return [box for box in self.boxes() if box[0] == "Info"]

    def x_geometry(self):
        """The window's size on the X screen, as the window manager shows it."""
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kleingeldhof$"], env=self.env,
                             capture_output=True, text=True).stdout.split()
        if not ids:
            return None
        info = subprocess.run(["xwininfo", "-id", ids[0]], env=self.env, capture_output=True, text=True).stdout
        width = re.search(r"Width: (\d+)", info)
        height = re.search(r"Height: (\d+)", info)
        return (int(width.group(1)), int(height.group(1))) if width and height else None

    def wait(self, what, probe, timeout=30.0):
        """Polls probe until it gives something true; returns that, or the last value at the timeout."""
        deadline = time.monotonic() + timeout
        value = None
        while True:
            value = probe()
            if value or time.monotonic() > deadline:
                return value
            time.sleep(0.2)

    def look_until(self, what, look, condition, timeout=30.0):
        """Looks (look()) until what it sees is there and meets condition; returns that sight, or None
        at the timeout."""
        return self.wait(what, lambda: (lambda seen: seen if seen is not None and condition(seen) else None)(
            look()), timeout)

    def inspect_until(self, what, condition, timeout=30.0):
        """The window once condition holds of it; at the timeout a last look, which the failing
        check then shows."""
        return self.look_until(what, self.inspect, condition, timeout) or self.inspect()

    # Driving the window

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], env=self.env, check=True)

    def click(self, name):
        window = self.inspect()
        control = window[name]
        x = window.client[0] + control.left + control.width // 2
        y = window.client[1] + control.top + control.height // 2
        self.xdotool("mousemove", str(x), str(y), "click", "1")

    def key(self, *keys):
        self.xdotool("key", "--delay", "60", *keys)

    def set_field(self, name, text):
        # Wine's fields do not take Ctrl+A: End, then Shift+Home selects the text.
        self.click(name)
        self.key("End", "shift+Home", "BackSpace")
        if text:
            self.xdotool("type", "--delay", "30", "--", text)
        # During a run the typing is handled at the run's event points, a second or two apart.
        self.inspect_until(f"{name} reads {text!r}", lambda w: w[name].text == text, timeout=30)

    def text_of(self, name):
        return self.inspect()[name].text

    def wait_text(self, name, expected, timeout=30.0):
        return self.inspect_until(f"{name} is {expected!r}", lambda w: w[name].text == expected, timeout)[name].text

    def wait_match(self, name, pattern, timeout=30.0):
        return self.inspect_until(f"{name} matches", lambda w: pattern.match(w[name].text), timeout)[name].text

    def focused_window(self):
        """The window once it is active again, which comes a moment after a box has closed."""
        return self.inspect_until("the window is active", lambda w: w.focus, timeout=10)

    def close_box_with_enter(self):
        self.key("Return")
        return self.wait("the box is closed", lambda: not self.boxes(), timeout=10)

    # The checks

    def check_layout(self):
        window = self.start_program()
        if not self.expect("the window starts", window is not None, "no window with 23 controls"):
            return
        self.expect_equal("outer place and size at start", window.outer, (210, 103, 208, 259))
        self.expect_equal("outer size on the X screen at start", self.x_geometry(), (208, 259))
        self.expect_equal("23 controls", window.count, 23)
        for name, cls, left, top, width, height, text in LAYOUT:
            control = window[name]
            self.expect_equal(f"layout {name}", (control.cls, control.left, control.top, control.width,
                                                 control.height, control.text),
                              (cls, left, top, width, height, text))
        self.expect_equal("the list box starts hidden", window["ListBox1"].visible, False)
        self.expect_equal("the check box starts unchecked", window["CheckBox1"].check, 0)
        self.expect_equal("the focus starts in E7, its text selected", (window.focus, window["E7"].selection),
                          ("E7", "0-3"))

    def expect_layout_at(self, what, window, dpi):
        """Every control where the layout puts it at this dpi: MulDiv(n, dpi, 96) of each number."""
        def scaled(n):
            return (n * dpi + 48) // 96  # MulDiv: to the nearest, halves up

        self.expect_equal(f"{what}: the controls' places and sizes",
                          {name: (window[name].left, window[name].top, window[name].width, window[name].height)
                           for name, *_ in LAYOUT if name != "Label4"},
                          {name: tuple(scaled(n) for n in (left, top, width, height))
                           for name, _, left, top, width, height, _ in LAYOUT if name != "Label4"})
        label = window["Label4"]
        self.expect_equal(f"{what}: Label4 ends where the layout says", label.left + label.width, scaled(192))

    def check_scaling(self, screenshot=None):
        """At another dpi every layout number n is MulDiv(n, dpi, 96), the outer sizes included."""
        for dpi in SCALED_DPIS:
            def scaled(n):
                return (n * dpi + 48) // 96

            self.stop_program()
            self.set_dpi(dpi)
            try:
                window = self.start_program()
                self.expect_equal(f"outer place and size at {dpi} dpi", window.outer,
                                  tuple(scaled(n) for n in (210, 103, 208, 259)))
                self.expect_layout_at(f"started at {dpi} dpi", window, dpi)
                self.click("CheckBox1")
                # The window's new size comes through the window manager, on a busy machine after
                # the list shows.
                window = self.inspect_until("the list opens",
                                            lambda w: w["ListBox1"].visible and w.outer[2] == scaled(427))
                self.expect_equal(f"checked: outer size at {dpi} dpi", window.outer[2:],
                                  (scaled(427), scaled(259)))
                # The font grows with the dpi: the time in Label4 is as wide as its text.
                self.click("Button1")
                self.wait_text("EA", "4563")
                self.expect_layout_at(f"after a count at {dpi} dpi", self.inspect(), dpi)
                if screenshot and dpi == 144:
                    self.take_screenshot(screenshot)
            finally:
                self.stop_program()
                self.set_dpi(None)

    def check_dpi_change(self):
        """Told its monitor's dpi changed, the window lays itself out again at the new dpi."""
        self.start_program()
        self.inspector_lines("set-dpi", "144")
        window = self.inspect_until("laid out at 144 dpi", lambda w: w.outer[2] == 312, timeout=10)
        self.expect_equal("moved to 144 dpi: outer size 312 × 389, in place", window.outer, (210, 103, 312, 389))
        self.expect_layout_at("moved to 144 dpi", window, 144)
        self.click("CheckBox1")
        window = self.inspect_until("the list opens", lambda w: w["ListBox1"].visible and w.outer[2] == 641)
        self.expect_equal("then checked: 641 wide", window.outer[2:], (641, 389))
        self.inspector_lines("set-dpi", "96")
        window = self.inspect_until("laid out at 96 dpi", lambda w: w.outer[2] == 427, timeout=10)
        self.expect_equal("back at 96 dpi: 427 × 259", window.outer, (210, 103, 427, 259))
        self.expect_layout_at("back at 96 dpi", window, 96)
        self.click("CheckBox1")
        window = self.inspect_until("the list closes", lambda w: w.outer[2] == 208)
        self.expect_equal("then unchecked: 208 wide", window.outer[2:], (208, 259))

    def check_manifest(self):
        """The manifest was read: the common controls of version 6, aware of each monitor's dpi."""
        self.start_program()
        modules = [line.split("\t", 1)[1] for line in self.inspector_lines("modules") or [] if "\t" in line]
        comctl32 = [module for module in modules if module.lower().endswith("comctl32.dll")]
        self.expect("the common controls of version 6 are loaded",
                    comctl32 and all(COMMON_CONTROLS_6.search(module) for module in comctl32), repr(comctl32))
        awareness = (self.inspector_lines("dpi-awareness") or ["-"])[0].split("\t")
        # Wine 8 takes the fallback PerMonitor: it does not report PerMonitorV2.
        self.expect_equal("aware of each monitor's dpi", awareness[1:2], ["2"])
        print(f"      (dpi awareness as Wine reports it: {awareness[1:]})", flush=True)

    def check_names(self):
        """Screen readers' names where Wine's accessibility layer answers; what it cannot, is listed."""
        self.start_program()
        answered, unanswered = {}, []
        for line in self.inspector_lines("names") or []:
            fields = line.split("\t")
            index = int(fields[1])
            if index < 0 or index >= len(NAMES):
                continue
            name = fields[3] if len(fields) > 3 else "-"
            if name.startswith("-") or fields[2] == "none":
                unanswered.append(NAMES[index])
            else:
                answered[NAMES[index]] = name
        self.expect_equal("the names Wine's accessibility layer gives",
                          answered, {name: SCREEN_READER_NAMES[name] for name in answered})
        self.expect("Wine names the buttons and the check box",
                    all(name in answered for name in ("Button1", "Abbrechen", "CheckBox1", "Button2")),
                    repr(answered))
        print(f"      (Wine's accessibility layer names none of {', '.join(unanswered)})", flush=True)

    def check_long_text_box(self):
        """A 30,000-digit amount: the error box stays narrower than the screen, the field keeps it."""
        self.start_program()
        subprocess.run(["xclip", "-selection", "clipboard"], input=LONG_NUMBER.encode(), env=self.env, check=True)
        self.click("EB")
        self.key("End", "shift+Home", "BackSpace", "ctrl+v")
        self.inspect_until("EB holds the number", lambda w: w["EB"].text == LONG_NUMBER, timeout=30)
        self.click("Button1")
        boxes = self.wait("the error box opens", self.boxes, timeout=20) or []
        screen = (self.inspector_lines("screen") or ["screen\t0\t0"])[0].split("\t")
        if self.expect_equal("one error box for a 30,000-digit amount", len(boxes), 1):
            caption, _, width, items = boxes[0]
            texts = [text for cls, _, text in items if cls == "static" and text]
            text = texts[0] if texts else ""
            self.expect("the box is narrower than the screen", 0 < width < int(screen[1]),
                        f"{width} px on a {screen[1]} px screen")
            self.expect("its text keeps the number's beginning and end around a …",
                        text.startswith("'1234567890") and ELLIPSIS in text and
                        text.endswith(" is not a valid integer value.") and len(text) < 400, text[:200])
        self.close_box_with_enter()
        self.expect_equal("the field keeps the whole number", len(self.inspect()["EB"].text), len(LONG_NUMBER))

    def set_dpi(self, dpi):
        key = r"HKCU\Control Panel\Desktop"
        command = (["reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f"] if dpi
                   else ["reg", "delete", key, "/v", "LogPixels", "/f"])
        subprocess.run(["timeout", "60", self.wine, *command], env=self.env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)

    def check_scroll_bars(self):
        """Smaller than its controls, the window shows scroll bars; at its own sizes none."""
        window = self.start_program()
        self.expect_equal("no scroll bars at 208 × 259", window.scroll_bars, "")
        self.resize(150, 200)
        window = self.inspect_until("scroll bars show", lambda w: w.scroll_bars == "HV", timeout=10)
        self.expect_equal("both scroll bars at 150 × 200", window.scroll_bars, "HV")
        self.resize(208, 259)
        window = self.inspect_until("scroll bars go", lambda w: w.scroll_bars == "", timeout=10)
        self.expect_equal("none again at 208 × 259, the controls in their places",
                          (window.scroll_bars, window["E7"].left, window["E7"].top), ("", 56, 48))

    def resize(self, width, height):
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Kleingeldhof$"], env=self.env,
                             capture_output=True, text=True).stdout.split()
        if ids:
            self.xdotool("windowsize", ids[0], str(width), str(height))

    def check_keys(self):
        self.start_program()
        seen = []
        for name in TAB_ORDER:
            self.key("Tab")
            seen.append(self.focus_on(name).focus)
        self.expect_equal("Tab order", seen, TAB_ORDER)
        self.key("shift+Tab")
        self.expect_equal("Shift+Tab goes back", self.focus_on("Button2").focus, "Button2")
        # A field reached with Tab shows its whole text selected.
        self.key("shift+Tab", "shift+Tab", "shift+Tab")
        window = self.focus_on("E9")
        self.expect_equal("a field reached with Shift+Tab has its text selected", (window.focus,
                                                                                    window["E9"].selection),
                          ("E9", "0-3"))
        for before, key, after in ARROWS:
            self.click(before) if before.startswith("E") else self.focus_by_tab(before)
            self.key(key)
            self.expect_equal(f"{key} on {before}", self.focus_on(after).focus, after)

        # Enter in a field starts no run; on the focused "OK" it does.
        self.set_field("EB", "5")
        self.key("Return")
        time.sleep(1.0)
        self.expect_equal("Enter in EB starts no run", self.text_of("EA"), "")
        self.key("Tab", "Tab")
        self.expect_equal("Tab from EB reaches OK past EA", self.focus_on("Button1").focus, "Button1")
        self.key("Return")
        self.expect_equal("Enter on the focused OK counts", self.wait_text("EA", "4"), "4")
        # Esc from anywhere places a cancel request; with none due, the next run is untouched.
        self.click("E3")
        self.key("Escape")
        self.click("Button1")
        self.expect_equal("Esc with no run in progress changes nothing", self.wait_text("EA", "4"), "4")

    def focus_on(self, name):
        """The window once the focus is on name, or at the timeout with the focus where it is: a key
        sent is handled a moment later, on a busy machine seconds later."""
        return self.inspect_until(f"the focus on {name}", lambda w: w.focus == name, timeout=10)

    def focus_by_tab(self, name):
        focus = self.inspect().focus
        for _ in range(len(TAB_ORDER) + 1):
            if focus == name:
                return
            self.key("Tab")
            # Each Tab seen to take effect before the next is sent, so that none goes past name.
            focus = self.inspect_until("the focus moves", lambda w, before=focus: w.focus != before, timeout=10).focus

    def check_counts(self):
        self.start_program()
        for amount, ways in COUNTS:
            self.set_field("EB", amount)
            self.click("Button1")
            self.expect_equal(f"amount {amount}", self.wait_text("EA", ways), ways)
        window = self.inspect()
        label = window["Label4"]
        self.expect("Label4 shows the milliseconds", ELAPSED.match(label.text), repr(label.text))
        self.expect_equal("Label4 ends at x = 192", label.left + label.width, 192)
        # A field that cannot be read counts as 100000000.
        self.set_field("E1", "")
        self.set_field("EB", "5")
        self.click("Button1")
        self.expect_equal("E1 emptied, amount 5", self.wait_text("EA", "1"), "1")

    def check_listing(self, screenshot):
        self.start_program()
        self.click("CheckBox1")
        window = self.inspect_until("the list opens", lambda w: w.outer[2] == 427)
        self.expect_equal("checked: outer size 427 × 259", window.outer, (210, 103, 427, 259))
        self.expect_equal("checked: outer size on the X screen", self.x_geometry(), (427, 259))
        self.expect_equal("checked: the list box shows", (window["ListBox1"].visible, window["CheckBox1"].check),
                          (True, 1))
        self.set_field("EB", "5")
        self.click("Button1")
        self.wait_text("EA", "4")
        self.expect_equal("the rows of amount 5", self.rows(1, 10),
                          ["1: 5x1 ", "2: 3x1 1x2 ", "3: 1x1 2x2 ", "4: 1x5 "])
        self.set_field("EB", "100")
        self.click("Button1")
        self.wait_text("EA", "4563")
        self.expect_equal("amount 100 lists 4563 rows", self.inspect()["ListBox1"].rows, 4563)
        self.expect_equal("the first rows of amount 100", self.rows(1, 3), ["1: 100x1 ", "2: 98x1 1x2 ",
                                                                          "3: 96x1 2x2 "])
        if screenshot:
            self.take_screenshot(screenshot)
        self.click("CheckBox1")
        window = self.inspect_until("the list closes", lambda w: w.outer[2] == 208)
        self.expect_equal("unchecked: outer size 208 × 259, the list hidden, its rows kept",
                          (window.outer, window["ListBox1"].visible, window["ListBox1"].rows),
                          ((210, 103, 208, 259), False, 4563))

    def take_screenshot(self, path):
        # Away from the controls, so that no button shows the mouse over it.
        self.xdotool("mousemove", "900", "700")
        time.sleep(0.5)
        x, y, width, height = self.inspect().outer
        os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
        subprocess.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}", "+repage", path],
                       env=self.env, check=True)
        self.expect("screenshot " + path, os.path.getsize(path) > 0)

    def check_cap(self):
        self.start_program()
        # Exactly 100000 ways: E1 and E2 are 1, the others unreadable; the amount 99999.
        for slot in range(3, 13):
            self.set_field(f"E{slot}", "x")
        self.set_field("E2", "1")
        self.set_field("EB", "99999")
        self.click("CheckBox1")
        started = time.monotonic()
        self.click("Button1")
        self.expect_equal("100000 ways", self.wait_text("EA", "100000", timeout=120), "100000")
        print(f"      (100000 rows listed in {time.monotonic() - started:.1f} s)", flush=True)
        self.expect_equal("100000 rows and the two cap rows", self.inspect()["ListBox1"].rows, 100002)
        self.expect_equal("rows 1, 99999 to 100002", self.rows(1, 1) + self.rows(99999, 4),
                          ["1: 99999x1 ", "99999: 1x1 99998x1 ", "100000: 99999x1 ", " ", CAP_ROW])
        # Listing stays off after the cap until the box is clicked again.
        self.set_field("EB", "5")
        self.click("Button1")
        self.wait_text("EA", "6")
        window = self.inspect()
        self.expect_equal("after the cap the next run lists nothing, the list open",
                          (window["ListBox1"].rows, window["ListBox1"].visible, window.outer[2]), (0, True, 427))

    def start_long_run_session(self):
        self.start_program()
        for name, text in LONG_RUN_VALUES.items():
            self.set_field(name, text)

    def start_endless_run(self):
        self.set_field("EB", ENDLESS)
        self.click("Button1")
        return self.wait_match("EA", PROGRESS, timeout=60)

    def check_listing_mid_run(self):
        self.expect("a long run shows progress", PROGRESS.match(self.start_endless_run()), self.text_of("EA"))
        self.click("CheckBox1")
        rows = self.inspect_until("the list fills up", lambda w: w["ListBox1"].rows >= 100002,
                                  timeout=120)["ListBox1"].rows
        self.expect_equal("listing switched on mid-run stops at the cap", rows, 100002)
        first = self.rows(1, 1)
        self.expect("the rows listed mid-run are numbered from 1", first and first[0].startswith("1: "),
                    repr(first))
        self.expect_equal("the cap rows", self.rows(100001, 2), [" ", CAP_ROW])
        progress = self.text_of("EA")
        self.expect("the run goes on after the cap", self.wait(
            "progress moves", lambda: self.text_of("EA") != progress, timeout=20), progress)
        self.key("Escape")
        window = self.inspect_until("the run stops", lambda w: w["EA"].text == "Abbruch", timeout=20)
        self.expect_equal("Esc cancels the run", (window["EA"].text, window["Label4"].text), ("Abbruch", ""))
        time.sleep(0.5)
        self.expect_equal("the cancelled run has ended", self.text_of("EA"), "Abbruch")
        self.click("CheckBox1")
        self.inspect_until("the list closes", lambda w: w.outer[2] == 208)

    def check_nested_run(self):
        self.start_endless_run()
        # At the outer run's event points: another amount, and "OK" again.
        self.set_field("EB", "5")
        self.click("Button1")
        # The inner run's time shows when it has ended; the outer run leaves Label4 empty.
        self.wait_match("Label4", ELAPSED, timeout=60)
        self.key("Escape")
        window = self.inspect_until("the outer run stops", lambda w: w["EA"].text == "Abbruch", timeout=20)
        # The inner run finished (its time stays in Label4); the outer one was then cancelled.
        self.expect("a nested run ends inside the outer one, which Esc then cancels",
                    window["EA"].text == "Abbruch" and ELAPSED.match(window["Label4"].text),
                    f"EA {window['EA'].text!r}, Label4 {window['Label4'].text!r}")

    def check_info_box(self):
        self.start_program()
        self.click("Button2")
        boxes = self.wait("the info box opens", self.boxes, timeout=10)
        self.expect_equal("one box", len(boxes or []), 1)
        if boxes:
            caption, _, _, items = boxes[0]
            texts = [text for cls, _, text in items if cls == "static" and text]
            self.expect_equal("info box: caption, text, no icon, one OK",
                              (caption, texts, any(icon for _, icon, _ in items),
                               [text for cls, _, text in items if cls == "button"]),
                              ("Info", [INFO_TEXT], False, ["OK"]))
            self.expect_equal("the window is disabled while the box is open", self.inspect().enabled, False)
        self.expect("Enter closes the info box", self.close_box_with_enter(), "still open")
        window = self.focused_window()
        self.expect_equal("then the window is enabled, the focus back on Info", (window.enabled, window.focus),
                          (True, "Button2"))

    def check_info_box_during_run(self):
        # During a run the box holds the run until it is closed.
        self.start_endless_run()
        self.click("Button2")
        self.wait("the info box opens", self.info_boxes, timeout=20)
        held = self.text_of("EA")
        time.sleep(1.0)
        self.expect_equal("a run waits while the info box is open", self.text_of("EA"), held)
        self.close_box_with_enter()
        self.expect("and goes on when it is closed", self.wait(
            "progress moves", lambda: self.text_of("EA") != held, timeout=20), held)
        self.key("Escape")
        self.wait_text("EA", "Abbruch")

    def run_texts(self):
        """EA's and Label4's texts, read with one message each: a look during a run waits for the run's
        event points, and the full look's many messages would take many of them."""
        lines = self.inspector_lines("texts", str(NAMES.index("EA")), str(NAMES.index("Label4"))) or []
        texts = {fields[1]: fields[2] if len(fields) > 2 else "" for fields in (line.split("\t") for line in lines)
                 if fields[0] == "text"}
        return texts.get(str(NAMES.index("EA"))), texts.get(str(NAMES.index("Label4")))

    def centre_of(self, name):
        window = self.inspect()
        control = window[name]
        return (window.client[0] + control.left + control.width // 2,
                window.client[1] + control.top + control.height // 2)

    def start_large_run(self, what):
        """Clicks OK and waits for a progress figure while Label4 is empty; returns the time of the
        click, or None when no figure was drawn."""
        x, y = self.centre_of("Button1")
        clicked = time.monotonic()
        self.xdotool("mousemove", str(x), str(y), "click", "1")
        running = self.look_until("a progress figure", self.run_texts,
                                  lambda texts: texts[0] and PROGRESS.match(texts[0]) and texts[1] == "", timeout=60)
        return clicked if self.expect(f"{what}: a progress figure is drawn", running, repr(self.run_texts())) else None

    def wait_into_run(self, clicked, what, into=1.0):
        """Waits until `into` seconds have passed since the click; whether the run still goes on then."""
        time.sleep(max(0.0, clicked + into - time.monotonic()))
        ea, label = self.run_texts()
        return self.expect(f"{what}: the run still goes on {into} s in", label == "" and PROGRESS.match(ea or ""),
                           f"EA {ea!r}, Label4 {label!r}")

    def cancel_a_second_in(self, what, press, into=1.0):
        """Starts a run of large values and `into` seconds into it cancels it with press (what names
        it): "Abbruch" must show within half a second. False when no run could be started."""
        clicked = self.start_large_run("large values" if what == "Esc" else f"large values, {what}")
        if clicked is None or not self.wait_into_run(clicked, f"large values, {what}", into):
            return False
        press()
        # From here the key or button has been pressed. A look that still misses "Abbruch" and began
        # more than the limit after this shows the window late, whatever the look's own time.
        pressed = time.monotonic()
        missed_at = pressed
        while True:
            looked = time.monotonic()
            ea, label = self.run_texts()
            if ea == "Abbruch" or label or looked - pressed > 30:
                break
            missed_at = looked
        seen = time.monotonic() - pressed
        self.expect_equal(f"large values: {what} {into} s into the run cancels it", (ea, label), ("Abbruch", ""))
        self.expect(f"large values: \"Abbruch\" within {CANCEL_LIMIT} s of {what}",
                    missed_at - pressed <= CANCEL_LIMIT, f"still not shown {missed_at - pressed:.2f} s after {what}")
        print(f"      (\"Abbruch\" seen {seen:.2f} s after {what}, not yet {missed_at - pressed:.2f} s after it)",
              flush=True)
        time.sleep(1.0)
        self.expect_equal(f"large values: the run cancelled by {what} has ended", self.run_texts(), ("Abbruch", ""))
        return True

    def check_large_values_run(self):
        """A long run of large values: progress figures from its start on, Esc (the key, and a click on
        the ESC button) a second into it ends it with "Abbruch" within half a second, the info box
        opened during it holds it, and the check box clicked into it shows a row within half a
        second."""
        self.start_program()
        for name, text in LARGE_VALUES.items():
            self.set_field(name, text)
        self.set_field("EB", LARGE_AMOUNT)
        info = self.centre_of("Button2")
        escape_button = self.centre_of("Abbrechen")

        if not self.cancel_a_second_in("Esc", lambda: self.xdotool("key", "Escape")):
            return
        if not self.cancel_a_second_in("a click on ESC", lambda: self.xdotool(
                "mousemove", str(escape_button[0]), str(escape_button[1]), "click", "1")):
            return

        clicked = self.start_large_run("large values, Info")
        if clicked is None or not self.wait_into_run(clicked, "large values, Info"):
            return
        self.xdotool("mousemove", str(info[0]), str(info[1]), "click", "1")
        boxes = self.wait("the info box opens", self.info_boxes, timeout=30)
        held = self.run_texts()
        if not self.expect("large values: Info during the run shows its box, the run in progress",
                           boxes and held[1] == "" and PROGRESS.match(held[0] or ""),
                           f"{boxes!r}, EA and Label4 {held!r}"):
            # Without the box the run's texts would seem held whenever its event points are far apart.
            return
        time.sleep(1.0)
        self.expect_equal("large values: EA and Label4 stay while the box is open", self.run_texts(), held)
        self.close_box_with_enter()
        self.expect("large values: the run goes on when the box is closed", self.wait(
            "progress moves", lambda: self.run_texts()[0] != held[0], timeout=30), repr(held))
        self.key("Escape")
        self.expect_equal("large values: and Esc then ends it", self.look_until(
            "the run is cancelled", self.run_texts, lambda texts: texts == ("Abbruch", ""), timeout=30) or
                          self.run_texts(), ("Abbruch", ""))

        # The check box clicked into the run: the first row within half a second, as the run walks
        # to the way it has come to without visiting the ways before it. The run then lists to the
        # cap, after which Esc acts only at the next millionth way: the program is ended instead.
        check_box = self.centre_of("CheckBox1")
        clicked = self.start_large_run("large values, the check box")
        if clicked is None or not self.wait_into_run(clicked, "large values, the check box"):
            return
        self.xdotool("mousemove", str(check_box[0]), str(check_box[1]), "click", "1")
        pressed = time.monotonic()
        missed_at = pressed
        while True:
            looked = time.monotonic()
            # One row asked for: a look during the run waits for the run's event points.
            first = self.rows(1, 1)
            if first or looked - pressed > 30:
                break
            missed_at = looked
        seen = time.monotonic() - pressed
        self.expect("large values: the check box clicked into the run lists its ways", first and
                    first[0].startswith("1: "), repr(first))
        self.expect(f"large values: a row within {ROW_LIMIT} s of the check box", missed_at - pressed <= ROW_LIMIT,
                    f"still none {missed_at - pressed:.2f} s after the click")
        print(f"      (a row seen {seen:.2f} s after the check box, not yet {missed_at - pressed:.2f} s after it)",
              flush=True)
        self.stop_program()

    def check_millions_run(self):
        """Twelve values of millions at 500000000: no point is known from the count before it ends
        (1.2 to 1.7 s natively on a 15-core machine), the least sums of the smallest values show
        the first figures long before. Esc half a second in (a second in would meet the end of the
        count on a fast machine) ends the run with "Abbruch" within half a second, and "Info"
        clicked half a second into the next run opens its box while the run waits."""
        self.start_program()
        for name, text in MILLIONS.items():
            self.set_field(name, text)
        self.set_field("EB", MILLIONS_AMOUNT)
        info = self.centre_of("Button2")
        if not self.cancel_a_second_in("Esc (values of millions)", lambda: self.xdotool("key", "Escape"), into=0.5):
            return
        clicked = self.start_large_run("values of millions, Info")
        if clicked is None or not self.wait_into_run(clicked, "values of millions, Info", into=0.5):
            return
        self.xdotool("mousemove", str(info[0]), str(info[1]), "click", "1")
        boxes = self.wait("the info box opens", self.info_boxes, timeout=30)
        held = self.run_texts()
        if self.expect("values of millions: Info during the run shows its box, the run in progress",
                       boxes and held[1] == "" and PROGRESS.match(held[0] or ""),
                       f"{boxes!r}, EA and Label4 {held!r}"):
            time.sleep(1.0)
            self.expect_equal("values of millions: EA and Label4 stay while the box is open", self.run_texts(),
                              held)
            self.close_box_with_enter()
        self.stop_program()

    def check_error_boxes(self):
        for fields, message, shown in ERRORS:
            self.start_program()
            self.click("Button1")
            self.wait_text("EA", "4563")
            for name, text in fields.items():
                self.set_field(name, text)
            self.click("Button1")
            boxes = self.wait("the error box opens", self.boxes, timeout=10) or []
            inputs = ", ".join(f"{name} {text!r}" for name, text in fields.items())
            if self.expect_equal(f"one error box for {inputs}", len(boxes), 1):
                caption, _, _, items = boxes[0]
                self.expect_equal(f"error box for {inputs}: caption, text, error icon, one OK",
                                  (caption, [text for cls, _, text in items if cls == "static" and text],
                                   any(icon for _, icon, _ in items),
                                   [text for cls, _, text in items if cls == "button"]),
                                  ("Kleingeldhof", [message], True, ["OK"]))
            self.close_box_with_enter()
            window = self.focused_window()
            self.expect_equal(f"after the error box for {inputs}: EA, the focus back on OK",
                              (window["EA"].text, window.focus, window.enabled), (shown, "Button1", True))

    def check_close_during_run(self):
        self.start_endless_run()
        subprocess.run(["wmctrl", "-c", "Kleingeldhof"], env=self.env, check=False)
        time.sleep(1.5)
        progress = self.text_of("EA") if self.app.poll() is None else None
        self.expect("closed during a run, the window stays", progress is not None, "the program ended")
        if progress is None:
            return
        self.expect("and keeps answering at the run's event points", self.wait(
            "progress moves", lambda: self.text_of("EA") != progress, timeout=20), progress)
        self.key("Escape")
        ended = self.wait("the program ends", lambda: self.app.poll() is not None, timeout=20)
        self.expect("the program ends once the run has returned", ended, "still running")
        # With no run in progress a close ends the program at once.
        self.start_program()
        subprocess.run(["wmctrl", "-c", "Kleingeldhof"], env=self.env, check=False)
        ended = self.wait("the program ends", lambda: self.app.poll() is not None, timeout=20)
        self.expect("closed with no run in progress, the program ends", ended, "still running")


def main():
    if len(sys.argv) not in (3, 4):
        print(__doc__, file=sys.stderr)
        return 2
    # A stop from outside (timeout, Ctrl+C) still ends the display, the window manager and Wine.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    check = Check(sys.argv[1], sys.argv[2])
    screenshot = sys.argv[3] if len(sys.argv) == 4 else None
    # The window at 144 dpi beside it.
    screenshot_144 = re.sub(r"(\.png)?$", "-144dpi.png", screenshot, count=1) if screenshot else None
    try:
        check.start_display()
        # The parts after the long-run session's start share its program and its values.
        for part in (check.check_layout, check.check_manifest, check.check_names, check.check_scroll_bars,
                     lambda: check.check_scaling(screenshot_144), check.check_dpi_change, check.check_keys,
                     check.check_counts, check.check_long_text_box,
                     lambda: check.check_listing(screenshot), check.check_cap, check.check_info_box,
                     check.check_error_boxes, check.check_large_values_run, check.check_millions_run,
                     check.start_long_run_session, check.check_listing_mid_run,
                     check.check_nested_run, check.check_info_box_during_run, check.check_close_during_run):
            try:
                part()
            except Exception as error:  # one part's fault must not hide the others' results
                check.expect(getattr(part, "__name__", "check"), False, f"{type(error).__name__}: {error}")
    finally:
        check.stop()
    print(f"{check.passed} passed, {check.failed} failed")
    return 0 if check.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
