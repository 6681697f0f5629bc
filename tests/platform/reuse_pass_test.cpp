// The lazy device's reuse of a still picture, drawn once, on a recording device: which calls reach
// the device behind while a map stays still, and when it changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/pass_through_device.h"
#include "platform/video/quad_facts.h"
#include "platform/video/recording/recording_device.h"
#include "room_drawing.h"

namespace reuse_test {

constexpr int kSize = 64;

// The vertex bytes of every draw a recording device was given, in order.
std::vector<std::vector<uint8_t>> DrawnBytes(const RecordingDevice& d) {
  std::vector<std::vector<uint8_t>> out;
  for (const RecordedCall* c : d.Find("DrawUser")) out.push_back(c->data);
  return out;
}

using Vertex = RoomVertex;

// A quad in pixels, of one colour, as a strip of two pre-transformed triangles.
void DrawScreenQuad(VideoDevice& device, float x0, float y0, float x1, float y1, uint32_t colour) {
  static const VideoVertexLayout layout = [] {
    VideoVertexLayout l;
    l.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
    l.Add(VVU_COLOUR, VVT_COLOUR, 0);
    return l;
  }();
  struct V {
    float x, y, z, w;
    uint32_t c;
  };
  const V q[4] = {{x0, y0, 0, 1, colour}, {x1, y0, 0, 1, colour}, {x0, y1, 0, 1, colour}, {x1, y1, 0, 1, colour}};
  device.DrawUser(VPT_TRIANGLESTRIP, 2, q, layout);
}

// `target` drawn over the whole back buffer, and the frame shown.
void ShowOnTheBackBuffer(VideoDevice& d, VideoTexture* target) {
  d.SetRenderTarget(0, nullptr);
  d.SetTexture(0, target);
  DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFFFFFFFFu);
  d.SetTexture(0, nullptr);
  d.Present();
}

// A lazy device reusing still pictures and one drawing each frame whole, each over a recording
// device, each with a target the size of the frames.
struct ReusedAndDrawn {
  RecordingDevice inner, plain;
  LazyDevice reuse{&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused};
  LazyDevice drawn{&plain, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kDrawn};
  VideoTexture* surface = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoTexture* plainSurface = drawn.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
};

// What a frame of the map depends on; each case changes one of them.
struct Look {
  float panX = 0;        // the view
  float zoom = 1;        // the projection
  uint32_t fade = 0xFF;  // the backdrop's alpha
  uint32_t galaxy = 0xFF00FF00u;  // what the galaxy surface is drawn with
  bool galaxyOverdrawn = false;   // drawn over what it held, without a clear
  bool depthTested = false;       // the backdrop tests depth
  bool backdropFromBuffer = false;  // the backdrop drawn from a vertex buffer holding its vertices
};

struct Fixture {
  RecordingDevice inner;
  std::unique_ptr<LazyDevice> reuse;
  VideoVertexLayout layout = RoomVertexLayout();
  VideoTexture *map = nullptr, *galaxy = nullptr, *pages = nullptr;
  VideoVertexBuffer* buffer = nullptr;
  int frame = 0;

  // window: the lazy device hands each frame on at its present, which shows it, as the window's
  // does (else a frame late, as the test host's). still: whether it reuses still pictures.
  explicit Fixture(bool window = true, LazyDevice::Still still = LazyDevice::Still::kReused) {
    reuse = std::make_unique<LazyDevice>(&inner, window, window, LazyDevice::Quads::kWithin, still);
    map = reuse->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    galaxy = reuse->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    pages = reuse->CreateTexture(8, 8, VFMT_A8R8G8B8, false);
    Upload(0xFF808080u);
  }
  ~Fixture() {
    if (buffer && reuse) reuse->DestroyVertexBuffer(buffer);
    reuse.reset();
  }
  void Upload(uint32_t texel) {
    std::vector<uint32_t> px(64, texel);
    reuse->UpdateTexture(pages, 0, 0, 0, 8, 8, px.data(), 32);
  }
  static std::array<Vertex, 6> QuadVertices(float x0, float y0, float x1, float y1, uint32_t colour) {
    return {{{x0, y0, 0, colour, 0, 0}, {x1, y0, 0, colour, 1, 0}, {x0, y1, 0, colour, 0, 1},
             {x1, y0, 0, colour, 1, 0}, {x1, y1, 0, colour, 1, 1}, {x0, y1, 0, colour, 0, 1}}};
  }
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour) {
    reuse->DrawUser(VPT_TRIANGLELIST, 2, QuadVertices(x0, y0, x1, y1, colour).data(), layout);
  }
  // The same quad drawn from a vertex buffer that holds its vertices.
  void BufferQuad(float x0, float y0, float x1, float y1, uint32_t colour) {
    const std::array<Vertex, 6> q = QuadVertices(x0, y0, x1, y1, colour);
    const int bytes = static_cast<int>(sizeof(Vertex) * q.size());
    if (!buffer) buffer = reuse->CreateVertexBuffer(bytes, false);
    reuse->UploadVertexBuffer(buffer, 0, q.data(), bytes);
    reuse->DrawVertexBuffer(VPT_TRIANGLELIST, 2, buffer, 0, layout);
  }
  void Target(VideoTexture* t) {
    reuse->SetRenderTarget(0, t);
    reuse->SetViewport(0, 0, kSize, kSize, 0, 1);
  }
  void Transforms(float panX, float zoom) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -panX, 0, 0, 1};
    const float proj[16] = {2.0f * zoom / kSize, 0, 0, 0, 0, -2.0f * zoom / kSize, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    reuse->SetTransform(VTS_WORLD, identity);
    reuse->SetTransform(VTS_VIEW, view);
    reuse->SetTransform(VTS_PROJECTION, proj);
  }
  // The map's course from its clear to its backdrop (from the vertex buffer, or drawn from memory),
  // as a frame with nothing changed draws it.
  void MapBackdrop(bool fromBuffer = false) {
    Target(map);
    reuse->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1, 0);
    Transforms(0, 1);
    reuse->SetRenderState(VRS_ZENABLE, 0);
    if (fromBuffer) BufferQuad(0, 0, kSize, kSize, 0xFF202020u);
    else Quad(0, 0, kSize, kSize, 0xFF202020u);
  }
  // A frame as the map draws it: the galaxy surface, then the application surface from a whole clear
  // (backdrop, map pages, the galaxy surface, then a ship that moves every frame), then the
  // application surface onto the back buffer and a present.
  void Frame(const Look& look = {}) {
    ++frame;
    reuse->SetRenderState(VRS_ZENABLE, 0);
    reuse->SetRenderState(VRS_STENCILENABLE, 0);
    Target(galaxy);
    Transforms(0, 1);
    if (!look.galaxyOverdrawn) reuse->Clear(VCLEAR_TARGET, 0, 1, 0);
    Quad(8, 8, 40, 40, look.galaxy);
    Target(map);
    reuse->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1, 0);
    Transforms(look.panX, look.zoom);
    reuse->SetRenderState(VRS_ZENABLE, look.depthTested ? 1 : 0);
    if (look.backdropFromBuffer) BufferQuad(0, 0, kSize, kSize, look.fade << 24 | 0x202020);
    else Quad(0, 0, kSize, kSize, look.fade << 24 | 0x202020);
    reuse->SetRenderState(VRS_ZENABLE, 0);
    reuse->SetTexture(0, pages);
    Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    reuse->SetTexture(0, galaxy);
    Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    reuse->SetTexture(0, nullptr);
    Transforms(0, 1);
    Quad(float(frame % 50), 4, float(frame % 50) + 4, 8, 0xFFFF0000u);
    Target(nullptr);
    reuse->SetTexture(0, map);
    Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    reuse->SetTexture(0, nullptr);
    reuse->Present();
  }
  // The inner device's draws and copies in the frame it is given.
  struct Counts {
    int draws, copies, transforms;
  };
  Counts Drawn(const std::function<void()>& frames) {
    inner.ClearCalls();
    frames();
    return {inner.Count("DrawUser"), inner.Count("StretchRect"), inner.Count("SetTransform")};
  }
};

// A frame drawn whole: the galaxy surface's quad, the map's four, the back buffer's one.
constexpr int kWhole = 6;
// Reused: the galaxy surface's quad, the ship and the back buffer's one, and the copy from the cache.
constexpr int kReused = 3;

struct Case {
  const char* change;
  Look look;
  // Draws reaching the inner device in the three frames of the change and the still frame after it.
  // A change at the backdrop leaves too little in front of it to cache; a change further along
  // keeps the cache up to the change and, once the change holds still, takes the cache past it.
  int changed[3], back;
};

TEST(ReusePass, AStillMapIsDrawnOnceAndAgainOnEachChange) {
  const Case cases[] = {
      {"a pan", {.panX = 3}, {kWhole, kWhole, kReused}, kWhole},
      {"a zoom", {.zoom = 1.25f}, {kWhole, kWhole, kReused}, kWhole},
      {"a fade", {.fade = 0x80}, {kWhole, kWhole, kReused}, kWhole},
      {"the galaxy surface redrawn after a clear, differently", {.galaxy = 0xFF0000FFu}, {kWhole, 4, kReused}, kWhole},
      // Its contents are new every frame: what samples it is drawn every frame.
      {"the galaxy surface drawn over without a clear", {.galaxyOverdrawn = true}, {kWhole, 4, 4}, 4},
      // The same vertices drawn from a buffer are another call: the backdrop changed (a draw fewer
      // of vertices lent with the call in those frames).
      {"the backdrop drawn from a vertex buffer of the same vertices", {.backdropFromBuffer = true},
       {kWhole - 1, kWhole - 1, kReused}, kWhole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.change);
    Fixture f;
    EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kWhole);
    // Seen the same twice, the still part is copied into the cache once.
    auto second = f.Drawn([&] { f.Frame(); });
    EXPECT_EQ(second.draws, kWhole);
    EXPECT_EQ(second.copies, 1);
    for (int still = 0; still < 3; ++still) {
      auto reused = f.Drawn([&] { f.Frame(); });
      EXPECT_EQ(reused.draws, kReused);
      EXPECT_EQ(reused.copies, 1);
    }
    for (int draws : c.changed) EXPECT_EQ(f.Drawn([&] { f.Frame(c.look); }).draws, draws);
    EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, c.back);
  }
}

TEST(ReusePass, NewContentsOfASampledTextureRedraw) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.Frame();
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kReused);
  f.Upload(0xFF404040u);
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kWhole);
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kWhole);
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kReused);
}

TEST(ReusePass, ADepthTestedLayerIsNeverCached) {
  Fixture f;
  Look tested;
  tested.depthTested = true;
  for (int i = 0; i < 6; ++i) {
    auto frame = f.Drawn([&] { f.Frame(tested); });
    EXPECT_EQ(frame.draws, kWhole);
    EXPECT_EQ(frame.copies, 0);
  }
}

