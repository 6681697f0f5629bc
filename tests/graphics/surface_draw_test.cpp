// The surface drawing and copying builtins by what they hand the device: each corner's place and
// texel, each colour and alpha given (or the drawing alpha where none is), the copies' rectangles,
// and a surface that does not exist refused by every one of them with nothing drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw_fixture.h"
#include "graphics/texture_slots.h"
#include "graphics/window_screen.h"
#include "graphics/builtins_graphics.h"
#include "graphics/surfaces.h"
#include "support/builtin_harness.h"

namespace surface_draw_test {

struct Corner {
  float x, y, u, v;
};

class SurfaceDraws : public DrawTest {
 protected:
  void SetUp() override {
    DrawTest::SetUp();
    EnsureRegistered("surface_create", InitGraphicsFunctions);
  }
  void TearDown() override {
    CallBuiltin("draw_set_alpha", {1});
    GR_Surface_FreeAll();
    DrawTest::TearDown();
  }
  void Call(const char* name, std::vector<TestValue> args) {
    std::vector<ScriptValue*> pointers;
    for (TestValue& a : args) pointers.push_back(a.get());
    CallBuiltinOn(name, pointers);
  }
};

// A 64 x 32 surface: part (8, 4) of 16 x 12 is the texels 0.125 to 0.375 across and 0.125 to 0.5
// down. Each quad is two triangles, corners top left, top right, bottom right, bottom right,
// bottom left, top left; the colour word holds the alpha byte over red, green and blue.
TEST_F(SurfaceDraws, EachPartAndStretchLandsWhereItsArgumentsSay) {
  const int32_t s = GR_Surface_Create(64, 32, -1);
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    float left, top, right, bottom, u0, v0, u1, v1;
    uint32_t colour;
  };
  const Row rows[] = {
      {"draw_surface_part", {s, 8, 4, 16, 12, 100, 50}, 100, 50, 116, 62, 0.125f, 0.125f, 0.375f, 0.5f, 0xFFFFFFFFu},
      {"draw_surface_part_ext",
       {s, 8, 4, 16, 12, 100, 50, 2, 3, 0x123456, 0.5},
       100, 50, 132, 86, 0.125f, 0.125f, 0.375f, 0.5f, 0x7F563412u},
      {"draw_surface_stretched", {s, 10, 20, 128, 16}, 10, 20, 138, 36, 0, 0, 1, 1, 0xFFFFFFFFu},
      {"draw_surface_stretched_ext",
       {s, 10, 20, 128, 16, 0x654321, 0.25},
       10, 20, 138, 36, 0, 0, 1, 1, 0x3F214365u},
      {"draw_surface", {s, 7, 9}, 7, 9, 71, 41, 0, 0, 1, 1, 0xFFFFFFFFu},
  };
  for (const Row& row : rows) {
    device.ClearCalls();
    Call(row.name, row.args);
    const auto draws = Draws();
    ASSERT_EQ(1u, draws.size()) << row.name;
    const std::vector<Vertex24> v = Vertices(draws[0]);
    ASSERT_EQ(6u, v.size()) << row.name;
    const Corner want[6] = {{row.left, row.top, row.u0, row.v0},     {row.right, row.top, row.u1, row.v0},
                            {row.right, row.bottom, row.u1, row.v1}, {row.right, row.bottom, row.u1, row.v1},
                            {row.left, row.bottom, row.u0, row.v1},  {row.left, row.top, row.u0, row.v0}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_FLOAT_EQ(want[i].x, v[i].x) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].y, v[i].y) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].u, v[i].u) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].v, v[i].v) << row.name << " corner " << i;
      EXPECT_EQ(row.colour, v[i].colour) << row.name << " corner " << i;
    }
  }
}

// Where no alpha is given the drawing alpha is taken, in white.
TEST_F(SurfaceDraws, WithoutAnAlphaOfItsOwnADrawTakesTheDrawingAlpha) {
  const int32_t s = GR_Surface_Create(64, 32, -1);
  CallBuiltin("draw_set_alpha", {0.5});
  for (const char* name : {"draw_surface_part", "draw_surface_stretched", "draw_surface_tiled"}) {
    device.ClearCalls();
    if (std::string(name) == "draw_surface_part") Call(name, {s, 0, 0, 8, 8, 0, 0});
    else if (std::string(name) == "draw_surface_stretched") Call(name, {s, 0, 0, 8, 8});
    else Call(name, {s, 10, 5});
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty()) << name;
    for (const Vertex24& v : Vertices(draws[0])) EXPECT_EQ(0x7FFFFFFFu, v.colour) << name;
  }
}

