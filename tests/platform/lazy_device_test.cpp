// The device that leaves out draws nothing looks at, in front of a recording device: which calls
// reach the inner device, and in what order.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/recording/recording_device.h"

namespace {

constexpr int kSize = 64;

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
  // Binds a target with a viewport over all of it.
  void Target(VideoTexture* t) {
    lazy.SetRenderTarget(0, t);
    int w = kSize, h = kSize;
    if (!t) lazy.GetBackBufferSize(&w, &h);
    lazy.SetViewport(0, 0, w, h, 0, 1);
  }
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
  auto frame = [&](VideoDevice& d, VideoTexture* target) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    d.DrawUser(VPT_TRIANGLELIST, 1, f.vertices, f.layout);
    d.SetRenderTarget(0, nullptr);
    d.Present();
  };
  f.lazy.Flush();
  f.inner.ClearCalls();
  for (int i = 0; i < 2; ++i) frame(f.lazy, world);
  uint32_t px[4];
  f.lazy.ReadPixels(world, 0, 0, 2, 2, px, 8);
  VideoTexture* eagerWorld = eager.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  for (int i = 0; i < 2; ++i) frame(eager, eagerWorld);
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

}  // namespace
