#!/usr/bin/env python3
"""Writes the prop clips of content/Animations/Props/ from the keyframes below.

    python3 tools/animations/make_prop_clips.py [CONTENT_DIR]

EraseQuestion and EraseAnswer move the duster's "Pad" (a child of the animated
object, which sits at the board's centre; x runs along the board) and end in
the quiz's events. CursorSweep moves the dance strip's cursor (the animated UI
object itself) from end to end. Spinner turns the loading panel's "Spinner";
LoadingPanel pulses its "Label" and calls SwitchScene halfway. MarkerBob floats
an action marker's "Arrow" and breathes its "Ring".
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cliptools import Clip  # noqa: E402

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "content", "Animations", "Props")
PARKED = [1.3, -0.1, -0.05]  # the duster at rest on the board's ledge


def write(name, clip):
    clip.write(os.path.join(OUT, name + ".json"))


def wipe(name, length, strokes, event):
    """Back and forth over the rows, pressed to the board (z 0), then back to the ledge."""
    c = Clip(length, False, "linear", rig=False)
    c.key("Pad", 0.0, PARKED, "position")
    t, step = 0.15, (length - 0.3) / len(strokes)
    for x, y in strokes:
        c.key("Pad", t, [x, y, 0], "position")
        c.key("Pad", t, [0, 0, 12 if x > 0 else -12], "euler")
        t += step
    c.key("Pad", length, PARKED, "position")
    c.key("Pad", 0.0, [0, 0, 0], "euler")
    c.key("Pad", length, [0, 0, 0], "euler")
    c.event(length, event)
    write(name, c)


def main():
    wipe("EraseQuestion", 1.6, [(-1.0, 0.55), (1.0, 0.45), (-1.0, 0.3), (1.0, 0.15), (-1.0, 0.0), (1.0, -0.05)],
         "SetQuestion")
    wipe("EraseAnswer", 1.0, [(0.25, 0.2), (0.95, 0.15), (0.25, 0.05), (0.95, 0.0)], "SetNextQuestion")
    write("DusterIdle", Clip(1.0, True, "linear", rig=False).key("Pad", 0.0, PARKED, "position").key("Pad", 0.0, [0, 0, 0]))

    cursor = Clip(2.0, True, "linear", rig=False)
    for t, x in ((0.0, -300), (1.0, 300), (2.0, -300)):
        cursor.key("", t, [x, 0], "anchoredPosition")
    write("CursorSweep", cursor)

    spin = Clip(1.0, True, "linear", rig=False)
    for i in range(5):
        spin.key("Spinner", i * 0.25, [0, 0, -90 * i])
    write("Spinner", spin)

    panel = Clip(1.0, False, rig=False)
    for t, a in ((0.0, 1.0), (0.5, 0.55), (1.0, 1.0)):
        panel.key("Label", t, [1, 1, 1, a], "color")
    panel.event(0.5, "SwitchScene")
    write("LoadingPanel", panel)

    bob = Clip(2.0, True, rig=False)
    for t, y, turn, ring in ((0.0, 2.3, 0, 1.2), (0.5, 2.42, 90, 1.26), (1.0, 2.5, 180, 1.32), (1.5, 2.42, 270, 1.26),
                             (2.0, 2.3, 360, 1.2)):
        bob.key("Arrow", t, [0, y, 0], "position")
        bob.key("Arrow", t, [0, turn, 0])
        bob.key("Ring", t, [ring, 0.02, ring], "scale")
    write("MarkerBob", bob)


if __name__ == "__main__":
    main()
