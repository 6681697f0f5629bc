// Render targets on the OpenGL device: a draw sampling its own target, whole copies into the back
// buffer, and draws of a mostly empty target cut to its picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {

// A draw that samples the target it draws into reads a copy of that target as it stood, one copy a
// draw; one that samples another target makes none. The quad drawn mirrored left to right over its
// own target shows the halves swapped, which it could not if it read what it was writing.
TEST(GLDevice, ADrawSamplingItsOwnTargetReadsOneCopyOfIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  constexpr uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u;
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  ASSERT_NE(other, nullptr);
  auto paintHalves = [&] {
    ClearRect(dev, target, kRed, 0, 0, 32, 64);
    ClearRect(dev, target, kGreen, 32, 0, 32, 64);
  };
  const TexturedVertex mirrored[6] = {{0, 0, 0.5f, 0xFFFFFFFFu, 1, 0},  {64, 0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                      {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1}, {64, 64, 0.5f, 0xFFFFFFFFu, 0, 1},
                                      {0, 64, 0.5f, 0xFFFFFFFFu, 1, 1},  {0, 0, 0.5f, 0xFFFFFFFFu, 1, 0}};
  auto drawInto = [&](VideoTexture* into) {
    dev->SetRenderTarget(0, into);
    GLTest_SetPixelProjection(dev, 64, 64);
    dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
    dev->SetTexture(0, target);
    ASSERT_TRUE(dev->DrawUser(VPT_TRIANGLELIST, 2, mirrored, *Video_LayoutForCode(0x142)));
  };
  const struct {
    const char* name;
    VideoTexture* into;
    int draws, copies;
    uint32_t left, right;  // pixels (8, 8) and (56, 8) of where it drew
  } cases[] = {{"over itself", target, 1, 1, kGreen, kRed},
               {"over itself twice", target, 2, 2, kRed, kGreen},
               {"into another target", other, 1, 0, kGreen, kRed}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paintHalves();
    const int before = gl->FeedbackCopies();
    for (int i = 0; i < c.draws; ++i) drawInto(c.into);
    EXPECT_EQ(gl->FeedbackCopies() - before, c.copies);
    dev->SetTexture(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, c.into, 8, 8, 1, 1)[0], c.left);
    EXPECT_EQ(GLTest_Read(dev, c.into, 56, 8, 1, 1)[0], c.right);
  }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  dev->DestroyTexture(other);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// What follows a whole copy of a target into the back buffer, and where each of the two must
// then read: the copy owes nothing to when, or whether, the device makes it.
struct CopyCase {
  const char* name;
  void (*after)(VideoDevice* dev, VideoTexture* source, VideoTexture* other);
  // Expected pixels (4, 4), (12, 12) and (44, 44) of the back buffer and of the source.
  uint32_t back[3], source[3];
};

// The source is green with a red square from (8, 8) to (16, 16); the back buffer starts black.
TEST(GLDevice, AWholeCopyIntoTheBackBufferReadsAsACopyWhateverFollows) {
  GLTEST_REQUIRE_DEVICE(dev);
  const CopyCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*, VideoTexture*) {}, {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the source cleared whole",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 64, 64); },
       {kGreen, kRed, kGreen}, {kBlue, kBlue, kBlue}},
      {"the source cleared in part",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) { ClearRect(d, s, kBlue, 0, 0, 8, 8); },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"the source drawn on",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         d->SetRenderTarget(0, s);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kBlue}},
      {"the back buffer drawn on",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         ColouredVertex v[6] = {{40, 40, 0, kBlue}, {48, 40, 0, kBlue}, {48, 48, 0, kBlue},
                                {48, 48, 0, kBlue}, {40, 48, 0, kBlue}, {40, 40, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared in part",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 40, 40, 8, 8); },
       {kGreen, kRed, kBlue}, {kGreen, kRed, kGreen}},
      {"the back buffer cleared whole",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 0, 0, 64, 64); },
       {kBlue, kBlue, kBlue}, {kGreen, kRed, kGreen}},
      {"pixels written into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);  // as the device reads back
         d->UpdateTexture(s, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
       },
       {kGreen, kRed, kGreen}, {kBlue, kRed, kGreen}},
      {"another target copied into the source",
       [](VideoDevice* d, VideoTexture* s, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, s, r, false);
       },
       {kGreen, kRed, kGreen}, {kWhite, kWhite, kWhite}},
      {"another whole copy into the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kWhite, kWhite}, {kGreen, kRed, kGreen}},
      {"a part copy of the other target over the back buffer",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 8, 8};
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kWhite, kRed, kGreen}, {kGreen, kRed, kGreen}},
      {"the back buffer copied into the other target",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         const int r[4] = {0, 0, 64, 64};
         d->StretchRect(nullptr, r, o, r, false);
         ClearRect(d, nullptr, kWhite, 0, 0, 64, 64);
         d->StretchRect(o, r, nullptr, r, false);
       },
       {kGreen, kRed, kGreen}, {kGreen, kRed, kGreen}},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const int whole[4] = {0, 0, 64, 64};
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* source = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(source && other);
    ClearRect(dev, nullptr, kBlack, 0, 0, 64, 64);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    ClearRect(dev, source, kGreen, 0, 0, 64, 64);
    ClearRect(dev, source, kRed, 8, 8, 8, 8);
    dev->SetRenderTarget(0, nullptr);
    ASSERT_TRUE(dev->StretchRect(source, whole, nullptr, whole, false));
    c.after(dev, source, other);
    dev->SetRenderTarget(0, nullptr);
    const std::vector<uint32_t> back = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    const std::vector<uint32_t> own = GLTest_Read(dev, source, 0, 0, 64, 64);
    const int at[3] = {4 * 64 + 4, 12 * 64 + 12, 44 * 64 + 44};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(back[static_cast<size_t>(at[i])], c.back[i]) << "back buffer, point " << i;
      EXPECT_EQ(own[static_cast<size_t>(at[i])], c.source[i]) << "source, point " << i;
    }
    // Taking the source away leaves the back buffer as it was.
    dev->DestroyTexture(source);
    const std::vector<uint32_t> kept = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(kept, back);
    dev->DestroyTexture(other);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A target holding a picture in a small part of it, drawn onto another through quads that scale,
