#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>

#include "draw_fixture.h"
#include "graphics/texture_slots.h"
#include "graphics/colour.h"
#include "graphics/frame.h"
#include "graphics/primitive_builder.h"
#include "graphics/shapes.h"

namespace {
using ShapesTest = DrawTest;

TEST_F(ShapesTest, AlphaIsKeptAsATruncatedByte) {
  const struct {
    double set, got;
  } cases[] = {{0.5, 127.0 / 255}, {2, 1}, {-1, 0}, {1, 1}};
  for (const auto& c : cases) {
    F_DrawSetAlpha(c.set);
    EXPECT_FLOAT_EQ(static_cast<float>(F_DrawGetAlpha()), static_cast<float>(c.got)) << c.set;
  }
}

TEST_F(ShapesTest, SettingTheColourKeepsTheAlphaByte) {
  F_DrawSetAlpha(0.5);
  F_DrawSetColour(0x0000FF);  // red
  EXPECT_EQ(g_DrawColour, 0x7FFF0000u);
  EXPECT_EQ(F_DrawGetColour() & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(ShapesTest, CirclePrecisionIsClampedToAMultipleOfFour) {
  const int cases[][2] = {{3, 4}, {66, 64}, {30, 28}, {24, 24}, {-5, 4}};
  for (const auto& c : cases) {
    GR_SetCirclePrecision(c[0]);
    EXPECT_EQ(g_CirclePrecision, c[1]) << c[0];
  }
  EXPECT_FLOAT_EQ(g_CircleCos[0], 1.0f);
  EXPECT_NEAR(g_CircleSin[24 / 4], 1.0f, 1e-6f);
}

TEST_F(ShapesTest, AFilledRectangleCoversItsFarEdgePixels) {
  GR_Draw_Rectangle(20, 20, 10, 10, false);  // corners given the wrong way round
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Type(draws[0]), PR_TRIANGLELIST);
  auto v = Vertices(draws[0]);
  ASSERT_EQ(v.size(), 6u);
  float minX = 1e9f, maxX = -1e9f;
  for (const Vertex24& p : v) minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
  EXPECT_EQ(minX, 10);
  EXPECT_EQ(maxX, 21);
  EXPECT_EQ(v[0].colour, 0xFF000000u);
}

TEST_F(ShapesTest, ARectangleOutlineIsAStripThenItsCornerPoints) {
  GR_Draw_Rectangle(10, 10, 20, 20, true);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(Type(draws[0]), PR_LINESTRIP);
  EXPECT_EQ(Type(draws[1]), PR_POINTLIST);
  auto strip = Vertices(draws[0]);
  ASSERT_EQ(strip.size(), 5u);
  EXPECT_EQ(strip[0].x, 11);
  EXPECT_EQ(strip[2].x, 21);
  EXPECT_EQ(strip[4].y, strip[0].y);
  EXPECT_EQ(Vertices(draws[1]).size(), 4u);
}

// A triangle's outline is a strip that comes back to its first corner, in the first corner's colour.
TEST_F(ShapesTest, ATriangleOutlineClosesOnItsFirstCorner) {
  GR_Draw_TriangleColour(10, 20, 150, 40, 60, 110, 0x0000FF, 0x00FF00, 0xFF0000, true);
  GR_Draw_Triangle(1, 2, 30, 4, 5, 60, true);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  for (const RecordedCall* d : draws) {
    EXPECT_EQ(Type(d), PR_LINESTRIP);
    const auto v = Vertices(d);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].x, v[3].x);
    EXPECT_EQ(v[0].y, v[3].y);
    EXPECT_EQ(v[0].colour, v[3].colour);
    EXPECT_NE(v[0].x, v[1].x);
  }
  EXPECT_EQ(Vertices(draws[0])[3].colour, 0xFFFF0000u) << "the first corner's red";
}

