"""A WebDriver endpoint for Firefox ESR over its own Marionette protocol, for Selenium's Remote
driver: Debian has no geckodriver. Only the commands the page's tests use are mapped.

    with FirefoxDriver(profile_prefs) as url:
        driver = webdriver.Remote(url, options=FirefoxOptions())
"""
import http.server
import json
import os
import re
import shutil
import socket
import subprocess
import tempfile
import threading
import time

# (HTTP method, path under /session/{id}) -> (Marionette command, parameters from the path)
ROUTES = [
    ("POST", r"/url", "WebDriver:Navigate", ()),
    ("GET", r"/url", "WebDriver:GetCurrentURL", ()),
    ("GET", r"/title", "WebDriver:GetTitle", ()),
    ("POST", r"/refresh", "WebDriver:Refresh", ()),
    ("POST", r"/timeouts", "WebDriver:SetTimeouts", ()),
    ("GET", r"/window", "WebDriver:GetWindowHandle", ()),
    ("GET", r"/window/rect", "WebDriver:GetWindowRect", ()),
    ("POST", r"/window/rect", "WebDriver:SetWindowRect", ()),
    ("POST", r"/execute/sync", "WebDriver:ExecuteScript", ()),
    ("POST", r"/execute/async", "WebDriver:ExecuteAsyncScript", ()),
    ("POST", r"/element", "WebDriver:FindElement", ()),
    ("POST", r"/elements", "WebDriver:FindElements", ()),
    ("GET", r"/element/active", "WebDriver:GetActiveElement", ()),
    ("POST", r"/element/([^/]+)/element", "WebDriver:FindElement", ("element",)),
    ("POST", r"/element/([^/]+)/elements", "WebDriver:FindElements", ("element",)),
    ("POST", r"/element/([^/]+)/click", "WebDriver:ElementClick", ("id",)),
    ("POST", r"/element/([^/]+)/clear", "WebDriver:ElementClear", ("id",)),
    ("POST", r"/element/([^/]+)/value", "WebDriver:ElementSendKeys", ("id",)),
    ("GET", r"/element/([^/]+)/text", "WebDriver:GetElementText", ("id",)),
    ("GET", r"/element/([^/]+)/name", "WebDriver:GetElementTagName", ("id",)),
    ("GET", r"/element/([^/]+)/rect", "WebDriver:GetElementRect", ("id",)),
    ("GET", r"/element/([^/]+)/enabled", "WebDriver:IsElementEnabled", ("id",)),
    ("GET", r"/element/([^/]+)/selected", "WebDriver:IsElementSelected", ("id",)),
    ("GET", r"/element/([^/]+)/attribute/([^/]+)", "WebDriver:GetElementAttribute", ("id", "name")),
    ("GET", r"/element/([^/]+)/property/([^/]+)", "WebDriver:GetElementProperty", ("id", "name")),
    ("GET", r"/element/([^/]+)/css/([^/]+)", "WebDriver:GetElementCSSValue",
     ("id", "propertyName")),
    ("GET", r"/element/([^/]+)/screenshot", "WebDriver:TakeScreenshot", ("id",)),
    ("GET", r"/screenshot", "WebDriver:TakeScreenshot", ()),
    ("POST", r"/actions", "WebDriver:PerformActions", ()),
    ("DELETE", r"/actions", "WebDriver:ReleaseActions", ()),
]
ROUTES = [(m, re.compile(r"^/session/[^/]+" + p + "$"), c, names) for m, p, c, names in ROUTES]


