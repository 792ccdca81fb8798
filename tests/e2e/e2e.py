#!/usr/bin/env python3
"""End-to-end cases: run the real schoolday executable headless with an
autoplay script in a fresh data folder, as a player would, then read back
what it saved (prefs.sqlite3, analytics.jsonl). The picture cases run it on
an offscreen window instead and read the screenshots back.

    e2e.py CASE SCHOOLDAY_EXECUTABLE
    e2e.py level SCHOOLDAY_EXECUTABLE SCRIPT   (a script of app/autoplay/levels/)
"""
import glob
import json
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
import zlib


def play(exe, script, data, extra=(), window=False, wrap=()):
    """Headless by default; with window, on an offscreen window that draws.
    wrap is a command line the game runs under."""
    path = os.path.join(data, "autoplay.txt")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    mode = []
    if window:
        env["SDL_VIDEODRIVER"] = "offscreen"
    else:
        mode = ["--headless"]
    run = subprocess.run(
        [*wrap, exe, *mode, "--fixed-dt", "0.0166667", "--data-dir", data, "--autoplay", path, *extra],
        capture_output=True, text=True, timeout=300, env=env)
    return run


def read_png(path):
    """(width, height, rows of (r, g, b) tuples) of an 8-bit, non-interlaced
    RGB or RGBA PNG: enough for the game's screenshots."""
    with open(path, "rb") as f:
        blob = f.read()
    if blob[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(blob):
        length = int.from_bytes(blob[pos:pos + 4], "big")
        kind, body = blob[pos + 4:pos + 8], blob[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = body
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    width, height = int.from_bytes(header[0:4], "big"), int.from_bytes(header[4:8], "big")
    depth, color, interlace = header[8], header[9], header[12]
    if depth != 8 or color not in (2, 6) or interlace != 0:
        raise ValueError("unsupported PNG: depth %d colour type %d interlace %d" % (depth, color, interlace))
    bpp = 3 if color == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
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
            elif kind != 0:
                raise ValueError("bad PNG filter %d in row %d" % (kind, y))
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


def region(rows, x0, y0, x1, y1):
    """The pixels of a box given as fractions of the picture."""
    h, w = len(rows), len(rows[0])
    return [p for row in rows[int(y0 * h):int(y1 * h)] for p in row[int(x0 * w):int(x1 * w)]]


def shot(data, name, run):
    path = os.path.join(data, name)
    expect(os.path.exists(path), "the screenshot %s was written" % name, run)
    width, height, rows = read_png(path)
    expect((width, height) == (1280, 720), "the screenshot is 1280x720, not %dx%d" % (width, height), run)
    return rows


def prefs(data):
    db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
    try:
        return dict(db.execute("SELECT key, value FROM prefs"))
    finally:
        db.close()


def analytics(data):
    path = os.path.join(data, "analytics.jsonl")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [json.loads(line) for line in f if line.strip()]


def expect(condition, message, run=None):
    if not condition:
        print("FAILED: " + message)
        if run is not None:
            print("--- stdout\n" + run.stdout[-4000:] + "\n--- stderr\n" + run.stderr[-4000:])
        sys.exit(1)


def to_level_selection(chapter):
    """The steps from the splash to the level list of a chapter."""
    return ("wait-menu MainMenu 15\nclick-path MainMenu/Play\nwait-menu ModeSelection 5\n"
            "click %s\nwait-menu CharacterSelection 5\nclick-path CharacterSelection/Play\n"
            "wait-menu LevelSelection 5\n" % chapter)


# From the chosen level's objectives screen (its text typed out) into play.
INTO_PLAY = "wait-menu ObjectivesScreen 20\nwait 4\nclick OkBtn\nwait-menu HUD 5\n"


def case_splash_to_main_menu(exe, data):
    run = play(exe, "wait-menu Loading 5\nwait-menu MainMenu 15\nquit\n", data)
    expect(run.returncode == 0, "the splash reaches the main menu", run)
    saved = prefs(data)
    expect(saved.get("SceneChangerTask") == 0, "the game manager clears SceneChangerTask at start", run)
    expect("Coins" not in saved, "reading the defaults writes nothing", run)


def case_installed_game_reaches_main_menu(exe, data):
    """exe is an installed copy: its content lies beside it, not in the checkout."""
    run = play(exe, "wait-menu Loading 5\nwait-menu MainMenu 15\nquit\n", data)
    expect(run.returncode == 0, "the installed game reaches the main menu", run)
    content = os.path.normpath(os.path.join(os.path.dirname(exe), "..", "share", "schoolday", "content"))
    expect("schoolday: content from %s\n" % content in run.stdout, "the content beside the executable is read", run)


def case_failing_step_names_itself(exe, data):
    run = play(exe, "wait-menu MainMenu 15\nclick NoSuchButton\n", data)
    expect(run.returncode != 0, "a step that cannot be done fails the run", run)
    expect("line 2: click NoSuchButton" in run.stderr, "the failure names the step", run)


def case_wait_menu_times_out(exe, data):
    run = play(exe, "wait-menu NeverShown 1\n", data)
    expect(run.returncode != 0, "a wait that times out fails the run", run)
    expect("not seen within 1 s" in run.stderr, "the failure says why", run)


def case_absurd_numbers_are_refused(exe, data):
    # Each would hang the run or never end it; each is refused before the game starts.
    scripts = ["wait inf\n", "wait nan\n", "wait 1e308\n", "wait -1\n", "wait-menu MainMenu nan\n",
               "wait-menu MainMenu -5\n", "wait-log hello inf\n", "axis Horizontal nan 1\n",
               "axis Horizontal 1 1e308\n", "walk-to Door infinity\n"]
    for script in scripts:
        run = play(exe, script, data)
        expect(run.returncode == 2, "autoplay %r exits with 2, not %d" % (script, run.returncode), run)
        expect("autoplay.txt:1:" in run.stderr, "the refusal names the line of %r" % script, run)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    for extra in (["--seconds", "nan"], ["--seconds", "inf"], ["--seconds", "-1"], ["--seconds", "1e308"],
                  ["--fixed-dt", "1e-300"], ["--fixed-dt", "nan"], ["--fixed-dt", "0"]):
        run = subprocess.run([exe, "--headless", "--data-dir", data, *extra], capture_output=True, text=True,
                             timeout=60, env=env)
        expect(run.returncode == 2, "%s exits with 2, not %d" % (" ".join(extra), run.returncode), run)
        expect(extra[0] in run.stderr, "the refusal names %s" % extra[0], run)


def case_second_copy_on_one_data_folder_is_refused(exe, data):
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    first = subprocess.Popen([exe, "--headless", "--data-dir", data, "--seconds", "60"],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        lock = os.path.join(data, "schoolday.lock")
        for _ in range(100):
            if os.path.exists(os.path.join(data, "prefs.sqlite3")) and os.path.exists(lock):
                break
            time.sleep(0.05)
        second = subprocess.run([exe, "--headless", "--data-dir", data, "--seconds", "1"],
                                capture_output=True, text=True, timeout=60, env=env)
        expect(second.returncode == 3, "a second copy on the same data folder is refused", second)
        expect("another copy of the game is already running on the data folder" in second.stderr,
               "the refusal says why", second)
    finally:
        first.kill()
        first.wait()
    # Killed, the first copy leaves no lock behind.
    run = play(exe, "wait-menu MainMenu 15\nquit\n", data)
    expect(run.returncode == 0, "the game starts after a killed copy", run)


def case_stopped_by_the_system_during_a_level(exe, data):
    """SIGTERM during a level quits at once and cleanly: a closed window asks
    first, a stop from the system (a shutdown, a service manager) does not."""
    script = to_level_selection("Chapter 1") + "click-path Level 2/Render\n" + INTO_PLAY + "wait 3600\nquit\n"
    path = os.path.join(data, "autoplay.txt")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    game = subprocess.Popen([exe, "--fixed-dt", "0.0166667", "--data-dir", data, "--autoplay", path],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
    seen = []
    for line in game.stdout:
        seen.append(line)
        if "ObjectivesScreen/OkBtn" in line:
            break
    time.sleep(1.0)
    game.send_signal(signal.SIGTERM)
    try:
        rest, _ = game.communicate(timeout=30)
    except subprocess.TimeoutExpired:
        game.kill()
        rest, _ = game.communicate()
    run = subprocess.CompletedProcess(game.args, game.returncode, "".join(seen) + rest, "")
    expect(any("ObjectivesScreen/OkBtn" in line for line in seen), "the level was reached", run)
    expect(game.returncode == 0 and "stopped by signal" in rest,
           "SIGTERM quits the level at once, without the exit prompt", run)
    expect(prefs(data).get("currentLevel") == 1, "what was saved is kept: %r" % prefs(data), run)


def case_killed_while_playing_the_first_level(exe, data):
    """The first level played while the game is killed (SIGKILL) at 20 seeded
    moments, each time relaunched on the same data folder. After every
    relaunch the store passes SQLite's integrity check, nothing was set aside,
    and no saved key went backwards; a last run plays the level to its end."""
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "app", "autoplay", "first-level.txt")) as f:
        full = f.read()
    # Once the controls lesson is passed the level goes on without it.
    lesson = full[full.index("# The lesson"):full.index("walk-to PickSpot")]
    scripts = {"full": full, "again": full.replace(lesson, "")}
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    for name, text in scripts.items():
        with open(os.path.join(data, name + ".txt"), "w") as f:
            f.write(text)

    def command(saves, name):
        return [exe, "--headless", "--fixed-dt", "0.0166667", "--data-dir", saves,
                "--autoplay", os.path.join(data, name + ".txt")]

    # What each prints uninterrupted, in a folder of its own: the kills are
    # placed by the game's own progress (after its k-th line of output, plus a
    # few milliseconds), so they land inside the level however loaded the machine is.
    fresh = os.path.join(data, "fresh")
    lines = {}
    for name in ("full", "again"):
        run = subprocess.run(command(fresh, name), capture_output=True, text=True, timeout=300, env=env)
        expect(run.returncode == 0, "the first level plays to its end (%s)" % name, run)
        lines[name] = len(run.stdout.splitlines())

    saves = os.path.join(data, "saves")
    growing = ["Coins", "mode0_UnlockLevel", "mode1_UnlockLevel", "mode2_UnlockLevel", "mode1", "mode2",
               "Tutorial", "StartingCutScene"]
    seen = {}
    seeded = random.Random(16)
    moments = [(seeded.random(), seeded.uniform(0.0, 0.03)) for _ in range(20)]
    killed = 0
    places = []
    for kill, (where, delay) in enumerate(moments, 1):
        name = "again" if seen.get("Tutorial") == 1 else "full"
        after = 1 + int(where * (lines[name] - 2))
        places.append("%d/%d" % (after, lines[name]))
        game = subprocess.Popen(command(saves, name), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                                text=True)
        for _ in range(after):
            if not game.stdout.readline():
                break
        time.sleep(delay)
        if game.poll() is None:
            game.send_signal(signal.SIGKILL)
            killed += 1
        game.stdout.close()
        game.wait()
        # Relaunched: the game opens the store as it was left.
        run = play(exe, "quit\n", saves)
        expect(run.returncode == 0, "relaunch %d starts" % kill, run)
        expect("damaged" not in run.stderr and "another database" not in run.stderr,
               "relaunch %d found the store intact" % kill, run)
        db = sqlite3.connect("file:%s?mode=ro" % os.path.join(saves, "prefs.sqlite3"), uri=True)
        try:
            verdict = db.execute("PRAGMA integrity_check").fetchall()
            saved = dict(db.execute("SELECT key, value FROM prefs"))
        finally:
            db.close()
        expect(verdict == [("ok",)], "kill %d: the integrity check passes: %r" % (kill, verdict), run)
        for key in growing:
            if key in seen:
                expect(saved.get(key, seen[key] - 1) >= seen[key],
                       "kill %d: %s went from %d to %r" % (kill, key, seen[key], saved.get(key)), run)
            if key in saved:
                seen[key] = saved[key]
    expect(not glob.glob(os.path.join(saves, "prefs.sqlite3.damaged-*")), "nothing was set aside")
    # A run that ends before its moment is not killed.
    expect(killed >= 15, "at least 15 of the 20 runs were killed: %d" % killed)
    before = prefs(saves).get("Coins", 1000)
    name = "again" if prefs(saves).get("Tutorial") == 1 else "full"
    run = subprocess.run(command(saves, name), capture_output=True, text=True, timeout=300, env=env)
    expect(run.returncode == 0, "after the kills the level still plays to its end", run)
    expect(prefs(saves).get("Coins") == before + 1000, "and credits its 1000 coins", run)
    print("killed %d of 20 runs (after line %s of their output); checked after each relaunch: "
          "integrity, nothing set aside, %s never lower" % (killed, ", ".join(places), ", ".join(growing)))


def case_chapter_3_fresh_install(exe, data):
    script = to_level_selection("Chapter 3") + """
# level 2 is locked behind a video: its badge plays the sandbox network's spot
click-path Level 2/Render
wait-menu SandboxAd 3
wait 5.5
click AdClose
wait-log Admob HandleRewardedAdRewarded event received 3
wait 0.5
click-path Level 2/Render
wait-menu ObjectivesScreen 20
quit
"""
    run = play(exe, script, data)
    expect(run.returncode == 0, "the video unlocks chapter 3's level 2, which then opens", run)
    saved = prefs(data)
    expect(saved.get("currentMode") == 2, "the chapter button saved currentMode 2", run)
    expect(saved.get("mode2_UnlockLevel") == 2, "the watched video saved a second unlocked level", run)
    expect(saved.get("currentLevel") == 1, "the level button saved currentLevel 1", run)
    events = [(e.get("action"), e.get("placement")) for e in analytics(data) if e.get("kind") == "ad"]
    expect(("Show", "Rewarded_Simple") in events and ("RewardReceived", "Level Unlock") in events,
           "the show and the reward were reported: %s" % events, run)


def case_chapter_1_level_1_played_to_the_end(exe, data):
    # The script that scripts/play.sh plays where there is no display.
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "..", "..", "app", "autoplay", "first-level.txt")) as f:
        script = f.read()
    run = play(exe, script, data)
    expect(run.returncode == 0, "level 1 of chapter 1 plays from the menu to its end", run)
    saved = prefs(data)
    expect(saved.get("currentLevel") == 1, "the next level is chosen", run)
    expect(saved.get("Coins") == 2000, "the level-complete popup credited 1000 coins", run)
    expect(saved.get("Tutorial") == 1, "the controls lesson was passed and recorded", run)
    expect(saved.get("StartingCutScene") == 1, "the game-start cut-scene was played once", run)
    expect(saved.get("SceneChangerTask") == 0, "the level went on in the corridor and finished there", run)
    events = [(e.get("status"), e.get("name")) for e in analytics(data) if e.get("kind") == "progression"]
    expect(events == [("Start", "Chapter 1 Level 1"), ("Start", "Chapter 1 Level 1"),
                      ("Complete", "Chapter 1 Level 1")],
           "play started in the classroom and in the corridor, and completed: %r" % events, run)
    expect("clicked GamePlayUI/DialoguesPanel/Box/NextBtn" in run.stdout + run.stderr,
           "the talk with Maya was tapped through", run)


