// Keeping people out of walls, steering them around one another, and the roots every object
// aboard is made from.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "code/builtin_table.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/interior_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "people_fixture.h"
#include "variable/builtin_variable_table.h"

using namespace game;

namespace {

class GuardsWallsTest : public PeopleTest {
 protected:
  double Get(CInstance* who, InstanceSlot slot) { return On(who->id, slot).Real(); }
  // Steps the time controller until the ten-a-second check falls on this person.
  void StepUntilItsTurn(CInstance* who) {
    for (int i = 0; i < 6 && !(Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, who->id}).Real() > 0.5); ++i)
      On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
    ASSERT_TRUE(Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, who->id}).Real() > 0.5);
  }
  void StepOffItsTurn(CInstance* who) {
    StepUntilItsTurn(who);
    On(oTime, iv::Step) = On(oTime, iv::Step) + 1;
  }
};

TEST_F(GuardsWallsTest, APersonInAWallGivesUpItsRouteAfterTheTimeScaledLimit) {
  // Far off the ship's port side: blocked, and no free spot within the escape's 32 pixels.
  const struct {
    double timeScale;
    int updatesToEnd;
  } cases[] = {{1, 1}, {2, 1}, {3, 2}, {5, 3}};
  for (const auto& c : cases) {
    Global(gv::TimeScale) = c.timeScale;
    CInstance* person = Person(oPerson, 100, 100);
    ASSERT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {200, 100}, person).Real() > 0.5);
    On(person->id, iv::Starboard) = -100;
    On(person->id, iv::ForeSpeed) = 30;
    for (int update = 1; update <= c.updatesToEnd; ++update) {
      EXPECT_GE(Get(person, iv::MyPath), 0) << c.timeScale << " before update " << update;
      Run(qsl_Script_MovePersonOutOfWalls, {}, person);
      EXPECT_EQ(Get(person, iv::FramesInsideWall), update);
      EXPECT_EQ(Get(person, iv::FramesFailedToRemoveFromWall), update);
      EXPECT_EQ(Get(person, iv::ForeSpeed), 0);
    }
    EXPECT_EQ(Get(person, iv::MyPath), -4) << c.timeScale;
  }
}

TEST_F(GuardsWallsTest, APersonInAWallIsPushedToTheNearestFreeSpot) {
  // Module 0's port wall is cell row 0: 6 into it from the floor at starboard 32.
  CInstance* person = Person(oPerson, 100, 26);
  Run(qsl_Script_MovePersonOutOfWalls, {}, person);
  EXPECT_EQ(Get(person, iv::Starboard), 34);
  EXPECT_EQ(Get(person, iv::Fore), 100);
  EXPECT_EQ(Get(person, iv::FramesFailedToRemoveFromWall), 0);
  // Outside walls the counts go back to 0.
  Run(qsl_Script_MovePersonOutOfWalls, {}, person);
  EXPECT_EQ(Get(person, iv::FramesInsideWall), 0);
}

TEST_F(GuardsWallsTest, AGuardThatMustStayAboardLandsOnlyInAModule) {
  // In module 0's aft wall: pushed onto its floor.
  CInstance* guard = Person(oEnemy, 2, 40, "Patrolling");
  Run(qsl_Script_MovePersonOutOfWalls, {}, guard);
  EXPECT_EQ(Get(guard, iv::FramesFailedToRemoveFromWall), 0);
  EXPECT_FALSE(Run(qsl_Script_CollisionAtShipwisePoint, {Get(guard, iv::Fore), Get(guard, iv::Starboard), ship_->id}).Real() > 0.5);
  // A guard outside every module is never pushed: its counts are reset instead.
  CInstance* outside = Person(oEnemy, 100, -100, "Patrolling");
  On(outside->id, iv::FramesInsideWall) = 4;
  Run(qsl_Script_MovePersonOutOfWalls, {}, outside);
  EXPECT_EQ(Get(outside, iv::FramesInsideWall), 0);
  EXPECT_EQ(Get(outside, iv::Starboard), -100);
  // The same place is a wall for a chasing guard, which may leave the ship.
  CInstance* chaser = Person(oEnemy, 100, -100, "Chasing");
  Run(qsl_Script_MovePersonOutOfWalls, {}, chaser);
  EXPECT_EQ(Get(chaser, iv::FramesInsideWall), 1);
}

