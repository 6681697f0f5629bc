#!/usr/bin/python3
"""Turns a recorded frame of the game (a folder `bench/scenes record` writes) into the frame list
the LÖVE program beside this file draws: the same quads into the same canvases with the same
blend, colour, alpha and sampling, in the same order.

    convert.py <scene folder> <out folder>

Writes <out>/frame.txt (main.lua reads it; its lines are described there) and <out>/size.txt
(the window's size, read by conf.lua), and copies the texture pages. Prints what it made of the
frame: quads, meshes, lines, points, copies, the draws it could only approximate, and the pixels
the draws and copies cover, also as screens of the back buffer's size.

Each recorded draw's vertices are taken through the world, view and projection matrices and the
viewport to the target's pixels, as the device takes them. A textured quad of one colour whose
texture coordinates span a rectangle becomes a LÖVE draw of an image (or canvas) through a Quad
and a fixed transform, which LÖVE batches as it batches any game's sprites; other triangles
become a mesh, lines a line and points points. Direct3D's blend factors become LÖVE's blend
modes; the alpha channel LÖVE writes may differ where the game blends into a surface with
transparency (LÖVE keeps its own alpha factors), which the pixel comparison's tolerance covers.

A draw recorded within rectangles (the lazy device found the pixels outside them left as they were:
each samples only texels of zero alpha through a blend that keeps the target) counts only its
pixels within them, as our renderer shades only those, but LÖVE draws it whole: leaving them out is
our renderer's own work, as its cut of a draw to the pixels that sample a surface's drawn content
is, and LÖVE draws the frame the game asks for.
"""
import os
import shutil
import struct
import sys

VRS_ZENABLE, VRS_SRCBLEND, VRS_DESTBLEND, VRS_ALPHABLENDENABLE, VRS_COLORWRITEENABLE = 7, 19, 20, 27, 168
VRS_ALPHATESTENABLE = 15
VSS_ADDRESSU, VSS_MAGFILTER = 1, 5
ZERO, ONE, SRCCOLOR, INVSRCCOLOR, SRCALPHA, INVSRCALPHA, DESTALPHA, INVDESTALPHA, DESTCOLOR = range(1, 10)
# The device draws a line or point given at a pixel's corner into the pixel above and to the left
# of it (Direct3D's rule); LÖVE fills the pixel whose centre its line or point covers.
LINE_SHIFT = -0.5
EDGE_NUDGE = 1 / 512
# The id of the canvas standing in for the back buffer as a copy's source.
BACK_STAND_IN = 999999
POINTLIST, LINELIST, LINESTRIP, TRIANGLELIST, TRIANGLESTRIP, TRIANGLEFAN = range(1, 7)

# (source, destination) factors as LÖVE's (mode, alpha mode).
BLENDS = {
    (SRCALPHA, INVSRCALPHA): ("alpha", "alphamultiply"),
    (ONE, INVSRCALPHA): ("alpha", "premultiplied"),
    (SRCALPHA, ONE): ("add", "alphamultiply"),
    (ONE, ONE): ("add", "premultiplied"),
    (ZERO, SRCCOLOR): ("multiply", "premultiplied"),
    (DESTCOLOR, ZERO): ("multiply", "premultiplied"),
    (ONE, ZERO): ("replace", "premultiplied"),
    (SRCALPHA, ZERO): ("replace", "alphamultiply"),
    (ONE, INVSRCCOLOR): ("screen", "premultiplied"),
}


def clipped_area(triangle, box):
    """The area of a triangle inside the box (x0, y0, x1, y1): the pixels it shades."""
    poly = [(p[0], p[1]) for p in triangle]
    x0, y0, x1, y1 = box
    # Each side of the box: which coordinate it bounds, its value, and whether points keep above it.
    for axis, bound, keep_above in ((0, x0, True), (0, x1, False), (1, y0, True), (1, y1, False)):
        inside = (lambda p: p[axis] >= bound) if keep_above else (lambda p: p[axis] <= bound)
        out = []
        for i, a in enumerate(poly):
            b = poly[(i + 1) % len(poly)]
            if inside(a):
                out.append(a)
            if inside(a) != inside(b):
                t = (bound - a[axis]) / (b[axis] - a[axis])
                out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
        poly = out
        if len(poly) < 3:
            return 0.0
    return abs(sum(poly[i][0] * poly[(i + 1) % len(poly)][1] - poly[(i + 1) % len(poly)][0] * poly[i][1]
                   for i in range(len(poly)))) / 2


def multiply(a, b):
    return [sum(a[r * 4 + k] * b[k * 4 + c] for k in range(4)) for r in range(4) for c in range(4)]


