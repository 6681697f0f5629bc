// The room table, the room order and the room builtins.
#include <gtest/gtest.h>

#include <string>
#include <cstdint>

#include "support/builtin_harness.h"
#include "gamedata/container_fixture.h"
#include "gamedata/game_data.h"
#include "room/room_table.h"
#include "support/run_error_capture.h"


namespace {

// Loads the full test game for each test, so that rooms added or changed by one do not reach the
// next. It holds rSpace at index 0 and rMenu at index 1, which makes 2 the first free index.
class RoomBuiltins : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(loaded.Load(testdata::FullGame())) << GameData_LastError(); }
  testdata::LoadedContainer loaded;
  RunErrorCapture errors;
};

TEST_F(RoomBuiltins, OrderNavigation) {
  // The order is 1, 0.
  EXPECT_EQ(1, RoomOrder_First());
  EXPECT_EQ(0, RoomOrder_Last());
  // Navigation follows the room order and not the indices: room 1 comes first, so nothing precedes
  // it, and -1 marks either end.
  EXPECT_EQ(-1, RoomOrder_Previous(1));
  EXPECT_EQ(1, RoomOrder_Previous(0));
  EXPECT_EQ(0, RoomOrder_Next(1));
  EXPECT_EQ(-1, RoomOrder_Next(0));
  int added = RoomTable_Add();
  // A room added at run time gets an index but no place in the order, so it has neither a previous
  // nor a next room.
  EXPECT_EQ(-1, RoomOrder_Previous(added));
  EXPECT_EQ(-1, RoomOrder_Next(added));
}

TEST_F(RoomBuiltins, NamesAndExistence) {
  EXPECT_EQ("rSpace", CallBuiltin("room_get_name", {0.0}).Text());
  EXPECT_EQ("rMenu", CallBuiltin("room_name", {1.0}).Text());
  EXPECT_EQ("<undefined>", CallBuiltin("room_get_name", {-1.0}).Text());
  // Index 2 is one past the last room and -1 lies before the first, so both ends of the range are
  // tried.
  EXPECT_EQ("<undefined>", CallBuiltin("room_get_name", {2.0}).Text());
  EXPECT_EQ(1, CallBuiltin("room_exists", {1.0}).Real());
  EXPECT_EQ(0, CallBuiltin("room_exists", {2.0}).Real());
}

TEST_F(RoomBuiltins, AddDuplicateAssign) {
  EXPECT_EQ(2, CallBuiltin("room_add", {}).Real());
  EXPECT_EQ(3, CallBuiltin("room_add", {}).Real());
  EXPECT_EQ("__newroom3", CallBuiltin("room_get_name", {3.0}).Text());
  // A room made by room_add starts with a speed of 30.
  EXPECT_EQ(30, RoomTable_Get(3)->speed);
  double copy = CallBuiltin("room_duplicate", {0.0}).Real();
  EXPECT_EQ(4, copy);
  // The copy takes over the caption, size and placed instances of room 0, but its name is made
  // from its own index.
  EXPECT_EQ("__newroom4", CallBuiltin("room_get_name", {copy}).Text());
  EXPECT_EQ("Space", RoomTable_Get(4)->caption);
  EXPECT_EQ(50000, RoomTable_Get(4)->width);
  EXPECT_EQ(2u, RoomTable_Get(4)->instances.size());
  // Duplicating a missing room answers -1 and reports nothing, as the empty error list below
  // confirms. Assigning to a missing room does report.
  EXPECT_EQ(-1, CallBuiltin("room_duplicate", {9.0}).Real());
  CallBuiltin("room_assign", {1.0, 0.0});
  // Assignment brings over the contents, such as the height of 40000, while the target keeps its
  // own name.
  EXPECT_EQ("rMenu", CallBuiltin("room_get_name", {1.0}).Text());
  EXPECT_EQ(40000, RoomTable_Get(1)->height);
  EXPECT_TRUE(errors.Empty());
  CallBuiltin("room_assign", {9.0, 0.0});
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_EQ("Error assigning a room.", errors.Messages()[0]);
}

