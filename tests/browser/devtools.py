"""A headless Chromium driven over its DevTools protocol, for the tests and
the benchmark of the page samtal-minne webb writes.

The browser is the system's own (Debian's chromium), found as $SAMTAL_CHROMIUM
or on PATH; none is ever fetched. It is started with a fresh profile, with
everything that would reach out by itself turned off, and spoken to through
the pipe of --remote-debugging-pipe (JSON messages ended by a NUL byte on the
browser's descriptors 3 and 4), so no port is opened. Only Python's standard
library is used.
"""

import json
import os
import queue
import shutil
import subprocess
import tempfile
import threading
import time

# ctest counts a test that exits with this status as skipped.
SKIPPED = 77


def find_chromium():
    """The path of the system's Chromium; None when there is none."""
    named = os.environ.get("SAMTAL_CHROMIUM")
    if named:
        return named if os.access(named, os.X_OK) else None
    for name in ("chromium", "chromium-browser"):
        found = shutil.which(name)
        if found:
            return found
    return None


def _moved_above(fd, lowest):
    import fcntl
    moved = fcntl.fcntl(fd, fcntl.F_DUPFD_CLOEXEC, lowest)
    os.close(fd)
    return moved


class BrowserError(Exception):
    pass


class Browser:
    """One Chromium process and one page in it.

    Every request the page tries is noted in `attempts`, and every one that
    its policy lets through in `requests` (only those of file: URLs go on;
    any other is failed there, so none leaves the machine), every dialog it
    opens in `dialogs` (each is dismissed), every uncaught exception in
    `exceptions` and every console message of level error in `errors`.
    """

    def __init__(self, chromium, width=1100, height=800):
        self.profile = tempfile.mkdtemp(prefix="samtal-chromium-")
        flags = [
            "--headless",
            "--disable-gpu",
            "--disable-quic",
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--disable-extensions",
            "--disable-default-apps",
            "--user-data-dir=" + self.profile,
            "--window-size=%d,%d" % (width, height),
            "--remote-debugging-pipe",
        ]
        # Chromium's sandbox refuses to start as root, and only there is it
        # turned off.
        if os.geteuid() == 0:
            flags.append("--no-sandbox")
        to_browser_read, self._to_browser = os.pipe()
        self._from_browser, from_browser_write = os.pipe()
        # The browser's ends are moved above 4, so that putting one on 3 cannot
        # close the other, and are put on 3 and 4 in the browser's process
        # alone (every other descriptor of this one closes there, as Python
        # opens them all close-on-exec).
        to_browser_read = _moved_above(to_browser_read, 10)
        from_browser_write = _moved_above(from_browser_write, 10)

        def pipe_on_3_and_4():
            os.dup2(to_browser_read, 3)
            os.dup2(from_browser_write, 4)

        self.process = subprocess.Popen(
            [chromium] + flags + ["about:blank"], close_fds=False,
            preexec_fn=pipe_on_3_and_4, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_browser_read)
        os.close(from_browser_write)
        self._next_id = 0
        self._answers = {}
        self._events = queue.Queue()
        self._lock = threading.Condition()
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()
        self.attempts = []
        self.requests = []
        self.dialogs = []
        self.exceptions = []
        self.errors = []
        self.loaded = threading.Event()
        target = self.command("Target.createTarget", url="about:blank")["targetId"]
        self.session = self.command("Target.attachToTarget", targetId=target,
                                    flatten=True)["sessionId"]
        for domain in ("Page", "Runtime", "Network", "Log"):
            self.send(domain + ".enable")
        self.send("Fetch.enable", patterns=[{"urlPattern": "*"}])
        # A listener set up before any script of the page runs: it notes
        # every breach of the page's Content-Security-Policy.
        self.send("Page.addScriptToEvaluateOnNewDocument", source=(
            "window.__violations = [];"
            "document.addEventListener('securitypolicyviolation', e =>"
            " window.__violations.push(e.violatedDirective + ' ' + e.blockedURI));"))

    # --- the protocol ---------------------------------------------------------

    def _read(self):
        pending = b""
        while True:
            try:
                block = os.read(self._from_browser, 1 << 16)
            except OSError:
                block = b""
            if not block:
                with self._lock:
                    self._answers[None] = True
                    self._lock.notify_all()
                return
            pending += block
            while b"\0" in pending:
                message, pending = pending.split(b"\0", 1)
                self._take(json.loads(message))

    def _take(self, message):
        if "id" in message:
            with self._lock:
                self._answers[message["id"]] = message
                self._lock.notify_all()
            return
        method = message.get("method")
        params = message.get("params", {})
        if method == "Network.requestWillBeSent":
            self.attempts.append(params["request"]["url"])
        elif method == "Fetch.requestPaused":
            url = params["request"]["url"]
            self.requests.append(url)
            if url.startswith("file:"):
                self._send_quietly("Fetch.continueRequest", requestId=params["requestId"])
            else:
                self._send_quietly("Fetch.failRequest", requestId=params["requestId"],
                                   errorReason="BlockedByClient")
        elif method == "Page.javascriptDialogOpening":
            self.dialogs.append(params.get("message"))
            self._send_quietly("Page.handleJavaScriptDialog", accept=False)
        elif method == "Runtime.exceptionThrown":
            self.exceptions.append(params["exceptionDetails"])
        elif method == "Log.entryAdded" and params["entry"]["level"] == "error":
            self.errors.append(params["entry"]["text"])
        elif method == "Runtime.consoleAPICalled" and params["type"] == "error":
            self.errors.append(str(params["args"]))
        elif method == "Page.loadEventFired":
            self.loaded.set()

    def _send_quietly(self, method, **params):
        """Sends a command without waiting for its answer (from the thread
        that reads the answers)."""
        with self._lock:
            self._next_id += 1
            message = {"id": self._next_id, "method": method, "params": params,
                       "sessionId": self.session}
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")

    def send(self, method, **params):
        """Sends a command to the page and waits for its answer."""
        return self._command(method, params, self.session)

    def command(self, method, **params):
        """Sends a command to the browser itself and waits for its answer."""
        return self._command(method, params, None)

    def _command(self, method, params, session, seconds=60):
        with self._lock:
            self._next_id += 1
            number = self._next_id
            message = {"id": number, "method": method, "params": params}
            if session:
                message["sessionId"] = session
            os.write(self._to_browser, json.dumps(message).encode() + b"\0")
            deadline = time.monotonic() + seconds
            while number not in self._answers:
                if None in self._answers:
                    raise BrowserError("the browser ended")
                left = deadline - time.monotonic()
                if left <= 0:
                    raise BrowserError(method + ": no answer")
                self._lock.wait(left)
            answer = self._answers.pop(number)
        if "error" in answer:
            raise BrowserError("%s: %s" % (method, answer["error"]))
        return answer.get("result", {})

    # --- the page ---------------------------------------------------------------

    def open(self, path):
        """Opens the file `path` and waits until it has loaded."""
        self.loaded.clear()
        url = "file://" + os.path.abspath(path)
        self.send("Page.navigate", url=url)
        if not self.loaded.wait(60):
            raise BrowserError("the page did not load: " + url)
        return url

    def run(self, expression):
        """The value of a JavaScript expression in the page (awaited when it
        is a promise)."""
        result = self.send("Runtime.evaluate", expression=expression,
                           returnByValue=True, awaitPromise=True,
                           userGesture=True)
        if "exceptionDetails" in result:
            raise BrowserError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def wait_for(self, expression, seconds=10):
        """Waits until a JavaScript expression is true in the page."""
        deadline = time.monotonic() + seconds
        while not self.run(expression):
            if time.monotonic() > deadline:
                raise BrowserError("never true: " + expression)
            time.sleep(0.02)

    def click(self, selector):
        """A real mouse click in the middle of the first element `selector`
        finds, after scrolling it into view."""
        box = self.run(
            "(() => { const e = document.querySelector(%s);"
            " e.scrollIntoView({block: 'center'});"
            " const r = e.getBoundingClientRect();"
            " return [r.left + r.width / 2, r.top + r.height / 2]; })()"
            % json.dumps(selector))
        self.send("Input.dispatchMouseEvent", type="mouseMoved", x=box[0], y=box[1])
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", type=kind, x=box[0], y=box[1],
                      button="left", clickCount=1)

    def press(self, key):
        """A key pressed and let go: "Tab", "Enter", or a character."""
        codes = {"Tab": 9, "Enter": 13, "Backspace": 8, "Escape": 27}
        down = {"type": "keyDown", "key": key}
        if key in codes:
            down.update(code=key, windowsVirtualKeyCode=codes[key])
            if key == "Enter":
                down["text"] = "\r"
        else:
            down.update(text=key)
        self.send("Input.dispatchKeyEvent", **down)
        self.send("Input.dispatchKeyEvent", type="keyUp", key=key,
                  **({"code": key, "windowsVirtualKeyCode": codes[key]} if key in codes else {}))

    def type_text(self, text):
        """Types `text` into whatever has focus."""
        self.send("Input.insertText", text=text)

    def screenshot(self, path):
        import base64
        shot = self.send("Page.captureScreenshot", format="png")
        with open(path, "wb") as out:
            out.write(base64.b64decode(shot["data"]))

    def close(self):
        try:
            self.command("Browser.close")
        except BrowserError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.close(self._to_browser)
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()
