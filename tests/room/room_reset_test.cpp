// A room's reset gives every setting its default, whatever the room held before: a room made at
// run time starts from it, and a working copy is reset before it takes its source's settings.
#include <gtest/gtest.h>

#include "room/game_room.h"
#include "room/room_layers.h"

namespace {

TEST(RoomReset, EverySettingReturnsToItsDefault) {
  CGameRoom room;
  room.caption = "Hold";
  room.speed = 60;
  room.width = 1024;
  room.height = 768;
  room.persistent = true;
  room.colour = 0x123456;
  room.showColour = false;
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
  room.instances.push_back(PlacedInstance{1, 2, 0, 100001, -1, 1, 1, 0xFFFFFFFF, 0});
  room.tiles.push_back(TileData{});
  room.ownsData = true;
  room.AddTile(RoomTile());
  room.lastFoundTile = 0;

  room.Reset();

  EXPECT_EQ("", room.caption);
  EXPECT_EQ(30, room.speed);
  EXPECT_EQ(640, room.width);
  EXPECT_EQ(480, room.height);
  EXPECT_FALSE(room.persistent);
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
    EXPECT_EQ(640, v.viewWidth);
    EXPECT_EQ(480, v.viewHeight);
    EXPECT_EQ(0, v.portX);
    EXPECT_EQ(0, v.portY);
    EXPECT_EQ(640, v.portWidth);
    EXPECT_EQ(480, v.portHeight);
    EXPECT_EQ(0, v.angle);
    EXPECT_EQ(32, v.borderX);
    EXPECT_EQ(32, v.borderY);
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
  EXPECT_TRUE(room.tiles.empty());
  EXPECT_FALSE(room.ownsData);
  EXPECT_EQ(0, room.TileCount());
  EXPECT_EQ(-1, room.lastFoundTile);
}

}  // namespace
