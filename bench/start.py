#!/usr/bin/python3
"""The game program's start against LÖVE 11.4's start of a one-line game, and the resident memory
at the first frame against LÖVE's with the same textures loaded, interleaved on two cores.

    bench/start.py [--rounds 5] [--cores 0,1] [--textures <folder of PNGs>]

Each round, in turn:
  ours headless   the game program with -headless from a fresh save area, launch to exit (it
                  ends after the room's creation code has started the game);
  ours window     the game program in a 1440 x 900 window of a virtual display (Xvfb), from a fresh
                  save area: launch to the main console's "Entering main loop." (the first frame
                  follows at once), and its resident memory a frame later;
  love offscreen  LÖVE's one-line game (bench/peers/start, its first frame ends it), off-screen;
  love window     the same in a window of the virtual display;
  love textures   the same in a window with the PNGs of --textures loaded first (default: the
                  texture pages the recorded station scene holds, build-bench/scenes/station/),
                  printing its resident memory at the first frame;
  first pictures  launch to the first picture on the virtual display's screen, for the game program
                  (its first frame that shows the game) and for LÖVE loading the same textures
                  and drawing them: the display keeps its screen in a file (Xvfb -fbdir), read
                  every few milliseconds until a pixel is no longer black.
Prints the median of each over the rounds with the load range, the ratios ours/LÖVE, and where
our memory at the first frame goes (/proc/<pid>/smaps_rollup and the largest mappings).
"""
import argparse
import mmap
import os
import re
import shutil
import struct
import statistics
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(here)


def load():
    return float(open("/proc/loadavg").read().split()[0])


def resident_kb(pid):
    try:
        for line in open("/proc/%d/status" % pid):
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def memory_map(pid):
    """Resident kilobytes by kind of mapping: the heap, anonymous maps, the GL driver's and other
    libraries, the program itself."""
    kinds = {}
    name, rss = None, 0
    try:
        lines = open("/proc/%d/smaps" % pid).read().splitlines()
    except OSError:
        return kinds
    for line in lines:
        m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
        if m:
            name = m.group(1) or "[anonymous]"
            continue
        if line.startswith("Rss:") and name is not None:
            kb = int(line.split()[1])
            if name.startswith("/"):
                base = os.path.basename(name)
                key = "driver" if ("dri" in name or "gallium" in base or "LLVM" in base) else (
                    "program" if base == "driftwake" else "libraries")
            else:
                key = name
            kinds[key] = kinds.get(key, 0) + kb
    return kinds