TEST(ReusePass, AReusedFrameStillSendsItsStateChanges) {
  Fixture f;
  const auto first = f.Drawn([&] { f.Frame(); });
  f.Frame();
  const auto reused = f.Drawn([&] { f.Frame(); });
  ASSERT_EQ(reused.draws, kReused);
  EXPECT_EQ(reused.transforms, first.transforms);
  // Whatever the frame set last is what the inner device holds after it.
  EXPECT_EQ(f.inner.RenderState(VRS_ZENABLE), 0u);
}

// Calls held on the way to a cache and then sent on because the course changed reach the inner
// device as they were made: the same draws, in the same order, with the same vertices.
TEST(ReusePass, HeldCallsThatStopMatchingAreSentOnAsMade) {
  Fixture direct;
  RecordingDevice plain;
  // The frame the cached course changes in, drawn on a device with nothing in front.
  Look fade;
  fade.fade = 0x40;
  Fixture f;
  for (int i = 0; i < 3; ++i) f.Frame();
  f.inner.ClearCalls();
  f.Frame(fade);
  const auto got = DrawnBytes(f.inner);
  // The same frames drawn through a device that reuses nothing (each one changes), the last the
  // faded one.
  Fixture g;
  for (int i = 0; i < 3; ++i) g.Frame(Look{.panX = float(i + 1)});
  g.inner.ClearCalls();
  g.Frame(fade);
  EXPECT_EQ(got, DrawnBytes(g.inner));
  EXPECT_EQ(got.size(), size_t(kWhole));
}

// Every call that sets state or binds, made in the middle of a course on its way to its cache, is
// held with the course and reaches the inner device in the order it was made: whether the course
// reaches its cache (its draws then stand for by the copy) or stops short of it (everything held
// sent on as made). Rows: the frames after the course is cached, the same, then changed.
TEST(ReusePass, CallsMadeWhileACourseIsHeldReachTheInnerDeviceInTheOrderMade) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // A course of two screens' worth, the calls between its two draws, and a last draw that changes
  // from frame to frame where `last` says (so the first two are cached), then the back buffer.
  const auto frame = [&](VideoDevice& d, VideoTexture* target, uint32_t second, uint32_t last) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.SetRenderState(VRS_ZENABLE, 0);
    d.SetRenderState(VRS_STENCILENABLE, 0);
    d.Clear(VCLEAR_TARGET, 0, 1, 0);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000001u);
    d.BeginScene();
    d.SetLight(0, VideoLight{});
    d.EnableLight(0, true);
    d.SetMaterial(VideoMaterial{});
    d.SetStageModulate(false);
    d.SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
    d.SetTransform(VTS_WORLD, identity);
    d.SetTexture(1, nullptr);
    d.SetShader(nullptr);
    d.SetViewport(0, 0, kSize, kSize, 0.25f, 0.75f);
    d.SetRenderState(VRS_CULLMODE, VCULL_NONE);
    d.EndScene();
    DrawScreenQuad(d, 0, 0, kSize, kSize, second);
    DrawScreenQuad(d, 0, 0, kSize, kSize, last);
    ShowOnTheBackBuffer(d, target);
  };
  // The calls that reach a device but for the draws and copies, which the cache stands in for.
  const auto unlessDrawn = [](const RecordingDevice& d) {
    std::vector<std::string> out;
    for (const RecordedCall& c : d.calls)
      if (c.op != "DrawUser" && c.op != "StretchRect" && c.op != "CreateTexture") out.push_back(c.op);
    return out;
  };
  struct Row {
    const char* what;
    uint32_t second;  // the course's second draw in the frame looked at
    int copies;       // copies from the cache in it
  };
  const Row rows[] = {
      {"the course reaches its cache", 0xFF000002u, 1},
      {"the course stops short of its cache", 0xFF000009u, 0},
  };
  for (const Row& row : rows) {
    RecordingDevice inner, plain;
    LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
    VideoTexture* surface = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    VideoTexture* plainSurface = plain.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    for (int i = 0; i < 3; ++i) {
      frame(reuse, surface, 0xFF000002u, 0xFF000010u + i);
      frame(plain, plainSurface, 0xFF000002u, 0xFF000010u + i);
    }
    inner.ClearCalls(), plain.ClearCalls();
    frame(reuse, surface, row.second, 0xFF000020u);
    frame(plain, plainSurface, row.second, 0xFF000020u);
    EXPECT_EQ(inner.Count("StretchRect"), row.copies) << row.what;
    EXPECT_EQ(unlessDrawn(inner), unlessDrawn(plain)) << row.what;
    // A held viewport reaches the device with its depth range as made.
    const auto viewports = [](const RecordingDevice& d) {
      std::vector<std::pair<std::vector<int64_t>, std::vector<float>>> out;
      for (const RecordedCall* c : d.Find("SetViewport")) out.emplace_back(c->args, c->floats);
      return out;
    };
    EXPECT_EQ(viewports(inner), viewports(plain)) << row.what;
    EXPECT_EQ(viewports(inner).size(), 2u) << row.what;
  }
}

// What a caller binds while a course is held reads back as bound (the runner asks which targets and
// depth owner are bound, to put them back).
TEST(ReusePass, WhatIsBoundWhileACourseIsHeldReadsBackAsBound) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.Frame();
  f.reuse->SetRenderState(VRS_ZENABLE, 0);
  f.reuse->SetRenderState(VRS_STENCILENABLE, 0);
  f.Target(f.map);
  f.reuse->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1, 0);
  ASSERT_GT(f.reuse->Held(), 0u);
  EXPECT_TRUE(f.reuse->SetRenderTarget(0, f.galaxy));
  EXPECT_TRUE(f.reuse->SetDepthStencil(f.map));
  EXPECT_EQ(f.reuse->GetRenderTarget(0), f.galaxy);
  EXPECT_EQ(f.reuse->GetDepthStencil(), f.map);
  // A bind refused is not taken.
  EXPECT_FALSE(f.reuse->SetRenderTarget(0, f.pages));
  EXPECT_EQ(f.reuse->GetRenderTarget(0), f.galaxy);
  EXPECT_FALSE(f.reuse->SetDepthStencil(f.pages));
  EXPECT_EQ(f.reuse->GetDepthStencil(), f.map);
  EXPECT_TRUE(f.reuse->SetRenderTarget(0, nullptr));
  EXPECT_TRUE(f.reuse->SetDepthStencil(nullptr));
  EXPECT_EQ(f.reuse->GetRenderTarget(0), nullptr);
  EXPECT_EQ(f.reuse->GetDepthStencil(), nullptr);
  // A texture destroyed while held is no longer bound, though its destruction is held too.
  VideoTexture* scratch = f.reuse->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  EXPECT_TRUE(f.reuse->SetRenderTarget(0, scratch));
  EXPECT_TRUE(f.reuse->SetDepthStencil(scratch));
  const size_t held = f.reuse->Held();
  f.reuse->DestroyTexture(scratch);
  EXPECT_GT(f.reuse->Held(), held);
  EXPECT_EQ(f.reuse->GetRenderTarget(0), nullptr);
  EXPECT_EQ(f.reuse->GetDepthStencil(), nullptr);
  f.reuse->Present();
  EXPECT_EQ(f.reuse->Held(), 0u);
  // The course given up stopped short of its cache, which still stands for the next frame's.
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kReused);
}

// A held course given up is entered in the states its calls were made in, not in those set last:
// here a draw of a colour of no alpha, unblended, held before blending is turned on (drawn in the
// states set last, it would change nothing and be left out).
TEST(ReusePass, AGivenUpCourseIsEnteredInTheStatesItsCallsWereMadeIn) {
  const auto frame = [](VideoDevice& d, VideoTexture* target, uint32_t fourth, uint32_t last) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.SetRenderState(VRS_ZENABLE, 0);
    d.SetRenderState(VRS_STENCILENABLE, 0);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    d.Clear(VCLEAR_TARGET, 0, 1, 0);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000001u);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000002u);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0x00000003u);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    d.SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    DrawScreenQuad(d, 0, 0, kSize, kSize, fourth);
    DrawScreenQuad(d, 0, 0, 8, 8, last);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    ShowOnTheBackBuffer(d, target);
  };
  ReusedAndDrawn two;
  auto& [inner, plain, reuse, drawn, surface, plainSurface] = two;
  // (The first frame's course matches none: the blend factors are first known after it.)
  for (int i = 0; i < 4; ++i) {
    frame(reuse, surface, 0x80000004u, 0xFF000010u + i);
    frame(drawn, plainSurface, 0x80000004u, 0xFF000010u + i);
  }
  ASSERT_EQ(reuse.Reused(), 1);
  inner.ClearCalls(), plain.ClearCalls();
  // The fourth draw changes: the course, held from its clear, stops short of its cache.
  frame(reuse, surface, 0x80000005u, 0xFF000020u);
  frame(drawn, plainSurface, 0x80000005u, 0xFF000020u);
  EXPECT_EQ(reuse.Reused(), 1);
  EXPECT_EQ(DrawnBytes(inner), DrawnBytes(plain));
  // The draw of no alpha reaches the device (it replaces what was under it).
  EXPECT_EQ(std::count_if(inner.calls.begin(), inner.calls.end(),
                          [](const RecordedCall& c) {
                            return c.op == "DrawUser" && c.data.size() >= 20 &&
                                   std::memcmp(c.data.data() + 16, "\x03\0\0\0", 4) == 0;
                          }),
            1);
}

