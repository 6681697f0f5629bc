// The culling rectangle a camera leaves for the room's drawing holds everything its view shows,
// turned or not: it is the bounds of the view's four corners turned about its centre, each edge
// within a pixel (a turned view's edges are whole pixels cut toward zero).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "graphics/transform.h"
#include "graphics/view_camera.h"

namespace {
TEST(ViewCameraCull, TheRectangleBoundsTheTurnedView) {
  const struct {
    float x, y, w, h, angle;
  } cases[] = {
      {100, 50, 200, 100, 0}, {100, 50, 200, 100, 30}, {300, 400, 320, 240, -30}, {0, 0, 640, 480, 90},
      {-50, 20, 100, 300, 135},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.angle);
    CViewCamera camera;
    camera.viewX = c.x, camera.viewY = c.y, camera.viewWidth = c.w, camera.viewHeight = c.h, camera.angle = c.angle;
    const float cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    camera.Build2D(cx, cy);
    camera.Apply();
    const int* r = g_Transform.viewRect;
    const float a = c.angle * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (float sx : {-1.0f, 1.0f})
      for (float sy : {-1.0f, 1.0f}) {
        const float dx = sx * c.w / 2, dy = sy * c.h / 2;
        const float px = cx + dx * cs - dy * sn, py = cy + dx * sn + dy * cs;
        minX = std::min(minX, px), maxX = std::max(maxX, px), minY = std::min(minY, py), maxY = std::max(maxY, py);
      }
    EXPECT_LE(r[0], minX + 1);
    EXPECT_LE(r[1], minY + 1);
    EXPECT_GE(r[2], maxX - 1);
    EXPECT_GE(r[3], maxY - 1);
    EXPECT_GE(r[0], minX - 2);
    EXPECT_GE(r[1], minY - 2);
    EXPECT_LE(r[2], maxX + 2);
    EXPECT_LE(r[3], maxY + 2);
  }
}
}  // namespace
