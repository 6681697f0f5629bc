// What a kept call carries: each call of the device interface that a device keeps to make later,
// made with arguments of its own, reaches the device behind with every argument as it was made,
// from the one record and store both keeping devices copy calls into and the one replay of them.
// The rows are the interface's calls, each made as a caller makes it; the keepers are the reuse
// device (the call held behind a course on its way to its cache, then sent on as made when the
// course stops short) and the lazy device (every call kept, then handed on).
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/quad_facts.h"
#include "platform/video/recording/recording_device.h"
#include "room_drawing.h"
#include "states_set_again.h"

namespace call_store_test {

constexpr int kSize = 64;

// A recording device that also writes down a draw's whole layout, which a kept draw must carry.
struct LayoutRecording : RecordingDevice {
  static void AddLayout(RecordedCall& c, const VideoVertexLayout& layout) {
    c.args.push_back(layout.count);
    for (int i = 0; i < layout.count; ++i) {
      const VideoVertexElement& e = layout.elements[i];
      c.args.insert(c.args.end(), {e.usage, e.type, e.usageIndex, e.offset});
    }
  }
  bool DrawUser(int primitiveType, int primitiveCount, const void* vertices, const VideoVertexLayout& layout,
                const DrawQuads* quads = nullptr) override {
    const bool drawn = RecordingDevice::DrawUser(primitiveType, primitiveCount, vertices, layout, quads);
    AddLayout(calls.back(), layout);
    return drawn;
  }
  bool DrawVertexBuffer(int primitiveType, int primitiveCount, VideoVertexBuffer* buffer, int byteOffset,
                        const VideoVertexLayout& layout) override {
    const bool drawn = RecordingDevice::DrawVertexBuffer(primitiveType, primitiveCount, buffer, byteOffset, layout);
    AddLayout(calls.back(), layout);
    return drawn;
  }
};

// What a row's call is made with: made on each device in the same order, so the same handles.
struct Things {
  VideoTexture *surface = nullptr, *other = nullptr, *pages = nullptr, *spare = nullptr;
  VideoVertexBuffer *buffer = nullptr, *spareBuffer = nullptr;
  VideoShader *shader = nullptr, *spareShader = nullptr;
};

Things Make(VideoDevice& d) {
  Things t;
  t.surface = d.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  t.other = d.CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
  t.pages = d.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  t.spare = d.CreateTexture(4, 4, VFMT_A8R8G8B8, false);
  t.buffer = d.CreateVertexBuffer(256, false);
  t.spareBuffer = d.CreateVertexBuffer(64, true);
  t.shader = d.CreateShader("void main() {}", "void main() {}", nullptr, nullptr);
  t.spareShader = d.CreateShader("void main() {}", "void main() {}", nullptr, nullptr);
  // The constants a shader takes are its uniforms.
  if (t.shader) t.shader->uniforms.resize(2);
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
  d.UploadVertexBuffer(t.buffer, 0, bytes.data(), 256);
  return t;
}

// A quad of the room's vertices, each corner of its own, declared as the batcher declares it.
std::array<RoomVertex, 6> QuadVertices(uint32_t colour) {
  return {{{-1, -1, 0.5f, colour, 0.125f, 0.25f}, {1, -1, 0.5f, colour, 0.75f, 0.25f}, {-1, 1, 0.5f, colour, 0.125f, 0.5f},
           {1, -1, 0.5f, colour, 0.75f, 0.25f}, {1, 1, 0.5f, colour, 0.75f, 0.5f}, {-1, 1, 0.5f, colour, 0.125f, 0.5f}}};
}
QuadFacts DeclaredQuad(uint32_t colour) {
  QuadFacts q;
  q.corner = {{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
  q.z = 0.5f;
  q.u0 = 0.125f, q.v0 = 0.25f, q.u1 = 0.75f, q.v1 = 0.5f;
  q.colour = {colour, colour, colour, colour};
  q.order = {QuadFacts::kTopLeft, QuadFacts::kTopRight, QuadFacts::kBottomLeft,
             QuadFacts::kTopRight, QuadFacts::kBottomRight, QuadFacts::kBottomLeft};
  q.texels = QuadFacts::kTexelsOpaque;
  return q;
}
void FullQuad(VideoDevice& d, uint32_t colour) {
  d.DrawUser(VPT_TRIANGLELIST, 2, QuadVertices(colour).data(), RoomVertexLayout());
}

struct Row {
  const char* call;  // the interface's call, as the recording device names it
  // A pixel call goes into the course every frame, so that it is held with it; any other is made
  // in the held frame alone.
  bool pixels;
  std::function<void(VideoDevice&, const Things&)> make;
};

// What a row's call left made is destroyed after it.
void Unmake(VideoDevice& d, const Things& t, const Row& row) {
  const std::string call = row.call;
  for (VideoTexture* texture : {t.surface, t.other, t.pages, t.spare})
    if (texture != t.spare || call != "DestroyTexture") d.DestroyTexture(texture);
  for (VideoVertexBuffer* buffer : {t.buffer, t.spareBuffer})
    if (buffer != t.spareBuffer || call != "DestroyVertexBuffer") d.DestroyVertexBuffer(buffer);
  for (VideoShader* shader : {t.shader, t.spareShader})
    if (shader != t.spareShader || call != "DestroyShader") d.DestroyShader(shader);
}

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"BeginScene", false, [](VideoDevice& d, const Things&) { d.BeginScene(); }},
      {"EndScene", false, [](VideoDevice& d, const Things&) { d.EndScene(); }},
      {"SetRenderTarget", false, [](VideoDevice& d, const Things& t) { d.SetRenderTarget(0, t.other); }},
      {"SetDepthStencil", false, [](VideoDevice& d, const Things& t) { d.SetDepthStencil(t.other); }},
      {"SetViewport", false, [](VideoDevice& d, const Things&) { d.SetViewport(1, 2, 30, 40, 0.25f, 0.75f); }},
      {"Clear", false, [](VideoDevice& d, const Things&) { d.Clear(VCLEAR_ZBUFFER | VCLEAR_STENCIL, 0x12345678u, 0.375f, 7); }},
      {"DestroyTexture", false, [](VideoDevice& d, const Things& t) { d.DestroyTexture(t.spare); }},
      {"UpdateTexture", false,
       [](VideoDevice& d, const Things& t) {
         // Three texels a row, five rows apart in memory by more than a row.
         std::vector<uint32_t> px(5 * 4);
         for (size_t i = 0; i < px.size(); ++i) px[i] = 0xFF000000u | uint32_t(i * 0x010203u);
         d.UpdateTexture(t.pages, 0, 2, 1, 3, 5, px.data(), 16);
       }},
      {"StretchRect", true,
       [](VideoDevice& d, const Things& t) {
         const int from[4] = {1, 2, 33, 42}, to[4] = {3, 4, 35, 44};
         d.StretchRect(t.other, from, t.surface, to, true);
       }},
      {"SetTexture", false, [](VideoDevice& d, const Things& t) { d.SetTexture(1, t.pages); }},
      {"SetRenderState", false, [](VideoDevice& d, const Things&) { d.SetRenderState(VRS_CULLMODE, VCULL_CW); }},
      {"SetSamplerState", false, [](VideoDevice& d, const Things&) { d.SetSamplerState(1, VSS_MAGFILTER, VTEXF_LINEAR); }},
      {"SetStageModulate", false, [](VideoDevice& d, const Things&) { d.SetStageModulate(true); }},
      {"SetTransform", false,
       [](VideoDevice& d, const Things&) {
         float m[16];
         for (int i = 0; i < 16; ++i) m[i] = 0.5f + float(i);
         d.SetTransform(VTS_VIEW, m);
       }},
      {"SetLight", false,
       [](VideoDevice& d, const Things&) {
         VideoLight light;
         light.type = VLIGHT_POINT;
         float v = 0.25f;
         for (float& f : light.diffuse) f = v += 1;
         for (float& f : light.position) f = v += 1;
         for (float& f : light.direction) f = v += 1;
         light.range = v += 1;
         for (float& f : light.attenuation) f = v += 1;
         d.SetLight(3, light);
       }},
      {"EnableLight", false, [](VideoDevice& d, const Things&) { d.EnableLight(3, true); }},
      {"SetMaterial", false,
       [](VideoDevice& d, const Things&) {
         VideoMaterial m;
         float v = 0.125f;
         for (float* part : {m.diffuse, m.ambient, m.specular, m.emissive})
           for (int i = 0; i < 4; ++i) part[i] = v += 0.5f;
         m.power = v += 1;
         d.SetMaterial(m);
       }},
      {"DrawUser", true,
       [](VideoDevice& d, const Things&) {
         const QuadFacts quad = DeclaredQuad(0x80402010u);
         const DrawQuads quads{&quad, 1};
         d.DrawUser(VPT_TRIANGLELIST, 2, QuadVertices(0x80402010u).data(), RoomVertexLayout(), &quads);
       }},
      {"DestroyVertexBuffer", false, [](VideoDevice& d, const Things& t) { d.DestroyVertexBuffer(t.spareBuffer); }},
      {"UploadVertexBuffer", false,
       [](VideoDevice& d, const Things& t) {
         const uint8_t bytes[12] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11, 12};
         d.UploadVertexBuffer(t.buffer, 24, bytes, 12);
       }},
      {"DrawVertexBuffer", true,
       [](VideoDevice& d, const Things& t) {
         VideoVertexLayout layout;
         layout.Add(VVU_POSITIONT, VVT_FLOAT4, 0);
         layout.Add(VVU_COLOUR, VVT_COLOUR, 0);
         d.DrawVertexBuffer(VPT_TRIANGLESTRIP, 1, t.buffer, 20, layout);
       }},
      {"DestroyShader", false, [](VideoDevice& d, const Things& t) { d.DestroyShader(t.spareShader); }},
      {"SetShader", false, [](VideoDevice& d, const Things& t) { d.SetShader(t.shader); }},
      {"SetShaderConstant", false,
       [](VideoDevice& d, const Things& t) {
         VideoShaderConstant c;
         c.name = "tint", c.registerIndex = 2, c.registerCount = 2, c.valueKind = 1, c.handle = 1;
         std::array<uint8_t, 32> registers{};
         for (size_t i = 0; i < registers.size(); ++i) registers[i] = uint8_t(200 - i);
         d.SetShaderConstant(t.shader, c, registers.data(), 2);
       }},
  };
  return rows;
}

