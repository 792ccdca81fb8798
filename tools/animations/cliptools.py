"""Helpers for writing animation clips as content JSON.

A clip is built from poses: each pose is a dict of bone name -> Euler degrees
[x, y, z] (or, for "Hips@pos" and the like, a position). Keys are written in
the compact style of the content folder: one key per line.
"""

import json
import os

# The humanoid rig every player, actor and cut-scene figure shares: bone name -> path below the root.
BONES = {}


def _add(path):
    BONES[path.rsplit("/", 1)[-1]] = path


for _p in [
    "Hips",
    "Hips/Spine",
    "Hips/Spine/Chest",
    "Hips/Spine/Chest/Neck",
    "Hips/Spine/Chest/Neck/Head",
    "Hips/Spine/Chest/LeftShoulder",
    "Hips/Spine/Chest/LeftShoulder/LeftUpperArm",
    "Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm",
    "Hips/Spine/Chest/LeftShoulder/LeftUpperArm/LeftLowerArm/LeftHand",
    "Hips/Spine/Chest/RightShoulder",
    "Hips/Spine/Chest/RightShoulder/RightUpperArm",
    "Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm",
    "Hips/Spine/Chest/RightShoulder/RightUpperArm/RightLowerArm/RightHand",
    "Hips/LeftUpperLeg",
    "Hips/LeftUpperLeg/LeftLowerLeg",
    "Hips/LeftUpperLeg/LeftLowerLeg/LeftFoot",
    "Hips/RightUpperLeg",
    "Hips/RightUpperLeg/RightLowerLeg",
    "Hips/RightUpperLeg/RightLowerLeg/RightFoot",
]:
    _add(_p)

# Short names the keyframe tables use.
ALIASES = {
    "S": "Spine", "C": "Chest", "N": "Neck", "Hd": "Head", "LS": "LeftShoulder", "RS": "RightShoulder",
    "LUA": "LeftUpperArm", "RUA": "RightUpperArm", "LLA": "LeftLowerArm", "RLA": "RightLowerArm",
    "LH": "LeftHand", "RH": "RightHand", "LUL": "LeftUpperLeg", "RUL": "RightUpperLeg",
    "LLL": "LeftLowerLeg", "RLL": "RightLowerLeg", "LF": "LeftFoot", "RF": "RightFoot",
}
for _short, _long in ALIASES.items():
    BONES[_short] = BONES[_long]

HIPS_HEIGHT = 0.95  # the rest height of the hips above the feet's ground


def _num(v):
    r = round(float(v), 4)
    if r == int(r):
        return str(int(r))
    return repr(r)


def _key(t, value):
    return "[" + ", ".join([_num(t)] + [_num(v) for v in value]) + "]"


class Clip:
    """Keys per (path, property), added by time; written as one clip file."""

    def __init__(self, length, loop, interpolation="cubic", rig=True):
        self.rig = rig  # track names are humanoid bones (checked), or plain paths
        self.length = length
        self.loop = loop
        self.interpolation = interpolation
        self.tracks = {}  # (path, property) -> {time: value}
        self.order = []
        self.events = []

    def key(self, bone, t, value, prop="euler"):
        path = BONES.get(bone, bone)
        if self.rig and path == bone and "/" not in bone and bone not in ("Hips",):
            raise KeyError("unknown bone " + bone)
        k = (path, prop)
        if k not in self.tracks:
            self.tracks[k] = {}
            self.order.append(k)
        self.tracks[k][round(t, 4)] = list(value)
        return self

    def pose(self, t, pose):
        """pose: bone -> euler degrees; "Hips@pos" -> position offset from the rest hips."""
        for bone, value in pose.items():
            if bone.endswith("@pos"):
                b = bone[:-4]
                base = [0, HIPS_HEIGHT, 0] if b == "Hips" else [0, 0, 0]
                self.key(b, t, [base[i] + value[i] for i in range(3)], "position")
            else:
                self.key(bone, t, value)
        return self

    def poses(self, timed):
        """timed: list of (time, pose). Bones missing from a pose are filled from
        the nearest earlier pose, so every track has a key at every pose time."""
        names = []
        for _, p in timed:
            for b in p:
                if b not in names:
                    names.append(b)
        last = {}
        for t, p in timed:
            full = {}
            for b in names:
                if b in p:
                    last[b] = p[b]
                if b in last:
                    full[b] = last[b]
                else:
                    # first mention later: rest value until then
                    full[b] = [0, 0, 0]
            self.pose(t, full)
        return self

    def event(self, t, method, **value):
        e = {"time": round(t, 4), "method": method}
        e.update(value)
        self.events.append(e)
        return self

    def write(self, path):
        lines = ["{", ' "type": "AnimationClip",', ' "length": ' + _num(self.length) + ",",
                 ' "loop": ' + ("true" if self.loop else "false") + ","]
        if self.events:
            lines.append(' "events": [')
            lines.append(",\n".join("  " + json.dumps(e) for e in self.events))
            lines.append(" ],")
        lines.append(' "tracks": [')
        tracks = []
        for path_, prop in self.order:
            keys = self.tracks[(path_, prop)]
            interp = "step" if prop == "active" else self.interpolation
            body = ",\n".join("     " + _key(t, keys[t]) for t in sorted(keys))
            tracks.append('  {"path": %s, "property": "%s", "interpolation": "%s", "keys": [\n%s\n  ]}'
                          % (json.dumps(path_), prop, interp, body))
        lines.append(",\n".join(tracks))
        lines.append(" ]")
        lines.append("}")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")


def mirror(pose):
    """The same pose with left and right swapped (Y and Z turns change sign)."""
    out = {}
    for bone, v in pose.items():
        if bone.endswith("@pos"):
            out[bone] = [-v[0], v[1], v[2]]
            continue
        long = ALIASES.get(bone, bone)
        other = long.replace("Left", "\0").replace("Right", "Left").replace("\0", "Right")
        out[other] = [v[0], -v[1], -v[2]]
    return out
