// Clears on the OpenGL device: what a clear covers, and the back buffer's clear made only when its
// pixels are needed; and through the window's stack of devices, the clears the lazy device leaves
// out or hands on within what was drawn since.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gl_device_fixture.h"

namespace gl_device_test {

TEST(GLDevice, ClearFillsTheViewportOnly) {
  GLTEST_REQUIRE_DEVICE(dev);
  dev->SetRenderTarget(0, nullptr);
  dev->SetViewport(0, 0, 64, 64, 0, 1);
  dev->Clear(VCLEAR_TARGET, 0xFF102030u, 1.0f, 0);
  dev->SetViewport(8, 4, 16, 8, 0, 1);
  dev->Clear(VCLEAR_TARGET, 0x80FF0000u, 1.0f, 0);
  std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
  EXPECT_EQ(px[4 * 64 + 8], 0x80FF0000u);      // viewport's top-left pixel (row 4 from the top)
  EXPECT_EQ(px[11 * 64 + 23], 0x80FF0000u);    // its bottom-right
  EXPECT_EQ(px[3 * 64 + 8], 0xFF102030u);      // just above
  EXPECT_EQ(px[4 * 64 + 24], 0xFF102030u);     // just right
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// What happens to a 64 × 64 target between two whole clears, how many colour clears the OpenGL
// device makes for the second through the window's stack, and the colour then read at (2, 2) and
// (40, 40).
struct ClearAgainCase {
  const char* name;
  uint32_t first, second;
  void (*between)(VideoDevice* dev, VideoTexture* target, VideoTexture* other);
  int made;
  uint32_t at2, at40;
  bool secondPart = false;  // the second clear is of the 16 x 16 pixels from (32, 32) only
};

void DrawBlueSquare(VideoDevice* d, VideoTexture* target) {
  d->SetRenderTarget(0, target);
  ColouredVertex v[6] = {{0, 0, 0, kBlue}, {8, 0, 0, kBlue}, {8, 8, 0, kBlue},
                         {8, 8, 0, kBlue}, {0, 8, 0, kBlue}, {0, 0, 0, kBlue}};
  d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
}

// The 8 x 8 pixels at the corner copied from one target to the other (null: the back buffer).
void CopyCorner(VideoDevice* d, VideoTexture* from, VideoTexture* to) {
  const int r[4] = {0, 0, 8, 8};
  d->StretchRect(from, r, to, r, false);
}

// A few of the back buffer's pixels read back.
void ReadBackCorner(VideoDevice* d) {
  uint32_t px[4] = {};
  d->ReadPixels(nullptr, 0, 0, 2, 2, px, 8);
}

TEST(GLDevice, AWholeClearToWhatTheTargetAlreadyHoldsIsLeftOutThroughTheStack) {
  GLTEST_REQUIRE_DEVICE(gl_);
  GLDevice* gl = static_cast<GLDevice*>(gl_);
  StackOver stack(gl_);
  VideoDevice* dev = stack.top;
  const ClearAgainCase cases[] = {
      {"nothing, the same colour", kRed, kRed, [](VideoDevice*, VideoTexture*, VideoTexture*) {}, 0, kRed, kRed},
      {"nothing, another colour", kRed, kGreen, [](VideoDevice*, VideoTexture*, VideoTexture*) {}, 1, kGreen, kGreen},
      {"a draw", kRed, kRed, [](VideoDevice* d, VideoTexture* t, VideoTexture*) { DrawBlueSquare(d, t); }, 1, kRed,
       kRed},
      {"a draw into another target", kRed, kRed,
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) { DrawBlueSquare(d, o); }, 0, kRed, kRed},
      {"pixels written", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);
         d->UpdateTexture(t, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
       },
       1, kRed, kRed},
      {"another target copied in", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture* o) { CopyCorner(d, o, t); },
       1, kRed, kRed},
      {"a clear of a part", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kBlue, 0, 0, 8, 8); }, 1, kRed, kRed},
      {"a clear of a part to the second colour", kRed, kBlue,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { ClearRect(d, t, kBlue, 0, 0, 8, 8); }, 1, kBlue, kBlue},
      // Only a whole clear may go within what was drawn: a part one keeps to its own viewport.
      {"a draw, then a part cleared to the first colour", kRed, kRed,
       [](VideoDevice* d, VideoTexture* t, VideoTexture*) { DrawBlueSquare(d, t); }, 1, kBlue, kRed, true},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  for (const ClearAgainCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(target && other);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    ClearRect(dev, target, c.first, 0, 0, 64, 64);
    c.between(dev, target, other);
    // Handed on now, the first clear and what came after are seen.
    stack.Flush();
    const int before = gl->ColourClears();
    const int64_t drawnBefore = stack.Lazy()->Drawn(), leftOutBefore = stack.Lazy()->LeftOut();
    if (c.secondPart) ClearRect(dev, target, c.second, 32, 32, 16, 16);
    else ClearRect(dev, target, c.second, 0, 0, 64, 64);
    stack.Flush();
    EXPECT_EQ(gl->ColourClears() - before, c.made);
    // The lazy device counts a clear it hands on, whole or within a box, as drawn, and one it
    // leaves out as left out.
    EXPECT_EQ(stack.Lazy()->Drawn() - drawnBefore, c.made);
    EXPECT_EQ(stack.Lazy()->LeftOut() - leftOutBefore, 1 - c.made);
    const std::vector<uint32_t> px = GLTest_Read(dev, target, 0, 0, 64, 64);
    EXPECT_EQ(px[2 * 64 + 2], c.at2);
    EXPECT_EQ(px[40 * 64 + 40], c.at40);
    dev->SetRenderTarget(0, nullptr);
    dev->DestroyTexture(target);
    dev->DestroyTexture(other);
  }
  // A fresh target already reads as transparent black: clearing it so makes nothing.
  VideoTexture* fresh = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  const int before = gl->ColourClears();
  ClearRect(dev, fresh, 0, 0, 0, 64, 64);
  stack.Flush();
  EXPECT_EQ(gl->ColourClears(), before);
  EXPECT_GE(stack.Lazy()->ClearsLeftOut(), 3);
  EXPECT_EQ(GLTest_Read(dev, fresh, 0, 0, 64, 64)[0], 0u);
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(fresh);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Through the window's stack, a clear to the colour a target was last cleared to covers only the
// box of what was drawn since, when each draw between is one of triangles by the built-in programs
// with every vertex in front of the eye (the part of one across the edge lies within its corners
// too); anything else between makes it clear the whole. Either way every pixel then reads the
// colour again.
struct PartClearCase {
  const char* name;
  void (*draw)(VideoDevice* dev, VideoTexture* texture);
  bool part;  // the second clear covers only part of the target
};