// Every state a draw is made in names it: a course that reaches its cache unchanged but for one
// state set between two of its draws stops short there, and its frame is drawn as made. And a
// call made while nothing is held goes on at once: none is held. Rows: each call that only sets
// state, set one way in the frames before and the other in the frame looked at.
TEST(ReusePass, EveryStateADrawIsMadeInNamesIt) {
  // Each device's two shaders, made on first asking.
  std::map<VideoDevice*, std::array<VideoShader*, 2>> shaders;
  const auto ShaderOf = [&](VideoDevice& d, int which, bool make) -> VideoShader* {
    VideoShader*& s = shaders[&d][which];
    if (!s && make) {
      std::string messages;
      int failed = 0;
      s = d.CreateShader("void main() {}", which ? "void main() { }" : "void main() {}", &messages, &failed);
      EXPECT_NE(s, nullptr) << messages;
    }
    return s;
  };
  struct Row {
    const char* what;
    std::function<void(VideoDevice&, bool)> set;
  };
  const auto matrix = [](bool other) {
    std::array<float, 16> m = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    m[12] = other ? 0.5f : 0;
    return m;
  };
  const Row rows[] = {
      {"a render state", [](VideoDevice& d, bool o) { d.SetRenderState(VRS_FOGENABLE, o); }},
      {"a sampler state of stage 0", [](VideoDevice& d, bool o) { d.SetSamplerState(0, VSS_MINFILTER, o ? VTEXF_LINEAR : VTEXF_POINT); }},
      {"a sampler state of stage 1", [](VideoDevice& d, bool o) { d.SetSamplerState(1, VSS_MINFILTER, o ? VTEXF_LINEAR : VTEXF_POINT); }},
      {"the stage's modulation", [](VideoDevice& d, bool o) { d.SetStageModulate(o); }},
      {"the world transform", [&](VideoDevice& d, bool o) { d.SetTransform(VTS_WORLD, matrix(o).data()); }},
      {"the view transform", [&](VideoDevice& d, bool o) { d.SetTransform(VTS_VIEW, matrix(o).data()); }},
      {"the projection", [&](VideoDevice& d, bool o) { d.SetTransform(VTS_PROJECTION, matrix(o).data()); }},
      {"a transform of another kind", [&](VideoDevice& d, bool o) { d.SetTransform(VTS_WORLD + 1, matrix(o).data()); }},
      {"a light", [](VideoDevice& d, bool o) {
         VideoLight light;
         light.diffuse[0] = o ? 1 : 0;
         d.SetLight(0, light);
       }},
      {"a light turned on", [](VideoDevice& d, bool o) { d.EnableLight(0, o); }},
      {"the material", [](VideoDevice& d, bool o) {
         VideoMaterial material;
         material.diffuse[1] = o ? 0.5f : 1;
         d.SetMaterial(material);
       }},
      {"the viewport's depth range", [](VideoDevice& d, bool o) { d.SetViewport(0, 0, kSize, kSize, 0, o ? 0.5f : 1); }},
      // Bound once before the first frame and left bound; the other frame binds another.
      {"the shader bound", [&](VideoDevice& d, bool o) { d.SetShader(ShaderOf(d, o ? 1 : 0, true)); }},
      // Bound once and left bound; the other frame destroys it while bound, after a draw was named
      // with it, so that only the destruction can tell the next draw it is made without it.
      {"the bound shader destroyed", [&](VideoDevice& d, bool o) {
         if (o) d.DestroyShader(ShaderOf(d, 0, false)), shaders[&d][0] = nullptr;
         else if (!ShaderOf(d, 0, false)) d.SetShader(ShaderOf(d, 0, true));
       }},
  };
  const auto frame = [](VideoDevice& d, VideoTexture* target, const Row& row, bool other, uint32_t last) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.SetRenderState(VRS_ZENABLE, 0);
    d.SetRenderState(VRS_STENCILENABLE, 0);
    d.Clear(VCLEAR_TARGET, 0, 1, 0);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000001u);
    row.set(d, other);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000002u);
    DrawScreenQuad(d, 0, 0, 8, 8, last);
    ShowOnTheBackBuffer(d, target);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    shaders.clear();
    ReusedAndDrawn two;
    auto& [inner, plain, reuse, drawn, surface, plainSurface] = two;
    // Nothing is cached yet: the state call is not held.
    row.set(reuse, false);
    EXPECT_EQ(reuse.Held(), 0u);
    for (int i = 0; i < 4; ++i) {
      frame(reuse, surface, row, false, 0xFF000010u + i);
      frame(drawn, plainSurface, row, false, 0xFF000010u + i);
    }
    const int64_t reused = reuse.Reused();
    ASSERT_GE(reused, 1);
    inner.ClearCalls(), plain.ClearCalls();
    frame(reuse, surface, row, true, 0xFF000020u);
    frame(drawn, plainSurface, row, true, 0xFF000020u);
    EXPECT_EQ(reuse.Reused(), reused);
    EXPECT_EQ(DrawnBytes(inner), DrawnBytes(plain));
    for (auto& [d, made] : shaders)
      for (VideoShader* s : made)
        if (s) d->SetShader(nullptr), d->DestroyShader(s);
  }
}

// Past a bound of bytes held everything held is sent on; what is uploaded while nothing is held goes
// on at once and counts toward no bound: a still frame after a frame's worth of uploads is reused.
TEST(ReusePass, WhatIsUploadedWhileNothingIsHeldCountsTowardNoBound) {
  Fixture f;
  for (int i = 0; i < 3; ++i) f.Frame();
  constexpr int kBytes = 1 << 20;
  std::vector<uint8_t> bytes(kBytes, 7);
  VideoVertexBuffer* buffer = f.reuse->CreateVertexBuffer(kBytes, true);
  ASSERT_NE(buffer, nullptr);
  // More than the 64 MB held at most, made before the frame's first course is held.
  for (int i = 0; i < 65; ++i) EXPECT_TRUE(f.reuse->UploadVertexBuffer(buffer, 0, bytes.data(), kBytes));
  EXPECT_EQ(f.reuse->Held(), 0u);
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kReused);
  f.reuse->DestroyVertexBuffer(buffer);
}

// An upload made while a course is held is held with it: a held draw that sampled the texture
// before the upload, sent on when the course stops short, still draws the texels it was made with.
// And texels uploaded while nothing is held count toward no bound of held bytes.
TEST(ReusePass, AnUploadWhileACourseIsHeldComesAfterTheDrawsMadeBeforeIt) {
  // The map's course held from its clear through its pages, the pages uploaded anew, then a draw
  // the cache does not hold.
  const auto frame = [](Fixture& f) {
    f.reuse->SetRenderState(VRS_ZENABLE, 0);
    f.reuse->SetRenderState(VRS_STENCILENABLE, 0);
    f.Target(f.galaxy);
    f.Transforms(0, 1);
    f.reuse->Clear(VCLEAR_TARGET, 0, 1, 0);
    f.Quad(8, 8, 40, 40, 0xFF00FF00u);
    f.Target(f.map);
    f.reuse->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1, 0);
    f.Transforms(0, 1);
    f.reuse->SetRenderState(VRS_ZENABLE, 0);
    f.Quad(0, 0, kSize, kSize, 0xFF202020u);
    f.reuse->SetTexture(0, f.pages);
    f.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    f.Upload(0xFF404040u);
    f.Quad(0, 0, kSize / 2, kSize, 0xFFFFFFFFu);
    f.reuse->SetTexture(0, nullptr);
    f.Target(nullptr);
    f.reuse->SetTexture(0, f.map);
    f.Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    f.reuse->SetTexture(0, nullptr);
    f.reuse->Present();
  };
  const auto drawn = [](const RecordingDevice& d) {
    std::vector<std::pair<std::string, std::vector<uint8_t>>> out;
    for (const RecordedCall& c : d.calls)
      if (c.op == "DrawUser" || c.op == "UpdateTexture") out.emplace_back(c.op, c.data);
    return out;
  };
  Fixture f, g(true, LazyDevice::Still::kDrawn);
  for (int i = 0; i < 3; ++i) f.Frame(), g.Frame();
  // A frame's worth of texels uploaded while nothing is held, into a texture no course samples.
  VideoTexture* big = f.reuse->CreateTexture(512, 512, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> texels(512 * 512, 0xFF102030u);
  for (int i = 0; i < 65; ++i) EXPECT_TRUE(f.reuse->UpdateTexture(big, 0, 0, 0, 512, 512, texels.data(), 512 * 4));
  EXPECT_EQ(f.reuse->Held(), 0u);
  EXPECT_EQ(f.Drawn([&] { f.Frame(); }).draws, kReused);
  f.reuse->DestroyTexture(big);
  g.Frame();
  f.inner.ClearCalls(), g.inner.ClearCalls();
  frame(f);
  frame(g);
  EXPECT_EQ(drawn(f.inner), drawn(g.inner));
  EXPECT_EQ(f.inner.Count("UpdateTexture"), 1);
}

// A draw held on the way to a cache and sent on because its course stopped short keeps the quads
// declared with it, as a draw sent on at once does.
TEST(ReusePass, AHeldDrawSentOnAsMadeKeepsItsDeclaredQuads) {
  RecordingDevice inner;
  LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  const VideoVertexLayout layout = RoomVertexLayout();
  VideoTexture* surface = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  // A quad over the whole surface in clip space, declared.
  QuadFacts q;
  q.corner = {{{-1, 1}, {1, 1}, {1, -1}, {-1, -1}}};
  q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
  q.colour = {0xFF102030u, 0xFF102030u, 0xFF102030u, 0xFF102030u};
  q.order = {0, 1, 2, 2, 3, 0};
  std::vector<Vertex> vertices;
  for (int k = 0; k < 6; ++k) {
    const auto p = q.Position(k);
    const auto t = q.Texcoord(k);
    vertices.push_back({p[0], p[1], p[2], q.colour[0], t[0], t[1]});
  }
  const DrawQuads declared{&q, 1};
  // The second quad as the frame looked at draws it: another colour, its own declaration.
  QuadFacts other = q;
  other.colour = {0xFF405060u, 0xFF405060u, 0xFF405060u, 0xFF405060u};
  std::vector<Vertex> otherVertices = vertices;
  for (Vertex& v : otherVertices) v.colour = other.colour[0];
  const DrawQuads otherDeclared{&other, 1};
  const auto frame = [&](bool changed, uint32_t last) {
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    SetIdentityTransforms(reuse);
    reuse.SetRenderTarget(0, surface);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    reuse.DrawUser(VPT_TRIANGLELIST, 2, vertices.data(), layout, &declared);
    if (changed) reuse.DrawUser(VPT_TRIANGLELIST, 2, otherVertices.data(), layout, &otherDeclared);
    else reuse.DrawUser(VPT_TRIANGLELIST, 2, vertices.data(), layout, &declared);
    DrawScreenQuad(reuse, 0, 0, kSize, kSize, last);
    reuse.SetRenderTarget(0, nullptr);
    reuse.SetTexture(0, surface);
    DrawScreenQuad(reuse, 0, 0, kSize, kSize, 0xFFFFFFFFu);
    reuse.SetTexture(0, nullptr);
    reuse.Present();
  };
  for (int i = 0; i < 3; ++i) frame(false, 0xFF000010u + i);
  ASSERT_GE(reuse.CachesFilled(), 1);
  inner.ClearCalls();
  // The course is held from its clear and through its first draw, then stops short of its cache at
  // its second: everything held goes on as made.
  frame(true, 0xFF000020u);
  EXPECT_EQ(inner.Count("StretchRect"), 0);
  const std::vector<const RecordedCall*> draws = inner.Find("DrawUser");
  ASSERT_GE(draws.size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const DrawQuads* handed = draws[size_t(i)]->quads.Declared();
    ASSERT_NE(handed, nullptr) << i;
    EXPECT_TRUE(QuadFacts_Agree(*handed, VPT_TRIANGLELIST, 6, draws[size_t(i)]->data.data(), layout)) << i;
    EXPECT_EQ(handed->quads[0].colour[0], i == 0 ? q.colour[0] : other.colour[0]) << i;
  }
}

