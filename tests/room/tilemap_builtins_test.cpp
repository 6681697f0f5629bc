// The tilemap, draw_tile, global-mask and single-tile builtins on a bare room of version-2 data:
// cells by position and by pixel, bounds and tile-index checks, masks, and tile elements.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/console.h"
#include "core/run_error.h"
#include "gamedata/background_table.h"
#include "graphics/room_draw.h"
#include "main/builtin_registry.h"
#include "room/game_room.h"
#include "room/room_layers.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "room_layers_fixture.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"

namespace {

// Held as doubles because script numbers are doubles, so words are built by adding rather than by
// or-ing. That works while each flag is added once to an index below the flag bits: 7 + kMirror +
// kFlip + kRotate is 0x70000007.
constexpr double kMirror = 0x10000000, kFlip = 0x20000000, kRotate = 0x40000000;

// Each test starts with one layer at (100, 50) holding a 10 x 10 map of 16 x 16 tiles, cut from a
// set of eight tiles. In room pixels the map covers x from 100 up to 260 and y from 50 up to 210,
// and the valid tile indexes are 0 to 7. The pixel and index numbers in the tests follow from
// these.
class TilemapBuiltinsTest : public RoomLayersTest {
 protected:
  void SetUp() override {
    // The base fixture goes first, since the layer and map below are made through builtins that
    // need its room.
    RoomLayersTest::SetUp();
    tileSet = AddTileSetOfEight();
    layer = R("layer_create", {0, "Ground"});
    R("layer_x", {layer, 100});
    R("layer_y", {layer, 50});
    map = R("layer_tilemap_create", {layer, 0, 0, tileSet, 10, 10});
  }
  // Looks the element up by id on each call, so it keeps no pointer that a destroy could leave
  // dangling. The cast is unchecked: use it only while the id names a tilemap.
  CLayerTilemapElement* Map() {
    return static_cast<CLayerTilemapElement*>(Layer_FindElement(&room, static_cast<int32_t>(map), nullptr));
  }

