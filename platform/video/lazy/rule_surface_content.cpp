// A surface's empty texels (rules.h): a draw that samples a surface holding nothing but where it was
// drawn since its last whole clear to transparent black changes no pixel that samples only that
// black (an icon drawn from a mostly empty surface), so it goes within the pixels that sample what
// was drawn, or not at all.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/video/lazy/rules.h"
#include "platform/video/projection.h"
#include "platform/video/lazy/lazy_device.h"

namespace {
// Pixels to spare about a box of positions or texels: a linear sample's neighbour past a texel, a
// pixel whose centre lies on an edge, a line's width.
constexpr double kSpare = 2;

bool Triangles(int primitiveType) {
  return primitiveType == VPT_TRIANGLELIST || primitiveType == VPT_TRIANGLESTRIP || primitiveType == VPT_TRIANGLEFAN;
}

// The box (x0, y0, x1, y1) of doubles grown by kSpare, cut to whole pixels outward and to `within`.
PixelRect RoundedOut(const double box[4], const PixelRect& within) {
  const auto at = [](double v) { return static_cast<int>(std::clamp(v, -1e9, 1e9)); };
  PixelRect r = {at(std::floor(box[0] - kSpare)), at(std::floor(box[1] - kSpare)), at(std::ceil(box[2] + kSpare)),
                 at(std::ceil(box[3] + kSpare))};
  r = Rect_Common(r, within);
  r[2] = std::max(r[2], r[0]), r[3] = std::max(r[3], r[1]);
  return r;
}

// The viewport's pixels within the target.
PixelRect Reach(const DrawFacts& f) {
  const std::array<int, 4>& v = f.viewport;
  PixelRect r = {v[0], v[1], v[0] + v[2], v[1] + v[3]};
  if (f.targetSized) r = Rect_Common(r, {0, 0, f.targetWidth, f.targetHeight});
  return r;
}

// The content's box in texels with a linear sample's margin, widened without end past an edge
// that a clamped coordinate keeps sampling; false where a wrapped coordinate would sample the
// opposite edge.
bool SampledContent(const DrawFacts& f, const PixelRect& content, int width, int height, double c[4]) {
  const double far = 1e6;
  c[0] = content[0] - kSpare, c[1] = content[1] - kSpare, c[2] = content[2] + kSpare, c[3] = content[3] + kSpare;
  const double size[2] = {double(width), double(height)};
  for (int axis = 0; axis < 2; ++axis) {
    const bool clamp = (axis == 0 ? f.addressU : f.addressV).Is(VTADDRESS_CLAMP);
    if (c[axis] <= 0) {
      if (!clamp) return false;
      c[axis] = -far;
    }
    if (c[axis + 2] >= size[axis]) {
      if (!clamp) return false;
      c[axis + 2] = size[axis] + far;
    }
  }
  return true;
}

// Where one triangle's pixels sample within the content `c` (in texels): the part of its box that
// the content's corners, taken back through the triangle's map, enclose; false when none does.
// Screen = P0 + S · T⁻¹ · (uv − uv0), S the screen edges, T the texture edges.
bool TrianglePart(const double px[3], const double py[3], const double u[3], const double v[3], const double c[4],
                  double tb[4]) {
  const double ax = px[1] - px[0], ay = py[1] - py[0], bx = px[2] - px[0], by = py[2] - py[0];
  if (ax * by - ay * bx == 0) return false;  // no pixel
  tb[0] = std::min({px[0], px[1], px[2]}), tb[1] = std::min({py[0], py[1], py[2]});
  tb[2] = std::max({px[0], px[1], px[2]}), tb[3] = std::max({py[0], py[1], py[2]});
  const double du1 = u[1] - u[0], dv1 = v[1] - v[0], du2 = u[2] - u[0], dv2 = v[2] - v[0];
  const double texArea = du1 * dv2 - dv1 * du2;
  // Texture coordinates along a line: the triangle's box stands.
  if (texArea == 0) return true;
  double cb[4] = {1e300, 1e300, -1e300, -1e300};
  for (int corner = 0; corner < 4; ++corner) {
    const double cu = (corner & 1 ? c[2] : c[0]) - u[0], cv = (corner & 2 ? c[3] : c[1]) - v[0];
    const double a = (cu * dv2 - cv * du2) / texArea, b = (du1 * cv - dv1 * cu) / texArea;
    const double sx = px[0] + a * ax + b * bx, sy = py[0] + a * ay + b * by;
    cb[0] = std::min(cb[0], sx), cb[1] = std::min(cb[1], sy);
    cb[2] = std::max(cb[2], sx), cb[3] = std::max(cb[3], sy);
  }
  tb[0] = std::max(tb[0], cb[0]), tb[1] = std::max(tb[1], cb[1]);
  tb[2] = std::min(tb[2], cb[2]), tb[3] = std::min(tb[3], cb[3]);
  return tb[2] >= tb[0] && tb[3] >= tb[1];
}
}  // namespace

