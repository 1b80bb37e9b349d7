#!/usr/bin/python3
# SPDX-FileCopyrightText: 2026 Kleingeldhof contributors
# SPDX-License-Identifier: MIT

"""The web page in headless Chromium, driven through chromium-driver as a user would: its starting
state and layout, a count, the list with its rows and its cap, the boxes, the keys and the tab
order, a long run with its progress, "Abbruch" within half a second of Esc and a nested run, and
every field text of a table giving what the native driver gives for it.

Last, the page is installable as an app, and with its server gone (SERVER_PID ended) it loads
again from what its service worker kept and counts.

Usage: page_check.py URL NATIVE_DRIVER SOURCE_DIR SCREENSHOT SERVER_PID
"""
import os
import re
import signal
import subprocess
import sys
import time

from selenium import webdriver
from selenium.common.exceptions import WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

url, native_driver, source_dir, screenshot, server_pid = sys.argv[1:6]
failures = []


def fail(what):
    failures.append(what)
    print("FAIL:", what, file=sys.stderr, flush=True)


def check(condition, what):
    if not condition:
        fail(what)
    return condition


def layout():
    """The controls' rows of window_logic/layout.h: name -> (kind, left, top, width, height)."""
    text = open(f"{source_dir}/window_logic/layout.h", encoding="utf-8").read()
    constants = {name: int(value) for name, value in re.findall(r"constexpr int (k\w+) = (\d+);", text)}

    def number(expression):
        return eval(expression, {"__builtins__": {}}, constants)

    rows = re.findall(r'^\s*ROW\((\w+), (\w+), ([^,]+), ([^,]+), ([^,]+), ([^,]+),', text, re.M)
    return {name: (kind, *map(number, place)) for name, kind, *place in rows}


CONTROLS = layout()
STARTING = ["1", "2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000", "5000"]
TAB_ORDER = ["E7", "E6", "E5", "E4", "E3", "E2", "E1", "EB", "EA", "Button1", "E8", "E12", "E11", "E10", "E9",
             "Abbrechen", "CheckBox1", "ListBox1", "Button2"]


def native(script, *options):
    run = subprocess.run([native_driver, *options], input=script.encode(), capture_output=True, timeout=120)
    return run.stdout.decode()


options = webdriver.ChromeOptions()
options.binary_location = "/usr/bin/chromium"
for argument in ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                 "--window-size=900,700", "--lang=de"]:
    options.add_argument(argument)
browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
browser.set_script_timeout(60)


def js(script, *args):
    return browser.execute_script(script, *args)


def element(name):
    return browser.find_element(By.ID, name)


def value(name):
    return js("return document.getElementById(arguments[0]).value", name)


def wait_for(condition, seconds, what):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.01)
    fail(f"{what}: not within {seconds} s")
    return False


def runs_started():
    return int(js("return document.body.dataset.runsStarted"))


def runs_now():
    return int(js("return document.body.dataset.runs"))


def box_open():
    return js("return document.getElementById('box').open")


def box():
    return js("const b = document.getElementById('box');"
              "return [b.querySelector('.caption').textContent, b.querySelector('.text').textContent,"
              "        b.classList.contains('error')]")


def set_field(name, text):
    # What typing leaves: the new text and an input event.
    js("const f = document.getElementById(arguments[0]); f.value = arguments[1];"
       "f.dispatchEvent(new Event('input', {bubbles: true}))", name, text)


def run_ok(click=None, seconds=60):
    """Clicks "OK" (or does what click does), waits for the run to end, closing the error boxes
    it shows; returns their texts."""
    before = runs_started()
    (click or element("Button1").click)()
    errors = []
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if box_open():
            caption, text, error_icon = box()
            check(caption == "Kleingeldhof" and error_icon, f"an error box is captioned {caption!r}")
            errors.append(text)
            element("box").find_element(By.TAG_NAME, "button").click()
            wait_for(lambda: not box_open(), 5, "the error box closes on its OK")
        elif runs_started() > before and runs_now() == 0:
            return errors
        time.sleep(0.005)
    fail("a run did not end within %d s" % seconds)
    return errors


def place(name):
    """A control's place and size in the window's client area, in CSS pixels."""
    return js("""const form = document.getElementById('Form1').getBoundingClientRect();
        const border = document.getElementById('Form1').clientLeft;
        let e = document.getElementById(arguments[0]);
        if (e.type === 'checkbox') e = e.parentElement;
        const r = e.getBoundingClientRect();
        return [r.left - form.left - border, r.top - form.top - border, r.width, r.height];""", name)