  RunErrorCapture errors;
  int tileSet = -1;
  // -1 is what the create builtins answer on failure, so a map that was never made is caught by
  // the check for an id of 0 or more.
  double layer = -1, map = -1;
};

// The fresh values are read before the setters run. The mask starts at 2147483647, which is every
// bit but the top one, so no flag or index bit is hidden.
TEST_F(TilemapBuiltinsTest, ACreatedTilemapHasItsSizePlaceAndEmptyCells) {
  ASSERT_GE(map, 0);
  EXPECT_EQ(1, R("layer_tilemap_exists", {layer, map}));
  EXPECT_EQ(LAYER_ELEMENT_TILEMAP, R("layer_get_element_type", {map}));
  EXPECT_EQ(tileSet, R("tilemap_get_tileset", {map}));
  EXPECT_EQ(10, R("tilemap_get_width", {map}));
  EXPECT_EQ(10, R("tilemap_get_height", {map}));
  EXPECT_EQ(0, R("tilemap_get_x", {map}));
  EXPECT_EQ(16, R("tilemap_get_tile_width", {map}));
  EXPECT_EQ(16, R("tilemap_get_tile_height", {map}));
  EXPECT_EQ(0, R("tilemap_get_frame", {map}));
  EXPECT_EQ(2147483647, R("tilemap_get_mask", {map}));
  // Stops the test on a wrong size, because the loop after it would pass without checking anything
  // if there were no cells.
  ASSERT_EQ(100u, Map()->cells.size());
  for (uint32_t cell : Map()->cells) EXPECT_EQ(0u, cell);
  EXPECT_TRUE(Map()->ready);  // made in the running room
  R("tilemap_x", {map, 8});
  R("tilemap_y", {map, -4});
  R("tilemap_tileset", {map, 77});
  EXPECT_EQ(8, R("tilemap_get_x", {map}));
  EXPECT_EQ(-4, R("tilemap_get_y", {map}));
  EXPECT_EQ(77, R("tilemap_get_tileset", {map}));
  EXPECT_TRUE(logLines.empty());
  EXPECT_TRUE(errorTexts.empty());
}

TEST_F(TilemapBuiltinsTest, EachCreateArgumentLandsInItsOwnField) {
  // Every argument differs from the others, so one read from its neighbour's place shows.
  const double other = R("layer_tilemap_create", {layer, 12, -7, tileSet, 3, 5});
  // An id below 0 would turn each line below into a second, misleading failure, so the test stops
  // here.
  ASSERT_GE(other, 0);
  EXPECT_EQ(12, R("tilemap_get_x", {other}));
  EXPECT_EQ(-7, R("tilemap_get_y", {other}));
  EXPECT_EQ(tileSet, R("tilemap_get_tileset", {other}));
  EXPECT_EQ(3, R("tilemap_get_width", {other}));
  EXPECT_EQ(5, R("tilemap_get_height", {other}));
}

// tilemap_set answers -1 even when it stores the word, so success can be seen only by reading the
// cell back.
TEST_F(TilemapBuiltinsTest, CellsHoldWordsWithTheirFlagBitsAndAnswerUnsigned) {
  const double word = 7 + kMirror + kFlip + kRotate;
  EXPECT_EQ(-1, R("tilemap_set", {map, word, 3, 4}));
  EXPECT_EQ(word, R("tilemap_get", {map, 3, 4}));
  // Cells are stored row by row: column 3 of row 4 in a map 10 wide is cell 3 + 4 * 10 = 43.
  EXPECT_EQ(static_cast<uint32_t>(word), Map()->cells[3 + 4 * 10]);
  EXPECT_EQ(7, R("tile_get_index", {R("tilemap_get", {map, 3, 4})}));
  EXPECT_EQ(1, R("tile_get_rotate", {R("tilemap_get", {map, 3, 4})}));
  // An index equal to the tile count is refused; one lower is stored.
  R("tilemap_set", {map, 8 + kFlip, 0, 0});
  // The flags are left out before the check: 8 + kFlip has index 8, and a set of eight tiles ends
  // at 7. The cell keeps its 0, so a refused word is not stored in part.
  EXPECT_EQ("tilemap_set() - tile index outside tile set count\n", LastLog());
  EXPECT_EQ(0, R("tilemap_get", {map, 0, 0}));
  // Without a tile set the word is stored unchecked.
  R("tilemap_tileset", {map, 55});
  R("tilemap_set", {map, 5000, 0, 0});
  EXPECT_EQ(5000, R("tilemap_get", {map, 0, 0}));
  EXPECT_TRUE(errorTexts.empty());
}

// The last two cases are outside on both axes and expect only the x message. The bounds are
// checked one after another and the first fault ends the call.
TEST_F(TilemapBuiltinsTest, CellsOutsideTheMapAreLoggedXBeforeYAndNothingChanges) {
  const struct {
    int x, y;
    const char* fault;
  } cases[] = {
      {10, 0, "x coordinate larger than tilemap width"},
      {-1, 0, "x coordinate smaller than 0"},
      {0, -1, "y coordinate smaller than 0"},
      {0, 10, "y coordinate larger than tilemap height"},
      {-1, 10, "x coordinate smaller than 0"},
      {10, -5, "x coordinate larger than tilemap width"},
  };
  for (const auto& c : cases) {
    logLines.clear();
    EXPECT_EQ(-1, R("tilemap_set", {map, 1, c.x, c.y}));
    // Comparing the whole list, not just the last line, proves that a single message was written.
    EXPECT_EQ(std::vector<std::string>{std::string("tilemap_set() - ") + c.fault + "\n"}, logLines);
    logLines.clear();
    EXPECT_EQ(-1, R("tilemap_get", {map, c.x, c.y}));
    EXPECT_EQ(std::vector<std::string>{std::string("tilemap_get() - ") + c.fault + "\n"}, logLines);
  }
  // Reached after six refused writes of tile 1; a coordinate that wrapped into a neighbouring row
  // would leave a 1 somewhere.
  for (uint32_t cell : Map()->cells) EXPECT_EQ(0u, cell);
}

// A pixel becomes a cell by taking off the layer's and the map's position and dividing by the tile
// size: (116 - 100) / 16 = 1 across.
TEST_F(TilemapBuiltinsTest, PixelsMapToCellsFromTheLayerOffset) {
  // Layer at (100, 50), map at (0, 0), 16 x 16 tiles.
  EXPECT_EQ(1, R("tilemap_get_cell_x_at_pixel", {map, 116, 60}));
  // One pixel left of the map is -1, not cell 0. Dividing -1 by 16 and cutting off the fraction
  // would give 0, so the sign has to be tested before that.
  EXPECT_EQ(-1, R("tilemap_get_cell_x_at_pixel", {map, 99, 60}));
  EXPECT_EQ(-1, R("tilemap_get_cell_x_at_pixel", {map, 260, 60}));
  // 259.9 is 159.9 into the map and falls in the last column, 9, while 260 in the line before is
  // exactly 160 in, which would be column 10 and is outside.
  EXPECT_EQ(9, R("tilemap_get_cell_x_at_pixel", {map, 259.9, 60}));
  EXPECT_EQ(0, R("tilemap_get_cell_y_at_pixel", {map, 116, 60}));
  EXPECT_EQ(2, R("tilemap_get_cell_y_at_pixel", {map, 116, 82}));
  // Half a pixel above the map, so the fraction must still count when deciding that the point is
  // outside.
  EXPECT_EQ(-1, R("tilemap_get_cell_y_at_pixel", {map, 116, 49.5}));
  // Writing and reading by pixel reach the same cell as by position.
  EXPECT_EQ(-1, R("tilemap_set_at_pixel", {map, 3 + kMirror, 132, 82}));
  EXPECT_EQ(3 + kMirror, R("tilemap_get", {map, 2, 2}));
  // 147.9 and 97.9 are both 47.9 into the map, just short of 48 where cell 3 begins, so this reads
  // the far corner of the same cell (2, 2).
  EXPECT_EQ(3 + kMirror, R("tilemap_get_at_pixel", {map, 147.9, 97.9}));
  // The map's own position adds to the layer's.
  R("tilemap_x", {map, 16});
  // With the map moved by 16, its left edge is at 100 + 16 = 116. That pixel goes from cell 1 to
  // cell 0, and 115 is now outside.
  EXPECT_EQ(0, R("tilemap_get_cell_x_at_pixel", {map, 116, 60}));
  EXPECT_EQ(-1, R("tilemap_get_cell_x_at_pixel", {map, 115, 60}));
  // Outside the map: nothing stored, no message.
  logLines.clear();
  // Unlike tilemap_set, which logs a cell outside the map, the pixel builtins treat a point off
  // the map as an ordinary miss.
  R("tilemap_set_at_pixel", {map, 1, 0, 0});
  EXPECT_EQ(-1, R("tilemap_get_at_pixel", {map, 0, 0}));
  EXPECT_TRUE(logLines.empty());
  // An index past the tile set is refused with a log line.
  R("tilemap_set_at_pixel", {map, 8, 120, 60});
  // The map still stands at x 116, so pixel (120, 60) is 4 across and 10 down: cell (0, 0), the
  // one read next to show that nothing was stored.
  EXPECT_EQ("tilemap_set_at_pixel() - tile index outside tile set count\n", LastLog());
  EXPECT_EQ(0, R("tilemap_get", {map, 0, 0}));
  EXPECT_TRUE(errorTexts.empty());
}

// The pixel builtins need the tile size, which comes from the tile set, so a map naming a missing
// set cannot answer. The error texts are compared exactly, and some end with a line break while
// others do not.
TEST_F(TilemapBuiltinsTest, PixelBuiltinsReportAMapWithoutTileSetOrCells) {
  R("tilemap_tileset", {map, 55});
  const struct {
    const char* name;
    int argc;
    const char* error;
  } noSet[] = {
      {"tilemap_set_at_pixel", 4, "tilemap_set_at_pixel() - could not find tileset for this map\n"},
      {"tilemap_get_at_pixel", 3, "tilemap_get_at_pixel() - could not find tileset for this map"},
      {"tilemap_get_cell_x_at_pixel", 3, "tilemap_get_cell_x_at_pixel() - could not find tileset for this map"},
      {"tilemap_get_cell_y_at_pixel", 3, "tilemap_get_cell_y_at_pixel() - could not find tileset for this map"},
      {"tilemap_get_tile_width", 1, "tilemap_get_tile_width() - could not find tileset for this map"},
      {"tilemap_get_tile_height", 1, "tilemap_get_tile_height() - could not find tileset for this map"},
  };
  for (const auto& c : noSet) {
    // The list is as long as the builtin's own argument count, so the call gets past any count
    // check and reaches the tile set. Only the first argument matters; 120 fills the rest.
    std::vector<TestValue> args(static_cast<size_t>(c.argc), TestValue(120));
    args[0] = TestValue(map);
    errorTexts.clear();
    EXPECT_EQ(-1, CallBuiltin(c.name, args).Real()) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.error}, errorTexts) << c.name;
  }
  // A map of no cells at all counts as corrupted.
  const double empty = R("layer_tilemap_create", {layer, 0, 0, tileSet, 0, 3});
  // Width 0 with height 3 is accepted at creation and gives a valid id; it is the later use of the
  // cells that reports.
  ASSERT_GE(empty, 0);
  const struct {
    const char* name;
    int argc;
    const char* error;
  } noCells[] = {
      {"tilemap_set", 4, "tilemap_set() - tilemap element corrupted\n"},
      {"tilemap_get", 3, "tilemap_get() - tilemap element corrupted"},
      {"tilemap_set_at_pixel", 4, "tilemap_set_at_pixel() - tilemap element corrupted\n"},
      {"tilemap_get_at_pixel", 3, "tilemap_get_at_pixel() - tilemap element corrupted"},
      {"tilemap_get_cell_x_at_pixel", 3, "tilemap_get_cell_x_at_pixel() - tilemap element corrupted"},
      {"tilemap_clear", 2, "tilemap_clear() - tilemap element corrupted"},
      {"tilemap_draw", 3, "tilemap_draw() - tilemap element corrupted"},
  };
  // This map does have a tile set, so the message expected here is the one about its cells and not
  // the one from the table above.
  for (const auto& c : noCells) {
    std::vector<TestValue> args(static_cast<size_t>(c.argc), TestValue(0));
    args[0] = TestValue(empty);
    errorTexts.clear();
    EXPECT_EQ(-1, CallBuiltin(c.name, args).Real()) << c.name;
    EXPECT_EQ(std::vector<std::string>{c.error}, errorTexts) << c.name;
  }
  // None of the reports above may be of the fatal kind.
  EXPECT_FALSE(g_FatalErrorShown);
}

