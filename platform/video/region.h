// Sets of pixels as rectangles, for every device and rule that works out which pixels a draw may
// change: one rectangle's algebra (what two share, their box, its area), and sets of them (union,
// difference, intersection, bounds, and a disjoint cut with a cap on its pieces).
//
// A set's pieces are what a draw handed on within it is set up again for, and a caller may count
// them against a bound of its own, so every function here says the pieces it gives, in order; the
// two ways of capping their number (a coarser grid, or merging neighbours) are kept apart because
// each caller's pieces are what its decisions were measured on.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// A rectangle of pixels, or of any grid's cells: x0, y0, x1, y1, the far edges outside it.
using PixelRect = std::array<int, 4>;

// What two rectangles have in common; empty (see Rect_IsEmpty) when they do not meet.
inline PixelRect Rect_Common(const PixelRect& a, const PixelRect& b) {
  return {a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1], a[2] < b[2] ? a[2] : b[2], a[3] < b[3] ? a[3] : b[3]};
}
inline bool Rect_IsEmpty(const PixelRect& r) { return r[2] <= r[0] || r[3] <= r[1]; }
// The pixels of a rectangle, none for an empty one.
inline int64_t Rect_Area(const PixelRect& r) { return Rect_IsEmpty(r) ? 0 : int64_t(r[2] - r[0]) * (r[3] - r[1]); }
// The box of two rectangles.
inline PixelRect Rect_Bound(const PixelRect& a, const PixelRect& b) {
  return {a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1], a[2] > b[2] ? a[2] : b[2], a[3] > b[3] ? a[3] : b[3]};
}

// The box of rectangles, at least one (empty ones count with their corners).
inline PixelRect Region_Bounds(std::span<const PixelRect> rects) {
  PixelRect box = rects[0];
  for (const PixelRect& r : rects) box = Rect_Bound(box, r);
  return box;
}

// Rows of rectangles (rectangles in order down, each row's across in order and apart) with every
// row just under another of the same spans joined to it: the rectangles of the joined rows, in the
// same order, into `out` (cleared; what it holds is reused, so a caller keeping it allocates nothing).
void Region_JoinRows(std::span<const PixelRect> rows, std::vector<PixelRect>* out);

// The union of `rects` exactly, as disjoint rectangles: bands between the rectangles' edges down,
// each the spans across of the rectangles over it, joined where they touch, a band with the same
// spans as the one just above it joined to it (Region_JoinRows). Empty rectangles add nothing.
std::vector<PixelRect> Region_Union(std::vector<PixelRect> rects);

// What of `rects` (disjoint or not) lies outside `hole`: each rectangle as it is where they do not
// meet, else its parts above, below, then left and right of what they share, into `out` (cleared).
void Region_Minus(std::span<const PixelRect> rects, const PixelRect& hole, std::vector<PixelRect>* out);
// `rects` less every rectangle of `holes` in turn.
std::vector<PixelRect> Region_Difference(std::vector<PixelRect> rects, std::span<const PixelRect> holes);

// What two sets have in common: every non-empty common part of a rectangle of `a` with one of `b`,
// in the order of `a` then `b` (disjoint when each set is).
std::vector<PixelRect> Region_Intersection(std::span<const PixelRect> a, std::span<const PixelRect> b);

// The rectangles cut so that none overlaps another, covering what they covered: each less what
// those before it cover (Region_Minus), in their order.
std::vector<PixelRect> Region_Disjoint(std::span<const PixelRect> rects);

// A disjoint cut of at most `most` pieces covering every pixel of `rects` and only pixels of
// `area`, coarser on a grid: their union (Region_Union), and past `most` the same of them with
// every edge rounded out to a grid 8, 16, ... pixels apart, within `area`, until few enough; their
// box when a grid as coarse as the area itself leaves too many.
std::vector<PixelRect> Region_UnionAtMost(const std::vector<PixelRect>& rects, const PixelRect& area, size_t most);

// A disjoint cut of at most `most` pieces covering every pixel of `rects`, coarser by merging:
// two merged where their box adds at most `waste` pixels to what they cover (in order from the top,
// each grown by whatever it meets so until it meets nothing more), then cut disjoint
// (Region_Disjoint); past `most`, merged again at sixteen times the waste, and their box when even
// that leaves too many. Empty rectangles add nothing; none gives none.
std::vector<PixelRect> Region_MergedAtMost(std::vector<PixelRect> rects, size_t most, int64_t waste);

// The rectangles in order, each two after each other replaced by their box (the last alone when
// they are odd): half as many pieces, each covering what the two did.
std::vector<PixelRect> Region_PairedBoxes(std::span<const PixelRect> rects);
