/*
 * Exercises surfaces partly through direct GR_ calls and partly through the script builtins,
 * against a device whose calls can be inspected. Setting a target saves the current target,
 * viewport and view, and resetting brings them back, so sets and resets must pair up within a
 * frame. The tests share global state, namely g_SurfaceStackWords, g_SurfaceTargets, g_Transform
 * and g_AppSurface, which is why the fixture unwinds leftover targets and tests that alter
 * g_AppSurface clear its pending flag before they end.
 */
#include <gtest/gtest.h>

#include <vector>
#include <cstdint>
#include <cmath>

#include "draw_fixture.h"
#include "graphics/builtins_graphics.h"
#include "graphics/device_texture.h"
#include "graphics/frame.h"
#include "graphics/matrix.h"
#include "graphics/render_core.h"
#include "graphics/shapes.h"
#include "graphics/surfaces.h"
#include "graphics/texture_slots.h"
#include "support/builtin_harness.h"

namespace {
class SurfaceTest : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("surface_create", InitGraphicsFunctions);
  }
  // Targets are unwound before the surfaces are freed, so no freed surface is still set as a
  // target. The loop also stops when a reset fails, since a word count that no longer falls would
  // otherwise keep it running forever.
  void TearDown() override {
    while (g_SurfaceStackWords > 0 && GR_Surface_ResetTarget()) {
    }
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }
  // Returns the new surface's id; the tests compare these ids and do arithmetic on them.
  static int32_t Make(int w = 16, int h = 16) { return GR_Surface_Create(w, h, -1); }
};

// Freeing b leaves a gap that is not filled: with ids 1, 2, 3 and 2 freed, the next would be 4. A
// script holding a stale id therefore can't reach a newer surface by accident.
TEST_F(SurfaceTest, IdsAreConsecutiveAndNeverReused) {
  const int32_t a = Make(), b = Make(), c = Make();
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(c, a + 2);
  GR_Surface_Free(b, false);
  EXPECT_FALSE(GR_Surface_Exists(b));
  EXPECT_EQ(Make(), c + 1);
}

TEST_F(SurfaceTest, TheNinthNestedTargetIsRefusedAndBothStacksStayMatched) {
  std::vector<int32_t> ids;
  for (int i = 0; i < 9; ++i) ids.push_back(Make());
  for (int i = 0; i < 8; ++i) ASSERT_TRUE(GR_Surface_SetTarget(0, ids[i])) << i;
  // Read after the eighth set, so the test needs no knowledge of how many words one set takes. The
  // refused ninth must leave this count and the current target untouched.
  const int words = g_SurfaceStackWords;
  EXPECT_FALSE(GR_Surface_SetTarget(0, ids[8]));
  EXPECT_STREQ(RunError_LastText(),
            "surface stack is full - ensure surface_reset_target() is called for each surface_set_target().");
  EXPECT_EQ(g_SurfaceStackWords, words);
  EXPECT_EQ(g_SurfaceTargets[0], ids[7]);
  // Eight resets bring both stacks back to the back buffer together.
  for (int i = 7; i >= 0; --i) {
    // The surface stack and the device's own target depth must fall together. The first pass (i =
    // 7) uncovers ids[6] at depth 7, the last (i = 0) uncovers -1 at depth 0.
    ASSERT_TRUE(GR_Surface_ResetTarget()) << i;
    EXPECT_EQ(g_SurfaceTargets[0], i > 0 ? ids[i - 1] : -1);
    EXPECT_EQ(GR_D3D_TargetDepth(), i);
  }
  // One reset more than there were sets is refused, and the device is left with no target texture,
  // which stands for the back buffer.
  EXPECT_FALSE(GR_Surface_ResetTarget());
  EXPECT_EQ(device.GetRenderTarget(0), nullptr);
}

TEST_F(SurfaceTest, ATargetRestoresViewportAndViewOnReset) {
  GR_SetViewportRect(0, 0, 640, 480);
  GR_SetView(10, 20, 320, 240, 0);
  const int32_t s = Make(32, 8);
  ASSERT_TRUE(GR_Surface_SetTarget(0, s));
  // Index 2 is the width in both arrays: setting the 32 x 8 surface replaces the room's 640 and
  // 320 with 32.
  EXPECT_EQ(g_Transform.viewport[2], 32);
  EXPECT_EQ(g_Transform.lastView[2], 32);
  ASSERT_TRUE(GR_Surface_ResetTarget());
  EXPECT_EQ(g_Transform.viewport[2], 640);
  EXPECT_EQ(g_Transform.lastView[0], 10);
  EXPECT_EQ(g_Transform.lastView[3], 240);
}

