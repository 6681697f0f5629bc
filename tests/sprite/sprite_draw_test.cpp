// Sprite frames drawn through the builtins in a running room, read back as the quads the
// device receives: frame wrapping, view culling by the culling radius, where each drawing form
// places its quad and what colour it gives it, and the report of a frame that cannot be drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <cstdint>

#include "graphics/layout_record.h"
#include "graphics/render_core.h"
#include "graphics/transform.h"
#include "graphics/vertex_forms.h"
#include "platform/video/recording/recording_device.h"
#include "sprite/sprite.h"
#include "sprite/sprite_draw.h"
#include "sprite/sprite_table.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/sample_games.h"

namespace {

// What the room's one instance draws in its draw event.
std::function<void(CInstance*)> g_Paint;

// Sprite 0 "sStrip": 4 × 4, origin (2, 2), three frames side by side on a 16 × 16 page.
// Sprite 1 "sNone": one frame without a texture-page entry.
TestGame StripGame() {
  TestGame game;
  game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
  for (int16_t i = 0; i < 3; ++i)
    game.desc.pageEntries.push_back({static_cast<int16_t>(i * 4), 0, 4, 4, 0, 0, 4, 4, 4, 4, 0});
  container::SpriteDesc strip;
  strip.name = "sStrip";
  strip.width = strip.height = 4;
  strip.bboxRight = strip.bboxBottom = 3;
  strip.originX = strip.originY = 2;
  strip.frames = {0, 1, 2};
  container::SpriteDesc none = strip;
  none.name = "sNone";
  none.frames = {-1};
  game.desc.sprites = {strip, none};
  const int32_t draw = game.AddCode("gml_Draw", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    if (g_Paint) g_Paint(self);
    return r;
  });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  game.AddRoom("rRoom");
  game.Place(0, object);
  return game;
}

using Quad = std::vector<Vertex24>;

// Every textured triangle-list vertex of the frame, six to a quad.
std::vector<Quad> TexturedQuads(const RecordingDevice& device, size_t from, size_t to) {
  std::vector<Quad> quads;
  for (size_t i = from; i < to && i < device.calls.size(); ++i) {
    const RecordedCall& c = device.calls[i];
    if (c.op != "DrawUser" || c.args.size() < 4 || c.args[2] != 24) continue;
    const size_t n = static_cast<size_t>(c.args[3]);
    for (size_t k = 0; k + 6 <= n; k += 6) {
      Quad q(6);
      std::memcpy(q.data(), c.data.data() + k * 24, 6 * 24);
      quads.push_back(q);
    }
  }
  return quads;
}

struct Box {
  float left, top, right, bottom;
};
Box QuadBounds(const Quad& q) {
  Box b{q[0].x, q[0].y, q[0].x, q[0].y};
  for (const Vertex24& v : q) {
    b.left = std::min(b.left, v.x), b.top = std::min(b.top, v.y);
    b.right = std::max(b.right, v.x), b.bottom = std::max(b.bottom, v.y);
  }
  return b;
}
float MinU(const Quad& q) {
  float u = q[0].u;
  for (const Vertex24& v : q) u = std::min(u, v.u);
  return u;
}
bool QuadHasCorner(const Quad& q, float x, float y) {
  for (const Vertex24& v : q)
    if (v.x == x && v.y == y) return true;
  return false;
}

class SpriteDrawing : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host_.Start(StripGame())); }
  void TearDown() override { g_Paint = nullptr; }
  // One frame drawn by `paint`; the quads it produced (not those of the rest of the frame).
  std::vector<Quad> Frame(std::function<void(CInstance*)> paint) {
    size_t from = 0, to = 0;
    g_Paint = [&](CInstance* self) {
      GraphicsFlush();
      from = host_.Device().calls.size();
      paint(self);
      GraphicsFlush();
      to = host_.Device().calls.size();
    };
    host_.Device().ClearCalls();
    host_.Step(1);
    g_Paint = nullptr;
    return TexturedQuads(host_.Device(), from, to);
  }
  TestHost host_;
};

