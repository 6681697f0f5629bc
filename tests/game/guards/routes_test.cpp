// Routes aboard the hand-built ship: planning on the pathfinding grid (doors never block it),
// passage tests on the collision grid (closed doors do), the re-targeting of a guard sent outside
// every module, the choice of an airlock, simplification, walking a route to its end, and the
// rule that only a route's owner deletes its path.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "people_fixture.h"

using namespace game;

namespace {

class GuardsRoutesTest : public PeopleTest {
 protected:
  Value Plan(CInstance* who, double fore, double starboard) {
    return Run(qsl_Script_SetPathToShipwisePoint, {fore, starboard}, who);
  }
  Value MyPath(CInstance* who) { return On(who->id, iv::MyPath); }
  double Get(CInstance* who, InstanceSlot slot) { return On(who->id, slot).Real(); }
};

TEST_F(GuardsRoutesTest, BehindAClosedDoorAPathExistsButNoPassage) {
  CInstance* person = Person(oPerson, 300, 100);
  EXPECT_FALSE(Run(qsl_Script_ClearPathTo, {600, 100}, person).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_FindAPathTo, {600, 100}, person).Real() > 0.5);
  EXPECT_FALSE(Run(qsl_Script_CollisionPathFromAndTo, {300, 100, 600, 100, ship_->id}).Real() > 0.5);
  // Opened, the door's cells are floor in the collision grid too.
  Run(qsl_Script_ChangeCollisionGrids, {0, 1, 0, 480, 96, 544, 160, ship_->id});
  EXPECT_TRUE(Run(qsl_Script_ClearPathTo, {600, 100}, person).Real() > 0.5);
  EXPECT_TRUE(Run(qsl_Script_CollisionPathFromAndTo, {300, 100, 600, 100, ship_->id}).Real() > 0.5);
  // A target in a wall is no passage, and the test leaves no path behind.
  EXPECT_FALSE(Run(qsl_Script_ClearPathTo, {240, 40}, person).Real() > 0.5);
  EXPECT_EQ(MyPath(person).Real(), -4);
}

TEST_F(GuardsRoutesTest, APlannedRouteStartsAtThePersonAndEndsAtTheTarget) {
  CInstance* person = Person(oPerson, 100, 100);
  ASSERT_TRUE(Plan(person, 600, 200).Real() > 0.5);
  const auto points = PathPoints(MyPath(person));
  ASSERT_GE(points.size(), 3u);
  EXPECT_EQ(points.front(), std::make_pair(100.0, 100.0));
  EXPECT_EQ(points.back(), std::make_pair(600.0, 200.0));
  EXPECT_EQ(Get(person, iv::PathProgress), 0);
  EXPECT_EQ(Get(person, iv::Arrived), 0);
  EXPECT_EQ(Get(person, iv::PathFore), 100);
  EXPECT_EQ(Get(person, iv::PathStarboard), 100);
  // A point in the person's own cell gives a route of two points.
  ASSERT_TRUE(Plan(person, 110, 120).Real() > 0.5);
  EXPECT_EQ(PathPoints(MyPath(person)).size(), 2u);
}

TEST_F(GuardsRoutesTest, AFailedPlanStillEndsTheOldRouteButRushingKeepsIt) {
  CInstance* person = Person(oPerson, 100, 100);
  ASSERT_TRUE(Plan(person, 200, 200).Real() > 0.5);
  const Value first = MyPath(person);
  // Rushing to a wall keeps the route the person is on.
  EXPECT_FALSE(Run(qsl_Script_RushToLocation, {240, 40}, person).Real() > 0.5);
  EXPECT_EQ(MyPath(person).Real(), first.Real());
  EXPECT_TRUE(path_exists(first).Real() > 0.5);
  // Planning to it ends the route: the path is gone and the person stops.
  On(person->id, iv::ForeSpeedDesired) = 50;
  EXPECT_FALSE(Plan(person, 240, 40).Real() > 0.5);
  EXPECT_EQ(MyPath(person).Real(), -4);
  EXPECT_FALSE(path_exists(first).Real() > 0.5);
  EXPECT_EQ(Get(person, iv::ForeSpeedDesired), 0);
  EXPECT_EQ(Get(person, iv::Arrived), 0);  // left as it was
}

