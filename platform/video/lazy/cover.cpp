#include "platform/video/lazy/cover.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

#include "platform/video/projection.h"

namespace {

double Orient(const CoverPoint& a, const CoverPoint& b, double x, double y) {
  return (double(b.x) - a.x) * (y - a.y) - (double(b.y) - a.y) * (x - a.x);
}

bool Inside(const CoverPoint& p0, const CoverPoint& p1, const CoverPoint& p2, double x, double y) {
  // A triangle of no area covers no pixel; with its corners one point (a strip's join, a list's
  // empty sprite) every edge test is zero, which would read as holding the whole target.
  if (Orient(p0, p1, p2.x, p2.y) == 0) return false;
  const double d0 = Orient(p0, p1, x, y), d1 = Orient(p1, p2, x, y), d2 = Orient(p2, p0, x, y);
  return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
}

bool Same(const CoverPoint& a, const CoverPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
using cover_detail::Widened;
}  // namespace

std::array<double, 4> Cover_PointsBox(std::span<const CoverPoint> points) {
  // Taken in float, the points' own precision, and widened once.
  float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
  for (const CoverPoint& p : points)
    x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
  return Widened(x0, y0, x1, y1);
}

int Cover_Triangles(int primitiveType, int count) {
  if (primitiveType == VPT_TRIANGLELIST) return std::max(count, 0) / 3;
  if (primitiveType == VPT_TRIANGLESTRIP || primitiveType == VPT_TRIANGLEFAN) return std::max(0, count - 2);
  return 0;
}

void Cover_TriangleBoxes(const std::vector<CoverPoint>& points, int primitiveType, std::vector<CoverBox>* boxes) {
  // Every rule that weighs a draw triangle by triangle reads these (a list of a thousand sprites
  // is two thousand of them), so each is taken once, as Cover_PointsBox takes a box: from nothing
  // reached, a point that is not a number passed by.
  const int n = Cover_Triangles(primitiveType, static_cast<int>(points.size()));
  boxes->resize(static_cast<size_t>(n));
  CoverBox* out = boxes->data();
  const CoverPoint* p = points.data();
  if (primitiveType == VPT_TRIANGLELIST) {
    // A list's triangles are its points three by three, in their order.
    for (int k = 0; k < n; ++k, p += 3) {
      float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
      for (int i = 0; i < 3; ++i)
        x0 = std::min(x0, p[i].x), y0 = std::min(y0, p[i].y), x1 = std::max(x1, p[i].x), y1 = std::max(y1, p[i].y);
      out[k] = {x0, y0, x1, y1};
    }
    return;
  }
  for (int k = 0; k < n; ++k) {
    const std::array<int, 3> t = Cover_Triangle(primitiveType, k);
    float x0 = kInf, y0 = kInf, x1 = -kInf, y1 = -kInf;
    for (int i : t) {
      const CoverPoint& q = p[i];
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
    }
    out[k] = {x0, y0, x1, y1};
  }
}

bool Cover_Project(const float m[16], const int viewport[4], const uint8_t* vertices, int count,
                   const VideoVertexLayout& layout, const VideoVertexElement& position, std::vector<CoverPoint>* points,
                   std::vector<double>* ws, const DrawQuads* quads) {
  // Sized once and written in place: a list of sprites lands thousands of points a frame.
  points->resize(static_cast<size_t>(std::max(count, 0)));
  ws->resize(points->size());
  CoverPoint* at = points->data();
  double* w = ws->data();
  // Where one position lands; false behind the eye or past the depth range, where no clip plane
  // may cut it.
  const auto land = [&](const std::array<float, 3>& p, CoverPoint* to, double* toW) {
    const ClipPosition<float> c = Video_Clip<float>(m, p);
    const double cw = c.w;
    if (!(cw > 0) || c.z < 0 || c.z > c.w) return false;
    double px, py;
    Video_Pixel(viewport, double(c.x) / cw, double(c.y) / cw, &px, &py);
    *to = CoverPoint{static_cast<float>(px), static_cast<float>(py)};
    *toW = cw;
    return true;
  };
  if (quads) {
    // A declared quad's six vertices are its four corners: each corner it names lands once.
    std::array<CoverPoint, 4> corners{};
    std::array<double, 4> cornerWs{};
    for (int i = 0; i < count; i += 6) {
      const QuadFacts& q = quads->Of(i);
      unsigned landed = 0;
      for (int k = 0; k < 6 && i + k < count; ++k) {
        const int c = q.order[k];
        if (!(landed >> c & 1u)) {
          if (!land(q.Position(k), &corners[c], &cornerWs[c])) return false;
          landed |= 1u << c;
        }
        at[i + k] = corners[c];
        w[i + k] = cornerWs[c];
      }
    }
    return true;
  }
  for (int i = 0; i < count; ++i) {
    std::array<float, 3> p;
    std::memcpy(p.data(), vertices + static_cast<size_t>(layout.stride) * i + position.offset, sizeof p);
    if (!land(p, &at[i], &w[i])) return false;
  }
  return true;
}

std::vector<std::array<int, 3>> Cover_Find(const std::vector<CoverPoint>& p, std::span<const CoverBox> boxes,
                                           int primitiveType, float x0, float y0, float x1, float y1, int first,
                                           int most) {
  const int triangles = std::min(Cover_Triangles(primitiveType, static_cast<int>(p.size())),
                                 static_cast<int>(boxes.size()));
  first = std::max(first, 0);
  // The triangles looked at, and the one after them that the last may pair with.
  const int end = static_cast<int>(std::min<int64_t>(triangles, int64_t(first) + most + 1));
  const int looked = static_cast<int>(std::min<int64_t>(end, int64_t(first) + most));
  const auto triangle = [primitiveType](int k) { return Cover_Triangle(primitiveType, k); };
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  auto in = [&](const std::array<int, 3>& t, double x, double y) { return Inside(p[t[0]], p[t[1]], p[t[2]], x, y); };
  auto near = [&](const std::array<int, 3>& t) { return Cover_Near(p[t[0]]) && Cover_Near(p[t[1]]) && Cover_Near(p[t[2]]); };
  // What holds the rectangle holds its corners, which then lie within its corners' box: a
  // triangle, or a pair, whose box does not reach round the rectangle is passed by (a list of
  // sprites, most of a long list, is passed by on that alone). A triangle with a point that is not
  // a number is not near, so what its box passes by changes nothing.
  const auto reaches = [&](const CoverBox& b) { return b[0] <= x0 && b[1] <= y0 && b[2] >= x1 && b[3] >= y1; };
  for (int k = first; k < looked; ++k) {
    const std::array<int, 3> t = triangle(k);
    const CoverBox& box = boxes[static_cast<size_t>(k)];
    const bool partner = k + 1 < end;
    const std::array<int, 3> u = partner ? triangle(k + 1) : t;
    const CoverBox& next = partner ? boxes[static_cast<size_t>(k + 1)] : box;
    const CoverBox both = {std::min(box[0], next[0]), std::min(box[1], next[1]), std::max(box[2], next[2]),
                           std::max(box[3], next[3])};
    if (!reaches(partner ? both : box)) continue;
    if (!near(t)) continue;
    bool all = reaches(box);
    for (const auto& c : corners) all = all && in(t, c[0], c[1]);
    if (all) return {t};
    if (!partner) continue;
    // Two triangles on either side of a shared edge, whose far corners' line crosses that edge,
    // make a convex quad: it holds the rectangle when each corner lies in one of them.
    if (!near(u)) continue;
    int shared = 0, apexT = -1, apexU = -1;
    for (int a = 0; a < 3; ++a) {
      bool found = false;
      for (int b = 0; b < 3; ++b) found = found || Same(p[t[a]], p[u[b]]);
      if (found) ++shared;
      else apexT = a;
    }
    for (int b = 0; b < 3; ++b) {
      bool found = false;
      for (int a = 0; a < 3; ++a) found = found || Same(p[t[a]], p[u[b]]);
      if (!found) apexU = b;
    }
    if (shared != 2 || apexT < 0 || apexU < 0) continue;
    const CoverPoint& a = p[t[(apexT + 1) % 3]];
    const CoverPoint& b = p[t[(apexT + 2) % 3]];
    const CoverPoint& c = p[t[apexT]];
    const CoverPoint& d = p[u[apexU]];
    const double sc = Orient(a, b, c.x, c.y), sd = Orient(a, b, d.x, d.y);
    const double sa = Orient(c, d, a.x, a.y), sb = Orient(c, d, b.x, b.y);
    if (!(sc * sd < 0 && sa * sb < 0)) continue;
    all = true;
    for (const auto& q : corners) all = all && (in(t, q[0], q[1]) || in(u, q[0], q[1]));
    if (all) return {t, u};
  }
  return {};
}
