#!/usr/bin/env python3
"""The page's speed and size, side by side in one run (it measures; it asserts nothing):
  - load of timercalc.html until the panels are drawn (first contentful paint: the window's
    markup, which stands in the page), against a plain HTML page with the same controls and no
    WebAssembly; and until the WebAssembly has started and the entries answer;
  - one keystroke to the updated code text: in process (the page's handler, the WebAssembly and
    the views) against the native build's BM_KeystrokeToHexLines; and from real key events,
    each timed from its own keydown: to the code text, to the next frame's start (one
    requestAnimationFrame), and to the frame on the screen, as Chromium's trace times the key
    (its EventTiming record: from the key's time stamp to the frame's presentation);
  - the size of timercalc.html and the page's memory (JavaScript heap and WebAssembly memory);
  - a phone: Chromium's CPU slowed 4 times, a 390 x 844 touch screen: the load until the panels
    are drawn and until ready, and a key event to the code text and to the screen.

  web_bench.py ROOT [--runs N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait


def driver(trace=False):
    """Headless Chromium; with `trace`, its performance log carries the trace's timeline events
    (EventTiming among them), which cost the page a little time of their own."""
    o = webdriver.ChromeOptions()
    for a in ["--headless=new", "--no-sandbox", "--window-size=1100,700",
              "--enable-precise-memory-info"]:
        o.add_argument(a)
    if trace:
        o.set_capability("goog:loggingPrefs", {"performance": "ALL"})
        o.add_experimental_option("perfLoggingPrefs", {
            "enableNetwork": False, "enablePage": False, "traceCategories": "devtools.timeline"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=o)


def emulate_phone(d):
    d.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": 4})
    d.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                      {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True})
    d.execute_cdp_cmd("Emulation.setTouchEmulationEnabled", {"enabled": True})


def first_paint(d, url, ready=False):
    """Milliseconds to the first contentful paint; with `ready`, also to the page's mark of the
    WebAssembly having started (None for a page without one)."""
    d.get(url)
    paint = WebDriverWait(d, 60).until(lambda d: d.execute_script(
        "var p = performance.getEntriesByName('first-contentful-paint');"
        "return p.length ? p[0].startTime : null"))
    if not ready:
        return paint
    return paint, WebDriverWait(d, 60).until(lambda d: d.execute_script(
        "var p = performance.getEntriesByName('timercalc-ready');"
        "return p.length ? p[0].startTime : null"))


def phone(html, runs):
    """The page on a slow phone: load to the panels and load to ready (untraced)."""
    d = driver()
    try:
        emulate_phone(d)
        loads = [first_paint(d, "file://" + html, ready=True) for _ in range(runs)]
    finally:
        d.quit()
    return statistics.median(x[0] for x in loads), statistics.median(x[1] for x in loads)


def plain_page(d, html, folder):
    """The same controls as the live page, written out as plain HTML with the page's styles."""
    d.get("file://" + html)
    WebDriverWait(d, 20).until(lambda d: d.execute_script(
        "return document.querySelector('#window[data-ready]') != null"))
    body = d.execute_script(
        "document.querySelectorAll('#window input').forEach(function (e) {"
        "  e.setAttribute('value', e.value); if (e.checked) e.setAttribute('checked', '');"
        "  if (e.disabled) e.setAttribute('disabled', ''); });"
        "return document.getElementById('page').outerHTML.replace(' hidden', '')")
    style = d.execute_script("return document.querySelector('style').textContent")
    path = os.path.join(folder, "plain.html")
    with open(path, "w", encoding="utf-8") as f:
        f.write("<!doctype html><html lang=ru><head><meta charset=utf-8><title>plain</title>"
                f"<link rel=icon href='data:,'><style>{style}</style></head><body>{body}</body></html>")
    return path


def native_keystroke(root, work):
    """Microseconds of the native build's keystroke, in wall time (as the page's is) and CPU, and
    the plain encoder's in the same run."""
    out = os.path.join(work, "native.json")
    subprocess.run([os.path.join(root, "build", "bin", "timercalc_bench"),
                    "--benchmark_filter=^BM_(KeystrokeToHexLines|PlainEncoder)$",
                    "--benchmark_min_time=0.5",
                    f"--benchmark_out={out}", "--benchmark_out_format=json"],
                   capture_output=True, check=True)
    with open(out) as f:
        runs = {b["name"]: b for b in json.load(f)["benchmarks"]}

    def us(b, key):
        return b[key] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
    key, plain = runs["BM_KeystrokeToHexLines"], runs["BM_PlainEncoder"]
    return us(key, "real_time"), us(key, "cpu_time"), us(plain, "real_time")


