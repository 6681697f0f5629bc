// Joining modules with doorways and doors, module walls, and big rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "object/instance_id_map.h"
#include "sectors_fixture.h"

using namespace game;

namespace sectors_joins_test_local {

// Runs the scripts that join modules, set their walls and build big rooms, then compares the flags
// they leave on the modules. Doorways and Walls turn four flags into a short string, so one
// comparison covers all sides of a module. Joining and room building run on the ship through
// OnShip, while the wall scripts run on a module's own instance. BigRoomTest extends the same
// helpers to describe a whole room.
class SectorJoinsTest : public SectorsTest {
 protected:
  // The four doorway flags of a module in the order fore, port, aft, starboard.
  std::string Doorways(const Value& m) {
    std::string out;
    for (InstanceSlot s : {iv::ForeDoorway, iv::PortDoorway, iv::AftDoorway, iv::StarboardDoorway})
      out += On(m, s) ? 'o' : '-';
    return out;
  }
  std::string Walls(const Value& m) {
    // The order here is fore, starboard, aft, port, which differs from Doorways but matches the
    // arguments of the wall scripts. Arguments 0, 1, 1, 1 therefore read back as "0111".
    std::string out;
    for (InstanceSlot s : {iv::ForeWall, iv::StarboardWall, iv::AftWall, iv::PortWall})
      out += std::to_string(On(m, s).Int());
    return out;
  }
  // Matches any part of a printed line, so the text must keep the script's own spelling to be
  // found.
  bool Reported(const std::string& text) {
    for (const std::string& line : host_.ScriptLines())
      if (line.find(text) != std::string::npos) return true;
    return false;
  }
};

TEST_F(SectorJoinsTest, TheDoorwayOpensTheTwoWallsThatFaceEachOther) {
  struct Case {
    int bRow, bColumn;
    const char *a, *b;
  } cases[] = {
      {3, 2, "o---", "--o-"},  // B fore of A
      {2, 1, "-o--", "---o"},  // port
      {1, 2, "--o-", "o---"},  // aft
      {2, 3, "---o", "-o--"},  // starboard
      {3, 3, "---o", "-o--"},  // diagonal: the starboard test is the last to match
  };
  for (const Case& c : cases) {
    BuildShip({"aaa", "aaa", "aaa"});
    Value a = Module(2, 2), b = Module(c.bRow, c.bColumn);
    // Without the third argument the sides open but no door is made, hence oNoone.
    EXPECT_EQ(OnShip(qsl_Script_JoinModules, {a, b}).Real(), oNoone);
    EXPECT_EQ(Doorways(a), c.a) << c.bRow << "," << c.bColumn;
    EXPECT_EQ(Doorways(b), c.b) << c.bRow << "," << c.bColumn;
  }
  EXPECT_FALSE(Reported("not adjacnet"));
}

TEST_F(SectorJoinsTest, ADoorStandsInTheFirstModulesWallWithTheHigherLevel) {
  struct Case {
    int a, b, level;
  } cases[] = {{2, 2, 0}, {1, 3, 3}, {3, 1, 3}, {0, 0, 0}};
  // The 1, 3 and 3, 1 pairs both give 3, so the level is the higher of the two and does not depend
  // on which module comes first.
  for (const Case& c : cases) {
    BuildShip({"a", "a"});
    Value a = Module(1, 1), b = Module(2, 1);
    On(a, iv::Security) = c.a;
    On(b, iv::Security) = c.b;
    Value door = OnShip(qsl_Script_JoinModules, {a, b, 1});
    // Made rather than Live, because objects in a ship that is not awake are created de-activated.
    ASSERT_TRUE(Made(door));
    EXPECT_EQ(On(door, iv::Security).Real(), c.level) << c.a << " " << c.b;
    EXPECT_EQ(On(a, iv::ForeDoor).Real(), door.Real());
    EXPECT_EQ(On(door, iv::ModuleA).Real(), a.Real());
    EXPECT_EQ(On(door, iv::ModuleB).Real(), b.Real());
    EXPECT_EQ(Doorways(a), "o---");
    EXPECT_EQ(Doorways(b), "--o-");
  }
}

TEST_F(SectorJoinsTest, ModulesThatAreNotNeighboursAreReportedAndLeftUnjoined) {
  BuildShip({"a", ".", "a"});
  Value a = Module(1, 1), b = Module(3, 1);
  Value door = OnShip(qsl_Script_JoinModules, {a, b, 1});
  // The row difference is 3 - 1 = 2. The column matches, but a gap of one empty cell is enough to
  // refuse the join.
  EXPECT_TRUE(Reported("Trying to join modules but they're not adjacnet, RowDifference 2 ColumnDifference 0"));
  // A door was asked for, yet none is made when the join is refused.
  EXPECT_EQ(door.Real(), oNoone);
  EXPECT_EQ(Doorways(a), "----");
  EXPECT_EQ(Doorways(b), "----");
  EXPECT_EQ(On(a, iv::ForeDoor).Real(), oNoone);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

TEST_F(SectorJoinsTest, JoiningAdjacentSectorsCountsAnExitOnBoth) {
  BuildShip({"a", "a"});
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Cell, 1, 1}).Real(), 1);
  ASSERT_EQ(OnShip(qsl_Script_ManuallyPlaceSector, {oSector1x1Cell, 2, 1}).Real(), 1);
  // Goes from row 2 to row 1, so the aft side of the first module opens; the final 0 asks for no
  // door.
  OnShip(qsl_Script_JoinModulesFromAdjacentSectors, {Module(2, 1), Module(1, 1), 0});
  EXPECT_EQ(On(On(Module(1, 1), iv::Sector), iv::Exits).Real(), 1);
  EXPECT_EQ(On(On(Module(2, 1), iv::Sector), iv::Exits).Real(), 1);
  EXPECT_EQ(Doorways(Module(2, 1)), "--o-");
  EXPECT_EQ(On(Module(2, 1), iv::AftDoor).Real(), oNoone);
}

