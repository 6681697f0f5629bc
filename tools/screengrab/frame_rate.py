#!/usr/bin/env python3
"""Frames a second of the real game at the places a player spends time, held still and moving, on a
screen of a given size and pinned to given cores: what the README's "What to expect of the machine"
gives.

    tools/screengrab/frame_rate.py [--sizes 1440x900,1280x720] [--launches 3] [--cores 0,1]
                                   [--places station,inventory,galaxy_map,aboard,pod]
                                   [--phases still,walk,pan,zoom,thrust] [--bin <folder>]
                                   [--warmup 10] [--window 30] [--shots <folder>]

Each place is a playthrough played to a step, then one of its phases:

    station      inventory_screen at step 330: the home station's interior, a character chosen
                   still   nothing new;  walk    the character walks right and left, the view following
    inventory    inventory_screen at step 340: its inventory screen open (Tab)
                   still
    galaxy_map   strategy_map at step 890: the liberation screen over the whole galaxy
                   still;  pan     the mouse held in the right margin, then the left, the view
                                   panning;  zoom    the wheel in three notches, then out three
    aboard       bench/scenes/tutorial_ship at its docking (below): aboard the tutorial ship, its
                 guards about
                   still;  walk
    pod          tutorial at step 860: the pod in flight, the character just caught
                   still
                 tutorial_by_eye at step 725, its script played on: the player's pod thrusting and
                 braking towards the ship, up to its docking
                   thrust

The release build (build/bin/driftwake, with input_script and screen_grab: `cmake --preset default
&& cmake --build build --target driftwake input_script screen_grab`; --bin takes them from another
folder) runs full screen under Xvfb at the size, under `taskset -c <cores>`, with its input played
through a pipe (-playback, see realgame.py): the playthrough's script to the place's step, then the
phase's input (still: every key and button as it was at that step, the mouse still). The game takes
exactly one step record from the pipe each frame and waits for it, so the records it has taken are
its frame counter: after the warm-up, the records taken over the window of wall time, divided by it,
are its frames a second, and that over 60 is the world's speed (the world steps once a frame, 60
steps a second of game time). The slowest half second is the fewest records taken in any half second
of the window, times two. A phase that plays on a playthrough's script (thrust) counts no further than
the docking among its milestones (the flight docks there at 1440 x 900 and 1280 x 720 too), so a
faster game does not count the docked pod at rest: its window is cut there, as `counted=` shows. The
script's mouse is moved about the screen's centre by the ratio of the
heights, which points at the same spot of the world at any size (the view's height in world units
does not depend on the screen); a phase's own mouse moves are in the screen's pixels (a margin is
the screen's).

The docked ship is reached by the flight of bench/scenes/tutorial_ship, steered at 1440 x 900 from
the frames the game draws; on another screen its mouse is moved about the centre by the ratio of the
widths instead, which docks it there too (1280 x 720 checked with playthrough_replay; the ratio of
the heights flies it past the ship).

One line per place, phase and size: the median of the launches' frames a second, the world's speed
at that median, the median of the launches' slowest half seconds, each launch's figures and seconds
counted, and the one-minute load average over the launches. --shots saves the screen at each place, phase and size
(first launch) to the folder, to see that the place was reached.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

from realgame import SHIP_PLAN, Game, about_centre, command_steps, docking, here, playthroughs, scaled_script


def walking(size):
    """Right for a second, left for a second, over and over."""
    return "down d\nwait 60\nup d\ndown a\nwait 60\nup a\n"


def panning(size):
    """The mouse in the right margin for two seconds, then in the left one."""
    w, h = size
    return "move %d %d\nwait 120\nmove %d %d\nwait 120\n" % (w - 3, h // 2, 2, h // 2)


def zooming(size):
    """Three notches in, a second's rest, three out, a second's rest."""
    return "move %d %d\n" % (size[0] // 2, size[1] // 2) + "wheel up\nwait 10\n" * 3 + "wait 50\n" + \
        "wheel down\nwait 10\n" * 3 + "wait 50\n"


# place: {phase: (playthrough, step, input after the step)}; the input is None to hold still, a
# function of the screen's size giving one round of the phase's own input, or "script" to play on
# the playthrough's own script.
PLACES = {
    "station": {"still": ("inventory_screen", 330, None), "walk": ("inventory_screen", 330, walking)},
    "inventory": {"still": ("inventory_screen", 340, None)},
    "galaxy_map": {"still": ("strategy_map", 890, None), "pan": ("strategy_map", 890, panning),
                   "zoom": ("strategy_map", 890, zooming)},
    "aboard": {"still": (SHIP_PLAN, "docked", None), "walk": (SHIP_PLAN, "docked", walking)},
    "pod": {"still": ("tutorial", 860, None), "thrust": ("tutorial_by_eye", 725, "script")},
}
PHASES = ("still", "walk", "pan", "zoom", "thrust")


def cut(text, step):
    """The script's lines up to `step` steps and the lines after, the wait across it split."""
    before, after, steps = [], [], 0
    for line in text.splitlines(True):
        words = line.split("#")[0].split()
        n = command_steps(words)
        if steps >= step:
            after.append(line)
            continue
        if words and words[0] == "wait" and steps + n > step:
            before.append("wait %d\n" % (step - steps))
            after.append("wait %d\n" % (steps + n - step))
        else:
            before.append(line)
        steps += n
    if steps < step:
        sys.exit("the script ends at step %d, before %d" % (steps, step))
    return "".join(before), "".join(after)


