// The layout record: filled rectangles and pictures kept with their boxes on the window, through
// the view and the application surface's scale; outlines and panels drawn into other surfaces left
// out, pictures drawn into one kept with it and laid where it is drawn whole.
#include <gtest/gtest.h>

#include <cmath>

#include <vector>

#include "draw_fixture.h"
#include "graphics/builtins_graphics.h"
#include "graphics/draw_colour.h"
#include "graphics/draw_state.h"
#include "graphics/gpu_state.h"
#include "graphics/layout_record.h"
#include "graphics/shapes.h"
#include "graphics/surfaces.h"
#include "graphics/texture_quads.h"
#include "graphics/texture_slots.h"
#include "support/builtin_harness.h"

namespace {

class LayoutRecordTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("surface_create", InitGraphicsFunctions);
    GR_SetViewportRect(0, 0, 640, 480);
    GR_SetView(0, 0, 640, 480, 0);
    LayoutRecord_SetOn(true);
  }
  void TearDown() override {
    LayoutRecord_SetOn(false);
    while (g_SurfaceStackWords > 0 && GR_Surface_ResetTarget()) {
    }
    GR_Surface_FreeAll();
    for (int page : pages_) GR_Texture_Free(page);
    g_AppSurface = ApplicationSurfaceState{};
    DrawTest::TearDown();
  }
  // A texture of the test's own, given back when it ends.
  int Page(int width, int height, bool target, bool depth, int format) {
    pages_.push_back(GR_Texture_CreateTarget(width, height, target, depth, format));
    return pages_.back();
  }
  std::vector<int> pages_;
  static void ExpectBox(const LayoutEntry& e, float l, float t, float r, float b, const char* what) {
    EXPECT_NEAR(l, e.box.left, 0.05) << what;
    EXPECT_NEAR(t, e.box.top, 0.05) << what;
    EXPECT_NEAR(r, e.box.right, 0.05) << what;
    EXPECT_NEAR(b, e.box.bottom, 0.05) << what;
  }
};

TEST_F(LayoutRecordTest, FilledRectanglesArePanelsInDrawingOrder) {
  GR_Draw_Rectangle(30, 40, 10, 20, false);  // corners given either way round
  GR_Draw_Rectangle(0, 0, 50, 50, true);     // an outline is no panel
  GR_Draw_RectangleColour(100, 100, 200, 150, 0, 0, 0, 0, false);
  const std::vector<LayoutEntry>& got = LayoutRecord_Entries();
  ASSERT_EQ(2u, got.size());
  EXPECT_EQ(LayoutKind::kPanel, got[0].kind);
  EXPECT_EQ(0u, got[0].order);
  EXPECT_EQ(1u, got[1].order);
  // A filled rectangle covers its last column and row.
  ExpectBox(got[0], 10, 20, 31, 41, "the first rectangle");
  EXPECT_NEAR(201, got[1].box.right, 0.05);
  EXPECT_NEAR(151, got[1].box.bottom, 0.05);
  EXPECT_EQ(-1, got[0].object) << "drawn outside any event";
}

TEST_F(LayoutRecordTest, APictureLandsThroughTheView) {
  const int page = Page(64, 32, false, false, 4);
  ASSERT_GE(page, 0);
  GR_SetView(100, 0, 320, 240, 0);  // twice as close, 100 to the right
  ASSERT_TRUE(GR_Texture_DrawSimple(page, 110, 20));
  const std::vector<LayoutEntry>& got = LayoutRecord_Entries();
  ASSERT_EQ(1u, got.size());
  EXPECT_EQ(LayoutKind::kPicture, got[0].kind);
  ExpectBox(got[0], 20, 40, 148, 104, "the picture at twice its size");
}