def case_main_menu_picture(exe, data):
    script = "wait-menu MainMenu 15\nwait 1\nscreenshot %s\nquit\n" % os.path.join(data, "menu.png")
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "the main menu is shown on an offscreen window and photographed", run)
    rows = shot(data, "menu.png", run)
    every = [p for row in rows for p in row]
    expect(len(set(every)) > 200, "the main menu is a picture, not a few flat colours: %d colours"
           % len(set(every)), run)
    # The heading at the top centre: white anti-aliased glyphs over the backdrop.
    heading = region(rows, 0.42, 0.0, 0.58, 0.12)
    expect(len(set(heading)) > 40, "the heading area holds drawn text: %d colours" % len(set(heading)), run)
    white = sum(1 for p in heading if min(p) > 235)
    expect(white > 150, "the heading's white glyphs are drawn: %d white pixels" % white, run)
    # Behind the see-through panel: sky above, grass below.
    sky = region(rows, 0.0, 0.15, 0.1, 0.25)
    grass = region(rows, 0.0, 0.85, 0.1, 0.95)
    expect(sum(p[2] > p[0] + 40 for p in sky) > 0.9 * len(sky), "blue sky shows behind the menu", run)
    expect(sum(p[1] > p[0] + 20 and p[1] > p[2] for p in grass) > 0.9 * len(grass),
           "green grass shows behind the menu", run)