def ours_headless(program, pin):
    with tempfile.TemporaryDirectory() as save:
        env = dict(os.environ, XDG_DATA_HOME=save)
        t = time.monotonic()
        subprocess.run(pin + [program, "-headless"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       cwd=os.path.dirname(program), timeout=300)
        return time.monotonic() - t


def ours_window(program, pin, display):
    with tempfile.TemporaryDirectory() as save:
        env = dict(os.environ, XDG_DATA_HOME=save, DISPLAY=display, SDL_VIDEODRIVER="x11")
        log = os.path.join(save, "main.log")
        t = time.monotonic()
        # The main console's lines go to the file: on standard output a pipe would hold them.
        p = subprocess.Popen(pin + [program, "-debugoutput", log], env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, cwd=os.path.dirname(program))
        seconds, kb, kinds = None, 0, {}
        while p.poll() is None and time.monotonic() - t < 120:
            try:
                text = open(log, errors="replace").read()
            except OSError:
                text = ""
            if "Entering main loop." in text:
                seconds = time.monotonic() - t
                time.sleep(0.05)  # the first frame
                kb, kinds = resident_kb(p.pid), memory_map(p.pid)
                break
            time.sleep(0.005)
        p.kill()
        p.wait()
        return seconds, kb, kinds


class Screen:
    """The virtual display's screen as the file Xvfb keeps it in (XWD: a header of big-endian words
    whose first is its length, its colour map's entries, then the pixels)."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "Xvfb_screen0")
        self.map = None

    def pixels(self):
        if self.map is None:
            with open(self.path, "rb") as f:
                self.map = mmap.mmap(f.fileno(), 0, access=mmap.ACCESS_READ)
            header = struct.unpack(">25I", self.map[:100])
            self.start = header[0] + header[19] * 12
            self.end = self.start + header[12] * header[5]
        return self.map[self.start:self.end]

    def black(self):
        data = self.pixels()
        return data.count(0) == len(data)


def first_picture(command, env, screen, cwd=None, timeout=300):
    """Seconds from launch until the screen shows a pixel that is not black; None when none came."""
    for _ in range(500):  # what the last program showed is gone once its window is
        if screen.black():
            break
        time.sleep(0.01)
    t = time.monotonic()
    p = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd=cwd)
    seconds = None
    while time.monotonic() - t < timeout:
        if not screen.black():
            seconds = time.monotonic() - t
            break
        if p.poll() is not None:
            break
        time.sleep(0.004)
    if p.poll() is None:
        p.kill()
    p.wait()
    return seconds


def ours_first_picture(program, pin, display, screen):
    with tempfile.TemporaryDirectory() as save:
        env = dict(os.environ, XDG_DATA_HOME=save, DISPLAY=display, SDL_VIDEODRIVER="x11")
        return first_picture(pin + [program], env, screen, cwd=os.path.dirname(program))


def love_first_picture(pin, display, screen, textures):
    # HOLD keeps LÖVE's picture up until it is seen; it draws the textures at full size.
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11", TEXTURES=textures, HOLD="1")
    return first_picture(pin + ["love", os.path.join(here, "peers", "start")], env, screen)


def love(pin, display, driver, textures=None):
    env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER=driver, TEXTURES=textures or "")
    t = time.monotonic()
    out = subprocess.run(pin + ["love", os.path.join(here, "peers", "start")], env=env, capture_output=True, text=True,
                         timeout=300).stdout
    seconds = time.monotonic() - t
    m = re.search(r"rss_kb=(\d+)", out)
    return seconds, int(m.group(1)) if m else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--cores", default="0,1")
    ap.add_argument("--textures", default=os.path.join(root, "build-bench", "scenes", "station", "textures"))
    args = ap.parse_args()
    program = os.path.join(root, "build-bench", "bin", "driftwake")
    if not os.access(program, os.X_OK):
        sys.exit("no game program: build it with `cmake --preset bench && cmake --build build-bench --target driftwake`")
    if not shutil.which("love") or not shutil.which("Xvfb"):
        sys.exit("LÖVE and Xvfb are needed: apt-get install love xvfb")
    pin = ["taskset", "-c", args.cores]
    os.environ["LP_NUM_THREADS"] = "2"
    number = 99
    while os.path.exists("/tmp/.X11-unix/X%d" % number) or os.path.exists("/tmp/.X%d-lock" % number):
        number += 1
    display = ":%d" % number
    # A black root window, and the screen kept in a file the first pictures are read from.
    fbdir = tempfile.mkdtemp()
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1920x1080x24", "-nolisten", "tcp", "-br", "-fbdir",
                             fbdir], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    screen = Screen(fbdir)
    try:
        for _ in range(50):
            if os.path.exists("/tmp/.X11-unix/X%d" % number):
                break
            time.sleep(0.1)
        got = {k: [] for k in ("ours_headless", "ours_window", "ours_kb", "love_offscreen", "love_window",
                               "love_textures", "love_kb", "love_plain_kb", "ours_picture", "love_picture")}
        loads, kinds = [], {}
        for r in range(args.rounds):
            loads.append(load())
            got["ours_headless"].append(ours_headless(program, pin))
            seconds, kb, kinds = ours_window(program, pin, display)
            if seconds is not None:
                got["ours_window"].append(seconds)
                got["ours_kb"].append(kb)
            loads.append(load())
            got["love_offscreen"].append(love(pin, display, "offscreen")[0])
            seconds, kb = love(pin, display, "x11")
            got["love_window"].append(seconds)
            got["love_plain_kb"].append(kb)
            seconds, kb = love(pin, display, "x11", args.textures)
            got["love_textures"].append(seconds)
            got["love_kb"].append(kb)
            seconds = ours_first_picture(program, pin, display, screen)
            if seconds is not None:
                got["ours_picture"].append(seconds)
            seconds = love_first_picture(pin, display, screen, args.textures)
            if seconds is not None:
                got["love_picture"].append(seconds)
            print("round=%d %s" % (r + 1, " ".join("%s=%s" % (k, v[-1] if v else "?") for k, v in got.items())),
                  file=sys.stderr)
        med = {k: statistics.median(v) if v else 0 for k, v in got.items()}
        ratio = lambda a, b: "%.2f" % (med[a] / med[b]) if med[a] and med[b] else "?"
        print("start_s ours_headless=%.3f ours_window_first_frame=%.3f love_offscreen=%.3f love_window=%.3f "
              "love_window_textures=%.3f" % (med["ours_headless"], med["ours_window"], med["love_offscreen"],
                                             med["love_window"], med["love_textures"]))
        print("ratio headless/love_offscreen=%s window/love_window=%s" % (ratio("ours_headless", "love_offscreen"),
                                                                          ratio("ours_window", "love_window")))
        print("first_picture_s ours=%.3f love_with_textures=%.3f ratio=%s" % (
            med["ours_picture"], med["love_picture"], ratio("ours_picture", "love_picture")))
        print("resident_kb ours_window_first_frame=%d love_one_line=%d love_with_textures=%d ratio=%s rounds=%d "
              "load=%.1f-%.1f" % (med["ours_kb"], med["love_plain_kb"], med["love_kb"], ratio("ours_kb", "love_kb"),
                                  args.rounds, min(loads), max(loads)))
        print("ours_first_frame_kb_by_mapping " + " ".join("%s=%d" % kv for kv in sorted(kinds.items(),
                                                                                       key=lambda kv: -kv[1])[:8]))
    finally:
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(fbdir, ignore_errors=True)


if __name__ == "__main__":
    main()
