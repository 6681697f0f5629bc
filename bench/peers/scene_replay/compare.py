#!/usr/bin/python3
"""Compares two pictures of one frame: prints how many pixels differ by more than a tolerance in
any channel, and the largest difference, and exits 1 when more than a share of them do.

    compare.py A.png B.png [--tolerance 24] [--share 0.01] [--diff out.png]
"""
import argparse
import sys

from PIL import Image, ImageChops


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("a")
    ap.add_argument("b")
    ap.add_argument("--tolerance", type=int, default=24)
    ap.add_argument("--share", type=float, default=0.01)
    ap.add_argument("--diff")
    args = ap.parse_args()
    a = Image.open(args.a).convert("RGB")
    b = Image.open(args.b).convert("RGB")
    if a.size != b.size:
        print("sizes differ: %s %s" % (a.size, b.size))
        return 1
    diff = ImageChops.difference(a, b)
    channels = diff.split()
    worst = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    histogram = worst.histogram()
    over = sum(histogram[args.tolerance + 1:])
    total = a.size[0] * a.size[1]
    largest = max(i for i, n in enumerate(histogram) if n) if total else 0
    if args.diff:
        worst.point(lambda v: 255 if v > args.tolerance else 0).save(args.diff)
    share = over / total if total else 0
    print("pixels=%d over_tolerance=%d share=%.5f largest=%d tolerance=%d" % (total, over, share, largest, args.tolerance))
    return 0 if share <= args.share else 1


if __name__ == "__main__":
    sys.exit(main())
