// The device that leaves out draws nothing looks at, in front of a recording device: which calls
// reach the inner device, and in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/opacity_mask.h"
#include "platform/video/lazy/lazy_device.h"
#include "platform/video/lazy/rules.h"
#include "platform/video/pass_through_device.h"
#include "platform/video/quad_facts.h"
#include "platform/video/recording/recording_device.h"
#include "room_drawing.h"
#include "states_set_again.h"

namespace {

constexpr int kSize = 64;

// Binds a target (null: the back buffer) with a viewport over all of it.
void BindWhole(LazyDevice& lazy, VideoTexture* target) {
  lazy.SetRenderTarget(0, target);
  int w = kSize, h = kSize;
  if (!target) lazy.GetBackBufferSize(&w, &h);
  lazy.SetViewport(0, 0, w, h, 0, 1);
}

struct Fixture {
  RecordingDevice inner;
  LazyDevice lazy{&inner, false};
  VideoVertexLayout layout;
  float vertices[3 * 4] = {};

  Fixture() {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    lazy.SetRenderState(VRS_ZENABLE, 0);
    lazy.SetRenderState(VRS_STENCILENABLE, 0);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    lazy.SetViewport(0, 0, w, h, 0, 1);
  }
  VideoTexture* Surface() { return lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true); }
  void Target(VideoTexture* t) { BindWhole(lazy, t); }
  void Draw(VideoTexture* from = nullptr) {
    lazy.SetTexture(0, from);
    lazy.DrawUser(VPT_TRIANGLELIST, 1, vertices, layout);
    lazy.SetTexture(0, nullptr);
  }
  void ClearWhole() { lazy.Clear(VCLEAR_TARGET, 0, 1, 0); }
  // Three frames of a world drawn on a surface and the surface onto the back buffer, as a room
  // draws them, the last read back or not, then both cleared as the next frame begins.
  void WorldFrames(bool readLast) {
    VideoTexture* world = Surface();
    for (int frame = 0; frame < 3; ++frame) {
      Target(world), ClearWhole(), Draw(), Draw();
      Target(nullptr), ClearWhole(), Draw(world);
      lazy.Present();
    }
    uint32_t px[4];
    if (readLast) lazy.ReadPixels(nullptr, 0, 0, 2, 2, px, 8);
    Target(world), ClearWhole(), Target(nullptr), ClearWhole();
  }
  int InnerDraws() const { return inner.Count("DrawUser"); }
};

// Each case draws a few frames; what reaches the inner device once everything is handed on.
struct Case {
  const char* what;
  std::function<void(Fixture&)> frames;
  int innerDraws;
};

TEST(LazyDevice, DrawsReachTheInnerDeviceOnlyWhenSomethingSeesThem) {
  const std::vector<Case> cases = {
      {"a surface cleared again before anything read it",
       [](Fixture& f) {
         VideoTexture* s = f.Surface();
         f.Target(s), f.ClearWhole(), f.Draw(), f.ClearWhole();
       },
       0},
      {"a surface read back before its next clear",
       [](Fixture& f) {
         VideoTexture* s = f.Surface();
         uint32_t px[4];
         f.Target(s), f.ClearWhole(), f.Draw();
         f.lazy.ReadPixels(s, 0, 0, 2, 2, px, 8);
         f.ClearWhole();
       },
       1},
      {"a surface whose last drawing is never cleared away",
       [](Fixture& f) {
         VideoTexture* s = f.Surface();
         f.Target(s), f.ClearWhole(), f.Draw(), f.Draw();
       },
       2},
      {"a world drawn on a surface, the surface onto the back buffer, both cleared the next frame",
       [](Fixture& f) { f.WorldFrames(false); }, 0},
      {"the same, with the last frame's back buffer read back", [](Fixture& f) { f.WorldFrames(true); }, 3},
      {"a surface drawn into one that is never cleared",
       [](Fixture& f) {
         VideoTexture* world = f.Surface();
         VideoTexture* kept = f.Surface();
         f.Target(world), f.ClearWhole(), f.Draw();
         f.Target(kept), f.Draw(world);
         f.Target(world), f.ClearWhole();
       },
       2},
      {"two surfaces drawn into each other, then both cleared",
       [](Fixture& f) {
         VideoTexture* a = f.Surface();
         VideoTexture* b = f.Surface();
         f.Target(a), f.ClearWhole(), f.Draw();
         f.Target(b), f.ClearWhole(), f.Draw(a);
         f.Target(a), f.Draw(b);
         f.Target(a), f.ClearWhole(), f.Target(b), f.ClearWhole();
       },
       0},
      {"a surface drawn over itself and then onto a surface read back",
       [](Fixture& f) {
         VideoTexture* world = f.Surface();
         VideoTexture* shown = f.Surface();
         f.Target(world), f.ClearWhole(), f.Draw(), f.Draw(world);
         f.Target(shown), f.ClearWhole(), f.Draw(world);
         uint32_t px[4];
         f.lazy.ReadPixels(shown, 0, 0, 2, 2, px, 8);
         f.Target(world), f.ClearWhole(), f.Target(shown), f.ClearWhole();
       },
       3},
      {"a clear of part of a surface keeps what the rest holds",
       [](Fixture& f) {
         VideoTexture* s = f.Surface();
         f.Target(s), f.ClearWhole(), f.Draw();
         f.lazy.SetViewport(0, 0, kSize / 2, kSize, 0, 1);
         f.ClearWhole();
       },
       1},
      {"a surface destroyed before anything read it",
       [](Fixture& f) {
         VideoTexture* s = f.Surface();
         f.Target(s), f.ClearWhole(), f.Draw();
         f.Target(nullptr);
         f.lazy.DestroyTexture(s);
       },
       0},
      {"a surface read by the first call kept, drawn into after and then cleared",
       [](Fixture& f) {
         // Everything before the read handed on, so that the read is the first call the device
         // keeps: what is drawn into the surface after it is of the epoch a seen draw read.
         VideoTexture* s = f.Surface();
         f.Target(s), f.ClearWhole(), f.Draw();
         f.Target(nullptr);
         f.lazy.SetTexture(0, s);
         f.lazy.Flush();
         f.lazy.DrawUser(VPT_TRIANGLELIST, 1, f.vertices, f.layout);
         f.lazy.SetTexture(0, nullptr);
         f.Target(s), f.Draw(), f.ClearWhole();
         f.Target(nullptr);
       },
       3},
      {"a surface copied into one read back",
       [](Fixture& f) {
         VideoTexture* from = f.Surface();
         VideoTexture* to = f.Surface();
         f.Target(from), f.ClearWhole(), f.Draw();
         const int rect[4] = {0, 0, kSize, kSize};
         f.lazy.StretchRect(from, rect, to, rect, false);
         f.Target(from), f.ClearWhole();
         uint32_t px[4];
         f.lazy.ReadPixels(to, 0, 0, 2, 2, px, 8);
       },
       1},
      {"the back buffer drawn before and after a reset, the frame not yet shown",
       [](Fixture& f) {
         // The reset hands on what was kept; what is drawn after it is of a new, open back buffer.
         f.Target(nullptr), f.ClearWhole(), f.Draw();
         VideoPresentParams params;
         f.lazy.Reset(params);
         f.Target(nullptr), f.Draw(), f.Draw();
       },
       3},
      {"the same, then read back",
       [](Fixture& f) {
         VideoPresentParams params;
         f.lazy.Reset(params);
         f.Target(nullptr), f.Draw();
         uint32_t px[4];
         f.lazy.ReadPixels(nullptr, 0, 0, 2, 2, px, 8);
       },
       1},
  };
  for (const Case& c : cases) {
    Fixture f;
    c.frames(f);
    f.lazy.Flush();
    EXPECT_EQ(c.innerDraws, f.InnerDraws()) << c.what;
  }
}

TEST(LazyDevice, APresentShownReadsTheBackBuffer) {
  RecordingDevice inner;
  LazyDevice lazy(&inner, true);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
  float v[9] = {};
  int w = 0, h = 0;
  lazy.GetBackBufferSize(&w, &h);
  lazy.SetRenderState(VRS_ZENABLE, 0);
  lazy.SetRenderState(VRS_STENCILENABLE, 0);
  for (int frame = 0; frame < 3; ++frame) {
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    lazy.DrawUser(VPT_TRIANGLELIST, 1, v, layout);
    lazy.Present();
  }
  lazy.Flush();
  EXPECT_EQ(3, inner.Count("DrawUser"));
  EXPECT_EQ(3, inner.Count("Present"));
  EXPECT_EQ(0, lazy.LeftOut());
}

// Depth and stencil outlive a clear of colour only, so once a draw tests them only a clear of all
// three ends what a target holds.
TEST(LazyDevice, ADepthTestingDrawKeepsItsTargetAcrossAColourOnlyClear) {
  for (uint32_t flags : {uint32_t(VCLEAR_TARGET), uint32_t(VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL)}) {
    Fixture f;
    VideoTexture* s = f.Surface();
    f.Target(s), f.ClearWhole();
    f.lazy.SetRenderState(VRS_ZENABLE, 1);
    f.Draw();
    f.lazy.SetRenderState(VRS_ZENABLE, 0);
    f.lazy.Clear(flags, 0, 1, 0);
    f.lazy.Flush();
    EXPECT_EQ(flags == VCLEAR_TARGET ? 1 : 0, f.InnerDraws()) << flags;
  }
}

// Everything but the left-out draws reaches the inner device in the order it was called, and a
// read sees every draw before it.
TEST(LazyDevice, WhatIsHandedOnKeepsItsOrder) {
  Fixture f;
  RecordingDevice eager;
  VideoTexture* world = f.Surface();
  auto frame = [&](VideoDevice& d, VideoTexture* target, int i) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    d.SetRenderState(VRS_ALPHAREF, 10 + i);  // another value each frame: each reaches the device
    d.DrawUser(VPT_TRIANGLELIST, 1, f.vertices, f.layout);
    d.SetRenderTarget(0, nullptr);
    d.Present();
  };
  f.lazy.Flush();
  f.inner.ClearCalls();
  for (int i = 0; i < 2; ++i) frame(f.lazy, world, i);
  uint32_t px[4];
  f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
  VideoTexture* eagerWorld = eager.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  for (int i = 0; i < 2; ++i) frame(eager, eagerWorld, i);
  eager.ReadPixels(eagerWorld, 0, 0, 2, 2, px, 8);
  std::vector<std::string> expected, got;
  for (const RecordedCall& c : eager.calls)
    if (c.op != "CreateTexture") expected.push_back(c.op);
  for (const RecordedCall& c : f.inner.calls) got.push_back(c.op);
  // The first frame's clear and draw were cleared away unread by the second frame's clear.
  auto firstDraw = std::find(expected.begin(), expected.end(), "Clear");
  firstDraw = expected.erase(firstDraw);
  expected.erase(std::find(firstDraw, expected.end(), "DrawUser"));
  EXPECT_EQ(expected, got);
  EXPECT_EQ(2, f.lazy.LeftOut());
  EXPECT_EQ(2, f.lazy.Drawn());
}

TEST(LazyDevice, CallsTheInnerDeviceWouldRefuseAreRefused) {
  Fixture f;
  VideoTexture* plain = f.lazy.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
  EXPECT_FALSE(f.lazy.SetRenderTarget(0, plain));
  EXPECT_FALSE(f.lazy.SetRenderTarget(9, nullptr));
  EXPECT_FALSE(f.lazy.DrawUser(VPT_TRIANGLELIST, 0, f.vertices, f.layout));
  EXPECT_FALSE(f.lazy.DrawUser(VPT_TRIANGLELIST, 1, nullptr, f.layout));
  uint32_t px[16] = {};
  EXPECT_FALSE(f.lazy.UpdateTexture(plain, 0, 2, 2, 4, 4, px, 16));
  EXPECT_TRUE(f.lazy.UpdateTexture(plain, 0, 0, 0, 4, 4, px, 16));
  EXPECT_FALSE(f.lazy.StretchRect(nullptr, nullptr, nullptr, nullptr, false));
  VideoVertexBuffer* buffer = f.lazy.CreateVertexBuffer(16, false);
  EXPECT_FALSE(f.lazy.UploadVertexBuffer(buffer, 8, px, 16));
  EXPECT_FALSE(f.lazy.DrawVertexBuffer(VPT_TRIANGLELIST, 1, buffer, 0, f.layout));
  f.lazy.DestroyVertexBuffer(buffer);
  f.lazy.Flush();
  EXPECT_EQ(1, f.inner.Count("UpdateTexture"));
  EXPECT_EQ(0, f.inner.Count("UploadVertexBuffer"));
}

// A frame of a backdrop drawn under a cover over the whole of a surface, with the states a room's
// drawing sets: blending by source alpha, no depth, stencil or culling, identity transforms (so
// positions are clip space).
// Whether a draw made within rectangles draws the pixel at (x, y): one of its rectangles holds it.
bool RectsHold(const RecordedCall& draw, float x, float y) {
  return std::any_of(draw.rects.begin(), draw.rects.end(),
                     [&](const std::array<int, 4>& r) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; });
}

struct CoverFixture {
  using Vertex = RoomVertex;
  RecordingDevice inner;
  LazyDevice lazy{&inner, true, true};
  VideoVertexLayout layout = RoomVertexLayout();
  VideoTexture* surface = nullptr;
  VideoTexture* page = nullptr;
  std::vector<Vertex> cover;
  int primitive = VPT_TRIANGLELIST;

  CoverFixture() {
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    surface = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    // A page of 100 x 10 texels, opaque but for the one at (70, 5).
    page = lazy.CreateTexture(100, 10, VFMT_A8R8G8B8, false);
    std::vector<uint32_t> texels(100 * 10, 0xFF808080u);
    texels[5 * 100 + 70] = 0x80808080u;
    lazy.UpdateTexture(page, 0, 0, 0, 100, 10, texels.data(), 400);
    // Two triangles over the whole surface and past it, sampling the page's opaque texels 10 to 60.
    const float e = 1.1f;
    const Vertex a{-e, -e, 0.5f, 0xFFFFFFFFu, 0.1f, 0.1f}, b{e, -e, 0.5f, 0xFFFFFFFFu, 0.6f, 0.1f};
    const Vertex c{e, e, 0.5f, 0xFFFFFFFFu, 0.6f, 0.9f}, d{-e, e, 0.5f, 0xFFFFFFFFu, 0.1f, 0.9f};
    cover = {a, b, c, a, c, d};
  }
  // Presents, and gives the first draw the present handed on (nullptr when it handed on none).
  const RecordedCall* PresentAndFirstDraw() {
    const size_t before = inner.calls.size();
    lazy.Present();
    const auto drawn = std::find_if(inner.calls.begin() + static_cast<std::ptrdiff_t>(before), inner.calls.end(),
                                    [](const RecordedCall& r) { return r.op == "DrawUser"; });
    return drawn == inner.calls.end() ? nullptr : &*drawn;
  }
  void SetAlpha(uint8_t alpha) {
    for (Vertex& v : cover) v.colour = (v.colour & 0x00FFFFFFu) | uint32_t(alpha) << 24;
  }
  // The frame: a clear and a backdrop into the surface, `between` (after the backdrop), the cover,
  // and the surface onto the back buffer. How many of the surface's draws reach the inner device.
  int SurfaceDrawsDrawn(const std::function<void(CoverFixture&)>& between) {
    lazy.SetRenderTarget(0, surface);
    lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    const Vertex backdrop[3] = {{-1, -1, 0.5f, 0x80FFFFFFu, 0, 0}, {1, -1, 0.5f, 0x80FFFFFFu, 1, 0}, {0, 1, 0.5f, 0x80FFFFFFu, 0, 1}};
    lazy.SetTexture(0, nullptr);
    lazy.DrawUser(VPT_TRIANGLELIST, 1, backdrop, layout);
    if (between) between(*this);
    lazy.SetTexture(0, page);
    const int primitives = Video_PrimitiveCount(primitive, static_cast<int>(cover.size()));
    lazy.DrawUser(primitive, primitives, cover.data(), layout);
    lazy.SetTexture(0, surface);
    lazy.SetRenderTarget(0, nullptr);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.DrawUser(VPT_TRIANGLELIST, 1, backdrop, layout);
    lazy.Present();
    return inner.Count("DrawUser") - 1;
  }
};

struct CoverCase {
  const char* what;
  std::function<void(CoverFixture&)> before;   // before the frame
  std::function<void(CoverFixture&)> between;  // between the backdrop and the cover
  bool backdropLeftOut;
};

TEST(LazyDevice, ADrawThatHidesItsWholeTargetLeavesWhatLayUnderItOut) {
  const auto state = [](uint32_t s, uint32_t v) { return [=](CoverFixture& f) { f.lazy.SetRenderState(s, v); }; };
  const std::vector<CoverCase> cases = {
      {"an opaque cover over opaque texels", nullptr, nullptr, true},
      {"a cover whose vertices are a little transparent", [](CoverFixture& f) { f.SetAlpha(0xFE); }, nullptr, false},
      {"a cover sampling the one transparent texel",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.u = v.u > 0.5f ? 0.75f : v.u;
       },
       nullptr, false},
      {"a cover whose linear filter reaches the transparent texel from beside it",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.u = v.u > 0.5f ? 0.7254f : v.u;
       },
       nullptr, false},
      {"a cover whose part past the surface's edge samples the transparent texel",
       [](CoverFixture& f) {
         // Three times the surface's width: what the surface shows samples texels 31 to 54.
         for (auto& v : f.cover) v.u = v.u > 0.5f ? 0.75f : v.u, v.x = v.x > 0 ? 3.0f : -3.0f;
       },
       nullptr, true},
      {"a cover whose draw also holds a translucent sprite",
       [](CoverFixture& f) {
         for (int i = 0; i < 3; ++i) f.cover.push_back(f.cover[i]), f.cover.back().colour = 0x80FFFFFFu;
       },
       nullptr, true},
      {"a translucent sprite, then a cover of one opaque triangle and one translucent",
       [](CoverFixture& f) { f.cover[3].colour = 0xFEFFFFFFu; }, nullptr, false},
      {"a cover sampling past the page's edge, clamped",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.v = v.v > 0.5f ? 1.0f : 0.0f;
       },
       nullptr, true},
      {"the same, wrapped round to the other edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.v = v.v > 0.5f ? 1.0f : 0.0f;
         f.lazy.SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_WRAP);
       },
       nullptr, false},
      {"a transparent cover drawn with blending off", [](CoverFixture& f) { f.SetAlpha(0); },
       state(VRS_ALPHABLENDENABLE, 0), true},
      {"a cover added to what lies under it", nullptr, state(VRS_DESTBLEND, VBLEND_ONE), false},
      {"a cover blended by the target's own alpha", nullptr, state(VRS_SRCBLEND, VBLEND_DESTALPHA), false},
      {"a cover that writes no alpha", nullptr, state(VRS_COLORWRITEENABLE, 7), false},
      {"a cover tested against depth", nullptr, state(VRS_ZENABLE, 1), false},
      {"a backdrop that wrote depth", [](CoverFixture& f) { f.lazy.SetRenderState(VRS_ZENABLE, 1); },
       state(VRS_ZENABLE, 0), false},
      {"a cover culled by its winding", nullptr, state(VRS_CULLMODE, VCULL_CCW), false},
      {"a cover drawn as wire", nullptr, state(VRS_FILLMODE, VFILL_WIREFRAME), false},
      {"a cover alpha tested at a reference it passes", nullptr,
       [](CoverFixture& f) {
         f.lazy.SetRenderState(VRS_ALPHATESTENABLE, 1);
         f.lazy.SetRenderState(VRS_ALPHAFUNC, VCMP_GREATER);
         f.lazy.SetRenderState(VRS_ALPHAREF, 254);
       },
       true},
      {"a cover alpha tested at a reference it fails", nullptr,
       [](CoverFixture& f) {
         f.lazy.SetRenderState(VRS_ALPHATESTENABLE, 1);
         f.lazy.SetRenderState(VRS_ALPHAFUNC, VCMP_GREATER);
         f.lazy.SetRenderState(VRS_ALPHAREF, 255);
       },
       false},
      {"a cover a pixel short of the surface's edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.x = v.x > 0 ? 1.0f - 2.0f / kSize : v.x;
       },
       nullptr, false},
      // Three quarters of a pixel short of one edge, the pixels along it still show what was under.
      {"a cover short of the surface's left edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.x = v.x < 0 ? -1 + 1.5f / kSize : v.x;
       },
       nullptr, false},
      {"a cover short of the surface's right edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.x = v.x > 0 ? 1 - 1.5f / kSize : v.x;
       },
       nullptr, false},
      {"a cover short of the surface's top edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.y = v.y > 0 ? 1 - 1.5f / kSize : v.y;
       },
       nullptr, false},
      {"a cover short of the surface's bottom edge",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.y = v.y < 0 ? -1 + 1.5f / kSize : v.y;
       },
       nullptr, false},
      {"a cover behind the far plane",
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.z = 1.5f;
       },
       nullptr, false},
      {"a cover over part of the surface's viewport",
       nullptr, [](CoverFixture& f) { f.lazy.SetViewport(0, 0, kSize / 2, kSize, 0, 1); }, false},
      {"a cover as a strip of two triangles", [](CoverFixture& f) {
         f.cover = {f.cover[0], f.cover[1], f.cover[5], f.cover[2]};
         f.primitive = VPT_TRIANGLESTRIP;
       },
       nullptr, true},
      {"a cover of a diamond's two halves round the surface, a translucent sprite after them",
       [](CoverFixture& f) {
         // Split across the diamond's middle, neither half's box reaches round the surface.
         CoverFixture::Vertex at = f.cover[0];
         at.u = 0.3f, at.v = 0.5f;
         f.cover.clear();
         for (auto [x, y] : {std::pair{-2.5f, 0.0f}, {0.0f, 2.5f}, {2.5f, 0.0f}, {-2.5f, 0.0f}, {2.5f, 0.0f}, {0.0f, -2.5f}})
           at.x = x, at.y = y, f.cover.push_back(at);
         at.colour = 0x80FFFFFFu;
         for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.1f, 0.0f}, {0.0f, 0.1f}}) at.x = x, at.y = y, f.cover.push_back(at);
       },
       nullptr, true},
      {"two triangles meeting at one corner only, each over half the surface",
       [](CoverFixture& f) {
         const auto a = f.cover[0], b = f.cover[1], c = f.cover[2], d = f.cover[5];
         f.cover = {a, b, c, c, d, a};
         f.cover[3].x -= 0.01f;  // the second triangle no longer shares the first one's edge
       },
       nullptr, false},
      {"two triangles either side of a shared edge making a dart, its notch within the surface",
       [](CoverFixture& f) {
         // In pixels: the shared edge from (32, 20) down to (32, 400), the far corners up and out.
         auto at = [&](float x, float y) {
           CoverFixture::Vertex v = f.cover[0];
           v.x = x / (kSize / 2) - 1, v.y = 1 - y / (kSize / 2);
           return v;
         };
         const auto a = at(32, 400), b = at(32, 20), c = at(-300, -300), d = at(364, -300);
         f.cover = {a, b, c, a, b, d};
       },
       nullptr, false},
      {"the surface copied away between the backdrop and the cover", nullptr,
       [](CoverFixture& f) {
         VideoTexture* kept = f.lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
         const int rect[4] = {0, 0, kSize, kSize};
         f.lazy.StretchRect(f.surface, rect, kept, rect, false);
       },
       false},
      {"the page written over by a copy, its texels no longer known", nullptr,
       [](CoverFixture& f) {
         const int rect[4] = {0, 0, 10, 10};
         f.lazy.StretchRect(f.surface, rect, f.page, rect, false);
       },
       false},
  };
  for (const CoverCase& c : cases) {
    CoverFixture f;
    if (c.before) c.before(f);
    const int drawn = f.SurfaceDrawsDrawn(c.between);
    EXPECT_EQ(c.backdropLeftOut ? 1 : 2, drawn) << c.what;
  }
}

