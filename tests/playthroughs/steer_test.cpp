// The arithmetic the steering flies and points by, apart from any game.
#include "steer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace playthrough::steering {
namespace {

TEST(Steering, ArriveThrustClosesOnThePointAndStopsThere) {
  struct Case {
    Vector offset, velocity;
    double wantX, wantY;  // the velocity change's direction, as signs
  } cases[] = {
      {{1000, 0}, {0, 0}, 1, 0},       // at rest: toward the point
      {{1000, 0}, {5000, 0}, -1, 0},   // closing too fast to stop: back
      {{0, -1000}, {300, 0}, -1, -1},  // drifting sideways: against the drift and toward the point
      {{0, 0}, {0, 200}, 0, -1},       // on the point: the drift taken out
  };
  for (const Case& c : cases) {
    const Vector v = ArriveThrust(c.offset, c.velocity, 10000, 20000);
    EXPECT_EQ(v.x > 1e-9 ? 1 : v.x < -1e-9 ? -1 : 0, c.wantX) << c.offset.x << "," << c.offset.y;
    EXPECT_EQ(v.y > 1e-9 ? 1 : v.y < -1e-9 ? -1 : 0, c.wantY) << c.offset.x << "," << c.offset.y;
  }
  // Far off the closing speed is held to the top speed.
  const Vector far = ArriveThrust({1e9, 0}, {0, 0}, 10000, 20000);
  EXPECT_DOUBLE_EQ(far.x, 20000);
  // The speed that still stops within the distance: slower nearer.
  EXPECT_LT(ArriveThrust({100, 0}, {0, 0}, 10000, 20000).x, ArriveThrust({10000, 0}, {0, 0}, 10000, 20000).x);
}

TEST(Steering, AGuiPointIsAWindowPixelInsideTheMargin) {
  struct Case {
    Vector gui;
    double guiW, guiH;
    int w, h;
    double x, y;
  } cases[] = {
      {{160, 120}, 320, 240, 320, 240, 160, 120},
      {{160, 120}, 320, 240, 640, 480, 320, 240},  // a GUI layer half the window's size
      {{-50, 500}, 320, 240, 320, 240, 1, 238},    // off the window: held at its edge
      {{10.4, 10.6}, 320, 240, 320, 240, 10, 11},
  };
  for (const Case& c : cases) {
    const Vector v = GuiToWindow(c.gui, c.guiW, c.guiH, c.w, c.h, 1);
    EXPECT_EQ(v.x, c.x) << c.gui.x;
    EXPECT_EQ(v.y, c.y) << c.gui.y;
  }
}

}  // namespace
}  // namespace playthrough::steering
