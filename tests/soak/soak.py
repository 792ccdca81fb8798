#!/usr/bin/env python3
"""Soak: every level script of app/autoplay/levels/ played back to back in one
process (Home after each level, then on from the main menu), the game's
resident set sampled each time it is back at the main menu. Not part of CI:

    tests/soak/soak.py build/app/schoolday [rounds] [--window]

Prints the resident set per level and the start, end and least-squares slope
(MB per level). Chapter 3's locked levels are opened once, by the videos a
player watches on their badges, before the first round."""
import glob, os, re, subprocess, sys, tempfile, threading, time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def level_steps(path):
    """A script's steps from the main menu to its level-complete screen, then
    Home; its own video unlocks left out (done once up front)."""
    steps, skip = [], False
    for line in open(path).read().splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            skip = line.startswith("# level ") and "video" in line
            continue
        if skip:
            if line.startswith("wait 1"):
                skip = False
            continue
        if line in ("quit",) or line.startswith("wait 2") and steps and steps[-1].startswith("wait-menu LevelComplete"):
            continue
        steps.append(line)
    steps = without_unlocks(steps)
    # Home opens the full-screen promotion first; closing it goes on to the menu.
    return steps + ["wait 2", "click-path LevelComplete/Home", "wait-menu InterstitialCP 5", "click CloseCP",
                    "wait-menu MainMenu 30"]


def without_unlocks(steps):
    """The steps without the level-selection videos that open a locked level
    (a badge pressed, the video watched and closed): done once up front."""
    out, i = [], 0
    while i < len(steps):
        video = i + 1 < len(steps) and steps[i + 1].split()[:2] in (["wait-menu", "SandboxAd"], ["wait-menu", "AdClose"])
        if steps[i].startswith("click-path Level ") and video:
            i += 2
            while i < len(steps) and steps[i] != "wait 1":
                i += 1
            i += 1
            continue
        out.append(steps[i])
        i += 1
    return out


def unlock_chapter3(levels):
    steps = ["wait-menu MainMenu 15", "click-path MainMenu/Play", "wait-menu ModeSelection 5", "click Chapter 3",
             "wait-menu CharacterSelection 5", "click-path CharacterSelection/Play", "wait-menu LevelSelection 5"]
    for k in range(2, levels + 1):
        steps += ["click-path Level %d/Render" % k, "wait-menu AdClose 10", "wait 5.5", "click AdClose", "wait 1"]
    return steps + ["click BackButton", "wait 1", "click BackButton", "wait-menu MainMenu 10"]


def rss_mb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return None


def main():
    exe = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2].isdigit() else 1
    window = "--window" in sys.argv
    # A script that waits for a video of its own depends on the ad network's
    # fill, which a long run does not reset: those are left out and named.
    scripts, left_out = [], []
    for p in sorted(glob.glob(os.path.join(ROOT, "app/autoplay/levels/chapter-*.txt"))):
        if p.endswith("-fails.txt"):
            continue
        watches = any(step.startswith("wait-menu SandboxAd") for step in level_steps(p))
        (left_out if watches else scripts).append(p)
    if left_out:
        print("left out (they watch a video of their own): " + ", ".join(os.path.basename(p) for p in left_out))
    ch3 = [int(m.group(1)) for p in scripts for m in [re.search(r"chapter-3-level-(\d+)", p)] if m]
    steps = unlock_chapter3(max(ch3)) if ch3 else ["wait-menu MainMenu 15"]
    names = []
    for r in range(rounds):
        for p in scripts:
            level = level_steps(p)
            if r > 0:  # the controls lesson is taught once
                level = [l for l in level if not ("Tutorial" in l or l.startswith("axis "))]
            steps += level
            names.append(os.path.basename(p)[:-4])
    steps += ["click-path MainMenu/Play", "wait 1", "quit"]  # the press samples the last level
    with tempfile.TemporaryDirectory(prefix="schoolday-soak-") as data:
        script = os.path.join(data, "soak.txt")
        open(script, "w").write("\n".join(steps) + "\n")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        mode = []
        if window:
            env["SDL_VIDEODRIVER"] = "offscreen"
        else:
            mode = ["--headless"]
        game = subprocess.Popen([exe, *mode, "--fixed-dt", "0.0166667", "--data-dir", data, "--autoplay", script],
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env)
        samples, start = [], time.time()
        # Back at the main menu after a level: the next "Play" press samples.
        for line in game.stdout:
            if "clicked MenuCanvas/MainMenu/Play" in line:
                samples.append(rss_mb(game.pid))
            if "autoplay: line" in line:
                print(line.rstrip())
        game.wait()
        took = time.time() - start
    levels = samples[2:] if ch3 else samples[1:]  # first sample(s): before any level
    base = samples[:len(samples) - len(levels)]
    print("levels played: %d in %.0f s, exit %d" % (len(levels), took, game.returncode))
    for name, mb in zip(names, levels):
        print("  after %-24s %7.1f MB" % (name, mb))
    if len(levels) >= 2:
        n = len(levels)
        xs = range(n)
        mx, my = sum(xs) / n, sum(levels) / n
        slope = sum((x - mx) * (y - my) for x, y in zip(xs, levels)) / sum((x - mx) ** 2 for x in xs)
        print("resident: before the levels %.1f MB, after the first %.1f MB, after the last %.1f MB, slope %.2f MB per level"
              % (base[-1] if base else float("nan"), levels[0], levels[-1], slope))
    return 0 if game.returncode == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