def case_text_without_system_fonts(exe, data):
    # The machine's font folders hidden from the game alone (a mount namespace
    # of its own): the menu's texts come from the font in the content folder.
    empty = os.path.join(data, "no-fonts")
    os.makedirs(empty)
    hide = ["unshare", "-m", "sh", "-c", 'mount --bind "$0" /usr/share/fonts && exec "$@"', empty]
    probe = subprocess.run([*hide, "ls", "/usr/share/fonts"], capture_output=True, text=True)
    if probe.returncode != 0:
        print("skipped: the font folders cannot be hidden here (%s)" % probe.stderr.strip())
        return
    expect(probe.stdout.strip() == "", "the font folder is hidden: %r" % probe.stdout)
    script = "wait-menu MainMenu 15\nwait 1\nscreenshot %s\nquit\n" % os.path.join(data, "menu.png")
    run = play(exe, script, data, window=True, wrap=hide)
    expect(run.returncode == 0, "the game starts with no system fonts", run)
    log = run.stdout + run.stderr
    expect("cannot open font" not in log and "missing or damaged" not in log, "the bundled font opens", run)
    heading = region(shot(data, "menu.png", run), 0.42, 0.0, 0.58, 0.12)
    white = sum(1 for p in heading if min(p) > 235)
    expect(white > 150, "the heading's glyphs are drawn: %d white pixels" % white, run)