def page_keystroke(d, count):
    """Mean microseconds of one edit through the page's input handler: the same minutes of
    interval 4, 0 to 59, as the native benchmark types them."""
    return d.execute_script("""
        var e = document.querySelector('[data-name=interval4] [data-name=onMinutes]');
        var n = arguments[0], t0 = performance.now();
        for (var i = 0; i < n; i++) {
          e.value = String(i % 60);
          e.setSelectionRange(e.value.length, e.value.length);
          e.dispatchEvent(new InputEvent('input', {inputType: 'insertText'}));
        }
        return (performance.now() - t0) * 1000 / n;""", count)


def key_event_latency(html, count, on_phone=False):
    """Real key events typed into interval 4's hours, in a traced session of their own: for each
    key, milliseconds from its keydown's time stamp to the code text it changed, to the start of
    the next frame and of the one after (one and two requestAnimationFrame), and to the frame on
    the screen (the trace's EventTiming duration of the same keydown, None when the trace has no
    record of it); and whether the key changed the code text. Each key's times hang on its own
    record, so a later key can overwrite none of them."""
    d = driver(trace=True)
    try:
        if on_phone:
            emulate_phone(d)
        d.get("file://" + html)
        WebDriverWait(d, 60).until(lambda d: d.execute_script(
            "var c = document.querySelector('[data-name=CodeBox]');"
            "return document.getElementById('window').dataset.ready && c.value.length == 153"))
        d.execute_script("""
            window.keys = [];
            var e = document.querySelector('[data-name=interval4] [data-name=onHours]');
            var code = document.querySelector('[data-name=CodeBox]');
            document.addEventListener('keydown', function (k) {
              if (/^[0-9]$/.test(k.key))
                keys.push({down: k.timeStamp, before: code.value});
            }, true);
            // after the page's own listener: the code text is the new one
            e.addEventListener('input', function () {
              var key = keys[keys.length - 1];  // its keydown came first, in the same task
              if (!key || 'text' in key) return;
              key.text = performance.now();
              key.changed = code.value != key.before;
              requestAnimationFrame(function () {
                key.frame = performance.now();
                requestAnimationFrame(function () { key.second = performance.now(); });
              });
            });
            e.scrollIntoView({block: 'center'});""")
        e = d.find_element(By.CSS_SELECTOR, "[data-name=interval4] [data-name=onHours]")
        ActionChains(d, duration=0).click(e).perform()
        # one key at a time, as a person types, each well after the last one's frame
        for i in range(count):
            ActionChains(d, duration=0).key_down(Keys.CONTROL).send_keys("a").key_up(Keys.CONTROL) \
                .send_keys(str(1 + i % 9)).perform()
            time.sleep(0.1)
        WebDriverWait(d, 10).until(lambda d: d.execute_script(
            "return keys.length >= arguments[0] && keys.every(function (k) {"
            "  return 'second' in k; })", count))
        keys = d.execute_script("return keys")
        # Once: Chromedriver ends the trace when it hands it over. This session has typed no key
        # before, so every keydown in it is one of these.
        presented = []  # (the keydown's time stamp, its duration to the screen)
        for entry in d.get_log("performance"):
            m = json.loads(entry["message"])["message"]
            if m["method"] != "Tracing.dataCollected" or m["params"].get("name") != "EventTiming":
                continue
            data = m["params"].get("args", {}).get("data", {})
            if m["params"]["ph"] == "b" and data.get("type") == "keydown":
                presented.append((data["timeStamp"], data["duration"]))
    finally:
        d.quit()

    def on_screen(down):
        # the page's time stamps are coarsened to 0.1 ms; the trace's are not
        near = [p for t, p in presented if abs(t - down) < 0.15]
        return near[0] if len(near) == 1 else None
    return [(k["text"] - k["down"], k["frame"] - k["down"], k["second"] - k["down"],
             on_screen(k["down"]), k["changed"]) for k in keys]


def summary(lat):
    """Medians of a run of key_event_latency, the worst to the screen, how many the trace had."""
    shown = [x[3] for x in lat if x[3] is not None]
    return {"text": statistics.median(x[0] for x in lat),
            "frame": statistics.median(x[1] for x in lat),
            "second": statistics.median(x[2] for x in lat),
            "screen": statistics.median(shown) if shown else float("nan"),
            "worst": max(shown) if shown else float("nan"),
            "traced": len(shown), "count": len(lat), "changed": all(x[4] for x in lat)}


