// The room's drawing reads each instance of the current room through the link: what a default
// draw of it needs, and whose it is (the layout record names that instance the drawer).
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/room_draw.h"
#include "graphics/room_draw_source.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/event.h"
#include "room/game_room.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"

namespace {

TEST(RoomDrawLink, AnInstancesStateNamesItsObjectAndItself) {
  TestGame game;
  game.AddObject("oFirst");
  const int32_t thing = game.AddObject("oThing");
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const double id = CallBuiltin("instance_create", {40, 20, static_cast<double>(thing)}).Real();
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
  ASSERT_NE(nullptr, in);
  in->depth = 7;
  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(nullptr, source);
  ASSERT_EQ(source->InstanceCount(), 1);
  const DrawInstanceState s = source->Instance(0);
  EXPECT_TRUE(s.live);
  EXPECT_EQ(s.object, thing);
  EXPECT_EQ(s.id, in->id);
  EXPECT_EQ(s.x, 40);
  EXPECT_EQ(s.y, 20);
  EXPECT_EQ(s.depth, 7);
  EXPECT_FALSE(source->Instance(1).live);
}

// Every setting, view, background and instance field reaches the drawing as the room holds it, and
// a view the drawing writes back lands field by field; each figure differs from its default.
TEST(RoomDrawLink, EveryFieldReachesTheDrawingAndAViewComesBack) {
  TestGame game;
  const int32_t thing = game.AddObject("oThing");
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  CGameRoom* room = Run_CurrentRoom();
  ASSERT_NE(nullptr, room);
  room->width = 320;
  room->height = 200;
  room->colour = 0x123456;
  room->showColour = false;
  room->viewsEnabled = room->viewClear = true;
  room->clearDisplayBuffer = false;
  RoomView& v = room->views[3];
  v = RoomView{true, 1, 2, 3, 4, 5, 6, 7, 8, 9.5f, 10, 11, 12, 13, 14, 15, 16};
  RoomBackground& b = room->backgrounds[5];
  b = RoomBackground{true, true, 4, 1.5f, 2.5f, false, false, 0, 0, 3, 4, 0x654321, 0.25f};
  const double id = CallBuiltin("instance_create", {40, 20, static_cast<double>(thing)}).Real();
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
  ASSERT_NE(nullptr, in);
  in->visible = 0;
  in->depth = 7;
  in->image_index = 2;
  in->image_xscale = 3;
  in->image_yscale = 4;
  in->image_angle = 30;
  in->image_blend = 0xABCDEF;
  in->image_alpha = 0.5f;

  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(nullptr, source);
  const RoomDrawSettings settings = source->Settings();
  EXPECT_EQ(320, settings.width);
  EXPECT_EQ(200, settings.height);
  EXPECT_EQ(0x123456u, settings.colour);
  EXPECT_FALSE(settings.showColour);
  EXPECT_TRUE(settings.viewsEnabled);
  EXPECT_TRUE(settings.clearViews);
  EXPECT_FALSE(settings.clearDisplayBuffer);

  const RoomViewState view = source->View(3);
  EXPECT_TRUE(view.visible);
  EXPECT_EQ(1, view.x);
  EXPECT_EQ(2, view.y);
  EXPECT_EQ(3, view.width);
  EXPECT_EQ(4, view.height);
  EXPECT_EQ(5, view.portX);
  EXPECT_EQ(6, view.portY);
  EXPECT_EQ(7, view.portWidth);
  EXPECT_EQ(8, view.portHeight);
  EXPECT_EQ(9.5f, view.angle);
  EXPECT_EQ(10, view.borderX);
  EXPECT_EQ(11, view.borderY);
  EXPECT_EQ(12, view.speedX);
  EXPECT_EQ(13, view.speedY);
  EXPECT_EQ(14, view.follow);
  EXPECT_EQ(15, view.surface);
  EXPECT_EQ(16, view.camera);

  const RoomViewState written{false, 21, 22, 23, 24, 25, 26, 27, 28, 29.5f, 30, 31, 32, 33, 34, 35, 36};
  source->SetView(3, written);
  EXPECT_FALSE(v.visible);
  EXPECT_EQ(21, v.viewX);
  EXPECT_EQ(22, v.viewY);
  EXPECT_EQ(23, v.viewWidth);
  EXPECT_EQ(24, v.viewHeight);
  EXPECT_EQ(25, v.portX);
  EXPECT_EQ(26, v.portY);
  EXPECT_EQ(27, v.portWidth);
  EXPECT_EQ(28, v.portHeight);
  EXPECT_EQ(29.5f, v.angle);
  EXPECT_EQ(30, v.borderX);
  EXPECT_EQ(31, v.borderY);
  EXPECT_EQ(32, v.speedX);
  EXPECT_EQ(33, v.speedY);
  EXPECT_EQ(34, v.followObject);
  EXPECT_EQ(35, v.surface);
  EXPECT_EQ(36, v.camera);

  const RoomBackgroundState background = source->Background(5);
  EXPECT_TRUE(background.visible);
  EXPECT_TRUE(background.foreground);
  EXPECT_EQ(4, background.index);
  EXPECT_EQ(1.5f, background.x);
  EXPECT_EQ(2.5f, background.y);
  EXPECT_FALSE(background.tileX);
  EXPECT_FALSE(background.tileY);
  EXPECT_EQ(3, background.scaleX);
  EXPECT_EQ(4, background.scaleY);
  EXPECT_EQ(0x654321u, background.blend);
  EXPECT_EQ(0.25f, background.alpha);

  ASSERT_EQ(1, source->InstanceCount());
  const DrawInstanceState s = source->Instance(0);
  EXPECT_EQ(in, s.handle);
  EXPECT_FALSE(s.visible);
  EXPECT_EQ(-1, s.sprite);
  EXPECT_EQ(2, s.imageIndex);
  EXPECT_EQ(3, s.xscale);
  EXPECT_EQ(4, s.yscale);
  EXPECT_EQ(30, s.angle);
  EXPECT_EQ(0xABCDEFu, s.blend);
  EXPECT_EQ(0.5f, s.alpha);
  room->viewsEnabled = false;
}


// The target a view follows: an instance by its id while it lives, or an object's first instance
// that lives (one deactivated is passed over); nothing for an id gone, an object without a live
// instance or no object at all.
TEST(RoomDrawLink, AViewFollowsALiveInstanceByIdOrTheFirstLiveOneOfItsObject) {
  TestGame game;
  const int32_t thing = game.AddObject("oThing");
  const int32_t empty = game.AddObject("oEmpty");
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const auto make = [&](double x, double y) {
    return InstanceTable_Lookup(static_cast<int32_t>(CallBuiltin("instance_create", {x, y, static_cast<double>(thing)}).Real()));
  };
  CInstance* first = make(40, 20);
  CInstance* second = make(75, 90);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(nullptr, source);
  float x = -1, y = -1;
  ASSERT_TRUE(source->FollowTarget(second->id, &x, &y));
  EXPECT_EQ(75, x);
  EXPECT_EQ(90, y);
  ASSERT_TRUE(source->FollowTarget(thing, &x, &y));
  EXPECT_EQ(40, x);
  EXPECT_EQ(20, y);
  CallBuiltin(first, first, "instance_deactivate_object", {first->id});
  ASSERT_TRUE(source->FollowTarget(thing, &x, &y));
  EXPECT_EQ(75, x);
  EXPECT_EQ(90, y);
  x = y = -1;
  EXPECT_FALSE(source->FollowTarget(first->id, &x, &y));
  EXPECT_FALSE(source->FollowTarget(empty, &x, &y));
  EXPECT_FALSE(source->FollowTarget(99, &x, &y));
  EXPECT_FALSE(source->FollowTarget(123456, &x, &y));
  EXPECT_EQ(-1, x);
  EXPECT_EQ(-1, y);
  // The lowest id an instance can have (a saved game's counter can stand just below it) is an id.
  Room_SetInstanceIdCounter(INSTANCE_ID_BASE - 1);
  CInstance* lowest = make(12, 34);
  ASSERT_NE(nullptr, lowest);
  ASSERT_EQ(INSTANCE_ID_BASE, lowest->id);
  ASSERT_TRUE(source->FollowTarget(INSTANCE_ID_BASE, &x, &y));
  EXPECT_EQ(12, x);
  EXPECT_EQ(34, y);
}

}  // namespace

