#!/usr/bin/env python3
"""Takes the README's screenshots: the real game on a virtual display of its own, replaying a
playthrough's input script to a step and keeping the screen there.

    tools/screengrab/readme_shots.py [shot]...

Each shot (all of them when none is named) is a playthrough of tests/playthroughs/, a step of its
script, a scale and a PNG under docs/:

    galaxy_map   strategy_map at step 890, 3 times its display: the liberation screen over the galaxy
    aboard       mission at step 2870, at its display: the character inside the ship it docked with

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
    "aboard": ("mission", 2870, 1),
}


def shoot(name):
    playthrough, step, scale = SHOTS[name]
    out = os.path.join(here, "docs", name + ".png")
    with Game(playthrough, scale) as game:
        game.feed(step)
        # The game has read the last record; it draws that step and then waits for the next.
        time.sleep(3)
        if not game.alive():
            sys.exit("%s: the game ended early; its output:\n%s" % (name, open(game.log_path).read()))
        subprocess.run([os.path.join(game.bin_dir, "screen_grab"), out], check=True, env=game.env)
    print(out)


def main():
    args = sys.argv[1:]
    if any(a.startswith("-") or a not in SHOTS for a in args):
        sys.exit(__doc__)
    for name in args or list(SHOTS):
        shoot(name)


main()
