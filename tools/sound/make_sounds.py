#!/usr/bin/env python3
"""Synthesises the game's sounds and writes them as OGG files into assets/sounds/.

Only the standard library makes the waves (sine tones, soft envelopes, filtered noise);
`oggenc` (Debian's vorbis-tools) encodes them. Every effect is normalised to one peak
level, the music and the rub loop sit lower; `tools/sound/measure.sh` prints the figures.

    tools/sound/make_sounds.py [OUT_DIR]     # default: assets/sounds next to this tool
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 44100

# Peak levels, in dBFS. Effects are short and soft-edged; the loops that go on for a
# while (the rub, the typing, the music) sit well under them.
EFFECT_PEAK_DB = -6.0
LOOP_PEAK_DB = -14.0
MUSIC_PEAK_DB = -16.0


def db(value):
    return 10 ** (value / 20.0)


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def envelope(n, attack, release, total=None):
    """Linear attack, exponential-ish release over n samples."""
    total = total or n
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    out = []
    for i in range(n):
        g = 1.0
        if i < a:
            g = i / a
        tail = total - i
        if tail < r:
            g *= (tail / r) ** 2
        out.append(g)
    return out


def tone(freq, seconds, attack=0.005, release=0.08, harmonics=(1.0,), glide=0.0):
    """A tone with a few harmonics; `glide` bends the pitch by that ratio over its length."""
    n = int(RATE * seconds)
    env = envelope(n, attack, release)
    out = []
    phase = 0.0
    for i in range(n):
        f = freq * (1.0 + glide * i / n)
        phase += 2 * math.pi * f / RATE
        s = sum(h * math.sin(phase * (k + 1)) for k, h in enumerate(harmonics))
        out.append(s * env[i])
    return out


def lowpass(samples, cutoff, order=1):
    """`order` one-pole low-pass filters in a row (6 dB per octave each)."""
    x = math.exp(-2 * math.pi * cutoff / RATE)
    for _ in range(order):
        out, y = [], 0.0
        for s in samples:
            y = (1 - x) * s + x * y
            out.append(y)
        samples = out
    return samples


def highpass(samples, cutoff, order=1):
    for _ in range(order):
        low = lowpass(samples, cutoff)
        samples = [s - l for s, l in zip(samples, low)]
    return samples


def bandpass(samples, low, high):
    """Noise shaped to a band, steep enough (24 dB per octave) that no hiss is left above it."""
    return lowpass(highpass(samples, low, 2), high, 4)


def noise(seconds, seed):
    rnd = random.Random(seed)
    return [rnd.uniform(-1, 1) for _ in range(int(RATE * seconds))]


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, s in enumerate(t):
            out[i] += s
    return out


def at(samples, seconds, total):
    """`samples` placed `seconds` into a track of `total` seconds."""
    out = silence(total)
    start = int(seconds * RATE)
    for i, s in enumerate(samples):
        if start + i < len(out):
            out[start + i] += s
    return out


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    g = db(peak_db) / peak
    return [s * g for s in samples]


def seamless(samples, fade_seconds=0.03):
    """Crossfades the end into the start, so the file loops without a click."""
    f = int(fade_seconds * RATE)
    body = samples[: len(samples) - f]
    for i in range(f):
        w = i / f
        body[i] = body[i] * w + samples[len(samples) - f + i] * (1 - w)
    return body


# --- the sounds ----------------------------------------------------------------------------

def tap():
    click = tone(1400, 0.05, attack=0.001, release=0.045, harmonics=(1.0, 0.25))
    return click


def rub():
    # Scratchy but soft: band-limited noise with a slow wobble, as a finger on paper.
    n = noise(0.6, 1)
    band = bandpass(n, 700, 2600)
    out = []
    for i, s in enumerate(band):
        wobble = 0.65 + 0.35 * math.sin(2 * math.pi * 9 * i / RATE)
        out.append(s * wobble)
    return seamless(out)


def draw():
    # A felt pen: softer, lower noise with a light hum.
    n = bandpass(noise(0.5, 2), 300, 1500)
    hum = tone(220, 0.5, attack=0.0, release=0.0, harmonics=(0.15,))
    return seamless(mix(n, hum))


def typing():
    # Soft key clicks, a few to the loop, not evenly spaced.
    total = 0.36
    clicks = []
    for k, (t, f) in enumerate([(0.0, 2100), (0.09, 1800), (0.19, 2300), (0.27, 1950)]):
        c = bandpass(noise(0.018, 10 + k), 1500, 4000)
        env = envelope(len(c), 0.001, 0.015)
        clicks.append(at([s * e for s, e in zip(c, env)], t, total))
        clicks.append(at(tone(f, 0.02, attack=0.001, release=0.018, harmonics=(0.3,)), t, total))
    return mix(*clicks)


def pickup():
    return tone(520, 0.11, attack=0.004, release=0.08, harmonics=(1.0, 0.2), glide=0.5)


def drop():
    thump = tone(180, 0.14, attack=0.002, release=0.12, harmonics=(1.0, 0.3), glide=-0.35)
    tick = bandpass(noise(0.03, 3), 400, 2500)
    tick = [s * e for s, e in zip(tick, envelope(len(tick), 0.001, 0.028))]
    return mix(thump, [s * 0.5 for s in tick])


def right():
    # Two warm bell notes up a fifth (E5, B5).
    bell = (1.0, 0.25, 0.12)
    total = 0.6
    return mix(at(tone(659.25, 0.3, attack=0.008, release=0.25, harmonics=bell), 0.0, total),
               at(tone(987.77, 0.5, attack=0.008, release=0.45, harmonics=bell), 0.09, total))


def wrong():
    # A soft "nope": two low notes falling, round, no buzz.
    total = 0.42
    return mix(at(tone(330, 0.16, attack=0.01, release=0.1, harmonics=(1.0, 0.15)), 0.0, total),
               at(tone(262, 0.24, attack=0.01, release=0.18, harmonics=(1.0, 0.15), glide=-0.04), 0.16, total))


def complete():
    # The fanfare: C5 E5 G5, then a held C6 chord.
    notes = [(523.25, 0.0, 0.16), (659.25, 0.13, 0.16), (783.99, 0.26, 0.16)]
    total = 1.4
    parts = [at(tone(f, d, release=0.08, harmonics=(1.0, 0.35, 0.12)), t, total) for f, t, d in notes]
    for f in (1046.5, 783.99, 659.25):
        parts.append(at(tone(f, 0.95, attack=0.01, release=0.7, harmonics=(1.0, 0.3, 0.1)), 0.4, total))
    return mix(*parts)


def jigsaw_snap():
    c = bandpass(noise(0.025, 4), 800, 3500)
    c = [s * e for s, e in zip(c, envelope(len(c), 0.0005, 0.022))]
    body = tone(880, 0.07, attack=0.001, release=0.06, harmonics=(1.0, 0.4))
    return mix(c, body)


def confetti():
    # A soft pop and a sprinkle of high bell notes.
    total = 0.9
    pop = bandpass(noise(0.06, 5), 200, 1800)
    pop = [s * e for s, e in zip(pop, envelope(len(pop), 0.001, 0.05))]
    parts = [at(pop, 0.0, total)]
    rnd = random.Random(6)
    for k in range(9):
        f = rnd.choice([1568.0, 1760.0, 2093.0, 2349.3, 2637.0])
        parts.append(at([s * 0.4 for s in tone(f, 0.18, release=0.16, harmonics=(1.0, 0.0, 0.2))],
                        0.05 + k * 0.07 + rnd.uniform(0, 0.03), total))
    return mix(*parts)


def shine():
    # The chosen card sparkles: a quick rising shimmer.
    total = 0.6
    parts = [at([s * (0.5 + 0.5 * k / 5) for s in tone(f, 0.2, release=0.17, harmonics=(1.0, 0.0, 0.2))], k * 0.06, total)
             for k, f in enumerate([1046.5, 1318.5, 1568.0, 2093.0, 2637.0])]
    return mix(*parts)


def ad_close():
    return tone(700, 0.09, attack=0.002, release=0.07, harmonics=(1.0, 0.2), glide=-0.3)


def music():
    # A gentle loop: soft pads on a I-vi-IV-V progression and a sparse music-box line,
    # 8 bars at 84 BPM, ending where it begins.
    bpm = 84
    beat = 60.0 / bpm
    bars = 8
    total = bars * 4 * beat
    chords = [(261.63, 329.63, 392.0), (220.0, 261.63, 329.63), (174.61, 220.0, 261.63), (196.0, 246.94, 293.66)]
    melody = [659.25, 587.33, 523.25, 587.33, 523.25, 440.0, 392.0, 440.0,
              523.25, 440.0, 349.23, 392.0, 493.88, 440.0, 392.0, 293.66]
    parts = []
    for bar in range(bars):
        chord = chords[bar % 4]
        start = bar * 4 * beat
        for f in chord:
            pad = tone(f, 4 * beat + 0.3, attack=0.4, release=0.8, harmonics=(1.0, 0.08))
            parts.append(at([s * 0.22 for s in pad], start, total + 0.4))
        for half in range(2):
            f = melody[(bar * 2 + half) % len(melody)]
            note = tone(f * 2, 1.2, attack=0.004, release=1.1, harmonics=(1.0, 0.0, 0.15))
            parts.append(at([s * 0.3 for s in note], start + half * 2 * beat, total + 0.4))
    out = mix(*parts)
    # The pads' tails past the end go round to the start.
    n = int(total * RATE)
    body = out[:n]
    for i, s in enumerate(out[n:]):
        body[i] += s
    return lowpass(body, 5000)


SOUNDS = {
    # name: (make, peak dBFS)
    "tap": (tap, EFFECT_PEAK_DB - 4),
    "rub": (rub, LOOP_PEAK_DB),
    "draw": (draw, LOOP_PEAK_DB),
    "typing": (typing, LOOP_PEAK_DB),
    "pickup": (pickup, EFFECT_PEAK_DB - 3),
    "drop": (drop, EFFECT_PEAK_DB - 2),
    "right": (right, EFFECT_PEAK_DB),
    "wrong": (wrong, EFFECT_PEAK_DB - 2),
    "complete": (complete, EFFECT_PEAK_DB),
    "jigsaw_snap": (jigsaw_snap, EFFECT_PEAK_DB - 2),
    "confetti": (confetti, EFFECT_PEAK_DB - 2),
    "shine": (shine, EFFECT_PEAK_DB - 3),
    "ad_close": (ad_close, EFFECT_PEAK_DB - 4),
    "music": (music, MUSIC_PEAK_DB),
}


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sounds")
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for serial, (name, (make, peak)) in enumerate(SOUNDS.items(), start=1):
            wav = os.path.join(tmp, name + ".wav")
            write_wav(wav, normalise(make(), peak))
            quality = "2" if name == "music" else "4"
            # A fixed stream serial: the same waves give the same file, run after run.
            subprocess.run(["oggenc", "--quiet", "-q", quality, "--serial", str(serial),
                            "-o", os.path.join(out_dir, name + ".ogg"), wav],
                           check=True)
            print(name + ".ogg")


if __name__ == "__main__":
    main()