TEST_F(GuardsRoutesTest, AGuardThatMustStayAboardIsSentToAnAirlockInstead) {
  // The point (1000, 100) lies past module 2: no module stands there.
  const struct {
    int32_t object;
    const char* state;
    bool planned;
    double endFore;
  } cases[] = {
      {oEnemy, "Patrolling", true, 48},            // one cell inside the airlock, facing aft
      {oObjectiveEnemy, "Patrolling", true, 48},   // an objective guard is a guard too
      {oEnemy, "Chasing", false, 0},               // it may enter the pod: no re-targeting
      {oEnemy, "Carrying Body", false, 0},
      {oRescueAgent, "Patrolling", false, 0},      // not a guard by its exact object
      {oPerson, "Patrolling", false, 0},
  };
  for (const auto& c : cases) {
    CInstance* guard = Person(c.object, 300, 100, c.state);
    EXPECT_EQ(Plan(guard, 1000, 100).Real() > 0.5, c.planned) << c.state << " " << c.object;
    if (c.planned) {
      EXPECT_EQ(PathPoints(MyPath(guard)).back(), std::make_pair(c.endFore, 128.0)) << c.object;
    }
  }
  // With no airlock reachable the guard gives up.
  Run(qsl_Script_ChangeCollisionGrids, {1, 1, 1, 0, 96, 32, 160, ship_->id});
  CInstance* guard = Person(oEnemy, 300, 100, "Patrolling");
  EXPECT_FALSE(Plan(guard, 1000, 100).Real() > 0.5);
  EXPECT_EQ(MyPath(guard).Real(), -4);
}

TEST_F(GuardsRoutesTest, AirlocksAtEqualDistancesGoToTheEarlierInTheContents) {
  CInstance* twin = Airlock(16, 128, 180);  // listed after the ship's own airlock, at the same spot
  EXPECT_EQ(Run(qsl_Script_NearestAirlock, {300, 100, ship_->id}).Real(), airlock_->id);
  EXPECT_EQ(Run(qsl_Script_NearestAirlockToPoint, {300, 100, 1000, 100, ship_->id}).Real(), airlock_->id);
  // Moved nearer, the later one wins on path length and on straight distance.
  On(twin->id, iv::Fore) = 48;
  EXPECT_EQ(Run(qsl_Script_NearestAirlock, {300, 100, ship_->id}).Real(), twin->id);
  EXPECT_EQ(Run(qsl_Script_NearestAirlockToPoint, {300, 100, 1000, 100, ship_->id}).Real(), twin->id);
  // An airlock whose opening lies in a blocked cell is never chosen.
  On(twin->id, iv::Fore) = 0;
  On(twin->id, iv::Starboard) = 0;
  On(airlock_->id, iv::Starboard) = 10;
  EXPECT_EQ(Run(qsl_Script_NearestAirlock, {300, 100, ship_->id}).Real(), oNoone);
  EXPECT_EQ(Run(qsl_Script_NearestAirlockToPoint, {300, 100, 1000, 100, ship_->id}).Real(), oNoone);
}

TEST_F(GuardsRoutesTest, SimplifyingKeepsTheCornerOfAnLButNotThePointsOfAStraightWalk) {
  CInstance* person = Person(oPerson, 100, 48);
  ASSERT_TRUE(Plan(person, 300, 48).Real() > 0.5);  // from module 0 through the doorway into module 1
  Run(qsl_Script_SimplifyWholePath, {}, person);
  const auto bent = PathPoints(MyPath(person));
  ASSERT_GE(bent.size(), 3u);
  EXPECT_EQ(bent.front(), std::make_pair(100.0, 48.0));
  EXPECT_EQ(bent.back(), std::make_pair(300.0, 48.0));
  for (size_t i = 0; i + 1 < bent.size(); ++i)
    EXPECT_TRUE(Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep,
                    {bent[i].first, bent[i].second, bent[i + 1].first, bent[i + 1].second, ship_->id, 1}, person)
                    .Real() > 0.5)
        << "leg " << i;
  // Across open floor only the two ends stay.
  ASSERT_TRUE(Plan(person, 200, 200).Real() > 0.5);
  ASSERT_GT(PathPoints(MyPath(person)).size(), 2u);
  Run(qsl_Script_SimplifyWholePath, {}, person);
  EXPECT_EQ(PathPoints(MyPath(person)), (std::vector<std::pair<double, double>>{{100, 48}, {200, 200}}));
}

TEST_F(GuardsRoutesTest, SimplifyingFromAPointLeavesShortPathsAlone) {
  CInstance* player = Person(oPlayer, 40, 40);
  Global(gv::Player) = player->id;
  ASSERT_TRUE(Plan(player, 200, 40).Real() > 0.5);
  const size_t before = PathPoints(MyPath(player)).size();
  ASSERT_GT(before, 2u);
  // A path of n + 2 points or fewer from n is left alone.
  Run(qsl_Script_SimplifyPathFrom, {static_cast<double>(before - 2)}, player);
  EXPECT_EQ(PathPoints(MyPath(player)).size(), before);
  Run(qsl_Script_SimplifyPathFrom, {0}, player);
  EXPECT_EQ(PathPoints(MyPath(player)).size(), 2u);
}

