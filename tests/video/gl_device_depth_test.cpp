// Depth and stencil on the OpenGL device: clears that reach later tests, and when the depth-stencil
// buffer is bound, left off, or shared between targets without changing a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {

// One step against the 64 × 64 back buffer or a 64 × 64 target: a clear of part or all of it, or
// a full-size red quad at depth z drawn with the depth and stencil tests as given.
struct DepthStep {
  enum Kind { kClear, kDraw, kTarget } kind;
  int x = 0, y = 0, w = 64, h = 64;  // clear: the viewport
  uint32_t flags = 0;                // clear: VCLEAR_* bits
  float z = 1.0f;                    // clear value, or the quad's depth
  float minZ = 0, maxZ = 1;          // draw: the viewport's depth range the quad's depth lands in
  uint32_t stencil = 0;              // clear value, or the stencil reference
  bool depthTest = false, stencilTest = false;
  bool onTarget = false;             // kTarget: draw into the render target (with its own depth) or not
};
struct DepthCase {
  const char* name;
  std::vector<DepthStep> steps;
  // Expected colour of the pixels at (4, 4) and (16, 16) of what the last step drew into.
  uint32_t corner, middle;
};

DepthStep ClearStep(uint32_t flags, float z, uint32_t stencil = 0, int x = 0, int y = 0, int w = 64, int h = 64) {
  DepthStep s{DepthStep::kClear};
  s.flags = flags;
  s.z = z;
  s.stencil = stencil;
  s.x = x, s.y = y, s.w = w, s.h = h;
  return s;
}
DepthStep DrawStep(float z, bool depthTest, bool stencilTest = false, uint32_t reference = 0) {
  DepthStep s{DepthStep::kDraw};
  s.z = z;
  s.depthTest = depthTest;
  s.stencilTest = stencilTest;
  s.stencil = reference;
  return s;
}
DepthStep RangedDrawStep(float z, float minZ, float maxZ) {
  DepthStep s = DrawStep(z, true);
  s.minZ = minZ, s.maxZ = maxZ;
  return s;
}
DepthStep TargetStep(bool onTarget) {
  DepthStep s{DepthStep::kTarget};
  s.onTarget = onTarget;
  return s;
}

constexpr uint32_t kAll = VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL;