TEST_F(LayoutRecordTest, DrawsIntoASurfaceAreNotOnTheWindowButTheApplicationSurfaceIsScaled) {
  const int32_t other = GR_Surface_Create(64, 64, -1);
  ASSERT_TRUE(GR_Surface_SetTarget(0, other));
  GR_SetViewportRect(0, 0, 64, 64);
  GR_SetView(0, 0, 64, 64, 0);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_TRUE(LayoutRecord_Entries().empty());

  // The application surface at half the window's size is drawn stretched over it.
  const int32_t app = GR_Surface_Create(320, 240, -1);
  g_AppSurface.id = app;
  g_AppSurface.width = 320;
  g_AppSurface.height = 240;
  ASSERT_TRUE(GR_Surface_SetTarget(0, app));
  GR_SetViewportRect(0, 0, 320, 240);
  GR_SetView(0, 0, 320, 240, 0);
  GR_Draw_Rectangle(10, 20, 30, 40, false);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  ASSERT_EQ(1u, LayoutRecord_Entries().size());
  const LayoutBox& b = LayoutRecord_Entries()[0].box;
  EXPECT_NEAR(20, b.left, 0.01);
  EXPECT_NEAR(40, b.top, 0.01);
  EXPECT_NEAR(60, b.right, 2.01);
  EXPECT_NEAR(80, b.bottom, 2.01);
}

// A picture drawn into a surface is kept with it and lands on the window wherever the whole surface
// is drawn upright, in the surface draw's place and scale, each time, until the surface is cleared or
// made again; an added blend is marked on each draw.
TEST_F(LayoutRecordTest, APictureDrawnIntoASurfaceLandsWhereTheSurfaceIsDrawn) {
  const int page = Page(16, 16, false, false, 4);
  ASSERT_GE(page, 0);
  const int32_t map = GR_Surface_Create(64, 64, -1);
  auto drawIntoMap = [&] {
    ASSERT_TRUE(GR_Surface_SetTarget(0, map));
    GR_SetViewportRect(0, 0, 64, 64);
    GR_SetView(0, 0, 64, 64, 0);
    F_DrawSetBlendMode(1);  // additive, as a map's stars are drawn
    ASSERT_TRUE(GR_Texture_DrawSimple(page, 16, 8));
    F_DrawSetBlendMode(0);
    GR_Draw_Rectangle(0, 0, 4, 4, false);  // a panel in the surface is no picture on the window
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_SetViewportRect(0, 0, 640, 480);
    GR_SetView(0, 0, 640, 480, 0);
  };
  drawIntoMap();
  EXPECT_TRUE(LayoutRecord_Entries().empty()) << "not on the window until the surface is drawn";
  for (int frame = 0; frame < 2; ++frame) {
    LayoutRecord_BeginFrame();
    ASSERT_TRUE(GR_Surface_DrawExt(map, 100, 50, 2, 2, 0, 0xFFFFFF, 1));
    const std::vector<LayoutEntry>& got = LayoutRecord_Entries();
    ASSERT_EQ(2u, got.size()) << "frame " << frame;
    ExpectBox(got[0], 100, 50, 228, 178, "the surface");
    EXPECT_EQ(-1, got[0].surface);
    ExpectBox(got[1], 132, 66, 164, 98, "its star, at the surface's scale");
    EXPECT_EQ(map, got[1].surface);
    EXPECT_TRUE(got[1].adds);
    EXPECT_FALSE(got[0].adds);
    EXPECT_EQ(0, got[1].alpha) << "added into the surface, the star hid nothing there";
    EXPECT_EQ(1, got[1].light);
    EXPECT_EQ(1u, got[1].order);
  }
  // Stretched, the star is laid by the stretch.
  LayoutRecord_BeginFrame();
  ASSERT_TRUE(GR_Surface_DrawStretched(map, 0, 0, 640, 320, 0xFFFFFF, 1));
  ASSERT_EQ(2u, LayoutRecord_Entries().size());
  ExpectBox(LayoutRecord_Entries()[1], 160, 40, 320, 120, "the star stretched");
  // Turned, the surface's box no longer lays its pictures: they are left out.
  // Mirrored either way, the same.
  const struct {
    float xscale, yscale, angle;
  } notUpright[] = {{1, 1, 30}, {1, 1, 1}, {1, 1, -1}, {-1, 1, 0}, {1, -1, 0}};
  for (const auto& d : notUpright) {
    LayoutRecord_BeginFrame();
    ASSERT_TRUE(GR_Surface_DrawExt(map, 100, 50, d.xscale, d.yscale, d.angle, 0xFFFFFF, 1));
    EXPECT_EQ(1u, LayoutRecord_Entries().size()) << d.xscale << " " << d.yscale << " " << d.angle;
  }
  // Cleared, the surface keeps nothing; drawn again, its new star alone.
  ASSERT_TRUE(GR_Surface_SetTarget(0, map));
  GR_Draw_Clear(0xFF000000u);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  LayoutRecord_BeginFrame();
  ASSERT_TRUE(GR_Surface_Draw(map, 0, 0));
  EXPECT_EQ(1u, LayoutRecord_Entries().size()) << "the cleared surface's star forgotten";
  drawIntoMap();
  LayoutRecord_BeginFrame();
  ASSERT_TRUE(GR_Surface_Draw(map, 0, 0));
  EXPECT_EQ(2u, LayoutRecord_Entries().size());
  // A picture whose place in the surface is no number, or runs past every number one way, is kept nowhere.
  ASSERT_TRUE(GR_Surface_SetTarget(0, map));
  GR_Draw_Clear(0xFF000000u);
  GR_SetViewportRect(0, 0, 64, 64);
  GR_SetView(0, 0, 64, 64, 0);
  ASSERT_TRUE(GR_Texture_DrawSimple(page, std::nanf(""), 8));
  ASSERT_TRUE(GR_Texture_DrawSimple(page, 8, std::nanf("")));
  GR_SetView(0, 0, 1, 1, 0);  // so near that a far place runs past every number across, not down
  ASSERT_TRUE(GR_Texture_DrawSimple(page, 3e38f, 0));
  ASSERT_TRUE(GR_Surface_ResetTarget());
  GR_SetViewportRect(0, 0, 640, 480);
  GR_SetView(0, 0, 640, 480, 0);
  LayoutRecord_BeginFrame();
  ASSERT_TRUE(GR_Surface_Draw(map, 0, 0));
  EXPECT_EQ(1u, LayoutRecord_Entries().size()) << "a picture at no place kept";
  drawIntoMap();
  // Made again at another size, it keeps nothing either.
  ASSERT_EQ(map, GR_Surface_Create(32, 32, map));
  LayoutRecord_BeginFrame();
  ASSERT_TRUE(GR_Surface_Draw(map, 0, 0));
  EXPECT_EQ(1u, LayoutRecord_Entries().size()) << "the remade surface's star forgotten";
}

