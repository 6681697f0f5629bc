// The quads a draw's maker declares with it: whether a declaration is what the vertices hold, and
// that every device in front of the one that draws hands it on with the draw.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <utility>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/lazy/lazy_device.h"
#include "platform/video/quad_facts.h"
#include "platform/video/recording/recording_device.h"

namespace {

struct Vertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};

// Two quads in the two vertex orders the batcher uses, and their vertices.
struct Declared {
  std::vector<QuadFacts> quads;
  std::vector<Vertex> vertices;
  Declared() {
    const std::array<uint8_t, 6> orders[2] = {{0, 1, 2, 2, 3, 0}, {0, 1, 3, 1, 2, 3}};
    for (int k = 0; k < 2; ++k) {
      QuadFacts q;
      const float x = 4 + 20 * k;
      q.corner = {{{x, 2}, {x + 16, 2}, {x + 16, 30}, {x, 30}}};
      q.z = 0.5f;
      q.u0 = 0.125f, q.v0 = 0.25f, q.u1 = 0.75f, q.v1 = 1;
      q.colour = {0xFF102030u, 0x80FFFFFFu, 0xFFFFFFFFu, 0x00000000u};
      q.order = orders[k];
      quads.push_back(q);
      for (int i = 0; i < 6; ++i) {
        const auto p = q.Position(i);
        const auto t = q.Texcoord(i);
        vertices.push_back({p[0], p[1], p[2], q.Colour(i), t[0], t[1]});
      }
    }
  }
  DrawQuads View() const { return {quads.data(), static_cast<int>(quads.size())}; }
};

const VideoVertexLayout& Layout() { return *Video_LayoutForCode(0x142); }

TEST(QuadFacts, ADeclarationAgreesOnlyWithTheVerticesItDescribes) {
  struct Case {
    std::string what;
    std::function<void(Declared&, int&, VideoVertexLayout&)> change;
    bool agrees;
  };
  const Case cases[] = {
      {"as made", [](Declared&, int&, VideoVertexLayout&) {}, true},
      {"a corner's x", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[7].x += 1; }, false},
      {"a corner's y", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[2].y = -d.vertices[2].y; }, false},
      {"the depth", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[11].z = 0; }, false},
      {"a texel coordinate's u", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[4].u = 0.5f; }, false},
      {"a texel coordinate's v", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[9].v = 0; }, false},
      {"a colour", [](Declared& d, int&, VideoVertexLayout&) { d.vertices[5].colour ^= 1; }, false},
      {"an order past the corners", [](Declared& d, int&, VideoVertexLayout&) { d.quads[1].order[5] = 4; }, false},
      {"texels of no kind", [](Declared& d, int&, VideoVertexLayout&) { d.quads[0].texels = QuadFacts::Texels(3); }, false},
      {"a quad short", [](Declared& d, int&, VideoVertexLayout&) { d.quads.pop_back(); }, false},
      {"drawn as a strip", [](Declared&, int& type, VideoVertexLayout&) { type = VPT_TRIANGLESTRIP; }, false},
      {"a layout of no colour",
       [](Declared&, int&, VideoVertexLayout& l) {
         l = {};
         l.Add(VVU_POSITION, VVT_FLOAT3, 0);
         l.stride = sizeof(Vertex);
       },
       false},
      {"a layout of two position floats",
       [](Declared&, int&, VideoVertexLayout& l) { l.elements[0].type = VVT_FLOAT2; }, false},
  };
  for (const Case& c : cases) {
    Declared d;
    int type = VPT_TRIANGLELIST;
    VideoVertexLayout layout = Layout();
    c.change(d, type, layout);
    EXPECT_EQ(QuadFacts_Agree(d.View(), type, static_cast<int>(d.vertices.size()), d.vertices.data(), layout), c.agrees)
        << c.what;
  }
}

// The texels a quad's declaration speaks for, of a 64 x 32 texture: its texel rectangle, a linear
// filter's neighbour on every side and a sixty-fourth of a texel to spare, cut to the texture, each
// edge at exactly its bound.
TEST(QuadFacts, WhatAQuadDeclaresOfItsTexelsSpeaksForItsRectangleAndAFiltersNeighbour) {
  const struct {
    const char* what;
    float u0, v0, u1, v1;  // in texels
    bool any;
    std::array<int, 4> box;
  } cases[] = {
      {"whole texels", 8, 4, 16, 12, true, {7, 3, 17, 13}},
      {"flipped", 16, 12, 8, 4, true, {7, 3, 17, 13}},
      {"a texel's middle and a sixty-fourth before it", 10.5155f, 4.5155f, 20, 12, true, {9, 3, 21, 13}},
      {"a texel's middle and past a sixty-fourth before it", 10.5157f, 4.5157f, 20, 12, true, {10, 4, 21, 13}},
      {"a sixty-fourth short of the next texel's middle", 8, 4, 9.4845f, 6.4845f, true, {7, 3, 11, 8}},
      {"past a sixty-fourth short of it", 8, 4, 9.4843f, 6.4843f, true, {7, 3, 10, 7}},
      {"the whole texture and past it", -4, -4, 70, 40, true, {0, 0, 64, 32}},
      {"not a number", std::nanf(""), 0, 8, 8, false, {}},
      {"not a number, the other corner", 0, 0, 8, std::nanf(""), false, {}},
      {"past any number", 0, 0, HUGE_VALF, 8, false, {}},
  };
  for (const auto& c : cases) {
    QuadFacts quad;
    quad.u0 = c.u0 / 64, quad.v0 = c.v0 / 32, quad.u1 = c.u1 / 64, quad.v1 = c.v1 / 32;
    int box[4] = {-1, -1, -1, -1};
    ASSERT_EQ(QuadFacts_SampledTexels(quad, 64, 32, box), c.any) << c.what;
    if (c.any) {
      EXPECT_EQ((std::array<int, 4>{box[0], box[1], box[2], box[3]}), c.box) << c.what;
    }
  }
}

// What the inner device was handed with each draw: the quads declared, null for none.
std::vector<const DrawQuads*> HandedOn(const RecordingDevice& inner) {
  std::vector<const DrawQuads*> out;
  for (const RecordedCall* c : inner.Find("DrawUser")) out.push_back(c->quads.Declared());
  return out;
}

