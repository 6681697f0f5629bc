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
whose mouse only points at things: the mission's pod flight, steered by the cursor, missed its ship
when scaled, so it stays at its display. Needs build-bench/ or build/ with driftwake,
input_script and screen_grab (`cmake --build build-bench --target driftwake input_script
screen_grab`) and Xvfb.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
playthroughs = os.path.join(here, "tests", "playthroughs")
SHOTS = {
    "sharing_b": ("tmp_sharing", 760, 1),
    "sharing_a": ("tmp_sharing", 760, 1),
    "galaxy_map": ("strategy_map", 890, 3),
    "aboard": ("mission", 2870, 1),
}
RECORD_BYTES = 3034  # one step of an input recording (tools/inputscript)


def binaries():
    for build in ("build-bench", "build"):
        folder = os.path.join(here, build, "bin")
        if all(os.path.exists(os.path.join(folder, p)) for p in ("driftwake", "input_script", "screen_grab")):
            return folder
    sys.exit("no driftwake, input_script and screen_grab in build-bench/bin or build/bin")


def setup(playthrough):
    """The save area (or None) and the display size the playthrough's milestones name."""
    save, width, height = None, 320, 240
    with open(os.path.join(playthroughs, playthrough, "milestones.txt")) as f:
        for line in f:
            words = line.split("#")[0].split()
            if len(words) == 2 and words[0] == "save":
                save = os.path.normpath(os.path.join(playthroughs, playthrough, words[1]))
            elif len(words) == 2 and words[0] == "display":
                width, height = (int(n) for n in words[1].split("x"))
    return save, width, height


def scaled_script(playthrough, scale):
    """The playthrough's script with its mouse pixels scaled to the larger screen."""
    lines = []
    with open(os.path.join(playthroughs, playthrough, "script.txt")) as f:
        for line in f:
            words = line.split()
            if len(words) == 3 and words[0] == "move":
                line = "move %d %d\n" % (int(words[1]) * scale, int(words[2]) * scale)
            lines.append(line)
    return "".join(lines)


def shoot(name, bin_dir):
    playthrough, step, scale = SHOTS[name]
    save, width, height = setup(playthrough)
    out = os.path.join("/tmp", name + ".png")
    store = os.path.join(here, "tests/playthroughs/stores/friends_a_captured")
    user = "76561197960287931" if name == "sharing_b" else "76561197960287930"
    work = tempfile.mkdtemp(prefix="readme_shot_")
    xvfb = game = None
    try:
        script = os.path.join(work, "script.txt")
        with open(script, "w") as f:
            f.write(scaled_script(playthrough, scale))
        rec = os.path.join(work, "script.rec")
        subprocess.run([os.path.join(bin_dir, "input_script"), script, rec], check=True, stdout=subprocess.DEVNULL)
        with open(rec, "rb") as f:
            records = f.read(step * RECORD_BYTES)
        if len(records) < step * RECORD_BYTES:
            sys.exit("%s: the script of %s ends before step %d" % (name, playthrough, step))
        data = os.path.join(work, "home", ".local", "share")
        os.makedirs(data)
        if save:
            shutil.copytree(save, data, dirs_exist_ok=True)
        pipe = os.path.join(work, "input.fifo")
        os.mkfifo(pipe)
        display = ":%d" % random.randint(100, 899)
        xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "%dx%dx24" % (width * scale, height * scale),
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        env = dict(os.environ, DISPLAY=display, HOME=os.path.join(work, "home"), XDG_DATA_HOME=data)
        log = open(os.path.join(work, "game.log"), "w")
        shutil.copytree(store, os.path.join(work, "store"))
        game = subprocess.Popen([os.path.join(bin_dir, "driftwake"), "-noaudio", "-playback", pipe, "-storeroot", os.path.join(work, "store"), "-storeuser", user], cwd=here,
                                env=env, stdout=log, stderr=subprocess.STDOUT)
        with open(pipe, "wb", buffering=0) as feed:  # opens once the game opens its end
            for at in range(0, len(records), RECORD_BYTES):
                feed.write(records[at:at + RECORD_BYTES])
            # The game has read the last record; it draws that step and then waits for the next.
            # The pipe stays open, so it waits rather than reading the end of the recording.
            time.sleep(3)
            if game.poll() is not None:
                sys.exit("%s: the game ended early (its output: %s)" % (name, os.path.join(work, "game.log")))
            subprocess.run([os.path.join(bin_dir, "screen_grab"), out], check=True, env=env)
        print(out)
    finally:
        for p in (game, xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        print(work)


def main():
    args = sys.argv[1:]
    if any(a.startswith("-") or a not in SHOTS for a in args):
        sys.exit(__doc__)
    bin_dir = binaries()
    for name in args or list(SHOTS):
        shoot(name, bin_dir)


main()
