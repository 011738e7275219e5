#!/usr/bin/env python3
"""The page (build-web/timercalc.html) in Chromium, WebKit and Firefox through WebDriver, typed
with real key events and compared byte for byte with build/bin/timercalc-cli.

  page_test.py ROOT [--engines chromium,webkit,firefox] [--states N] [--engine-states N] [--seed S]

ROOT is the source tree with build-web/ and build/bin/timercalc-cli built. Every engine runs the
checks of CHECKS that name it; Chromium types --states random states, the others --engine-states.
Leaves screenshots under build-web/screenshots/ for a person to look at.
"""
import argparse
import base64
import functools
import glob
import http.server
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import xml.etree.ElementTree as ET

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

OPEN_CAPTION = "Открыть настройки"
WRITE_CAPTION = "Записать в файл прошивки"
SAVED_NAME = "Config_EEPROM_nolt.txt"


class Failures:
    def __init__(self):
        self.failed = []

    def check(self, ok, what):
        if not ok:
            self.failed.append(what)
            print("FAILED:", what, flush=True)
        return ok

    def equal(self, got, want, what):
        return self.check(got == want, f"{what}: got {got!r}, want {want!r}")


class Cli:
    def __init__(self, path, work):
        self.path = path
        self.work = work

    @staticmethod
    def args(s):
        a = []
        for k, i in enumerate(s["intervals"], 1):
            a += ["-i", f"{k}={i['on'] // 60:02}:{i['on'] % 60:02}-{i['off'] // 60:02}:{i['off'] % 60:02}"]
            a += ["-p" if i["pulse"] else "--pulse-length", f"{k}={i['length']}"]
        a += ["-r", f"{s['reset'] // 60:02}:{s['reset'] % 60:02}", "-c", s["correction"]]
        return a

    def run(self, *args):
        r = subprocess.run([self.path, *args], capture_output=True)
        if r.returncode != 0:
            raise RuntimeError(f"timercalc-cli {' '.join(args)}: {r.stderr.decode()}")
        return r.stdout

    def code(self, s):
        return self.run(*self.args(s), "--code").decode().rstrip("\n")

    def chart(self, s):
        """The day chart's SVG elements, as svg_elements gives them."""
        root = ET.fromstring(self.run("chart", *self.args(s), "--svg", "-"))
        tag = lambda e: e.tag.split("}")[-1]
        return [[tag(e), dict(e.attrib), e.text if tag(e) in ("text", "title") else ""]
                for e in root.iter()]

    def saved(self, s):
        out = os.path.join(self.work, "cli.txt")
        self.run(*self.args(s), "-o", out)
        return read(out)

    def patched(self, firmware, s):
        out = os.path.join(self.work, "cli.hex")
        self.run("patch", firmware, *self.args(s), "-o", out)
        return read(out)

    def decoded(self, path):
        return json_settings(self.run("decode", "--options", path).decode().split())


def json_settings(options):
    """Settings from `timercalc-cli decode --options`."""
    s = start_settings()
    it = iter(options)
    for opt in it:
        val = next(it)
        if opt == "-i":
            k, times = val.split("=")
            on, off = times.split("-")
            s["intervals"][int(k) - 1]["on"] = minutes(on)
            s["intervals"][int(k) - 1]["off"] = minutes(off)
        elif opt in ("-p", "--pulse-length"):
            k, sec = val.split("=")
            s["intervals"][int(k) - 1]["length"] = int(sec)
            s["intervals"][int(k) - 1]["pulse"] = opt == "-p"
        elif opt == "-r":
            s["reset"] = minutes(val)
        elif opt == "-c":
            s["correction"] = val
    return s


def minutes(hhmm):
    h, m = hhmm.split(":")
    return int(h) * 60 + int(m)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def start_settings():
    return {
        "intervals": [dict(on=0, off=0, length=0, pulse=False) for _ in range(8)],
        "reset": 0,
        "correction": "0",
    }


# Takes what the page hands the browser to download, for the engines whose downloads WebDriver
# cannot reach: the blob's bytes by the name the page gives them.
CAPTURE_DOWNLOADS = """
  if (window.captured) return;
  window.captured = {};
  var blobs = new Map(), make = URL.createObjectURL, click = HTMLAnchorElement.prototype.click;
  URL.createObjectURL = function (b) { var u = make.call(URL, b); blobs.set(u, b); return u; };
  HTMLAnchorElement.prototype.click = function () {
    var b = this.download && blobs.get(this.href), name = this.download;
    if (!b) return click.call(this);
    b.arrayBuffer().then(function (buffer) {
      var text = '';
      new Uint8Array(buffer).forEach(function (c) { text += String.fromCharCode(c); });
      window.captured[name] = btoa(text);
    });
  };"""


# Chromium's save picker, which a headless browser cannot show, answered with a file of the
# origin's private file system (real handles, real writable streams) named as the page offers.
SAVE_IN_PLACE = """
  if (window.savePicks) return;
  window.savePicks = [];
  window.showSaveFilePicker = function (o) {
    window.savePicks.push(o.suggestedName);
    return navigator.storage.getDirectory().then(function (d) {
      return d.getFileHandle(o.suggestedName, {create: true});
    });
  };"""

# The private file system's file by name, as base64 once it has bytes, and then removed.
TAKE_PRIVATE = """
  var name = arguments[0], keep = arguments[1], done = arguments[arguments.length - 1];
  navigator.storage.getDirectory().then(function (d) {
    return d.getFileHandle(name).then(function (h) { return h.getFile(); }).then(function (f) {
      if (!f.size) return null;
      return f.arrayBuffer().then(function (b) {
        var text = '';
        new Uint8Array(b).forEach(function (c) { text += String.fromCharCode(c); });
        return keep ? btoa(text) : d.removeEntry(name).then(function () { return btoa(text); });
      });
    });
  }).then(done, function () { done(null); });"""


