// Where a vertex lands: the product through the transforms in the precision asked for, and the
// pixel of a clip position on the viewport.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "platform/video/projection.h"

namespace {

TEST(Projection, AClipPositionIsTheRowVectorTimesTheMatrixInThePrecisionAsked) {
  // Rows: x and y scaled and swapped in part, z from y, w from x, and a translation.
  const float m[16] = {2, 0.5f, 0, 0.25f,  //
                       3, -1, 4, 0,        //
                       0, 0, 1, 0,         //
                       10, 20, 30, 1};
  const std::array<float, 3> p = {1, 2, 3};
  const ClipPosition<double> d = Video_Clip<double>(m, p);
  EXPECT_EQ(d.x, 2 * 1 + 3 * 2 + 0 * 3 + 10.0);
  EXPECT_EQ(d.y, 0.5 * 1 - 1 * 2 + 0 * 3 + 20.0);
  EXPECT_EQ(d.z, 0 * 1 + 4 * 2 + 1 * 3 + 30.0);
  EXPECT_EQ(d.w, 0.25 * 1 + 0 * 2 + 0 * 3 + 1.0);
  // A product whose float rounding shows: taken in float it rounds as the renderer's does, in
  // double it keeps what a float cannot hold.
  const float fine[16] = {1.0f / 3, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  const std::array<float, 3> q = {3, 0, 0};
  EXPECT_EQ(Video_Clip<float>(fine, q).x, (1.0f / 3) * 3.0f);
  EXPECT_EQ(Video_Clip<double>(fine, q).x, double(1.0f / 3) * 3.0);
  EXPECT_NE(double(Video_Clip<float>(fine, q).x), Video_Clip<double>(fine, q).x);
}

TEST(Projection, ThePixelOfAClipPositionIsOnTheViewportRowZeroAtTheTop) {
  struct Case {
    double nx, ny, px, py;
  };
  const int viewport[4] = {10, 20, 200, 100};
  const Case cases[] = {
      {-1, 1, 10, 20},      // the top left corner
      {1, -1, 210, 120},    // the bottom right one
      {0, 0, 110, 70},      // the centre
      {0.5, -0.5, 160, 95}, // a quarter in from the right and the bottom
  };
  for (const Case& c : cases) {
    double px = -1, py = -1;
    Video_Pixel(viewport, c.nx, c.ny, &px, &py);
    EXPECT_EQ(px, c.px) << c.nx << "," << c.ny;
    EXPECT_EQ(py, c.py) << c.nx << "," << c.ny;
  }
}

}  // namespace