// An arrow is its shaft as a line and its head as one triangle: the tip at the end, the two barbs
// the head's length back along the shaft and a third of it out to each side.
TEST_F(ShapesTest, AnArrowIsItsShaftAndOneTriangleForItsHead) {
  GR_Draw_Arrow(0, 0, 30, 0, 9);
  const auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(Type(draws[0]), PR_LINELIST);
  EXPECT_EQ(Vertices(draws[0]).size(), 2u);
  EXPECT_EQ(Type(draws[1]), PR_TRIANGLELIST);
  const auto head = Vertices(draws[1]);
  ASSERT_EQ(head.size(), 3u);
  const float want[3][2] = {{21, 3}, {30, 0}, {21, -3}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(want[i][0], head[i].x) << i;
    EXPECT_FLOAT_EQ(want[i][1], head[i].y) << i;
  }
  // Triangles drawn next follow the head in its batch, three corners apart.
  device.ClearCalls();
  GR_Draw_Arrow(0, 0, 30, 0, 9);
  GR_Draw_Rectangle(40, 50, 60, 70, false);
  const auto both = Draws();
  ASSERT_EQ(both.size(), 2u);
  const auto v = Vertices(both[1]);
  ASSERT_EQ(v.size(), 9u);
  for (size_t i = 3; i < 9; ++i) {
    EXPECT_GE(v[i].x, 40) << i;
    EXPECT_GE(v[i].y, 50) << i;
  }
}

// A button raised is lit on its upper left half and shaded on its lower right, pressed the other
// way round, both halves filled, with its face inside them two pixels in.
TEST_F(ShapesTest, AButtonIsTwoFilledHalvesAndItsFace) {
  for (const bool up : {true, false}) {
    GR_Draw_Button(0, 0, 20, 10, up);
    const auto draws = Draws();
    ASSERT_EQ(draws.size(), 1u) << up;
    EXPECT_EQ(Type(draws[0]), PR_TRIANGLELIST) << up;
    const auto v = Vertices(draws[0]);
    ASSERT_EQ(v.size(), 12u) << up;
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(up ? 0xFFFFFFFFu : 0xFF808080u, v[size_t(i)].colour) << up << " " << i;
      EXPECT_EQ(up ? 0xFF808080u : 0xFFFFFFFFu, v[size_t(i + 3)].colour) << up << " " << i;
    }
    float minX = 1e9f;
    for (size_t i = 6; i < 12; ++i) minX = std::min(minX, v[i].x);
    EXPECT_EQ(2, minX) << up;
    device.ClearCalls();
  }
}

TEST_F(ShapesTest, AColouredRectangleMovesAWholeFarEdgeByAHundredth) {
  F_DrawSetAlpha(0.5);
  GR_Draw_RectangleColour(0, 0, 9, 9, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, false);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_FLOAT_EQ(v[2].x, 10.01f);
  EXPECT_FLOAT_EQ(v[2].y, 10.01f);
  EXPECT_EQ(v[0].colour, 0x7FFF0000u);
  EXPECT_EQ(v[1].colour, 0x7F00FF00u);
  EXPECT_EQ(v[2].colour, 0x7F0000FFu);
}

TEST_F(ShapesTest, ZeroLengthLinesAndArrowsDrawNothing) {
  GR_Draw_LineWidth(5, 5, 5, 5, 3);
  GR_Draw_LineWidthColour(5, 5, 5, 5, 3, 0, 0);
  GR_Draw_Arrow(5, 5, 5, 5, 3);
  EXPECT_TRUE(Draws().empty());
}

TEST_F(ShapesTest, AThickLineIsAFanAroundTheOffsetEnds) {
  GR_Draw_LineWidth(0, 0, 10, 0, 4);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_FLOAT_EQ(v[0].x, 1);
  EXPECT_FLOAT_EQ(v[0].y, 3);
  EXPECT_FLOAT_EQ(v[2].x, 11);
  EXPECT_FLOAT_EQ(v[2].y, -1);
}

TEST_F(ShapesTest, AnArrowHeadLargerThanTheLineUsesTheLength) {
  GR_Draw_Arrow(0, 0, 10, 0, 50);
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  auto head = Vertices(draws[1]);
  ASSERT_EQ(head.size(), 3u);
  EXPECT_FLOAT_EQ(head[0].x, 0);  // x2 − size with size cut to 10
  EXPECT_FLOAT_EQ(head[1].x, 10);
}

