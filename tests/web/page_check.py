#!/usr/bin/env python3
"""Plays the browser page in headless Chromium (SwiftShader, loopback only) and checks it:
a script passed in the page address takes a screenshot of the title, picks a chapter and dumps; the screenshot
matches the golden kept for this renderer (tests/golden/webgl/) within a tolerance; the dump shows
the same scene, settings and run fields as the desktop host's for the same script and seed; and a
second load of the page in the same browser profile finds the save the first one kept. Through
the DevTools protocol it also loses the WebGL context and restores it (the same screen must come
back) and plays the page with sound, checking what the Web Audio backend was asked to play.
The art sets: a page at device pixel ratio 1 on a 320-pixel-high canvas fetches the sd set only, one
at ratio 2 the hd set only, and both draw the title; the packages hold, for either set, exactly the
files the desktop's game finds. The saved game: a scripted page reached under another name than
the loopback address plays on a record of its own (the visitor's stored one is neither read nor
written) and sends nothing back; a stored record the game refuses is kept under a key of its own
and the page says so; a full storage shows the player the saving notice. A browser window narrower than
3:2 letterboxes the canvas at 3:2.
   page_check.py PAGE_DIR DESKTOP_BUILD_DIR
VARNETIDE_UPDATE_GOLDEN=1 writes the goldens instead of comparing.
"""
import json
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import urllib.parse
import zlib

from devtools import DevTools

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
GOLDEN_DIR = os.path.join(ROOT, "tests", "golden", "webgl")
SIZE = (960, 640)
CHANNEL_TOLERANCE = 12
MAX_DIFFERING_FRACTION = 0.002
PAGE_TIMEOUT_SECONDS = 90
LOCAL_STORAGE_COMMIT_SECONDS = 3


def read_png(path):
    """Width, height and RGBA rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"{path}: only 8-bit RGB/RGBA without interlacing is read here")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        prev = line
    return width, height, rows


def compare_with_golden(shot, name):
    golden = os.path.join(GOLDEN_DIR, name)
    if os.environ.get("VARNETIDE_UPDATE_GOLDEN") == "1":
        os.makedirs(GOLDEN_DIR, exist_ok=True)
        with open(shot, "rb") as src, open(golden, "wb") as dst:
            dst.write(src.read())
        print(f"wrote golden {golden}")
        return []
    if not os.path.exists(golden):
        return [f"no golden {golden} (VARNETIDE_UPDATE_GOLDEN=1 writes it)"]
    gw, gh, grows = read_png(golden)
    w, h, rows = read_png(shot)
    if (w, h) != (gw, gh):
        return [f"{name}: {w}x{h}, the golden is {gw}x{gh}"]
    differing = 0
    for row, grow in zip(rows, grows):
        for i in range(0, len(row), 4):
            if any(abs(row[i + k] - grow[i + k]) > CHANNEL_TOLERANCE for k in range(3)):
                differing += 1
    fraction = differing / (w * h)
    if fraction > MAX_DIFFERING_FRACTION:
        return [f"{name}: {differing} pixels ({fraction:.4f}) differ from the golden {golden}"]
    return []


def start_server(page, results, request_log, hold=None):
    server = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "web", "serve.py"), page, "--port", "0", "--results", results,
         "--request-log", request_log, *(["--hold", hold] if hold else [])],
        stdout=subprocess.PIPE, text=True, env=dict(os.environ, VARNETIDE_SERVE_QUIET="1"))
    address = server.stdout.readline().strip()
    if not address.startswith("http://127.0.0.1:"):
        server.kill()
        raise RuntimeError(f"the page server did not start ({address!r})")
    return server, address


# A name that stands for a deployed page's address: the browser reaches it on the loopback, but the
# page does not know that (its address is not a loopback one).
STRANGER_HOST = "varnetide.test"
LOOPBACK_ONLY = "MAP * ~NOTFOUND, EXCLUDE 127.0.0.1"


def open_browser(url, profile, log, extra_flags=(), host_rules=LOOPBACK_ONLY, window=None):
    """Headless Chromium on `url`: SwiftShader's WebGL, loopback only, DevTools on a port it picks.
    `window` is the window's size (default: the canvas size with room to spare)."""
    window = window or (SIZE[0], SIZE[1] + 200)
    return subprocess.Popen(
        ["chromium", "--headless", "--no-sandbox", "--use-angle=swiftshader",
         "--enable-unsafe-swiftshader", "--no-first-run", "--disable-extensions",
         "--disable-background-networking", "--disable-sync", f"--host-resolver-rules={host_rules}",
         f"--window-size={window[0]},{window[1]}", f"--user-data-dir={profile}",
         "--enable-logging=stderr", "--remote-debugging-port=0", *extra_flags, url],
        stdout=log, stderr=subprocess.STDOUT, start_new_session=True)


