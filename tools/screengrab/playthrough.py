#!/usr/bin/env python3
"""Replays a playthrough (tests/playthroughs/<name>/) to a step, off-screen and in lock step, or
writes its script and milestones again from its plan.

    tools/screengrab/playthrough.py <playthrough> [--to N] [--script <file>] [--print <value>]...
                                    [--out <folder>] [--keep <folder>] [--keep-store <folder>]
    tools/screengrab/playthrough.py --resteer <playthrough>...
    tools/screengrab/playthrough.py --resteer-all

Writes the frame of the step reached as a PNG (its path is printed), prints the milestones reached
with what each read and the values asked for with --print (what a milestone reads: pod.x,
player.State, number oShip, menu, room, global.Name, oName.Name). Without --to it plays the whole
playthrough as its test does. --script plays another script in the playthrough's place (a copy
being extended); --keep copies the save area the run leaves to a folder, --keep-store the store's root.

--resteer steers the real game from each named playthrough's plan.txt (its goals answered from what
the game shows at each step), writes its script.txt and milestones.txt, replays them as the test
does and deletes its resteer.txt; --resteer-all does so for every playthrough with a plan.txt. A
plan that cannot be steered keeps the files it had and names its line and step.

Uses the optimised build (build-bench/bin/) when it is there, else the test build's.
"""
import os
import sys

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
if len(sys.argv) < 2 or sys.argv[1] in ("-h", "--help"):
    sys.exit(__doc__)
arguments = sys.argv[1:]
name = "playthrough_replay"
if arguments[0] == "--resteer":
    name, arguments = "playthrough_steer", arguments[1:]
    if not arguments:
        sys.exit("--resteer names the playthroughs to steer again")
elif arguments[0] == "--resteer-all":
    name, arguments = "playthrough_steer", ["--all"]
for build in ("build-bench", "build-test"):
    program = os.path.join(here, build, "bin", name)
    if os.path.exists(program):
        break
else:
    sys.exit("no %s: build it with `cmake --preset bench && cmake --build build-bench --target %s`" % (name, name))
# The game's log chatter (no sound card, no display) goes to stderr; the answer to stdout.
os.execv(program, [program] + arguments)
