// The collision and pathfinding grids of a hand-built ship: rooms walled by one cell, doorway
// gaps, corridors, doors that block only movement, airlock openings and modules with their own
// collision shape. Cells are 32 pixels; modules 8 cells square; the module at row 2, column 2
// covers cells 16 to 23 both ways.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "room/motion_grid.h"
#include "shipgen_fixture.h"

using game::Value;
using namespace game;

namespace {

std::vector<std::vector<Value>> g_Masks;
// The grid's stamp of the collision-mask instance, recorded instead of tested against a shape: the
// host has no faction art. What is kept is what the stamp was given: the instance's sprite, place
// and angle, and the grid.
void RecordMask(ScriptValue* r, CInstance*, CInstance*, int, ScriptValue* args) {
  ScriptValue_SetReal(r, 0);
  Value grid(args[0]), mask(args[1]);
  g_Masks.push_back({On(mask, bv::sprite_index), On(mask, bv::x), On(mask, bv::y), On(mask, bv::image_angle), grid});
}

class ShipgenGridsTest : public ShipgenTest {
 protected:
  ShipgenGridsTest() {
    g_Masks.clear();
    saved_ = BuiltinTable_Entry(BuiltinTable_Find("mp_grid_add_instances"))->body;
    BuiltinTable_ReplaceBody("mp_grid_add_instances", RecordMask);
    ship_ = NewShip(0);
    Run(qsl_Script_SetShipDimensions, {3, 3}, ship_);
    Run(qsl_Script_PrepareToGenerateShip, {}, ship_);
    On(Value(ship_->id), iv::FactionObject) = Global(gv::Factions)[0];
    room_ = Module(2, 2);
  }
  Value Module(int row, int column) {
    Value id = ship_->id;
    Value m = Run(qsl_Script_CreateModule, {row, column, On(id, iv::ModuleCount), oStandardModule}, ship_);
    On(id, iv::ModuleCount) += 1;
    return m;
  }
  void Build() { Run(qsl_Script_CreateCollisionGrid, {}, ship_); }
  bool Blocked(InstanceSlot which, int fore, int starboard) {
    CGrid* grid = MotionGrid_Get(static_cast<int32_t>(Get(ship_, which).Int()));
    return !grid || !grid->Inside(fore, starboard) || grid->At(fore, starboard) != 0;
  }
  bool Blocked(int fore, int starboard) { return Blocked(iv::CollisionGrid, fore, starboard); }
  // The module at (2, 2)'s cells as text, fore on top.
  std::string RoomCells(InstanceSlot which = iv::CollisionGrid) {
    std::string out;
    for (int x = 23; x >= 16; --x) {
      for (int y = 16; y <= 23; ++y) out += Blocked(which, x, y) ? '#' : '.';
      out += '\n';
    }
    return out;
  }
  ~ShipgenGridsTest() override { BuiltinTable_ReplaceBody("mp_grid_add_instances", saved_); }
  CInstance* ship_;
  Value room_;
  BuiltinFunction saved_ = nullptr;
};

TEST_F(ShipgenGridsTest, TheGridCoversTheWholeModuleGridInCells) {
  Build();
  CGrid* grid = MotionGrid_Get(static_cast<int32_t>(Get(ship_, iv::CollisionGrid).Int()));
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->hcells, 40);
  EXPECT_EQ(grid->vcells, 40);
  EXPECT_EQ(grid->cellWidth, 32);
  // The border and the cells of empty module cells stay blocked.
  for (int x = 0; x < 40; ++x)
    for (int y = 0; y < 40; ++y)
      if (x < 16 || x > 23 || y < 16 || y > 23) { ASSERT_TRUE(Blocked(x, y)) << x << "," << y; }
}

TEST_F(ShipgenGridsTest, AClosedRoomIsFreeInsideARingOfOneCell) {
  Build();
  EXPECT_EQ(RoomCells(),
            "########\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            "#......#\n"
            "########\n");
  EXPECT_EQ(RoomCells(iv::PathfindingGrid), RoomCells());
  EXPECT_EQ(Get(ship_, iv::i).Real(), 0);  // the contents loop ran over no contents
  EXPECT_EQ(Get(ship_, iv::AftMost).Real(), 528);
  EXPECT_EQ(Get(ship_, iv::StarboardMost).Real(), 752);
}