def memory(d):
    metrics = {m["name"]: m["value"] for m in
               d.execute_cdp_cmd("Performance.getMetrics", {})["metrics"]}
    wasm = d.execute_script("return typeof HEAPU8 == 'object' ? HEAPU8.length : 0")
    return metrics.get("JSHeapUsedSize", 0), wasm


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("root")
    ap.add_argument("--runs", type=int, default=15)
    a = ap.parse_args()
    root = os.path.abspath(a.root)
    html = os.path.join(root, "build-web", "timercalc.html")
    work = tempfile.mkdtemp(prefix="timercalc-webbench.")
    d = driver()
    try:
        d.execute_cdp_cmd("Performance.enable", {})
        plain = plain_page(d, html, work)
        page_loads, plain_loads = [], []
        for _ in range(a.runs):  # interleaved, so that load on the machine hits both alike
            page_loads.append(first_paint(d, "file://" + html, ready=True))
            plain_loads.append(first_paint(d, "file://" + plain))
        page_load = statistics.median(x[0] for x in page_loads)
        page_ready = statistics.median(x[1] for x in page_loads)
        plain_load = statistics.median(plain_loads)
        plain_heap, _ = memory(d)

        d.get("file://" + html)
        WebDriverWait(d, 20).until(lambda d: d.execute_script(
            "var c = document.querySelector('[data-name=CodeBox]');"
            "return document.getElementById('window').dataset.ready && c.value.length == 153"))
        page_keystroke(d, 200)  # warm up
        web_us = statistics.median(page_keystroke(d, 600) for _ in range(5))
        native_us, native_cpu, plain_us = native_keystroke(root, work)
        heap, wasm = memory(d)
        size = os.path.getsize(html)
    finally:
        d.quit()
        subprocess.run(["rm", "-rf", work])
    key = summary(key_event_latency(html, 40))
    phone_load, phone_ready = phone(html, max(3, a.runs // 2))
    phone_key = summary(key_event_latency(html, 30, on_phone=True))

    mib = 1024 * 1024

    def traced(k):
        return "" if k["traced"] == k["count"] else f" ({k['traced']} of {k['count']} in the trace)"

    def changed(k):
        return "" if k["changed"] else " (a key changed nothing!)"
    print(f"| work | timercalc.html | side by side | ratio | goal |")
    print(f"|---|---|---|---|---|")
    print(f"| (load average: {' '.join(open('/proc/loadavg').read().split()[:3])}) | | | | |")
    print(f"| load from disk until the panels are drawn (median of {a.runs}) | {page_load:.0f} ms "
          f"| plain HTML, same controls: {plain_load:.0f} ms | {page_load / plain_load:.2f}× "
          f"| ≤ 2×: {'met' if page_load <= 2 * plain_load else 'not met'} |")
    print(f"| load from disk until the WebAssembly has started and the entries answer | "
          f"{page_ready:.0f} ms | | {page_ready / plain_load:.2f}× | |")
    print(f"| one keystroke to code text and 8 lines (in process) | {web_us:.0f} µs "
          f"| native build: {native_us:.0f} µs ({native_cpu:.0f} µs CPU) | {web_us / native_us:.2f}× "
          f"| ≤ 2×: {'met' if web_us <= 2 * native_us else 'not met'} |")
    print(f"| the native keystroke beside the plain encoder (timercalc_bench, one process) "
          f"| {native_us:.1f} µs | plain encoder: {plain_us:.2f} µs | {native_us / plain_us:.1f}× "
          f"| ≤ 30×: {'met' if native_us <= 30 * plain_us else 'not met'} |")
    print(f"| real key event to the code text; to the next frame's start; to the one after "
          f"(median of {key['count']}; one and two requestAnimationFrame) "
          f"| {key['text']:.1f} ms; {key['frame']:.1f} ms; {key['second']:.1f} ms | | | |")
    print(f"| real key event to the screen (Chromium's trace; median; worst) "
          f"| {key['screen']:.1f} ms; {key['worst']:.1f} ms{traced(key)} | | | < 16 ms: "
          f"{'met' if key['screen'] < 16 else 'not met'}{changed(key)} |")
    print(f"| timercalc.html size | {size / mib:.2f} MiB ({size:,} bytes) | | | ≤ 1 MiB: "
          f"{'met' if size <= mib else 'not met'} |")
    print(f"| page memory: JavaScript heap + WebAssembly memory | {heap / mib:.1f} MB + "
          f"{wasm / mib:.0f} MB | plain page's heap: {plain_heap / mib:.1f} MB | | |")
    print(f"| phone (CPU 4× slower, 390 × 844, touch): load until the panels are drawn "
          f"| {phone_load:.0f} ms | | | ≤ 1 s: {'met' if phone_load <= 1000 else 'not met'} |")
    print(f"| phone: load until the entries answer | {phone_ready:.0f} ms | | | |")
    print(f"| phone: key event to the code text; to the next frame's start "
          f"| {phone_key['text']:.1f} ms; {phone_key['frame']:.1f} ms | | | |")
    print(f"| phone: key event to the screen (Chromium's trace; median; worst) "
          f"| {phone_key['screen']:.1f} ms; {phone_key['worst']:.1f} ms{traced(phone_key)} | | "
          f"| ≤ 16 ms: {'met' if phone_key['screen'] <= 16 else 'not met'}{changed(phone_key)} |")
    return 0


if __name__ == "__main__":
    sys.exit(main())
