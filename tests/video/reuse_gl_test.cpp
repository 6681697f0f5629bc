// The device that draws a still picture once, in front of the real OpenGL device: every frame of a
// sequence of still and changing frames is, to the bit, what the same frame drawn directly is.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/lazy/lazy_device.h"

namespace reuse_gl_test {

constexpr int kSize = 64;

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

struct Look {
  float panX = 0;
  uint32_t fade = 0xFF;
  uint32_t galaxy = 0xC000FF00u;
};

struct Scene {
  VideoTexture *map = nullptr, *galaxy = nullptr, *pages = nullptr;
  VideoVertexLayout layout;

  // The layout of Vertex: position, colour, texture coordinate.
  Scene() {
    layout.Add(VVU_POSITION, VVT_FLOAT3, 0);
    layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
    layout.Add(VVU_TEXCOORD, VVT_FLOAT2, 0);
  }

  void Quad(VideoDevice* d, float x0, float y0, float x1, float y1, uint32_t colour) {
    const Vertex q[6] = {{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x0, y1, 0, colour, 0, 1},
                         {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}};
    d->DrawUser(VPT_TRIANGLELIST, 2, q, layout);
  }
  void Pages(VideoDevice* d, uint32_t seed) {
    std::vector<uint32_t> px(64);
    for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x030507u + seed);
    d->UpdateTexture(pages, 0, 0, 0, 8, 8, px.data(), 32);
  }
  void States(VideoDevice* d) {
    d->SetRenderState(VRS_ZENABLE, 0);
    d->SetRenderState(VRS_STENCILENABLE, 0);
    d->SetRenderState(VRS_CULLMODE, VCULL_NONE);
    d->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
    d->SetRenderState(VRS_ALPHATESTENABLE, 0);
    d->SetRenderState(VRS_LIGHTING, 0);
    d->SetRenderState(VRS_COLORWRITEENABLE, 15);
    d->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    d->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    d->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    d->SetStageModulate(true);
    d->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    d->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  }
  // The map's frame, every state it needs set in it, read back from the back buffer.
  // The map's surface reaches the back buffer drawn as a quad, or copied whole as a room's frame is.
  std::vector<uint32_t> Frame(VideoDevice* d, const Look& look, int frame, bool copied) {
    States(d);
    d->SetTexture(0, nullptr);
    d->SetRenderTarget(0, galaxy);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0, 1, 0);
    Quad(d, 8, 8, 40, 40, look.galaxy);
    d->SetRenderTarget(0, map);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -look.panX, 0, 0, 1};
    d->SetTransform(VTS_VIEW, view);
    Quad(d, 0, 0, kSize, kSize, look.fade << 24 | 0x402010);
    d->SetTexture(0, pages);
    Quad(d, 4, 4, kSize - 4, kSize - 4, 0xC0FFFFFFu);
    d->SetTexture(0, galaxy);
    Quad(d, 0, 0, kSize, kSize, 0xFFFFFFFFu);
    d->SetTexture(0, nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    Quad(d, float(frame % 40), 20, float(frame % 40) + 6, 26, 0xFFFF0000u);
    d->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    if (copied) {
      const int rect[4] = {0, 0, kSize, kSize};
      d->StretchRect(map, rect, nullptr, rect, false);
    } else {
      d->SetTexture(0, map);
      Quad(d, 0, 0, kSize, kSize, 0xFFFFFFFFu);
      d->SetTexture(0, nullptr);
    }
    return GLTest_Read(d, nullptr, 0, 0, kSize, kSize);
  }
  // A room under a still menu: the map's surface drawn from a whole clear, then the back buffer
  // cleared, the surface copied whole onto it, dimmed all over and a panel drawn; the back buffer
  // read at the end, and between the dimming and the panel when asked.
  std::vector<uint32_t> Menu(VideoDevice* d, uint32_t world, uint32_t panel, bool readBetween) {
    States(d);
    d->SetTexture(0, nullptr);
    d->SetRenderTarget(0, map);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    Quad(d, 0, 0, kSize, kSize, world);
    d->SetTexture(0, pages);
    Quad(d, 4, 4, kSize - 4, kSize - 4, 0xC0FFFFFFu);
    d->SetTexture(0, nullptr);
    d->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(d, kSize, kSize);
    d->Clear(VCLEAR_TARGET, 0xFFFFFFFFu, 1, 0);
    const int rect[4] = {0, 0, kSize, kSize};
    d->StretchRect(map, rect, nullptr, rect, false);
    Quad(d, 0, 0, kSize, kSize, 0x90000000u);
    std::vector<uint32_t> seen;
    if (readBetween) seen = GLTest_Read(d, nullptr, 0, 0, kSize, kSize);
    Quad(d, 10, 12, 50, 40, panel);
    const std::vector<uint32_t> last = GLTest_Read(d, nullptr, 0, 0, kSize, kSize);
    seen.insert(seen.end(), last.begin(), last.end());
    return seen;
  }
};

