// A layer turned into a clear (rules.h).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/video/lazy/rules.h"
#include "platform/video/lazy/lazy_device.h"

namespace {
// The most texels a flat layer's samples may take, read back to tell whether they give one colour.
constexpr int kMostFlatTexels = 64;

// A blend factor of those a flat layer may use, in steps of 1/255, from the source's alpha.
bool FlatFactor(uint32_t f) { return f == VBLEND_ZERO || f == VBLEND_ONE || f == VBLEND_SRCALPHA || f == VBLEND_INVSRCALPHA; }
double Factor(uint32_t f, double sourceAlpha) {
  switch (f) {
    case VBLEND_ZERO: return 0;
    case VBLEND_ONE: return 255;
    case VBLEND_SRCALPHA: return sourceAlpha;
    default: return 255 - sourceAlpha;
  }
}
int Round8(double v) { return static_cast<int>(std::floor(std::clamp(v, 0.0, 255.0) + 0.5)); }
// One channel of the blend of texel `t` times vertex colour `c` (alpha `ta` times `ca`) onto `d`,
// all in steps of 1/255. Renderers differ in where they round: `stages` rounds the modulated
// source and each product to a step, else only the sum is.
int BlendChannel(bool stages, bool modulate, int t, int c, int ta, int ca, int d, uint32_t fs, uint32_t fd) {
  double s = modulate ? t * c / 255.0 : t, sa = modulate ? ta * ca / 255.0 : ta;
  if (!stages) return Round8(s * Factor(fs, sa) / 255 + d * Factor(fd, sa) / 255);
  s = Round8(s), sa = Round8(sa);
  return std::min(255, Round8(s * Factor(fs, sa) / 255) + Round8(d * Factor(fd, sa) / 255));
}

int Triangles(const DrawFacts& f) { return Cover_Triangles(f.primitiveType, f.count); }
std::array<int, 3> Triangle(const DrawFacts& f, int i) { return Cover_Triangle(f.primitiveType, i); }

// Whether triangle `t` lies wholly off the target, a pixel to spare: an edge whose line has the
// target on the side away from the triangle's third corner.
bool Misses(const DrawFacts& f, const std::array<int, 3>& t) {
  const std::vector<CoverPoint>& points = f.Points();
  const double vx = f.viewport[0], vy = f.viewport[1], vw = f.viewport[2], vh = f.viewport[3];
  const double x0 = vx - 1, y0 = vy - 1, x1 = vx + vw + 1, y1 = vy + vh + 1;
  const int corner[3][3] = {{t[0], t[1], t[2]}, {t[1], t[2], t[0]}, {t[2], t[0], t[1]}};
  for (const auto& k : corner) {
    const CoverPoint &p = points[k[0]], &q = points[k[1]], &r = points[k[2]];
    auto side = [&](double x, double y) { return (double(q.x) - p.x) * (y - p.y) - (double(q.y) - p.y) * (x - p.x); };
    const double apex = side(r.x, r.y);
    bool away = apex != 0;
    for (double x : {x0, x1})
      for (double y : {y0, y1}) away = away && side(x, y) * apex < 0;
    if (away) return true;
  }
  return false;
}

// Each pixel of the target drawn once: by the triangles that hold it, and by nothing else of the
// draw (every other triangle lies wholly off the target, a pixel to spare).
bool DrawnOnce(const DrawFacts& f, const std::vector<std::array<int, 3>>& holding) {
  for (int i = 0; i < Triangles(f); ++i) {
    const std::array<int, 3> t = Triangle(f, i);
    if (std::find(holding.begin(), holding.end(), t) == holding.end() && !Misses(f, t)) return false;
  }
  return true;
}

// The one colour the blend of every texel of [low, high] in each channel (blue, green, red,
// alpha) times the vertices' colour `vertex` leaves on `dest`; false when not one.
bool OneColour(const int low[4], const int high[4], bool modulate, uint32_t vertex, uint32_t dest, uint32_t src,
               uint32_t destFactor, uint32_t* out) {
  // A filtered texel lies between the lowest and highest in each channel; a colour channel's blend
  // is linear in the texel's colour and in its alpha, so the corners of that range bound it, and the
  // alpha channel's is tried at each alpha.
  const int dest8[4] = {int(dest & 0xFF), int(dest >> 8 & 0xFF), int(dest >> 16 & 0xFF), int(dest >> 24)};
  const int c8[4] = {int(vertex & 0xFF), int(vertex >> 8 & 0xFF), int(vertex >> 16 & 0xFF), int(vertex >> 24)};
  uint32_t result = 0;
  for (int ch = 0; ch < 4; ++ch) {
    int value = -1;
    auto same = [&](int v) {
      if (value < 0) value = v;
      return v == value;
    };
    for (bool stages : {false, true}) {
      if (ch < 3) {
        for (int t : {low[ch], high[ch]})
          for (int ta : {low[3], high[3]})
            if (!same(BlendChannel(stages, modulate, t, c8[ch], ta, c8[3], dest8[ch], src, destFactor))) return false;
      } else {
        for (int ta = low[3]; ta <= high[3]; ++ta)
          if (!same(BlendChannel(stages, modulate, ta, c8[3], ta, c8[3], dest8[3], src, destFactor))) return false;
      }
    }
    result |= uint32_t(value) << (8 * ch);
  }
  *out = result;
  return true;
}
}  // namespace

