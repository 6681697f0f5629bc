// What the tests of the OpenGL device share: the vertices they draw with, the colours they read,
// the skewed quad and its ways of giving each corner a w, the sampled texture, and the helpers that
// clear part of a target and make a list of textured quads.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/device_stack.h"
#include "platform/video/lazy/lazy_device.h"

namespace gl_device_test {

struct ColouredVertex {
  float x, y, z;
  uint32_t colour;
};

struct TexturedVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

inline constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu,
                          kWhite = 0xFFFFFFFFu;

// A stretched, skewed quad over part of a 64 × 64 target, in pixels, with a w for each corner.
inline constexpr float kCorners[6][5] = {{3.0f, 2.5f, 1.0f, 0, 0},    {61.0f, 7.0f, 2.0f, 1, 0},
                                         {55.5f, 60.0f, 1.5f, 1, 1}, {55.5f, 60.0f, 1.5f, 1, 1},
                                         {1.0f, 50.25f, 3.0f, 0, 1}, {3.0f, 2.5f, 1.0f, 0, 0}};

// Where the vertex's w comes from: none (a flat projection, w = 1), or one of its coordinates (w is
// that plus one), the other two holding the pixel's x and y times w; so each corner lands on its
// pixel either way.
struct WayOfW {
  const char* name;
  int axis;  // -1 flat
};
inline constexpr WayOfW kWaysOfW[] = {{"flat projection", -1}, {"w from z", 2}, {"w from x", 0}, {"w from y", 1}};

inline void SetProjectionFor(VideoDevice* dev, const WayOfW& way) {
  GLTest_SetPixelProjection(dev, 64, 64);
  if (way.axis < 0) return;
  const int a = way.axis, b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
  // w = that coordinate + 1, so only one of the entries that make w departs from a flat projection's.
  float m[16] = {};
  const float wRow[4] = {-1, 1, 0.5f, 1};
  for (int j = 0; j < 4; ++j) m[a * 4 + j] = m[12 + j] = wRow[j];
  m[b * 4 + 0] = 2.0f / 64;
  m[c * 4 + 1] = -2.0f / 64;
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_PROJECTION, m);
}

// Where a vertex landing on pixel (x, y) with the given w lies under the way of w.
inline void PlaceFor(const WayOfW& way, float x, float y, float w, float out[3]) {
  if (way.axis < 0) {
    out[0] = x, out[1] = y, out[2] = 0;
    return;
  }
  const int a = way.axis, b = a == 0 ? 1 : 0, c = a == 2 ? 1 : 2;
  out[a] = w - 1;
  out[b] = x * w;
  out[c] = y * w;
}

inline void PositionFor(const WayOfW& way, int corner, float out[3]) {
  const float* k = kCorners[corner];
  PlaceFor(way, k[0], k[1], k[2], out);
}

inline std::vector<uint32_t> TestTexels() {
  std::vector<uint32_t> texels(16 * 16);
  for (int i = 0; i < 16 * 16; ++i) texels[i] = 0x01000000u * static_cast<uint32_t>(i) + 0x00010307u * (i * 37 % 251);
  return texels;
}

inline VideoTexture* MakeTestTexture(VideoDevice* dev) {
  const std::vector<uint32_t> texels = TestTexels();
  VideoTexture* texture = dev->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  if (texture && !dev->UpdateTexture(texture, 0, 0, 0, 16, 16, texels.data(), 16 * 4)) return nullptr;
  return texture;
}

inline void ResetTexturedState(VideoDevice* dev, VideoTexture* texture) {
  dev->SetRenderState(VRS_ALPHATESTENABLE, 0);
  dev->SetRenderState(VRS_FOGENABLE, 0);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(texture);
}

// Blends what follows by its alpha over the target, both faces drawn, stage 0 sampled linearly: the
// states a sprite is drawn in.
inline void SetAlphaOverLinear(VideoDevice* dev) {
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
}

// Clears a part of a target (null: the back buffer), leaving the viewport over a 64 × 64 one.
inline void ClearRect(VideoDevice* dev, VideoTexture* target, uint32_t colour, int x, int y, int w, int h) {
  dev->SetRenderTarget(0, target);
  dev->SetViewport(x, y, w, h, 0, 1);
  dev->Clear(VCLEAR_TARGET, colour, 1.0f, 0);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
}

// A stack of devices over the OpenGL device, as VideoStack_Build makes it (the window's unless
// given), taken apart at the end.
struct StackOver {
  explicit StackOver(VideoDevice* gl, VideoStackPurpose purpose = VideoStackPurpose::kWindow)
      : top(VideoStack_Build(purpose, gl)) {}
  ~StackOver() { VideoStack_TakeApart(top); }
  StackOver(const StackOver&) = delete;
  StackOver& operator=(const StackOver&) = delete;
  LazyDevice* Lazy() const { return static_cast<LazyDevice*>(VideoStack_Find(top, VideoStackLayer::kLazy)); }
  // Hands on every call kept so far.
  void Flush() const { Lazy()->Flush(); }
  VideoDevice* top;
};

struct TexturedQuadsFixture {
  // Quads of 10 × 10 pixels at the given top-left corners, with an alpha that differs from quad to
  // quad, as a list of triangles.
  static std::vector<TexturedVertex> Quads(const std::vector<std::pair<float, float>>& corners) {
    std::vector<TexturedVertex> v;
    for (size_t i = 0; i < corners.size(); ++i) {
      const float x = corners[i].first, y = corners[i].second;
      const uint32_t colour = (0x30u + 0x1Du * static_cast<uint32_t>(i) % 0xC0u) << 24 | 0xFFFFFFu;
      const TexturedVertex tl{x, y, 0, colour, 0, 0}, tr{x + 10, y, 0, colour, 1, 0};
      const TexturedVertex br{x + 10, y + 10, 0, colour, 1, 1}, bl{x, y + 10, 0, colour, 0, 1};
      v.insert(v.end(), {tl, tr, br, br, bl, tl});
    }
    return v;
  }
};

}  // namespace gl_device_test
