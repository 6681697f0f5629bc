// The geometry the lazy device's rules share: points on a target, rectangles of its pixels, where
// a draw's vertices land through the transforms, and whether a draw's triangles cover a rectangle
// whole (what tells that a draw hides everything under it).
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>
#include "platform/video/video_device.h"

struct CoverPoint {
  float x, y;
};
// A rectangle of pixels: x0, y0, x1, y1.
using CoverRect = std::array<int, 4>;
// What two rectangles have in common; empty (see Cover_IsEmpty) when they do not meet.
inline CoverRect Cover_Common(const CoverRect& a, const CoverRect& b) {
  return {a[0] > b[0] ? a[0] : b[0], a[1] > b[1] ? a[1] : b[1], a[2] < b[2] ? a[2] : b[2], a[3] < b[3] ? a[3] : b[3]};
}
inline bool Cover_IsEmpty(const CoverRect& r) { return r[2] <= r[0] || r[3] <= r[1]; }
// The pixels of a rectangle, none for an empty one.
inline int64_t Cover_Area(const CoverRect& r) { return Cover_IsEmpty(r) ? 0 : int64_t(r[2] - r[0]) * (r[3] - r[1]); }
// The box of two rectangles.
inline CoverRect Cover_Bound(const CoverRect& a, const CoverRect& b) {
  return {a[0] < b[0] ? a[0] : b[0], a[1] < b[1] ? a[1] : b[1], a[2] > b[2] ? a[2] : b[2], a[3] > b[3] ? a[3] : b[3]};
}
// The box of rectangles, at least one.
inline CoverRect Cover_BoundOf(std::span<const CoverRect> rects) {
  CoverRect box = rects[0];
  for (const CoverRect& r : rects) box = Cover_Bound(box, r);
  return box;
}
// The box of the points: x0, y0, x1, y1.
std::array<double, 4> Cover_PointsBox(std::span<const CoverPoint> points);
// Where the vertices land through the product of the transforms `m` and the viewport, in pixels,
// and their clip w; false when one lies behind the eye or past the depth range.
bool Cover_Project(const float m[16], const int viewport[4], const uint8_t* vertices, int count,
                   const VideoVertexLayout& layout, const VideoVertexElement& position, std::vector<CoverPoint>* points,
                   std::vector<double>* ws);
// How far from the target's origin a corner may lie, in pixels, for where the renderer puts a
// triangle's edges to be known within a two-thousandth of a pixel (a float's rounding there).
// Farther out, a corner millions of pixels away lands a pixel or more off, here and in the
// renderer's clipping alike.
constexpr float kCoverFarthestCorner = 8192;
inline bool Cover_Near(const CoverPoint& p) {
  return p.x >= -kCoverFarthestCorner && p.x <= kCoverFarthestCorner && p.y >= -kCoverFarthestCorner &&
         p.y <= kCoverFarthestCorner;
}
// The triangles of a list that hold the rectangle [x0, x1] x [y0, y1] whole, as indices of their
// vertices: one triangle that does, or two after each other that share an edge and make a convex
// quad that does; empty when none does. A triangle with a corner past kCoverFarthestCorner holds
// nothing: its edges may leave a pixel by the target's edge undrawn.
std::vector<std::array<int, 3>> Cover_Find(const std::vector<CoverPoint>& points, int primitiveType, float x0,
                                           float y0, float x1, float y1);
