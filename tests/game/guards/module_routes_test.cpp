// The modules around a guard: neighbours by direction word, counts in a line, passage through a
// doorway and its door, the modules a roaming or searching guard may move on to, the module it
// stands in, patrol exits and points of interest.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/builtins.h"
#include "game/generated/ships_scripts.h"
#include "people_fixture.h"
#include "room/motion_grid.h"
#include "value/random.h"

using namespace game;

namespace {

class GuardsModuleRoutesTest : public PeopleTest {
 protected:
  double Neighbour(CInstance* m, const Value& word) { return Run(qsl_Script_ModuleInDirection, {m->id, word}).Real(); }
  bool Route(CInstance* m, const char* word, double doors) {
    return Run(qsl_Script_ClearRouteToModuleInDirection, {m->id, word, doors}).Real() > 0.5;
  }
  std::vector<double> Listed(CInstance* guard) {
    std::vector<double> ids;
    for (int i = 0; i < On(guard->id, iv::SearchModulesCount).Int(); ++i)
      ids.push_back(On(guard->id, iv::SearchModules)[i].Real());
    return ids;
  }
  // The debug log's lines on the "Searching" channel, as the log file would get them.
  int SearchingLines() {
    int n = 0;
    for (int i = 0; i < Value(Global(gv::LogLineCount)).Int(); ++i)
      n += Value(Global(gv::LogLines)[i]).Text().find("[Searching] Looking for module outside of ship") != std::string::npos;
    return n;
  }
};

TEST_F(GuardsModuleRoutesTest, TheNeighbourInEachDirection) {
  CInstance* wide = ShipFromPicture(Picture(), 3, 5);
  CInstance* centre = AddModule(wide, oStandardModule, 1, 2);
  CInstance* foreStar = AddModule(wide, oStandardModule, 2, 3);
  CInstance* port = AddModule(wide, oStandardModule, 1, 1);
  EXPECT_EQ(Run(qsl_Script_ModuleInDirection, {centre->id, "ForeStar"}).Real(), foreStar->id);
  EXPECT_EQ(Run(qsl_Script_ModuleInDirection, {centre->id, "Port"}).Real(), port->id);
  EXPECT_EQ(Run(qsl_Script_ModuleInDirection, {centre->id, "AftPort"}).Real(), oNoone);  // an empty cell
  EXPECT_EQ(Run(qsl_Script_ModuleInDirection, {centre->id, "Sideways"}).Real(), centre->id);
  EXPECT_EQ(Run(qsl_Script_ModuleInDirection, {centre->id, 7}).Real(), centre->id);
  // The world's debug controller writes the channel to the log.
  Global(gv::LogToDisk) = true;
  Run(qsl_Script_SetAdd, {Global(gv::LogWhiteList), "Searching"});
  const int before = SearchingLines();
  EXPECT_EQ(Neighbour(modules_[0], "Aft"), oNoone);  // row 0 asked for aft
  EXPECT_EQ(Neighbour(modules_[0], "Starboard"), oNoone);  // a one-column ship
  EXPECT_EQ(SearchingLines() - before, 2);
  EXPECT_EQ(Neighbour(modules_[0], "Fore"), modules_[1]->id);
}

// A door goes on every side that has both a doorway and a wall: not on a side that only joins a big
// room (a doorway without a wall), nor on a closed wall. A second pass keeps the doors it made.
TEST_F(GuardsModuleRoutesTest, DoorsGoWhereADoorwayMeetsAWall) {
  CInstance* wide = ShipFromPicture(Picture(), 3, 5);
  CInstance* room = AddModule(wide, oStandardModule, 1, 2);
  const struct {
    const char* word;
    InstanceSlot doorway, wall;
    double open, walled;  // each flag counts above a half
    bool door;
  } sides[] = {
      {"Fore", iv::ForeDoorway, iv::ForeWall, 0.6, 0.6, true},
      {"Port", iv::PortDoorway, iv::PortWall, 1, 0.5, false},
      {"Aft", iv::AftDoorway, iv::AftWall, 0.5, 1, false},
      {"Starboard", iv::StarboardDoorway, iv::StarboardWall, 1, 1, true},
  };
  for (const auto& side : sides) {
    On(room->id, side.doorway) = side.open;
    On(room->id, side.wall) = side.walled;
  }
  Run(qsl_Script_AddDoorsToRoom, {room->id});
  std::vector<double> doors;
  for (const auto& side : sides) {
    const Value door = Run(qsl_Script_DoorInDirection, {room->id, side.word});
    EXPECT_EQ(Run(qsl_Script_Exists, {door}).Real() > 0.5, side.door) << side.word;
    doors.push_back(door.Real());
  }
  Run(qsl_Script_AddDoorsToRoom, {room->id});
  for (size_t i = 0; i < std::size(sides); ++i)
    EXPECT_EQ(Run(qsl_Script_DoorInDirection, {room->id, sides[i].word}).Real(), doors[i]) << sides[i].word;
}

TEST_F(GuardsModuleRoutesTest, CountingInALineStopsAtAnEmptyCellAndAtAWordThatIsNoDirection) {
  EXPECT_EQ(Run(qsl_Script_ModuleCountInDirection, {modules_[0]->id, "Fore"}).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_ModuleCountInDirection, {modules_[2]->id, "Aft"}).Real(), 2);
  EXPECT_EQ(Run(qsl_Script_ModuleCountInDirection, {modules_[1]->id, "Port"}).Real(), 0);
  // A word that names no direction would count the module itself forever.
  EXPECT_FALSE(AnyReport());
  EXPECT_EQ(Run(qsl_Script_ModuleCountInDirection, {modules_[1]->id, "Up"}).Real(), 0);
  EXPECT_TRUE(Reported("ModuleCountInDirection was given no direction:  Up"));
}