struct PartCoverCase {
  const char* what;
  float right;                                 // the cover's right edge, in clip space
  std::function<void(CoverFixture&)> before;   // before the frame
  std::function<void(CoverFixture&)> between;  // between the backdrop and the cover
  int drawn;                                   // the surface's draws that reach the inner device
  bool backdropLeftOut;
  std::vector<std::array<int, 4>> within;      // the backdrop's rectangles (none: drawn whole)
};

// A cover over part of its target hides what was drawn under it there since anything last read it:
// that is drawn only within what the cover leaves.
TEST(LazyDevice, AnOpaqueQuadOverPartOfItsTargetHidesWhatLayUnderItThere) {
  const auto quarterCover = [](CoverFixture& f) {
    // Over the right quarter and past it: it hides the backdrop from column 41 on.
    std::vector<CoverFixture::Vertex> right = f.cover;
    for (auto& v : right) v.x = v.x < 0 ? 0.25f : 1.1f;
    f.lazy.SetTexture(0, f.page);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, right.data(), f.layout);
    f.lazy.SetTexture(0, nullptr);
  };
  const std::vector<PartCoverCase> cases = {
      {"an opaque cover over the left three quarters", 0.5f, nullptr, nullptr, 2, false, {{47, 0, 64, 64}}},
      {"its vertices a little transparent", 0.5f, [](CoverFixture& f) { f.SetAlpha(0xFE); }, nullptr, 2, false, {}},
      {"a texel it samples a little transparent", 0.5f,
       [](CoverFixture& f) {
         for (auto& v : f.cover) v.u = v.u > 0.5f ? 0.75f : 0.65f;  // texels 65 to 75 hold the one at 70
       },
       nullptr, 2, false, {}},
      {"the target read between them", 0.5f, nullptr,
       [](CoverFixture& f) {
         VideoTexture* kept = f.lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
         const int rect[4] = {0, 0, kSize, kSize};
         f.lazy.StretchRect(f.surface, rect, kept, rect, false);
       },
       2, false, {}},
      {"depth tested in the target between them", 0.5f, nullptr,
       [](CoverFixture& f) {
         const CoverFixture::Vertex small[3] = {{0, 0, 0.5f, 0xFFFFFFFFu, 0, 0}, {0.1f, 0, 0.5f, 0xFFFFFFFFu, 0, 0},
                                                {0, 0.1f, 0.5f, 0xFFFFFFFFu, 0, 0}};
         f.lazy.SetRenderState(VRS_ZENABLE, 1);
         f.lazy.DrawUser(VPT_TRIANGLELIST, 1, small, f.layout);
         f.lazy.SetRenderState(VRS_ZENABLE, 0);
       },
       3, false, {}},
      {"a cover of less than an eighth of the target", -0.75f, nullptr, nullptr, 2, false, {}},
      // A triangle whose corners are one point holds nothing, though every edge test of it is zero.
      {"the cover a list with a triangle of one point after the quad", 0.5f,
       [](CoverFixture& f) { f.cover.insert(f.cover.end(), 3, f.cover[2]); }, nullptr, 2, false, {}},
      // Its first two triangles make the quad, three more follow: a part is hidden by one quad alone.
      {"the cover a strip of five triangles", 0.5f,
       [](CoverFixture& f) {
         const std::vector<CoverFixture::Vertex> q = f.cover;  // a, b, c, a, c, d
         f.cover = {q[0], q[1], q[5], q[2], q[2], q[2], q[2]};
         f.primitive = VPT_TRIANGLESTRIP;
       },
       nullptr, 2, false, {}},
      {"another cover over the right quarter first: nothing of the backdrop is left", 0.5f, nullptr, quarterCover, 2, true, {}},
  };
  for (const PartCoverCase& c : cases) {
    CoverFixture f;
    for (auto& v : f.cover) v.x = v.x < 0 ? v.x : c.right;
    if (c.before) c.before(f);
    EXPECT_EQ(c.drawn, f.SurfaceDrawsDrawn(c.between)) << c.what;
    const auto first = std::find_if(f.inner.calls.begin(), f.inner.calls.end(),
                                    [](const RecordedCall& r) { return r.op == "DrawUser"; });
    ASSERT_NE(first, f.inner.calls.end()) << c.what;
    // The backdrop is the draw of one triangle; with nothing left of it, the first is a cover.
    const bool backdrop = first->args.at(1) == 1;
    EXPECT_EQ(c.backdropLeftOut, !backdrop) << c.what;
    if (backdrop) {
      EXPECT_EQ(c.within, first->rects) << c.what;
    }
    // Every call that reaches the inner device is counted drawn, a draw within what is left of it too.
    EXPECT_EQ(f.lazy.Drawn(), f.inner.Count("DrawUser") + f.inner.Count("Clear") + f.inner.Count("StretchRect")) << c.what;
  }
}

// Only a list of triangles is handed on within what a later cover leaves of it: a copy into the
// target and a clear of part of it, under the cover as the backdrop is, go whole, and no part of
// them counts as hidden.
TEST(LazyDevice, OnlyAListOfTrianglesIsHiddenInPart) {
  for (const bool copy : {false, true}) {
    SCOPED_TRACE(copy ? "a copy" : "a part clear");
    CoverFixture f;
    VideoTexture* from = copy ? f.lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true) : nullptr;
    for (auto& v : f.cover) v.x = v.x < 0 ? v.x : 0.5f;
    const size_t before = f.inner.calls.size();
    EXPECT_EQ(2, f.SurfaceDrawsDrawn([&](CoverFixture& g) {
      if (copy) {
        const int whole[4] = {0, 0, kSize, kSize};
        g.lazy.StretchRect(from, whole, g.surface, whole, false);
        return;
      }
      g.lazy.SetViewport(0, 0, kSize / 2, kSize, 0, 1);
      g.lazy.Clear(VCLEAR_TARGET, 0x80FFFFFFu, 1, 0);
      g.lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    }));
    // The backdrop alone was hidden in part; the copy or the clear was handed on (the surface's
    // first clear, to the black a fresh target holds, is left out by the clear box).
    EXPECT_EQ(1, f.lazy.PartsHidden());
    int handed = 0;
    for (size_t i = before; i < f.inner.calls.size(); ++i) handed += f.inner.calls[i].op == (copy ? "StretchRect" : "Clear");
    EXPECT_EQ(1, handed);
  }
}

// A surface drawn opaque over a part of it in one frame (a ship's interior), then drawn over the
// back buffer in the next: the layer under it there is handed on only where the part leaves it.
TEST(LazyDevice, ASurfaceDrawnOpaqueOverPartOfItHidesWhatIsUnderThatPart) {
  using Vertex = CoverFixture::Vertex;
  // A quad of clip space, [x0, x1] x [y0, y1], of one colour.
  const auto quad = [](float x0, float y0, float x1, float y1, uint32_t colour) {
    const Vertex a{x0, y0, 0.5f, colour, 0, 1}, b{x1, y0, 0.5f, colour, 1, 1}, c{x1, y1, 0.5f, colour, 1, 0},
        d{x0, y1, 0.5f, colour, 0, 0};
    return std::vector<Vertex>{a, b, c, a, c, d};
  };
  struct Case {
    const char* what;
    std::function<void(CoverFixture&)> redraw;  // into the surface, after its opaque part
    uint32_t colour;                            // the surface drawn through it
    bool hidden;
  } cases[] = {
      {"drawn opaque over its middle", nullptr, 0xFFFFFFFFu, true},
      {"drawn through a translucent colour", nullptr, 0xC0FFFFFFu, false},
      {"redrawn with a translucent quad over its opaque part",
       [&](CoverFixture& f) {
         const std::vector<Vertex> over = quad(-0.5f, -0.5f, 0.5f, 0.5f, 0x80FF0000u);
         f.lazy.DrawUser(VPT_TRIANGLELIST, 2, over.data(), f.layout);
       },
       0xFFFFFFFFu, false},
      {"cleared again to no alpha", [](CoverFixture& f) { f.lazy.Clear(VCLEAR_TARGET, 0x00FFFFFFu, 1, 0); }, 0xFFFFFFFFu,
       false},
      {"its opaque part's vertices a step short of opaque",
       [&](CoverFixture& f) {
         const std::vector<Vertex> part = quad(-0.75f, -0.75f, 0.75f, 0.75f, 0xFE4080C0u);
         f.lazy.DrawUser(VPT_TRIANGLELIST, 2, part.data(), f.layout);
       },
       0xFFFFFFFFu, false},
  };
  for (const Case& c : cases) {
    CoverFixture f;
    f.lazy.SetRenderState(VRS_LIGHTING, 0);
    // The surface: cleared to no alpha, opaque over pixels 8 to 56 across and down, kept.
    f.lazy.SetRenderTarget(0, f.surface);
    f.lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    f.lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    const std::vector<Vertex> part = quad(-0.75f, -0.75f, 0.75f, 0.75f, 0xFF4080C0u);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, part.data(), f.layout);
    if (c.redraw) c.redraw(f);
    f.lazy.SetRenderTarget(0, nullptr);
    f.lazy.Present();
    // The next frame: a layer over the back buffer, then the surface over all of it.
    int w = 0, h = 0;
    f.lazy.GetBackBufferSize(&w, &h);
    f.lazy.SetViewport(0, 0, w, h, 0, 1);
    f.lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    const std::vector<Vertex> layer = quad(-1.1f, -1.1f, 1.1f, 1.1f, 0x80FFFFFFu);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, layer.data(), f.layout);
    f.lazy.SetTexture(0, f.surface);
    const std::vector<Vertex> over = quad(-1, -1, 1, 1, c.colour);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, over.data(), f.layout);
    f.lazy.SetTexture(0, nullptr);
    const RecordedCall* drawn = f.PresentAndFirstDraw();
    ASSERT_NE(drawn, nullptr) << c.what;
    const auto holds = [&](int x, int y) { return drawn->rects.empty() || RectsHold(*drawn, float(x), float(y)); };
    // Where the surface may be translucent the layer is drawn (round its opaque ring, if any).
    EXPECT_EQ(holds(w / 2, h / 2), !c.hidden) << c.what;
    if (!c.hidden) continue;
    // Handed on around the part: not within it, and wholly at the back buffer's edges.
    ASSERT_FALSE(drawn->rects.empty()) << c.what;
    EXPECT_FALSE(holds(w / 4, h / 4)) << c.what;
    for (int x : {0, w / 2, w - 1}) EXPECT_TRUE(holds(x, 0) && holds(x, h - 1)) << c.what << " at " << x;
    // The part's texels' neighbours ring it: the column of texel 8 shows at pixel 80 to 90.
    EXPECT_TRUE(holds(w * 8 / kSize + 1, h / 2)) << c.what;
  }
}

// The same surface, opaque over a tall part of it, drawn stretched eight times across and four
// down and turned (a surface drawn scaled and at an angle): its texels turn as the draw does, so
// the layer under it is left out under the part, however much steeper the turn than the texels are
// tall, and handed on where the surface is clear.
TEST(LazyDevice, ASurfaceDrawnStretchedAndTurnedHidesWhatIsUnderItsOpaquePart) {
  using Vertex = CoverFixture::Vertex;
  for (const float turn : {0.2f, 0.55f}) {
    CoverFixture f;
    f.lazy.SetRenderState(VRS_LIGHTING, 0);
    // The surface: cleared to no alpha, opaque over pixels 16 to 48 across and 4 to 60 down.
    f.lazy.SetRenderTarget(0, f.surface);
    f.lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
    f.lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    const Vertex a{-0.5f, -0.875f, 0.5f, 0xFF4080C0u, 0, 1}, b{0.5f, -0.875f, 0.5f, 0xFF4080C0u, 1, 1},
        c{0.5f, 0.875f, 0.5f, 0xFF4080C0u, 1, 0}, d{-0.5f, 0.875f, 0.5f, 0xFF4080C0u, 0, 0};
    const Vertex part[6] = {a, b, c, a, c, d};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, part, f.layout);
    f.lazy.SetRenderTarget(0, nullptr);
    f.lazy.Present();
    int w = 0, h = 0;
    f.lazy.GetBackBufferSize(&w, &h);
    f.lazy.SetViewport(0, 0, w, h, 0, 1);
    f.lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    const Vertex layer[6] = {{-1.1f, -1.1f, 0.5f, 0x80FFFFFFu, 0, 0}, {1.1f, -1.1f, 0.5f, 0x80FFFFFFu, 0, 0},
                             {1.1f, 1.1f, 0.5f, 0x80FFFFFFu, 0, 0},   {-1.1f, -1.1f, 0.5f, 0x80FFFFFFu, 0, 0},
                             {1.1f, 1.1f, 0.5f, 0x80FFFFFFu, 0, 0},   {-1.1f, 1.1f, 0.5f, 0x80FFFFFFu, 0, 0}};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, layer, f.layout);
    // The pixel a texel (s, t) of the surface is drawn at: scaled about the surface's middle, then
    // turned about the back buffer's.
    const float co = std::cos(turn), si = std::sin(turn);
    const auto pixel = [&](float s, float t, float* x, float* y) {
      const float dx = (s - kSize / 2.0f) * 8, dy = (t - kSize / 2.0f) * 4;
      *x = w / 2.0f + dx * co - dy * si, *y = h / 2.0f + dx * si + dy * co;
    };
    const auto corner = [&](float u, float v) {
      float x = 0, y = 0;
      pixel(u * kSize, v * kSize, &x, &y);
      return Vertex{x / (w / 2.0f) - 1, 1 - y / (h / 2.0f), 0.5f, 0xFFFFFFFFu, u, v};
    };
    const Vertex over[6] = {corner(0, 0), corner(1, 0), corner(1, 1), corner(0, 0), corner(1, 1), corner(0, 1)};
    f.lazy.SetTexture(0, f.surface);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, over, f.layout);
    f.lazy.SetTexture(0, nullptr);
    const RecordedCall* drawn = f.PresentAndFirstDraw();
    ASSERT_NE(drawn, nullptr) << turn;
    ASSERT_FALSE(drawn->rects.empty()) << turn;
    const auto holds = [&](float s, float t) {
      float x = 0, y = 0;
      pixel(s, t, &x, &y);
      return RectsHold(*drawn, x, y);
    };
    // Left out where the surface's middle is drawn; handed on where its clear texels are.
    EXPECT_FALSE(holds(32, 32)) << turn;
    for (const auto& st : {std::array<float, 2>{4, 32}, {60, 32}, {32, 1}, {10, 10}})
      EXPECT_TRUE(holds(st[0], st[1])) << turn << " at texel " << st[0] << "," << st[1];
  }
}

// A window's device hands each frame on whole at its present, nothing left for the next.
TEST(LazyDevice, AWindowsFrameReachesTheInnerDeviceAtItsPresent) {
  CoverFixture f;
  f.SurfaceDrawsDrawn(nullptr);
  EXPECT_EQ(1, f.inner.Count("Present"));
  EXPECT_EQ(1, f.lazy.Covers());
  const int calls = static_cast<int>(f.inner.calls.size());
  f.lazy.Flush();
  EXPECT_EQ(calls, static_cast<int>(f.inner.calls.size()));
}

// Frames handed on a frame late: each draw still kept when the frame before is handed on keeps its
// own vertices and declared quads (the device's one store is taken off in front as the calls it
// held go), a list without its faded quads too. Rows from the frames drawn: what each draw was
// given, and what the inner device must get of it.
TEST(LazyDevice, EachDrawKeptPastAFrameIsHandedOnWithItsOwnVerticesAndQuads) {
  RecordingDevice inner;
  LazyDevice lazy(&inner, false);
  SetIdentityTransforms(lazy);
  SetRoomStates(lazy);
  lazy.SetRenderState(VRS_LIGHTING, 0);
  lazy.SetRenderState(VRS_FOGENABLE, 0);
  lazy.SetRenderState(VRS_ZWRITEENABLE, 0);
  lazy.SetStageModulate(true);
  int w = 0, h = 0;
  lazy.GetBackBufferSize(&w, &h);
  lazy.SetViewport(0, 0, w, h, 0, 1);
  const VideoVertexLayout layout = RoomVertexLayout();
  // A small quad of one colour at (x, y) in clip space, its vertices and its declaration.
  const auto quad = [](float x, float y, uint32_t colour, std::vector<RoomVertex>* vertices,
                       std::vector<QuadFacts>* quads) {
    QuadFacts q;
    q.corner = {{{x, y}, {x + 0.05f, y}, {x + 0.05f, y - 0.05f}, {x, y - 0.05f}}};
    q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
    q.colour = {colour, colour, colour, colour};
    q.order = {0, 1, 2, 2, 3, 0};
    for (int k = 0; k < 6; ++k) {
      const auto p = q.Position(k);
      const auto t = q.Texcoord(k);
      vertices->push_back({p[0], p[1], p[2], colour, t[0], t[1]});
    }
    quads->push_back(q);
  };
  struct Expected {
    std::vector<uint8_t> bytes;
    int quads;  // declared with it as handed on (0: none)
  };
  std::vector<Expected> expected;
  const auto bytesOf = [](const std::vector<RoomVertex>& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(v.data());
    return std::vector<uint8_t>(p, p + v.size() * sizeof(RoomVertex));
  };
  for (int frame = 0; frame < 4; ++frame) {
    const float x = -0.9f + 0.3f * frame;
    // Undeclared: two quads.
    std::vector<RoomVertex> plain;
    std::vector<QuadFacts> unused;
    quad(x, 0.9f, 0xFF100000u + frame, &plain, &unused);
    quad(x, 0.7f, 0xFF200000u + frame, &plain, &unused);
    ASSERT_TRUE(lazy.DrawUser(VPT_TRIANGLELIST, 4, plain.data(), layout));
    expected.push_back({bytesOf(plain), 0});
    // Declared: a quad faded to nothing, which goes, and two that stay.
    std::vector<RoomVertex> all, kept;
    std::vector<QuadFacts> quads, keptQuads;
    quad(x, 0.5f, 0x00FFFFFFu, &all, &quads);
    quad(x, 0.3f, 0xFF300000u + frame, &all, &quads);
    quad(x, 0.1f, 0xFF400000u + frame, &all, &quads);
    quad(x, 0.3f, 0xFF300000u + frame, &kept, &keptQuads);
    quad(x, 0.1f, 0xFF400000u + frame, &kept, &keptQuads);
    const DrawQuads declared{quads.data(), 3};
    ASSERT_TRUE(lazy.DrawUser(VPT_TRIANGLELIST, 6, all.data(), layout, &declared));
    expected.push_back({bytesOf(kept), 2});
    // Overwritten once lent, as a batch's memory is.
    std::fill(plain.begin(), plain.end(), RoomVertex{});
    std::fill(all.begin(), all.end(), RoomVertex{});
    lazy.Present();
  }
  lazy.Flush();
  const std::vector<const RecordedCall*> draws = inner.Find("DrawUser");
  ASSERT_EQ(draws.size(), expected.size());
  for (size_t i = 0; i < draws.size(); ++i) {
    EXPECT_EQ(draws[i]->data, expected[i].bytes) << "draw " << i;
    const DrawQuads* handed = draws[i]->quads.Declared();
    if (expected[i].quads == 0) {
      EXPECT_EQ(handed, nullptr) << "draw " << i;
      continue;
    }
    ASSERT_NE(handed, nullptr) << "draw " << i;
    EXPECT_EQ(handed->count, expected[i].quads) << "draw " << i;
    EXPECT_TRUE(QuadFacts_Agree(*handed, VPT_TRIANGLELIST, 6 * expected[i].quads, draws[i]->data.data(), layout))
        << "draw " << i;
  }
  EXPECT_EQ(lazy.QuadsLeftOut(), 4);
}