def focused():
    return js("return document.activeElement.id")


def press(*keys):
    webdriver.ActionChains(browser).send_keys(*keys).perform()


def press_with(modifier, key):
    webdriver.ActionChains(browser).key_down(modifier).send_keys(key).key_up(modifier).perform()


try:
    browser.get(url)
    wait_for(lambda: js("return !document.getElementById('Form1').hidden"), 20, "the page shows its window")

    # The starting state.
    check(browser.title == "Kleingeldhof", f"the title is {browser.title!r}")
    check(js("return document.getElementById('Form1').offsetWidth") == 208, "the window starts 208 wide")
    check(not element("ListBox1").is_displayed(), "the list starts hidden")
    check(not element("CheckBox1").is_selected(), "Auflisten starts unchecked")
    check(value("EA") == "" and element("Label4").text == "", "EA and Label4 start empty")
    for slot, text in enumerate(STARTING, 1):
        check(value(f"E{slot}") == text, f"E{slot} starts as {value(f'E{slot}')!r}, not {text!r}")
    check(value("EB") == "100", "EB starts as 100")
    check(focused() == "E7" and js("const f = document.activeElement; return f.selectionStart == 0 &&"
                                   " f.selectionEnd == f.value.length"),
          "E7 has the focus at start with its text selected")
    texts = {"Label1": "Münzen/Scheine:", "Label2": "Betrag", "Label3": "Anzahl", "Button1": "OK",
             "Abbrechen": "ESC", "Button2": "Info"}
    for name, text in texts.items():
        check(element(name).text == text, f"{name} shows {element(name).text!r}, not {text!r}")
    check(js("return document.getElementById('CheckBox1').parentElement.textContent") == "Auflisten",
          "the check box is captioned Auflisten")
    for name, (kind, left, top, width, height) in CONTROLS.items():
        if name == "ListBox1":
            continue
        shown = place(name)
        check(shown == [left, top, width, height], f"{name} stands at {shown}, not {[left, top, width, height]}")
    names = {"E1": "Münze/Schein 1", "E12": "Münze/Schein 12", "EB": "Betrag", "EA": "Anzahl", "Button1": "OK",
             "Abbrechen": "ESC", "CheckBox1": "Auflisten", "ListBox1": "Liste der Arten", "Button2": "Info",
             "Label4": "Dauer"}
    for name, accessible in names.items():
        got = element(name).get_attribute("aria-label")
        check(got == accessible, f"{name}'s accessible name is {got!r}, not {accessible!r}")
    check(element("Button1").get_attribute("aria-description") == "Zählt die Arten, den Betrag zu zahlen",
          "OK's accessible description")

    # The tab order, with the list closed (it is left out) and open.
    def tab_order():
        element("E7").click()
        seen = [focused()]
        for _ in range(len(TAB_ORDER) - 1):
            press(Keys.TAB)
            seen.append(focused())
        return seen

    closed_order = [name for name in TAB_ORDER if name != "ListBox1"]
    check(tab_order()[:len(closed_order)] == closed_order, f"the tab order: {tab_order()}")
    # At the ends of the order Tab leaves the window's controls, as on any page (no keyboard
    # trap); the arrows on a button go round.
    js("document.getElementById('Button2').focus()")
    press(Keys.TAB)
    check(focused() not in CONTROLS, f"Tab on Info moves to {focused()!r}, still in the window")
    js("document.getElementById('E7').focus()")
    press_with(Keys.SHIFT, Keys.TAB)
    check(focused() not in CONTROLS, f"Shift+Tab on E7 moves to {focused()!r}, still in the window")
    element("Button2").send_keys(Keys.ARROW_RIGHT)
    check(focused() == "E7", f"Right on Info moves to {focused()!r}, not E7")
    element("Button1").click()
    wait_for(lambda: runs_now() == 0 and value("EA") == "4563", 20, "the count of 100")
    # The arrows move along the tab order on buttons and the check box.
    element("Abbrechen").send_keys(Keys.ARROW_RIGHT)
    check(focused() == "CheckBox1", f"Right on ESC moves to {focused()}, not the check box")
    press(Keys.ARROW_UP)
    check(focused() == "Abbrechen", f"Up on the check box moves to {focused()}, not ESC")

    # A count of 100 with the starting values.
    errors = run_ok()
    check(errors == [] and value("EA") == "4563", f"the count of 100 shows {value('EA')!r}, errors {errors}")
    label4 = element("Label4").text
    check(re.fullmatch(r"\d+ ms", label4) is not None, f"Label4 shows {label4!r}")
    left, top, width, height = place("Label4")
    check(left + width == 192, f"Label4 ends at {left + width}, not 192")
    check(element("Label4").get_attribute("aria-label") == "Dauer: " + label4, "Label4's name carries its time")

    # Enter: in EB it starts nothing; on a focused "OK" it starts a run, once.
    before = runs_started()
    element("EB").send_keys(Keys.ENTER)
    time.sleep(0.3)
    check(runs_started() == before, "Enter in EB started a run")
    errors = run_ok(lambda: element("Button1").send_keys(Keys.ENTER))
    check(runs_started() == before + 1 and value("EA") == "4563", "Enter on OK ran one count")
    # With Shift or Ctrl, Enter on "OK" starts nothing (a browser's button would click).
    for name, modifier in (("Shift", Keys.SHIFT), ("Ctrl", Keys.CONTROL)):
        js("document.getElementById('Button1').focus()")
        press_with(modifier, Keys.ENTER)
        time.sleep(0.3)
        check(runs_started() == before + 1, f"{name}+Enter on OK started a run")

    # The list: the check box opens it to the right, and a run lists its rows as the native driver
    # does; a count with more than 100,000 ways stops listing at the cap's two rows.
    element("CheckBox1").click()
    wait_for(lambda: js("return document.getElementById('Form1').offsetWidth") == 427, 5, "the list opens 427 wide")
    check(element("ListBox1").is_displayed(), "the list shows")
    check(place("ListBox1") == list(CONTROLS["ListBox1"][1:]), f"the list stands at {place('ListBox1')}")
    check(tab_order() == TAB_ORDER, f"the tab order with the list: {tab_order()}")
    run_ok()
    expected = [line[4:] for line in native("check\nok\n").splitlines() if line.startswith("row ")]
    rows = js("return kgh.listedRows()")
    check(rows == expected, f"the rows of 100: {len(rows)} rows, {rows[:3]}, expected {len(expected)}, {expected[:3]}")
    # The mouse away from "OK", so that the picture shows no button under it.
    webdriver.ActionChains(browser).move_to_element(element("Label1")).perform()
    element("Form1").screenshot(screenshot)
    set_field("EB", "1000")
    run_ok()
    rows = js("return kgh.listedRows()")
    expected_lines = native("check\nEB 1000\nok\n").splitlines()
    expected = [line[4:] for line in expected_lines if line.startswith("row ")]
    check(len(rows) == 100002 and rows[-2:] == [" ", "Es sind max. 100000 Zeilen möglich"],
          f"the cap: {len(rows)} rows ending {rows[-2:]}")
    check(rows == expected, "the rows of 1000 differ from the native driver's")
    check(value("EA") == [l[3:] for l in expected_lines if l.startswith("EA ")][-1], f"EA of 1000: {value('EA')}")
    element("ListBox1").click()
    press(Keys.END)
    check(js("return document.querySelector('#ListBox1 .row[aria-selected=true]').textContent") ==
          "Es sind max. 100000 Zeilen möglich", "End in the list shows its last row")
    element("CheckBox1").click()
    wait_for(lambda: js("return document.getElementById('Form1').offsetWidth") == 208, 5, "the list closes")
    set_field("EB", "100")

    # Info's box: captioned "Info", the three lines, no icon; Esc closes it and the focus returns.
    element("Button2").click()
    wait_for(box_open, 5, "Info opens its box")
    caption, text, error_icon = box()
    info = native("info\n").splitlines()[2][5:].replace("\\r", "\n")
    check(caption == "Info" and text == info and not error_icon, f"Info's box: {caption!r} {text!r}")
    check(focused() == "" or js("return document.activeElement.closest('dialog') !== null"),
          "the box has the focus")
    before = runs_started()
    press(Keys.ESCAPE)
    wait_for(lambda: not box_open(), 5, "Esc closes the info box")
    check(focused() == "Button2", f"after the box the focus is on {focused()}, not Info")
    time.sleep(0.2)
    check(runs_started() == before, "the Esc that closed the box started something")
    # Enter on the box's OK closes it.
    element("Button2").send_keys(Keys.ENTER)
    wait_for(box_open, 5, "Enter on Info opens its box")
    press(Keys.ENTER)
    wait_for(lambda: not box_open(), 5, "Enter on the box's OK closes it")

    # A bad amount: the error display with the native driver's text.
    set_field("EB", "abc")
    errors = run_ok()
    expected = [line[6:] for line in native("EB abc\nok\n").splitlines() if line.startswith("error ")]
    check(errors == expected, f"the error of amount 'abc': {errors}, expected {expected}")
    set_field("EB", "100")

    # Every field text of the table gives the native driver's results and error texts.
    table = [("EB", t) for t in ["", " ", "abc", "-1", "0", "+5", "007", "2147483648", "-2147483648", "1e3", "0x64",
                                  "$64", "0X10", "-0x10", "x1F", " 100", "100 ", "１００", "1.5", "1,5", "٣",
                                  "99999999999999999999", "$FFFFFFFF", "$100000000", "5\t"]]
    table += [("E1", t) for t in ["", "abc", "0", "-1", "2147483648", "+3", " 7", "$A", "-2147483648"]]
    table += [("E12", t) for t in ["", "0", "-5000", "1" * 30]]
    for field, text in table:
        run_ok()
        set_field(field, text)
        errors = run_ok()
        got = (errors, value("EA"))
        lines = native(f"ok\n{field} {text}\nok\n", "--quiet").splitlines()
        want = ([l[6:] for l in lines if l.startswith("error ")], [l[3:] for l in lines if l.startswith("EA ")][-1])
        check(got == want, f"{field} {text!r}: the page shows {got}, the driver {want}")
        set_field(field, STARTING[int(field[1:]) - 1] if field != "EB" else "100")
    # A long pasted number: the box fits into the page, its middle left out.
    set_field("EB", "9" * 400)
    before = runs_started()
    element("Button1").click()
    wait_for(box_open, 10, "the error box for a long number")
    text = box()[1]
    check("…" in text, f"the long number's error is not shortened: {text[:80]!r}")
    check(js("return document.getElementById('box').getBoundingClientRect().right <= innerWidth"),
          "the box of a long number is wider than the page")
    element("box").find_element(By.TAG_NAME, "button").click()
    set_field("EB", "100")
    wait_for(lambda: runs_now() == 0, 10, "the run of the long number ends")

    # A long run of large values (those of the windows' checks: 1 2 3 5 7 11 1000003 ... 9000011 at
    # 2147483647) counts for many seconds with progress figures from its start on. EA draws a
    # figure; Esc a second in shows "Abbruch" within half a second; in the next run a second "OK"
    # runs inside it, and the first goes on after it. What the page is asked to show is logged
    # on the way (the checks' own wrappers around the page's calls).
    js("""window.shown = []; const t0 = performance.now();
        const text = kgh.setFieldText;
        kgh.setFieldText = (name, t) => { if (name === 'EA') shown.push(['EA', t]); text(name, t); };
        const runs = kgh.setRunsInProgress;
        kgh.setRunsInProgress = (n) => { shown.push(['runs', n]); runs(n); };""")
    large = [1, 2, 3, 5, 7, 11, 1000003, 2000003, 3000017, 5000011, 7000003, 9000011]
    for slot, number in enumerate(large, 1):
        set_field(f"E{slot}", str(number))
    set_field("EB", "2147483647")
    element("Button1").click()
    started = time.monotonic()
    progress = set()
    while time.monotonic() - started < 1.0:
        ea = value("EA")
        if re.fullmatch(r"\d+", ea):
            progress.add(ea)
        time.sleep(0.02)
    check(runs_now() == 1, "the long run ended within a second: no time to press Esc")
    check(len(progress) >= 2, f"the long run drew {len(progress)} progress figures in its first second")
    element("EB").click()
    pressed = time.monotonic()
    press(Keys.ESCAPE)
    wait_for(lambda: value("EA") == "Abbruch", 5, "Esc a second into the long run shows Abbruch")
    cancelled_after = time.monotonic() - pressed
    check(cancelled_after <= 0.5, f"\"Abbruch\" shown {cancelled_after:.3f} s after Esc")
    print(f"the long run: {len(progress)} progress figures in its first second; \"Abbruch\" {cancelled_after:.3f} s"
          " after Esc", flush=True)
    wait_for(lambda: runs_now() == 0, 10, "the cancelled run ends")

    js("shown.length = 0")
    element("Button1").click()
    wait_for(lambda: runs_now() == 1, 5, "the long run starts again")
    time.sleep(0.5)
    set_field("EB", "100")
    element("Button1").click()
    wait_for(lambda: js("return shown.filter(s => s[0] === 'runs').map(s => s[1]).join()") == "1,2,1", 10,
             "a second OK runs inside the first, and ends")
    time.sleep(0.3)
    element("Abbrechen").click()
    wait_for(lambda: runs_now() == 0, 10, "ESC ends the first run")
    log = js("return shown")
    runs = [n for kind, n in log if kind == "runs"]
    check(runs == [1, 2, 1, 0], f"the runs in progress went {runs}")
    nested_end = max(i for i, (kind, n) in enumerate(log) if kind == "runs" and n == 2) + 1
    while nested_end < len(log) and log[nested_end][0] != "runs":
        nested_end += 1
    nested_ea = [t for kind, t in log[:nested_end] if kind == "EA"][-1]
    want = [l[3:] for l in native("".join(f"E{i} {v}\n" for i, v in enumerate(large, 1)) + "EB 100\nok\n",
                                  "--quiet").splitlines() if l.startswith("EA ")][-1]
    check(nested_ea == want, f"the nested run of 100 ended with {nested_ea!r}, not {want!r}")
    after = [t for kind, t in log[nested_end:] if kind == "EA"]
    check(any(re.fullmatch(r"\d+", t) for t in after[:-1]), f"the first run drew no figure after the nested one")
    check(value("EA") == "Abbruch", f"ESC ended the first run with {value('EA')!r}")
    print(f"the nested run ended with {nested_ea}; the first went on ({len(after) - 1} figures) until ESC", flush=True)

    # A hundred runs nested one in the other, as deep as the windows let them go (the program's
    # stack and Asyncify's hold them); the next "OK" gets the windows' error, and one Esc ends
    # them all.
    set_field("EB", "2147483647")
    js("shown.length = 0; for (let i = 0; i < 101; ++i) document.getElementById('Button1').click()")
    wait_for(box_open, 60, "the 101st nested run's error box")
    caption, text, error_icon = box()
    check(text == "Too many counting runs inside each other.", f"the 101st nested run's box says {text!r}")
    check(max(n for kind, n in js("return shown") if kind == "runs") >= 100, "a hundred runs were in progress at once")
    element("box").find_element(By.TAG_NAME, "button").click()
    press(Keys.ESCAPE)
    wait_for(lambda: runs_now() == 0, 30, "Esc ends the hundred nested runs")
    check(value("EA") == "Abbruch", f"the hundred nested runs ended with {value('EA')!r}")
    set_field("EB", "100")
    for slot, text in enumerate(STARTING, 1):
        set_field(f"E{slot}", text)
    run_ok()
    check(value("EA") == "4563", f"after the nested runs the count of 100 shows {value('EA')!r}")
    print("a hundred runs nested, the next refused, all ended by one Esc", flush=True)

    # A narrow screen: the list opens under the fields, inside the page.
    browser.set_window_size(360, 740)
    time.sleep(0.3)
    element("CheckBox1").click()
    wait_for(lambda: element("ListBox1").is_displayed(), 5, "the list opens on a narrow screen")
    inside = js("const r = document.getElementById('ListBox1').getBoundingClientRect();"
                "return r.right <= document.documentElement.clientWidth && r.top >="
                " document.getElementById('Button2').getBoundingClientRect().bottom")
    check(inside, "on a narrow screen the list does not open under the fields, inside the page")

    logs = [entry for entry in browser.get_log("browser") if entry["level"] == "SEVERE"]
    check(logs == [], f"the page logged errors: {logs[:3]}")

    # An app that works without the network.
    errors = browser.execute_cdp_cmd("Page.getInstallabilityErrors", {})["installabilityErrors"]
    check(errors == [], f"the page cannot be installed as an app: {errors}")
    wait_for(lambda: js("return navigator.serviceWorker.controller !== null"), 20, "the service worker takes the page")
    os.kill(int(server_pid), signal.SIGTERM)
    browser.set_window_size(900, 700)
    browser.refresh()
    wait_for(lambda: js("return !document.getElementById('Form1').hidden"), 20, "the page loads without its server")
    run_ok()
    check(value("EA") == "4563", f"without its server the page counts {value('EA')!r} for 100")
    print("installable; without its server the page loads from the service worker's copy and counts", flush=True)
except WebDriverException as error:
    fail(f"the browser: {error}")
finally:
    browser.quit()

if failures:
    print(f"{len(failures)} failed", file=sys.stderr)
    sys.exit(1)
print("the web page works in headless Chromium as the windows do")