def close_browser(browser, keeps_storage=True):
    # Chromium writes localStorage to its profile a moment after the page sets it; a browser
    # killed at once would lose what a closed tab keeps (`keeps_storage`: a later load reads it).
    if keeps_storage:
        time.sleep(LOCAL_STORAGE_COMMIT_SECONDS)
    try:
        os.killpg(browser.pid, signal.SIGTERM)
    except ProcessLookupError:
        pass
    try:
        browser.wait(timeout=10)
    except subprocess.TimeoutExpired:
        os.killpg(browser.pid, signal.SIGKILL)
        browser.wait()


def play(address, profile, results, script, log_path, params=None, during=None, dpr=1, size=SIZE,
         timeout_seconds=PAGE_TIMEOUT_SECONDS, keeps_storage=True, window=None):
    """Loads the page with `script` (and any more address `params`) and waits until it says it quit;
    `during(devtools)` runs meanwhile. Returns what Chromium logged. `dpr` is the device pixel ratio
    Chromium pretends to have, `size` the canvas in page pixels (None: the page lays it out in a
    browser window of `window`)."""
    quit_mark = os.path.join(results, "quit")
    if os.path.exists(quit_mark):
        os.remove(quit_mark)
    sized = {"size": f"{size[0]}x{size[1]}"} if size else {}
    query = urllib.parse.urlencode({"seed": "1", **sized, **(params or {}), "script": script})
    with open(log_path, "w") as log:
        browser = open_browser(f"{address}?{query}", profile, log, [f"--force-device-scale-factor={dpr}"],
                               window=window)
        try:
            if during:
                tools = DevTools(profile)
                try:
                    during(tools)
                finally:
                    tools.close()
            deadline = time.monotonic() + timeout_seconds
            while not os.path.exists(quit_mark):
                if browser.poll() is not None or time.monotonic() > deadline:
                    raise RuntimeError(f"the page did not finish its script (log: {log_path})")
                time.sleep(0.2)
        finally:
            close_browser(browser, keeps_storage)
    return open(log_path).read()