TEST_F(GuardsWallsTest, AMoveThatTookTheBodyIntoAWallIsUndone) {
  // Centre free at starboard 38, the port edge (radius 10) at 28 in the wall.
  CInstance* person = Person(oPerson, 100, 38);
  On(person->id, iv::StarboardSpeed) = -120;
  On(person->id, iv::StarboardSpeedDesired) = -120;
  On(person->id, iv::ForeSpeed) = 60;
  Run(qsl_Script_MovePersonOutOfWalls, {}, person);
  EXPECT_EQ(Get(person, iv::Starboard), 40);  // back by this step's 2 pixels
  EXPECT_EQ(Get(person, iv::Fore), 100);     // nothing fore of it: kept
  EXPECT_EQ(Get(person, iv::StarboardSpeed), 0);
  EXPECT_EQ(Get(person, iv::StarboardSpeedDesired), 0);
  EXPECT_EQ(Get(person, iv::ForeSpeed), 60);
  // With a route, or carried, nothing is undone.
  for (int which = 0; which < 2; ++which) {
    CInstance* other = Person(oPerson, 100, 38);
    if (which == 0) ASSERT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {120, 100}, other).Real() > 0.5);
    else On(other->id, iv::State) = "Carried";
    On(other->id, iv::StarboardSpeed) = -120;
    StepUntilItsTurn(other);
    Run(qsl_Script_MovePersonOutOfWalls, {}, other);
    EXPECT_EQ(Get(other, iv::Starboard), 38) << which;
    EXPECT_EQ(Get(other, iv::StarboardSpeed), -120) << which;
  }
}

TEST_F(GuardsWallsTest, AtRestABodyTouchingWallsIsNudgedOffThemTenTimesASecond) {
  // In module 0's port-aft corner: the aft and port walls both within the radius.
  CInstance* person = Person(oPerson, 36, 36);
  StepOffItsTurn(person);
  Run(qsl_Script_MovePersonOutOfWalls, {}, person);
  EXPECT_EQ(Get(person, iv::Fore), 36);
  StepUntilItsTurn(person);
  Run(qsl_Script_MovePersonOutOfWalls, {}, person);
  EXPECT_EQ(Get(person, iv::Fore), 42);  // both axes in the same update
  EXPECT_EQ(Get(person, iv::Starboard), 42);
  // A blocked probe whose escape is blocked too still counts as found.
  CInstance* stuck = Person(oPerson, 240, 60);  // in the wall between modules 0 and 1
  EXPECT_TRUE(Run(qsl_Script_MovePersonAwayFromWalls, {1, 0}, stuck).Real() > 0.5);
  EXPECT_EQ(Get(stuck, iv::Fore), 240);
  // A free probe is nothing to move from.
  EXPECT_FALSE(Run(qsl_Script_MovePersonAwayFromWalls, {1, 0}, person).Real() > 0.5);
}

TEST_F(GuardsWallsTest, AMoveToASpotNeedsFreeFloorAndWhenAskedAModule) {
  CInstance* person = Person(oPerson, 100, 100);
  const struct {
    double fore, starboard, module;
    bool moved;
  } cases[] = {{120, 110, 0, true}, {240, 40, 0, false}, {16, 112, 1, true}, {-10, 112, 1, false}, {-10, 112, 0, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(qsl_Script_MoveToSpotIfEmpty, {c.fore, c.starboard, c.module}, person).Real() > 0.5, c.moved)
        << c.fore;
    if (c.moved) {
      EXPECT_EQ(Get(person, iv::Fore), c.fore);
    }
  }
}

class GuardsSteeringTest : public GuardsWallsTest {
 protected:
  GuardsSteeringTest() { Run(qsl_Script_InitialiseContentsGrid, {}, ship_); }
  void Sort() { Run(qsl_Script_UpdateContentsGrid, {}, ship_); }
};

