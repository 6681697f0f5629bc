#!/usr/bin/env python3
"""Resident memory of the real game at the places a player spends time, and where it goes.

    tools/screengrab/memory_in_play.py [--size 1440x900] [--cores 0,1] [--hold 8]
                                       [--places station,inventory,galaxy_map,aboard,pod]
                                       [--bin <folder>]
    tools/screengrab/memory_in_play.py --first-life MINUTES [--cores 0,1] [--bin <folder>]

Each place is a playthrough of tests/playthroughs/ played to a step, as frame_rate.py plays them
(the release build in build/bin, full screen under Xvfb, input through the playback pipe; aboard is
the flight of bench/scenes/tutorial_ship to its docking, as frame_rate.py reaches it), then held
there for --hold seconds of frames. At the end of the hold it reads the game's /proc/<pid>/status
(VmRSS, the resident memory, and VmHWM, its peak) and sorts the resident kilobytes of
/proc/<pid>/smaps by kind of mapping:

    heap        the C library's heap and its anonymous maps: what malloc holds, the software
                renderer's textures and render targets among it
    driver      the GL driver's own code and data
    program     the game program's own image
    libraries   every other shared library
    other       stacks, vdso and the like

One line per place: rss_mib= hwm_mib= and the kinds in MiB. --bin takes the game and its tools
from another folder: one whose driftwake is a script that runs the real program under heaptrack
gives a heap profile of each place (heaptrack_print --print-leaks shows what the game held when it
was ended there).

--first-life plays a new player's first life at 1440 x 900 (bench/scenes/first_life, steered from
its plan at that size: the whole tutorial, then a first mission's ship docked and boarded), then,
for the rest of MINUTES of game time, a round of play over and over (a push and a brake in two
directions, the inventory opened and closed, the pause menu, the wheel in and out), and prints
VmRSS, VmHWM, the file-backed part of VmRSS (RssFile) and the load every 30 seconds of game
time. On a machine short of memory the system takes back file-backed pages (the GL driver's code
among them) and VmRSS falls with them: a file_mib that drops from one reading to the next marks
readings that are the machine's, not the game's (`free -m` beside the run tells the same).
"""
import argparse
import os
import re
import sys
import time

from realgame import SHIP_PLAN, Game, about_centre, command_steps, docking, here, playthroughs

PLACES = {
    "station": ("inventory_screen", 330),
    "inventory": ("inventory_screen", 340),
    "galaxy_map": ("strategy_map", 890),
    "aboard": (SHIP_PLAN, "docked"),
    "pod": ("tutorial", 860),
}


def script_to(playthrough, step, hold):
    """The playthrough's script cut after `step` steps, then nothing new for `hold` steps."""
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


def status_kb(pid, key):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def kinds_kb(pid):
    kinds = {}
    name = None
    with open("/proc/%d/smaps" % pid) as f:
        for line in f:
            m = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", line)
            if m:
                path = m.group(1)
                if path in ("[heap]", ""):
                    name = "heap"
                elif path.startswith("/"):
                    base = os.path.basename(path)
                    if "dri" in path or "gallium" in base or "LLVM" in base or base.startswith("libGL"):
                        name = "driver"
                    elif base == "driftwake":
                        name = "program"
                    else:
                        name = "libraries"
                else:
                    name = "other"
                continue
            if line.startswith("Rss:") and name:
                kinds[name] = kinds.get(name, 0) + int(line.split()[1])
    return kinds


def game_pid(game):
    """The game's own process: under taskset or heaptrack the child may be a wrapper."""
    pid = game.game.pid
    for _ in range(50):
        try:
            exe = os.readlink("/proc/%d/exe" % pid)
        except OSError:
            return pid
        if os.path.basename(exe) == "driftwake":
            return pid
        try:
            with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
                children = f.read().split()
        except OSError:
            return pid
        if not children:
            time.sleep(0.1)
            continue
        pid = int(children[0])
    return pid


