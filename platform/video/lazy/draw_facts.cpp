/*
 * Turns a draw's vertices into screen points, boxes and texture ranges, each worked out when first
 * asked for and then kept. Project needs Transform's product and fills the shared space with
 * points and clip w; Land either goes through it or copies positions already in pixels into the
 * same points. The boxes are taken from those points, so they must be asked for after one of the
 * two has landed them. The methods are const but write mutable members, so a transform or vertex
 * pointer changed after the first asking goes unnoticed.
 */
#include "platform/video/lazy/draw_facts.h"

#include <algorithm>
#include <cmath>
#include <cstring>

uint32_t DrawFacts::ColourWord(int i, const VideoVertexElement& e) const {
  // The colour element is told by its address, not its contents: any other element, even an equal
  // copy, is read from the vertex bytes. Six vertices make a quad, so vertex 8 is vertex 2 of the
  // second.
  if (quads && &e == colour) return quads->Of(i).Colour(i % 6);
  uint32_t word;
  std::memcpy(&word, Vertex(i) + e.offset, sizeof word);
  return word;
}

std::array<float, 2> DrawFacts::Texcoord(int i) const {
  if (quads) return quads->Of(i).Texcoord(i % 6);
  std::array<float, 2> t;
  std::memcpy(t.data(), Vertex(i) + uv->offset, sizeof t);
  return t;
}

bool DrawFacts::DeclaresTexels(const std::vector<std::array<int, 3>>& triangles, QuadFacts::Texels texels,
                               const int box[4]) const {
  if (!quads || !textureFacts || triangles.empty()) return false;
  for (const auto& t : triangles)
    for (int i : t)
      if (!QuadFacts_Declares(quads->Of(i), texels, textureFacts->width, textureFacts->height, box[0], box[1], box[2],
                              box[3]))
        return false;
  return true;
}

bool DrawFacts::Transform(std::array<float, 16>* out) const {
  // Three states: -1 not asked, 0 a transform is missing, 1 worked out. A missing one is
  // remembered too, and `out` is then left as it was.
  if (transformed_ < 0) {
    transformed_ = transforms[0] && transforms[1] && transforms[2];
    if (transformed_) {
      float wv[16];
      Video_MultiplyMatrices(wv, transforms[0]->data(), transforms[1]->data());
      Video_MultiplyMatrices(transform_.data(), wv, transforms[2]->data());
    }
  }
  if (transformed_ && out) *out = transform_;
  return transformed_ == 1;
}

bool DrawFacts::Project() const {
  // The order matters: Placed guards the dereference of `position`, and Transform fills transform_
  // before it is read. A failure is kept as 0, so a draw that cannot be followed is tried once.
  if (projected_ < 0)
    projected_ = Placed() && Transform() &&
                 Cover_Project(transform_.data(), viewport.data(), vertices, count, *layout, *position, &space_.points,
                               &space_.ws, quads);
  return projected_ == 1;
}

DrawFacts::Landing DrawFacts::Land() const {
  const VideoVertexElement* first = nullptr;
  for (int i = 0; i < layout->count && !first; ++i)
    if (layout->elements[i].usage == VVU_POSITION || layout->elements[i].usage == VVU_POSITIONT) first = &layout->elements[i];
  // Only the first position element counts; a later one is not tried when its type does not fit.
  if (!first || first->type < VVT_FLOAT2 || first->type > VVT_FLOAT4) return Landing::kNoPosition;
  if (first->usage == VVU_POSITIONT) {
    if (landedAsGiven_ < 0) {
      space_.points.resize(static_cast<size_t>(std::max(count, 0)));
      for (int i = 0; i < count; ++i) std::memcpy(&space_.points[static_cast<size_t>(i)], Vertex(i) + first->offset, 2 * sizeof(float));
      landedAsGiven_ = 1;
    }
    return Landing::kLanded;
  }
  if (!Placed() || !Transform()) return Landing::kNoPosition;
  return Project() ? Landing::kLanded : Landing::kNotFollowed;
}

std::span<const CoverBox> DrawFacts::TriangleBoxes() const {
  // The flag, not the vector's size, tells that the boxes are made, since a draw with no triangles
  // has none.
  if (!triangleBoxed_) Cover_TriangleBoxes(space_.points, primitiveType, &space_.boxes), triangleBoxed_ = true;
  return space_.boxes;
}

const std::array<double, 4>& DrawFacts::PointsBox() const {
  // A list's triangles, once boxed, hold every point once and in their order: the box of their
  // boxes is that of the points to the bit, from a third of the values.
  if (boxed_) return box_;
  // The size test catches a list with vertices left over: 7 points make 2 boxes, which cover 6, so
  // the seventh would be missed and the points are read instead.
  const bool ofBoxes = triangleBoxed_ && primitiveType == VPT_TRIANGLELIST &&
                       space_.boxes.size() * 3 == space_.points.size();
  box_ = ofBoxes ? Cover_BoxesBox(space_.boxes) : Cover_PointsBox(space_.points);
  boxed_ = true;
  return box_;
}