TEST_F(GuardsRoutesTest, LookingFromThePersonDropsThePointsItCanSee) {
  CInstance* person = Person(oPerson, 100, 48);
  ASSERT_TRUE(Plan(person, 300, 48).Real() > 0.5);
  const auto before = PathPoints(MyPath(person));
  Run(qsl_Script_LookToSimplifyPathFrom, {0}, person);
  const auto after = PathPoints(MyPath(person));
  ASSERT_LE(after.size(), before.size());
  EXPECT_EQ(after.front(), before.front());
  EXPECT_EQ(after.back(), before.back());
  // Point 2 on is the first the person cannot see, or the end.
  if (after.size() > 2) {
    EXPECT_FALSE(Run(qsl_Script_ClearLineBetweenShipWisePointsWithStep,
                     {100, 48, after[2].first, after[2].second, ship_->id, 1}, person)
                     .Real() > 0.5);
  }
}

TEST_F(GuardsRoutesTest, ATwoPointRouteSnapsWalksAndArrives) {
  CInstance* person = Person(oPerson, 100, 100);
  ASSERT_TRUE(Plan(person, 120, 100).Real() > 0.5);
  ASSERT_EQ(PathPoints(MyPath(person)).size(), 2u);
  // The first step stands on the start and aims at the target at walking speed.
  Run(qsl_Script_MoveTowardsDestination, {}, person);
  EXPECT_EQ(Get(person, iv::PathProgress), 1);
  EXPECT_EQ(Get(person, iv::ForeSpeed), 90);
  EXPECT_EQ(Get(person, iv::StarboardSpeed), 0);
  EXPECT_EQ(Get(person, iv::ForeSpeedDesired), 90);
  int steps = 0;
  while (!(Get(person, iv::Arrived) > 0.5) && steps < 100) {
    Move(person);
    Run(qsl_Script_MoveTowardsDestination, {}, person);
    ++steps;
  }
  EXPECT_EQ(steps, 13);  // 20 pixels at 1.5 a step; the last half pixel is within a step's travel
  EXPECT_EQ(Get(person, iv::Fore), 120);
  EXPECT_EQ(Get(person, iv::Starboard), 100);
  EXPECT_EQ(Get(person, iv::ForeSpeed), 0);
  EXPECT_EQ(Get(person, iv::StarboardSpeed), 0);
  EXPECT_EQ(MyPath(person).Real(), -4);
  // Without a route a step only stops the wish to move.
  On(person->id, iv::ForeSpeedDesired) = 40;
  On(person->id, iv::ForeSpeed) = 40;
  Run(qsl_Script_MoveTowardsDestination, {}, person);
  EXPECT_EQ(Get(person, iv::ForeSpeedDesired), 0);
  EXPECT_EQ(Get(person, iv::ForeSpeed), 40);
}

TEST_F(GuardsRoutesTest, AWaitingGuardCreepsAndTheEndOfARouteSlows) {
  CInstance* guard = Person(oEnemy, 100, 100, "Patrolling");
  ASSERT_TRUE(Plan(guard, 200, 100).Real() > 0.5);
  Run(qsl_Script_MoveTowardsDestination, {}, guard);
  On(guard->id, iv::Waiting) = 1;
  On(guard->id, iv::MeasuredSpeed) = 90;
  Move(guard);
  Run(qsl_Script_MoveTowardsDestination, {}, guard);
  EXPECT_EQ(Get(guard, iv::CurrentSpeed), 60);
  // The player never waits.
  CInstance* player = Person(oPlayer, 100, 100);
  ASSERT_TRUE(Plan(player, 200, 100).Real() > 0.5);
  Run(qsl_Script_MoveTowardsDestination, {}, player);
  On(player->id, iv::Waiting) = 1;
  Move(player);
  Run(qsl_Script_MoveTowardsDestination, {}, player);
  EXPECT_EQ(Get(player, iv::CurrentSpeed), 90);
  // Slowing down: 8 from the last point with a slowing distance of 16 the cap is 61.
  CInstance* mover = Person(oPerson, 100, 100);
  ASSERT_TRUE(Plan(mover, 108, 100).Real() > 0.5);
  Run(qsl_Script_MoveTowardsDestination, {}, mover);
  On(mover->id, iv::DecelerationDistance) = 16;
  On(mover->id, iv::MeasuredSpeed) = 90;
  Run(qsl_Script_MoveTowardsDestination, {}, mover);
  EXPECT_EQ(Get(mover, iv::CurrentSpeed), 61);
}

TEST_F(GuardsRoutesTest, TurningClosesTheLastHalfDegreeAtOnce) {
  const struct {
    double from, to, fraction, turn;
  } cases[] = {{350, 10, 0.25, 5}, {10, 10.4, 0.25, 0.4}, {0, 180, 1, -180}, {90, 0, 0.5, -45}};
  for (const auto& c : cases)
    EXPECT_NEAR(Run(qsl_Script_TurnIncrementFromAndTo, {c.from, c.to, c.fraction}).Real(), c.turn, 1e-9) << c.from;
}

