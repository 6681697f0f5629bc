#!/usr/bin/env python3
"""Replays a playthrough (tests/playthroughs/<name>/) to a step, off-screen and in lock step.

    tools/screengrab/playthrough.py <playthrough> [--to N] [--script <file>] [--print <value>]...
                                    [--out <folder>] [--keep <folder>]

Writes the frame of the step reached as a PNG (its path is printed), prints the milestones reached
with what each read and the values asked for with --print (what a milestone reads: pod.x,
player.State, number oShip, menu, room, global.Name, oName.Name). Without --to it plays the whole
playthrough as its test does. --script plays another script in the playthrough's place (a copy
being extended); --keep copies the save area the run leaves to a folder. Uses the optimised
build (build-bench/bin/playthrough_replay) when it is there, else the test build's.
"""
import os
import sys

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
    sys.exit(__doc__)
for build in ("build-bench", "build-test"):
    program = os.path.join(here, build, "bin", "playthrough_replay")
    if os.path.exists(program):
        break
else:
    sys.exit("no playthrough_replay: build it with `cmake --preset bench && cmake --build build-bench --target playthrough_replay`")
# The game's log chatter (no sound card, no display) goes to stderr; the replay's answer to stdout.
os.execv(program, [program] + sys.argv[1:])