def case_menus_by_keys(exe, data):
    # Arrows, Tab, Enter and Escape alone, from the main menu into level 1 and back.
    script = """wait-menu MainMenu 15
key Down
expect-focus Play
key Return
wait-menu ModeSelection 5
key Down
key Left
expect-focus Chapter 1
key Return
wait-menu CharacterSelection 5
key Escape
wait-menu MainMenu 5
key Down
key Return
wait-menu ModeSelection 5
key Down
expect-focus Chapter 2
key Return
wait-menu CharacterSelection 5
key Down
key Down
expect-focus Play
key Return
wait-menu LevelSelection 5
key Down
key Up
key Left
key Left
expect-focus Level 1/Render
key Return
wait-menu ObjectivesScreen 20
wait 4
key Down
expect-focus OkBtn
key Return
wait-menu HUD 5
key Escape
wait-menu Pause 5
key Down
key Tab
key Tab
expect-focus ExitButton
key Return
wait-menu Exit 5
# Escape closes the prompt and leaves the game paused behind it
key Escape
expect-hidden Exit
expect-hidden HUD
key Escape
wait-menu HUD 5
key Escape
wait-menu Pause 5
key Down
key Down
expect-focus Home
key Return
wait-menu MainMenu 20
quit
"""
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "the menus are played with keys alone into a level and back", run)
    saved = prefs(data)
    expect(saved.get("currentMode") == 1 and saved.get("currentLevel") == 0,
           "chapter 2 and its level 1 were chosen by keys: %r" % saved, run)