TEST_F(ShipgenGridsTest, ADoorwayOpensACentredGapOfCorridorWidth) {
  On(room_, iv::ForeDoorway) = true;
  On(room_, iv::PortDoorway) = true;
  Value fore = Module(3, 2);
  Build();
  EXPECT_EQ(RoomCells(),
            "###..###\n"
            "#......#\n"
            "#......#\n"
            ".......#\n"
            ".......#\n"
            "#......#\n"
            "#......#\n"
            "########\n");
  // The neighbour fore of it has no aft doorway: its own wall stays shut.
  EXPECT_TRUE(Blocked(24, 19));
  On(fore, iv::AftDoorway) = true;
  Build();
  EXPECT_FALSE(Blocked(24, 19));
  EXPECT_FALSE(Blocked(24, 20));
  EXPECT_TRUE(Blocked(24, 18));
}

TEST_F(ShipgenGridsTest, ACorridorIsFreeOnlyInTheChannelsOfItsDoorways) {
  On(room_, iv::Corridor) = true;
  Build();
  EXPECT_EQ(RoomCells(), std::string(8, '#') + "\n" + std::string(8, '#') + "\n" + std::string(8, '#') + "\n" +
                             std::string(8, '#') + "\n" + std::string(8, '#') + "\n" + std::string(8, '#') + "\n" +
                             std::string(8, '#') + "\n" + std::string(8, '#') + "\n");
  On(room_, iv::ForeDoorway) = true;
  On(room_, iv::StarboardDoorway) = true;
  Build();
  EXPECT_EQ(RoomCells(),
            "###..###\n"
            "###..###\n"
            "###..###\n"
            "###.....\n"
            "###.....\n"
            "########\n"
            "########\n"
            "########\n");
}

TEST_F(ShipgenGridsTest, AClosedDoorBlocksMovementButNotPlannedPaths) {
  On(room_, iv::ForeDoorway) = true;
  Value fore = Module(3, 2);
  On(fore, iv::AftDoorway) = true;
  Value door = Run(qsl_Script_GiveModuleDoorInDirection, {room_, "Fore"});
  On(door, iv::Open) = false;
  Value open = Run(qsl_Script_GiveModuleDoorInDirection, {room_, "Port"});
  Build();
  // The door stands at fore 752 and blocks fore 751 to 753 across its cell's width.
  EXPECT_TRUE(Blocked(23, 19));
  EXPECT_TRUE(Blocked(23, 20));
  EXPECT_FALSE(Blocked(iv::PathfindingGrid, 23, 19));
  EXPECT_FALSE(Blocked(iv::PathfindingGrid, 23, 20));
  EXPECT_EQ(Get(ship_, iv::DoorLogCount).Real(), 1);
  EXPECT_EQ(Value(On(Value(ship_->id), iv::DoorLog)[0]).Text(), "Added a closed door to collision grid at creation");
  EXPECT_EQ(Get(ship_, iv::i).Real(), Get(ship_, iv::ContentsCount).Real());
  (void)open;
}

TEST_F(ShipgenGridsTest, ADockingAirlockClearsASquareBeyondItInBothGrids) {
  Value airlock = Run(qsl_Script_CreateAirlock, {room_, 0, false}, ship_);
  On(On(airlock, iv::InnerDoor), iv::Open) = true;
  On(On(airlock, iv::OuterDoor), iv::Open) = true;
  Build();
  // The airlock stands at fore 752; the square's centre is 64 further fore, 34 across.
  EXPECT_EQ(On(airlock, iv::ForeLeft).Real(), 799);
  EXPECT_EQ(On(airlock, iv::ForeRight).Real(), 833);
  EXPECT_EQ(On(airlock, iv::StarTop).Real(), 623);
  EXPECT_EQ(On(airlock, iv::StarBottom).Real(), 657);
  EXPECT_TRUE(On(airlock, iv::ClearedCollisionGrid) > 0.5);
  for (InstanceSlot grid : {iv::CollisionGrid, iv::PathfindingGrid}) {
    for (int x = 24; x <= 26; ++x)
      for (int y = 19; y <= 20; ++y) EXPECT_FALSE(Blocked(grid, x, y)) << x << "," << y;
    EXPECT_TRUE(Blocked(grid, 27, 19));
    EXPECT_TRUE(Blocked(grid, 24, 18));
    EXPECT_TRUE(Blocked(grid, 24, 21));
  }
  EXPECT_FALSE(Blocked(23, 19));  // the fore doorway the airlock opened
}

