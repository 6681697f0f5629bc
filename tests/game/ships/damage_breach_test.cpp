// The openings a destroyed module leaves are sealed: a forcefield with a breach airlock in every
// neighbour that had a doorway into it, and joiners toward the open ends of a forcefield across
// a big room's seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/ships/damage_fixture.h"

using namespace game;

namespace {

class DamageBreachTest : public DamageTest {
 protected:
  // Takes the module out of its ship's grid, as destruction does, and seals around it.
  void Seal(CInstance* module) {
    On(first_->id, iv::ModuleGrid)(On(module->id, iv::Row), On(module->id, iv::Column)) = oNoone;
    Run(qsl_Script_CreateBreachForcefield, {}, module);
  }
  // The breach airlocks made, as (module, facing) in the order they were made.
  std::vector<std::pair<double, double>> Airlocks() const {
    std::vector<std::pair<double, double>> out;
    for (CInstance* a : LiveOf(oAirlock)) {
      EXPECT_TRUE(Real(a, iv::Breach) > 0.5);
      out.push_back({Real(a, iv::MyModule), Real(a, iv::MyImageAngle)});
    }
    return out;
  }
};

TEST_F(DamageBreachTest, FourOpenSidesGiveFourForcefieldsWithAirlocksForePortAftStarboard) {
  ShipFromText({".M.", "MMM", ".M."});
  Seal(Cell(1, 1));
  const std::vector<std::pair<double, double>> expected = {
      {Cell(2, 1)->id, 180}, {Cell(1, 0)->id, 270}, {Cell(0, 1)->id, 0}, {Cell(1, 2)->id, 90}};
  EXPECT_EQ(Airlocks(), expected);
  const std::vector<CInstance*> fields = LiveOf(oForcefield);
  const std::vector<CInstance*> airlocks = LiveOf(oAirlock);
  ASSERT_EQ(fields.size(), 4u);
  for (size_t i = 0; i < fields.size(); ++i) {
    EXPECT_EQ(Real(fields[i], iv::MyAirlock), airlocks[i]->id);
    EXPECT_EQ(Real(fields[i], iv::MyModule), expected[i].first);
  }
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageBreachTest, AWallOrAnEmptyCellGivesNoneAndAClosedDoorDoesNotStopOne) {
  ShipFromText({".M.", "MMM"});
  // Fore of the middle module: a doorway with a closed door on the far side; port: a wall without
  // a doorway; starboard: a doorway; aft: no module.
  CInstance* middle = Cell(0, 1);
  On(middle->id, iv::PortDoorway) = 0;
  On(Cell(0, 0)->id, iv::StarboardDoorway) = 0;
  CInstance* door = Put(first_, oDoor, 256, 384);
  On(door->id, iv::Open) = 0;
  On(Cell(1, 1)->id, iv::AftDoor) = door->id;
  Seal(middle);
  const std::vector<std::pair<double, double>> expected = {{Cell(1, 1)->id, 180}, {Cell(0, 2)->id, 90}};
  EXPECT_EQ(Airlocks(), expected);
  EXPECT_FALSE(Alive(door));
  // The neighbour keeps its doorway; its door variable names the gone door.
  EXPECT_TRUE(On(Cell(1, 1)->id, iv::AftDoorway) > 0.5);
  EXPECT_EQ(Real(Cell(1, 1), iv::AftDoor), door->id);
  EXPECT_EQ(Reports(), 0);
}

TEST_F(DamageBreachTest, JoinersStandTowardTheOpenEnds) {
  CInstance* ship = ShipFromText({"M"});
  struct Case {
    double first, second;
    bool alongFore;
    std::vector<std::pair<double, double>> offsets;  // (fore, starboard) from the forcefield
  };
  const Case cases[] = {
      {1, 1, false, {}},
      {0, 1, false, {{0, 112}, {0, 144}}},
      {1, 0, true, {{-112, 0}, {-144, 0}}},
      {0, 0, true, {{112, 0}, {144, 0}, {-112, 0}, {-144, 0}}},
  };
  for (const Case& c : cases) {
    for (CInstance* j : LiveOf(oForcefieldJoiner)) Run(qsl_Script_DestroyContents, {j->id});
    CInstance* field = Put(ship, oForcefield, 128, 40);
    Run(qsl_Script_AddForcefieldJoiners, {field->id, c.first, c.second, c.alongFore});
    std::vector<std::pair<double, double>> made;
    for (CInstance* j : LiveOf(oForcefieldJoiner)) {
      EXPECT_EQ(Real(j, iv::Parent), ship->id);
      made.push_back({Real(j, iv::Fore) - 128, Real(j, iv::Starboard) - 40});
    }
    EXPECT_EQ(made, c.offsets) << c.first << " " << c.second << " " << c.alongFore;
  }
}

TEST_F(DamageBreachTest, AJoinerBlocksItsCellOrTheFourCellsAtACorner) {
  CInstance* ship = ShipFromText({"M"});
  struct Case {
    double fore, starboard;
    std::vector<std::pair<int, int>> cells;
  };
  // A pixel and a half inside a cell's edge the square still keeps to that cell, on each side.
  const Case cases[] = {{100, 100, {{3, 3}}},
                        {128.5, 127.5, {{3, 3}, {4, 3}, {3, 4}, {4, 4}}},
                        {97.5, 126.5, {{3, 3}}},
                        {126.5, 97.5, {{3, 3}}}};
  for (const Case& c : cases) {
    Run(qsl_Script_CreateCollisionGrid, {}, ship);
    for (int h = 2; h <= 5; ++h)
      for (int v = 2; v <= 5; ++v) ASSERT_FALSE(Blocked(ship, iv::CollisionGrid, h, v));
    CInstance* joiner = Put(ship, oForcefieldJoiner, c.fore, c.starboard);
    Run(qsl_Script_AddForcefieldJoinerToCollisionGrid, {joiner->id});
    for (int h = 2; h <= 5; ++h)
      for (int v = 2; v <= 5; ++v) {
        const bool expected = std::find(c.cells.begin(), c.cells.end(), std::make_pair(h, v)) != c.cells.end();
        EXPECT_EQ(Blocked(ship, iv::CollisionGrid, h, v), expected) << c.fore << " cell " << h << "," << v;
        EXPECT_EQ(Blocked(ship, iv::PathfindingGrid, h, v), expected) << c.fore << " cell " << h << "," << v;
      }
    Run(qsl_Script_DestroyContents, {joiner->id});
  }
}

TEST_F(DamageBreachTest, SealingGivesADoorlessNeighbourADoorToldToCloseAtOnce) {
  ShipFromText({"M", "M"});
  Run(qsl_Script_SealAdjacentModules, {}, Cell(0, 0));
  const Value door = On(Cell(1, 0)->id, iv::AftDoor);
  ASSERT_TRUE(Exists(door) > 0.5);
  EXPECT_EQ(On(door, iv::NeedsToClose).Real(), 1);
  EXPECT_EQ(On(door, iv::SecondsUntilClosing).Real(), 0);
}

TEST_F(DamageBreachTest, ClosingTimesAreOnlyBroughtForward) {
  CInstance* ship = ShipFromText({"M"});
  const double before[] = {3, 8, -1}, after[] = {3, 5, 5};
  std::vector<CInstance*> doors;
  for (double left : before) {
    doors.push_back(Put(ship, oDoor, 128, 128));
    On(doors.back()->id, iv::SecondsUntilClosing) = left;
  }
  Run(qsl_Script_SetClosingTimeForAllDoors, {5}, ship);
  for (size_t i = 0; i < doors.size(); ++i) EXPECT_EQ(Real(doors[i], iv::SecondsUntilClosing), after[i]) << before[i];
}

TEST_F(DamageBreachTest, ABreachCheckIsRequestedOnceWhilePending) {
  CInstance* ship = ShipFromText({"M"});
  CInstance* door = Put(ship, oDoor, 128, 128);
  const double cases[][2] = {{-1, 1}, {1, 1}, {0, 0}, {3, 3}};
  for (const auto& c : cases) {
    On(ship->id, iv::FramesUntilBreachCheck) = c[0];
    Run(qsl_Script_TellParentToCheckForBreachesNextFrame, {}, door);
    Run(qsl_Script_TellParentToCheckForBreachesNextFrame, {}, door);
    EXPECT_EQ(Real(ship, iv::FramesUntilBreachCheck), c[1]) << c[0];
  }
}

// A side beyond the ship's edge has no neighbour to seal: it is logged on the "Searching" channel
// once, as the direction lookup logs it, and nothing is made there.
TEST_F(DamageBreachTest, ASideBeyondTheShipsEdgeIsLoggedOnce) {
  const struct {
    const char* what;
    std::vector<std::string> ship;
    int row, column;
    int lines, airlocks;
  } cases[] = {
      {"the middle of a cross: every side inside", {".M.", "MMM", ".M."}, 1, 1, 0, 4},
      {"the port end of a one-row ship: fore, port and aft outside", {"MM"}, 0, 0, 3, 1},
      {"the fore-starboard corner of a square: fore and starboard outside", {"MM", "MM"}, 1, 1, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* s : LiveShips()) Run(qsl_Script_DestroyShip, {s->id});
    ShipFromText(c.ship);
    LogFileInitialise();
    Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "Searching"});
    Seal(Cell(c.row, c.column));
    ASSERT_EQ(Global(gv::LogLineCount).Real(), c.lines);
    for (int i = 0; i < c.lines; ++i)
      EXPECT_NE(Global(gv::LogLines)[i].Text().find("[Searching] Looking for module outside of ship "), std::string::npos)
          << Global(gv::LogLines)[i].Text();
    EXPECT_EQ(static_cast<int>(LiveOf(oAirlock).size()), c.airlocks);
  }
}

}  // namespace