// Two surfaces drawn in turns, each on its way to its own cache at once: both reach theirs, or, when
// one changes, everything held of both is sent on in the order it was made.
TEST(ReusePass, CoursesHeldAtOnceReachTheirCachesOrAreSentOnInOrder) {
  struct Turns {
    RecordingDevice inner;
    LazyDevice device{&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused};
    VideoDevice& reuse;  // the reusing device, or the recording one with nothing in front
    VideoTexture *a = nullptr, *b = nullptr;
    explicit Turns(bool direct = false) : reuse(direct ? static_cast<VideoDevice&>(inner) : device) {
      a = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
      b = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    }
    void Whole(uint32_t colour) { DrawScreenQuad(reuse, 0, 0, kSize, kSize, colour); }
    void Bind(VideoTexture* t) {
      reuse.SetRenderTarget(0, t);
      reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    }
    void Frame(uint32_t bColour) {
      reuse.SetRenderState(VRS_ZENABLE, 0);
      reuse.SetRenderState(VRS_STENCILENABLE, 0);
      Bind(a), reuse.Clear(VCLEAR_TARGET, 0, 1, 0), Whole(0xFF000001u);
      Bind(b), reuse.Clear(VCLEAR_TARGET, 0, 1, 0), Whole(0xFF000002u), Whole(bColour);
      Bind(a), Whole(0xFF000003u);
      Bind(nullptr);
      reuse.SetTexture(0, a), Whole(0xFFFFFFFFu);
      reuse.SetTexture(0, b), Whole(0xFFFFFFFFu);
      reuse.SetTexture(0, nullptr);
      reuse.Present();
    }
    std::vector<std::vector<uint8_t>> Draws() const { return DrawnBytes(inner); }
  };
  Turns t;
  for (int i = 0; i < 3; ++i) t.Frame(0xFF000004u);
  t.inner.ClearCalls();
  t.Frame(0xFF000004u);
  // Only the back buffer's two draws, and a copy from each cache.
  EXPECT_EQ(t.inner.Count("DrawUser"), 2);
  EXPECT_EQ(t.inner.Count("StretchRect"), 2);
  t.inner.ClearCalls();
  t.Frame(0xFF000005u);
  Turns plain(true);
  for (int i = 0; i < 3; ++i) plain.Frame(0xFF000004u);
  plain.inner.ClearCalls();
  plain.Frame(0xFF000005u);
  EXPECT_EQ(t.Draws(), plain.Draws());
  EXPECT_EQ(t.Draws().size(), size_t(6));
}

TEST(ReusePass, TheCacheGoesWithItsSurfaceAndWithTheDevice) {
  {
    Fixture f;
    const int before = f.inner.LiveTextures();
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_EQ(f.inner.LiveTextures(), before + 1);
    EXPECT_GT(f.reuse->CacheBytes(), 0u);
    f.reuse->DestroyTexture(f.map);
    f.reuse->Flush();
    EXPECT_EQ(f.inner.LiveTextures(), before - 1);
    EXPECT_EQ(f.reuse->CacheBytes(), 0u);
  }
  {
    Fixture f;
    const int before = f.inner.LiveTextures();
    for (int i = 0; i < 3; ++i) f.Frame();
    EXPECT_EQ(f.inner.LiveTextures(), before + 1);
    f.reuse.reset();
    EXPECT_EQ(f.inner.LiveTextures(), before);
  }
}

// Five frames of a target cleared whole, drawn twice with one pre-transformed triangle and read
// back: the draws and copies that reach the inner device, and the caches the device filled.
struct TwiceDrawn {
  int draws, copies;
  int64_t filled;
};
TwiceDrawn DrawTwiceEachFrame(const float (&tri)[3][4]) {
  RecordingDevice inner;
  LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  VideoVertexLayout layout;
  layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
  VideoTexture* t = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  reuse.SetRenderState(VRS_ZENABLE, 0);
  reuse.SetRenderState(VRS_STENCILENABLE, 0);
  for (int frame = 0; frame < 5; ++frame) {
    reuse.SetRenderTarget(0, t);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    reuse.DrawUser(VPT_TRIANGLELIST, 1, tri, layout);
    reuse.DrawUser(VPT_TRIANGLELIST, 1, tri, layout);
    uint32_t px = 0;
    reuse.ReadPixels(t, 0, 0, 1, 1, &px, 4);
  }
  return {inner.Count("DrawUser"), inner.Count("StretchRect"), reuse.CachesFilled()};
}

// A surface that covers too little to be worth a copy draws every frame.
TEST(ReusePass, ACourseCoveringLittleIsNotCached) {
  const float tri[3][4] = {{0, 0, 0, 1}, {kSize, 0, 0, 1}, {0, kSize, 0, 1}};  // half the target
  const TwiceDrawn drawn = DrawTwiceEachFrame(tri);
  EXPECT_EQ(drawn.draws, 10);
  EXPECT_EQ(drawn.copies, 0);
  EXPECT_EQ(drawn.filled, 0);
}

// A target drawn each frame from a whole clear with one list of quads, each over the whole target
// and declared with the draw, the list's quads of alpha `faded` past the first `visible`, then
// read back: whether the target's cache is filled. The lazy device behind leaves out declared
// quads faded to nothing, so they count for nothing toward a copy's worth.
struct Faded {
  int visible = 1, faded = 1;
  uint32_t fadedAlpha = 0;       // every corner's but the last
  uint32_t fadedLastAlpha = 0;   // the bottom left corner's
  uint32_t src = VBLEND_SRCALPHA, dest = VBLEND_INVSRCALPHA;
  uint32_t blend = 1, fog = 0, lighting = 0;
  bool texture = false;
  int modulate = 1;  // -1: never set
  bool declared = true;
  bool shader = false;
};
// Behind the lazy device: of each draw handed on, how many quads were declared with it (-1: none).
struct FadedSeen : PassThroughDevice {
  using PassThroughDevice::PassThroughDevice;
  std::vector<int> marked;
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads) override {
    marked.push_back(quads ? quads->count : -1);
    return inner_->DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
  }
};
int64_t FilledWith(const Faded& c, std::vector<int>* marked = nullptr) {
  RecordingDevice recording;
  FadedSeen inner(&recording);
  LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  const VideoVertexLayout layout = RoomVertexLayout();
  VideoTexture* t = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoTexture* page = reuse.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  VideoShader* shader = nullptr;
  if (c.shader) {
    std::string messages;
    int failed = 0;
    shader = reuse.CreateShader("void main() {}", "void main() {}", &messages, &failed);
    EXPECT_NE(shader, nullptr);
  }
  std::vector<QuadFacts> quads;
  std::vector<RoomVertex> vertices;
  for (int k = 0; k < c.visible + c.faded; ++k) {
    QuadFacts q;
    q.corner = {{{0, 0}, {kSize, 0}, {kSize, kSize}, {0, kSize}}};
    q.u1 = q.v1 = 1;
    const uint32_t a = k < c.visible ? 0xFF : c.fadedAlpha, last = k < c.visible ? 0xFF : c.fadedLastAlpha;
    q.colour = {a << 24 | 0xFFFFFF, a << 24 | 0xFFFFFF, a << 24 | 0xFFFFFF, last << 24 | 0xFFFFFF};
    q.order = {0, 1, 3, 1, 2, 3};
    quads.push_back(q);
    for (int i = 0; i < 6; ++i) {
      const auto p = q.Position(i);
      const auto uv = q.Texcoord(i);
      vertices.push_back({p[0], p[1], p[2], q.Colour(i), uv[0], uv[1]});
    }
  }
  const DrawQuads declared{quads.data(), static_cast<int>(quads.size())};
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  for (int frame = 0; frame < 5; ++frame) {
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    reuse.SetRenderState(VRS_ALPHABLENDENABLE, c.blend);
    reuse.SetRenderState(VRS_SRCBLEND, c.src);
    reuse.SetRenderState(VRS_DESTBLEND, c.dest);
    reuse.SetRenderState(VRS_FOGENABLE, c.fog);
    reuse.SetRenderState(VRS_LIGHTING, c.lighting);
    reuse.SetTransform(VTS_WORLD, identity);
    reuse.SetTransform(VTS_VIEW, identity);
    reuse.SetTransform(VTS_PROJECTION, pixels);
    if (c.modulate >= 0) reuse.SetStageModulate(c.modulate == 1);
    reuse.SetTexture(0, c.texture ? page : nullptr);
    reuse.SetShader(shader);
    reuse.SetRenderTarget(0, t);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    reuse.DrawUser(VPT_TRIANGLELIST, 2 * (c.visible + c.faded), vertices.data(), layout,
                   c.declared ? &declared : nullptr);
    uint32_t px = 0;
    reuse.ReadPixels(t, 0, 0, 1, 1, &px, 4);
  }
  if (shader) reuse.DestroyShader(shader);
  if (marked) *marked = inner.marked;
  return reuse.CachesFilled();
}

// Two screens of quads, one of them faded to nothing, leave one screen that is drawn, too little to
// be worth a copy; where the faded quad does change pixels, or is not known to change none, or more
// visible quads reach the worth alone, the course is cached. (A draw that tests depth or stencil
// ends what its course can cache whatever it covers: the lazy device's rules show those states.)
TEST(ReusePass, QuadsFadedToNothingCountNothingTowardACopy) {
  const struct {
    const char* what;
    Faded draw;
    bool cached;
  } cases[] = {
      {"a visible quad and a faded one, blended over", {}, false},
      {"a visible quad and a faded one, added by its alpha", {.dest = VBLEND_ONE}, false},
      {"a visible quad and a faded one, the both-alpha blend", {.src = VBLEND_BOTHSRCALPHA, .dest = VBLEND_ZERO}, false},
      {"a visible quad and a faded one, textured and modulated", {.texture = true}, false},
      {"a visible quad and three faded ones", {.faded = 3}, false},
      {"two visible quads and a faded one", {.visible = 2}, true},
      {"the faded quad's last corner not quite clear", {.fadedLastAlpha = 1}, true},
      {"the faded quad's first corners not quite clear", {.fadedAlpha = 1}, true},
      {"the quads not declared", {.declared = false}, true},
      {"not blended", {.blend = 0}, true},
      {"blended by the source colour", {.src = VBLEND_ONE, .dest = VBLEND_INVSRCALPHA}, true},
      {"blended by the source alpha onto nothing", {.dest = VBLEND_ZERO}, true},
      {"fogged", {.fog = 1}, true},
      {"lit", {.lighting = 1}, true},
      {"textured, the texture alone", {.texture = true, .modulate = 0}, true},
      {"textured, whether modulated not known", {.texture = true, .modulate = -1}, true},
      {"through a program of the game's own", {.shader = true}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FilledWith(c.draw) > 0, c.cached);
  }
}

