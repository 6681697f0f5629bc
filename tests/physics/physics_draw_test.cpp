// The world's debug drawing on the off-screen OpenGL device, compared with a picture drawn by
// hand; the flags without a Box2D counterpart draw nothing. Frames are written into the build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "physics/physics_draw.h"
#include "physics_scene.h"
#include "platform/video/video.h"
#include "room/event_dispatch.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"

using namespace physics_test;

namespace {

constexpr int kW = 40, kH = 32;
uint32_t g_Flags = 0;
std::vector<uint32_t> g_Frame;

ScriptValue* DrawAndRead(CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
  CallBuiltin(self, other, "physics_world_draw_debug", {static_cast<double>(g_Flags)});
  g_Frame = ReadBackRoomFrame(kW, kH);
  return r;
}

// A static 16 x 16 box centred on (16, 16), not drawn by its instance; a reader drawn last that
// asks the world to draw itself and reads the frame.
std::optional<std::vector<uint32_t>> DrawnFrame(uint32_t flags, const char* name) {
  PhysicsGame g;
  g.Room().colour = 0;
  g.Room().gravityY = 0;
  const int32_t wall = g.Body("oWall", 8, 0);
  g.game.desc.objects[static_cast<size_t>(wall)]->visible = false;
  const int32_t reader = g.game.AddObject("oReader", -1, -1000);
  g.game.On(reader, EV_DRAW, 0, g.game.AddCode("gml_DrawAndRead", DrawAndRead));
  g.game.Place(g.room, wall, 16, 16);
  g.game.Place(g.room, reader, 0, 0);
  TestHost::Options o;
  o.realDevice = true;
  TestHost host(o);
  if (!host.Start(g.game) || !Video_Device()) return std::nullopt;
  g_Flags = flags;
  g_Frame.clear();
  host.Step(1);
  EXPECT_TRUE(host.Errors().Empty());
  WriteBuildPicture("physics", name, g_Frame, kW, kH, false);
  return g_Frame;
}

uint32_t At(const std::vector<uint32_t>& f, int x, int y) { return f[static_cast<size_t>(y) * kW + x] & 0xFFFFFFu; }

}  // namespace

TEST(PhysicsDebugDraw, ShapesFillTheBoxInTheStaticBodyColour) {
  const auto frame = DrawnFrame(1, "debug_shapes");
  if (!frame) GTEST_SKIP() << "no off-screen OpenGL device";
  ASSERT_EQ(frame->size(), static_cast<size_t>(kW * kH));
  // Box2D draws static bodies in (0.5, 0.9, 0.5): bytes 127, 229, 127.
  const uint32_t green = 127u << 16 | 229u << 8 | 127u;
  std::vector<uint32_t> want;
  int bad = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
      const bool edge = (x >= 7 && x <= 24 && (y == 7 || y == 8 || y == 23 || y == 24)) ||
                        (y >= 7 && y <= 24 && (x == 7 || x == 8 || x == 23 || x == 24));
      want.push_back(0xFF000000u | (inside ? green : 0));
      if (edge) continue;  // rasterising the triangles' shared edges is the device's
      const uint32_t got = At(*frame, x, y), exp = inside ? green : 0;
      for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((exp >> shift) & 0xFF)) > 1) {
          if (++bad < 10) ADD_FAILURE() << "pixel " << x << "," << y << std::hex << ": got " << got << ", want " << exp;
          break;
        }
    }
  WriteBuildPicture("physics", "debug_shapes_reference", want, kW, kH, false);
  EXPECT_EQ(bad, 0);
}

TEST(PhysicsDebugDraw, CentreOfMassDrawsTheAxes) {
  const auto frame = DrawnFrame(4, "debug_coms");
  if (!frame) GTEST_SKIP() << "no off-screen OpenGL device";
  // 0.4 metres at 0.1 metres a pixel: four pixels of red along x, of blue along y (down).
  EXPECT_EQ(At(*frame, 18, 16), 0xFF0000u);
  EXPECT_EQ(At(*frame, 16, 18), 0x0000FFu);
  EXPECT_EQ(At(*frame, 10, 10), 0u);
}

TEST(PhysicsDebugDraw, FlagsSixteenAndThirtyTwoAloneDrawNothing) {
  for (uint32_t flags : {16u, 32u, 48u}) {
    SCOPED_TRACE(flags);
    const auto frame = DrawnFrame(flags, "debug_nothing");
    if (!frame) GTEST_SKIP() << "no off-screen OpenGL device";
    ASSERT_EQ(frame->size(), static_cast<size_t>(kW * kH));
    for (uint32_t p : *frame) ASSERT_EQ(p & 0xFFFFFFu, 0u);
  }
}

TEST(PhysicsDebugDraw, RunnerFlagsMapOntoBox2DsAndTheRendererIsLeftWithout) {
  struct Case {
    uint32_t runner, box2d;
  };
  const Case cases[] = {{1, b2Draw::e_shapeBit},         {2, b2Draw::e_jointBit}, {4, b2Draw::e_centerOfMassBit},
                        {8, b2Draw::e_aabbBit},          {64, b2Draw::e_pairBit}, {16, 0},
                        {32, 0},                         {127, 0x1F}};
  for (const Case& c : cases) EXPECT_EQ(Physics_DrawFlags(c.runner), c.box2d) << c.runner;
}