class Page:
    """The page in one browser, with the keys and clicks a user gives it."""

    def __init__(self, driver, url, downloads, capture=False, frame=None):
        self.d = driver
        self.url = url
        self.downloads = downloads
        self.capture = capture  # downloads taken from the page rather than the browser's folder
        self.frame = frame      # a page holding the window in an iframe of a phone's width
        self.scroll = frame is not None  # a page longer than the screen: scroll before a click

    def load(self, query=""):
        if self.frame:
            self.d.switch_to.default_content()
            self.d.get(self.frame)
            self.d.switch_to.frame(self.d.find_element(By.TAG_NAME, "iframe"))
        else:
            self.d.get(self.url + query)
        if query:
            return
        WebDriverWait(self.d, 20).until(
            lambda d: d.execute_script(
                "var c = document.querySelector('[data-name=CodeBox]');"
                "return document.getElementById('window').dataset.ready && c &&"
                " c.value.length == 153"))
        if self.capture:
            self.d.execute_script(CAPTURE_DOWNLOADS)
        if self.in_place():
            self.d.execute_script(SAVE_IN_PLACE)
        self.find()

    def in_place(self):
        """Whether the page writes picked files where they are (Chromium's File System Access)."""
        return self.d.execute_script(
            "return typeof window.showSaveFilePicker === 'function' &&"
            " typeof FileSystemFileHandle.prototype.createWritable === 'function'")

    def find(self):
        q = self.d.find_element
        self.panels = []
        for k in range(1, 9):
            frame = q(By.CSS_SELECTOR, f"[data-name=interval{k}]")
            self.panels.append({n: frame.find_element(By.CSS_SELECTOR, f"[data-name={n}]")
                                for n in ("onHours", "onMinutes", "offHours", "offMinutes",
                                          "pulse")})
            self.panels[-1]["box"] = frame.find_element(By.CSS_SELECTOR,
                                                        "[data-name=pulseBox] input")
        self.reset_hours = q(By.CSS_SELECTOR, "[data-name=ResetHoursBox]")
        self.reset_minutes = q(By.CSS_SELECTOR, "[data-name=ResetMinutesBox]")
        self.correction = q(By.CSS_SELECTOR, "[data-name=CorrectionBox]")
        self.seconds = q(By.CSS_SELECTOR, "[data-name=CorrectionSecondsLabel]")
        self.code_box = q(By.CSS_SELECTOR, "[data-name=CodeBox]")
        self.save_button = q(By.CSS_SELECTOR, "[data-name=SaveButton]")

    def code(self):
        return self.d.execute_script("return arguments[0].value", self.code_box)

    def entry(self, el):
        """The text, the caret and the selection's end, as the page shows them."""
        return tuple(self.d.execute_script(
            "var e = arguments[0]; return [e.value, e.selectionStart, e.selectionEnd]", el))

    def state(self):
        return self.d.execute_script(
            "return Array.prototype.map.call(document.querySelectorAll('#window input'),"
            " function (e) { return [e.value, e.checked, e.disabled]; })") + [self.code()]

    # Typing, as one chain of real input events (one for each entry where the page scrolls).
    def chain(self, chain, el):
        if not self.scroll:
            return chain
        chain.perform()
        self.d.execute_script("arguments[0].scrollIntoView({block: 'center'})", el)
        return ActionChains(self.d, duration=0)

    def click(self, chain, el):
        chain = self.chain(chain, el)
        chain.click(el)
        return chain

    def type_over(self, chain, el, text):
        chain = self.click(chain, el)
        chain.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL)
        chain.send_keys(text)
        return chain

    def enter(self, settings, current):
        """Types every setting that differs from `current`, as a user: a ticked pulse box is
        unticked while the switch-off time is typed, and ticked while the pulse length is."""
        chain = ActionChains(self.d, duration=0)
        for k, (want, have) in enumerate(zip(settings["intervals"], current["intervals"])):
            if want == have:
                continue
            p = self.panels[k]
            ticked = have["pulse"]
            if want["on"] != have["on"]:
                chain = self.type_over(chain, p["onHours"], str(want["on"] // 60))
                chain = self.type_over(chain, p["onMinutes"], str(want["on"] % 60))
            if want["off"] != have["off"]:
                if ticked:
                    chain = self.click(chain, p["box"])
                    ticked = False
                chain = self.type_over(chain, p["offHours"], str(want["off"] // 60))
                chain = self.type_over(chain, p["offMinutes"], str(want["off"] % 60))
            if want["length"] != have["length"]:
                if not ticked:
                    chain = self.click(chain, p["box"])
                    ticked = True
                chain = self.type_over(chain, p["pulse"], str(want["length"]))
            if ticked != want["pulse"]:
                chain = self.click(chain, p["box"])
        if settings["reset"] != current["reset"]:
            chain = self.type_over(chain, self.reset_hours, str(settings["reset"] // 60))
            chain = self.type_over(chain, self.reset_minutes, str(settings["reset"] % 60))
        if settings["correction"] != current["correction"]:
            chain = self.type_over(chain, self.correction, settings["correction"])
        chain.perform()

    def save(self):
        """The save button, pressed; the bytes it writes or downloads."""
        self.click(ActionChains(self.d, duration=0), self.save_button).perform()
        return self.saved()

    def saved(self, timeout=10):
        """What a save wrote: the picked file in Chromium; elsewhere the download, whose message
        must say that it is one and that a file of that name stays as it was."""
        if self.in_place():
            return self.private(SAVED_NAME, timeout)
        data = self.downloaded(SAVED_NAME, timeout)
        m = self.message()
        said = m is not None and m[0] == "Сохранение конфигурации" and all(
            part in m[1] for part in (f"скачана под именем «{SAVED_NAME}»", "не изменён",
                                      "«Config_EEPROM_nolt (1).txt»"))
        if m is not None:
            self.close_message()
        return data if said else ("the save said", m, data)

    def private(self, name, timeout=10, keep=False):
        """The bytes of a file of the origin's private file system, once it has any."""
        end = time.time() + timeout
        while time.time() < end:
            data = self.d.execute_async_script(TAKE_PRIVATE, name, keep)
            if data is not None:
                return base64.b64decode(data)
            time.sleep(0.02)
        return None

    def put_private(self, name, data):
        self.d.execute_async_script("""
            var name = arguments[0], done = arguments[arguments.length - 1];
            var bytes = Uint8Array.from(atob(arguments[1]), function (c) {
              return c.charCodeAt(0);
            });
            navigator.storage.getDirectory().then(function (d) {
              return d.getFileHandle(name, {create: true});
            }).then(function (h) { return h.createWritable(); }).then(function (s) {
              return s.write(bytes).then(function () { return s.close(); });
            }).then(function () { done(true); }, function (e) { done(String(e)); });""",
            name, base64.b64encode(data).decode())

    # Messages.
    def message(self, timeout=5):
        try:
            WebDriverWait(self.d, timeout).until(
                lambda d: d.execute_script("return document.getElementById('message').open"))
        except TimeoutException:
            return None
        return self.d.execute_script(
            "return [document.getElementById('message-caption').textContent,"
            " document.getElementById('message-text').textContent]")

    def no_message(self):
        return not self.d.execute_script("return document.getElementById('message').open")

    def close_message(self):
        self.d.find_element(By.ID, "message-ok").click()

    # Files.
    def downloaded(self, name, timeout=10):
        path = os.path.join(self.downloads, name)
        end = time.time() + timeout
        while self.capture and time.time() < end:
            data = self.d.execute_script(
                "var c = window.captured, d = c && c[arguments[0]];"
                "if (d) delete c[arguments[0]]; return d || null", name)
            if data is not None:
                return base64.b64decode(data)
            time.sleep(0.02)
        while time.time() < end:
            if os.path.exists(path) and not any(
                    f.endswith(".crdownload") for f in os.listdir(self.downloads)):
                data = read(path)
                os.remove(path)
                return data
            time.sleep(0.02)
        return None

    def pick(self, input_id, path):
        self.d.find_element(By.ID, input_id).send_keys(path)

    def drop(self, target, name, data):
        """A file dragged from the desktop and dropped on `target`."""
        self.d.execute_script("""
            var target = arguments[0], t = new DataTransfer();
            var bytes = Uint8Array.from(atob(arguments[2]), function (c) {
              return c.charCodeAt(0);
            });
            t.items.add(new File([bytes], arguments[1]));
            ['dragenter', 'dragover', 'drop'].forEach(function (type) {
              target.dispatchEvent(new DragEvent(type,
                  {dataTransfer: t, bubbles: true, cancelable: true}));
            });""", target, name, base64.b64encode(data).decode())


def random_settings(rng, current):
    """A random state reached from `current`: each panel, the reset time and the correction
    changed by chance, so that every state is typed as a user changes a few entries."""
    s = json.loads(json.dumps(current))
    for i in s["intervals"]:
        if rng.random() < 0.15:
            i.update(on=rng.randrange(1440), off=rng.randrange(1440), length=rng.randrange(256),
                     pulse=rng.random() < 0.5)
    if rng.random() < 0.3:
        s["reset"] = rng.randrange(1440)
    if rng.random() < 0.3:
        n = rng.randrange(-99, 1000)
        forms = [str(n)]
        if 0 <= n <= 99:
            forms.append(f"+{n}")
        if 0 <= n <= 0xFF:
            forms.append(f"${n:x}")
        if 0 <= n <= 0xF:
            forms.append(f"0x{n:X}")
        s["correction"] = rng.choice(forms)
    return s


def test_typing(page, cli, f):
    """Typing tables: what each key leaves in the entry, caret included, and the code text."""
    d = page.d
    p = page.panels[2]

    def keys(el, *seq, select=True, click=None):
        """Clicks `el` and selects all, unless told not to, and presses the keys: a string is
        typed, a pair (modifier, key) is a chord."""
        chain = ActionChains(d, duration=0)
        if select if click is None else click:  # or the caret stays where the last keys left it
            chain.click(el)
        if select:
            chain.key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL)
        for k in seq:
            if isinstance(k, tuple):
                chain.key_down(k[0]).send_keys(k[1]).key_up(k[0])
            else:
                chain.send_keys(k)
        chain.perform()

    s = start_settings()
    # limits, with the nested pass writing the limit back
    keys(p["onMinutes"], "75")
    f.equal(page.entry(p["onMinutes"]), ("59", 2, 2), "minutes 75 become 59")
    s["intervals"][2]["on"] = 59
    f.equal(page.code(), cli.code(s), "code after 75 minutes")
    # a refused character is undone with the caret kept; a third digit does not fit
    keys(p["onHours"], "12", Keys.LEFT, "a")
    f.equal(page.entry(p["onHours"]), ("12", 1, 1), "a letter is undone, caret kept")
    keys(p["onHours"], "-", select=False)
    f.equal(page.entry(p["onHours"]), ("12", 1, 1), "a minus is undone")
    keys(p["onHours"], Keys.END, "9", select=False)
    f.equal(page.entry(p["onHours"]), ("12", 2, 2), "a third digit does not fit")
    keys(p["onHours"], Keys.HOME, "я", select=False)
    f.equal(page.entry(p["onHours"]), ("12", 0, 0), "a Cyrillic letter is undone")
    s["intervals"][2]["on"] = 12 * 60 + 59
    f.equal(page.code(), cli.code(s), "code after 12:59")
    keys(p["onHours"], "30")
    f.equal(page.entry(p["onHours"]), ("23", 2, 2), "hours 30 become 23")
    s["intervals"][2]["on"] = 23 * 60 + 59
    f.equal(page.code(), cli.code(s), "code after 23:59")
    # an emptied box shows "0" selected, computes with 0, and typing replaces the "0"
    keys(p["onHours"], Keys.BACKSPACE)
    f.equal(page.entry(p["onHours"]), ("0", 0, 1), "emptied by Backspace")
    s["intervals"][2]["on"] = 59
    f.equal(page.code(), cli.code(s), "code after emptying")
    keys(p["onHours"], "7", select=False)
    f.equal(page.entry(p["onHours"]), ("7", 1, 1), "the selected 0 is typed over")
    keys(p["onHours"], Keys.HOME, Keys.DELETE, select=False)
    f.equal(page.entry(p["onHours"]), ("0", 0, 1), "emptied by Delete")
    keys(p["onHours"], "7")
    s["intervals"][2]["on"] = 7 * 60 + 59
    f.equal(page.code(), cli.code(s), "code after 7:59")
    # a selection typed over: "59" with its "5" selected, typed over by "3"
    keys(p["onMinutes"], Keys.HOME, (Keys.SHIFT, Keys.RIGHT), "3", select=False, click=True)
    f.equal(page.entry(p["onMinutes"]), ("39", 1, 1), "a selected digit typed over")
    s["intervals"][2]["on"] = 7 * 60 + 39
    f.equal(page.code(), cli.code(s), "code after 7:39")

    # the pulse box swaps the enabled entries; the pulse is limited to 255
    p8 = page.panels[7]
    f.check(p8["pulse"].get_attribute("disabled") is not None, "pulse entry disabled at start")
    ActionChains(d, duration=0).click(p8["box"]).perform()
    f.check(p8["box"].is_selected(), "pulse box ticked")
    f.check(p8["pulse"].is_enabled() and not p8["offHours"].is_enabled()
            and not p8["offMinutes"].is_enabled(), "ticked: pulse entry on, switch-off off")
    keys(p8["pulse"], "300")
    f.equal(page.entry(p8["pulse"]), ("255", 3, 3), "pulse 300 becomes 255")
    s["intervals"][7].update(length=255, pulse=True)
    f.equal(page.code(), cli.code(s), "code after the pulse")
    ActionChains(d, duration=0).click(p8["box"]).perform()
    f.check(not p8["box"].is_selected() and not p8["pulse"].is_enabled()
            and p8["offHours"].is_enabled(), "unticked: the entries swap back")
    s["intervals"][7]["pulse"] = False
    f.equal(page.code(), cli.code(s), "code after unticking")
    # the box ticked from the keyboard
    ActionChains(d, duration=0).click(p8["box"]).send_keys(" ").perform()
    f.check(not p8["box"].is_selected(), "Space unticks it again")

    # the correction's signs and prefixes, and the seconds a day beside it
    # (typed, shown, the value the code is computed with, seconds a day)
    table = [
        (["-5"], "-5", "-5", "-13.1835"),
        (["+7"], "+7", "+7", "18.4569"),
        (["$ff"], "$ff", "$ff", "672.3585"),
        (["0xA"], "0xA", "0xA", "26.367"),
        (["-"], "-", "0xA", "26.367"),      # a lone sign stands, with no value yet
        (["-", "x"], "0xA", "0xA", "26.367"),  # a letter after it puts the last number back
        (["999"], "999", "999", "2634.0633"),
        (["-99"], "-99", "-99", "-261.0333"),
        (["-1", "00"], "-10", "-10", "-26.367"),  # a fourth character does not fit
        (["$", "g"], "-10", "-10", "-26.367"),
    ]
    for typed, shown, value, seconds in table:
        keys(page.correction, *typed)
        f.equal(page.entry(page.correction)[0], shown, f"correction typed {typed}")
        s["correction"] = value
        f.equal(page.code(), cli.code(s), f"code for correction {typed}")
        f.equal(page.seconds.text, seconds, f"seconds a day for {typed}")
    keys(page.correction, "0")
    s["correction"] = "0"

    # paste: digits copied from one entry; a text that is no number is refused
    keys(p["offMinutes"], "42")
    keys(p["offMinutes"], (Keys.CONTROL, "c"))
    keys(p["offHours"], (Keys.CONTROL, "v"))
    f.equal(page.entry(p["offHours"]), ("23", 2, 2), "pasted 42 is limited to 23")
    keys(page.correction, "-5", (Keys.CONTROL, "a"), (Keys.CONTROL, "c"), "0")
    keys(p["offMinutes"], Keys.END, (Keys.CONTROL, "v"), select=False, click=True)
    f.equal(page.entry(p["offMinutes"]), ("42", 2, 2), "a pasted -5 is refused")
    keys(p["offMinutes"], (Keys.CONTROL, "v"))
    f.equal(page.entry(p["offMinutes"]), ("42", 2, 2), "a pasted -5 over the text is refused")
    s["intervals"][2]["off"] = 23 * 60 + 42
    f.equal(page.code(), cli.code(s), "code after the pastes")
    return s


def test_random_states(page, cli, f, states, seed, current):
    rng = random.Random(seed)
    mismatches = 0
    for n in range(states):
        want = random_settings(rng, current)
        page.enter(want, current)
        current = want
        code = page.code()
        expected_code = cli.code(want)
        saved = page.save()
        expected = cli.saved(want)
        ok = f.equal(code, expected_code, f"state {n} (seed {seed}): code") and \
            f.check(saved == expected, f"state {n} (seed {seed}): the saved file's bytes "
                    f"{saved!r} against {expected!r}, settings {Cli.args(want)}")
        if not ok:
            mismatches += 1
            if mismatches > 3:
                break
    print(f"{states} random states typed and saved", flush=True)
    return current


def test_files(page, cli, f, data, work):
    fw = os.path.join(data, "firmware")
    # Open every saved and firmware layout: the entries as timercalc-cli decodes the file.
    for name in ["saved_1251.txt", "saved_utf8.txt", "ours_crlf.hex", "straddle_lf.hex",
                 "segment_crlf.hex", "new_saved_utf8.txt"]:
        page.pick("open-file", os.path.join(fw, name))
        want = cli.decoded(os.path.join(fw, name))
        time.sleep(0.05)
        f.check(page.no_message(), f"opening {name} shows no message")
        f.equal(page.code(), cli.code(want), f"code after opening {name}")
        f.equal(page.save(), cli.saved(want), f"saved after opening {name}")
    opened = cli.decoded(os.path.join(fw, "new_saved_utf8.txt"))

    # Bad files change nothing; the message names the line.
    with open(os.path.join(fw, "saved_utf8.txt"), encoding="utf-8") as src:
        good = src.read().split("\n")[:8]

    def spoiled(line, text):
        lines = list(good)
        lines[line - 1] = text
        return ("\n".join(lines) + "\n").encode()

    bad = [
        ("checksum.txt", spoiled(3, ":10421000000000000000000000000000000000009F"),
         ["строка 3", "неверная контрольная сумма 9F", "9E"]),
        ("missing.txt", spoiled(7, "no record here"), ["записи EEPROM неполные", "0x4250-0x425F"]),
        ("time.txt", spoiled(2, ":104200000500A0000400CE000500280001006800A1"),
         ["строка 2", "время включения интервала 1", "05A0", "23:59"]),
        ("correction.txt", spoiled(7, ":1042500084000100770080006700FF00FF00FF007E"),
         ["строка 7", "слово коррекции", "-103"]),
        ("high.txt", spoiled(6, ":10424000000000000A010000000000000000FF0064"),
         ["строка 6", "0x4245", "старший байт"]),
        ("text.txt", "Просто текст\nи ещё строка\n".encode(), ["нет ни одной записи Intel HEX"]),
        ("empty.hex", b"", ["нет ни одной записи Intel HEX"]),
        ("big.hex", b"0" * ((64 << 20) + 1), ["«big.hex» больше 64 МиБ"]),
    ]
    before = page.state()
    for name, data_bytes, says in bad:
        path = os.path.join(work, name)
        with open(path, "wb") as out:
            out.write(data_bytes)
        page.pick("open-file", path)
        m = page.message()
        if not f.check(m is not None, f"bad file {name}: a message"):
            continue
        f.equal(m[0], OPEN_CAPTION, f"bad file {name}: caption")
        for part in says + [f"«{name}»", "Значения в окне остались прежними."]:
            f.check(part in m[1], f"bad file {name}: {part!r} in {m[1]!r}")
        page.close_message()
        f.check(page.no_message(), f"bad file {name}: the message closes")
        f.equal(page.state(), before, f"bad file {name} changes nothing")

    # A dropped file opens as the window's command does, on an entry too.
    page.drop(page.panels[0]["onHours"], "saved_1251.txt", read(os.path.join(fw, "saved_1251.txt")))
    WebDriverWait(page.d, 5).until(lambda d: page.code() == cli.code(cli.decoded(
        os.path.join(fw, "saved_1251.txt"))))
    page.drop(page.d.find_element(By.ID, "window"), "new_saved_utf8.txt",
              read(os.path.join(fw, "new_saved_utf8.txt")))
    WebDriverWait(page.d, 5).until(lambda d: page.code() == cli.code(opened))
    f.check(page.no_message(), "dropped files show no message")

    # Write into each firmware layout, as timercalc-cli patch does it: through the file input (the
    # browser's own picker, where Chromium's in-place picker is refused) the result is a download,
    # and the message says so.
    for name in ["ours_crlf", "straddle_lf", "segment_crlf"]:
        original = os.path.join(fw, name + ".hex")
        before = read(original)
        page.pick("firmware-file", original)
        got = page.downloaded(name + ".hex")
        f.equal(got, cli.patched(original, opened), f"{name}.hex written as timercalc-cli patch")
        f.equal(got, read(os.path.join(fw, name + ".patched.hex")), f"{name}.patched.hex")
        f.check(read(original) == before, f"{name}.hex itself is untouched")
        m = page.message()
        if f.check(m is not None, f"{name}: a message"):
            f.equal(m[0], WRITE_CAPTION, f"{name}: caption")
            for part in (f"скачан под именем «{name}.hex»", f"Сам файл «{name}.hex» на диске не "
                         f"изменён", f"«{name} (1).hex»"):
                f.check(part in m[1], f"{name}: {part!r} in the message {m[1]!r}")
            f.check("на место прежних" not in m[1], f"{name}: no word of a file written over")
            page.close_message()
    if page.in_place():
        test_in_place(page, cli, f, fw, opened)
    # A bad firmware file: no download, the message names the line.
    good_fw = read(os.path.join(fw, "ours_crlf.hex")).decode()
    i = good_fw.index(":10420000") + 41
    path = os.path.join(work, "badsum.hex")
    with open(path, "wb") as out:
        out.write((good_fw[:i] + "00" + good_fw[i + 2:]).encode())
    page.pick("firmware-file", path)
    m = page.message()
    if f.check(m is not None, "bad firmware: a message"):
        f.equal(m[0], WRITE_CAPTION, "bad firmware: caption")
        f.check("не изменён" in m[1] and "строка 7: неверная контрольная сумма" in m[1],
                f"bad firmware: the message: {m[1]!r}")
        page.close_message()
    f.check(page.downloaded("badsum.hex", timeout=1) is None, "bad firmware: nothing downloaded")
    return opened


# Chromium's open picker answered with a file of the private file system. With `change`, another
# program writes those bytes into the file after the page has read it, before it writes; with
# `deny`, the user refuses the page write permission.
OPEN_IN_PLACE = """
  var name = arguments[0], change = arguments[1], deny = arguments[2];
  window.showOpenFilePicker = function () {
    return navigator.storage.getDirectory().then(function (d) {
      return d.getFileHandle(name);
    }).then(function (real) {
      var reads = 0;
      return [{
        kind: 'file', name: real.name,
        queryPermission: function () { return Promise.resolve(deny ? 'prompt' : 'granted'); },
        requestPermission: function () { return Promise.resolve(deny ? 'denied' : 'granted'); },
        createWritable: function (o) { return real.createWritable(o); },
        getFile: function () {
          if (++reads < 2 || change === null) return real.getFile();
          var bytes = Uint8Array.from(atob(change), function (c) { return c.charCodeAt(0); });
          return real.createWritable().then(function (s) {
            return s.write(bytes).then(function () { return s.close(); });
          }).then(function () { return real.getFile(); });
        },
      }];
    });
  };"""


def test_in_place(page, cli, f, fw, opened):
    """Chromium: the write command writes the picked file itself and says so; a file changed by
    another program meanwhile keeps that change and the window's refusal is shown; a refused
    permission downloads, as elsewhere."""
    d = page.d

    def write(name, change=None, deny=False):
        d.execute_script(OPEN_IN_PLACE, name,
                         None if change is None else base64.b64encode(change).decode(), deny)
        ActionChains(d, duration=0).click(d.find_element(By.ID, "window")) \
            .key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("s").key_up(Keys.SHIFT) \
            .key_up(Keys.CONTROL).perform()
        m = page.message()
        if m is not None:
            page.close_message()
        return m

    for name in ["ours_crlf", "straddle_lf"]:
        original = os.path.join(fw, name + ".hex")
        page.put_private(name + ".hex", read(original))
        m = write(name + ".hex")
        f.equal(page.private(name + ".hex", keep=True), cli.patched(original, opened),
                f"{name}.hex written in place")
        words = (f"Записи EEPROM записаны в файл прошивки «{name}.hex» на место прежних."
                 if name == "ours_crlf" else f"в файл прошивки «{name}.hex»: прежние вырезаны")
        f.check(m is not None and m[0] == WRITE_CAPTION and words in m[1],
                f"{name}.hex in place: the message {m!r}")
        f.check(page.downloaded(name + ".hex", timeout=0.5) is None,
                f"{name}.hex in place: nothing downloaded")

    original = read(os.path.join(fw, "ours_crlf.hex"))
    changed = original + b"; written meanwhile\r\n"
    page.put_private("changed.hex", original)
    m = write("changed.hex", change=changed)
    f.equal(page.private("changed.hex", keep=True), changed,
            "a file changed meanwhile keeps the other program's bytes")
    f.check(m is not None and m[0] == WRITE_CAPTION and m[1].startswith(
        "Файл прошивки «changed.hex» изменился, пока в него записывались записи EEPROM; ничего не"
        " записано.\n\nИзменения, сделанные в нём другой программой, сохранены"),
        f"a file changed meanwhile: the message {m!r}")

    page.put_private("denied.hex", original)
    m = write("denied.hex", deny=True)
    f.equal(page.private("denied.hex", keep=True), original, "without permission: untouched")
    f.equal(page.downloaded("denied.hex"), cli.patched(os.path.join(fw, "ours_crlf.hex"), opened),
            "without permission: downloaded")
    f.check(m is not None and "скачан под именем «denied.hex»" in m[1] and
            "на диске не изменён" in m[1], f"without permission: the message {m!r}")
    for name in ["ours_crlf.hex", "straddle_lf.hex", "changed.hex", "denied.hex"]:
        page.private(name, timeout=1)  # removed


def test_commands(page, f):
    """Ctrl+O and Ctrl+Shift+S, with the focus in an entry and elsewhere, and the context menu
    outside the text boxes, each open the file picker of their command."""
    d = page.d
    picks = watch_picks(d)
    ActionChains(d, duration=0).click(page.panels[0]["onHours"]).key_down(Keys.CONTROL) \
        .send_keys("o").key_up(Keys.CONTROL).perform()
    f.equal(picks(), ["open-file"], "Ctrl+O in an entry")
    ActionChains(d, duration=0).click(page.d.find_element(By.ID, "window")) \
        .key_down(Keys.CONTROL).key_down(Keys.SHIFT).send_keys("s").key_up(Keys.SHIFT) \
        .key_up(Keys.CONTROL).perform()
    f.equal(picks(), ["firmware-file"], "Ctrl+Shift+S on the window")
    menu = d.find_element(By.ID, "menu")
    ActionChains(d, duration=0).context_click(page.save_button).perform()
    f.check(menu.is_displayed(), "a right click on the button opens the menu")
    f.equal([e.text for e in menu.find_elements(By.TAG_NAME, "li")],
            ["Открыть настройки из файла…", "Записать в файл прошивки…", "", "Суточный график…"],
            "the menu's items")
    d.find_element(By.ID, "menu-write").click()
    f.equal(picks(), ["firmware-file"], "the menu's write item")
    f.check(not menu.is_displayed(), "the menu closes")
    ActionChains(d, duration=0).context_click(page.panels[3]["box"].find_element(
        By.XPATH, "..")).perform()
    d.find_element(By.ID, "menu-open").click()
    f.equal(picks(), ["open-file"], "the menu's open item")
    ActionChains(d, duration=0).context_click(page.save_button).perform()
    f.check(menu.is_displayed(), "the menu again")
    ActionChains(d, duration=0).click(page.panels[1]["onHours"]).perform()
    f.check(not menu.is_displayed(), "a press elsewhere closes the menu")
    ActionChains(d, duration=0).context_click(page.panels[0]["onHours"]).perform()
    f.check(not menu.is_displayed(), "a text box keeps its own menu")
    ActionChains(d, duration=0).send_keys(Keys.ESCAPE).perform()


def command_key_rows(root):
    """The rows of tests/support/window_command_keys.h: (window, keys, command)."""
    text = read(os.path.join(root, "tests", "support", "window_command_keys.h")).decode()
    return re.findall(r'\{"(main|chart)", "([^"]+)", "([^"]*)"\}', text)


def key_event(keys):
    """A KeyboardEvent's key, code and modifiers for keys written as "Ctrl+Shift+S"."""
    *mods, key = keys.split("+")
    named = {"Menu": "ContextMenu"}
    shift = "Shift" in mods
    return {"key": named.get(key, key if len(key) > 1 else key if shift else key.lower()),
            "code": "Key" + key if len(key) == 1 else named.get(key, key),
            "ctrlKey": "Ctrl" in mods, "shiftKey": shift, "altKey": "Alt" in mods}


def test_command_keys(page, f, root):
    """The table of shortcuts that the desktop windows' tests press too, here in the window and
    over the chart's panel: each runs its command there and nothing else, and only a key with a
    command is kept from the browser."""
    d = page.d
    picks = watch_picks(d)
    rows = command_key_rows(root)
    f.check(len(rows) >= 10, f"the table's rows are read: {len(rows)}")
    state = ("var $ = function (id) { return document.getElementById(id); };"
             "return [$('chart').open, $('manual').open, !$('menu').hidden];")
    for window, keys, command in rows:
        what = f"{window} {keys}"
        in_chart = window == "chart"
        if in_chart != d.execute_script("return document.getElementById('chart').open"):
            d.execute_script("var c = document.getElementById('chart');"
                             "if (c.open) c.close(); else document.getElementById('bar-chart').click();")
        target = d.find_element(By.ID, "chart-close") if in_chart else page.save_button
        prevented = d.execute_script(
            "var el = arguments[0], k = arguments[1]; el.focus();"
            "k.bubbles = true; k.cancelable = true;"
            "var e = new KeyboardEvent('keydown', k); el.dispatchEvent(e);"
            "return e.defaultPrevented;", target, key_event(keys))
        chart, manual, menu = d.execute_script(state)
        ran = {"open-file": "open-settings", "firmware-file": "write-firmware"}
        ran = [ran[p] for p in picks()]
        if manual:
            ran.append("manual")
            d.execute_script("document.getElementById('manual').close()")
        if menu:
            ran.append("context-menu")
            d.execute_script("document.dispatchEvent(new KeyboardEvent('keydown', {key: 'Escape'}))")
        if chart and not in_chart:
            ran.append("day-chart")
        if in_chart and command == "day-chart":
            f.check(chart and ran == [], f"{what}: the chart stays, nothing else runs: {ran}")
        else:
            f.equal(ran, [command] if command else [], f"{what}: what runs")
        f.equal(prevented, bool(command), f"{what}: kept from the browser")
    d.execute_script("var c = document.getElementById('chart'); if (c.open) c.close();")


def test_manual(page, f):
    """F1 opens the manual in a panel over the page, the page's own edition: keyboard-reachable,
    named, closed by Esc, F1 or its button, and nothing typed into the entry it came from."""
    d = page.d
    entry = page.panels[1]["onMinutes"]
    before = entry.get_attribute("value")
    panel = d.find_element(By.ID, "manual")
    is_open = lambda: d.execute_script("return document.getElementById('manual').open")

    def shut():
        try:
            WebDriverWait(d, 2).until(lambda d: not is_open())
            return True
        except TimeoutException:
            return False
    ActionChains(d, duration=0).click(entry).send_keys(Keys.F1).perform()
    f.check(is_open(), "F1 in an entry opens the manual")
    f.equal(d.execute_script("return document.activeElement.id"), "manual-caption",
            "the focus is on the panel's heading, which says its name")
    f.equal(d.find_element(By.ID, "manual-caption").text, "Руководство", "the panel's name")
    f.equal(panel.get_attribute("aria-labelledby"), "manual-caption", "the name is the panel's")
    f.equal(panel.get_attribute("role"), "dialog", "the panel is a dialog")
    f.equal(d.find_element(By.ID, "manual-body").get_attribute("aria-labelledby"),
            "manual-caption", "the text is named by the heading, not by its 4,600 characters")
    ActionChains(d, duration=0).send_keys(Keys.PAGE_DOWN).perform()
    f.equal(d.execute_script("return document.activeElement.id"), "manual-body",
            "the first key that scrolls takes the focus into the text")
    f.check(d.execute_script("return document.getElementById('manual-body').scrollTop") > 0,
            "and scrolls it")
    text = d.find_element(By.ID, "manual-body").text
    for words in ["Коррекция хода", "Сохранить HEX код для файла прошивки", "Страница в браузере",
                  "Ctrl+Shift+S"]:
        f.check(words in text, f"the manual says \"{words}\"")
    for words in ["Установка и удаление", "Проводник", "/usr/share", "qt6"]:
        f.check(words not in text, f"another system's part is left out: \"{words}\"")
    f.equal(len(panel.find_elements(By.TAG_NAME, "img")), 0, "no picture of the window over it")
    # Its contents go a frame before it does, taking the focus with them: Chromium would
    # otherwise report the panel gone and the focus back at once, and Orca, its focus lost with
    # the panel, say nothing of where the focus lands.
    f.equal(d.execute_script("""
        document.activeElement.dispatchEvent(
            new KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true}));
        return [document.getElementById('manual').open,
                getComputedStyle(document.getElementById('manual-body')).visibility];"""),
            [True, "hidden"], "Esc: the panel's contents go first")
    f.check(shut(), "Esc closes it")
    f.equal(d.execute_script("return document.activeElement.getAttribute('aria-label')"),
            entry.get_attribute("aria-label"), "the focus is back where F1 was pressed")
    ActionChains(d, duration=0).send_keys(Keys.F1).perform()
    ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT) \
        .perform()
    f.equal(d.execute_script("return document.activeElement.getAttribute('aria-label')"),
            "Закрыть руководство", "Shift+Tab from the heading reaches the close button")
    f.check(d.execute_script("""
        var b = document.getElementById('manual-close').getBoundingClientRect(),
            h = document.getElementById('manual-caption').getBoundingClientRect();
        return b.left >= h.right - 1;"""), "the close button is drawn after the heading")
    ActionChains(d, duration=0).send_keys(Keys.ENTER).perform()
    f.check(shut(), "the close button closes it")
    f.equal(entry.get_attribute("value"), before, "the keys typed nothing into the entry")


def test_menu_keys(page, f):
    """Shift+F10 opens the page's menu and no other: the contextmenu event that the browser sends
    after the keys, at the item that has the focus by then (Firefox), is cancelled."""
    d = page.d
    menu = d.find_element(By.ID, "menu")
    for where in (page.panels[3]["box"], page.save_button):
        d.execute_script("arguments[0].focus()", where)
        ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT) \
            .perform()
        f.check(menu.is_displayed(), "Shift+F10 opens the page's menu")
        cancelled = d.execute_script("""
            var e = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
            document.activeElement.dispatchEvent(e);
            return e.defaultPrevented;""")
        f.check(cancelled, "the browser's own menu that follows stays shut")
        ActionChains(d, duration=0).send_keys(Keys.ESCAPE).perform()
        f.check(not menu.is_displayed(), "one Escape closes the menu")
        f.check(d.execute_script("return document.activeElement === arguments[0]", where),
                "the focus is back where the keys were pressed")


def controls_table(cli):
    """The window's controls as timercalc-cli lists them: (Tab place or None, key, name,
    description) in Tab order."""
    rows = []
    for line in cli.run("controls").decode().splitlines():
        place, key, name, description = line.split("\t")
        rows.append((None if place == "-" else int(place), key, name, description))
    return rows


def test_accessibility(page, cli, f, shots):
    """What a screen reader meets in Chromium's accessibility tree, and the way Tab walks the
    page from load, both as the one table of the window's controls says; every command from the
    keyboard alone."""
    d = page.d
    page.load()
    rows = controls_table(cli)
    stops = [r for r in rows if r[0] is not None]

    def tree():
        value = lambda n, k: (n.get(k) or {}).get("value")
        return [(value(n, "role"), value(n, "name"), value(n, "description") or "")
                for n in d.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
                if not n.get("ignored")]

    nodes = tree()
    inputs = sorted((n, a) for r, n, a in nodes if r in ("textbox", "checkbox"))
    f.equal(len(inputs), 52, "text boxes and pulse boxes in the accessibility tree")
    f.equal(inputs, sorted((r[2], r[3]) for r in stops if r[1] != "SaveButton"),
            "their names and descriptions")
    f.equal(len({n for n, _ in inputs}), len(inputs), "every input's name is its own")
    f.equal([n for r, n, _ in nodes if r == "button" and n.startswith("Сохранить")],
            ["Сохранить HEX код для файла прошивки"], "the save button")
    f.equal(sorted(n for r, n, _ in nodes if r == "group" and n),
            sorted(r[2] for r in rows if r[0] is None and "/" not in r[1]),
            "the panels are groups named by their captions")
    # The captions are left out, since the entries' names say their words; the code's name is
    # read once, by its box, and nothing comes after the save button but the status.
    texts = [n for r, n, _ in nodes if r == "StaticText"]
    for caption in ["Включить в", "Отключить в", "часов", "минут", "сек", "Код EEPROM",
                    "Время при сбросе", "Коррекция хода", "секунд в сутки", "Интервал 1",
                    "импульс"]:
        f.check(caption not in texts, f"the caption \"{caption}\" is left out")
    f.equal(d.execute_script("return Array.from(document.querySelectorAll("
                             "'#window .label, #window .check span'))"
                             ".filter(function (e) { return !e.closest('[aria-hidden=true]'); })"
                             ".length"), 0, "every caption is hidden from a screen reader")
    pictures = lambda: sorted(n for r, n, _ in tree() if r in ("img", "image") and
                              n and n.startswith("Интервал"))
    f.equal(pictures(), [f"Интервал {k}: отключение в 00:00" for k in range(1, 9)],
            "the pictures on show say their mode")

    # Tab from load, where the first box has the focus: panel by panel, then the reset time, the
    # correction, the code, the save button; the pulse entries wait for their boxes.
    label = lambda: d.execute_script(
        "return document.activeElement && document.activeElement.getAttribute('aria-label')")
    walked = [label()]
    for _ in range(44):
        ActionChains(d, duration=0).send_keys(Keys.TAB).perform()
        walked.append(label())
    f.equal(walked, [r[2] for r in stops if not r[1].endswith("/pulse")], "Tab from load")

    # A picture's name follows typing.
    chain = ActionChains(d, duration=0)
    page.type_over(chain, page.panels[2]["onHours"], "7")
    chain.perform()
    f.check("Интервал 3: отключение в 00:00, включение в 07:00" in pictures(),
            f"panel 3's picture after typing: {pictures()}")

    # What changed beyond the entry is said once, by the one polite status; the code box, which
    # changes on every key, is no live region.
    status = lambda: d.execute_script(
        "return document.getElementById('status').textContent").replace("\u00a0", "")
    f.equal(status(), "Интервал 3: отключение в 00:00, включение в 07:00", "the new mode is said")
    f.equal(d.execute_script("return Array.from(document.querySelectorAll('[aria-live]'))"
                             ".map(function (e) { return e.id; })"), ["status"],
            "the status is the page's only live region")
    f.check(any(r == "status" for r, _, _ in tree()), "the status is in the tree")
    for box, typed, said in [(page.panels[1]["offMinutes"], "75", "59, наибольшее значение"),
                             (page.panels[1]["offMinutes"], "x", "Не принято: только цифры")]:
        chain = ActionChains(d, duration=0)
        page.type_over(chain, box, typed)
        chain.perform()
        f.check(status().startswith(said), f"typing {typed}: {status()}")

    # Space ticks a box, and its pulse entry comes next on Tab.
    d.execute_script("arguments[0].focus()", page.panels[1]["box"])
    ActionChains(d, duration=0).send_keys(Keys.SPACE).send_keys(Keys.TAB).perform()
    f.check(page.panels[1]["box"].is_selected(), "Space ticks the pulse box")
    f.equal(label(), "Интервал 2, длительность импульса, сек", "Tab after a ticked box")

    # Enter saves from the save button; Shift+F10 opens the window's menu, whose items the
    # arrows and Enter choose, and Escape closes it where the focus was.
    d.execute_script("arguments[0].focus()", page.save_button)
    ActionChains(d, duration=0).send_keys(Keys.ENTER).perform()
    f.check(isinstance(page.saved(), bytes), "Enter on the save button saves")
    picks = watch_picks(d)
    menu = d.find_element(By.ID, "menu")
    d.execute_script("arguments[0].focus()", page.panels[3]["box"])
    ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT) \
        .perform()
    f.check(menu.is_displayed(), "Shift+F10 opens the menu")
    d.save_screenshot(os.path.join(shots, "page-keyboard-menu.png"))
    f.equal(d.execute_script("return document.activeElement.id"), "menu-open",
            "the menu's first item has the focus")
    ActionChains(d, duration=0).send_keys(Keys.ARROW_DOWN).send_keys(Keys.ENTER).perform()
    f.equal(picks(), ["firmware-file"], "the arrow and Enter choose the write item")
    f.check(not menu.is_displayed(), "the menu closes")
    ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT) \
        .send_keys(Keys.ESCAPE).perform()
    f.check(not menu.is_displayed(), "Escape closes the menu")
    f.equal(label(), "Интервал 4, импульс", "the focus is back on the box")
    # The focus goes back while the closed menu is still in the tree: Chromium would otherwise
    # report the menu gone first, and Orca, its focus lost with it, say nothing of the box.
    ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT) \
        .perform()
    f.equal(d.execute_script("""
        var menu = document.getElementById('menu');
        document.activeElement.dispatchEvent(
            new KeyboardEvent('keydown', {key: 'Escape', bubbles: true, cancelable: true}));
        return [document.activeElement.getAttribute('aria-label'), menu.hidden,
                getComputedStyle(menu).display, getComputedStyle(menu).opacity];"""),
            ["Интервал 4, импульс", True, "block", "0"], "Escape: the focus back, then the menu")
    WebDriverWait(d, 5).until(lambda d: d.execute_script(
        "return getComputedStyle(document.getElementById('menu')).display") == "none")
    d.execute_script("arguments[0].focus()", page.panels[0]["onHours"])
    ActionChains(d, duration=0).key_down(Keys.SHIFT).send_keys(Keys.F10).key_up(Keys.SHIFT) \
        .perform()
    f.check(not menu.is_displayed(), "a text box keeps its own menu")
    # Under a document that listens for presses, Chromium calls every focusable element
    # "clickable", and Orca says so of the manual's heading; the menu listens only while open.
    document = d.execute_cdp_cmd("Runtime.evaluate", {"expression": "document"})["result"]
    listeners = d.execute_cdp_cmd("DOMDebugger.getEventListeners",
                                  {"objectId": document["objectId"]})["listeners"]
    f.equal(sorted({e["type"] for e in listeners} & {"click", "mousedown", "mouseup"}), [],
            "no listener for presses on the document while the menu is shut")
    page.load()


