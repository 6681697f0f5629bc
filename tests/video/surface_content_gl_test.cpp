// A surface's empty texels: draws of a render target that holds transparent black outside what
// was drawn into it since its last whole clear, handed on by the lazy device only within the pixels
// that sample what was drawn, against the same draws of a target whose emptiness it cannot know.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gl_device_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace gl_device_test {
namespace {

// The states the lazy device's rules read, which it knows only once they are set through it. The
// OpenGL device is shared with the program's other tests, and keeps what they set: the graphics
// layer's frames leave the first stage's coordinates clamped, under which the first scene drawn
// here would take other pixels at its edges than the later ones, so the wrapping is set too.
void KnownStates(VideoDevice* dev) {
  const std::pair<uint32_t, uint32_t> states[] = {{VRS_FILLMODE, VFILL_SOLID}, {VRS_LIGHTING, 0},  {VRS_FOGENABLE, 0},
                                                  {VRS_ZENABLE, 0},           {VRS_STENCILENABLE, 0}, {VRS_ALPHATESTENABLE, 0}};
  for (auto [state, value] : states) dev->SetRenderState(state, value);
  dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_WRAP);
  dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
  dev->SetStageModulate(true);
}

}  // namespace

// A target holding a picture in a small part of it, drawn onto another through quads that scale,
// turn and cross the edges, blended by its alpha (additively and normally), sampled linearly and
// nearest, opaque and faded: the lazy device hands each draw on within where the picture lands, or
// leaves it out where none of it does, and the pixels are those of the same draw of an identical
// target whose emptiness the device cannot know.
TEST(SurfaceContent, ADrawOfAMostlyEmptyTargetIsCutToItsPictureWithTheSamePixels) {
  GLTEST_REQUIRE_DEVICE(gl);
  LazyDevice lazy(gl, false, false, LazyDevice::Quads::kWithin);
  VideoDevice* dev = &lazy;
  KnownStates(dev);
  VideoTexture* art = MakeTestTexture(dev);
  ASSERT_NE(art, nullptr);
  constexpr int kSide = 256, kScene = 96;
  // Two targets with the same picture: one as the device saw it drawn, one given an upload of a
  // transparent black texel, which changes no pixel but leaves what it holds unknown to the device.
  VideoTexture* known = dev->CreateTexture(kSide, kSide, VFMT_A8R8G8B8, true);
  VideoTexture* unknown = dev->CreateTexture(kSide, kSide, VFMT_A8R8G8B8, true);
  VideoTexture* scene = dev->CreateTexture(kScene, kScene, VFMT_A8R8G8B8, true);
  ASSERT_TRUE(known && unknown && scene);
  const auto quad = [](float x0, float y0, float x1, float y1, float cx, float cy, float scale, float angle,
                       uint32_t colour) {
    // Corners (x, y) of the source rectangle, scaled and turned about (0, 0) and put at (cx, cy);
    // texture coordinates over the whole source.
    std::vector<TexturedVertex> v;
    const float c = std::cos(angle), s = std::sin(angle);
    const auto at = [&](float x, float y, float u, float w) {
      return TexturedVertex{cx + scale * (c * x - s * y), cy + scale * (s * x + c * y), 0, colour, u, w};
    };
    const TexturedVertex tl = at(x0, y0, 0, 0), tr = at(x1, y0, 1, 0), br = at(x1, y1, 1, 1), bl = at(x0, y1, 0, 1);
    v.insert(v.end(), {tl, tr, br, br, bl, tl});
    return v;
  };
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ZENABLE, 0);
  dev->SetRenderState(VRS_STENCILENABLE, 0);
  const auto draw = [&](const std::vector<TexturedVertex>& v) {
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), *Video_LayoutForCode(0x142)));
  };
  // A draw from a device vertex buffer, whose pixels the device does not bound.
  VideoVertexBuffer* buffer = dev->CreateVertexBuffer(6 * sizeof(TexturedVertex), false);
  ASSERT_NE(buffer, nullptr);
  const auto paint = [&](VideoTexture* into, float left, float top, bool unbounded) {
    ClearRect(dev, into, 0, 0, 0, kSide, kSide);
    GLTest_SetPixelProjection(dev, kSide, kSide);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
    dev->SetTexture(0, art);
    draw(quad(0, 0, 40, 30, left, top, 1, 0, 0xFFFFFFFFu));
    draw(quad(-10, -10, 10, 10, left + 40, top + 40, 1.3f, 0.5f, 0xC0FFFFFFu));
    if (!unbounded) return;
    const std::vector<TexturedVertex> far = quad(0, 0, 40, 40, 20, 20, 1, 0, 0xFFFFFFFFu);
    ASSERT_TRUE(dev->UploadVertexBuffer(buffer, 0, far.data(), static_cast<int>(far.size() * sizeof(TexturedVertex))));
    ASSERT_TRUE(dev->DrawVertexBuffer(VPT_TRIANGLELIST, 2, buffer, 0, *Video_LayoutForCode(0x142)));
  };
  struct Case {
    const char* name;
    float left, top;  // where the picture lies in its target
    float cx, cy, scale, angle;
    uint32_t colour, destBlend, filter;
    int cut;  // draws the device cuts or leaves out
    bool unbounded = false;  // the picture has a part drawn from a vertex buffer
    bool clamp = false;      // texture coordinates clamped rather than wrapped
    bool leftOut = false;    // the device hands none of it on
    // The quad turned an eighth and mirrored, its corners on whole pixels: from (cx, cy) its top
    // edge runs `scale` times the scene's side down and right, its right edge as far up and right.
    bool mirroredEighth = false;
  };
  const Case cases[] = {
      {"additive, shrunk, linear", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1},
      {"additive, turned, faded", 100, 90, 60, -40, 0.45f, 0.7f, 0x99FFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1},
      {"normal, turned past a half turn, tinted", 100, 90, 130, 120, 0.6f, 3.6f, 0xE080C040u, VBLEND_INVSRCALPHA,
       VTEXF_LINEAR, 1},
      {"normal, magnified across the edges, nearest", 120, 110, -150, -140, 1.3f, 0.1f, 0xFFFFFFFFu,
       VBLEND_INVSRCALPHA, VTEXF_POINT, 1},
      {"additive, a texel to a pixel between pixels", 30, 20, -20.37f, -9.6f, 1, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1},
      {"the picture lands outside the scene: left out", 100, 90, 200, 10, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1, false, false, true},
      {"the picture lands past the scene's foot: left out", 100, 90, 10, 200, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1, false, false, true},
      {"the picture at the target's edge, wrapped: drawn whole", 0, 100, -5, -30, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 0},
      {"the picture at the target's edge, clamped", 0, 100, -5, -30, 0.5f, 0, 0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR,
       1, false, true},
      {"the picture at the target's corner, clamped, the quad past the texture", -20, -20, 20, 20, 0.4f, 0.3f,
       0xFFFFFFFFu, VBLEND_ONE, VTEXF_LINEAR, 1, false, true},
      {"blended over nothing, so its empty texels clear: drawn whole", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu,
       VBLEND_ZERO, VTEXF_LINEAR, 0},
      {"a part drawn where the device cannot bound it: drawn whole", 100, 90, -10, -20, 0.5f, 0, 0xFFFFFFFFu,
       VBLEND_ONE, VTEXF_LINEAR, 0, true},
      {"turned an eighth and mirrored, on whole pixels", 100, 90, -10, 60, 0.625f, 0, 0xFFFFFFFFu, VBLEND_ONE,
       VTEXF_LINEAR, 1, false, false, false, true},
  };
  const uint32_t zero = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    paint(known, c.left, c.top, c.unbounded);
    paint(unknown, c.left, c.top, c.unbounded);
    ASSERT_TRUE(dev->UpdateTexture(unknown, 0, kSide - 1, kSide - 1, 1, 1, &zero, 4));
    std::vector<uint32_t> pictures[2];
    int cut[2] = {};
    for (int k = 0; k < 2; ++k) {
      // A scene of varied pixels under the draw.
      ClearRect(dev, scene, 0xFF203040u, 0, 0, kScene, kScene);
      GLTest_SetPixelProjection(dev, kScene, kScene);
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
      dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
      dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
      dev->SetTexture(0, art);
      draw(quad(0, 0, kScene, kScene, 0, 0, 1, 0, 0xFFFFFFFFu));
      dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      dev->SetRenderState(VRS_DESTBLEND, c.destBlend);
      dev->SetSamplerState(0, VSS_MINFILTER, c.filter);
      dev->SetSamplerState(0, VSS_MAGFILTER, c.filter);
      dev->SetTexture(0, k == 0 ? known : unknown);
      dev->SetSamplerState(0, VSS_ADDRESSU, c.clamp ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, c.clamp ? VTADDRESS_CLAMP : VTADDRESS_WRAP);
      const int64_t before = lazy.ContentWithin() + lazy.ContentLeftOut(), leftBefore = lazy.ContentLeftOut();
      // Clamped, the quad reaches a quarter of the texture past it on each side, its coordinates too.
      const float past = c.clamp ? 0.25f : 0;
      std::vector<TexturedVertex> v = quad(-past * kSide, -past * kSide, (1 + past) * kSide, (1 + past) * kSide, c.cx,
                                           c.cy, c.scale, c.angle, c.colour);
      for (TexturedVertex& corner : v)
        corner.u = corner.u * (1 + 2 * past) - past, corner.v = corner.v * (1 + 2 * past) - past;
      if (c.mirroredEighth) {
        const float d = c.scale * kScene;
        const TexturedVertex tl{c.cx, c.cy, 0, c.colour, 0, 0}, tr{c.cx + d, c.cy + d, 0, c.colour, 1, 0},
            br{c.cx + d, c.cy - d, 0, c.colour, 1, 1}, bl{c.cx, c.cy - 2 * d, 0, c.colour, 0, 1};
        v = {tl, tr, br, br, bl, tl};
      }
      draw(v);
      dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
      pictures[k] = GLTest_Read(dev, scene, 0, 0, kScene, kScene);
      cut[k] = static_cast<int>(lazy.ContentWithin() + lazy.ContentLeftOut() - before);
      if (k == 0) {
        EXPECT_EQ(c.leftOut, lazy.ContentLeftOut() > leftBefore);
      }
    }
    EXPECT_EQ(cut[0], c.cut);
    EXPECT_EQ(cut[1], 0);
    int differ = 0, at = -1;
    for (size_t i = 0; i < pictures[0].size(); ++i)
      if (pictures[0][i] != pictures[1][i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
    EXPECT_EQ(differ, 0) << "first at (" << at % kScene << ", " << at / kScene << ")";
  }
  // The picture shows in the scenes where it lands: the draws compared are no empty ones.
  paint(known, 100, 90, false);
  ClearRect(dev, scene, 0xFF000000u, 0, 0, kScene, kScene);
  GLTest_SetPixelProjection(dev, kScene, kScene);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_ONE);
  dev->SetTexture(0, known);
  draw(quad(0, 0, kSide, kSide, -10, -20, 0.5f, 0, 0xFFFFFFFFu));
  int lit = 0;
  for (uint32_t p : GLTest_Read(dev, scene, 0, 0, kScene, kScene)) lit += p != 0xFF000000u;
  EXPECT_GT(lit, 200);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetRenderTarget(0, nullptr);
  dev->SetTexture(0, nullptr);
  dev->DestroyTexture(known);
  dev->DestroyTexture(unknown);
  dev->DestroyTexture(scene);
  dev->DestroyVertexBuffer(buffer);
  ResetTexturedState(dev, art);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}