// A host that never presents cannot make the device keep without bound: past what it keeps of
// vertices (64 MB), what it kept is handed on at once. Rows: draws of a few large lists, which pass
// the bound long before the count of calls does, and the same vertices in a few more draws.
TEST(LazyDevice, KeptVerticesPastTheBoundAreHandedOnWithoutAPresent) {
  struct Row {
    int quadsADraw, draws;
  };
  const Row rows[] = {{3000, 200}, {1500, 400}};
  for (const Row& row : rows) {
    RecordingDevice inner;
    LazyDevice lazy(&inner, false);
    SetIdentityTransforms(lazy);
    lazy.SetRenderState(VRS_ZENABLE, 0);
    lazy.SetRenderState(VRS_STENCILENABLE, 0);
    const VideoVertexLayout layout = RoomVertexLayout();
    std::vector<RoomVertex> list(size_t(row.quadsADraw) * 6, RoomVertex{0, 0, 0, 0xFF808080u, 0, 0});
    for (size_t i = 0; i < list.size(); ++i) list[i].x = float(i % 3) * 0.01f, list[i].y = float(i % 2) * 0.01f;
    const size_t bytes = list.size() * sizeof(RoomVertex) * size_t(row.draws);
    ASSERT_GT(bytes, size_t(64) << 20);
    for (int d = 0; d < row.draws; ++d) lazy.DrawUser(VPT_TRIANGLELIST, 2 * row.quadsADraw, list.data(), layout);
    // Nothing presented, read or flushed: only the bound hands anything on.
    EXPECT_GT(inner.Count("DrawUser"), 0) << row.quadsADraw;
    EXPECT_LT(inner.Count("DrawUser"), row.draws) << row.quadsADraw;
  }
}

// A clear of colour, depth and stencil under a cover still clears depth and stencil, which draws
// after the cover may test.
TEST(LazyDevice, AClearLeftOutUnderACoverStillClearsDepthAndStencil) {
  CoverFixture f;
  f.lazy.SetRenderTarget(0, f.surface);
  f.lazy.SetViewport(0, 0, kSize, kSize, 0, 1);
  f.lazy.Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL, 0, 0.25f, 7);
  f.lazy.SetTexture(0, f.page);
  f.lazy.DrawUser(VPT_TRIANGLELIST, 2, f.cover.data(), f.layout);
  f.lazy.Present();
  ASSERT_EQ(1, f.inner.Count("Clear"));
  for (const RecordedCall& c : f.inner.calls)
    if (c.op == "Clear") {
      EXPECT_EQ(int64_t(VCLEAR_ZBUFFER | VCLEAR_STENCIL), c.args.at(0));
    }
  EXPECT_EQ(1, f.lazy.LeftOut());
}

// The mask's rows are 64-texel words: a rectangle is opaque only when every texel in it is,
// whichever words its edges fall in.
TEST(OpacityMask, ARectangleIsOpaqueWhenEveryTexelInItIs) {
  const int width = 200, height = 3;
  std::vector<uint32_t> texels(width * height, 0xFF000000u);
  for (int x : {63, 64, 130}) texels[width + x] = 0xFE000000u;  // row 1: a word's last texel, the next's first
  OpacityMask mask(width, height);
  mask.Upload(VFMT_A8R8G8B8, 0, 0, width, height, reinterpret_cast<const uint8_t*>(texels.data()), width * 4);
  const struct {
    int x0, y0, x1, y1;
    bool opaque;
  } cases[] = {
      {0, 0, 200, 1, true},    {0, 0, 200, 2, false},  {0, 1, 63, 2, true},    {0, 1, 64, 2, false},
      {65, 1, 130, 2, true},   {65, 1, 131, 2, false}, {64, 1, 65, 2, false},  {131, 1, 200, 3, true},
      {-5, -5, 63, 300, true}, {60, 2, 70, 3, true},   {100, 1, 100, 2, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.opaque, mask.AllOpaque(c.x0, c.y0, c.x1, c.y1)) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  // A later upload of part of the texture makes what it holds the opacity there.
  const uint32_t clear[2] = {0, 0}, solid[2] = {0xFF000000u, 0xFF000000u};
  mask.Upload(VFMT_A8R8G8B8, 10, 0, 2, 1, reinterpret_cast<const uint8_t*>(clear), 8);
  EXPECT_FALSE(mask.AllOpaque(0, 0, 200, 1));
  mask.Upload(VFMT_A8R8G8B8, 63, 1, 2, 1, reinterpret_cast<const uint8_t*>(solid), 8);
  EXPECT_TRUE(mask.AllOpaque(0, 1, 130, 2));
  // Four bits of alpha: opaque at 0xF only.
  const uint16_t four[2] = {0xF000, 0xE000};
  OpacityMask small(2, 1);
  small.Upload(VFMT_A4R4G4B4, 0, 0, 2, 1, reinterpret_cast<const uint8_t*>(four), 4);
  EXPECT_TRUE(small.AllOpaque(0, 0, 1, 1));
  EXPECT_FALSE(small.AllOpaque(0, 0, 2, 1));
}

TEST(OpacityMask, ARectangleIsClearWhenEveryTexelInItHasAlphaZero) {
  const int width = 200, height = 3;
  std::vector<uint32_t> texels(width * height, 0x00FFFFFFu);  // a colour, but no alpha
  for (int x : {63, 64, 130}) texels[width + x] = 0x01000000u;
  OpacityMask mask(width, height);
  mask.Upload(VFMT_A8R8G8B8, 0, 0, width, height, reinterpret_cast<const uint8_t*>(texels.data()), width * 4);
  const struct {
    int x0, y0, x1, y1;
    bool clear;
  } cases[] = {
      {0, 0, 200, 1, true}, {0, 0, 200, 2, false}, {0, 1, 63, 2, true}, {0, 1, 64, 2, false},
      {65, 1, 130, 2, true}, {64, 1, 65, 2, false}, {131, 1, 200, 3, true}, {-5, 2, 300, 300, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.clear, mask.AllClear(c.x0, c.y0, c.x1, c.y1)) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1;
  EXPECT_FALSE(mask.AllOpaque(0, 0, 1, 1));
  // Texels never uploaded are neither.
  OpacityMask fresh(4, 4);
  EXPECT_FALSE(fresh.AllClear(0, 0, 1, 1));
  const uint16_t four[2] = {0x0FFF, 0x1000};
  OpacityMask small(2, 1);
  small.Upload(VFMT_A4R4G4B4, 0, 0, 2, 1, reinterpret_cast<const uint8_t*>(four), 4);
  EXPECT_TRUE(small.AllClear(0, 0, 1, 1));
  EXPECT_FALSE(small.AllClear(0, 0, 2, 1));
}

// A block's peak is the highest alpha uploaded into it when an upload covers it whole; one covering
// only part of it can raise it but not lower it, since the texels it leaves are not known; a block
// never uploaded peaks at full alpha. A query takes every block its texels lie in.
TEST(OpacityMask, ABlocksPeakIsAtLeastTheHighestAlphaInIt) {
  const int width = 10, height = 6;  // blocks of four: three across (the last two wide), two down
  std::vector<uint32_t> texels(width * height, 0x10FFFFFFu);
  texels[1 * width + 5] = 0x60000000u;  // block (1, 0)
  texels[5 * width + 9] = 0x30000000u;  // block (2, 1), at the texture's corner
  OpacityMask mask(width, height);
  std::vector<uint8_t> row;
  mask.PeakAcross(0, 0, width, height, &row);
  EXPECT_EQ(255, mask.PeakIn(row, 0, 1));
  mask.Upload(VFMT_A8R8G8B8, 0, 0, width, height, reinterpret_cast<const uint8_t*>(texels.data()), width * 4);
  const struct {
    int x0, y0, x1, y1, x2, x3, peak;  // PeakAcross over [x0, x1) x [y0, y1), then PeakIn over [x2, x3)
  } cases[] = {
      {0, 0, 10, 4, 0, 4, 0x10},  {0, 0, 10, 4, 0, 5, 0x60},  {0, 0, 10, 4, 7, 8, 0x60}, {0, 0, 10, 4, 8, 10, 0x10},
      {0, 4, 10, 6, 8, 10, 0x30}, {0, 3, 10, 5, 8, 10, 0x30}, {0, 0, 10, 6, -3, 2, 0x10}, {0, 0, 10, 0, 0, 10, 0},
      {0, 0, 10, 6, 3, 3, 0},
  };
  for (const auto& c : cases) {
    mask.PeakAcross(c.x0, c.y0, c.x1, c.y1, &row);
    EXPECT_EQ(c.peak, mask.PeakIn(row, c.x2, c.x3)) << c.x0 << "," << c.y0 << " " << c.x1 << "," << c.y1 << " " << c.x2;
  }
  // Part of block (1, 0) made fainter: the texel left at 0x60 may still be there.
  const uint32_t faint[2] = {0x02000000u, 0x02000000u};
  mask.Upload(VFMT_A8R8G8B8, 4, 0, 2, 1, reinterpret_cast<const uint8_t*>(faint), 8);
  mask.PeakAcross(0, 0, width, 4, &row);
  EXPECT_EQ(0x60, mask.PeakIn(row, 4, 8));
  // Brighter, it rises; the whole block made fainter, it falls.
  const uint32_t bright = 0xA0000000u;
  mask.Upload(VFMT_A8R8G8B8, 6, 2, 1, 1, reinterpret_cast<const uint8_t*>(&bright), 4);
  mask.PeakAcross(0, 0, width, 4, &row);
  EXPECT_EQ(0xA0, mask.PeakIn(row, 4, 8));
  const std::vector<uint32_t> block(16, 0x05000000u);
  mask.Upload(VFMT_A8R8G8B8, 4, 0, 4, 4, reinterpret_cast<const uint8_t*>(block.data()), 16);
  mask.PeakAcross(0, 0, width, 4, &row);
  EXPECT_EQ(0x05, mask.PeakIn(row, 4, 8));
  // Four bits of alpha, widened to eight.
  const uint16_t four[2] = {0x3FFF, 0x1000};
  OpacityMask small(2, 1);
  small.Upload(VFMT_A4R4G4B4, 0, 0, 2, 1, reinterpret_cast<const uint8_t*>(four), 4);
  small.PeakAcross(0, 0, 2, 1, &row);
  EXPECT_EQ(0x33, small.PeakIn(row, 0, 2));
}

// An upload waits behind the kept draws that sample the texture, and goes on at once otherwise.
TEST(LazyDevice, AnUploadWaitsOnlyForTheDrawsThatSampleItsTexture) {
  Fixture f;
  VideoTexture* sampled = f.lazy.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
  VideoTexture* apart = f.lazy.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
  f.lazy.Flush();
  f.inner.ClearCalls();
  uint32_t px[16] = {};
  f.Draw(sampled);
  f.lazy.UpdateTexture(apart, 0, 0, 0, 4, 4, px, 16);
  EXPECT_EQ(1, f.inner.Count("UpdateTexture"));
  f.lazy.UpdateTexture(sampled, 0, 0, 0, 4, 4, px, 16);
  EXPECT_EQ(1, f.inner.Count("UpdateTexture"));
  f.lazy.Flush();
  std::vector<std::string> order;
  for (const RecordedCall& c : f.inner.calls)
    if (c.op == "DrawUser" || c.op == "UpdateTexture") order.push_back(c.op);
  EXPECT_EQ((std::vector<std::string>{"UpdateTexture", "DrawUser", "UpdateTexture"}), order);
}


// An upload held behind a draw that samples its texture is handed on with the texels it was given:
// a part of the texture, from rows wider than the part, each texel its own, at its own place (a
// part across from where it is down, so that the two cannot stand for each other).
TEST(LazyDevice, AKeptUploadHandsOnTheTexelsOfItsPart) {
  for (const auto& [x, y] : {std::pair{1, 1}, std::pair{1, 2}}) {
    SCOPED_TRACE(testing::Message() << "at " << x << ", " << y);
    Fixture f;
    VideoTexture* sampled = f.lazy.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
    f.lazy.Flush();
    f.inner.ClearCalls();
    // Three texels across and two down, from rows of five.
    uint32_t px[2 * 5];
    for (uint32_t i = 0; i < 10; ++i) px[i] = 0xFF000000u | (i + 1) * 0x00010203u;
    f.Draw(sampled);
    ASSERT_TRUE(f.lazy.UpdateTexture(sampled, 0, x, y, 3, 2, px, 5 * 4));
    EXPECT_EQ(0, f.inner.Count("UpdateTexture"));
    f.lazy.Flush();
    ASSERT_EQ(1, f.inner.Count("UpdateTexture"));
    const auto upload = std::find_if(f.inner.calls.begin(), f.inner.calls.end(),
                                     [](const RecordedCall& c) { return c.op == "UpdateTexture"; });
    EXPECT_EQ(std::vector<int64_t>(upload->args.begin() + 1, upload->args.end()), (std::vector<int64_t>{0, x, y, 3, 2}));
    std::vector<uint8_t> want;
    for (int row = 0; row < 2; ++row) {
      const auto* from = reinterpret_cast<const uint8_t*>(px + 5 * row);
      want.insert(want.end(), from, from + 3 * 4);
    }
    EXPECT_EQ(upload->data, want);
  }
}

// A surface cleared and a layer drawn over the whole of it, magnified from one texel of a page
// (blending by source alpha, the states a room's drawing sets), the surface then read back.
struct FlatFixture {
  using Vertex = RoomVertex;
  RecordingDevice inner;
  LazyDevice lazy;
  VideoVertexLayout layout = RoomVertexLayout();
  VideoTexture* surface = nullptr;
  VideoTexture* page = nullptr;
  std::vector<Vertex> layer;
  bool textured = true;

  explicit FlatFixture(bool wholeFrames = true) : lazy(&inner, true, wholeFrames) {
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    lazy.SetRenderState(VRS_LIGHTING, 0);
    lazy.SetRenderState(VRS_FOGENABLE, 0);
    lazy.SetStageModulate(true);
    surface = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    // A page of 16 x 16 texels of one colour but for the one at (12, 12).
    page = lazy.CreateTexture(16, 16, VFMT_A8R8G8B8, false);
    std::vector<uint32_t> texels(16 * 16, 0xFF406080u);
    texels[12 * 16 + 12] = 0xFF406081u;
    lazy.UpdateTexture(page, 0, 0, 0, 16, 16, texels.data(), 64);
    // Past the surface all round, sampling within texel (8, 8): its neighbours share its colour.
    const float e = 1.1f, t0 = 8.4f / 16, t1 = 8.6f / 16;
    const Vertex a{-e, -e, 0.5f, 0x80FFFFFFu, t0, t0}, b{e, -e, 0.5f, 0x80FFFFFFu, t1, t0};
    const Vertex c{e, e, 0.5f, 0x80FFFFFFu, t1, t1}, d{-e, e, 0.5f, 0x80FFFFFFu, t0, t1};
    layer = {a, b, c, a, c, d};
  }
  void Bind(VideoTexture* target) { BindWhole(lazy, target); }
  // A triangle in the surface's corner, every vertex of one colour: whether the device took it.
  bool DrawSmall(uint32_t colour = 0xFFFFFFFFu) {
    const Vertex small[3] = {{0, 0, 0.5f, colour, 0, 0}, {0.1f, 0, 0.5f, colour, 0, 0}, {0, 0.1f, 0.5f, colour, 0, 0}};
    return lazy.DrawUser(VPT_TRIANGLELIST, 1, small, layout);
  }
  void DrawLayer() {
    lazy.SetTexture(0, textured ? page : nullptr);
    lazy.DrawUser(VPT_TRIANGLELIST, static_cast<int>(layer.size() / 3), layer.data(), layout);
    lazy.SetTexture(0, nullptr);
  }
  // The surface cleared to opaque black, `between`, the layer, and the surface read back: whether
  // the layer reached the inner device, and the colour its last clear gave.
  std::pair<bool, uint32_t> Frame(const std::function<void(FlatFixture&)>& between, int layers = 1) {
    Bind(surface);
    lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    if (between) between(*this);
    for (int i = 0; i < layers; ++i) DrawLayer();
    uint32_t px[4];
    lazy.ReadPixels(surface, 0, 0, 2, 2, px, 8);
    uint32_t colour = 0;
    bool reached = false;
    for (const RecordedCall& c : inner.calls) {
      if (c.op == "Clear") colour = static_cast<uint32_t>(c.args.at(1));
      // The layer's draw is the one of more than a triangle.
      reached = reached || (c.op == "DrawUser" && c.args.at(3) > 3);
    }
    return {reached, colour};
  }
};

struct FlatCase {
  const char* what;
  std::function<void(FlatFixture&)> before, between;
  bool folded;
};

// The texel 0xFF406080 at half alpha over opaque black, rounded: its alpha is half of half, and
// half of what was there.
constexpr uint32_t kHalfOverBlack = 0xBF203040u;

TEST(LazyDevice, AFlatLayerOverAClearBecomesTheClearsColour) {
  const auto state = [](uint32_t s, uint32_t v) { return [=](FlatFixture& f) { f.lazy.SetRenderState(s, v); }; };
  const std::vector<FlatCase> cases = {
      {"a texel magnified over the whole surface", nullptr, nullptr, true},
      {"without a texture, one colour at every vertex", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.colour = 0x80406080u;
         f.textured = false;
       },
       true},
      {"vertices of two colours", nullptr, [](FlatFixture& f) { f.layer[4].colour = 0x81FFFFFFu; }, false},
      {"the clear already handed on", nullptr, [](FlatFixture& f) { f.lazy.Flush(); }, false},
      {"the surface drawn into before the layer", nullptr,
       [](FlatFixture& f) {
         f.DrawSmall();
       },
       false},
      {"the cleared surface sampled into another before the layer", nullptr,
       [](FlatFixture& f) {
         VideoTexture* other = f.lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
         f.Bind(other);
         f.lazy.SetTexture(0, f.surface);
         f.DrawSmall();
         f.lazy.SetTexture(0, nullptr);
         f.Bind(f.surface);
       },
       false},
      {"the cleared surface copied away before the layer", nullptr,
       [](FlatFixture& f) {
         VideoTexture* other = f.lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
         const int rect[4] = {0, 0, kSize, kSize};
         f.lazy.StretchRect(f.surface, rect, other, rect, false);
       },
       false},
      {"a layer over part of the viewport", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.x = v.x > 0 ? 0.5f : v.x;
       },
       false},
      {"a viewport over part of the surface", nullptr, [](FlatFixture& f) { f.lazy.SetViewport(0, 0, kSize / 2, kSize, 0, 1); },
       false},
      {"a quad so large that one of its triangles holds the whole surface", nullptr,
       [](FlatFixture& f) {
         // The diagonal passes above the surface: the first triangle holds it, the second misses it.
         for (auto& v : f.layer) v.x = v.x > 0 ? 9.0f : -9.0f, v.y = v.y > 0 ? 9.0f : -3.0f;
       },
       true},
      {"a third triangle in the same draw", nullptr, [](FlatFixture& f) { f.layer.insert(f.layer.end(), f.layer.begin(), f.layer.begin() + 3); },
       false},
      // Halves of a diamond round the surface, split across its middle: neither half's box reaches
      // round the surface, only the pair holds it. The triangle after them lies wholly off it.
      {"a diamond's two halves round the surface, a triangle off it after them", nullptr,
       [](FlatFixture& f) {
         FlatFixture::Vertex at = f.layer[0];
         f.layer.clear();
         for (auto [x, y] : {std::pair{-2.5f, 0.0f}, {0.0f, 2.5f}, {2.5f, 0.0f}, {-2.5f, 0.0f}, {2.5f, 0.0f}, {0.0f, -2.5f},
                             {3.0f, 3.0f}, {4.0f, 3.0f}, {3.0f, 4.0f}})
           at.x = x, at.y = y, f.layer.push_back(at);
       },
       true},
      // Three quarters of a pixel short of one edge of the surface: the pixels along it are not drawn.
      {"a layer short of the surface's left edge", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.x = v.x < 0 ? -1 + 1.5f / kSize : v.x;
       },
       false},
      {"a layer short of the surface's right edge", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.x = v.x > 0 ? 1 - 1.5f / kSize : v.x;
       },
       false},
      {"a layer short of the surface's top edge", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.y = v.y > 0 ? 1 - 1.5f / kSize : v.y;
       },
       false},
      {"a layer short of the surface's bottom edge", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.y = v.y < 0 ? -1 + 1.5f / kSize : v.y;
       },
       false},
      {"two triangles wholly off the surface before the layer's", nullptr,
       [](FlatFixture& f) {
         FlatFixture::Vertex off = f.layer[0];
         std::vector<FlatFixture::Vertex> two;
         for (float x : {3.0f, 5.0f}) {
           off.x = x, off.y = 3;
           two.push_back(off);
           off.x = x + 1;
           two.push_back(off);
           off.y = 4;
           two.push_back(off);
         }
         f.layer.insert(f.layer.begin(), two.begin(), two.end());
       },
       true},
      {"triangles of a pixel wholly off the surface before the layer's, wound either way", nullptr,
       [](FlatFixture& f) {
         FlatFixture::Vertex off = f.layer[0];
         std::vector<FlatFixture::Vertex> two;
         const float px = 2.0f / kSize;
         for (auto [x, y] : {std::pair{3.0f, 3.0f}, {3.0f + px, 3.0f}, {3.0f, 3.0f + px}, {3.0f, 3.0f}, {3.0f, 3.0f + px},
                             {3.0f + px, 3.0f}})
           off.x = x, off.y = y, two.push_back(off);
         f.layer.insert(f.layer.begin(), two.begin(), two.end());
       },
       true},
      {"a triangle on the surface before the layer's", nullptr,
       [](FlatFixture& f) {
         FlatFixture::Vertex on = f.layer[0];
         std::vector<FlatFixture::Vertex> one;
         for (auto [x, y] : {std::pair{0.0f, 0.0f}, {0.2f, 0.0f}, {0.0f, 0.2f}}) on.x = x, on.y = y, one.push_back(on);
         f.layer.insert(f.layer.begin(), one.begin(), one.end());
       },
       false},
      {"samples that reach the one texel of another colour", nullptr,
       [](FlatFixture& f) {
         for (auto& v : f.layer) v.u = v.u > 0.53f ? 12.6f / 16 : v.u, v.v = v.v > 0.53f ? 12.6f / 16 : v.v;
       },
       false},
      {"a minified layer sampling more texels than are read", nullptr,
       [](FlatFixture& f) {
         // Texels 0 to 10 each way, all of one colour.
         for (auto& v : f.layer) v.u = v.u > 0.53f ? 10.0f / 16 : 0.0f, v.v = v.v > 0.53f ? 10.0f / 16 : 0.0f;
       },
       false},
      {"the page's newest upload still kept behind a draw that samples it",
       [](FlatFixture& f) {
         f.lazy.SetTexture(0, f.page);
         f.DrawSmall();
         std::vector<uint32_t> texels(16 * 16, 0xFF102030u);
         f.lazy.UpdateTexture(f.page, 0, 0, 0, 16, 16, texels.data(), 64);
       },
       nullptr, false},
      {"depth tested", nullptr, state(VRS_ZENABLE, 1), false},
      {"culled by its winding", nullptr, state(VRS_CULLMODE, VCULL_CCW), false},
      {"fogged", nullptr, state(VRS_FOGENABLE, 1), false},
      {"lit", nullptr, state(VRS_LIGHTING, 1), false},
      {"blended by the target's colour", nullptr, state(VRS_DESTBLEND, VBLEND_DESTCOLOR), false},
      {"alpha tested", nullptr, state(VRS_ALPHATESTENABLE, 1), false},
  };
  for (const FlatCase& c : cases) {
    FlatFixture f;
    if (c.before) c.before(f);
    const auto [reached, colour] = f.Frame(c.between);
    EXPECT_EQ(c.folded ? 1 : 0, f.lazy.Folds()) << c.what;
    EXPECT_EQ(!c.folded, reached) << c.what;
    EXPECT_EQ(c.folded ? kHalfOverBlack : 0xFF000000u, colour) << c.what;
  }
}

