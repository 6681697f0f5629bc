#!/usr/bin/env python3
"""Frames a second of the real game at the places a player spends time, on a screen of a given size
and pinned to given cores: what the README's "What to expect of the machine" gives.

    tools/screengrab/frame_rate.py [--sizes 1440x900,1280x720] [--launches 3] [--cores 0,1]
                                   [--places station,inventory,galaxy_map,aboard,pod]
                                   [--warmup 10] [--window 30] [--shots <folder>]

Each place is a playthrough of tests/playthroughs/ played to a step:

    station      inventory_screen at step 330: the home station's interior, a character chosen
    inventory    inventory_screen at step 340: its inventory screen open (Tab)
    galaxy_map   strategy_map at step 890: the liberation screen over the whole galaxy
    aboard       tutorial at step 2700: aboard the tutorial ship after docking, its guards about
    pod          tutorial at step 860: the pod in flight, the character just caught

The release build (build/bin/driftwake, with input_script and screen_grab: `cmake --preset default
&& cmake --build build --target driftwake input_script screen_grab`) runs full screen under Xvfb
at the size, under `taskset -c <cores>`, with its input played through a pipe (-playback, see
realgame.py): the playthrough's script to the place's step, then nothing new (every key and button
as it was at that step, the mouse still), so the game stays at the place. The game takes exactly one
step record from the pipe each frame and waits for it, so the records it has taken are its frame
counter: after the warm-up, the records taken over the window of wall time, divided by it, are its
frames a second, and that over 60 is the world's speed (the world steps once a frame, 60 steps a
second of game time). The script's mouse is moved about the screen's centre by the ratio of the
heights, which points at the same spot of the world at any size (the view's height in world units
does not depend on the screen).

One line per place and size: the median of the launches' frames a second, the world's speed at that
median, each launch's figure, and the one-minute load average over the launches. --shots saves the
screen at each place and size (first launch) to the folder, to see that the place was reached.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

from realgame import Game, here, playthroughs

PLACES = {
    "station": ("inventory_screen", 330),
    "inventory": ("inventory_screen", 340),
    "galaxy_map": ("strategy_map", 890),
    "aboard": ("tutorial", 2700),
    "pod": ("tutorial", 860),
}


def command_steps(words):
    """How many steps a script command gives, as tools/inputscript writes them."""
    if not words:
        return 0
    if words[0] == "wait":
        return int(words[1])
    return 2 if words[0] in ("tap", "click") else 1


def script_to(playthrough, step, hold):
    """The playthrough's script cut after `step` steps, then nothing new for a long while."""
    out, steps = [], 0
    with open(os.path.join(playthroughs, playthrough, "script.txt")) as f:
        for line in f:
            if steps >= step:
                break
            words = line.split("#")[0].split()
            n = command_steps(words)
            if words and words[0] == "wait" and steps + n > step:
                line, n = "wait %d\n" % (step - steps), step - steps
            out.append(line)
            steps += n
    if steps < step:
        sys.exit("the script of %s ends at step %d, before %d" % (playthrough, steps, step))
    return "".join(out) + "wait %d\n" % hold, steps


def about_centre(x, y, display, size):
    ratio = size[1] / display[1]
    return size[0] / 2 + (x - display[0] / 2) * ratio, size[1] / 2 + (y - display[1] / 2) * ratio


def measure(place, size, cores, warmup, window, shot):
    playthrough, step = PLACES[place]
    # Enough steps for the window at 60 frames a second, the most the game draws.
    script, step = script_to(playthrough, step, int(60 * (warmup + window) * 1.5) + 600)
    bin_dir = os.path.join(here, "build", "bin")
    for tool in ("driftwake", "input_script", "screen_grab"):
        if not os.path.exists(os.path.join(bin_dir, tool)):
            sys.exit("no build/bin/%s: cmake --preset default && cmake --build build --target "
                     "driftwake input_script screen_grab" % tool)
    with Game(playthrough, size=size, bin_dir=bin_dir, taskset=cores, script=script, mouse=about_centre) as game:
        game.feed(step)
        start = time.time()
        # The place's frames: warm-up, then the window counted.
        while time.time() - start < warmup:
            game.feed(game.fed + 1)
        if not game.alive():
            sys.exit("%s: the game ended early; its output:\n%s" % (place, open(game.log_path).read()))
        first, t0 = game.fed, time.time()
        while time.time() - t0 < window:
            game.feed(game.fed + 1)
        frames, seconds = game.fed - first, time.time() - t0
        if shot:
            os.makedirs(shot, exist_ok=True)
            out = os.path.join(shot, "%s_%dx%d.png" % (place, size[0], size[1]))
            subprocess.run([os.path.join(bin_dir, "screen_grab"), out], check=True, env=game.env)
        return frames / seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1440x900,1280x720")
    parser.add_argument("--launches", type=int, default=3)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--places", default=",".join(PLACES))
    parser.add_argument("--warmup", type=float, default=10, help="seconds at the place before counting")
    parser.add_argument("--window", type=float, default=30, help="seconds of frames counted")
    parser.add_argument("--shots", help="a folder for the screen at each place and size")
    args = parser.parse_args()
    sizes = [tuple(int(n) for n in s.split("x")) for s in args.sizes.split(",")]
    places = args.places.split(",")
    for p in places:
        if p not in PLACES:
            sys.exit("no place %r; the places: %s" % (p, ", ".join(PLACES)))
    print("# %s, cores %s, %d launch(es), %gs warm-up, %gs counted" %
          (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), args.cores, args.launches, args.warmup, args.window))
    for place in places:
        for size in sizes:
            rates, loads = [], []
            for launch in range(args.launches):
                loads.append(os.getloadavg()[0])
                rates.append(measure(place, size, args.cores, args.warmup, args.window,
                                     args.shots if launch == 0 else None))
            median = statistics.median(rates)
            print("place=%s size=%dx%d fps=%.1f world_speed=%.2f launches=%s load=%.0f-%.0f" %
                  (place, size[0], size[1], median, median / 60, ",".join("%.1f" % r for r in rates),
                   min(loads), max(loads)), flush=True)


main()
