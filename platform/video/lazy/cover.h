// The geometry the lazy device's rules share: points on a target, where a draw's vertices land
// through the transforms, and whether a draw's triangles cover a rectangle whole (what tells that
// a draw hides everything under it). Rectangles of pixels and sets of them are region.h's.
#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>
#include "platform/video/quad_facts.h"
#include "platform/video/region.h"
#include "platform/video/video_device.h"

struct CoverPoint {
  float x, y;
};
// The box of the points: x0, y0, x1, y1.
std::array<double, 4> Cover_PointsBox(std::span<const CoverPoint> points);

// The triangles a draw of `count` vertices of `primitiveType` makes (none for lines and points),
// and the vertices of its triangle k.
int Cover_Triangles(int primitiveType, int count);
inline std::array<int, 3> Cover_Triangle(int primitiveType, int k) {
  if (primitiveType == VPT_TRIANGLELIST) return {3 * k, 3 * k + 1, 3 * k + 2};
  if (primitiveType == VPT_TRIANGLEFAN) return {0, k + 1, k + 2};
  return {k, k + 1, k + 2};
}
// A triangle's box on the target, x0, y0, x1, y1, in float, its points' own precision; a point that
// is not a number is passed by, and a box no point reaches runs from +infinity to -infinity.
using CoverBox = std::array<float, 4>;
// Each triangle's box, in the order of Cover_Triangle, into `boxes`.
void Cover_TriangleBoxes(const std::vector<CoverPoint>& points, int primitiveType, std::vector<CoverBox>* boxes);
namespace cover_detail {
// The box widened once to double: a float's least is the least of the same values widened, and a
// point that is not a number is passed by either way. What no point reaches stays as it always
// read: past any box a target has. A point's own place is kept however far out it lies: corners at
// one spot far off make a box as narrow as they are.
inline std::array<double, 4> Widened(float x0, float y0, float x1, float y1) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const auto low = [](float v) { return v == kInf ? 1e30 : double(v); };
  const auto high = [](float v) { return v == -kInf ? -1e30 : double(v); };
  return {low(x0), low(y0), high(x1), high(y1)};
}
}  // namespace cover_detail
// The union of the boxes, widened as Cover_PointsBox widens: the box of every point they were
// taken of (in the header: a sprite's two triangles ask it of every quad of a list).
inline std::array<double, 4> Cover_BoxesBox(std::span<const CoverBox> boxes) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
  for (const CoverBox& b : boxes)
    x0 = std::min(x0, b[0]), y0 = std::min(y0, b[1]), x1 = std::max(x1, b[2]), y1 = std::max(y1, b[3]);
  return cover_detail::Widened(x0, y0, x1, y1);
}
// Where the vertices land through the product of the transforms `m` and the viewport, in pixels,
// and their clip w; false when one lies behind the eye or past the depth range. Their positions are
// the declared quads' when given (quad_facts.h), else read at `position`. After false, what
// `points` and `ws` hold is not to be read.
bool Cover_Project(const float m[16], const int viewport[4], const uint8_t* vertices, int count,
                   const VideoVertexLayout& layout, const VideoVertexElement& position, std::vector<CoverPoint>* points,
                   std::vector<double>* ws, const DrawQuads* quads = nullptr);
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
// nothing: its edges may leave a pixel by the target's edge undrawn. Only the triangles from the
// `first` on are looked at, at most `most` of them (the last of them may still pair with the next).
// `boxes`: each triangle's box (Cover_TriangleBoxes of the same points).
std::vector<std::array<int, 3>> Cover_Find(const std::vector<CoverPoint>& points, std::span<const CoverBox> boxes,
                                           int primitiveType, float x0, float y0, float x1, float y1, int first = 0,
                                           int most = INT32_MAX);