def desktop_dump(build, work, script_text, dump_name="first.json", extra_args=()):
    """The desktop host's dump `dump_name` for the same script and seed, from a fresh save; the
    script's dumps are written beside it in `work`. It only simulates (--renderer null): what the
    game does does not depend on the drawing, and the page's pictures have goldens of their own."""
    name = os.path.splitext(dump_name)[0]
    script = os.path.join(work, f"desktop-{name}.script")
    with open(script, "w") as f:
        f.write(re.sub(r"^(at \S+ (?:screenshot|dump)) (\S+)$",
                       lambda m: f"{m.group(1)} {os.path.join(work, 'desktop-' + m.group(2))}",
                       script_text, flags=re.M))
    subprocess.run([os.path.join(build, "varnetide"), "--headless", "--assets", os.path.join(build, "assets"),
                    "--save-dir", os.path.join(work, f"desktop-{name}-save"), "--window", f"{SIZE[0]}x{SIZE[1]}",
                    "--seed", "1", "--mute", "--renderer", "null", "--script", script, *extra_args], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    return json.load(open(os.path.join(work, f"desktop-{dump_name}")))


def compare_dumps(page, desktop, what):
    failures = []
    for key in ("sceneType", "settings", "run", "buttons"):
        if page.get(key) != desktop.get(key):
            failures.append(f"{what}: dump '{key}' differs: page {json.dumps(page.get(key))[:300]} "
                            f"desktop {json.dumps(desktop.get(key))[:300]}")
    return failures


# A run of chapter 1 played by the autoplay bot, entered from the page address as --start-run and
# --autoplay enter it on the desktop: the screenshot and the second dump are well past the
# countdown, and the frames between the two dumps give the page's frame rate in a run.
RUN_PARAMETERS = {"start-run": "1", "autoplay": "1"}
RUN_SCRIPT = "at 15 screenshot run.png\nat 15 dump run-start.json\nat 20 dump run.json\nat 20.1 quit\n"
RUN_TIMEOUT_SECONDS = 240


def check_run(address, work, results, build):
    log = play(address, os.path.join(work, "run-profile"), results, RUN_SCRIPT, os.path.join(work, "run.log"),
               params=RUN_PARAMETERS, timeout_seconds=RUN_TIMEOUT_SECONDS, keeps_storage=False)
    failures = compare_with_golden(os.path.join(results, "run.png"), "run.png")
    start = json.load(open(os.path.join(results, "run-start.json")))
    end = json.load(open(os.path.join(results, "run.json")))
    run = end.get("run", {})
    if run.get("chapter") != 1 or run.get("phase") != "running" or run.get("meters", 0) <= 0:
        failures.append(f"the page's run of chapter 1 is not under way: {json.dumps(run)[:300]}")
    if "starting at the title" in log:
        failures.append("the page refused its start-run parameter")
    desktop = desktop_dump(build, work, RUN_SCRIPT, "run.json", ["--start-run", "1", "--autoplay"])
    failures += compare_dumps(end, desktop, "the run")
    frames = end["host"]["frames"] - start["host"]["frames"]
    seconds = (end["web"]["pageMilliseconds"] - start["web"]["pageMilliseconds"]) / 1000
    if seconds > 0:
        print(f"web page: a run of chapter 1 in headless Chromium: {frames} frames in {seconds:.1f} s, "
              f"{frames / seconds:.1f} frames/s")
    return failures


# The game's design area is 320 points high; at SIZE one point is this many CSS pixels.
POINT_PIXELS = SIZE[1] / 320


def design_to_css(x_points, y_points):
    return x_points * POINT_PIXELS, SIZE[1] - y_points * POINT_PIXELS


def check_lost_context(address, work, results):
    """Loses the WebGL context on the title (WEBGL_lose_context) and restores it: the renderer's
    recovery path must bring back the same screen, textures and glyphs included."""
    failures = []
    # The title's intro moves, but by game time only, and game time stands still while the context
    # is away: the screenshot at 6 s must be the one a page without the loss takes at 6 s.
    script = "at 3 dump before-loss.json\nat 6 screenshot restored.png\nat 6.1 quit\n"
    seen = {}

    def lose_and_restore(tools):
        ready = os.path.join(results, "before-loss.json")
        deadline = time.monotonic() + PAGE_TIMEOUT_SECONDS
        while not os.path.exists(ready):
            if time.monotonic() > deadline:
                raise RuntimeError("the page never dumped before the loss")
            time.sleep(0.05)
        seen["lost"] = tools.evaluate(
            "(() => { const gl = Module.canvas.getContext('webgl');"
            " const ext = gl && gl.getExtension('WEBGL_lose_context');"
            " if (!ext) return 'no WEBGL_lose_context';"
            " window.varnetideCheckLoss = ext; ext.loseContext();"
            " return gl.isContextLost() ? 'lost' : 'still there'; })()")
        time.sleep(0.5)  # the page sees the loss and skips its frames meanwhile
        tools.evaluate("window.varnetideCheckLoss.restoreContext(), true")
        tools.wait_for("!Module.canvas.getContext('webgl').isContextLost()", "the context to come back", 30)

    log = play(address, os.path.join(work, "loss-profile"), results, script, os.path.join(work, "loss.log"),
               during=lose_and_restore, keeps_storage=False)
    if seen.get("lost") != "lost":
        failures.append(f"WEBGL_lose_context did not lose the context: {seen.get('lost')}")
    for marker in ("the WebGL context was lost", "the WebGL context was restored"):
        if marker not in log:
            failures.append(f"the page never logged '{marker}'")
    restored_at = log.find("the WebGL context was restored")
    if 0 <= log.find("screenshot restored.png") < restored_at:
        failures.append("the context came back only after the second screenshot: the check saw no recovery")
    failures += compare_with_golden(os.path.join(results, "restored.png"), "title-at-6s.png")
    return failures


AUDIO = "(typeof Module !== 'undefined' && Module.varnetideAudio || {record: []})"
# The title's close button (top right), which asks whether to quit: a button press with a sound
# that leaves the title and its music on.
CLOSE_BUTTON_POINTS = (456, 295)


def check_audio(address, work):
    """Plays the page itself (no script, so the Web Audio backend is on) under the browser's rule
    that audio waits for a user gesture: the title's music is silent until the first click and plays
    from then on, the button pressed by that click is heard, and hiding the page stops the music and
    holds the effects (showing it again brings both back)."""
    failures = []
    query = urllib.parse.urlencode({"seed": "1", "size": f"{SIZE[0]}x{SIZE[1]}"})
    profile = os.path.join(work, "audio-profile")
    log_path = os.path.join(work, "audio.log")
    record = f"{AUDIO}.record"
    with open(log_path, "w") as log:
        browser = open_browser(f"{address}?{query}", profile, log,
                               ["--autoplay-policy=document-user-activation-required"])
        tools = None
        try:
            tools = DevTools(profile)
            tools.wait_for(f"{record}.some(e => e.startsWith('music started '))",
                           "the title's music to be started", PAGE_TIMEOUT_SECONDS)
            title_music = tools.evaluate(f"{AUDIO}.musicFile")
            state = tools.evaluate(f"{AUDIO}.ctx.state")
            if state != "suspended":
                failures.append(f"before any gesture the audio context is '{state}', not suspended")
            # The close button answers once the title has settled; until then a click does nothing.
            deadline = time.monotonic() + PAGE_TIMEOUT_SECONDS
            while not tools.evaluate(f"{record}.some(e => e.startsWith('effect started '))"):
                if time.monotonic() > deadline:
                    raise RuntimeError("no effect was heard for the close button")
                tools.click(*design_to_css(*CLOSE_BUTTON_POINTS))
                time.sleep(1)
            if tools.evaluate(f"{record}.some(e => e.startsWith('effect dropped '))"):
                failures.append("the click that unlocked the audio lost its own sound")
            tools.wait_for(f"{AUDIO}.ctx.state === 'running'", "the audio to unlock", 30)
            start = tools.evaluate(f"{AUDIO}.ctx.currentTime")
            tools.wait_for(f"{AUDIO}.ctx.currentTime > {start} + 0.2 && {AUDIO}.music !== null && "
                           f"{AUDIO}.musicFile === {json.dumps(title_music)}",
                           "the title's music to play on after the click", 30)
            # Hiding the page sends the game to the background.
            tools.evaluate(f"{record}.length = 0;"
                           "Object.defineProperty(document, 'hidden', {value: true, configurable: true});"
                           "Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});"
                           "document.dispatchEvent(new Event('visibilitychange')), true")
            tools.wait_for(f"{record}.includes('music stopped') && {record}.includes('effects paused')",
                           "the music to stop and the effects to be held on hiding", 30)
            if tools.evaluate(f"{AUDIO}.music !== null || {AUDIO}.effectsGain.gain.value !== 0"):
                failures.append("a hidden page still plays")
            tools.evaluate(f"{record}.length = 0; delete document.hidden; delete document.visibilityState;"
                           "document.dispatchEvent(new Event('visibilitychange')), true")
            tools.wait_for(f"{AUDIO}.music !== null && {record}.includes('effects resumed')",
                           "the music and effects to come back with the page", 30)
        except RuntimeError as e:
            seen = tools.evaluate(f"{record}") if tools else []
            failures.append(f"{e}; audio record {seen} (log: {log_path})")
        finally:
            if tools:
                tools.close()
            close_browser(browser, keeps_storage=False)
    return failures


# The page's asset packages (web/pack_assets.py) and which ones a page may fetch for each art set.
PACKAGE_FILES = {"common": "assets-common.data", "sd": "art-sd.data", "hd": "art-hd.data"}
HD_FOLDER = "hd/"
LABEL_FONT = "fonts/Moebius_Bold_kor.ttf"
ART_SET_PAGES = [
    # (device pixel ratio, canvas in page pixels, art set, title golden)
    (1, (480, 320), "sd", "title-sd.png"),
    (2, (480, 320), "hd", "title.png"),
]


def read_manifest(page):
    text = open(os.path.join(os.path.dirname(page), "packages.js")).read()
    return json.loads(text[text.index("=") + 1:].strip().rstrip(";"))


def desktop_sees(assets, hd):
    """Name -> the file the desktop's game reads for it, for the names outside hd/ (the search path
    "hd" tries hd/NAME first)."""
    seen = {}
    for base, _, files in os.walk(assets):
        for name in files:
            rel = os.path.relpath(os.path.join(base, name), assets).replace(os.sep, "/")
            if rel.startswith(HD_FOLDER):
                continue
            seen[rel] = HD_FOLDER + rel if hd and os.path.exists(os.path.join(assets, HD_FOLDER + rel)) else rel
    return seen


def check_packages(page, assets):
    """For each art set, the common package plus that set's package hold every file the desktop's
    game would read for that choice, byte for byte (the label font is the page's cut), and nothing
    it would not."""
    failures = []
    manifest = read_manifest(page)
    blobs = {key: open(os.path.join(page, PACKAGE_FILES[key]), "rb").read() for key in PACKAGE_FILES}
    for art in ("sd", "hd"):
        packed = {}
        for key in ("common", art):
            for name, start, end in manifest[key]["files"]:
                packed[name] = blobs[key][start:end]
        wanted = desktop_sees(assets, art == "hd")
        reached = set(wanted.values())
        for name, source in sorted(wanted.items()):
            if source not in packed:
                failures.append(f"{art} page: {source} (read for {name}) is in no package it loads")
            elif source != LABEL_FONT and packed[source] != open(os.path.join(assets, source), "rb").read():
                failures.append(f"{art} page: {source} differs from the desktop's")
        extra = sorted(set(packed) - reached)
        if extra:
            failures.append(f"{art} page: loads {len(extra)} files its game never reads, e.g. {extra[:3]}")
    return failures


def check_art_sets(address, work, results, request_log):
    """Each page fetches the common package and its own art set only, and draws the title."""
    failures = []
    for dpr, size, art, golden in ART_SET_PAGES:
        open(request_log, "w").close()
        shot = f"title-{art}-ratio{dpr}.png"
        log = play(address, os.path.join(work, f"profile-ratio{dpr}"), results,
                   f"at 1.5 screenshot {shot}\nat 1.6 quit\n", os.path.join(work, f"ratio{dpr}.log"),
                   dpr=dpr, size=size, keeps_storage=False)
        fetched = {os.path.basename(line.strip()) for line in open(request_log)}
        wanted = {PACKAGE_FILES["common"], PACKAGE_FILES[art]}
        got = {f for f in fetched if f in PACKAGE_FILES.values()}
        if got != wanted:
            failures.append(f"ratio {dpr}, canvas {size[0]}x{size[1]}: fetched {sorted(got)}, "
                            f"expected {sorted(wanted)}")
        if f"art set {art}" not in log:
            failures.append(f"ratio {dpr}: the page never logged 'art set {art}'")
        failures += missing_assets(log, f"ratio {dpr}")
        failures += compare_with_golden(os.path.join(results, shot), golden)
    return failures


def missing_assets(log, page):
    return [f"{page}: {line.strip()[:200]}" for line in log.splitlines()
            if "asset not found" in line or "missing image" in line]


def check_letterbox(address, work, results):
    """A browser window narrower than 3:2 shows the game at 3:2 between bars (480 design points
    wide, the menus whole); a wider one fills it. (Headless Chromium's page is somewhat lower than
    its window, so the narrow windows are clearly narrow and the wide one clearly wide.)"""
    failures = []
    for window, narrow in (((800, 800), True), ((700, 1000), True), ((1400, 500), False)):
        name = f"letterbox-{window[0]}x{window[1]}"
        play(address, os.path.join(work, f"profile-{name}"), results,
             f"at 0.5 dump {name}.json\nat 0.6 quit\n", os.path.join(work, f"{name}.log"), size=None,
             window=window, keeps_storage=False)
        screen = json.load(open(os.path.join(results, f"{name}.json")))["layout"]["screen"]
        width_ok = abs(screen["width"] - 480.0) <= 1.0 if narrow else screen["width"] > 600.0
        if not width_ok or abs(screen["height"] - 320.0) > 0.5:
            failures.append(f"a {window[0]}x{window[1]} window shows a {screen['width']}x{screen['height']} "
                            f"design screen, not {'480' if narrow else 'the window wide'} by 320")
    return failures


def check_resize_while_loading(page, work):
    """A canvas that grows past 320 pixels while the sd set downloads needs the hd set: the page
    fetches it too before the game starts, and the game finds every file it reads."""
    failures = []
    held = PACKAGE_FILES["sd"]
    results = os.path.join(work, "resize-results")
    request_log = os.path.join(work, "resize-requests.log")
    open(request_log, "w").close()
    server, address = start_server(page, results, request_log, hold=held)

    def grow_canvas(tools):
        deadline = time.monotonic() + PAGE_TIMEOUT_SECONDS
        while held not in open(request_log).read():
            if time.monotonic() > deadline:
                raise RuntimeError(f"the page never asked for {held}")
            time.sleep(0.05)
        tools.evaluate("Module.canvas.style.height = '640px', true")
        open(os.path.join(results, "release-" + held), "w").close()

    try:
        log = play(address, os.path.join(work, "resize-profile"), results, "at 1.5 quit\n",
                   os.path.join(work, "resize.log"), during=grow_canvas, size=(480, 320),
                   keeps_storage=False)
    finally:
        server.terminate()
        server.wait()
    fetched = {os.path.basename(line.strip()) for line in open(request_log)}
    if not {PACKAGE_FILES["sd"], PACKAGE_FILES["hd"]} <= fetched:
        failures.append(f"a canvas grown while loading: fetched {sorted(fetched)}, want both art sets")
    for marker in ("art set sd", "the hd art set is needed too", "first frame at"):
        if marker not in log:
            failures.append(f"a canvas grown while loading: the page never logged '{marker}'")
    failures += missing_assets(log, "a canvas grown while loading")
    return failures


# A record with a marker no fresh record holds, and the same without its last line's newline (a
# record cut short, which the game refuses whole).
SEEDED_RECORD = "varnetide-settings 1\ntotal_coin_cnt = int 424242\nend\n"
CUT_RECORD = "varnetide-settings 1\ntotal_coin_cnt = int 777777\nend"
# The title, then the chapters, then chapter 1 chosen: the choice is saved.
CHOOSING_SCRIPT = "at 6 tap 240 160\nat 10 tap 86 160\nat 12 dump chosen.json\nat 12.1 quit\n"


def open_seeded(page_url, profile, log, items, host_rules=LOOPBACK_ONLY):
    """Chromium on a document of the page's origin where the game does not run (a missing file),
    with `items` put into that origin's localStorage, then sent on to `page_url` in the same tab.
    Returns the browser and its DevTools connection."""
    origin = page_url.split("?", 1)[0].rsplit("/", 1)[0]
    browser = open_browser(origin + "/no-such-page", profile, log, host_rules=host_rules)
    try:
        tools = DevTools(profile)
        tools.wait_for(f"location.origin === {json.dumps(origin)} && document.readyState === 'complete'",
                       "the page that seeds the storage", 30)
        tools.evaluate("localStorage.clear(), true")
        for key, value in items.items():
            tools.evaluate(f"localStorage.setItem({json.dumps(key)}, {json.dumps(value)}), true")
        tools.evaluate(f"location.href = {json.dumps(page_url)}, true")
        tools.wait_for(f"location.href === {json.dumps(page_url)}", "the page to load", 30)
        return browser, tools
    except Exception:
        close_browser(browser, keeps_storage=False)
        raise


def wait_for_result(results, name):
    """The path of a result the page sends, once it is there (it may still be on its way at quit)."""
    path = os.path.join(results, name)
    deadline = time.monotonic() + 10
    while not os.path.exists(path):
        if time.monotonic() > deadline:
            raise RuntimeError(f"the page never sent {name}")
        time.sleep(0.05)
    return path


def wait_for_quit(tools, what):
    tools.wait_for("typeof Module !== 'undefined' && Module.varnetideQuit === true", what, PAGE_TIMEOUT_SECONDS)


def storage_items(tools):
    return tools.evaluate("JSON.stringify(Object.fromEntries(Object.entries(localStorage)))")


def check_stranger_script(page, work):
    """A scripted page served under another name than the loopback one plays on a record of its
    own: the visitor's stored record is neither read nor written, and nothing is sent back."""
    failures = []
    results = os.path.join(work, "stranger-results")
    request_log = os.path.join(work, "stranger-requests.log")
    server, address = start_server(page, results, request_log)
    address = address.replace("127.0.0.1", STRANGER_HOST)
    profile = os.path.join(work, "stranger-profile")
    seen = {}
    log_path = os.path.join(work, "stranger.log")
    try:
        query = urllib.parse.urlencode({"seed": "1", "size": f"{SIZE[0]}x{SIZE[1]}", "script": CHOOSING_SCRIPT})
        with open(log_path, "w") as log:
            browser, tools = open_seeded(f"{address}?{query}", profile, log, {"varnetide-save": SEEDED_RECORD},
                                         host_rules=f"MAP {STRANGER_HOST} 127.0.0.1, {LOOPBACK_ONLY}")
            try:
                wait_for_quit(tools, "the stranger's script to quit")
                seen["storage"] = json.loads(storage_items(tools))
                seen["played"] = tools.evaluate("FS.readFile('/save/settings.txt', {encoding: 'utf8'})")
            finally:
                tools.close()
                close_browser(browser, keeps_storage=False)
    finally:
        server.terminate()
        server.wait()
    if seen.get("storage") != {"varnetide-save": SEEDED_RECORD}:
        failures.append(f"a stranger's script changed the stored record: {seen.get('storage')}")
    played = seen.get("played") or ""
    if "ChapterNum" not in played or "424242" in played:
        failures.append(f"a stranger's script did not play on a fresh record of its own: {played[:200]!r}")
    sent = sorted(os.listdir(results)) if os.path.isdir(results) else []
    if sent:
        failures.append(f"a stranger's script sent results back: {sent}")
    if "plays on a record of its own" not in open(log_path).read():
        failures.append("a stranger's scripted page never said it plays on a record of its own")
    return failures


def check_rejected_record(address, work, results):
    """A stored record the game refuses whole is kept in localStorage under a key of its own, the
    page says so, and the game starts afresh; the next visit keeps nothing twice."""
    failures = []
    profile = os.path.join(work, "rejected-profile")
    seen = {}
    for name in ("rejected.json", "quit"):
        if os.path.exists(os.path.join(results, name)):
            os.remove(os.path.join(results, name))
    query = urllib.parse.urlencode({"seed": "1", "size": f"{SIZE[0]}x{SIZE[1]}",
                                    "script": "at 2 dump rejected.json\nat 2.1 quit\n"})
    with open(os.path.join(work, "rejected.log"), "w") as log:
        browser, tools = open_seeded(f"{address}?{query}", profile, log, {"varnetide-save": CUT_RECORD})
        try:
            wait_for_quit(tools, "the script on the refused record to quit")
            seen["first"] = json.loads(storage_items(tools))
            seen["first-notice"] = tools.evaluate("document.getElementById('notice').textContent")
        finally:
            tools.close()
            close_browser(browser)

    def after_quit(tools):
        wait_for_quit(tools, "the next visit's script to quit")
        seen["second"] = json.loads(storage_items(tools))

    first = json.load(open(wait_for_result(results, "rejected.json")))
    kept = seen.get("first", {})
    if kept.get("varnetide-save.corrupt-1") != CUT_RECORD:
        failures.append(f"the refused record is not kept under its own key: {kept}")
    if kept.get("varnetide-save") == CUT_RECORD:
        failures.append("the refused record is still the one the next visit reads")
    if "varnetide-save.corrupt-1" not in (seen.get("first-notice") or ""):
        failures.append(f"the page does not say where the refused record is kept: {seen.get('first-notice')!r}")
    if first.get("web", {}).get("recordsKeptAside") != 1 or "total_coin_cnt" in first.get("settings", {}):
        failures.append(f"the game did not start afresh beside the kept record: {json.dumps(first)[:300]}")
    play(address, profile, results, "at 2 dump again.json\nat 2.1 quit\n", os.path.join(work, "again.log"),
         during=after_quit)
    again = json.load(open(os.path.join(results, "again.json")))
    asides = sorted(k for k in seen.get("second", {}) if k.startswith("varnetide-save.corrupt-"))
    if asides != ["varnetide-save.corrupt-1"] or again.get("web", {}).get("recordsKeptAside") != 0:
        failures.append(f"the next visit kept the refused record again: {asides}, {again.get('web')}")
    return failures


def check_quota(address, work, results):
    """A browser whose storage is full refuses the save: the flush fails and the player is told
    as on any failed save (the host's saving notice), and nothing is counted as kept."""
    failures = []

    def fill_storage(tools):
        tools.wait_for("typeof Module !== 'undefined'", "the page to start", PAGE_TIMEOUT_SECONDS)
        tools.evaluate("Storage.prototype.setItem = function () {"
                       " throw new DOMException('the quota is used up', 'QuotaExceededError'); }, true")

    log = play(address, os.path.join(work, "quota-profile"), results,
               CHOOSING_SCRIPT.replace("dump chosen.json", "dump quota.json\nat 12 screenshot quota.png"),
               os.path.join(work, "quota.log"), during=fill_storage, keeps_storage=False)
    dump = json.load(open(os.path.join(results, "quota.json")))
    notice = dump.get("host", {}).get("savingNotice", "")
    if not notice:
        failures.append(f"a full browser storage is not shown to the player: host {dump.get('host')}")
    if dump.get("web", {}).get("savesKept", 0) != 0:
        failures.append(f"saves counted as kept with a full storage: {dump.get('web')}")
    if "QuotaExceededError" not in log:
        failures.append("the page never met the full storage (no QuotaExceededError in its log)")
    print(f"web page: a full storage shows the player '{notice}'")
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    page, build = (os.path.abspath(a) for a in sys.argv[1:])
    failures = []
    with tempfile.TemporaryDirectory(prefix="varnetide-web-") as work:
        results = os.path.join(work, "results")
        profile = os.path.join(work, "profile")
        request_log = os.path.join(work, "requests.log")
        server, address = start_server(page, results, request_log)
        try:
            # The title, then the chapters, then chapter 1 chosen: the choice is saved.
            script = ("at 1.5 screenshot title.png\nat 6 tap 240 160\nat 10 tap 86 160\n"
                      "at 12 dump first.json\nat 12.1 quit\n")
            log = play(address, profile, results, script, os.path.join(work, "first.log"))
            first = json.load(open(os.path.join(results, "first.json")))
            failures += compare_with_golden(os.path.join(results, "title.png"), "title.png")
            failures += compare_dumps(first, desktop_dump(build, work, script), "the chapters")
            for marker in ("first frame at",):
                if marker not in log:
                    failures.append(f"the page never logged '{marker}'")
            # The same profile loads the page again: the record the first session kept is read back.
            kept = first.get("web", {}).get("savesKept", 0)
            if kept < 1:
                failures.append("the first session kept no save in localStorage")
            play(address, profile, results, "at 0.5 dump second.json\nat 0.6 quit\n",
                 os.path.join(work, "second.log"))
            second = json.load(open(os.path.join(results, "second.json")))
            if not first.get("settings") or second.get("settings", {}) != first["settings"]:
                failures.append(f"a reload lost the save: first {first.get('settings')} "
                                f"second {second.get('settings')}")
            first_frame = re.search(r"first frame at (\d+) ms", log)
            if first_frame:
                print(f"web page: first frame {first_frame.group(1)} ms after the page began to load")
            failures += check_run(address, work, results, build)
            failures += check_lost_context(address, work, results)
            failures += check_audio(address, work)
            failures += check_packages(page, os.path.join(build, "assets"))
            failures += check_art_sets(address, work, results, request_log)
            failures += check_resize_while_loading(page, work)
            failures += check_stranger_script(page, work)
            failures += check_rejected_record(address, work, results)
            failures += check_quota(address, work, results)
            failures += check_letterbox(address, work, results)
        finally:
            server.terminate()
            server.wait()
    for f in failures:
        print("FAIL:", f)
    if not failures:
        print("web page: screenshot, dump, reload and art sets as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
