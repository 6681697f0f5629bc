#!/usr/bin/env python3
"""Writes a tiny TrueType font of our own (three box glyphs) for the font tests and the
font-file fuzz corpus (run by hand when it should change):
  tools/corpus/make_font_corpus.py tests/font/data/boxes.ttf tests/fuzz/corpus/font_file/boxes
'A' is a box inside its advance; 'B' reaches above the ascender and far past its advance,
so its image is larger than a glyph cache cell; 'C' is a triangle. The fuzz seed carries the
point-size byte the fuzz target reads first."""
import struct
import sys

UNITS, ASCENT, DESCENT, MAX_ADVANCE = 1000, 800, -200, 700


def glyph(points):
    xs, ys = [p[0] for p in points], [p[1] for p in points]
    out = struct.pack('>hhhhh', 1, min(xs), min(ys), max(xs), max(ys))
    out += struct.pack('>HH', len(points) - 1, 0) + bytes([0x01] * len(points))
    px = py = 0
    dx, dy = b'', b''
    for x, y in points:
        dx += struct.pack('>h', x - px)
        dy += struct.pack('>h', y - py)
        px, py = x, y
    out += dx + dy
    return out + (b'\0' if len(out) % 2 else b'')


GLYPHS = [  # (advance, left bearing, outline or None)
    (500, 0, None),
    (700, 100, [(100, 0), (100, 700), (600, 700), (600, 0)]),
    (600, -200, [(-200, -300), (-200, 1100), (1400, 1100), (1400, -300)]),
    (650, 50, [(50, 0), (325, 700), (600, 0)]),
]


def tables():
    glyf, loca = b'', []
    for _, _, outline in GLYPHS:
        loca.append(len(glyf) // 2)
        if outline:
            glyf += glyph(outline)
    loca.append(len(glyf) // 2)
    n = len(GLYPHS)
    head = struct.pack('>IIIIHHqqhhhhHHhhh', 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0x000B, UNITS, 0, 0,
                       -200, -300, 1400, 1100, 0, 8, 2, 0, 0)
    hhea = struct.pack('>IhhhHhhhhhh4hhH', 0x00010000, ASCENT, DESCENT, 0, MAX_ADVANCE, -200, -200, 1400, 1, 0, 0,
                       0, 0, 0, 0, 0, n)
    maxp = struct.pack('>IHHHHHHHHHHHHHH', 0x00010000, n, 4, 1, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0)
    hmtx = b''.join(struct.pack('>Hh', a, l) for a, l, _ in GLYPHS)
    # Format 4: 'A'..'C' to glyphs 1..3, then the closing segment.
    ends, starts, deltas = [0x43, 0xFFFF], [0x41, 0xFFFF], [1 - 0x41, 1]
    seg = len(ends)
    sub = struct.pack('>HHHHHHH', 4, 16 + 8 * seg, 0, seg * 2, 4, 1, 0)
    sub += b''.join(struct.pack('>H', e) for e in ends) + b'\0\0'
    sub += b''.join(struct.pack('>H', s) for s in starts)
    sub += b''.join(struct.pack('>h', d) for d in deltas) + b'\0\0' * seg
    cmap = struct.pack('>HHHHI', 0, 1, 3, 1, 12) + sub
    locab = b''.join(struct.pack('>H', o) for o in loca)
    return {b'cmap': cmap, b'glyf': glyf, b'head': head, b'hhea': hhea, b'hmtx': hmtx, b'loca': locab,
            b'maxp': maxp}


def checksum(data):
    data += b'\0' * (-len(data) % 4)
    return sum(struct.unpack('>%dI' % (len(data) // 4), data)) & 0xFFFFFFFF


def font():
    t = tables()
    tags = sorted(t)
    out = struct.pack('>IHHHH', 0x00010000, len(tags), 64, 2, len(tags) * 16 - 64)
    offset = 12 + 16 * len(tags)
    body = b''
    for tag in tags:
        data = t[tag]
        out += struct.pack('>4sIII', tag, checksum(data), offset + len(body), len(data))
        body += data + b'\0' * (-len(data) % 4)
    return out + body


if __name__ == '__main__':
    data = font()
    open(sys.argv[1], 'wb').write(data)
    open(sys.argv[2], 'wb').write(bytes([20]) + data)