def svg_elements(driver):
    """The chart on show: every element of its SVG with its attributes and text, the line of the
    time of day left out (its colour is the chart's own for it); None while it is closed."""
    return driver.execute_script("""
        var d = document.getElementById('chart'), svg = d.querySelector('svg');
        if (!d.open || !svg) return null;
        return [svg].concat(Array.from(svg.querySelectorAll('*'))).map(function (e) {
          var a = {};
          Array.from(e.attributes).forEach(function (x) {
            if (x.name != 'xmlns') a[x.name] = x.value; });
          return [e.localName, a, e.localName == 'text' || e.localName == 'title'
                  ? e.textContent : ''];
        }).filter(function (e) { return !(e[0] == 'rect' && e[1].fill == '#707070'); });""")


def same_chart(f, got, want, what):
    """Names the first element that differs, not the whole charts."""
    if got is None or want is None or len(got) != len(want):
        return f.check(got == want, f"{what}: got {got and len(got)} elements, want "
                                    f"{want and len(want)}")
    diff = [(i, g, w) for i, (g, w) in enumerate(zip(got, want)) if g != w]
    return f.check(not diff, f"{what}: element {diff[:1]} (index, got, want)")


def test_chart(page, cli, f, current, shots):
    """Ctrl+G opens the day chart over the page; typing redraws it as timercalc-cli chart draws
    it; Esc closes it, and so do the menu's item and the close button."""
    d = page.d
    size = d.get_window_size()
    d.set_window_size(size["width"], 1200)  # room for the whole chart below the window
    ActionChains(d, duration=0).click(page.panels[0]["onHours"]).key_down(Keys.CONTROL) \
        .send_keys("g").key_up(Keys.CONTROL).perform()
    f.equal(d.find_element(By.ID, "chart-caption").text, "Суточный график", "the chart's title")
    same_chart(f, svg_elements(d), cli.chart(current), "the chart as Ctrl+G opens it")
    changed = json.loads(json.dumps(current))
    changed["intervals"][0].update(on=8 * 60, off=20 * 60 + 30, length=0, pulse=False)
    changed["intervals"][1].update(on=23 * 60 + 59, off=6 * 60, length=255, pulse=True)
    page.enter(changed, current)
    want = cli.chart(changed)
    try:
        WebDriverWait(d, 5).until(lambda d: svg_elements(d) == want)
    except TimeoutException:
        same_chart(f, svg_elements(d), want, "the chart after typing")
    d.save_screenshot(os.path.join(shots, "page-day-chart.png"))
    ActionChains(d, duration=0).send_keys(Keys.ESCAPE).perform()
    f.equal(svg_elements(d), None, "Esc closes the chart")
    ActionChains(d, duration=0).context_click(page.save_button).perform()
    d.find_element(By.ID, "menu-chart").click()
    same_chart(f, svg_elements(d), want, "the menu's item opens the chart")
    d.find_element(By.ID, "chart-close").click()
    f.equal(svg_elements(d), None, "the close button closes the chart")
    d.set_window_size(size["width"], size["height"])
    return changed


