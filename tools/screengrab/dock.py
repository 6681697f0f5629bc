#!/usr/bin/env python3
"""Docks the pod with the airlock in view, in a session that steer.py is playing.

    tools/screengrab/dock.py <session folder> <rounds> [<zoom> [<x> <y>]]

The pod docks by itself once its centre is within its dock range of the airlock's dock point and
it is not leaving: the dock point lies the pod's docking offset plus 64 world pixels out from the
airlock along the airlock's facing, the range is that offset plus 30 (game/pod/approach.cpp), and
the standard pod's offset is floor(390 * 0.32) = 124, so the point is 188 pixels out and the range
154. The airlock's green entrance marker is drawn 88 pixels out, so the aim is 100 world pixels
beyond the marker, which on screen is 100 times the camera's zoom (screen pixels per world pixel:
0.25 just after undocking, 0.1 one PageDown further out; the default is 0.25).

Each round grabs the screen, finds the marker (the pod is always at the centre of the screen, the
camera following it) and its outward side (away from the hull next to it), and appends to the
session's script.txt a few steps. While the marker moves on screen faster than a few pixels a round
(the pod not yet matched to the ship) it brakes (Ctrl, which matches the nearest thing, the ship
once the pod is close); then it thrusts with the cursor on the aim, led by how far the aim moved
since the last round, and coasts once the aim is within the dock range. Thrusting toward the
airlock also clears the pod's leaving flag, which would otherwise stop it docking. Start it with
the pod near the ship, the airlock on screen and the pod on its outer side. Once docked the marker
goes and the rounds only wait. It finds input_script and screen_grab in build/bin of the checkout
it sits in, as steer.py does. Where another green thing is nearer the pod than the marker, give the
marker's screen position as <x> <y>: the first round takes the blob nearest it.
"""
import math
import os
import subprocess
import sys
import time
import zlib
import struct

here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
bin_dir = os.path.join(here, "build", "bin")
if len(sys.argv) < 3:
    sys.exit(__doc__)
session = os.path.abspath(sys.argv[1])
rounds = int(sys.argv[2])
zoom = float(sys.argv[3]) if len(sys.argv) > 3 else 0.25
start = (float(sys.argv[4]), float(sys.argv[5])) if len(sys.argv) > 5 else None
DOCK_POINT, MARKER_REACH, DOCK_RANGE = 188, 88, 154  # world pixels, see above
beyond = (DOCK_POINT - MARKER_REACH) * zoom
in_range = DOCK_RANGE * zoom
match_speed = 6  # screen pixels a round above which the pod brakes first
centre = (720, 450)  # the pod, on the 1440 by 900 display steer.py makes


def read_png(path):
    """width, height, bytes per pixel and rows of an 8-bit RGB or RGBA PNG (screen_grab's kind)."""
    data = open(path, "rb").read()
    at, idat = 8, b""
    while at < len(data):
        size, = struct.unpack(">I", data[at:at + 4])
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + size]
        at += 12 + size
        if kind == b"IHDR":
            width, height, _, colour = struct.unpack(">IIBB", body[:10])
        elif kind == b"IDAT":
            idat += body
    bpp = {2: 3, 6: 4}[colour]
    raw, stride, rows = zlib.decompress(idat), width * bpp, []
    previous, i = bytearray(stride), 0
    for _ in range(height):
        method, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = previous[x]
            c = previous[x - bpp] if x >= bpp else 0
            if method == 1:
                line[x] = (line[x] + a) & 255
            elif method == 2:
                line[x] = (line[x] + b) & 255
            elif method == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif method == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    return width, height, bpp, rows


def status(key):
    for _ in range(40):
        try:
            for line in open(os.path.join(session, "status")):
                if line.startswith(key):
                    return line.split()[1]
        except OSError:
            pass
        time.sleep(0.05)
    return None


def append(lines):
    with open(os.path.join(session, "script.txt"), "a") as f:
        f.write("\n".join(lines) + "\n")
    made = subprocess.run([os.path.join(bin_dir, "input_script"), os.path.join(session, "script.txt"),
                           os.path.join(session, "dock.rec")], capture_output=True, text=True)
    want = int(made.stdout.split()[0])
    for _ in range(400):
        if int(status("sent") or 0) >= want:
            break
        time.sleep(0.1)
    time.sleep(0.15)