std::unique_ptr<VideoDevice> ReusingLazy(RecordingDevice* in) {
  return std::make_unique<LazyDevice>(in, true, true, LazyDevice::Quads::kWithin, LazyDevice::Still::kReused);
}

TEST(QuadFacts, EveryDeviceInFrontHandsTheDeclaredQuadsOnWithTheDraw) {
  struct Case {
    std::string what;
    std::function<std::unique_ptr<VideoDevice>(RecordingDevice*)> make;
    bool intoSurface;  // drawn into a render target, read back after
  };
  const Case cases[] = {
      {"the lazy device, onto the back buffer",
       [](RecordingDevice* in) { return std::make_unique<LazyDevice>(in, false); }, false},
      {"the lazy device, into a surface", [](RecordingDevice* in) { return std::make_unique<LazyDevice>(in, false); },
       true},
      {"the lazy device reusing still pictures, onto the back buffer", ReusingLazy, false},
      {"the lazy device reusing still pictures, into a surface it weighs", ReusingLazy, true},
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  for (const Case& c : cases) {
    RecordingDevice inner;
    std::unique_ptr<VideoDevice> d = c.make(&inner);
    VideoTexture* surface = c.intoSurface ? d->CreateTexture(64, 64, VFMT_A8R8G8B8, true) : nullptr;
    d->BeginScene();
    d->SetRenderTarget(0, surface);
    d->SetViewport(0, 0, 64, 64, 0, 1);
    d->SetRenderState(VRS_ZENABLE, 0);
    d->SetRenderState(VRS_STENCILENABLE, 0);
    d->SetTransform(VTS_WORLD, identity), d->SetTransform(VTS_VIEW, identity), d->SetTransform(VTS_PROJECTION, pixels);
    const Declared declared;
    const DrawQuads view = declared.View();
    ASSERT_TRUE(d->DrawUser(VPT_TRIANGLELIST, 4, declared.vertices.data(), Layout(), &view)) << c.what;
    ASSERT_TRUE(d->DrawUser(VPT_TRIANGLELIST, 4, declared.vertices.data(), Layout())) << c.what;
    d->EndScene();
    uint32_t px[4];
    d->ReadPixels(surface, 0, 0, 2, 2, px, 8);
    d->Present();
    const std::vector<const DrawQuads*> handed = HandedOn(inner);
    ASSERT_EQ(handed.size(), 2u) << c.what;
    ASSERT_NE(handed[0], nullptr) << c.what;
    EXPECT_NE(handed[0], &view) << c.what << ": a copy, not what was lent";
    EXPECT_TRUE(QuadFacts_Agree(*handed[0], VPT_TRIANGLELIST, 12, declared.vertices.data(), Layout())) << c.what;
    EXPECT_EQ(handed[1], nullptr) << c.what;
  }
}

// The first device a declaration reaches checks it; the devices behind read it as checked, and a
// declaration no device may read goes on as none.
TEST(QuadFacts, TheFirstDeviceChecksTheDeclarationAndHandsItOnVetted) {
  const std::function<std::unique_ptr<VideoDevice>(RecordingDevice*)> firsts[] = {
      [](RecordingDevice* in) { return std::make_unique<LazyDevice>(in, false, true); },
      ReusingLazy,
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (const auto& make : firsts) {
    RecordingDevice inner;
    std::unique_ptr<VideoDevice> d = make(&inner);
    d->BeginScene();
    d->SetViewport(0, 0, 64, 64, 0, 1);
    d->SetTransform(VTS_WORLD, identity), d->SetTransform(VTS_VIEW, identity), d->SetTransform(VTS_PROJECTION, identity);
    Declared declared;
    const DrawQuads view = declared.View();
    ASSERT_FALSE(view.vetted);
    ASSERT_TRUE(d->DrawUser(VPT_TRIANGLELIST, 4, declared.vertices.data(), Layout(), &view));
    Declared unreadable;
    unreadable.quads[1].order[3] = 7;
    const DrawQuads bad = unreadable.View();
    ASSERT_TRUE(d->DrawUser(VPT_TRIANGLELIST, 4, unreadable.vertices.data(), Layout(), &bad));
    d->EndScene();
    d->Present();
    const std::vector<const DrawQuads*> handed = HandedOn(inner);
    ASSERT_EQ(handed.size(), 2u);
    ASSERT_NE(handed[0], nullptr);
    EXPECT_TRUE(handed[0]->vetted);
    EXPECT_EQ(handed[1], nullptr);
  }
  // A vetted declaration is taken as readable without its quads being looked at again, but only for
  // a draw of its own length.
  Declared declared;
  DrawQuads vetted;
  const DrawQuads view = declared.View();
  ASSERT_EQ(QuadFacts_Vet(&view, 12, &vetted), &vetted);
  EXPECT_TRUE(vetted.vetted);
  EXPECT_EQ(vetted.quads, view.quads);
  EXPECT_EQ(vetted.count, 2);
  EXPECT_EQ(QuadFacts_Vet(&view, 18, &vetted), nullptr);
  declared.quads[0].texels = static_cast<QuadFacts::Texels>(9);
  EXPECT_FALSE(QuadFacts_Readable(&view, 12));
  DrawQuads trusted = view;
  trusted.vetted = true;
  EXPECT_TRUE(QuadFacts_Readable(&trusted, 12));
  EXPECT_FALSE(QuadFacts_Readable(&trusted, 6));
}

// A frame of quads through the lazy device, each declared or not: a flat layer over the cleared
// surface (drawn in the blend `layerBlend` gives, alpha-over by default), a quad faded to nothing,
// an opaque panel over most of it, a small blended one over that, and a page of clear texels with a
// spot of colour. `quads`: how the lazy device weighs the large quads of a blended list.
struct LazyFrame {
  int64_t leftOut, folds, partsHidden, withinCells, piecesWithin, cellsLeftOut;
  std::vector<RecordedCall> handed;
  // The texels read back from the inner device.
  int Reads() const {
    int n = 0;
    for (const RecordedCall& c : handed) n += c.op == "ReadPixels";
    return n;
  }
  // The colour of the first clear handed on.
  uint32_t ClearColour() const {
    for (const RecordedCall& c : handed)
      if (c.op == "Clear" && c.args.size() > 1) return static_cast<uint32_t>(c.args[1]);
    return 0;
  }
};
using Blend = std::pair<uint32_t, uint32_t>;
constexpr Blend kAlphaOver{VBLEND_SRCALPHA, VBLEND_INVSRCALPHA};
// The textures of the frame, as what a declaration says of their texels is asked by.
enum class FrameTexture { kFlat, kSpot, kClear };
using TexelsOf = std::function<QuadFacts::Texels(FrameTexture)>;
// What the frame's textures' texels hold: the flat page opaque, the clear one transparent, the
// page with a spot neither.
QuadFacts::Texels TrueTexels(FrameTexture t) {
  return t == FrameTexture::kFlat    ? QuadFacts::kTexelsOpaque
         : t == FrameTexture::kClear ? QuadFacts::kTexelsTransparent
                                     : QuadFacts::kTexelsUnknown;
}
// A scene begun on a square `surface` of `size` pixels whose positions are its pixels, cleared to
// black, drawn alpha-over with nothing else on (no depth, stencil, culling, alpha test, light or
// fog), the texture modulated by the vertices' colour and clamped, sampled through `filter`.
void BeginBlendedScene(LazyDevice& lazy, VideoTexture* surface, int size, uint32_t filter) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float n = static_cast<float>(size);
  const float pixels[16] = {2.0f / n, 0, 0, 0, 0, -2.0f / n, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  lazy.BeginScene();
  lazy.SetRenderTarget(0, surface);
  lazy.SetViewport(0, 0, size, size, 0, 1);
  const std::pair<uint32_t, uint32_t> states[] = {
      {VRS_ZENABLE, 0},         {VRS_STENCILENABLE, 0}, {VRS_CULLMODE, VCULL_NONE},       {VRS_FILLMODE, VFILL_SOLID},
      {VRS_ALPHATESTENABLE, 0}, {VRS_LIGHTING, 0},      {VRS_FOGENABLE, 0},               {VRS_COLORWRITEENABLE, 15},
      {VRS_ZWRITEENABLE, 0},    {VRS_ALPHABLENDENABLE, 1}, {VRS_SRCBLEND, VBLEND_SRCALPHA}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
  for (auto [state, value] : states) lazy.SetRenderState(state, value);
  lazy.SetStageModulate(true);
  const std::pair<uint32_t, uint32_t> samplers[] = {
      {VSS_ADDRESSU, VTADDRESS_CLAMP}, {VSS_ADDRESSV, VTADDRESS_CLAMP}, {VSS_MAGFILTER, filter}, {VSS_MINFILTER, filter}};
  for (auto [type, value] : samplers) lazy.SetSamplerState(0, type, value);
  lazy.SetTransform(VTS_WORLD, identity), lazy.SetTransform(VTS_VIEW, identity);
  lazy.SetTransform(VTS_PROJECTION, pixels);
  lazy.Clear(VCLEAR_TARGET, 0xFF000000u, 1, 0);
}

LazyFrame DrawLazyFrame(bool declare, const TexelsOf& texelsOf = nullptr, uint32_t filter = VTEXF_LINEAR,
                        LazyDevice::Quads quads = LazyDevice::Quads::kWhole, Blend layerBlend = kAlphaOver) {
  RecordingDevice inner;
  LazyDevice lazy(&inner, false, false, quads);
  VideoTexture* surface = lazy.CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  VideoTexture* flat = lazy.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
  VideoTexture* spot = lazy.CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  VideoTexture* clear = lazy.CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> texels(64, 0xFF406080u);
  lazy.UpdateTexture(flat, 0, 0, 0, 8, 8, texels.data(), 32);
  texels.assign(256, 0);
  lazy.UpdateTexture(clear, 0, 0, 0, 16, 16, texels.data(), 64);
  texels[5 * 16 + 9] = 0xFFFFFFFFu;
  lazy.UpdateTexture(spot, 0, 0, 0, 16, 16, texels.data(), 64);
  const auto which = [&](VideoTexture* t) {
    return t == flat ? FrameTexture::kFlat : t == spot ? FrameTexture::kSpot : FrameTexture::kClear;
  };
  BeginBlendedScene(lazy, surface, 64, filter);
  const auto quad = [&](VideoTexture* t, float x0, float y0, float x1, float y1, uint32_t colour) {
    QuadFacts q;
    q.corner = {{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}};
    q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
    q.colour = {colour, colour, colour, colour};
    q.order = {0, 1, 2, 2, 3, 0};
    if (t && texelsOf) q.texels = texelsOf(which(t));
    std::vector<Vertex> v;
    for (int i = 0; i < 6; ++i) {
      const auto p = q.Position(i);
      const auto uv = q.Texcoord(i);
      v.push_back({p[0], p[1], p[2], q.Colour(i), uv[0], uv[1]});
    }
    const DrawQuads view{&q, 1};
    lazy.SetTexture(0, t);
    lazy.DrawUser(VPT_TRIANGLELIST, 2, v.data(), Layout(), declare ? &view : nullptr);
  };
  lazy.SetRenderState(VRS_SRCBLEND, layerBlend.first), lazy.SetRenderState(VRS_DESTBLEND, layerBlend.second);
  quad(flat, -1, -1, 65, 65, 0xFFFFFFFFu);  // folds into the clear
  lazy.SetRenderState(VRS_SRCBLEND, kAlphaOver.first), lazy.SetRenderState(VRS_DESTBLEND, kAlphaOver.second);
  quad(flat, 4, 4, 60, 60, 0x00FFFFFFu);     // changes nothing
  quad(spot, 0, 0, 64, 64, 0xC0FFFFFFu);     // weighed in cells: only the spot's may change
  quad(flat, 2, 2, 62, 50, 0xFFFFFFFFu);     // hides most of what is under it
  quad(nullptr, 10, 10, 20, 20, 0x80FF0000u);
  quad(clear, 30, 52, 60, 62, 0xFFFFFFFFu);  // clear texels: no cell may change
  quad(spot, 4, 4, 40, 40, 0xFFFFFFFFu);     // over the red one, hiding it only where its texels are opaque
  lazy.EndScene();
  uint32_t px[4];
  lazy.ReadPixels(surface, 0, 0, 2, 2, px, 8);
  return {lazy.LeftOut(),      lazy.Folds(),        lazy.PartsHidden(), lazy.DrawsWithinCells(),
          lazy.PiecesWithin(), lazy.CellsLeftOut(), inner.calls};
}

// The same calls handed on, texels read back aside (a declaration may spare a read).
void ExpectSameDecisions(const LazyFrame& read, const LazyFrame& declared, const std::string& what) {
  EXPECT_EQ(declared.leftOut, read.leftOut) << what;
  EXPECT_EQ(declared.folds, read.folds) << what;
  EXPECT_EQ(declared.partsHidden, read.partsHidden) << what;
  EXPECT_EQ(declared.withinCells, read.withinCells) << what;
  EXPECT_EQ(declared.piecesWithin, read.piecesWithin) << what;
  EXPECT_EQ(declared.cellsLeftOut, read.cellsLeftOut) << what;
  const auto drawn = [](const LazyFrame& f) {
    std::vector<const RecordedCall*> out;
    for (const RecordedCall& c : f.handed)
      if (c.op != "ReadPixels") out.push_back(&c);
    return out;
  };
  const auto a = drawn(read), b = drawn(declared);
  ASSERT_EQ(b.size(), a.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i]->op, b[i]->op) << what << " " << i;
    EXPECT_EQ(a[i]->args, b[i]->args) << what << " " << i << " " << a[i]->op;
    EXPECT_EQ(a[i]->data, b[i]->data) << what << " " << i << " " << a[i]->op;
    EXPECT_EQ(a[i]->rects, b[i]->rects) << what << " " << i << " " << a[i]->op;
  }
}

TEST(QuadFacts, TheLazyDeviceDecidesTheSameFromDeclaredTexelsAsFromTheUploadedOnes) {
  const struct {
    std::string what;
    uint32_t filter;
    LazyDevice::Quads quads;
    Blend layerBlend;
    int readsSpared;  // of the texels read back without a declaration, those a declaration spares
  } cases[] = {
      {"linear", VTEXF_LINEAR, LazyDevice::Quads::kWhole, kAlphaOver, 0},
      {"nearest", VTEXF_POINT, LazyDevice::Quads::kWhole, kAlphaOver, 0},
      // The large quads go within their pieces of the page.
      {"linear, in pieces", VTEXF_LINEAR, LazyDevice::Quads::kWithin, kAlphaOver, 0},
      {"nearest, in pieces", VTEXF_POINT, LazyDevice::Quads::kWithin, kAlphaOver, 0},
      // A layer of opaque texels that leaves black whatever their colours: the clear takes it
      // without reading them.
      {"linear, the layer blacking out", VTEXF_LINEAR, LazyDevice::Quads::kWhole, {VBLEND_ZERO, VBLEND_INVSRCALPHA}, 1},
      {"nearest, the layer blacking out, in pieces", VTEXF_POINT, LazyDevice::Quads::kWithin,
       {VBLEND_ZERO, VBLEND_INVSRCALPHA}, 1},
      // Adding the layer's texels, their colours are read.
      {"linear, the layer added", VTEXF_LINEAR, LazyDevice::Quads::kWhole, {VBLEND_ONE, VBLEND_ONE}, 0},
  };
  for (const auto& c : cases) {
    const LazyFrame read = DrawLazyFrame(false, nullptr, c.filter, c.quads, c.layerBlend);
    // The frame is one the rules act on, the layer folded and the pieces weighed.
    EXPECT_EQ(read.folds, 1) << c.what;
    EXPECT_GE(read.leftOut, 2) << c.what;
    if (c.quads == LazyDevice::Quads::kWithin) {
      EXPECT_GE(read.piecesWithin, 1) << c.what;
    }
    const LazyFrame declared = DrawLazyFrame(true, TrueTexels, c.filter, c.quads, c.layerBlend);
    ExpectSameDecisions(read, declared, c.what + ", texels declared");
    EXPECT_EQ(declared.Reads(), read.Reads() - c.readsSpared) << c.what;
    ExpectSameDecisions(read, DrawLazyFrame(true, nullptr, c.filter, c.quads, c.layerBlend),
                        c.what + ", texels not declared");
  }
}

TEST(QuadFacts, WhatAQuadDeclaresOfItsTexelsIsReadBeforeTheUploadedOnes) {
  const LazyFrame read = DrawLazyFrame(true, TrueTexels);
  // Said of the page with a spot, which holds texels of both: the rules take the word of the quad.
  const LazyFrame opaque = DrawLazyFrame(true, [](FrameTexture t) {
    return t == FrameTexture::kSpot ? QuadFacts::kTexelsOpaque : TrueTexels(t);
  });
  EXPECT_GT(opaque.partsHidden + opaque.leftOut, read.partsHidden + read.leftOut) << "the red quad hidden";
  const LazyFrame clear = DrawLazyFrame(true, [](FrameTexture t) {
    return t == FrameTexture::kSpot ? QuadFacts::kTexelsTransparent : TrueTexels(t);
  });
  EXPECT_GT(clear.leftOut, read.leftOut) << "the spot's cells changing nothing";
  // Weighed in pieces, the spot's quads go within none of them.
  const LazyFrame inPieces = DrawLazyFrame(true, TrueTexels, VTEXF_LINEAR, LazyDevice::Quads::kWithin);
  const LazyFrame clearPieces = DrawLazyFrame(true, [](FrameTexture t) {
    return t == FrameTexture::kSpot ? QuadFacts::kTexelsTransparent : TrueTexels(t);
  }, VTEXF_LINEAR, LazyDevice::Quads::kWithin);
  EXPECT_GE(inPieces.piecesWithin, 1);
  EXPECT_LT(clearPieces.piecesWithin, inPieces.piecesWithin) << "the spot's pieces changing nothing";
  EXPECT_GT(clearPieces.cellsLeftOut, inPieces.cellsLeftOut) << "the spot's pieces changing nothing";
  // Said of the flat page, the layer's alpha is the quad's word: declared clear, it leaves the
  // cleared colour, though its texels are opaque.
  const LazyFrame clearLayer = DrawLazyFrame(true, [](FrameTexture t) {
    return t == FrameTexture::kFlat ? QuadFacts::kTexelsTransparent : TrueTexels(t);
  });
  EXPECT_EQ(clearLayer.folds, 1);
  EXPECT_EQ(clearLayer.ClearColour(), 0xFF000000u) << std::hex << clearLayer.ClearColour();
  EXPECT_NE(read.ClearColour(), 0xFF000000u) << std::hex << read.ClearColour();
  EXPECT_LT(clearLayer.Reads(), read.Reads()) << "its texels not read";
  // Blended by the inverse of its alpha, the layer's opaque texels keep the cleared colour; declared
  // clear, the layer takes their colours, read back, and its alpha from the quad.
  const Blend inverse{VBLEND_INVSRCALPHA, VBLEND_SRCALPHA};
  const LazyFrame readInverse = DrawLazyFrame(true, TrueTexels, VTEXF_LINEAR, LazyDevice::Quads::kWhole, inverse);
  const LazyFrame clearInverse = DrawLazyFrame(true, [](FrameTexture t) {
    return t == FrameTexture::kFlat ? QuadFacts::kTexelsTransparent : TrueTexels(t);
  }, VTEXF_LINEAR, LazyDevice::Quads::kWhole, inverse);
  ASSERT_EQ(readInverse.folds, 1);
  ASSERT_EQ(clearInverse.folds, 1);
  EXPECT_EQ(readInverse.ClearColour(), 0xFF000000u) << std::hex << readInverse.ClearColour();
  EXPECT_EQ(clearInverse.ClearColour(), 0x00406080u) << std::hex << clearInverse.ClearColour();
}

TEST(QuadFacts, TheLazyDeviceDecidesTheSameOverDeclaredQuadsAsOverTheirVertices) {
  const LazyFrame read = DrawLazyFrame(false), declared = DrawLazyFrame(true);
  // The frame is one the rules act on.
  EXPECT_GE(read.leftOut, 2);
  EXPECT_EQ(read.folds, 1);
  EXPECT_EQ(declared.leftOut, read.leftOut);
  EXPECT_EQ(declared.folds, read.folds);
  EXPECT_EQ(declared.partsHidden, read.partsHidden);
  EXPECT_EQ(declared.withinCells, read.withinCells);
  ASSERT_EQ(declared.handed.size(), read.handed.size());
  for (size_t i = 0; i < read.handed.size(); ++i) {
    const RecordedCall &a = read.handed[i], &b = declared.handed[i];
    EXPECT_EQ(a.op, b.op) << i;
    EXPECT_EQ(a.args, b.args) << i << " " << a.op;
    EXPECT_EQ(a.data, b.data) << i << " " << a.op;
    EXPECT_EQ(a.rects, b.rects) << i << " " << a.op;
  }
}

// A list of sprites of a page with a clear border round an opaque middle, drawn blended over a
// cleared surface through the lazy device weighing the large quads in pieces, declared or not.
struct SpriteList {
  std::string what;
  std::vector<QuadFacts> quads;
  bool inPieces;  // some quad is weighed in pieces
  // Changes the declaration after the vertices are made from it, so they no longer agree.
  std::function<void(std::vector<QuadFacts>&)> misdeclare = nullptr;
};
constexpr std::array<uint8_t, 6> kListOrder{0, 1, 2, 2, 3, 0}, kPartOrder{0, 1, 3, 1, 2, 3},
    kTiledOrder{3, 0, 1, 1, 2, 3};
QuadFacts Sprite(float x, float y, float size, const std::array<uint8_t, 6>& order, uint32_t colour = 0xFFFFFFFFu) {
  QuadFacts q;
  q.corner = {{{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}};
  q.z = 0.25f;
  q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
  q.colour = {colour, colour, colour, colour};
  q.order = order;
  return q;
}
LazyFrame DrawSpriteList(const SpriteList& list, bool declare, bool wholeFrames) {
  RecordingDevice inner;
  LazyDevice lazy(&inner, false, wholeFrames, LazyDevice::Quads::kWithin);
  VideoTexture* surface = lazy.CreateTexture(256, 256, VFMT_A8R8G8B8, true);
  VideoTexture* page = lazy.CreateTexture(64, 64, VFMT_A8R8G8B8, false);
  std::vector<uint32_t> texels(64 * 64, 0);
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) texels[static_cast<size_t>(y) * 64 + x] = 0xFF8040C0u;
  lazy.UpdateTexture(page, 0, 0, 0, 64, 64, texels.data(), 256);
  BeginBlendedScene(lazy, surface, 256, VTEXF_LINEAR);
  std::vector<QuadFacts> quads = list.quads;
  std::vector<Vertex> v;
  for (const QuadFacts& q : quads)
    for (int i = 0; i < 6; ++i) {
      const auto p = q.Position(i);
      const auto uv = q.Texcoord(i);
      v.push_back({p[0], p[1], p[2], q.Colour(i), uv[0], uv[1]});
    }
  if (list.misdeclare) list.misdeclare(quads);
  const DrawQuads view{quads.data(), static_cast<int>(quads.size())};
  lazy.SetTexture(0, page);
  lazy.DrawUser(VPT_TRIANGLELIST, 2 * static_cast<int>(quads.size()), v.data(), Layout(), declare ? &view : nullptr);
  lazy.EndScene();
  uint32_t px[4];
  lazy.ReadPixels(surface, 0, 0, 2, 2, px, 8);
  return {lazy.LeftOut(),      lazy.Folds(),        lazy.PartsHidden(), lazy.DrawsWithinCells(),
          lazy.PiecesWithin(), lazy.CellsLeftOut(), inner.calls};
}

std::vector<SpriteList> SpriteLists() {
  const auto turned = [](QuadFacts q, int quarter) {  // its corners moved round by quarter turns
    const auto c = q.corner;
    for (int k = 0; k < 4; ++k) q.corner[k] = c[(k + quarter) % 4];
    return q;
  };
  QuadFacts slanted = Sprite(60, 60, 120, kListOrder);
  const double a = 0.5;
  for (auto& c : slanted.corner) {
    const double x = c[0] - 120, y = c[1] - 120;
    c = {static_cast<float>(120 + x * std::cos(a) - y * std::sin(a)), static_cast<float>(120 + x * std::sin(a) + y * std::cos(a))};
  }
  QuadFacts mirrored = Sprite(20, 20, 128, kPartOrder);
  std::swap(mirrored.u0, mirrored.u1);
  QuadFacts shaded = Sprite(20, 20, 128, kListOrder);
  shaded.colour[2] = 0xFF00FF00u;
  QuadFacts lastOther = Sprite(20, 20, 128, {0, 1, 2, 0, 2, 3});
  lastOther.colour[3] = 0xFF00FF00u;
  QuadFacts oneSmall = Sprite(2, 2, 40, kListOrder);
  QuadFacts firstHalfTinted = Sprite(30, 30, 128, kListOrder), secondHalfTinted = firstHalfTinted;
  firstHalfTinted.colour[1] = 0xFF00FF00u;   // its top right, a corner of its first half alone
  secondHalfTinted.colour[3] = 0xFF00FF00u;  // its bottom left, of its second half alone
  // Its bottom edge lower: its in-between quad with the sprite before it (tinted, not weighed
  // whole) is no quad, that quad's two vertices of the bottom right corner apart in their y alone.
  QuadFacts taller = Sprite(30, 30, 128, kListOrder);
  taller.corner[2][1] += 8, taller.corner[3][1] += 8;
  return {
      {"list order", {Sprite(4, 4, 120, kListOrder), Sprite(130, 8, 120, kListOrder), Sprite(60, 128, 124, kListOrder)}, true},
      {"part order", {Sprite(4, 4, 120, kPartOrder), Sprite(130, 8, 120, kPartOrder), Sprite(60, 128, 124, kPartOrder)}, true},
      {"tiled order", {Sprite(4, 4, 120, kTiledOrder), Sprite(130, 8, 120, kTiledOrder), Sprite(60, 128, 124, kTiledOrder)}, true},
      // Halved along the other diagonal, the first half lacking the top left corner.
      {"halves along the rising diagonal",
       {Sprite(4, 4, 120, {1, 2, 3, 3, 0, 1}), Sprite(130, 8, 120, {1, 2, 3, 3, 0, 1})},
       true},
      {"orders mixed, a small sprite first",
       {oneSmall, Sprite(40, 4, 128, kTiledOrder), Sprite(100, 100, 140, kPartOrder), Sprite(8, 120, 120, kListOrder)},
       true},
      // The same sprite twice: a quad's second half and the next one's first make a quad too.
      {"one sprite twice", {Sprite(30, 30, 128, kListOrder), Sprite(30, 30, 128, kListOrder)}, true},
      // Only that in-between quad is of one colour, each sprite tinted at a corner of its other half.
      {"one sprite twice, each tinted where the in-between quad is not", {firstHalfTinted, secondHalfTinted}, true},
      {"one sprite twice, the first tinted, the second taller", {firstHalfTinted, taller}, true},
      {"turned a quarter", {turned(Sprite(30, 30, 160, kListOrder), 1), turned(Sprite(60, 40, 150, kTiledOrder), 3)}, true},
      {"mirrored", {mirrored}, true},
      {"partly off the target", {Sprite(-60, 180, 160, kPartOrder), Sprite(200, -40, 120, kListOrder)}, true},
      {"slanted", {slanted}, false},
      {"corners of different colours", {shaded}, false},
      // The last vertex the one of its corner: its colour is weighed too.
      {"the last vertex's corner of another colour", {lastOther}, false},
      // And so in a quad after the first, its vertices counted from its own first.
      {"the last vertex's corner of another colour, in the second sprite", {Sprite(140, 140, 100, kListOrder), lastOther},
       true},
      {"small sprites", {oneSmall, Sprite(60, 60, 40, kPartOrder)}, false},
      {"faded", {Sprite(20, 20, 128, kListOrder, 0x80FFFFFFu), Sprite(100, 100, 128, kTiledOrder, 0x20FF8080u)}, true},
  };
}

TEST(QuadFacts, TheLazyDeviceWeighsTheSamePiecesOfDeclaredQuadsAsOfTheirVertices) {
  for (const SpriteList& list : SpriteLists())
    for (bool wholeFrames : {true, false}) {
      const std::string what = list.what + (wholeFrames ? ", weighed at the draw" : ", weighed when handed on");
      const LazyFrame read = DrawSpriteList(list, false, wholeFrames);
      EXPECT_EQ(read.piecesWithin >= 1, list.inPieces) << what << " " << read.piecesWithin;
      ExpectSameDecisions(read, DrawSpriteList(list, true, wholeFrames), what + ", declared");
    }
}

TEST(QuadFacts, AQuadsDeclaredShapeIsReadBeforeItsVertices) {
  QuadFacts shaded = Sprite(20, 20, 128, kListOrder);
  shaded.colour[2] = 0xFF00FF00u;
  const struct {
    std::string what;
    SpriteList list;
    bool declaredInPieces;
  } cases[] = {
      // The vertices' corners of two colours, declared of one: weighed in pieces as declared.
      {"one colour declared", {"", {shaded}, false, [](std::vector<QuadFacts>& q) { q[0].colour[2] = q[0].colour[0]; }}, true},
      // And the other way round.
      {"two colours declared",
       {"", {Sprite(20, 20, 128, kListOrder)}, true, [](std::vector<QuadFacts>& q) { q[0].colour[2] = 0xFF00FF00u; }},
       false},
      // Its vertices in no order that halves it, declared in one that does.
      {"an order declared that halves it",
       {"", {Sprite(20, 20, 128, {0, 1, 2, 0, 1, 2})}, false, [](std::vector<QuadFacts>& q) { q[0].order = kListOrder; }},
       true},
      // A declaration no device may read is taken as none: the vertices, a quad, are read.
      {"an order naming no corner",
       {"", {Sprite(20, 20, 128, kListOrder)}, true, [](std::vector<QuadFacts>& q) { q[0].order[4] = 4; }},
       true},
  };
  for (const auto& c : cases)
    for (bool wholeFrames : {true, false}) {
      const std::string what = c.what + (wholeFrames ? ", weighed at the draw" : ", weighed when handed on");
      EXPECT_EQ(DrawSpriteList(c.list, false, wholeFrames).piecesWithin >= 1, c.list.inPieces) << what;
      EXPECT_EQ(DrawSpriteList(c.list, true, wholeFrames).piecesWithin >= 1, c.declaredInPieces) << what;
    }
}

// Three quads of a list, each declared, through the lazy device in the states a case sets: which
// reach the inner device, in their order, with their declared facts; none at all when every one
// changes nothing.
struct QuietQuadsCase {
  std::string what;
  std::array<uint32_t, 3> alpha;  // each quad's corners' alpha, in the colour word's top byte
  std::function<void(LazyDevice&, VideoTexture*)> set;
  bool declare;
  std::vector<int> handed;  // the quads handed on; empty: no draw
};

TEST(QuadFacts, TheLazyDeviceLeavesOutOfAListTheDeclaredQuadsThatChangeNothing) {
  const auto state = [](uint32_t s, uint32_t v) { return [=](LazyDevice& d, VideoTexture*) { d.SetRenderState(s, v); }; };
  const auto blend = [](uint32_t src, uint32_t dest) {
    return [=](LazyDevice& d, VideoTexture*) {
      d.SetRenderState(VRS_SRCBLEND, src);
      d.SetRenderState(VRS_DESTBLEND, dest);
    };
  };
  const QuietQuadsCase cases[] = {
      {"alpha-over, the middle quad faded out", {0xFF, 0, 0x80}, nullptr, true, {0, 2}},
      {"alpha-over, the first and last faded out", {0, 0x01, 0}, nullptr, true, {1}},
      {"alpha-over, every quad faded out", {0, 0, 0}, nullptr, true, {}},
      {"alpha-over, none faded out", {0x01, 0xFF, 0x40}, nullptr, true, {0, 1, 2}},
      {"the quads not declared", {0xFF, 0, 0x80}, nullptr, false, {0, 1, 2}},
      {"added by alpha", {0xFF, 0, 0x80}, blend(VBLEND_SRCALPHA, VBLEND_ONE), true, {0, 2}},
      {"both source alphas", {0xFF, 0, 0x80}, blend(VBLEND_BOTHSRCALPHA, VBLEND_ZERO), true, {0, 2}},
      {"one plus one", {0xFF, 0, 0x80}, blend(VBLEND_ONE, VBLEND_ONE), true, {0, 1, 2}},
      {"premultiplied", {0xFF, 0, 0x80}, blend(VBLEND_ONE, VBLEND_INVSRCALPHA), true, {0, 1, 2}},
      {"blending off", {0xFF, 0, 0x80}, state(VRS_ALPHABLENDENABLE, 0), true, {0, 1, 2}},
      {"stencil on", {0xFF, 0, 0x80}, state(VRS_STENCILENABLE, 1), true, {0, 1, 2}},
      {"depth written",
       {0xFF, 0, 0x80},
       [](LazyDevice& d, VideoTexture*) { d.SetRenderState(VRS_ZENABLE, 1), d.SetRenderState(VRS_ZWRITEENABLE, 1); },
       true,
       {0, 1, 2}},
      {"depth tested, not written",
       {0xFF, 0, 0x80},
       [](LazyDevice& d, VideoTexture*) { d.SetRenderState(VRS_ZENABLE, 1), d.SetRenderState(VRS_ZWRITEENABLE, 0); },
       true,
       {0, 2}},
      {"fogged", {0xFF, 0, 0x80}, state(VRS_FOGENABLE, 1), true, {0, 1, 2}},
      {"lit", {0xFF, 0, 0x80}, state(VRS_LIGHTING, 1), true, {0, 1, 2}},
      {"textured, modulated", {0xFF, 0, 0x80}, [](LazyDevice& d, VideoTexture* t) { d.SetTexture(0, t); }, true, {0, 2}},
      {"textured, the texture alone",
       {0xFF, 0, 0x80},
       [](LazyDevice& d, VideoTexture* t) { d.SetTexture(0, t), d.SetStageModulate(false); },
       true,
       {0, 1, 2}},
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  for (const QuietQuadsCase& c : cases) {
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    VideoTexture* page = lazy.CreateTexture(8, 8, VFMT_A8R8G8B8, false);
    const std::vector<uint32_t> texels(64, 0xFF406080u);
    lazy.UpdateTexture(page, 0, 0, 0, 8, 8, texels.data(), 32);
    lazy.SetViewport(0, 0, 64, 64, 0, 1);
    const std::pair<uint32_t, uint32_t> states[] = {
        {VRS_ZENABLE, 0},      {VRS_STENCILENABLE, 0},    {VRS_LIGHTING, 0},
        {VRS_FOGENABLE, 0},    {VRS_ALPHABLENDENABLE, 1}, {VRS_SRCBLEND, VBLEND_SRCALPHA},
        {VRS_ZWRITEENABLE, 0}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
    for (auto [s, v] : states) lazy.SetRenderState(s, v);
    lazy.SetStageModulate(true);
    lazy.SetTransform(VTS_WORLD, identity), lazy.SetTransform(VTS_VIEW, identity);
    lazy.SetTransform(VTS_PROJECTION, pixels);
    if (c.set) c.set(lazy, page);
    // Each quad's corners of their own colours, its alpha in every one.
    std::vector<QuadFacts> quads;
    std::vector<Vertex> vertices;
    for (int k = 0; k < 3; ++k) {
      QuadFacts q;
      const float x = 2 + 20 * k;
      q.corner = {{{x, 4}, {x + 16, 4}, {x + 16, 40}, {x, 40}}};
      q.z = 0.5f;
      q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
      q.colour = {0x102030u, 0x405060u, 0x708090u, 0xA0B0C0u};
      for (uint32_t& word : q.colour) word |= c.alpha[k] << 24;
      q.order = k == 1 ? std::array<uint8_t, 6>{0, 1, 3, 1, 2, 3} : std::array<uint8_t, 6>{0, 1, 2, 2, 3, 0};
      quads.push_back(q);
      for (int i = 0; i < 6; ++i) {
        const auto p = q.Position(i);
        const auto t = q.Texcoord(i);
        vertices.push_back({p[0], p[1], p[2], q.Colour(i), t[0], t[1]});
      }
    }
    const DrawQuads view{quads.data(), 3};
    ASSERT_TRUE(lazy.DrawUser(VPT_TRIANGLELIST, 6, vertices.data(), Layout(), c.declare ? &view : nullptr)) << c.what;
    lazy.Present();
    lazy.Flush();
    const std::vector<const RecordedCall*> draws = inner.Find("DrawUser");
    const int left = 3 - static_cast<int>(c.handed.size());
    // A draw of none but such quads is the blend rule's, left out whole.
    EXPECT_EQ(lazy.QuadsLeftOut(), c.handed.empty() ? 0 : left) << c.what;
    if (c.handed.empty()) {
      EXPECT_TRUE(draws.empty()) << c.what;
      EXPECT_EQ(lazy.LeftOut(), 1) << c.what;
      continue;
    }
    ASSERT_EQ(draws.size(), 1u) << c.what;
    const RecordedCall& d = *draws[0];
    const int n = 6 * static_cast<int>(c.handed.size());
    EXPECT_EQ(d.args[1], 2 * static_cast<int64_t>(c.handed.size())) << c.what;
    std::vector<uint8_t> expected;
    std::vector<QuadFacts> kept;
    for (int k : c.handed) {
      const auto* at = reinterpret_cast<const uint8_t*>(&vertices[static_cast<size_t>(6 * k)]);
      expected.insert(expected.end(), at, at + 6 * sizeof(Vertex));
      kept.push_back(quads[static_cast<size_t>(k)]);
    }
    EXPECT_EQ(d.data, expected) << c.what;
    const DrawQuads* declared = d.quads.Declared();
    if (!c.declare) {
      EXPECT_EQ(declared, nullptr) << c.what;
      continue;
    }
    ASSERT_NE(declared, nullptr) << c.what;
    ASSERT_EQ(declared->count, static_cast<int>(c.handed.size())) << c.what;
    EXPECT_TRUE(QuadFacts_Agree(*declared, VPT_TRIANGLELIST, n, d.data.data(), Layout())) << c.what;
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(declared->quads[i].colour, kept[i].colour) << c.what << " " << i;
  }
}

// Where the device in front decided already which declared quads are faded to nothing, in the same
// states, the lazy device takes that decision with the draw rather than making it again; where none
// was made, it decides. Rows: each quad's alpha, the decision handed with the draw (absent: none
// made), and the quads the lazy device then hands on.
TEST(QuadFacts, TheLazyDeviceTakesTheFadedQuadsTheDeviceInFrontDecided) {
  const struct {
    const char* what;
    std::array<uint32_t, 3> alpha;
    bool decided;
    std::vector<bool> faded;
    std::vector<int> handed;
  } cases[] = {
      {"none decided, the middle quad faded out", {0xFF, 0, 0xFF}, false, {}, {0, 2}},
      {"decided: the middle one", {0xFF, 0, 0xFF}, true, {false, true, false}, {0, 2}},
      {"decided: the last one, whatever its alpha", {0xFF, 0xFF, 0xFF}, true, {false, false, true}, {0, 1}},
      {"decided: none", {0xFF, 0, 0xFF}, true, {}, {0, 1, 2}},
  };
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float pixels[16] = {2.0f / 64, 0, 0, 0, 0, -2.0f / 64, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingDevice inner;
    LazyDevice lazy(&inner, true);
    lazy.SetViewport(0, 0, 64, 64, 0, 1);
    const std::pair<uint32_t, uint32_t> states[] = {
        {VRS_ZENABLE, 0},      {VRS_STENCILENABLE, 0},    {VRS_LIGHTING, 0},
        {VRS_FOGENABLE, 0},    {VRS_ALPHABLENDENABLE, 1}, {VRS_SRCBLEND, VBLEND_SRCALPHA},
        {VRS_ZWRITEENABLE, 0}, {VRS_DESTBLEND, VBLEND_INVSRCALPHA}};
    for (auto [st, v] : states) lazy.SetRenderState(st, v);
    lazy.SetStageModulate(true);
    lazy.SetTransform(VTS_WORLD, identity), lazy.SetTransform(VTS_VIEW, identity);
    lazy.SetTransform(VTS_PROJECTION, pixels);
    std::vector<QuadFacts> quads;
    std::vector<Vertex> vertices;
    for (int k = 0; k < 3; ++k) {
      QuadFacts q;
      const float x = 2 + 20 * k;
      q.corner = {{{x, 4}, {x + 16, 4}, {x + 16, 40}, {x, 40}}};
      q.z = 0.5f;
      q.u0 = 0, q.v0 = 0, q.u1 = 1, q.v1 = 1;
      q.colour = {0x102030u, 0x405060u, 0x708090u, 0xA0B0C0u};
      for (uint32_t& word : q.colour) word |= c.alpha[static_cast<size_t>(k)] << 24;
      q.order = {0, 1, 2, 2, 3, 0};
      quads.push_back(q);
      for (int i = 0; i < 6; ++i) {
        const auto p = q.Position(i);
        const auto t = q.Texcoord(i);
        vertices.push_back({p[0], p[1], p[2], q.Colour(i), t[0], t[1]});
      }
    }
    DrawQuads view{quads.data(), 3};
    if (c.decided) view.faded = &c.faded;
    ASSERT_TRUE(lazy.DrawUser(VPT_TRIANGLELIST, 6, vertices.data(), Layout(), &view));
    lazy.Present();
    lazy.Flush();
    const std::vector<const RecordedCall*> draws = inner.Find("DrawUser");
    ASSERT_EQ(draws.size(), 1u);
    std::vector<uint8_t> expected;
    for (int k : c.handed) {
      const auto* at = reinterpret_cast<const uint8_t*>(&vertices[static_cast<size_t>(6 * k)]);
      expected.insert(expected.end(), at, at + 6 * sizeof(Vertex));
    }
    EXPECT_EQ(draws[0]->data, expected);
    EXPECT_EQ(lazy.QuadsLeftOut(), 3 - static_cast<int64_t>(c.handed.size()));
  }
}

}  // namespace