bool Rule_LayerAsClear(const DrawFacts& f, const KeptCall& clear, int64_t firstKept, VideoDevice* inner,
                       uint32_t* colour) {
  if (f.primitiveType < VPT_TRIANGLELIST || f.shader || f.moreTargets) return false;
  if (f.depthTest || f.stencilTest || !f.viewportWhole) return false;
  if (f.target && (!f.targetSized || f.targetFormat != VFMT_A8R8G8B8)) return false;
  if (!f.fill.Is(VFILL_SOLID) || !f.cull.Is(VCULL_NONE) || !f.colourWrite.Is(15) || !f.lighting.Is(0) || !f.fog.Is(0))
    return false;
  if (!f.alphaTest.known || (f.alphaTest.value && !f.alphaFunc.Is(VCMP_ALWAYS))) return false;
  if (!f.blend.known) return false;
  uint32_t src = VBLEND_ONE, dest = VBLEND_ZERO;
  if (f.blend.value) {
    if (!f.srcBlend.known || !f.destBlend.known) return false;
    src = f.srcBlend.value, dest = f.destBlend.value;
    Video_PlainBlendFactors(&src, &dest);
    if (!FlatFactor(src) || !FlatFactor(dest)) return false;
  }
  if (!f.Placed() || !f.ColourBytes()) return false;
  if (!f.Project()) return false;
  const double vx = f.viewport[0], vy = f.viewport[1], vw = f.viewport[2], vh = f.viewport[3];
  // The first triangle on the target must be one of those that hold it (every other one misses
  // it), with the one before it (which misses it, so holds no corner) or the one after: no other
  // pair can hold it and be drawn once, so only those are looked at, not the whole list.
  int first = 0;
  while (first < Triangles(f) && Misses(f, Triangle(f, first))) ++first;
  if (first == Triangles(f)) return false;
  const auto holding = Cover_Find(f.Points(), f.TriangleBoxes(), f.primitiveType, static_cast<float>(vx - 1),
                                  static_cast<float>(vy - 1), static_cast<float>(vx + vw + 1),
                                  static_cast<float>(vy + vh + 1), std::max(first - 1, 0), first > 0 ? 2 : 1);
  if (holding.empty() || !DrawnOnce(f, holding)) return false;
  // One colour at every vertex, so every pixel takes it whatever the shading (asked after where
  // the triangles lie, which turns a list of sprites away at its second).
  uint32_t vertexColour = 0xFFFFFFFFu;
  if (f.colour) {
    vertexColour = f.ColourWord(0, *f.colour);
    for (int i = 1; i < f.count; ++i)
      if (f.ColourWord(i, *f.colour) != vertexColour) return false;
  }
  // The texels' lowest and highest values in each channel (blue, green, red, alpha).
  int low[4] = {255, 255, 255, 255}, high[4] = {255, 255, 255, 255};
  bool modulate = true;
  if (f.texture) {
    const LazyTextureFacts* t = f.textureFacts;
    // Only texels known from their upload, all of it handed on, can be read from the inner device.
    if (!t || t->renderTarget || t->format != VFMT_A8R8G8B8 || !t->opacity || t->uploadSerial >= firstKept ||
        f.modulate < 0 || !f.uv || f.uv->type != VVT_FLOAT2)
      return false;
    modulate = f.modulate == 1;
    int box[4];
    if (!DrawFacts_SampledTexels(f, holding, t->width, t->height, box)) return false;
    const int w = box[2] - box[0], h = box[3] - box[1];
    if (w * h > kMostFlatTexels) return false;
    // The texels' alpha as the quads declare it, first: where the blend then takes nothing of their
    // colours (every colour from black to white leaves the one colour), nothing is read. Their
    // colours are detail no declaration gives: else they are read, as the alpha is too for quads
    // that declare neither opaque nor transparent (or draws whose quads were not declared).
    int declaredAlpha = -1;
    if (f.DeclaresTexels(holding, QuadFacts::kTexelsOpaque, box)) declaredAlpha = 255;
    else if (f.DeclaresTexels(holding, QuadFacts::kTexelsTransparent, box)) declaredAlpha = 0;
    if (declaredAlpha >= 0) {
      std::fill(low, low + 3, 0), std::fill(high, high + 3, 255);
      low[3] = high[3] = declaredAlpha;
      if (OneColour(low, high, modulate, vertexColour, clear.colour, src, dest, colour)) return true;
    }
    uint8_t texels[kMostFlatTexels * 4];
    // Only pages uploaded and not drawn into are read, so the read waits for no drawing.
    if (!inner->ReadPixels(f.texture, box[0], box[1], w, h, texels, w * 4)) return false;
    std::fill(low, low + 4, 255), std::fill(high, high + 4, 0);
    for (int i = 0; i < w * h; ++i)
      for (int ch = 0; ch < 4; ++ch)
        low[ch] = std::min<int>(low[ch], texels[i * 4 + ch]), high[ch] = std::max<int>(high[ch], texels[i * 4 + ch]);
    if (declaredAlpha >= 0) low[3] = high[3] = declaredAlpha;
  }
  return OneColour(low, high, modulate, vertexColour, clear.colour, src, dest, colour);
}

// The device's part: the kept clear takes the colour and the draw goes.
bool LazyDevice::FoldIntoClear(DrawStep& step) {
  LazyEpoch& epoch = EpochOf(CurrentEpoch(targets_[0]));
  KeptCall* clear =
      epoch.clearSerial >= firstSerial_ ? &calls_[static_cast<size_t>(epoch.clearSerial - firstSerial_)] : nullptr;
  uint32_t colour = 0;
  if (!clear || !Rule_LayerAsClear(step.facts, *clear, firstSerial_, inner_, &colour)) return true;
  clear->colour = colour;
  if (DrawnOpacity* drawn = DrawnOf(targets_[0])) drawn->Fill((colour >> 24) == 0xFF);
  if (auto it = textures_.find(targets_[0]); it != textures_.end()) it->second.content = {true, colour, {}};
  return false;
}