// Layers in a row over one clear each take their turn at its colour; a present between the back
// buffer's clear and a layer keeps the colour it showed.
// The page uploaded anew right after everything was handed on, before the layer: the layer takes
// the new texels' colour (0xFF804020 at half alpha over opaque black), never the old page's.
TEST(LazyDevice, AFlatLayerOfAPageUploadedAnewTakesTheNewTexelsColour) {
  FlatFixture f;
  f.lazy.Flush();
  const std::vector<uint32_t> texels(16 * 16, 0xFF804020u);
  f.lazy.UpdateTexture(f.page, 0, 0, 0, 16, 16, texels.data(), 64);
  const auto [reached, colour] = f.Frame(nullptr);
  if (!reached) {
    EXPECT_EQ(0xBF402010u, colour);
  }
}

// Whatever was handed on before it, a clear still kept takes the layer: here the first call kept.
TEST(LazyDevice, AClearFirstAmongTheCallsKeptTakesAFlatLayer) {
  FlatFixture f;
  f.Bind(f.surface);
  f.lazy.Flush();
  f.lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
  f.DrawLayer();
  uint32_t px[4];
  f.lazy.ReadPixels(f.surface, 0, 0, 2, 2, px, 8);
  EXPECT_EQ(1, f.lazy.Folds());
  EXPECT_EQ(0, f.inner.Count("DrawUser"));
  ASSERT_EQ(1, f.inner.Count("Clear"));
  EXPECT_EQ(kHalfOverBlack, static_cast<uint32_t>(f.inner.Find("Clear")[0]->args.at(1)));
}

TEST(LazyDevice, FlatLayersInARowFoldOneAfterAnotherButNotPastAPresent) {
  FlatFixture twice;
  const auto [reached, colour] = twice.Frame(nullptr, 2);
  EXPECT_FALSE(reached);
  EXPECT_EQ(2, twice.lazy.Folds());
  EXPECT_EQ(0x9F304860u, colour);  // half of the texel again over the first layer's colour

  // Frames handed on a frame late: the first frame's clear is still kept when the layer comes.
  FlatFixture shown(false);
  shown.Bind(nullptr);
  shown.lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
  shown.lazy.Present();
  shown.DrawLayer();
  shown.lazy.Present();
  shown.lazy.Flush();
  EXPECT_EQ(0, shown.lazy.Folds());
  EXPECT_EQ(1, shown.inner.Count("DrawUser"));
}

struct QuietCase {
  const char* what;
  std::function<void(FlatFixture&)> set;
  uint32_t colour;  // every vertex's
  bool leftOut;
};

// A small sprite drawn onto the back buffer whose blend can or cannot change an 8-bit value.
TEST(LazyDevice, ADrawThatCanChangeNoPixelIsLeftOut) {
  const auto state = [](uint32_t s, uint32_t v) { return [=](FlatFixture& f) { f.lazy.SetRenderState(s, v); }; };
  const auto blend = [](uint32_t src, uint32_t dest) {
    return [=](FlatFixture& f) {
      f.lazy.SetRenderState(VRS_SRCBLEND, src);
      f.lazy.SetRenderState(VRS_DESTBLEND, dest);
    };
  };
  const auto adding = blend(VBLEND_SRCALPHA, VBLEND_ONE);
  const std::vector<QuietCase> cases = {
      {"alpha-over at alpha zero", nullptr, 0x00FFFFFFu, true},
      {"alpha-over at alpha one step", nullptr, 0x01FFFFFFu, false},
      {"both-source-alpha at alpha zero", blend(VBLEND_BOTHSRCALPHA, VBLEND_ZERO), 0x00FFFFFFu, true},
      {"added, colour times alpha at 127 steps", adding, 0x017F7F7Fu, true},
      {"added, colour times alpha at 128 steps", adding, 0x01807F7Fu, false},
      {"added, alpha times itself at 121 steps", adding, 0x0B000000u, true},
      {"added, alpha times itself at 144 steps", adding, 0x0C000000u, false},
      {"one plus one of transparent black", blend(VBLEND_ONE, VBLEND_ONE), 0x00000000u, true},
      {"one plus one of the faintest blue", blend(VBLEND_ONE, VBLEND_ONE), 0x00000001u, false},
      {"blending off", state(VRS_ALPHABLENDENABLE, 0), 0x00FFFFFFu, false},
      {"writing depth", [](FlatFixture& f) { f.lazy.SetRenderState(VRS_ZENABLE, 1), f.lazy.SetRenderState(VRS_ZWRITEENABLE, 1); },
       0x00FFFFFFu, false},
      {"depth tested but not written", [](FlatFixture& f) { f.lazy.SetRenderState(VRS_ZENABLE, 1), f.lazy.SetRenderState(VRS_ZWRITEENABLE, 0); },
       0x00FFFFFFu, true},
      {"stencil on", state(VRS_STENCILENABLE, 1), 0x00FFFFFFu, false},
      {"fogged", state(VRS_FOGENABLE, 1), 0x00FFFFFFu, false},
      {"lit", state(VRS_LIGHTING, 1), 0x00FFFFFFu, false},
      {"textured, modulated", [](FlatFixture& f) { f.lazy.SetTexture(0, f.page); }, 0x00FFFFFFu, true},
      {"textured, the texture alone",
       [](FlatFixture& f) {
         f.lazy.SetTexture(0, f.page);
         f.lazy.SetStageModulate(false);
       },
       0x00FFFFFFu, false},
  };
  for (const QuietCase& c : cases) {
    FlatFixture f;
    f.Bind(nullptr);
    // An alpha short of one, so that what a draw adds to the alpha shows.
    f.lazy.Clear(VCLEAR_TARGET, 0xFE000000u, 1, 0);
    if (c.set) c.set(f);
    // Kept or left out, the draw is taken.
    EXPECT_TRUE(f.DrawSmall(c.colour)) << c.what;
    f.lazy.Present();
    EXPECT_EQ(c.leftOut ? 0 : 1, f.inner.Count("DrawUser")) << c.what;
  }
}

struct FullAlphaCase {
  const char* what;
  std::function<void(FlatFixture&)> before;  // after the target's whole clear to opaque black
  std::function<void(FlatFixture&)> set;     // the added layer's own state
  uint32_t colour;                           // the added layer's vertices
  bool leftOut;
};

// A layer of no colour added to a target whose every alpha is one changes nothing: the colour
// gains zero and the alpha stays clamped at one. What may have lowered an alpha keeps it.
TEST(LazyDevice, ALayerOfNoColourAddedWhereEveryAlphaIsOneIsLeftOut) {
  const auto blend = [](uint32_t src, uint32_t dest) {
    return [=](FlatFixture& f) {
      f.lazy.SetRenderState(VRS_SRCBLEND, src);
      f.lazy.SetRenderState(VRS_DESTBLEND, dest);
    };
  };
  const auto adding = blend(VBLEND_SRCALPHA, VBLEND_ONE);
  const auto over = blend(VBLEND_SRCALPHA, VBLEND_INVSRCALPHA);
  const auto textured = [](FlatFixture& f) { f.lazy.SetTexture(0, f.page); };
  const auto then = [](auto a, auto b) { return [=](FlatFixture& f) { a(f), b(f); }; };
  const auto clearCorner = [](uint32_t colour) {
    return [=](FlatFixture& f) {
      f.lazy.SetViewport(0, 0, 4, 4, 0, 1);
      f.lazy.Clear(VCLEAR_TARGET, colour, 1, 0);
      f.Bind(nullptr);
    };
  };
  const std::vector<FullAlphaCase> cases = {
      {"black added by its alpha", nullptr, adding, 0xB8000000u, true},
      {"black added by its alpha over a texture", nullptr, then(adding, textured), 0xB8000000u, true},
      {"black added one plus one", nullptr, blend(VBLEND_ONE, VBLEND_ONE), 0xFF000000u, true},
      {"the faintest blue added", nullptr, adding, 0xB8000001u, false},
      {"the faintest green added", nullptr, adding, 0xB8000100u, false},
      {"the faintest red added", nullptr, adding, 0xB8010000u, false},
      {"black added over the texture alone", nullptr,
       then(then(adding, textured), [](FlatFixture& f) { f.lazy.SetStageModulate(false); }), 0xB8000000u, false},
      {"black blended over", nullptr, over, 0xB8000000u, false},
      {"after white added", [=](FlatFixture& f) { adding(f), f.DrawSmall(0x80FFFFFFu); }, adding, 0xB8000000u, true},
      {"after a half-transparent white blended over", [=](FlatFixture& f) { over(f), f.DrawSmall(0x80FFFFFFu); }, adding,
       0xB8000000u, false},
      {"after it blended over with alpha not written",
       [=](FlatFixture& f) {
         over(f), f.lazy.SetRenderState(VRS_COLORWRITEENABLE, 7), f.DrawSmall(0x80FFFFFFu);
         f.lazy.SetRenderState(VRS_COLORWRITEENABLE, 15);
       },
       adding, 0xB8000000u, true},
      {"after a clear of part of it to alpha zero", clearCorner(0x00000000u), adding, 0xB8000000u, false},
      {"after a clear of part of it to opaque white", clearCorner(0xFFFFFFFFu), adding, 0xB8000000u, true},
      {"after a surface copied onto it",
       [](FlatFixture& f) {
         const int corner[4] = {0, 0, 4, 4};
         f.lazy.StretchRect(f.surface, corner, nullptr, corner, false);
       },
       adding, 0xB8000000u, false},
      {"after a present", [](FlatFixture& f) { f.lazy.Present(); }, adding, 0xB8000000u, false},
      // Depth tested once, a clear of the colour alone keeps depth but still leaves every alpha one.
      {"after its colour alone cleared to opaque, depth kept",
       [=](FlatFixture& f) {
         over(f), f.DrawSmall(0x80FFFFFFu);
         f.lazy.SetRenderState(VRS_ZENABLE, 1), f.DrawSmall(0x80FFFFFFu), f.lazy.SetRenderState(VRS_ZENABLE, 0);
         f.lazy.Clear(VCLEAR_TARGET, 0xFF102030u, 1, 0);
       },
       adding, 0xB8000000u, true},
  };
  for (const FullAlphaCase& c : cases) {
    FlatFixture f;
    f.Bind(nullptr);
    f.lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    if (c.before) c.before(f);
    if (c.set) c.set(f);
    // The layer is the draw of two triangles.
    const FlatFixture::Vertex two[6] = {{0, 0, 0.5f, c.colour, 0, 0},   {0.1f, 0, 0.5f, c.colour, 0, 0},
                                        {0, 0.1f, 0.5f, c.colour, 0, 0}, {0.2f, 0, 0.5f, c.colour, 0, 0},
                                        {0.3f, 0, 0.5f, c.colour, 0, 0}, {0.2f, 0.1f, 0.5f, c.colour, 0, 0}};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, two, f.layout);
    f.lazy.Present();
    f.lazy.Flush();
    int reached = 0;
    for (const RecordedCall& call : f.inner.calls) reached += call.op == "DrawUser" && call.args.at(1) == 2;
    EXPECT_EQ(c.leftOut ? 0 : 1, reached) << c.what;
  }
  // A surface's alphas are known from what is drawn into it: cleared whole to an alpha short of
  // one, or uploaded into, it keeps the layer; drawn over whole by an opaque quad after such a
  // clear, it leaves it out.
  struct SurfaceCase {
    const char* what;
    uint32_t clear;
    std::function<void(FlatFixture&)> before;
    bool leftOut;
  };
  const std::vector<SurfaceCase> surfaceCases = {
      {"cleared short of one", 0xFE000000u, nullptr, false},
      {"uploaded into",
       0xFF000000u,
       [](FlatFixture& f) {
         const uint32_t texel = 0x00000000u;
         f.lazy.UpdateTexture(f.surface, 0, 1, 1, 1, 1, &texel, 4);
       },
       false},
      {"cleared short of one, then drawn over whole by an opaque quad",
       0xFE000000u,
       [](FlatFixture& f) {
         f.lazy.SetRenderState(VRS_ALPHABLENDENABLE, 0);
         const uint32_t white = 0xFFFFFFFFu;
         const FlatFixture::Vertex a{-1, -1, 0.5f, white, 0, 0}, b{1, -1, 0.5f, white, 0, 0};
         const FlatFixture::Vertex c{1, 1, 0.5f, white, 0, 0}, d{-1, 1, 0.5f, white, 0, 0};
         const FlatFixture::Vertex quad[6] = {a, b, c, a, c, d};
         f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
         f.lazy.SetRenderState(VRS_ALPHABLENDENABLE, 1);
       },
       true},
  };
  for (const SurfaceCase& c : surfaceCases) {
    FlatFixture f;
    f.Bind(f.surface);
    f.lazy.Clear(VCLEAR_TARGET, c.clear, 1, 0);
    if (c.before) c.before(f);
    adding(f);
    f.DrawSmall(0xB8000000u);
    f.lazy.Present();
    f.lazy.Flush();
    int reached = 0;
    for (const RecordedCall& call : f.inner.calls) reached += call.op == "DrawUser" && call.args.at(1) == 1;
    EXPECT_EQ(c.leftOut ? 0 : 1, reached) << c.what;
  }
}

// A blended layer over a target of many cells, its page clear but for the texels given: what the
// inner device is handed.
struct CellFixture {
  RecordingDevice inner;
  LazyDevice lazy;
  VideoTexture* target = nullptr;
  VideoTexture* page = nullptr;
  int width, height, pageWidth, pageHeight;
  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  VideoVertexLayout layout;

  // wholeFrames: as a window's device, which hands every frame on at its present. Quads are weighed
  // in pieces, as every stack the runner builds weighs them, unless `quads` says otherwise.
  CellFixture(int w, int h, int pw, int ph, bool wholeFrames = false, LazyDevice::Quads quads = LazyDevice::Quads::kWithin)
      : lazy(&inner, false, wholeFrames, quads), width(w), height(h), pageWidth(pw), pageHeight(ph) {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
    target = lazy.CreateTexture(w, h, VFMT_A8R8G8B8, true);
    page = lazy.CreateTexture(pw, ph, VFMT_A8R8G8B8, false);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float proj[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    lazy.SetTransform(VTS_WORLD, identity);
    lazy.SetTransform(VTS_VIEW, identity);
    lazy.SetTransform(VTS_PROJECTION, proj);
    lazy.SetRenderTarget(0, target);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    for (auto [state, value] : {std::pair{VRS_ZENABLE, 0u}, {VRS_STENCILENABLE, 0u}, {VRS_LIGHTING, 0u}, {VRS_FOGENABLE, 0u},
                                {VRS_FILLMODE, uint32_t(VFILL_SOLID)}, {VRS_ALPHABLENDENABLE, 1u},
                                {VRS_SRCBLEND, uint32_t(VBLEND_SRCALPHA)}, {VRS_DESTBLEND, uint32_t(VBLEND_INVSRCALPHA)}})
      lazy.SetRenderState(state, value);
    lazy.SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP);
    lazy.SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP);
    lazy.SetStageModulate(true);
  }
  void Texels(const std::vector<std::pair<int, int>>& opaque) {
    std::vector<uint32_t> texels(static_cast<size_t>(pageWidth) * pageHeight, 0x00FFFFFFu);
    for (auto [x, y] : opaque) texels[static_cast<size_t>(y) * pageWidth + x] = 0xFF000000u;
    lazy.UpdateTexture(page, 0, 0, 0, pageWidth, pageHeight, texels.data(), pageWidth * 4);
  }
  // The page over the whole target, shaded from one corner to the next (so weighed in cells, not
  // in pieces as a quad of one colour is); the draw the inner device was handed, or null.
  const RecordedCall* Layer() {
    lazy.SetTexture(0, page);
    const Vertex a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{float(width), 0, 0, 0xFFFFFFFFu, 1, 0};
    const Vertex c{float(width), float(height), 0, 0xFFC0C0C0u, 1, 1}, e{0, float(height), 0, 0xFFFFFFFFu, 0, 1};
    const Vertex quad[6] = {a, b, c, a, c, e};
    lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
    lazy.Flush();
    const auto draws = inner.Find("DrawUser");
    if (draws.empty()) return nullptr;
    EXPECT_EQ(0, std::memcmp(draws.back()->data.data(), quad, sizeof quad)) << "the vertices stay as they were";
    return draws.back();
  }
  // The page from (0, 0) to (right, bottom) of the target in one colour, read from t0 to t1 of it
  // each way, and flushed.
  void Quad(float right, float bottom, float t0 = 0, float t1 = 1) {
    lazy.SetTexture(0, page);
    const Vertex quad[6] = {Vertex{0, 0, 0, 0xFFFFFFFFu, t0, t0},         Vertex{right, 0, 0, 0xFFFFFFFFu, t1, t0},
                            Vertex{right, bottom, 0, 0xFFFFFFFFu, t1, t1}, Vertex{0, 0, 0, 0xFFFFFFFFu, t0, t0},
                            Vertex{right, bottom, 0, 0xFFFFFFFFu, t1, t1}, Vertex{0, bottom, 0, 0xFFFFFFFFu, t0, t1}};
    lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
    lazy.Flush();
  }
};

using Rects = std::vector<std::array<int, 4>>;

// Each texel of a 32 x 24 page is eight pixels square on a target of four cells by three: where
// its opaque texels are says which cells are handed on, merged into rectangles.
TEST(LazyDevice, ABlendedLayerIsHandedOnWithinTheCellsWhereItsTexelsAreNotClear) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> opaque;
    bool drawn;
    Rects rects;  // empty: handed on whole
  } cases[] = {
      {"one texel: its cell", {{2, 2}}, true, {{0, 0, 64, 64}}},
      {"two texels far apart: two cells", {{2, 2}, {30, 20}}, true, {{0, 0, 64, 64}, {192, 128, 256, 192}}},
      {"a column of texels: one rectangle down the target", {{12, 1}, {12, 12}, {12, 22}}, true, {{64, 0, 128, 192}}},
      {"a row of cells with a gap: a run each side", {{1, 1}, {9, 1}, {30, 1}}, true, {{0, 0, 128, 64}, {192, 0, 256, 64}}},
      // Texel 8 is sampled by pixel centres from 60 on (a linear filter's neighbour).
      {"a texel reaching the cell before it through the filter", {{8, 2}}, true, {{0, 0, 128, 64}}},
      {"no texel: left out", {}, false, {}},
      {"a texel in every cell: whole",
       {{1, 1}, {9, 1}, {17, 1}, {25, 1}, {1, 9}, {9, 9}, {17, 9}, {25, 9}, {1, 17}, {9, 17}, {17, 17}, {25, 17}}, true, {}},
  };
  for (const auto& c : cases) {
    CellFixture f(256, 192, 32, 24);
    f.Texels(c.opaque);
    const RecordedCall* draw = f.Layer();
    ASSERT_EQ(c.drawn, draw != nullptr) << c.what;
    EXPECT_EQ(c.drawn ? 0 : 1, f.lazy.CellsLeftOut()) << c.what;
    EXPECT_EQ(c.drawn && !c.rects.empty() ? 1 : 0, f.lazy.DrawsWithinCells()) << c.what;
    if (draw) {
      EXPECT_EQ(c.rects, draw->rects) << c.what;
    }
  }
}