TEST_F(SectorJoinsTest, AMissingWallTakesItsDoorAwayAndOpensTheSide) {
  BuildShip({"a", "a"});
  Value m = Module(1, 1);
  Value door = OnShip(qsl_Script_JoinModules, {m, Module(2, 1), 1});
  // Opened by hand while the call below keeps the port wall, to show that a wall that is present
  // does not close an existing doorway.
  On(m, iv::PortDoorway) = 1;
  // Only the first value, the fore wall, is 0. That side loses its wall and its door, and its
  // doorway stays open.
  Run(qsl_Script_ModuleHasWallsAt, {0, 1, 1, 1}, InstanceTable_Lookup(static_cast<int32_t>(m.Int())));
  EXPECT_EQ(Walls(m), "0111");
  EXPECT_FALSE(Live(door));
  EXPECT_EQ(On(m, iv::ForeDoor).Real(), oNoone);
  EXPECT_EQ(Doorways(m), "oo--");  // the port doorway it had stays
}

TEST_F(SectorJoinsTest, MinusOneLeavesAWallAsItWas) {
  BuildShip({"a"});
  Value m = Module(1, 1);
  CInstance* in = InstanceTable_Lookup(static_cast<int32_t>(m.Int()));
  // Gives the walls a known mixed pattern first, so that any value overwritten by the -1 call
  // would show.
  Run(qsl_Script_SetModuleWallValues, {0, 1, 0, 1}, in);
  Run(qsl_Script_SetModuleWallValues, {-1, -1, -1, -1}, in);
  EXPECT_EQ(Walls(m), "0101");
  Run(qsl_Script_ModuleDoorwaysReflectMissingWallsAt, {-1, 1, 0, -1}, in);
  // The fore wall is missing too, but its doorway stays shut: setting wall values opens nothing,
  // and this last call passed 0 for the aft side alone.
  EXPECT_EQ(Doorways(m), "--o-");
}

// Adds a one-string description of a whole room. Pieces reads every cell in the grid, so it suits
// ships whose picture has no empty cells.
class BigRoomTest : public SectorJoinsTest {
 protected:
  // Room sprite, angle and walls (fore, starboard, aft, port) of each module, row by row from fore.
  std::string Pieces() {
    std::string out;
    for (int r = rows_; r >= 1; --r) {
      for (int c = 1; c <= columns_; ++c) {
        Value m = Module(r, c);
        // For example, "1001@270:1011" is room sprite 1001 at angle 270 with walls fore, aft and
        // port and none to starboard.
        out += std::to_string(On(m, iv::RoomSprite).Int()) + "@" + std::to_string(On(m, iv::DrawAngle).Int()) + ":" +
               Walls(m) + (c < columns_ ? " " : "");
        // Checked while the string is built, so each test that uses Pieces also covers the
        // big-room flag and the absence of a tint sprite.
        EXPECT_EQ(On(m, iv::BigRoom).Real(), 1);
        EXPECT_EQ(On(m, iv::RoomSpriteTint).Real(), sNull);
      }
      out += "\n";
    }
    return out;
  }
};

