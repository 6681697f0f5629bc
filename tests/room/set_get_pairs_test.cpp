// Every setter of the room's builtins that the table pairs with a getter (layers and their
// elements, tile maps, legacy tiles, tile words, objects), set away from what it holds and back and
// read back, with every other field of the same thing read after each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"
#include "gamedata/background_table.h"
#include "gamedata/game_data.h"
#include "main/builtin_registry.h"
#include "room/game_room.h"
#include "room/object_table.h"
#include "room/room_layers.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "room_layers_fixture.h"
#include "support/builtin_harness.h"
#include "support/set_get_pairs.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

class RoomSetGetPairs : public RoomLayersTest {
 protected:
  void SetUp() override {
    RoomLayersTest::SetUp();
    tileSet = AddTileSetOfEight();
    otherSet = BackgroundTable_AddEmpty();
  }

  int tileSet = -1, otherSet = -1;
};

TEST_F(RoomSetGetPairs, LayersTheirElementsTileMapsAndTilesKeepWhatIsSet) {
  SetGetFamily family;
  family.kind = [](const SetGetPair& p) -> std::string {
    const std::string& s = p.set;
    if (s == "layer_set_target_room") return "target";
    if (s == "tilemap_set_global_mask") return "global mask";
    if (s == "tilemap_set_at_pixel") return "tile map cell";
    for (const char* k : {"layer_sprite_", "layer_background_", "layer_tile_", "tilemap_"})
      if (StartsWith(s, k)) return k;
    if (StartsWith(s, "layer_")) return "layer";
    // Emptying a word is setting its index to 0: the two are read on words of their own.
    if (s == "tile_set_empty") return "emptied tile word";
    if (s == "tile_set_index" || s == "tile_set_flip" || s == "tile_set_mirror" || s == "tile_set_rotate")
      return "tile word";
    if (StartsWith(s, "tile_")) return "tile";
    return "";
  };
  family.make = [this](const std::string& kind) -> std::vector<TestValue> {
    const double layer = R("layer_create", {0, "Pairs " + kind});
    if (kind == "target" || kind == "global mask") return {};
    if (kind == "layer") return {layer};
    if (kind == "layer_sprite_") return {R("layer_sprite_create", {layer, 10, 20, 0})};
    if (kind == "layer_background_") return {R("layer_background_create", {layer, 0})};
    if (kind == "layer_tile_") return {R("layer_tile_create", {layer, 4, 6, tileSet, 0, 0, 16, 16})};
    const double map = R("layer_tilemap_create", {layer, 0, 0, tileSet, 10, 10});
    if (kind == "tilemap_") return {map};
    if (kind == "tile map cell") return {map, 40, 24};
    if (kind == "tile word" || kind == "emptied tile word") return {TestValue(3.0)};
    if (kind == "tile") return {R("tile_add", {tileSet, 0, 0, 16, 16, 12, 7, 50})};
    return {};
  };
  // A room, a script, a shader and a tile set have to be there to be set; a word's index is a
  // tile of the set.
  family.values["layer_set_target_room"] = {TestValue(-1.0)};
  family.values["tilemap_tileset"] = {TestValue(static_cast<double>(otherSet))};
  family.values["tile_set_background"] = {TestValue(static_cast<double>(otherSet))};
  family.values["tilemap_set_at_pixel"] = {TestValue(5.0)};
  family.values["tile_set_index"] = {TestValue(6.0)};
  family.values["tilemap_set_mask"] = {TestValue(255.0)};
  family.values["tilemap_set_global_mask"] = {TestValue(255.0)};
  for (const char* s : {"tile_set_index", "tile_set_flip", "tile_set_mirror", "tile_set_rotate", "tile_set_empty"})
    family.answersTheThing.insert(s);
  family.valueAt["tilemap_set_at_pixel"] = 1;
  std::vector<SetGetPair> pairs;
  for (const char* prefix : {"layer_", "tilemap_", "tile_"})
    for (const SetGetPair& p : SetGetPairsOf(prefix)) pairs.push_back(p);
  ExpectEachPairSetsAndReadsBack(pairs, family);
  EXPECT_TRUE(errorTexts.empty()) << errorTexts.front();
}

TEST_F(RoomSetGetPairs, ObjectsKeepWhatIsSet) {
  // The whole table was registered for the game data's format the run starts with; depth's pair
  // is entered only for the older format, so the check reads whichever pairs the table has.
  ObjectTable_Init();
  const int object = ObjectTable_AddNew();
  const int parent = ObjectTable_AddNew();
  SetGetFamily family;
  family.kind = [](const SetGetPair& p) -> std::string { return StartsWith(p.set, "object_") ? "object" : ""; };
  family.make = [object](const std::string&) -> std::vector<TestValue> { return {object}; };
  family.values["object_set_parent"] = {TestValue(static_cast<double>(parent))};
  family.values["object_set_sprite"] = {TestValue(7.0)};
  family.values["object_set_mask"] = {TestValue(5.0)};
  ExpectEachPairSetsAndReadsBack(SetGetPairsOf("object_"), family);
  EXPECT_TRUE(errorTexts.empty()) << errorTexts.front();
  ObjectTable_Free();
}

}  // namespace