// A picture drawn into a surface under a projection whose w is the least the record divides by, or
// less, is kept nowhere: on the window it would land nowhere (the same bound the window's draws keep).
TEST_F(LayoutRecordTest, APictureIntoASurfaceAtTheLeastWOrLessIsKeptNowhere) {
  const int page = Page(16, 16, false, false, 4);
  ASSERT_GE(page, 0);
  const int32_t map = GR_Surface_Create(64, 64, -1);
  for (const float w : {1e-12f, 1e-13f, 2e-12f}) {
    ASSERT_TRUE(GR_Surface_SetTarget(0, map));
    GR_Draw_Clear(0xFF000000u);
    GR_SetViewportRect(0, 0, 64, 64);
    GR_SetView(0, 0, 64, 64, 0);
    // x and y kept as they are, w that small for every corner.
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, w};
    GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
    ASSERT_TRUE(GR_Texture_DrawSimple(page, 8, 8));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_SetViewportRect(0, 0, 640, 480);
    GR_SetView(0, 0, 640, 480, 0);
    LayoutRecord_BeginFrame();
    ASSERT_TRUE(GR_Surface_Draw(map, 0, 0));
    EXPECT_EQ(w > 1e-12f ? 2u : 1u, LayoutRecord_Entries().size()) << "w " << w;
  }
}