def case_menus_by_controller(exe, data):
    # A virtual game controller plugged in before the menu: the D-pad, the left
    # stick, A, B and Start alone.
    script = """pad connect
wait-menu MainMenu 15
wait 0.1
expect-focus Play
pad a
wait-menu ModeSelection 5
pad dpleft
expect-focus Chapter 1
pad a
wait-menu CharacterSelection 5
pad b
wait-menu MainMenu 5
wait 0.1
pad a
wait-menu ModeSelection 5
wait 0.1
pad dpleft
pad a
wait-menu CharacterSelection 5
wait 0.1
pad dpdown
expect-focus Play
pad a
wait-menu LevelSelection 5
wait 0.1
pad-stick left 0 1 0.2
pad-stick left -1 0 0.2
pad-stick left 0 0 0.1
pad-stick left -1 0 0.2
pad-stick left 0 0 0.1
expect-focus Level 1/Render
pad a
wait-menu ObjectivesScreen 20
wait 5
expect-focus OkBtn
pad a
wait-menu HUD 5
pad-stick left 0 1 1
pad start
wait-menu Pause 5
wait 0.1
pad dpdown
pad dpdown
expect-focus Home
pad a
wait-menu MainMenu 20
pad disconnect
quit
"""
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "the menus are played with a controller into a level and back", run)
    saved = prefs(data)
    expect(saved.get("currentMode") == 0 and saved.get("currentLevel") == 0,
           "chapter 1 and its level 1 were chosen by the controller: %r" % saved, run)
    expect("game controller 0 plugged in" in run.stdout + run.stderr, "the controller was seen", run)


def case_window_behaviour(exe, data):
    # The window goes to the background during a level: play pauses. Closing
    # it asks first on the exit prompt, Escape keeps the level paused behind
    # it, and closing again quits. F11 switches to fullscreen, which is saved.
    script = to_level_selection("Chapter 1") + """click-path Level 1/Render
""" + INTO_PLAY + """window focus-lost
wait-menu Pause 2
window focus-gained
window close
wait-menu Exit 2
key Escape
expect-hidden Exit
expect-hidden HUD
key F11
wait 0.2
window close
wait 0.2
window close
wait 5
"""
    run = play(exe, script, data, window=True)
    log = run.stdout + run.stderr
    expect(run.returncode == 0, "the game quits on the second close", run)
    expect("the window is in the background" in log and "the window is back" in log,
           "the sound paused with the window in the background and came back", run)
    expect("asking first" in log, "the first close during the level asked first", run)
    with open(os.path.join(data, "display.json")) as f:
        display = json.load(f)
    expect(display.get("fullscreen") is True, "fullscreen was saved: %r" % display, run)
    # The next start opens fullscreen from the saved setting.
    run = play(exe, "wait-menu MainMenu 15\nquit\n", data, window=True)
    expect(run.returncode == 0 and "Window: fullscreen" in run.stdout + run.stderr,
           "the saved fullscreen setting holds on the next start", run)
    # A damaged settings file is reported and the defaults are used.
    with open(os.path.join(data, "display.json"), "w") as f:
        f.write("{not json")
    run = play(exe, "wait-menu MainMenu 15\nquit\n", data, window=True)
    log = run.stdout + run.stderr
    expect(run.returncode == 0 and "display settings cannot be read" in log and "Window: fullscreen" not in log,
           "a damaged display.json is reported and the window opens with the defaults", run)


def case_music_and_sounds(exe, data):
    # The tracks last a minute or more; the dance floor plays its own; the
    # small sounds are there and short.
    import wave
    here = os.path.dirname(os.path.abspath(__file__))
    sounds = os.path.join(here, "..", "..", "content", "Sounds")
    def seconds(name):
        with wave.open(os.path.join(sounds, name + ".wav")) as w:
            return w.getnframes() / w.getframerate()
    for track in ("mainMenuMusic", "gamePlayMusic", "danceMusic"):
        expect(seconds(track) >= 60, "%s lasts a minute or more: %.1f s" % (track, seconds(track)))
    for effect in ("footstep1", "footstep2", "pickup", "uiFocus", "uiPress", "dialogueBlip"):
        expect(0 < seconds(effect) < 1, "%s is a short sound: %.2f s" % (effect, seconds(effect)))
    with open(os.path.join(here, "..", "..", "content", "Scenes", "DanceFloor.json")) as f:
        expect("Sounds/danceMusic" in f.read(), "the dance floor has its own track")


