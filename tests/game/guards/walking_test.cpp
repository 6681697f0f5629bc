// Choosing where to walk and following the player: the neighbouring cell that needs the smallest
// turn, the player's click, fetching the player's body, and a guard facing along its route.
#include <gtest/gtest.h>

#include <utility>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "people_fixture.h"

using namespace game;

namespace {

class GuardsWalkingTest : public PeopleTest {
 protected:
  std::pair<double, double> End(CInstance* who) { return PathPoints(On(who->id, iv::MyPath)).back(); }
  double Get(CInstance* who, InstanceSlot slot) { return On(who->id, slot).Real(); }
};

TEST_F(GuardsWalkingTest, TheNeighbouringCellThatNeedsTheSmallestTurn) {
  const struct {
    double facing;
    std::pair<double, double> chosen;
  } cases[] = {
      {0, {144, 112}},    // fore: no turn
      {180, {80, 112}},   // aft
      {270, {112, 144}},  // starboard
      {90, {112, 80}},    // port
      {45, {144, 112}},   // fore and port need the same turn: fore is tried first
      {135, {80, 112}},   // aft and port tie: aft is tried before port
  };
  for (const auto& c : cases) {
    CInstance* guard = Person(oEnemy, 112, 112, "Patrolling");
    On(guard->id, iv::MyImageAngle) = c.facing;
    Run(qsl_Script_ChooseNewPatrolPointInSector, {}, guard);
    EXPECT_EQ(End(guard), c.chosen) << c.facing;
  }
  // A shut door within a cell of the fore cell on both axes rules it out.
  CInstance* door = Put(ship_, oDoor, 150, 120);
  On(door->id, iv::Open) = 0;
  CInstance* guard = Person(oEnemy, 112, 112, "Patrolling");
  On(guard->id, iv::MyImageAngle) = 20;
  Run(qsl_Script_ChooseNewPatrolPointInSector, {}, guard);
  EXPECT_EQ(End(guard), std::make_pair(112.0, 80.0));  // port: 70 degrees against aft's 160
  On(door->id, iv::Open) = 1;
  Run(qsl_Script_ChooseNewPatrolPointInSector, {}, guard);
  EXPECT_EQ(End(guard), std::make_pair(144.0, 112.0));
}

TEST_F(GuardsWalkingTest, APlayersClickIsARouteToThatRoomPoint) {
  CInstance* player = Person(oPlayer, 100, 100);
  Global(gv::Player) = player->id;
  Run(qsl_Script_PlayerPathfindingTo, {1200, 1150}, player);  // the ship's anchor is at (1000, 1000)
  EXPECT_EQ(Get(player, iv::DestinationFore), 200);
  EXPECT_EQ(Get(player, iv::DestinationStarboard), 150);
  EXPECT_EQ(End(player), std::make_pair(200.0, 150.0));
  EXPECT_EQ(Get(player, iv::DestinationObject), oNoone);
}

TEST_F(GuardsWalkingTest, FetchingTheBodyReplansOnlyWhenItMovedOrWhenForced) {
  CInstance* player = Person(oPlayer, 300, 100);
  Global(gv::Player) = player->id;
  CInstance* guard = Person(oEnemy, 100, 100, "Fetching Body");
  Run(qsl_Script_PathToPlayersBody, {}, guard);
  EXPECT_EQ(End(guard), std::make_pair(300.0, 100.0));
  const double first = Get(guard, iv::MyPath);
  Run(qsl_Script_PathToPlayersBody, {}, guard);
  EXPECT_EQ(Get(guard, iv::MyPath), first);
  Run(qsl_Script_PathToPlayersBody, {0.9}, guard);  // a force counts from a whole 1
  EXPECT_EQ(Get(guard, iv::MyPath), first);
  Run(qsl_Script_PathToPlayersBody, {1}, guard);
  EXPECT_NE(Get(guard, iv::MyPath), first);
  On(player->id, iv::Fore) = 330;
  Run(qsl_Script_PathToPlayersBody, {}, guard);
  EXPECT_EQ(End(guard), std::make_pair(330.0, 100.0));
  // Without a player nothing happens.
  Global(gv::Player) = oNoone;
  const double last = Get(guard, iv::MyPath);
  On(guard->id, iv::DestinationFore) = -1;
  Run(qsl_Script_PathToPlayersBody, {1}, guard);
  EXPECT_EQ(Get(guard, iv::MyPath), last);
}

TEST_F(GuardsWalkingTest, AWalkingGuardTurnsTowardItsWayAndLooksAlongItsRoute) {
  CInstance* guard = Person(oEnemy, 112, 112, "Patrolling");  // a cell's centre: the route runs straight
  On(guard->id, iv::MyImageAngle) = 370;
  ASSERT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {112, 200}, guard).Real() > 0.5);
  Run(qsl_Script_EnemyMoveTowardsDestination, {}, guard);
  EXPECT_NEAR(Get(guard, iv::DesiredImageAngle), 270, 1e-9);  // toward starboard
  // From 10 (370 wrapped) the short way to 270 is down through 0, by a fifteenth of 100.
  EXPECT_NEAR(Get(guard, iv::MyImageAngle), 10 - 100 * 4.0 / 60, 1e-9);
  Run(qsl_Script_LookTowardsEndOfPath, {}, guard);
  EXPECT_NEAR(Get(guard, iv::MyImageAngle), 270, 1e-9);
}

}  // namespace