TEST(ReusePass, OnOpenGLEveryFrameIsTheSameToTheBitWithAndWithoutTheCache) {
  GLTEST_REQUIRE_DEVICE(dev);
  LazyDevice reuse(dev, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  Scene scene;
  scene.map = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  scene.galaxy = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  scene.pages = reuse.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(scene.map && scene.galaxy && scene.pages);
  scene.Pages(&reuse, 1);
  struct Step {
    const char* what;
    Look look;
    int frames;
    uint32_t pages = 0;  // new page contents before the frames
  };
  const Step steps[] = {
      {"still", {}, 4},
      {"panned", {.panX = 5}, 3},
      {"still", {}, 3},
      {"faded", {.fade = 0x60}, 3},
      {"galaxy surface changed", {.galaxy = 0x8000FFFFu}, 3},
      {"new pages", {}, 4, 7},
  };
  int frame = 0;
  for (bool copied : {false, true}) {
    const int64_t reusedBefore = reuse.Reused();
    for (const Step& step : steps) {
      if (step.pages) scene.Pages(&reuse, step.pages);
      for (int i = 0; i < step.frames; ++i, ++frame) {
        SCOPED_TRACE(std::string(step.what) + " frame " + std::to_string(i) + (copied ? ", copied" : ", drawn"));
        const std::vector<uint32_t> reused = scene.Frame(&reuse, step.look, frame, copied);
        const std::vector<uint32_t> direct = scene.Frame(dev, step.look, frame, copied);
        EXPECT_EQ(reused, direct);
      }
    }
    // The still frames were drawn from the cache.
    EXPECT_GE(reuse.Reused() - reusedBefore, 6);
  }
  reuse.DestroyTexture(scene.pages);
  reuse.DestroyTexture(scene.galaxy);
  reuse.DestroyTexture(scene.map);
  EXPECT_EQ(reuse.CacheBytes(), 0u);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

TEST(ReusePass, OnOpenGLABackBufferDrawnFromItsCacheIsTheSameToTheBit) {
  GLTEST_REQUIRE_DEVICE(dev);
  LazyDevice reuse(dev, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  Scene scene;
  scene.map = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  scene.pages = reuse.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  ASSERT_TRUE(scene.map && scene.pages);
  scene.Pages(&reuse, 3);
  struct Step {
    const char* what;
    uint32_t world = 0xFF204060u, panel = 0xE0C08040u;
    bool readBetween = false;
    int frames = 3;
  };
  const Step steps[] = {
      {.what = "still", .frames = 5},
      {.what = "the world changed", .world = 0xFF604020u},
      {.what = "still"},
      {.what = "the panel changed", .panel = 0xF040A0C0u},
      {.what = "read between the dimming and the panel", .readBetween = true},
      {.what = "still"},
  };
  for (const Step& step : steps) {
    for (int i = 0; i < step.frames; ++i) {
      SCOPED_TRACE(std::string(step.what) + " frame " + std::to_string(i));
      const std::vector<uint32_t> reused = scene.Menu(&reuse, step.world, step.panel, step.readBetween);
      const std::vector<uint32_t> direct = scene.Menu(dev, step.world, step.panel, step.readBetween);
      EXPECT_EQ(reused, direct);
    }
  }
  // The surface reaches its cache in 14 of the frames; the back buffer, from the third frame that
  // draws it the same way (the one before fills it), in 13 more.
  EXPECT_EQ(reuse.Reused(), 14 + 13);
  reuse.DestroyTexture(scene.pages);
  reuse.DestroyTexture(scene.map);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A course goes from a whole clear: neither a draw from a vertex buffer nor a clear of part of the
// target is one, however much of the target what follows covers. A world drawn differently every
// frame lies under each (under translucent layers drawn again and again, and a marker that moves),
// and is drawn every frame, never taken from a cache made a frame before.
TEST(ReusePass, OnOpenGLWhatLiesUnderACallThatIsNoWholeClearIsDrawnEachFrame) {
  GLTEST_REQUIRE_DEVICE(dev);
  Scene scene;
  // Two layers, each over the whole target.
  std::vector<Vertex> layers;
  for (uint32_t colour : {0x30204080u, 0x30806020u}) {
    const float w = kSize;
    const Vertex q[6] = {{0, 0, 0, colour, 0, 0}, {w, 0, 0, colour, 1, 0}, {0, w, 0, colour, 0, 1},
                         {w, 0, 0, colour, 1, 0}, {w, w, 0, colour, 1, 1}, {0, w, 0, colour, 0, 1}};
    layers.insert(layers.end(), q, q + 6);
  }
  const int bytes = static_cast<int>(layers.size() * sizeof(Vertex));
  struct Side {
    VideoDevice* device;
    VideoTexture* target;
    VideoVertexBuffer* buffer;
  };
  struct Case {
    const char* what;
    // What the frame draws over the world, on the device, target and buffer of one side.
    std::function<void(const Side&)> over;
  };
  const Case cases[] = {
      {"drawn three times from a vertex buffer, two screens a draw",
       [&](const Side& s) {
         for (int pass = 0; pass < 3; ++pass)
           s.device->DrawVertexBuffer(VPT_TRIANGLELIST, 4, s.buffer, 0, scene.layout);
       }},
      {"a clear of the right half, then drawn over it six times, a screen a draw",
       [&](const Side& s) {
         s.device->SetViewport(kSize / 2, 0, kSize / 2, kSize, 0, 1);
         s.device->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
         for (int pass = 0; pass < 6; ++pass) s.device->DrawUser(VPT_TRIANGLELIST, 4, layers.data(), scene.layout);
         s.device->SetViewport(0, 0, kSize, kSize, 0, 1);
       }},
  };
  for (const Case& c : cases) {
    LazyDevice reuse(dev, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
    Side sides[2] = {{&reuse, nullptr, nullptr}, {dev, nullptr, nullptr}};
    for (Side& s : sides) {
      s.target = s.device->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
      s.buffer = s.device->CreateVertexBuffer(bytes, false);
    }
    for (const Side& s : sides) {
      ASSERT_TRUE(s.target && s.buffer) << c.what;
      ASSERT_TRUE(s.device->UploadVertexBuffer(s.buffer, 0, layers.data(), bytes)) << c.what;
    }
    const auto frame = [&](const Side& s, int n) {
      scene.States(s.device);
      s.device->SetTexture(0, nullptr);
      s.device->SetRenderTarget(0, s.target);
      GLTest_SetPixelProjection(s.device, kSize, kSize);
      // The world: no whole clear, so that the course to come is the only one the target has.
      scene.Quad(s.device, 0, 0, kSize, kSize, 0xFF000000u | uint32_t(n * 0x1F3D5B));
      c.over(s);
      scene.Quad(s.device, float(n % 40), 20, float(n % 40) + 6, 26, 0xFFFF0000u);
      return GLTest_Read(s.device, s.target, 0, 0, kSize, kSize);
    };
    for (int n = 0; n < 6; ++n) {
      SCOPED_TRACE(std::string(c.what) + ", frame " + std::to_string(n));
      EXPECT_EQ(frame(sides[0], n), frame(sides[1], n));
    }
    EXPECT_EQ(reuse.Reused(), 0) << c.what;
    for (const Side& s : sides) {
      s.device->DestroyVertexBuffer(s.buffer);
      s.device->DestroyTexture(s.target);
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace reuse_gl_test