def measure(place, size, cores, hold, bin_dir):
    playthrough, step = PLACES[place]
    # The flight to the ship docks on any screen only with its mouse moved by the widths.
    by_width = step == "docked"
    if by_width:
        step = docking(os.path.join(playthroughs, playthrough))
    script, step = script_to(playthrough, step, 60 * 600)
    with Game(playthrough, size=size, bin_dir=bin_dir, taskset=cores, script=script,
              mouse=lambda x, y, display, size: about_centre(x, y, display, size, by_width)) as game:
        game.feed(step)
        start = time.time()
        while time.time() - start < hold:
            game.feed(game.fed + 1)
        if not game.alive():
            sys.exit("%s: the game ended early; its output:\n%s" % (place, open(game.log_path).read()))
        pid = game_pid(game)
        return status_kb(pid, "VmRSS"), status_kb(pid, "VmHWM"), kinds_kb(pid)


FIRST_LIFE = os.path.join(here, "bench", "scenes", "first_life")
# Two seconds a push and a brake each way, the inventory, the pause menu and the wheel: 1000 steps.
ROUND = ("move 1100 300\ndown space\nwait 60\nup space\ndown ctrl\nwait 50\nup ctrl\nwait 120\n"
         "move 400 650\ndown space\nwait 45\nup space\ndown ctrl\nwait 60\nup ctrl\nwait 120\n"
         "tap tab\nwait 120\ntap tab\nwait 30\ntap escape\nwait 120\ntap escape\nwait 30\n"
         "wheel up\nwait 10\nwheel up\nwait 10\nwheel up\nwait 60\n"
         "wheel down\nwait 10\nwheel down\nwait 10\nwheel down\nwait 120\n")


def first_life(minutes, cores, bin_dir):
    steps = int(minutes * 3600)
    with open(os.path.join(FIRST_LIFE, "script.txt")) as f:
        script = f.read()
    script += ROUND * (steps // 1000 + 2)
    with Game(FIRST_LIFE, size=(1440, 900), bin_dir=bin_dir, taskset=cores, script=script,
              mouse=lambda x, y, display, size: (x, y)) as game:
        pid = None
        for step in range(1800, steps + 1, 1800):
            game.feed(step)
            if not game.alive():
                sys.exit("the game ended early; its output:\n%s" % open(game.log_path).read())
            pid = pid or game_pid(game)
            print("game_minutes=%.1f wall_s=%.0f rss_mib=%.0f hwm_mib=%.0f file_mib=%.0f load=%.1f" %
                  (step / 3600, time.time() - game.started, status_kb(pid, "VmRSS") / 1024,
                   status_kb(pid, "VmHWM") / 1024, status_kb(pid, "RssFile") / 1024, os.getloadavg()[0]),
                  flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--size", default="1440x900")
    parser.add_argument("--cores", default="0,1")
    parser.add_argument("--places", default=",".join(PLACES))
    parser.add_argument("--hold", type=float, default=8, help="seconds at the place before reading")
    parser.add_argument("--bin", default=os.path.join(here, "build", "bin"),
                        help="the folder of driftwake, input_script and screen_grab")
    parser.add_argument("--first-life", type=float, metavar="MINUTES",
                        help="a first life at 1440x900 and play after it, read every 30 s of game")
    args = parser.parse_args()
    if args.first_life:
        print("# %s, first life at 1440x900, cores %s, %g minutes of game" %
              (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), args.cores, args.first_life))
        first_life(args.first_life, args.cores, args.bin)
        return
    size = tuple(int(n) for n in args.size.split("x"))
    print("# %s, %dx%d, cores %s, %gs at each place" %
          (time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), size[0], size[1], args.cores, args.hold))
    for place in args.places.split(","):
        if place not in PLACES:
            sys.exit("no place %r; the places: %s" % (place, ", ".join(PLACES)))
        load = os.getloadavg()[0]
        rss, hwm, kinds = measure(place, size, args.cores, args.hold, args.bin)
        parts = " ".join("%s=%.0f" % (k, v / 1024) for k, v in sorted(kinds.items(), key=lambda kv: -kv[1]))
        print("place=%s rss_mib=%.0f hwm_mib=%.0f %s load=%.1f" % (place, rss / 1024, hwm / 1024, parts, load),
              flush=True)


main()