// The head of a slanting arrow: its point at the end, its two back corners a head's length back
// along the line and a third of it out to each side.
TEST_F(ShapesTest, AnArrowHeadLiesAlongItsSlantingLine) {
  GR_Draw_Arrow(5, 7, 35, 47, 10);  // length 50: back along it by (6, 8), out by (8, -6) / 3
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  auto head = Vertices(draws[1]);
  ASSERT_EQ(head.size(), 3u);
  const float want[3][2] = {{35 - 6 - 8 / 3.0f, 47 - 8 + 6 / 3.0f}, {35, 47}, {35 - 6 + 8 / 3.0f, 47 - 8 - 6 / 3.0f}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_FLOAT_EQ(want[i][0], head[static_cast<size_t>(i)].x) << i;
    EXPECT_FLOAT_EQ(want[i][1], head[static_cast<size_t>(i)].y) << i;
  }
}

TEST_F(ShapesTest, AFilledEllipseIsOneTrianglePerSegment) {
  GR_SetCirclePrecision(8);
  GR_Draw_Circle(50, 50, 10, false);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 24u);
  EXPECT_FLOAT_EQ(v[0].x, 51);  // the centre, offset
  EXPECT_FLOAT_EQ(v[1].x, 61);  // point 0 at the right
  GR_Draw_Circle(50, 50, 10, true);
  auto outline = Vertices(Draws().back());
  EXPECT_EQ(outline.size(), 9u);
  GR_SetCirclePrecision(24);
}

TEST_F(ShapesTest, ARoundedRectangleClosesItsPerimeter) {
  GR_SetCirclePrecision(8);
  GR_Draw_RoundRect(0, 0, 40, 20, 10, 10, false);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 14u);  // centre, n + 4 perimeter points, the first again
  EXPECT_FLOAT_EQ(v[13].x, v[1].x);
  EXPECT_FLOAT_EQ(v[13].y, v[1].y);
  GR_SetCirclePrecision(24);
}

// Each corner of a rounded rectangle is a quarter of an ellipse of the corner's width and height
// about its own centre, inset from the rectangle's corner: the perimeter runs bottom right, bottom
// left, top left, top right (row 0 at the top), each quarter's points on its own ellipse and on its
// own side of the centres.
TEST_F(ShapesTest, EachCornerOfARoundedRectangleIsAQuarterEllipseAboutItsOwnCentre) {
  GR_SetCirclePrecision(16);
  GR_Draw_RoundRect(10, 20, 150, 90, 14, 8, false);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 22u);  // the centre, 16 + 4 perimeter points, the first again
  const float cx = v[0].x, cy = v[0].y;
  // The far edges are moved a hundredth past the whole pixel, as every filled shape's are.
  const float w = 140.01f, h = 70.01f, a = 7, b = 4;
  const float right = cx + w / 2 - a, left = cx - w / 2 + a, bottom = cy + h / 2 - b, top = cy - h / 2 + b;
  const struct {
    float x, y;
    int sx, sy;  // the side of the corner's centre its points lie on
  } corners[4] = {{right, bottom, 1, 1}, {left, bottom, -1, 1}, {left, top, -1, -1}, {right, top, 1, -1}};
  for (int arc = 0; arc < 4; ++arc)
    for (int i = 0; i <= 4; ++i) {
      const Vertex24& p = v[size_t(1 + arc * 5 + i)];
      const float dx = (p.x - corners[arc].x) / a, dy = (p.y - corners[arc].y) / b;
      EXPECT_NEAR(dx * dx + dy * dy, 1.0f, 1e-3f) << "arc " << arc << " point " << i;
      EXPECT_GE(dx * corners[arc].sx, -1e-4f) << "arc " << arc << " point " << i;
      EXPECT_GE(dy * corners[arc].sy, -1e-4f) << "arc " << arc << " point " << i;
    }
  GR_SetCirclePrecision(24);
}

TEST_F(ShapesTest, AHealthBarAtZeroDrawsOnlyBackAndBorder) {
  GR_Draw_Healthbar(0, 0, 100, 10, 0, 0x202020, 0x0000FF, 0x00FFFF, 0x00FF00, 0, true, true);
  EXPECT_EQ(Draws().size(), 2u);
}

TEST_F(ShapesTest, AHealthBarAboveAHundredIsFullInTheMaxColour) {
  GR_Draw_Healthbar(0, 0, 100, 10, 150, 0, 0x0000FF, 0x00FFFF, 0x00FF00, 0, false, false);
  auto v = Vertices(Draws()[0]);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_FLOAT_EQ(v[1].x, 101.01f);
  EXPECT_EQ(v[0].colour & 0xFFFFFFu, 0x00FF00u);
}

