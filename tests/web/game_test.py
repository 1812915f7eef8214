#!/usr/bin/env python3
"""The browser version, played on a phone-shaped page in headless Chromium:

    tests/web/game_test.py SITE_DIR NATIVE_PROGRAM OUT_DIR

On a 390x844 page at three device pixels to the CSS pixel, with touch: the
page starts without a console error and draws the menu the native program
draws at 1170x2532; touches where a player's finger would land open level 1
and remove a pair, its sounds and the music decoding; after a reload the menu offers Continue, which brings back
the same board; and with the server gone and the network off, a reload still
starts the game. The How to play card shows the taps, and the keys once a key
is used; the browser's Back closes what is open, with no history entry more,
and leaves from the bare menu; a pair vibrates while the Vibration switch is
on, and the screen is kept on while a level plays. A first visit downloads
each file of the site once, the page and its offline worker together; what it
downloads and what the site weighs are printed. A Vietnamese player's board
shows the classic pictures, and the other set is not downloaded before the
first frame; every board has each picture it shows. The time a first visit
takes to its first frame is printed beside a bare SDL page's. The pictures it
took are left in OUT_DIR.

Exit code 0 when everything holds, 1 with the failures listed, 77 when the
site has not been built (ctest counts that as skipped).
"""

import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from cdp import Browser, CdpError, CdpTimeout, differing_fraction, png_pixels  # noqa: E402
from site_server import SiteServer  # noqa: E402

SEED = 7
WIDTH, HEIGHT, RATIO = 390, 844, 3
# The menu as the browser draws it with WebGL against the native software
# drawing: scaled pictures and blended edges differ by a few steps, and the
# drifting stars behind the title are caught at other moments.
COLOUR_TOLERANCE = 48
MOST_DIFFERING = 0.005

# The page hidden or shown, as when the player switches to another application.
VISIBILITY = ("Object.defineProperty(document, 'hidden', {configurable: true, get: () => %s});"
              "Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => '%s'});"
              "document.dispatchEvent(new Event('visibilitychange'))")

failures = []