// A tiled draw starts its tiles one tile before the place given, each tile the surface's size
// times the scales, and steps by exactly that.
TEST_F(SurfaceDraws, TilesStepByTheScaledSurface) {
  const int32_t s = GR_Surface_Create(64, 32, -1);
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    float firstLeft, firstTop, width, height;
    uint32_t colour;
  };
  const Row rows[] = {
      {"draw_surface_tiled", {s, 10, 5}, -54, -27, 64, 32, 0xFFFFFFFFu},
      {"draw_surface_tiled_ext", {s, 10, 5, 2, 0.5, 0x00FF00, 0.75}, -118, -11, 128, 16, 0xBF00FF00u},
  };
  for (const Row& row : rows) {
    device.ClearCalls();
    Call(row.name, row.args);
    const auto draws = Draws();
    ASSERT_FALSE(draws.empty()) << row.name;
    const std::vector<Vertex24> v = Vertices(draws[0]);
    ASSERT_EQ(4u, v.size()) << row.name;
    const Corner want[4] = {{row.firstLeft, row.firstTop, 0, 0},
                            {row.firstLeft + row.width, row.firstTop, 1, 0},
                            {row.firstLeft + row.width, row.firstTop + row.height, 1, 1},
                            {row.firstLeft, row.firstTop + row.height, 0, 1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_FLOAT_EQ(want[i].x, v[i].x) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].y, v[i].y) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].u, v[i].u) << row.name << " corner " << i;
      EXPECT_FLOAT_EQ(want[i].v, v[i].v) << row.name << " corner " << i;
      EXPECT_EQ(row.colour, v[i].colour) << row.name << " corner " << i;
    }
  }
}

// A copy hands the device the source's rectangle and the same-sized one at the destination's
// place: the whole source for surface_copy, the part asked for surface_copy_part.
TEST_F(SurfaceDraws, ACopyTakesItsRectangleToTheGivenPlace) {
  const int32_t dest = GR_Surface_Create(64, 64, -1), source = GR_Surface_Create(20, 10, -1);
  struct Row {
    const char* name;
    std::vector<TestValue> args;
    std::vector<double> from, to;
  };
  const Row rows[] = {
      {"surface_copy", {dest, 5, 7, source}, {0, 0, 20, 10}, {5, 7, 25, 17}},
      {"surface_copy_part", {dest, 5, 7, source, 2, 3, 9, 4}, {2, 3, 11, 7}, {5, 7, 14, 11}},
      // Cut at each edge: a part starting before the source's left and top, a place before the
      // destination's, a copy reaching past the destination's right and bottom, a part past the
      // source's.
      {"surface_copy_part", {dest, 5, 7, source, -2, -3, 9, 8}, {0, 0, 7, 5}, {7, 10, 14, 15}},
      {"surface_copy_part", {dest, -4, -1, source, 2, 3, 9, 4}, {6, 4, 11, 7}, {0, 0, 5, 3}},
      {"surface_copy", {dest, 60, 61, source}, {0, 0, 4, 3}, {60, 61, 64, 64}},
      {"surface_copy_part", {dest, 0, 0, source, 15, 8, 10, 10}, {15, 8, 20, 10}, {0, 0, 5, 2}},
  };
  for (const Row& row : rows) {
    device.ClearCalls();
    Call(row.name, row.args);
    const auto copies = device.Find("StretchRect");
    ASSERT_EQ(1u, copies.size()) << row.name;
    const auto& a = copies[0]->args;
    ASSERT_EQ(11u, a.size());
    EXPECT_EQ(row.from, (std::vector<double>{double(a[1]), double(a[2]), double(a[3]), double(a[4])})) << row.name;
    EXPECT_EQ(row.to, (std::vector<double>{double(a[6]), double(a[7]), double(a[8]), double(a[9])})) << row.name;
    EXPECT_NE(a[0], a[5]) << row.name;
  }
  // Nothing left once cut: no copy at all.
  const std::vector<TestValue> none[] = {{dest, 64, 0, source}, {dest, 0, 64, source}, {dest, -20, 0, source},
                                         {dest, 0, -10, source}};
  for (const auto& args : none) {
    device.ClearCalls();
    Call("surface_copy", args);
    EXPECT_TRUE(device.Find("StretchRect").empty());
  }
}