void DrawFacts::TakeProjection(const DrawFacts& from) const {
  space_.points.swap(from.space_.points), space_.ws.swap(from.space_.ws), space_.boxes.swap(from.space_.boxes);
  // The flags move with the vectors they describe; leaving either side's behind would pass off
  // emptied or foreign points as worked out.
  projected_ = from.projected_, transformed_ = from.transformed_, transform_ = from.transform_;
  landedAsGiven_ = from.landedAsGiven_, from.landedAsGiven_ = -1;
  box_ = from.box_, boxed_ = from.boxed_, triangleBoxed_ = from.triangleBoxed_;
  from.space_.points.clear(), from.space_.ws.clear(), from.space_.boxes.clear();
  from.projected_ = -1, from.transformed_ = -1, from.boxed_ = false, from.triangleBoxed_ = false;
}

DrawFacts DrawFacts::Part(int first, int n) const {
  // Copied without this draw's own points, which may be many.
  Space space;
  // The copy below sees an empty space, and the points come back before they are sliced.
  std::swap(space, space_);
  DrawFacts part = *this;
  std::swap(space, space_);
  part.count = n, part.vertices = Vertex(first);
  part.quads = nullptr;  // its vertices are read as they are
  part.boxed_ = false, part.triangleBoxed_ = false, part.landedAsGiven_ = -1;
  if (projected_ == 1) {
    part.space_.points.assign(space_.points.begin() + first, space_.points.begin() + first + n);
    part.space_.ws.assign(space_.ws.begin() + first, space_.ws.begin() + first + n);
    // A list's whole triangles keep their boxes.
    if (triangleBoxed_ && primitiveType == VPT_TRIANGLELIST && first % 3 == 0 && n % 3 == 0) {
      const auto from = space_.boxes.begin() + first / 3;
      part.space_.boxes.assign(from, from + n / 3);
      part.triangleBoxed_ = true;
    }
  } else {
    // A failure of the whole says nothing of the part: the vertex behind the eye may lie outside
    // it, so the part asks afresh.
    part.projected_ = -1;
  }
  return part;
}

bool DrawFacts_SampledTexels(const DrawFacts& facts, const std::vector<std::array<int, 3>>& holding, int width,
                             int height, int box[4], const double* rect) {
  const std::vector<CoverPoint>& points = facts.Points();
  const std::vector<double>& ws = facts.Ws();
  const double vx = rect ? rect[0] : facts.viewport[0], vy = rect ? rect[1] : facts.viewport[1];
  const double vw = rect ? rect[2] - rect[0] : facts.viewport[2], vh = rect ? rect[3] - rect[1] : facts.viewport[3];
  // The coordinates the target's pixels sample: under a flat projection each triangle's are an
  // affine function of the pixel position, so those at the viewport's corners bound them; else the
  // triangles' own vertices do.
  float u0 = 1e30f, v0 = 1e30f, u1 = -1e30f, v1 = -1e30f;
  auto take = [&](double u, double v) {
    u0 = std::min(u0, float(u)), u1 = std::max(u1, float(u)), v0 = std::min(v0, float(v)), v1 = std::max(v1, float(v));
  };
  for (const auto& t : holding) {
    std::array<float, 2> tc[3];
    for (int k = 0; k < 3; ++k) tc[k] = facts.Texcoord(t[k]);
    const CoverPoint &a = points[t[0]], &b = points[t[1]], &c = points[t[2]];
    const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
    const bool flat = ws[t[0]] == ws[t[1]] && ws[t[1]] == ws[t[2]];
    // With differing w the coordinates are not affine in the pixels, and with hardly any area the
    // division below breaks down. The vertices' own coordinates still bound what lies inside.
    if (!flat || std::abs(area) < 1e-6) {
      for (auto& q : tc) take(q[0], q[1]);
      continue;
    }
    for (double x : {vx, vx + vw})
      for (double y : {vy, vy + vh}) {
        // Weights of b and c at the corner, which may fall outside 0 to 1 when it lies beyond the
        // triangle. With a (0,0), b (64,0), c (0,64), area is 4096 and the point (32,16) gives lb
        // 0.5, lc 0.25, la 0.25.
        const double lb = ((x - a.x) * (double(c.y) - a.y) - (y - a.y) * (double(c.x) - a.x)) / area;
        const double lc = ((double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x)) / area;
        const double la = 1 - lb - lc;
        take(la * tc[0][0] + lb * tc[1][0] + lc * tc[2][0], la * tc[0][1] + lb * tc[1][1] + lc * tc[2][1]);
      }
  }
  // Every texel a sample within that range may take, a filter's neighbour included; past an edge
  // only a clamped address stays within the texture.
  const int x0 = static_cast<int>(std::floor(u0 * width - 0.5)), x1 = static_cast<int>(std::floor(u1 * width + 0.5)) + 1;
  const int y0 = static_cast<int>(std::floor(v0 * height - 0.5)), y1 = static_cast<int>(std::floor(v1 * height + 0.5)) + 1;
  if ((x0 < 0 || x1 > width) && !facts.addressU.Is(VTADDRESS_CLAMP)) return false;
  if ((y0 < 0 || y1 > height) && !facts.addressV.Is(VTADDRESS_CLAMP)) return false;
  // The far edge is held at least one past the near one, so the box is never empty, even for
  // samples wholly off one side; this needs a width and height of at least 1.
  box[0] = std::clamp(x0, 0, width - 1), box[1] = std::clamp(y0, 0, height - 1);
  box[2] = std::clamp(x1, box[0] + 1, width), box[3] = std::clamp(y1, box[1] + 1, height);
  return true;
}