// A builtin must check the kind of element as well as its id: the sprite is a real element on the
// same layer, yet it has to be answered just like the id 4242 that names nothing.
TEST_F(TilemapBuiltinsTest, AMissingTilemapIsLoggedByTheBuiltinsThatSaySo) {
  const double sprite = R("layer_sprite_create", {layer, 0, 0, 0});  // not a tilemap
  const struct {
    const char* name;
    int argc;
    const char* log;  // null: silent
  } cases[] = {
      {"tilemap_set", 4, "tilemap_set() - couldn't find specified tilemap\n"},
      {"tilemap_set_at_pixel", 4, "tilemap_set_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get", 3, "tilemap_get() - couldn't find specified tilemap\n"},
      {"tilemap_get_at_pixel", 3, "tilemap_get_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get_cell_x_at_pixel", 3, "tilemap_get_cell_x_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_get_cell_y_at_pixel", 3, "tilemap_get_cell_y_at_pixel() - couldn't find specified tilemap\n"},
      {"tilemap_draw", 3, "tilemap_draw() - couldn't find specified tilemap\n"},
      {"tilemap_set_mask", 2, "tilemap_set_mask() - couldn't find specified tilemap\n"},
      {"tilemap_get_mask", 1, "tilemap_get_mask() - couldn't find specified tilemap\n"},
      {"tilemap_get_frame", 1, "tilemap_get_frame() - couldn't find specified tilemap\n"},
      {"tilemap_clear", 2, nullptr},
      {"tilemap_get_width", 1, nullptr},
      {"tilemap_get_tileset", 1, nullptr},
      {"tilemap_x", 2, nullptr},
      {"tilemap_get_tile_width", 1, nullptr},
  };
  for (double id : {sprite, 4242.0}) {
    for (const auto& c : cases) {
      std::vector<TestValue> args(static_cast<size_t>(c.argc), TestValue(1));
      args[0] = TestValue(id);
      logLines.clear();
      EXPECT_EQ(-1, CallBuiltin(c.name, args).Real()) << c.name;
      // The silent builtins are held to their silence, so adding a log line to one of them needs a
      // change in the table above.
      if (c.log) {
        EXPECT_EQ(std::vector<std::string>{c.log}, logLines) << c.name;
      } else {
        EXPECT_TRUE(logLines.empty()) << c.name;
      }
    }
  }
  // A missing map goes to the log at most, never to the error texts, unlike a map that is found
  // but lacks its tile set or cells.
  EXPECT_TRUE(errorTexts.empty());
}

