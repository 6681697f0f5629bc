#include "platform/video/lazy/cover.h"

#include <algorithm>
#include <array>
#include <cstring>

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

std::array<double, 4> Cover_PointsBox(std::span<const CoverPoint> points) {
  std::array<double, 4> box = {1e30, 1e30, -1e30, -1e30};
  for (const CoverPoint& p : points)
    box = {std::min(box[0], double(p.x)), std::min(box[1], double(p.y)), std::max(box[2], double(p.x)),
           std::max(box[3], double(p.y))};
  return box;
}

bool Cover_Project(const float m[16], const int viewport[4], const uint8_t* vertices, int count,
                   const VideoVertexLayout& layout, const VideoVertexElement& position, std::vector<CoverPoint>* points,
                   std::vector<double>* ws, const DrawQuads* quads) {
  points->clear(), ws->clear();
  points->reserve(count);
  ws->reserve(count);
  for (int i = 0; i < count; ++i) {
    std::array<float, 3> p;
    if (quads) p = quads->Of(i).Position(i % 6);
    else std::memcpy(p.data(), vertices + static_cast<size_t>(layout.stride) * i + position.offset, sizeof p);
    const ClipPosition<float> c = Video_Clip<float>(m, p);
    const double cw = c.w;
    // In front of the eye and within the depth range, so no clip plane cuts it.
    if (!(cw > 0) || c.z < 0 || c.z > c.w) return false;
    double px, py;
    Video_Pixel(viewport, double(c.x) / cw, double(c.y) / cw, &px, &py);
    points->push_back(CoverPoint{static_cast<float>(px), static_cast<float>(py)});
    ws->push_back(cw);
  }
  return true;
}

std::vector<std::array<int, 3>> Cover_Find(const std::vector<CoverPoint>& p, int primitiveType, float x0, float y0,
                                           float x1, float y1, int first, int most) {
  std::vector<std::array<int, 3>> tris;
  const int n = static_cast<int>(p.size());
  const int triangles = primitiveType == VPT_TRIANGLELIST ? n / 3
                        : primitiveType == VPT_TRIANGLESTRIP || primitiveType == VPT_TRIANGLEFAN ? std::max(0, n - 2)
                                                                                                 : 0;
  // The triangles looked at, and the one after them that the last may pair with.
  const int end = static_cast<int>(std::min<int64_t>(triangles, int64_t(std::max(first, 0)) + most + 1));
  for (int k = std::max(first, 0); k < end; ++k) {
    if (primitiveType == VPT_TRIANGLELIST) tris.push_back({3 * k, 3 * k + 1, 3 * k + 2});
    else if (primitiveType == VPT_TRIANGLESTRIP) tris.push_back({k, k + 1, k + 2});
    else tris.push_back({0, k + 1, k + 2});
  }
  // The one after is only a partner.
  const size_t looked = static_cast<size_t>(std::min<int64_t>(most, static_cast<int64_t>(tris.size())));
  const double corners[4][2] = {{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}};
  auto in = [&](const std::array<int, 3>& t, double x, double y) { return Inside(p[t[0]], p[t[1]], p[t[2]], x, y); };
  auto near = [&](const std::array<int, 3>& t) { return Cover_Near(p[t[0]]) && Cover_Near(p[t[1]]) && Cover_Near(p[t[2]]); };
  for (size_t i = 0; i < looked; ++i) {
    const auto& t = tris[i];
    if (!near(t)) continue;
    bool all = true;
    for (const auto& c : corners) all = all && in(t, c[0], c[1]);
    if (all) return {t};
    if (i + 1 == tris.size()) continue;
    // Two triangles on either side of a shared edge, whose far corners' line crosses that edge,
    // make a convex quad: it holds the rectangle when each corner lies in one of them.
    const auto& u = tris[i + 1];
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
    for (const auto& k : corners) all = all && (in(t, k[0], k[1]) || in(u, k[0], k[1]));
    if (all) return {t, u};
  }
  return {};
}
