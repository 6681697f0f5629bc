// A room's reset gives every setting its default, whatever the room held before: a room made at
// run time starts from it, and a working copy is reset before it takes its source's settings.
#include <gtest/gtest.h>

#include "room/game_room.h"
#include "room/room_layers.h"

namespace {

// Nearly every field is first given a value that differs from its default, so a field that Reset
// skips keeps the odd value and fails its check below.
TEST(RoomReset, EverySettingReturnsToItsDefault) {
  CGameRoom room;
  room.caption = "Hold";
  room.speed = 60;
  room.width = 1024;
  room.height = 768;
  room.persistent = true;
  room.colour = 0x123456;
  room.showColour = false;
  // Every background is changed, not just the first, so a reset that stops early in the array is
  // caught.
  for (RoomBackground& b : room.backgrounds) {
    b.visible = b.foreground = true;
    b.index = 3;
    b.x = b.y = 7;
    b.tileX = b.tileY = false;
    b.speedX = b.speedY = 2;
    b.scaleX = b.scaleY = 3;
    b.blend = 0x10;
    b.alpha = 0.5f;
  }
  room.viewsEnabled = room.viewClear = true;
  room.clearDisplayBuffer = false;
  // The same goes for the views: each gets values such as a 100 × 100 view and a 200 × 200 port
  // that differ from the default 640 × 480.
  for (RoomView& v : room.views) {
    v.visible = true;
    v.viewX = v.viewY = 5;
    v.viewWidth = v.viewHeight = 100;
    v.portX = v.portY = 6;
    v.portWidth = v.portHeight = 200;
    v.angle = 45;
    v.borderX = v.borderY = 1;
    v.speedX = v.speedY = 4;
    v.followObject = 2;
    v.surface = 9;
  }
  room.creationCodeName = "gml_RoomCC_rHold_Create";
  room.creationCode = 12;
  room.physicsWorld = true;
  room.gravityX = 3;
  room.gravityY = -10;
  room.pixelsToMetres = 0.1f;
  room.formatVersion = 1;
  room.layerList = 64;
  // The room gets a stored instance and a stored tile, so emptying the lists can be told from
  // lists that were empty all along.
  room.instances.push_back(PlacedInstance{1, 2, 0, 100001, -1, 1, 1, 0xFFFFFFFF, 0});
  room.tiles.push_back(TileData{});
  room.ownsData = true;
  // Run-time tiles are kept apart from the stored tile data above, and Reset has to clear both.
  // The remembered index is set to 0, a valid one, so that its return to -1 shows.
  room.AddTile(RoomTile());
  room.lastFoundTile = 0;

  room.Reset();

  EXPECT_EQ("", room.caption);
  EXPECT_EQ(30, room.speed);
  EXPECT_EQ(640, room.width);
  EXPECT_EQ(480, room.height);
  EXPECT_FALSE(room.persistent);
  // The three colour bytes are equal, so this default reads the same whether red or blue comes
  // first.
  EXPECT_EQ(0xC0C0C0, room.colour);
  EXPECT_TRUE(room.showColour);
  for (const RoomBackground& b : room.backgrounds) {
    EXPECT_FALSE(b.visible);
    EXPECT_FALSE(b.foreground);
    EXPECT_EQ(-1, b.index);
    EXPECT_EQ(0, b.x);
    EXPECT_EQ(0, b.y);
    EXPECT_TRUE(b.tileX);
    EXPECT_TRUE(b.tileY);
    EXPECT_EQ(0, b.speedX);
    EXPECT_EQ(0, b.speedY);
    EXPECT_EQ(1, b.scaleX);
    EXPECT_EQ(1, b.scaleY);
    // The default blend is white and the alpha 1, which leaves a background's own colours
    // unchanged.
    EXPECT_EQ(0xFFFFFFu, b.blend);
    EXPECT_EQ(1, b.alpha);
  }
  EXPECT_FALSE(room.viewsEnabled);
  EXPECT_FALSE(room.viewClear);
  EXPECT_TRUE(room.clearDisplayBuffer);
  for (const RoomView& v : room.views) {
    EXPECT_FALSE(v.visible);
    EXPECT_EQ(0, v.viewX);
    EXPECT_EQ(0, v.viewY);
    // A view and its port default to the same 640 × 480 as the room, so by default one view shows
    // the whole room without scaling.
    EXPECT_EQ(640, v.viewWidth);
    EXPECT_EQ(480, v.viewHeight);
    EXPECT_EQ(0, v.portX);
    EXPECT_EQ(0, v.portY);
    EXPECT_EQ(640, v.portWidth);
    EXPECT_EQ(480, v.portHeight);
    EXPECT_EQ(0, v.angle);
    EXPECT_EQ(32, v.borderX);
    EXPECT_EQ(32, v.borderY);
    // In the fields from here on, -1 rather than 0 is the default, since 0 would be a usable
    // speed, object index or surface.
    EXPECT_EQ(-1, v.speedX);
    EXPECT_EQ(-1, v.speedY);
    EXPECT_EQ(-1, v.followObject);
    EXPECT_EQ(-1, v.surface);
    EXPECT_EQ(-1, v.camera);
  }
  EXPECT_EQ("", room.creationCodeName);
  EXPECT_EQ(-1, room.creationCode);
  EXPECT_FALSE(room.physicsWorld);
  EXPECT_EQ(0, room.gravityX);
  EXPECT_EQ(0, room.gravityY);
  EXPECT_EQ(0, room.pixelsToMetres);
  EXPECT_EQ(0, room.formatVersion);
  EXPECT_EQ(0u, room.layerList);
  EXPECT_TRUE(room.instances.empty());
  // This is the stored tile data; the run-time tiles are counted by TileCount further down.
  EXPECT_TRUE(room.tiles.empty());
  EXPECT_FALSE(room.ownsData);
  EXPECT_EQ(0, room.TileCount());
  // With no tiles left, a remembered index of 0 would point past the end of the array, so it has
  // to go back to -1.
  EXPECT_EQ(-1, room.lastFoundTile);
}


// A copy takes every setting of its source, each background and view its own, and keeps its own
// name and whether it owns its data; a working copy (one that does not own its data) takes the
// source's placed tiles too.
TEST(RoomReset, ACopyTakesEverySettingAndKeepsItsNameAndOwnership) {
  CGameRoom source;
  source.caption = "Source";
  source.speed = 45;
  source.width = 1000;
  source.height = 700;
  source.persistent = true;
  source.colour = 0x123456;
  source.showColour = false;
  // Most numbers depend on i, so an entry copied from the wrong place is noticed. Background 3,
  // for instance, has index 13, x 23 and blend 0x103, and view 3 has a width of 103 and surface
  // 19.
  for (int i = 0; i < 8; ++i) {
    RoomBackground& b = source.backgrounds[i];
    b.visible = b.foreground = true;
    b.index = 10 + i;
    b.x = 20.0f + i;
    b.y = 30.0f + i;
    b.tileX = b.tileY = false;
    b.speedX = 1.0f + i;
    b.speedY = 2.0f + i;
    b.scaleX = 3.0f + i;
    b.scaleY = 4.0f + i;
    b.blend = 0x100u + i;
    b.alpha = 0.5f;
    RoomView& v = source.views[i];
    v.visible = true;
    v.viewX = 5.0f + i;
    v.viewY = 6.0f + i;
    v.viewWidth = 100.0f + i;
    v.viewHeight = 90.0f + i;
    v.portX = 7 + i;
    v.portY = 8 + i;
    v.portWidth = 200 + i;
    v.portHeight = 150 + i;
    v.angle = 45.0f + i;
    v.borderX = 11 + i;
    v.borderY = 12 + i;
    v.speedX = 13 + i;
    v.speedY = 14 + i;
    v.followObject = 15 + i;
    v.surface = 16 + i;
  }
  source.viewsEnabled = source.viewClear = true;
  source.clearDisplayBuffer = false;
  source.creationCodeName = "gml_RoomCC_rSource_Create";
  source.creationCode = 12;
  source.physicsWorld = true;
  source.gravityX = 3;
  source.gravityY = -10;
  source.pixelsToMetres = 0.1f;
  source.formatVersion = 1;
  source.layerList = 64;
  source.instances.push_back(PlacedInstance{1, 2, 0, 100001, -1, 1, 1, 0xFFFFFFFF, 0});
  // The source holds one stored tile and one run-time tile. The stored one is expected in both
  // kinds of copy, the run-time one only in a working copy.
  source.tiles.push_back(TileData{});
  RoomTile tile;
  // The 9 marks this tile, so the copy can be shown to hold this one and not a tile made from the
  // stored data.
  tile.x = 9;
  source.AddTile(tile);

  // The same source is copied twice, into a fresh room each time, once for each kind of ownership.
  for (const bool owns : {false, true}) {
    SCOPED_TRACE(owns ? "owning its data" : "a working copy");
    CGameRoom copy;
    // Name and ownership are set before the copy, since the point is that CopyFrom leaves them as
    // they were.
    copy.name = "rCopy";
    copy.ownsData = owns;
    copy.CopyFrom(&source);
    EXPECT_EQ("rCopy", copy.name);
    EXPECT_EQ(owns, copy.ownsData);
    EXPECT_EQ("Source", copy.caption);
    EXPECT_EQ(45, copy.speed);
    EXPECT_EQ(1000, copy.width);
    EXPECT_EQ(700, copy.height);
    EXPECT_TRUE(copy.persistent);
    EXPECT_EQ(0x123456, copy.colour);
    EXPECT_FALSE(copy.showColour);
    for (int i = 0; i < 8; ++i) {
      // Adds the index to a failure message; without it, a wrong value would not tell which of the
      // eight entries it came from.
      SCOPED_TRACE(i);
      const RoomBackground& b = copy.backgrounds[i];
      EXPECT_TRUE(b.visible);
      EXPECT_TRUE(b.foreground);
      EXPECT_EQ(10 + i, b.index);
      EXPECT_EQ(20.0f + i, b.x);
      EXPECT_EQ(30.0f + i, b.y);
      EXPECT_FALSE(b.tileX);
      EXPECT_FALSE(b.tileY);
      EXPECT_EQ(1.0f + i, b.speedX);
      EXPECT_EQ(2.0f + i, b.speedY);
      EXPECT_EQ(3.0f + i, b.scaleX);
      EXPECT_EQ(4.0f + i, b.scaleY);
      EXPECT_EQ(0x100u + i, b.blend);
      EXPECT_EQ(0.5f, b.alpha);
      const RoomView& v = copy.views[i];
      EXPECT_TRUE(v.visible);
      EXPECT_EQ(5.0f + i, v.viewX);
      EXPECT_EQ(6.0f + i, v.viewY);
      EXPECT_EQ(100.0f + i, v.viewWidth);
      EXPECT_EQ(90.0f + i, v.viewHeight);
      EXPECT_EQ(7 + i, v.portX);
      EXPECT_EQ(8 + i, v.portY);
      EXPECT_EQ(200 + i, v.portWidth);
      EXPECT_EQ(150 + i, v.portHeight);
      EXPECT_EQ(45.0f + i, v.angle);
      EXPECT_EQ(11 + i, v.borderX);
      EXPECT_EQ(12 + i, v.borderY);
      EXPECT_EQ(13 + i, v.speedX);
      EXPECT_EQ(14 + i, v.speedY);
      EXPECT_EQ(15 + i, v.followObject);
      EXPECT_EQ(16 + i, v.surface);
    }
    EXPECT_TRUE(copy.viewsEnabled);
    EXPECT_TRUE(copy.viewClear);
    EXPECT_FALSE(copy.clearDisplayBuffer);
    EXPECT_EQ("gml_RoomCC_rSource_Create", copy.creationCodeName);
    EXPECT_EQ(12, copy.creationCode);
    EXPECT_TRUE(copy.physicsWorld);
    EXPECT_EQ(3, copy.gravityX);
    EXPECT_EQ(-10, copy.gravityY);
    // An exact comparison is right for 0.1f here, because the value is copied and not computed.
    EXPECT_EQ(0.1f, copy.pixelsToMetres);
    EXPECT_EQ(1, copy.formatVersion);
    EXPECT_EQ(64u, copy.layerList);
    // The size is asserted before element 0 is read, so a missing instance ends the test instead
    // of reading past the list.
    ASSERT_EQ(1u, copy.instances.size());
    EXPECT_EQ(100001, copy.instances[0].id);
    EXPECT_EQ(1u, copy.tiles.size());
    if (owns) {
      // A room that owns its data gets the stored tile entry but no run-time tiles.
      EXPECT_EQ(0, copy.TileCount());
    } else {
      // The count is 1 and not 2: the source's run-time tile is copied, and the stored tile is not
      // turned into another one.
      ASSERT_EQ(1, copy.TileCount());
      EXPECT_EQ(9, copy.Tile(0)->x);
    }
  }
}

}  // namespace