TEST_F(GuardsModuleRoutesTest, APassageNeedsANeighbourADoorwayAndWhenDoorsCountAnOpenDoor) {
  const struct {
    int module;
    const char* word;
    double doors;
    bool clear;
  } cases[] = {
      {0, "Fore", 1, true},       // an open doorway
      {0, "Aft", 0, false},       // no module aft of row 0
      {1, "Fore", 0, true},       // a closed door, doors not counted
      {1, "Fore", 1, false},      // counted: the door is shut
      {1, "Fore", 0.9, true},     // only a whole part above 0 counts
      {1, "ForePort", 1, false},  // diagonals never
      {2, "Aft", 1, true},        // the neighbour's door is not looked at
  };
  for (const auto& c : cases) EXPECT_EQ(Route(modules_[c.module], c.word, c.doors), c.clear) << c.module << c.word;
  On(door_->id, iv::Open) = 1;
  EXPECT_TRUE(Run(qsl_Script_ClearPathToModuleInDirection, {modules_[1]->id, "Fore"}).Real() > 0.5);
  On(modules_[1]->id, iv::ForeDoorway) = 0;
  EXPECT_FALSE(Route(modules_[1], "Fore", 0));
}

TEST_F(GuardsModuleRoutesTest, RoamingAndSearchingGuardsListTheirWaysOn) {
  CInstance* guard = Person(oEnemy, 300, 100);
  On(guard->id, iv::Security) = 2;
  On(guard->id, iv::CurrentModule) = modules_[1]->id;
  On(guard->id, iv::PreviousModule) = oNoone;
  // Module 1 leads aft through a plain doorway and fore through a door of level 2.
  Run(qsl_Script_FindModulesToRoam, {}, guard);
  EXPECT_EQ(Listed(guard), std::vector<double>{static_cast<double>(modules_[0]->id)});
  Run(qsl_Script_FindModulesToSearch, {}, guard);
  // Fore first, then aft.
  EXPECT_EQ(Listed(guard), (std::vector<double>{static_cast<double>(modules_[2]->id), static_cast<double>(modules_[0]->id)}));
  On(door_->id, iv::Security) = 3;
  Run(qsl_Script_FindModulesToSearch, {}, guard);
  EXPECT_EQ(Listed(guard), std::vector<double>{static_cast<double>(modules_[0]->id)});
  // Never the module it came from; roaming from a dead end walks back, searching does not.
  On(guard->id, iv::PreviousModule) = modules_[0]->id;
  Run(qsl_Script_FindModulesToSearch, {}, guard);
  EXPECT_TRUE(Listed(guard).empty());
  Run(qsl_Script_FindModulesToRoam, {}, guard);
  EXPECT_EQ(Listed(guard), std::vector<double>{static_cast<double>(modules_[0]->id)});
  On(guard->id, iv::CurrentModule) = oNoone;
  Run(qsl_Script_FindModulesToRoam, {}, guard);
  EXPECT_TRUE(Listed(guard).empty());
}

