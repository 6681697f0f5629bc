// The transform state as drawing sees it: where a view's rectangle lands on the screen and the
// rectangle culling uses, the depth every vertex carries in 2D and in 3D, and the world-matrix
// stack at its limits.
#include <cmath>
#include <cstring>

#include "draw_fixture.h"
#include "graphics/draw_state.h"
#include "graphics/matrix.h"
#include "graphics/shapes.h"

namespace {

class ViewTransformTest : public DrawTest {
 protected:
  void TearDown() override {
    GR_Set3DMode(false);
    g_TransformNewFormat = false;
    GR_TransformStack_Clear();
    GR_World_SetIdentity();
    DrawTest::TearDown();
  }
  // A room point through the view and projection matrices, in normalised device coordinates.
  static void ToScreen(float x, float y, float* nx, float* ny) {
    float view[16], proj[16], both[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, proj);
    Matrix_Multiply(both, view, proj);
    const float w = x * both[3] + y * both[7] + both[15];
    *nx = (x * both[0] + y * both[4] + both[12]) / w;
    *ny = (x * both[1] + y * both[5] + both[13]) / w;
  }
  static void World(float out[16]) { GR_D3D_GetMatrix(MATRIX_WORLD, out); }
  // The z of the first vertex of a rectangle drawn now.
  float DrawnDepth() {
    device.ClearCalls();
    GR_Draw_Rectangle(0, 0, 4, 4, false);
    auto draws = Draws();
    if (draws.empty()) return NAN;
    return Vertices(draws[0])[0].z;
  }
};

// The device's half-pixel offset may shift the whole picture by up to half a pixel of the
// 640 x 480 back buffer; the view's size on the screen is exact.
constexpr double kHalfPixelX = 1.0 / 640 + 1e-4, kHalfPixelY = 1.0 / 480 + 1e-4;

TEST_F(ViewTransformTest, AViewFillsTheScreenCornerToCornerIn2D) {
  const struct { float x, y, w, h; } views[] = {{0, 0, 640, 480}, {100, 50, 320, 240}, {-200, -120, 160, 90}};
  for (const auto& v : views) {
    GR_SetView(v.x, v.y, v.w, v.h, 0);
    const struct {
      float x, y, nx, ny;
    } points[] = {
        {v.x, v.y, -1, 1}, {v.x + v.w, v.y + v.h, 1, -1}, {v.x + v.w, v.y, 1, 1}, {v.x + v.w / 2, v.y + v.h / 2, 0, 0}};
    for (const auto& p : points) {
      float nx, ny;
      ToScreen(p.x, p.y, &nx, &ny);
      EXPECT_NEAR(nx, p.nx, kHalfPixelX) << v.x << "," << v.y << " point " << p.x << "," << p.y;
      EXPECT_NEAR(ny, p.ny, kHalfPixelY) << v.x << "," << v.y << " point " << p.x << "," << p.y;
    }
    float left, top, right, bottom;
    ToScreen(v.x, v.y, &left, &top);
    ToScreen(v.x + v.w, v.y + v.h, &right, &bottom);
    EXPECT_NEAR(right - left, 2, 1e-4) << v.x << "," << v.y;
    EXPECT_NEAR(top - bottom, 2, 1e-4) << v.x << "," << v.y;
  }
}

// An orthographic view stands 16000 in front of the room with its near plane 1 ahead of it and its
// far plane 32000: a drawing depth of 16000 lies exactly on the far plane, -15999 exactly on the
// near one, and -16000 at the eye itself, just outside.
TEST_F(ViewTransformTest, AnOrthographicViewSeesEveryDepthDrawingCanStandAt) {
  for (bool threeD : {false, true}) {
    GR_Set3DMode(threeD);
    g_DrawState.perspective = false;
    GR_SetView(100, 50, 320, 240, 0);
    float view[16], proj[16], both[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, proj);
    Matrix_Multiply(both, view, proj);
    auto depthOf = [&both](float z) {
      const float x = 260, y = 170;
      const float w = x * both[3] + y * both[7] + z * both[11] + both[15];
      return (x * both[2] + y * both[6] + z * both[10] + both[14]) / w;
    };
    EXPECT_NEAR(1, depthOf(16000), 1e-6) << threeD;
    EXPECT_NEAR(0, depthOf(-15999), 1e-6) << threeD;
    EXPECT_LT(depthOf(-16000), 0) << threeD;
    EXPECT_LT(depthOf(-15999), depthOf(0)) << threeD;
    EXPECT_LT(depthOf(0), depthOf(16000)) << threeD;
  }
}

TEST_F(ViewTransformTest, APerspectiveViewIn3DShowsTheViewsWidthAtTheRoomPlane) {
  GR_Set3DMode(true);
  GR_SetView(100, 50, 320, 240, 0);
  EXPECT_FALSE(g_Transform.orthographic);
  float nx, ny;
  ToScreen(260, 170, &nx, &ny);
  EXPECT_NEAR(nx, 0, kHalfPixelX);
  EXPECT_NEAR(ny, 0, kHalfPixelY);
  ToScreen(100, 170, &nx, &ny);
  EXPECT_NEAR(nx, -1, kHalfPixelX);
  ToScreen(420, 50, &nx, &ny);
  EXPECT_NEAR(nx, 1, kHalfPixelX);
  EXPECT_NEAR(std::fabs(ny), 1, kHalfPixelY);
}

TEST_F(ViewTransformTest, TheCullingRectangleCoversTheViewWithAtMostAPixelToSpare) {
  const struct {
    float x, y, w, h;
  } views[] = {{0, 0, 640, 480}, {10.5f, 20.25f, 320, 240}, {-10.5f, -3, 100, 50}, {-300, -200, 100.5f, 50}};
  for (const auto& v : views) {
    GR_SetView(v.x, v.y, v.w, v.h, 0);
    const int* r = g_Transform.viewRect;
    const float edges[4] = {v.x, v.y, v.x + v.w, v.y + v.h};
    for (int i = 0; i < 2; ++i) {
      EXPECT_LE(r[i], std::floor(edges[i])) << v.x << "," << v.y << " edge " << i;
      EXPECT_GE(r[i], std::floor(edges[i]) - 1) << v.x << "," << v.y << " edge " << i;
      EXPECT_GE(r[i + 2], std::ceil(edges[i + 2])) << v.x << "," << v.y << " edge " << i + 2;
      EXPECT_LE(r[i + 2], std::ceil(edges[i + 2]) + 1) << v.x << "," << v.y << " edge " << i + 2;
    }
  }
  // A turned view: the rectangle holds every corner of the turned view, centred where it was.
  for (float angle : {30.0f, 90.0f, -135.0f}) {
    const float x = 100, y = 50, w = 200, h = 100, cx = x + w / 2, cy = y + h / 2;
    GR_SetView(x, y, w, h, angle);
    const int* r = g_Transform.viewRect;
    const float a = angle * 0.017453292f;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        const float dx = sx * w / 2, dy = sy * h / 2;
        const float px = cx + dx * std::cos(a) - dy * std::sin(a), py = cy + dx * std::sin(a) + dy * std::cos(a);
        EXPECT_LE(r[0], px + 1) << angle;
        EXPECT_GE(r[2], px - 1) << angle;
        EXPECT_LE(r[1], py + 1) << angle;
        EXPECT_GE(r[3], py - 1) << angle;
      }
    EXPECT_NEAR((r[0] + r[2]) / 2.0, cx, 1) << angle;
    EXPECT_NEAR((r[1] + r[3]) / 2.0, cy, 1) << angle;
  }
}

