#!/usr/bin/env python3
"""Plays a growing input script into the game in lock step, on a virtual display of its own.

    tools/screengrab/steer.py [-save <folder>] <session folder>

The game reads its input from a named pipe (-playback), one step record per step, and waits while
the pipe is empty; so it runs exactly as far as the script says. Append lines to
<session>/script.txt (the commands of tools/inputscript/input_script); each time the file changes
the whole script is turned into a recording again and the records not yet sent are written to the
pipe. <session>/status holds the number of steps sent so far and "display :N", for grabbing the
screen with tools/screengrab/screen_grab. <session>/game.log has the game's output, and the save
area it plays in is <session>/home/.local/share (a copy of -save when given). Touch <session>/stop
to end the run. The script that was played stays in <session>/script.txt: played again with
shoot.sh it gives the same run: under playback the game's randomize takes fixed seeds.
"""
import os
import random
import shutil
import signal
import subprocess
import sys
import time

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
args = sys.argv[1:]
save = None
if len(args) >= 2 and args[0] == "-save":
    save, args = args[1], args[2:]
if len(args) != 1:
    sys.exit(__doc__)
session = os.path.abspath(args[0])
os.makedirs(session, exist_ok=True)
script = os.path.join(session, "script.txt")
if not os.path.exists(script):
    open(script, "w").close()
home = os.path.join(session, "home")
data = os.path.join(home, ".local", "share")
os.makedirs(data, exist_ok=True)
if save:
    shutil.copytree(save, data, dirs_exist_ok=True)
pipe = os.path.join(session, "input.fifo")
if os.path.exists(pipe):
    os.remove(pipe)
os.mkfifo(pipe)
bin_dir = os.path.join(here, "build", "bin")

display = ":%d" % random.randint(100, 899)
xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1440x900x24", "-nolisten", "tcp"],
                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
time.sleep(1)
env = dict(os.environ, DISPLAY=display, HOME=home, XDG_DATA_HOME=data)
log = open(os.path.join(session, "game.log"), "w")
game = subprocess.Popen([os.path.join(bin_dir, "driftwake"), "-playback", pipe], cwd=here, env=env,
                        stdout=log, stderr=subprocess.STDOUT)


def finish(*_):
    for p in (game, xvfb):
        if p.poll() is None:
            p.send_signal(signal.SIGTERM)
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
    sys.exit(0)


signal.signal(signal.SIGTERM, finish)
out = open(pipe, "wb", buffering=0)  # waits for the game to open its end
sent = 0
seen = None
rec = os.path.join(session, "script.rec")
while game.poll() is None and not os.path.exists(os.path.join(session, "stop")):
    stamp = os.stat(script).st_mtime_ns
    if stamp != seen:
        seen = stamp
        made = subprocess.run([os.path.join(bin_dir, "input_script"), script, rec], capture_output=True, text=True)
        if made.returncode != 0:
            with open(os.path.join(session, "status"), "w") as s:
                s.write("sent %d\ndisplay %s\nscript error: %s\n" % (sent // 3034, display, made.stderr.strip()))
            continue
        with open(rec, "rb") as r:
            r.seek(sent)
            tail = r.read()
        for at in range(0, len(tail), 3034):
            try:
                out.write(tail[at:at + 3034])
            except BrokenPipeError:
                finish()
            sent += len(tail[at:at + 3034])
            if (sent // 3034) % 60 == 0:
                with open(os.path.join(session, "status"), "w") as s:
                    s.write("sent %d\ndisplay %s\n" % (sent // 3034, display))
        with open(os.path.join(session, "status"), "w") as s:
            s.write("sent %d\ndisplay %s\n" % (sent // 3034, display))
    time.sleep(0.2)
finish()