// A layer handed on within its one cell, the cell then hidden whole by an opaque quad over the
// target's top left quarter and past its edges: nothing of the layer is left to hand on, and it is
// counted left out, not drawn. A layer with a texel in a cell the quad leaves is drawn there.
TEST(LazyDevice, ALayerWhoseCellsAreAllHiddenLaterIsLeftOut) {
  for (const bool leftVisible : {false, true}) {
    SCOPED_TRACE(leftVisible ? "a texel in a cell the quad leaves" : "a texel in a cell the quad hides");
    CellFixture f(256, 192, 32, 24);
    f.lazy.SetRenderState(VRS_CULLMODE, VCULL_NONE);
    f.lazy.SetRenderState(VRS_COLORWRITEENABLE, 0xF);
    f.lazy.SetRenderState(VRS_ALPHATESTENABLE, 0);
    f.Texels({{leftVisible ? 30 : 2, 2}});
    f.lazy.SetTexture(0, f.page);
    using V = CellFixture::Vertex;
    const V a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{256, 0, 0, 0xFFFFFFFFu, 1, 0};
    const V c{256, 192, 0, 0xFFC0C0C0u, 1, 1}, e{0, 192, 0, 0xFFFFFFFFu, 0, 1};
    const V layer[6] = {a, b, c, a, c, e};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, layer, f.layout);
    f.lazy.SetTexture(0, nullptr);
    f.lazy.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    const V p{-8, -8, 0, 0xFF000000u, 0, 0}, q{136, -8, 0, 0xFF000000u, 0, 0};
    const V r{136, 104, 0, 0xFF000000u, 0, 0}, t{-8, 104, 0, 0xFF000000u, 0, 0};
    const V cover[6] = {p, q, r, p, r, t};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, cover, f.layout);
    f.lazy.Flush();
    EXPECT_EQ(1, f.lazy.DrawsWithinCells());
    EXPECT_EQ(leftVisible ? 2 : 1, f.inner.Count("DrawUser"));
    EXPECT_EQ(leftVisible ? 0 : 1, f.lazy.LeftOut());
    EXPECT_EQ(f.lazy.Drawn(), f.inner.Count("DrawUser") + f.inner.Count("Clear") + f.inner.Count("StretchRect"));
  }
}

// The cells' rectangles are held to the pixels the draw can reach, the viewport's within the
// target: a viewport from (8, 16) to (248, 186) holds the first cell's rectangle to its left and
// top edges, the last's to its right and bottom ones. Texel (2, 2) lands within pixels 23 to 31
// across and 30 to 38 down; texel (30, 20) within 233 to 241 and 157 to 165.
TEST(LazyDevice, ACellsRectangleIsHeldToTheViewport) {
  CellFixture f(256, 192, 32, 24);
  f.lazy.SetViewport(8, 16, 240, 170, 0, 1);
  f.Texels({{2, 2}, {30, 20}});
  const RecordedCall* draw = f.Layer();
  ASSERT_NE(draw, nullptr);
  EXPECT_EQ(1, f.lazy.DrawsWithinCells());
  EXPECT_EQ((Rects{{8, 16, 64, 64}, {192, 128, 248, 186}}), draw->rects);
}

// Each texel of a 32 x 24 page is eight pixels square on a target of 256 x 192, and the page's grid
// lines are eight texels (64 pixels) apart: a quad of one colour over the whole target goes as it
// is, within the pixels of the rectangles of that grid that may sample an opaque texel (each
// rounded out by a pixel where it starts past a pixel's centre), those next to each other along a
// row as one and rows of the same rectangles as one. A second quad over the target's left half,
// the page's right half on it, adds its own pieces' pixels.
TEST(LazyDevice, AQuadOfOneColourIsHandedOnWithinThePiecesOfItsPageThatAreNotClear) {
  const struct {
    const char* what;
    std::vector<std::pair<int, int>> opaque;
    bool second;
    Rects rects;  // empty: handed on whole, or left out
    bool drawn;
  } cases[] = {
      {"one texel: the piece around it", {{2, 2}}, false, {{0, 0, 64, 64}}, true},
      {"two texels far apart: a piece each", {{2, 2}, {30, 20}}, false, {{0, 0, 64, 64}, {191, 127, 256, 192}}, true},
      {"a row of texels: one piece along it", {{2, 2}, {12, 2}, {20, 2}, {28, 2}}, false, {{0, 0, 256, 64}}, true},
      {"a column of texels: one piece down it", {{12, 1}, {12, 12}, {12, 22}}, false, {{63, 0, 128, 192}}, true},
      // Texel 8 is sampled by pixel centres from 60 on (a linear filter's neighbour).
      {"a texel reaching the piece before it through the filter", {{8, 2}}, false, {{0, 0, 128, 64}}, true},
      {"no texel: left out", {}, false, {}, false},
      {"a texel in every piece: the quad whole",
       {{1, 1}, {9, 1}, {17, 1}, {25, 1}, {1, 9}, {9, 9}, {17, 9}, {25, 9}, {1, 17}, {9, 17}, {17, 17}, {25, 17}}, false, {}, true},
      {"two quads: each one's pieces", {{2, 2}, {30, 20}}, true,
       {{0, 0, 64, 64}, {63, 127, 128, 192}, {191, 127, 256, 192}}, true},
  };
  for (const auto& c : cases) {
    CellFixture f(256, 192, 32, 24);
    f.Texels(c.opaque);
    f.lazy.SetTexture(0, f.page);
    using V = CellFixture::Vertex;
    std::vector<V> list = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0},     V{256, 0, 0, 0xFFFFFFFFu, 1, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1},
                           V{0, 0, 0, 0xFFFFFFFFu, 0, 0},     V{256, 192, 0, 0xFFFFFFFFu, 1, 1}, V{0, 192, 0, 0xFFFFFFFFu, 0, 1}};
    if (c.second)
      list.insert(list.end(), {V{0, 0, 0, 0xFF80FFFFu, 0.5f, 0}, V{128, 0, 0, 0xFF80FFFFu, 1, 0}, V{128, 192, 0, 0xFF80FFFFu, 1, 1},
                               V{0, 0, 0, 0xFF80FFFFu, 0.5f, 0}, V{128, 192, 0, 0xFF80FFFFu, 1, 1}, V{0, 192, 0, 0xFF80FFFFu, 0.5f, 1}});
    f.lazy.DrawUser(VPT_TRIANGLELIST, static_cast<int>(list.size() / 3), list.data(), f.layout);
    f.lazy.Flush();
    const auto draws = f.inner.Find("DrawUser");
    ASSERT_EQ(c.drawn ? 1u : 0u, draws.size()) << c.what;
    EXPECT_EQ(c.drawn ? 0 : 1, f.lazy.CellsLeftOut()) << c.what;
    if (!c.drawn) continue;
    // Its vertices as they were, whether within rectangles or whole.
    const std::vector<uint8_t>& data = draws.back()->data;
    ASSERT_EQ(list.size() * sizeof(V), data.size()) << c.what;
    EXPECT_EQ(0, std::memcmp(data.data(), list.data(), data.size())) << c.what;
    EXPECT_EQ(c.rects.empty() ? 0 : 1, f.lazy.PiecesWithin()) << c.what;
    EXPECT_EQ(c.rects, draws.back()->rects) << c.what;
  }
}

// A quad weighed in pieces goes within at most 64 rectangles: a page one texel to a pixel, its
// pieces eight pixels across, with opaque texels 32 pixels apart in rows of 13, gives one
// rectangle about each; 64 of them go as they are, 65 in fewer, coarser ones that still hold every
// opaque texel's pixel.
TEST(LazyDevice, AQuadsPiecesGoWithinAtMost64Rectangles) {
  for (const int dots : {64, 65}) {
    SCOPED_TRACE(dots);
    CellFixture f(448, 192, 448, 192);
    std::vector<std::pair<int, int>> opaque;
    for (int k = 0; k < dots; ++k) opaque.push_back({16 + 32 * (k % 13), 16 + 32 * (k / 13)});
    f.Texels(opaque);
    f.Quad(448, 192);
    const auto draws = f.inner.Find("DrawUser");
    ASSERT_EQ(1u, draws.size());
    EXPECT_EQ(1, f.lazy.PiecesWithin());
    const Rects& rects = draws.back()->rects;
    if (dots == 64) EXPECT_EQ(64u, rects.size());
    else EXPECT_LT(rects.size(), 65u);
    for (auto [x, y] : opaque) {
      int held = 0;
      for (const auto& r : rects) held += x >= r[0] && x < r[2] && y >= r[1] && y < r[3];
      EXPECT_EQ(1, held) << "texel " << x << ", " << y;
    }
  }
}

// Pieces of a quad of one colour that sample past the page's edge through an address that neither
// clamps nor wraps are kept, for what they read is not known: each corner of the target is drawn
// within its rectangles, though the one opaque texel is in the page's middle.
TEST(LazyDevice, APieceSamplingPastThePagesEdgeWhereTheAddressIsNotKnownIsKept) {
  CellFixture f(256, 192, 32, 24);
  f.lazy.SetSamplerState(0, VSS_ADDRESSU, 0);
  f.lazy.SetSamplerState(0, VSS_ADDRESSV, 0);
  f.Texels({{16, 12}});
  f.Quad(256, 192, -0.25f, 1.25f);
  const auto draws = f.inner.Find("DrawUser");
  ASSERT_EQ(1u, draws.size());
  const Rects& rects = draws.back()->rects;
  for (auto [x, y] : {std::pair{1, 1}, {254, 1}, {1, 190}, {254, 190}, {128, 96}}) {
    bool held = rects.empty();  // handed on whole
    for (const auto& r : rects) held = held || (x >= r[0] && x < r[2] && y >= r[1] && y < r[3]);
    EXPECT_TRUE(held) << x << ", " << y;
  }
}

// A triangle's box that ends a sixteenth of a pixel short of a cell's first pixel centre may still
// reach that centre as the renderer snaps its corners: the cell is weighed, and kept where its
// texels are not clear. A shaded quad from x 0 to 64.4375 down the whole target, the page's upper
// third opaque: the top cells of both columns are kept, the rest left out.
TEST(LazyDevice, ACellASnapAwayFromATrianglesBoxIsWeighed) {
  CellFixture f(256, 192, 32, 24);
  std::vector<std::pair<int, int>> opaque;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 32; ++x) opaque.push_back({x, y});
  f.Texels(opaque);
  f.lazy.SetTexture(0, f.page);
  using V = CellFixture::Vertex;
  const float right = 64.4375f;
  const V a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{right, 0, 0, 0xFFFFFFFFu, 1, 0}, c{right, 192, 0, 0xFFC0C0C0u, 1, 1},
      e{0, 192, 0, 0xFFFFFFFFu, 0, 1};
  const V quad[6] = {a, b, c, a, c, e};
  f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
  f.lazy.Flush();
  const auto draws = f.inner.Find("DrawUser");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ((Rects{{0, 0, 128, 64}}), draws.back()->rects);
}

// A copy into a page makes what its upload said of its texels' alpha unknown: a layer of it is
// then handed on whole, though the upload was clear throughout.
TEST(LazyDevice, ACopyIntoAPageForgetsWhatItsUploadSaidOfItsAlpha) {
  CellFixture f(256, 192, 32, 24);
  f.Texels({});
  ASSERT_EQ(nullptr, f.Layer()) << "a layer of the clear page as uploaded is left out";
  EXPECT_EQ(1, f.lazy.CellsLeftOut());
  const int rect[4] = {0, 0, 32, 24};
  ASSERT_TRUE(f.lazy.StretchRect(f.target, rect, f.page, rect, false));
  const RecordedCall* draw = f.Layer();
  ASSERT_NE(draw, nullptr);
  EXPECT_TRUE(draw->rects.empty());
  EXPECT_EQ(1, f.lazy.CellsLeftOut());
}

// A device made to weigh quads whole weighs them in cells as every triangle, whether it hands each
// frame on at its present or a frame late.
TEST(LazyDevice, QuadsGoWithinTheirPiecesOnlyWhereTheDeviceIsMadeToSendThemSo) {
  for (bool wholeFrames : {false, true})
    for (LazyDevice::Quads quads : {LazyDevice::Quads::kWhole, LazyDevice::Quads::kWithin}) {
      CellFixture f(256, 192, 256, 192, wholeFrames, quads);
      f.Texels({{100, 100}});
      f.Quad(256, 192);
      const bool within = quads == LazyDevice::Quads::kWithin;
      EXPECT_EQ(within ? 1 : 0, f.lazy.PiecesWithin()) << wholeFrames << within;
      EXPECT_EQ(1, f.lazy.DrawsWithinCells()) << wholeFrames << within;
      const auto draws = f.inner.Find("DrawUser");
      ASSERT_EQ(1u, draws.size());
      // In cells, the one 64-pixel cell the texel lies in; in pieces, far fewer pixels.
      int64_t pixels = 0;
      for (const auto& r : draws.back()->rects) pixels += int64_t(r[2] - r[0]) * (r[3] - r[1]);
      if (within) {
        EXPECT_LT(pixels, 64 * 64) << wholeFrames;
      } else {
        EXPECT_EQ(draws.back()->rects, (std::vector<std::array<int, 4>>{{64, 64, 128, 128}})) << wholeFrames;
      }
    }
}

// Minified four times, eight texels are two pixels: the grid's lines go further apart until a piece
// is eight pixels across on the target, so a draw of a star field seen from afar is not set up
// again for every few pixels. The texel's own pixel stays within.
TEST(LazyDevice, AMinifiedQuadsPiecesAreStillEightPixelsAcross) {
  CellFixture f(256, 192, 1024, 768);
  f.Texels({{402, 402}});
  f.Quad(256, 192);
  const auto draws = f.inner.Find("DrawUser");
  ASSERT_EQ(1u, draws.size());
  EXPECT_EQ(1, f.lazy.PiecesWithin());
  bool holds = false;
  for (const auto& r : draws.back()->rects) {
    EXPECT_GE(r[2] - r[0], 8) << r[0] << "," << r[1];
    EXPECT_GE(r[3] - r[1], 8) << r[0] << "," << r[1];
    holds = holds || (r[0] <= 100 && 100 < r[2] && r[1] <= 100 && 100 < r[3]);
  }
  EXPECT_TRUE(holds);
  EXPECT_LT(draws.back()->rects.size(), 4u);
}

// A quad is weighed in pieces only once its draw is handed on, as its page was when it was drawn: a
// draw into a target cleared whole before anything reads it is never weighed at all, and one whose
// page is uploaded again before it is handed on goes within the pieces of the texels the device
// behind samples when it draws.
TEST(LazyDevice, AQuadIsWeighedWhenHandedOnByThePageAsItWasDrawn) {
  using V = CellFixture::Vertex;
  const V quad[6] = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 0, 0, 0xFFFFFFFFu, 1, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1},
                     V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1}, V{0, 192, 0, 0xFFFFFFFFu, 0, 1}};
  const std::vector<std::pair<int, int>> one = {{2, 2}};
  std::vector<std::pair<int, int>> everyPiece;
  for (int y = 1; y < 24; y += 8)
    for (int x = 1; x < 32; x += 8) everyPiece.push_back({x, y});
  {
    CellFixture f(256, 192, 32, 24);
    f.Texels(one);
    f.lazy.SetTexture(0, f.page);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
    f.lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    f.lazy.Flush();
    EXPECT_TRUE(f.inner.Find("DrawUser").empty());
    EXPECT_EQ(0, f.lazy.PiecesWithin());
  }
  for (const bool fewerLater : {true, false}) {
    CellFixture f(256, 192, 32, 24);
    f.Texels(fewerLater ? everyPiece : one);
    f.lazy.SetTexture(0, f.page);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
    f.Texels(fewerLater ? one : everyPiece);
    f.lazy.Flush();
    const auto draws = f.inner.Find("DrawUser");
    ASSERT_EQ(1u, draws.size()) << fewerLater;
    const std::vector<uint8_t>& data = draws.back()->data;
    ASSERT_EQ(sizeof quad, data.size()) << fewerLater;
    EXPECT_EQ(0, std::memcmp(data.data(), quad, sizeof quad)) << fewerLater;
    if (fewerLater) {
      // Every piece showed a texel when it was drawn: the quad whole.
      EXPECT_EQ(0, f.lazy.PiecesWithin());
      EXPECT_TRUE(draws.back()->rects.empty());
    } else {
      // One texel showed: within its one piece.
      EXPECT_EQ(1, f.lazy.PiecesWithin());
      EXPECT_EQ((Rects{{0, 0, 64, 64}}), draws.back()->rects);
    }
  }
}

// A window's device weighs a quad as it is drawn, a host handing frames on a frame late when it
// hands the draw on: either way it goes within the same rectangles, turned by the view or not, and
// they hold every pixel an opaque texel lands on.
TEST(LazyDevice, WeighedAtTheDrawOrWhenHandedOnTheSameRectanglesGo) {
  using V = CellFixture::Vertex;
  const V quad[6] = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 0, 0, 0xFFFFFFFFu, 1, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1},
                     V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1}, V{0, 192, 0, 0xFFFFFFFFu, 0, 1}};
  const std::vector<std::pair<int, int>> opaque = {{2, 2}, {12, 2}, {2, 12}, {12, 20}, {30, 22}};
  const float co = std::cos(0.035f), si = std::sin(0.035f), cx = 128, cy = 96;
  for (const bool turned : {false, true}) {
    Rects handed[2];
    for (const bool window : {false, true}) {
      CellFixture f(256, 192, 32, 24, window);
      f.Texels(opaque);
      if (turned) {
        const float view[16] = {co, si, 0, 0, -si, co, 0, 0, 0, 0, 1, 0, cx - (cx * co - cy * si), cy - (cx * si + cy * co), 0, 1};
        f.lazy.SetTransform(VTS_VIEW, view);
      }
      f.lazy.SetTexture(0, f.page);
      f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
      f.lazy.Flush();
      const auto draws = f.inner.Find("DrawUser");
      ASSERT_EQ(1u, draws.size()) << turned << window;
      EXPECT_EQ(1, f.lazy.PiecesWithin()) << turned << window;
      ASSERT_EQ(sizeof quad, draws.back()->data.size()) << turned << window;
      EXPECT_EQ(0, std::memcmp(draws.back()->data.data(), quad, sizeof quad)) << turned << window;
      handed[window] = draws.back()->rects;
    }
    EXPECT_FALSE(handed[0].empty());
    EXPECT_EQ(handed[0], handed[1]) << turned;
    // Every pixel an opaque texel covers, where the view puts it, lies in a rectangle.
    for (auto [tx, ty] : opaque)
      for (const float dx : {0.5f, 7.5f})
        for (const float dy : {0.5f, 7.5f}) {
          const float x = tx * 8 + dx, y = ty * 8 + dy;
          const float sx = turned ? co * (x - cx) - si * (y - cy) + cx : x, sy = turned ? si * (x - cx) + co * (y - cy) + cy : y;
          const int px = static_cast<int>(std::floor(sx)), py = static_cast<int>(std::floor(sy));
          if (px < 0 || py < 0 || px >= 256 || py >= 192) continue;
          bool inside = false;
          for (const auto& r : handed[0]) inside = inside || (px >= r[0] && px < r[2] && py >= r[1] && py < r[3]);
          EXPECT_TRUE(inside) << turned << " texel " << tx << "," << ty << " at pixel " << px << "," << py;
        }
  }
}

// Triangles before or after a quad weighed in pieces that are not themselves (here a shaded quad
// over the target's left half, the page's right half on it) are weighed in cells, and their kept
// cells join the quad's pieces' pixels; the whole list goes as it was.
TEST(LazyDevice, TrianglesBesideAQuadWeighedInPiecesAddTheirCells) {
  using V = CellFixture::Vertex;
  const std::vector<V> flat = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 0, 0, 0xFFFFFFFFu, 1, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1},
                               V{0, 0, 0, 0xFFFFFFFFu, 0, 0}, V{256, 192, 0, 0xFFFFFFFFu, 1, 1}, V{0, 192, 0, 0xFFFFFFFFu, 0, 1}};
  const std::vector<V> shaded = {V{0, 0, 0, 0xFFFFFFFFu, 0.5f, 0}, V{128, 0, 0, 0xFFFFFFFFu, 1, 0}, V{128, 192, 0, 0xFFC0C0C0u, 1, 1},
                                 V{0, 0, 0, 0xFFFFFFFFu, 0.5f, 0}, V{128, 192, 0, 0xFFC0C0C0u, 1, 1}, V{0, 192, 0, 0xFFFFFFFFu, 0.5f, 1}};
  for (const bool shadedFirst : {false, true}) {
    CellFixture f(256, 192, 32, 24);
    f.Texels({{2, 2}, {30, 20}});
    f.lazy.SetTexture(0, f.page);
    std::vector<V> list = shadedFirst ? shaded : flat;
    list.insert(list.end(), shadedFirst ? flat.begin() : shaded.begin(), shadedFirst ? flat.end() : shaded.end());
    f.lazy.DrawUser(VPT_TRIANGLELIST, 4, list.data(), f.layout);
    f.lazy.Flush();
    const auto draws = f.inner.Find("DrawUser");
    ASSERT_EQ(1u, draws.size()) << shadedFirst;
    EXPECT_EQ(1, f.lazy.PiecesWithin()) << shadedFirst;
    const std::vector<uint8_t>& data = draws.back()->data;
    ASSERT_EQ(12 * sizeof(V), data.size()) << shadedFirst;
    EXPECT_EQ(0, std::memcmp(data.data(), list.data(), data.size())) << shadedFirst;
    // The flat quad's pieces around texels (2, 2) and (30, 20), rounded out, and the shaded quad's
    // one cell where texel (30, 20) lands on it, 64 to 128 across and 128 down.
    EXPECT_EQ((Rects{{0, 0, 64, 64}, {191, 127, 256, 128}, {64, 128, 128, 192}, {191, 128, 256, 192}}), draws.back()->rects)
        << shadedFirst;
  }
}

