// The room's drawing reads each instance of the current room through the link: what a default
// draw of it needs, and whose it is (the layout record names that instance the drawer).
#include <gtest/gtest.h>

#include <cstdint>

#include "graphics/room_draw_source.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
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

}  // namespace
