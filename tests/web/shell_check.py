#!/usr/bin/env python3
"""Checks the page around the game in headless Chromium, by hand:

    tests/web/shell_check.py <site dir>

The site is one put together by cmake/web_site.cmake around a program that
draws into the canvas every frame and calls Module.twinpathStarted() after its
first one. Checked: the page starts without console errors, the loading
screen goes, the arguments come from the address, the screenshot is the
phone's device pixels and shows the drawing, a tap reaches the page, the
notice strip shows and closes, once the offline worker runs the page
starts again with the server gone, and a newer build waits until it is told
to take over.
"""

import json
import os
import re
import shutil
import socket
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cdp import Browser, CdpError, differing_fraction, pixel, png_pixels  # noqa: E402
from site_server import SiteServer  # noqa: E402

STARTED = ("window.Module && Module.twinpathStartedSeen"
           " && getComputedStyle(document.getElementById('loading')).display == 'none'")

# Every change of the percentage and whether the game said it started.
RECORDER = """
window.__percents = [];
new MutationObserver(function () {
  var p = document.getElementById('percent');
  if (p && window.__percents[window.__percents.length - 1] !== p.textContent) window.__percents.push(p.textContent);
  if (window.Module && !Module.__wrapped && Module.twinpathStarted) {
    var started = Module.twinpathStarted;
    Module.__wrapped = true;
    Module.twinpathStarted = function () { Module.twinpathStartedSeen = true; return started(); };
  }
}).observe(document, {subtree: true, childList: true, characterData: true, attributes: true});
"""

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what)
    if not condition:
        failures.append(what)


def port_is_closed(port):
    with socket.socket() as s:
        s.settimeout(1)
        return s.connect_ex(("127.0.0.1", port)) != 0


