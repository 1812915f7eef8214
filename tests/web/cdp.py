"""A small client for the Chromium DevTools protocol, for driving the web
build in Debian's headless Chromium.

Chromium is started with --remote-debugging-pipe: it reads commands on its
fd 3 and writes answers and events on its fd 4, each message a JSON text
ending in a NUL byte. Pages are reached through flattened sessions, so every
message for a page carries its sessionId on the one pipe.

Nothing here blocks without a limit: every wait has a timeout, and the browser
has a deadline for the whole run, after which every call fails.

    with Browser.launch() as browser:
        page = browser.new_page()
        page.emulate_phone()
        page.goto("http://127.0.0.1:8000/")
        page.wait_for("document.title != ''", timeout=10)
        picture = page.screenshot()

Standard library only.
"""

import base64
import fcntl
import json
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

CHROMIUM = "/usr/bin/chromium"


class CdpError(RuntimeError):
    """A command the browser answered with an error, or a page that failed."""


class CdpTimeout(CdpError):
    """A wait that ran past its timeout or past the run's deadline."""


class Browser:
    """One headless Chromium process and its pipe."""

    def __init__(self, process, profile_dir, to_browser, from_browser, deadline):
        self._process = process
        self._profile_dir = profile_dir
        self._to = to_browser
        self._from = from_browser
        self._deadline = deadline
        self._buffer = b""
        self._next_id = 0
        self._answers = {}  # id -> answer read while waiting for another one
        self._ignored = set()  # ids of commands whose answers nobody waits for
        self._events = []  # (sessionId or None, method, params), oldest first
        self._service_workers = {}  # targetId -> sessionId once attached
        self._offline = False
        self._download_speed = -1  # bytes per second, -1 for no limit
        self._closed = False

    # -- starting and stopping -------------------------------------------

    @classmethod
    def launch(cls, chromium=CHROMIUM, deadline=120.0, extra_args=()):
        """Start headless Chromium; every later call fails once `deadline`
        seconds have passed since the launch."""
        profile_dir = tempfile.mkdtemp(prefix="twinpath-chromium-")
        args = [
            chromium,
            "--headless=new",
            "--user-data-dir=" + profile_dir,
            "--no-first-run",
            "--no-default-browser-check",
            "--disable-gpu",
            "--disable-extensions",
            "--disable-background-networking",
            "--disable-component-update",
            "--disable-sync",
            "--mute-audio",
            "--remote-debugging-pipe",
        ]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        args.extend(extra_args)
        args.append("about:blank")

        # The child's ends are moved above 10 (close-on-exec), then placed
        # on 3 and 4 in the child, where dup2 leaves them open across exec;
        # every other descriptor of ours is close-on-exec already.
        cmd_read, cmd_write = os.pipe()
        out_read, out_write = os.pipe()
        child_read = fcntl.fcntl(cmd_read, fcntl.F_DUPFD_CLOEXEC, 10)
        child_write = fcntl.fcntl(out_write, fcntl.F_DUPFD_CLOEXEC, 10)
        os.close(cmd_read)
        os.close(out_write)

        def place_pipe():
            os.dup2(child_read, 3)
            os.dup2(child_write, 4)

        try:
            process = subprocess.Popen(
                args,
                stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL,
                close_fds=False,
                preexec_fn=place_pipe,
                start_new_session=True,
            )
        except BaseException:
            for fd in (cmd_write, out_read):
                os.close(fd)
            shutil.rmtree(profile_dir, ignore_errors=True)
            raise
        finally:
            os.close(child_read)
            os.close(child_write)
        browser = cls(process, profile_dir, cmd_write, out_read, time.monotonic() + deadline)
        try:
            browser._send("Target.setDiscoverTargets", {"discover": True})
        except BaseException:
            browser.close()
            raise
        return browser

    def close(self):
        """Kill the process and remove its profile folder. Safe to call twice."""
        if self._closed:
            return
        self._closed = True
        for fd in (self._to, self._from):
            try:
                os.close(fd)
            except OSError:
                pass
        if self._process.poll() is None:
            try:
                os.killpg(self._process.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                self._process.kill()
        try:
            self._process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        shutil.rmtree(self._profile_dir, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    # -- pages ----------------------------------------------------------

    def new_page(self, url="about:blank", fresh=False):
        """A new tab; `fresh` gives it a profile of its own, with nothing
        cached or stored yet, as on a first visit."""
        params = {"url": url}
        if fresh:
            params["browserContextId"] = self._send("Target.createBrowserContext")["browserContextId"]
        target = self._send("Target.createTarget", params)["targetId"]
        session = self._send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page._start()
        return page

    # -- the pipe ------------------------------------------------------

    def remaining(self, timeout=None):
        """Seconds left for a wait of `timeout`, bounded by the run's deadline."""
        left = self._deadline - time.monotonic()
        if left <= 0:
            raise CdpTimeout("the browser run went past its deadline")
        return left if timeout is None else min(left, timeout)

    def _write(self, message):
        data = json.dumps(message).encode() + b"\0"
        while data:
            _, writable, _ = select.select([], [self._to], [], self.remaining())
            if not writable:
                raise CdpTimeout("the browser stopped reading commands")
            data = data[os.write(self._to, data):]

    def _read_one(self, until):
        """The next message, or None when `until` (monotonic) comes first."""
        while b"\0" not in self._buffer:
            left = until - time.monotonic()
            if left <= 0:
                return None
            readable, _, _ = select.select([self._from], [], [], left)
            if not readable:
                return None
            chunk = os.read(self._from, 1 << 20)
            if not chunk:
                code = self._process.poll()
                raise CdpError("the browser closed its pipe (exit status %s)" % code)
            self._buffer += chunk
        text, self._buffer = self._buffer.split(b"\0", 1)
        return json.loads(text)

    def _keep_event(self, message):
        method, params = message["method"], message.get("params", {})
        session = message.get("sessionId")
        if method in ("Target.targetCreated", "Target.targetInfoChanged"):
            info = params["targetInfo"]
            if info["type"] == "service_worker" and info["targetId"] not in self._service_workers:
                self._service_workers[info["targetId"]] = None
        elif method == "Target.targetDestroyed":
            self._service_workers.pop(params["targetId"], None)
        elif method == "Target.attachedToTarget":
            info, attached = params["targetInfo"], params["sessionId"]
            if info["type"] == "service_worker":
                self._service_workers[info["targetId"]] = attached
                # Its network as the page's (offline when the page is), and
                # its downloads seen from its first fetch.
                self._network_commands(attached, wait=False)
            # Targets wait for us when they start, so a worker that starts
            # while we are offline is offline from its first fetch.
            self._ignored.add(self._send_raw("Runtime.runIfWaitingForDebugger", {}, attached))
        self._events.append((session, method, params))

    def _send_raw(self, method, params, session):
        self._next_id += 1
        message = {"id": self._next_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._write(message)
        return self._next_id

    def _send(self, method, params=None, session=None, timeout=30.0):
        """Send a command and wait for its answer, keeping events that arrive."""
        wanted = self._send_raw(method, params or {}, session)
        until = time.monotonic() + self.remaining(timeout)
        while wanted not in self._answers:
            message = self._read_one(until)
            if message is None:
                raise CdpTimeout("no answer to %s within %.0f s" % (method, timeout))
            self._take(message)
        answer = self._answers.pop(wanted)
        if "error" in answer:
            raise CdpError("%s failed: %s" % (method, answer["error"].get("message")))
        return answer.get("result", {})

    def _take(self, message):
        if "id" not in message:
            self._keep_event(message)
        elif message["id"] in self._ignored:
            self._ignored.discard(message["id"])
        else:
            self._answers[message["id"]] = message

    def _pump(self, until):
        """Read events until `until` or until nothing more is waiting."""
        while True:
            message = self._read_one(until)
            if message is None:
                return
            self._take(message)

    def _take_event(self, session, method):
        for i, (s, m, params) in enumerate(self._events):
            if s == session and m == method:
                del self._events[i]
                return params
        return None

    def _wait_event(self, session, method, timeout, what):
        until = time.monotonic() + self.remaining(timeout)
        while True:
            found = self._take_event(session, method)
            if found is not None:
                return found
            message = self._read_one(until)
            if message is None:
                raise CdpTimeout("%s: no %s within %.0f s" % (what, method, timeout))
            self._take(message)

    def _drop_events(self, session, method):
        self._events = [e for e in self._events if not (e[0] == session and e[1] == method)]

    # -- service workers ---------------------------------------------------

    def _attach_service_workers(self):
        """Attach to every running service worker not attached yet."""
        self._pump(time.monotonic())
        for target, session in list(self._service_workers.items()):
            if session is None:
                try:
                    session = self._send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
                except CdpError:
                    self._service_workers.pop(target, None)  # gone meanwhile
                    continue
                self._service_workers[target] = session
            try:
                self._apply_network(session)
            except CdpError:
                self._service_workers.pop(target, None)  # stopped meanwhile: a new one starts offline

    def _apply_network(self, session):
        self._network_commands(session, wait=True)

    def _network_commands(self, session, wait):
        conditions = {"offline": self._offline, "latency": 0, "downloadThroughput": self._download_speed,
                      "uploadThroughput": -1}
        for method, params in (("Network.enable", {}), ("Network.emulateNetworkConditions", conditions)):
            if wait:
                self._send(method, params, session)
            else:
                self._ignored.add(self._send_raw(method, params, session))

    def service_worker_count(self):
        self._pump(time.monotonic())
        return len(self._service_workers)


class Page:
    """One tab, reached through its own flattened session."""

    def __init__(self, browser, target_id, session_id):
        self._browser = browser
        self.target_id = target_id
        self.session_id = session_id

    def _send(self, method, params=None, timeout=30.0):
        return self._browser._send(method, params, self.session_id, timeout)

    def _start(self):
        for domain in ("Page", "Runtime", "Log", "Network"):
            self._send(domain + ".enable")
        self._send("Target.setAutoAttach", {"autoAttach": True, "waitForDebuggerOnStart": True, "flatten": True})

    def close(self):
        """Close the tab (and the profile of a fresh one)."""
        context = self._browser._send("Target.getTargetInfo", {"targetId": self.target_id})["targetInfo"].get("browserContextId")
        self._browser._send("Target.closeTarget", {"targetId": self.target_id})
        if context:
            try:
                self._browser._send("Target.disposeBrowserContext", {"browserContextId": context})
            except CdpError:
                pass  # the browser's default profile stays

    def downloads(self, workers=True):
        """Every response this tab (and its service workers, unless told
        not) has finished so far: (url, status, bytes that came over the
        network), where a response from a cache came over with 0."""
        self._browser._pump(time.monotonic())
        sessions = {self.session_id}
        if workers:
            sessions |= {s for s in self._browser._service_workers.values() if s}
            sessions |= {p["sessionId"] for s, m, p in self._browser._events
                         if m == "Target.attachedToTarget" and s == self.session_id}
        answered, found = {}, []
        for session, method, params in self._browser._events:
            if session not in sessions:
                continue
            key = (session, params.get("requestId"))
            if method == "Network.responseReceived":
                r = params["response"]
                cached = r.get("fromDiskCache") or r.get("fromServiceWorker") or r.get("fromPrefetchCache")
                answered[key] = (r["url"], r["status"], cached)
            elif method == "Network.loadingFinished" and key in answered:
                url, status, cached = answered.pop(key)
                found.append((url, status, 0 if cached else int(params["encodedDataLength"])))
        return found

    def bring_to_front(self):
        """Make this the tab in front: a tab behind another gets no input and no frames."""
        self._send("Page.bringToFront")

    def add_init_script(self, source):
        """Run `source` in every document this page opens, before its own scripts."""
        self._send("Page.addScriptToEvaluateOnNewDocument", {"source": source})

    # -- phone and network ---------------------------------------------

    def emulate_phone(self, width=390, height=844, dpr=3):
        sideways = width > height
        self._send(
            "Emulation.setDeviceMetricsOverride",
            {"width": width, "height": height, "deviceScaleFactor": dpr, "mobile": True,
             "screenOrientation": {"type": "landscapePrimary" if sideways else "portraitPrimary",
                                   "angle": 90 if sideways else 0}},
        )
        self._send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        self._send("Emulation.setEmitTouchEventsForMouse", {"enabled": False})

    def set_safe_area(self, top=0, right=0, bottom=0, left=0):
        """The insets of a phone's safe area (a notch, a home bar), in CSS
        pixels, as env(safe-area-inset-*) gives them to the page."""
        insets = {"top": top, "topMax": top, "right": right, "rightMax": right,
                  "bottom": bottom, "bottomMax": bottom, "left": left, "leftMax": left}
        self._send("Emulation.setSafeAreaInsetsOverride", {"insets": insets})

    def set_offline(self, offline):
        """Cut the page, and every service worker the browser runs, off the
        network (or give it back)."""
        self._browser._offline = bool(offline)
        self._browser._apply_network(self.session_id)
        self._browser._attach_service_workers()

    def set_download_speed(self, bytes_per_second=None):
        """Slow every download down to `bytes_per_second` (None: full speed),
        to watch a loading screen."""
        self._browser._download_speed = -1 if bytes_per_second is None else float(bytes_per_second)
        self._browser._apply_network(self.session_id)
        self._browser._attach_service_workers()

    # -- navigation ------------------------------------------------------

    def goto(self, url, timeout=30.0):
        self._browser._drop_events(self.session_id, "Page.loadEventFired")
        result = self._send("Page.navigate", {"url": url}, timeout)
        if result.get("errorText"):
            raise CdpError("cannot open %s: %s" % (url, result["errorText"]))
        self._browser._wait_event(self.session_id, "Page.loadEventFired", timeout, "opening " + url)

    def reload(self, timeout=30.0):
        self._browser._drop_events(self.session_id, "Page.loadEventFired")
        self._send("Page.reload", {"ignoreCache": False}, timeout)
        self._browser._wait_event(self.session_id, "Page.loadEventFired", timeout, "reloading")

    # -- scripts -----------------------------------------------------------

    def evaluate(self, expression, timeout=30.0):
        """The value of a JS expression (promises awaited), as JSON gives it."""
        result = self._send(
            "Runtime.evaluate",
            {"expression": expression, "awaitPromise": True, "returnByValue": True,
             "timeout": int(self._browser.remaining(timeout) * 1000)},
            timeout,
        )
        if "exceptionDetails" in result:
            raise CdpError("%s threw: %s" % (expression, _exception_text(result["exceptionDetails"])))
        return result["result"].get("value")

    def wait_for(self, expression, timeout=10.0, interval=0.05):
        """Poll a JS condition until it is truthy; its value is returned."""
        until = time.monotonic() + self._browser.remaining(timeout)
        while True:
            value = self.evaluate(expression, timeout)
            if value:
                return value
            if time.monotonic() >= until:
                raise CdpTimeout("%s still false after %.1f s" % (expression, timeout))
            self._browser._pump(min(until, time.monotonic() + interval))

    def console_errors(self):
        """Errors seen so far: console.error calls, uncaught exceptions and
        failed loads, each as its text."""
        self._browser._pump(time.monotonic())
        errors = []
        for session, method, params in self._browser._events:
            if session != self.session_id:
                continue
            if method == "Log.entryAdded" and params["entry"]["level"] == "error":
                entry = params["entry"]
                errors.append(entry["text"] + (" (%s)" % entry["url"] if entry.get("url") else ""))
            elif method == "Runtime.exceptionThrown":
                errors.append(_exception_text(params["exceptionDetails"]))
            elif method == "Runtime.consoleAPICalled" and params["type"] == "error":
                errors.append(" ".join(_remote_text(a) for a in params["args"]))
        return errors

    def clear_console(self):
        """Forget the console so far: later calls see only what comes after."""
        self._browser._pump(time.monotonic())
        self._browser._events = [e for e in self._browser._events if e[0] != self.session_id or e[1] not in (
            "Log.entryAdded", "Runtime.exceptionThrown", "Runtime.consoleAPICalled")]

    def console_messages(self, kind="log"):
        """Texts of the console calls of one kind (log, warning, info...)."""
        self._browser._pump(time.monotonic())
        return [" ".join(_remote_text(a) for a in params["args"])
                for session, method, params in self._browser._events
                if session == self.session_id and method == "Runtime.consoleAPICalled" and params["type"] == kind]

    # -- pictures and touches ---------------------------------------------

    def screenshot(self):
        """The viewport as PNG bytes, at device pixels."""
        data = self._send("Page.captureScreenshot", {"format": "png", "fromSurface": True})["data"]
        return base64.b64decode(data)

    def tap(self, x, y):
        """A one-finger tap at CSS pixel (x, y)."""
        point = [{"x": x, "y": y, "radiusX": 1, "radiusY": 1, "force": 1, "id": 1}]
        self._send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
        self._send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def click(self, x, y):
        """A left mouse click at CSS pixel (x, y)."""
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            self._send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left", "clickCount": 1})

    def press_key(self, key, code, key_code):
        """A key of a keyboard pressed and let go: its DOM `key` and `code`
        names and its key code (39 for the right arrow)."""
        for kind in ("keyDown", "keyUp"):
            self._send("Input.dispatchKeyEvent", {"type": kind, "key": key, "code": code,
                                                   "windowsVirtualKeyCode": key_code, "nativeVirtualKeyCode": key_code})


def _remote_text(obj):
    if "value" in obj:
        return str(obj["value"])
    return obj.get("description") or obj.get("unserializableValue") or obj.get("type", "")


def _exception_text(details):
    exception = details.get("exception")
    if exception and exception.get("description"):
        return exception["description"]
    return details.get("text", "exception")


# -- PNG pictures ------------------------------------------------------------

def png_pixels(data):
    """Decode an 8-bit RGB or RGBA PNG: (width, height, rows), each row a
    bytes object of RGBA pixels."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, [], None
    while pos < len(data):
        (length,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if header is None:
        raise ValueError("PNG without a header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError("only 8-bit RGB/RGBA non-interlaced PNGs are read")
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    raw = zlib.decompress(b"".join(idat))
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        _unfilter(kind, line, previous, bpp)
        if bpp == 3:
            rgba = bytearray(width * 4)
            rgba[0::4], rgba[1::4], rgba[2::4] = line[0::3], line[1::3], line[2::3]
            rgba[3::4] = b"\xff" * width
            rows.append(bytes(rgba))
        else:
            rows.append(bytes(line))
        previous = line
    return width, height, rows


def _unfilter(kind, line, prev, bpp):
    n = len(line)
    if kind == 0:
        return
    if kind == 1:
        for i in range(bpp, n):
            line[i] = (line[i] + line[i - bpp]) & 0xFF
    elif kind == 2:
        for i in range(n):
            line[i] = (line[i] + prev[i]) & 0xFF
    elif kind == 3:
        for i in range(n):
            left = line[i - bpp] if i >= bpp else 0
            line[i] = (line[i] + ((left + prev[i]) >> 1)) & 0xFF
    elif kind == 4:
        for i in range(n):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
            line[i] = (line[i] + pred) & 0xFF
    else:
        raise ValueError("unknown PNG filter %d" % kind)


def pixel(picture, x, y):
    """(r, g, b, a) of one pixel of a decoded picture."""
    _, _, rows = picture
    return tuple(rows[y][x * 4:x * 4 + 4])


def differing_fraction(a, b, tolerance=0):
    """The share of pixels whose channels differ by more than `tolerance`
    between two PNGs (bytes or decoded pictures) of the same size."""
    pa = png_pixels(a) if isinstance(a, (bytes, bytearray)) else a
    pb = png_pixels(b) if isinstance(b, (bytes, bytearray)) else b
    if pa[:2] != pb[:2]:
        raise ValueError("pictures of different sizes: %sx%s and %sx%s" % (pa[:2] + pb[:2]))
    width, height = pa[:2]
    differing = 0
    for row_a, row_b in zip(pa[2], pb[2]):
        if row_a == row_b:
            continue
        for x in range(width):
            i = x * 4
            if any(abs(row_a[i + k] - row_b[i + k]) > tolerance for k in range(4)):
                differing += 1
    return differing / float(width * height)