def check(condition, what):
    print(("ok    " if condition else "FAIL  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def waits(page, expression, timeout, what):
    """Whether the page comes to the condition in time, counted as a check."""
    try:
        page.wait_for(expression, timeout=timeout)
        return check(True, what)
    except CdpTimeout as e:
        return check(False, "%s (%s)" % (what, e))


def ask(page, function, *args):
    """A question to the running game (answered with ?debug only)."""
    types = ", ".join("'string'" for _ in args)
    values = ", ".join(repr(a) for a in args)
    return page.evaluate("Module.ccall('%s', 'string', [%s], [%s])" % (function, types, values))


def scene_is(name):
    return ("window.Module && Module.calledRun && typeof Module._twinpath_scene == 'function'"
            " && Module.ccall('twinpath_scene', 'string', [], []) == '%s'" % name)


def wait_seconds(page, seconds):
    """Real time passing in the page (the game runs on the browser's frames)."""
    page.evaluate("window.__waitFrom = performance.now()")
    page.wait_for("performance.now() - window.__waitFrom > %d" % int(seconds * 1000), timeout=seconds + 10)


def shown(name):
    """A condition of the page: the game shows an object of that name."""
    return "Module.ccall('twinpath_where', 'string', ['string'], ['%s']) != ''" % name


def tap_on(page, name, until, mouse=False):
    """Touches (or clicks) the middle of a named object, then waits for what it does.
    A touch that missed because the layout moved meanwhile (a banner coming
    in) is made again where the object now is."""
    for attempt in range(3):
        where = ask(page, "twinpath_where", name)
        if not check(where != "", "%s is on the page" % name):
            raise CdpError("no %s to touch" % name)
        x, y = (float(v) for v in where.split())
        if mouse:
            page.click(x, y)
        else:
            page.tap(x, y)
        try:
            page.wait_for(until, timeout=10)
            return
        except CdpTimeout:
            if attempt == 2 or ask(page, "twinpath_where", name) in (where, ""):
                page.wait_for(until, timeout=20)  # it was touched where it is: it takes longer
                return


def tiles(board):
    return sum(1 for v in board.replace("\n", "").split(",") if v not in ("", "-1"))


def touch_a_pair(page, what):
    """Touches both tiles of the pair the board offers and waits until they are
    gone; the board before the touches, or None when it had no pair."""
    before = ask(page, "twinpath_board")
    pair = ask(page, "twinpath_pair")
    if not check(pair != "", "the board has a pair to remove"):
        return None
    x1, y1, x2, y2 = (float(v) for v in pair.split())
    page.tap(x1, y1)
    wait_seconds(page, 0.3)
    page.tap(x2, y2)
    gone = "Module.ccall('twinpath_board', 'string', [], []).split(/[,\\n]/)" \
           ".filter(v => v !== '' && v !== '-1').length == %d" % (tiles(before) - 2)
    waits(page, gone, 20, "%s (of %d tiles)" % (what, tiles(before)))
    return before


def native_menu(program, out_dir, data_dir):
    picture = os.path.join(out_dir, "native-menu.png")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    subprocess.run([program, "--headless", "--touch", "--size", "%dx%d" % (WIDTH * RATIO, HEIGHT * RATIO), "--seed", str(SEED),
                    "--data-dir", data_dir, "--frames", "240", "--screenshot", picture],
                   env=env, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(picture, "rb") as f:
        return png_pixels(f.read())


def save(out_dir, name, png):
    with open(os.path.join(out_dir, name), "wb") as f:
        f.write(png)
    return png_pixels(png)


def site_size(site):
    """What the site weighs, and what it weighs sent with gzip."""
    plain = packed = 0
    for folder, _, names in os.walk(site):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            plain += len(data)
            packed += len(gzip.compress(data, 9))
    return plain, packed


# A phone with a notch and a home bar (CSS pixels of its safe area's insets),
# upright and on its side.
NOTCH_UPRIGHT = {"top": 47, "bottom": 34}
NOTCH_SIDEWAYS = {"left": 47, "right": 47, "bottom": 21}
MENU_PARTS = ("StartButton", "SoundButton", "HowToPlayButton", "Energy", "RateButton", "Banner")
BOARD_PARTS = ("ScoreBar", "TimeBar", "HintButton", "ShuffleButton", "PauseButton", "Banner")


def box(page, function, *args):
    """A rectangle the game reports (x, y, w, h in CSS pixels), or None."""
    answer = ask(page, function, *args)
    return tuple(float(v) for v in answer.split()) if answer else None


def inside_safe_area(page, what, parts, width, height, insets, tiles=False):
    """Each named part (and the board's tiles) lies wholly inside the safe area."""
    left, top = insets.get("left", 0), insets.get("top", 0)
    right, bottom = width - insets.get("right", 0), height - insets.get("bottom", 0)
    found = [(name, box(page, "twinpath_box", name)) for name in parts]
    if tiles:
        found.append(("the tiles", box(page, "twinpath_tiles_box")))
    for name, b in found:
        if not check(b is not None, "%s: %s is on the page" % (what, name)):
            continue
        x, y, w, h = b
        check(x >= left - 0.5 and y >= top - 0.5 and x + w <= right + 0.5 and y + h <= bottom + 0.5,
              "%s: %s (%.0f,%.0f %.0fx%.0f) keeps out of the unsafe bands" % (what, name, x, y, w, h))


def notched_phone(address, out_dir):
    """With a notch and a home bar: the menu, a popup and the board keep inside
    the safe area at two phone sizes, both ways round; on its side the phone
    is asked to turn upright, and turning back resumes the level. The notice
    strip of a second tab leaves the top bar's buttons free."""
    with Browser.launch(deadline=240) as browser:
        page = browser.new_page()
        page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
        page.set_safe_area(**NOTCH_UPRIGHT)
        page.goto(address, timeout=60)
        page.wait_for(scene_is("Main"), timeout=60)
        wait_seconds(page, 4) # the menu comes in and the banner loads
        save(out_dir, "web-notch-popup.png", page.screenshot())
        inside_safe_area(page, "the first card", ("HowToPlayPopup",), WIDTH, HEIGHT, NOTCH_UPRIGHT)
        tap_on(page, "HowToPlayPopup", "!(%s)" % shown("HowToPlayPopup"))
        wait_seconds(page, 0.5)
        save(out_dir, "web-notch-menu.png", page.screenshot())
        inside_safe_area(page, "the menu upright", MENU_PARTS, WIDTH, HEIGHT, NOTCH_UPRIGHT)

        tap_on(page, "StartButton", shown("PlayButton"))
        wait_seconds(page, 0.5)
        tap_on(page, "PlayButton", scene_is("GamePlay"))
        wait_seconds(page, 2)
        save(out_dir, "web-notch-board.png", page.screenshot())
        inside_safe_area(page, "the board upright", BOARD_PARTS, WIDTH, HEIGHT, NOTCH_UPRIGHT, tiles=True)

        # On its side the tiles would be too small: the level waits under a card.
        page.emulate_phone(width=HEIGHT, height=WIDTH, dpr=RATIO)
        page.set_safe_area(**NOTCH_SIDEWAYS)
        waits(page, shown("UprightPopup"), 10, "on its side, the phone is asked to turn upright")
        wait_seconds(page, 0.5)
        save(out_dir, "web-turn-card.png", page.screenshot())
        check(page.evaluate(shown("PausePopup")), "the level pauses under the card")
        inside_safe_area(page, "the board on its side", BOARD_PARTS + ("UprightPopup",), HEIGHT, WIDTH, NOTCH_SIDEWAYS,
                         tiles=True)
        page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
        page.set_safe_area(**NOTCH_UPRIGHT)
        waits(page, "!(%s) && !(%s)" % (shown("UprightPopup"), shown("PausePopup")), 10,
              "turned back upright, the level resumes")

        # A smaller phone, both ways round.
        for w, h, insets in ((360, 780, NOTCH_UPRIGHT), (780, 360, NOTCH_SIDEWAYS)):
            page.emulate_phone(width=w, height=h, dpr=RATIO)
            page.set_safe_area(**insets)
            wait_seconds(page, 1.5)
            inside_safe_area(page, "the board at %dx%d" % (w, h), BOARD_PARTS, w, h, insets, tiles=True)
        check(page.console_errors() == [], "no console errors on the notched phone: %s" % page.console_errors())

        # The notice strip of a second tab: the top bar's buttons stay below it.
        second = browser.new_page()
        second.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
        second.set_safe_area(**NOTCH_UPRIGHT)
        second.goto(address, timeout=60)
        second.wait_for(scene_is("Main"), timeout=60)
        second.wait_for("document.getElementById('notice').offsetHeight > 0", timeout=10)
        wait_seconds(second, 1.5)
        strip = second.evaluate("document.getElementById('notice').getBoundingClientRect().bottom")
        for name in ("SoundButton", "HowToPlayButton", "Energy"):
            b = box(second, "twinpath_box", name)
            check(b is not None and b[1] >= strip - 0.5, "the notice strip (to %.0f) leaves %s free: %s" % (strip, name, b))
        save(out_dir, "web-notch-notice.png", second.screenshot())
        second.evaluate("document.getElementById('notice-close').click()")
        wait_seconds(second, 1)
        b = box(second, "twinpath_box", "SoundButton")
        check(b is not None and b[1] < strip, "with the strip closed the top bar moves back up: %s" % (b,))


# navigator.vibrate, spied on: every pattern the game asks for, in order.
VIBRATION_SPY = ("window.__vibrations = [];"
                 "navigator.vibrate = function (pattern) { window.__vibrations.push(Array.from(pattern)); return true; };")


def touch_first_help(page, out_dir):
    """The How to play card, opened again after touches, shows what a tap does;
    after a key it shows the keys."""
    tap_on(page, "HowToPlayButton", shown("HowToPlayPopup"))
    wait_seconds(page, 0.5)
    check(page.evaluate(shown("TouchHelp")) and not page.evaluate(shown("KeyHelp")),
          "after touches the How to play card shows the taps, no key caps")
    save(out_dir, "web-how-to-play-touch.png", page.screenshot())
    page.press_key("h", "KeyH", 72) # the hint's key: nothing to hint on the menu
    waits(page, "(%s) && !(%s)" % (shown("KeyHelp"), shown("TouchHelp")), 10, "after a key the card shows the key caps")
    tap_on(page, "HowToPlayPopup", "!(%s)" % shown("HowToPlayPopup"))
    wait_seconds(page, 0.5)


def history_length(page):
    return page.evaluate("history.length")


def back_closes_the_level_popup(page):
    """The browser's Back on the menu closes the level's popup, and the page stays."""
    length = history_length(page)
    tap_on(page, "StartButton", shown("PlayButton"))
    wait_seconds(page, 0.5)
    page.evaluate("history.back()")
    waits(page, "!(%s)" % shown("PlayButton"), 10, "a history Back closes the level popup")
    page.wait_for("history.state && history.state.twinpath", timeout=10)
    check(history_length(page) == length and page.evaluate(scene_is("Main")),
          "the page stays, with no history entry more (%d, %d before)" % (history_length(page), length))
    wait_seconds(page, 0.5)
    return length


def back_vibration_and_screen(page, length):
    """On the board: Back closes the pause and then the settings drawer over it;
    the screen is kept on while the level plays; with Vibration off a pair
    gives no vibration. History entries never pile up."""
    wanted = "Module.twinpathDevice.screenWanted()"
    waits(page, wanted, 10, "the screen is kept on while the level plays")

    def pause():
        # As the page goes out of sight and back: the pause button would bring an interstitial first.
        page.evaluate(VISIBILITY % ("true", "hidden"))
        page.wait_for(shown("PausePopup"), timeout=10)
        page.evaluate(VISIBILITY % ("false", "visible"))
        wait_seconds(page, 0.5)
        # Coming back may bring an app-open ad: Back closes it first.
        if page.evaluate(shown("FullScreenAd")):
            page.evaluate("history.back()")
            waits(page, "!(%s) && (%s)" % (shown("FullScreenAd"), shown("PausePopup")), 10,
                  "a history Back closes the app-open ad, the pause stays")
            page.wait_for("history.state && history.state.twinpath", timeout=10)
            wait_seconds(page, 0.5)

    pause()
    waits(page, "!" + wanted, 10, "a pause lets the screen dim")
    page.evaluate("history.back()")
    waits(page, "!(%s)" % shown("PausePopup"), 10, "a history Back closes the pause")
    page.wait_for("history.state && history.state.twinpath", timeout=10)
    waits(page, wanted, 10, "and the screen is kept on again")
    wait_seconds(page, 0.5)
    pause()
    tap_on(page, "SettingsButton", shown("VibrationButton"))
    wait_seconds(page, 0.6)
    tap_on(page, "VibrationButton", "true")
    wait_seconds(page, 0.2)
    page.evaluate("history.back()")
    waits(page, "!(%s) && (%s)" % (shown("VibrationButton"), shown("PausePopup")), 10,
          "a history Back closes the settings drawer, the pause stays")
    page.wait_for("history.state && history.state.twinpath", timeout=10)
    page.evaluate("history.back()")
    waits(page, "!(%s)" % shown("PausePopup"), 10, "another closes the pause")
    page.wait_for("history.state && history.state.twinpath", timeout=10)
    check(history_length(page) == length, "after all those Backs no history entry more (%d, %d before)"
          % (history_length(page), length))
    wait_seconds(page, 0.5)
    page.evaluate("window.__vibrations = []")
    if touch_a_pair(page, "with Vibration off, two touches removed a pair") is not None:
        check(page.evaluate("window.__vibrations") == [], "and no vibration: %s" % page.evaluate("window.__vibrations"))


def back_on_the_bare_menu_leaves(page):
    """On the menu the browser's Back closes the Rate popup left open; with
    nothing open it leaves the game."""
    if not check(page.evaluate(scene_is("Main")), "the menu, to leave from"):
        return
    wait_seconds(page, 1) # a popup on its way out is gone
    if page.evaluate(shown("RateNowButton")):
        page.evaluate("history.back()")
        waits(page, "!(%s)" % shown("RateNowButton"), 10, "a history Back closes the Rate popup")
        page.wait_for("history.state && history.state.twinpath", timeout=10)
        wait_seconds(page, 0.5)
    page.evaluate("history.back()")
    left = False
    for _ in range(20):  # the page is asked again once the browser has gone to the one before
        try:
            left = bool(page.wait_for("location.href == 'about:blank'", timeout=1))
            break
        except CdpError:
            pass
    check(left, "a history Back on the menu with nothing open leaves the game")


def sounds_decode(page):
    """The music and the sounds of a pair played so far all decoded: the mixer
    logs each sound it cannot read."""
    lines = [m for kind in ("log", "info", "warning", "error") for m in page.console_messages(kind)]
    failed = [m for m in lines if "cannot read sound" in m or "cannot stream sound" in m]
    check(lines != [] and failed == [], "the sounds decode in the browser: %s" % failed)


def check_installable(page):
    """Chromium's own verdict on installing the page as an app."""
    page.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
    errors = page._send("Page.getInstallabilityErrors").get("installabilityErrors", [])
    check(errors == [], "the page can be installed: %s" % [e.get("errorId") for e in errors])
    manifest = page._send("Page.getAppManifest")
    check(manifest.get("errors", []) == [], "the manifest reads without errors: %s" % manifest.get("errors"))
    # The browser's offer, as Chromium makes it to a page it would install, is kept for the game's entry.
    page.evaluate("window.__prompts = 0; var offer = new Event('beforeinstallprompt', {cancelable: true});"
                  "offer.prompt = function () { __prompts++; return Promise.resolve(); }; dispatchEvent(offer)")
    asked = page.evaluate("[Module.twinpathCanInstall(), (Module.twinpathInstall(), __prompts), Module.twinpathCanInstall()]")
    check(asked == [True, 1, False], "the game's Install app asks the browser once: %s" % asked)


def newer_build(site, folder):
    """A copy of the site as the next build would be: another build in the
    worker and a page that says which it is."""
    shutil.copytree(site, folder)
    with open(os.path.join(folder, "sw.js")) as f:
        worker = f.read()
    build = re.search(r"const BUILD_ID = '([^']+)'", worker).group(1)
    with open(os.path.join(folder, "sw.js"), "w") as f:
        f.write(worker.replace(build, build + "-newer"))
    with open(os.path.join(folder, "index.html")) as f:
        text = f.read()
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(text.replace("<head>", "<head>\n<!-- the newer build -->", 1))
    return "twinpath-%s-newer" % build


def update_to_a_newer_build(page, others, server, site, scratch, out_dir):
    """A newer build served at the same address is offered once the page
    starts again; until Update the page runs on its own build, and Update
    keeps the moves just made and reloads into the newer build."""
    for other in others:
        other.goto("about:blank")  # only this tab keeps the progress
    folder = os.path.join(scratch, "newer-site")
    newer_cache = newer_build(site, folder)
    is_newer = "document.documentElement.outerHTML.indexOf('<!-- the newer build -->') >= 0"
    strip_shown = "getComputedStyle(document.getElementById('update')).display == 'flex'"
    server.stop()
    newer = SiteServer(folder, port=server.port).start()
    try:
        page.reload(timeout=60)
        page.wait_for(scene_is("Main"), timeout=60)
        # The player looks at another tab for a moment; coming back, the page
        # looks for a newer build. (Headless Chromium, drawing the running
        # game on the processor, can be slow to look: the player looks away
        # again.)
        for _ in range(4):
            others[0].bring_to_front()
            wait_seconds(page, 2)
            page.bring_to_front()
            try:
                page.wait_for(strip_shown, timeout=12)
                break
            except CdpTimeout:
                pass
        if not waits(page, strip_shown, 1, "a newer build on the server shows the update notice"):
            return
        wait_seconds(page, 1)
        save(out_dir, "web-update-notice.png", page.screenshot())
        strip = page.evaluate("document.getElementById('update').getBoundingClientRect().bottom")
        for name in ("SoundButton", "Energy"):
            b = box(page, "twinpath_box", name)
            check(b is not None and b[1] >= strip - 0.5, "the update notice (to %.0f) leaves %s free: %s" % (strip, name, b))
        text = page.evaluate("document.getElementById('update-text').textContent")
        check(text == "A new version is ready", "the notice says so: %r" % text)
        check(not page.evaluate(is_newer), "until Update the page is the build it started with")

        # Moves made just before Update are kept through it.
        tap_on(page, "ContinueButton", scene_is("GamePlay"))
        wait_seconds(page, 1)
        before = ask(page, "twinpath_board")
        pair = ask(page, "twinpath_pair")
        if check(pair != "", "the board has another pair to remove"):
            x1, y1, x2, y2 = (float(v) for v in pair.split())
            page.tap(x1, y1)
            wait_seconds(page, 0.3)
            page.tap(x2, y2)
            page.wait_for("Module.ccall('twinpath_board', 'string', [], []) != %r" % before, timeout=20)
            wait_seconds(page, 1)
        played = ask(page, "twinpath_board")
        where = page.evaluate("(function(){var r=document.getElementById('update-now').getBoundingClientRect();"
                              "return [r.x + r.width / 2, r.y + r.height / 2];})()")
        page._browser._drop_events(page.session_id, "Page.loadEventFired")
        page.tap(where[0], where[1])
        page._browser._wait_event(page.session_id, "Page.loadEventFired", 60, "reloading into the newer build")
        page.wait_for(scene_is("Main"), timeout=60)
        check(page.evaluate(is_newer), "Update reloads into the newer build")
        waits(page, "caches.keys().then(function (k) { return k.join() == %r; })" % newer_cache, 20,
              "only the newer build's files are kept")
        check(not page.evaluate(strip_shown), "the newer build offers no update")
        check(not page.evaluate("Module.twinpathStore.readOnly()"), "the updated page keeps the progress")
        page.wait_for(shown("ContinueButton"), timeout=20)
        wait_seconds(page, 1)
        tap_on(page, "ContinueButton", scene_is("GamePlay"))
        wait_seconds(page, 1)
        check(ask(page, "twinpath_board") == played, "after Update, Continue brings back the board as it was left")
    finally:
        newer.stop()


def first_visit_downloads(page, site):
    """What a first visit brings over the network, page and offline worker
    together, against what the site weighs: each file comes down once."""
    page.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
    wait_seconds(page, 1)  # the last answers of the worker's install are in
    sizes = {}
    for folder, _, names in os.walk(site):
        for name in names:
            path = os.path.join(folder, name)
            sizes[os.path.relpath(path, site).replace(os.sep, "/")] = os.path.getsize(path)
    downloads = page.downloads()
    total = sum(size for _, _, size in downloads)
    print("      a first visit downloads %.2f MB in %d answers, %.2f times the site's %.2f MB"
          % (total / 1e6, len(downloads), total / float(sum(sizes.values())), sum(sizes.values()) / 1e6), flush=True)
    whole = {}
    for url, status, size in downloads:
        name = url.split("?")[0].split("/", 3)[-1] or "index.html"
        # Bodies that came over whole; a not-modified answer is its headers only.
        if status == 200 and name in sizes and sizes[name] >= 4096 and size >= 0.9 * sizes[name]:
            whole[name] = whole.get(name, 0) + 1
    twice = sorted(name for name, count in whole.items() if count > 1)
    check(twice == [], "a first visit downloads each file of the site once: %s came twice" % twice)
    check(whole.get("twinpath.wasm") == 1 and whole.get("twinpath.data") == 1,
          "and the program and its data came over the network: %s" % whole)
    fonts = sorted(set(url.split("?")[0].rsplit("/", 1)[-1] for url, _, _ in downloads if FONT_PACKAGE in url))
    check(fonts == [], "an English first visit downloads none of the faces of other scripts: %s" % fonts)
    music = sorted(set(url.split("?")[0].rsplit("/", 1)[-1] for url, _, _ in downloads if MUSIC_PACKAGE in url))
    check(music == [], "nor the music, before the player's first touch: %s" % music)


# The bare page: the program of bench/minimal_sdl.c in a canvas, with the
# time of its first presented picture.
BARE_PAGE = """<!doctype html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"></head>
<body style="margin:0"><canvas id="canvas" style="display:block;width:100%;height:100%"></canvas>
<script>
var Module = {canvas: document.getElementById('canvas'), arguments: ['--window', '--mark'],
  print: function (text) { if (text === 'presented' && window.presentedAt === undefined) window.presentedAt = performance.now(); }};
</script><script src="minimal_sdl.js" async></script></body></html>
"""


def first_frame_against_a_bare_page(address, bare, scratch, rounds=5):
    """The time from the start of a first visit to the first frame drawn, the
    game's against the bare SDL page's built by the same compiler with the
    same SDL, in turns, on the phone's page. Printed, never judged: timings
    depend on the machine."""
    if not os.path.isfile(os.path.join(bare, "minimal_sdl.wasm")):
        print("      no bare SDL page in %s: the first frame is not compared" % bare, flush=True)
        return
    folder = os.path.join(scratch, "bare")
    shutil.copytree(bare, folder)
    with open(os.path.join(folder, "index.html"), "w") as f:
        f.write(BARE_PAGE)
    times = {"game": [], "bare": []}
    try:
        with SiteServer(folder) as bare_server, Browser.launch(deadline=120) as browser:
            for turn in range(rounds):
                order = (("game", address, "Module.twinpathStartedAt"), ("bare", bare_server.url, "window.presentedAt"))
                for what, url, mark in (order if turn % 2 == 0 else order[::-1]):
                    page = browser.new_page(fresh=True)
                    page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
                    page.goto(url, timeout=60)
                    times[what].append(page.wait_for("%s !== undefined && %s" % (mark, mark), timeout=30))
                    page.close()
    except CdpError as e:
        print("      the first frame could not be timed: %s" % e, flush=True)
        return
    game, bare_ms = sorted(times["game"])[rounds // 2], sorted(times["bare"])[rounds // 2]
    print("      the first frame of a first visit, median of %d turns: %.0f ms, the bare SDL page's %.0f ms: %.2f times"
          % (rounds, game, bare_ms, game / bare_ms), flush=True)


MISSING_PICTURE = "no picture named"


def pictures_missing(page):
    """The pictures the game looked for and did not find, each once."""
    return sorted(set(m for m in page.console_messages("warning") if MISSING_PICTURE in m))


def classic_pictures_first(browser, address, out_dir):
    """A Vietnamese player's board shows the classic pictures, which come with
    the program: the other set is not downloaded before the first frame, and
    the board has every picture it shows."""
    page = browser.new_page(fresh=True)
    page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
    page.add_init_script("Object.defineProperty(navigator, 'languages', {get: () => ['vi-VN', 'en']})")
    page.goto(address, timeout=60)
    page.wait_for(scene_is("Main") + " && Module.twinpathStartedAt !== undefined", timeout=60)
    first = [url.split("?")[0].rsplit("/", 1)[-1] for url, _, _ in page.downloads(workers=False)]
    check("twinpath.data" in first and "twinpath-h.data" not in first,
          "in Vietnamese the page downloads only the classic pictures before its first frame: %s" % first)
    page_texts = page.evaluate("[document.documentElement.lang, document.getElementById('tagline').textContent]")
    check(page_texts == ["vi", "N\u1ed1i c\u1eb7p sinh \u0111\u00f4i, d\u1ecdn s\u1ea1ch b\u00e0n ch\u01a1i"],
          "the page's own texts are Vietnamese: %r" % (page_texts,))
    play_label = ask(page, "twinpath_text", "StartButton")
    check(play_label == "Ch\u01a1i", "and so is the menu: %r" % play_label)
    wait_seconds(page, 1)
    tap_on(page, "HowToPlayPopup", "!(%s)" % shown("HowToPlayPopup"))
    wait_seconds(page, 0.5)
    tap_on(page, "StartButton", shown("PlayButton"))
    wait_seconds(page, 0.5)
    tap_on(page, "PlayButton", scene_is("GamePlay"))
    wait_seconds(page, 2)
    save(out_dir, "web-level-vi.png", page.screenshot())
    check(tiles(ask(page, "twinpath_board")) > 0 and pictures_missing(page) == [],
          "the Vietnamese board has its tiles, each with its picture: %s" % pictures_missing(page))
    page.close()


# The packages of the faces Japanese, Korean and Chinese are drawn in.
FONT_PACKAGE = "twinpath-NotoSansCJK"
MUSIC_PACKAGE = "twinpath-music"


def font_packages_size(site):
    """What the packages of the faces for Japanese, Korean and Chinese weigh,
    plain and sent with gzip."""
    plain = packed = 0
    for name in os.listdir(site):
        if name.startswith(FONT_PACKAGE):
            with open(os.path.join(site, name), "rb") as f:
                data = f.read()
            plain += len(data)
            packed += len(gzip.compress(data, 9))
    return plain, packed


def japanese_font_first(browser, address, site, out_dir):
    """A Japanese player's page loads the Japanese face, and neither the
    Korean nor the Chinese one: with the program when the browser's first
    language says Japanese, else asked for by the program once it settled on
    Japanese (the first language here is none the page reads); either way it
    is among the assets before the first frame."""
    if not os.path.isfile(os.path.join(site, FONT_PACKAGE + "jp.js")):
        print("      no Japanese face in this build (no Japanese catalogue): not checked", flush=True)
        return
    for languages, how in ((["ja-JP", "en"], "with the program"), (["*", "ja-JP"], "asked for by the program")):
        page = browser.new_page(fresh=True)
        page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
        page.add_init_script("Object.defineProperty(navigator, 'languages', {get: () => %s})" % json.dumps(languages))
        page.goto(address, timeout=60)
        page.wait_for(scene_is("Main") + " && Module.twinpathStartedAt !== undefined", timeout=60)
        first = [url.split("?")[0].rsplit("/", 1)[-1] for url, _, _ in page.downloads(workers=False)]
        fonts = sorted(name for name in first if name.startswith(FONT_PACKAGE))
        check(fonts == [FONT_PACKAGE + "jp.data", FONT_PACKAGE + "jp.js"],
              "in Japanese (%s) the page loads the Japanese face %s, no other: %s" % (languages[0], how, fonts))
        check(page.evaluate("FS.analyzePath('/assets/Fonts/NotoSansCJKjp.ttf').exists"),
              "the Japanese face is among the assets by the first frame")
        warned = [m for m in page.console_messages("warning") if "could not be loaded" in m or "font" in m]
        check(warned == [], "and no font was missing or late: %s" % warned)
        if how == "with the program":
            page_texts = page.evaluate("[document.documentElement.lang, document.getElementById('tagline').textContent]")
            check(page_texts == ["ja", "\u3075\u305f\u3054\u3092\u3064\u306a\u3044\u3067\u3001\u76e4\u9762\u3092\u30af\u30ea\u30a2"],
                  "the page's own texts are Japanese: %r" % (page_texts,))
        play_label = ask(page, "twinpath_text", "StartButton")
        check(play_label == "\u30d7\u30ec\u30a4", "the menu is Japanese (%s): %r" % (languages[0], play_label))
        if how == "with the program":
            wait_seconds(page, 2)
            save(out_dir, "web-menu-ja.png", page.screenshot())
        page.close()


def play(site, program, out_dir, scratch):
    plain, packed = site_size(site)
    print("      the site: %.2f MB, %.2f MB with gzip" % (plain / 1e6, packed / 1e6), flush=True)
    fonts_plain, fonts_packed = font_packages_size(site)
    print("      of which the faces for Japanese, Korean and Chinese, fetched only in those languages: "
          "%.2f MB, %.2f MB with gzip (the site without them: %.2f MB, %.2f MB with gzip)"
          % (fonts_plain / 1e6, fonts_packed / 1e6, (plain - fonts_plain) / 1e6, (packed - fonts_packed) / 1e6), flush=True)
    reference = native_menu(program, out_dir, os.path.join(scratch, "native"))
    server = SiteServer(site).start()
    try:
        first_frame_against_a_bare_page(server.url + "?seed=%d" % SEED, os.path.join(os.path.dirname(site), "bare"), scratch)
        with Browser.launch(deadline=240) as browser:
            page = browser.new_page()
            page.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
            page.add_init_script(VIBRATION_SPY)
            address = server.url + "?seed=%d&debug" % SEED

            page.goto(address, timeout=60)
            page.wait_for(scene_is("Main"), timeout=60)
            page.wait_for("Module.twinpathStartedAt !== undefined", timeout=30)
            print("      the first menu frame %.0f ms after the page began to load"
                  % page.evaluate("Module.twinpathStartedAt"), flush=True)
            first_visit_downloads(page, site)
            wait_seconds(page, 4) # the menu comes in and the banner loads
            menu = save(out_dir, "web-menu.png", page.screenshot())
            check(menu[:2] == (WIDTH * RATIO, HEIGHT * RATIO), "the canvas has the phone's device pixels: %dx%d" % menu[:2])
            if menu[:2] == reference[:2]:
                differing = differing_fraction(menu, reference, COLOUR_TOLERANCE)
                check(differing < MOST_DIFFERING, "the menu is the native menu (%.2f %% of pixels differ)" % (differing * 100))

            # A fresh store shows how to play; then Play, and the level's Play.
            # Sound waits for the first touch: the page opens no output before it.
            audio = "Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'"
            check(page.evaluate(audio) == "none", "no sound output before a touch: %s" % page.evaluate(audio))
            tap_on(page, "HowToPlayPopup", "!(%s)" % shown("HowToPlayPopup"))
            waits(page, "(%s) == 'running'" % audio, 10, "the first touch starts the sound")
            waits(page, "performance.getEntriesByType('resource').some(function (e) {"
                  " return e.name.indexOf('%s.data') >= 0 && e.responseEnd > 0; })" % MUSIC_PACKAGE, 20,
                  "the first touch brings the music")
            wait_seconds(page, 0.5)
            touch_first_help(page, out_dir)
            history = back_closes_the_level_popup(page)
            tap_on(page, "StartButton", shown("PlayButton"))
            wait_seconds(page, 0.5)
            tap_on(page, "PlayButton", scene_is("GamePlay"))
            wait_seconds(page, 2)
            save(out_dir, "web-level.png", page.screenshot())
            check(pictures_missing(page) == [], "the board has every picture it shows: %s" % pictures_missing(page))
            before = touch_a_pair(page, "two touches removed a pair")
            if before is not None:
                check(page.evaluate("window.__vibrations") == [[15]],
                      "the pair gave one short vibration: %s" % page.evaluate("window.__vibrations"))
                wait_seconds(page, 1)
            played = ask(page, "twinpath_board")
            save(out_dir, "web-level-after-a-pair.png", page.screenshot())
            sounds_decode(page)

            # A page that goes out of sight is a game that loses focus: it pauses.
            page.evaluate(VISIBILITY % ("true", "hidden"))
            waits(page, shown("PausePopup"), 10, "hiding the page pauses the game")
            page.evaluate(VISIBILITY % ("false", "visible"))
            page.wait_for("!Module.twinpathStore.busy()", timeout=10)

            # Reloaded, the game is there to continue, with the same board.
            page.reload(timeout=60)
            page.wait_for(scene_is("Main"), timeout=60)
            page.wait_for(shown("ContinueButton"), timeout=20)
            wait_seconds(page, 1)
            tap_on(page, "ContinueButton", scene_is("GamePlay"))
            wait_seconds(page, 1)
            check(ask(page, "twinpath_board") == played, "Continue after a reload brings back the same board")
            back_vibration_and_screen(page, history)

            # A second tab plays on a copy and says so, rather than writing over the first's progress.
            second = browser.new_page()
            second.emulate_phone(width=WIDTH, height=HEIGHT, dpr=RATIO)
            second.goto(address, timeout=60)
            second.wait_for(scene_is("Main"), timeout=60)
            check(second.evaluate("Module.twinpathStore.readOnly()") and not page.evaluate("Module.twinpathStore.readOnly()"),
                  "only the first tab keeps the progress")
            save(out_dir, "web-second-tab.png", second.screenshot())
            notice = second.evaluate("document.getElementById('notice').textContent")
            check("open in another tab" in notice, "the second tab says why: %r" % notice.strip())
            check(second.console_errors() == [], "no console errors in the second tab: %s" % second.console_errors())
            page.bring_to_front()
            classic_pictures_first(browser, address, out_dir)
            page.bring_to_front()
            japanese_font_first(browser, address, site, out_dir)
            page.bring_to_front()
            notched_phone(address, out_dir)
            check_installable(page)
            update_to_a_newer_build(page, [second], server, site, scratch, out_dir)

            # Offline: the server gone and the network off, the page still starts.
            page.wait_for("navigator.serviceWorker.controller !== null", timeout=30)
            server.stop()
            page.set_offline(True)
            page.reload(timeout=60)
            if waits(page, scene_is("Main"), 60, "offline, a reload starts the game"):
                # An address the game opens goes to a new tab (caught here, not loaded).
                wait_seconds(page, 1)
                page.evaluate("window.open = function (url, target) { window.__opened = [url, target]; return null; }")
                # By mouse, as on a computer.
                tap_on(page, "RateButton", shown("RateNowButton"), mouse=True)
                wait_seconds(page, 0.5)
                tap_on(page, "RateNowButton", "window.__opened !== undefined", mouse=True)
                opened = page.evaluate("window.__opened || []")
                check(len(opened) == 2 and opened[0].startswith("https://") and opened[1] == "_blank",
                      "rating opens the store's page in a new tab: %s" % opened)

                # Turned on its side, the canvas follows the page.
                page.emulate_phone(width=HEIGHT, height=WIDTH, dpr=RATIO)
                wait_seconds(page, 0.5)
                size = page.evaluate("[Module.canvas.width, Module.canvas.height]")
                check(size == [HEIGHT * RATIO, WIDTH * RATIO], "the canvas follows the turned page: %s" % size)

            errors = page.console_errors()
            check(errors == [], "no console errors: %s" % errors)
            back_on_the_bare_menu_leaves(page)
    finally:
        server.stop()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    site, program, out_dir = sys.argv[1:]
    if not os.path.isfile(os.path.join(site, "twinpath.wasm")):
        print("no site in %s: build it with `make web`" % site)
        return 77
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as scratch:
        try:
            play(site, program, out_dir, scratch)
        except CdpError as e:
            check(False, str(e))
    if failures:
        print("%d failed:\n  %s" % (len(failures), "\n  ".join(failures)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