def main(site):
    server = SiteServer(site).start()
    try:
        with Browser.launch(deadline=150) as browser:
            page = browser.new_page()
            page.emulate_phone(width=390, height=844, dpr=3)
            page.add_init_script(RECORDER)

            # Slow enough for the loading screen to be seen counting.
            page.set_download_speed(400_000)
            page.goto(server.url + "?seed=42&scene=Main_1&debug&utm=x")
            page.wait_for(STARTED, timeout=20)
            check(page.console_errors() == [], "no console errors: %s" % page.console_errors())
            languages = page.evaluate("navigator.languages.join(',')")
            check(page.evaluate("Module.arguments") == ["--seed", "42", "--scene", "Main_1", "--verbose"]
                  + (["--ui-lang", languages] if languages else []),
                  "the address and the browser's languages give the arguments: %s" % page.evaluate("Module.arguments"))
            check("arg --verbose" in page.console_messages("log"), "the program got them")
            percents = page.evaluate("window.__percents")
            numbers = [int(p.rstrip("%")) for p in percents]
            check(numbers == sorted(numbers) and numbers[-1] == 100 and len([n for n in numbers if 0 < n < 99]) >= 2,
                  "the percentage climbs to 100: %s" % percents)
            page.set_download_speed(None)

            cases = [
                ("?seed=7", None, ["--seed", "7"], 0),
                ("?seed=-7&scene=Board", None, ["--scene", "Board"], 1),
                ("?scene=a/b&seed=", None, [], 2),
                ("?debug=1&other=3", None, ["--verbose"], 0),
                ("", None, [], 0),
                ("", [], [], 0),
                ("?lang=ja", None, ["--ui-lang", "ja"], 0),
                ("?seed=3&lang=pt_BR", ["vi-VN", "en"], ["--seed", "3", "--ui-lang", "pt_BR,vi-VN,en"], 0),
                ("", ["vi-VN", "en"], ["--ui-lang", "vi-VN,en"], 0),
                ("?lang=a,b", ["de"], ["--ui-lang", "de"], 1),
                ("?lang=", ["de"], ["--ui-lang", "de"], 1),
                ("", ["x y", "fr"], ["--ui-lang", "fr"], 0),
            ]
            for search, languages, expected, warnings in cases:
                got = page.evaluate("(function(){var w=[];var a=twinpathArgumentsFrom(%r, function(t){w.push(t)}, %s);"
                                    "return [a, w.length];})()" % (search, json.dumps(languages)))
                check(got == [expected, warnings], "arguments from %r and %r: %s" % (search, languages, got))

            shot = png_pixels(page.screenshot())
            check(shot[:2] == (1170, 2532), "screenshot at device pixels: %dx%d" % shot[:2])
            check(pixel(shot, 585, 1266)[:3] == (255, 0, 0) and pixel(shot, 20, 20)[:3] == (0x20, 0x40, 0x80),
                  "the drawing shows: centre %s, corner %s" % (pixel(shot, 585, 1266), pixel(shot, 20, 20)))

            page.evaluate("window.__taps = []; addEventListener('touchstart', function (e) {"
                          " __taps.push([e.touches[0].clientX, e.touches[0].clientY, e.target.id]); })")
            page.tap(100, 300)
            check(page.evaluate("__taps") == [[100, 300, "canvas"]], "a tap reaches the canvas: %s"
                  % page.evaluate("__taps"))

            text = "Twinpath is open in another tab: progress made here is not kept."
            page.evaluate("Module.twinpathNotice(%r)" % text)
            box = page.evaluate("(function(){var r=document.getElementById('notice-close').getBoundingClientRect();"
                                "return [r.x + r.width / 2, r.y + r.height / 2];})()")
            shown = page.evaluate("[document.getElementById('notice-text').textContent,"
                                  " getComputedStyle(document.getElementById('notice')).display]")
            check(shown == [text, "flex"], "the notice shows: %s" % shown)
            with_notice = page.screenshot()
            page.tap(box[0], box[1])
            page.wait_for("getComputedStyle(document.getElementById('notice')).display == 'none'", timeout=5)
            check(differing_fraction(with_notice, page.screenshot(), 8) > 0.01, "closing the notice changes the page")

            page.wait_for("navigator.serviceWorker.ready.then(function (r) { return !!r.active; })", timeout=20)
            page.wait_for("!!navigator.serviceWorker.controller", timeout=10)
            check(True, "the offline worker runs and controls the page")

            kept = page.evaluate("fetch('missing.txt').then(function (r) { return caches.match('missing.txt')"
                                 ".then(function (c) { return [r.status, !!c]; }); })")
            check(kept == [404, False], "an error answer is not cached: %s" % kept)

            # Cut off by emulation, with the server still up: does the worker's
            # own fetch of a file it has not cached go out?
            page.set_offline(True)
            reached = page.evaluate("fetch('manifest.webmanifest?fresh=1').then(function (r) { return r.ok; },"
                                    " function () { return false; })")
            check(reached is False, "offline emulation reaches the worker's fetches too")
            page.set_offline(False)

            page.clear_console()
            server.stop()
            check(port_is_closed(server.port), "the server is gone")
            page.reload()
            page.wait_for(STARTED, timeout=20)
            check(page.evaluate("Module.probeData").startswith("hello from the data file"),
                  "offline, the page starts and reads its data")
            page.goto(server.url + "?seed=3")
            page.wait_for(STARTED, timeout=20)
            check(page.evaluate("Module.arguments") == ["--seed", "3"], "offline, a query still gets the page")
            check(page.console_errors() == [], "no console errors offline: %s" % page.console_errors())

            # A newer build at the same address: its worker waits beside the
            # running one and the page offers it; told to take over (as the
            # page's Update does once the game has saved), it does, and the
            # older build's cache goes.
            with tempfile.TemporaryDirectory() as newer:
                shutil.copytree(site, newer, dirs_exist_ok=True)
                worker = open(os.path.join(newer, "sw.js")).read()
                build = re.search(r"const BUILD_ID = '([^']+)'", worker).group(1)
                with open(os.path.join(newer, "sw.js"), "w") as f:
                    f.write(worker.replace(build, build + "-newer"))
                page_text = open(os.path.join(newer, "index.html")).read()
                with open(os.path.join(newer, "index.html"), "w") as f:
                    f.write(page_text.replace("<head>", "<head>\n<!-- newer -->", 1))
                with SiteServer(newer, port=server.port):
                    page.reload()
                    page.wait_for(STARTED, timeout=20)
                    page.wait_for("navigator.serviceWorker.getRegistration().then(function (r) {"
                                  " return !!(r && r.waiting); })", timeout=20)
                    check(True, "the newer build waits beside the running one")
                    page.wait_for("getComputedStyle(document.getElementById('update')).display == 'flex'", timeout=10)
                    check(True, "and the page says a new version is ready")
                    page.evaluate("navigator.serviceWorker.getRegistration().then(function (r) {"
                                  " r.waiting.postMessage({type: 'take-over'}); return true; })")
                    wanted = "twinpath-%s-newer" % build
                    page.wait_for("caches.keys().then(function (k) { return k.join() == %r; })" % wanted, timeout=20)
                    check(True, "a newer build replaces the cache: %s" % page.evaluate("caches.keys()"))
                    page.reload()
                    page.wait_for(STARTED, timeout=20)
                    check(page.evaluate("document.documentElement.outerHTML.indexOf('<!-- newer -->') >= 0"),
                          "and the page is the newer one")
    except CdpError as e:
        failures.append(str(e))
        print("FAIL  " + str(e))
    finally:
        server.stop()
    print("%d failed" % len(failures) if failures else "all good")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: shell_check.py <site dir>")
    sys.exit(main(sys.argv[1]))
