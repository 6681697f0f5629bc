// The world's debug drawing on the off-screen OpenGL device, compared with a picture drawn by
// hand; the flags without a Box2D counterpart draw nothing. Frames are written into the build
// folder for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "graphics/draw_colour.h"
#include "graphics/render_core.h"
#include "graphics/vertex_forms.h"
#include "physics/physics_draw.h"
#include "physics_scene.h"
#include "platform/video/recording/recording_device.h"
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

// The same drawing as the recording device receives it: every slot of the debug drawer with the
// vertices and colour it hands over, and each body's own drawing of its fixtures and joints.
namespace {

struct Seg {
  float x1, y1, x2, y2;
  uint32_t colour;
};

// Everything drawn since the last call, as 16-byte vertices by primitive kind, in order.
struct Recorded {
  std::vector<Vertex16> lines, strips, triangles;
  int stripCount = 0;
};

Recorded Take(TestHost& host) {
  GraphicsFlush();
  Recorded out;
  for (const RecordedCall* call : host.Device().Find("DrawUser")) {
    const size_t stride = static_cast<size_t>(call->args[2]);
    std::vector<Vertex16>* into = call->args[0] == PR_LINELIST    ? &out.lines
                                  : call->args[0] == PR_LINESTRIP  ? &out.strips
                                  : call->args[0] == PR_TRIANGLELIST ? &out.triangles
                                                                     : nullptr;
    if (!into) {
      ADD_FAILURE() << "primitive " << call->args[0];
      continue;
    }
    if (call->args[0] == PR_LINESTRIP) ++out.stripCount;
    // Both vertex forms begin with the position and colour; the offset the untextured form is
    // drawn at (lines, outlines and discs) is taken back off.
    for (size_t at = 0; stride >= 16 && at + stride <= call->data.size(); at += stride) {
      Vertex16 v{};
      std::memcpy(&v, call->data.data() + at, 16);
      if (stride == 16) {
        v.x -= g_PrimitiveOffset[0];
        v.y -= g_PrimitiveOffset[1];
      }
      into->push_back(v);
    }
  }
  host.Device().ClearCalls();
  return out;
}

std::vector<Seg> Segments(const Recorded& r) {
  std::vector<Seg> out;
  for (size_t i = 0; i + 1 < r.lines.size(); i += 2)
    out.push_back({r.lines[i].x, r.lines[i].y, r.lines[i + 1].x, r.lines[i + 1].y, r.lines[i].colour});
  return out;
}

// Whether a segment from (x1, y1) to (x2, y2) was drawn, either way round, within a hundredth.
bool HasSegment(const std::vector<Seg>& segs, float x1, float y1, float x2, float y2) {
  const auto near = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  for (const Seg& s : segs) {
    if (near(s.x1, x1) && near(s.y1, y1) && near(s.x2, x2) && near(s.y2, y2)) return true;
    if (near(s.x1, x2) && near(s.y1, y2) && near(s.x2, x1) && near(s.y2, y1)) return true;
  }
  return false;
}

std::string Describe(const std::vector<Seg>& segs) {
  std::string out;
  for (const Seg& s : segs)
    out += "(" + std::to_string(s.x1) + "," + std::to_string(s.y1) + ")-(" + std::to_string(s.x2) + "," +
           std::to_string(s.y2) + ") ";
  return out;
}

// The vertex colour of a library colour: each part times 255, cut to a byte, fully opaque.
uint32_t Argb(int r, int g, int b) { return 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b); }

// A world of 0.1 metres a pixel (ten pixels a metre) without gravity: two 16 x 8 boxes at (100, 100)
// and (200, 100) and a ball of radius 6 at (300, 100), all dynamic.
struct RecordedScene {
  PhysicsGame g;
  TestHost host;
  CInstance *a = nullptr, *b = nullptr, *ball = nullptr;
  RecordedScene() {
    g.Room().gravityY = 0;
    const int32_t box = g.Body("oBox", 8, 1);
    g.game.desc.objects[static_cast<size_t>(box)]->shapePoints = {{-8, -4}, {8, -4}, {8, 4}, {-8, 4}};
    const int32_t round = g.Body("oBall", 1, 1);
    g.game.desc.objects[static_cast<size_t>(round)]->shape = 0;
    g.game.desc.objects[static_cast<size_t>(round)]->shapePoints = {{0, 0}, {6, 0}};
    g.game.Place(g.room, box, 100, 100);
    g.game.Place(g.room, box, 200, 100);
    g.game.Place(g.room, round, 300, 100);
    EXPECT_TRUE(host.Start(g.game));
    a = InstanceTable_Lookup(100001);
    b = InstanceTable_Lookup(100002);
    ball = InstanceTable_Lookup(100003);
    Take(host);
  }
};

}  // namespace