// Each direction fills its share of the box from the side it names (left, right, top, bottom): the
// bar is the rectangle drawn over exactly that share, the box away from the origin on both axes.
TEST_F(ShapesTest, AHealthBarFillsItsShareFromTheSideItsDirectionNames) {
  const struct {
    int direction;
    float x1, y1, x2, y2;  // 40 % of the box (10, 20)-(150, 40)
  } rows[] = {{0, 10, 20, 66, 40}, {1, 94, 20, 150, 40}, {2, 10, 20, 150, 28}, {3, 10, 32, 150, 40}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.direction);
    device.ClearCalls();
    GR_Draw_Healthbar(10, 20, 150, 40, 40, 0, 0x00FF00, 0x00FF00, 0x00FF00, r.direction, false, false);
    const auto bar = Draws();
    ASSERT_EQ(bar.size(), 1u);
    const std::vector<Vertex24> drawn = Vertices(bar[0]);
    device.ClearCalls();
    GR_Draw_RectangleColour(r.x1, r.y1, r.x2, r.y2, 0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00, false);
    const auto share = Draws();
    ASSERT_EQ(share.size(), 1u);
    const std::vector<Vertex24> meant = Vertices(share[0]);
    ASSERT_EQ(drawn.size(), meant.size());
    for (size_t i = 0; i < drawn.size(); ++i) {
      EXPECT_FLOAT_EQ(drawn[i].x, meant[i].x) << i;
      EXPECT_FLOAT_EQ(drawn[i].y, meant[i].y) << i;
    }
  }
}

TEST_F(ShapesTest, PrimitiveVerticesPastTheLimitAreDropped) {
  GR_Primitive_Begin(PR_POINTLIST, -1);
  for (int i = 0; i < 1002; ++i) GR_Primitive_Vertex(static_cast<float>(i), 0);
  EXPECT_EQ(GR_Primitive_Count(), 1001);
  GR_Primitive_End();
  EXPECT_EQ(Vertices(Draws()[0]).size(), 1001u);
}

TEST_F(ShapesTest, APrimitiveSubmitsWholePrimitivesAndCanBeEndedTwice) {
  GR_Primitive_Begin(PR_TRIANGLELIST, -1);
  for (int i = 0; i < 5; ++i) GR_Primitive_Vertex(static_cast<float>(i), 0);
  GR_Primitive_End();
  GR_Primitive_End();
  GR_Draw_Triangle(0, 0, 1, 0, 0, 1, false);  // white texture: a batch of its own
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 2u);
  // Two ends, one triangle each, and nothing shifted by the spare vertices.
  EXPECT_EQ(draws[0]->args[1], 2);
  auto v = Vertices(draws[0]);
  EXPECT_EQ(v[3].x, 0);
}

TEST_F(ShapesTest, AnIllegalTextureIsReportedAndTheVerticesDrawUntextured) {
  // A slot no texture holds, whatever an earlier test of the process left made.
  int unused = 5;
  while (GR_Texture_Exists(unused)) ++unused;
  GR_Primitive_Begin(PR_TRIANGLELIST, unused);
  EXPECT_EQ(errors.Last(), "Illegal texture supplied.");
  for (int i = 0; i < 3; ++i) GR_Primitive_VertexColour(static_cast<float>(i), 0, 0xFF, 1);
  GR_Primitive_End();
  auto draws = Draws();
  ASSERT_EQ(draws.size(), 1u);
  EXPECT_EQ(Vertices(draws[0])[0].colour, 0xFFFF0000u);
}

TEST_F(ShapesTest, ClearsNeedAnOpenFrameAndSendColourAlphaDepthAndStencil) {
  ASSERT_TRUE(Start_Frame());
  device.ClearCalls();
  GR_Draw_ClearAlpha(0x0000FF, 0.5);
  auto clears = device.Find("Clear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ(clears[0]->args[0], 7);
  EXPECT_EQ(static_cast<uint32_t>(clears[0]->args[1]), 0x7FFF0000u);
  End_Frame(false);
}
}  // namespace
