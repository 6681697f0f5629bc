#!/usr/bin/env python3
"""Takes the README's screenshots: the real game on a virtual display of its own, replaying a
playthrough's input script to a step and keeping the screen there.

    tools/screengrab/readme_shots.py [shot]...
    tools/screengrab/readme_shots.py --take <playthrough> <step>[,<step>...] <width>x<height> <file.png or folder>

Each shot (all of them when none is named) is a playthrough of tests/playthroughs/, a step of its
script, a scale and a PNG under docs/:

    galaxy_map   strategy_map at step 890, 3 times its display: the liberation screen over the galaxy
    aboard       tutorial at step 2940, at its display: the character aboard the tutorial ship, the
                 guards about and the pod at the airlock
    docking      tutorial_by_eye at step 2460, at its display: the pod coming in to the tutorial
                 ship's airlock under its "Dock here" marker

--take takes any other shot: the playthrough at that step on a screen of that size (the mouse
scaled by the width's ratio to the playthrough's display), written to the file given; given
several steps, one run saves the screen at each as step-NNNNNN.png in the folder given.

For each, the game starts under Xvfb from a copy of the save area the playthrough's milestones
name (`save`), on a screen of the playthrough's display size (`display`) times the scale (the
script's mouse pixels are scaled with it), with its input played through a pipe (-playback),
one step record at a time: the game waits on the empty pipe, so it stops exactly after the step
asked for, and the screen is saved with screen_grab. Under playback the game takes fixed seeds,
so the same build gives the same picture: at scale 1 the frame the playthrough's own replay
(tools/screengrab/playthrough.py <playthrough> --to <step>) writes. A larger scale suits a script
whose mouse only points at things: a pod flight, steered by the cursor, misses its ship when
scaled, so the flying shots stay at their display. Needs build-bench/ or build/ with driftwake,
input_script and screen_grab (`cmake --build build-bench --target driftwake input_script
screen_grab`) and Xvfb.
"""
import os
import subprocess
import sys
import time

from realgame import Game, here

SHOTS = {
    "galaxy_map": ("strategy_map", 890, 3),
    "aboard": ("tutorial", 2940, 1),
    "docking": ("tutorial_by_eye", 2460, 1),
}


def shoot(name):
    playthrough, step, scale = SHOTS[name]
    take(name, playthrough, [(step, os.path.join(here, "docs", name + ".png"))], scale=scale)


def take(name, playthrough, shots, scale=1, size=None):
    """One run of the playthrough, the screen saved at each (step, file) of `shots` in turn."""
    with Game(playthrough, scale, size=size) as game:
        for step, out in sorted(shots):
            game.feed(step)
            # The game has read the last record; it draws that step and then waits for the next.
            time.sleep(3)
            if not game.alive():
                sys.exit("%s: the game ended early; its output:\n%s" % (name, open(game.log_path).read()))
            subprocess.run([os.path.join(game.bin_dir, "screen_grab"), out], check=True, env=game.env)
            print(out, flush=True)


def main():
    args = sys.argv[1:]
    if args[:1] == ["--take"]:
        steps = args[2].split(",") if len(args) == 5 else []
        if not steps or not all(n.isdigit() for n in steps) or "x" not in args[3]:
            sys.exit(__doc__)
        width, height = (int(n) for n in args[3].split("x"))
        out = os.path.abspath(args[4])
        if len(steps) == 1:
            shots = [(int(steps[0]), out)]
        else:
            os.makedirs(out, exist_ok=True)
            shots = [(int(n), os.path.join(out, "step-%06d.png" % int(n))) for n in steps]
        take(args[1], args[1], shots, size=(width, height))
        return
    if any(a.startswith("-") or a not in SHOTS for a in args):
        sys.exit(__doc__)
    for name in args or list(SHOTS):
        shoot(name)


main()