def test_chart_in_the_viewport(page, f, shots):
    """On a viewport 757 px high the chart opens without making the page any larger even for a
    moment (the window does not move), lies wholly in the viewport, and carries each row's words,
    the legend, and a tip for every row."""
    d = page.d
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": 1280, "height": 757, "deviceScaleFactor": 1, "mobile": False})
    try:
        d.execute_script("""
            var view = document.documentElement;
            window.chartSizes = [];
            window.chartWatch = new ResizeObserver(function () {
              window.chartSizes.push([view.clientWidth, view.scrollWidth, view.scrollHeight]); });
            window.chartWatch.observe(view);
            window.chartBefore = [view.clientWidth, view.scrollWidth, view.scrollHeight,
                                  document.getElementById('window').getBoundingClientRect().left];""")
        ActionChains(d, duration=0).click(page.panels[0]["onHours"]).key_down(Keys.CONTROL) \
            .send_keys("g").key_up(Keys.CONTROL).perform()
        WebDriverWait(d, 5).until(lambda d: svg_elements(d) is not None)
        got = d.execute_script("""
            var view = document.documentElement, r = document.getElementById('chart')
                .getBoundingClientRect(), svg = document.querySelector('#chart svg');
            window.chartWatch.disconnect();
            var sizes = window.chartSizes.slice(1);  // the first report is the size it had
            return {before: window.chartBefore,
                    after: [view.clientWidth, view.scrollWidth, view.scrollHeight,
                            document.getElementById('window').getBoundingClientRect().left],
                    sizes: sizes, chart: [r.left, r.top, r.right, r.bottom],
                    windowBottom: document.getElementById('window').getBoundingClientRect().bottom,
                    windowLeft: document.getElementById('window').getBoundingClientRect().left,
                    view: [view.clientWidth, view.clientHeight],
                    texts: Array.from(svg.querySelectorAll('text')).map(function (t) {
                      return [t.getAttribute('class'), t.textContent]; }),
                    tips: Array.from(svg.querySelectorAll('rect.tip > title')).map(function (t) {
                      return t.textContent; })};""")
        f.equal(got["after"], got["before"], "opening the chart leaves the page's size and the window")
        f.check(all(s[:3] == got["before"][:3] for s in got["sizes"]),
                f"the page never changed size while the chart opened: {got['sizes']}")
        c, v = got["chart"], got["view"]
        f.check(c[0] >= 0 and c[1] >= 0 and c[2] <= v[0] and c[3] <= v[1],
                f"the chart {c} lies in the viewport {v}")
        f.check(c[1] >= got["windowBottom"], f"the chart {c} leaves the window's panels free "
                                             f"(their bottom at {got['windowBottom']})")
        f.equal(round(c[0]), round(got["windowLeft"]), "the chart lined up with the window's left")
        texts = got["texts"]
        f.equal([t for r, t in texts if r == "legend"], ["включено", "импульс", "выключение"],
                "the legend")
        f.equal(len([t for r, t in texts if r == "meaning"]), 8, "a meaning at the end of each row")
        f.equal(len(got["tips"]), 8, "a tip for each row")
        f.check(all(t.startswith(f"Интервал {i + 1}: ") for i, t in enumerate(got["tips"])),
                f"the tips name their rows: {got['tips']}")
        d.save_screenshot(os.path.join(shots, "page-day-chart-757.png"))
        ActionChains(d, duration=0).send_keys(Keys.ESCAPE).perform()
    finally:
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def overlapping(texts):
    """The pairs of [text, [left, top, right, bottom]] whose boxes cover each other."""
    return [(a[0], b[0]) for i, a in enumerate(texts) for b in texts[:i]
            if a[1][0] < b[1][2] - 0.5 and b[1][0] < a[1][2] - 0.5
            and a[1][1] < b[1][3] - 0.5 and b[1][1] < a[1][3] - 0.5]