// Forty frames is well past the eight targets that may nest, so if End_Frame did not unwind the
// stack, the set in the ninth frame would fail.
TEST_F(SurfaceTest, AnUnbalancedSetInOneFrameDoesNotLimitTheNext) {
  const int32_t s = Make();
  for (int frame = 0; frame < 40; ++frame) {
    ASSERT_TRUE(Start_Frame());
    ASSERT_TRUE(GR_Surface_SetTarget(0, s)) << frame;  // never reset
    End_Frame(false);
  }
  EXPECT_EQ(g_SurfaceStackWords, 0);
  EXPECT_EQ(GR_D3D_TargetDepth(), 0);
}

TEST_F(SurfaceTest, ResettingWithNothingSetAnswersZero) {
  EXPECT_EQ(CallBuiltin("surface_reset_target", {}).Real(), 0);
}

TEST_F(SurfaceTest, ResizeChecksItsSizeAndDefersTheApplicationSurface) {
  const int32_t s = Make();
  // Each side from 1 to 8192: the table holds every side just inside and just outside its limits.
  const struct {
    int32_t w, h;
    bool fits;
  } kSizes[] = {{0, 10, false}, {10, 0, false}, {1, 1, true},       {8192, 8, true},
                {8, 8192, true}, {8193, 8, false}, {8, 8193, false}, {-1, 8, false}};
  // One surface goes through all the rows, and the errors are cleared first so that a message from
  // an earlier row can't satisfy a later one.
  for (const auto& c : kSizes) {
    errors.Clear();
    const auto r = CallBuiltin("surface_resize", {s, c.w, c.h});
    if (c.fits) {
      EXPECT_EQ(r.Real(), 1) << c.w << " x " << c.h;
      EXPECT_EQ(GR_Surface_GetWidth(s), c.w);
      EXPECT_EQ(GR_Surface_GetHeight(s), c.h);
    } else {
      EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << c.w << " x " << c.h;
      EXPECT_EQ(errors.Last(), "Invalid surface dimensions") << c.w << " x " << c.h;
    }
  }
  // Ids are handed out consecutively and s is the latest, so s + 50 names no surface.
  EXPECT_EQ(CallBuiltin("surface_resize", {s + 50, 10, 10}).Kind(), KIND_UNDEFINED);
  EXPECT_EQ(errors.Last(), "Surface does not exist");
  EXPECT_EQ(CallBuiltin("surface_resize", {s, 20, 30}).Real(), 1);
  EXPECT_EQ(GR_Surface_GetWidth(s), 20);
  // An ordinary surface becomes the application surface simply by having its id stored here. From
  // then on surface_resize answers 1 but only records the request, and surface_free leaves the
  // surface in place.
  g_AppSurface.id = Make(64, 64);
  g_AppSurface.width = g_AppSurface.height = 64;
  EXPECT_EQ(CallBuiltin("surface_resize", {g_AppSurface.id, 100, 50}).Real(), 1);
  EXPECT_TRUE(g_AppSurface.pending);
  EXPECT_EQ(GR_Surface_GetWidth(g_AppSurface.id), 64);  // applied by the next room drawing
  CallBuiltin("surface_free", {g_AppSurface.id});
  EXPECT_TRUE(GR_Surface_Exists(g_AppSurface.id));
  g_AppSurface.pending = false;
}

// SURFACE_NONE is accepted here because it equals the application surface's id at that moment. The
// size is held in pendingWidth and pendingHeight, and the saved id is put back at the end for
// later tests.
TEST_F(SurfaceTest, ResizingTheApplicationSurfaceBeforeItIsMadeWaitsForTheFirstFrame) {
  const int32_t saved = g_AppSurface.id;
  g_AppSurface.id = SURFACE_NONE;
  g_AppSurface.pending = false;
  EXPECT_EQ(CallBuiltin("surface_resize", {SURFACE_NONE, 1280, 720}).Real(), 1);
  EXPECT_TRUE(g_AppSurface.pending);
  EXPECT_EQ(g_AppSurface.pendingWidth, 1280);
  EXPECT_EQ(g_AppSurface.pendingHeight, 720);
  g_AppSurface.pending = false;
  g_AppSurface.id = saved;
}

// The id is not carried over to a recreated surface: after the reset it counts as non-existing,
// and drawing with it raises the usual error.
TEST_F(SurfaceTest, ADeviceResetForgetsEverySurface) {
  const int32_t s = Make();
  ASSERT_TRUE(GR_D3D_ResetDevice());
  EXPECT_EQ(CallBuiltin("surface_exists", {s}).Real(), 0);
  errors.Clear();
  CallBuiltin("draw_surface", {s, 0, 0});
  EXPECT_EQ(errors.Last(), "Trying to use non-existing surface.");
}

