"""Serves a folder on 127.0.0.1 at a free port, in a background thread.

    server = SiteServer(folder).start()
    ... server.url ...
    server.stop()   # the port is closed when this returns

Standard library only.
"""

import functools
import http.server
import threading


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map)
    extensions_map.update({
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    })

    def log_message(self, *args):
        self.server.requests += 1

    def end_headers(self):
        # The browser's own cache stays out of the way: what the page gets
        # offline comes from the service worker.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class SiteServer:
    def __init__(self, folder, host="127.0.0.1", port=0):
        """`port` 0 takes a free one; another serves there (again)."""
        handler = functools.partial(_QuietHandler, directory=str(folder))
        self._httpd = http.server.ThreadingHTTPServer((host, port), handler)
        self._httpd.daemon_threads = True
        self._httpd.requests = 0
        self._thread = None
        self.port = self._httpd.server_address[1]
        self.url = "http://%s:%d/" % (host, self.port)

    @property
    def requests(self):
        """How many requests have been answered so far."""
        return self._httpd.requests

    def start(self):
        self._thread = threading.Thread(target=self._httpd.serve_forever, kwargs={"poll_interval": 0.05}, daemon=True)
        self._thread.start()
        return self

    def stop(self):
        if self._thread is not None:
            self._httpd.shutdown()
            self._thread.join(timeout=10)
            self._thread = None
        self._httpd.server_close()

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False