// A surface of one channel holds no alpha: cleared to zero it reads as opaque black, so a draw of
// it blended by its alpha darkens what it covers, and is handed on as it is.
TEST(SurfaceContent, ASurfaceWithoutAlphaClearedToZeroIsDrawnAsOpaqueBlack) {
  GLTEST_REQUIRE_DEVICE(gl);
  std::vector<uint32_t> pictures[2];
  for (int k = 0; k < 2; ++k) {
    LazyDevice lazy(gl, false, false, LazyDevice::Quads::kWithin);
    VideoDevice* dev = k == 0 ? gl : static_cast<VideoDevice*>(&lazy);
    KnownStates(dev);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    VideoTexture* red = dev->CreateTexture(32, 32, VFMT_R16F, true);
    VideoTexture* scene = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(red && scene);
    ClearRect(dev, red, 0, 0, 0, 32, 32);
    ClearRect(dev, scene, 0xFFC0C0C0u, 0, 0, 64, 64);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    dev->SetTexture(0, red);
    const TexturedVertex tl{8, 8, 0, 0xFFFFFFFFu, 0, 0}, tr{40, 8, 0, 0xFFFFFFFFu, 1, 0};
    const TexturedVertex br{40, 40, 0, 0xFFFFFFFFu, 1, 1}, bl{8, 40, 0, 0xFFFFFFFFu, 0, 1};
    const TexturedVertex quad[6] = {tl, tr, br, br, bl, tl};
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, quad, *Video_LayoutForCode(0x142)));
    pictures[k] = GLTest_Read(dev, scene, 0, 0, 64, 64);
    EXPECT_EQ(0, lazy.ContentWithin() + lazy.ContentLeftOut());
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetRenderTarget(0, nullptr);
    dev->SetTexture(0, nullptr);
    dev->DestroyTexture(red);
    dev->DestroyTexture(scene);
  }
  EXPECT_EQ(pictures[0][20 * 64 + 20], 0xFF000000u);  // the quad's middle, blackened
  EXPECT_EQ("", GLTest_FirstDifference(pictures[0], pictures[1], "drawn", "through the lazy device"));
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