// Kept cells in a checkerboard of 16 across and 20 down, over the top half of the target (the
// bottom half clear, so going within the rectangles saves its pixels), make more runs than a draw
// is handed on with: the rectangles grow to fewer, larger ones, still disjoint and still holding
// every kept cell.
TEST(LazyDevice, CellsInTooManyRunsAreHandedOnInFewerLargerRectangles) {
  CellFixture f(1024, 2560, 128, 320);
  std::vector<std::pair<int, int>> opaque;
  for (int j = 0; j < 20; ++j)
    for (int i = (j & 1); i < 16; i += 2) opaque.push_back({i * 8 + 4, j * 8 + 4});
  f.Texels(opaque);
  const RecordedCall* draw = f.Layer();
  ASSERT_NE(draw, nullptr);
  const Rects& rects = draw->rects;
  ASSERT_FALSE(rects.empty());
  EXPECT_LE(rects.size(), 16u);
  for (size_t a = 0; a < rects.size(); ++a)
    for (size_t b = a + 1; b < rects.size(); ++b) {
      const bool apart = rects[a][2] <= rects[b][0] || rects[b][2] <= rects[a][0] || rects[a][3] <= rects[b][1] ||
                         rects[b][3] <= rects[a][1];
      EXPECT_TRUE(apart) << a << " and " << b;
    }
  for (auto [x, y] : opaque) {
    const int px = x * 8, py = y * 8;
    bool held = false;
    for (const auto& r : rects) held = held || (px >= r[0] && px < r[2] && py >= r[1] && py < r[3]);
    EXPECT_TRUE(held) << "the cell of texel " << x << "," << y;
  }
}

// The page over the whole w x h target, `quads` times over in one list, shaded from one corner to
// the next (weighed in cells) or of one colour (weighed in pieces of the page), drawn and handed
// on; the list drawn.
std::vector<CellFixture::Vertex> DrawPageOverTarget(CellFixture& f, int w, int h, int64_t quads, bool shaded) {
  using V = CellFixture::Vertex;
  const float fw = static_cast<float>(w), fh = static_cast<float>(h);
  f.lazy.SetTexture(0, f.page);
  const V a{0, 0, 0, 0xFFFFFFFFu, 0, 0}, b{fw, 0, 0, 0xFFFFFFFFu, 1, 0};
  const V c{fw, fh, 0, shaded ? 0xFFC0C0C0u : 0xFFFFFFFFu, 1, 1}, e{0, fh, 0, 0xFFFFFFFFu, 0, 1};
  std::vector<V> list;
  for (int64_t q = 0; q < quads; ++q) list.insert(list.end(), {a, b, c, a, c, e});
  f.lazy.DrawUser(VPT_TRIANGLELIST, static_cast<int>(2 * quads), list.data(), f.layout);
  f.lazy.Flush();
  return list;
}

// Each rectangle past the first sets the whole list up again: a long list goes within its cells
// only while the pixels they leave out of its box come to kPixelsAVertex for each vertex set up
// again; a short one always does. Weighed at the draw (a window's device) or as it is handed on.
TEST(LazyDevice, ALongListGoesWithinItsCellsOnlyWhileThePixelsLeftOutPayForSettingItUpAgain) {
  constexpr int kW = 512, kH = 256, kPage = 32;
  using V = CellFixture::Vertex;
  // The page over the whole target, `quads` times over in one list, shaded from one corner to the
  // next (weighed in cells) or of one colour (weighed in pieces of the page).
  const auto draw = [&](CellFixture& f, int64_t quads, bool shaded) {
    const std::vector<V> list = DrawPageOverTarget(f, kW, kH, quads, shaded);
    const auto draws = f.inner.Find("DrawUser");
    EXPECT_EQ(1u, draws.size());
    if (draws.empty()) return Rects{};
    EXPECT_EQ(list.size() * sizeof(V), draws.back()->data.size());
    EXPECT_EQ(0, std::memcmp(draws.back()->data.data(), list.data(), std::min(list.size() * sizeof(V), draws.back()->data.size())));
    return draws.back()->rects;
  };
  // Opaque texels in the page's left and right columns (the middle six cells of each row left out),
  // or everywhere but a band in the middle (one cell of each row left out).
  std::vector<std::pair<int, int>> edges, band;
  for (int y = 0; y < kPage; ++y)
    for (int x = 0; x < kPage; ++x) {
      if (x == 0 || x == kPage - 1) edges.push_back({x, y});
      if (x < 10 || x > 17) band.push_back({x, y});
    }
  for (bool wholeFrames : {false, true})
    for (bool shaded : {true, false})
    for (const auto* opaque : {&edges, &band}) {
      // (The band's pieces are the whole page but for the band: only the edges are weighed so.)
      if (!shaded && opaque == &band) continue;
      const std::string what = std::string(opaque == &edges ? "edges" : "band") + (shaded ? " shaded" : " in pieces");
      // One layer shows what its rectangles leave out.
      Rects one;
      int64_t pieces = 0;
      {
        CellFixture f(kW, kH, kPage, kPage, wholeFrames);
        f.Texels(*opaque);
        one = draw(f, 1, shaded);
        pieces = f.lazy.PiecesWithin();
      }
      if (shaded) {
        ASSERT_EQ(2u, one.size()) << what << wholeFrames;
      }
      ASSERT_GE(one.size(), 2u) << what << wholeFrames;
      // The quads of one colour go within their pieces.
      ASSERT_EQ(shaded ? 0 : 1, pieces) << what << wholeFrames;
      int64_t leftOut = int64_t(kW) * kH;
      for (const auto& r : one) leftOut -= int64_t(r[2] - r[0]) * (r[3] - r[1]);
      ASSERT_GT(leftOut, 0) << what;
      // The most quads the pixels left out pay for go within them, one more goes whole, as long as the
      // list is long; the longest short list goes within them whether they pay or not.
      // (32 pixels a vertex set up again; 171 quads, 1,026 vertices, the shortest long list.)
      const int64_t most = leftOut / (static_cast<int64_t>(one.size() - 1) * 6 * 32);
      const int64_t shortest = 171, longestShort = shortest - 1;
      struct Row {
        int64_t quads;
        bool within;
      };
      std::vector<Row> rows = {{longestShort, true}};
      if (most >= shortest) rows.push_back({most, true});
      rows.push_back({std::max(most + 1, shortest), false});
      for (const Row& row : rows) {
        CellFixture f(kW, kH, kPage, kPage, wholeFrames);
        f.Texels(*opaque);
        const Rects rects = draw(f, row.quads, shaded);
        EXPECT_EQ(row.within ? one : Rects{}, rects) << what << wholeFrames << row.quads;
        EXPECT_EQ(row.within ? 1 : 0, f.lazy.DrawsWithinCells()) << what << wholeFrames << row.quads;
        EXPECT_EQ(row.within ? pieces : 0, f.lazy.PiecesWithin()) << what << wholeFrames << row.quads;
        EXPECT_EQ(0, f.lazy.LeftOut()) << what << wholeFrames << row.quads;
      }
      // Both patterns hold a row of each kind: the edges' list paying past the short ones, the band's
      // short list going within what does not pay for it.
      if (!shaded) continue;
      if (opaque == &edges) EXPECT_GE(most, shortest);
      else EXPECT_LT(most, longestShort);
    }
}

// What a long list's length, its box and its count of quads say cannot tell whether its rectangles
// pay: only its weighing can. However long, a list whose every texel it samples is clear is left
// out, and one whose cells come to a single rectangle goes within it (no list is set up again),
// at the draw (a window's device) or as it is handed on, weighed in cells or in pieces.
TEST(LazyDevice, ALongListIsLeftOutOrGoesWithinOneRectangleWhateverItsLength) {
  constexpr int kW = 512, kH = 256, kPage = 32;
  const auto draw = [&](CellFixture& f, int64_t quads, bool shaded) {
    DrawPageOverTarget(f, kW, kH, quads, shaded);
    return f.inner.Find("DrawUser");
  };
  // Opaque texels in the page's middle columns only: the cells of the target's middle are kept.
  std::vector<std::pair<int, int>> middle;
  for (int y = 0; y < kPage; ++y)
    for (int x = 12; x < 20; ++x) middle.push_back({x, y});
  // 2,000 quads, 12,000 vertices: each rectangle past the first would cost 384,000 pixels, three
  // times the target's.
  for (bool wholeFrames : {false, true})
    for (bool shaded : {true, false})
      for (int64_t quads : {int64_t(1), int64_t(171), int64_t(2000)}) {
        const std::string what = std::string(shaded ? "shaded " : "in pieces ") + std::to_string(quads) +
                                 (wholeFrames ? " whole frames" : " a frame late");
        {
          CellFixture f(kW, kH, kPage, kPage, wholeFrames);
          f.Texels({});
          EXPECT_TRUE(draw(f, quads, shaded).empty()) << what;
          EXPECT_EQ(1, f.lazy.CellsLeftOut()) << what;
        }
        CellFixture f(kW, kH, kPage, kPage, wholeFrames);
        f.Texels(middle);
        const auto draws = draw(f, quads, shaded);
        ASSERT_EQ(1u, draws.size()) << what;
        const Rects& rects = draws.back()->rects;
        ASSERT_EQ(1u, rects.size()) << what;
        // It holds the middle of the target and leaves out its sides.
        EXPECT_LE(rects[0][0], kW * 12 / kPage) << what;
        EXPECT_GE(rects[0][2], kW * 20 / kPage) << what;
        EXPECT_GT(rects[0][0], 0) << what;
        EXPECT_LT(rects[0][2], kW) << what;
        EXPECT_EQ(1, f.lazy.DrawsWithinCells()) << what;
        EXPECT_EQ(0, f.lazy.LeftOut()) << what;
      }
}

// A quad of one colour reaching past the target's left edge is as large as its whole width,
// whatever part of it lies left of the origin: it is weighed in pieces of the page, not passed
// over as a sprite too small to pay for them, and goes within what its middle texels keep (the
// page's middle lands about the target's left edge).
TEST(LazyDevice, AQuadReachingPastTheTargetsLeftEdgeIsWeighedByItsWholeWidth) {
  constexpr int kW = 512, kH = 256, kPage = 32;
  using V = CellFixture::Vertex;
  std::vector<std::pair<int, int>> middle;
  for (int y = 0; y < kPage; ++y)
    for (int x = 12; x < 20; ++x) middle.push_back({x, y});
  const float fw = static_cast<float>(kW), fh = static_cast<float>(kH);
  for (bool wholeFrames : {false, true})
    for (int64_t quads : {int64_t(1), int64_t(171)}) {
      const std::string what = std::to_string(quads) + (wholeFrames ? " whole frames" : " a frame late");
      CellFixture f(kW, kH, kPage, kPage, wholeFrames);
      f.Texels(middle);
      f.lazy.SetTexture(0, f.page);
      // From x = -512 to 512: the box's sum of edges is nothing, its width twice the target's.
      const V a{-fw, 0, 0, 0xFFFFFFFFu, 0, 0}, b{fw, 0, 0, 0xFFFFFFFFu, 1, 0};
      const V c{fw, fh, 0, 0xFFFFFFFFu, 1, 1}, e{-fw, fh, 0, 0xFFFFFFFFu, 0, 1};
      std::vector<V> list;
      for (int64_t q = 0; q < quads; ++q) list.insert(list.end(), {a, b, c, a, c, e});
      f.lazy.DrawUser(VPT_TRIANGLELIST, static_cast<int>(2 * quads), list.data(), f.layout);
      f.lazy.Flush();
      const auto draws = f.inner.Find("DrawUser");
      ASSERT_EQ(1u, draws.size()) << what;
      const Rects& rects = draws.back()->rects;
      ASSERT_EQ(1u, rects.size()) << what;
      // The middle texels land on x from -128 to 128: the cells there are kept, the right side left out.
      EXPECT_GE(rects[0][2], kW / 4) << what;
      EXPECT_LT(rects[0][2], kW) << what;
      EXPECT_EQ(1, f.lazy.DrawsWithinCells()) << what;
      EXPECT_EQ(1, f.lazy.PiecesWithin()) << what;
    }
}

// Under a blend, state or texturing where a clear texel may still change the target, the layer is
// handed on whole.
TEST(LazyDevice, ALayerIsCutOnlyWhereAClearTexelChangesNothing) {
  const struct {
    const char* what;
    std::function<void(CellFixture&)> set;
    bool cut;
  } cases[] = {
      {"alpha over", [](CellFixture&) {}, true},
      {"added by its alpha", [](CellFixture& f) { f.lazy.SetRenderState(VRS_DESTBLEND, VBLEND_ONE); }, true},
      {"premultiplied", [](CellFixture& f) { f.lazy.SetRenderState(VRS_SRCBLEND, VBLEND_ONE); }, false},
      {"added whole", [](CellFixture& f) { f.lazy.SetRenderState(VRS_SRCBLEND, VBLEND_ONE), f.lazy.SetRenderState(VRS_DESTBLEND, VBLEND_ONE); }, false},
      {"stencil on", [](CellFixture& f) { f.lazy.SetRenderState(VRS_STENCILENABLE, 1); }, false},
      {"writing depth", [](CellFixture& f) { f.lazy.SetRenderState(VRS_ZENABLE, 1), f.lazy.SetRenderState(VRS_ZWRITEENABLE, 1); }, false},
      {"fogged", [](CellFixture& f) { f.lazy.SetRenderState(VRS_FOGENABLE, 1); }, false},
      {"lit", [](CellFixture& f) { f.lazy.SetRenderState(VRS_LIGHTING, 1); }, false},
      {"wireframe", [](CellFixture& f) { f.lazy.SetRenderState(VRS_FILLMODE, VFILL_WIREFRAME); }, false},
      {"a second texture", [](CellFixture& f) { f.lazy.SetTexture(1, f.page); }, false},
      // Its coordinates then no affine function of the pixel: the triangles keep their boxes.
      {"a w that differs across the layer",
       [](CellFixture& f) {
         const float proj[16] = {2.0f / 256, 0, 0, 0, 0, -2.0f / 192, 0, 0.002f, 0, 0, 1, 0, -1, 1, 0, 1};
         f.lazy.SetTransform(VTS_PROJECTION, proj);
       },
       false},
  };
  for (const auto& c : cases) {
    CellFixture f(256, 192, 32, 24);
    f.Texels({{2, 2}});
    c.set(f);
    const RecordedCall* draw = f.Layer();
    ASSERT_NE(draw, nullptr) << c.what;
    EXPECT_EQ(c.cut, !draw->rects.empty()) << c.what;
  }
}

// A sample past the page's edge reads the edge's texels when clamped, the far edge's when
// wrapped, and is not known otherwise: with one opaque texel in the page's last corner, the cells
// whose samples may read it are kept.
TEST(LazyDevice, ACellSamplingPastThePagesEdgeIsKeptByWhatTheAddressReads) {
  const struct {
    const char* what;
    uint32_t address;
    Rects rects;
  } cases[] = {
      {"clamped: the edge's own texels, clear", VTADDRESS_CLAMP, {{192, 128, 256, 192}}},
      {"wrapped: the far corner's texel at every corner", VTADDRESS_WRAP,
       {{0, 0, 64, 64}, {192, 0, 256, 64}, {0, 128, 64, 192}, {192, 128, 256, 192}}},
      {"not known: every cell along an edge", 0, {{0, 0, 256, 64}, {0, 64, 64, 128}, {192, 64, 256, 128}, {0, 128, 256, 192}}},
  };
  for (const auto& c : cases) {
    CellFixture f(256, 192, 32, 24);
    f.lazy.SetSamplerState(0, VSS_ADDRESSU, c.address);
    f.lazy.SetSamplerState(0, VSS_ADDRESSV, c.address);
    f.Texels({{31, 23}});
    const RecordedCall* draw = f.Layer();
    ASSERT_NE(draw, nullptr) << c.what;
    EXPECT_EQ(c.rects, draw->rects) << c.what;
  }
}

// Binds a target (null: the back buffer) whole, with transforms that put a vertex on its pixel.
void BindPixels(LazyDevice& lazy, VideoTexture* target) {
  BindWhole(lazy, target);
  int w = kSize, h = kSize;
  if (!target) lazy.GetBackBufferSize(&w, &h);
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  lazy.SetTransform(VTS_WORLD, identity);
  lazy.SetTransform(VTS_VIEW, identity);
  lazy.SetTransform(VTS_PROJECTION, pixels);
}

// A quad over the pixels [x0, x1) x [y0, y1), sampling the whole of a texture, in one colour.
void DrawQuad(LazyDevice& lazy, float x0, float y0, float x1, float y1, uint32_t colour) {
  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  const Vertex a{x0, y0, 0, colour, 0, 0}, b{x1, y0, 0, colour, 1, 0}, c{x1, y1, 0, colour, 1, 1}, d{x0, y1, 0, colour, 0, 1};
  const Vertex quad[6] = {a, b, c, a, c, d};
  lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, *Video_LayoutForCode(0x142));
}

