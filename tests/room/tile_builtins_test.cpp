/*
 * Runs the legacy tile builtins by name through the builtin table and checks both their answers
 * and the errors they report. The first fixture makes an empty room current and adds one
 * background, so tile_add has somewhere to put tiles and something to cut them from; its tests
 * then read the tiles back through other builtins or straight from the room. The second fixture
 * needs no room, because its builtins only compute on the number passed in: a tile index in the
 * low bits with flag bits above it. Both share the process-wide builtin table, which is filled
 * once and kept between tests.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "gamedata/background_table.h"
#include "main/builtin_registry.h"
#include "core/run_error.h"
#include "room/builtins_tile.h"
#include "room/builtins_tile_word.h"
#include "room/game_room.h"
#include "room/room_table.h"
#include "room/run_state.h"
#include "support/builtin_harness.h"
#include "support/run_error_capture.h"
#include "value/ref_array.h"

namespace {

// The room is a plain member, so it lives exactly as long as one test. SetUp hands its address to
// the run state and TearDown takes it back, which keeps the run from pointing at a destroyed room.
class TileBuiltins : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole table, as a running game has it: a table holding only these builtins would stop
    // the test host of a later test from registering the rest.
    if (BuiltinTable_Count() == 0) InitQSLFunctions();
    EnsureRegistered("tile_add", InitTileFunctions);
    // The counter moves on before an id is given out, so the first tile of each test gets 1001.
    // Tests lean on this twice: one expects 1001 outright, and others use 77 as an id that no tile
    // can have.
    Room_SetTileIdCounter(1000);
    background = BackgroundTable_AddEmpty();
    Run_SetCurrentRoom(&room);
  }
  void TearDown() override {
    // The pointer goes first, while the room it names still exists; the member itself is destroyed
    // only after TearDown returns.
    Run_SetCurrentRoom(nullptr);
    Background_FreeAll();
  }
  // A tile of the test background at (x, y) and the depth; its id.
  double Add(double x, double y, double depth) {
    return CallBuiltin("tile_add", {background, 0, 0, 16, 16, x, y, depth}).Real();
  }
  // Unpacks a one-row array of numbers. Anything else, such as the undefined value a builtin
  // answers in a room without tiles, gives an empty vector, so a comparison with an expected list
  // fails cleanly instead of following a null array. The items' kinds are not checked: it is meant
  // for lists of ids.
  static std::vector<double> Reals(const TestValue& array) {
    std::vector<double> out;
    if (array.Kind() != KIND_ARRAY || !array.v.arr || array.v.arr->rowCount != 1) return out;
    const ArrayRow& row = array.v.arr->rows[0];
    for (int32_t i = 0; i < row.length; ++i) out.push_back(row.items[i].real);
    return out;
  }

  CGameRoom room;
  int background = -1;
  RunErrorCapture errors;
};

// The position and depth must come back as passed, and the size and corner from the region
// arguments. Visibility, scale, blend and alpha are not arguments of tile_add, so those rows pin
// the defaults.
TEST_F(TileBuiltins, AnAddedTileExistsVisibleUnscaledWhiteAndOpaque) {
  const double id = Add(12.5, 7, 50);
  EXPECT_EQ(id, 1001);
  EXPECT_EQ(CallBuiltin("tile_exists", {id}).Real(), 1);
  const struct {
    const char* name;
    double expected;
  } fields[] = {
      {"tile_get_x", 12.5},       {"tile_get_y", 7},          {"tile_get_depth", 50},
      {"tile_get_visible", 1},    {"tile_get_xscale", 1},     {"tile_get_yscale", 1},
      {"tile_get_blend", 0xFFFFFF}, {"tile_get_alpha", 1},    {"tile_get_width", 16},
      {"tile_get_height", 16},    {"tile_get_left", 0},       {"tile_get_top", 0},
      {"tile_get_background", static_cast<double>(background)},
  };
  for (const auto& f : fields) EXPECT_EQ(CallBuiltin(f.name, {id}).Real(), f.expected) << f.name;
  EXPECT_TRUE(errors.Empty());
}

// Asking whether a tile exists is a legitimate question and stays silent, while reading, setting
// or deleting a missing one reports. The errors are cleared between calls because the text is the
// same each time, and a stale message would otherwise satisfy the next check.
TEST_F(TileBuiltins, AnUnknownIdIsReportedAndReadsZero) {
  EXPECT_EQ(CallBuiltin("tile_exists", {77}).Real(), 0);
  EXPECT_TRUE(errors.Empty());
  EXPECT_EQ(CallBuiltin("tile_get_x", {77}).Real(), 0);
  EXPECT_EQ(errors.Last(), "Tile does not exist.");
  errors.Clear();
  CallBuiltin("tile_set_alpha", {77, 0.5});
  EXPECT_EQ(errors.Last(), "Tile does not exist.");
  errors.Clear();
  CallBuiltin("tile_delete", {77});
  EXPECT_EQ(errors.Last(), "Tile does not exist.");
}

// Every getter and setter given an id no tile has: the report once, a getter's 0, and the tile
// that does exist left as it was.
TEST_F(TileBuiltins, EachGetterAndSetterOfAnUnknownIdReportsOnceAndChangesNothing) {
  // This tile gets id 1001, so it is never the target of the calls below and serves as the witness
  // that they touched nothing.
  const double id = Add(12.5, 7, 50);
  const struct {
    const char* name;
    std::vector<TestValue> args;
  } rows[] = {
      {"tile_get_x", {77}},         {"tile_get_y", {77}},          {"tile_get_left", {77}},
      {"tile_get_top", {77}},       {"tile_get_width", {77}},      {"tile_get_height", {77}},
      {"tile_get_depth", {77}},     {"tile_get_visible", {77}},    {"tile_get_xscale", {77}},
      {"tile_get_yscale", {77}},    {"tile_get_blend", {77}},      {"tile_get_alpha", {77}},
      {"tile_get_background", {77}}, {"tile_set_visible", {77, 0}}, {"tile_set_background", {77, 0}},
      {"tile_set_region", {77, 1, 2, 3, 4}}, {"tile_set_position", {77, 5, 6}}, {"tile_set_depth", {77, 9}},
      {"tile_set_scale", {77, 2, 3}}, {"tile_set_blend", {77, 0x123456}}, {"tile_set_alpha", {77, 0.5}},
      {"tile_delete", {77}},
  };
  for (const auto& row : rows) {
    // Messages pile up over the loop, so each row is measured against the count just before its
    // own call. A builtin that reported twice, or not at all, fails on its own row.
    const size_t before = errors.Messages().size();
    const TestValue result = CallBuiltin(row.name, row.args);
    const std::vector<std::string>& messages = errors.Messages();
    ASSERT_EQ(before + 1, messages.size()) << row.name;
    EXPECT_EQ("Tile does not exist.", messages.back()) << row.name;
    // Just the getters have a promised answer here; for the setters and tile_delete only the
    // report is checked.
    if (std::string(row.name).rfind("tile_get_", 0) == 0) {
      EXPECT_EQ(0, result.Real()) << row.name;
    }
  }
  EXPECT_EQ(1, room.TileCount());
  EXPECT_EQ(12.5, CallBuiltin("tile_get_x", {id}).Real());
  EXPECT_EQ(1, CallBuiltin("tile_get_visible", {id}).Real());
  EXPECT_EQ(1, CallBuiltin("tile_get_alpha", {id}).Real());
}

// The index is three past the background SetUp added. The refusal has to come before the tile is
// stored, which is why the room's count is checked as well as the -1.
TEST_F(TileBuiltins, AddingWithAMissingBackgroundIsRefused) {
  EXPECT_EQ(CallBuiltin("tile_add", {background + 3, 0, 0, 16, 16, 0, 0, 0}).Real(), -1);
  EXPECT_EQ(errors.Last(), "Background does not exist.");
  EXPECT_EQ(room.TileCount(), 0);
}

// Each value differs from the tile's default or from what tile_add was given, so a setter that
// does nothing shows. Background 42 is taken without a report, unlike in tile_add, which looks the
// background up.
TEST_F(TileBuiltins, SettersChangeTheTile) {
  const double id = Add(0, 0, 10);
  CallBuiltin("tile_set_visible", {id, 0});
  CallBuiltin("tile_set_background", {id, 42});
  CallBuiltin("tile_set_region", {id, 1, 2, 3, 4});
  CallBuiltin("tile_set_position", {id, 5.5, 6});
  CallBuiltin("tile_set_scale", {id, 2, -1});
  CallBuiltin("tile_set_blend", {id, 0x0000FF});
  CallBuiltin("tile_set_alpha", {id, 0.25});
  // Read from the room rather than through the getters, so a getter and setter that agree on the
  // wrong field cannot hide it. The fractions 5.5 and 0.25 are exact in a float, so plain equality
  // is enough.
  const RoomTile& t = room.runTiles[0];
  EXPECT_EQ(t.visible, 0);
  EXPECT_EQ(t.background, 42);
  EXPECT_EQ(t.left, 1);
  EXPECT_EQ(t.top, 2);
  EXPECT_EQ(t.width, 3);
  EXPECT_EQ(t.height, 4);
  EXPECT_EQ(t.x, 5.5f);
  EXPECT_EQ(t.y, 6);
  EXPECT_EQ(t.scaleX, 2);
  EXPECT_EQ(t.scaleY, -1);
  EXPECT_EQ(t.blend, 0x0000FFu);
  EXPECT_EQ(t.alpha, 0.25f);
  EXPECT_TRUE(errors.Empty());
}

// Raising the first tile from 10 to 30 takes it past the second at 20, yet the list still reads a,
// b: ids are listed in the order of adding, not by depth.
TEST_F(TileBuiltins, DepthChangesKeepTheArrayOrder) {
  const double a = Add(0, 0, 10), b = Add(0, 0, 20);
  CallBuiltin("tile_set_depth", {a, 30});
  EXPECT_EQ(CallBuiltin("tile_get_depth", {a}).Real(), 30);
  EXPECT_EQ(Reals(CallBuiltin("tile_get_ids", {})), (std::vector<double>{a, b}));
}

// Indexes count from 0, so with two tiles both -1 and 2 are just outside and answer -1.
TEST_F(TileBuiltins, CountAndIdByIndex) {
  EXPECT_EQ(CallBuiltin("tile_get_count", {}).Real(), 0);
  const double a = Add(0, 0, 1), b = Add(0, 0, 2);
  EXPECT_EQ(CallBuiltin("tile_get_count", {}).Real(), 2);
  EXPECT_EQ(CallBuiltin("tile_get_id", {0}).Real(), a);
  EXPECT_EQ(CallBuiltin("tile_get_id", {1}).Real(), b);
  EXPECT_EQ(CallBuiltin("tile_get_id", {-1}).Real(), -1);
  EXPECT_EQ(CallBuiltin("tile_get_id", {2}).Real(), -1);
}

// Two kinds of "nothing" are kept apart. With no tiles in the room at all, both lists are
// undefined; once the room has tiles, a depth that holds none, 7 here, answers an array with the
// single number 0.
TEST_F(TileBuiltins, IdListsByDepth) {
  EXPECT_TRUE(CallBuiltin("tile_get_ids", {}).IsUndefined());
  EXPECT_TRUE(CallBuiltin("tile_get_ids_at_depth", {5}).IsUndefined());
  const double a = Add(0, 0, 5), b = Add(0, 0, 6), c = Add(0, 0, 5);
  EXPECT_EQ(Reals(CallBuiltin("tile_get_ids", {})), (std::vector<double>{a, b, c}));
  EXPECT_EQ(Reals(CallBuiltin("tile_get_ids_at_depth", {5})), (std::vector<double>{a, c}));
  EXPECT_EQ(Reals(CallBuiltin("tile_get_ids_at_depth", {7})), (std::vector<double>{0}));
  EXPECT_TRUE(errors.Empty());
  EXPECT_TRUE(CallBuiltin("tile_get_ids", {1}).IsUndefined());
  EXPECT_EQ(errors.Last(), "Incorrect argument count");
}

// The steps build on each other. Tiles a and b share depth 5 and overlap, a covering 0 to 16 and b
// 8 to 24 on both axes, while c sits alone at depth 9 until the layer move joins them.
TEST_F(TileBuiltins, LayerBuiltinsWorkOnWholeDepths) {
  const double a = Add(0, 0, 5), b = Add(8, 8, 5), c = Add(0, 0, 9);
  CallBuiltin("tile_layer_hide", {5});
  EXPECT_EQ(CallBuiltin("tile_get_visible", {b}).Real(), 0);
  EXPECT_EQ(CallBuiltin("tile_get_visible", {c}).Real(), 1);
  CallBuiltin("tile_layer_show", {5});
  EXPECT_EQ(CallBuiltin("tile_get_visible", {a}).Real(), 1);
  // The point (15, 15) lies in both a and b, and the tile added later is found. The point (3, 3)
  // lies in a alone.
  EXPECT_EQ(CallBuiltin("tile_layer_find", {5, 15, 15}).Real(), b);
  EXPECT_EQ(CallBuiltin("tile_layer_find", {5, 3, 3}).Real(), a);
  EXPECT_EQ(CallBuiltin("tile_layer_find", {6, 3, 3}).Real(), -1);
  CallBuiltin("tile_layer_shift", {5, 100, 0});
  EXPECT_EQ(CallBuiltin("tile_get_x", {b}).Real(), 108);
  EXPECT_EQ(CallBuiltin("tile_get_x", {c}).Real(), 0);
  CallBuiltin("tile_layer_depth", {5, 9});
  EXPECT_EQ(CallBuiltin("tile_get_depth", {a}).Real(), 9);
  // By now all three tiles are at depth 9, but the shift moved a to x 100 and b to 108. Only c
  // still covers (1, 1), so it alone goes.
  CallBuiltin("tile_layer_delete_at", {9, 1, 1});
  EXPECT_EQ(Reals(CallBuiltin("tile_get_ids", {})), (std::vector<double>{a, b}));
  CallBuiltin("tile_layer_delete", {9});
  EXPECT_EQ(CallBuiltin("tile_get_count", {}).Real(), 0);
  EXPECT_TRUE(errors.Empty());
}

}  // namespace

namespace {

// These builtins take a tile word as a number and answer a new one, so there is no room or
// background to prepare.
class TileWords : public ::testing::Test {
 protected:
  void SetUp() override {
    if (BuiltinTable_Count() == 0) InitQSLFunctions();
    EnsureRegistered("tile_set_index", RegisterTileWordBuiltins);
  }
  static double Call(const char* name, std::vector<TestValue> args) { return CallBuiltin(name, args).Real(); }
  RunErrorCapture errors;
};

// The index occupies the bits of 0x7FFFF. Reading masks with that, but setting does not: 0x80000,
// one past the largest index, lands in the word as it is. The flag bits survive both setting and
// emptying.
TEST_F(TileWords, IndexKeepsTheFlagsAndIsNotMasked) {
  const double mirroredFive = 0x10000000 + 5;
  EXPECT_EQ(Call("tile_set_index", {mirroredFive, 7}), 0x10000000 + 7);
  EXPECT_EQ(Call("tile_set_index", {mirroredFive, 0x80000}), 0x10000000 + 0x80000);
  EXPECT_EQ(Call("tile_get_index", {0x70000000 + 0x7FFFF}), 0x7FFFF);
  EXPECT_EQ(Call("tile_set_empty", {0x20000000 + 9}), 0x20000000);
}

// 0x80000 counts as empty because its one set bit lies just above the index bits, as the flip flag
// does.
TEST_F(TileWords, EmptyLooksOnlyAtTheIndexBits) {
  EXPECT_EQ(Call("tile_get_empty", {0x20000000}), 1);
  EXPECT_EQ(Call("tile_get_empty", {0x80000}), 1);
  EXPECT_EQ(Call("tile_get_empty", {3}), 0);
}

TEST_F(TileWords, EachFlagHasItsOwnBit) {
  const struct {
    const char* set;
    const char* get;
    double bit;
  } flags[] = {
      {"tile_set_mirror", "tile_get_mirror", 0x10000000},
      {"tile_set_flip", "tile_get_flip", 0x20000000},
      {"tile_set_rotate", "tile_get_rotate", 0x40000000},
  };
  for (const auto& f : flags) {
    // Switches count as on only above one half: 0.6 sets the bit, and 0.5 below clears it again,
    // giving back the plain 4.
    const double on = Call(f.set, {4, 0.6});
    EXPECT_EQ(on, 4 + f.bit) << f.set;
    EXPECT_EQ(Call(f.get, {on}), 1) << f.get;
    EXPECT_EQ(Call(f.set, {on, 0.5}), 4) << f.set;
    EXPECT_EQ(Call(f.get, {4}), 0) << f.get;
    for (const auto& other : flags) {
      if (other.bit != f.bit) {
        EXPECT_EQ(Call(other.get, {on}), 0) << other.get << " on " << f.set;
      }
    }
  }
  // A word with the top bit set stays the same signed number.
  EXPECT_EQ(Call("tile_set_flip", {-1, 0}), -1.0 - 0x20000000);
}

TEST_F(TileWords, AWrongCountIsReportedUnderTheStatedName) {
  // Shown as a non-fatal error: it becomes the last error text.
  EXPECT_EQ(Call("tile_get_index", {1, 2}), -1);
  // This builtin reports under a longer name than the one it is called by, so the text must not be
  // built from the table's name.
  EXPECT_STREQ(RunError_LastText(), "tilemap_tile_get_index() - wrong number of arguments");
  EXPECT_EQ(Call("tile_set_flip", {1}), -1);
  EXPECT_STREQ(RunError_LastText(), "tile_set_flip() - wrong number of arguments");
  // A correct call still answers after the two reports.
  EXPECT_EQ(Call("tile_get_index", {5}), 5);
}

}  // namespace