// Index 300 is far past the set's eight tiles. tilemap_set would refuse it, but clearing writes
// the word into each cell as it is, flag included.
TEST_F(TilemapBuiltinsTest, ClearFillsEveryCellWithoutAnIndexCheck) {
  R("tilemap_clear", {map, 300 + kFlip});
  for (uint32_t cell : Map()->cells) EXPECT_EQ(300u + 0x20000000u, cell);
  EXPECT_TRUE(logLines.empty());
}

// 4294967295 has all 32 bits set. Held or answered as a signed number it would come back as -1, so
// the value shows that masks stay unsigned both ways. The first line relies on no earlier test
// having left its own global mask behind.
TEST_F(TilemapBuiltinsTest, MasksAreUnsignedAndTheGlobalOneStartsAtAllButTheTopBit) {
  EXPECT_EQ(2147483647, R("tilemap_get_global_mask", {}));
  R("tilemap_set_global_mask", {4294967295.0});
  EXPECT_EQ(4294967295.0, R("tilemap_get_global_mask", {}));
  R("tilemap_set_global_mask", {0x7FFFF});
  EXPECT_EQ(0x7FFFF, R("tilemap_get_global_mask", {}));
  R("tilemap_set_mask", {map, 4294967295.0});
  EXPECT_EQ(4294967295.0, R("tilemap_get_mask", {map}));
  R("tilemap_set_mask", {map, 0x10000007});
  EXPECT_EQ(0x10000007, R("tilemap_get_mask", {map}));
}

