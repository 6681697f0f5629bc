#!/usr/bin/env python3
"""The sound levels a player hears over stretches of a playthrough: the real game on a virtual
display, its script played through the playback pipe, its mix written by OpenAL Soft's wave file
writer instead of a sound device.

    tools/screengrab/sound_levels.py <playthrough> <name>=<from>-<to> [...] [--wav out.wav]

For each stretch (game steps, from and to) it prints the mix's peak and its root mean square in dB
of full scale (both channels), the loudest second's RMS, and the share of digital silence (seconds
whose peak stays under -90 dBFS). The writer mixes in real time from the moment the game opens its
device, while the game steps as fast as the machine draws, so each stretch is found in the file by
the wall time its steps were fed (to about a third of a second: the pipe holds some twenty
records ahead of the game), the file's start dated by its length back from the game's end. Needs what readme_shots.py needs.
"""
import math
import os
import shutil
import struct
import sys
import time

from realgame import Game


def read_wav(path):
    """The samples of a wave file, read to its end whatever its header's sizes say: a writer
    stopped before it closed the file leaves them unset."""
    with open(path, "rb") as f:
        data = f.read()
    at, channels, rate, width = 12, 2, 44100, 2
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if kind == b"fmt ":
            fmt, channels, rate = struct.unpack("<HHI", data[at + 8:at + 16])
            width = struct.unpack("<H", data[at + 22:at + 24])[0] // 8
            if fmt == 0xFFFE:  # extensible: the format's code leads its sub-format's identifier
                fmt = struct.unpack("<H", data[at + 32:at + 34])[0]
        elif kind == b"data":
            raw = data[at + 8:]
            break
        at += 8 + size
    else:
        sys.exit("%s holds no samples" % path)
    raw = raw[:len(raw) // (width * channels) * width * channels]
    if width == 2:
        samples, scale = struct.unpack("<%dh" % (len(raw) // 2), raw), 32768.0
    elif width == 4 and fmt == 3:
        return list(struct.unpack("<%df" % (len(raw) // 4), raw)), channels, rate
    elif width == 4:
        samples, scale = struct.unpack("<%di" % (len(raw) // 4), raw), 2147483648.0
    else:
        samples, scale = [b - 128 for b in raw], 128.0
    return [s / scale for s in samples], channels, rate


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def levels(samples, channels, rate, start, end):
    a, b = int(start * rate) * channels, int(end * rate) * channels
    part = samples[max(a, 0):max(b, 0)]
    if not part:
        return None
    peak = max(abs(s) for s in part)
    rms = math.sqrt(sum(s * s for s in part) / len(part))
    second = rate * channels
    loudest, silent, seconds = 0.0, 0, 0
    for at in range(0, len(part) - second + 1, second):
        chunk = part[at:at + second]
        loudest = max(loudest, math.sqrt(sum(s * s for s in chunk) / len(chunk)))
        silent += max(abs(s) for s in chunk) < 10 ** (-90 / 20)
        seconds += 1
    return peak, rms, loudest, silent, seconds


def main():
    args = sys.argv[1:]
    out = None
    if "--wav" in args:
        i = args.index("--wav")
        out = args[i + 1]
        del args[i:i + 2]
    if len(args) < 2:
        sys.exit(__doc__)
    playthrough = args[0]
    stretches = []
    for a in args[1:]:
        name, _, span = a.partition("=")
        first, _, last = span.partition("-")
        stretches.append((name, int(first), int(last)))
    last_step = max(s[2] for s in stretches)
    with Game(playthrough, args=(), extra_env={"ALSOFT_DRIVERS": "wave"}) as game:
        wav = os.path.join(game.work, "mix.wav")
        with open(os.path.join(game.env["HOME"], ".alsoftrc"), "w") as f:
            f.write("[general]\ndrivers = wave\n[wave]\nfile = %s\n" % wav)
        game.feed(last_step)
        time.sleep(1)
        if not game.alive():
            sys.exit("the game ended early; its output:\n" + open(game.log_path).read())
        stopped = time.time()
        game.game.kill()
        game.game.wait()
        if not os.path.exists(wav):
            sys.exit("no mix was written; the game's output:\n" + open(game.log_path).read())
        samples, channels, rate = read_wav(wav)
        # The writer writes in real time until the game ends, so the file's length dates its start.
        opened = stopped - len(samples) / channels / rate
        if out:
            shutil.copy(wav, out)
        for name, first, last in stretches:
            start = game.fed_at[max(first - 1, 0)] - opened
            end = game.fed_at[last - 1] - opened
            got = levels(samples, channels, rate, start, end)
            if got is None:
                print("%-16s steps %d-%d: not in the mix" % (name, first, last))
                continue
            peak, rms, loudest, silent, seconds = got
            print("%-16s steps %5d-%-5d %5.1f s  peak %6.1f dBFS  rms %6.1f dBFS  loudest second %6.1f dBFS  "
                  "silent %d of %d s" % (name, first, last, end - start, db(peak), db(rms), db(loudest), silent,
                                         seconds))


main()
