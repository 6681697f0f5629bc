// A draw covered later (rules.h): an opaque cover of the whole target ends what
// the target held as a whole clear does; one quad over a part of it hides that part of the lists
// of triangles drawn into it since anything last read it. A texture's opacity is known from its
// uploads (opacity_mask.h) or, for a render target, from the calls made into it (drawn_opacity.h,
// kept here as each draw reaches the device: Rule_NoteDrawn); one quad of a surface only partly
// opaque hides what is under the largest opaque parts it shows.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>

#include "platform/video/lazy/rules.h"
#include "platform/video/lazy/lazy_device.h"

namespace {
bool AlphaTestPassesOpaque(uint32_t func, uint32_t ref) {
  switch (func) {
    case VCMP_NEVER: return false;
    case VCMP_LESS: return 255 < ref;
    case VCMP_EQUAL: return ref == 255;
    case VCMP_LESSEQUAL: return 255 <= ref;
    case VCMP_GREATER: return 255 > ref;
    case VCMP_NOTEQUAL: return ref != 255;
    default: return true;
  }
}
// A source factor that reads nothing of the target.
bool SourceFactorOwn(uint32_t f) {
  return f == VBLEND_ZERO || f == VBLEND_ONE || f == VBLEND_SRCCOLOR || f == VBLEND_INVSRCCOLOR ||
         f == VBLEND_SRCALPHA || f == VBLEND_INVSRCALPHA;
}

// Whether the draw's states let it hide what is under it; `opaqueAlpha`: only where its source's
// alpha is one.
bool CoverStates(const DrawFacts& f, bool* opaqueAlpha) {
  if (f.primitiveType < VPT_TRIANGLELIST || f.shader || f.moreTargets) return false;
  if (f.depthTest || f.stencilTest) return false;
  if (f.targetDepthTouched) return false;
  if (!f.fill.Is(VFILL_SOLID) || !f.cull.Is(VCULL_NONE) || !f.colourWrite.Is(15)) return false;
  if (!f.blend.known || !f.alphaTest.known) return false;
  *opaqueAlpha = false;
  if (f.blend.value) {
    if (!f.srcBlend.known || !f.destBlend.known || !SourceFactorOwn(f.srcBlend.value)) return false;
    if (f.destBlend.value == VBLEND_INVSRCALPHA) *opaqueAlpha = true;
    else if (f.destBlend.value != VBLEND_ZERO) return false;
  }
  if (f.alphaTest.value) {
    if (!f.alphaFunc.known || !f.alphaRef.known) return false;
    if (f.alphaFunc.value != VCMP_ALWAYS) {
      if (!AlphaTestPassesOpaque(f.alphaFunc.value, f.alphaRef.value)) return false;
      *opaqueAlpha = true;
    }
  }
  if (!f.untransformed || !f.position || f.position->type != VVT_FLOAT3) return false;
  if (f.colour && f.colour->type != VVT_COLOUR) return false;
  if (f.texture && (!f.uv || f.uv->type != VVT_FLOAT2)) return false;
  return true;
}

// Whether every texel the pixels of `rect` (x0, y0, x1, y1) may sample through the triangles
// `holding`, a filter's neighbour with them, is known opaque: declared so by the quads they belong
// to, or else read from what the texture's uploads or draws left.
bool SamplesOpaque(const DrawFacts& f, const std::vector<std::array<int, 3>>& holding, const double rect[4]) {
  const LazyTextureFacts* facts = f.textureFacts;
  if (!facts || (!facts->opacity && !facts->drawn)) return false;
  int box[4];
  if (!DrawFacts_SampledTexels(f, holding, facts->width, facts->height, box, rect)) return false;
  if (f.DeclaresTexels(holding, QuadFacts::kTexelsOpaque, box)) return true;
  return facts->opacity ? facts->opacity->AllOpaque(box[0], box[1], box[2], box[3])
                        : facts->drawn->AllOpaque(box[0], box[1], box[2], box[3]);
}

// Whether the draw leaves nothing of the target visible in the rectangle (x0, y0, x1, y1).
bool HidesRect(const DrawFacts& f, bool opaqueAlpha, const double rect[4]) {
  // A pixel to spare all round, whatever the renderer's rule for pixels on an edge.
  const auto holding = Cover_Find(f.Points(), f.TriangleBoxes(), f.primitiveType, static_cast<float>(rect[0] - 1),
                                  static_cast<float>(rect[1] - 1), static_cast<float>(rect[2] + 1),
                                  static_cast<float>(rect[3] + 1));
  if (holding.empty()) return false;
  if (!opaqueAlpha) return true;
  // Only the holding triangles need an opaque source: whatever else the draw holds lies over them
  // or under them, within the draw.
  for (const auto& t : holding)
    for (int i : t)
      if (f.colour && f.ColourWord(i, *f.colour) >> 24 != 0xFF) return false;
  return !f.texture || SamplesOpaque(f, holding, rect);
}

// The pixels the draw may touch of points whose box is `b` (Cover_PointsBox; a pixel or two to
// spare, for a line's or a point's width and any rule for pixels on an edge), within the viewport
// and the target.
// The floor and the ceiling of `d` held to within a billion, as ints (not a number: a billion);
// taken apart from std::floor and std::ceil, which this machine's build works out in many steps,
// since every sprite of a long list asks for four.
int FloorWithin(double d) {
  if (d != d || d >= 1e9) return 1000000000;
  if (d <= -1e9) return -1000000000;
  const int i = static_cast<int>(d);
  return i > d ? i - 1 : i;
}
int CeilWithin(double d) {
  if (d != d || d >= 1e9) return 1000000000;
  if (d <= -1e9) return -1000000000;
  const int i = static_cast<int>(d);
  return i < d ? i + 1 : i;
}

PixelRect TouchBox(const DrawFacts& f, const std::array<double, 4>& b) {
  const std::array<int, 4>& v = f.viewport;
  return {std::max({FloorWithin(b[0]) - 2, v[0], 0}), std::max({FloorWithin(b[1]) - 2, v[1], 0}),
          std::min({CeilWithin(b[2]) + 2, v[0] + v[2], f.targetWidth}),
          std::min({CeilWithin(b[3]) + 2, v[1] + v[3], f.targetHeight})};
}

// The pixels within a pixel of the inside of the points' box `b`: the most a quad of them may fill
// whole.
PixelRect InnerBox(const DrawFacts& f, const std::array<double, 4>& b) {
  const std::array<int, 4>& v = f.viewport;
  const auto at = [](double d) { return static_cast<int>(std::max(-1e9, std::min(1e9, d))); };
  return {std::max({at(std::ceil(b[0])) + 1, v[0], 0}), std::max({at(std::ceil(b[1])) + 1, v[1], 0}),
          std::min({at(std::floor(b[2])) - 1, v[0] + v[2], f.targetWidth}),
          std::min({at(std::floor(b[3])) - 1, v[1] + v[3], f.targetHeight})};
}

// Whether the draw leaves an alpha of one wherever its source's is one: its states let it hide what
// is under it, with a source factor that keeps the source's alpha of one (one, or the source's own
// alpha or colour), no light (which would take the colour from elsewhere) and nothing on the
// stages past the first.
bool WritesOpaqueSource(const DrawFacts& f) {
  bool opaqueAlpha = false;
  if (!CoverStates(f, &opaqueAlpha) || !f.lighting.Is(0) || f.otherStages) return false;
  if (f.blend.value && f.srcBlend.value != VBLEND_ONE && f.srcBlend.value != VBLEND_SRCALPHA &&
      f.srcBlend.value != VBLEND_SRCCOLOR)
    return false;
  return true;
}

// Whether the six points are two triangles halving a rectangle whose corners lie on pixels'
// corners (a thousandth to spare), put in `rect`: they then hold the centres of its pixels, each
// half a pixel from every edge, and no other pixel's, whatever a renderer's rule for pixels on an
// edge.
bool PixelAligned(std::span<const CoverPoint> p, PixelRect* rect) {
  const auto whole = [](float v, int* out) {
    const double r = std::round(double(v));
    *out = static_cast<int>(std::max(-1e9, std::min(1e9, r)));
    return std::abs(double(v) - r) < 1e-3;
  };
  int xs[6], ys[6];
  for (int k = 0; k < 6; ++k)
    if (!whole(p[k].x, &xs[k]) || !whole(p[k].y, &ys[k])) return false;
  const int x0 = *std::min_element(xs, xs + 6), x1 = *std::max_element(xs, xs + 6);
  const int y0 = *std::min_element(ys, ys + 6), y1 = *std::max_element(ys, ys + 6);
  if (x0 == x1 || y0 == y1) return false;
  // Each triangle three corners of the rectangle, the one each leaves out opposite the other's.
  int missing[2];
  for (int t = 0; t < 2; ++t) {
    int seen = 0;
    for (int k = 3 * t; k < 3 * t + 3; ++k) {
      if ((xs[k] != x0 && xs[k] != x1) || (ys[k] != y0 && ys[k] != y1)) return false;
      seen |= 1 << ((xs[k] == x1) + 2 * (ys[k] == y1));
    }
    if (__builtin_popcount(seen) != 3) return false;
    missing[t] = __builtin_ctz(~seen & 15);
  }
  if ((missing[0] ^ missing[1]) != 3) return false;
  *rect = {x0, y0, x1, y1};
  return true;
}

// Whether every vertex of the draw is opaque and every texel the pixels of `rect` (x0, y0, x1, y1)
// may sample through the triangles `holding`, a filter's neighbour with them, is known opaque.
bool OpaqueOver(const DrawFacts& f, const std::vector<std::array<int, 3>>& holding, const double rect[4]) {
  for (const auto& t : holding)
    for (int i : t)
      if (f.colour && f.ColourWord(i, *f.colour) >> 24 != 0xFF) return false;
  return !f.texture || (f.uv && SamplesOpaque(f, holding, rect));
}
}  // namespace