def test_chart_on_a_short_viewport(page, f, shots):
    """On a laptop's 1366 x 657 viewport the chart keeps its texts apart and its legend: the panel
    is never squeezed below the chart's least height, and where the viewport is shorter still the
    chart scrolls inside the panel, the legend reached by scrolling."""
    d = page.d
    for width, height in ((1366, 657), (1366, 300), (1366, 160)):
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        try:
            d.execute_script("var c = document.getElementById('chart'); if (c.open) c.close();")
            ActionChains(d, duration=0).click(page.panels[0]["onHours"]).key_down(Keys.CONTROL) \
                .send_keys("g").key_up(Keys.CONTROL).perform()
            WebDriverWait(d, 5).until(lambda d: svg_elements(d) is not None)
            got = d.execute_script("""
                var body = document.getElementById('chart-body'), svg = body.querySelector('svg');
                var box = function (e) { var r = e.getBoundingClientRect();
                                         return [r.left, r.top, r.right, r.bottom]; };
                body.scrollTop = body.scrollHeight;
                var legend = Array.from(svg.querySelectorAll('text.legend')).map(box);
                body.scrollTop = 0;
                return {texts: Array.from(svg.querySelectorAll('text')).map(function (t) {
                          return [t.textContent, box(t)]; }),
                        least: Module.chartMinimum(12, body.clientWidth).height,
                        svg: svg.getAttribute('height') | 0, body: box(body), legend: legend,
                        scrolls: body.scrollHeight > body.clientHeight,
                        panelScrolls: body.parentElement.scrollHeight >
                                      body.parentElement.clientHeight,
                        wide: body.scrollWidth > body.clientWidth,
                        view: document.documentElement.clientHeight};""")
            what = f"at {width} x {height}"
            texts = got["texts"]
            f.equal(overlapping(texts), [], f"{what}: no text over another")
            f.equal([t for t, _ in texts if t in ("включено", "импульс", "выключение")],
                    ["включено", "импульс", "выключение"], f"{what}: the legend")
            f.check(got["svg"] >= got["least"], f"{what}: the chart {got['svg']} px tall, "
                                               f"not below {got['least']}")
            b = got["body"]
            f.check(all(r[1] >= b[1] - 0.5 and r[3] <= b[3] + 0.5 for r in got["legend"]),
                    f"{what}: the legend {got['legend']} in the panel {b}, scrolled to the end")
            f.check(not got["wide"], f"{what}: nothing to scroll sideways")
            if height < got["least"]:
                f.check(got["scrolls"], f"{what}: the chart scrolls in the panel")
            f.check(not got["panelScrolls"], f"{what}: one scroll bar, the chart's, not the panel's")
            d.save_screenshot(os.path.join(shots, f"page-day-chart-{height}.png"))
            ActionChains(d, duration=0).send_keys(Keys.ESCAPE).perform()
        finally:
            d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def network_requests(driver):
    """URLs that the page asked for since the last call, from the browser's own log."""
    urls = []
    for entry in driver.get_log("performance"):
        m = json.loads(entry["message"])["message"]
        if m["method"] == "Network.requestWillBeSent":
            urls.append(m["params"]["request"]["url"])
    return urls


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# What a phone shows: sideways scrolling, text under 16 px, tap targets under 44 x 44 px (a pulse
# box counts with its caption), and controls that reach out of the screen.
PHONE_REPORT = """
  var root = document.documentElement, width = root.clientWidth, out = {
    width: width, scroll: root.scrollWidth, small: [], tiny: [], outside: []};
  var shown = function (e) {
    var r = e.getBoundingClientRect(), s = getComputedStyle(e);
    // clipped away: for a screen reader only
    return r.width > 0 && r.height > 0 && s.visibility != 'hidden' && !e.closest('[hidden]') &&
           s.clipPath != 'inset(50%)';
  };
  var name = function (e) {
    return e.dataset.name || e.id || e.className || e.tagName;
  };
  var walk = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  while (walk.nextNode()) {
    var e = walk.currentNode.parentElement;
    if (!walk.currentNode.data.trim() || !shown(e) || e.closest('noscript')) continue;
    var px = parseFloat(getComputedStyle(e).fontSize);
    if (px < 16) out.small.push([name(e), walk.currentNode.data.trim().slice(0, 24), px]);
  }
  document.querySelectorAll('#window input, #window button, #bar button').forEach(function (e) {
    var t = e.type == 'checkbox' ? e.closest('label') : e;
    if (!shown(t)) return;
    var r = t.getBoundingClientRect();
    if (e.type == 'text' && parseFloat(getComputedStyle(e).fontSize) < 16)
      out.small.push([name(e), e.value, getComputedStyle(e).fontSize]);
    if (r.width < 44 || r.height < 44) out.tiny.push([name(t), r.width, r.height]);
    if (r.left < 0 || r.right > width) out.outside.push([name(t), r.left, r.right]);
  });
  return out;"""