// The quads in pixels of the target, or of the viewport given (x, y, width, height) when it is smaller.
void DrawQuads(VideoDevice* dev, VideoTexture* texture, const std::vector<std::pair<float, float>>& corners,
               const int* viewport = nullptr) {
  GLTest_SetPixelProjection(dev, 64, 64);
  if (viewport) dev->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3], 0, 1);
  dev->SetTexture(0, texture);
  const std::vector<TexturedVertex> v = TexturedQuadsFixture::Quads(corners);
  dev->DrawUser(VPT_TRIANGLELIST, static_cast<int>(v.size()) / 3, v.data(), *Video_LayoutForCode(0x142));
}

// The stretched, skewed quad under the projection given, its corners landing on the same pixels.
void DrawSkewedQuad(VideoDevice* dev, VideoTexture* texture, const WayOfW& way) {
  SetProjectionFor(dev, way);
  dev->SetTexture(0, texture);
  TexturedVertex v[6];
  for (int i = 0; i < 6; ++i) {
    float p[3];
    PositionFor(way, i, p);
    v[i] = {p[0], p[1], p[2], 0xE0FFFFFFu, kCorners[i][3], kCorners[i][4]};
  }
  dev->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x142));
}

TEST(GLDevice, AClearToTheColourLastClearedToCoversWhatWasDrawnSinceThroughTheStack) {
  GLTEST_REQUIRE_DEVICE(gl_);
  auto* gl = static_cast<GLDevice*>(gl_);
  StackOver stack(gl_);
  VideoDevice* dev = stack.top;
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  VideoTexture* target = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
  ASSERT_NE(target, nullptr);
  dev->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
  const PartClearCase cases[] = {
      {"a quad on fractional corners", [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{20.3f, 30.6f}}); },
       true},
      {"quads at both ends of the target, in two draws",
       [](VideoDevice* d, VideoTexture* t) {
         DrawQuads(d, t, {{0.2f, 1.7f}});
         DrawQuads(d, t, {{53.5f, 44.25f}});
       },
       true},
      {"a quad touching the bottom right corner",
       [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{54.0f, 54.0f}}); }, true},
      {"a skewed quad, flat", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[0]); }, true},
      {"a skewed quad, w from z", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[1]); },
       true},
      {"a skewed quad, w from x", [](VideoDevice* d, VideoTexture* t) { DrawSkewedQuad(d, t, kWaysOfW[2]); },
       true},
      {"a quad in a smaller viewport",
       [](VideoDevice* d, VideoTexture* t) {
         const int viewport[4] = {24, 8, 32, 40};
         DrawQuads(d, t, {{40.0f, 30.0f}}, viewport);
         d->SetViewport(0, 0, 64, 64, 0, 1);
       },
       true},
      {"a quad across the edge", [](VideoDevice* d, VideoTexture* t) { DrawQuads(d, t, {{58.5f, 20.0f}}); }, true},
      {"a quad inside, then one across the edge",
       [](VideoDevice* d, VideoTexture* t) {
         DrawQuads(d, t, {{10.0f, 10.0f}});
         DrawQuads(d, t, {{-3.0f, 30.0f}});
       },
       true},
      {"a triangle with a corner behind the eye, which lands far from where that corner seems to",
       [](VideoDevice* d, VideoTexture* t) {
         // w is z + 1 and a pixel lands at (x / w, y / w): the third corner's (20, 20) is no bound.
         SetProjectionFor(d, kWaysOfW[1]);
         d->SetTexture(0, t);
         const TexturedVertex v[3] = {{10, 10, 0, 0xE0FFFFFFu, 0, 0}, {40, 10, 0, 0xE0FFFFFFu, 1, 0},
                                      {-20, -20, -2, 0xE0FFFFFFu, 0, 1}};
         d->DrawUser(VPT_TRIANGLELIST, 1, v, *Video_LayoutForCode(0x142));
       },
       false},
      // The colour alone, by the built-in program all the same.
      {"an untextured quad",
       [](VideoDevice* d, VideoTexture*) { DrawQuads(d, nullptr, {{20.0f, 20.0f}}); }, true},

      // Drawn from a surface that holds only a clear of transparent black but for its middle, the
      // draw is kept to what samples that middle, and its box cut to it on each axis by that
      // axis's own edges.
      {"a quad low on the left sampling a surface clear but for its middle",
       [](VideoDevice* d, VideoTexture* t) {
         VideoTexture* into = d->GetRenderTarget(0);
         VideoTexture* page = d->CreateTexture(16, 16, VFMT_A8R8G8B8, true);
         d->SetRenderTarget(0, page);
         d->SetViewport(0, 0, 16, 16, 0, 1);
         d->Clear(VCLEAR_TARGET, 0, 1.0f, 0);
         GLTest_SetPixelProjection(d, 16, 16);
         d->SetTexture(0, t);
         const TexturedVertex tl{5, 5, 0, 0xFF40C080u, 0, 0}, tr{11, 5, 0, 0xFF40C080u, 1, 0};
         const TexturedVertex br{11, 11, 0, 0xFF40C080u, 1, 1}, bl{5, 11, 0, 0xFF40C080u, 0, 1};
         const TexturedVertex middle[6] = {tl, tr, br, br, bl, tl};
         d->DrawUser(VPT_TRIANGLELIST, 2, middle, *Video_LayoutForCode(0x142));
         d->SetRenderTarget(0, into);
         d->SetViewport(0, 0, 64, 64, 0, 1);
         GLTest_SetPixelProjection(d, 64, 64);
         d->SetTexture(0, page);
         const TexturedVertex a{2, 30, 0, 0xFFFFFFFFu, 0, 0}, b{34, 30, 0, 0xFFFFFFFFu, 1, 0};
         const TexturedVertex c{34, 62, 0, 0xFFFFFFFFu, 1, 1}, e{2, 62, 0, 0xFFFFFFFFu, 0, 1};
         const TexturedVertex low[6] = {a, b, c, c, e, a};
         d->DrawUser(VPT_TRIANGLELIST, 2, low, *Video_LayoutForCode(0x142));
         d->SetTexture(0, nullptr);
         d->DestroyTexture(page);
       },
       true},
  };
  for (const PartClearCase& c : cases)
    for (VideoTexture* into : {target}) {
      SCOPED_TRACE(c.name);
      dev->SetRenderTarget(0, into);
      dev->SetViewport(0, 0, 64, 64, 0, 1);
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      SetAlphaOverLinear(dev);
      c.draw(dev, texture);
      int drawn = 0;
      for (uint32_t p : GLTest_Read(dev, into, 0, 0, 64, 64)) drawn += p != 0xFF302010u;
      EXPECT_GT(drawn, 20);
      const int64_t before = gl->ColourPixelsCleared();
      dev->Clear(VCLEAR_TARGET, 0xFF302010u, 1.0f, 0);
      stack.Flush();
      const int64_t cleared = gl->ColourPixelsCleared() - before;
      if (c.part) {
        EXPECT_LT(cleared, 64 * 64);
        EXPECT_GE(cleared, drawn);
      } else {
        EXPECT_EQ(cleared, 64 * 64);
      }
      int left = 0, at = -1;
      const std::vector<uint32_t> px = GLTest_Read(dev, into, 0, 0, 64, 64);
      for (size_t i = 0; i < px.size(); ++i)
        if (px[i] != 0xFF302010u) ++left, at = at < 0 ? static_cast<int>(i) : at;
      EXPECT_EQ(left, 0) << "first at (" << at % 64 << ", " << at / 64 << ")";
    }
  dev->SetRenderTarget(0, nullptr);
  dev->DestroyTexture(target);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A whole colour clear of the back buffer alone is made only when something needs its pixels: a