// The calls of the row's kind a device was given, with every argument it wrote down.
struct Seen {
  std::vector<int64_t> args;
  std::vector<float> floats;
  std::vector<uint8_t> data;
  std::vector<QuadFacts> quads;
  bool vetted;
  bool operator==(const Seen& o) const {
    if (args != o.args || floats != o.floats || data != o.data || quads.size() != o.quads.size()) return false;
    for (size_t i = 0; i < quads.size(); ++i)
      if (std::memcmp(&quads[i], &o.quads[i], sizeof(QuadFacts)) != 0) return false;
    return true;
  }
};
std::vector<Seen> SeenOf(const RecordingDevice& d, const std::string& op) {
  std::vector<Seen> out;
  for (const RecordedCall* c : d.Find(op)) out.push_back({c->args, c->floats, c->data, c->quads.quads, c->quads.vetted});
  return out;
}

// A frame of the course the lazy device's reuse caches: a whole clear, the row's call when it is a pixel
// call or the frame is the held one, two screens (the first `first`), then a draw that changes
// each frame, so that what comes before it is cached; then the surface shown on the back buffer.
// The held frame's first screen differs: its course stops short there, before what it held is
// worth a cache of its own, and what it held goes on as made.
struct Behind {
  RecordingDevice* device;
  const LazyDevice* reuse;
  size_t reached = 0, stored = 0;  // by the row's call, while it is held
};
void CourseFrame(VideoDevice& d, const Things& t, const Row& row, bool held, uint32_t first, uint32_t last,
                 Behind* behind = nullptr) {
  SetIdentityTransforms(d);
  d.SetRenderState(VRS_ZENABLE, 0);
  d.SetRenderState(VRS_STENCILENABLE, 0);
  d.SetRenderTarget(0, t.surface);
  d.SetViewport(0, 0, kSize, kSize, 0, 1);
  d.Clear(VCLEAR_TARGET, 0, 1, 0);
  if (row.pixels || held) {
    const size_t before = behind ? behind->device->calls.size() : 0, storedBefore = behind ? behind->reuse->Stored() : 0;
    row.make(d, t);
    // Nothing reached the device behind: the call is kept.
    if (held && behind) {
      behind->reached = behind->device->calls.size() - before;
      behind->stored = behind->reuse->Stored() - storedBefore;
    }
  }
  FullQuad(d, first);
  FullQuad(d, 0xFF000002u);
  FullQuad(d, last);
  d.SetRenderTarget(0, nullptr);
  d.SetViewport(0, 0, kSize, kSize, 0, 1);
  d.SetTexture(0, t.surface);
  FullQuad(d, 0xFFFFFFFFu);
  d.SetTexture(0, nullptr);
  d.Present();
}