def case_gameplay_picture(exe, data):
    script = to_level_selection("Chapter 1") + """
click-path Level 1/Render
""" + INTO_PLAY + """wait 1
screenshot %s
quit
""" % os.path.join(data, "hud.png")
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "level 1 of chapter 1 reaches the HUD on an offscreen window", run)
    rows = shot(data, "hud.png", run)
    every = [p for row in rows for p in row]
    colours = len(set(every))
    expect(colours > 1000, "the classroom is a shaded 3D picture: %d colours" % colours, run)
    dark = sum(1 for p in every if max(p) < 30)
    expect(dark < 0.2 * len(every), "the picture is not mostly black: %d dark pixels" % dark, run)
    # Above the player the wall and the ceiling, below it the wooden floor.
    top = region(rows, 0.3, 0.15, 0.45, 0.3)
    floor = region(rows, 0.05, 0.92, 0.35, 1.0)
    mean = lambda ps, c: sum(p[c] for p in ps) / len(ps)
    expect(mean(floor, 0) > mean(floor, 2) + 40, "a wooden floor fills the bottom of the picture", run)
    expect(abs(mean(top, 0) - mean(floor, 0)) + abs(mean(top, 2) - mean(floor, 2)) > 40,
           "walls and floor are different colours", run)
    # The first character's red shirt, in the middle, where the camera looks.
    middle = region(rows, 0.42, 0.45, 0.58, 0.65)
    red = sum(1 for p in middle if p[0] > 150 and p[1] < 90 and p[2] < 90)
    expect(red > 0.1 * len(middle), "the player in a red shirt stands in front of the camera: %d red pixels"
           % red, run)


def trouser_extent(rows):
    """How wide the dark-blue trousers spread across the middle of the picture's
    lower part, in pixels: the legs seen from the side."""
    h, w = len(rows), len(rows[0])
    xs = [x for y in range(int(0.7 * h), int(0.92 * h)) for x in range(int(0.3 * w), int(0.7 * w))
          if rows[y][x][2] > rows[y][x][0] + 25 and rows[y][x][2] < 140 and rows[y][x][0] < 80
          and rows[y][x][1] < 100]
    return max(xs) - min(xs) if xs else 0


def case_walking_picture(exe, data):
    # In the corridor the player walks to the right across the camera's view:
    # three pictures mid-stride, then one standing still again.
    shots = ["stride%d.png" % i for i in range(3)]
    script = to_level_selection("Chapter 1") + "click-path Level 2/Render\n" + INTO_PLAY
    script += "axis Horizontal 1 0.5\n"
    for name in shots:
        script += "axis Horizontal 1 0.12\nscreenshot %s\n" % os.path.join(data, name)
    script += "wait 1.5\nscreenshot %s\nquit\n" % os.path.join(data, "still.png")
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "the player walks in the corridor on an offscreen window", run)
    strides = [trouser_extent(shot(data, name, run)) for name in shots]
    still = trouser_extent(shot(data, "still.png", run))
    expect(max(strides) > 120, "mid-walk the legs are apart: trousers %r pixels wide" % strides, run)
    expect(still < 60 and max(strides) > 2 * still,
           "standing, the legs are together again: %d pixels, walking %r" % (still, strides), run)


def case_failing_a_level(exe, data):
    # Level 2 of chapter 1 is in the corridor, whose HUD has a "Give up" button
    # bound to GamePlayManager.GameOver.
    script = to_level_selection("Chapter 1") + """
click-path Level 2/Render
""" + INTO_PLAY + """click Give up
wait-menu LevelFail 5
click-path LevelFail/Replay
# the full-screen promotion holds the level back until it is closed
wait-menu InterstitialCP 3
click CloseCP
""" + INTO_PLAY + """quit
"""
    run = play(exe, script, data)
    expect(run.returncode == 0, "giving up shows the fail screen, and Replay plays the level again", run)
    saved = prefs(data)
    expect(saved.get("currentMode") == 0 and saved.get("currentLevel") == 1,
           "failing keeps the chapter and the level: %r" % saved, run)
    events = [(e.get("status"), e.get("name")) for e in analytics(data) if e.get("kind") == "progression"]
    expect(events == [("Start", "Chapter 1 Level 2"), ("Fail", "Chapter 1 Level 2"), ("Start", "Chapter 1 Level 2")],
           "the level failed and started again: %r" % events, run)
    expect("Coins" not in saved, "a failed level credits no coins", run)
    ads = [(e.get("sdk"), e.get("placement")) for e in analytics(data) if e.get("kind") == "ad"]
    expect(("CrossPromotion", "Offline_CP") in ads and ("admob", "Interstitial_Failed") in ads,
           "Replay opened the promotion with a built-in game: %r" % ads, run)