class Marionette:
    """One connection: messages are [0, id, command, parameters] written as "length:json"."""

    def __init__(self, port, timeout):
        end = time.time() + timeout
        while True:
            try:
                self.sock = socket.create_connection(("127.0.0.1", port), timeout=120)
                break
            except OSError:
                if time.time() > end:
                    raise
                time.sleep(0.2)
        self.next_id = 0
        self.lock = threading.Lock()
        self.receive()  # the greeting

    def receive(self):
        head = b""
        while not head.endswith(b":"):
            c = self.sock.recv(1)
            if not c:
                raise ConnectionError("Marionette closed the connection")
            head += c
        size, body = int(head[:-1]), b""
        while len(body) < size:
            chunk = self.sock.recv(size - len(body))
            if not chunk:
                raise ConnectionError("Marionette closed the connection")
            body += chunk
        return json.loads(body)

    def call(self, command, params):
        with self.lock:
            self.next_id += 1
            data = json.dumps([0, self.next_id, command, params]).encode()
            self.sock.sendall(str(len(data)).encode() + b":" + data)
            while True:
                _, msg_id, error, result = self.receive()
                if msg_id == self.next_id:
                    return error, result


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class FirefoxDriver:
    """Starts firefox-esr headless with Marionette on a free port and serves WebDriver over HTTP
    in front of it, until the context ends."""

    def __init__(self, prefs, binary="firefox-esr"):
        self.prefs = prefs
        self.binary = binary

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="timercalc-firefox.")
        port = free_port()
        prefs = dict(self.prefs, **{"marionette.port": port,
                                    "browser.shell.checkDefaultBrowser": False,
                                    "browser.startup.homepage_override.mstone": "ignore",
                                    "datareporting.policy.dataSubmissionEnabled": False,
                                    "toolkit.telemetry.reportingpolicy.firstRun": False})
        with open(os.path.join(self.profile, "user.js"), "w") as out:
            for k, v in prefs.items():
                out.write(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n")
        self.process = subprocess.Popen(
            [self.binary, "--headless", "--marionette", "--no-remote", "--profile", self.profile],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.marionette = Marionette(port, timeout=60)
        marionette = self.marionette
        owner = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def answer(self, method):
                length = int(self.headers.get("Content-Length") or 0)
                body = json.loads(self.rfile.read(length) or b"{}")
                status, value = owner.route(method, self.path, body)
                data = json.dumps({"value": value}).encode()
                self.send_response(status)
                self.send_header("Content-Type", "application/json; charset=utf-8")
                self.send_header("Content-Length", str(len(data)))
                self.end_headers()
                self.wfile.write(data)

            def do_GET(self):
                self.answer("GET")

            def do_POST(self):
                self.answer("POST")

            def do_DELETE(self):
                self.answer("DELETE")

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.marionette = marionette
        return f"http://127.0.0.1:{self.server.server_address[1]}"

    def route(self, method, path, body):
        if method == "POST" and path == "/session":
            caps = body.get("capabilities", {}).get("alwaysMatch", {})
            error, result = self.marionette.call("WebDriver:NewSession",
                                                 {"capabilities": {"alwaysMatch": {
                                                     k: v for k, v in caps.items()
                                                     if not k.startswith("moz:")}}})
            return self.reply(error, result, whole=True)
        if method == "DELETE" and re.match(r"^/session/[^/]+$", path):
            return 200, None
        for m, pattern, command, names in ROUTES:
            hit = pattern.match(path) if m == method else None
            if hit:
                params = dict(body)
                params.update(zip(names, hit.groups()))
                if command == "WebDriver:TakeScreenshot":
                    params.update(full=False, hash=False)
                return self.reply(*self.marionette.call(command, params))
        return 404, {"error": "unknown command", "message": f"{method} {path}", "stacktrace": ""}

    @staticmethod
    def reply(error, result, whole=False):
        if error:
            status = 404 if error.get("error") in ("no such element", "no such window") else 500
            return status, error
        if not whole and isinstance(result, dict) and set(result) == {"value"}:
            return 200, result["value"]
        return 200, result

    def __exit__(self, *exc):
        try:
            self.marionette.call("Marionette:Quit", {"flags": ["eForceQuit"]})
        except (OSError, ConnectionError, ValueError):
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.server.shutdown()
        shutil.rmtree(self.profile, ignore_errors=True)