// draw into it, a read, a copy of part of it, a clear of a part; a whole copy into it leaves the
// clear unmade. Every case reads as if the clear had been made at once.
struct OwedClearCase {
  const char* name;
  void (*then)(VideoDevice* dev, VideoTexture* other, VideoTexture* texture);
  uint32_t at2, at40;  // the back buffer at (2, 2) and (40, 40) after
  bool made;           // the owed clear was made
};

TEST(GLDevice, AClearOwedToTheBackBufferIsMadeWhenItsPixelsAreNeeded) {
  GLTEST_REQUIRE_DEVICE(dev);
  VideoTexture* texture = MakeTestTexture(dev);
  ASSERT_NE(texture, nullptr);
  auto* gl = static_cast<GLDevice*>(dev);
  int backWidth = 0, backHeight = 0;
  dev->GetBackBufferSize(&backWidth, &backHeight);
  const OwedClearCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*, VideoTexture*) {}, kRed, kRed, true},
      {"an opaque quad drawn over it",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         DrawBlueSquare(d, nullptr);
       },
       kBlue, kRed, true},
      {"a part cleared to another colour",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kGreen, 0, 0, 8, 8); }, kGreen, kRed,
       true},
      {"a second whole clear", [](VideoDevice* d, VideoTexture*, VideoTexture*) { ClearRect(d, nullptr, kBlue, 0, 0, 64, 64); },
       kBlue, kBlue, true},
      {"a part copied out and back",
       [](VideoDevice* d, VideoTexture* o, VideoTexture*) {
         const int r[4] = {0, 0, 8, 8}, into[4] = {32, 32, 48, 48};
         d->StretchRect(nullptr, r, o, r, false);
         d->StretchRect(o, r, nullptr, into, false);
       },
       kRed, kRed, true},
      {"a part of another target copied in",
       [](VideoDevice* d, VideoTexture* o, VideoTexture*) {
         const int r[4] = {36, 36, 44, 44};
         d->StretchRect(o, r, nullptr, r, false);
       },
       kRed, kWhite, true},
      // The clear is made where the draw goes: of the back buffer whole and alone, whatever the
      // draw's own targets, colour writes and rectangles.
      {"a quad drawn with another target bound beside it",
       [](VideoDevice* d, VideoTexture* o, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         d->SetRenderTarget(1, o);
         ColouredVertex v[6] = {{0, 0, 0, kBlue}, {8, 0, 0, kBlue}, {8, 8, 0, kBlue},
                                {8, 8, 0, kBlue}, {0, 8, 0, kBlue}, {0, 0, 0, kBlue}};
         d->DrawUser(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42));
         d->SetRenderTarget(1, nullptr);
         EXPECT_EQ(GLTest_Read(d, o, 40, 40, 1, 1)[0], kWhite);  // the other target is not cleared
       },
       kBlue, kRed, true},
      {"a quad drawn with colour writes off",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderState(VRS_COLORWRITEENABLE, 0);
         DrawBlueSquare(d, nullptr);
         d->SetRenderState(VRS_COLORWRITEENABLE, 15);
       },
       kRed, kRed, true},
      {"a quad drawn within a rectangle",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         d->SetRenderTarget(0, nullptr);
         ColouredVertex v[6] = {{0, 0, 0, kBlue}, {8, 0, 0, kBlue}, {8, 8, 0, kBlue},
                                {8, 8, 0, kBlue}, {0, 8, 0, kBlue}, {0, 0, 0, kBlue}};
         const int within[1][4] = {{0, 0, 4, 4}};
         d->DrawUserWithin(VPT_TRIANGLELIST, 2, v, *Video_LayoutForCode(0x42), within, 1);
       },
       kBlue, kRed, true},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  for (const OwedClearCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
    ASSERT_NE(other, nullptr);
    ClearRect(dev, other, kWhite, 0, 0, 64, 64);
    // Something on the back buffer for the clear to hide.
    dev->SetRenderTarget(0, nullptr);
    GLTest_SetPixelProjection(dev, 64, 64);
    DrawBlueSquare(dev, nullptr);
    ClearRect(dev, nullptr, kGreen, 36, 36, 8, 8);
    dev->SetViewport(0, 0, backWidth, backHeight, 0, 1);
    const int clears = gl->ColourClears();
    dev->Clear(VCLEAR_TARGET, kRed, 1.0f, 0);
    EXPECT_EQ(gl->ColourClears(), clears);
    dev->SetViewport(0, 0, 64, 64, 0, 1);
    c.then(dev, other, texture);
    const std::vector<uint32_t> px = GLTest_Read(dev, nullptr, 0, 0, 64, 64);
    EXPECT_EQ(px[2 * 64 + 2], c.at2);
    EXPECT_EQ(px[40 * 64 + 40], c.at40);
    EXPECT_EQ(px[60 * 64 + 60], kRed == c.at40 || c.at40 == kWhite ? kRed : c.at40);
    EXPECT_EQ(gl->ColourClears() > clears, c.made);
    dev->SetRenderTarget(0, nullptr);
    dev->DestroyTexture(other);
  }
  dev->SetRenderTarget(0, nullptr);
  ResetTexturedState(dev, texture);
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// Where the owed clear of the back buffer is made, and what the frame before did, decide whether a
// software renderer gets it as a batch of its own, sent at once ahead of the draws: after a frame
// that copied a part of the back buffer out, made in a draw's framebuffer it is (once, for the
// first draw only); made for a read or a copy, in a framebuffer of its own, or not made at all,
// nothing more is sent; after a frame that copied nothing out of it (read it, copied into it, or
// copied out of it only the frame before that), it stays with the draws. The back buffer at (2, 2)
// after.
struct FrameBefore {
  const char* name;
  void (*did)(VideoDevice* dev, VideoTexture* other);
  bool copiedOut;
};