// A mask a script set while no layer had been read yet (a game without layers, changed to one
// with them) starts again at all but the top bit once the layers' pools are filled.
TEST(TilemapGlobalMask, FillingTheLayerPoolsStartsItAgain) {
  if (BuiltinTable_Count() == 0) InitQSLFunctions();
  // Starts from no pools, as in a run that has read no layer yet; otherwise filling them below
  // might not be the first time.
  Layer_ResetGlobals();
  CallBuiltin("tilemap_set_global_mask", {0x7FFFF});
  // Proves the mask really was changed, without which the check after the fill would pass for the
  // wrong reason.
  ASSERT_EQ(0x7FFFF, CallBuiltin("tilemap_get_global_mask", {}).Real());
  Layer_InitPools();
  EXPECT_EQ(2147483647, CallBuiltin("tilemap_get_global_mask", {}).Real());
  // The layer globals outlive the test, so they are put back for whichever test runs next.
  Layer_ResetGlobals();
}

TEST_F(TilemapBuiltinsTest, TheTilemapIdIsTheElementNamedAsItsLayer) {
  EXPECT_EQ(-1, R("layer_tilemap_get_id", {"ground"}));  // a created map has no name
  // A map made by the builtin has no name, so this one is built by hand and given its layer's name
  // before it is added to the room.
  auto* named = static_cast<CLayerTilemapElement*>(Layer_NewElement(LAYER_ELEMENT_TILEMAP));
  CRoomLayer* l = Layer_FindById(&room, static_cast<int32_t>(layer));
  named->name = l->Name();
  const int32_t id = Layer_AddElement(&room, l, named, true);
  // The layer is called "Ground"; finding it as "GROUND" shows that case is ignored. The next line
  // reaches the same element by the layer's id.
  EXPECT_EQ(id, R("layer_tilemap_get_id", {"GROUND"}));
  EXPECT_EQ(id, R("layer_tilemap_get_id", {layer}));
  EXPECT_EQ(0, R("layer_tilemap_exists", {layer, R("layer_sprite_create", {layer, 0, 0, 0})}));
  EXPECT_TRUE(logLines.empty());
}

