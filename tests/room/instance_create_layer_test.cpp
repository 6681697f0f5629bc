// Creating instances on a room's layers, by layer id and by name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "object/instance.h"
#include "object/instance_id_map.h"
#include "room/game_room.h"
#include "room/instance_commands.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "value/ref_array.h"
#include "variable/builtin_variable_table.h"

namespace {

// Starts a small version-2 game with two layers and calls instance_create_layer in it, checking
// the instance that comes back, the answers for a missing layer or object, and what the layer
// variable's setter does to the layers' elements. LayeredGame supplies the description, TestHost
// runs it and CallBuiltin makes the calls. The create event of object 0 raises the counter below,
// which tests share, so a test that reads the counter zeroes it once the host has started.
int g_Creates = 0;

// A version-2 room with the layers "Actors" (id 3, depth 100) and "Front" (id 4, depth -50);
// object 0 counts its create events.
TestGame LayeredGame() {
  TestGame game;
  game.desc.header.majorVersion = 2;
  const int32_t count = game.AddCode("gml_Count", [](CInstance*, CInstance*, ScriptValue* r, int, ScriptValue**) {
    ++g_Creates;
    return r;
  });
  const int32_t thing = game.AddObject("oThing");
  game.On(thing, EV_CREATE, 0, count);
  const int32_t room = game.AddRoom("rLayered");
  container::RoomDesc& r = *game.desc.rooms[static_cast<size_t>(room)];
  r.flags = 2u << 16;
  container::LayerDesc actors, front;
  actors.name = "Actors";
  actors.id = 3;
  actors.type = 2;
  actors.depth = 100;
  front.name = "Front";
  front.id = 4;
  front.type = 2;
  front.depth = -50;
  r.layers = std::vector<container::LayerDesc>{actors, front};
  return game;
}

TEST(InstanceCreateLayer, TheLayerIsNamedByIdOrByNameInAnyCase) {
  TestGame game = LayeredGame();
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  // Zeroed after the start, so that only the creations of the loop below are counted.
  g_Creates = 0;
  const struct {
    TestValue layer;
    int32_t layerId;
    float depth;
  } cases[] = {{TestValue(3), 3, 100}, {TestValue("front"), 4, -50}, {TestValue("ACTORS"), 3, 100}};
  for (const auto& c : cases) {
    const double id = CallBuiltin("instance_create_layer", {12, 34, c.layer, 0}).Real();
    CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
    ASSERT_NE(nullptr, in) << c.layer.Text();
    EXPECT_EQ(c.layerId, in->layer);
    EXPECT_EQ(1, in->on_layer);
    EXPECT_EQ(c.depth, in->depth);
    EXPECT_EQ(12, in->x);
    EXPECT_EQ(34, in->y);
    EXPECT_TRUE(in->created);
    // The room's own search by instance id has to agree with the field on the instance: the
    // layer's element and the instance are two records of one fact.
    EXPECT_EQ(c.layerId, Layer_FindInstanceLayerId(Run_CurrentRoom(), in->id));
  }
  // Three cases with one create event each; a skipped or repeated event would change the sum.
  EXPECT_EQ(3, g_Creates);
}

TEST(InstanceCreateLayer, AnUnknownLayerOrObjectMakesNothing) {
  TestGame game = LayeredGame();
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  g_Creates = 0;
  EXPECT_EQ(-1, CallBuiltin("instance_create_layer", {0, 0, 99, 0}).Real());
  EXPECT_EQ(-1, CallBuiltin("instance_create_layer", {0, 0, "Nowhere", 0}).Real());
  EXPECT_TRUE(host.MainLogHas("Specified layer does not exist"));
  EXPECT_TRUE(host.Errors().Empty()) << "a missing layer is no error report";
  // Layer 3 exists, so this failure comes from the object: only object 0 was added, and 7 is past
  // it.
  EXPECT_EQ(-1, CallBuiltin("instance_create_layer", {0, 0, 3, 7}).Real());
  EXPECT_EQ("Creating instance for non-existing object: 7", host.Errors().Last());
  EXPECT_EQ(0, g_Creates);
  EXPECT_EQ(nullptr, Instance_CreateLayerByName(0, 0, 0, nullptr));
}

// The element count of a layer, as layer_get_all_elements lists them.
int32_t ElementCount(double layer) {
  const TestValue all = CallBuiltin("layer_get_all_elements", {layer});
  // A missing layer gives a number instead of an array and counts as 0 here, the same as an empty
  // layer.
  if (all.Kind() != KIND_ARRAY || !all.v.arr || all.v.arr->rowCount < 1) return 0;
  return all.v.arr->rows[0].length;
}

// Setting an instance's layer takes its element off the layer it stood on before putting it on
// the new one.
TEST(InstanceCreateLayer, SettingTheLayerVariableMovesTheInstancesElement) {
  TestGame game = LayeredGame();
  TestHost host;
  ASSERT_TRUE(host.Start(game));
  const double id = CallBuiltin("instance_create_layer", {12, 34, 3, 0}).Real();
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(id));
  ASSERT_NE(nullptr, in);
  ASSERT_EQ(1, ElementCount(3));
  ASSERT_EQ(0, ElementCount(4));
  const int32_t variable = Variable_BuiltIn_Find("layer");
  ASSERT_GE(variable, 0);
  TestValue front(4);
  // The setter takes a pointer to the value, hence the named variable. The check on the index
  // above keeps a failed lookup from indexing the table.
  ASSERT_TRUE(g_BuiltinVariables[variable].setter(in, 0, &front.v));
  EXPECT_EQ(0, ElementCount(3));
  EXPECT_EQ(1, ElementCount(4));
  EXPECT_EQ(4, in->layer);
}

}  // namespace
