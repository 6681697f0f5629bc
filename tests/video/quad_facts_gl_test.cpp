// The OpenGL device reads a draw's declared quads instead of its vertex bytes: the same draws with
// their quads declared and without must give the same pixels and the same decisions (the draw calls
// made, the draws left to the renderer's own guard band).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"
#include "platform/video/quad_facts.h"

namespace quad_facts_gl_test {

constexpr int kSize = 64;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct Quads {
  std::vector<QuadFacts> quads;
  std::vector<Vertex> vertices;
  void Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t colour) {
    Add(x0, y0, x1, y1, u0, v0, u1, v1, {colour, colour, colour, colour}, {0, 1, 2, 2, 3, 0});
  }
  // Its corners' colours top left, top right, bottom right, bottom left, and the corner each of
  // its six vertices is.
  void Add(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1,
           const std::array<uint32_t, 4>& colours, const std::array<uint8_t, 6>& order) {
    QuadFacts q;
    q.corner = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    q.u0 = u0, q.v0 = v0, q.u1 = u1, q.v1 = v1;
    q.colour = colours;
    q.order = order;
    quads.push_back(q);
    for (int i = 0; i < 6; ++i) {
      const auto p = q.Position(i);
      const auto t = q.Texcoord(i);
      vertices.push_back({p[0], p[1], p[2], q.Colour(i), t[0], t[1]});
    }
  }
};

struct Seen {
  std::vector<uint32_t> pixels;
  int drawCalls, selfGuarded;
};

TEST(QuadFactsGL, DeclaredQuadsDrawAndDecideAsTheirVerticesDo) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = dynamic_cast<GLDevice*>(dev);
  ASSERT_NE(gl, nullptr);
  struct Case {
    std::string what;
    uint32_t filter;
    Quads quads;
  };
  std::vector<Case> cases(6);
  cases[0] = {"one white quad inside, nearest, on whole texels", VTEXF_POINT, {}};
  cases[0].quads.Add(8, 8, 24, 24, 0, 0, 1, 1, 0xFFFFFFFFu);
  cases[1] = {"a tinted quad across the edge, filtered", VTEXF_LINEAR, {}};
  cases[1].quads.Add(-20, 30, 40, 90, 0.1f, 0, 0.9f, 1, 0xC080FF40u);
  cases[2] = {"far past the edge, nearest, white", VTEXF_POINT, {}};
  cases[2].quads.Add(-100, -100, 150, 40, 0, 0, 1, 1, 0xFFFFFFFFu);
  cases[3] = {"two quads, one white, one not", VTEXF_POINT, {}};
  cases[3].quads.Add(0, 0, 32, 32, 0, 0, 1, 1, 0xFFFFFFFFu);
  cases[3].quads.Add(30, 30, 62, 62, 0, 0, 1, 1, 0xFF8080FFu);
  cases[4] = {"sampling only the page's clear corner", VTEXF_LINEAR, {}};
  cases[4].quads.Add(4, 4, 60, 60, 0, 0, 0.25f, 0.25f, 0xFFFFFFFFu);
  // In the order a part of a sprite is drawn, the first vertex is the one corner named once.
  cases[5] = {"a white quad but for its first vertex's corner, in a part's order", VTEXF_POINT, {}};
  cases[5].quads.Add(8, 8, 56, 56, 0, 0, 1, 1, {0xFF000000u, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}, {0, 1, 3, 1, 2, 3});
  VideoTexture* target = dev->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoTexture* page = dev->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(target && page);
  // The page holds a coloured square on clear texels, its first corner clear.
  std::vector<uint32_t> texels(256, 0);
  for (int y = 6; y < 14; ++y)
    for (int x = 6; x < 14; ++x) texels[y * 16 + x] = 0xFF000000u | uint32_t(x * 16) << 16 | uint32_t(y * 16) << 8 | 0x40;
  ASSERT_TRUE(dev->UpdateTexture(page, 0, 0, 0, 16, 16, texels.data(), 64));
  for (const Case& c : cases) {
    Seen seen[2];
    for (int declared = 0; declared < 2; ++declared) {
      dev->SetRenderTarget(0, target);
      dev->SetDepthStencil(nullptr);
      dev->SetRenderState(VRS_ZENABLE, 0);
      dev->SetRenderState(VRS_STENCILENABLE, 0);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      GLTest_SetPixelProjection(dev, kSize, kSize);
      dev->Clear(VCLEAR_TARGET, 0xFF204060u, 1, 0);
      dev->SetTexture(0, page);
      const int calls = gl->DrawCalls(), guarded = gl->SelfGuardedDraws();
      const DrawQuads view{c.quads.quads.data(), static_cast<int>(c.quads.quads.size())};
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(c.quads.vertices.size() / 3), c.quads.vertices.data(),
                                *Video_LayoutForCode(0x142), declared ? &view : nullptr))
          << c.what;
      seen[declared] = {GLTest_Read(dev, target, 0, 0, kSize, kSize), gl->DrawCalls() - calls,
                        gl->SelfGuardedDraws() - guarded};
      dev->SetTexture(0, nullptr);
    }
    EXPECT_EQ(GLTest_FirstDifference(seen[0].pixels, seen[1].pixels, "from the vertices", "declared"), "") << c.what;
    EXPECT_EQ(seen[0].drawCalls, seen[1].drawCalls) << c.what;
    EXPECT_EQ(seen[0].selfGuarded, seen[1].selfGuarded) << c.what;
  }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(page);
  dev->DestroyTexture(target);
  GLTest_PutBackStartingStates(dev);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace quad_facts_gl_test