// Negative sizes are raised to 0 one by one. Multiplying first would turn -3 x -2 into a
// believable 6 cells.
TEST_F(TilemapBuiltinsTest, NegativeAndHugeSizesMakeNoBlock) {
  const double negative = R("layer_tilemap_create", {layer, 0, 0, tileSet, -3, -2});
  ASSERT_GE(negative, 0);
  EXPECT_EQ(0, R("tilemap_get_width", {negative}));
  EXPECT_EQ(0, R("tilemap_get_height", {negative}));
  logLines.clear();
  // 100000 x 100000 is ten thousand million cells, which does not fit in 32 bits. The size has to
  // be judged before such a product can wrap to something small, and here no map is made at all.
  EXPECT_EQ(-1, R("layer_tilemap_create", {layer, 0, 0, tileSet, 100000, 100000}));
  EXPECT_EQ("layer_tilemap_create() - tilemap too large\n", LastLog());
}

// The destroy answers -1 on success too, so its effect is checked through the other builtins. The
// layer must outlive its element.
TEST_F(TilemapBuiltinsTest, DestroyingAMapRemovesIt) {
  EXPECT_EQ(-1, R("layer_tilemap_destroy", {map}));
  EXPECT_EQ(0, R("layer_tilemap_exists", {layer, map}));
  EXPECT_EQ(-1, R("tilemap_get_width", {map}));
  EXPECT_EQ(1, R("layer_exists", {layer}));
}

TEST_F(TilemapBuiltinsTest, DrawTileChecksTheTileSetAndTheIndexFirst) {
  R("draw_tile", {999, 1, 0, 0, 0});
  EXPECT_EQ("draw_tile() - couldn't find specified tilemap\n", LastLog());
  // Index 8 with the mirror flag: the flag is left out of the comparison, and 8 is one past the
  // last tile of the set.
  R("draw_tile", {tileSet, 8 + kMirror, 0, 0, 0});
  EXPECT_EQ("draw_tile() - tile index outside tile set count\n", LastLog());
  EXPECT_EQ(-1, R("draw_tile", {tileSet, 1, 0, 0, 0}));
  // Still the two lines from the refused calls, so the valid tile was drawn without a message. Its
  // -1 alone would not tell, since that is no sign of failure here.
  EXPECT_EQ(2u, logLines.size());
}

// ---- Single tiles ----

