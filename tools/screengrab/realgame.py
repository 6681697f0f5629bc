"""The real game on a virtual display of its own, fed a playthrough's input script through a pipe
(-playback) one step record at a time, from a fresh copy of the save area the playthrough names.

The game waits on the empty pipe, so it stops exactly after the last step fed; under playback it
takes fixed seeds, so the same build plays the same steps. Shared by readme_shots.py (a screenshot
at a step) and sound_levels.py (the mix heard over a stretch of steps).
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
playthroughs = os.path.join(here, "tests", "playthroughs")
# The flight to the docked tutorial ship, steered at 1440 x 900 from the frames the game draws; on
# another screen its mouse moved about the centre by the ratio of the widths docks it there too.
SHIP_PLAN = os.path.join(here, "bench", "scenes", "tutorial_ship")
RECORD_BYTES = 3034  # one step of an input recording (tools/inputscript)


def command_steps(words):
    """How many steps a script command gives, as tools/inputscript writes them."""
    if not words:
        return 0
    if words[0] == "wait":
        return int(words[1])
    return 2 if words[0] in ("tap", "click") else 1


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


def scaled_script(playthrough, mouse, text=None):
    """The playthrough's script (or `text`) with its mouse pixels moved by `mouse(x, y)` to the
    screen the game runs on."""
    if text is None:
        with open(os.path.join(playthroughs, playthrough, "script.txt")) as f:
            text = f.read()
    lines = []
    for line in text.splitlines(True):
        words = line.split()
        if len(words) == 3 and words[0] == "move":
            x, y = mouse(int(words[1]), int(words[2]))
            line = "move %d %d\n" % (round(x), round(y))
        lines.append(line)
    return "".join(lines)



def about_centre(x, y, display, size, by_width=False):
    """A mouse position of a playthrough recorded on `display` moved to a screen of `size` about the
    centre, by the ratio of the heights (or of the widths)."""
    ratio = size[0] / display[0] if by_width else size[1] / display[1]
    return size[0] / 2 + (x - display[0] / 2) * ratio, size[1] / 2 + (y - display[1] / 2) * ratio

def docking(folder):
    """The step at which the playthrough in `folder` docks with the tutorial ship, from its milestones."""
    for line in open(os.path.join(folder, "milestones.txt")):
        words = line.split("#")[0].split()
        if words[:1] == ["step"] and "oTutorial.State == 6" in line:
            return int(words[1].rstrip(":"))
    sys.exit("%s: no docking among its milestones" % folder)

class Game:
    """One run: `with Game(playthrough, scale, steps) as g:` then `g.feed(step)` as far as wanted.

    `scale` multiplies the playthrough's display size (it may be a fraction: 1.5 makes a 960x720
    display 1440x1080); `size`, a (width, height), sets the screen instead, the mouse scaled by
    its width, or (`mouse` a function of x, y and the two sizes giving the new x, y) as it says.
    `script` plays that text in place of the playthrough's script; `taskset` pins the game to
    those cores; `bin_dir` takes the game and its tools from that folder.

    `extra_env` and `args` add to the game's environment and command line (by default it runs
    with -noaudio); `g.work` is the run's temporary folder, removed at the end."""

    def __init__(self, playthrough, scale=1, steps=None, args=("-noaudio",), extra_env=None, size=None,
                 bin_dir=None, taskset=None, script=None, mouse=None):
        self.playthrough, self.args = playthrough, list(args)
        self.extra_env = extra_env or {}
        self.bin_dir = bin_dir or binaries()
        self.taskset, self.script, self.mouse = taskset, script, mouse
        self.save, width, height = setup(playthrough)
        self.display = (width, height)
        if size:
            self.size, self.scale = tuple(size), size[0] / width
        else:
            self.size, self.scale = (round(width * scale), round(height * scale)), scale
        self.steps = steps
        self.work = tempfile.mkdtemp(prefix="real_game_")
        self.xvfb = self.game = self.pipe = None
        self.fed = 0
        self.fed_at = []  # the wall time each step's record was taken by the pipe

    def __enter__(self):
        script = os.path.join(self.work, "script.txt")
        with open(script, "w") as f:
            f.write(self.scaled_script())
        rec = os.path.join(self.work, "script.rec")
        subprocess.run([os.path.join(self.bin_dir, "input_script"), script, rec], check=True,
                       stdout=subprocess.DEVNULL)
        with open(rec, "rb") as f:
            self.records = f.read()
        data = os.path.join(self.work, "home", ".local", "share")
        os.makedirs(data)
        if self.save:
            shutil.copytree(self.save, data, dirs_exist_ok=True)
        fifo = os.path.join(self.work, "input.fifo")
        os.mkfifo(fifo)
        # Xvfb picks a free display itself and names it once it takes connections: a number chosen
        # here could be another run's, whose server this game would then draw to and die with.
        ready, told = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(told), "-screen", "0", "%dx%dx24" % self.size,
                                      "-nolisten", "tcp"], pass_fds=(told,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(told)
        with os.fdopen(ready) as f:
            number = f.readline().strip()
        if not number:
            sys.exit("Xvfb did not start at %dx%d" % self.size)
        display = ":" + number
        self.env = dict(os.environ, DISPLAY=display, HOME=os.path.join(self.work, "home"), XDG_DATA_HOME=data,
                        **self.extra_env)
        self.log_path = os.path.join(self.work, "game.log")
        log = open(self.log_path, "w")
        self.started = time.time()
        pin = ["taskset", "-c", self.taskset] if self.taskset else []
        self.game = subprocess.Popen(pin + [os.path.join(self.bin_dir, "driftwake")] + self.args + ["-playback", fifo],
                                     cwd=here, env=self.env, stdout=log, stderr=subprocess.STDOUT)
        self.pipe = open(fifo, "wb", buffering=0)  # opens once the game opens its end
        return self

    def scaled_script(self):
        if self.mouse:
            return scaled_script(self.playthrough, lambda x, y: self.mouse(x, y, self.display, self.size), self.script)
        return scaled_script(self.playthrough, lambda x, y: (x * self.scale, y * self.scale), self.script)

    def feed(self, step):
        """Feeds records until the game has been given `step` steps."""
        if step * RECORD_BYTES > len(self.records):
            sys.exit("the script of %s ends before step %d" % (self.playthrough, step))
        while self.fed < step:
            self.pipe.write(self.records[self.fed * RECORD_BYTES:(self.fed + 1) * RECORD_BYTES])
            self.fed += 1
            self.fed_at.append(time.time())

    def alive(self):
        return self.game.poll() is None

    def __exit__(self, *exc):
        # The pipe stays open until here, so a game fed its last step waits rather than reading the
        # end of the recording.
        for p in (self.game, self.xvfb):
            if p and p.poll() is None:
                p.terminate()
                try:
                    p.wait(5)
                except subprocess.TimeoutExpired:
                    p.kill()
        if self.pipe:
            try:
                self.pipe.close()
            except BrokenPipeError:
                pass
        shutil.rmtree(self.work, ignore_errors=True)
