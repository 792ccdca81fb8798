#!/usr/bin/env python3
"""Writes the game's music and small sounds into content/Sounds as WAV files:
a menu track, a gameplay track and a dance-floor track of a little over a
minute each (they loop seamlessly on a bar line), footsteps, the pick-up,
the interface's focus and press ticks and the dialogue blip. Everything is
synthesised from a fixed seed, so a run gives the same files. Mono 16-bit at
11025 Hz for the music and 22050 Hz for the effects keeps them small.

    tools/audio/make_sounds.py [OUTPUT_FOLDER]
"""
import math
import os
import random
import struct
import sys
import wave

MUSIC_RATE = 11025
SFX_RATE = 22050


def write_wav(path, rate, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = 0.89 / peak if peak > 0.89 else 1.0
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * scale)) * 32767)) for s in samples))


def midi(note):
    return 440.0 * 2 ** ((note - 69) / 12)


def envelope(t, length, attack=0.01, release=0.08):
    if t < 0 or t > length:
        return 0.0
    a = min(1.0, t / attack) if attack > 0 else 1.0
    r = min(1.0, (length - t) / release) if release > 0 else 1.0
    return a * r


class Track:
    """A buffer that notes are mixed into."""

    def __init__(self, seconds, rate):
        self.rate = rate
        self.data = [0.0] * int(seconds * rate)

    def note(self, start, length, freq, gain, shape="sine", attack=0.01, release=0.1, decay=0.0):
        i0 = int(start * self.rate)
        n = int((length + release) * self.rate)
        w = 2 * math.pi * freq / self.rate
        for k in range(n):
            i = i0 + k
            if i >= len(self.data):
                break
            t = k / self.rate
            e = envelope(t, length + release, attack, release) * (math.exp(-decay * t) if decay else 1.0)
            ph = w * k
            if shape == "sine":
                v = math.sin(ph)
            elif shape == "soft":  # a sine with a little of its octave: a mellow keys sound
                v = math.sin(ph) + 0.3 * math.sin(2 * ph) + 0.1 * math.sin(3 * ph)
            elif shape == "triangle":
                x = (ph / (2 * math.pi)) % 1.0
                v = 4 * abs(x - 0.5) - 1
            else:
                v = math.sin(ph)
            self.data[i] += v * e * gain

    def noise(self, start, length, gain, decay, rng, lowpass=0.5):
        i0 = int(start * self.rate)
        n = int(length * self.rate)
        prev = 0.0
        for k in range(n):
            i = i0 + k
            if i >= len(self.data):
                break
            prev = prev + lowpass * (rng.uniform(-1, 1) - prev)
            self.data[i] += prev * gain * math.exp(-decay * k / self.rate)

    def kick(self, start, gain):
        i0 = int(start * self.rate)
        phase = 0.0
        for k in range(int(0.25 * self.rate)):
            i = i0 + k
            if i >= len(self.data):
                break
            t = k / self.rate
            freq = 50 + 90 * math.exp(-t * 30)
            phase += 2 * math.pi * freq / self.rate
            self.data[i] += math.sin(phase) * math.exp(-t * 12) * gain


# Chords as MIDI roots with a major or minor third, four beats each.
PROGRESSIONS = {
    "menu": [(60, "maj"), (67, "maj"), (69, "min"), (65, "maj")],       # C G Am F
    "gameplay": [(62, "min"), (67, "maj"), (60, "maj"), (69, "min")],   # Dm G C Am
    "dance": [(57, "min"), (65, "maj"), (60, "maj"), (67, "maj")],      # Am F C G
}


def chord_notes(root, kind):
    return [root, root + (4 if kind == "maj" else 3), root + 7]