// Where the reuse weighs a course it decides the faded quads once, and the lazy device takes that
// decision as the draw enters; where it does not weigh (the first frame, before the course is known
// to match the last), the lazy device decides. Either way each draw handed on is without the quads
// faded to nothing. Rows from the quads the reuse's own test of a copy's worth draws.
TEST(ReusePass, EachDrawHandedOnLeavesOutTheQuadsFoundFadedWeighedOrNot) {
  const struct {
    const char* what;
    Faded draw;
    int marked;  // faded quads left out of each draw
  } cases[] = {
      {"a visible quad and a faded one", {}, 1},
      {"a visible quad and three faded ones", {.faded = 3}, 3},
      {"the faded quad's first corners not quite clear", {.fadedAlpha = 1}, 0},
      {"not blended", {.blend = 0}, 0},
      {"the quads not declared", {.declared = false}, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> handed;
    FilledWith(c.draw, &handed);
    // (A course cached is drawn from its copy from the third frame on: no draw goes on then.)
    ASSERT_GE(handed.size(), 2u);
    const int declared = c.draw.visible + c.draw.faded;
    for (size_t frame = 0; frame < handed.size(); ++frame)
      EXPECT_EQ(handed[frame], c.marked < 0 ? -1 : declared - c.marked) << frame;
  }
}

// A room's frame under a still menu: the application surface from a whole clear, then the back
// buffer from a whole clear, the surface copied onto it, a dimming layer over all of it and a panel.
struct Menu {
  RecordingDevice inner;
  LazyDevice reuse{&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused};
  VideoTexture* surface = nullptr;

  Menu() {
    VideoPresentParams params;
    params.width = params.height = kSize;
    reuse.Reset(params);
    surface = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  }
  void Quad(float x0, float y0, float x1, float y1, uint32_t colour) { DrawScreenQuad(reuse, x0, y0, x1, y1, colour); }
  struct Look {
    uint32_t world = 0xFF102030u;  // what the surface is drawn with
    uint32_t panel = 0xFFC0C0C0u;
    bool cleared = true;           // the back buffer is cleared before the copy
    int copied = kSize;            // the width of the back buffer the copy lands on
    bool readBetween = false;      // the back buffer read back between the dimming layer and the panel
    uint32_t backClear = 0xFFFFFFFFu;  // the colour the back buffer is cleared to
    bool layerAfter = false;           // a translucent layer over the whole back buffer after the panel
  };
  // The frame as far as its dimming layer: the surface drawn, the back buffer cleared (as `look`
  // says), the surface copied onto it and the layer over it.
  void UpToTheDimming(const Look& look) {
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    reuse.SetRenderTarget(0, surface);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    Quad(0, 0, kSize, kSize, look.world);
    Quad(0, 0, kSize, kSize, 0x80FFFFFFu);
    reuse.SetRenderTarget(0, nullptr);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    if (look.cleared) reuse.Clear(VCLEAR_TARGET, look.backClear, 1, 0);
    const int from[4] = {0, 0, kSize, kSize}, to[4] = {0, 0, look.copied, kSize};
    reuse.StretchRect(surface, from, nullptr, to, false);
    Quad(0, 0, kSize, kSize, 0x80000000u);
  }
  void Frame(const Look& look) {
    UpToTheDimming(look);
    if (look.readBetween) {
      uint32_t px = 0;
      reuse.ReadPixels(nullptr, 0, 0, 1, 1, &px, 4);
    }
    Quad(8, 8, 40, 40, look.panel);
    if (look.layerAfter) Quad(0, 0, kSize, kSize, 0x40000000u);
    reuse.Present();
  }
  // What reaches the inner device of the back buffer in a frame: the dimming layer and the panel
  // drawn, and the surface copied onto it, or a copy from the back buffer's cache instead.
  struct Back {
    int draws = 0, surfaceCopies = 0, cacheCopies = 0;
    bool operator==(const Back&) const = default;
  };
  Back Drawn(const Look& look) {
    inner.ClearCalls();
    bool intoBack = false;
    Frame(look);
    Back b;
    for (const RecordedCall& c : inner.calls) {
      if (c.op == "SetRenderTarget" && c.args[0] == 0) intoBack = c.args[1] == 0;
      if (c.op == "DrawUser" && intoBack) ++b.draws;
      if (c.op == "StretchRect" && c.args[5] == 0) {
        if (c.args[0] == inner.IdOf(surface)) ++b.surfaceCopies;
        else ++b.cacheCopies;
      }
    }
    return b;
  }
};

TEST(ReusePass, ABackBufferDrawnTheSameWayFromAWholeClearIsCopiedFromItsCache) {
  const Menu::Back whole{2, 1, 0}, cached{0, 0, 1};
  struct MenuCase {
    const char* what;
    Menu::Look still, changed;
    // The back buffer in the still frames once its cache is filled, in the frame the look changes
    // and in the one after it.
    Menu::Back reused, onChange, after;
  };
  const MenuCase cases[] = {
      {"the surface copied whole, unchanged", {}, {}, cached, cached, cached},
      {"the surface drawn differently", {}, {.world = 0xFF302010u}, cached, whole, whole},
            // Held up to the panel, everything is sent on as made; the cache then stops before the panel.
      {"the panel drawn differently", {}, {.panel = 0xFF00C000u}, cached, whole, {1, 0, 1}},
      // With no clear the back buffer keeps what it held where nothing lands: never cached.
      {"the surface copied onto part of an uncleared back buffer", {.cleared = false, .copied = kSize / 2},
       {.cleared = false, .copied = kSize / 2}, whole, whole, whole},
      {"the surface copied onto part of a cleared back buffer", {.copied = kSize / 2}, {.copied = kSize / 2}, cached,
       cached, cached},
      // A read ends the course: the panel after it is drawn every frame.
      {"the back buffer read between the layer and the panel", {.readBetween = true}, {.readBetween = true},
       {1, 0, 1}, {1, 0, 1}, {1, 0, 1}},
  };
  for (const MenuCase& c : cases) {
    SCOPED_TRACE(c.what);
    Menu m;
    EXPECT_EQ(m.Drawn(c.still), whole);
    EXPECT_EQ(m.Drawn(c.still), whole);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(m.Drawn(c.still), c.reused);
    EXPECT_EQ(m.Drawn(c.changed), c.onChange);
    EXPECT_EQ(m.Drawn(c.changed), c.after);
  }
}

// A frame that matches the cache but not the frame just before it (another clear colour between) is
// copied from the cache and, where it goes on past the cache, fills no cache there: it is not the
// course drawn last, so nothing says the next frame will draw the same. That holds also where the
// frame between drew past the cache what this one draws there: only its clear differed, but that
// is enough for no later call of it to be the same course.
TEST(ReusePass, AFrameMatchingItsCacheButNotTheLastFrameFillsNoCache) {
  const struct {
    const char* what;
    Menu::Look between;
  } cases[] = {
      {"another clear colour between", {.backClear = 0xFF000000u}},
      {"another clear colour between, the layer after the panel drawn too",
       {.backClear = 0xFF000000u, .layerAfter = true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Menu m;
    for (int i = 0; i < 3; ++i) m.Frame({});
    ASSERT_EQ(m.Drawn({}), (Menu::Back{0, 0, 1}));
    EXPECT_EQ(m.Drawn(c.between), (Menu::Back{c.between.layerAfter ? 3 : 2, 1, 0}));
    m.inner.ClearCalls();
    m.Frame({.layerAfter = true});
    int copiesOutOfTheBack = 0, copiesIntoTheBack = 0;
    for (const RecordedCall& r : m.inner.calls) {
      if (r.op != "StretchRect") continue;
      if (r.args[0] == 0) ++copiesOutOfTheBack;
      if (r.args[5] == 0) ++copiesIntoTheBack;
    }
    EXPECT_EQ(copiesIntoTheBack, 1) << "the copy from the cache";
    EXPECT_EQ(copiesOutOfTheBack, 0) << "no cache filled from the back buffer";
    EXPECT_EQ(m.reuse.CachesFilled(), 2) << "the surface's cache and the back buffer's, filled once each";
  }
}

// A reset leaves the back buffer holding nothing known: its cache goes, and the frame after it is
// drawn whole.
TEST(ReusePass, AResetLetsTheBackBuffersCacheGo) {
  Menu m;
  const int before = m.inner.LiveTextures();
  for (int i = 0; i < 3; ++i) m.Frame({});
  ASSERT_EQ(m.Drawn({}), (Menu::Back{0, 0, 1}));
  EXPECT_EQ(m.inner.LiveTextures(), before + 2);  // the surface's cache and the back buffer's
  VideoPresentParams params;
  params.width = params.height = kSize;
  m.reuse.Reset(params);
  EXPECT_EQ(m.inner.LiveTextures(), before);
  EXPECT_EQ(m.reuse.CacheBytes(), 0u);
  EXPECT_EQ(m.Drawn({}), (Menu::Back{2, 1, 0}));
}

// The back buffer can change size under a frame without a reset (a window resized by its user): the
// calls held for its cache until then are sent on as made, none lost, and the frame goes on whole.
TEST(ReusePass, ABackBufferResizedWhileItsCourseIsHeldSendsOnWhatWasHeld) {
  Menu m;
  for (int i = 0; i < 3; ++i) m.Frame({});
  ASSERT_EQ(m.Drawn({}), (Menu::Back{0, 0, 1}));
  m.inner.ClearCalls();
  m.UpToTheDimming({});
  VideoPresentParams larger;
  larger.width = larger.height = 2 * kSize;
  ASSERT_TRUE(m.inner.Reset(larger));
  m.Quad(8, 8, 40, 40, Menu::Look{}.panel);
  m.reuse.Present();
  int backClears = 0, draws = 0, copies = 0;
  bool intoBack = false;
  for (const RecordedCall& c : m.inner.calls) {
    if (c.op == "SetRenderTarget" && c.args[0] == 0) intoBack = c.args[1] == 0;
    if (c.op == "Clear" && intoBack) ++backClears;
    if (c.op == "DrawUser" && intoBack) ++draws;
    if (c.op == "StretchRect" && c.args[5] == 0) ++copies;
  }
  EXPECT_EQ(backClears, 1);
  EXPECT_EQ(draws, 2) << "the dimming layer and the panel";
  EXPECT_EQ(copies, 1);
}

// Resized while its course is held on the way to its cache, just after its clear: what was held goes
// on at once, not at the present, and the device holds nothing after it.
TEST(ReusePass, ABackBufferResizedJustAfterItsClearSendsOnTheClearAtOnce) {
  Menu m;
  for (int i = 0; i < 3; ++i) m.Frame({});
  ASSERT_EQ(m.Drawn({}), (Menu::Back{0, 0, 1}));
  m.inner.ClearCalls();
  m.reuse.SetRenderTarget(0, nullptr);
  m.reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
  m.reuse.Clear(VCLEAR_TARGET, 0xFFFFFFFFu, 1, 0);
  ASSERT_EQ(m.reuse.Held(), 1u) << "the clear is held, as the cache begins with it";
  VideoPresentParams larger;
  larger.width = larger.height = 2 * kSize;
  ASSERT_TRUE(m.inner.Reset(larger));
  m.inner.ClearCalls();
  const int from[4] = {0, 0, kSize, kSize};
  m.reuse.StretchRect(m.surface, from, nullptr, from, false);
  EXPECT_EQ(m.reuse.Held(), 0u) << "what was held entered the list at the resize";
  m.reuse.Flush();
  std::vector<std::string> ops;
  for (const RecordedCall& c : m.inner.calls) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<std::string>{"SetRenderTarget", "SetViewport", "Clear", "DestroyTexture", "StretchRect"}));
  m.inner.ClearCalls();
  m.Quad(8, 8, 40, 40, Menu::Look{}.panel);
  EXPECT_EQ(m.reuse.Held(), 0u) << "nothing held past the resize";
  m.reuse.Flush();
  EXPECT_EQ(m.inner.Find("DrawUser").size(), 1u);
}

// A draw counts only the part of it inside the viewport: a triangle of four and a half screens that
// reaches a tenth of a screen over one edge covers little, whichever edge it crosses.
TEST(ReusePass, ADrawCountsOnlyWhatLiesInsideTheViewport) {
  constexpr float k = kSize;
  const struct {
    const char* edge;
    float tri[3][4];
  } slivers[] = {
      {"left", {{0.1f * k, 0, 0, 1}, {0.1f * k, k, 0, 1}, {-9 * k, 0, 0, 1}}},
      {"right", {{0.9f * k, 0, 0, 1}, {0.9f * k, k, 0, 1}, {10 * k, 0, 0, 1}}},
      {"top", {{0, 0.1f * k, 0, 1}, {k, 0.1f * k, 0, 1}, {0, -9 * k, 0, 1}}},
      {"bottom", {{0, 0.9f * k, 0, 1}, {k, 0.9f * k, 0, 1}, {0, 10 * k, 0, 1}}},
  };
  for (const auto& sliver : slivers) {
    SCOPED_TRACE(sliver.edge);
    const TwiceDrawn drawn = DrawTwiceEachFrame(sliver.tri);
    EXPECT_EQ(drawn.draws, 10);
    EXPECT_EQ(drawn.copies, 0);
    EXPECT_EQ(drawn.filled, 0);
  }
}

// A back buffer wider than it is tall is cached and copied back whole: the cache has its size, and
// every copy between them covers all of it.
TEST(ReusePass, AWideBackBufferIsCachedAndCopiedWhole) {
  constexpr int kWide = 2 * kSize;
  RecordingDevice inner;
  LazyDevice reuse{&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused};
  VideoPresentParams params;
  params.width = kWide, params.height = kSize;
  ASSERT_TRUE(reuse.Reset(params));
  const auto frame = [&](uint32_t last) {
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    reuse.SetRenderTarget(0, nullptr);
    reuse.SetViewport(0, 0, kWide, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    DrawScreenQuad(reuse, 0, 0, kWide, kSize, 0xFF102030u);
    DrawScreenQuad(reuse, 0, 0, kWide, kSize, 0x80FFFFFFu);
    DrawScreenQuad(reuse, 8, 8, 40, 40, last);
    reuse.Present();
  };
  frame(0xFFC0C0C0u);
  frame(0xFFC0C0C0u);
  frame(0xFF00C000u);  // the panel changes: the back buffer is cached up to it
  frame(0xFF00C000u);
  frame(0xFF00C000u);
  reuse.Flush();
  ASSERT_GT(reuse.Reused(), 0);
  int caches = 0, copies = 0;
  for (const RecordedCall& c : inner.calls) {
    if (c.op == "CreateTexture" && c.args[3]) {
      ++caches;
      EXPECT_EQ(c.args[0], kWide);
      EXPECT_EQ(c.args[1], kSize);
    }
    if (c.op == "StretchRect") {
      ++copies;
      EXPECT_EQ((std::vector<int64_t>(c.args.begin() + 1, c.args.begin() + 5)), (std::vector<int64_t>{0, 0, kWide, kSize}));
      EXPECT_EQ((std::vector<int64_t>(c.args.begin() + 6, c.args.begin() + 10)), (std::vector<int64_t>{0, 0, kWide, kSize}));
    }
  }
  EXPECT_EQ(caches, 1);
  EXPECT_GT(copies, 1);  // filled, then copied from
}

// Drawn twice a frame, strips and fans are weighed by the triangles they make: a strip's every
// three vertices in a row, a fan's every two after its first with the first. Each row is worth a
// copy read as its own kind and not read as the other, or the other way round.
TEST(ReusePass, StripsAndFansAreWeighedByTheirOwnTriangles) {
  struct Row {
    const char* what;
    int type;
    int triangles;
    float corners[5][2];
    bool worth;
  };
  const Row rows[] = {
      {"a strip of three thin triangles, 0.70 of a screen", VPT_TRIANGLESTRIP, 3,
       {{0, 0}, {0, kSize}, {30, 0}, {30, kSize}, {60, 0}}, false},
      {"a strip of two triangles, the whole screen", VPT_TRIANGLESTRIP, 2,
       {{0, 0}, {0, kSize}, {kSize, 0}, {kSize, kSize}}, true},
      {"a fan of three triangles, 0.94 of a screen", VPT_TRIANGLEFAN, 3,
       {{0, 0}, {0, kSize}, {30, kSize}, {60, kSize}, {60, 0}}, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    RecordingDevice inner;
    LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
    VideoVertexLayout layout;
    layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
    // The draw's vertices follow others at the screen's corner, which are no part of it: a triangle
    // weighed with one of them instead of its own covers nothing.
    float store[8][4] = {{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}};
    float (*v)[4] = store + 3;
    for (int i = 0; i < 5; ++i) v[i][0] = row.corners[i][0], v[i][1] = row.corners[i][1], v[i][2] = 0, v[i][3] = 1;
    VideoTexture* t = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    for (int frame = 0; frame < 5; ++frame) {
      reuse.SetRenderTarget(0, t);
      reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
      reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
      reuse.DrawUser(row.type, row.triangles, v, layout);
      reuse.DrawUser(row.type, row.triangles, v, layout);
      // Then something that moves every frame: the course stops matching there.
      const float f = float(frame), dot[3][4] = {{f, 0, 0, 1}, {f + 1, 0, 0, 1}, {f, 1, 0, 1}};
      reuse.DrawUser(VPT_TRIANGLELIST, 1, dot, layout);
      uint32_t px = 0;
      reuse.ReadPixels(t, 0, 0, 1, 1, &px, 4);
    }
    EXPECT_EQ(reuse.CachesFilled() > 0, row.worth);
    EXPECT_EQ(reuse.Reused() > 0, row.worth);
  }
}

// Five frames of a target cleared whole, drawn twice with one strip of four pre-transformed corners
// laid out as `layout` puts them, then a dot that moves each frame, and read back: whether the
// target was cached and copied from. The strip's vertices follow one more at the screen's corner,
// no part of the draw; from a vertex buffer, that one is uploaded too and the draw starts after it.
struct StripWeighed {
  bool filled, reused;
};
StripWeighed StripDrawnTwice(const VideoVertexLayout& layout, const float (&corners)[4][2], bool fromBuffer) {
  const VideoVertexElement* position = nullptr;
  for (int i = 0; i < layout.count; ++i)
    if (layout.elements[i].usage == VVU_POSITIONT) position = &layout.elements[i];
  if (!position) return {false, false};
  const size_t stride = static_cast<size_t>(layout.stride);
  // Every byte but the positions' is a white colour's, which read as floats is no number at all.
  std::vector<uint8_t> store(stride * 5, 0xFF);
  for (int i = 0; i < 5; ++i) {
    const float at[4] = {i ? corners[i - 1][0] : 0, i ? corners[i - 1][1] : 0, 0, 1};
    // As many of x, y, z and w as the position's type holds.
    std::memcpy(store.data() + stride * i + position->offset, at, sizeof(float) * (position->type - VVT_FLOAT1 + 1));
  }
  RecordingDevice inner;
  LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  VideoTexture* t = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  VideoVertexBuffer* buffer = nullptr;
  if (fromBuffer) {
    buffer = reuse.CreateVertexBuffer(static_cast<int>(store.size()), false);
    reuse.UploadVertexBuffer(buffer, 0, store.data(), static_cast<int>(store.size()));
  }
  VideoVertexLayout dotLayout;
  dotLayout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
  reuse.SetRenderState(VRS_ZENABLE, 0);
  reuse.SetRenderState(VRS_STENCILENABLE, 0);
  for (int frame = 0; frame < 5; ++frame) {
    reuse.SetRenderTarget(0, t);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    for (int twice = 0; twice < 2; ++twice) {
      if (fromBuffer) reuse.DrawVertexBuffer(VPT_TRIANGLESTRIP, 2, buffer, static_cast<int>(stride), layout);
      else reuse.DrawUser(VPT_TRIANGLESTRIP, 2, store.data() + stride, layout);
    }
    const float f = float(frame), dot[3][4] = {{f, 0, 0, 1}, {f + 1, 0, 0, 1}, {f, 1, 0, 1}};
    reuse.DrawUser(VPT_TRIANGLELIST, 1, dot, dotLayout);
    uint32_t px = 0;
    reuse.ReadPixels(t, 0, 0, 1, 1, &px, 4);
  }
  const StripWeighed weighed{reuse.CachesFilled() > 0, reuse.Reused() > 0};
  if (buffer) reuse.DestroyVertexBuffer(buffer);
  return weighed;
}

// A pre-transformed position is read where its layout puts it, first or after other elements, as
// a script's own vertex format may order them: a strip over the whole screen drawn twice is worth
// a copy, a strip over a third of it is not, however the vertex is laid out and whether drawn from
// memory or from a vertex buffer.
TEST(ReusePass, APreTransformedPositionIsWeighedWhereverItsLayoutPutsIt) {
  struct Layout {
    const char* what;
    std::vector<std::pair<uint8_t, uint8_t>> elements;  // usage, type
  };
  const Layout layouts[] = {
      {"position first", {{VVU_POSITIONT, VVT_FLOAT4}, {VVU_COLOUR, VVT_COLOUR}}},
      {"position after a colour", {{VVU_COLOUR, VVT_COLOUR}, {VVU_POSITIONT, VVT_FLOAT4}}},
      {"position after a colour and a texture coordinate",
       {{VVU_COLOUR, VVT_COLOUR}, {VVU_TEXCOORD, VVT_FLOAT2}, {VVU_POSITIONT, VVT_FLOAT4}}},
      {"a position of x and y alone", {{VVU_POSITIONT, VVT_FLOAT2}, {VVU_COLOUR, VVT_COLOUR}}},
      {"a position of x, y and z", {{VVU_COLOUR, VVT_COLOUR}, {VVU_POSITIONT, VVT_FLOAT3}}},
  };
  const struct {
    const char* what;
    float corners[4][2];
    bool worth;
  } strips[] = {
      {"the whole screen", {{0, 0}, {0, kSize}, {kSize, 0}, {kSize, kSize}}, true},
      {"a third of the screen", {{0, 0}, {0, kSize}, {kSize / 3.0f, 0}, {kSize / 3.0f, kSize}}, false},
  };
  for (const Layout& l : layouts) {
    VideoVertexLayout layout;
    for (const auto& [usage, type] : l.elements) layout.Add(usage, type, 0);
    for (const auto& strip : strips)
      for (const bool fromBuffer : {false, true}) {
        SCOPED_TRACE(std::string(l.what) + ", " + strip.what + (fromBuffer ? ", from a vertex buffer" : ", from memory"));
        const StripWeighed weighed = StripDrawnTwice(layout, strip.corners, fromBuffer);
        EXPECT_EQ(weighed.filled, strip.worth);
        EXPECT_EQ(weighed.reused, strip.worth);
      }
  }
}

// A draw whose arrival gives up a held course is worked out in what the held calls, entered first,
// left in its target: here they clear the map opaque again after a frame that left a corner of it
// transparent, so an added black quad over it changes nothing and is left out, as it is without
// the reuse.
TEST(ReusePass, ADrawThatGivesUpAHeldCourseIsWorkedOutAfterTheHeldCalls) {
  Fixture held, plain(true, LazyDevice::Still::kDrawn);
  LazyDevice* lazy = held.reuse.get();
  for (Fixture* f : {&held, &plain}) {
    SetRoomStates(*f->reuse);
    f->reuse->SetRenderState(VRS_ALPHABLENDENABLE, 0);
    f->reuse->SetRenderState(VRS_LIGHTING, 0);
    f->reuse->SetRenderState(VRS_FOGENABLE, 0);
  }
  for (int i = 0; i < 4; ++i) {
    for (Fixture* f : {&held, &plain}) {
      f->Frame();
      // The map left with a transparent corner after its frame.
      f->Target(f->map);
      f->Transforms(0, 1);
      f->reuse->SetRenderState(VRS_ALPHABLENDENABLE, 0);
      f->Quad(0, 0, 4, 4, 0x00000000u);
      f->Target(nullptr);
    }
  }
  ASSERT_GT(held.reuse->Reused(), 0);
  lazy->Flush(), plain.reuse->Flush();
  held.inner.ClearCalls(), plain.inner.ClearCalls();
  for (Fixture* f : {&held, &plain}) {
    f->MapBackdrop();
  }
  ASSERT_GT(lazy->Held(), 0u);
  const int64_t leftOut = lazy->LeftOut(), plainLeftOut = plain.reuse->LeftOut();
  for (Fixture* f : {&held, &plain}) {
    f->reuse->SetRenderState(VRS_ALPHABLENDENABLE, 1);
    f->reuse->SetRenderState(VRS_SRCBLEND, VBLEND_ONE);
    f->reuse->SetRenderState(VRS_DESTBLEND, VBLEND_ONE);
    f->Quad(0, 0, kSize, kSize, 0xFF000000u);
  }
  EXPECT_EQ(lazy->Held(), 0u);
  EXPECT_EQ(plain.reuse->LeftOut() - plainLeftOut, 1);
  EXPECT_EQ(lazy->LeftOut() - leftOut, 1);
  for (Fixture* f : {&held, &plain}) {
    f->Target(nullptr);
    f->reuse->Present();
    f->reuse->Flush();
  }
}


}  // namespace reuse_test

namespace reuse_test {

// The draws and clears a recording device was given, with what they drew and within what: a course
// given up before its cache reaches it as the same frame drawn without the reuse.
bool SameDraws(const RecordingDevice& a, const RecordingDevice& b, std::string* first) {
  std::vector<const RecordedCall*> x, y;
  for (const auto& [from, to] : {std::pair{&a, &x}, {&b, &y}})
    for (const RecordedCall& call : from->calls)
      if (call.op == "DrawUser" || call.op == "DrawVertexBuffer" || call.op == "Clear") to->push_back(&call);
  for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
    if (i >= x.size() || i >= y.size()) {
      *first = "draw " + std::to_string(i) + ": one list ends";
      return false;
    }
    if (x[i]->op != y[i]->op || x[i]->args != y[i]->args || x[i]->data != y[i]->data || x[i]->rects != y[i]->rects) {
      *first = "draw " + std::to_string(i) + ": " + x[i]->op + " against " + y[i]->op;
      return false;
    }
  }
  return true;
}

// Texels uploaded into the very target a course is held on end the hold there: the cache, which
// lacks them, never stands for that course, and what reaches the device behind is the frame drawn
// without the reuse.
TEST(ReusePass, AnUploadIntoTheTargetOfAHeldCourseEndsTheHold) {
  Fixture held, plain(true, LazyDevice::Still::kDrawn);
  LazyDevice* lazy = held.reuse.get();
  for (int i = 0; i < 4; ++i) held.Frame(), plain.Frame();
  ASSERT_GT(lazy->Reused(), 0);
  lazy->Flush(), plain.reuse->Flush();
  held.inner.ClearCalls(), plain.inner.ClearCalls();
  for (Fixture* f : {&held, &plain}) f->MapBackdrop();
  ASSERT_GT(lazy->Held(), 0u);
  const std::vector<uint32_t> texels(16, 0xFF00FF00u);
  for (Fixture* f : {&held, &plain}) EXPECT_TRUE(f->reuse->UpdateTexture(f->map, 0, 0, 0, 4, 4, texels.data(), 16));
  EXPECT_EQ(lazy->Held(), 0u);
  // The rest of the map's frame, as it drew before.
  for (Fixture* f : {&held, &plain}) {
    f->reuse->SetTexture(0, f->pages);
    f->Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    f->reuse->SetTexture(0, f->galaxy);
    f->Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    f->reuse->SetTexture(0, nullptr);
    f->Target(nullptr);
    f->reuse->Present();
    f->reuse->Flush();
  }
  std::string first;
  EXPECT_TRUE(SameDraws(held.inner, plain.inner, &first)) << first;
  EXPECT_EQ(held.inner.Count("UpdateTexture"), plain.inner.Count("UpdateTexture"));
}

// A held course enters the lazy device's list once, as its last calls, which no flush hands on;
// given up, what reaches the device behind is what the same frame drawn without the reuse sends.
TEST(ReusePass, AHeldCourseIsKeptInTheListAndGivenUpHandsOnAsDrawnWithoutIt) {
  struct Row {
    const char* change;
    Look look;
  };
  const Row rows[] = {{"a pan", {.panX = 3}},
                      {"a zoom", {.zoom = 1.25f}},
                      {"a fade", {.fade = 0x80}},
                      {"the galaxy drawn anew", {.galaxy = 0xFF0000FFu}},
                      {"the galaxy drawn over", {.galaxyOverdrawn = true}},
                      {"a depth-tested backdrop", {.depthTested = true}},
                      {"a backdrop from a buffer", {.backdropFromBuffer = true}}};
  for (const bool window : {false, true}) {
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.change) + (window ? " (window)" : " (test host)"));
      Fixture held(window), plain(window, LazyDevice::Still::kDrawn);
      LazyDevice* lazy = held.reuse.get();
      std::vector<Look> looks(4, Look{});
      looks.insert(looks.end(), 3, row.look);
      looks.insert(looks.end(), 3, Look{});
      for (const Look& look : looks) {
        held.Frame(look), plain.Frame(look);
        EXPECT_EQ(lazy->Held(), 0u);
      }
      EXPECT_GT(held.reuse->Reused(), 0);
      EXPECT_EQ(plain.reuse->Reused(), 0);
      lazy->Flush(), plain.reuse->Flush();
      held.inner.ClearCalls(), plain.inner.ClearCalls();
      // The map's clear matches its cache: the course is held from it, in the lazy device's list, and
      // a texture uploaded while it is held goes on as made once the course stops matching.
      for (Fixture* f : {&held, &plain}) {
        f->MapBackdrop();
      }
      // The clear, the run of state calls and the backdrop.
      EXPECT_EQ(lazy->Held(), 3u);
      // A flush of the lazy device while a course is held hands on what came before it, nothing held.
      lazy->Flush();
      EXPECT_EQ(lazy->Held(), 3u);
      EXPECT_EQ(held.inner.Count("Clear"), 0);
      for (Fixture* f : {&held, &plain}) {
        f->Upload(0xFF404040u);
        f->Quad(0, 0, kSize, kSize, 0xFF112233u);
        f->Target(nullptr);
        f->reuse->Present();
        f->reuse->Flush();
      }
      EXPECT_EQ(lazy->Held(), 0u);
      EXPECT_EQ(lazy->Stored(), 0u);
      std::string first;
      EXPECT_TRUE(SameDraws(held.inner, plain.inner, &first)) << first;
      EXPECT_EQ(held.inner.Count("UpdateTexture"), 1);
    }
  }
}

}  // namespace reuse_test

