// A room whose instances draw in their draw and GUI events, run through the whole frame: what the
// instances draw reaches the device in the pipeline's order, in room and GUI coordinates.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <cstdint>
#include <utility>

#include "graphics/surfaces.h"
#include "graphics/vertex_forms.h"
#include "platform/video/recording/recording_device.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

struct DrawnShape {
  size_t call;                     // position among the recorded calls
  std::vector<Vertex16> vertices;  // position and colour of each vertex, whatever the stride
};

// Every draw of the frame, in call order.
std::vector<DrawnShape> Draws(const RecordingDevice& device) {
  std::vector<DrawnShape> shapes;
  for (size_t i = 0; i < device.calls.size(); ++i) {
    const RecordedCall& c = device.calls[i];
    if (c.op != "DrawUser" || c.args.size() < 4) continue;
    const size_t stride = static_cast<size_t>(c.args[2]);
    DrawnShape s{i, std::vector<Vertex16>(static_cast<size_t>(c.args[3]))};
    for (size_t k = 0; k < s.vertices.size(); ++k)
      std::memcpy(&s.vertices[k], c.data.data() + k * stride, sizeof(Vertex16));
    shapes.push_back(std::move(s));
  }
  return shapes;
}

bool HasCorner(const DrawnShape& s, float x, float y) {
  for (const Vertex16& v : s.vertices)
    if (v.x == x && v.y == y) return true;
  return false;
}

TEST(RoomDrawing, DrawAndGuiEventsReachTheDeviceInPipelineOrder) {
  TestGame game;
  const int32_t draw =
      game.AddCode("gml_Draw", [](CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
        CallBuiltin(self, other, "draw_set_colour", {255.0});  // red, in script colour order
        CallBuiltin(self, other, "draw_rectangle", {10, 10, 20, 20, 0});
        return r;
      });
  const int32_t gui =
      game.AddCode("gml_DrawGUI", [](CInstance* self, CInstance* other, ScriptValue* r, int, ScriptValue**) {
        CallBuiltin(self, other, "draw_set_colour", {65280.0});  // green
        CallBuiltin(self, other, "draw_rectangle", {30, 30, 40, 40, 0});
        return r;
      });
  const int32_t object = game.AddObject("oPainter");
  game.On(object, 8, 0, draw);
  game.On(object, 8, 64, gui);
  game.AddRoom("rRoom");
  game.Place(0, object);
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Device().ClearCalls();
  host.Step(1);

  std::vector<DrawnShape> shapes = Draws(host.Device());
  const DrawnShape* room = nullptr;
  const DrawnShape* screen = nullptr;
  for (const DrawnShape& s : shapes) {
    // A filled rectangle from 10 to 20 covers the pixels 10 to 20: its far corners lie at 21.
    if (HasCorner(s, 10, 10) && HasCorner(s, 21, 21)) room = &s;
    if (HasCorner(s, 30, 30) && HasCorner(s, 41, 41)) screen = &s;
  }
  ASSERT_NE(nullptr, room) << "the draw event's rectangle never reached the device";
  ASSERT_NE(nullptr, screen) << "the GUI event's rectangle never reached the device";
  EXPECT_EQ(0xFFFF0000u, room->vertices[0].colour);
  EXPECT_EQ(0xFF00FF00u, screen->vertices[0].colour);
  EXPECT_LT(room->call, screen->call);

  // Between the two, the application surface reaches the back buffer: copied whole when it has the
  // back buffer's size, otherwise drawn over the whole window as a quad.
  int bw = 0, bh = 0;
  host.Device().GetBackBufferSize(&bw, &bh);
  const bool sameSize = GR_Surface_GetWidth(g_AppSurface.id) == bw && GR_Surface_GetHeight(g_AppSurface.id) == bh;
  int copies = 0, quads = 0;
  for (size_t i = room->call + 1; i < screen->call; ++i) {
    const RecordedCall& c = host.Device().calls[i];
    if (c.op != "StretchRect") continue;
    ++copies;
    EXPECT_NE(c.args[0], 0);  // from the application surface
    EXPECT_EQ(c.args[5], 0);  // to the back buffer
    EXPECT_EQ(std::vector<int64_t>(c.args.begin() + 6, c.args.begin() + 10), (std::vector<int64_t>{0, 0, bw, bh}));
  }
  for (const DrawnShape& s : shapes)
    if (s.call > room->call && s.call < screen->call && HasCorner(s, 0, 0)) ++quads;
  EXPECT_EQ(copies, sameSize ? 1 : 0);
  EXPECT_EQ(quads, sameSize ? 0 : 1);
  EXPECT_EQ(1, host.Device().Count("Present"));
  EXPECT_FALSE(host.HadFatal());
}

// The room is drawn into an application surface of the game's window size, whatever the room's.
TEST(RoomDrawing, TheApplicationSurfaceTakesTheGamesWindowSize) {
  TestGame game;
  game.desc.header.windowWidth = 800;
  game.desc.header.windowHeight = 600;
  game.AddRoom("rRoom");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  host.Step(1);
  ASSERT_TRUE(GR_Surface_Exists(g_AppSurface.id));
  EXPECT_EQ(GR_Surface_GetWidth(g_AppSurface.id), 800);
  EXPECT_EQ(GR_Surface_GetHeight(g_AppSurface.id), 600);
  EXPECT_FALSE(host.HadFatal());
}

}  // namespace