TEST_F(GuardsModuleRoutesTest, TheGuardsModuleChangesOnceWhenItWalksIn) {
  CInstance* guard = Person(oEnemy, 100, 100);
  On(guard->id, iv::CurrentModule) = oNoone;
  On(guard->id, iv::PreviousModule) = oNoone;
  EXPECT_TRUE(Run(qsl_Script_UpdateEnemyCurrentModule, {}, guard).Real() > 0.5);
  EXPECT_FALSE(Run(qsl_Script_UpdateEnemyCurrentModule, {}, guard).Real() > 0.5);
  On(guard->id, iv::Fore) = 300;
  EXPECT_TRUE(Run(qsl_Script_UpdateEnemyCurrentModule, {}, guard).Real() > 0.5);
  EXPECT_EQ(On(guard->id, iv::CurrentModule).Real(), modules_[1]->id);
  EXPECT_EQ(On(guard->id, iv::PreviousModule).Real(), modules_[0]->id);
  // Losing its ship: true once, then false.
  On(guard->id, iv::Parent) = guard->id;
  EXPECT_TRUE(Run(qsl_Script_UpdateEnemyCurrentModule, {}, guard).Real() > 0.5);
  EXPECT_FALSE(Run(qsl_Script_UpdateEnemyCurrentModule, {}, guard).Real() > 0.5);
  EXPECT_EQ(On(guard->id, iv::PreviousModule).Real(), oNoone);
}

TEST_F(GuardsModuleRoutesTest, AFreeSpotAtOrBesideAPoint) {
  CInstance* guard = Person(oEnemy, 100, 100, "Patrolling");
  // The centre of module 0 is free: the route ends there.
  EXPECT_TRUE(Run(qsl_Script_RushToEmptyPositionInModule, {128, 128, ship_->id}, guard).Real() > 0.5);
  EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), std::make_pair(128.0, 128.0));
  // A point in module 0's starboard wall: fore, aft and starboard of it (48 away) are wall or off
  // the ship, only the port offset is floor, whatever the random start.
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(Run(qsl_Script_RushToEmptyPositionInModule, {100, 240, ship_->id}, guard).Real() > 0.5);
    EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), std::make_pair(100.0, 192.0));
  }
  // Off the ship and every offset too: no route, and the one it had stays.
  EXPECT_FALSE(Run(qsl_Script_RushToEmptyPositionInModule, {2000, 2000, ship_->id}, guard).Real() > 0.5);
  EXPECT_TRUE(path_exists(On(guard->id, iv::MyPath)).Real() > 0.5);
}

// A blocked point sends the guard to one of the four spots 48 pixels to starboard, port, fore and
// aft of it, tried in that order from a random one. With the random source seeded the same before
// each try, the spot taken first shows where the order starts; blocking it must give the next one
// in the order, then the one after, and with all four blocked no route at all; every start is seen
// over the seeds.
TEST_F(GuardsModuleRoutesTest, TheSpotsBesideABlockedPointAreTakenInTheirOrderFromTheRandomStart) {
  CInstance* guard = Person(oEnemy, 100, 100, "Patrolling");
  const double fore = 128, starboard = 128;
  const std::pair<double, double> spots[4] = {
      {fore, starboard + 48}, {fore, starboard - 48}, {fore + 48, starboard}, {fore - 48, starboard}};
  CGrid* grid = Grid(ship_, iv::CollisionGrid);
  for (const auto& [f, s] : spots) ASSERT_FALSE(CellBlocked(ship_, iv::CollisionGrid, int(f) / 32, int(s) / 32));
  const auto block = [&](double f, double s, int32_t value) { grid->At(int(f) / 32, int(s) / 32) = value; };
  std::set<int> starts;
  for (int32_t seed = 1; seed <= 40 && starts.size() < 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    block(fore, starboard, -1);
    const auto rush = [&] {
      Random_SetSeed(seed);
      return Run(qsl_Script_RushToEmptyPositionInModule, {fore, starboard, ship_->id}, guard).Real() > 0.5;
    };
    ASSERT_TRUE(rush());
    int start = -1;
    for (int i = 0; i < 4; ++i)
      if (PathPoints(On(guard->id, iv::MyPath)).back() == spots[i]) start = i;
    ASSERT_GE(start, 0);
    starts.insert(start);
    for (int n = 1; n < 4; ++n) {
      block(spots[(start + n - 1) % 4].first, spots[(start + n - 1) % 4].second, -1);
      ASSERT_TRUE(rush()) << n << " blocked";
      EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), spots[(start + n) % 4])
          << "start " << start << ", " << n << " blocked";
    }
    block(spots[(start + 3) % 4].first, spots[(start + 3) % 4].second, -1);
    EXPECT_FALSE(rush());
    block(fore, starboard, 0);
    for (const auto& [f, s] : spots) block(f, s, 0);
  }
  EXPECT_EQ(starts.size(), 4u);
}