def phone_layout(page, f, what, widest=400):
    """The narrow layout on a phone's screen (or a touch screen up to `widest`): readable,
    tappable, no sideways scrolling, the code text broken only after its separators, and the
    command bar on show."""
    d = page.d
    r = d.execute_script(PHONE_REPORT)
    f.check(r["width"] <= widest, f"{what}: the screen's width: {r['width']}")
    f.check(r["scroll"] <= r["width"], f"{what}: no sideways scrolling: {r['scroll']} > {r['width']}")
    f.equal(r["small"], [], f"{what}: text under 16 px")
    f.equal(r["tiny"], [], f"{what}: tap targets under 44 x 44 px")
    f.equal(r["outside"], [], f"{what}: controls outside the screen")
    lines = d.execute_script("""
        var box = document.querySelector('.code-lines');
        return [box.textContent, Array.from(box.children).filter(function (e) {
          return e.tagName == 'SPAN'; }).map(function (e) { return e.getBoundingClientRect().top; })
          .filter(function (top, i, all) { return all.indexOf(top) == i; }).length];""")
    f.equal(lines[0], page.code(), f"{what}: the code text as the entry holds it")
    f.check(lines[1] > 1, f"{what}: the code text wraps at its separators: {lines[1]} lines")
    order = d.execute_script("""
        return Array.from(document.querySelectorAll('#window > *')).filter(function (e) {
          return e.getBoundingClientRect().height > 0; }).sort(function (a, b) {
          var p = a.getBoundingClientRect(), q = b.getBoundingClientRect();
          return p.top - q.top || p.left - q.left; }).map(function (e) {
          return e.dataset.name || e.className; });""")
    f.equal([o for o in order if o.startswith("interval")], [f"interval{k}" for k in range(1, 9)],
            f"{what}: the intervals in order")
    f.equal(order[-3:], ["CodeLabel", "code-lines", "SaveButton"],
            f"{what}: the code and the save button last")
    f.equal(d.execute_script(
        "return Array.from(document.querySelectorAll('#bar button')).map(function (b) {"
        "  return b.textContent; })"),
        ["Открыть настройки из файла…", "Записать в файл прошивки…", "Суточный график…",
         "Руководство"],
        f"{what}: the command bar")


# Selects the contents of `arguments[0]` and copies them as the browser would: what the page puts
# on the clipboard, and whether it took the copy over.
COPY = """
  var node = arguments[0], r = document.createRange(), s = getSelection();
  r.selectNodeContents(node);
  s.removeAllRanges();
  s.addRange(r);
  var data = new DataTransfer();
  var e = new ClipboardEvent('copy', {clipboardData: data, bubbles: true, cancelable: true});
  node.dispatchEvent(e);
  s.removeAllRanges();
  return [data.getData('text/plain'), e.defaultPrevented];"""


def touch_layout(page, f, what, press, shots):
    """What a finger needs beyond the layout: the pictures in their shape, the code box named
    and copied as its text, the manual opened and read by touch, and the chart's rows in words
    with a tap for a row's tip. `press` taps or clicks an element."""
    d = page.d
    shapes = d.execute_script(
        "return Array.from(document.querySelectorAll('#window .picture')).filter(function (e) {"
        "  return e.getBoundingClientRect().height > 0; }).map(function (e) {"
        "  var r = e.getBoundingClientRect(); return r.width / r.height; })")
    f.check(shapes and all(abs(s - 170 / 50) < 0.03 for s in shapes),
            f"{what}: the pictures keep their 170:50 shape: {shapes}")
    f.equal(d.execute_script(
        "var c = document.querySelector('[data-name=CodeBox]'), s = getComputedStyle(c);"
        "return [s.display != 'none' && s.visibility != 'hidden' && !c.closest('[aria-hidden]'),"
        "  !!c.getAttribute('aria-label'),"
        "  document.querySelector('.code-lines').getAttribute('aria-hidden')]"),
        [True, True, "true"], f"{what}: the code box keeps its name for a screen reader")
    code = page.code()
    box = d.find_element(By.CSS_SELECTOR, ".code-lines")
    f.equal(d.execute_script(COPY, box), [code, True], f"{what}: copying the code gives its text")
    second = box.find_elements(By.TAG_NAME, "span")[1]
    f.equal(d.execute_script(COPY, second)[0], code.split("|")[1] + "|",
            f"{what}: copying a piece gives its text")

    # The manual by touch: its text at 16 px, its close button at finger size, its tables within.
    press(d.find_element(By.ID, "bar-manual"))
    f.check(d.execute_script("return document.getElementById('manual').open"),
            f"{what}: the bar's button opens the manual")
    r = d.execute_script(PHONE_REPORT)
    f.equal(r["small"], [], f"{what}: the manual's text under 16 px")
    m = d.execute_script("""
        var b = document.getElementById('manual-body'), c = document.getElementById('manual-close');
        var p = document.getElementById('manual').getBoundingClientRect(),
            right = b.getBoundingClientRect().right, cr = c.getBoundingClientRect();
        return {close: [cr.width, cr.height], panel: [p.left, p.right],
                sideways: b.scrollWidth - b.clientWidth,
                tables: Array.from(b.querySelectorAll('table')).filter(function (t) {
                  return t.getBoundingClientRect().right > right + 0.5; }).length};""")
    f.check(min(m["close"]) >= 44, f"{what}: the manual's close button: {m['close']}")
    f.check(m["panel"][0] >= 0 and m["panel"][1] <= r["width"],
            f"{what}: the manual on the screen: {m['panel']}")
    f.equal([m["sideways"], m["tables"]], [0, 0], f"{what}: the manual's tables within its panel")
    d.save_screenshot(os.path.join(shots, f"page-{what.replace(' ', '-')}-manual.png"))
    press(d.find_element(By.ID, "manual-close"))
    try:  # a frame after its contents
        WebDriverWait(d, 2).until(
            lambda d: not d.execute_script("return document.getElementById('manual').open"))
    except TimeoutException:
        f.check(False, f"{what}: its close button, tapped")

    # The chart: each row's tip in words under it, readable, and a tap on a row shows its tip.
    press(d.find_element(By.ID, "bar-chart"))
    WebDriverWait(d, 5).until(lambda d: svg_elements(d) is not None)
    rows = d.execute_script("""
        return {tips: Array.from(document.querySelectorAll('#chart rect.tip > title')).map(
                  function (t) { return t.textContent; }),
                words: Array.from(document.querySelectorAll('#chart-rows li')).map(function (li) {
                  var r = li.getBoundingClientRect(), s = getComputedStyle(li);
                  return [li.textContent, r.width > 0 && r.height > 0 && s.visibility != 'hidden',
                          parseFloat(s.fontSize)]; })};""")
    f.check(len(rows["tips"]) == 8 and all(t.startswith(f"Интервал {i + 1}: ")
                                           for i, t in enumerate(rows["tips"])),
            f"{what}: a tip for each row: {rows['tips']}")
    f.equal(rows["words"], [[t, True, 16] for t in rows["tips"]],
            f"{what}: each row's words shown under the chart")
    # The chart itself in the touch layout's type: its hours, rows and legend at 16 px, apart,
    # the legend whole, nothing to scroll sideways.
    r = d.execute_script(PHONE_REPORT)
    f.equal(r["small"], [], f"{what}: the chart's text under 16 px")
    chart = d.execute_script("""
        var body = document.getElementById('chart-body'), svg = body.querySelector('svg');
        return {texts: Array.from(svg.querySelectorAll('text')).map(function (t) {
                  var r = t.getBoundingClientRect();
                  return [t.textContent, [r.left, r.top, r.right, r.bottom]]; }),
                sideways: body.scrollWidth - body.clientWidth};""")
    f.equal(overlapping(chart["texts"]), [], f"{what}: no text of the chart over another")
    f.equal([t for t, _ in chart["texts"] if t in ("включено", "импульс", "выключение")],
            ["включено", "импульс", "выключение"], f"{what}: the chart's legend")
    f.equal(chart["sideways"], 0, f"{what}: the chart fits the panel's width")
    press(d.find_elements(By.CSS_SELECTOR, "#chart rect.tip")[2])
    f.equal(d.execute_script("var t = document.getElementById('chart-tip');"
                             "return [t.hidden, t.textContent]"), [False, rows["tips"][2]],
            f"{what}: a tap on row 3 shows its tip")
    d.save_screenshot(os.path.join(shots, f"page-{what.replace(' ', '-')}-chart.png"))
    press(d.find_element(By.ID, "chart-close"))
    f.equal(svg_elements(d), None, f"{what}: the chart's close button, tapped")


def watch_picks(d):
    """The file inputs' clicks recorded instead of opening a picker; returns the reader."""
    d.execute_script(
        "if (window.picks) { window.picks = []; return; }"  # watched already
        "window.picks = [];"
        "['open-file', 'firmware-file'].forEach(function (id) {"
        "  document.getElementById(id).addEventListener('click', function (e) {"
        "    e.preventDefault(); window.picks.push(id); }); });"
        # Chromium's in-place picker stands for the firmware input; closed at once.
        "if (window.showOpenFilePicker) window.showOpenFilePicker = function () {"
        "  window.picks.push('firmware-file');"
        "  return Promise.reject(new DOMException('closed', 'AbortError')); };")
    return lambda: d.execute_script("var p = window.picks; window.picks = []; return p")