namespace {

int g_DrawRuns = 0;
ScriptValue* CountsDraws(CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
  ++g_DrawRuns;
  return r;
}

// The drawing asks the link to run an instance's draw event and draws the instance itself only
// when told none ran: an object with the event (its own or its parent's) runs it once and says so,
// one without it, or without that subtype, says none ran.
TEST(RoomDrawLink, ADrawEventRunsOnceAndSaysSoSoTheDefaultDrawIsLeftOut) {
  g_DrawRuns = 0;
  TestGame game;
  const int32_t drawer = game.AddObject("oDrawer");
  const int32_t child = game.AddObject("oChild", drawer);
  const int32_t plain = game.AddObject("oPlain");
  game.On(drawer, EV_DRAW, DRAW_EV_DRAW, game.AddCode("gml_Draw", CountsDraws));
  game.AddRoom("rOnly");
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(nullptr, source);
  auto make = [](int32_t object) {
    const double id = CallBuiltin("instance_create", {0, 0, static_cast<double>(object)}).Real();
    return InstanceTable_Lookup(static_cast<int32_t>(id));
  };
  CInstance* own = make(drawer);
  CInstance* inherited = make(child);
  CInstance* none = make(plain);
  ASSERT_TRUE(own && inherited && none);
  EXPECT_TRUE(source->PerformDrawEventIfHandled(own, DRAW_EV_DRAW));
  EXPECT_EQ(1, g_DrawRuns);
  EXPECT_TRUE(source->PerformDrawEventIfHandled(inherited, DRAW_EV_DRAW));
  EXPECT_EQ(2, g_DrawRuns);
  EXPECT_FALSE(source->PerformDrawEventIfHandled(none, DRAW_EV_DRAW));
  EXPECT_FALSE(source->PerformDrawEventIfHandled(own, DRAW_EV_BEGIN));
  EXPECT_FALSE(source->PerformDrawEventIfHandled(nullptr, DRAW_EV_DRAW));
  EXPECT_EQ(2, g_DrawRuns);
}

}  // namespace