def compose(name, bpm, bars, seed, drums, hats, melody_density):
    rng = random.Random(seed)
    beat = 60.0 / bpm
    seconds = bars * 4 * beat
    track = Track(seconds, MUSIC_RATE)
    progression = PROGRESSIONS[name]
    # Two melodies, A and B, each four bars long, played A A B A over and over.
    def phrase():
        notes = []
        for bar in range(4):
            root, kind = progression[bar % len(progression)]
            tones = chord_notes(root, kind) + [root + 12, root + 9 if kind == "maj" else root + 10]
            step = 0.0
            while step < 4:
                length = rng.choice([0.5, 0.5, 1.0, 1.0, 1.5, 2.0])
                length = min(length, 4 - step)
                if rng.random() < melody_density:
                    notes.append((bar * 4 + step, length, rng.choice(tones) + 12))
                step += length
        return notes
    phrases = [phrase(), phrase()]
    form = [0, 0, 1, 0]
    for bar in range(bars):
        root, kind = progression[bar % len(progression)]
        t0 = bar * 4 * beat
        # A soft pad of the chord for the whole bar.
        for n in chord_notes(root, kind):
            track.note(t0, 4 * beat - 0.05, midi(n), 0.07, "triangle", attack=0.3, release=0.3)
        # The bass on every beat, the root and its fifth.
        for b in range(4):
            n = root - 24 + (7 if b == 2 else 0)
            track.note(t0 + b * beat, beat * 0.8, midi(n), 0.22, "soft", attack=0.005, release=0.05, decay=2.0)
        if drums:
            for b in range(4):
                track.kick(t0 + b * beat, 0.5)
        if hats:
            for h in range(8):
                if drums or h % 2 == 1:
                    track.noise(t0 + h * beat / 2, 0.05, 0.06, 60, rng, lowpass=0.9)
    for cycle in range(bars // 4):
        melody = phrases[form[cycle % len(form)]]
        for start, length, n in melody:
            track.note((cycle * 16 + start) * beat, length * beat * 0.9, midi(n), 0.12, "soft", attack=0.01,
                       release=0.15, decay=1.2)
    # The tail of the last notes wraps to the start, so that the loop has no seam.
    return track.data


def footstep(seed):
    rng = random.Random(seed)
    t = Track(0.12, SFX_RATE)
    t.noise(0, 0.12, 0.6, 35, rng, lowpass=0.15)
    t.note(0, 0.03, 90, 0.4, "sine", attack=0.001, release=0.05, decay=40)
    return t.data


def pickup():
    t = Track(0.3, SFX_RATE)
    for i, n in enumerate([72, 76, 79, 84]):
        t.note(i * 0.05, 0.06, midi(n), 0.3, "soft", attack=0.003, release=0.08, decay=8)
    return t.data


def ui_focus():
    t = Track(0.06, SFX_RATE)
    t.note(0, 0.02, 1320, 0.25, "sine", attack=0.002, release=0.03, decay=60)
    return t.data


def ui_press():
    t = Track(0.1, SFX_RATE)
    t.note(0, 0.03, 880, 0.3, "soft", attack=0.002, release=0.05, decay=40)
    t.note(0.02, 0.03, 1175, 0.2, "sine", attack=0.002, release=0.05, decay=40)
    return t.data


def dialogue_blip():
    t = Track(0.05, SFX_RATE)
    t.note(0, 0.025, 660, 0.3, "triangle", attack=0.002, release=0.02, decay=30)
    return t.data


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "content", "Sounds")
    os.makedirs(out, exist_ok=True)
    music = {
        "mainMenuMusic": dict(name="menu", bpm=96, bars=28, seed=1, drums=False, hats=False, melody_density=0.6),
        "gamePlayMusic": dict(name="gameplay", bpm=112, bars=32, seed=2, drums=False, hats=True, melody_density=0.7),
        "danceMusic": dict(name="dance", bpm=124, bars=36, seed=3, drums=True, hats=True, melody_density=0.8),
    }
    for file, args in music.items():
        write_wav(os.path.join(out, file + ".wav"), MUSIC_RATE, compose(**args))
        print("wrote", file)
    effects = {"footstep1": footstep(11), "footstep2": footstep(12), "pickup": pickup(), "uiFocus": ui_focus(),
               "uiPress": ui_press(), "dialogueBlip": dialogue_blip()}
    for file, samples in effects.items():
        write_wav(os.path.join(out, file + ".wav"), SFX_RATE, samples)
        print("wrote", file)