TEST_F(ShipgenGridsTest, ABreachOpeningClearsNothing) {
  Value breach = Run(qsl_Script_CreateAirlock, {room_, 0, true}, ship_);
  Build();
  EXPECT_FALSE(On(breach, iv::ClearedCollisionGrid) > 0.5);
  for (int x = 24; x <= 26; ++x) EXPECT_TRUE(Blocked(x, 19));
}

TEST_F(ShipgenGridsTest, AModuleWithItsOwnCollisionShapeIgnoresItsWallsAndDecoration) {
  On(room_, iv::ModuleCollisionMask) = 77;
  On(room_, iv::DrawAngle) = 90;
  On(room_, iv::DecoCollisionMask) = 78;
  On(room_, iv::ForeDoorway) = true;
  Build();
  EXPECT_EQ(RoomCells(), "........\n........\n........\n........\n........\n........\n........\n........\n");
  ASSERT_EQ(g_Masks.size(), 1u);
  EXPECT_EQ(g_Masks[0][0].Real(), 77);
  EXPECT_EQ(g_Masks[0][1].Real(), 640);
  EXPECT_EQ(g_Masks[0][2].Real(), 640);
  EXPECT_EQ(g_Masks[0][3].Real(), 90);
  EXPECT_EQ(g_Masks[0][4].Real(), Get(ship_, iv::CollisionGrid).Real());
}

TEST_F(ShipgenGridsTest, ARoomsDecorationAddsItsShapeAndACorridorsDoesNot) {
  On(room_, iv::DecoCollisionMask) = 78;
  On(room_, iv::DecoAngle) = 180;
  Build();
  ASSERT_EQ(g_Masks.size(), 1u);
  EXPECT_EQ(g_Masks[0][0].Real(), 78);
  EXPECT_EQ(g_Masks[0][3].Real(), 180);
  g_Masks.clear();
  On(room_, iv::Corridor) = true;
  Build();
  EXPECT_TRUE(g_Masks.empty());
}

// No instance, or the empty sprite a faction without a brig decoration hands its brig room, is no
// furniture: nothing is stamped, and the room's middle stays free.
TEST_F(ShipgenGridsTest, ADecorationWithoutAShapeStampsNothing) {
  for (const Value& mask : {Value(-4), Value(sNull)}) {
    g_Masks.clear();
    On(room_, iv::DecoCollisionMask) = mask;
    Build();
    EXPECT_TRUE(g_Masks.empty()) << mask.Real();
    EXPECT_FALSE(Blocked(20, 20)) << mask.Real();
  }
}

TEST_F(ShipgenGridsTest, JoinersAndWindowGlassAreAddedToBothGrids) {
  CInstance* joiner = Spawn(oForcefieldJoiner);
  CInstance* glass = Spawn(oWindowGlass);
  Value id = ship_->id;
  On(id, iv::Contents)[0] = joiner->id;
  On(id, iv::Contents)[1] = glass->id;
  On(id, iv::ContentsCount) = 2;
  On(joiner->id, iv::Parent) = id;
  On(joiner->id, iv::Fore) = 560;  // in the room, well inside cell (17, 18)
  On(joiner->id, iv::Starboard) = 600;
  On(glass->id, iv::Parent) = id;
  On(glass->id, iv::Fore) = 650;  // in the middle of the room at (2, 2)
  On(glass->id, iv::Starboard) = 640;
  On(glass->id, iv::HalfThickness) = 2;
  On(glass->id, iv::MyImageAngle) = 0;
  Build();
  // The joiner blocks the one cell it stands in, in both grids; the glass works out its own
  // extent and blocks it in both grids.
  EXPECT_TRUE(Blocked(iv::CollisionGrid, 17, 18));
  EXPECT_TRUE(Blocked(iv::PathfindingGrid, 17, 18));
  EXPECT_FALSE(Blocked(iv::CollisionGrid, 17, 19));
  EXPECT_FALSE(Blocked(iv::PathfindingGrid, 17, 19));
  EXPECT_TRUE(Blocked(iv::CollisionGrid, 20, 20));
  EXPECT_TRUE(Blocked(iv::PathfindingGrid, 20, 20));
  EXPECT_FALSE(Blocked(iv::CollisionGrid, 18, 18));
  EXPECT_EQ(Get(glass, iv::ForeMost), 652);  // across the fore axis: as thick as the glass
  EXPECT_EQ(Get(glass, iv::AftMost), 648);
}

}  // namespace