// Depth and stencil clears must read back exactly as if each were done when asked, however the
// device schedules them: a test after the clear sees the cleared values, part-clears included.
TEST(GLDevice, DepthAndStencilClearsReachLaterTests) {
  GLTEST_REQUIRE_DEVICE(dev);
  const DepthCase cases[] = {
      {"depth cleared to 0.5 hides a quad behind it", {ClearStep(kAll, 0.5f), DrawStep(0.7f, true)}, kBlack, kBlack},
      {"depth cleared to 0.5 lets a nearer quad through", {ClearStep(kAll, 0.5f), DrawStep(0.3f, true)}, kRed, kRed},
      {"a part clear over a whole clear",
       {ClearStep(kAll, 0.2f), ClearStep(VCLEAR_ZBUFFER, 0.9f, 0, 8, 8, 16, 16), DrawStep(0.5f, true)},
       kBlack, kRed},
      {"a whole clear after drawing restores the depth",
       {ClearStep(kAll, 0.9f), DrawStep(0.5f, true), ClearStep(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0.9f),
        DrawStep(0.7f, true)},
       kRed, kRed},
      {"a later whole clear replaces an earlier one",
       {ClearStep(kAll, 0.1f), ClearStep(VCLEAR_ZBUFFER, 0.8f), DrawStep(0.5f, true)}, kRed, kRed},
      {"a draw without the test keeps the depth an earlier draw wrote",
       {ClearStep(kAll, 0.9f), DrawStep(0.3f, true), ClearStep(VCLEAR_TARGET, 0), DrawStep(0.1f, false),
        ClearStep(VCLEAR_TARGET, 0), DrawStep(0.5f, true)},
       kBlack, kBlack},
      {"drawing without the test leaves the clear owed",
       {ClearStep(kAll, 0.4f), DrawStep(0.9f, false), ClearStep(VCLEAR_TARGET, 0), DrawStep(0.6f, true)},
       kBlack, kBlack},
      {"a depth range of 0.5 to 1 puts a quad at 0 behind a clear to 0.4",
       {ClearStep(kAll, 0.4f), RangedDrawStep(0.0f, 0.5f, 1.0f)}, kBlack, kBlack},
      {"a depth range of 0 to 0.5 brings a quad at 0.9 before a clear to 0.5",
       {ClearStep(kAll, 0.5f), RangedDrawStep(0.9f, 0.0f, 0.5f)}, kRed, kRed},
      {"stencil cleared to 1 passes an equal test",
       {ClearStep(kAll, 1.0f, 1), DrawStep(0.5f, false, true, 1)}, kRed, kRed},
      {"a stencil clear alone keeps the depth clear",
       {ClearStep(kAll, 0.3f, 0), ClearStep(VCLEAR_STENCIL, 1.0f, 1), DrawStep(0.5f, true, true, 1)},
       kBlack, kBlack},
      {"a part stencil clear",
       {ClearStep(kAll, 1.0f, 0), ClearStep(VCLEAR_STENCIL, 1.0f, 1, 8, 8, 16, 16), DrawStep(0.5f, false, true, 1)},
       kBlack, kRed},
      {"each target keeps its own owed clear",
       {TargetStep(true), ClearStep(kAll, 0.2f), TargetStep(false), ClearStep(kAll, 0.9f), TargetStep(true),
        DrawStep(0.5f, true)},
       kBlack, kBlack},
      {"the back buffer's clear survives drawing to a target",
       {ClearStep(kAll, 0.9f), TargetStep(true), ClearStep(kAll, 0.2f), DrawStep(0.1f, true), TargetStep(false),
        DrawStep(0.5f, true)},
       kRed, kRed},
  };
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* drawn = nullptr;
    dev->SetRenderTarget(0, nullptr);
    dev->SetDepthStencil(nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
    dev->SetRenderState(VRS_ZWRITEENABLE, 1);
    dev->SetRenderState(VRS_STENCILFUNC, VCMP_EQUAL);
    dev->SetTexture(0, nullptr);
    for (const DepthStep& s : c.steps) {
      switch (s.kind) {
        case DepthStep::kTarget:
          drawn = s.onTarget ? target : nullptr;
          dev->SetRenderTarget(0, drawn);
          dev->SetDepthStencil(drawn);
          dev->SetViewport(0, 0, 64, 64, 0, 1);
          break;
        case DepthStep::kClear:
          dev->SetViewport(s.x, s.y, s.w, s.h, 0, 1);
          dev->Clear(s.flags, kBlack, s.z, s.stencil);
          dev->SetViewport(0, 0, 64, 64, 0, 1);
          break;
        case DepthStep::kDraw: {
          dev->SetRenderState(VRS_ZENABLE, s.depthTest ? 1 : 0);
          dev->SetRenderState(VRS_STENCILENABLE, s.stencilTest ? 1 : 0);
          dev->SetRenderState(VRS_STENCILREF, s.stencil);
          dev->SetViewport(0, 0, 64, 64, s.minZ, s.maxZ);
          const float z = s.z;
          ColouredVertex v[6] = {{0, 0, z, kRed},  {64, 0, z, kRed}, {64, 64, z, kRed},
                                 {64, 64, z, kRed}, {0, 64, z, kRed}, {0, 0, z, kRed}};
          ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
          dev->SetViewport(0, 0, 64, 64, 0, 1);
          break;
        }
      }
    }
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_STENCILENABLE, 0);
    std::vector<uint32_t> px = GLTest_Read(dev, drawn, 0, 0, 64, 64);
    EXPECT_EQ(px[4 * 64 + 4], c.corner);
    EXPECT_EQ(px[16 * 64 + 16], c.middle);
  }
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_STENCILFUNC, VCMP_ALWAYS);
  dev->SetRenderState(VRS_STENCILREF, 0);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  dev->DestroyTexture(target);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Screen-aligned textured quads, as sprites are drawn, at whole and part pixels, stretched and 1:1,