TEST_F(SpriteDrawing, FramesWrapIntoTheFrameCount) {
  struct Case {
    double frame;
    float u;  // left texture coordinate of the frame drawn
  };
  for (Case c : {Case{0, 0}, Case{1, 0.25f}, Case{3, 0}, Case{5, 0.5f}, Case{-1, 0.5f}, Case{-4, 0.5f}}) {
    // A negative frame given to the builtin means the instance's own image; the sprite call wraps any frame.
    std::vector<Quad> q = Frame([&](CInstance*) { SpriteTable_Get(0)->DrawSimple(int32_t(c.frame), 100, 100); });
    ASSERT_EQ(1u, q.size()) << "frame " << c.frame;
    EXPECT_FLOAT_EQ(c.u, MinU(q[0])) << "frame " << c.frame;
  }
  EXPECT_EQ(-1, Sprite_WrapFrame(3, 0));
  EXPECT_EQ(2, Sprite_WrapFrame(-7, 3));
}

TEST_F(SpriteDrawing, FramesOutsideTheViewByMoreThanTheirReachAreCulled) {
  const int r = SpriteTable_Get(0)->cullRadius;
  ASSERT_GT(r, 0);
  const double y = 240;
  struct Case {
    const char* form;
    double x;
    bool drawn;
  };
  const Case cases[] = {
      {"draw_sprite", -r - 1.0, false},         {"draw_sprite", -double(r), true},
      {"draw_sprite", 640.0 + r, true},         {"draw_sprite", 641.0 + r, false},
      {"draw_sprite_ext", -2.0 * r - 1, false}, {"draw_sprite_ext", -2.0 * r, true},
      {"draw_sprite_general", -3.0 * r - 1, false}, {"draw_sprite_general", -3.0 * r, true},
      // Forms without culling draw wherever they are asked to.
      {"draw_sprite_stretched", -100, true},    {"draw_sprite_part", -100, true},
  };
  for (const Case& c : cases) {
    std::vector<Quad> q = Frame([&](CInstance* self) {
      const std::string form = c.form;
      if (form == "draw_sprite") CallBuiltin(self, self, "draw_sprite", {0, 0, c.x, y});
      if (form == "draw_sprite_ext") CallBuiltin(self, self, "draw_sprite_ext", {0, 0, c.x, y, 2, 2, 0, 0xFFFFFF, 1});
      if (form == "draw_sprite_general")
        CallBuiltin(self, self, "draw_sprite_general",
                    {0, 0, 0, 0, 4, 4, c.x, y, 3, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1});
      if (form == "draw_sprite_stretched") CallBuiltin(self, self, "draw_sprite_stretched", {0, 0, c.x, y, 8, 8});
      if (form == "draw_sprite_part") CallBuiltin(self, self, "draw_sprite_part", {0, 0, 0, 0, 4, 4, c.x, y});
    });
    EXPECT_EQ(c.drawn ? 1u : 0u, q.size()) << c.form << " at x " << c.x << " (reach from radius " << r << ")";
  }
}

// A culled frame is drawn nowhere, yet the layout record learns where it was laid: the square its
// reach spans around it, off the view.
TEST_F(SpriteDrawing, AFrameCulledOffTheViewIsStillInTheLayoutRecord) {
  const int r = SpriteTable_Get(0)->cullRadius;
  ASSERT_GT(r, 0);
  LayoutRecord_SetOn(true);
  std::vector<LayoutEntry> record;
  std::vector<Quad> q = Frame([&](CInstance* self) {
    LayoutRecord_BeginFrame();
    CallBuiltin(self, self, "draw_sprite", {0, 0, 700.0 + r, 240});
    record = LayoutRecord_Entries();
  });
  LayoutRecord_SetOn(false);
  EXPECT_TRUE(q.empty()) << "culled";
  ASSERT_EQ(1u, record.size());
  EXPECT_EQ(LayoutKind::kPicture, record[0].kind);
  EXPECT_NEAR(700, record[0].box.left, 0.6);
  EXPECT_NEAR(700 + 2 * r, record[0].box.right, 0.6);
  EXPECT_NEAR(240 - r, record[0].box.top, 0.6);
  EXPECT_NEAR(240 + r, record[0].box.bottom, 0.6);
}

