// The layer, background-element and sprite-element builtins on a bare room of version-2 data:
// results, defaults, log lines and error reports, the target room and instances on layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/run_error.h"
#include "graphics/room_draw.h"
#include "main/builtin_registry.h"
#include "object/instance.h"
#include "object/instance_id_map.h"
#include "object/pending_instances.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "room_layers_fixture.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"

namespace {

// Calls the layer builtins by name in the fixture's room and checks their return values, log lines
// and error texts, along with the room's layer list and the instances' own fields. Make registers
// bare instances under chosen ids so that builtins can find them, and FreeMore unregisters and
// deletes them. Log lines and error texts pile up from call to call, so a test clears them before
// it compares a whole list. The room keeps its layers by rising depth, which is why several tests
// look at the head and tail of that list.
class LayerBuiltinsTest : public RoomLayersTest {
 protected:
  void FreeMore() override {
    for (CInstance* in : made) {
      // The entry is removed only if it still leads to this very instance; an id that is gone or
      // now stands for another instance is left alone.
      if (InstanceTable_Lookup(in->id) == in) g_InstanceIdMap.Remove(in->id);
      delete in;
    }
    // This list holds plain pointers to instances. After the deletes above they would dangle, so
    // the list is emptied as well.
    PtrArray_Clear(&g_PendingDepthChanges);
  }
  // Builtins called with `count` arguments, each 0.
  static TestValue WithCount(const char* name, int count) {
    return CallBuiltin(name, std::vector<TestValue>(static_cast<size_t>(count), TestValue(0)));
  }
  // Registers an instance under a chosen id, which lets a builtin that is given the number find
  // it. It is put on no layer here, and its depth is set directly. The list of made instances owns
  // it from now on, so a test must not delete it.
  CInstance* Make(int32_t id, float depth) {
    auto* in = new CInstance(0, 0, id, 0, false);
    in->depth = depth;
    InstanceTable_Add(in, id);
    made.push_back(in);
    return in;
  }
  std::vector<CInstance*> made;
  RunErrorCapture errors;
};

TEST_F(LayerBuiltinsTest, CreatedLayersAreFoundByNameIgnoringCaseOrById) {
  const double back = R("layer_create", {100, "Back"});
  EXPECT_EQ(1, back);  // no layer data read: ids start at 1
  const double unnamed = R("layer_create", {-20});
  EXPECT_EQ(2, unnamed);
  EXPECT_EQ(back, R("layer_get_id", {"bACK"}));
  EXPECT_EQ(-1, R("layer_get_id", {"Front"}));
  EXPECT_EQ(100, R("layer_get_depth", {"back"}));
  EXPECT_EQ(-20, R("layer_get_depth", {unnamed}));
  EXPECT_EQ(1, R("layer_exists", {back}));
  EXPECT_EQ(1, R("layer_exists", {"BACK"}));
  EXPECT_EQ(0, R("layer_exists", {77}));
  EXPECT_EQ("Back", CallBuiltin("layer_get_name", {back}).Text());
  // An existing layer without a name answers an empty string. The -1 is kept for a layer that is
  // not found, so callers can tell the two apart.
  const TestValue none = CallBuiltin("layer_get_name", {unnamed});
  EXPECT_EQ(KIND_STRING, none.Kind());
  EXPECT_EQ("", none.Text());
  // The list follows depth and not creation: the second layer at -20 comes before the first at
  // 100.
  EXPECT_EQ((std::vector<double>{unnamed, back}), Row(CallBuiltin("layer_get_all", {})));
  EXPECT_TRUE(errorTexts.empty());
  EXPECT_TRUE(logLines.empty());
}

TEST_F(LayerBuiltinsTest, RunTimeLayerIdsFollowTheHighestIdReadFromData) {
  // Sets the highest id by hand, as if layer data had used ids up to 40; the next two layers then
  // get 41 and 42 and cannot clash with stored ones.
  g_Layers.highestStoredLayerId = 40;
  EXPECT_EQ(41, R("layer_create", {0, "a"}));
  EXPECT_EQ(42, R("layer_create", {0, "b"}));
}

TEST_F(LayerBuiltinsTest, LayerCreateWantsAtLeastTheDepth) {
  EXPECT_EQ(-1, R("layer_create", {}));
  EXPECT_EQ("layer_create() - must have at least 1 argument", LastError());
  // The argument check comes before the layer is made, so the failed call leaves the room empty.
  EXPECT_EQ(0, room.layers.count);
}

TEST_F(LayerBuiltinsTest, TheLayerFieldsAreSetAndReadBack) {
  const double id = R("layer_create", {0, "L"});
  // The values all differ, so a setter and getter that reached different fields would show. The
  // fractions are exact in binary and compare equal even if a field holds them as float.
  const struct {
    const char* setter;
    const char* getter;
    double value;
  } fields[] = {
      {"layer_x", "layer_get_x", 12.5},
      {"layer_y", "layer_get_y", -3.25},
      {"layer_hspeed", "layer_get_hspeed", 1.5},
      {"layer_vspeed", "layer_get_vspeed", -0.5},
      {"layer_script_begin", "layer_get_script_begin", 7},
      {"layer_script_end", "layer_get_script_end", 9},
      {"layer_shader", "layer_get_shader", 3},
      {"layer_set_visible", "layer_get_visible", 0},
  };
  for (const auto& f : fields) {
    // A setter answers -1 on success too, so this result says nothing about failure; the value
    // read back and the empty error list do.
    EXPECT_EQ(-1, R(f.setter, {id, f.value})) << f.setter;
    // Set by id but read by the lower-case name, so both ways of naming the layer must reach the
    // same one.
    EXPECT_EQ(f.value, R(f.getter, {"l"})) << f.getter;
  }
  // The table left the layer hidden, and 0 is also what the getter answers for a missing layer.
  // Reading 1 after this proves that the layer itself is read.
  EXPECT_EQ(-1, R("layer_set_visible", {id, 1}));
  EXPECT_EQ(1, R("layer_get_visible", {id}));
  EXPECT_TRUE(errorTexts.empty());
}

TEST_F(LayerBuiltinsTest, AMissingLayerGivesTheDefaultWithItsLogLine) {
  const struct {
    const char* name;
    int argc;
    double result;
    const char* log;  // null: nothing is written
  } cases[] = {
      {"layer_get_depth", 1, -1, "layer_get_depth() - layer not found in current room\n"},
      {"layer_destroy", 1, -1, "layer_destroy() - layer not found in current room\n"},
      {"layer_set_visible", 2, -1, "layer_set_visible() - could not find specified layer in current room\n"},
      {"layer_get_visible", 1, 0, "layer_get_visible() - could not find specified layer in current room\n"},
      {"layer_get_all_elements", 1, -1, "layer_get_all_elements() - can't find specified layer\n"},
      {"layer_depth", 2, -1, "layer_depth() - can't find specified layer\n"},
      {"layer_background_create", 2, -1,
       "layer_background_create() - could not find specified layer in current room\n"},
      {"layer_sprite_create", 4, -1, "layer_sprite_create() - could not find specified layer in current room\n"},
      {"layer_tilemap_create", 6, -1, "layer_tilemap_create() - could not find specified layer in current room\n"},
      {"layer_tile_create", 8, -1, "layer_tile_create() - could not find specified layer in current room\n"},
      {"layer_tilemap_get_id", 1, -1, "layer_tilemap_get_id() - specified tilemap not found\n"},
      {"layer_tilemap_exists", 2, 0, "layer_tilemap_exists() - specified tilemap not found\n"},
      {"layer_get_element_layer", 1, -1, "layer_get_element_layer() - can't find specified element\n"},
      {"layer_get_element_type", 1, -1, "layer_get_element_type() - can't find specified element\n"},
      {"layer_element_move", 2, -1, "layer_element_move() - can't find specified element\n"},
      {"layer_exists", 1, 0, nullptr},
      {"layer_get_x", 1, 0, nullptr},
      {"layer_get_hspeed", 1, 0, nullptr},
      {"layer_get_shader", 1, -1, nullptr},
      {"layer_x", 2, -1, nullptr},
      {"layer_background_get_id", 1, -1, nullptr},
      {"layer_background_exists", 2, 0, nullptr},
      {"layer_sprite_exists", 2, 0, nullptr},
      {"layer_tile_exists", 2, 0, nullptr},
  };
  // One layer exists, so each search has something to pass over before it fails.
  R("layer_create", {0, "Only"});
  for (const auto& c : cases) {
    logLines.clear();
    // Every argument is 999, which is no layer and no element in this room. The counts in the
    // table must be ones the builtin accepts, or the count check would answer first and the lookup
    // would not be reached.
    const TestValue result = CallBuiltin(c.name, std::vector<TestValue>(static_cast<size_t>(c.argc), TestValue(999)));
    EXPECT_EQ(c.result, result.Real()) << c.name;
    if (c.log) {
      // The whole list is compared, so a second line from the same call would fail as well as a
      // wrong one.
      EXPECT_EQ((std::vector<std::string>{c.log}), logLines) << c.name;
    } else {
      EXPECT_TRUE(logLines.empty()) << c.name;
    }
  }
  // layer_get_name writes a line of its own and keeps -1.
  logLines.clear();
  EXPECT_EQ(-1, R("layer_get_name", {999}));
  EXPECT_EQ((std::vector<std::string>{"layer_get_name() - can't find specified layer\n"}), logLines);
  // For these builtins a missing layer or element is only logged; no error report is raised.
  EXPECT_TRUE(errorTexts.empty());
}

TEST_F(LayerBuiltinsTest, AWrongArgumentCountIsReportedWithTheBuiltinsOwnText) {
  const struct {
    const char* name;
    int argc;
    double result;
    // Compared letter by letter. The texts are not uniform: tilemap_set ends its message with a
    // newline, some of the layer_tile_ builtins put their name in quotes, and tile_get_index
    // reports under the name tilemap_tile_get_index.
    const char* message;
  } cases[] = {
      {"layer_get_depth", 2, -1, "layer_get_depth() - wrong number of arguments"},
      {"layer_get_visible", 0, 0, "layer_get_visible() - wrong number of arguments"},
      {"layer_x", 1, -1, "layer_x() - wrong number of arguments"},
      {"layer_get_all", 1, -1, "layer_get_all() - doesn't take any arguments"},
      {"layer_get_all_elements", 2, -1, "layer_get_all_elements() - takes one argument"},
      {"layer_get_name", 0, -1, "layer_get_name() - takes a layer name or ID"},
      {"layer_depth", 3, -1, "layer_depth() - wrong number of parameters"},
      {"layer_get_element_layer", 0, -1, "layer_get_element_layer() - takes a single parameter"},
      {"layer_get_element_type", 2, -1, "layer_get_element_type() - takes a single parameter"},
      {"layer_element_move", 1, -1, "layer_element_move() - takes two parameters"},
      {"layer_force_draw_depth", 1, -1, "layer_force_draw_depth() - takes two parameters"},
      // Element getters answer -1 after a wrong count, whatever their own default.
      {"layer_background_get_visible", 2, -1, "layer_background_get_visible() - wrong number of arguments"},
      {"layer_background_get_xscale", 0, -1, "layer_background_get_xscale() - wrong number of arguments"},
      {"layer_sprite_get_xscale", 2, -1, "layer_sprite_get_xscale() - wrong number of arguments"},
      {"layer_sprite_create", 3, -1, "layer_sprite_create() - wrong number of arguments"},
      {"tilemap_set", 3, -1, "tilemap_set() - wrong number of arguments\n"},
      {"tilemap_get", 2, -1, "tilemap_get() - wrong number of arguments"},
      {"layer_tile_exists", 3, 0, "layer_tile_exists() - takes one or two parameters"},
      {"layer_tile_x", 1, -1, "\"layer_tile_x\"() - wrong number of arguments"},
      {"layer_tile_get_xscale", 0, -1, "\"layer_tile_get_xscale\"() - wrong number of arguments"},
      {"layer_tile_region", 4, -1, "layer_tile_region() - wrong number of arguments"},
      {"layer_tile_get_region", 2, -1, "layer_tile_get_region() - wrong number of arguments"},
      {"tile_get_index", 2, -1, "tilemap_tile_get_index() - wrong number of arguments"},
  };
  for (const auto& c : cases) {
    errorTexts.clear();
    // A value other than undefined shows that the builtin set its result before it checked.
    const TestValue result = WithCount(c.name, c.argc);
    // This builtin leaves its result undefined, even after a wrong count, so the -1 in its row is
    // not used.
    if (std::string(c.name) == "layer_force_draw_depth") {
      EXPECT_TRUE(result.IsUndefined()) << c.name;
    } else {
      EXPECT_EQ(c.result, result.Real()) << c.name;
    }
    // Exactly one report for each call: the builtin stops at the count and does not go on to look
    // for a layer, which would add its own message.
    EXPECT_EQ((std::vector<std::string>{c.message}), errorTexts) << c.name;
    EXPECT_FALSE(g_FatalErrorShown) << c.name;
  }
}

TEST_F(LayerBuiltinsTest, WithoutAnyRoomEveryBuiltinKeepsItsDefault) {
  // Made while the room is still current, so that the name exists but can no longer be reached
  // once the current room is taken away.
  R("layer_create", {5, "Kept"});
  Run_SetCurrentRoom(nullptr);
  EXPECT_EQ(-1, R("layer_create", {5, "Lost"}));
  EXPECT_EQ(-1, R("layer_get_id", {"Kept"}));
  EXPECT_EQ(0, R("layer_exists", {"Kept"}));
  EXPECT_EQ(-1, R("layer_get_all", {}));
  // The default for visible is 1, unlike the -1 and 0 around it; without a room the getter falls
  // back to its own default and not to a common one.
  EXPECT_EQ(1, R("layer_background_get_visible", {0}));
  EXPECT_EQ(-1, R("layer_get_element_type", {0}));
  EXPECT_EQ("layer_get_element_type() - room is invalid\n", LastLog());
  // The room object outlives its time as the current room and still holds its one layer; the
  // second create added nothing to it.
  EXPECT_EQ(1, room.layers.count);
}

TEST_F(LayerBuiltinsTest, InstancesAreAddedCheckedAndRemovedWithTheirMessages) {
  const double a = R("layer_create", {10, "A"});
  const double b = R("layer_create", {20, "B"});
  CInstance* in = Make(100001, 55);
  EXPECT_EQ(-1, R("layer_add_instance", {"a", 100001}));
  // The flag and the layer id on the instance are set together with the layer's element. The
  // checks below expect the three to change as one.
  EXPECT_EQ(1, in->on_layer);
  EXPECT_EQ(a, in->layer);
  EXPECT_EQ(55, in->depth);  // the depth is kept
  EXPECT_EQ(1, R("layer_has_instance", {a, 100001}));
  EXPECT_EQ(-1, R("layer_has_instance", {b, 100001}));  // never 0
  EXPECT_TRUE(logLines.empty());

  // Moving it to B takes it off A.
  R("layer_add_instance", {b, 100001});
  EXPECT_EQ(b, in->layer);
  // The count falls from 1 to 0. An element left behind here would put the instance on two layers
  // at once.
  EXPECT_EQ(0, Layer_FindById(&room, static_cast<int32_t>(a))->count);

  // The instance is on B now, so naming A only logs a line. It stays on B, which the successful
  // removal below relies on.
  R("layer_remove_instance", {a, 100001});
  EXPECT_EQ("layer_remove_instance() - instance not on specified layer\n", LastLog());
  R("layer_remove_instance", {b, 100001});
  EXPECT_EQ(0, in->on_layer);
  EXPECT_EQ(-1, in->layer);
  EXPECT_EQ(0, Layer_FindById(&room, static_cast<int32_t>(b))->count);
  // The same call again gets the other message: with the instance on no layer at all, that is
  // reported in place of a mismatch with the given layer.
  R("layer_remove_instance", {b, 100001});
  EXPECT_EQ("layer_remove_instance() - instance not on any layer\n", LastLog());
  EXPECT_EQ(-1, R("layer_has_instance", {b, 100001}));
  EXPECT_TRUE(errorTexts.empty());

  // Adding and removing raise an error report for a missing layer or instance, while
  // layer_has_instance, checked after the loop, only writes to the log. Each row has one bad
  // argument, so the message shows which of the two lookups failed.
  const struct {
    const char* name;
    double layer;
    double instance;
    const char* message;
  } failures[] = {
      {"layer_add_instance", 999, 100001, "layer_add_instance() - could not find specified layer in current room"},
      {"layer_add_instance", a, 123456, "layer_add_instance() - could not find specified instance"},
      {"layer_remove_instance", 999, 100001,
       "layer_remove_instance() - could not find specified layer in current room"},
      {"layer_remove_instance", a, 123456, "layer_remove_instance() - could not find specified instance"},
  };
  for (const auto& f : failures) {
    errorTexts.clear();
    EXPECT_EQ(-1, R(f.name, {f.layer, f.instance}));
    EXPECT_EQ(f.message, LastError()) << f.name;
  }
  logLines.clear();
  R("layer_has_instance", {a, 123456});
  EXPECT_EQ("layer_has_instance() - could not find specified instance\n", LastLog());
  R("layer_has_instance", {999, 100001});
  EXPECT_EQ("layer_has_instance() - could not find specified layer in current room\n", LastLog());
}

TEST_F(LayerBuiltinsTest, AddingAnInstanceToTheDynamicLayerItIsAloneOnKeepsThatLayer) {
  CInstance* in = Make(100001, 30);
  // The room has no layer yet, so this makes a dynamic one for the instance's depth of 30, with
  // the instance as its only element.
  Layer_AddInstance(&room, in);
  CRoomLayer* dynamic = room.layers.head;
  ASSERT_NE(nullptr, dynamic);
  ASSERT_TRUE(dynamic->dynamic);
  // Taking the instance off first would empty the dynamic layer, and an emptied dynamic layer is
  // destroyed. The add would then have no layer left to put it on, so the case of staying on the
  // same layer needs care.
  R("layer_add_instance", {dynamic->id, 100001});
  // Looked up by id before the pointer is used again: only if the room still lists this layer can
  // its fields be read below.
  ASSERT_EQ(dynamic, Layer_FindById(&room, dynamic->id));
  EXPECT_EQ(1, dynamic->count);
  EXPECT_EQ(dynamic->id, in->layer);
  EXPECT_EQ(1, R("layer_has_instance", {dynamic->id, 100001}));
  // Moving it to a room layer empties the dynamic layer, which goes.
  const double a = R("layer_create", {0, "A"});
  // Copied before the move, because the layer object may not be read once the move has destroyed
  // it.
  const int32_t dynamicId = dynamic->id;
  R("layer_add_instance", {a, 100001});
  EXPECT_EQ(nullptr, Layer_FindById(&room, dynamicId));
  EXPECT_EQ(a, in->layer);
}

TEST_F(LayerBuiltinsTest, LayerGetAllLeavesOutDynamicLayersWhoseElementsAreStillListed) {
  EXPECT_EQ(std::vector<double>{}, Row(CallBuiltin("layer_get_all", {})));
  // A room without layers gives an empty array. That differs from the -1 answered when there is no
  // room at all.
  EXPECT_EQ(KIND_ARRAY, CallBuiltin("layer_get_all", {}).Kind());
  const double a = R("layer_create", {100, "A"});
  CInstance* first = Make(100001, 40);
  CInstance* second = Make(100002, 40);
  Layer_AddInstance(&room, first);
  Layer_AddInstance(&room, second);
  // Both instances have depth 40, so the second joins the dynamic layer that the first one brought
  // about.
  const int32_t dynamicId = first->layer;
  ASSERT_EQ(dynamicId, second->layer);
  EXPECT_EQ(std::vector<double>{a}, Row(CallBuiltin("layer_get_all", {})));
  const std::vector<double> elements = Row(CallBuiltin("layer_get_all_elements", {dynamicId}));
  ASSERT_EQ(2u, elements.size());
  // The array holds element ids, not the instance ids 100001 and 100002; type and layer are asked
  // for with those element ids.
  for (double id : elements) {
    EXPECT_EQ(LAYER_ELEMENT_INSTANCE, R("layer_get_element_type", {id}));
    EXPECT_EQ(dynamicId, R("layer_get_element_layer", {id}));
  }
  // An existing layer with nothing on it gives an empty array, while a layer that is not found
  // gives -1.
  EXPECT_EQ(std::vector<double>{}, Row(CallBuiltin("layer_get_all_elements", {a})));
}

TEST_F(LayerBuiltinsTest, LayerDepthMovesTheLayerAndGivesItsInstancesTheDepth) {
  const double a = R("layer_create", {10, "A"});
  const double b = R("layer_create", {20, "B"});
  CInstance* in = Make(100001, 10);
  R("layer_add_instance", {a, 100001});
  // Going from 10 to 30 passes B at 20, so the layer has to change places in the sorted list: A, B
  // becomes B, A.
  R("layer_depth", {a, 30});
  EXPECT_EQ(30, R("layer_get_depth", {a}));
  EXPECT_EQ(b, room.layers.head->id);
  EXPECT_EQ(a, room.layers.tail->id);
  EXPECT_EQ(30, in->depth);
  EXPECT_EQ(a, in->layer);  // still on the layer
  // The instance's depth changed with its layer's, and that queues it once in the list of pending
  // depth changes.
  ASSERT_EQ(1, g_PendingDepthChanges.count);
  EXPECT_EQ(in, g_PendingDepthChanges.items[0]);
  // The same depth changes nothing.
  PtrArray_Clear(&g_PendingDepthChanges);
  R("layer_depth", {a, 30});
  EXPECT_EQ(0, g_PendingDepthChanges.count);
}

TEST_F(LayerBuiltinsTest, ElementsMoveBetweenLayersByTheTargetId) {
  const double a = R("layer_create", {10, "A"});
  const double b = R("layer_create", {20, "B"});
  const double sprite = R("layer_sprite_create", {a, 1, 2, 0});
  ASSERT_GE(sprite, 0);
  EXPECT_EQ(a, R("layer_get_element_layer", {sprite}));
  EXPECT_EQ(LAYER_ELEMENT_SPRITE, R("layer_get_element_type", {sprite}));
  // The move keeps the element's id, so a number held by a script stays good on the new layer.
  R("layer_element_move", {sprite, b});
  EXPECT_EQ(b, R("layer_get_element_layer", {sprite}));
  EXPECT_EQ(std::vector<double>{sprite}, Row(CallBuiltin("layer_get_all_elements", {"B"})));
  logLines.clear();
  R("layer_element_move", {sprite, 999});
  EXPECT_EQ("layer_element_move() - can't find target layer\n", LastLog());
  // The failed move leaves the sprite on B. The target must be found before the element is taken
  // off its layer, or the element would be on none.
  EXPECT_EQ(b, R("layer_get_element_layer", {sprite}));
}

TEST_F(LayerBuiltinsTest, DestroyingALayerRemovesItsElementsAndFreesItsInstances) {
  const double a = R("layer_create", {10, "A"});
  CInstance* in = Make(100001, 10);
  R("layer_add_instance", {a, 100001});
  const double sprite = R("layer_sprite_create", {a, 0, 0, 0});
  R("layer_destroy", {"A"});
  EXPECT_EQ(0, R("layer_exists", {a}));
  // The instance outlives its layer. Its flag and layer id are reset so that they do not name a
  // layer that is gone.
  EXPECT_EQ(0, in->on_layer);
  EXPECT_EQ(-1, in->layer);
  // The sprite has no life apart from the layer: its element goes with it, and its id finds
  // nothing.
  EXPECT_EQ(-1, R("layer_get_element_type", {sprite}));
}

TEST_F(LayerBuiltinsTest, TheForcedDrawDepthIsKept) {
  EXPECT_EQ(0, R("layer_is_draw_depth_forced", {}));
  EXPECT_TRUE(CallBuiltin("layer_force_draw_depth", {1, 250}).IsUndefined());
  EXPECT_EQ(1, R("layer_is_draw_depth_forced", {}));
  EXPECT_EQ(250, R("layer_get_forced_depth", {}));
  // The switch and the depth are stored apart: turning the forcing off still replaces 250 with -3.
  CallBuiltin("layer_force_draw_depth", {0, -3});
  EXPECT_EQ(0, R("layer_is_draw_depth_forced", {}));
  EXPECT_EQ(-3, R("layer_get_forced_depth", {}));
}

TEST_F(LayerBuiltinsTest, TheTargetRoomReceivesLayersElementsAndInstancesWithoutRuntimeData) {
  // Adds a second room to the table and leaves the fixture's room the current one, so the two can
  // be told apart by which of them gains layers.
  const int resource = RoomTable_Add();
  CGameRoom* target = RoomTable_Get(resource);
  R("layer_create", {0, "Here"});
  EXPECT_TRUE(CallBuiltin("layer_set_target_room", {resource}).IsUndefined());
  EXPECT_EQ(resource, R("layer_get_target_room", {}));
  const double there = R("layer_create", {5, "There"});
  const double other = R("layer_create", {6, "Other"});
  const double sprite = R("layer_sprite_create", {there, 0, 0, 0});
  EXPECT_EQ(std::vector<double>({there, other}), Row(CallBuiltin("layer_get_all", {})));
  R("layer_add_instance", {there, 100007});  // no such instance is needed for a room resource
  R("layer_add_instance", {other, 100007});  // the element moves: one per instance id
  // Of the two adds above only the later one counts: the id is found on the second layer, which
  // holds one element, and the first layer keeps just its sprite.
  EXPECT_EQ(static_cast<int32_t>(other), Layer_FindInstanceLayerId(target, 100007));
  EXPECT_EQ(1, Layer_FindById(target, static_cast<int32_t>(other))->count);
  EXPECT_EQ(std::vector<double>{sprite}, Row(CallBuiltin("layer_get_all_elements", {there})));
  CRoomLayer* layer = nullptr;
  CRoomLayerElement* e = Layer_FindElement(target, static_cast<int32_t>(sprite), &layer);
  ASSERT_NE(nullptr, e);
  // The target is not the running room, so its elements are stored without being made ready. The
  // sprite made in the running room at the end of this test shows the opposite.
  EXPECT_FALSE(e->ready);
  EXPECT_EQ(1, room.layers.count);  // the running room has only its own layer

  EXPECT_TRUE(CallBuiltin("layer_reset_target_room", {}).IsUndefined());
  EXPECT_EQ(-1, R("layer_get_target_room", {}));
  // With the target reset the list comes from the running room again, whose only layer was the
  // first one made there and has id 1.
  EXPECT_EQ(std::vector<double>{1}, Row(CallBuiltin("layer_get_all", {})));
  // Made in the running room, an element is ready at once.
  const double here = R("layer_sprite_create", {"Here", 0, 0, 0});
  EXPECT_TRUE(Layer_FindElement(&room, static_cast<int32_t>(here), nullptr)->ready);
}

TEST_F(LayerBuiltinsTest, ATargetRoomThatIsNoRoomLeavesTheBuiltinsOnTheCurrentRoom) {
  R("layer_set_target_room", {4321});
  // The number is stored as given, without a check that such a room exists. Only when a builtin
  // needs the room does the lookup fail and the current room take its place.
  EXPECT_EQ(4321, R("layer_get_target_room", {}));
  const double id = R("layer_create", {0, "Current"});
  EXPECT_EQ(id, room.layers.head->id);
  R("layer_reset_target_room", {});
}

// ---- Backgrounds ----

TEST_F(LayerBuiltinsTest, ACreatedBackgroundHasItsDefaultsAndTakesItsSetters) {
  const double layer = R("layer_create", {0, "Sky"});
  const double bg = R("layer_background_create", {layer, 3});
  ASSERT_GE(bg, 0);
  EXPECT_EQ(1, R("layer_background_exists", {layer, bg}));
  EXPECT_EQ(LAYER_ELEMENT_BACKGROUND, R("layer_get_element_type", {bg}));
  // A new background takes the sprite it was created with, here 3. Its blend has all 32 bits set
  // and reads as -1 because this getter answers a signed number.
  const struct {
    const char* getter;
    double fresh;
  } defaults[] = {
      {"layer_background_get_visible", 1}, {"layer_background_get_sprite", 3},
      {"layer_background_get_htiled", 0},  {"layer_background_get_vtiled", 0},
      {"layer_background_get_xscale", 1},  {"layer_background_get_yscale", 1},
      {"layer_background_get_blend", -1},  {"layer_background_get_alpha", 1},
      {"layer_background_get_index", 0},   {"layer_background_get_speed", 1},
  };
  for (const auto& d : defaults) EXPECT_EQ(d.fresh, R(d.getter, {bg})) << d.getter;
  const struct {
    const char* setter;
    const char* getter;
    double value;
    double read;
  } fields[] = {
      {"layer_background_visible", "layer_background_get_visible", 0, 0},
      {"layer_background_change", "layer_background_get_sprite", 8, 8},
      {"layer_background_htiled", "layer_background_get_htiled", 1, 1},
      {"layer_background_vtiled", "layer_background_get_vtiled", 1, 1},
      {"layer_background_xscale", "layer_background_get_xscale", 2.5, 2.5},
      {"layer_background_yscale", "layer_background_get_yscale", -1, -1},
      {"layer_background_blend", "layer_background_get_blend", 0x00FF00, 0x00FF00},
      {"layer_background_alpha", "layer_background_get_alpha", 0.25, 0.25},
      {"layer_background_index", "layer_background_get_index", 4, 4},
      {"layer_background_speed", "layer_background_get_speed", 0.5, 0.5},
  };
  // Each value differs from the default checked above, so a setter that did nothing would be
  // caught.
  for (const auto& f : fields) {
    EXPECT_EQ(-1, R(f.setter, {bg, f.value})) << f.setter;
    EXPECT_EQ(f.read, R(f.getter, {bg})) << f.getter;
  }
  EXPECT_TRUE(errorTexts.empty());
}

TEST_F(LayerBuiltinsTest, BackgroundGettersGiveTheirDefaultsForOtherElementsAndMissingOnes) {
  const double layer = R("layer_create", {0, "L"});
  const double sprite = R("layer_sprite_create", {layer, 0, 0, 0});
  // A background element without its properties record counts as none.
  auto* bare = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  // The layer is found by id 1, the first id given out in this room.
  const int32_t bareId = Layer_AddElement(&room, Layer_FindById(&room, 1), bare, true);
  const struct {
    const char* getter;
    // These differ from the values of a new background: alpha and speed fall back to 0 and not 1,
    // blend to 0 and not -1, and index to -1 and not 0.
    double fallback;
  } getters[] = {
      {"layer_background_get_visible", 1}, {"layer_background_get_sprite", -1},
      {"layer_background_get_htiled", 0},  {"layer_background_get_xscale", 1},
      {"layer_background_get_blend", 0},   {"layer_background_get_alpha", 0},
      {"layer_background_get_index", -1},  {"layer_background_get_speed", 0},
  };
  // Three ways to miss: an element of another kind, a background without its record, and an id
  // that no element has.
  for (double id : {sprite, static_cast<double>(bareId), 999.0})
    for (const auto& g : getters) EXPECT_EQ(g.fallback, R(g.getter, {id})) << g.getter << " " << id;
  R("layer_background_alpha", {sprite, 0.5});  // no background: nothing changes
  // The sprite has an alpha of its own, still at its first value of 1, so the background setter
  // did not write through to it.
  EXPECT_EQ(1, R("layer_sprite_get_alpha", {sprite}));
  EXPECT_TRUE(errorTexts.empty());
  EXPECT_TRUE(logLines.empty());
}

TEST_F(LayerBuiltinsTest, TheBackgroundIdIsTheElementNamedAsItsLayer) {
  const double layer = R("layer_create", {0, "Backdrop"});
  CRoomLayer* l = Layer_FindById(&room, static_cast<int32_t>(layer));
  const double created = R("layer_background_create", {layer, 0});  // unnamed
  auto* named = static_cast<CLayerBackgroundElement*>(Layer_NewElement(LAYER_ELEMENT_BACKGROUND));
  // Without this record the element would count as no background, as the getters above show.
  // Building it by hand is needed because layer_background_create gives the element no name.
  named->properties = std::make_unique<RoomLayerBackground>();
  named->name = l->Name();
  const int32_t id = Layer_AddElement(&room, l, named, true);
  EXPECT_NE(created, id);
  // The search compares names without regard to case and passes over the unnamed background,
  // although that one was put on the layer first.
  EXPECT_EQ(id, R("layer_background_get_id", {"backdrop"}));
  EXPECT_EQ(id, R("layer_background_get_id", {layer}));
  // An unnamed layer has no such element.
  const double unnamed = R("layer_create", {0});
  R("layer_background_create", {unnamed, 0});
  EXPECT_EQ(-1, R("layer_background_get_id", {unnamed}));
}

TEST_F(LayerBuiltinsTest, DestroyingAnyElementByTheBackgroundBuiltinRemovesIt) {
  const double layer = R("layer_create", {0, "L"});
  const double sprite = R("layer_sprite_create", {layer, 0, 0, 0});
  // The builtin goes by element id alone and does not ask for the kind, so a sprite is removed
  // just as a background would be.
  EXPECT_EQ(-1, R("layer_background_destroy", {sprite}));
  EXPECT_EQ(0, R("layer_sprite_exists", {layer, sprite}));
  EXPECT_EQ(-1, R("layer_get_element_type", {sprite}));
  EXPECT_EQ(1, R("layer_exists", {layer}));  // an ordinary layer stays, empty
}

TEST_F(LayerBuiltinsTest, DestroyingTheLastElementOfADynamicLayerDestroysTheLayer) {
  // Only a dynamic layer goes away with its last element, so this one is made directly;
  // layer_create would give an ordinary layer, which stays when empty.
  CRoomLayer* dynamic = Layer_CreateDynamic(&room, 70);
  const int32_t dynamicId = dynamic->id;
  const double first = R("layer_sprite_create", {dynamicId, 0, 0, 0});
  const double second = R("layer_background_create", {dynamicId, 0});
  R("layer_sprite_destroy", {first});
  // One of the two elements is left, and that is enough to keep the layer. Removing the second
  // brings the count to 0 and takes the layer with it.
  EXPECT_EQ(1, R("layer_exists", {dynamicId}));
  R("layer_background_destroy", {second});
  EXPECT_EQ(0, R("layer_exists", {dynamicId}));
}

// ---- Sprites ----

TEST_F(LayerBuiltinsTest, ACreatedSpriteHasItsDefaultsAndTakesItsSetters) {
  const double layer = R("layer_create", {0, "Props"});
  const double s = R("layer_sprite_create", {"props", 12, -4, 5});
  ASSERT_GE(s, 0);
  EXPECT_EQ(1, R("layer_sprite_exists", {layer, s}));
  // The existence checks look at the kind as well as the id: the same element is a sprite here and
  // no background.
  EXPECT_EQ(0, R("layer_background_exists", {layer, s}));
  // The blend of a new sprite has all 32 bits set and reads as 4294967295, where the background
  // getter gives -1 for the same bits: this one answers an unsigned number.
  const struct {
    const char* getter;
    double fresh;
  } defaults[] = {
      {"layer_sprite_get_sprite", 5}, {"layer_sprite_get_index", 0},  {"layer_sprite_get_speed", 1},
      {"layer_sprite_get_xscale", 1}, {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", 0},
      {"layer_sprite_get_blend", 4294967295.0}, {"layer_sprite_get_alpha", 1},
      {"layer_sprite_get_x", 12},     {"layer_sprite_get_y", -4},
  };
  for (const auto& d : defaults) EXPECT_EQ(d.fresh, R(d.getter, {s})) << d.getter;
  const struct {
    const char* setter;
    const char* getter;
    double value;
  } fields[] = {
      {"layer_sprite_change", "layer_sprite_get_sprite", 2}, {"layer_sprite_index", "layer_sprite_get_index", 3},
      {"layer_sprite_speed", "layer_sprite_get_speed", 0.5}, {"layer_sprite_xscale", "layer_sprite_get_xscale", 2},
      {"layer_sprite_yscale", "layer_sprite_get_yscale", -2}, {"layer_sprite_angle", "layer_sprite_get_angle", 45},
      {"layer_sprite_blend", "layer_sprite_get_blend", 0xFF0000}, {"layer_sprite_alpha", "layer_sprite_get_alpha", 0.75},
      {"layer_sprite_x", "layer_sprite_get_x", 100.5},        {"layer_sprite_y", "layer_sprite_get_y", -7},
  };
  // As with backgrounds, no value equals its default, so each row proves that its setter wrote the
  // field its getter reads.
  for (const auto& f : fields) {
    EXPECT_EQ(-1, R(f.setter, {s, f.value})) << f.setter;
    EXPECT_EQ(f.value, R(f.getter, {s})) << f.getter;
  }
  EXPECT_TRUE(errorTexts.empty());
}

TEST_F(LayerBuiltinsTest, SpriteIdsAreFoundByElementNameAndSpriteGettersIgnoreOtherKinds) {
  const double layer = R("layer_create", {0, "Props"});
  CRoomLayer* l = Layer_FindById(&room, static_cast<int32_t>(layer));
  // An element of the wrong kind on the same layer, for the getters at the end of this test.
  const double bg = R("layer_background_create", {layer, 0});
  auto* glint = static_cast<CLayerSpriteElement*>(Layer_NewElement(LAYER_ELEMENT_SPRITE));
  glint->name = "glint";
  // Added by hand because layer_sprite_create takes no element name, and the search below goes by
  // that name.
  const int32_t glintId = Layer_AddElement(&room, l, glint, true);
  EXPECT_EQ(glintId, R("layer_sprite_get_id", {layer, "GLINT"}));
  EXPECT_EQ(-1, R("layer_sprite_get_id", {layer, "dust"}));
  const struct {
    const char* getter;
    double fallback;
  } getters[] = {
      {"layer_sprite_get_sprite", -1}, {"layer_sprite_get_index", -1}, {"layer_sprite_get_speed", 0},
      {"layer_sprite_get_xscale", 1},  {"layer_sprite_get_angle", 0},  {"layer_sprite_get_blend", 0},
      {"layer_sprite_get_alpha", 0},   {"layer_sprite_get_x", 0},      {"layer_sprite_get_y", 0},
  };
  // A background and an id without any element must give the same fallback. Scale falls back to 1,
  // as on a new sprite, but alpha and speed fall back to 0, so a missing sprite does not read like
  // a fresh one.
  for (const auto& g : getters) {
    EXPECT_EQ(g.fallback, R(g.getter, {bg})) << g.getter;
    EXPECT_EQ(g.fallback, R(g.getter, {12345})) << g.getter;
  }
}

}  // namespace