bool Rule_TouchedBox(const DrawFacts& f, PixelRect* box) {
  // The built-in programs put a vertex where the transforms do, and a triangle's pixels have their
  // centres inside it: with every vertex in front of the eye and within the depth range (see
  // Cover_Project) no clip adds a corner, so the box of its corners bounds what it draws. Drawn as
  // points, a triangle's corners may be drawn wider than that.
  if (f.shader || !Triangles(f.primitiveType) || !f.fill.known || f.fill.value == VFILL_POINT) return false;
  if (!f.viewportKnown || !f.Project()) return false;
  const auto [x0, y0, x1, y1] = f.PointsBox();
  if (!(x1 - x0 < 1e7) || !(y1 - y0 < 1e7)) return false;
  const double b[4] = {x0, y0, x1, y1};
  *box = RoundedOut(b, Reach(f));
  return true;
}

bool Rule_SurfaceContent(const DrawFacts& f, PixelRect* out) {
  const LazyTextureFacts* t = f.textureFacts;
  if (f.primitiveType != VPT_TRIANGLELIST || f.count < 3 || f.shader || f.otherStages || f.moreTargets) return false;
  if (!t || !t->renderTarget || !t->content.known || t->content.colour != 0 || f.texture == f.target) return false;
  // A format without alpha reads its clear's zero back as opaque black.
  if (t->format != VFMT_A8R8G8B8 && t->format != VFMT_A4R4G4B4) return false;
  // The source is the texel times the vertices' colour (or the texel alone), with no light or fog:
  // transparent black wherever every texel sampled is, which blended by its alpha, over or added,
  // leaves every channel of the target as it was, and nothing else is written while depth writes
  // and stencil are off. Drawn as points, a corner's sample reaches past the triangle.
  if (f.stencilTest || (f.depthTest && !f.zWrite.Is(0))) return false;
  if (!f.lighting.Is(0) || !f.fog.Is(0) || !f.blend.Is(1) || f.modulate < 0) return false;
  if (!f.fill.known || f.fill.value == VFILL_POINT) return false;
  if (!f.srcBlend.known || !f.destBlend.known || !Video_ZeroAlphaKeepsTarget(f.srcBlend.value, f.destBlend.value))
    return false;
  if (!f.Placed() || !f.uv || f.uv->type < VVT_FLOAT2 || f.uv->type > VVT_FLOAT4 || !f.viewportKnown) return false;
  const PixelRect reach = Reach(f);
  if (Rect_IsEmpty(t->content.drawn)) {
    *out = {reach[0], reach[1], reach[0], reach[1]};  // all of it transparent black
    return true;
  }
  double c[4];
  if (!SampledContent(f, t->content.drawn, t->width, t->height, c)) return false;
  // Only where every vertex's w is the same does a triangle map the target to the texture affinely.
  std::array<float, 16> m{};
  if (!f.Transform(&m)) return false;
  const std::array<int, 4>& vp = f.viewport;
  double px[3], py[3], u[3], v[3], w0 = 0;
  double box[4] = {1e300, 1e300, -1e300, -1e300};
  for (int i = 0; i + 3 <= f.count; i += 3) {
    for (int k = 0; k < 3; ++k) {
      float p[3], uv[2];
      std::memcpy(p, f.Vertex(i + k) + f.position->offset, sizeof p);
      std::memcpy(uv, f.Vertex(i + k) + f.uv->offset, sizeof uv);
      const auto [x, y, z, w] = Video_Clip<double>(m.data(), {p[0], p[1], p[2]});
      if (i + k == 0) w0 = w;
      if (w != w0 || !(w > 0)) return false;
      Video_Pixel(vp.data(), x / w, y / w, &px[k], &py[k]);
      u[k] = double(uv[0]) * t->width, v[k] = double(uv[1]) * t->height;
      if (!std::isfinite(px[k]) || !std::isfinite(py[k]) || !std::isfinite(u[k]) || !std::isfinite(v[k])) return false;
    }
    double tb[4];
    if (!TrianglePart(px, py, u, v, c, tb)) continue;
    box[0] = std::min(box[0], tb[0]), box[1] = std::min(box[1], tb[1]);
    box[2] = std::max(box[2], tb[2]), box[3] = std::max(box[3], tb[3]);
  }
  if (box[2] < box[0]) *out = {reach[0], reach[1], reach[0], reach[1]};  // nothing reached
  else *out = RoundedOut(box, reach);
  // Within the whole of what the draw can reach, nothing is saved.
  return *out != reach;
}

// The device's part: the draw goes within the content, or is left out.
bool LazyDevice::KeepToContent(DrawStep& step) {
  PixelRect content{};
  DrawRecord& draw = *step.call->draw;
  if (draw.cells != Cells::kWhole || !Rule_SurfaceContent(step.facts, &content)) return true;
  if (Rect_IsEmpty(content)) return false;
  draw.cells = Cells::kWithin;
  draw.cellRects = {content};
  draw.inContent = true;
  return true;
}