// What the device knows a surface holds since its last whole clear, and so whether a draw of all of
// it blended by its alpha changes a pixel: each case does one thing to a fresh surface between its
// making and that draw onto the back buffer.
TEST(LazyDevice, ADrawOfASurfaceIsLeftOutOnlyWhileItHoldsNothingButTransparentBlack) {
  struct Case {
    const char* what;
    std::function<void(LazyDevice&, VideoTexture*)> between;
    int64_t leftOut, within;  // the draw left out, or handed on within the pixels of what was drawn
  };
  const auto clear = [](LazyDevice& l, VideoTexture* s, uint32_t colour, int x, int y, int w, int h) {
    BindPixels(l, s);
    l.SetViewport(x, y, w, h, 0, 1);
    l.Clear(VCLEAR_TARGET, colour, 1, 0);
  };
  const std::vector<Case> cases = {
      {"nothing: a fresh surface", [](LazyDevice&, VideoTexture*) {}, 1, 0},
      {"cleared whole to transparent black", [&](LazyDevice& l, VideoTexture* s) { clear(l, s, 0, 0, 0, kSize, kSize); }, 1, 0},
      {"cleared whole to opaque black",
       [&](LazyDevice& l, VideoTexture* s) { clear(l, s, 0xFF000000u, 0, 0, kSize, kSize); }, 0, 0},
      {"cleared in part to transparent black after an opaque colour",
       [&](LazyDevice& l, VideoTexture* s) {
         clear(l, s, 0xFF000000u, 0, 0, kSize, kSize), clear(l, s, 0, 0, 0, 8, 8);
       },
       0, 0},
      {"cleared in part to its clear's transparent black", [&](LazyDevice& l, VideoTexture* s) { clear(l, s, 0, 8, 8, 8, 8); },
       1, 0},
      {"cleared in part to another colour", [&](LazyDevice& l, VideoTexture* s) { clear(l, s, 0xFF102030u, 8, 8, 8, 8); },
       0, 0},
      {"drawn into in its middle",
       [](LazyDevice& l, VideoTexture* s) { BindPixels(l, s), DrawQuad(l, 20, 20, 30, 30, 0xFFFFFFFFu); }, 0, 1},
      {"drawn into in its middle, then cleared whole",
       [&](LazyDevice& l, VideoTexture* s) {
         BindPixels(l, s), DrawQuad(l, 20, 20, 30, 30, 0xFFFFFFFFu), clear(l, s, 0, 0, 0, kSize, kSize);
       },
       1, 0},
      {"drawn into from a vertex buffer",
       [](LazyDevice& l, VideoTexture* s) {
         BindPixels(l, s);
         VideoVertexBuffer* buffer = l.CreateVertexBuffer(6 * 24, false);
         l.DrawVertexBuffer(VPT_TRIANGLELIST, 2, buffer, 0, *Video_LayoutForCode(0x142));
         l.DestroyVertexBuffer(buffer);
       },
       0, 0},
      {"drawn into by a program of its own",
       [](LazyDevice& l, VideoTexture* s) {
         BindPixels(l, s);
         static VideoShader shader;
         l.SetShader(&shader), DrawQuad(l, 20, 20, 30, 30, 0xFFFFFFFFu), l.SetShader(nullptr);
       },
       0, 0},
      {"an upload into it",
       [](LazyDevice& l, VideoTexture* s) {
         const uint32_t texel = 0;
         l.UpdateTexture(s, 0, 5, 5, 1, 1, &texel, 4);
       },
       0, 0},
      {"a copy into it",
       [](LazyDevice& l, VideoTexture* s) {
         VideoTexture* other = l.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
         const int part[4] = {0, 0, 8, 8};
         l.StretchRect(other, part, s, part, false);
       },
       0, 0},
      {"a reset of the device",
       [](LazyDevice& l, VideoTexture*) {
         VideoPresentParams params;
         l.Reset(params);
       },
       0, 0},
      {"an opaque layer over all of it, folded into its clear",
       [&](LazyDevice& l, VideoTexture* s) {
         clear(l, s, 0, 0, 0, kSize, kSize);
         BindPixels(l, s);
         l.SetRenderState(VRS_ALPHABLENDENABLE, 0);
         DrawQuad(l, -1, -1, kSize + 1, kSize + 1, 0xFF405060u);
         EXPECT_EQ(1, l.Folds());
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    const auto states = [&] {
      const std::pair<uint32_t, uint32_t> known[] = {
          {VRS_ZENABLE, 0},      {VRS_STENCILENABLE, 0},        {VRS_FILLMODE, VFILL_SOLID}, {VRS_CULLMODE, VCULL_NONE},
          {VRS_LIGHTING, 0},     {VRS_FOGENABLE, 0},            {VRS_ALPHATESTENABLE, 0},    {VRS_COLORWRITEENABLE, 15},
          {VRS_SRCBLEND, VBLEND_SRCALPHA}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
      for (auto [state, value] : known) lazy.SetRenderState(state, value);
      lazy.SetStageModulate(true);
    };
    states();
    VideoTexture* surface = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    c.between(lazy, surface);
    states();
    BindPixels(lazy, nullptr);
    lazy.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    lazy.SetTexture(0, surface);
    DrawQuad(lazy, 0, 0, kSize, kSize, 0xFFFFFFFFu);
    lazy.Flush();
    EXPECT_EQ(c.leftOut, lazy.ContentLeftOut());
    EXPECT_EQ(c.within, lazy.ContentWithin());
  }
}

// A flat layer folded into a surface's clear leaves the surface as opaque as the colour it folds
// to: a black added over it with its alpha then changes nothing only where that colour is opaque.
TEST(LazyDevice, ALayerFoldedIntoASurfacesClearLeavesItAsOpaqueAsItsColour) {
  for (const uint32_t layer : {0xFF405060u, 0x80405060u}) {
    SCOPED_TRACE(layer);
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    const std::pair<uint32_t, uint32_t> known[] = {
        {VRS_ZENABLE, 0},  {VRS_STENCILENABLE, 0}, {VRS_FILLMODE, VFILL_SOLID},    {VRS_CULLMODE, VCULL_NONE},
        {VRS_LIGHTING, 0}, {VRS_FOGENABLE, 0},     {VRS_ALPHATESTENABLE, 0},       {VRS_COLORWRITEENABLE, 15},
        {VRS_ALPHABLENDENABLE, 0}};
    for (auto [state, value] : known) lazy.SetRenderState(state, value);
    lazy.SetStageModulate(true);
    VideoTexture* surface = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    BindPixels(lazy, surface);
    lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    DrawQuad(lazy, -1, -1, kSize + 1, kSize + 1, layer);
    ASSERT_EQ(1, lazy.Folds());
    const int64_t before = lazy.LeftOut();
    lazy.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    lazy.SetRenderState(VRS_SRCBLEND, VBLEND_ONE);
    lazy.SetRenderState(VRS_DESTBLEND, VBLEND_ONE);
    DrawQuad(lazy, 8, 8, 40, 40, 0xFF000000u);
    EXPECT_EQ(layer >> 24 == 0xFF ? 1 : 0, lazy.LeftOut() - before);
    lazy.Flush();
  }
}

// A state set again to what the calls before it left goes no further than a device without the
// reuse; one with the reuse in front hands every call on as made. Each row sets a state, then the
// same or another value, and says whether the second reaches the device behind the one without.
TEST(LazyDevice, AStateSetAgainToWhatItHoldsGoesNoFurther) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float negativeZero[16];
  std::copy(identity, identity + 16, negativeZero);
  negativeZero[12] = -0.0f;
  struct Row {
    const char* what;
    std::function<void(VideoDevice&)> first, second;
    const char* op;
    bool reaches;
  };
  const Row rows[] = {
      {"a render state, the same", [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); },
       [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); }, "SetRenderState", false},
      {"a render state, another", [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); },
       [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CCW); }, "SetRenderState", true},
      {"a render state never set before", [](VideoDevice&) {},
       [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); }, "SetRenderState", true},
      {"a render state past the table", [](VideoDevice& d) { d.SetRenderState(300, 7); },
       [](VideoDevice& d) { d.SetRenderState(300, 7); }, "SetRenderState", false},
      {"a render state set before a reset",
       [](VideoDevice& d) {
         d.SetRenderState(VRS_CULLMODE, VCULL_CW);
         d.Reset(VideoPresentParams{});
       },
       [](VideoDevice& d) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); }, "SetRenderState", true},
      {"stage 0's sampler, the same", [](VideoDevice& d) { d.SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP); },
       [](VideoDevice& d) { d.SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP); }, "SetSamplerState", false},
      {"stage 0's other sampler", [](VideoDevice& d) { d.SetSamplerState(0, VSS_ADDRESSU, VTADDRESS_CLAMP); },
       [](VideoDevice& d) { d.SetSamplerState(0, VSS_ADDRESSV, VTADDRESS_CLAMP); }, "SetSamplerState", true},
      {"stage 1's sampler, the same", [](VideoDevice& d) { d.SetSamplerState(1, VSS_ADDRESSU, VTADDRESS_CLAMP); },
       [](VideoDevice& d) { d.SetSamplerState(1, VSS_ADDRESSU, VTADDRESS_CLAMP); }, "SetSamplerState", true},
      {"a transform, the same", [&](VideoDevice& d) { d.SetTransform(VTS_VIEW, identity); },
       [&](VideoDevice& d) { d.SetTransform(VTS_VIEW, identity); }, "SetTransform", false},
      {"another transform, the same matrix", [&](VideoDevice& d) { d.SetTransform(VTS_VIEW, identity); },
       [&](VideoDevice& d) { d.SetTransform(VTS_WORLD, identity); }, "SetTransform", true},
      {"a transform with a zero of the other sign", [&](VideoDevice& d) { d.SetTransform(VTS_VIEW, identity); },
       [&](VideoDevice& d) { d.SetTransform(VTS_VIEW, negativeZero); }, "SetTransform", true},
  };
  for (const LazyDevice::Still still : {LazyDevice::Still::kDrawn, LazyDevice::Still::kReused})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.what) + (still == LazyDevice::Still::kReused ? ", reusing" : ""));
      RecordingDevice inner;
      LazyDevice lazy(&inner, true, true, LazyDevice::Quads::kWithin, still);
      row.first(lazy);
      lazy.Flush();
      const int before = inner.Count(row.op);
      row.second(lazy);
      lazy.Flush();
      EXPECT_EQ(inner.Count(row.op) - before, row.reaches || still == LazyDevice::Still::kReused ? 1 : 0);
      // What the device behind holds is what the calls set, either way.
      RecordingDevice straight;
      row.first(straight), row.second(straight);
      if (std::string(row.op) == "SetRenderState") {
        EXPECT_EQ(inner.RenderState(VRS_CULLMODE), straight.RenderState(VRS_CULLMODE));
      }
    }
}

// The calls that only set state are kept as small records in runs beside the others: each that
// changes something reaches the inner device as it was made and in its place among the binds,
// clears and draws, frames handed on late included (the runs left are moved to the front of their
// store as the frame before goes). Rows from the writer: the same calls made straight on a
// recording device, less those setting a state again to what it holds.
TEST(LazyDevice, EveryStateCallReachesTheInnerDeviceAsMadeAndInItsPlace) {
  const VideoVertexLayout layout = RoomVertexLayout();
  const auto play = [&](VideoDevice& d) {
    VideoTexture* surface = d.CreateTexture(32, 32, VFMT_A8R8G8B8, true);
    VideoTexture* page = d.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
    const std::vector<uint32_t> texels(64, 0xFF808080u);
    d.UpdateTexture(page, 0, 0, 0, 8, 8, texels.data(), 32);
    int w = 0, h = 0;
    d.GetBackBufferSize(&w, &h);
    for (int frame = 0; frame < 4; ++frame) {
      const float f = static_cast<float>(frame);
      float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.1f * f, 0, 0, 1};
      float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -0.1f * f, 0, 1};
      const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
      d.BeginScene();
      d.SetRenderState(VRS_ALPHABLENDENABLE, frame % 2);
      d.SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      d.SetTransform(VTS_WORLD, world);
      d.SetTransform(VTS_VIEW, view);
      d.SetTransform(VTS_PROJECTION, identity);
      d.SetSamplerState(0, VSS_ADDRESSU, 1 + frame % 3);
      d.SetStageModulate(frame % 2 == 0);
      d.EnableLight(frame % 8, frame % 2 == 1);
      d.SetRenderTarget(0, surface);
      d.SetViewport(0, 0, 32, 32, 0, 1);
      d.Clear(VCLEAR_TARGET, 0xFF000000u + frame, 1, 0);
      d.SetTexture(0, page);
      const uint32_t colour = 0xFF204060u;
      const RoomVertex quad[6] = {{-0.5f, 0.5f, 0.5f, colour, 0, 0},  {0.5f, 0.5f, 0.5f, colour, 1, 0},
                                  {0.5f, -0.5f, 0.5f, colour, 1, 1}, {0.5f, -0.5f, 0.5f, colour, 1, 1},
                                  {-0.5f, -0.5f, 0.5f, colour, 0, 1}, {-0.5f, 0.5f, 0.5f, colour, 0, 0}};
      d.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
      d.SetRenderTarget(0, nullptr);
      d.SetViewport(0, 0, w, h, 0, 1);
      d.SetTexture(0, surface);
      world[12] = -0.2f * f;
      d.SetTransform(VTS_WORLD, world);
      d.SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      d.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
      d.SetTexture(0, nullptr);
      d.EndScene();
      d.Present();
    }
    d.DestroyTexture(page);
    d.DestroyTexture(surface);
  };
  const std::vector<std::string> stateOps = {"SetRenderState", "SetTransform", "SetSamplerState", "SetStageModulate",
                                             "EnableLight", "SetTexture", "SetRenderTarget", "Present"};
  const auto states = [&](const RecordingDevice& d) {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : d.calls)
      if (std::find(stateOps.begin(), stateOps.end(), c.op) != stateOps.end()) out.push_back(&c);
    return out;
  };
  RecordingDevice straight;
  play(straight);
  for (const bool wholeFrames : {false, true}) {
    SCOPED_TRACE(wholeFrames ? "each frame whole" : "a frame late");
    RecordingDevice inner;
    {
      LazyDevice lazy(&inner, true, wholeFrames);
      play(lazy);
    }
    const std::vector<RecordedCall> reaching = WithoutStatesSetAgain(straight.calls);
    RecordingDevice reached;
    reached.calls = reaching;
    const std::vector<const RecordedCall*> want = states(reached), got = states(inner);
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i]->op, want[i]->op) << i;
      EXPECT_EQ(got[i]->args, want[i]->args) << i << " " << want[i]->op;
      EXPECT_EQ(got[i]->floats, want[i]->floats) << i << " " << want[i]->op;
    }
    // And each draw still comes after the states made before it.
    EXPECT_EQ(inner.Count("DrawUser"), straight.Count("DrawUser"));
  }
}

// A long run follows only the epochs something still names: each frame's clears open new ones and
// close the old, which are forgotten once the calls naming them are handed on, so the count a frame
// leaves stays the same however many frames are drawn (frames whole and a frame late).
TEST(LazyDevice, ALongRunForgetsTheEpochsNothingNamesAnyMore) {
  const VideoVertexLayout layout = RoomVertexLayout();
  for (const bool wholeFrames : {false, true}) {
    SCOPED_TRACE(wholeFrames ? "each frame whole" : "a frame late");
    RecordingDevice inner;
    LazyDevice lazy(&inner, true, wholeFrames);
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    VideoTexture* surface = lazy.CreateTexture(32, 32, VFMT_A8R8G8B8, true);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    const uint32_t colour = 0xFF204060u;
    const RoomVertex quad[6] = {{-0.5f, 0.5f, 0.5f, colour, 0, 0},  {0.5f, 0.5f, 0.5f, colour, 1, 0},
                                {0.5f, -0.5f, 0.5f, colour, 1, 1}, {0.5f, -0.5f, 0.5f, colour, 1, 1},
                                {-0.5f, -0.5f, 0.5f, colour, 0, 1}, {-0.5f, 0.5f, 0.5f, colour, 0, 0}};
    std::vector<size_t> followed;
    for (int frame = 0; frame < 40; ++frame) {
      lazy.SetRenderTarget(0, surface);
      lazy.SetViewport(0, 0, 32, 32, 0, 1);
      lazy.Clear(VCLEAR_TARGET, 0xFF000000u + frame, 1, 0);
      lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
      lazy.SetRenderTarget(0, nullptr);
      lazy.SetViewport(0, 0, w, h, 0, 1);
      lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
      lazy.SetTexture(0, surface);
      lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
      lazy.SetTexture(0, nullptr);
      lazy.Present();
      followed.push_back(lazy.EpochsFollowed());
    }
    EXPECT_EQ(followed.back(), followed[4]);
    EXPECT_LE(followed.back(), 8u);
    lazy.DestroyTexture(surface);
  }
}

// The store of the calls that only set state holds only those of the calls still kept: a long run,
// whole frames or a frame late, holds no more after forty frames than after five, and what is
// handed on is what was set.
TEST(LazyDevice, ALongRunHoldsOnlyTheStateCallsStillKept) {
  for (const bool wholeFrames : {false, true}) {
    SCOPED_TRACE(wholeFrames ? "each frame whole" : "a frame late");
    RecordingDevice inner;
    LazyDevice lazy(&inner, true, wholeFrames);
    std::vector<size_t> held;
    for (int frame = 0; frame < 40; ++frame) {
      lazy.BeginScene();
      lazy.SetRenderState(VRS_ALPHABLENDENABLE, frame % 2);
      lazy.SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
      SetIdentityTransforms(lazy);
      lazy.EndScene();
      lazy.Present();
      held.push_back(lazy.StatesHeld());
    }
    EXPECT_EQ(held.back(), held[4]);
    EXPECT_LE(held.back(), wholeFrames ? 0u : 8u);
    lazy.Flush();
    EXPECT_EQ(lazy.StatesHeld(), 0u);
  }
}

// A call that only sets state made after another call is handed on after it, as it was made: the
// run of state calls before that call is closed by it, whichever kind it is, and by a hand-on.
TEST(LazyDevice, AStateCallMadeAfterACallIsHandedOnAfterIt) {
  const VideoVertexLayout layout = RoomVertexLayout();
  const RoomVertex tri[3] = {{-1, -1, 0.5f, 0xFFFFFFFFu, 0, 0}, {1, -1, 0.5f, 0xFFFFFFFFu, 1, 0}, {0, 1, 0.5f, 0xFFFFFFFFu, 0, 1}};
  struct Case {
    const char* what;
    const char* op;  // the call the inner device records for it
    std::function<void(LazyDevice&, VideoTexture*, VideoTexture*)> call;
  } cases[] = {
      {"a copy", "StretchRect",
       [](LazyDevice& lazy, VideoTexture* from, VideoTexture* to) {
         const int whole[4] = {0, 0, kSize, kSize};
         lazy.StretchRect(from, whole, to, whole, false);
       }},
      {"a clear", "Clear", [](LazyDevice& lazy, VideoTexture*, VideoTexture*) { lazy.Clear(VCLEAR_TARGET, 0xFF102030u, 1, 0); }},
      {"a draw", "DrawUser",
       [&](LazyDevice& lazy, VideoTexture*, VideoTexture*) { lazy.DrawUser(VPT_TRIANGLELIST, 1, tri, layout); }},
      {"a viewport", "SetViewport",
       [](LazyDevice& lazy, VideoTexture*, VideoTexture*) { lazy.SetViewport(0, 0, kSize, kSize, 0, 1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice inner;
    LazyDevice lazy(&inner, true, true);
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    VideoTexture* from = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    VideoTexture* to = lazy.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    BindWhole(lazy, to);
    // A run of state calls still open when the calls are handed on ends there: the next state
    // call begins one of its own.
    lazy.SetRenderState(VRS_LIGHTING, 0);
    lazy.Flush();
    inner.ClearCalls();
    lazy.SetRenderState(VRS_CULLMODE, VCULL_CW);
    c.call(lazy, from, to);
    lazy.SetRenderState(VRS_CULLMODE, VCULL_CCW);
    lazy.Flush();
    std::vector<std::string> order;
    for (const RecordedCall& r : inner.calls)
      if (r.op == "SetRenderState" || r.op == c.op) order.push_back(r.op);
    EXPECT_EQ(order, (std::vector<std::string>{"SetRenderState", c.op, "SetRenderState"}));
  }
}

// A draw's parts are lent from a pool that the draws handed on, and those left out, give back: a
// long run, whole frames or a frame late, makes none after its first frames.
TEST(LazyDevice, ADrawsPartsAreLentAgainFrameAfterFrame) {
  for (const bool wholeFrames : {false, true}) {
    SCOPED_TRACE(wholeFrames ? "each frame whole" : "a frame late");
    RecordingDevice inner;
    LazyDevice lazy(&inner, true, wholeFrames);
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    lazy.SetRenderState(VRS_LIGHTING, 0);
    lazy.SetRenderState(VRS_FOGENABLE, 0);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    const VideoVertexLayout layout = RoomVertexLayout();
    const auto quad = [](uint32_t colour) {
      const RoomVertex a{-0.5f, -0.5f, 0.5f, colour, 0, 1}, b{0.5f, -0.5f, 0.5f, colour, 1, 1},
          c{0.5f, 0.5f, 0.5f, colour, 1, 0}, d{-0.5f, 0.5f, 0.5f, colour, 0, 0};
      return std::vector<RoomVertex>{a, b, c, a, c, d};
    };
    const std::vector<RoomVertex> shown = quad(0x80FF8040u), none = quad(0x00FF8040u);
    std::vector<int64_t> made;
    lazy.SetViewport(0, 0, w, h, 0, 1);
    // Each frame begins with a draw, so that a draw is the first call of every hand-on.
    for (int frame = 0; frame < 40; ++frame) {
      for (int i = 0; i < 3; ++i) lazy.DrawUser(VPT_TRIANGLELIST, 2, shown.data(), layout);
      // Of no alpha, blended by it: left out as it is drawn.
      lazy.DrawUser(VPT_TRIANGLELIST, 2, none.data(), layout);
      lazy.Present();
      made.push_back(lazy.DrawsMade());
    }
    EXPECT_EQ(lazy.LeftOut(), 40);
    EXPECT_GE(made[4], 3);
    EXPECT_EQ(made.back(), made[4]);
  }
}

// A texture names its epoch from its making, and a kept call names the epochs it reads: one read by
// a draw still kept is followed though the texture has since been cleared into a new one.
TEST(LazyDevice, AnEpochIsFollowedFromItsTexturesMakingAndWhileAKeptCallReadsIt) {
  const VideoVertexLayout layout = RoomVertexLayout();
  const uint32_t colour = 0xFF204060u;
  const RoomVertex quad[6] = {{-0.5f, 0.5f, 0.5f, colour, 0, 0},  {0.5f, 0.5f, 0.5f, colour, 1, 0},
                              {0.5f, -0.5f, 0.5f, colour, 1, 1}, {0.5f, -0.5f, 0.5f, colour, 1, 1},
                              {-0.5f, -0.5f, 0.5f, colour, 0, 1}, {-0.5f, 0.5f, 0.5f, colour, 0, 0}};
  {
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    const size_t before = lazy.EpochsFollowed();
    VideoTexture* surface = lazy.CreateTexture(32, 32, VFMT_A8R8G8B8, true);
    EXPECT_EQ(lazy.EpochsFollowed(), before + 1);
    lazy.DestroyTexture(surface);
  }
  // The frame after the surface is drawn reads it into the back buffer, or not, and then clears the
  // surface whole; the frame before is handed on at its present.
  const auto followed = [&](bool read) {
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    VideoTexture* surface = lazy.CreateTexture(32, 32, VFMT_A8R8G8B8, true);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    lazy.SetRenderTarget(0, surface);
    lazy.SetViewport(0, 0, 32, 32, 0, 1);
    lazy.Clear(VCLEAR_TARGET, 0xFF102030u, 1, 0);
    lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
    lazy.SetRenderTarget(0, nullptr);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Present();
    if (read) {
      lazy.SetTexture(0, surface);
      lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, layout);
      lazy.SetTexture(0, nullptr);
    }
    lazy.SetRenderTarget(0, surface);
    lazy.SetViewport(0, 0, 32, 32, 0, 1);
    lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    lazy.SetRenderTarget(0, nullptr);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Present();
    const size_t count = lazy.EpochsFollowed();
    lazy.DestroyTexture(surface);
    return count;
  };
  EXPECT_EQ(followed(true), followed(false) + 1);
}

// A device behind that gives a destroyed texture's handle to the next texture made of its size and
// format, as an allocator may hand the same memory out again.
class HandleReusingDevice : public PassThroughDevice {
 public:
  using PassThroughDevice::PassThroughDevice;
  VideoTexture* CreateTexture(int width, int height, VideoFormat format, bool renderTarget) override {
    if (spare_ && spareSize_[0] == width && spareSize_[1] == height && spareFormat_ == format)
      return std::exchange(spare_, nullptr);
    VideoTexture* t = inner_->CreateTexture(width, height, format, renderTarget);
    if (t) sizes_.push_back({t, width, height, format});
    return t;
  }
  void DestroyTexture(VideoTexture* texture) override {
    for (const Made& m : sizes_)
      if (m.texture == texture && !spare_) {
        spare_ = texture, spareSize_[0] = m.width, spareSize_[1] = m.height, spareFormat_ = m.format;
        return;
      }
    inner_->DestroyTexture(texture);
  }

 private:
  struct Made {
    VideoTexture* texture;
    int width, height;
    VideoFormat format;
  };
  std::vector<Made> sizes_;
  VideoTexture* spare_ = nullptr;
  int spareSize_[2] = {0, 0};
  VideoFormat spareFormat_ = VFMT_A8R8G8B8;
};

// What a destroyed target held goes with it: a texture made later under the same handle is not
// taken to hold it, so a whole copy of the new one onto the back buffer leaves a clear of the back
// buffer to the old target's colour to be made whole.
TEST(LazyDevice, ATextureMadeUnderADestroyedTargetsHandleDoesNotHoldWhatTheTargetHeld) {
  RecordingDevice recording;
  HandleReusingDevice inner(&recording);
  LazyDevice lazy(&inner, true, true);
  int w = 0, h = 0;
  lazy.GetBackBufferSize(&w, &h);
  constexpr uint32_t kOld = 0xFF336699u;
  VideoTexture* target = lazy.CreateTexture(w, h, VFMT_A8R8G8B8, true);
  lazy.SetRenderTarget(0, target);
  lazy.SetViewport(0, 0, w, h, 0, 1);
  lazy.Clear(VCLEAR_TARGET, kOld, 1, 0);
  uint32_t px[4] = {};
  lazy.ReadPixels(target, 0, 0, 2, 2, px, 8);  // seen: the clear is handed on
  lazy.SetRenderTarget(0, nullptr);
  lazy.DestroyTexture(target);
  lazy.Flush();
  VideoTexture* fresh = lazy.CreateTexture(w, h, VFMT_A8R8G8B8, false);
  ASSERT_EQ(fresh, target);  // the same handle, never uploaded: it holds none of the old colour
  lazy.SetViewport(0, 0, w, h, 0, 1);
  const int whole[4] = {0, 0, w, h};
  lazy.StretchRect(fresh, whole, nullptr, whole, false);
  // A small quad drawn over the copy, which the back buffer's next clear would otherwise be cut to.
  SetIdentityTransforms(lazy);
  SetRoomStates(lazy);
  const uint32_t colour = 0xFF204060u;
  const RoomVertex quad[6] = {{-0.1f, 0.1f, 0.5f, colour, 0, 0},  {0.1f, 0.1f, 0.5f, colour, 1, 0},
                              {0.1f, -0.1f, 0.5f, colour, 1, 1}, {0.1f, -0.1f, 0.5f, colour, 1, 1},
                              {-0.1f, -0.1f, 0.5f, colour, 0, 1}, {-0.1f, 0.1f, 0.5f, colour, 0, 0}};
  lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, RoomVertexLayout());
  lazy.Present();
  recording.ClearCalls();
  lazy.Clear(VCLEAR_TARGET, kOld, 1, 0);
  lazy.Present();
  const std::vector<const RecordedCall*> clears = recording.Find("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(static_cast<uint32_t>(clears[0]->args[1]), kOld);
  EXPECT_EQ(lazy.ClearsWithin(), 0);
  EXPECT_EQ(recording.Count("SetViewport"), 0);  // the whole viewport, as it was
  lazy.DestroyTexture(fresh);
}

// What the inner device still owes its targets is its own: a whole clear the clear box would cut
// to what was drawn since goes whole where the inner device says, as it is handed the clear, that
// a whole one spares it work; it is asked again at each clear, and nothing of the answer is kept.
// Rows: the inner device owing nothing, owing at every clear, and owing from the second clear on.
class OwingDevice : public PassThroughDevice {
 public:
  explicit OwingDevice(VideoDevice* inner) : PassThroughDevice(inner) {}
  bool WholeClearSparesWork() override {
    ++asked;
    return owesFrom >= 0 && asked > owesFrom;
  }
  int owesFrom = -1;  // the answer is yes once asked more than this many times; never when negative
  int asked = 0;
};

TEST(LazyDevice, AClearGoesWholeWhereTheInnerDeviceSaysAWholeOneSparesItWork) {
  const struct {
    const char* what;
    int owesFrom;
    int within;  // of the three clears after the first, those cut to what was drawn since
  } cases[] = {{"owing nothing", -1, 3}, {"owing at every clear", 0, 0}, {"owing from the second on", 2, 1}};
  constexpr uint32_t kColour = 0xFF336699u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice recording;
    OwingDevice inner(&recording);
    inner.owesFrom = c.owesFrom;
    LazyDevice lazy(&inner, true, true);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Clear(VCLEAR_TARGET, kColour, 1, 0);
    lazy.Present();
    SetIdentityTransforms(lazy);
    SetRoomStates(lazy);
    const uint32_t colour = 0xFF204060u;
    const RoomVertex quad[6] = {{-0.1f, 0.1f, 0.5f, colour, 0, 0},  {0.1f, 0.1f, 0.5f, colour, 1, 0},
                                {0.1f, -0.1f, 0.5f, colour, 1, 1}, {0.1f, -0.1f, 0.5f, colour, 1, 1},
                                {-0.1f, -0.1f, 0.5f, colour, 0, 1}, {-0.1f, 0.1f, 0.5f, colour, 0, 0}};
    recording.ClearCalls();
    for (int frame = 0; frame < 3; ++frame) {
      lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, RoomVertexLayout());
      lazy.Present();
      lazy.Clear(VCLEAR_TARGET, kColour, 1, 0);
    }
    lazy.Present();
    EXPECT_EQ(recording.Count("Clear"), 3);
    EXPECT_EQ(inner.asked, 4);  // once at each clear handed on, the first whole one too
    EXPECT_EQ(lazy.ClearsWithin(), c.within);
    // A clear cut to a box sets the viewport to it and back.
    EXPECT_EQ(recording.Count("SetViewport"), 2 * c.within);
  }
}