TEST(CallStore, AHeldCallReachesTheDeviceBehindWithEveryArgumentAsMade) {
  for (const Row& row : Rows()) {
    // The same stack without the reuse is what a held call that never reaches its cache hands on.
    LayoutRecording inner, plainInner;
    LazyDevice reuse(&inner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
    LazyDevice plain(&plainInner, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kDrawn);
    const Things t = Make(reuse), p = Make(plain);
    for (int i = 0; i < 3; ++i) {
      CourseFrame(reuse, t, row, false, 0xFF000001u, 0xFF000010u + i);
      CourseFrame(plain, p, row, false, 0xFF000001u, 0xFF000010u + i);
    }
    ASSERT_EQ(reuse.CachesFilled(), 1) << row.call;
    const size_t from = inner.calls.size();
    plainInner.ClearCalls();
    Behind behind{&inner, &reuse};
    CourseFrame(reuse, t, row, true, 0xFF000009u, 0xFF000020u, &behind);
    CourseFrame(plain, p, row, true, 0xFF000009u, 0xFF000020u);
    EXPECT_EQ(behind.reached, 0u) << row.call << ": not held, so not kept";
    EXPECT_EQ(reuse.CachesFilled(), 1) << row.call;
    // What a held call lent is stored while it is held, and the store keeps nothing once it is sent.
    const std::string call = row.call;
    if (call == "DrawUser" || call == "SetRenderState" || call == "SetTransform") {
      EXPECT_GT(behind.stored, 0u) << row.call;
    }
    EXPECT_EQ(reuse.Stored(), 0u) << row.call;
    // (The stack without the reuse sends no state set again to what it holds; the reuse's sends
    // every call as made.)
    LayoutRecording reaching;
    reaching.calls = WithoutStatesSetAgain(inner.calls, from);
    const std::vector<Seen> got = SeenOf(reaching, row.call), want = SeenOf(plainInner, row.call);
    EXPECT_FALSE(want.empty()) << row.call;
    EXPECT_TRUE(got == want) << row.call;
    Unmake(reuse, t, row), Unmake(plain, p, row);
  }
}

TEST(CallStore, AKeptCallReachesTheDeviceBehindWithEveryArgumentAsMade) {
  for (const Row& row : Rows()) {
    LayoutRecording inner, plain;
    LazyDevice lazy(&inner, false);
    const Things t = Make(lazy), p = Make(plain);
    lazy.Flush();
    inner.ClearCalls(), plain.ClearCalls();
    // Into a surface nothing clears, so whatever is drawn is seen; the pages read by a kept draw,
    // so that an upload to them is kept too.
    for (VideoDevice* d : {static_cast<VideoDevice*>(&lazy), static_cast<VideoDevice*>(&plain)}) {
      const Things& things = d == &lazy ? t : p;
      d->SetRenderTarget(0, things.surface);
      d->SetViewport(0, 0, kSize, kSize, 0, 1);
      SetIdentityTransforms(*d);
      d->SetTexture(0, things.pages);
      FullQuad(*d, 0xFFFFFFFFu);
      d->SetTexture(0, nullptr);
    }
    const size_t before = inner.calls.size();
    row.make(lazy, t);
    EXPECT_EQ(inner.calls.size(), before) << row.call << ": not kept";
    row.make(plain, p);
    lazy.Flush();
    const std::vector<Seen> got = SeenOf(inner, row.call), want = SeenOf(plain, row.call);
    EXPECT_FALSE(want.empty()) << row.call;
    EXPECT_TRUE(got == want) << row.call;
    Unmake(lazy, t, row), Unmake(plain, p, row);
    lazy.Flush();
  }
}

}  // namespace call_store_test