TEST_F(GuardsModuleRoutesTest, WithNoPointsOfInterestAGuardIsStuck) {
  CInstance* guard = Person(oEnemy, 100, 100);
  On(guard->id, iv::InterestPointCount) = 0;
  On(guard->id, iv::CurrentInterestPoint) = 0;
  On(guard->id, iv::Stuck) = 0;
  Run(qsl_Script_MoveToNextPointOfInterest, {}, guard);
  EXPECT_TRUE(On(guard->id, iv::Stuck).Real() > 0.5);
  EXPECT_TRUE(host_.Errors().Messages().empty());
  EXPECT_FALSE(AnyReport());
  // With three, the one after index 2 is index 0.
  CInstance* points[3] = {Put(ship_, oMarker, 60, 60), Put(ship_, oMarker, 240, 60), Put(ship_, oMarker, 600, 60)};
  for (CInstance* p : points) Run(qsl_Script_AddInterestPointToGuard, {guard->id, p->id});
  EXPECT_EQ(On(guard->id, iv::InterestPointCount).Real(), 3);
  On(guard->id, iv::Stuck) = 0;
  On(guard->id, iv::CurrentInterestPoint) = 2;
  Run(qsl_Script_MoveToNextPointOfInterest, {}, guard);
  EXPECT_EQ(On(guard->id, iv::CurrentInterestPoint).Real(), 0);
  EXPECT_FALSE(On(guard->id, iv::Stuck).Real() > 0.5);
  EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), std::make_pair(60.0, 60.0));
  // The second lies in a wall: no route to it.
  On(guard->id, iv::CurrentInterestPoint) = 0;
  Run(qsl_Script_MoveToNextPointOfInterest, {}, guard);
  EXPECT_TRUE(On(guard->id, iv::Stuck).Real() > 0.5);
}

TEST_F(GuardsModuleRoutesTest, APatrolTakesAnExitThatDoesNotLeadBack) {
  CInstance* guard = Person(oEnemy, 300, 100, "Patrolling");
  On(guard->id, iv::LastModule) = oNoone;
  On(door_->id, iv::Open) = 1;
  // Module 1: open routes aft (to 0) and fore (to 2); coming from 0, it always goes fore.
  On(guard->id, iv::LastModule) = modules_[0]->id;
  for (int i = 0; i < 6; ++i) {
    Run(qsl_Script_ChooseNewPatrolPoint, {}, guard);
    EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), std::make_pair(384.0 + 144, 128.0));
    EXPECT_EQ(On(guard->id, iv::LastModule).Real(), modules_[1]->id);
    On(guard->id, iv::LastModule) = modules_[0]->id;
  }
  // A shut door is no exit: the way back is taken.
  On(door_->id, iv::Open) = 0;
  On(guard->id, iv::LastModule) = modules_[0]->id;
  Run(qsl_Script_ChooseNewPatrolPoint, {}, guard);
  EXPECT_EQ(PathPoints(On(guard->id, iv::MyPath)).back(), std::make_pair(384.0 - 144, 128.0));
}

}  // namespace