def case_cut_scene_skipped_and_paused(exe, data):
    # The game-start cut-scene on a fresh install: a controller's Start pauses
    # it under the pause screen, Start again goes on with it, and Escape skips
    # it: the level is set up at once, its objectives come up, and it plays on.
    script = "pad connect\n" + to_level_selection("Chapter 1") + """click-path Level 1/Render
wait-menu SkipButton 15
wait 0.5
pad start
wait-menu Pause 2
expect-hidden SkipButton
wait 8
expect-hidden ObjectivesScreen
pad start
wait-menu SkipButton 2
expect-hidden Pause
key Escape
wait-log is skipped at 1
wait-menu ObjectivesScreen 2
expect-hidden SkipButton
wait 4
click OkBtn
wait-menu JoystickTutorial 5
quit
"""
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "the cut-scene pauses, goes on and is skipped into the level", run)
    log = run.stdout + run.stderr
    expect("Pause: the level is not being played" not in log, "the pause was not refused", run)
    saved = prefs(data)
    expect(saved.get("StartingCutScene") == 1, "the cut-scene counts as seen: %r" % saved, run)
    events = [(e.get("status"), e.get("name")) for e in analytics(data) if e.get("kind") == "progression"]
    expect(events == [("Start", "Chapter 1 Level 1")], "the level started once after the skip: %r" % events, run)


def count_near(pixels, colour, tolerance=12):
    return sum(1 for p in pixels if all(abs(p[i] - colour[i]) <= tolerance for i in range(3)))


PAUSE_BLUE = (0x3a, 0x6f, 0xd8)


def screenshots(exe):
    """Where the screen cases keep their pictures for looking at: screenshots/
    beside the build's app folder."""
    out = os.path.normpath(os.path.join(os.path.dirname(exe), "..", "screenshots"))
    os.makedirs(out, exist_ok=True)
    return out


def photograph(exe, data, script, names):
    """Plays a script whose steps "screenshot {name}" photograph screens into
    screenshots/ and checks that each is a real picture; returns the folder."""
    out = screenshots(exe)
    for name in names:
        script = script.replace("{%s}" % name, os.path.join(out, name + ".png"))
    run = play(exe, script, data, window=True)
    expect(run.returncode == 0, "every screen of %s was reached and photographed" % ", ".join(names), run)
    for name in names:
        every = [p for row in shot(out, name + ".png", run) for p in row]
        expect(len(set(every)) > 100, "%s is a picture, not a few flat colours: %d colours"
               % (name, len(set(every))), run)
    return out, run


def into_level(chapter, level):
    return to_level_selection(chapter).replace("wait-menu MainMenu 15\n", "") + "click-path Level %d/Render\n" % level


def case_menu_screens_pictured(exe, data):
    # The splash, the menus, their prompts and the coin store; then a tall
    # narrow window with every chapter button and the level list on screen.
    script = "wait-menu Loading 5\nwait 0.5\nscreenshot {splash}\n" + """wait-menu MainMenu 15
wait 1
screenshot {main-menu}
click SettingButton
wait-menu Setting 3
wait 0.5
screenshot {settings}
click-path Setting/Box/Back
click ExitButton
wait-menu Exit 3
wait 0.5
screenshot {exit-prompt}
key Escape
expect-hidden Exit
click-path MainMenu/Play
wait-menu ModeSelection 5
wait 0.5
screenshot {chapters}
click Chapter 1
wait-menu CharacterSelection 5
wait 0.5
screenshot {character-selection}
click-path CharacterSelection/Play
wait-menu LevelSelection 5
wait 0.5
screenshot {levels}
click StoreBtn
wait-menu CoinsStore 3
wait 0.5
screenshot {coins-store}
quit
"""
    out, run = photograph(exe, data, script, ["splash", "main-menu", "settings", "exit-prompt", "chapters",
                                              "character-selection", "levels", "coins-store"])
    narrow = os.path.join(data, "narrow")
    os.makedirs(narrow)
    with open(os.path.join(narrow, "display.json"), "w") as f:
        json.dump({"fullscreen": False, "width": 540, "height": 1000, "vsync": True}, f)
    at = lambda name: os.path.join(out, name + ".png")
    script = to_level_selection("Chapter 1").replace("click Chapter 1\n", "wait 0.5\nscreenshot %s\nclick Chapter 1\n"
                                                     % at("chapters-narrow"))
    script += "wait 0.5\nscreenshot %s\nquit\n" % at("levels-narrow")
    run = play(exe, script, narrow, window=True)
    expect(run.returncode == 0, "the menus are played in a 540x1000 window", run)
    width, height, rows = read_png(at("chapters-narrow"))
    expect((width, height) == (540, 1000), "the window is 540x1000: %dx%d" % (width, height), run)
    for label, colour in (("Chapter 1", (0x4a, 0x7b, 0xd0)), ("Chapter 2", (0xd0, 0x8a, 0x4a)),
                          ("Chapter 3", (0x8a, 0x4a, 0xd0))):
        xs = [x for row in rows for x, p in enumerate(row) if all(abs(p[i] - colour[i]) <= 6 for i in range(3))]
        expect(len(xs) > 3000 and min(xs) > 0 and max(xs) < width - 1,
               "%s is wholly on screen: %d pixels from x %s to %s" % (label, len(xs), min(xs, default=None),
                                                                    max(xs, default=None)), run)
    print("screenshots in %s" % out)