TEST(PhysicsDebugDrawRecorded, EachSlotOfTheDrawerScalesToPixelsInTheLibrarysColour) {
  RecordedScene s;
  ASSERT_NE(World(), nullptr);
  ASSERT_FLOAT_EQ(World()->scale, 0.1f);
  CPhysicsDebugRender render(World());
  const b2Color colour(0.5f, 0.25f, 1.0f);  // 127, 63, 255: each part its own byte
  const uint32_t want = Argb(127, 63, 255);

  const b2Vec2 triangle[3] = {{1, 2}, {3, 2}, {3, 5}};
  render.DrawPolygon(triangle, 3, colour);
  {
    const Recorded r = Take(s.host);
    const std::vector<Seg> segs = Segments(r);
    ASSERT_EQ(segs.size(), 3u) << Describe(segs);
    EXPECT_TRUE(HasSegment(segs, 10, 20, 30, 20)) << Describe(segs);
    EXPECT_TRUE(HasSegment(segs, 30, 20, 30, 50)) << Describe(segs);
    EXPECT_TRUE(HasSegment(segs, 30, 50, 10, 20)) << Describe(segs);  // closed back to the first corner
    for (const Seg& seg : segs) EXPECT_EQ(seg.colour, want);
    EXPECT_TRUE(r.triangles.empty());
  }

  const b2Vec2 quad[4] = {{1, 1}, {4, 1}, {4, 3}, {1, 3}};
  render.DrawSolidPolygon(quad, 4, colour);
  {
    const Recorded r = Take(s.host);
    ASSERT_EQ(r.triangles.size(), 6u);  // a fan of two from the first corner
    const float want6[6][2] = {{10, 10}, {40, 10}, {40, 30}, {10, 10}, {40, 30}, {10, 30}};
    for (int i = 0; i < 6; ++i) {
      EXPECT_NEAR(r.triangles[i].x, want6[i][0], 0.01f) << i;
      EXPECT_NEAR(r.triangles[i].y, want6[i][1], 0.01f) << i;
      EXPECT_EQ(r.triangles[i].colour, want) << i;
    }
  }

  // Outlines and discs: every point of the outline at the radius from the centre, in pixels.
  for (const bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid circle" : "circle");
    const b2Color other(1.0f, 0.5f, 0.25f);
    if (solid) render.DrawSolidCircle(b2Vec2(2, 3), 1.5f, b2Vec2(1, 0), other);
    else render.DrawCircle(b2Vec2(2, 3), 1.5f, other);
    const Recorded r = Take(s.host);
    const std::vector<Vertex16>& points = solid ? r.triangles : r.strips;
    EXPECT_TRUE((solid ? r.strips : r.triangles).empty());
    ASSERT_EQ(points.size(), solid ? 3u * g_CirclePrecision : g_CirclePrecision + 1u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Vertex16& v : points) {
      EXPECT_EQ(v.colour, Argb(255, 127, 63));
      const float d = std::hypot(v.x - 20, v.y - 30);
      if (!solid || d > 0.01f) {
        EXPECT_NEAR(d, 15, 0.01f) << v.x << "," << v.y;
      }
      left = std::min(left, v.x), right = std::max(right, v.x), top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(left, 5, 0.01f);
    EXPECT_NEAR(right, 35, 0.01f);
    EXPECT_NEAR(top, 15, 0.01f);
    EXPECT_NEAR(bottom, 45, 0.01f);
  }

  render.DrawSegment(b2Vec2(1, 1), b2Vec2(4, 5), b2Color(0.25f, 1.0f, 0.5f));
  {
    const std::vector<Seg> segs = Segments(Take(s.host));
    ASSERT_EQ(segs.size(), 1u);
    EXPECT_NEAR(segs[0].x1, 10, 0.01f);
    EXPECT_NEAR(segs[0].y1, 10, 0.01f);
    EXPECT_NEAR(segs[0].x2, 40, 0.01f);
    EXPECT_NEAR(segs[0].y2, 50, 0.01f);
    EXPECT_EQ(segs[0].colour, Argb(63, 255, 127));
  }

  render.DrawPoint(b2Vec2(1, 1), 3, colour);  // the slot the flags never ask for
  const Recorded none = Take(s.host);
  EXPECT_TRUE(none.lines.empty() && none.strips.empty() && none.triangles.empty());
}

// An instance's own drawing: its polygon's edges turned with the body, its circle's outline at the
// radius, and each joint it holds (a cross at a revolute's anchor, a pulley's rope to its own
// ground anchor and the line between the two ground anchors), from either body of the joint.
TEST(PhysicsDebugDrawRecorded, AnInstanceDrawsItsFixturesAndJointsInPixels) {
  RecordedScene s;
  ASSERT_NE(s.a->physics_body, nullptr);
  b2Body* bodyA = s.a->physics_body->body;
  bodyA->SetTransform(bodyA->GetPosition(), 0.5f);  // turned half a radian
  CallBuiltin(s.a, s.b, "physics_draw_debug", {});
  {
    const std::vector<Seg> segs = Segments(Take(s.host));
    ASSERT_EQ(segs.size(), 4u) << Describe(segs);
    // Corners where the library itself puts them.
    const b2Vec2 local[4] = {{-0.8f, -0.4f}, {0.8f, -0.4f}, {0.8f, 0.4f}, {-0.8f, 0.4f}};
    for (int i = 0; i < 4; ++i) {
      const b2Vec2 p = bodyA->GetWorldPoint(local[i]), q = bodyA->GetWorldPoint(local[(i + 1) % 4]);
      EXPECT_TRUE(HasSegment(segs, p.x * 10, p.y * 10, q.x * 10, q.y * 10))
          << i << ": " << p.x * 10 << "," << p.y * 10 << " " << Describe(segs);
    }
  }

  CallBuiltin(s.ball, s.a, "physics_draw_debug", {});
  {
    const Recorded r = Take(s.host);
    EXPECT_TRUE(r.lines.empty());
    ASSERT_EQ(r.strips.size(), g_CirclePrecision + 1u);
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    for (const Vertex16& v : r.strips) {
      EXPECT_NEAR(std::hypot(v.x - 300, v.y - 100), 6, 0.01f) << v.x << "," << v.y;
      left = std::min(left, v.x), right = std::max(right, v.x), top = std::min(top, v.y), bottom = std::max(bottom, v.y);
    }
    EXPECT_NEAR(left, 294, 0.01f);
    EXPECT_NEAR(right, 306, 0.01f);
    EXPECT_NEAR(top, 94, 0.01f);
    EXPECT_NEAR(bottom, 106, 0.01f);
  }

  bodyA->SetTransform(bodyA->GetPosition(), 0);
  const TestValue revolute =
      CallBuiltin(s.a, s.b, "physics_joint_revolute_create", {100001, 100002, 150, 110, 0, 0, 0, 0, 0, 0, 0});
  ASSERT_GE(revolute.Real(), 0);
  CallBuiltin(s.b, s.a, "physics_draw_debug", {});
  {
    const std::vector<Seg> segs = Segments(Take(s.host));
    ASSERT_EQ(segs.size(), 6u) << Describe(segs);  // four edges and the cross
    EXPECT_TRUE(HasSegment(segs, 148, 108, 152, 112)) << Describe(segs);
    EXPECT_TRUE(HasSegment(segs, 148, 112, 152, 108)) << Describe(segs);
  }
  CallBuiltin(s.a, s.b, "physics_joint_delete", {revolute});

  const TestValue pulley = CallBuiltin(s.a, s.b, "physics_joint_pulley_create",
                                       {100001, 100002, 100, 20, 200, 30, 0, 0, 0, 0, 1, 0});
  ASSERT_GE(pulley.Real(), 0);
  for (CInstance* side : {s.a, s.b}) {
    SCOPED_TRACE(side == s.a ? "first body" : "second body");
    CallBuiltin(side, side, "physics_draw_debug", {});
    const std::vector<Seg> segs = Segments(Take(s.host));
    ASSERT_EQ(segs.size(), 6u) << Describe(segs);  // four edges, the rope and the ground line
    const bool first = side == s.a;
    EXPECT_TRUE(first ? HasSegment(segs, 100, 100, 100, 20) : HasSegment(segs, 200, 100, 200, 30)) << Describe(segs);
    EXPECT_TRUE(HasSegment(segs, 100, 20, 200, 30)) << Describe(segs);
  }
}