struct ClearSentCase {
  const char* name;
  void (*then)(VideoDevice* dev, VideoTexture* other);
  int sent;  // on a software renderer
  uint32_t at2;
};

TEST(GLDevice, AnOwedClearMadeForADrawAfterACopyOutIsSentToASoftwareRendererAheadOfIt) {
  GLTEST_REQUIRE_DEVICE(dev);
  auto* gl = static_cast<GLDevice*>(dev);
  const bool software = GLDevice_IsSoftwareRenderer(dev->Caps().description);
  int backWidth = 0, backHeight = 0;
  dev->GetBackBufferSize(&backWidth, &backHeight);
  const ClearSentCase cases[] = {
      {"nothing", [](VideoDevice*, VideoTexture*) {}, 0, kRed},
      {"a quad drawn into it", [](VideoDevice* d, VideoTexture*) { DrawBlueSquare(d, nullptr); }, 1, kBlue},
      {"two quads drawn into it",
       [](VideoDevice* d, VideoTexture*) {
         DrawBlueSquare(d, nullptr);
         DrawBlueSquare(d, nullptr);
       },
       1, kBlue},
      {"a quad drawn with another target bound beside it",
       [](VideoDevice* d, VideoTexture* o) {
         d->SetRenderTarget(1, o);
         DrawBlueSquare(d, nullptr);
         d->SetRenderTarget(1, nullptr);
       },
       1, kBlue},
      {"a quad drawn into another target", [](VideoDevice* d, VideoTexture* o) { DrawBlueSquare(d, o); }, 0, kRed},
      {"the back buffer read",
       [](VideoDevice* d, VideoTexture*) { ReadBackCorner(d); },
       0, kRed},
      {"a part cleared to another colour",
       [](VideoDevice* d, VideoTexture*) { ClearRect(d, nullptr, kGreen, 0, 0, 8, 8); }, 0, kGreen},
      {"a part copied out, then a quad drawn",
       [](VideoDevice* d, VideoTexture* o) {
         CopyCorner(d, nullptr, o);
         DrawBlueSquare(d, nullptr);
         EXPECT_EQ(GLTest_Read(d, o, 2, 2, 1, 1)[0], kRed);  // the copy holds the clear, made for it
       },
       0, kBlue},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const FrameBefore before[] = {
      {"nothing copied out", [](VideoDevice*, VideoTexture*) {}, false},
      {"a part of the back buffer copied out",
       [](VideoDevice* d, VideoTexture* o) { CopyCorner(d, nullptr, o); },
       true},
      {"the back buffer read",
       [](VideoDevice* d, VideoTexture*) { ReadBackCorner(d); },
       false},
      {"a part copied into the back buffer",
       [](VideoDevice* d, VideoTexture* o) { CopyCorner(d, o, nullptr); },
       false},
      {"a part copied out the frame before that",
       [](VideoDevice* d, VideoTexture* o) {
         CopyCorner(d, nullptr, o);
         d->Present();
         d->Clear(VCLEAR_TARGET, kRed, 1.0f, 0);
       },
       false},
  };
  for (const FrameBefore& b : before) {
    for (const ClearSentCase& c : cases) {
      SCOPED_TRACE(std::string(b.name) + ", then " + c.name);
      VideoTexture* other = dev->CreateTexture(64, 64, VFMT_A8R8G8B8, true);
      ASSERT_NE(other, nullptr);
      ClearRect(dev, other, kWhite, 0, 0, 64, 64);
      dev->SetRenderTarget(0, nullptr);
      dev->SetViewport(0, 0, backWidth, backHeight, 0, 1);
      // The frame before, ended as every frame is.
      dev->Present();
      dev->Clear(VCLEAR_TARGET, kRed, 1.0f, 0);
      b.did(dev, other);
      dev->Present();
      dev->Clear(VCLEAR_TARGET, kRed, 1.0f, 0);
      dev->SetViewport(0, 0, 64, 64, 0, 1);
      const int sent = gl->ClearsSentAlone();
      c.then(dev, other);
      dev->SetRenderTarget(0, nullptr);
      EXPECT_EQ(gl->ClearsSentAlone() - sent, software && b.copiedOut ? c.sent : 0);
      // A part copied out after holds what the renderer was sent, in order: the clear, then the quad.
      CopyCorner(dev, nullptr, other);
      EXPECT_EQ(GLTest_Read(dev, other, 2, 2, 1, 1)[0], c.at2);
      EXPECT_EQ(GLTest_Read(dev, nullptr, 2, 2, 1, 1)[0], c.at2);
      EXPECT_EQ(GLTest_Read(dev, nullptr, 40, 40, 1, 1)[0], kRed);
      dev->DestroyTexture(other);
    }
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// A whole copy of a target into the back buffer is owed, and what the device owes is its own to
// tell: while the back buffer or the copied target is bound, a whole clear spares it the copy (it
// drops it, or gives the back buffer the target's texture), which a clear of part of either would
// make; once anything has made the copy, or nothing whole was copied, there is nothing to spare.
struct SparedCase {
  const char* name;
  void (*then)(VideoDevice* dev, VideoTexture* surface, VideoTexture* other);
  bool spares;
};

TEST(GLDevice, AWholeClearSparesTheCopyOwedToTheBackBufferWhileEitherIsBound) {
  GLTEST_REQUIRE_DEVICE(dev);
  int w = 0, h = 0;
  dev->GetBackBufferSize(&w, &h);
  const SparedCase cases[] = {
      {"the back buffer bound", [](VideoDevice* d, VideoTexture*, VideoTexture*) { d->SetRenderTarget(0, nullptr); },
       true},
      {"the copied target bound", [](VideoDevice* d, VideoTexture* s, VideoTexture*) { d->SetRenderTarget(0, s); }, true},
      {"another target bound", [](VideoDevice* d, VideoTexture*, VideoTexture* o) { d->SetRenderTarget(0, o); }, false},
      {"the back buffer read, then bound",
       [](VideoDevice* d, VideoTexture*, VideoTexture*) {
         ReadBackCorner(d);
         d->SetRenderTarget(0, nullptr);
       },
       true},
      {"a draw into the back buffer", [](VideoDevice* d, VideoTexture*, VideoTexture*) { DrawBlueSquare(d, nullptr); },
       false},
      {"a draw into the copied target, then the back buffer bound",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         DrawBlueSquare(d, s);
         d->SetRenderTarget(0, nullptr);
       },
       false},
      {"the copied target uploaded into",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         const std::vector<uint32_t> blue(8 * 8, kBlue);
         d->UpdateTexture(s, 0, 0, 0, 8, 8, blue.data(), 8 * 4);
         d->SetRenderTarget(0, nullptr);
       },
       false},
      {"the copied target cleared whole, then bound again",
       [](VideoDevice* d, VideoTexture* s, VideoTexture*) {
         int bw = 0, bh = 0;
         d->GetBackBufferSize(&bw, &bh);
         ClearRect(d, s, kGreen, 0, 0, bw, bh);
         d->SetRenderTarget(0, s);
       },
       false},
      {"a part of the back buffer copied out",
       [](VideoDevice* d, VideoTexture*, VideoTexture* o) {
         CopyCorner(d, nullptr, o);
         d->SetRenderTarget(0, nullptr);
       },
       false},
  };
  GLTest_SetPixelProjection(dev, 64, 64);
  dev->SetRenderState(VRS_CULLMODE, VCULL_NONE);
  dev->SetRenderState(VRS_ALPHABLENDENABLE, 0);
  dev->SetTexture(0, nullptr);
  const int whole[4] = {0, 0, w, h};
  for (const SparedCase& c : cases) {
    SCOPED_TRACE(c.name);
    VideoTexture* surface = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(surface && other);
    ClearRect(dev, surface, kRed, 0, 0, w, h);
    dev->SetRenderTarget(0, nullptr);
    EXPECT_FALSE(dev->WholeClearSparesWork());  // nothing owed yet
    ASSERT_TRUE(dev->StretchRect(surface, whole, nullptr, whole, false));
    EXPECT_TRUE(dev->WholeClearSparesWork());
    c.then(dev, surface, other);
    EXPECT_EQ(dev->WholeClearSparesWork(), c.spares);
    // Whatever was owed, the back buffer shows the copy.
    dev->SetRenderTarget(0, nullptr);
    EXPECT_EQ(GLTest_Read(dev, nullptr, 40, 40, 1, 1)[0], kRed);
    dev->DestroyTexture(surface);
    dev->DestroyTexture(other);
    EXPECT_FALSE(dev->WholeClearSparesWork());
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

// The frames of a runner whose application surface is the window's size: the surface cleared, drawn
// into and copied whole into the back buffer, which was cleared to the window colour first. The
// back buffer then shows each frame's surface alone, though the window clear is never made, drawn
// on the OpenGL device alone or through the window's stack. Through the stack the surface is drawn
// into the back buffer itself, whose clear then covers only where the frame before was drawn; where
// something else samples the surface after its copy, the copy is handed on, and the surface's next
// whole clear is handed on whole, so that the device can give the back buffer the surface's texture
// for its own instead of copying it.
struct CopiedFramesCase {
  const char* name;
  bool stacked;
  bool sampledAfter;  // a quad drawn from the surface into another target after each copy
  bool partClears;    // the last frames' clears covered less than one whole frame between them
  bool exchanged;     // the surface's texture changes at its clear
};

TEST(GLDevice, FramesCopiedWholeIntoTheBackBufferShowOnlyTheirOwnDrawing) {
  GLTEST_REQUIRE_DEVICE(gl_);
  auto* gl = static_cast<GLDevice*>(gl_);
  const CopiedFramesCase cases[] = {
      {"on the OpenGL device alone", false, false, false, true},
      {"through the window's stack", true, false, true, false},
      {"through the window's stack, the surface sampled after its copy", true, true, false, true},
  };
  for (const CopiedFramesCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<StackOver> stack;
    if (c.stacked) stack.emplace(gl_);
    VideoDevice* dev = c.stacked ? stack->top : gl_;
    const auto flush = [&] {
      if (stack) stack->Flush();
    };
    VideoTexture* texture = MakeTestTexture(dev);
    ASSERT_NE(texture, nullptr);
    int w = 0, h = 0;
    dev->GetBackBufferSize(&w, &h);
    VideoTexture* surface = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
    VideoTexture* fresh = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
    VideoTexture* other = dev->CreateTexture(w, h, VFMT_A8R8G8B8, true);
    ASSERT_TRUE(surface && fresh && other);
    dev->SetRenderState(VRS_FILLMODE, VFILL_SOLID);
    dev->SetRenderState(VRS_ZENABLE, 0);
    dev->SetRenderState(VRS_STENCILENABLE, 0);
    SetAlphaOverLinear(dev);
    const int whole[4] = {0, 0, w, h};
    // Quads that move each frame, the first frame's across the window's edge.
    const std::pair<float, float> places[] = {{-4.0f, 40.0f}, {3.5f, 4.25f}, {30.0f, 12.5f}, {45.75f, 50.0f},
                                              {12.0f, 33.0f}, {20.0f, 20.0f}};
    int64_t partCleared = 0;
    int exchanges = 0;
    for (size_t f = 0; f < sizeof places / sizeof places[0]; ++f) {
      SCOPED_TRACE(f);
      flush();
      const int64_t before = gl->ColourPixelsCleared();
      const int clears = gl->ColourClears();
      const GLuint held = surface->texture;
      dev->SetRenderTarget(0, surface);
      dev->SetViewport(0, 0, w, h, 0, 1);
      dev->Clear(VCLEAR_TARGET | VCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
      DrawQuads(dev, texture, {places[f], {places[f].first + 5, places[f].second + 3}});
      dev->SetRenderTarget(0, nullptr);
      dev->SetViewport(0, 0, w, h, 0, 1);
      dev->Clear(VCLEAR_TARGET, 0xFFFFFFFFu, 1.0f, 0);
      dev->StretchRect(surface, whole, nullptr, whole, false);
      if (c.sampledAfter) {
        dev->SetRenderTarget(0, other);
        DrawQuads(dev, surface, {{8.0f, 8.0f}});
        // An upload into another texture leaves the copy owed.
        const std::vector<uint32_t> texels = TestTexels();
        dev->UpdateTexture(texture, 0, 0, 0, 16, 16, texels.data(), 16 * 4);
      }
      flush();
      exchanges += surface->texture != held;
      // The window clear is never made: the surface's is the frame's one.
      EXPECT_LE(gl->ColourClears() - clears, 1);
      if (f >= 3) partCleared += gl->ColourPixelsCleared() - before;
      // The same frame drawn on a target of its own.
      dev->SetRenderTarget(0, fresh);
      dev->SetViewport(0, 0, w, h, 0, 1);
      dev->Clear(VCLEAR_TARGET, 0xFF000000u, 1.0f, 0);
      DrawQuads(dev, texture, {places[f], {places[f].first + 5, places[f].second + 3}});
      dev->SetRenderTarget(0, nullptr);
      const std::vector<uint32_t> shown = GLTest_Read(dev, nullptr, 0, 0, w, h);
      const std::vector<uint32_t> alone = GLTest_Read(dev, fresh, 0, 0, w, h);
      int differ = 0, at = -1;
      for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i] != alone[i]) ++differ, at = at < 0 ? static_cast<int>(i) : at;
      EXPECT_EQ(differ, 0) << "first at (" << at % w << ", " << at / w << ")";
      int lit = 0;
      for (uint32_t p : alone) lit += p != 0xFF000000u;
      EXPECT_GT(lit, 50);
      dev->Present();
    }
    EXPECT_EQ(partCleared < int64_t(w) * h, c.partClears);
    EXPECT_EQ(exchanges > 0, c.exchanged);
    dev->SetRenderTarget(0, nullptr);
    dev->DestroyTexture(surface);
    dev->DestroyTexture(fresh);
    dev->DestroyTexture(other);
    ResetTexturedState(dev, texture);
  }
  EXPECT_EQ(GLTest_ErrorCount(), 0);
}

}  // namespace gl_device_test
