#!/usr/bin/env python3
"""The real window read from outside, as a screen reader reads it: through the desktop's
accessibility bus (AT-SPI) on a virtual display.

  window_test.py WINDOW CLI

WINDOW is the timercalc program, CLI timercalc-cli (whose `controls` command gives the table of
names and Tab places). Exits 0 when every check holds, 1 on a failure, 77 (skipped) where the
display or the accessibility bus cannot start.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIP = 77


def skip(why):
    print("SKIPPED:", why, flush=True)
    sys.exit(SKIP)


def in_session():
    """Runs this script again inside its own session bus, with a display and the accessibility
    bus, so that nothing of the machine's desktop is touched."""
    for tool in ("dbus-run-session", "Xvfb", "xdotool"):
        if not shutil.which(tool):
            skip(f"{tool} is not installed")
    launcher = "/usr/libexec/at-spi-bus-launcher"
    if not os.access(launcher, os.X_OK):
        skip("at-spi-bus-launcher is not installed (at-spi2-core)")
    work = tempfile.mkdtemp(prefix="timercalc-atspi.")
    display_file = os.path.join(work, "display")
    with open(display_file, "w") as fd:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(fd.fileno()), "-screen", "0",
                                 "1280x1024x24", "-nolisten", "tcp"], pass_fds=[fd.fileno()],
                                stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            if os.path.getsize(display_file) > 0:
                break
            time.sleep(0.1)
        else:
            skip("the virtual display did not start")
        env = dict(os.environ, DISPLAY=":" + open(display_file).read().strip(),
                   XDG_RUNTIME_DIR=work, TIMERCALC_ATSPI_SESSION="1")
        return subprocess.call(["dbus-run-session", "--", sys.executable] + sys.argv, env=env)
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


class Checks:
    def __init__(self):
        self.failed = 0

    def equal(self, got, want, what):
        if got != want:
            self.failed += 1
            print(f"FAILED: {what}: got {got!r}, want {want!r}", flush=True)


def table(cli):
    rows = []
    for line in subprocess.run([cli, "controls"], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        focus, key, name, description = line.split("\t")
        rows.append((None if focus == "-" else int(focus), key, name, description))
    return rows


def main():
    window, cli = sys.argv[1], sys.argv[2]
    rows = table(cli)
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    app = None
    try:
        try:
            import pyatspi
        except ImportError:
            skip("python3-pyatspi is not installed")
        env = dict(os.environ, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                   QT_ACCESSIBILITY="1", LANG="C.UTF-8")
        app = subprocess.Popen([window], env=env)
        root = None
        for _ in range(100):
            time.sleep(0.2)
            try:
                desktop = pyatspi.Registry.getDesktop(0)
                root = next((a for a in desktop if a is not None and a.name == "timercalc"), None)
            except Exception:  # the bus is still coming up
                root = None
            if root is not None and count(root) > 100:
                break
        if root is None:
            skip("the window never appeared on the accessibility bus")
        return check(pyatspi, root, rows)
    finally:
        if app:
            app.terminate()
            app.wait()
        bus.terminate()
        bus.wait()


def count(node):
    return 1 + sum(count(c) for c in node if c is not None)


def walk(node):
    yield node
    for c in node:
        if c is not None:
            yield from walk(c)


def check(pyatspi, root, rows):
    c = Checks()
    inputs = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY, pyatspi.ROLE_CHECK_BOX}
    stops = [r for r in rows if r[0] is not None and r[1] != "SaveButton"]
    found = [n for n in walk(root) if n.getRole() in inputs]
    names = [n.name for n in found]
    c.equal(len(found), 52, "text boxes and pulse boxes")
    c.equal(sorted(names), sorted(r[2] for r in stops), "their names")
    c.equal(len(set(names)), len(names), "distinct names")
    about = {r[2]: r[3] for r in stops}
    for n in found:
        c.equal(n.description, about.get(n.name), f"description of {n.name}")
    groups = sorted(n.name for n in walk(root) if n.getRole() in (pyatspi.ROLE_PANEL,
                                                                    pyatspi.ROLE_GROUPING)
                    and n.name)
    c.equal(groups, sorted(r[2] for r in rows if r[1].startswith("interval") and "/" not in r[1]
                           or r[1] in ("ResetFrame", "CorrectionFrame")), "groups")

    # The captions are left out: the entries' names and descriptions say their words.
    c.equal([n.name or n.queryText().getText(0, -1) for n in walk(root)
             if n.getRole() == pyatspi.ROLE_LABEL and n.getState().contains(pyatspi.STATE_SHOWING)],
            [], "captions read on their own")

    # Read in order, the window's panels come as Tab reaches them, the status last.
    top = [n.name for n in root[0] if n is not None and n.name] if root.childCount else []
    want_top = [r[2] for r in rows if r[0] is None and "/" not in r[1]]
    c.equal([n for n in top if n in want_top], want_top, "the panels in the window's order")

    by_name = {n.name: n for n in found}

    def picture(panel):
        for n in walk(root):
            states = n.getState()
            if (n.getRole() == pyatspi.ROLE_IMAGE and n.name.startswith(f"Интервал {panel}:")
                    and states.contains(pyatspi.STATE_SHOWING)):
                return n.name
        return None

    def focused():
        for n in walk(root):
            if n.getState().contains(pyatspi.STATE_FOCUSED):
                return n.name
        return None

    c.equal(picture(3), "Интервал 3: отключение в 00:00", "panel 3's picture at start")

    # There is no window manager to give the window the keyboard.
    x_window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--class",
                               "timercalc"], capture_output=True, text=True).stdout.split()
    if x_window:
        subprocess.run(["xdotool", "windowfocus", "--sync", x_window[0]], check=False)
    for _ in range(30):
        if focused():
            break
        time.sleep(0.1)
    c.equal(focused(), "Интервал 1, включить в, часов", "the focus at start")

    # Typed as a user types, into the box a screen reader's user moved to.
    by_name["Интервал 3, включить в, часов"].queryComponent().grabFocus()
    time.sleep(0.3)
    subprocess.run(["xdotool", "key", "--delay", "50", "ctrl+a", "7", "Tab"], check=True)
    want = "Интервал 3: отключение в 00:00, включение в 07:00"
    for _ in range(30):
        if picture(3) == want:
            break
        time.sleep(0.1)
    c.equal(picture(3), want, "panel 3's picture after typing")
    # The new mode is also said, by the window's status: a notification, shown afresh each time.
    statuses = [n for n in walk(root) if n.getRole() == pyatspi.ROLE_NOTIFICATION]
    c.equal([n.name for n in statuses], [want], "the status after typing")
    c.equal(bool(statuses) and statuses[0].getState().contains(pyatspi.STATE_SHOWING), True,
            "the status shows")
    c.equal(focused(), "Интервал 3, включить в, минут", "the focus after Tab")
    print(f"{len(found)} inputs and {len(groups)} groups read, {c.failed} failed", flush=True)
    return 1 if c.failed else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    sys.exit(main() if os.environ.get("TIMERCALC_ATSPI_SESSION") else in_session())