// across the target's edges, opaque and fading, white and tinted. With no depth or stencil test the
// device leaves the depth-stencil buffer off the framebuffer, and a software renderer then draws
// each quad as one rectangle rather than two triangles; that must give the very pixels it gives
// with the buffer on (a depth test that always passes and writes nothing), in a render target and
// in the back buffer, with nearest and linear sampling.
TEST(GLDevice, SpritesDrawTheSamePixelsWithoutTheDepthBufferAsWithIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  std::vector<std::pair<float, float>> corners;
  for (int i = 0; i < 30; ++i) corners.push_back({-7.0f + 2.35f * i, 58.0f - 2.05f * i});
  corners[3] = {-4.5f, -3.25f};  // across the top-left corner
  corners[9] = {57.5f, 20.0f};   // across the right edge
  corners[12] = {20.0f, 20.0f};  // on whole pixels
  std::vector<TexturedVertex> stretched = TexturedQuadsFixture::Quads(corners);
  std::vector<TexturedVertex> tinted = stretched;
  for (size_t i = 0; i < tinted.size(); ++i) tinted[i].colour = (tinted[i].colour & 0xFF000000u) | 0x80C040u;
  std::vector<TexturedVertex> opaque = stretched;
  for (TexturedVertex& v : opaque) v.colour = 0xFFFFFFFFu;
  // 16 × 16 quads over the 16 × 16 texture: one texel to a pixel at whole pixels.
  // 16 × 16 quads over the 16 × 16 texture: one texel to a pixel, on whole pixels and between them.
  std::vector<TexturedVertex> oneToOne, oneToOneBetween;
  for (int i = 0; i < 9; ++i) {
    const float x = static_cast<float>(-4 + 8 * i), y = static_cast<float>(i == 0 ? -4 : 50 - 7 * i);
    const uint32_t c = 0xFFFFFFFFu;
    for (float part : {0.0f, 0.37f}) {
      const float px = x + part, py = y + part * 0.6f;
      const TexturedVertex tl{px, py, 0, c, 0, 0}, tr{px + 16, py, 0, c, 1, 0}, br{px + 16, py + 16, 0, c, 1, 1},
          bl{px, py + 16, 0, c, 0, 1};
      (part == 0 ? oneToOne : oneToOneBetween).insert((part == 0 ? oneToOne : oneToOneBetween).end(),
                                                      {tl, tr, br, br, bl, tl});
    }
  }
  // Turned quads, not screen-aligned, across the edges: drawn as triangles either way.
  std::vector<TexturedVertex> turned;
  for (int i = 0; i < 12; ++i) {
    const float cx = -3.0f + 6.1f * i, cy = 62.0f - 5.3f * i, a = 0.3f + 0.2f * i, r = 9.0f;
    const float dx = r * std::cos(a), dy = r * std::sin(a);
    const uint32_t c = 0xC0FFFFFFu;
    const TexturedVertex p0{cx - dx, cy - dy, 0, c, 0, 0}, p1{cx + dy, cy - dx, 0, c, 1, 0},
        p2{cx + dx, cy + dy, 0, c, 1, 1}, p3{cx - dy, cy + dx, 0, c, 0, 1};
    turned.insert(turned.end(), {p0, p1, p2, p2, p3, p0});
  }
  // Screen-aligned and turned quads in one list, sharing the target's tiles.
  std::vector<TexturedVertex> mixed = stretched;
  mixed.insert(mixed.end(), turned.begin(), turned.end());
  // Untextured quads whose corners differ in colour.
  std::vector<TexturedVertex> shaded = stretched;
  for (size_t i = 0; i < shaded.size(); ++i) shaded[i].colour = 0x90000000u | (0x00102030u * (i % 6 + 1));
  struct Scene {
    const char* name;
    const std::vector<TexturedVertex>* vertices;
    bool textured;
  };
  const Scene scenes[] = {{"fading, stretched", &stretched, true},
                          {"tinted", &tinted, true},
                          {"opaque white", &opaque, true},
                          {"one texel to a pixel", &oneToOne, true},
                          {"one texel to a pixel between pixels", &oneToOneBetween, true},
                          {"turned", &turned, true},
                          {"screen-aligned and turned", &mixed, true},
                          {"shaded, untextured", &shaded, false}};
  int drawn = 0;
  for (const Scene& scene : scenes)
    for (VideoTexture* into : {target, static_cast<VideoTexture*>(nullptr)})
      for (uint32_t filter : {VTEXF_POINT, VTEXF_LINEAR}) {
        SCOPED_TRACE(std::string(scene.name) + (into ? ", render target" : ", back buffer") +
                     (filter == VTEXF_LINEAR ? ", linear" : ", nearest"));
        std::vector<uint32_t> pictures[2];
        for (int withDepth = 0; withDepth < 2; ++withDepth) {
          dev->SetRenderTarget(0, into);
          dev->SetDepthStencil(into);
          GLTest_SetPixelProjection(dev, 64, 64);
          dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF302010u, 1.0f, 0);
          dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
          dev->SetRenderState(VRS_ZENABLE, withDepth);
          dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
          dev->SetRenderState(VRS_ZWRITEENABLE, 0);
          dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
          dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
          dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
          dev->SetSamplerState(0, VSS_MINFILTER, filter);
          dev->SetSamplerState(0, VSS_MAGFILTER, filter);
          dev->SetTexture(0, scene.textured ? texture : nullptr);
          ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(scene.vertices->size()) / 3,
                                    scene.vertices->data(), *Video_LayoutForCode(0x142)));
          pictures[withDepth] = GLTest_Read(dev, into, 0, 0, 64, 64);
        }
        int differ = 0, at = -1;
        for (size_t i = 0; i < pictures[0].size(); ++i)
          if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
        EXPECT_EQ(differ, 0) << "first at (" << at % 64 << ", " << at / 64 << "): " << std::hex
                             << (at < 0 ? 0 : pictures[0][at]) << " without, " << (at < 0 ? 0 : pictures[1][at])
                             << " with";
        int covered = 0;
        for (uint32_t p : pictures[0]) covered += p != 0xFF302010u;
        EXPECT_GT(covered, 64 * 64 / 4);
        ++drawn;
      }
  EXPECT_EQ(drawn, 32);
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  dev->DestroyTexture(target);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Whether a program's fragment stage takes its values interpolated straight.
bool ProgramInterpolatesStraight(GLuint program) {
  GLuint shaders[4] = {};
  GLsizei count = 0;
  glGetAttachedShaders(program, 4, &count, shaders);
  for (GLsizei i = 0; i < count; ++i) {
    GLint kind = 0, length = 0;
    glGetShaderiv(shaders[i], GL_SHADER_TYPE, &kind);
    glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
    if (kind != GL_FRAGMENT_SHADER || length <= 0) continue;
    std::string source(static_cast<size_t>(length), '\0');
    glGetShaderSource(shaders[i], length, nullptr, &source[0]);
    if (source.find("noperspective") != std::string::npos) return true;
  }
  return false;
}
// One sprite sampled nearest, blended and fading, each of whose pixels samples well inside a texel
// (1:1 or magnified twice at whole pixels, or turned a whole turn round, as a ship's surface is
// drawn, which its sines leave a ten-millionth off square), is drawn whole with no depth-stencil
// buffer bound, and one reaching further past the edges than half the viewport through a wider
// viewport instead of the clip: the renderer's fast path for rectangles. Its pixels must be the very
// ones of its two triangles drawn through the clip with the buffer bound (the guard off, and a
// depth test that always passes and writes nothing). A sprite sampling by texels' edges, at a fractional
// pixel or shrunk, is no such draw, and keeps to the triangles; nor is one sampled linearly, whose
// samples that path rounds otherwise.
TEST(GLDevice, ASpriteSampledWithinTexelsDrawsWholeWithThePixelsOfItsTriangles) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  // 256 x 16 texels, every one different from its neighbours in every channel and in alpha.
  constexpr int kW = 256, kH = 16;
  std::vector<uint32_t> texels(kW * kH);
  for (int i = 0; i < kW * kH; ++i)
    texels[static_cast<size_t>(i)] = 0x40000000u + 0x01000000u * static_cast<uint32_t>(i * 13 % 191) +
                                     0x00010307u * static_cast<uint32_t>(i * 37 % 83);
  VideoTexture* texture = dev->CreateTexture(kW, kH, VFMT_A8R8G8B8, false);
  ASSERT_NE(texture, nullptr);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, kW, kH, texels.data(), kW * 4));
  const float turn = 360 * 0.017453292f;
  ASSERT_NE(std::sin(turn), 0.0f);  // a whole turn is a little off square
  const struct {
    const char* name;
    float x, y, scale;
    int texels;  // of the texture's width drawn
    float angle;  // turned about the top left corner, in radians
    bool within, wider;
    uint32_t filter = VTEXF_POINT;
  } cases[] = {{"1:1 at whole pixels", 20, 12, 1, 16, 0, true, false},
               {"magnified twice at whole pixels", 5, 9, 2, 16, 0, true, false},
               {"1:1 turned a whole turn", 20, 12, 1, 16, turn, true, false},
               {"1:1 far past the edges", -200, 30, 1, kW, 0, true, true},
               {"1:1 far past the edges, turned a whole turn", -200, 30, 1, kW, turn, true, true},
               {"1:1 at a fractional pixel", 20.5f, 12, 1, 16, 0, false, false},
               {"1:1 far past the edges at a fractional pixel", -200.5f, 30, 1, kW, 0, false, true},
               // Its first column's samples cross a texel's edge some ten rows down.
               {"1:1 turned a twenty-fifth of a radian", 20, 12, 1, 16, 0.04f, false, false},
               {"shrunk to half", 20, 12, 0.5f, 16, 0, false, false},
               // The fast path rounds linear samples otherwise.
               {"1:1 at whole pixels, sampled linearly", 20, 12, 1, 16, 0, false, false, VTEXF_LINEAR}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float right = c.x + c.texels * c.scale, bottom = c.y + kH * c.scale, u1 = c.texels / float(kW);
    std::vector<TexturedVertex> v = {{c.x, c.y, 0, 0xC0FFFFFFu, 0, 0},       {right, c.y, 0, 0xC0FFFFFFu, u1, 0},
                                     {right, bottom, 0, 0xC0FFFFFFu, u1, 1}, {right, bottom, 0, 0xC0FFFFFFu, u1, 1},
                                     {c.x, bottom, 0, 0xC0FFFFFFu, 0, 1},    {c.x, c.y, 0, 0xC0FFFFFFu, 0, 0}};
    if (c.angle != 0)
      for (TexturedVertex& p : v) {
        const float dx = p.x - c.x, dy = p.y - c.y, cosine = std::cos(c.angle), sine = std::sin(c.angle);
        p.x = c.x + dx * cosine + dy * sine;
        p.y = c.y - dx * sine + dy * cosine;
      }
    const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
    std::vector<uint32_t> pictures[3];
    for (int way = 0; way < 3; ++way) {  // as it is, the guard off, the depth-stencil buffer bound
      gl->SetClipGuard(way != 1);
      dev->SetRenderTarget(0, nullptr);
      dev->SetDepthStencil(nullptr);
      GLTest_SetPixelProjection(dev, 64, 64);
      dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF302010u, 1.0f, 0);
      dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
      dev->SetRenderState(VRS_ZENABLE, way == 2 ? 1 : 0);
      dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
      dev->SetRenderState(VRS_ZWRITEENABLE, 0);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, texture);
      if (way == 0) {
        EXPECT_EQ(gl->SamplesWithinTexels(v.data(), 6, layout), c.within);
        // Beyond the doubled viewport only a draw within texels is guarded.
        EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, v.data(), 6, layout), !c.wider || c.within);
      }
      const int selfGuarded = gl->SelfGuardedDraws();
      ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v.data(), layout));
      if (way == 0) {
        // A sprite drawn whole (within texels, or sampled linearly, as before) inside half a
        // viewport past the edges is left to the renderer's own guard band, as other sprites are;
        // the renderer is not relied on further.
        const bool whole = c.within || c.filter == VTEXF_LINEAR;
        EXPECT_EQ(gl->SelfGuardedDraws() - selfGuarded, whole && !c.wider ? 1 : 0);
        // Drawn whole: no depth-stencil buffer; within texels, values divided by w,
        // and sampled linearly, interpolated straight as before.
        GLint name = -1, program = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        EXPECT_EQ(name == 0, whole);
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (c.within) {
          EXPECT_FALSE(ProgramInterpolatesStraight(static_cast<GLuint>(program)));
        } else if (c.filter == VTEXF_LINEAR) {
          EXPECT_TRUE(ProgramInterpolatesStraight(static_cast<GLuint>(program)));
        }
      }
      pictures[way] = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    }
    gl->SetClipGuard(true);
    for (int way = 1; way < 3; ++way) {
      int differ = 0, at = -1;
      for (size_t i = 0; i < pictures[0].size(); ++i)
        if (pictures[0][i] != pictures[way][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
      EXPECT_EQ(differ, 0) << (way == 1 ? "the guard off" : "the buffer bound") << ": first at (" << at % 64 << ", "
                           << at / 64 << "): " << std::hex << (at < 0 ? 0 : pictures[0][at]) << " against "
                           << (at < 0 ? 0 : pictures[way][at]);
    }
    int covered = 0;
    for (uint32_t p : pictures[0]) covered += p != 0xFF302010u;
    EXPECT_GE(covered, 16 * 16 / 4);
  }
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A sprite at whole pixels but wholly off the target reaches no pixel, so it is not taken as
// sampled within texels: far past the edges it is cut to the target, not left to the renderer.
TEST(GLDevice, ASpriteThatReachesNoPixelIsNotSampledWithinTexels) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  VideoTexture* texture = dev->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  ASSERT_NE(texture, nullptr);
  const std::vector<uint32_t> texels(16 * 16, 0xFF80C040u);
  ASSERT_TRUE(dev->UpdateTexture(texture, 0, 0, 0, 16, 16, texels.data(), 16 * 4));
  dev->SetRenderTarget(0, nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  dev->SetTexture(0, texture);
  const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
  const struct {
    const char* name;
    float x, y;
    bool within;
  } cases[] = {{"on the target", 20, 12, true},
               {"far left of it", -300, 12, false},
               {"far below it", 20, 400, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const float right = c.x + 16, bottom = c.y + 16;
    std::vector<TexturedVertex> v = {{c.x, c.y, 0, 0xFFFFFFFFu, 0, 0},       {right, c.y, 0, 0xFFFFFFFFu, 1, 0},
                                     {right, bottom, 0, 0xFFFFFFFFu, 1, 1}, {right, bottom, 0, 0xFFFFFFFFu, 1, 1},
                                     {c.x, bottom, 0, 0xFFFFFFFFu, 0, 1},    {c.x, c.y, 0, 0xFFFFFFFFu, 0, 0}};
    EXPECT_EQ(gl->SamplesWithinTexels(v.data(), 6, layout), c.within);
    EXPECT_EQ(gl->Guarded(VPT_TRIANGLELIST, v.data(), 6, layout), c.within);
  }
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The depth-stencil buffer is left off the framebuffer only where that changes no pixel: while
// neither a depth nor a stencil test is on, the draw samples linearly or not at all, and no part
// of it is clipped (a draw reaching past the target's edge by less than half the viewport is not).
TEST(GLDevice, TheDepthBufferIsBoundWhileATestOrNearestSamplingNeedsIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const struct {
    const char* name;
    uint32_t depthTest, stencilTest;
    bool textured;
    uint32_t minFilter, magFilter;
    bool bound;
    float at = 8;  // the triangle's corner: below 0 it reaches past the target's edge
  } cases[] = {{"neither test, untextured", 0, 0, false, VTEXF_POINT, VTEXF_POINT, false},
               {"neither test, linear", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, false},
               {"neither test, nearest", 0, 0, true, VTEXF_POINT, VTEXF_POINT, true},
               {"neither test, nearest when magnified", 0, 0, true, VTEXF_LINEAR, VTEXF_POINT, true},
               {"neither test, nearest when shrunk", 0, 0, true, VTEXF_POINT, VTEXF_LINEAR, true},
               {"depth", 1, 0, false, VTEXF_POINT, VTEXF_POINT, true},
               {"stencil", 0, 1, true, VTEXF_LINEAR, VTEXF_LINEAR, true},
               {"both", 1, 1, false, VTEXF_POINT, VTEXF_POINT, true},
               {"neither test, linear, across the edge", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, false, -8},
               {"neither test, linear, clipped", 0, 0, true, VTEXF_LINEAR, VTEXF_LINEAR, true, -40},
               {"neither test, untextured, clipped", 0, 0, false, VTEXF_POINT, VTEXF_POINT, true, -40},
               {"neither again", 0, 0, false, VTEXF_POINT, VTEXF_POINT, false}};
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dev->SetRenderState(VRS_ZENABLE, c.depthTest);
    dev->SetRenderState(VRS_STENCILENABLE, c.stencilTest);
    dev->SetTexture(0, c.textured ? texture : nullptr);
    dev->SetSamplerState(0, VSS_MINFILTER, c.minFilter);
    dev->SetSamplerState(0, VSS_MAGFILTER, c.magFilter);
    const float a = c.at;
    TexturedVertex v[3] = {{a, a, 0, 0xFFFF0000u, 0, 0}, {a + 8, a, 0, 0xFFFF0000u, 1, 0}, {a, a + 8, 0, 0xFFFF0000u, 0, 1}};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x142)));
    GLint name = -1;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_EQ(name != 0, c.bound);
  }
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A render target freed while its depth-stencil buffer is bound, and one made after it (which may
// be given the same names), still has its own depth test: a quad behind its cleared depth is hidden.
TEST(GLDevice, ATargetMadeAfterOneIsFreedTestsAgainstItsOwnDepth) {
  GLTEST_REQUIRE_DEVICE(dev);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    dev->SetRenderTarget(0, target);
    dev->SetDepthStencil(target);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL, 0xFF000000u, 0.5f, 0);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetTexture(0, nullptr);
    dev->SetRenderState(VRS_ZENABLE, 1);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
    const float z = 0.7f;
    ColouredVertex v[6] = {{0, 0, z, 0xFFFF0000u},  {64, 0, z, 0xFFFF0000u}, {64, 64, z, 0xFFFF0000u},
                           {64, 64, z, 0xFFFF0000u}, {0, 64, z, 0xFFFF0000u}, {0, 0, z, 0xFFFF0000u}};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42)));
    EXPECT_EQ(GLTest_Read(dev, target, 16, 16, 1, 1)[0], 0xFF000000u);
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
    dev->DestroyTexture(target);  // still the bound target and depth-stencil buffer
    dev->SetRenderTarget(0, nullptr);
    dev->SetDepthStencil(nullptr);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A draw with neither test on that still wants a depth-stencil buffer bound (nearest sampling, so
// that sprites go the renderer's triangle way) is given one buffer shared by every target instead
// of its own: each target's picture is the one the same draw makes with its own buffer bound (a
// depth test that always passes binds it), a target drawn so gets no buffer of its own, a target
// larger than any before is drawn to its far corner, and a later depth test still reads the
// target's own buffer.
TEST(GLDevice, ADrawBindingADepthBufferOnlyForTheWayItDrawsSharesOneWithTheSamePixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  const VideoVertexLayout& layout = *Video_LayoutForCode(0x142);
  // Stretched quads at fractions of a pixel over the whole target, the last across its far corner.
  const auto picture = [](int side) {
    std::vector<TexturedVertex> v;
    for (int i = 0; i < 7; ++i) {
      const float x = -3.3f + side * 0.13f * i, y = side * 0.9f - side * 0.14f * i, s = side * 0.37f;
      const uint32_t c = (0x60u + 0x19u * static_cast<uint32_t>(i)) << 24 | 0xFFFFFFu;
      const TexturedVertex tl{x, y, 0, c, 0, 0}, tr{x + s, y, 0, c, 1, 0}, br{x + s, y + s, 0, c, 1, 1},
          bl{x, y + s, 0, c, 0, 1};
      v.insert(v.end(), {tl, tr, br, br, bl, tl});
    }
    const float far = static_cast<float>(side) - 5.5f;
    const TexturedVertex tl{far, far, 0, kWhite, 0, 0}, tr{far + 9, far, 0, kWhite, 1, 0},
        br{far + 9, far + 9, 0, kWhite, 1, 1}, bl{far, far + 9, 0, kWhite, 0, 1};
    v.insert(v.end(), {tl, tr, br, br, bl, tl});
    return v;
  };
  const auto draw = [&](VideoTexture* target, int side, bool ownDepth) {
    ClearRect(dev, target, 0xFF102030u, 0, 0, side, side);
    dev->SetDepthStencil(target);
    GLTest_SetPixelProjection(dev, side, side);
    dev->SetRenderState(VRS_ZENABLE, ownDepth ? 1 : 0);
    dev->SetRenderState(VRS_ZFUNC, VCMP_ALWAYS);
    dev->SetRenderState(VRS_ZWRITEENABLE, 0);
    const std::vector<TexturedVertex> v = picture(side);
    EXPECT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), layout));
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    EXPECT_NE(name, 0);
    EXPECT_EQ(static_cast<GLuint>(name) == target->depthStencil, ownDepth);
    dev->SetRenderState(VRS_ZENABLE, 0);
    return GLTest_Read(dev, target, 0, 0, side, side);
  };
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetTexture(0, texture);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  // Small, then larger than any before, then small again.
  const int sides[] = {48, 200, 48};
  std::vector<VideoTexture*> targets;
  for (int side : sides) {
    SCOPED_TRACE(side);
    VideoTexture* target = dev->CreateTexture(side, side, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    targets.push_back(target);
    const std::vector<uint32_t> shared = draw(target, side, false);
    EXPECT_EQ(target->depthStencil, 0u);
    // The far corner's quad was drawn, whatever size the shared buffer had before.
    EXPECT_NE(shared[static_cast<size_t>(side - 2) * side + side - 2], 0xFF102030u);
    const std::vector<uint32_t> own = draw(target, side, true);
    int differ = 0, at = -1;
    for (size_t i = 0; i < own.size(); ++i)
      if (own[i] != shared[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
    EXPECT_EQ(differ, 0) << "first at (" << at % side << ", " << at / side << ")";
  }
  // The target's own buffer, cleared nearer than the draw, still stops a depth-tested draw after
  // draws through the shared one.
  VideoTexture* target = targets[0];
  dev->SetRenderTarget(0, target);
  dev->SetDepthStencil(target);
  GLTest_SetPixelProjection(dev, 48, 48);
  dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF102030u, 0.25f, 0);
  const std::vector<TexturedVertex> v = picture(48);
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), layout));
  dev->Clear(VCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  dev->SetRenderState(VRS_ZENABLE, 1);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESS);
  std::vector<TexturedVertex> behind = v;
  for (TexturedVertex& corner : behind) corner.z = 0.5f;
  ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(behind.size()) / 3, behind.data(), layout));
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_ZFUNC, VCMP_LESSEQUAL);
  dev->SetRenderState(VRS_ZWRITEENABLE, 1);
  for (uint32_t p : GLTest_Read(dev, target, 0, 0, 48, 48)) ASSERT_EQ(p, 0xFF102030u);
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  for (VideoTexture* t : targets) dev->DestroyTexture(t);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