def case_first_level_screens_pictured(exe, data):
    # A fresh install's first level: the game-start cut-scene with its Skip
    # button, the objectives, play with the controls lesson, the pause screen.
    script = to_level_selection("Chapter 1") + """click-path Level 1/Render
wait-menu SkipButton 15
wait 1
screenshot {cut-scene}
key Escape
wait-menu ObjectivesScreen 3
wait 4
screenshot {objectives}
click OkBtn
wait-menu JoystickTutorial 5
wait 0.5
screenshot {play}
key Escape
wait-menu Pause 3
wait 0.5
screenshot {pause}
quit
"""
    out, run = photograph(exe, data, script, ["cut-scene", "objectives", "play", "pause"])
    skip = region(shot(out, "cut-scene.png", run), 0.83, 0.87, 0.97, 0.95)
    expect(sum(1 for p in skip if min(p) > 235) > 100, "the Skip button's label shows", run)
    corner = region(shot(out, "play.png", run), 0.93, 0.13, 0.985, 0.23)
    expect(count_near(corner, PAUSE_BLUE) > 0.5 * len(corner), "play shows the pause button", run)


def no_pause_button(out, name, run):
    corner = region(shot(out, name + ".png", run), 0.93, 0.13, 0.985, 0.23)
    expect(count_near(corner, PAUSE_BLUE) < 0.05 * len(corner), "no pause button over %s" % name, run)


def case_complete_screens_pictured(exe, data):
    # A level's food store, its level-complete screen (no pause button over
    # it) and the promotion that its Home button opens (which holds game time,
    # so no wait follows it).
    script = "wait-menu MainMenu 15\n" + into_level("Chapter 2", 3) + """wait-menu ObjectivesScreen 30
wait 4
click OkBtn
wait-menu HUD 5
walk-to CounterSpot 30
action
wait-menu GamePlayStore 3
wait 0.5
screenshot {food-store}
click Sandwich
click Apple
wait 1
click Milk
wait-menu LevelComplete 10
wait 2
screenshot {level-complete}
click-path LevelComplete/Home
wait-menu InterstitialCP 5
screenshot {promotion}
quit
"""
    out, run = photograph(exe, data, script, ["food-store", "level-complete", "promotion"])
    no_pause_button(out, "level-complete", run)


def case_fail_screen_pictured(exe, data):
    # A level given up: its fail screen, with no pause button over it.
    script = to_level_selection("Chapter 1") + "click-path Level 2/Render\n" + INTO_PLAY + """click Give up
wait-menu LevelFail 5
wait 1
screenshot {level-fail}
quit
"""
    out, run = photograph(exe, data, script, ["level-fail"])
    no_pause_button(out, "level-fail", run)


def play_level_script(path, exe, data):
    """A script of app/autoplay/levels/ played as it stands in a fresh data
    folder. Its own comment lines say what must hold afterwards:
        # expect: Complete Chapter 2 Level 2   (the last progression event)
        # expect-pref: Coins 2000              (a saved value)
        # expect-file: photos/*.png            (a file in the data folder)
    and where the player starts from a saved game rather than a fresh one:
        # given-pref: mode2_UnlockLevel 10     (saved before the game starts)
    A script with the line "# window" is played on an offscreen window that
    draws (a photo needs pictures), the others headless.
    """
    with open(path) as f:
        script = f.read()
    given = [line.partition(":")[2].strip().rpartition(" ") for line in script.splitlines()
             if line.startswith("# given-pref:")]
    if given:
        db = sqlite3.connect(os.path.join(data, "prefs.sqlite3"))
        try:
            db.execute("CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, value INTEGER NOT NULL)")
            db.executemany("INSERT OR REPLACE INTO prefs(key, value) VALUES (?, ?)",
                           [(key, int(value)) for key, _, value in given])
            db.commit()
        finally:
            db.close()
    run = play(exe, script, data, window="# window" in script.splitlines())
    expect(run.returncode == 0, "%s plays to its end" % os.path.basename(path), run)
    checks = 0
    for line in script.splitlines():
        key, _, value = line.partition(":")
        value = value.strip()
        if key == "# expect":
            status, _, name = value.partition(" ")
            events = [(e.get("status"), e.get("name")) for e in analytics(data)
                      if e.get("kind") == "progression"]
            expect(events and events[-1] == (status, name),
                   "the last progression event is %s %s: %r" % (status, name, events), run)
        elif key == "# expect-pref":
            pref, _, number = value.rpartition(" ")
            saved = prefs(data)
            expect(saved.get(pref) == int(number), "%s is saved as %s: %r" % (pref, number, saved), run)
        elif key == "# expect-file":
            expect(glob.glob(os.path.join(data, value)), "%s exists in the data folder" % value, run)
        else:
            continue
        checks += 1
    expect(checks > 0, "%s says what it expects (# expect: ...)" % os.path.basename(path))


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    name, exe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="schoolday-e2e-") as data:
        if name == "level":
            play_level_script(sys.argv[3], exe, data)
            name = os.path.basename(sys.argv[3])
        else:
            CASES[name](exe, data)
    print("passed: " + name)
