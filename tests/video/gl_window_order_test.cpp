/*
 * Draws the same frame twice on one device, with its surface named through SetWindowOrderTarget
 * and without, and requires equal pixels from both runs. A table of cases supplies the drawing;
 * RunFrame makes the textures, sets the state, clears, runs one case and reads the pictures back,
 * and Differences compares them. The surface's bottomUp flag is noted after the clear and again
 * after the case, which pins down the operations that end the turned order. A second test watches
 * that flag alone under different clears. The device is shared, so a run must drop the named
 * target, unbind and destroy its textures before the next begins.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "gl_fixture.h"
#include "platform/video/gl/gl_device.h"

// A target named as the frame the window shows is drawn bottom up after a whole clear, so the
// window's present is a straight copy. Whatever a frame then does with it, every pixel read from
// it, from the back buffer or from another target must be what the device's own row order gives.
namespace window_order_test {
// Handed to DrawUser as raw memory with layout code 0x42, so the order and size of the fields must
// stay in step with that layout.
struct ColouredVertex {
  float x, y, z;
  uint32_t colour;
};
struct TexturedVertex {
  float x, y, z;
  uint32_t colour;
  float u, v;
};
struct ScreenVertex {
  float x, y, z, w;
  uint32_t colour;
};

// Side in pixels of both render targets and of the area used in the back buffer. The coordinates
// in the cases are written for 64, so changing it alone would move shapes off the surface or leave
// part of it untested.
constexpr int kSize = 64;
constexpr uint32_t kAll = VCLEAR_TARGET | VCLEAR_ZBUFFER | VCLEAR_STENCIL;

// Lets vertices be given in pixels with y running down. The matrices take row vectors, the offset
// standing in the last row: x becomes 2x/64 - 1 and y becomes 1 - 2y/64, so (0, 0) goes to (-1,
// 1), (32, 32) to (0, 0) and (64, 64) to (1, -1).
void PixelProjection(VideoDevice* dev) {
  const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const float proj[16] = {2.0f / kSize, 0, 0, 0, 0, -2.0f / kSize, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
  dev->SetTransform(VTS_WORLD, identity);
  dev->SetTransform(VTS_VIEW, identity);
  dev->SetTransform(VTS_PROJECTION, proj);
}

void Viewport(VideoDevice* dev, int x, int y, int w, int h) { dev->SetViewport(x, y, w, h, 0, 1); }

// An uneven picture: flat triangles of several colours, one wound each way, over part of the
// target. (Colours blended across a triangle, and edges through pixel centres, may land a unit or
// a pixel apart when the rows are turned over: the rasteriser breaks ties by its own row order.)
void DrawShapes(VideoDevice* dev) {
  dev->SetTexture(0, nullptr);
  // On the screen the first two triangles run clockwise and the third anticlockwise, which the
  // culling case relies on. The second has alpha 0xC0, so with blending on, the pixels beneath it
  // count in the result too.
  const ColouredVertex v[9] = {{2.1f, 3.3f, 0, 0xFFFF0000u},   {40.2f, 6.1f, 0, 0xFFFF0000u},  {10.3f, 30.2f, 0, 0xFFFF0000u},
                               {50.2f, 10.3f, 0, 0xC0FFFF00u}, {60.1f, 50.2f, 0, 0xC0FFFF00u}, {30.3f, 58.1f, 0, 0xC0FFFF00u},
                               {5.2f, 40.1f, 0, 0xFF00FFFFu},  {20.1f, 62.3f, 0, 0xFF00FFFFu}, {25.3f, 35.2f, 0, 0xFF00FFFFu}};
  dev->DrawUser(VPT_TRIANGLELIST, 3, v, *Video_LayoutForCode(0x42));
}

// Every texel differs, so a picture turned over or shifted by a row reads differently.
VideoTexture* Pattern(VideoDevice* dev) {
  std::vector<uint32_t> texels(16 * 16);
  // The multiplier is odd, so the low 24 bits differ for all 256 values of i. From i = 254 the
  // product passes 24 bits, but the carry falls into alpha, which is already 0xFF: i = 255 gives
  // 0xFF0201FB.
  for (int i = 0; i < 16 * 16; ++i) texels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * 0x010305u);
  VideoTexture* t = dev->CreateTexture(16, 16, VFMT_A8R8G8B8, false);
  dev->UpdateTexture(t, 0, 0, 0, 16, 16, texels.data(), 16 * 4);
  return t;
}

// Two triangles cover the rectangle, with v = 0 on its top edge, so a source read in the wrong row
// order comes out upside down. The texture is unbound afterwards because some cases pass the very
// surface that is, or is about to be, the render target.
void DrawTextured(VideoDevice* dev, VideoTexture* texture, float x, float y, float w, float h) {
  dev->SetTexture(0, texture);
  const uint32_t c = 0xC0FFFFFFu;
  const TexturedVertex v[6] = {{x, y, 0, c, 0, 0},         {x + w, y, 0, c, 1, 0}, {x + w, y + h, 0, c, 1, 1},
                               {x + w, y + h, 0, c, 1, 1}, {x, y + h, 0, c, 0, 1}, {x, y, 0, c, 0, 0}};
  dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142));
  dev->SetTexture(0, nullptr);
}

struct Frame {
  VideoTexture* shown;   // the frame's surface
  VideoTexture* other;   // another render target
  VideoTexture* sprite;  // a plain texture
};

// The draw member is a plain function pointer, so the lambdas in the table can capture nothing and
// reach their textures only through the Frame.
struct OrderCase {
  const char* name;
  void (*draw)(VideoDevice* dev, const Frame& f);
  bool staysBottomUp;  // what the frame's surface is left as when it was named
};

const OrderCase kCases[] = {
    {"shapes, a sprite and a part clear",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       DrawTextured(d, f.sprite, 7.25f, 9.75f, 30.0f, 21.0f);
       // Covers rows 3 to 11. Counted from the other end these are rows 52 to 60, so a clear that
       // ignored the turned order would land far from its place.
       Viewport(d, 40, 3, 17, 9);
       d->Clear(VCLEAR_TARGET, 0xFF123456u, 1.0f, 0);
       Viewport(d, 0, 0, kSize, kSize);
     },
     true},
    {"a part viewport and screen-space vertices",
     [](VideoDevice* d, const Frame&) {
       // The area is off centre on purpose: 20 rows lie above it and 64 - 20 - 30 = 14 below, so
       // measuring from the wrong edge shifts the picture by 6 rows.
       Viewport(d, 8, 20, 40, 30);
       const ScreenVertex v[3] = {{1.2f, 1.1f, 0, 1, 0xFFFF8000u}, {38.3f, 4.2f, 0, 1, 0xFFFF8000u},
                                  {12.1f, 27.3f, 0, 1, 0xFFFF8000u}};
       d->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x44));
       Viewport(d, 0, 0, kSize, kSize);
     },
     true},
    {"culling of each winding",
     [](VideoDevice* d, const Frame&) {
       // Turning the rows over reverses the winding of each triangle as it lies in the surface.
       // Unless the cull mode is swapped with it, the wrong triangles disappear.
       d->SetRenderState(VRS_CULLMODE, VCULL_CCW);
       DrawShapes(d);
       d->SetRenderState(VRS_CULLMODE, VCULL_CW);
       const ColouredVertex v[3] = {{30.1f, 2.2f, 0, 0xFFFFFFFFu}, {62.2f, 30.1f, 0, 0xFFFFFFFFu},
                                    {40.3f, 20.3f, 0, 0xFFFFFFFFu}};
       d->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x42));
       d->SetRenderState(VRS_CULLMODE, VCULL_NONE);
     },
     true},
    {"the surface sampled into another target, then drawn on",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       d->SetRenderTarget(0, f.other);
       // The surface becomes a source here, and v = 0 has to mean its top row. It ends in the
       // device's own order, and the sprite drawn afterwards must land correctly on rows that have
       // changed places.
       DrawTextured(d, f.shown, 3.0f, 5.0f, 50.0f, 40.0f);
       d->SetRenderTarget(0, f.shown);
       DrawTextured(d, f.sprite, 20.0f, 20.0f, 16.0f, 16.0f);
     },
     false},
    {"the surface drawn into itself",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       // The surface is both texture and target in this draw, so the picture read must be the one
       // from before the draw.
       DrawTextured(d, f.shown, 10.0f, 4.0f, 40.0f, 44.0f);
     },
     false},
    {"pixels written into the surface",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       std::vector<uint32_t> block(10 * 6);
       for (size_t i = 0; i < block.size(); ++i) block[i] = 0xFF000000u | static_cast<uint32_t>(i * 0x040201u);
       // The block belongs on rows 40 to 45. Written by row number into a surface still bottom up,
       // it would land on rows 18 to 23 instead.
       d->UpdateTexture(f.shown, 0, 30, 40, 10, 6, block.data(), 10 * 4);
       DrawTextured(d, f.sprite, 2.0f, 44.0f, 16.0f, 16.0f);
     },
     false},
    {"a depth-tested draw",
     [](VideoDevice* d, const Frame&) {
       DrawShapes(d);
       d->SetRenderState(VRS_ZENABLE, 1);
       const ColouredVertex v[3] = {{0.2f, 0.1f, 0.5f, 0xFF00FF00u}, {64, 0.3f, 0.5f, 0xFF00FF00u},
                                    {0.1f, 63.2f, 0.5f, 0xFF00FF00u}};
       d->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x42));
       d->SetRenderState(VRS_ZENABLE, 0);
     },
     false},
    {"parts copied out of and into the surface",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       // Rectangles are left, top, right, bottom. Source and destination are the same size, 26 by
       // 20 here and 20 by 12 below, so no scaling can blur a misplaced row.
       const int from[4] = {4, 6, 30, 26}, to[4] = {10, 12, 36, 32};
       d->StretchRect(f.shown, from, f.other, to, false);
       const int back[4] = {0, 0, 20, 12}, into[4] = {40, 44, 60, 56};
       d->StretchRect(f.other, back, f.shown, into, false);
     },
     true},
    {"a whole copy into the back buffer drawn over",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       const int whole[4] = {0, 0, kSize, kSize};
       // A null destination is the back buffer. The sprite then goes over the copy there, while
       // the surface itself keeps its turned rows.
       d->StretchRect(f.shown, whole, nullptr, whole, false);
       d->SetRenderTarget(0, nullptr);
       DrawTextured(d, f.sprite, 33.25f, 30.0f, 24.0f, 20.0f);
       d->SetRenderTarget(0, f.shown);
     },
     true},
    {"two targets drawn at once",
     [](VideoDevice* d, const Frame& f) {
       DrawShapes(d);
       // The second target is bound only after the shapes are drawn, so the change of order has to
       // carry over a picture that already exists.
       d->SetRenderTarget(1, f.other);
       DrawTextured(d, f.sprite, 12.0f, 8.0f, 20.0f, 30.0f);
       d->SetRenderTarget(1, nullptr);
     },
     false},
};

struct Pictures {
  std::vector<uint32_t> shown, part, back, other;
  bool bottomUpAfterClear = false, bottomUpAtEnd = false;
};

// With named false this gives the reference picture, with named true the one under test.
// Everything else is the same in both runs, so a difference can come only from the row order.
Pictures RunFrame(VideoDevice* dev, const OrderCase& c, bool named) {
  Frame f{dev->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true), dev->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true),
          Pattern(dev)};
  EXPECT_TRUE(f.shown && f.other && f.sprite);
  PixelProjection(dev);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 1);
  dev->SetRenderState(VRS_SRCBLEND, VBLEND_SRCALPHA);
  dev->SetRenderState(VRS_DESTBLEND, VBLEND_INVSRCALPHA);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_LINEAR);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_LINEAR);
  dev->SetRenderTarget(0, nullptr);
  Viewport(dev, 0, 0, kSize, kSize);
  dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
  dev->SetRenderTarget(0, f.other);
  dev->Clear(VCLEAR_TARGET, 0xFF203040u, 1.0f, 0);
  // Must come after the other target's clear and before the surface's own, since the whole clear
  // below is what turns the named surface over.
  dev->SetWindowOrderTarget(named ? f.shown : nullptr);
  dev->SetRenderTarget(0, f.shown);
  dev->SetDepthStencil(f.shown);
  dev->Clear(kAll, 0xFF604020u, 1.0f, 0);
  Pictures p;
  p.bottomUpAfterClear = f.shown->bottomUp;
  c.draw(dev, f);
  // Noted before any picture is read back, so the reads have no part in the answer.
  p.bottomUpAtEnd = f.shown->bottomUp;
  dev->SetRenderTarget(0, nullptr);
  dev->SetDepthStencil(nullptr);
  p.shown = GLTest_Read(dev, f.shown, 0, 0, kSize, kSize);
  // An uneven part, rows 9 to 25, so that a read which takes its rows from the wrong end cannot
  // match by symmetry.
  p.part = GLTest_Read(dev, f.shown, 5, 9, 23, 17);
  p.back = GLTest_Read(dev, nullptr, 0, 0, kSize, kSize);
  p.other = GLTest_Read(dev, f.other, 0, 0, kSize, kSize);
  // The name is dropped while the texture still exists, so the device is not left holding a
  // destroyed one, and the next run starts with nothing named.
  dev->SetWindowOrderTarget(nullptr);
  dev->DestroyTexture(f.shown);
  dev->DestroyTexture(f.other);
  dev->DestroyTexture(f.sprite);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetSamplerState(0, VSS_MINFILTER, VTEXF_POINT);
  dev->SetSamplerState(0, VSS_MAGFILTER, VTEXF_POINT);
  return p;
}
}  // namespace window_order_test

namespace {
using namespace window_order_test;

// Empty when the two pictures agree; otherwise how many pixels differ and the first of them.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width) {
  if (a.size() != b.size()) return "sizes differ";
  int count = 0;
  std::string first;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] == b[i]) continue;
    if (count++ == 0) {
      char text[96];
      // The index is turned back into a position: with a width of 64, index 130 is reported as (2,
      // 2). The width must therefore be that of the picture read, which is 23 for the part.
      std::snprintf(text, sizeof text, " first at (%d, %d): %08X against %08X", static_cast<int>(i % width),
                    static_cast<int>(i / width), a[i], b[i]);
      first = text;
    }
  }
  return count ? std::to_string(count) + " pixels differ," + first : std::string();
}

// Agreement alone would also hold for two empty frames, so the reference must have more than 20 of
// its 4096 pixels changed from the clear colour.
TEST(GLWindowOrder, EveryReadGivesThePixelsOfTheDevicesOwnOrder) {
  GLTEST_REQUIRE_DEVICE(dev);
  for (const OrderCase& c : kCases) {
    SCOPED_TRACE(c.name);
    const Pictures own = RunFrame(dev, c, false);
    const Pictures kept = RunFrame(dev, c, true);
    EXPECT_FALSE(own.bottomUpAfterClear);
    EXPECT_TRUE(kept.bottomUpAfterClear);
    EXPECT_EQ(kept.bottomUpAtEnd, c.staysBottomUp);
    // The frame drew something over the clear.
    EXPECT_LT(std::count(own.shown.begin(), own.shown.end(), 0xFF604020u), kSize * kSize - 20);
    EXPECT_EQ(Differences(kept.shown, own.shown, kSize), "") << "the surface";
    EXPECT_EQ(Differences(kept.part, own.part, 23), "") << "a part of the surface";
    EXPECT_EQ(Differences(kept.back, own.back, kSize), "") << "the back buffer";
    EXPECT_EQ(Differences(kept.other, own.other, kSize), "") << "the other target";
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Only a whole clear of the named target, bound alone, turns it over: what a part clear or a draw
// leaves must keep the rows it has.
TEST(GLWindowOrder, OnlyAWholeClearOfTheNamedTargetTurnsItOver) {
  GLTEST_REQUIRE_DEVICE(dev);
  struct ClearCase {
    const char* name;
    bool named;
    int x, y, w, h;
    bool withSecondTarget;
    bool bottomUp;
  };
  // The first row meets every condition and each later row breaks one. A height of 63 leaves out
  // the last row, and an offset of 1 leaves out column 0 although the width is still 64.
  const ClearCase cases[] = {
      {"whole, named", true, 0, 0, kSize, kSize, false, true},
      {"whole, not named", false, 0, 0, kSize, kSize, false, false},
      {"part, named", true, 0, 0, kSize, kSize - 1, false, false},
      {"offset, named", true, 1, 0, kSize, kSize, false, false},
      {"whole with a second target bound", true, 0, 0, kSize, kSize, true, false},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* t = dev->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    VideoTexture* o = dev->CreateTexture(kSize, kSize, VFMT_A8R8G8B8, true);
    dev->SetWindowOrderTarget(c.named ? t : nullptr);
    dev->SetRenderTarget(0, t);
    if (c.withSecondTarget) dev->SetRenderTarget(1, o);
    Viewport(dev, c.x, c.y, c.w, c.h);
    dev->Clear(VCLEAR_TARGET, 0xFF00FF00u, 1.0f, 0);
    // Checked while the targets are still bound, so the flag shows the effect of the clear and not
    // of the unbinding that follows.
    EXPECT_EQ(t->bottomUp, c.bottomUp);
    dev->SetRenderTarget(1, nullptr);
    dev->SetRenderTarget(0, nullptr);
    Viewport(dev, 0, 0, kSize, kSize);
    dev->SetWindowOrderTarget(nullptr);
    dev->DestroyTexture(t);
    dev->DestroyTexture(o);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}
}  // namespace