namespace reuse_test {

// A held course given up after so many calls that entering them hands the list on part way: the
// held calls not yet entered keep what they stored, and what reaches the device behind is what the
// same frame drawn without the reuse sends.
TEST(ReusePass, HeldCallsEnteredPastTheListsBoundKeepTheirVertices) {
  struct Stack {
    RecordingDevice inner;
    std::unique_ptr<LazyDevice> reuse;
    explicit Stack(LazyDevice::Still still) {
      reuse = std::make_unique<LazyDevice>(&inner, false, false, LazyDevice::Quads::kWithin, still);
      VideoPresentParams params;
      params.width = params.height = kSize;
      reuse->Reset(params);
    }
    ~Stack() { reuse.reset(); }
    // A frame of the back buffer: a clear, then blended layers over the whole of it, none hiding
    // another; `calls` calls that draw nothing held among them; the last layer as `last` says.
    void Frame(int calls, uint32_t last) {
      int width = 0, height = 0;
      inner.GetBackBufferSize(&width, &height);
      reuse->SetRenderTarget(0, nullptr);
      reuse->SetViewport(0, 0, width, height, 0, 1);
      reuse->SetRenderState(VRS_ZENABLE, 0);
      reuse->SetRenderState(VRS_STENCILENABLE, 0);
      reuse->SetRenderState(VRS_ALPHABLENDENABLE, 1);
      reuse->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
      reuse->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
      reuse->Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
      for (int i = 0; i < calls; ++i) reuse->BeginScene();
      const float w = float(width), h = float(height);
      DrawScreenQuad(*reuse, 0, 0, w, h, 0x80FF0000u);
      DrawScreenQuad(*reuse, 0, 0, w, h, 0x8000FF00u);
      DrawScreenQuad(*reuse, 0, 0, w, h, 0x800000FFu);
      DrawScreenQuad(*reuse, 0, 0, w, h, last);
      // Drawn after the course is given up, stored where what the list handed on was.
      for (int i = 0; i < 16; ++i) DrawScreenQuad(*reuse, float(i), 0, float(i + 8), 8, 0x80102030u + uint32_t(i));
      reuse->Present();
    }
  };
  Stack held(LazyDevice::Still::kReused), kept(LazyDevice::Still::kDrawn);
  // Twice the same, so the second fills the cache; then the same up to the last layer, held from
  // the clear past the list's bound of kept calls.
  for (const auto& [calls, last] : {std::pair{0, 0x80FFFFFFu}, {0, 0x80FFFFFFu}, {400001, 0x80808080u}, {0, 0x80FFFFFFu}}) {
    held.Frame(calls, last), kept.Frame(calls, last);
    held.reuse->Flush(), kept.reuse->Flush();
    // The frame held past the bound and given up at its last layer.
    std::string first;
    if (calls) {
      EXPECT_TRUE(SameDraws(held.inner, kept.inner, &first)) << first;
    }
    held.inner.ClearCalls(), kept.inner.ClearCalls();
  }
  EXPECT_GE(held.reuse->CachesFilled(), 1);
  EXPECT_EQ(held.reuse->Held(), 0u);
}

}  // namespace reuse_test

