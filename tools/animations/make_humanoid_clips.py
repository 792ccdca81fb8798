#!/usr/bin/env python3
"""Writes the humanoid clips of content/Animations/Humanoid/ from the keyframes below.

    python3 tools/animations/make_humanoid_clips.py [CONTENT_DIR]

The rig faces +Z with Y up; its left side is at -X. Turns are Euler degrees:
X turns a hanging limb backward when positive (so a thigh or an arm swings
forward with a negative X), the spine and head lean forward with a positive X;
a hanging arm rises sideways with Z (left arm outward: negative Z). Knees bend
with a positive X of the lower leg, elbows with a negative X of the lower arm.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cliptools import Clip, mirror  # noqa: E402

OUT = os.path.join(sys.argv[1] if len(sys.argv) > 1 else "content", "Animations", "Humanoid")


def shifted(table, offset):
    """A cyclic table [(phase, value)] moved by offset (a half cycle for the other side)."""
    out = sorted((((p + offset) % 1.0), v) for p, v in table if p < 1.0)
    if out[0][0] > 0:
        raise ValueError("tables need a key at phase 0 and at the offset")
    return out + [(1.0, out[0][1])]


def cyclic(table):
    return [(p, v) for p, v in table if p < 1.0] + [(1.0, table[0][1])]


def locomotion(name, period, thigh_fwd, thigh_back, knee, arm, elbow, lean, bob, twist, foot=12):
    """A gait cycle: left foot strikes at phase 0, the right one half a cycle later.
    knee = (contact, absorb, push, swing): bends of the lower leg along the cycle."""
    c = Clip(period, True)
    k_contact, k_absorb, k_push, k_swing = knee
    legs = {
        "UpperLeg": [(0.0, -thigh_fwd), (0.15, -thigh_fwd * 0.55), (0.3, thigh_back * 0.15), (0.5, thigh_back),
                     (0.65, thigh_back * 0.35), (0.82, -thigh_fwd * 0.85)],
        "LowerLeg": [(0.0, k_contact), (0.15, k_absorb), (0.3, k_absorb * 0.6), (0.5, k_push), (0.65, k_swing),
                     (0.82, k_swing * 0.45)],
        "Foot": [(0.0, -foot * 0.7), (0.15, 0), (0.3, 0), (0.5, foot * 1.4), (0.65, foot), (0.82, -foot * 0.3)],
    }
    for part, table in legs.items():
        for side, off in (("Left", 0.0), ("Right", 0.5)):
            for p, v in (cyclic(table) if off == 0 else shifted(table, off)):
                c.key(side + part, p * period, [v, 0, 0])
    # Arms swing against the legs: the left arm is back while the left foot is forward.
    arm_table = [(0.0, arm), (0.25, 0), (0.5, -arm), (0.75, 0)]
    elbow_table = [(0.0, -elbow * 0.7), (0.25, -elbow * 0.85), (0.5, -elbow), (0.75, -elbow * 0.85)]
    for side, off, z in (("Left", 0.0, -6), ("Right", 0.5, 6)):
        for p, v in (cyclic(arm_table) if off == 0 else shifted(arm_table, off)):
            c.key(side + "UpperArm", p * period, [v, 0, z])
        for p, v in (cyclic(elbow_table) if off == 0 else shifted(elbow_table, off)):
            c.key(side + "LowerArm", p * period, [v, 0, 0])
    # The body: lowest as each foot lands, highest between; the pelvis turns with
    # the forward leg and the chest turns back against it.
    for p, y, turn in ((0.0, -bob, twist), (0.25, bob * 0.4, 0), (0.5, -bob, -twist), (0.75, bob * 0.4, 0),
                       (1.0, -bob, twist)):
        c.pose(p * period, {"Hips@pos": [0, y, 0], "Hips": [0, turn, 0], "Spine": [lean, 0, 0],
                            "Chest": [lean * 0.3, -turn * 1.6, 0], "Head": [-lean * 0.8, turn * 0.6, 0]})
    c.write(os.path.join(OUT, name + ".json"))


def idle():
    """Breathing and a slow shift of weight from foot to foot, 4 s."""
    c = Clip(4.0, True)
    rest_arms = {"LeftUpperArm": [2, 0, -6], "RightUpperArm": [2, 0, 6], "LeftLowerArm": [-10, 0, 0],
                 "RightLowerArm": [-10, 0, 0]}
    c.poses([
        (0.0, dict(rest_arms, **{"Hips@pos": [0, -0.005, 0], "Hips": [0, 0, 0], "Chest": [0, 0, 0],
                                 "Neck": [0, 0, 0], "Head": [0, 0, 0], "LeftUpperLeg": [0, 0, 0],
                                 "RightUpperLeg": [0, 0, 0], "LeftLowerLeg": [2, 0, 0], "RightLowerLeg": [2, 0, 0],
                                 "LeftShoulder": [0, 0, 0], "RightShoulder": [0, 0, 0]})),
        (1.0, {"Hips@pos": [0.025, -0.01, 0], "Hips": [0, 0, 2.5], "Chest": [-2.5, 0, -2], "Head": [0, 6, 1.5],
               "LeftUpperLeg": [0, 0, -2.5], "RightUpperLeg": [-1, 0, -2.5], "RightLowerLeg": [6, 0, 0],
               "LeftShoulder": [0, 0, -1.5], "RightShoulder": [0, 0, 1.5], "LeftUpperArm": [3, 0, -5],
               "RightUpperArm": [1, 0, 7]}),
        (2.0, dict(rest_arms, **{"Hips@pos": [0, -0.005, 0], "Hips": [0, 0, 0], "Chest": [0, 0, 0],
                                 "Head": [0, 0, 0], "LeftUpperLeg": [0, 0, 0], "RightUpperLeg": [0, 0, 0],
                                 "RightLowerLeg": [2, 0, 0], "LeftShoulder": [0, 0, 0],
                                 "RightShoulder": [0, 0, 0]})),
        (3.0, {"Hips@pos": [-0.025, -0.01, 0], "Hips": [0, 0, -2.5], "Chest": [-2.5, 0, 2], "Head": [3, -4, -1],
               "LeftUpperLeg": [-1, 0, 2.5], "RightUpperLeg": [0, 0, 2.5], "LeftLowerLeg": [6, 0, 0],
               "RightLowerLeg": [2, 0, 0], "LeftShoulder": [0, 0, -1.5], "RightShoulder": [0, 0, 1.5],
               "LeftUpperArm": [1, 0, -7], "RightUpperArm": [3, 0, 5]}),
        (4.0, dict(rest_arms, **{"Hips@pos": [0, -0.005, 0], "Hips": [0, 0, 0], "Chest": [0, 0, 0],
                                 "Head": [0, 0, 0], "LeftUpperLeg": [0, 0, 0], "RightUpperLeg": [0, 0, 0],
                                 "LeftLowerLeg": [2, 0, 0], "RightLowerLeg": [2, 0, 0], "LeftShoulder": [0, 0, 0],
                                 "RightShoulder": [0, 0, 0]})),
    ])
    c.write(os.path.join(OUT, "Idle.json"))


def main():
    idle()
    # Stride lengths match the blend thresholds of the controllers (1.5, 3 and 6 m/s).
    locomotion("Walk", 1.0, thigh_fwd=24, thigh_back=20, knee=(4, 12, 14, 55), arm=18, elbow=14, lean=3,
               bob=0.02, twist=5)
    locomotion("Run", 0.7, thigh_fwd=40, thigh_back=32, knee=(14, 32, 22, 100), arm=38, elbow=80, lean=10,
               bob=0.035, twist=8, foot=16)
    locomotion("Sprint", 0.5, thigh_fwd=55, thigh_back=40, knee=(18, 38, 26, 120), arm=55, elbow=90, lean=18,
               bob=0.045, twist=10, foot=20)


if __name__ == "__main__":
    main()