TEST_F(ViewTransformTest, TheDrawingDepthIsFlatInOld2DAndClampedElsewhere) {
  const struct {
    bool mode3D, newFormat;
    float set, drawn;
  } cases[] = {
      {false, false, 500, 0},      {false, false, -20000, 0},     {false, true, 500, 500},
      {false, true, 20000, 16000}, {false, true, -20000, -16000}, {true, false, -700, -700},
      {true, false, 16001, 16000}, {true, false, -1e9f, -16000},  {true, false, 16000, 16000},
  };
  for (const auto& c : cases) {
    GR_Set3DMode(c.mode3D);
    g_TransformNewFormat = c.newFormat;
    GR_SetDepth(c.set);
    EXPECT_EQ(DrawnDepth(), c.drawn) << (c.mode3D ? "3D " : "2D ") << (c.newFormat ? "new " : "old ") << c.set;
  }
}

TEST_F(ViewTransformTest, TheStackHoldsFiftyOneMatricesAndRefusesMoreOrFewer) {
  GR_TransformStack_Clear();
  EXPECT_TRUE(GR_TransformStack_IsEmpty());
  // Each pushed matrix is a translation by its position, so every pop can be told apart.
  for (int i = 0; i < 51; ++i) {
    GR_World_SetTranslation(static_cast<float>(i), 0, 0);
    ASSERT_TRUE(GR_TransformStack_Push()) << i;
  }
  GR_World_SetTranslation(99, 0, 0);
  EXPECT_FALSE(GR_TransformStack_Push());
  float world[16];
  World(world);
  EXPECT_EQ(world[12], 99);  // a refused push leaves the world alone
  EXPECT_TRUE(GR_TransformStack_Top());
  World(world);
  EXPECT_EQ(world[12], 50);  // the last accepted push is on top, not the refused one
  for (int i = 50; i >= 0; --i) {
    ASSERT_TRUE(GR_TransformStack_Pop()) << i;
    World(world);
    EXPECT_EQ(world[12], static_cast<float>(i));
  }
  EXPECT_TRUE(GR_TransformStack_IsEmpty());
  GR_World_SetTranslation(7, 0, 0);
  EXPECT_FALSE(GR_TransformStack_Pop());
  EXPECT_FALSE(GR_TransformStack_Top());
  EXPECT_FALSE(GR_TransformStack_Discard());
  World(world);
  EXPECT_EQ(world[12], 7);  // popping an empty stack leaves the world alone
  // Once emptied, the stack takes its full depth again.
  for (int i = 0; i < 51; ++i) ASSERT_TRUE(GR_TransformStack_Push()) << i;
  EXPECT_FALSE(GR_TransformStack_Push());
  EXPECT_TRUE(GR_TransformStack_Discard());
  EXPECT_TRUE(GR_TransformStack_Push());
}

}  // namespace