TEST_F(RoomBuiltins, Setters) {
  CallBuiltin("room_set_width", {1.0, 800.0});
  CallBuiltin("room_set_height", {1.0, 600.0});
  CallBuiltin("room_set_caption", {1.0, std::string("Menu")});
  CallBuiltin("room_set_persistent", {1.0, 1.0});
  CallBuiltin("room_set_code", {1.0, std::string("code")});
  CallBuiltin("room_set_background_colour", {1.0, 255.0, 0.0});
  CallBuiltin("room_set_view_enabled", {1.0, 1.0});
  const CGameRoom* r = RoomTable_Get(1);
  EXPECT_EQ(800, r->width);
  EXPECT_EQ(600, r->height);
  EXPECT_EQ("Menu", r->caption);
  EXPECT_TRUE(r->persistent);
  // The creation code is kept by name, while the index creationCode reads -1.
  EXPECT_EQ("code", r->creationCodeName);
  EXPECT_EQ(-1, r->creationCode);
  EXPECT_EQ(255, r->colour);
  EXPECT_FALSE(r->showColour);
  EXPECT_TRUE(r->viewsEnabled);
  CallBuiltin("room_set_background", {1.0, 2.0, 1.0, 1.0, 0.0, 3.0, 4.0, 0.0, 1.0, 1.5, 2.5, 0.5});
  const RoomBackground& b = r->backgrounds[2];
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(b.foreground);
  EXPECT_FLOAT_EQ(3.0f, b.x);
  EXPECT_FALSE(b.tileX);
  EXPECT_TRUE(b.tileY);
  EXPECT_FLOAT_EQ(2.5f, b.speedY);
  EXPECT_FLOAT_EQ(0.5f, b.alpha);
  // The builtin has no scale argument, so the scale is expected to be 1 after the call.
  EXPECT_FLOAT_EQ(1.0f, b.scaleX);
  CallBuiltin("room_set_view",
              {1.0, 3.0, 1.0, 1.0, 2.0, 300.0, 200.0, 5.0, 6.0, 600.0, 400.0, 7.0, 8.0, 9.0, 10.0, 11.0});
  const RoomView& v = r->views[3];
  EXPECT_TRUE(v.visible);
  EXPECT_FLOAT_EQ(300.0f, v.viewWidth);
  EXPECT_EQ(400, v.portHeight);
  EXPECT_EQ(11, v.followObject);
  // View slot 8 and missing rooms do nothing.
  CallBuiltin("room_set_view", {1.0, 8.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  // Room 9 does not exist. Setters ignore a missing room without an error, unlike room_assign.
  CallBuiltin("room_set_width", {9.0, 1.0});
  EXPECT_TRUE(errors.Empty());
}

// Every field a room setter writes, each given its own figure and read back, so that any one
// argument left unwritten or written to its neighbour's field shows.
TEST_F(RoomBuiltins, EverySetterArgumentLandsInItsOwnField) {
  const CGameRoom* r = RoomTable_Get(1);
  CallBuiltin("room_set_view",
              {1.0, 5.0, 1.0, 11.0, 12.0, 13.0, 14.0, 15.0, 16.0, 17.0, 18.0, 19.0, 20.0, 21.0, 22.0, 23.0});
  // The reference stays on slot 5 of the room, so it also shows the result of the second call,
  // which hides the view again.
  const RoomView& v = r->views[5];
  EXPECT_TRUE(v.visible);
  // The fields are listed in the order of the builtin's arguments from the fourth on. With the
  // values 11 to 23 passed in, field i must hold 11 + i, so any two swapped arguments show.
  const double view[] = {v.viewX, v.viewY, v.viewWidth, v.viewHeight, double(v.portX), double(v.portY),
                         double(v.portWidth), double(v.portHeight), double(v.borderX), double(v.borderY),
                         double(v.speedX), double(v.speedY), double(v.followObject)};
  for (int i = 0; i < 13; ++i) EXPECT_EQ(11.0 + i, view[i]) << "view argument " << i + 3;
  // A view made invisible again.
  CallBuiltin("room_set_view", {1.0, 5.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0.0});
  EXPECT_FALSE(v.visible);
  // Slots 0 and 7 are the ends.
  for (double slot : {0.0, 7.0}) {
    CallBuiltin("room_set_view", {1.0, slot, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 13.0});
    EXPECT_EQ(13, r->views[static_cast<int>(slot)].followObject) << slot;
  }
  // Slot -1 must be ignored. The figure 99 is used nowhere else, so finding it in a view would
  // show that the call wrote to some slot after all.
  CallBuiltin("room_set_view", {1.0, -1.0, 1.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, 11.0, 12.0, 99.0});
  for (const RoomView& each : r->views) EXPECT_NE(99, each.followObject);

  // After the room and the slot come visible, foreground, background index, x, y, the two tiling
  // flags, the two speeds and alpha. Neighbouring numbers differ so that a shift by one argument
  // is seen.
  CallBuiltin("room_set_background", {1.0, 6.0, 1.0, 1.0, 3.0, 31.0, 32.0, 1.0, 0.0, 33.0, 34.0, 0.25});
  const RoomBackground& b = r->backgrounds[6];
  EXPECT_TRUE(b.visible);
  EXPECT_TRUE(b.foreground);
  EXPECT_EQ(3, b.index);
  EXPECT_FLOAT_EQ(31.0f, b.x);
  EXPECT_FLOAT_EQ(32.0f, b.y);
  EXPECT_TRUE(b.tileX);
  EXPECT_FALSE(b.tileY);
  EXPECT_FLOAT_EQ(33.0f, b.speedX);
  EXPECT_FLOAT_EQ(34.0f, b.speedY);
  EXPECT_FLOAT_EQ(0.25f, b.alpha);
  EXPECT_FLOAT_EQ(1.0f, b.scaleX);
  EXPECT_FLOAT_EQ(1.0f, b.scaleY);
  // Written again the other way round, each flag follows its argument.
  CallBuiltin("room_set_background", {1.0, 6.0, 0.0, 0.0, 3.0, 31.0, 32.0, 0.0, 1.0, 33.0, 34.0, 0.25});
  // The flags were set to 1, 1, 1, 0 and are now 0, 0, 0, 1, so a flag that was fixed, or could be
  // switched on but not off, would fail.
  EXPECT_FALSE(b.visible);
  EXPECT_FALSE(b.foreground);
  EXPECT_FALSE(b.tileX);
  EXPECT_TRUE(b.tileY);
  for (double slot : {0.0, 7.0}) {
    CallBuiltin("room_set_background", {1.0, slot, 1.0, 0.0, 9.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0});
    EXPECT_EQ(9, r->backgrounds[static_cast<int>(slot)].index) << slot;
  }
  CallBuiltin("room_set_background", {1.0, 8.0, 1.0, 0.0, 77.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 1.0});
  // Slot 8 is one past the last. The index 77 marks the call, as no background may hold it
  // afterwards.
  for (const RoomBackground& each : r->backgrounds) EXPECT_NE(77, each.index);

  // Both spellings of the background colour; the second argument's flag both ways.
  CallBuiltin("room_set_background_color", {1.0, 0x123456, 1.0});
  // The three bytes of the colour differ, so swapping red and blue on the way would change the
  // number.
  EXPECT_EQ(0x123456, r->colour);
  EXPECT_TRUE(r->showColour);
  CallBuiltin("room_set_background_colour", {1.0, 0x654321, 0.0});
  EXPECT_EQ(0x654321, r->colour);
  EXPECT_FALSE(r->showColour);
  CallBuiltin("room_set_view_enabled", {1.0, 1.0});
  EXPECT_TRUE(r->viewsEnabled);
  CallBuiltin("room_set_view_enabled", {1.0, 0.0});
  EXPECT_FALSE(r->viewsEnabled);
  CallBuiltin("room_set_persistent", {1.0, 1.0});
  EXPECT_TRUE(r->persistent);
  CallBuiltin("room_set_persistent", {1.0, 0.0});
  EXPECT_FALSE(r->persistent);

  // A tile: background, source left, top, width, height, then x, y, depth.
  r = RoomTable_Get(1);
  const size_t before = r->tiles.size();
  const double id = CallBuiltin("room_tile_add_ext", {1.0, 0.0, 41.0, 42.0, 43.0, 44.0, 45.0, 46.0, 47.0, 2.5, 3.5, 0.5}).Real();
  ASSERT_EQ(before + 1, r->tiles.size());
  const TileData& t = r->tiles.back();
  const int32_t ints[] = {t.left, t.top, t.width, t.height, t.x, t.y, t.depth};
  // The arguments 41 to 47 fill the seven whole-number fields in turn, so field i must hold 41 +
  // i.
  for (int i = 0; i < 7; ++i) EXPECT_EQ(41 + i, ints[i]) << "tile argument " << i + 2;
  EXPECT_EQ(0, t.background);
  EXPECT_EQ(id, t.id);
  EXPECT_FLOAT_EQ(2.5f, t.scaleX);
  EXPECT_FLOAT_EQ(3.5f, t.scaleY);
  // Alpha goes into the top byte above a white colour: 0.5 * 255 = 127.5 is cut to 127, which is
  // 0x7F.
  EXPECT_EQ(0x7FFFFFFFu, t.colour);
  // Alpha clamps at each end, and exactly at them.
  const std::pair<double, uint32_t> alphas[] = {{-0.5, 0x00FFFFFFu}, {0.0, 0x00FFFFFFu}, {1.0, 0xFFFFFFFFu}, {2.0, 0xFFFFFFFFu}};
  for (auto [alpha, colour] : alphas) {
    CallBuiltin("room_tile_add_ext", {1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, alpha});
    // The last tile is fetched again in each round because every call adds one; a reference kept
    // from earlier would still show an older tile.
    EXPECT_EQ(colour, r->tiles.back().colour) << alpha;
  }
  CallBuiltin("room_tile_add", {1.0, 0.0, 51.0, 52.0, 53.0, 54.0, 55.0, 56.0, 57.0});
  const TileData& plain = r->tiles.back();
  const int32_t plainInts[] = {plain.left, plain.top, plain.width, plain.height, plain.x, plain.y, plain.depth};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(51 + i, plainInts[i]) << "tile argument " << i + 2;
  // The short form takes neither scale nor alpha, and its tile is drawn at scale 1 on both axes.
  EXPECT_FLOAT_EQ(1.0f, plain.scaleX);
  EXPECT_FLOAT_EQ(1.0f, plain.scaleY);

  // A placed instance: rounded place, object, and the defaults of a placement.
  CallBuiltin("room_instance_add", {1.0, 3.0, 4.0, 1.0});
  const PlacedInstance& p = r->instances.back();
  // The object comes last in the call but is checked against its own field: 3, 4 and 1 differ, so
  // a mixed-up order would show.
  EXPECT_EQ(3, p.x);
  EXPECT_EQ(4, p.y);
  EXPECT_EQ(1, p.objectIndex);
  EXPECT_FLOAT_EQ(1.0f, p.scaleX);
  EXPECT_FLOAT_EQ(1.0f, p.scaleY);
  EXPECT_FLOAT_EQ(0.0f, p.angle);
  EXPECT_EQ(-1, p.creationCode);
  EXPECT_TRUE(errors.Empty());
}

TEST_F(RoomBuiltins, PlacedInstancesAndTiles) {
  // Instance ids come from a running counter, so the test compares with the value before the calls
  // and does not rely on a fixed number. The builtin answers the new id, or -1 when the room is
  // missing.
  int32_t before = Room_GetInstanceIdCounter();
  EXPECT_EQ(before + 1, CallBuiltin("room_instance_add", {1.0, 10.7, -3.9, 0.0}).Real());
  EXPECT_EQ(before + 2, CallBuiltin("room_instance_add", {1.0, 0.0, 0.0, 1.0}).Real());
  EXPECT_EQ(-1, CallBuiltin("room_instance_add", {9.0, 0.0, 0.0, 1.0}).Real());
  const CGameRoom* r = RoomTable_Get(1);
  ASSERT_EQ(2u, r->instances.size());
  // Places are cut towards zero: 10.7 becomes 10 and -3.9 becomes -3, where rounding down would
  // give -4.
  EXPECT_EQ(10, r->instances[0].x);
  EXPECT_EQ(-3, r->instances[0].y);
  EXPECT_EQ(0xFFFFFFFFu, r->instances[0].colour);
  EXPECT_EQ(-1, r->instances[0].creationCode);
  CallBuiltin("room_instance_clear", {1.0});
  // The two placed instances are expected to be still there after room_instance_clear, whereas
  // room_tile_clear below does empty its list.
  EXPECT_EQ(2u, r->instances.size());

  double tile = CallBuiltin("room_tile_add", {1.0, 0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}).Real();
  EXPECT_EQ(10000001, tile);
  EXPECT_EQ(0xFFFFFFFFu, r->tiles[0].colour);
  CallBuiltin("room_tile_add_ext", {1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 2.0, 3.0, 1.5}).Real();
  // An alpha of 1.5 is held at 1, so the top byte is 0xFF and does not overflow into another
  // value.
  EXPECT_EQ(0xFFFFFFFFu, r->tiles[1].colour);
  EXPECT_FLOAT_EQ(3.0f, r->tiles[1].scaleY);
  CallBuiltin("room_tile_add_ext", {1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.5}).Real();
  EXPECT_EQ(0x7FFFFFFFu, r->tiles[2].colour);
  // Checked before the failing call, so the single message counted below can come from that call
  // alone.
  EXPECT_TRUE(errors.Empty());
  // Background 5 does not exist, so the call answers -1 and reports why.
  EXPECT_EQ(-1, CallBuiltin("room_tile_add", {1.0, 5.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0}).Real());
  ASSERT_EQ(1u, errors.Messages().size());
  EXPECT_EQ("Background does not exist.", errors.Messages()[0]);
  CallBuiltin("room_tile_clear", {1.0});
  EXPECT_TRUE(r->tiles.empty());
}

// In the full test game the builtin is not entered at all: looking up its name gives a negative
// index.
TEST_F(RoomBuiltins, CameraQueryOnlyInNewFormatProjects) { EXPECT_LT(BuiltinTable_Find("room_get_camera"), 0); }

// Loads its own game because the builtin depends on the major version, which must be set in the
// description before loading. A view without a camera and a slot past the last both answer -1.
TEST(RoomNewFormat, CameraQueryAnswersTheViewsCamera) {
  testdata::LoadedContainer loaded;
  container::GameDataDesc d = testdata::MinimalGame();
  d.header.majorVersion = 2;
  ASSERT_TRUE(loaded.Load(d)) << GameData_LastError();
  EXPECT_EQ(-1, CallBuiltin("room_get_camera", {0.0, 0.0}).Real());
  EXPECT_EQ(-1, CallBuiltin("room_get_camera", {0.0, 8.0}).Real());
  // The camera is written straight into view 2, and reading slot 2 must give that view's 5.
  RoomTable_Get(0)->views[2].camera = 5;
  EXPECT_EQ(5, CallBuiltin("room_get_camera", {0.0, 2.0}).Real());
}

}  // namespace
