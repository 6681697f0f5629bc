/*
 * Checks the run-time tiles of a room: adding, finding, deleting and sorting them, commands on all
 * tiles of one depth, and how the drawing reads them. Tiles sit in one array and are addressed by
 * index, while their ids come from a global counter that the fixture sets to 500, so the first
 * tile added is 501. Deleting and sorting change indexes but not ids, which is why many checks
 * compare ids. The last tests make tiles from stored data and read them through the draw source of
 * the current room.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/room_draw_source.h"
#include "room/game_room.h"
#include "room/room_draw_link.h"
#include "room/room_table.h"
#include "room/run_state.h"

namespace {

// Builds a tile from position, depth and size only; the other fields keep their defaults, which
// the tests rely on for visibility and a scale of 1.
RoomTile TileAt(float x, float y, float depth, int32_t width = 10, int32_t height = 10) {
  RoomTile t;
  t.x = x;
  t.y = y;
  t.depth = depth;
  t.width = width;
  t.height = height;
  return t;
}

class RoomTiles : public ::testing::Test {
 protected:
  // Resetting the counter before each test makes the ids predictable, whatever tests ran before.
  void SetUp() override { Room_SetTileIdCounter(500); }
  std::vector<float> Depths() const {
    std::vector<float> d;
    for (const RoomTile& t : room.runTiles) d.push_back(t.depth);
    return d;
  }
  std::vector<int32_t> Ids() const {
    std::vector<int32_t> ids;
    for (const RoomTile& t : room.runTiles) ids.push_back(t.id);
    return ids;
  }
  CGameRoom room;
};

TEST_F(RoomTiles, AddingGivesTheNextIdAndGrowsTenAtATime) {
  EXPECT_EQ(room.AddTile(TileAt(0, 0, 5)), 0);
  EXPECT_EQ(room.runTiles[0].id, 501);
  EXPECT_EQ(room.TileCapacity(), 10u);
  for (int i = 1; i < 10; ++i) room.AddTile(TileAt(0, 0, 5));
  EXPECT_EQ(room.TileCapacity(), 10u);
  // The eleventh tile no longer fits in 10 places, so the capacity goes to 20. The returned index
  // is also remembered as the last one found.
  EXPECT_EQ(room.AddTile(TileAt(0, 0, 5)), 10);
  EXPECT_EQ(room.TileCapacity(), 20u);
  EXPECT_EQ(room.lastFoundTile, 10);
}

TEST_F(RoomTiles, DeletingTheOnlyTileFreesTheArray) {
  room.AddTile(TileAt(0, 0, 5));
  // Index 3 is outside the array of one tile, so the call changes nothing.
  room.DeleteTile(3);
  EXPECT_EQ(room.TileCount(), 1);
  room.DeleteTile(0);
  EXPECT_EQ(room.TileCount(), 0);
  EXPECT_EQ(room.TileCapacity(), 0u);
  room.AddTile(TileAt(0, 0, 5));
  EXPECT_EQ(room.TileCapacity(), 10u);
}

TEST_F(RoomTiles, FindUsesTheLastHitAndSearchesOtherwise) {
  room.AddTile(TileAt(0, 0, 1));
  room.AddTile(TileAt(0, 0, 2));
  room.AddTile(TileAt(0, 0, 3));
  EXPECT_EQ(room.FindTile(502), 1);
  EXPECT_EQ(room.lastFoundTile, 1);
  room.DeleteTile(0);  // the remembered index now holds another tile
  // Tile 502 has moved from index 1 to 0, so the remembered index must be checked against the id
  // before it is trusted.
  EXPECT_EQ(room.FindTile(502), 0);
  EXPECT_EQ(room.FindTile(503), 1);
  EXPECT_EQ(room.FindTile(777), -1);
}

TEST_F(RoomTiles, LayerCommandsTouchOnlyTheirExactDepth) {
  room.AddTile(TileAt(0, 0, 5));
  room.AddTile(TileAt(10, 10, 5.5f));
  room.AddTile(TileAt(20, 20, 5));
  room.HideTileLayer(5);
  EXPECT_EQ(room.runTiles[0].visible, 0);
  EXPECT_EQ(room.runTiles[1].visible, 1);
  EXPECT_EQ(room.runTiles[2].visible, 0);
  room.ShowTileLayer(5);
  EXPECT_EQ(room.runTiles[2].visible, 1);
  room.ShiftTileLayer(5, 3, -4);
  EXPECT_EQ(room.runTiles[2].x, 23);
  EXPECT_EQ(room.runTiles[2].y, 16);
  EXPECT_EQ(room.runTiles[1].x, 10);
  // Only the tile at exactly 5.5 moves to 7. Depths are compared without truncation, so the tiles
  // at 5 are untouched.
  room.SetTileLayerDepth(5.5f, 7);
  EXPECT_EQ(Depths(), (std::vector<float>{5, 7, 5}));
  room.DeleteTileLayer(5);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{502}));
  room.DeleteTileLayer(7);
  EXPECT_EQ(room.TileCapacity(), 0u);
}

TEST_F(RoomTiles, FindAtPicksTheNearestCentreAndTheEarlierOnATie) {
  room.AddTile(TileAt(0, 0, 1, 20, 20));    // centre (10, 10)
  room.AddTile(TileAt(4, 4, 1, 20, 20));    // centre (14, 14)
  room.AddTile(TileAt(0, 0, 2, 40, 40));    // other depth
  room.AddTile(TileAt(8, 8, 1, 4, 4));      // centre (10, 10), same distance as the first
  // The point is inside tiles 0 and 1. The squared distance to centre (10, 10) is 18 and to (14,
  // 14) it is 2, so tile 1 wins.
  EXPECT_EQ(room.FindTileAt(1, 13, 13), 1);
  // Tiles 0 and 3 share the centre (10, 10) and both contain the point, so the lower index is
  // returned.
  EXPECT_EQ(room.FindTileAt(1, 9, 9), 0);
  EXPECT_EQ(room.FindTileAt(1, 30, 30), -1);
  EXPECT_EQ(room.FindTileAt(2, 30, 30), 2);
}

TEST_F(RoomTiles, RightAndBottomEdgesAreOutside) {
  RoomTile t = TileAt(10, 10, 0, 8, 4);
  // The scale counts towards the size: 8 × 2 puts the right edge at 10 + 16 = 26, and the bottom
  // edge is at 10 + 4 = 14.
  t.scaleX = 2;
  room.AddTile(t);
  EXPECT_EQ(room.FindTileAt(0, 10, 10), 0);
  EXPECT_EQ(room.FindTileAt(0, 25.5f, 13.5f), 0);
  EXPECT_EQ(room.FindTileAt(0, 26, 12), -1);
  EXPECT_EQ(room.FindTileAt(0, 12, 14), -1);
  room.DeleteTilesAt(0, 26, 12);
  EXPECT_EQ(room.TileCount(), 1);
  room.DeleteTilesAt(0, 11, 11);
  EXPECT_EQ(room.TileCount(), 0);
}

TEST_F(RoomTiles, DeleteAtRemovesEveryContainingTileOfTheDepth) {
  room.AddTile(TileAt(0, 0, 1, 20, 20));
  room.AddTile(TileAt(5, 5, 1, 20, 20));
  room.AddTile(TileAt(0, 0, 2, 20, 20));
  room.AddTile(TileAt(50, 50, 1, 20, 20));
  room.DeleteTilesAt(1, 6, 6);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{503, 504}));
}

TEST_F(RoomTiles, SortingIsStableHighestDepthFirst) {
  room.AddTile(TileAt(0, 0, 5));
  room.AddTile(TileAt(0, 0, 10));
  room.AddTile(TileAt(0, 0, 10));
  room.SortTiles();
  EXPECT_EQ(Depths(), (std::vector<float>{10, 10, 5}));
  EXPECT_EQ(Ids(), (std::vector<int32_t>{502, 503, 501}));
  room.AddTile(TileAt(0, 0, -3));
  room.AddTile(TileAt(0, 0, 10));
  // The new tile at depth 10 goes behind the two already there, and the one at -3 goes last.
  room.SortTiles();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{502, 503, 505, 501, 504}));
}

TEST_F(RoomTiles, AWorkingCopyMakesItsTilesFromTheTileData) {
  CGameRoom definition;
  definition.tiles.push_back(TileData{3, 4, 1, 8, 16, 32, 24, 100, 9000, 2.0f, 0.5f, 0x80112233u});
  definition.tiles.push_back(TileData{0, 0, 2, 0, 0, 16, 16, -5, 9001, 1.0f, 1.0f, 0xFFFFFFFFu});
  CGameRoom copy;
  // Unlike a plain copy, this turns each stored entry into a run-time tile that keeps its stored
  // id, 9000 and 9001, instead of drawing from the counter.
  copy.CopyFromCreating(&definition);
  ASSERT_EQ(copy.TileCount(), 2);
  const RoomTile& t = copy.runTiles[0];
  EXPECT_EQ(t.x, 3);
  EXPECT_EQ(t.y, 4);
  EXPECT_EQ(t.background, 1);
  EXPECT_EQ(t.left, 8);
  EXPECT_EQ(t.top, 16);
  EXPECT_EQ(t.width, 32);
  EXPECT_EQ(t.height, 24);
  EXPECT_EQ(t.depth, 100);
  EXPECT_EQ(t.id, 9000);
  EXPECT_EQ(t.scaleX, 2.0f);
  EXPECT_EQ(t.scaleY, 0.5f);
  EXPECT_EQ(t.blend, 0x112233u);
  EXPECT_FLOAT_EQ(t.alpha, 128.0f / 255.0f);
  EXPECT_EQ(t.visible, 1);
  EXPECT_EQ(copy.runTiles[1].alpha, 1.0f);
  EXPECT_EQ(copy.FindTile(9001), 1);
  copy.Reset();
  EXPECT_EQ(copy.TileCount(), 0);
  EXPECT_EQ(copy.lastFoundTile, -1);
}

TEST_F(RoomTiles, TheDrawingReadsTheCurrentRoomsTilesSorted) {
  RoomTile hidden = TileAt(1, 2, 5);
  hidden.visible = 0;
  room.AddTile(hidden);
  RoomTile front = TileAt(3, 4, 20, 8, 6);
  front.background = 7;
  front.left = 2;
  front.top = 1;
  front.scaleX = 2;
  front.blend = 0x123456;
  front.alpha = 0.5f;
  room.AddTile(front);
  RoomDrawLink_Install();
  RoomDrawSource* source = RoomDraw_Source();
  ASSERT_NE(source, nullptr);
  Run_SetCurrentRoom(&room);
  // The tile at depth 20 was added second but comes first after sorting.
  source->SortTiles();
  ASSERT_EQ(source->TileCount(), 2);
  const DrawTileState first = source->Tile(0), second = source->Tile(1);
  EXPECT_EQ(first.depth, 20);
  EXPECT_EQ(first.x, 3);
  EXPECT_EQ(first.y, 4);
  EXPECT_EQ(first.background, 7);
  EXPECT_EQ(first.left, 2);
  EXPECT_EQ(first.top, 1);
  EXPECT_EQ(first.width, 8);
  EXPECT_EQ(first.height, 6);
  EXPECT_EQ(first.xscale, 2);
  EXPECT_EQ(first.blend, 0x123456u);
  EXPECT_EQ(first.alpha, 0.5f);
  EXPECT_TRUE(first.visible);
  EXPECT_EQ(second.depth, 5);
  EXPECT_FALSE(second.visible);
  // An index past the last tile gives a state that is not visible, so nothing would be drawn for
  // it.
  EXPECT_FALSE(source->Tile(2).visible);
  // Without a current room the source reports no tiles. Clearing the room and the source also
  // keeps later tests from reaching this fixture's room.
  Run_SetCurrentRoom(nullptr);
  EXPECT_EQ(source->TileCount(), 0);
  RoomDraw_SetSource(nullptr);
}

}  // namespace