IDENTITY = [1.0 if r == c else 0.0 for r in range(4) for c in range(4)]


class State:
    def __init__(self, width, height):
        self.render = {VRS_ALPHABLENDENABLE: 0, VRS_SRCBLEND: ONE, VRS_DESTBLEND: ZERO, VRS_COLORWRITEENABLE: 15}
        self.sampler = {}
        self.transforms = {256: IDENTITY, 2: IDENTITY, 3: IDENTITY}
        self.viewport = (0, 0, width, height)
        self.bound = 0
        self.modulate = True
        self.shader = 0
        self.target = 0


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    scene, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(scene, "vertices.bin"), "rb") as f:
        vertices = f.read()
    lines = open(os.path.join(scene, "frame.txt")).read().splitlines()
    width, height = map(int, lines[0].split()[1:3])
    textures = {}  # id -> (width, height, render target, file)
    sizes = {0: (width, height)}
    state = State(width, height)
    made = []
    counts = dict(draws=0, within=0, triangles=0, pixels=0, states=0, quads=0, meshes=0, lines=0, points=0, copies=0, clears=0, targets=0, shader_draws=0,
                  unknown_blends=0, alpha_tests=0)
    emitted = {}  # what was last written of each kind of LÖVE state, so none is repeated

    def emit_state(kind, text):
        if emitted.get(kind) != text:
            emitted[kind] = text
            made.append(text)

    def blend():
        if not state.render.get(VRS_ALPHABLENDENABLE):
            return ("replace", "premultiplied")
        key = (state.render.get(VRS_SRCBLEND, ONE), state.render.get(VRS_DESTBLEND, ZERO))
        if key not in BLENDS:
            counts["unknown_blends"] += 1
            return ("alpha", "alphamultiply")
        return BLENDS[key]

    def draw_state():
        mode, alpha = blend()
        emit_state("blend", "blend %s %s" % (mode, alpha))
        mask = state.render.get(VRS_COLORWRITEENABLE, 15)
        emit_state("mask", "mask %d %d %d %d" % (mask & 1, (mask >> 1) & 1, (mask >> 2) & 1, (mask >> 3) & 1))
        linear = state.sampler.get((0, VSS_MAGFILTER), 1) == 2
        clamp = state.sampler.get((0, VSS_ADDRESSU), 1) == 3
        emit_state("sampler", "sampler %d %d" % (linear, clamp))
        if state.render.get(VRS_ALPHATESTENABLE):
            counts["alpha_tests"] += 1
        if state.shader:
            counts["shader_draws"] += 1

    def to_pixels(x, y, z, pretransformed):
        vx, vy, vw, vh = state.viewport
        if pretransformed:
            return x + 0.5, y + 0.5
        m = state.wvp
        cx = x * m[0] + y * m[4] + z * m[8] + m[12]
        cy = x * m[1] + y * m[5] + z * m[9] + m[13]
        cw = x * m[3] + y * m[7] + z * m[11] + m[15]
        if cw == 0:
            cw = 1
        return vx + (cx / cw + 1) * 0.5 * vw, vy + (1 - cy / cw) * 0.5 * vh

    def read_vertices(offset, count, stride, elements):
        pos = colour = uv = None
        pretransformed = False
        for usage, kind, index, at in elements:
            if usage in (0, 1) and pos is None:
                pos, pretransformed = at, usage == 1
            elif usage == 3 and colour is None:
                colour = at
            elif usage == 4 and index == 0 and uv is None:
                uv = at
        result = []
        for i in range(count):
            base = offset + i * stride
            x, y, z = struct.unpack_from("<3f", vertices, base + pos)
            px, py = to_pixels(x, y, z, pretransformed)
            if colour is not None:
                b, g, r, a = vertices[base + colour:base + colour + 4]
            else:
                r = g = b = a = 255
            if not state.modulate and state.bound:
                r = g = b = a = 255
            u, v = struct.unpack_from("<2f", vertices, base + uv) if uv is not None else (0.0, 0.0)
            result.append((px, py, u, v, r, g, b, a))
        return result

    def as_quad(six):
        """The quad two triangles of a list make, as LÖVE's draw of a texture rectangle."""
        corners = {}
        for p in six:
            corners.setdefault((p[2], p[3]), p)
        if len(corners) != 4 or len({p[4:] for p in six}) != 1:
            return None
        us = sorted({k[0] for k in corners})
        vs = sorted({k[1] for k in corners})
        if len(us) != 2 or len(vs) != 2:
            return None
        p00, p10, p01 = corners.get((us[0], vs[0])), corners.get((us[1], vs[0])), corners.get((us[0], vs[1]))
        p11 = corners.get((us[1], vs[1]))
        if None in (p00, p10, p01, p11):
            return None
        # A parallelogram: the fourth corner where the other three put it.
        if abs(p10[0] + p01[0] - p00[0] - p11[0]) > 0.01 or abs(p10[1] + p01[1] - p00[1] - p11[1]) > 0.01:
            return None
        tw, th = sizes.get(state.bound, (1, 1))
        qx, qy, qw, qh = us[0] * tw, vs[0] * th, (us[1] - us[0]) * tw, (vs[1] - vs[0]) * th
        if qw <= 0 or qh <= 0:
            return None
        a, c = (p10[0] - p00[0]) / qw, (p10[1] - p00[1]) / qw
        b, d = (p01[0] - p00[0]) / qh, (p01[1] - p00[1]) / qh
        r, g, bl, al = p00[4:]
        return "quad %d %.6f %.6f %.6f %.6f %.7g %.7g %.7g %.7g %.7g %.7g %d %d %d %d" % (
            state.bound, qx, qy, qw, qh, a, b, c, d, p00[0], p00[1], r, g, bl, al)

    def triangles(points, primitive):
        if primitive == TRIANGLELIST:
            return [points[i:i + 3] for i in range(0, len(points) - 2, 3)]
        if primitive == TRIANGLESTRIP:
            return [points[i:i + 3] for i in range(len(points) - 2)]
        return [[points[0], points[i], points[i + 1]] for i in range(1, len(points) - 1)]

    def draw(fields):
        primitive, count, offset, nbytes, stride, n = map(int, fields[:6])
        elements = [tuple(map(int, e.split(","))) for e in fields[6:6 + n]]
        rest = fields[6 + n:]
        within = None
        if rest and rest[0] == "within":
            k = int(rest[1])
            within = [tuple(map(int, rest[2 + 4 * i:6 + 4 * i])) for i in range(k)]
        state.wvp = multiply(multiply(state.transforms.get(256, IDENTITY), state.transforms.get(2, IDENTITY)),
                             state.transforms.get(3, IDENTITY))
        points = read_vertices(offset, nbytes // stride, stride, elements)
        draw_state()
        if primitive == POINTLIST:
            counts["points"] += 1
            made.append("points %d %s" % (len(points), " ".join("%.3f %.3f %d %d %d %d" % (p[0] + LINE_SHIFT, p[1] + LINE_SHIFT, *p[4:]) for p in points)))
            return
        if primitive in (LINELIST, LINESTRIP):
            counts["lines"] += 1
            pairs = [points[i:i + 2] for i in range(0, len(points) - 1, 2)] if primitive == LINELIST else [points]
            for strip in pairs:
                made.append("line %d %d %d %d %s" % (*strip[0][4:], " ".join("%.3f %.3f" % (p[0] + LINE_SHIFT, p[1] + LINE_SHIFT) for p in strip)))
            return
        tris = triangles(points, primitive)
        counts["draws"] += 1
        counts["triangles"] += len(tris)
        tw, th = sizes.get(state.target, (width, height))
        vx, vy, vw, vh = state.viewport
        box = (max(0, vx), max(0, vy), min(tw, vx + vw), min(th, vy + vh))
        if within is None:
            counts["pixels"] += int(sum(clipped_area(t, box) for t in tris))
        else:
            counts["within"] += 1
            # The rectangles are disjoint: their pixels add up.
            area = 0.0
            for r in within:
                cut = (max(box[0], r[0]), max(box[1], r[1]), min(box[2], r[2]), min(box[3], r[3]))
                if cut[2] > cut[0] and cut[3] > cut[1]:
                    area += sum(clipped_area(t, cut) for t in tris)
            counts["pixels"] += int(area)
        mesh = []
        i = 0
        textured = state.bound != 0
        while i < len(tris):
            quad = as_quad(tris[i] + tris[i + 1]) if textured and i + 1 < len(tris) else None
            if quad:
                if mesh:
                    flush_mesh(mesh)
                    mesh = []
                made.append(quad)
                counts["quads"] += 1
                i += 2
            else:
                mesh.extend(tris[i])
                i += 1
        if mesh:
            flush_mesh(mesh)

    def flush_mesh(points):
        counts["meshes"] += 1
        # An edge through pixel centres: the device leaves the centres on a bottom edge out where
        # LÖVE, drawing its targets the other way up, takes them in; a nudge up keeps them out.
        made.append("mesh %d %d %s" % (state.bound, len(points), " ".join(
            "%.3f %.4f %.7g %.7g %d %d %d %d" % ((p[0], p[1] - EDGE_NUDGE) + p[2:]) for p in points)))

    for line in lines[1:]:
        f = line.split()
        op = f[0]
        if op == "texture":
            tid, w, h, _format, rt = map(int, f[1:6])
            if tid not in textures:
                textures[tid] = [w, h, rt, "-"]
                sizes[tid] = (w, h)
        elif op == "pixels":
            tid = int(f[1])
            if textures[tid][3] == "-":
                name = "t%d.png" % tid
                shutil.copyfile(os.path.join(scene, f[2]), os.path.join(out, name))
                textures[tid][3] = name
            else:
                name = "t%d_%d.png" % (tid, len(made))
                shutil.copyfile(os.path.join(scene, f[2]), os.path.join(out, name))
                made.append("update %d %s" % (tid, name))
        elif op == "state":
            state.render[int(f[1])] = int(f[2])
            counts["states"] += 1
        elif op == "sampler":
            state.sampler[(int(f[1]), int(f[2]))] = int(f[3])
        elif op == "modulate":
            state.modulate = f[1] == "1"
        elif op == "transform":
            state.transforms[int(f[1])] = [float(v) for v in f[2:18]]
        elif op == "bind":
            if int(f[1]) == 0:
                state.bound = int(f[2])
        elif op == "use":
            state.shader = int(f[1])
        elif op == "target":
            if int(f[1]) == 0:
                state.target = int(f[2])
                state.viewport = (0, 0) + sizes.get(state.target, (width, height))
                emitted.pop("scissor", None)
                made.append("target %d" % state.target)
                counts["targets"] += 1
        elif op == "viewport":
            x, y, w, h = map(int, f[1:5])
            state.viewport = (x, y, w, h)
            tw, th = sizes.get(state.target, (width, height))
            emit_state("scissor", "scissor -" if (x, y, w, h) == (0, 0, tw, th) else "scissor %d %d %d %d" % (x, y, w, h))
        elif op == "clear":
            flags, colour = int(f[1]), int(f[2])
            if flags & 1:
                counts["clears"] += 1
                mask = state.render.get(VRS_COLORWRITEENABLE, 15)
                made.append("clear %d %d %d %d" % ((colour >> 16) & 255, (colour >> 8) & 255, colour & 255, colour >> 24))
        elif op == "copy":
            src, sx0, sy0, sx1, sy1, dst, dx0, dy0, dx1, dy1, linear = f[1:12]
            sw, sh = sizes.get(int(src), (width, height))
            if src == "0":
                # LÖVE draws the frame into the window, which it cannot sample: a copy out of the
                # back buffer (an area kept aside before what is drawn over it) is made from a
                # canvas of the back buffer's size, the same pixels shaded. The frame itself does
                # not draw from the area kept aside; were one to, the comparison of LÖVE's picture
                # with the game's would show it.
                src = str(BACK_STAND_IN)
                textures.setdefault(BACK_STAND_IN, [width, height, 1, "-"])
                sizes[BACK_STAND_IN] = (width, height)
            dw, dh = sizes.get(int(dst), (width, height))
            s = (0, 0, sw, sh) if sx0 == "-" else tuple(map(int, (sx0, sy0, sx1, sy1)))
            d = (0, 0, dw, dh) if dx0 == "-" else tuple(map(int, (dx0, dy0, dx1, dy1)))
            made.append("copy %s %d %d %d %d %s %d %d %d %d %s" % (src, s[0], s[1], s[2] - s[0], s[3] - s[1], dst,
                                                                  d[0], d[1], d[2] - d[0], d[3] - d[1], linear))
            counts["copies"] += 1
            counts["pixels"] += (d[2] - d[0]) * (d[3] - d[1])
            # The copy leaves LÖVE's blend and target as it found them, not as emitted before.
            emitted.clear()
        elif op == "draw":
            draw(f[1:])
        elif op == "present":
            made.append("present")
    with open(os.path.join(out, "frame.txt"), "w") as o:
        o.write("size %d %d\n" % (width, height))
        for tid, (w, h, rt, name) in sorted(textures.items()):
            o.write("texture %d %d %d %d %s\n" % (tid, w, h, rt, name))
        o.write("\n".join(made) + "\n")
    with open(os.path.join(out, "size.txt"), "w") as o:
        o.write("%d %d\n" % (width, height))
    # The frame's cost as a count the machine's load does not move: the screens of pixels its draws
    # and copies shade.
    print(" ".join("%s=%d" % kv for kv in counts.items()) + " screens=%.2f" % (counts["pixels"] / (width * height)))


if __name__ == "__main__":
    main()
