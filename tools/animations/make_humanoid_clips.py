#!/usr/bin/env python3
"""Writes the humanoid clips of content/Animations/Humanoid/ from the keyframes below.

    python3 tools/animations/make_humanoid_clips.py [CONTENT_DIR]

The rig faces +Z with Y up; its left side is at -X. Turns are Euler degrees:
X turns a hanging limb backward when positive (so a thigh or an arm swings
forward with a negative X), the spine and head lean forward with a positive X;
a hanging arm rises sideways with Z (left arm outward: negative Z). Knees bend
with a positive X of the lower leg, elbows with a negative X of the lower arm.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from cliptools import Clip, mirror  # noqa: E402

THIGH = SHIN = 0.42  # bone lengths of the rig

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


# The standing pose every other pose starts from: arms hanging a little out,
# elbows and knees a little bent.
REST = {
    "Hips@pos": [0, 0, 0], "Hips": [0, 0, 0], "S": [0, 0, 0], "C": [0, 0, 0], "N": [0, 0, 0], "Hd": [0, 0, 0],
    "LS": [0, 0, 0], "RS": [0, 0, 0], "LUA": [2, 0, -6], "RUA": [2, 0, 6], "LLA": [-10, 0, 0], "RLA": [-10, 0, 0],
    "LH": [0, 0, 0], "RH": [0, 0, 0], "LUL": [0, 0, 0], "RUL": [0, 0, 0], "LLL": [2, 0, 0], "RLL": [2, 0, 0],
    "LF": [0, 0, 0], "RF": [0, 0, 0],
}


def P(*parts, **_):
    """A full pose: REST with the given dicts laid over it in turn."""
    out = dict(REST)
    for part in parts:
        out.update(part)
    return out


def crouch(drop, forward=0.0):
    """Both knees bent so the hips sink by `drop` metres with the feet flat under them."""
    a = math.degrees(math.acos(max(-1.0, min(1.0, 1.0 - drop / (THIGH + SHIN)))))
    return {"Hips@pos": [0, -drop, forward], "LUL": [-a, 0, 0], "RUL": [-a, 0, 0], "LLL": [2 * a, 0, 0],
            "RLL": [2 * a, 0, 0], "LF": [-a, 0, 0], "RF": [-a, 0, 0]}


def clip(name, length, loop, timed, events=()):
    c = Clip(length, loop)
    c.poses([(t, p) for t, p in timed])
    for t, method, value in events:
        if value is None:
            c.event(t, method)
        else:
            c.event(t, method, **value)
    c.write(os.path.join(OUT, name + ".json"))


ARMS_UP = {"LUA": [-10, 0, -150], "RUA": [-10, 0, 150], "LLA": [-15, 0, 0], "RLA": [-15, 0, 0]}
HOLD = {"LUA": [-28, 0, -10], "RUA": [-28, 0, 10], "LLA": [-75, 0, 0], "RLA": [-75, 0, 0], "LH": [0, 0, 10],
        "RH": [0, 0, -10]}
STANCE = {**crouch(0.1), "Hips": [0, 25, 0], "C": [0, -15, 0], "Hd": [0, -10, 0], "LUL": [-30, 0, 0],
          "RUL": [8, 0, 0], "LUA": [-65, 0, -15], "LLA": [-110, 0, 0], "RUA": [-45, 0, 20], "RLA": [-125, 0, 0]}


def pick_up():
    """Down to the item, hands at it as the pick boxes open (0.3 s), and up holding it."""
    reach = P(crouch(0.3), {"S": [38, 0, 0], "C": [12, 0, 0], "Hd": [12, 0, 0], "LUA": [-55, 0, -4],
                            "RUA": [-55, 0, 4], "LLA": [-18, 0, 0], "RLA": [-18, 0, 0]})
    clip("PickUp", 1.0, False, [
        (0.0, P()),
        (0.3, reach),
        (0.45, P(reach, {"LLA": [-30, 0, 0], "RLA": [-30, 0, 0]})),
        (0.75, P(crouch(0.1), {"S": [12, 0, 0], "Hd": [5, 0, 0]}, HOLD)),
        (1.0, P(HOLD)),
    ], events=[(0.3, "SetPickBoxes", {"bool": True})])


def carry():
    """The arms around an item before the chest, for the upper-body layer."""
    clip("Carry", 2.0, True, [
        (0.0, P(HOLD)),
        (1.0, P(HOLD, {"LUA": [-31, 0, -10], "RUA": [-31, 0, 10], "LLA": [-78, 0, 0], "RLA": [-78, 0, 0]})),
        (2.0, P(HOLD)),
    ])


def happy():
    up = P(ARMS_UP, {"Hd": [-12, 0, 0], "C": [-6, 0, 0]})
    jump = {"Hips@pos": [0, 0.14, 0], "LF": [25, 0, 0], "RF": [25, 0, 0], "LLL": [10, 0, 0], "RLL": [10, 0, 0]}
    clip("Happy", 2.0, False, [
        (0.0, P()),
        (0.25, P(crouch(0.14), {"LUA": [25, 0, -10], "RUA": [25, 0, 10], "S": [15, 0, 0]})),
        (0.5, P(up, jump)),
        (0.75, P(up, crouch(0.1))),
        (1.0, P(up, jump)),
        (1.25, P(up, crouch(0.08))),
        (1.6, P(up, {"LLA": [-40, 0, 0], "RLA": [-40, 0, 0], "Hd": [-8, 12, 0]})),
        (2.0, P()),
    ])


def sad():
    slump = {"S": [14, 0, 0], "C": [8, 0, 0], "N": [12, 0, 0], "Hd": [22, 0, 0], "LS": [0, 0, 8], "RS": [0, 0, -8],
             "LUA": [4, 0, -2], "RUA": [4, 0, 2], "LLA": [-6, 0, 0], "RLA": [-6, 0, 0]}
    clip("Sad", 2.0, False, [
        (0.0, P()),
        (0.5, P(slump)),
        (0.9, P(slump, {"Hd": [24, -14, 0]})),
        (1.3, P(slump, {"Hd": [24, 14, 0]})),
        (1.7, P(slump)),
        (2.0, P(slump)),
    ])


def lose():
    out = {"LUA": [-20, 0, -65], "RUA": [-20, 0, 65], "LLA": [-20, 0, 0], "RLA": [-20, 0, 0], "Hd": [-20, 0, 0],
           "C": [-8, 0, 0]}
    down = P(crouch(0.16), {"S": [30, 0, 0], "C": [10, 0, 0], "Hd": [35, 0, 0], "LUA": [-15, 0, -2],
                            "RUA": [-15, 0, 2], "LLA": [-5, 0, 0], "RLA": [-5, 0, 0]})
    clip("Lose", 2.0, False, [
        (0.0, P()),
        (0.4, P(out)),
        (0.9, down),
        (1.3, P(down, {"Hd": [35, -12, 0]})),
        (1.7, P(down, {"Hd": [35, 12, 0]})),
        (2.0, down),
    ])


def wave():
    up = {"RUA": [-10, 0, 145], "RLA": [-20, 0, 0], "RH": [0, 0, 0], "Hd": [0, 8, 6], "C": [0, 4, 3]}
    side = lambda z: P(up, {"RLA": [-20, 0, z]})  # noqa: E731
    clip("Wave", 1.5, False, [
        (0.0, P()),
        (0.3, side(0)),
        (0.5, side(30)),
        (0.7, side(-25)),
        (0.9, side(30)),
        (1.1, side(-25)),
        (1.3, side(0)),
        (1.5, P()),
    ])


def talk():
    clip("Talk", 3.0, True, [
        (0.0, P()),
        (0.6, P({"RUA": [-38, 0, 14], "RLA": [-62, 0, 0], "RH": [0, 0, -20], "Hd": [4, 6, 0], "C": [0, -5, 0]})),
        (1.2, P({"RUA": [-20, 0, 10], "RLA": [-40, 0, 0], "Hd": [-3, 0, 0]})),
        (1.8, P({"LUA": [-34, 0, -16], "LLA": [-70, 0, 0], "LH": [0, 0, 20], "Hd": [5, -6, 0], "C": [0, 5, 0]})),
        (2.4, P({"LUA": [-18, 0, -30], "RUA": [-18, 0, 30], "LLA": [-80, 0, 0], "RLA": [-80, 0, 0],
                 "Hd": [0, 0, 8], "LS": [0, 0, -6], "RS": [0, 0, 6]})),
        (3.0, P()),
    ])


def clap():
    open_ = {"LUA": [-58, 0, 12], "RUA": [-58, 0, -12], "LLA": [-50, 0, 0], "RLA": [-50, 0, 0]}
    shut = {"LUA": [-62, 0, 30], "RUA": [-62, 0, -30], "LLA": [-55, 0, 0], "RLA": [-55, 0, 0]}
    timed = [(0.0, P())]
    t = 0.2
    while t < 1.3:
        timed.append((round(t, 3), P(open_, {"Hd": [-5, 0, 0]})))
        timed.append((round(t + 0.12, 3), P(shut, {"Hd": [-5, 0, 0], "C": [3, 0, 0]})))
        t += 0.24
    timed.append((1.5, P()))
    clip("Clap", 1.5, False, timed)


def dances():
    # One: side steps on the beat with a pumping right arm.
    hip = {"LUA": [10, 0, -45], "LLA": [-100, 0, 0]}
    step = lambda x, z, arm: P(crouch(0.06), hip, {  # noqa: E731
        "Hips@pos": [x, -0.06, 0], "S": [0, 0, z], "Hd": [0, 0, -z * 0.6], "RUA": [-20, 0, arm],
        "RLA": [-30 if arm > 90 else -90, 0, 0]})
    clip("Dance", 2.0, True, [
        (0.0, step(0.08, 6, 150)),
        (0.25, P(hip, {"Hips@pos": [0.04, 0, 0], "RUA": [-20, 0, 60], "RLA": [-90, 0, 0]})),
        (0.5, step(-0.08, -6, 150)),
        (0.75, P(hip, {"Hips@pos": [-0.04, 0, 0], "RUA": [-20, 0, 60], "RLA": [-90, 0, 0]})),
        (1.0, step(0.08, 6, 150)),
        (1.25, P(hip, {"Hips@pos": [0.04, 0, 0], "RUA": [-20, 0, 60], "RLA": [-90, 0, 0]})),
        (1.5, step(-0.08, -6, 150)),
        (1.75, P(hip, {"Hips@pos": [-0.04, 0, 0], "RUA": [-20, 0, 60], "RLA": [-90, 0, 0]})),
        (2.0, step(0.08, 6, 150)),
    ])
    # Two: knee lifts with the arms pointing up and across, the chest turning with them.
    left = P({"LUL": [-55, 0, 0], "LLL": [75, 0, 0], "LF": [10, 0, 0], "RUA": [-30, 0, 155], "RLA": [-5, 0, 0],
              "LUA": [-40, 0, 20], "LLA": [-60, 0, 0], "C": [0, 15, 0], "Hd": [-10, 10, 0],
              "Hips@pos": [0, 0.02, 0]})
    right = mirror(left)
    mid = P(crouch(0.08), {"LUA": [-30, 0, -30], "RUA": [-30, 0, 30], "LLA": [-80, 0, 0], "RLA": [-80, 0, 0]})
    clip("Dance2", 2.0, True, [(0.0, mid), (0.5, P(left)), (1.0, mid), (1.5, P(right)), (2.0, mid)])


def throw():
    clip("Throw", 1.0, False, [
        (0.0, P()),
        (0.35, P({"RUA": [-200, 0, 10], "RLA": [-95, 0, 0], "C": [0, 28, 0], "S": [-6, 0, 0], "LUA": [-75, 0, -10],
                  "LLA": [-20, 0, 0], "LUL": [-22, 0, 0], "LLL": [8, 0, 0], "RUL": [14, 0, 0], "RLL": [10, 0, 0]})),
        (0.55, P({"RUA": [-125, 0, 5], "RLA": [-10, 0, 0], "C": [0, -18, 0], "S": [14, 0, 0], "LUA": [-30, 0, -20],
                  "LUL": [-20, 0, 0], "LLL": [14, 0, 0], "RUL": [18, 0, 0], "RF": [20, 0, 0]})),
        (0.75, P({"RUA": [-40, 0, -20], "RLA": [-15, 0, 0], "C": [0, -26, 0], "S": [24, 0, 0], "LUA": [5, 0, -20],
                  "LUL": [-16, 0, 0], "LLL": [16, 0, 0], "RUL": [10, 0, 0]})),
        (1.0, P()),
    ])


def kick():
    arms = {"LUA": [-10, 0, -40], "RUA": [10, 0, 30]}
    clip("Kick", 1.0, False, [
        (0.0, P()),
        (0.3, P(arms, {"RUL": [42, 0, 0], "RLL": [90, 0, 0], "RF": [25, 0, 0], "LLL": [16, 0, 0],
                       "LUL": [-8, 0, 0], "S": [-6, 0, 0], "Hips@pos": [0, -0.03, 0]})),
        (0.5, P(arms, {"RUL": [-50, 0, 0], "RLL": [12, 0, 0], "RF": [30, 0, 0], "LLL": [14, 0, 0], "S": [8, 0, 0],
                       "Hips@pos": [0, -0.03, 0]})),
        (0.7, P(arms, {"RUL": [-72, 0, 0], "RLL": [6, 0, 0], "RF": [25, 0, 0], "LLL": [10, 0, 0], "S": [12, 0, 0],
                       "LUA": [-30, 0, -40]})),
        (1.0, P()),
    ])


def writing():
    def write(x, z):
        return P({"RUA": [x, 0, z], "RLA": [-25, 0, 0], "RH": [-10, 0, 0], "Hd": [-12, 6, 0], "C": [0, 5, 0],
                  "LUA": [4, 0, -8]})
    clip("WritingOnBoard", 3.0, True, [
        (0.0, write(-112, 6)), (0.5, write(-120, 12)), (1.0, write(-108, 16)), (1.5, write(-116, 8)),
        (2.0, write(-110, 2)), (2.5, write(-118, 4)), (3.0, write(-112, 6)),
    ])


def pose():
    base = P({"Hips": [0, 0, 4], "Hips@pos": [0.02, -0.01, 0], "LUL": [0, 0, -7], "RUL": [-4, 0, 1],
              "RLL": [8, 0, 0], "LUA": [12, 0, -42], "LLA": [-105, 0, 0], "LH": [0, 0, 20], "RUA": [-5, 0, 14],
              "RLA": [-15, 0, 0], "S": [0, 0, -3], "C": [-3, -8, -2], "Hd": [0, 14, 7]})
    clip("Pose", 2.0, True, [
        (0.0, base),
        (1.0, P(base, {"C": [-5, -10, -2], "Hd": [-2, 16, 8], "RUA": [-7, 0, 16]})),
        (2.0, base),
    ])


def blocks():
    ready = P(crouch(0.12), {"LUA": [-20, 0, -35], "RUA": [-20, 0, 35], "LLA": [-30, 0, 0], "RLA": [-30, 0, 0],
                             "S": [15, 0, 0]})
    push = P(crouch(0.2), {"Hips@pos": [-0.1, -0.2, 0], "Hips": [0, 0, 15], "LUA": [-20, 0, -90],
                           "RUA": [-20, 0, 60], "S": [10, 0, 0]})
    dive = P({"Hips@pos": [-0.65, -0.35, 0], "Hips": [0, 0, 70], "S": [0, 0, 5], "LUA": [0, 0, -170],
              "RUA": [0, 0, 165], "LLA": [0, 0, 0], "RLA": [0, 0, 0], "Hd": [0, 0, 10], "RUL": [0, 0, 25],
              "LUL": [0, 0, 8], "LLL": [10, 0, 0], "RLL": [15, 0, 0]})
    down = P(dive, {"Hips@pos": [-0.8, -0.72, 0], "Hips": [0, 0, 86], "RUL": [-20, 0, 15], "RLL": [40, 0, 0]})
    timed = [(0.0, ready), (0.15, push), (0.45, dive), (0.8, down), (1.0, down)]
    clip("BlockLeft", 1.0, False, timed)
    clip("BlockRight", 1.0, False, [(t, mirror(p)) for t, p in timed])


def karate():
    stance = P(STANCE)
    bounce = P(STANCE, {"Hips@pos": [0, -0.13, 0]})
    clip("FightStance", 1.0, True, [(0.0, stance), (0.5, bounce), (1.0, stance)])
    clip("Punch", 0.6, False, [
        (0.0, stance),
        (0.12, P(STANCE, {"RUA": [-35, 0, 25], "RLA": [-130, 0, 0]})),
        (0.25, P(STANCE, {"RUA": [-88, 0, -8], "RLA": [-4, 0, 0], "C": [0, -30, 0], "Hips": [0, 10, 0],
                          "LUA": [-45, 0, -15], "LLA": [-125, 0, 0]})),
        (0.42, P(STANCE, {"RUA": [-60, 0, 10], "RLA": [-80, 0, 0]})),
        (0.6, stance),
    ])
    # The jab: the punch thrown by the left hand, the right kept in its guard.
    clip("Jab", 0.6, False, [
        (0.0, stance),
        (0.12, P(STANCE, {"LUA": [-55, 0, -20], "LLA": [-115, 0, 0]})),
        (0.25, P(STANCE, {"LUA": [-108, 0, 13], "LLA": [-4, 0, 0], "C": [0, 0, 0], "Hips": [0, 40, 0]})),
        (0.42, P(STANCE, {"LUA": [-80, 0, -5], "LLA": [-80, 0, 0]})),
        (0.6, stance),
    ])
    clip("KarateKick", 0.8, False, [
        (0.0, stance),
        (0.2, P(STANCE, {"RUL": [-75, 0, 0], "RLL": [105, 0, 0], "RF": [10, 0, 0], "S": [-8, 0, 0]})),
        (0.35, P(STANCE, {"RUL": [-88, 0, 0], "RLL": [6, 0, 0], "RF": [30, 0, 0], "S": [-14, 0, 0],
                          "Hips": [0, 5, 0]})),
        (0.55, P(STANCE, {"RUL": [-65, 0, 0], "RLL": [95, 0, 0], "S": [-8, 0, 0]})),
        (0.8, stance),
    ])
    guard = P(STANCE, {"LUA": [-115, 0, 22], "RUA": [-115, 0, -22], "LLA": [-70, 0, 0], "RLA": [-70, 0, 0],
                       "Hd": [8, -10, 0]})
    clip("Block", 0.6, False, [(0.0, stance), (0.12, guard), (0.45, guard), (0.6, stance)])
    clip("BlockHold", 1.0, True, [(0.0, guard), (1.0, guard)])
    hit = P(STANCE, {"Hd": [-28, -10, 0], "S": [-14, 0, 0], "C": [-8, 0, 0], "Hips@pos": [0, -0.1, -0.06],
                     "LUA": [-20, 0, -40], "RUA": [-20, 0, 45], "LLA": [-40, 0, 0], "RLA": [-40, 0, 0]})
    clip("HitReaction", 0.6, False, [(0.0, stance), (0.1, hit), (0.3, P(hit, {"Hd": [-10, -10, 0]})),
                                      (0.6, stance)])
    falling = P(crouch(0.3), {"Hips@pos": [0, -0.3, -0.2], "S": [-30, 0, 0], "Hd": [-20, 0, 0],
                              "LUA": [-40, 0, -60], "RUA": [-40, 0, 60]})
    lying = P({"Hips@pos": [0, -0.8, -0.5], "Hips": [-84, 0, 0], "S": [0, 0, 0], "Hd": [10, 0, 0],
               "LUA": [0, 0, -70], "RUA": [0, 0, 70], "LLA": [-10, 0, 0], "RLA": [-10, 0, 0], "LUL": [-6, 0, -4],
               "RUL": [-10, 0, 6], "LLL": [20, 0, 0], "RLL": [8, 0, 0]})
    clip("KnockedDown", 1.5, False, [(0.0, stance), (0.3, falling), (0.7, lying),
                                      (1.1, P(lying, {"Hd": [20, 0, 0]})), (1.5, lying)])
    pump = lambda up: P({"RUA": [-10, 0, 165 if up else 120], "RLA": [-10 if up else -70, 0, 0],  # noqa: E731
                         "LUA": [12, 0, -42], "LLA": [-105, 0, 0], "Hd": [-10, 0, 0],
                         "Hips@pos": [0, 0.06 if up else 0, 0]})
    clip("Victory", 2.0, False, [(0.0, stance), (0.3, pump(True)), (0.6, pump(False)), (0.9, pump(True)),
                                  (1.2, pump(False)), (1.5, pump(True)), (2.0, pump(True))])


def main():
    idle()
    pick_up()
    carry()
    happy()
    sad()
    lose()
    wave()
    talk()
    clap()
    dances()
    throw()
    kick()
    writing()
    pose()
    blocks()
    karate()
    # Stride lengths match the blend thresholds of the controllers (1.5, 3 and 6 m/s).
    locomotion("Walk", 1.0, thigh_fwd=24, thigh_back=20, knee=(4, 12, 14, 55), arm=18, elbow=14, lean=3,
               bob=0.02, twist=5)
    locomotion("Run", 0.7, thigh_fwd=40, thigh_back=32, knee=(14, 32, 22, 100), arm=38, elbow=80, lean=10,
               bob=0.035, twist=8, foot=16)
    locomotion("Sprint", 0.5, thigh_fwd=55, thigh_back=40, knee=(18, 38, 26, 120), arm=55, elbow=90, lean=18,
               bob=0.045, twist=10, foot=20)


if __name__ == "__main__":
    main()