namespace reuse_test {

// The draws of a course that reached its cache give their parts back to the lazy device's pool, as
// every draw it hands on does: still frames lend the same parts again and make none.
TEST(ReusePass, OverALazyDeviceStillFramesMakeNoNewDrawParts) {
  Fixture f(false);
  LazyDevice* lazy = f.reuse.get();
  for (int i = 0; i < 6; ++i) f.Frame();
  const int64_t made = lazy->DrawsMade(), reused = f.reuse->Reused();
  for (int i = 0; i < 4; ++i) f.Frame();
  EXPECT_EQ(f.reuse->Reused(), reused + 4);
  EXPECT_EQ(lazy->DrawsMade(), made);
}

}  // namespace reuse_test

namespace reuse_test {

// A course held over a lazy device with draws of both kinds in it, from a vertex buffer and from
// the caller's vertices, then given up before its cache: each draw reaches the device behind as it
// was made, as the same frame drawn without the reuse sends it.
TEST(ReusePass, OverALazyDeviceAGivenUpCourseSendsOnDrawsOfBothKindsAsMade) {
  Fixture held(false), kept(false, LazyDevice::Still::kDrawn);
  LazyDevice* lazy = held.reuse.get();
  const Look look{.backdropFromBuffer = true};
  for (int i = 0; i < 4; ++i) held.Frame(look), kept.Frame(look);
  EXPECT_GT(held.reuse->Reused(), 0);
  held.reuse->Flush(), kept.reuse->Flush();
  held.inner.ClearCalls(), kept.inner.ClearCalls();
  // The map's course as its cache has it up to the pages, then the galaxy drawn in another colour.
  for (Fixture* f : {&held, &kept}) {
    f->MapBackdrop(true);
    f->reuse->SetRenderState(VRS_ZENABLE, 0);
    f->reuse->SetTexture(0, f->pages);
    f->Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
  }
  ASSERT_GT(lazy->Held(), 3u) << "held through both draws";
  for (Fixture* f : {&held, &kept}) {
    f->reuse->SetTexture(0, f->galaxy);
    f->Quad(0, 0, kSize, kSize, 0xFF336699u);
    f->reuse->SetTexture(0, nullptr);
    f->Target(nullptr);
    f->reuse->SetTexture(0, f->map);
    f->Quad(0, 0, kSize, kSize, 0xFFFFFFFFu);
    f->reuse->SetTexture(0, nullptr);
    f->reuse->Present();
    f->reuse->Flush();
  }
  EXPECT_EQ(lazy->Held(), 0u);
  std::string first;
  EXPECT_TRUE(SameDraws(held.inner, kept.inner, &first)) << first;
  EXPECT_FALSE(held.inner.Find("DrawVertexBuffer").empty());
}

// A course of a whole clear and one draw of two screens, cached: a frame whose clear matches but
// whose draw does not is sent on as made, the clear and the new draw, with no copy from the cache
// (which holds the old draw's pixels under the new one's blend).
TEST(ReusePass, ACachedClearAndOneDrawChangedAtTheDrawIsSentOnAsMade) {
  struct V {
    float x, y, z, w;
    uint32_t c;
  };
  static const VideoVertexLayout layout = [] {
    VideoVertexLayout l;
    l.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
    l.Add(VVU_COLOUR, VVT_COLOUR, 0);
    return l;
  }();
  const auto frame = [](VideoDevice& d, VideoTexture* target, uint32_t colour) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.SetRenderState(VRS_ZENABLE, 0);
    d.SetRenderState(VRS_STENCILENABLE, 0);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 1);
    d.SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
    d.SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
    d.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
    const float s = kSize;
    std::vector<V> two;
    for (int k = 0; k < 2; ++k)
      for (const auto& [x, y] : {std::pair{0.0f, 0.0f}, {s, 0.0f}, {0.0f, s}, {s, 0.0f}, {s, s}, {0.0f, s}})
        two.push_back({x, y, 0, 1, colour});
    d.DrawUser(VPT_TRIANGLELIST, 4, two.data(), layout);
    d.SetRenderState(VRS_ALPHABLENDENABLE, 0);
    ShowOnTheBackBuffer(d, target);
  };
  ReusedAndDrawn two;
  auto& [inner, plain, reuse, drawn, surface, plainSurface] = two;
  for (int i = 0; i < 4; ++i) frame(reuse, surface, 0x80FF0000u), frame(drawn, plainSurface, 0x80FF0000u);
  ASSERT_GE(reuse.Reused(), 1);
  inner.ClearCalls(), plain.ClearCalls();
  frame(reuse, surface, 0x8000FF00u), frame(drawn, plainSurface, 0x8000FF00u);
  EXPECT_EQ(inner.Count("StretchRect"), plain.Count("StretchRect"));
  EXPECT_EQ(inner.Count("Clear"), plain.Count("Clear"));
  EXPECT_EQ(DrawnBytes(inner), DrawnBytes(plain));
}