// How much a panel or picture hides of what lies under it: its least alpha under the usual blend,
// nothing under an additive one.
TEST_F(LayoutRecordTest, APanelAndAPictureCarryWhatTheyHide) {
  const int page = Page(16, 16, false, false, 4);
  ASSERT_GE(page, 0);
  F_DrawSetAlpha(1);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  F_DrawSetAlpha(0.6);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  F_DrawSetAlpha(1);
  GR_Draw_RectangleColour(0, 0, 10, 10, 0x000000, 0x000000, 0x000000, 0x000000, false);
  F_DrawSetBlendMode(1);  // additive
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  ASSERT_TRUE(GR_Texture_DrawSimple(page, 20, 20));
  F_DrawSetBlendMode(0);
  ASSERT_TRUE(GR_Texture_DrawSimple(page, 20, 20));
  GR_SetBlendFactors(2, 6);  // premultiplied: one, one less the source's alpha
  F_DrawSetAlpha(0.6);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  F_DrawSetAlpha(1);
  GR_SetBlendFactors(5, 1);  // the source's alpha, nothing of what lay under
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  F_DrawSetBlendMode(0);
  const std::vector<LayoutEntry>& got = LayoutRecord_Entries();
  ASSERT_EQ(8u, got.size());
  const float expected[] = {1, 153.0f / 255, 1, 0, 0, 1, 153.0f / 255, 1};
  for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(expected[i], got[i].alpha, 0.002) << "draw " << i;
  F_DrawSetAlpha(1);
}

// The blend's other cases and the quad's corners: with blending off a fill hides what lies under it
// whatever its alpha; a blend that keeps what lay under by other factors vouches for hiding none
// of it; and of four corner alphas the least is what the quad hides, whichever corner holds it.
TEST_F(LayoutRecordTest, WhatACoverHidesFollowsTheBlendAndItsLeastCorner) {
  constexpr uint32_t kHalf = 0x80FFFFFFu, kWhole = 0xFFFFFFFFu;
  const struct {
    const char* what;
    bool blend;
    uint32_t source, destination;
    uint32_t colours[4];
    float hidden;
  } cases[] = {
      {"blending off, a translucent fill", false, 5, 6, {kHalf, kHalf, kHalf, kHalf}, 1},
      {"the source's alpha, nothing of what lay under", true, 5, 1, {kHalf, kHalf, kHalf, kHalf}, 1},
      {"none of the source over one less its alpha", true, 1, 6, {kWhole, kWhole, kWhole, kWhole}, 0},
      {"what lay under kept whole", true, 5, 2, {kWhole, kWhole, kWhole, kWhole}, 0},
      {"opaque in every corner", true, 5, 6, {kWhole, kWhole, kWhole, kWhole}, 1},
      {"the least alpha in the first corner", true, 5, 6, {0x33FFFFFFu, kWhole, kWhole, kWhole}, 0x33 / 255.0f},
      {"the least alpha in the last corner", true, 2, 6, {kWhole, 0x99FFFFFFu, kWhole, 0x66FFFFFFu}, 0x66 / 255.0f},
  };
  for (const auto& c : cases) {
    GR_SetBlendFactors(c.source, c.destination);
    g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, c.blend ? 1 : 0);
    const size_t before = LayoutRecord_Entries().size();
    LayoutRecord_AddCoverRect(LayoutKind::kPanel, 0, 0, 10, 10, c.colours);
    ASSERT_EQ(before + 1, LayoutRecord_Entries().size()) << c.what;
    EXPECT_NEAR(c.hidden, LayoutRecord_Entries().back().alpha, 1e-5) << c.what;
  }
  g_GPUState.SetRenderState(GS_ALPHABLENDENABLE, 1);
  F_DrawSetBlendMode(0);
}

TEST_F(LayoutRecordTest, ANewFrameStartsEmptyAndOffKeepsNothing) {
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  ASSERT_EQ(1u, LayoutRecord_Entries().size());
  LayoutRecord_BeginFrame();
  EXPECT_TRUE(LayoutRecord_Entries().empty());
  LayoutRecord_SetOn(false);
  GR_Draw_Rectangle(0, 0, 10, 10, false);
  EXPECT_TRUE(LayoutRecord_Entries().empty());
}

}  // namespace