def tap(d, el):
    """A finger on the middle of `el`, through Chromium's touch input."""
    d.execute_script("arguments[0].scrollIntoView({block: 'center'})", el)
    x, y = d.execute_script(
        "var r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2,"
        " r.top + r.height / 2]", el)
    for kind, points in (("touchStart", [{"x": x, "y": y}]), ("touchEnd", [])):
        d.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def check_phone_chromium(run):
    """Chromium's phone emulation (390 x 844, touch): the layout, taps on entries and commands,
    and typed states with the same bytes out."""
    d, f, page = run.page.d, run.f, run.page
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        page.scroll = True
        page.load()
        # A focused box would bring up the on-screen keyboard over the page unasked.
        f.check(d.execute_script("return !document.activeElement ||"
                                 " document.activeElement.tagName !== 'INPUT'"),
                "on a touch screen no box has the focus at load")
        phone_layout(page, f, "Chromium phone")
        # what the screen shows, then the whole page
        for name, height in (("page-phone.png", 844), ("page-phone-whole.png", d.execute_script(
                "return document.documentElement.scrollHeight"))):
            d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": 390, "height": height, "deviceScaleFactor": 1, "mobile": True})
            d.save_screenshot(os.path.join(run.shots, name))
        d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                          {"width": 390, "height": 844, "deviceScaleFactor": 2, "mobile": True})
        # A tap selects the entry's text: a digit typed after it replaces the text.
        entry = page.panels[0]["onHours"]
        for digit in ("8", "5"):
            tap(d, entry)
            ActionChains(d, duration=0).send_keys(digit).perform()
            f.equal(page.entry(entry), (digit, 1, 1), f"typing {digit} after a tap replaces the text")
        modes = d.execute_script(
            "var m = {}; document.querySelectorAll('#window input[inputmode]').forEach("
            "function (e) { m[e.inputMode] = (m[e.inputMode] || []).concat(e.dataset.name); });"
            "return m")
        f.equal({k: len(v) for k, v in modes.items()}, {"numeric": 42, "text": 1},
                "numeric keyboards but one")
        f.equal(modes.get("text"), ["CorrectionBox"], "the correction's keyboard has a minus")
        # The commands by taps.
        picks = watch_picks(d)
        tap(d, d.find_element(By.ID, "bar-open"))
        tap(d, d.find_element(By.ID, "bar-write"))
        f.equal(picks(), ["open-file", "firmware-file"], "the bar's open and write, tapped")
        tap(d, d.find_element(By.ID, "bar-chart"))
        f.check(svg_elements(d) is not None, "the bar's chart, tapped, opens the chart")
        box = d.execute_script("var r = document.getElementById('chart').getBoundingClientRect();"
                               "return [r.left, r.right, r.top]")
        f.check(box[0] >= 0 and box[1] <= 390 and 0 <= box[2] < 844,
                f"the chart opens on the screen: {box}")
        tap(d, d.find_element(By.ID, "chart-close"))
        f.equal(svg_elements(d), None, "the chart's close button, tapped")
        current = start_settings()
        current["intervals"][0]["on"] = 5 * 60
        test_random_states(page, run.cli, f, 12, run.seed + 1, current)
    finally:
        page.scroll = False
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        page.load()


# Phones upright, a tablet upright and a phone sideways (each 700 px or wider a touch screen that
# the window scaled down would leave too small).
TOUCH_SCREENS = [(360, 800), (390, 844), (768, 1024), (844, 390)]


def check_touch_screens(run):
    """Chromium's touch emulation at each size: the cards, not the window scaled down, at finger
    size; the manual, the chart's rows, the copy and the pictures as a finger needs them."""
    d, f, page = run.page.d, run.f, run.page
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
    try:
        page.scroll = True
        for width, height in TOUCH_SCREENS:
            what = f"touch {width}x{height}"
            d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": True})
            page.load()
            f.equal(d.execute_script("return getComputedStyle(document.getElementById('window'))"
                                     ".transform"), "none", f"{what}: the window is not scaled")
            phone_layout(page, f, what, widest=width)
            d.save_screenshot(os.path.join(run.shots, f"page-{what.replace(' ', '-')}.png"))
            touch_layout(page, f, what, lambda el: tap(d, el), run.shots)
    finally:
        page.scroll = False
        d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": False})
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        page.load()


def check_phone_frame(run):
    """The page in frames as wide as phones, for engines whose windows are wider than a phone."""
    size = run.page.d.get_window_size()
    try:
        for width, height in ((360, 800), (390, 844)):
            phone_frame(run, width, height, typed=width == 390)
    finally:
        run.page.d.switch_to.default_content()
        run.page.d.set_window_size(size["width"], size["height"])
        run.page.load()


def phone_frame(run, width, height, typed):
    frame = os.path.join(run.work, f"phone-{width}.html")
    with open(frame, "w") as out:
        out.write('<!doctype html><meta charset="utf-8"><body style="margin:0">'
                  f'<iframe src="{run.page.url}" style="border:0;width:{width}px;'
                  f'height:{height}px"></iframe>')
    phone = Page(run.page.d, run.page.url, run.page.downloads, run.page.capture,
                 "file://" + frame)
    d, f, what = phone.d, run.f, f"{run.engine} at {width} px"
    d.set_window_size(run.page.d.get_window_size()["width"], height + 156)  # the whole frame
    phone.load()
    phone_layout(phone, f, what)

    def press(el):
        d.execute_script("arguments[0].scrollIntoView({block: 'center'})", el)
        if el.tag_name == "rect":  # not a control: the click a tap gives
            d.execute_script("arguments[0].dispatchEvent(new MouseEvent('click',"
                             " {bubbles: true}))", el)
        else:
            el.click()
    touch_layout(phone, f, what, press, run.shots)
    if not typed:
        return
    picks = watch_picks(d)
    for button in ("bar-open", "bar-write"):
        d.execute_script("arguments[0].scrollIntoView()", d.find_element(By.ID, button))
        d.find_element(By.ID, button).click()
    f.equal(picks(), ["open-file", "firmware-file"], "the bar's open and write")
    test_random_states(phone, run.cli, f, 5, run.seed + 2, start_settings())
    d.switch_to.default_content()
    d.save_screenshot(os.path.join(run.shots, f"page-{run.engine}-phone.png"))


def check_layout_switch(run):
    """The phone's code pieces follow keys typed in either layout, the wide one included, where
    they are hidden: switched to the phone's width they show the entry's text."""
    d, f, page = run.page.d, run.f, run.page
    lines = "return document.querySelector('.code-lines').textContent"
    narrow = {"width": 390, "height": 844, "deviceScaleFactor": 1, "mobile": True}
    try:
        for step, (width, digit) in enumerate([(None, "7"), (narrow, "3"), (None, "9"),
                                               (narrow, None)]):
            if width:
                d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", width)
            else:
                d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
            page.scroll = width is not None
            if digit:
                page.type_over(ActionChains(d, duration=0), page.panels[1]["onHours"],
                               digit).perform()
                f.equal(page.entry(page.panels[1]["onHours"])[0], digit, f"step {step}: typed")
            if width:
                try:
                    WebDriverWait(d, 5).until(lambda d: d.execute_script(lines) == page.code())
                except TimeoutException:
                    pass
                f.equal(d.execute_script(lines), page.code(), f"step {step}: the code's pieces")
    finally:
        page.scroll = False
        d.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        page.load()


def check_wide(run):
    """Wider than a phone the window keeps its own layout: at its size as drawn, and scaled down
    as a whole on a screen narrower than it."""
    d, f = run.page.d, run.f
    size = d.get_window_size()
    rects = lambda: d.execute_script(
        "return ['#window', '[data-name=interval1]', '[data-name=CodeBox]'].map(function (q) {"
        "  var r = document.querySelector(q).getBoundingClientRect();"
        "  return [r.left, r.top, r.width, r.height]; })"
        ".concat([[document.documentElement.scrollWidth, document.documentElement.clientWidth,"
        "  getComputedStyle(document.getElementById('bar')).display, 0]])")
    r = rects()
    f.equal([r[0][2:], r[1][2:], r[2][2:]], [[985, 460], [110, 295], [950, 25]],
            "the window and its controls at their own sizes")
    f.equal(r[3][2], "none", "no command bar beside a keyboard and mouse")
    d.set_window_size(800, size["height"])
    WebDriverWait(d, 5).until(lambda d: rects()[0][2] < 985)
    r = rects()
    scale = r[0][2] / 985
    f.check(0.7 < scale < 0.85 and abs(r[0][3] - 460 * scale) < 1 and
            abs(r[1][2] - 110 * scale) < 1, f"800 px: the window scaled as a whole: {r}")
    f.check(r[3][0] <= r[3][1], f"800 px: no sideways scrolling: {r}")
    d.set_window_size(size["width"], size["height"])
    # Disabled entries grey, as in the windows: interval 1's switch-off time under a ticked box.
    colours = d.execute_script("""
        var p = document.querySelector('[data-name=interval1]'), box = p.querySelector('input[type=checkbox]');
        var bg = function () {
          return getComputedStyle(p.querySelector('[data-name=offHours]')).backgroundColor; };
        var before = bg(); box.click(); var after = bg(); box.click();
        return [before, after, p.querySelector('[data-name=offHours]').disabled];""")
    f.equal(colours, ["rgb(255, 255, 255)", "rgb(240, 240, 240)", False],
            "a disabled entry greys, an enabled one is white")


def check_binding(run):
    """The page takes the core's values by name: web/page.js and page.css copy no window size and
    compare no kind, colour, alignment or syntax with a number, and the window stands at the size
    the core gives. (The build checks that every name page.js uses is one the core gives.)"""
    d, f = run.page.d, run.f
    web = os.path.join(run.root, "web")
    for name in ["page.js", "page.css"]:
        with open(os.path.join(web, name), encoding="utf-8") as src:
            text = src.read()
        f.equal(re.findall(r"\b(?:985|460)\b", text), [], f"{name} copies no window size")
        numbered = [r"\b(?:kind|colour|align|syntax)\s*[!=]==?\s*\d",  # colour === 1
                    r"\[\s*(?:\w+\.)?(?:kind|colour|align|syntax)\s*\]",  # [...][align]
                    r"\b(?:KIND|COLOUR|SYNTAX)\s*=\s*\{[^}]*\d"]          # a table of numbers
        f.equal([m for r in numbered for m in re.findall(r, text)], [],
                f"{name} takes no kind, colour, alignment or syntax by its number")
    got = d.execute_script("""
        var b = TCPage.binding(), r = document.getElementById('window').getBoundingClientRect();
        return [b.window.width, b.window.height, r.width, r.height];""")
    f.equal(got[2:], got[:2], "the window at the core's size")


def check_site(run):
    """site/ on a static server: its three files, a manifest that makes it installable, and a
    service worker that opens it again with the server gone."""
    d, f = run.page.d, run.f
    server = serve(os.path.join(run.root, "build-web", "site"))
    try:
        network_requests(d)
        base = f"http://127.0.0.1:{server.server_address[1]}/"
        site = Page(d, base, run.page.downloads)
        site.load()
        got = sorted(u for u in network_requests(d) if u.startswith("http"))
        f.check({base, base + "timercalc.js", base + "timercalc.wasm"} <= set(got),
                f"site/ loads its three files: {got}")
        extra = set(got) - {base + n for n in (
            "", "timercalc.js", "timercalc.wasm", "sw.js", "manifest.webmanifest",
            "icon-192.png", "icon-512.png", "icon.svg")}
        f.equal(sorted(extra), [], "site/ asks for nothing but its own files")
        manifest = d.execute_cdp_cmd("Page.getAppManifest", {})
        f.equal(manifest.get("errors"), [], "the manifest reads without errors")
        data = json.loads(manifest.get("data") or "{}")
        f.equal([data.get("display"), data.get("short_name"), data.get("lang")],
                ["standalone", "Таймер", "ru"], "the manifest")
        WebDriverWait(d, 20).until(lambda d: d.execute_script(
            "return !!navigator.serviceWorker.controller") or d.refresh() or False)
        f.equal(d.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors"),
                [], "Chromium finds the page installable")
        icon = d.execute_async_script(
            "var done = arguments[0]; fetch('icon-512.png').then(function (r) {"
            "  return r.arrayBuffer(); }).then(function (b) {"
            "  var v = new DataView(b); done([b.byteLength, v.getUint32(16), v.getUint32(20)]); })")
        f.check(icon[0] > 100 and icon[1:] == [512, 512], f"icon-512.png is 512 x 512: {icon}")
        # No network: the same page from the worker's cache, and typing works.
        server.shutdown()
        server.server_close()
        server = None
        site.load()
        f.check(site.code() == run.cli.code(start_settings()), "site/ opens offline")
        current = start_settings()
        current["intervals"][3]["on"] = 61
        site.enter(current, start_settings())
        f.equal(site.code(), run.cli.code(current), "offline: typing gives the same code")
        site.load("?ih")
        f.equal(site.message(), ["Info", "Сделано на C++."], "offline: ?ih")
    finally:
        if server:
            server.shutdown()
            server.server_close()