void Rule_NoteDrawn(const DrawFacts& f, DrawnOpacity* mask) {
  if (!f.Placed() || f.shader || !f.viewportKnown || !f.targetSized || !f.Project()) {
    mask->Fill(false);
    return;
  }
  const std::vector<CoverPoint>& points = f.Points();
  if (f.primitiveType != VPT_TRIANGLELIST) {
    mask->Unset(TouchBox(f, f.PointsBox()));
    return;
  }
  const bool writes = WritesOpaqueSource(f);
  // Only a quad of a few blocks' size is weighed for what it leaves opaque (a room's floor, not a
  // sprite): the parts that hide anything are made of whole blocks, and a surface the world is
  // drawn into every frame takes thousands of sprites.
  constexpr int64_t kLeastWeighed = 32 * 32;
  const auto large = [](const PixelRect& r) { return Rect_Area(r) >= kLeastWeighed; };
  const std::array<int, 4>& v = f.viewport;
  const PixelRect reach = Rect_Common({v[0], v[1], v[0] + v[2], v[1] + v[3]}, {0, 0, f.targetWidth, f.targetHeight});
  // Quad by quad in their order (a later one may blend over an earlier one): what each may touch
  // is forgotten, then what it fills whole with an opaque source is known opaque.
  const std::span<const CoverBox> boxes = f.TriangleBoxes();
  for (int i = 0; i + 3 <= f.count;) {
    const int n = i + 6 <= f.count ? 6 : 3;
    const std::span<const CoverPoint> own(points.data() + i, static_cast<size_t>(n));
    PixelRect exact{};
    if (n == 6 && PixelAligned(own, &exact)) {
      // Every pixel whose centre it holds and no other: opaque throughout or no longer known.
      exact = Rect_Common(exact, reach);
      if (!Rect_IsEmpty(exact)) {
        const double centres[4] = {exact[0] + 0.5, exact[1] + 0.5, exact[2] - 0.5, exact[3] - 0.5};
        if (writes && large(exact) && OpaqueOver(f, {{i, i + 1, i + 2}, {i + 3, i + 4, i + 5}}, centres))
          mask->Set(exact);
        else mask->Unset(exact);
      }
      i += n;
      continue;
    }
    const std::array<double, 4> box = Cover_BoxesBox(boxes.subspan(static_cast<size_t>(i / 3), n / 3));
    mask->Unset(TouchBox(f, box));
    // The inner box lies a pixel in from each side of the points' box, so where that leaves less
    // than the least weighed (a sprite) there is none to weigh.
    const double across = std::max(0.0, box[2] - box[0] - 2), down = std::max(0.0, box[3] - box[1] - 2);
    if (writes && !(across * down < double(kLeastWeighed))) {
      const PixelRect inner = InnerBox(f, box);
      if (large(inner)) {
        const DrawFacts quad = f.Part(i, n);
        const double rect[4] = {double(inner[0]), double(inner[1]), double(inner[2]), double(inner[3])};
        if (quad.Project() && HidesRect(quad, true, rect)) mask->Set(inner);
      }
    }
    i += n;
  }
}