TEST_F(SurfaceTest, PixelsReadBackInScriptOrder) {
  const int32_t s = Make(4, 4);
  ASSERT_TRUE(Start_Frame());
  ASSERT_TRUE(GR_Surface_SetTarget(0, s));
  // Script colours keep red in the lowest byte, so 0x0000FF is red. Read back with alpha on top it
  // is 0xFF0000FF, where alpha-red-green-blue order would give 0xFFFF0000; without alpha it is
  // 255.
  GR_Draw_ClearAlpha(0x0000FF, 1);  // opaque red
  ASSERT_TRUE(GR_Surface_ResetTarget());
  End_Frame(false);
  EXPECT_EQ(static_cast<uint32_t>(CallBuiltin("surface_getpixel_ext", {s, 1, 1}).Real()), 0xFF0000FFu);
  EXPECT_EQ(CallBuiltin("surface_getpixel", {s, 1, 1}).Real(), 255);
}

TEST_F(SurfaceTest, StretchingToNothingDrawsNothing) {
  const int32_t s = Make();
  CallBuiltin("draw_surface_stretched", {s, 0, 0, 0, 10});
  EXPECT_TRUE(Draws().empty());
  CallBuiltin("draw_surface_stretched", {s, 0, 0, 32, 8});
  // The zero-width call left no draw behind, so index 0 is the second call's. Vertex 2 is the
  // bottom right corner, at 0 + 32 and 0 + 8.
  auto v = Vertices(Draws()[0]);
  EXPECT_FLOAT_EQ(v[2].x, 32);
  EXPECT_FLOAT_EQ(v[2].y, 8);
}

TEST_F(SurfaceTest, SurfaceTexturesAreHandlesThatDrawingAccepts) {
  const int32_t s = Make();
  TestValue tex = CallBuiltin("surface_get_texture", {s});
  EXPECT_EQ(tex.Kind(), KIND_PTR);
  // The handle must resolve to the very texture object in the surface's slot, not merely to an
  // equal one. An unknown surface answers the number -1 instead of a handle.
  EXPECT_EQ(Texture_FromArgument(tex.v.i64), GR_Texture_Get(GR_Surface_GetTextureSlot(s)));
  EXPECT_EQ(CallBuiltin("surface_get_texture", {s + 99}).Real(), -1);
}

// Where a room point lands on the picture through the view and projection now in force.
std::vector<float> OnPicture(float x, float y) {
  float view[16], proj[16], m[16];
  GR_D3D_GetMatrix(MATRIX_VIEW, view);
  GR_D3D_GetMatrix(MATRIX_PROJECTION, proj);
  // View comes first and projection second because points are row vectors: the loop below sums
  // p[r] * m[r * 4 + c]. Dividing by out[3] then gives picture coordinates from -1 to 1.
  Matrix_Multiply(m, view, proj);
  const float p[4] = {x, y, 0, 1};
  float out[4] = {0, 0, 0, 0};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) out[c] += p[r] * m[r * 4 + c];
  return {out[0] / out[3], out[1] / out[3]};
}

// A script's camera applied, then a surface drawn on and let go: the room is seen again as the
// camera showed it, neither turned nor moved, whatever the camera's own turn.
TEST_F(SurfaceTest, ACameraAppliedIsSeenTheSameOnceATargetIsReset) {
  EnsureRegistered("camera_create", InitCameraFunctions);
  GR_SetViewportRect(0, 0, 640, 480);
  const int32_t s = Make(32, 8);
  for (const double angle : {0.0, 30.0, 90.0, 200.0, 330.0}) {
    SCOPED_TRACE(angle);
    const int camera = static_cast<int>(CallBuiltin("camera_create_view", {10, 20, 320, 240, angle}).Real());
    CallBuiltin("camera_apply", {camera});
    // The view's centre (10 + 160, 20 + 120), three of its unturned corners and one point off
    // centre. The centre alone would not reveal a turn about itself; the others do.
    const float points[][2] = {{170, 140}, {10, 20}, {330, 20}, {10, 260}, {250, 60}};
    std::vector<std::vector<float>> before;
    // Measured after camera_apply and before the target is set, so the comparison covers only what
    // the set and reset change.
    for (const auto& p : points) before.push_back(OnPicture(p[0], p[1]));
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    for (size_t k = 0; k < before.size(); ++k) {
      const std::vector<float> after = OnPicture(points[k][0], points[k][1]);
      // The stack keeps the view's figures whole, so a figure read back a hair under its value
      // moves the picture by a pixel at most (0.0083 of the picture's half height); a turn of one
      // degree moves the corners by more.
      EXPECT_NEAR(before[k][0], after[0], 0.02f) << k;
      EXPECT_NEAR(before[k][1], after[1], 0.02f) << k;
    }
    // Adding 360 before the remainder makes equal turns compare equal: a remembered -30 becomes
    // 330.
    EXPECT_NEAR(std::fmod(g_Transform.lastView[4] + 360, 360), angle, 1e-2) << "the view's turn remembered";
    CallBuiltin("camera_destroy", {camera});
  }
}
}  // namespace