TEST_F(SpriteDrawing, ThreeDModeLiftsCullingOfTheExtendedFormOnly) {
  const int r = SpriteTable_Get(0)->cullRadius;
  auto count = [&](bool ext) {
    return Frame([&](CInstance* self) {
             GR_Set3DMode(true);
             if (ext) CallBuiltin(self, self, "draw_sprite_ext", {0, 0, -10.0 * r, 240, 1, 1, 0, 0xFFFFFF, 1});
             else CallBuiltin(self, self, "draw_sprite", {0, 0, -10.0 * r, 240});
             GR_Set3DMode(false);
           }).size();
  };
  EXPECT_EQ(1u, count(true));
  EXPECT_EQ(0u, count(false));
}

TEST_F(SpriteDrawing, EachFormPlacesAndColoursItsQuad) {
  // Script colour 0x0000FF is red; vertex colours are 0xAARRGGBB.
  std::vector<Quad> q = Frame([](CInstance* self) {
    CallBuiltin(self, self, "draw_sprite", {0, 1, 100, 100});
    CallBuiltin(self, self, "draw_sprite_ext", {0, 0, 200, 100, 2, 3, 0, 0x0000FF, 0.5});
    CallBuiltin(self, self, "draw_sprite_stretched", {0, 0, 50, 60, 8, 12});
    CallBuiltin(self, self, "draw_sprite_stretched_ext", {0, 0, 300, 60, 2, 2, 0xFF0000, 1});
    CallBuiltin(self, self, "draw_sprite_part", {0, 0, 1, 1, 2, 2, 10, 10});
    CallBuiltin(self, self, "draw_sprite_part_ext", {0, 0, 0, 0, 2, 4, 20, 10, 3, 1, 0xFFFFFF, 1});
    CallBuiltin(self, self, "draw_sprite_general",
                {0, 0, 0, 0, 4, 4, 400, 100, 1, 1, 0, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFFFF, 1});
    CallBuiltin(self, self, "draw_sprite_pos", {0, 2, 500, 10, 520, 12, 518, 30, 502, 28, 1});
  });
  ASSERT_EQ(8u, q.size());
  struct Expect {
    Box box;
    uint32_t colour;  // of the first vertex
  };
  const Expect want[] = {
      {{98, 98, 102, 102}, 0xFFFFFFFFu},    // origin (2, 2) lands on (100, 100)
      {{196, 94, 204, 106}, 0x7FFF0000u},   // scaled about the origin; alpha 0.5 truncates to 127
      {{50, 60, 58, 72}, 0xFFFFFFFFu},      // stretched from the top-left, origin ignored
      {{300, 60, 302, 62}, 0xFF0000FFu},
      {{10, 10, 12, 12}, 0xFFFFFFFFu},
      {{20, 10, 26, 14}, 0xFFFFFFFFu},
      {{400, 100, 404, 104}, 0},            // general: the part's top-left at (x, y); colours below
      {{500, 10, 520, 30}, 0xFFFFFFFFu},
  };
  for (size_t i = 0; i < q.size(); ++i) {
    const Box b = QuadBounds(q[i]);
    EXPECT_FLOAT_EQ(want[i].box.left, b.left) << "quad " << i;
    EXPECT_FLOAT_EQ(want[i].box.top, b.top) << "quad " << i;
    EXPECT_FLOAT_EQ(want[i].box.right, b.right) << "quad " << i;
    EXPECT_FLOAT_EQ(want[i].box.bottom, b.bottom) << "quad " << i;
    if (want[i].colour) {
      EXPECT_EQ(want[i].colour, q[i][0].colour) << "quad " << i;
    }
  }
  // The general form's corners carry their own colours.
  std::vector<uint32_t> corners;
  for (const Vertex24& v : q[6]) corners.push_back(v.colour);
  for (uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu})
    EXPECT_NE(corners.end(), std::find(corners.begin(), corners.end(), c)) << std::hex << c;
  // The positioned form puts the corners where it is told.
  for (auto p : {std::pair{500.f, 10.f}, std::pair{520.f, 12.f}, std::pair{518.f, 30.f}, std::pair{502.f, 28.f}})
    EXPECT_TRUE(QuadHasCorner(q[7], p.first, p.second)) << p.first << "," << p.second;
  EXPECT_FLOAT_EQ(0.5f, MinU(q[7]));  // frame 2
}