// A layout a game built of the most elements a layout holds, none of them a position: what the
// draw covers is not followed, so it is weighed as the whole viewport, and nothing past the
// layout's last element is read to find a position.
TEST(ReusePass, ALayoutFullOfElementsWithoutAPositionIsWeighedWhole) {
  auto layout = std::make_unique<VideoVertexLayout>();
  for (int i = 0; i < 16; ++i) layout->Add(VVU_COLOUR, VVT_COLOUR, static_cast<uint8_t>(i));
  ASSERT_EQ(layout->count, 16);
  std::vector<uint8_t> vertices(static_cast<size_t>(layout->stride) * 3, 0xFF);
  RecordingDevice inner;
  LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
  VideoTexture* t = reuse.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  for (int frame = 0; frame < 4; ++frame) {
    reuse.SetRenderState(VRS_ZENABLE, 0);
    reuse.SetRenderState(VRS_STENCILENABLE, 0);
    reuse.SetRenderTarget(0, t);
    reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
    reuse.Clear(VCLEAR_TARGET, 0, 1, 0);
    for (int twice = 0; twice < 2; ++twice) reuse.DrawUser(VPT_TRIANGLELIST, 1, vertices.data(), *layout);
    DrawScreenQuad(reuse, float(frame), 0, float(frame) + 1, 1, 0xFF000001u);
    uint32_t px = 0;
    reuse.ReadPixels(t, 0, 0, 1, 1, &px, 4);
  }
  // Two draws weighed whole are worth a copy.
  EXPECT_GT(reuse.CachesFilled(), 0);
}

}  // namespace reuse_test

namespace reuse_test {

// A reset leaves the states the device behind holds as its reset put them back: a state that only
// the reuse follows, set before a reset and set again to the same value after frames drawn without
// it since, is a change from what those frames were drawn in. A course that reaches its cache
// unchanged but for it stops short where it is set, and its frame is drawn as made. Rows: each call
// setting a state the lazy device keeps no record of.
TEST(ReusePass, AStateSetBeforeAResetDoesNotNameTheFramesAfterIt) {
  struct Row {
    const char* what;
    std::function<void(VideoDevice&)> set;
  };
  const Row rows[] = {
      {"a sampler state of stage 1", [](VideoDevice& d) { d.SetSamplerState(1, VSS_MINFILTER, VTEXF_LINEAR); }},
      {"a transform of another kind", [](VideoDevice& d) {
         const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5f, 0, 0, 1};
         d.SetTransform(VTS_WORLD + 1, m);
       }},
      {"a light", [](VideoDevice& d) {
         VideoLight light;
         light.diffuse[0] = 1;
         d.SetLight(0, light);
       }},
      {"a light turned on", [](VideoDevice& d) { d.EnableLight(0, true); }},
      {"the material", [](VideoDevice& d) {
         VideoMaterial material;
         material.diffuse[1] = 0.5f;
         material.emissive[2] = 0.25f;
         d.SetMaterial(material);
       }},
  };
  // `set`: the state is set between the course's first two draws.
  const auto frame = [](VideoDevice& d, VideoTexture* target, const Row* set, uint32_t last) {
    d.SetRenderTarget(0, target);
    d.SetViewport(0, 0, kSize, kSize, 0, 1);
    d.SetRenderState(VRS_ZENABLE, 0);
    d.SetRenderState(VRS_STENCILENABLE, 0);
    d.Clear(VCLEAR_TARGET, 0, 1, 0);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000001u);
    if (set) set->set(d);
    DrawScreenQuad(d, 0, 0, kSize, kSize, 0xFF000002u);
    DrawScreenQuad(d, 0, 0, 8, 8, last);
    ShowOnTheBackBuffer(d, target);
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    ReusedAndDrawn two;
    auto& [inner, plain, reuse, drawn, surface, plainSurface] = two;
    VideoPresentParams params;
    inner.GetBackBufferSize(&params.width, &params.height);
    for (LazyDevice* d : {&reuse, &drawn}) {
      row.set(*d);
      ASSERT_TRUE(d->Reset(params));
    }
    for (int i = 0; i < 4; ++i) {
      frame(reuse, surface, nullptr, 0xFF000010u + i);
      frame(drawn, plainSurface, nullptr, 0xFF000010u + i);
    }
    const int64_t reused = reuse.Reused();
    ASSERT_GE(reused, 1);
    inner.ClearCalls(), plain.ClearCalls();
    frame(reuse, surface, &row, 0xFF000020u);
    frame(drawn, plainSurface, &row, 0xFF000020u);
    EXPECT_EQ(reuse.Reused(), reused);
    EXPECT_EQ(DrawnBytes(inner), DrawnBytes(plain));
    EXPECT_FALSE(DrawnBytes(plain).empty());
  }
}

}  // namespace reuse_test

namespace reuse_test {

// A reset part way through a frame of the back buffer leaves the calls before it holding nothing the
// back buffer still shows: the frame is no course to cache, and the frame after it, matched against
// nothing, is drawn whole rather than copied from a cache of what the reset left.
TEST(ReusePass, AResetPartWayThroughAFrameLeavesNoCourseOfItToCache) {
  Menu m;
  for (int i = 0; i < 3; ++i) m.Frame({});
  ASSERT_EQ(m.Drawn({}), (Menu::Back{0, 0, 1}));
  const int64_t filled = m.reuse.CachesFilled();
  m.UpToTheDimming({});
  VideoPresentParams params;
  params.width = params.height = kSize;
  ASSERT_TRUE(m.reuse.Reset(params));
  m.reuse.SetRenderState(VRS_ZENABLE, 0);
  m.reuse.SetRenderState(VRS_STENCILENABLE, 0);
  m.reuse.SetRenderTarget(0, nullptr);
  m.reuse.SetViewport(0, 0, kSize, kSize, 0, 1);
  m.Quad(8, 8, 40, 40, Menu::Look{}.panel);
  m.reuse.Present();
  m.reuse.Flush();
  EXPECT_EQ(m.reuse.CachesFilled(), filled) << "nothing cached of the frame the reset cut";
  EXPECT_EQ(m.reuse.CacheBytes(), 0u);
  EXPECT_EQ(m.Drawn({}), (Menu::Back{2, 1, 0})) << "the frame after it";
}

}  // namespace reuse_test
