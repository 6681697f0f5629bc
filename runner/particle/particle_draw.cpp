// Drawing particle systems: sprite particles through the sprite's own drawing, shape particles
// as quads straight into the vertex batch on one of the fourteen shape textures.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "graphics/colour.h"
#include "graphics/device_texture.h"
#include "graphics/draw_state.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "particle/particle.h"
#include "sprite/sprite.h"
#include "sprite/sprite_table.h"

namespace {

// One texture per shape number, owned here. An entry is null before the first creation and
// wherever creation returned null, so the draw checks each entry it takes.
CTexture* g_ShapeTextures[kParticleShapeCount] = {};
// Says that a round of creation has run, not that each texture exists: a null entry is skipped by
// the draw instead of being tried again on every call.
bool g_ShapesMade = false;

// A fixed hash noise in 0..1 over a coarse grid, smoothed between the grid points: the
// explosion, cloud and smoke shapes need an irregular edge that is the same every run.
double Hash(int x, int y, int seed) {
  // Unsigned arithmetic wraps, so negative grid coordinates and overflowing products stay well
  // defined.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

double Noise(double x, double y, int seed) {
  const int ix = static_cast<int>(std::floor(x)), iy = static_cast<int>(std::floor(y));
  const double fx = x - ix, fy = y - iy;
  // Weights with zero slope at both ends, so neighbouring cells meet without a crease: a fraction
  // of 0.25 gives 0.0625 × 2.5 = 0.15625, and 0.5 stays 0.5.
  const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const double a = Hash(ix, iy, seed), b = Hash(ix + 1, iy, seed), c = Hash(ix, iy + 1, seed),
               d = Hash(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double Clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Coverage 0..1 of shape n at (x, y), measured from the centre in pixels (-32..32).
double ShapeCoverage(int32_t shape, double x, double y) {
  const double r = std::sqrt(x * x + y * y);
  const double a = std::atan2(y, x);
  switch (shape) {
    case 0:  // pixel
      // A limit less the distance, clamped, makes a soft edge one pixel wide: full coverage up to
      // 1.5 from the centre, none from 2.5 on.
      return Clamp01(2.5 - r);
    case 1:  // disk
      return Clamp01(31 - r);
    case 2:  // square
      return Clamp01(31 - std::max(std::fabs(x), std::fabs(y)));
    case 3:  // line, lying along x
      return Clamp01(3 - std::fabs(y)) * Clamp01(31 - std::fabs(x));
    case 4: {  // five-pointed star
      // k runs from 0 to 1 across each fifth of a turn. The added 2.5 π keeps the argument of fmod
      // positive, since a starts at −π, and puts one tip at a = −π/2, towards the top row. The
      // edge is 31 at k = 0 or 1 (a tip) and 12 at k = 0.5 (a notch).
      const double k = std::fmod(a + 3.14159265 * 2.5, 2 * 3.14159265 / 5) / (2 * 3.14159265 / 5);
      const double edge = 12 + 19 * std::fabs(1 - 2 * k) * std::fabs(1 - 2 * k);
      return Clamp01(edge - r);
    }
    case 5:  // circle: a thin outline
      return Clamp01(2 - std::fabs(r - 28));
    case 6:  // ring: a soft wide band
      return Clamp01(1 - std::fabs(r - 24) / 7);
    case 7:  // sphere: bright in the middle, fading to the edge
      return Clamp01(1 - r / 31);
    case 8: {  // flare: a hot core with a glow
      const double glow = std::pow(Clamp01(1 - r / 31), 3);
      return Clamp01(glow + Clamp01(4 - r) * 0.5);
    }
    case 9: {  // spark: four thin rays
      const double ray = std::max(Clamp01(1.5 - std::fabs(x)) * Clamp01(1 - std::fabs(y) / 31),
                                  Clamp01(1.5 - std::fabs(y)) * Clamp01(1 - std::fabs(x) / 31));
      return Clamp01(ray + Clamp01(1 - r / 6));
    }
    case 10: {  // explosion: a ragged blob
      // Sampling the noise around a circle gives the same value at −π and π, so the outline closes
      // without a step; its radius lies between 20 and 31.
      const double edge = 20 + 11 * Noise(std::cos(a) * 2 + 3, std::sin(a) * 2 + 3, 10);
      return Clamp01((edge - r) / 4) * (0.6 + 0.4 * Noise(x / 6 + 8, y / 6 + 8, 11));
    }
    case 11:  // cloud: soft and lumpy
      return Clamp01(1 - r / 31) * (0.5 + 0.5 * Noise(x / 8 + 16, y / 8 + 16, 12)) * 1.4;
    case 12:  // smoke: fainter and wider
      return Clamp01(1 - r / 32) * (0.4 + 0.6 * Noise(x / 5 + 24, y / 5 + 24, 13));
    case 13: {  // snow: six arms
      double best = 0;
      // Three lines through the centre, 60 degrees apart, give the six arms; along and across are
      // the point's coordinates in the line's own frame.
      for (int arm = 0; arm < 3; ++arm) {
        const double t = arm * 3.14159265 / 3, c = std::cos(t), s = std::sin(t);
        const double along = x * c + y * s, across = -x * s + y * c;
        best = std::max(best, Clamp01(2 - std::fabs(across)) * Clamp01(28 - std::fabs(along)));
      }
      return Clamp01(best + Clamp01(5 - r));
    }
    default:
      return 0;
  }
}

// The vertex colour word: red and blue swapped, the alpha byte on top.
uint32_t VertexColour(uint32_t colour, float alpha) {
  return Colour_ToVertex(colour, Colour_AlphaToByte(alpha));
}

void DrawShape(CTexture* tex, const CParticleType& t, const CParticleSystem& ps, const CParticle& p, float angle,
               float size) {
  auto* v = static_cast<Vertex24*>(GR_Batch_Reserve(PR_TRIANGLELIST, tex, 24, 6));
  if (!v) return;
  // The centre is cut to whole pixels towards zero (10.7 + 0.6 gives 11), while the corner offsets
  // keep their fractions.
  const float cx = std::trunc(p.x + ps.x), cy = std::trunc(p.y + ps.y);
  // Half of the 64-pixel texture: size 1 and scale 1 draw a 64 × 64 quad.
  const float hx = 32 * t.xscale * size, hy = 32 * t.yscale * size;
  float ox[4] = {-hx, hx, hx, -hx}, oy[4] = {-hy, -hy, hy, hy};
  if (std::fabs(angle) >= 0.01f) {
    const double a = angle * 0.017453292, c = std::cos(a), s = std::sin(a);
    for (int i = 0; i < 4; ++i) {
      // Each new coordinate needs both old ones, hence the copies. With y down this turns
      // counter-clockwise: (32, 0) at 90 degrees becomes (0, −32).
      const double x = ox[i], y = oy[i];
      ox[i] = static_cast<float>(x * c + y * s);
      oy[i] = static_cast<float>(-x * s + y * c);
    }
  }
  const float z = g_Transform.drawDepth;
  const uint32_t col = VertexColour(p.colour, p.alpha);
  static const int kCorner[6] = {0, 1, 2, 2, 3, 0};
  static const float kU[4] = {0, 1, 1, 0}, kV[4] = {0, 0, 1, 1};
  for (int i = 0; i < 6; ++i) {
    const int k = kCorner[i];
    v[i] = Vertex24{cx + ox[k], cy + oy[k], z, col, kU[k], kV[k]};
  }
}

}  // namespace

void ParticleShapes_Render(int32_t shape, uint8_t out[64 * 64]) {
  // Pixel centres lie at half steps, from −31.5 to 31.5, which centres the shape on the middle of
  // the texture.
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      out[y * 64 + x] = static_cast<uint8_t>(std::lround(ShapeCoverage(shape, x - 31.5, y - 31.5) * 255));
}

void ParticleShapes_CreateTextures() {
  // Frees an earlier set first, so that a repeated call does not leak it.
  ParticleShapes_FreeTextures();
  uint8_t coverage[64 * 64];
  std::vector<uint32_t> pixels(64 * 64);
  for (int32_t s = 0; s < kParticleShapeCount; ++s) {
    ParticleShapes_Render(s, coverage);
    // White everywhere with the shape only in the alpha, which leaves the tint to the vertex
    // colour.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(coverage[i]) << 24 | 0xFFFFFFu;
    g_ShapeTextures[s] = GR_D3D_CreateTextureFromPixels(pixels.data(), 64, 64, nullptr);
  }
  g_ShapesMade = true;
}

void ParticleShapes_FreeTextures() {
  for (CTexture*& t : g_ShapeTextures) {
    if (t) {
      // The batch is told while the texture still exists; after the free it would be handed a
      // dangling pointer.
      GR_Batch_DropTexture(t);
      GR_D3D_FreeTexture(t);
    }
    t = nullptr;
  }
  g_ShapesMade = false;
}

void ParticleSystem_Draw(int32_t index) {
  const CParticleSystem* ps = ParticleSystem_Get(index);
  if (!ps || ps->particles.empty()) return;
  if (!g_ShapesMade) ParticleShapes_CreateTextures();
  const bool interpolation = GR_GetInterpolation();
  // Stands for blend mode 0, which the caller must have set: no mode is set here until the first
  // additive particle, and after that only where the mode changes.
  bool additive = false;
  const size_t n = ps->particles.size();
  for (size_t k = 0; k < n; ++k) {
    const CParticle& p = ps->particles[ps->oldToNew ? k : n - 1 - k];
    // This also keeps the division by life further down from meeting a zero.
    if (p.life <= 0) continue;
    const CParticleType* t = ParticleType_Get(p.type);
    if (!t) continue;
    // An index that finds no sprite falls back to the type's shape, but a sprite without frames
    // draws nothing.
    CSprite* sprite = t->sprite >= 0 ? SpriteTable_Get(t->sprite) : nullptr;
    CTexture* tex = nullptr;
    if (sprite) {
      if (sprite->frameCount <= 0) continue;
    } else {
      if (t->shape < 0 || t->shape >= kParticleShapeCount) continue;
      tex = g_ShapeTextures[t->shape];
      if (!tex) continue;
    }
    if (t->additive != additive) {
      additive = t->additive;
      GR_SetBlendMode(additive ? 1 : 0);
    }
    float angle = p.orientation + (t->orientationRelative ? p.direction : 0.0f);
    // A triangle wave of 16 steps: step 0 gives −1, step 4 gives 0, step 8 gives 1. It only
    // changes the local angle, so wiggles never build up in the particle.
    if (t->orientationWiggle != 0)
      angle += t->orientationWiggle * Particle_Wave(static_cast<float>((p.age + 2 * p.phase) % 16) / 4.0f);
    float size = p.size;
    if (t->sizeWiggle != 0) size += t->sizeWiggle * Particle_Wave(static_cast<float>((p.age + p.phase) % 16) / 4.0f);
    if (sprite) {
      int32_t frame = p.frameOffset;
      // Stretching spreads the frames over the whole life, multiplying first because the division
      // is whole: 8 frames at age 50 of 100 give 4. Otherwise the frame advances by one per step
      // of age, and wrapping is not done here.
      if (t->animate) frame += t->stretch ? (p.life > 0 ? sprite->frameCount * p.age / p.life : 0) : p.age;
      sprite->Draw(frame, p.x + ps->x, p.y + ps->y, t->xscale * size, t->yscale * size, angle, p.colour, p.alpha);
    } else {
      DrawShape(tex, *t, *ps, p, angle, size);
    }
  }
  GR_SetBlendMode(0);
  GR_SetInterpolation(interpolation);
}

CTexture* ParticleShapes_Texture(int32_t shape) {
  return shape >= 0 && shape < kParticleShapeCount ? g_ShapeTextures[shape] : nullptr;
}