def grab():
    path = os.path.join(session, "dock.png")
    subprocess.run([os.path.join(bin_dir, "screen_grab"), path], env=dict(os.environ, DISPLAY=status("display")))
    return read_png(path)


def marker(image, near):
    """The marker's centre and its outward direction (away from the hull next to it), or None.

    Other things share the marker's green (the tracking arrow, an objective's label), so the
    matching pixels are grouped into blobs and the blob nearest `near` is the marker: the pod at
    the screen's centre at first, then where the marker was last round."""
    w, h, bpp, rows = image
    cells = {}
    for y in range(h):
        r = rows[y]
        for x in range(w):
            red, green, blue = r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
            # The marker's hue, whatever the additive drawing over space or hull made its levels.
            if green >= 90 and green >= red + 50 and green >= blue + 50:
                cells.setdefault((x // 16, y // 16), []).append((x, y))
    blobs, seen = [], set()
    for cell in cells:
        if cell in seen:
            continue
        seen.add(cell)
        stack, points = [cell], []
        while stack:
            cx, cy = stack.pop()
            points += cells[(cx, cy)]
            for nx in (cx - 1, cx, cx + 1):
                for ny in (cy - 1, cy, cy + 1):
                    if (nx, ny) in cells and (nx, ny) not in seen:
                        seen.add((nx, ny))
                        stack.append((nx, ny))
        blobs.append(points)
    blobs = [b for b in blobs if len(b) >= 3]
    if not blobs:
        return None

    def middle(b):
        return sum(x for x, _ in b) / len(b), sum(y for _, y in b) / len(b)

    mx, my = min((middle(b) for b in blobs), key=lambda m: math.hypot(m[0] - near[0], m[1] - near[1]))
    # The hull is whatever is not space: the colour of the screen's top-left corner, which the
    # ship never reaches, whatever the faction's hull colours.
    space = rows[0][0], rows[0][1], rows[0][2]
    hx = hy = k = 0
    for y in range(max(0, int(my) - 30), min(h, int(my) + 31)):
        r = rows[y]
        for x in range(max(0, int(mx) - 30), min(w, int(mx) + 31)):
            if (x - mx) ** 2 + (y - my) ** 2 > 900:
                continue
            red, green, blue = r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
            if abs(red - space[0]) + abs(green - space[1]) + abs(blue - space[2]) > 40:
                hx += x
                hy += y
                k += 1
    if k < 5:
        return mx, my, (0.0, 0.0)
    hx, hy = hx / k, hy / k
    length = math.hypot(mx - hx, my - hy) or 1
    return mx, my, ((mx - hx) / length, (my - hy) / length)


previous = None
last_marker = start or centre
held = None  # the key held down: None, "space" or "ctrl"


def hold(key, lines):
    global held
    if held != key:
        if held:
            lines.append("up " + held)
        if key:
            lines.append("down " + key)
        held = key


for n in range(rounds):
    found = marker(grab(), last_marker)
    if found is None:
        print(n, "no marker", flush=True)
        lines = []
        hold(None, lines)
        append(lines + ["wait 10"])
        previous = None
        last_marker = centre
        continue
    mx, my, out = found
    last_marker = (mx, my)
    tx, ty = mx + out[0] * beyond, my + out[1] * beyond
    vx, vy = (tx - previous[0], ty - previous[1]) if previous else (0, 0)
    previous = (tx, ty)
    ex, ey = tx - centre[0], ty - centre[1]
    off, drift = math.hypot(ex, ey), math.hypot(vx, vy)
    lines = []
    if drift > match_speed:
        hold("ctrl", lines)
        mode = "brake"
    elif off < in_range * 0.6 and drift < 2:
        hold(None, lines)
        mode = "coast"
    else:
        ax, ay = ex + 3 * vx, ey + 3 * vy
        lines.append("move %d %d" % (max(5, min(1435, centre[0] + ax * 1.5)), max(5, min(895, centre[1] + ay * 1.5))))
        hold("space", lines)
        mode = "thrust"
    print(n, "marker %.0f,%.0f aim %.0f,%.0f off by %.0f (range %.0f) drift %.0f %s"
          % (mx, my, tx, ty, off, in_range, drift, mode), flush=True)
    append(lines + ["wait 3"])
lines = []
hold(None, lines)
if lines:
    append(lines)