def display_of(folder):
    for line in open(os.path.join(folder, "milestones.txt")):
        words = line.split("#")[0].split()
        if len(words) == 2 and words[0] == "display":
            return tuple(int(n) for n in words[1].split("x"))
    return 320, 240


def slowest_half_second(times):
    """The fewest of the times in any half second from one of them on, as frames a second."""
    fewest, j = None, 0
    for i, t in enumerate(times):
        if times[-1] - t < 0.5:
            break
        while j < len(times) and times[j] - t < 0.5:
            j += 1
        fewest = j - i if fewest is None else min(fewest, j - i)
    return 2 * fewest if fewest is not None else 0


def measure(place, phase, size, cores, warmup, window, shot, bin_dir):
    playthrough, step, then = PLACES[place][phase]
    by_width = step == "docked"
    folder = os.path.join(playthroughs, playthrough)
    if by_width:
        step = docking(folder)
    # A flight played on counts no further than its docking, the pod at rest beyond it.
    last = docking(folder) if then == "script" else None
    display = display_of(folder)
    # The playthrough's own script, its mouse moved to the screen, cut at the step.
    whole = scaled_script(playthrough, lambda x, y: about_centre(x, y, display, size, by_width))
    before, after = cut(whole, step)
    # Enough steps for the warm-up and the window at 60 frames a second, the most the game draws.
    need = int(60 * (warmup + window) * 1.5) + 600
    if then is None:
        script = before + "wait %d\n" % need
    elif then == "script":
        script = before + after + "wait %d\n" % need
    else:
        one = then(size)
        rounds = need // sum(command_steps(l.split()) for l in one.splitlines()) + 1
        script = before + one * rounds
    for tool in ("driftwake", "input_script", "screen_grab"):
        if not os.path.exists(os.path.join(bin_dir, tool)):
            sys.exit("no %s/%s: cmake --preset default && cmake --build build --target "
                     "driftwake input_script screen_grab" % (bin_dir, tool))
    # The script is in the screen's pixels already.
    with Game(playthrough, size=size, bin_dir=bin_dir, taskset=cores, script=script,
              mouse=lambda x, y, d, s: (x, y)) as game:
        game.feed(step)
        start = time.time()
        def more():
            return last is None or game.fed < last

        # The place's frames: warm-up, then the window counted.
        while time.time() - start < warmup and more():
            game.feed(game.fed + 1)
        if not game.alive():
            sys.exit("%s: the game ended early; its output:\n%s" % (place, open(game.log_path).read()))
        first, t0 = game.fed, time.time()
        while time.time() - t0 < window and more():
            game.feed(game.fed + 1)
        frames, seconds = game.fed - first, time.time() - t0
        if seconds < 1:
            sys.exit("%s %s: the warm-up reached the docking at step %d; give a shorter --warmup" %
                     (place, phase, last))
        if shot:
            os.makedirs(shot, exist_ok=True)
            out = os.path.join(shot, "%s_%s_%dx%d.png" % (place, phase, size[0], size[1]))
            subprocess.run([os.path.join(bin_dir, "screen_grab"), out], check=True, env=game.env)
        return frames / seconds, slowest_half_second(game.fed_at[first:]), seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sizes", default="1440x900,1280x720")
    parser.add_argument("--launches", type=int, default=3)
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--places", default=",".join(PLACES))
    parser.add_argument("--phases", default=",".join(PHASES), help="of each place, those it has")
    parser.add_argument("--bin", default=os.path.join(here, "build", "bin"), help="the game and its tools")
    parser.add_argument("--warmup", type=float, default=10, help="seconds at the place before counting")
    parser.add_argument("--window", type=float, default=30, help="seconds of frames counted")
    parser.add_argument("--shots", help="a folder for the screen at each place and size")
    args = parser.parse_args()
    sizes = [tuple(int(n) for n in s.split("x")) for s in args.sizes.split(",")]
    places, phases = args.places.split(","), args.phases.split(",")
    for p in places:
        if p not in PLACES:
            sys.exit("no place %r; the places: %s" % (p, ", ".join(PLACES)))
    for p in phases:
        if p not in PHASES:
            sys.exit("no phase %r; the phases: %s" % (p, ", ".join(PHASES)))
    print("# %s, cores %s, %d launch(es), %gs warm-up, %gs counted, %s" %
          (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), args.cores, args.launches, args.warmup, args.window,
           args.bin))
    for place in places:
        for phase in (p for p in phases if p in PLACES[place]):
            for size in sizes:
                rates, slowest, counted, loads = [], [], [], []
                for launch in range(args.launches):
                    loads.append(os.getloadavg()[0])
                    rate, slow, seconds = measure(place, phase, size, args.cores, args.warmup, args.window,
                                                  args.shots if launch == 0 else None, args.bin)
                    rates.append(rate)
                    slowest.append(slow)
                    counted.append(seconds)
                median = statistics.median(rates)
                print("place=%s phase=%s size=%dx%d fps=%.1f world_speed=%.2f slowest_half_second=%.0f "
                      "launches=%s slowest=%s counted=%s load=%.0f-%.0f" %
                      (place, phase, size[0], size[1], median, median / 60, statistics.median(slowest),
                       ",".join("%.1f" % r for r in rates), ",".join("%.0f" % s for s in slowest),
                       ",".join("%.0f" % s for s in counted), min(loads), max(loads)), flush=True)


main()