// A path id deleted behind its owner's back and handed to another person's route is never
// deleted by the first person ending its own.
TEST_F(GuardsRoutesTest, OnlyARoutesOwnerDeletesItsPath) {
  CInstance* first = Person(oPerson, 100, 100);
  CInstance* second = Person(oPerson, 300, 100);
  ASSERT_TRUE(Plan(first, 200, 100).Real() > 0.5);
  ASSERT_TRUE(Plan(second, 400, 100).Real() > 0.5);
  // As when the first's path was deleted by someone else and its id given to the second's route
  // (this runner hands out new ids, the game's runtime reuses them): the first holds the id.
  path_delete(MyPath(first));
  const Value stale = MyPath(second);
  On(first->id, iv::MyPath) = stale;
  const auto route = PathPoints(MyPath(second));
  Run(qsl_Script_EndRoute, {}, first);
  EXPECT_EQ(MyPath(first).Real(), -4);
  ASSERT_TRUE(path_exists(MyPath(second)).Real() > 0.5);
  EXPECT_EQ(PathPoints(MyPath(second)), route);
  // Someone else asking to delete it is refused and told.
  EXPECT_EQ(Run(qsl_Script_DeletePath, {MyPath(second)}, first).Real(), -4);
  EXPECT_TRUE(path_exists(MyPath(second)).Real() > 0.5);
  EXPECT_TRUE(AnyReport());
  // A value that names no path is ignored; the owner ends its route and the path goes.
  EXPECT_EQ(Run(qsl_Script_DeletePath, {12345}, first).Real(), -4);
  Run(qsl_Script_EndRoute, {}, second);
  EXPECT_FALSE(path_exists(stale).Real() > 0.5);
  EXPECT_EQ(MyPath(second).Real(), -4);
}

}  // namespace

namespace {

// Path ids only grow here, one a path made: a route whose id is past a script array's first row
// (32000 entries) still has its owner on record, so ending it deletes its path instead of leaking
// it; a route held while 32000 newer ones are made keeps its record too, and ending either route
// deletes its own path and leaves the other's alone.
TEST_F(GuardsRoutesTest, RoutesPastTheFirstRowOfIdsKeepTheirOwners) {
  for (int i = 0; i < 32000; ++i) path_delete(path_add());
  CInstance* first = Person(oPerson, 100, 100);
  CInstance* second = Person(oPerson, 300, 100);
  ASSERT_TRUE(Plan(first, 200, 100).Real() > 0.5);
  const Value ended = MyPath(first);
  ASSERT_GE(ended.Real(), 32000);
  Run(qsl_Script_EndRoute, {}, first);
  EXPECT_FALSE(path_exists(ended).Real() > 0.5);

  ASSERT_TRUE(Plan(first, 200, 100).Real() > 0.5);
  const Value older = MyPath(first);
  while (path_add().Real() < older.Real() + 32000 - 1) {
  }
  ASSERT_TRUE(Plan(second, 400, 100).Real() > 0.5);
  ASSERT_EQ(MyPath(second).Real(), older.Real() + 32000);
  const auto route = PathPoints(MyPath(second));
  Run(qsl_Script_EndRoute, {}, first);
  EXPECT_EQ(MyPath(first).Real(), -4);
  EXPECT_FALSE(path_exists(older).Real() > 0.5) << "the held route's path leaked";
  EXPECT_FALSE(path_exists(older).Real() > 0.5) << "the held route's path leaked";
  ASSERT_TRUE(path_exists(MyPath(second)).Real() > 0.5);
  EXPECT_EQ(PathPoints(MyPath(second)), route);
  const Value newer = MyPath(second);
  Run(qsl_Script_EndRoute, {}, second);
  EXPECT_FALSE(path_exists(newer).Real() > 0.5);

  // A path nobody owns (as the planner's trial paths are) is deleted by whoever asks, even when
  // its id falls in the slot of someone's route made 32000 ids earlier.
  ASSERT_TRUE(Plan(first, 200, 100).Real() > 0.5);
  const Value held = MyPath(first);
  Value trial;
  do {
    trial = path_add();
  } while (trial.Real() < held.Real() + 32000);
  ASSERT_EQ(trial.Real(), held.Real() + 32000);
  EXPECT_EQ(Run(qsl_Script_DeletePath, {trial}, second).Real(), -4);
  EXPECT_FALSE(path_exists(trial).Real() > 0.5);
  EXPECT_TRUE(path_exists(held).Real() > 0.5);
}

}  // namespace
