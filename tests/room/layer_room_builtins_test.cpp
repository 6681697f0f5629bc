// The layer builtins in a running game: a version-2 room with a background, instance, asset and
// tilemap layer written by the container writer and entered through the test host. A probe
// instance reads the layers in its first step, makes a layer in the next room through the
// target room, and goes there.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "object/instance.h"
#include "room/event_dispatch.h"
#include "support/builtin_harness.h"
#include "support/test_host.h"
#include "tools/container/container_writer.h"
#include "tools/container/sample_games.h"
#include "value/ref_array.h"

namespace {

// What the probe saw, by room.
struct LayerRoomSeen {
  // Every default differs from the value the test expects, so a read that never ran cannot pass:
  // the ids start at 0, most other results at -1 and the list is empty.
  double groundId = 0, backId = 0, assetsId = 0, actorsId = 0;
  std::vector<double> all;
  double tilemap = -1, cell00 = -1, cell12 = -1, mirrored = -1, atPixel = -1, tileWidth = -1;
  double glint = -1, glintX = -1, tileKind = -1, tileSprite = -1, background = -1, backgroundBlend = 0;
  double hasSelf = -1, selfLayer = -1, created = -1, createdInResource = -1;
  double secondMade = -1, secondFar = -1;
  // Counts the probe's step events across both rooms, and so tells the script which part it has to
  // run.
  int steps = 0;
};
// The script is a lambda without captures, so what it reads can reach the test only through a
// global.
LayerRoomSeen g_LayerRoomSeen;

// Calls a builtin with the probe as both self and other and takes the result as a number.
double LayerRoomR(CInstance* self, const char* name, std::vector<TestValue> args) {
  return CallBuiltin(self, self, name, std::move(args)).Real();
}

// Copies the first row of an array result. Anything that is not an array, or has no rows, gives an
// empty list, so a failed call shows as a mismatch in the test and not as a bad read.
std::vector<double> LayerRoomRow(const TestValue& array) {
  std::vector<double> out;
  if (array.Kind() != KIND_ARRAY || !array.v.arr || array.v.arr->rowCount < 1) return out;
  for (int32_t i = 0; i < array.v.arr->rows[0].length; ++i) out.push_back(array.v.arr->rows[0].items[i].real);
  return out;
}

TestGame LayerRoomGame() {
  TestGame game;
  game.desc.header.majorVersion = 2;
  game.desc.pageEntries = {{0, 0, 16, 16, 0, 0, 16, 16, 16, 16, 0}};
  game.desc.pages = {{0, container::ColourPng(16, 16, 0xFFFFFFFF)}};
  container::BackgroundDesc tiles;
  tiles.name = "bTiles";
  tiles.pageEntry = 0;
  tiles.tileSetForm = 2;
  // Cells of 8 by 8 on the 16 by 16 page give two columns and two rows, hence the four tiles, 0 to
  // 3, that the ground layer's cells draw on.
  tiles.tileWidth = tiles.tileHeight = 8;
  tiles.columns = 2;
  tiles.framesPerTile = 1;
  tiles.tileCount = 4;
  tiles.tileIndexes = {0, 1, 2, 3};
  game.desc.backgrounds = {tiles};

  const int32_t probeCode = game.AddCode("gml_Probe", [](CInstance* self, CInstance*, ScriptValue* r, int, ScriptValue**) {
    LayerRoomSeen& s = g_LayerRoomSeen;
    // The first run reads everything and leaves the room, the second looks at the new room, and a
    // later run only counts.
    ++s.steps;
    if (s.steps == 1) {
      s.groundId = LayerRoomR(self, "layer_get_id", {"Ground"});
      // The layer is named "Back"; finding it by "back" shows that the name lookup ignores case.
      s.backId = LayerRoomR(self, "layer_get_id", {"back"});
      s.assetsId = LayerRoomR(self, "layer_get_id", {"Assets"});
      s.actorsId = LayerRoomR(self, "layer_get_id", {"Actors"});
      s.all = LayerRoomRow(CallBuiltin(self, self, "layer_get_all", {}));
      s.tilemap = LayerRoomR(self, "layer_tilemap_get_id", {"Ground"});
      s.cell00 = LayerRoomR(self, "tilemap_get", {s.tilemap, 0, 0});
      // The arguments are column, then row: column 1 of row 2 is cells[1 + 2 * 3], the one cell
      // with a flag bit set.
      s.cell12 = LayerRoomR(self, "tilemap_get", {s.tilemap, 1, 2});
      s.mirrored = LayerRoomR(self, "tile_get_mirror", {s.cell12});
      // The ground layer sits at (32, 16): the pixel (49, 25) is in cell (2, 1).
      s.atPixel = LayerRoomR(self, "tilemap_get_at_pixel", {s.tilemap, 49, 25});
      s.tileWidth = LayerRoomR(self, "tilemap_get_tile_width", {s.tilemap});
      // Elements too are found whatever the case of their name: the data calls this one "glint".
      s.glint = LayerRoomR(self, "layer_sprite_get_id", {"Assets", "GLINT"});
      s.glintX = LayerRoomR(self, "layer_sprite_get_x", {s.glint});
      const std::vector<double> assets = LayerRoomRow(CallBuiltin(self, self, "layer_get_all_elements", {"Assets"}));
      // An empty list leaves the kind and the sprite at -1, which fails their checks without
      // indexing past the end.
      if (!assets.empty()) {
        s.tileKind = LayerRoomR(self, "layer_get_element_type", {assets[0]});
        s.tileSprite = LayerRoomR(self, "layer_tile_get_sprite", {assets[0]});
      }
      s.background = LayerRoomR(self, "layer_background_get_id", {"Back"});
      s.backgroundBlend = LayerRoomR(self, "layer_background_get_blend", {s.background});
      s.hasSelf = LayerRoomR(self, "layer_has_instance", {"Actors", self->id});
      s.selfLayer = self->layer;
      // The target room is still unset here, so this layer goes into the running room.
      s.created = LayerRoomR(self, "layer_create", {-50, "Made here"});
      // From here until the reset, layer_create works on room 1, the second room added. It has to
      // come before room_goto, because the next room takes its layers from the resource as it
      // stands on entry.
      CallBuiltin(self, self, "layer_set_target_room", {1});
      s.createdInResource = LayerRoomR(self, "layer_create", {5, "Made"});
      CallBuiltin(self, self, "layer_reset_target_room", {});
      CallBuiltin(self, self, "room_goto", {1});
    } else if (s.steps == 2) {
      // Only the layer made through the target room can answer to this name; the data of the
      // second room holds just "Far".
      s.secondMade = LayerRoomR(self, "layer_get_id", {"made"});
      s.secondFar = LayerRoomR(self, "layer_get_id", {"Far"});
    }
    return r;
  });
  const int32_t probe = game.AddObject("oProbe", -1, 0, true);  // persistent: it sees the next room
  game.On(probe, EV_STEP, 0, probeCode);
  const int32_t first = game.AddRoom("rLayers");
  const int32_t second = game.AddRoom("rSecond");
  for (int32_t room : {first, second}) game.desc.rooms[static_cast<size_t>(room)]->flags = 2u << 16;
  // Placed before the layers are described, since the Actors layer needs the id it returns.
  const int32_t probeId = game.Place(first, probe, 0, 0);

  container::LayerDesc back;
  back.name = "Back";
  back.id = 10;
  back.type = 1;
  back.depth = 1000;
  back.background.colour = 0x80102030u;
  container::LayerDesc actors;
  actors.name = "Actors";
  actors.id = 20;
  actors.type = 2;
  // This list is what puts the probe on the layer, so its own layer field reads 20 in the first
  // step.
  actors.instanceIds = {probeId};
  container::LayerDesc assets;
  assets.name = "Assets";
  assets.id = 30;
  assets.type = 3;
  assets.depth = -100;
  assets.tiles = {{4, 4, 0, 0, 0, 8, 8, 0, 10000001, 1.0f, 1.0f, 0xFFFFFFFF}};
  container::LayerSpriteDesc glint;
  glint.name = "glint";
  // No sprite is attached, yet the element must still be found by name and report its x.
  glint.sprite = -1;
  glint.x = 77;
  assets.sprites = {glint};
  container::LayerDesc ground;
  ground.name = "Ground";
  ground.id = 40;
  ground.type = 4;
  ground.depth = 500;
  // With the map moved to (32, 16), a pixel lookup that ignored the offset would give another
  // cell: (49 - 32) / 8 is column 2 and (25 - 16) / 8 is row 1.
  ground.x = 32;
  ground.y = 16;
  ground.tileSet = 0;
  ground.mapWidth = 3;
  ground.mapHeight = 3;
  // Stored row by row, three to a row. The eighth entry is tile 2 with the bit that
  // tile_get_mirror reports.
  ground.cells = {1, 2, 0, 3, 1, 2, 0, 2u | 0x10000000u, 3};
  // The layers are not listed by depth, so the sorted result of layer_get_all cannot come from the
  // data's own order.
  game.desc.rooms[static_cast<size_t>(first)]->layers = std::vector<container::LayerDesc>{back, actors, assets, ground};
  container::LayerDesc far;
  far.name = "Far";
  // Lower than the ids of the first room, so the highest id read stays 40.
  far.id = 2;
  far.type = 2;
  far.depth = 300;
  game.desc.rooms[static_cast<size_t>(second)]->layers = std::vector<container::LayerDesc>{far};
  return game;
}

TEST(LayerRoomBuiltins, ScriptsReadTheLayersOfTheDataAndMakeLayersInTheNextRoom) {
  // Must come before the host starts, as the script writes into the global while the game runs.
  g_LayerRoomSeen = LayerRoomSeen();
  TestHost host;
  ASSERT_TRUE(host.Start(LayerRoomGame()));
  // One step for the first part of the script and one for the second, with one to spare.
  host.Step(3);
  const LayerRoomSeen& s = g_LayerRoomSeen;
  ASSERT_GE(s.steps, 2) << "the probe did not reach the second room";
  EXPECT_EQ(40, s.groundId);
  EXPECT_EQ(10, s.backId);
  EXPECT_EQ(30, s.assetsId);
  EXPECT_EQ(20, s.actorsId);
  EXPECT_EQ((std::vector<double>{30, 20, 40, 10}), s.all);  // depth order: -100, 0, 500, 1000
  ASSERT_GE(s.tilemap, 0);
  EXPECT_EQ(1, s.cell00);
  // The cell comes back whole, flag bits included, and not just its tile index.
  EXPECT_EQ(2 + 0x10000000, s.cell12);
  EXPECT_EQ(1, s.mirrored);
  EXPECT_EQ(2, s.atPixel);  // cells[2 + 1 * 3]
  EXPECT_EQ(8, s.tileWidth);
  ASSERT_GE(s.glint, 0);
  EXPECT_EQ(77, s.glintX);
  EXPECT_EQ(7, s.tileKind);  // a legacy tile of an asset layer is a single-tile element
  EXPECT_EQ(0, s.tileSprite);
  ASSERT_GE(s.background, 0);
  EXPECT_EQ(0x102030, s.backgroundBlend);  // the top byte of the data's colour is the alpha
  EXPECT_EQ(1, s.hasSelf);
  EXPECT_EQ(20, s.selfLayer);
  EXPECT_EQ(41, s.created);  // above the highest layer id of every room read
  // The running room and the target room draw on one id counter: 41 went to the first, so 42
  // follows for the second.
  EXPECT_EQ(42, s.createdInResource);
  EXPECT_EQ(42, s.secondMade);  // the running room made from the resource has it
  EXPECT_EQ(2, s.secondFar);
  EXPECT_TRUE(host.Errors().Empty());
  for (const std::string& line : host.ScriptLines()) EXPECT_EQ(std::string::npos, line.find("ERROR")) << line;
}

}  // namespace