TEST_F(TilemapBuiltinsTest, ACreatedTileHasItsRegionAndDefaultsAndTakesItsSetters) {
  // The arguments after the layer are x, y, the sprite, and then the region as left, top, width
  // and height. All differ, so two swapped ones would show.
  const double t = R("layer_tile_create", {layer, 12, 34, 5, 16, 32, 8, 4});
  ASSERT_GE(t, 0);
  EXPECT_EQ(LAYER_ELEMENT_TILE, R("layer_get_element_type", {t}));
  EXPECT_EQ(1, R("layer_tile_exists", {layer, t}));
  EXPECT_EQ((std::vector<double>{16, 32, 8, 4}), Row(CallBuiltin("layer_tile_get_region", {t})));
  const struct {
    const char* getter;
    double fresh;
  } defaults[] = {
      {"layer_tile_get_sprite", 5}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
      {"layer_tile_get_blend", 4294967295.0}, {"layer_tile_get_alpha", 1}, {"layer_tile_get_x", 12},
      {"layer_tile_get_y", 34},     {"layer_tile_get_visible", 1},
  };
  for (const auto& d : defaults) EXPECT_EQ(d.fresh, R(d.getter, {t})) << d.getter;
  // The rows run in order on one tile, and where a setter appears more than once the order
  // matters. Blend goes from full to 0x123456 and back through -1, which reads as 4294967295.
  // Visible is first set to 0, so the 1 after 0.3 is a real change; any value but 0 counts as
  // visible, even a negative one or one below a half.
  const struct {
    const char* setter;
    const char* getter;
    double value, read;
  } fields[] = {
      {"layer_tile_change", "layer_tile_get_sprite", 2, 2},
      {"layer_tile_xscale", "layer_tile_get_xscale", -1, -1},
      {"layer_tile_yscale", "layer_tile_get_yscale", 3, 3},
      {"layer_tile_blend", "layer_tile_get_blend", 4294967295.0, 4294967295.0},
      {"layer_tile_blend", "layer_tile_get_blend", 0x123456, 0x123456},
      {"layer_tile_blend", "layer_tile_get_blend", -1, 4294967295.0},
      {"layer_tile_alpha", "layer_tile_get_alpha", 0.5, 0.5},
      {"layer_tile_x", "layer_tile_get_x", -8, -8},
      {"layer_tile_y", "layer_tile_get_y", 9.5, 9.5},
      {"layer_tile_visible", "layer_tile_get_visible", 0, 0},
      {"layer_tile_visible", "layer_tile_get_visible", 0.3, 1},
      {"layer_tile_visible", "layer_tile_get_visible", -2, 1},
  };
  for (const auto& f : fields) {
    // Setters answer -1 whether or not they changed anything, so the getter on the next line is
    // the real check.
    EXPECT_EQ(-1, R(f.setter, {t, f.value})) << f.setter;
    EXPECT_EQ(f.read, R(f.getter, {t})) << f.setter << " " << f.value;
  }
  R("layer_tile_region", {t, 1, 2, 3, 4});
  EXPECT_EQ((std::vector<double>{1, 2, 3, 4}), Row(CallBuiltin("layer_tile_get_region", {t})));
  EXPECT_TRUE(errorTexts.empty());
}

// The number of arguments changes the question. With the id alone any element will do, even a
// sprite; with a layer in front the element must be a tile.
TEST_F(TilemapBuiltinsTest, TileExistsWithOneArgumentAcceptsAnyElement) {
  const double sprite = R("layer_sprite_create", {layer, 0, 0, 0});
  EXPECT_EQ(1, R("layer_tile_exists", {sprite}));
  EXPECT_EQ(0, R("layer_tile_exists", {layer, sprite}));
  EXPECT_EQ(0, R("layer_tile_exists", {4242}));
}

// The fallbacks are not all alike: scales answer 1, the sprite -1, and position, blend, alpha and
// visibility 0. For the region the answer is the plain number -1 and not an array, so callers must
// tell the two apart.
TEST_F(TilemapBuiltinsTest, TileGettersGiveTheirDefaultsForOtherElements) {
  const struct {
    const char* getter;
    double fallback;
  } getters[] = {
      {"layer_tile_get_sprite", -1}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_blend", 0},
      {"layer_tile_get_alpha", 0},   {"layer_tile_get_x", 0},      {"layer_tile_get_visible", 0},
      {"layer_tile_get_region", -1},
  };
  // The map is a real element of the wrong kind and 4242 is no element at all; both must give the
  // same fallback.
  for (double id : {map, 4242.0})
    for (const auto& g : getters) EXPECT_EQ(g.fallback, R(g.getter, {id})) << g.getter;
  const double t = R("layer_tile_create", {layer, 0, 0, 0, 0, 0, 4, 4});
  // A new tile is visible, so the 0 read after the destroy comes from the fallback and not from
  // what the tile held.
  R("layer_tile_destroy", {t});
  EXPECT_EQ(-1, R("layer_get_element_type", {t}));
  EXPECT_EQ(0, R("layer_tile_get_visible", {t}));
}