def check_load(run):
    """Opened from disk, with no server; nothing is asked for after the page itself."""
    d, f = run.page.d, run.f
    run.page.load()
    if run.engine == "chromium":
        loaded = network_requests(d)
        f.check(all(u.startswith("file://") and u.endswith("timercalc.html") for u in loaded),
                f"the page loads nothing but itself: {loaded}")
    f.equal(d.title, "Калькулятор для суточного циклического таймера на 8 интервалов",
            "the window's title")
    f.check(d.execute_script(
        "return document.getElementById('icon').href.startsWith('data:image/png;base64,')"),
        "the window's icon is the page's icon")
    d.find_element(By.ID, "window").screenshot(
        os.path.join(run.shots, "page.png" if run.engine == "chromium" else f"page-{run.engine}.png"))


def check_first_key(run):
    """At load the focus is in the first box with its "0" selected, as Tab leaves a box: the
    first key typed is its value, not a digit before the "0"."""
    d, f, page = run.page.d, run.f, run.page
    page.load()
    entry = page.panels[0]["onHours"]
    f.check(d.execute_script("return document.activeElement === arguments[0]", entry),
            "at load the focus is in interval 1's switch-on hours")
    ActionChains(d, duration=0).send_keys("8").perform()
    f.equal(page.entry(entry), ("8", 1, 1), "the first key typed after load is the box's value")
    f.equal(page.code()[:4], "01E0", "the code has 8:00 after the first key")
    page.load()


def check_without_scripts(run):
    """The window's markup stands in the page itself, shown before any script has run; with
    scripts off it stays, inert, and a line says that the calculator needs them."""
    d, f = run.page.d, run.f
    d.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": True})
    try:
        d.get(run.page.url)
        text = d.find_element(By.TAG_NAME, "body").text
        f.check("Калькулятору нужен JavaScript" in text,
                "with scripts off the page says that it needs them")
        for caption in ["Интервал 1", "Интервал 8", "Включить в", "Время при сбросе",
                        "Коррекция хода", "Код EEPROM", "Сохранить HEX код для файла прошивки"]:
            f.check(caption in text, f"the window's {caption!r} shows before the script")
        r = d.execute_script("var w = document.getElementById('window');"
                             "var r = w.getBoundingClientRect();"
                             "return [r.width, r.height, w.inert, w.querySelectorAll('input').length]")
        f.equal(r, [985, 460, True, 44 + 8], "the window's frame and entries, inert until ready")
        d.find_element(By.TAG_NAME, "body").screenshot(os.path.join(run.shots, "page-no-script.png"))
    finally:
        d.execute_cdp_cmd("Emulation.setScriptExecutionDisabled", {"value": False})
    run.page.load()


def check_quiet(run):
    d, f = run.page.d, run.f
    after = [u for u in network_requests(d) if not u.startswith(("blob:", "data:")) and
             u.split("?")[0] != run.page.url]
    f.equal(after, [], "no request but the page's own loads (downloads are blob: URLs)")
    console = [e for e in d.get_log("browser") if e["level"] == "SEVERE"]
    f.equal(console, [], "no errors in the console")


def check_info(run):
    """"?ih": the information box alone; "?IH" starts the page normally."""
    d, f, page = run.page.d, run.f, run.page
    page.load("?ih")
    m = page.message()
    f.equal(m, ["Info", "Сделано на C++."], "?ih shows the information box")
    f.check(d.execute_script(
        "return document.getElementById('window').children.length == 0 &&"
        " document.getElementById('page').hidden"), "?ih shows no window")
    page.load("?IH")
    f.check(page.no_message(), "?IH starts the page normally")
    page.load()


class Run:
    """One engine's run: its page and what the checks carry from one to the next."""

    def __init__(self, engine, page, cli, f, root, work, states, seed):
        self.engine, self.page, self.cli, self.f = engine, page, cli, f
        self.root, self.work, self.states, self.seed = root, work, states, seed
        self.html = os.path.join(root, "build-web", "timercalc.html")
        self.shots = os.path.join(root, "build-web", "screenshots")
        self.s = start_settings()  # the entries as the last check left them


ALL = ("chromium", "webkit", "firefox")
# (name, engines, check): run in this order, each engine those that name it.
CHECKS = [
    ("load from file://", ALL, check_load),
    ("the first key after load", ALL, check_first_key),
    ("without scripts", ("chromium",), check_without_scripts),
    ("wide layout", ALL, check_wide),
    ("the core's values by name", ("chromium",), check_binding),
    ("phone (Chromium's emulation)", ("chromium",), check_phone_chromium),
    ("touch screens (Chromium's emulation)", ("chromium",), check_touch_screens),
    ("phone layout after typing in the wide one", ("chromium",), check_layout_switch),
    ("phone (frames 360 and 390 px wide)", ("webkit",), check_phone_frame),
    ("typing tables", ("chromium",), lambda r: setattr(r, "s", test_typing(r.page, r.cli, r.f))),
    ("commands", ("chromium",), lambda r: test_commands(r.page, r.f)),
    ("manual", ("chromium",), lambda r: test_manual(r.page, r.f)),
    ("the menu keys", ALL, lambda r: test_menu_keys(r.page, r.f)),
    ("the table of command keys", ALL, lambda r: test_command_keys(r.page, r.f, r.root)),
    ("day chart", ALL, lambda r: setattr(r, "s", test_chart(r.page, r.cli, r.f, r.s, r.shots))),
    ("day chart in a 757 px viewport", ("chromium",),
     lambda r: test_chart_in_the_viewport(r.page, r.f, r.shots)),
    ("day chart on short viewports", ("chromium",),
     lambda r: test_chart_on_a_short_viewport(r.page, r.f, r.shots)),
    ("files", ALL, lambda r: setattr(r, "s", test_files(
        r.page, r.cli, r.f, os.path.join(r.root, "tests", "data"), r.work))),
    ("random states", ALL, lambda r: setattr(r, "s", test_random_states(
        r.page, r.cli, r.f, r.states, r.seed, r.s))),
    ("no requests, no errors", ("chromium",), check_quiet),
    ("accessibility", ("chromium",), lambda r: test_accessibility(r.page, r.cli, r.f, r.shots)),
    ("?ih", ALL, check_info),
    ("site/ served, installed, offline", ("chromium",), check_site),
]


def chromium(downloads):
    options = webdriver.ChromeOptions()
    # A file:// page's private file system, which stands in for the files the pickers would give,
    # is refused without --allow-file-access-from-files.
    for arg in ["--headless=new", "--no-sandbox", "--window-size=1100,700", "--disable-gpu",
                "--no-first-run", "--disable-extensions", "--lang=ru",
                "--allow-file-access-from-files"]:
        options.add_argument(arg)
    options.add_experimental_option("prefs", {
        "download.default_directory": downloads, "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": downloads})
    return driver, driver.quit


def webkit(downloads):
    """WebKitGTK's MiniBrowser under automation, on a display of its own (Xvfb)."""
    from selenium.webdriver.webkitgtk.options import Options
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    display = xvfb.stdout.readline().decode().strip()
    old = os.environ.get("DISPLAY")
    os.environ["DISPLAY"] = ":" + display
    try:
        options = Options()
        # libwebkit2gtk's own browser, wherever the architecture puts it
        browsers = sorted(glob.glob("/usr/lib/*/webkit2gtk-4.*/MiniBrowser"))
        if not browsers:
            raise RuntimeError("no MiniBrowser: install webkit2gtk-driver (scripts/deps-web.sh)")
        options.binary_location = browsers[-1]
        options.add_argument("--automation")
        # the MiniBrowser's GTK warnings go to a log beside the downloads, not into the report
        driver = webdriver.WebKitGTK(
            executable_path="/usr/bin/WebKitWebDriver", options=options,
            service_log_path=os.path.join(os.path.dirname(downloads), "webkit.log"))
    except Exception:
        xvfb.terminate()
        raise
    finally:
        if old is None:
            os.environ.pop("DISPLAY", None)
        else:
            os.environ["DISPLAY"] = old
    driver.set_window_size(1100, 700)

    def quit():
        try:
            driver.quit()
        finally:
            xvfb.terminate()
            xvfb.wait()
    return driver, quit


def firefox(downloads):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from marionette import FirefoxDriver
    owner = FirefoxDriver({"intl.accept_languages": "ru"})
    url = owner.__enter__()
    try:
        driver = webdriver.Remote(url, options=webdriver.FirefoxOptions())
        driver._is_remote = False  # the browser reads the test's files itself
        driver.set_window_size(1100, 700)
    except Exception:
        owner.__exit__(None, None, None)
        raise
    return driver, lambda: owner.__exit__(None, None, None)


ENGINES = {"chromium": chromium, "webkit": webkit, "firefox": firefox}


def run_engine(engine, a, root, cli, f):
    work = tempfile.mkdtemp(prefix=f"timercalc-web-{engine}.")
    downloads = os.path.join(work, "downloads")
    os.mkdir(downloads)
    steps = []
    try:
        driver, quit = ENGINES[engine](downloads)
    except Exception:
        f.check(False, f"{engine}: the browser did not start: {traceback.format_exc()}")
        return
    try:
        html = os.path.join(root, "build-web", "timercalc.html")
        page = Page(driver, "file://" + html, downloads, capture=engine != "chromium")
        run = Run(engine, page, cli, f, root, work,
                  a.states if engine == "chromium" else a.engine_states, a.seed)
        os.makedirs(run.shots, exist_ok=True)
        for name, engines, check in CHECKS:
            # the load opens the page that the others use
            wanted = not a.checks or check is check_load or any(c in name for c in a.checks)
            if engine not in engines or not wanted:
                continue
            t = time.time()
            try:
                check(run)
            except Exception:
                f.check(False, f"{engine}: {name}: {traceback.format_exc()}")
            steps.append(f"{name} {time.time() - t:.1f} s")
            print(f"== {engine}: {steps[-1]}", flush=True)
        print(f"{engine}: " + "; ".join(steps), flush=True)
    finally:
        quit()
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("root")
    ap.add_argument("--engines", default=",".join(ALL))
    ap.add_argument("--states", type=int, default=200)
    ap.add_argument("--engine-states", type=int, default=40)
    ap.add_argument("--seed", type=int, default=int(os.environ.get("TIMERCALC_WEB_SEED", "17")))
    # while working on one thing: only the checks whose names hold one of these words
    ap.add_argument("--checks", type=lambda v: [c for c in v.split(",") if c], default=[])
    a = ap.parse_args()
    root = os.path.abspath(a.root)
    cli_work = tempfile.mkdtemp(prefix="timercalc-web-cli.")
    cli = Cli(os.path.join(root, "build", "bin", "timercalc-cli"), cli_work)
    f = Failures()
    try:
        for engine in a.engines.split(","):
            if engine not in ENGINES:
                print(f"unknown engine {engine}; known: {', '.join(ALL)}", file=sys.stderr)
                return 2
            run_engine(engine, a, root, cli, f)
    finally:
        shutil.rmtree(cli_work, ignore_errors=True)
    if f.failed:
        print(f"{len(f.failed)} checks failed", file=sys.stderr)
        return 1
    print("Web tests passed.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
