#!/usr/bin/env python3
"""Docks the pod with the airlock in view, in a session that steer.py is playing.

    tools/screengrab/dock.py <session folder> <rounds> [<pixels beyond the marker>]

Each round grabs the screen, finds the airlock's green entrance marker (the pod is always at the
centre of the screen, the camera following it), and appends to the session's script.txt a few
steps of thrust with the cursor on a point just outside the marker, led by how far the marker moved
since the last round; steer.py plays them in lock step. Start it with the pod near the ship and
matched to its speed (brake), the airlock on screen and the pod on its outer side. Once docked the
marker goes and the rounds only wait. It finds input_script and screen_grab in build/bin of the
checkout it sits in, as steer.py does.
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
beyond = float(sys.argv[3]) if len(sys.argv) > 3 else 18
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


def marker(image):
    """The marker's centre and its outward direction (away from the hull next to it), or None."""
    w, h, bpp, rows = image
    sx = sy = n = 0
    for y in range(h):
        r = rows[y]
        for x in range(w):
            red, green, blue = r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
            if 150 <= red <= 195 and 170 <= green <= 215 and blue < 60:
                sx += x
                sy += y
                n += 1
    if n < 3:
        return None
    mx, my = sx / n, sy / n
    hx = hy = k = 0
    for y in range(max(0, int(my) - 30), min(h, int(my) + 31)):
        r = rows[y]
        for x in range(max(0, int(mx) - 30), min(w, int(mx) + 31)):
            if (x - mx) ** 2 + (y - my) ** 2 > 900:
                continue
            red, green, blue = r[x * bpp], r[x * bpp + 1], r[x * bpp + 2]
            if abs(red - 0x26) < 6 and abs(green - 0x33) < 6 and abs(blue - 0x3d) < 6:  # hull floor
                hx += x
                hy += y
                k += 1
    if k < 5:
        return mx, my, (0.0, 0.0)
    hx, hy = hx / k, hy / k
    length = math.hypot(mx - hx, my - hy) or 1
    return mx, my, ((mx - hx) / length, (my - hy) / length)


previous = None
thrusting = False
for n in range(rounds):
    found = marker(grab())
    if found is None:
        print(n, "no marker", flush=True)
        if thrusting:
            append(["up space"])
            thrusting = False
        append(["wait 10"])
        continue
    mx, my, out = found
    tx, ty = mx + out[0] * beyond, my + out[1] * beyond
    vx, vy = (tx - previous[0], ty - previous[1]) if previous else (0, 0)
    previous = (tx, ty)
    ex, ey = tx - centre[0], ty - centre[1]
    ax, ay = ex + 3 * vx, ey + 3 * vy
    print(n, "marker %.0f,%.0f target %.0f,%.0f off by %.0f" % (mx, my, tx, ty, math.hypot(ex, ey)), flush=True)
    if math.hypot(ax, ay) < 6:
        if thrusting:
            append(["up space"])
            thrusting = False
        append(["wait 4"])
        continue
    cx = max(5, min(1435, centre[0] + ax * 1.5))
    cy = max(5, min(895, centre[1] + ay * 1.5))
    lines = ["move %d %d" % (cx, cy)]
    if not thrusting:
        lines.append("down space")
        thrusting = True
    lines.append("wait 3")
    append(lines)
if thrusting:
    append(["up space"])