// The fallbacks differ between families and have to be kept row by row: a missing tilemap's x is
// -1 where a missing sprite's or tile's is 0, and a missing background counts as visible while a
// missing layer or tile does not.
TEST_F(TilemapBuiltinsTest, EachOneArgumentBuiltinAnswersItsDefaultForAnIdThatNamesNothing) {
  // Every layer, element and tilemap builtin that takes one id, given one no layer or element has.
  const struct {
    const char* name;
    double missing;
  } rows[] = {
      {"layer_get_id", -1}, {"layer_get_depth", -1}, {"layer_destroy", -1}, {"layer_get_visible", 0},
      {"layer_exists", 0}, {"layer_get_x", 0}, {"layer_get_y", 0}, {"layer_get_hspeed", 0},
      {"layer_get_vspeed", 0}, {"layer_get_script_begin", -1}, {"layer_get_script_end", -1},
      {"layer_get_shader", -1}, {"layer_get_all_elements", -1}, {"layer_get_name", -1},
      {"layer_get_element_layer", -1}, {"layer_get_element_type", -1}, {"layer_background_get_id", -1},
      {"layer_background_destroy", -1}, {"layer_background_get_visible", 1},
      {"layer_background_get_sprite", -1}, {"layer_background_get_htiled", 0},
      {"layer_background_get_vtiled", 0}, {"layer_background_get_xscale", 1},
      {"layer_background_get_yscale", 1}, {"layer_background_get_blend", 0}, {"layer_background_get_alpha", 0},
      {"layer_background_get_index", -1}, {"layer_background_get_speed", 0}, {"layer_sprite_destroy", -1},
      {"layer_sprite_get_sprite", -1}, {"layer_sprite_get_index", -1}, {"layer_sprite_get_speed", 0},
      {"layer_sprite_get_xscale", 1}, {"layer_sprite_get_yscale", 1}, {"layer_sprite_get_angle", 0},
      {"layer_sprite_get_blend", 0}, {"layer_sprite_get_alpha", 0}, {"layer_sprite_get_x", 0},
      {"layer_sprite_get_y", 0}, {"layer_tilemap_get_id", -1}, {"layer_tilemap_destroy", -1},
      {"tilemap_get_tileset", -1}, {"tilemap_get_tile_width", -1}, {"tilemap_get_tile_height", -1},
      {"tilemap_get_width", -1}, {"tilemap_get_height", -1}, {"tilemap_get_x", -1}, {"tilemap_get_y", -1},
      {"tilemap_get_mask", -1}, {"tilemap_get_frame", -1}, {"layer_tile_destroy", -1},
      {"layer_tile_get_sprite", -1}, {"layer_tile_get_xscale", 1}, {"layer_tile_get_yscale", 1},
      {"layer_tile_get_blend", 0}, {"layer_tile_get_alpha", 0}, {"layer_tile_get_x", 0},
      {"layer_tile_get_y", 0}, {"layer_tile_get_region", -1}, {"layer_tile_get_visible", 0},
  };
  for (const auto& row : rows) {
    // layer_get_id is the one row that looks a layer up by name, so it gets a name that no layer
    // has instead of a number.
    const TestValue id = std::string(row.name) == "layer_get_id" ? TestValue("NoSuchLayer") : TestValue(987654);
    EXPECT_EQ(row.missing, CallBuiltin(row.name, {id}).Real()) << row.name;
  }
  // Only the error texts are checked, not the log, because some of these builtins,
  // tilemap_get_mask among them, do log a missing map.
  EXPECT_TRUE(errorTexts.empty());
}

}  // namespace