std::vector<PixelRect> Rule_CoversDrawn(const DrawFacts& f) {
  constexpr int kMostParts = 3;
  std::vector<PixelRect> parts;
  const LazyTextureFacts* facts = f.textureFacts;
  if (!f.texture || !facts || !facts->drawn || f.count < 3 || f.count > 6 || !f.targetSized || f.otherStages) return parts;
  bool opaqueAlpha = false;
  if (!CoverStates(f, &opaqueAlpha) || !opaqueAlpha || !f.uv || !f.Project()) return parts;
  // Over at least an eighth of the target, as Rule_Covers asks of a part.
  const PixelRect r = InnerBox(f, f.PointsBox());
  const int tw = f.targetWidth, th = f.targetHeight;
  if (Rect_IsEmpty(r) || Rect_Area(r) * 8 < int64_t(tw) * th) return parts;
  // The texels' place as an affine function of the pixel's, from the first triangle, flat; the
  // draw may turn the surface a little (a ship at an angle). Whether the rest of the quad follows
  // the same function is asked of every part found, as of any part a draw may hide.
  const std::vector<CoverPoint>& p = f.Points();
  const std::vector<double>& w = f.Ws();
  if (w[0] != w[1] || w[1] != w[2]) return parts;
  std::array<float, 2> tc[3];
  for (int k = 0; k < 3; ++k) tc[k] = f.Texcoord(k);
  const CoverPoint &a = p[0], &b = p[1], &c = p[2];
  const double area = (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
  if (std::abs(area) < 1e-6) return parts;
  // In texels: s = s0 + m[0] x + m[1] y, t = t0 + m[2] x + m[3] y.
  const double size[2] = {double(facts->width), double(facts->height)};
  double m[4], origin[2];
  for (int k = 0; k < 2; ++k) {
    const double d1 = (double(tc[1][k]) - tc[0][k]) * size[k], d2 = (double(tc[2][k]) - tc[0][k]) * size[k];
    m[2 * k] = (d1 * (double(c.y) - a.y) - d2 * (double(b.y) - a.y)) / area;
    m[2 * k + 1] = (d2 * (double(b.x) - a.x) - d1 * (double(c.x) - a.x)) / area;
    origin[k] = tc[0][k] * size[k] - m[2 * k] * a.x - m[2 * k + 1] * a.y;
  }
  const double det = m[0] * m[3] - m[1] * m[2];
  if (std::abs(det) < 1e-12) return parts;
  // Turned by less than an eighth of a turn, so that a rectangle's corners keep their sides.
  if (std::abs(m[1]) >= std::abs(m[0]) || std::abs(m[2]) >= std::abs(m[3])) return parts;
  // The texels the rectangle's pixels sample, and the largest parts of them known opaque.
  double s0 = 1e30, s1 = -1e30, t0 = 1e30, t1 = -1e30;
  for (double x : {double(r[0]), double(r[2])})
    for (double y : {double(r[1]), double(r[3])}) {
      const double s = origin[0] + m[0] * x + m[1] * y, t = origin[1] + m[2] * x + m[3] * y;
      s0 = std::min(s0, s), s1 = std::max(s1, s), t0 = std::min(t0, t), t1 = std::max(t1, t);
    }
  const auto clampTo = [](double v, int hi) { return static_cast<int>(std::max(0.0, std::min(double(hi), v))); };
  const PixelRect window = {clampTo(std::floor(s0), facts->width), clampTo(std::floor(t0), facts->height),
                            clampTo(std::ceil(s1), facts->width), clampTo(std::ceil(t1), facts->height)};
  for (const PixelRect& texels : facts->drawn->LargestOpaque(window, kMostParts)) {
    // The texels' rectangle a texel in from each side (a filter's neighbour), taken back to the
    // target's pixels (a rectangle there, turned as the draw turns it): within it, the rectangle
    // of pixels between its second and third corners across and down, a pixel to spare.
    const double in[4] = {texels[0] + 1.0, texels[1] + 1.0, texels[2] - 1.0, texels[3] - 1.0};
    if (in[0] >= in[2] || in[1] >= in[3]) continue;
    double xs[4], ys[4];
    int k = 0;
    for (double s : {in[0], in[2]})
      for (double t : {in[1], in[3]}) {
        const double ds = s - origin[0], dt = t - origin[1];
        xs[k] = (m[3] * ds - m[1] * dt) / det, ys[k] = (m[0] * dt - m[2] * ds) / det;
        ++k;
      }
    std::sort(xs, xs + 4), std::sort(ys, ys + 4);
    const auto at = [](double d) { return static_cast<int>(std::max(-1e9, std::min(1e9, d))); };
    const PixelRect part =
        Rect_Common({at(std::ceil(xs[1])) + 1, at(std::ceil(ys[1])) + 1, at(std::floor(xs[2])) - 1,
                      at(std::floor(ys[2])) - 1},
                     r);
    if (Rect_IsEmpty(part)) continue;
    const double rect[4] = {double(part[0]), double(part[1]), double(part[2]), double(part[3])};
    if (HidesRect(f, true, rect)) parts.push_back(part);
  }
  return parts;
}

Hiding Rule_Covers(const DrawFacts& f, PixelRect* part) {
  bool opaqueAlpha = false;
  if (!CoverStates(f, &opaqueAlpha)) return Hiding::kNone;
  if (!f.Project()) return Hiding::kNone;
  // A part it may hide: the viewport's within its box a pixel in from each side. Whole or in part,
  // what a cover hides is at least an eighth of the target, so most draws (sprites) end here.
  if (!f.targetSized) return Hiding::kNone;
  const int tw = f.targetWidth, th = f.targetHeight;
  const std::array<int, 4>& v = f.viewport;
  const std::array<double, 4>& box = f.PointsBox();
  // Clamped as every box here is: a point billions of pixels out must not overflow an int.
  const PixelRect r = InnerBox(f, box);
  if (Rect_Area(r) * 8 < int64_t(tw) * th) return Hiding::kNone;
  const double viewport[4] = {double(v[0]), double(v[1]), double(v[0]) + v[2], double(v[1]) + v[3]};
  if (f.viewportWhole && HidesRect(f, opaqueAlpha, viewport)) return Hiding::kWhole;
  // Else one quad may hide that part.
  if (f.count > 6 || Rect_IsEmpty(r)) return Hiding::kNone;
  const double rect[4] = {double(r[0]), double(r[1]), double(r[2]), double(r[3])};
  if (!HidesRect(f, opaqueAlpha, rect)) return Hiding::kNone;
  *part = r;
  return Hiding::kPart;
}

void Rule_HideEarlier(KeptCalls& calls, int64_t firstSerial, int64_t epoch, const LazyEpoch& e,
                      int width, int height, const PixelRect& part) {
  constexpr size_t kMostHidden = 4;
  const int64_t from = std::max(e.startSerial, firstSerial);
  for (size_t i = calls.size() - 1; i-- > 0 && firstSerial + static_cast<int64_t>(i) >= from;) {
    KeptCall& c = calls[i];
    // What was shown, or read by a draw or a copy, was seen as it was.
    if (c.reach == KeptCall::Reach::kPresent && e.back) break;
    if (c.reach != KeptCall::Reach::kPixels) continue;
    if (std::find(c.reads.begin(), c.reads.end(), epoch) != c.reads.end()) break;
    if (!c.hideable || c.writes.size() != 1 || c.writes[0] != epoch || c.hidden.size() >= kMostHidden) continue;
    c.area = {0, 0, width, height};
    c.hidden.push_back(part);
  }
}

bool Rule_VisibleOf(const KeptCall& call, std::vector<PixelRect>* out) {
  constexpr size_t kMostRects = 16;  // as many as a draw within its cells is handed on with
  const PixelRect whole = call.boxKnown ? Rect_Common(call.area, call.box) : call.area;
  if (Rect_IsEmpty(whole)) return false;
  std::vector<PixelRect> rest = Region_Difference({whole}, call.hidden);
  if (rest.empty()) return false;
  out->clear();
  if (rest.size() <= kMostRects) *out = std::move(rest);
  return true;
}

// The device's part: a whole cover ends its target's epoch at once; the draws under a part are marked once the cover is kept.
bool LazyDevice::FindCovers(DrawStep& step) {
  // A quad over most of its target (a floor over the space around it) hides what is under it there,
  // and one of a surface's opaque parts hides what is under them.
  step.hiding = Rule_Covers(step.facts, &step.part);
  if (step.hiding == Hiding::kNone) step.drawnParts = Rule_CoversDrawn(step.facts);
  if (step.hiding == Hiding::kWhole) {
    StartEpoch(targets_[0]);
    ++covers_;
  }
  return true;
}

void LazyDevice::HideUnderCovers(DrawStep& step) {
  if (step.hiding == Hiding::kPart) HideEarlier(step.part);
  for (const PixelRect& p : step.drawnParts) HideEarlier(p);
}

void LazyDevice::HideEarlier(const std::array<int, 4>& part) {
  const KeptCall& hiding = calls_.back();
  if (hiding.writes.size() != 1) return;
  const int64_t epoch = hiding.writes[0];
  int tw = 0, th = 0;
  if (!TargetSize(targets_[0], &tw, &th)) return;
  Rule_HideEarlier(calls_, firstSerial_, epoch, EpochOf(epoch), tw, th, part);
}