TEST_F(GuardsSteeringTest, TwoGuardsOnOneSpotArePushedTwoRadiiAndTheSmallerIdWaits) {
  CInstance* first = Person(oEnemy, 100, 100, "Patrolling");
  CInstance* second = Person(oEnemy, 100, 100, "Patrolling");
  Sort();
  for (CInstance* g : {first, second}) {
    StepUntilItsTurn(g);
    Run(qsl_Script_FindPersonsToAvoid, {}, g);
    // (lengthdir snaps components within 0.0001 of a whole number)
    EXPECT_NEAR(std::hypot(Get(g, iv::AvoidPersonFore), Get(g, iv::AvoidPersonStarboard)), 20, 1e-3);
  }
  EXPECT_TRUE(Get(first, iv::Waiting) > 0.5);
  EXPECT_FALSE(Get(second, iv::Waiting) > 0.5);
  // The one with the larger id knocked out: nobody waits.
  On(second->id, iv::State) = "Down";
  StepUntilItsTurn(first);
  Run(qsl_Script_FindPersonsToAvoid, {}, first);
  EXPECT_FALSE(Get(first, iv::Waiting) > 0.5);
}

TEST_F(GuardsSteeringTest, ThePushFallsFromTwoRadiiAtContactToNothingAtTwoRadii) {
  CInstance* guard = Person(oEnemy, 100, 100, "Patrolling");
  CInstance* other = Person(oPlayer, 110, 100);
  CInstance* objective = Person(oObjectiveEnemy, 100, 90);
  Sort();
  StepUntilItsTurn(guard);
  Run(qsl_Script_FindPersonsToAvoid, {}, guard);
  // The player fore of it (10 away) pushes it aft by 10, the objective guard to port of it (10
  // away) to starboard by 10.
  EXPECT_NEAR(Get(guard, iv::AvoidPersonFore), -10, 1e-9);
  EXPECT_NEAR(Get(guard, iv::AvoidPersonStarboard), 10, 1e-9);
  EXPECT_FALSE(Get(guard, iv::Waiting) > 0.5);  // neither is a plain guard
  // Exactly two radii away adds nothing.
  On(other->id, iv::Fore) = 120;
  On(other->id, bv::x) = 1120;
  On(objective->id, iv::Starboard) = 80;
  On(objective->id, bv::y) = 1080;
  StepUntilItsTurn(guard);
  Run(qsl_Script_FindPersonsToAvoid, {}, guard);
  EXPECT_EQ(Get(guard, iv::AvoidPersonFore), 0);
  EXPECT_EQ(Get(guard, iv::AvoidPersonStarboard), 0);
  // Off its turn nothing is rebuilt.
  On(guard->id, iv::AvoidPersonFore) = 7;
  StepOffItsTurn(guard);
  Run(qsl_Script_FindPersonsToAvoid, {}, guard);
  EXPECT_EQ(Get(guard, iv::AvoidPersonFore), 7);
}

TEST_F(GuardsSteeringTest, TheAvoidanceVectorBecomesADesiredSpeedOfAtMostTheCurrentSpeed) {
  const struct {
    double fore, starboard, desiredFore, desiredStarboard;
  } cases[] = {{0.5, 0, 45, 0}, {30, 0, 90, 0}, {0, 0, 0, 0}, {3, -4, 54, -72}};
  for (const auto& c : cases) {
    CInstance* guard = Person(oEnemy, 100, 100);
    On(guard->id, iv::CurrentSpeed) = 90;
    On(guard->id, iv::AvoidPersonFore) = c.fore;
    On(guard->id, iv::AvoidPersonStarboard) = c.starboard;
    Run(qsl_Script_AvoidOtherPersons, {}, guard);
    EXPECT_NEAR(Get(guard, iv::ForeSpeedDesired), c.desiredFore, 1e-9) << c.fore;
    EXPECT_NEAR(Get(guard, iv::StarboardSpeedDesired), c.desiredStarboard, 1e-9) << c.fore;
  }
}

TEST_F(GuardsSteeringTest, TurningTakesTheShortWayAndSnapsAtTheEnd) {
  CInstance* guard = Person(oEnemy, 100, 100);
  On(guard->id, iv::MyImageAngle) = 350;
  On(guard->id, iv::DesiredImageAngle) = 10;
  Run(qsl_Script_EnemyTurnTowardsDesiredAngle, {}, guard);
  EXPECT_NEAR(Get(guard, iv::MyImageAngle), 350 + 20 * 4.0 / 60, 1e-9);
  Run(qsl_Script_EnemyTurnTowardsDesiredAngle, {1}, guard);  // fast
  EXPECT_NEAR(Get(guard, iv::MyImageAngle), 351.3333333333 + (18.6666666667) * 20.0 / 60, 1e-6);
  On(guard->id, iv::MyImageAngle) = 9.6;
  Run(qsl_Script_EnemyTurnTowardsDesiredAngle, {0}, guard);
  EXPECT_NEAR(Get(guard, iv::MyImageAngle), 10, 1e-9);
}

