#!/usr/bin/env python3
"""Writes the sample chapter's sound files: short tones and loops as 16-bit mono PCM WAV.

Every sound is made here from sine waves with simple envelopes, so the files are this
project's own. Run it from anywhere; it writes into content/Sounds/ and prints the sizes:

    tools/soundgen/make_tones.py

The event table (content/Sounds/SoundBank.plist) names these files; it is written by hand.
"""
import math
import os
import struct

RATE = 8000  # samples a second: small files, enough for simple tones
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "Sounds")

# Note frequencies (Hz) used below.
NOTE = {
    "C3": 130.81, "D3": 146.83, "E3": 164.81, "G3": 196.00, "A3": 220.00,
    "C4": 261.63, "D4": 293.66, "E4": 329.63, "F4": 349.23, "G4": 392.00, "A4": 440.00,
    "B4": 493.88, "C5": 523.25, "E5": 659.25, "G5": 783.99,
}


def tone(freq, seconds, volume=0.5, attack=0.005, release=0.03, harmonics=(1.0,)):
    """One note: a sine (with optional overtones) under a linear attack and release."""
    n = int(RATE * seconds)
    out = []
    for i in range(n):
        t = i / RATE
        env = min(1.0, t / attack if attack else 1.0, (seconds - t) / release if release else 1.0)
        s = sum(h * math.sin(2 * math.pi * freq * (k + 1) * t) for k, h in enumerate(harmonics))
        out.append(volume * max(0.0, env) * s / sum(harmonics))
    return out


def noise_burst(seconds, volume=0.4, seed=7):
    """A short decaying noise (a drum hit), from a fixed linear congruential sequence."""
    n = int(RATE * seconds)
    x = seed
    out = []
    for i in range(n):
        x = (1103515245 * x + 12345) & 0x7FFFFFFF
        env = (1.0 - i / n) ** 3
        out.append(volume * env * ((x / 0x7FFFFFFF) * 2 - 1))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    return [sum(t[i] for t in tracks if i < len(t)) for i in range(n)]


def seq(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def arpeggio(notes, step, volume=0.35):
    """A loop of notes of equal length; the last note fades so the loop joins cleanly."""
    return seq(*(tone(NOTE[n], step, volume, attack=0.01, release=0.04, harmonics=(1.0, 0.3)) for n in notes))


def write_wav(name, samples):
    path = os.path.join(OUT, name)
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s)) * 32767)) for s in samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    fmt = b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, RATE, RATE * 2, 2, 16)
    data = b"data" + struct.pack("<I", len(frames))
    with open(path, "wb") as f:
        f.write(header + fmt + data + frames)
    print(f"{name}: {os.path.getsize(path)} bytes")


SOUNDS = {
    # Effects.
    "click.wav": lambda: mix(tone(1800, 0.03, 0.5, attack=0.001, release=0.025), noise_burst(0.02, 0.15)),
    "chime.wav": lambda: mix(tone(NOTE["E5"], 0.18, 0.35, release=0.15), tone(NOTE["G5"], 0.18, 0.2, release=0.15)),
    "horn.wav": lambda: tone(NOTE["A3"], 0.35, 0.5, attack=0.04, release=0.12, harmonics=(1.0, 0.6, 0.3, 0.15)),
    "drum.wav": lambda: mix(noise_burst(0.2, 0.45), tone(70, 0.2, 0.5, attack=0.002, release=0.18)),
    # Two quick tones, high then higher: something needs the player's eye.
    "alert.wav": lambda: seq(tone(NOTE["A4"], 0.09, 0.45, harmonics=(1.0, 0.4)),
                             tone(NOTE["E5"], 0.12, 0.45, harmonics=(1.0, 0.4))),
    # A soft brush of noise over a low note: a sheet laid down or lifted (dialogs open and close).
    "page.wav": lambda: mix(noise_burst(0.08, 0.12, seed=5), tone(NOTE["G3"], 0.08, 0.2, release=0.06)),
    # A rising glide: the season slides on.
    "slide.wav": lambda: seq(*(tone(f, 0.03, 0.3, attack=0.002, release=0.01) for f in (262, 294, 330, 392, 440, 523))),
    # A low hummed fifth under a drum tap: offerings, rituals and bargains with spirits.
    "ritual.wav": lambda: mix(tone(NOTE["D3"], 0.4, 0.35, attack=0.05, release=0.2, harmonics=(1.0, 0.5, 0.25)),
                              tone(NOTE["A3"], 0.4, 0.2, attack=0.08, release=0.2), noise_burst(0.1, 0.2, seed=3)),
    # Music loops.
    "intro.wav": lambda: arpeggio(["C4", "E4", "G4", "C5"], 0.12),
    "sea.wav": lambda: arpeggio(["D4", "A4", "F4", "A4"], 0.12),
    "fire.wav": lambda: arpeggio(["E4", "G4", "B4", "G4"], 0.1),
    "earth.wav": lambda: arpeggio(["C4", "G3", "E4", "G3"], 0.13),
    "dark.wav": lambda: arpeggio(["A3", "C4", "E4", "C4"], 0.14, volume=0.3),
    "storm.wav": lambda: mix(arpeggio(["D3", "A3", "D3", "A3"], 0.11), noise_burst(0.44, 0.08, seed=11)),
    "myth.wav": lambda: arpeggio(["D4", "G4", "A4", "G4", "D4", "C4"], 0.12, volume=0.3),
    "triumph.wav": lambda: arpeggio(["C4", "G4", "C5", "G4"], 0.1),
    "menace.wav": lambda: mix(arpeggio(["A3", "A3", "C4", "B4"], 0.13, volume=0.3), noise_burst(0.52, 0.05, seed=13)),
}

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    for name, make in SOUNDS.items():
        write_wav(name, make())
