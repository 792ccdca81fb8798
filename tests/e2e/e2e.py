#!/usr/bin/env python3
"""End-to-end cases: run the real schoolday executable headless with an
autoplay script in a fresh data folder, as a player would, then read back
what it saved (prefs.sqlite3, analytics.jsonl).

    e2e.py CASE SCHOOLDAY_EXECUTABLE
"""
import json
import os
import sqlite3
import subprocess
import sys
import tempfile


def play(exe, script, data, extra=()):
    path = os.path.join(data, "autoplay.txt")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    run = subprocess.run(
        [exe, "--headless", "--fixed-dt", "0.0166667", "--data-dir", data, "--autoplay", path, *extra],
        capture_output=True, text=True, timeout=300, env=env)
    return run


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


def case_splash_to_main_menu(exe, data):
    run = play(exe, "wait-menu Loading 5\nwait-menu MainMenu 15\nquit\n", data)
    expect(run.returncode == 0, "the splash reaches the main menu", run)
    saved = prefs(data)
    expect(saved.get("SceneChangerTask") == 0, "the game manager clears SceneChangerTask at start", run)
    expect("Coins" not in saved, "reading the defaults writes nothing", run)


def case_failing_step_names_itself(exe, data):
    run = play(exe, "wait-menu MainMenu 15\nclick NoSuchButton\n", data)
    expect(run.returncode != 0, "a step that cannot be done fails the run", run)
    expect("line 2: click NoSuchButton" in run.stderr, "the failure names the step", run)


def case_wait_menu_times_out(exe, data):
    run = play(exe, "wait-menu NeverShown 1\n", data)
    expect(run.returncode != 0, "a wait that times out fails the run", run)
    expect("not seen within 1 s" in run.stderr, "the failure says why", run)


def case_chapter_3_fresh_install(exe, data):
    script = to_level_selection("Chapter 3") + """
# level 2 is locked behind a video, and there is no ad network yet
click-path Level 2/Render
wait-log Toast: Rewarded Video Is Not Available 2
click-path Level 1/Render
wait-menu ObjectivesScreen 20
quit
"""
    run = play(exe, script, data)
    expect(run.returncode == 0, "chapter 3 leads through character and level selection into level 1", run)
    saved = prefs(data)
    expect(saved.get("currentMode") == 2, "the chapter button saved currentMode 2", run)
    expect(saved.get("currentLevel") == 0, "the level button saved currentLevel 0", run)


def case_chapter_1_level_1_played_to_the_end(exe, data):
    script = to_level_selection("Chapter 1") + """
click-path Level 1/Render
wait-menu ObjectivesScreen 20
wait 4
click OkBtn
wait-menu HUD 5
click Sit down
wait 1
click Raise hand
wait 1
click Answer
wait-menu LevelComplete 15
quit
"""
    run = play(exe, script, data)
    expect(run.returncode == 0, "level 1 of chapter 1 plays from the menu to its end", run)
    saved = prefs(data)
    expect(saved.get("currentLevel") == 1, "the next level is chosen", run)
    expect(saved.get("Coins") == 2000, "the level-complete popup credited 1000 coins", run)
    events = [(e.get("status"), e.get("name")) for e in analytics(data) if e.get("kind") == "progression"]
    expect(events == [("Start", "Chapter 1 Level 1"), ("Complete", "Chapter 1 Level 1")],
           "the progression events name the played level: %r" % events, run)


CASES = {name[len("case_"):]: fn for name, fn in globals().items() if name.startswith("case_")}

if __name__ == "__main__":
    name, exe = sys.argv[1], sys.argv[2]
    with tempfile.TemporaryDirectory(prefix="schoolday-e2e-") as data:
        CASES[name](exe, data)
    print("passed: " + name)