TEST_F(GuardsSteeringTest, ACarriedBodyKeepsToItsCarrierUnlessJustTeleported) {
  CInstance* carrier = Person(oPlayer, 100, 100);
  CInstance* body = Person(oEnemy, 50, 50);
  On(carrier->id, iv::CarriedObject) = body->id;
  On(carrier->id, iv::ForeSpeed) = 30;
  On(carrier->id, iv::MyImageAngle) = 77;
  On(body->id, iv::Teleported) = 1;
  Run(qsl_Script_CarriedObjectMatchesPositionAndSpeed, {}, carrier);
  EXPECT_EQ(Get(body, iv::Fore), 50);
  On(body->id, iv::Teleported) = 0;
  Run(qsl_Script_CarriedObjectMatchesPositionAndSpeed, {}, carrier);
  EXPECT_EQ(Get(body, iv::Fore), 100);
  EXPECT_EQ(Get(body, iv::ForeSpeed), 30);
  EXPECT_EQ(Get(body, iv::MyImageAngle), 77);
}

// The bounding box, as the collision mask of the instance's sprite would give it.
double g_boxLeft = 0, g_boxRight = 0;
bool RootsBoxLeft(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_boxLeft);
  return true;
}
bool RootsBoxRight(CInstance*, int32_t, ScriptValue* out) {
  ScriptValue_SetReal(out, g_boxRight);
  return true;
}

TEST_F(GuardsWallsTest, TheRootsGiveEveryThingAboardItsCommonStart) {
  const std::pair<const char*, BuiltinVariableGetter> boxes[] = {{"bbox_left", RootsBoxLeft}, {"bbox_right", RootsBoxRight}};
  std::vector<std::pair<int32_t, BuiltinVariableGetter>> saved;
  for (const auto& [name, getter] : boxes) {
    const int32_t id = Variable_BuiltIn_Find(name);
    saved.push_back({id, g_BuiltinVariables[id].getter});
    g_BuiltinVariables[id].getter = getter;
  }
  g_boxLeft = 10;
  g_boxRight = 41;
  CInstance* barrel = Make(oHitableThings);
  On(barrel->id, iv::Dead) = 1;
  On(barrel->id, iv::DamageSignal) = 1;
  RunEvent(barrel, 0, 0);
  EXPECT_EQ(Get(barrel, iv::Radius), 15.5);
  EXPECT_EQ(Get(barrel, iv::Dead), 0);
  EXPECT_EQ(Get(barrel, iv::DamageSignal), 0);
  EXPECT_EQ(Get(barrel, iv::DamageMask), 0);
  EXPECT_EQ(Get(barrel, iv::Parent), barrel->id);  // the common set-up ran first
  EXPECT_EQ(Get(barrel, iv::Suckable), 1);
  for (auto [id, getter] : saved) g_BuiltinVariables[id].getter = getter;
  // Something that is no hittable thing gets the set-up alone, with a radius of 1.
  CInstance* thing = Make(oNotShips);
  RunEvent(thing, 0, 0);
  EXPECT_EQ(Get(thing, iv::Radius), 1);
  EXPECT_EQ(Get(thing, iv::Parent), thing->id);
  // The begin step marks it unmoved.
  On(thing->id, iv::Updated) = 1;
  RunEvent(thing, 3, 1);
  EXPECT_EQ(Get(thing, iv::Updated), 0);
  // The end step moves something in space by its speed, once.
  On(thing->id, iv::xSpeed) = 60;
  const double x = Get(thing, iv::xReal);
  RunEvent(thing, 3, 2);
  EXPECT_NEAR(Get(thing, iv::xReal), x + 1, 1e-9);
  RunEvent(thing, 3, 2);
  EXPECT_NEAR(Get(thing, iv::xReal), x + 1, 1e-9);
}

}  // namespace
