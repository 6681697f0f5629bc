// A small game of its own, written by our container writer and run on the off-screen OpenGL
// device: its room's creation code puts a painter on a layer by the layer's name, the painter
// draws with three drawing actions relative to itself, and on its second step it asks for the
// display's one listed size as its window's size, then for a size the display does not list.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "graphics/display_device.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "platform/video/video.h"
#include "support/builtin_harness.h"
#include "support/frame_readback.h"
#include "support/image_encode.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"

namespace action_game_test {

constexpr int kW = 96, kH = 64;
constexpr int32_t kPainter = 0, kBoxSprite = 0;

std::vector<uint32_t> g_ActionFrame;
double g_PainterId = -1, g_SetSizeAnswer = -1, g_UnlistedAnswer = -1;
float g_PainterDepth = 0;
int g_PainterSteps = 0;

TestGame ActionGame() {
  TestGame game;
  game.desc.header.majorVersion = 2;
  // A 4 × 4 sprite of solid blue.
  std::vector<uint8_t> blue;
  for (int i = 0; i < 16; ++i) blue.insert(blue.end(), {0, 0, 255, 255});
  game.desc.pages = {{0, container::EncodePng(4, 4, blue)}};
  game.desc.pageEntries = {{0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}};
  container::SpriteDesc box;
  box.name = "sBox";
  box.width = box.height = 4;
  box.bboxRight = box.bboxBottom = 3;
  box.frames = {0};
  game.desc.sprites = {box};

  const int32_t draw = game.AddCode("gml_Object_oPainter_Draw_0", [](CInstance* self, CInstance*, ScriptValue* r,
                                                                     int, ScriptValue**) {
    CallBuiltin(self, self, "action_set_relative", {1});
    CallBuiltin(self, self, "action_colour", {0x0000FF});                // red
    CallBuiltin(self, self, "action_draw_rectangle", {0, 0, 9, 9, 0});  // not outlined
    CallBuiltin(self, self, "action_draw_sprite", {kBoxSprite, 12, 0, 0});
    CallBuiltin(self, self, "action_colour", {0x00FF00});  // green
    CallBuiltin(self, self, "action_draw_line", {0, 14, 20, 14});
    CallBuiltin(self, self, "action_set_relative", {0});
    g_ActionFrame = ReadBackRoomFrame(kW, kH);
    return r;
  });
  const int32_t step = game.AddCode("gml_Object_oPainter_Step_0", [](CInstance* self, CInstance*, ScriptValue* r,
                                                                     int, ScriptValue**) {
    // On the second step: the application surface has been made by then.
    if (g_PainterSteps++ != 1) return r;
    g_SetSizeAnswer = CallBuiltin(self, self, "display_set_size", {800, 600}).Real();
    g_UnlistedAnswer = CallBuiltin(self, self, "display_set_size", {320, 240}).Real();
    return r;
  });
  const int32_t painter = game.AddObject("oPainter");
  game.On(painter, 8, 0, draw);
  game.On(painter, 3, 0, step);
  const int32_t create = game.AddCode("gml_Room_rActions_Create", [](CInstance*, CInstance*, ScriptValue* r, int,
                                                                     ScriptValue**) {
    g_PainterId = CallBuiltin("instance_create_layer", {40, 20, "Actors", kPainter}).Real();
    if (CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(g_PainterId))) g_PainterDepth = in->depth;
    return r;
  });
  const int32_t room = game.AddRoom("rActions", 60, false, create);
  container::RoomDesc& r = *game.desc.rooms[static_cast<size_t>(room)];
  r.flags = 2u << 16;
  r.colour = 0;
  container::LayerDesc actors;
  actors.name = "Actors";
  actors.id = 7;
  actors.type = 2;
  actors.depth = 250;
  r.layers = std::vector<container::LayerDesc>{actors};
  return game;
}

uint32_t At(const std::vector<uint32_t>& frame, int x, int y) {
  return frame[static_cast<size_t>(y) * kW + x] & 0xFFFFFFu;  // 0xRRGGBB
}

TEST(ActionGame, APainterOnANamedLayerDrawsThreeActionsAndTheWindowTakesTheAskedSize) {
  g_ActionFrame.clear();
  g_PainterId = g_SetSizeAnswer = g_UnlistedAnswer = -1;
  g_PainterSteps = 0;
  TestHost::Options o;
  o.realDevice = true;
  // The display lists one mode, its own size: the window may take that size and no other.
  o.displayWidth = 800;
  o.displayHeight = 600;
  TestHost host(o);
  if (!host.Start(ActionGame()) || !Video_Device()) GTEST_SKIP() << "no off-screen OpenGL device";
  // The window takes its new size over the frames after the change.
  // The window takes its new size over the frames after the change.
  ASSERT_EQ(host.Step(12), 12);

  ASSERT_GE(g_PainterId, 100000) << "instance_create_layer made no instance";
  EXPECT_FLOAT_EQ(g_PainterDepth, 250) << "the instance takes its layer's depth";
  ASSERT_EQ(g_ActionFrame.size(), static_cast<size_t>(kW) * kH) << "the painter never drew";
  WriteFramePng(TestPictureFolder() + "/action_game.png", g_ActionFrame, kW, kH, true);
  const struct {
    int x, y;
    uint32_t rgb;
    const char* what;
  } cases[] = {
      {44, 24, 0xFF0000, "inside the rectangle"},  {49, 29, 0xFF0000, "the rectangle's far corner"},
      {51, 24, 0x000000, "between rectangle and sprite"}, {53, 21, 0x0000FF, "the sprite"},
      {50, 34, 0x00FF00, "the line"},               {50, 36, 0x000000, "below the line"},
      {10, 10, 0x000000, "the room's colour"},
  };
  for (const auto& c : cases) EXPECT_EQ(At(g_ActionFrame, c.x, c.y), c.rgb) << c.what;

  EXPECT_EQ(g_SetSizeAnswer, 1);
  EXPECT_EQ(g_UnlistedAnswer, 0) << "a size the display does not list";
  int w = 0, h = 0;
  Video_GetClientSize(&w, &h);
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  EXPECT_EQ(g_Display.backBufferWidth, 800);
  EXPECT_EQ(g_Display.backBufferHeight, 600);
  EXPECT_FALSE(host.HadFatal());
}

}  // namespace action_game_test