// turn and cross the edges, blended by its alpha (additively and normally), sampled linearly and
// nearest, opaque and faded: the device cuts each draw to where the picture lands, or leaves it
// out where none of it does, and the pixels are those of the same draw of an identical target
// whose emptiness the device cannot know.
TEST(GLDevice, ADrawOfAMostlyEmptyTargetIsCutToItsPictureWithTheSamePixels) {
  GLTEST_REQUIRE_DEVICE(dev);
  GLDevice* gl = static_cast<GLDevice*>(dev);
  // The device is shared with the program's other tests, which may have cut draws of their own:
  // each case below counts its own cuts (before and after it).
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
    bool leftOut = false;    // the device makes no GL draw of it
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
      const int before = gl->ContentScissored(), callsBefore = gl->DrawCalls();
      // Clamped, the quad reaches a quarter of the texture past it on each side, its coordinates too.
      const float past = c.clamp ? 0.25f : 0;
      std::vector<TexturedVertex> v = quad(-past * kSide, -past * kSide, (1 + past) * kSide, (1 + past) * kSide, c.cx,
                                           c.cy, c.scale, c.angle, c.colour);
      for (TexturedVertex& corner : v)
        corner.u = corner.u * (1 + 2 * past) - past, corner.v = corner.v * (1 + 2 * past) - past;
      draw(v);
      dev->SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_WRAP);
      dev->SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
      cut[k] = gl->ContentScissored() - before;
      if (k == 0) {
        EXPECT_EQ(c.leftOut, gl->DrawCalls() == callsBefore);
      }
      pictures[k] = GLTest_Read(dev, scene, 0, 0, kScene, kScene);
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

// A render target holds no storage while it is only ever cleared to transparent black (a pooled
// surface waiting to be lent); the first use that needs its pixels gives it storage that reads as
// transparent black wherever that use put nothing.
TEST(GLDevice, ATargetHoldsNoStorageUntilItsPixelsAreNeeded) {
  GLTEST_REQUIRE_DEVICE(dev);
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  VideoTexture* red = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(red, nullptr);
  ClearRect(dev, red, kRed, 0, 0, 64, 64);
  using Use = void (*)(VideoDevice*, VideoTexture* target, VideoTexture* red);
  const struct {
    const char* name;
    Use use;
    uint32_t at8, at40;  // pixels (8, 8) and (40, 40) of the target afterwards
  } cases[] = {
      {"read", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { GLTest_Read(d, t, 0, 0, 1, 1); }, 0, 0},
      {"cleared whole to a colour",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kGreen, 0, 0, 64, 64); }, kGreen, kGreen},
      {"cleared in part", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kGreen, 0, 0, 16, 16); },
       kGreen, 0},
      {"drawn into",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         d->SetRenderTarget(0, t);
         const ColouredVertex v[6] = {{0, 0, 0, kBlue},  {16, 0, 0, kBlue},  {16, 16, 0, kBlue},
                                      {16, 16, 0, kBlue}, {0, 16, 0, kBlue}, {0, 0, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
       },
       kBlue, 0},
      {"uploaded in part",
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         const std::vector<uint32_t> white(16 * 16, kWhite);
         d->UpdateTexture(t, 0, 0, 0, 16, 16, white.data(), 16 * 4);
       },
       kWhite, 0},
      {"copied into in part",
       [](VideoDevice* d, VideoTexture* t, VideoTexture* r) {
         const int rect[4] = {0, 0, 16, 16};
         d->StretchRect(r, rect, t, rect, false);
       },
       kRed, 0},
      {"copied from",
       [](VideoDevice* d, VideoTexture* t, VideoTexture* r) {
         const int rect[4] = {0, 0, 64, 64};
         d->StretchRect(t, rect, r, rect, false);
         EXPECT_EQ(GLTest_Read(d, r, 40, 40, 1, 1)[0], 0u) << "what it copied is transparent black";
         ClearRect(d, r, kRed, 0, 0, 64, 64);
       },
       0, 0},
      {"bound to be sampled", [](VideoDevice* d, VideoTexture* t, VideoTexture*) { d->SetTexture(0, t); }, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(target, nullptr);
    // Cleared as a pool clears a surface when it makes it, lends it and gives it back.
    for (int i = 0; i < 3; ++i) ClearRect(dev, target, 0, 0, 0, 64, 64);
    dev->SetRenderTarget(0, nullptr);
    EXPECT_TRUE(target->storageOwed);
    c.use(dev, target, red);
    EXPECT_FALSE(target->storageOwed);
    dev->SetTexture(0, nullptr);
    dev->SetRenderTarget(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, target, 8, 8, 1, 1)[0], c.at8);
    EXPECT_EQ(GLTest_Read(dev, target, 40, 40, 1, 1)[0], c.at40);
    dev->DestroyTexture(target);
  }
  dev->DestroyTexture(red);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