TEST_F(SpriteDrawing, TiledFormCoversTheViewOnTheSpriteGrid) {
  std::vector<Quad> q = Frame([](CInstance* self) { CallBuiltin(self, self, "draw_sprite_tiled", {0, 0, 1, 3}); });
  ASSERT_FALSE(q.empty());
  Box all = QuadBounds(q[0]);
  for (const Quad& t : q) {
    const Box b = QuadBounds(t);
    EXPECT_FLOAT_EQ(4, b.right - b.left);
    // Tiles sit on the grid through (1, 3): tiling starts from the given point, not the origin.
    EXPECT_FLOAT_EQ(0, std::fmod(b.left - 1 + 400, 4.0f)) << b.left;
    EXPECT_FLOAT_EQ(0, std::fmod(b.top - 3 + 400, 4.0f)) << b.top;
    all = {std::min(all.left, b.left), std::min(all.top, b.top), std::max(all.right, b.right),
           std::max(all.bottom, b.bottom)};
  }
  EXPECT_LE(all.left, 0);
  EXPECT_LE(all.top, 0);
  EXPECT_GE(all.right, 640);
  EXPECT_GE(all.bottom, 480);
}

TEST_F(SpriteDrawing, FrameWithoutAnEntryIsReportedOncePerCall) {
  std::vector<Quad> q = Frame([](CInstance* self) {
    CallBuiltin(self, self, "draw_sprite", {1, 0, 100, 100});
    CallBuiltin(self, self, "draw_sprite_ext", {1, 0, 100, 100, 1, 1, 0, 0xFFFFFF, 1});
  });
  EXPECT_TRUE(q.empty());
  int reports = 0;
  for (const std::string& line : host_.MainLines())
    if (line.find("Error attempting to draw sprite sNone") != std::string::npos) ++reports;
  EXPECT_EQ(2, reports);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

// Every drawing form of a sprite whose frame has no picture draws nothing and tells it once.
TEST_F(SpriteDrawing, EveryFormOfAFrameWithoutAnEntryIsReportedOnce) {
  const struct {
    const char* name;
    std::vector<TestValue> args;
  } forms[] = {
      {"draw_sprite", {1, 0, 100, 100}},
      {"draw_sprite_ext", {1, 0, 100, 100, 2, 1, 30, 0xFFFFFF, 1}},
      {"draw_sprite_pos", {1, 0, 0, 0, 10, 0, 10, 10, 0, 10, 1}},
      {"draw_sprite_stretched", {1, 0, 10, 10, 40, 20}},
      {"draw_sprite_stretched_ext", {1, 0, 10, 10, 40, 20, 0xFFFFFF, 1}},
      {"draw_sprite_part", {1, 0, 0, 0, 4, 4, 10, 10}},
      {"draw_sprite_part_ext", {1, 0, 0, 0, 4, 4, 10, 10, 1, 1, 0xFFFFFF, 1}},
      {"draw_sprite_general", {1, 0, 0, 0, 4, 4, 10, 10, 1, 1, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 1}},
      {"draw_sprite_tiled", {1, 0, 10, 10}},
      {"draw_sprite_tiled_ext", {1, 0, 10, 10, 1, 1, 0xFFFFFF, 1}},
  };
  for (const auto& form : forms) {
    const size_t before = host_.MainLines().size();
    std::vector<Quad> q = Frame([&form](CInstance* self) {
      std::vector<TestValue> args = form.args;
      std::vector<ScriptValue*> pointers;
      for (TestValue& a : args) pointers.push_back(a.get());
      CallBuiltinOn(self, self, form.name, pointers);
    });
    EXPECT_TRUE(q.empty()) << form.name;
    int reports = 0;
    const std::vector<std::string> lines = host_.MainLines();
    for (size_t i = before; i < lines.size(); ++i)
      if (lines[i].find("Error attempting to draw sprite sNone") != std::string::npos) ++reports;
    EXPECT_EQ(1, reports) << form.name;
  }
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(SpriteDrawing, MissingSpriteIsAScriptError) {
  Frame([](CInstance* self) { CallBuiltin(self, self, "draw_sprite", {7, 0, 100, 100}); });
  ASSERT_FALSE(host_.Errors().Messages().empty());
  EXPECT_NE(std::string::npos, host_.Errors().Last().find("Trying to draw non-existing sprite."));
}

}  // namespace
