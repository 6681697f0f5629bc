// A draw covered later (rules.h, the fourth rule): an opaque cover of the whole target ends what
// the target held as a whole clear does; one quad over a part of it hides that part of the lists
// of triangles drawn into it since anything last read it.
#include <algorithm>
#include <cmath>

#include "platform/video/lazy/rules.h"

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

// Whether the draw leaves nothing of the target visible in the rectangle (x0, y0, x1, y1).
bool HidesRect(const DrawFacts& f, bool opaqueAlpha, const double rect[4]) {
  // A pixel to spare all round, whatever the renderer's rule for pixels on an edge.
  const auto holding = Cover_Find(f.Points(), f.primitiveType, static_cast<float>(rect[0] - 1),
                                  static_cast<float>(rect[1] - 1), static_cast<float>(rect[2] + 1),
                                  static_cast<float>(rect[3] + 1));
  if (holding.empty()) return false;
  if (!opaqueAlpha) return true;
  // Only the holding triangles need an opaque source: whatever else the draw holds lies over them
  // or under them, within the draw.
  for (const auto& t : holding)
    for (int i : t)
      if (f.colour && f.Vertex(i)[f.colour->offset + 3] != 0xFF) return false;
  if (!f.texture) return true;
  const LazyTextureFacts* facts = f.textureFacts;
  if (!facts || !facts->opacity) return false;
  int box[4];
  if (!DrawFacts_SampledTexels(f, holding, facts->width, facts->height, box, rect)) return false;
  return facts->opacity->AllOpaque(box[0], box[1], box[2], box[3]);
}
}  // namespace

Hiding Rule_Covers(const DrawFacts& f, CoverRect* part) {
  bool opaqueAlpha = false;
  if (!CoverStates(f, &opaqueAlpha)) return Hiding::kNone;
  if (!f.Project()) return Hiding::kNone;
  // A part it may hide: the viewport's within its box a pixel in from each side. Whole or in part,
  // what a cover hides is at least an eighth of the target, so most draws (sprites) end here.
  if (!f.targetSized) return Hiding::kNone;
  const int tw = f.targetWidth, th = f.targetHeight;
  const std::array<int, 4>& v = f.viewport;
  const std::array<double, 4> box = Cover_PointsBox(f.Points());
  const CoverRect r = {std::max({static_cast<int>(std::ceil(box[0])) + 1, v[0], 0}),
                       std::max({static_cast<int>(std::ceil(box[1])) + 1, v[1], 0}),
                       std::min({static_cast<int>(std::floor(box[2])) - 1, v[0] + v[2], tw}),
                       std::min({static_cast<int>(std::floor(box[3])) - 1, v[1] + v[3], th})};
  if (int64_t(r[2] - r[0]) * (r[3] - r[1]) * 8 < int64_t(tw) * th) return Hiding::kNone;
  const double viewport[4] = {double(v[0]), double(v[1]), double(v[0]) + v[2], double(v[1]) + v[3]};
  if (f.viewportWhole && HidesRect(f, opaqueAlpha, viewport)) return Hiding::kWhole;
  // Else one quad may hide that part.
  if (f.count > 6 || Cover_IsEmpty(r)) return Hiding::kNone;
  const double rect[4] = {double(r[0]), double(r[1]), double(r[2]), double(r[3])};
  if (!HidesRect(f, opaqueAlpha, rect)) return Hiding::kNone;
  *part = r;
  return Hiding::kPart;
}

void Rule_HideEarlier(std::deque<KeptCall>& calls, int64_t firstSerial, int64_t epoch, const LazyEpoch& e,
                      int width, int height, const CoverRect& part) {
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

bool Rule_VisibleOf(const KeptCall& call, std::vector<CoverRect>* out) {
  constexpr size_t kMostRects = 16;  // as many as a draw within its cells is handed on with
  std::vector<CoverRect> rest{call.boxKnown ? Cover_Common(call.area, call.box) : call.area}, next;
  if (Cover_IsEmpty(rest[0])) return false;
  for (const CoverRect& h : call.hidden) {
    next.clear();
    for (const CoverRect& r : rest) {
      if (h[0] >= r[2] || h[2] <= r[0] || h[1] >= r[3] || h[3] <= r[1]) {
        next.push_back(r);
        continue;
      }
      const int y0 = std::max(r[1], h[1]), y1 = std::min(r[3], h[3]);
      if (h[1] > r[1]) next.push_back({r[0], r[1], r[2], h[1]});
      if (h[3] < r[3]) next.push_back({r[0], h[3], r[2], r[3]});
      if (h[0] > r[0]) next.push_back({r[0], y0, h[0], y1});
      if (h[2] < r[2]) next.push_back({h[2], y0, r[2], y1});
    }
    rest.swap(next);
  }
  if (rest.empty()) return false;
  out->clear();
  if (rest.size() <= kMostRects) *out = std::move(rest);
  return true;
}