// New pixels written into a surface come after every draw made from it so far: a draw still waiting
// in the batch goes to the device first, so it shows the surface as it was.
TEST_F(SurfaceDraws, WritingASurfacesPixelsSendsTheDrawsMadeFromItFirst) {
  const int32_t s = GR_Surface_Create(4, 4, -1);
  CTexture* texture = GR_Texture_Get(GR_Surface_GetTextureSlot(s));
  ASSERT_NE(nullptr, texture);
  device.ClearCalls();
  Call("draw_surface", {s, 10, 10});
  ASSERT_TRUE(device.Find("DrawUser").empty()) << "the draw waits in the batch";
  const std::vector<uint32_t> pixels(16, 0xFF00FF00u);
  GR_Surface_WritePixels(pixels.data(), texture, 0, 0, 4, 4);
  int drawAt = -1, writeAt = -1;
  for (size_t i = 0; i < device.calls.size(); ++i) {
    if (device.calls[i].op == "DrawUser" && drawAt < 0) drawAt = int(i);
    if (device.calls[i].op == "UpdateTexture" && writeAt < 0) writeAt = int(i);
  }
  ASSERT_GE(drawAt, 0);
  ASSERT_GE(writeAt, 0);
  EXPECT_LT(drawAt, writeAt);
}

TEST_F(SurfaceDraws, ASurfaceThatDoesNotExistIsRefusedByEveryDrawAndCopy) {
  const int32_t s = GR_Surface_Create(16, 16, -1), gone = GR_Surface_Create(16, 16, -1);
  GR_Surface_Free(gone, false);
  struct Row {
    const char* name;
    std::vector<TestValue> args;
  };
  const Row rows[] = {
      {"draw_surface", {gone, 0, 0}},
      {"draw_surface_ext", {gone, 0, 0, 1, 1, 0, 0xFFFFFF, 1}},
      {"draw_surface_stretched", {gone, 0, 0, 8, 8}},
      {"draw_surface_stretched_ext", {gone, 0, 0, 8, 8, 0xFFFFFF, 1}},
      {"draw_surface_part", {gone, 0, 0, 8, 8, 0, 0}},
      {"draw_surface_part_ext", {gone, 0, 0, 8, 8, 0, 0, 1, 1, 0xFFFFFF, 1}},
      {"draw_surface_general", {gone, 0, 0, 8, 8, 0, 0, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1}},
      {"draw_surface_tiled", {gone, 0, 0}},
      {"draw_surface_tiled_ext", {gone, 0, 0, 1, 1, 0xFFFFFF, 1}},
      {"surface_copy", {gone, 0, 0, s}},
      {"surface_copy", {s, 0, 0, gone}},
      {"surface_copy_part", {gone, 0, 0, s, 0, 0, 4, 4}},
      {"surface_copy_part", {s, 0, 0, gone, 0, 0, 4, 4}},
      {"surface_getpixel", {gone, 0, 0}},
      {"surface_getpixel_ext", {gone, 0, 0}},
      {"surface_set_target", {gone}},
      {"surface_set_target_ext", {0, gone}},
  };
  for (const Row& row : rows) {
    device.ClearCalls();
    errors.Clear();
    Call(row.name, row.args);
    EXPECT_EQ((std::vector<std::string>{"Trying to use non-existing surface."}), errors.Messages()) << row.name;
    EXPECT_TRUE(Draws().empty()) << row.name;
    EXPECT_TRUE(device.Find("StretchRect").empty()) << row.name;
    EXPECT_TRUE(device.Find("SetRenderTarget").empty()) << row.name;
  }
}

TEST_F(SurfaceDraws, SizesReadBackAfterCreationAndResize) {
  const int32_t s = static_cast<int32_t>(CallBuiltin("surface_create", {48, 24}).Real());
  EXPECT_EQ(48, CallBuiltin("surface_get_width", {s}).Real());
  EXPECT_EQ(24, CallBuiltin("surface_get_height", {s}).Real());
  EXPECT_EQ(1, CallBuiltin("surface_resize", {s, 8192, 1}).Real());
  EXPECT_EQ(8192, CallBuiltin("surface_get_width", {s}).Real());
  EXPECT_EQ(1, CallBuiltin("surface_get_height", {s}).Real());
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{8193, 5}, std::pair{5, 8193}}) {
    errors.Clear();
    CallBuiltin("surface_resize", {s, w, h});
    EXPECT_EQ("Invalid surface dimensions", errors.Last()) << w << "x" << h;
    EXPECT_EQ(8192, CallBuiltin("surface_get_width", {s}).Real());
    EXPECT_EQ(1, CallBuiltin("surface_get_height", {s}).Real());
  }
  EXPECT_EQ(1, CallBuiltin("surface_exists", {s}).Real());
  CallBuiltin("surface_free", {s});
  EXPECT_EQ(0, CallBuiltin("surface_exists", {s}).Real());
}

}  // namespace surface_draw_test