TEST_F(BigRoomTest, ARoomOneRowDeepRunsAcrossTheShip) {
  BuildShip({"aaa"});
  // The arguments are the aft row, port column, fore row and starboard column, all inclusive: row
  // 1, columns 1 to 3.
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 1, 3});
  EXPECT_EQ(Pieces(), "1001@270:1011 1002@270:1010 1001@90:1110\n");
  EXPECT_EQ(Doorways(Module(1, 1)), "---o");
  EXPECT_EQ(Doorways(Module(1, 2)), "-o-o");
  EXPECT_EQ(Doorways(Module(1, 3)), "-o--");
}

TEST_F(BigRoomTest, ARoomOneColumnWideRunsAlongTheShip) {
  BuildShip({"a", "a", "a"});
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 3, 1});
  // The same two sprites as in the room across the ship, turned a quarter: the ends at 180 and 0,
  // the middle at 0 with both side walls.
  EXPECT_EQ(Pieces(), "1001@180:1101\n1002@0:0101\n1001@0:0111\n");
  EXPECT_EQ(Doorways(Module(3, 1)), "--o-");
  EXPECT_EQ(Doorways(Module(2, 1)), "o-o-");
  EXPECT_EQ(Doorways(Module(1, 1)), "o---");
}

TEST_F(BigRoomTest, TwoRowsByThreeColumnsHasEdgesAndCorners) {
  BuildShip({"aaa", "aaa"});
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 2, 3});
  // One corner sprite, 1020, serves all four corners at 270, 180, 0 and 90 degrees, and 1003 fills
  // the middle of each long side.
  EXPECT_EQ(Pieces(),
            "1020@270:1001 1003@0:1000 1020@180:1100\n"
            "1020@0:0011 1003@180:0010 1020@90:0110\n");
}

TEST_F(BigRoomTest, ThreeByThreeHasAnOpenCentre) {
  BuildShip({"aaa", "aaa", "aaa"});
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 3, 3});
  EXPECT_EQ(Pieces(),
            "1020@270:1001 1003@0:1000 1020@180:1100\n"
            "1003@90:0001 1004@0:0000 1003@270:0100\n"
            "1020@0:0011 1003@180:0010 1020@90:0110\n");
  // The centre has no walls, so all four of its sides are open, while the corner below opens only
  // towards its two neighbours in the room.
  EXPECT_EQ(Doorways(Module(2, 2)), "oooo");
  EXPECT_EQ(Doorways(Module(1, 1)), "o--o");
}

TEST_F(BigRoomTest, AStationsOneWideRoomsHaveNoArtButItsWideRoomsDo) {
  BuildShip({"aaa", "aa."});
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 3; ++c)
      if (Live(Module(r, c))) On(Module(r, c), iv::Station) = 1;
  // Row 2 alone is one row deep, the shape that gets no room sprite on a station.
  OnShip(qsl_Script_CreateABigRoomSector, {2, 1, 2, 3});
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(On(Module(2, c), iv::RoomSprite).Real(), sNull);
  BuildShip({"aa", "aa"});
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 2; ++c) On(Module(r, c), iv::Station) = 1;
  // Two by two counts as wide, so the corner gets 1020 just as it does away from a station.
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 2, 2});
  EXPECT_EQ(On(Module(1, 1), iv::RoomSprite).Real(), 1020);
}

TEST_F(BigRoomTest, ADoorInAnInnerWallIsDestroyed) {
  BuildShip({"a", "a"});
  Value door = OnShip(qsl_Script_JoinModules, {Module(1, 1), Module(2, 1), 1});
  ASSERT_TRUE(Made(door));
  // The room covers both rows, so the side holding the door becomes an inner one without a wall,
  // and the door goes with it.
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 2, 1});
  EXPECT_FALSE(Live(door));
  EXPECT_EQ(On(Module(1, 1), iv::ForeDoor).Real(), oNoone);
}

TEST_F(BigRoomTest, AnEmptyCellIsSkipped) {
  BuildShip({"a.", "aa"});
  OnShip(qsl_Script_CreateABigRoomSector, {1, 1, 2, 2});
  // This is the angle of a fore port corner, although the cell to starboard is empty: the piece
  // follows the position in the rectangle, not the neighbours that exist.
  EXPECT_EQ(On(Module(2, 1), iv::DrawAngle).Real(), 270);
  EXPECT_TRUE(host_.Errors().Messages().empty());
}

}  // namespace sectors_joins_test_local