// A list that may hold quads of one colour is weighed, cells and pieces, at the draw where frames go
// whole at their present (a window), so the passes after it see what the weighing found, and only
// as it is handed on where frames go a frame late (most of them never are): a quad of a page clear
// throughout is left out at the draw in the one, and as the frame is handed on in the other.
TEST(LazyDevice, AListOfQuadsIsWeighedAtTheDrawOnlyWhereFramesGoWhole) {
  for (const bool wholeFrames : {false, true}) {
    SCOPED_TRACE(wholeFrames ? "each frame whole" : "a frame late");
    CellFixture f(256, 192, 32, 24, wholeFrames);
    f.Texels({});
    f.lazy.SetTexture(0, f.page);
    using V = CellFixture::Vertex;
    const V quad[6] = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0},     V{128, 0, 0, 0xFFFFFFFFu, 1, 0},
                       V{128, 96, 0, 0xFFFFFFFFu, 1, 1},  V{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                       V{128, 96, 0, 0xFFFFFFFFu, 1, 1},  V{0, 96, 0, 0xFFFFFFFFu, 0, 1}};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
    EXPECT_EQ(f.lazy.CellsLeftOut(), wholeFrames ? 1 : 0);
    f.lazy.Flush();
    EXPECT_EQ(f.lazy.CellsLeftOut(), 1);
    EXPECT_TRUE(f.inner.Find("DrawUser").empty());
  }
}

// The mask handed with an upload (opacity_mask.h) is what the device reads the page's texels by:
// it works out nothing of its own from the pixels then, and works its own out only when none is
// handed. A quad over a page clear throughout is left out as its cells are weighed. Rows: clear
// texels handed no mask, their own, and masks that do not speak for the pixels, which show the one
// read.
TEST(LazyDevice, APagesTexelsAreReadFromTheMaskHandedWithItsUpload) {
  const struct {
    const char* what;
    bool clearTexels;
    int mask;  // none: -1; made of clear texels: 0; of opaque ones: 1
    bool leftOut;
  } cases[] = {
      {"clear texels, no mask", true, -1, true},
      {"clear texels, their own mask", true, 0, true},
      {"opaque texels, a mask of clear ones", false, 0, true},
      {"clear texels, a mask of opaque ones", true, 1, false},
  };
  constexpr int kW = 32, kH = 24;
  const std::vector<uint32_t> clear(kW * kH, 0x00FFFFFFu), opaque(kW * kH, 0xFF000000u);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CellFixture f(256, 192, kW, kH, true);
    std::shared_ptr<OpacityMask> mask;
    if (c.mask >= 0) {
      mask = std::make_shared<OpacityMask>(kW, kH);
      mask->Upload(VFMT_A8R8G8B8, 0, 0, kW, kH, reinterpret_cast<const uint8_t*>((c.mask ? opaque : clear).data()), kW * 4);
    }
    const std::vector<uint32_t>& texels = c.clearTexels ? clear : opaque;
    ASSERT_TRUE(f.lazy.UpdateTexture(f.page, 0, 0, 0, kW, kH, texels.data(), kW * 4, mask));
    f.lazy.SetTexture(0, f.page);
    using V = CellFixture::Vertex;
    const V quad[6] = {V{0, 0, 0, 0xFFFFFFFFu, 0, 0},     V{128, 0, 0, 0xFFFFFFFFu, 1, 0},
                       V{128, 96, 0, 0xFFFFFFFFu, 1, 1},  V{0, 0, 0, 0xFFFFFFFFu, 0, 0},
                       V{128, 96, 0, 0xFFFFFFFFu, 1, 1},  V{0, 96, 0, 0xFFFFFFFFu, 0, 1}};
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, quad, f.layout);
    f.lazy.Flush();
    EXPECT_EQ(f.lazy.CellsLeftOut(), c.leftOut ? 1 : 0);
    EXPECT_EQ(f.inner.Find("DrawUser").empty(), c.leftOut);
  }
}

// A clear through a viewport that leaves part of its target out is no whole clear: what the part
// left out still holds is not taken as the clear's colour, so a whole clear to that colour after it
// is made whole. Rows: viewports of the back buffer's top part, left part and whole.
TEST(LazyDevice, AClearOfPartOfATargetLeavesTheNextWholeClearWhole) {
  int w = 0, h = 0;
  {
    RecordingDevice probe;
    probe.GetBackBufferSize(&w, &h);
  }
  const struct {
    const char* what;
    std::array<int, 4> part;
    bool secondWhole;  // the whole clear after it is made over the whole back buffer
  } cases[] = {
      {"the top half", {0, 0, w, h / 2}, true},
      {"the left half", {0, 0, w / 2, h}, true},
      {"all but the last row", {0, 0, w, h - 1}, true},
      {"the whole", {0, 0, w, h}, false},
  };
  constexpr uint32_t kFirst = 0xFF112233u, kSecond = 0xFF445566u;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice inner;
    LazyDevice lazy(&inner, true, true);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Clear(VCLEAR_TARGET, kFirst, 1, 0);
    lazy.Present();
    lazy.SetViewport(c.part[0], c.part[1], c.part[2], c.part[3], 0, 1);
    lazy.Clear(VCLEAR_TARGET, kSecond, 1, 0);
    lazy.SetViewport(0, 0, w, h, 0, 1);
    lazy.Present();
    inner.ClearCalls();
    lazy.Clear(VCLEAR_TARGET, kSecond, 1, 0);
    lazy.Present();
    EXPECT_EQ(inner.Count("Clear"), c.secondWhole ? 1 : 0);
    EXPECT_EQ(lazy.ClearsLeftOut(), c.secondWhole ? 0 : 1);
  }
}

}  // namespace

namespace {

// What a present showed was seen as it was: an opaque quad drawn over it in the next frame, with no
// clear between, hides nothing of the frame before, before a reset of the device as after one.
TEST(LazyDevice, APresentedDrawIsNotHiddenByTheNextFramesCover) {
  for (const bool reset : {false, true}) {
    SCOPED_TRACE(reset ? "after a reset" : "from the start");
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    if (reset) {
      VideoPresentParams params;
      lazy.Reset(params);
    }
    lazy.SetRenderState(VRS_ZENABLE, 0);
    lazy.SetRenderState(VRS_STENCILENABLE, 0);
    lazy.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    BindPixels(lazy, nullptr);
    int w = 0, h = 0;
    lazy.GetBackBufferSize(&w, &h);
    lazy.Clear(VCLEAR_TARGET, 0, 1, 0);
    lazy.Flush();
    const int before = inner.Count("DrawUser");
    DrawQuad(lazy, 4, 4, 12, 12, 0xFF204060u);
    lazy.Present();
    DrawQuad(lazy, 0, 0, float(w) / 2, float(h) / 2, 0xFF608020u);
    lazy.Present();
    lazy.Flush();
    EXPECT_EQ(inner.Count("DrawUser") - before, 2);
  }
}

}  // namespace

namespace {

// Fewer fates than held calls: those past the last fate given are entered as if they came then, as
// calls made straight to the device are; none is read from past the fates given.
TEST(LazyDevice, HeldCallsPastTheLastFateGivenAreEntered) {
  struct Row {
    const char* fates;
    std::vector<LazyDevice::HeldFate> given;
    std::vector<uint32_t> entered;  // the colours of the clears made straight to the other device
  };
  const Row rows[] = {{"none", {}, {0xFF0000FFu, 0xFF00FF00u}},
                      {"the first left out", {LazyDevice::HeldFate{.enter = false}}, {0xFF00FF00u}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.fates);
    Fixture held, made;
    for (const uint32_t colour : {0xFF0000FFu, 0xFF00FF00u})
      held.lazy.KeepHeld(StoredCall{.kind = CallKind::kClear, .flags = VCLEAR_TARGET, .colour = colour, .z = 1});
    ASSERT_EQ(held.lazy.Held(), 2u);
    // Exactly as many as given, so a read past them leaves what was lent.
    std::vector<LazyDevice::HeldFate> fates(row.given.begin(), row.given.end());
    fates.shrink_to_fit();
    held.lazy.EnterHeld(fates);
    for (const uint32_t colour : row.entered) made.lazy.Clear(VCLEAR_TARGET, colour, 1, 0);
    EXPECT_EQ(held.lazy.Held(), 0u);
    // Half the back buffer drawn over, so what the clears left shows beside it.
    for (Fixture* f : {&held, &made}) {
      const float corners[3][2] = {{0, 0}, {float(kSize), 0}, {0, float(kSize)}};
      const uint32_t white = 0xFFFFFFFFu;
      for (int v = 0; v < 3; ++v) {
        f->vertices[v * 4] = corners[v][0], f->vertices[v * 4 + 1] = corners[v][1];
        std::memcpy(&f->vertices[v * 4 + 3], &white, sizeof white);
      }
      f->Draw();
      f->lazy.Flush();
    }
    ASSERT_EQ(held.inner.calls.size(), made.inner.calls.size());
    for (size_t i = 0; i < held.inner.calls.size(); ++i) {
      EXPECT_EQ(held.inner.calls[i].op, made.inner.calls[i].op) << "call " << i;
      EXPECT_EQ(held.inner.calls[i].args, made.inner.calls[i].args) << "call " << i;
    }
    EXPECT_EQ(held.inner.Find("Clear").size(), 1u);
  }
}

}  // namespace

namespace {

// An upload into a page while a draw kept to be weighed later (a host handing frames on a frame
// late) still holds the page's texels as they were: that draw is weighed by those, and a draw made
// after the upload by the texels the upload put there, part of the page or whole.
TEST(LazyDevice, ADrawAfterAnUploadIsWeighedByItsTexelsWhileADrawKeptFromBeforeHoldsTheOldOnes) {
  using V = CellFixture::Vertex;
  const auto quad = [](uint32_t colour) {
    return std::array<V, 6>{V{0, 0, 0, colour, 0, 0},     V{256, 0, 0, colour, 1, 0}, V{256, 192, 0, colour, 1, 1},
                            V{0, 0, 0, colour, 0, 0},     V{256, 192, 0, colour, 1, 1}, V{0, 192, 0, colour, 0, 1}};
  };
  const std::array<V, 6> before = quad(0xFFFFFFFFu), after = quad(0xFFE0E0E0u);
  // A block of the 32 x 24 page uploaded in texels of one alpha.
  struct Block {
    int x, y, w, h;
    uint32_t texel;
  };
  struct Drawn {
    const std::array<V, 6>* quad;
    Rects rects;  // empty: handed on whole
  };
  const struct {
    const char* what;
    Block first, second;
    std::vector<Drawn> drawn;
  } rows[] = {
      // The draw before sees clear texels only; the one after, opaque ones over the whole page.
      {"clear, then made opaque", {0, 0, 32, 24, 0x00FFFFFFu}, {0, 0, 32, 24, 0xFF000000u}, {{&after, {}}}},
      // The draw after changes nothing, and hides nothing of the one before.
      {"opaque, then made clear", {0, 0, 32, 24, 0xFF000000u}, {0, 0, 32, 24, 0x00FFFFFFu}, {{&before, {}}}},
      // Clear but for one texel in the first piece; the upload makes one texel of the piece beside it
      // opaque too.
      {"one texel, then a second beside it", {2, 2, 1, 1, 0xFF000000u}, {9, 1, 1, 1, 0xFF000000u},
       {{&before, {{0, 0, 64, 64}}}, {&after, {{0, 0, 128, 64}}}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    CellFixture f(256, 192, 32, 24);
    f.Texels({});
    const auto upload = [&](const Block& b) {
      const std::vector<uint32_t> texels(static_cast<size_t>(b.w) * b.h, b.texel);
      ASSERT_TRUE(f.lazy.UpdateTexture(f.page, 0, b.x, b.y, b.w, b.h, texels.data(), b.w * 4));
    };
    upload(row.first);
    f.lazy.SetTexture(0, f.page);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, before.data(), f.layout);
    upload(row.second);
    f.lazy.DrawUser(VPT_TRIANGLELIST, 2, after.data(), f.layout);
    f.lazy.Flush();
    const auto draws = f.inner.Find("DrawUser");
    EXPECT_EQ(row.drawn.size(), draws.size());
    if (row.drawn.size() != draws.size()) continue;
    for (size_t i = 0; i < draws.size(); ++i) {
      ASSERT_EQ(sizeof before, draws[i]->data.size());
      EXPECT_EQ(0, std::memcmp(draws[i]->data.data(), row.drawn[i].quad->data(), sizeof before)) << "draw " << i;
      EXPECT_EQ(row.drawn[i].rects, draws[i]->rects) << "draw " << i;
    }
  }
}

}  // namespace

namespace {

// A draw held by a call made outside any draw arriving at the device (the reuse calls the holding
// from within a draw's entry, but the holding is the device's own and callable alone), entered
// later, is weighed by where its own vertices land: it hides what it covers as the same draw made
// in its place does, whether a draw passed through the reuse before it or not, and nothing of what
// an earlier draw worked out is taken for it.
TEST(LazyDevice, ADrawHeldOutsideAnyArrivingDrawIsWeighedByItsOwnVertices) {
  using V = RoomVertex;
  const V small[3] = {{-0.5f, -0.5f, 0.5f, 0xFFFFFFFFu, 0, 0}, {0, -0.5f, 0.5f, 0xFFFFFFFFu, 0, 0},
                      {-0.5f, 0, 0.5f, 0xFFFFFFFFu, 0, 0}};
  // An opaque quad past the back buffer all round.
  const float e = 1.1f;
  const V cover[6] = {{-e, -e, 0.5f, 0xFFFFFFFFu, 0, 0}, {e, -e, 0.5f, 0xFFFFFFFFu, 0, 0}, {e, e, 0.5f, 0xFFFFFFFFu, 0, 0},
                      {-e, -e, 0.5f, 0xFFFFFFFFu, 0, 0}, {e, e, 0.5f, 0xFFFFFFFFu, 0, 0}, {-e, e, 0.5f, 0xFFFFFFFFu, 0, 0}};
  const VideoVertexLayout layout = RoomVertexLayout();
  for (const LazyDevice::Still still : {LazyDevice::Still::kDrawn, LazyDevice::Still::kReused}) {
    SCOPED_TRACE(still == LazyDevice::Still::kReused ? "through the reuse" : "without the reuse");
    struct Stack {
      RecordingDevice inner;
      LazyDevice lazy;
      explicit Stack(LazyDevice::Still s) : lazy(&inner, false, false, LazyDevice::Quads::kWhole, s) {
        SetIdentityTransforms(lazy);
        SetRoomStates(lazy);
        BindWhole(lazy, nullptr);
      }
    } held(still), made(still);
    ASSERT_EQ(held.lazy.Reuses(), still == LazyDevice::Still::kReused);
    for (Stack* s : {&held, &made}) s->lazy.DrawUser(VPT_TRIANGLELIST, 1, small, layout);
    const StoredDraw shape{.primitiveType = VPT_TRIANGLELIST, .primitiveCount = 2, .layout = layout};
    held.lazy.KeepHeldDraw(shape, cover, sizeof cover, nullptr);
    ASSERT_EQ(held.lazy.Held(), 1u);
    held.lazy.EnterHeld({});
    EXPECT_EQ(held.lazy.Held(), 0u);
    made.lazy.DrawUser(VPT_TRIANGLELIST, 2, cover, layout);
    for (Stack* s : {&held, &made}) s->lazy.Flush();
    // The cover hides the triangle under it: only the cover is handed on.
    EXPECT_EQ(made.lazy.Covers(), 1);
    EXPECT_EQ(held.lazy.Covers(), made.lazy.Covers());
    const auto draws = held.inner.Find("DrawUser");
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_EQ(draws[0]->data.size(), sizeof cover);
    EXPECT_EQ(0, std::memcmp(draws[0]->data.data(), cover, sizeof cover));
    ASSERT_EQ(held.inner.calls.size(), made.inner.calls.size());
    for (size_t i = 0; i < held.inner.calls.size(); ++i) {
      EXPECT_EQ(held.inner.calls[i].op, made.inner.calls[i].op) << "call " << i;
      EXPECT_EQ(held.inner.calls[i].args, made.inner.calls[i].args) << "call " << i;
    }
  }
}

}  // namespace
