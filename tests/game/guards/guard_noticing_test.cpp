// What else a guard notices: bodies of its own faction in its cone, items moving through its view,
// and the player's heat through walls with the heat-sensor kit.
#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"

using namespace game;

namespace {

// Runs the noticing scripts one at a time on the open ship, with bodies, items and the player
// placed at exact distances from a guard. The helpers build the scene. A script answers either by
// its return value or by writing NewState and the Responding fields on the guard, which the tests
// read back. No frame loop runs except in the last test, so a test that depends on timing moves
// the step counter on oTime itself. Tests of ReactToBodies refresh the contents grid after placing
// everything, since the script finds bodies through it.
class GuardNoticingTest : public GuardTest {
 protected:
  // State and NewState start equal, so a different NewState afterwards can only be a reaction.
  // Faction 2 matches the default in Body, which makes a body the guard's own unless a test passes
  // another.
  CInstance* Watcher(double fore, double starboard, double facing = 0) {
    CInstance* g = Guard(open_, fore, starboard, facing);
    On(g->id, iv::State) = "Sentry";
    On(g->id, iv::NewState) = "Sentry";
    On(g->id, iv::FactionIndex) = 2;
    return g;
  }
  CInstance* Body(double fore, double starboard, int faction = 2) {
    CInstance* b = Guard(open_, fore, starboard);
    On(b->id, iv::State) = "Down";
    On(b->id, iv::NewState) = "Down";
    On(b->id, iv::FactionIndex) = faction;
    return b;
  }
  // With no sideways speed the item's whole speed is the size of foreSpeed, and a negative value
  // slides it aft.
  CInstance* Item(double fore, double starboard, double foreSpeed) {
    CInstance* item = Put(open_, oInventoryItems, fore, starboard);
    On(item->id, iv::Carried) = 0;
    On(item->id, iv::ForeSpeed) = foreSpeed;
    On(item->id, iv::StarboardSpeed) = 0;
    return item;
  }
  bool CanSee(CInstance* guard, CInstance* body) {
    return Run(qsl_Script_ThisGuardCanSeeThisBody, {guard->id, body->id}).Real() > 0.5;
  }
  // The 10 is the minimum speed. The script runs as the guard and gives an item's id, or oNoone
  // when nothing qualifies.
  Value Nearest(CInstance* guard) { return Run(qsl_Script_GetNearestMovingItemToGuard, {10}, guard); }
};

TEST_F(GuardNoticingTest, ABodyMustBeOfTheGuardsFactionInsideTheConeAndInClearLine) {
  CInstance* guard = Watcher(100, 112);
  EXPECT_TRUE(CanSee(guard, Body(300, 112)));
  EXPECT_FALSE(CanSee(guard, Body(300, 112, 3)));  // another faction's body
  EXPECT_FALSE(CanSee(guard, Body(90, 112)));      // touching, but behind
  // The range is strict: from 100 to 600 is 500 and fails, while 599 gives 499 and passes.
  EXPECT_FALSE(CanSee(guard, Body(600, 112)));     // exactly 500 away
  EXPECT_TRUE(CanSee(guard, Body(599, 112)));
  CInstance* nearWall = Watcher(560, 128);
  // Only 120 away and straight ahead, so range and cone both allow it and the blocked line alone
  // decides.
  EXPECT_FALSE(CanSee(nearWall, Body(680, 128)));
}

TEST_F(GuardNoticingTest, AGuardLooksForBodiesFourTimesASecondAndRespondsToTheFirstListed) {
  CInstance* guard = Watcher(100, 112);
  // Both lie in the guard's own module cell of the contents grid; the farther was listed first.
  CInstance* listedFirst = Body(240, 112);
  Body(150, 112);
  RefreshContentsGrid(open_);
  int found = 0;
  for (int step = 0; step < 30; ++step) {
    // Cleared on each pass, or one response would still read as 1 on later steps and be counted
    // again.
    On(guard->id, iv::RespondingSignal) = 0;
    On(guard->id, iv::NewState) = "Sentry";
    Run(qsl_Script_ReactToBodies, {}, guard);
    if (On(guard->id, iv::RespondingSignal).Real() == 1) {
      ++found;
      // 240 is 140 away and the other body only 50, so the order of listing wins over distance.
      EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), 240);
      EXPECT_EQ(On(guard->id, iv::RespondingThenSearch).Real(), 1);
      EXPECT_EQ(On(guard->id, iv::RespondingText).Text(), "ReactToBodies");
      EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Responding");
    }
    // The script paces its looks by this counter; left alone, all 30 passes would fall on the same
    // step.
    On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
  }
  // At 60 steps a second, four looks a second is one every 15 steps, so 30 steps hold two.
  EXPECT_EQ(found, 2);
  (void)listedFirst;
}

TEST_F(GuardNoticingTest, OnlyGuardsAreBodies) {
  CInstance* guard = Watcher(100, 112);
  CInstance* agent = Put(open_, oRescueAgent, 300, 112);
  On(agent->id, iv::State) = "Down";
  // Same faction and Down, just like a real body, so only the kind of object rules the agent out.
  On(agent->id, iv::FactionIndex) = 2;
  Player(open_, 350, 112);
  On(player_->id, iv::State) = "Unconscious";
  RefreshContentsGrid(open_);
  // Fifteen steps span a whole interval between looks, so at least one look falls inside the loop.
  for (int step = 0; step < 15; ++step) {
    Run(qsl_Script_ReactToBodies, {}, guard);
    On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
  }
  EXPECT_EQ(On(guard->id, iv::RespondingSignal).Real(), 0);
}

TEST_F(GuardNoticingTest, MovingItemsAtLeastTenPixelsASecondInViewAndInLine) {
  CInstance* guard = Watcher(100, 112);
  EXPECT_EQ(Nearest(guard).Real(), oNoone);
  // Just under the minimum of 10; the next item, at exactly 10, counts.
  Item(300, 112, 9);
  EXPECT_EQ(Nearest(guard).Real(), oNoone);
  CInstance* moving = Item(400, 112, 10);
  EXPECT_EQ(Nearest(guard).Real(), moving->id);
  // About 100 away against 300 for the other, and its speed of -30 counts by size, so it takes
  // over as nearest.
  CInstance* nearer = Item(200, 120, -30);
  EXPECT_EQ(Nearest(guard).Real(), nearer->id);
  // A carried item drops out of the search, which falls back to the farther one.
  On(nearer->id, iv::Carried) = 1;
  EXPECT_EQ(Nearest(guard).Real(), moving->id);
  Item(80, 112, 50);  // behind the guard
  EXPECT_EQ(Nearest(guard).Real(), moving->id);
  // Behind a wall a nearer item is skipped and does not hide a farther one in view.
  CInstance* looking = Watcher(560, 128);
  Item(660, 128, 40);
  // About 129 from the guard against 100 for the item behind the wall, and some 39 degrees off its
  // facing, so still inside the cone.
  CInstance* seen = Item(660, 210, 40);
  EXPECT_EQ(Nearest(looking).Real(), seen->id);
  // A guard whose Parent is itself is adrift and notices nothing, though the sliding item is still
  // ahead of it.
  On(guard->id, iv::Parent) = guard->id;
  EXPECT_EQ(Nearest(guard).Real(), oNoone);
}

// The speed counts whichever way the item slides, sideways included, against the minimum by its
// length; an item at the same spot aboard another ship is never seen.
TEST_F(GuardNoticingTest, AnItemSlidingSidewaysCountsByItsWholeSpeed) {
  CInstance* guard = Watcher(100, 112);
  const struct {
    double fore, starboard;
    // Fore 6 with starboard 8 makes exactly 10 and is seen; 6 with 7.9 makes about 9.92 and is
    // not. Testing each axis alone would wrongly reject the first pair.
    bool seen;
  } cases[] = {{0, 10, true}, {0, -10, true}, {0, 9.9, false}, {6, 8, true}, {-6, -8, true}, {6, 7.9, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fore << " " << c.starboard);
    CInstance* item = Item(300, 112, c.fore);
    On(item->id, iv::StarboardSpeed) = c.starboard;
    EXPECT_EQ(Nearest(guard).Real(), c.seen ? item->id : oNoone);
    // Retires this case's item, so the next case cannot find it at the same spot.
    On(item->id, iv::Carried) = 1;
  }
  CInstance* elsewhere = Item(300, 112, 40);
  On(elsewhere->id, iv::Parent) = Make(oShip)->id;
  EXPECT_EQ(Nearest(guard).Real(), oNoone);
}

TEST_F(GuardNoticingTest, ASensorGuardInvestigatesThePlayerThroughAWallWithinRange) {
  const struct {
    double fore;
    // The limit lies between 129 and 131 from the guard. The wall stands between them in both
    // cases, so sight plays no part.
    bool sensed;
  } cases[] = {{560 + 129, true}, {560 + 131, false}};
  for (const auto& c : cases) {
    CInstance* guard = Watcher(560, 128);
    On(guard->id, iv::Kit)[kKitHeatSensor] = 1;
    Player(open_, c.fore, 128);
    Run(qsl_Script_CheckForNearbyDistractingItems, {}, guard);
    // The sensor reads as on even when the player is out of its range.
    EXPECT_EQ(On(guard->id, iv::HeatSensorOn).Real(), 1);
    EXPECT_EQ(On(guard->id, iv::NewState).Text(), c.sensed ? "Investigating" : "Sentry") << c.fore;
    if (c.sensed) {
      EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), c.fore);
    }
    // Sensing heat is not seeing: the sight flag stays 0 even when the guard goes to investigate.
    EXPECT_EQ(On(guard->id, iv::SeeingPlayerThisStep).Real(), 0);
  }
}

TEST_F(GuardNoticingTest, NoSensingWithoutTheKitWithoutAPlayerOrOfAPlayerInSpace) {
  CInstance* plain = Watcher(560, 128);
  // Only 40 away, well within sensor range, so the missing kit alone keeps this guard in Sentry.
  Player(open_, 600, 128);
  Run(qsl_Script_CheckForNearbyDistractingItems, {}, plain);
  EXPECT_EQ(On(plain->id, iv::NewState).Text(), "Sentry");
  CInstance* sensor = Watcher(560, 128);
  On(sensor->id, iv::Kit)[kKitHeatSensor] = 1;
  On(player_->id, iv::Parent) = player_->id;
  Run(qsl_Script_CheckForNearbyDistractingItems, {}, sensor);
  EXPECT_EQ(On(sensor->id, iv::NewState).Text(), "Sentry");
  // Comes last because the cases above need a player to ignore.
  Global(gv::Player) = oNoone;
  Run(qsl_Script_CheckForNearbyDistractingItems, {}, sensor);
  EXPECT_EQ(On(sensor->id, iv::NewState).Text(), "Sentry");
  Run(qsl_Script_EnemyUpdateHeatSensorTarget, {}, sensor);
  EXPECT_EQ(On(sensor->id, iv::RespondingFore).Real(), -1);
}

TEST_F(GuardNoticingTest, AnInvestigatingSensorGuardFollowsThePlayerOnlyWhenHeMovesOn) {
  CInstance* guard = Watcher(560, 128);
  On(guard->id, iv::Kit)[kKitHeatSensor] = 1;
  On(guard->id, iv::RespondingFore) = 650;
  On(guard->id, iv::RespondingStarboard) = 128;
  // 31 from the remembered spot is too little to follow. The later move to 660, 200 is about 73
  // from it. Both places are nearer the guard than the 129 sensed through the wall above, so range
  // does not explain the difference.
  CInstance* player = Player(open_, 650 + 31, 128);
  Run(qsl_Script_EnemyUpdateHeatSensorTarget, {}, guard);
  EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), 650);
  EXPECT_FALSE(Value(path_exists(Value(On(guard->id, iv::MyPath)))).Real() > 0.5);
  Place(player, 660, 200);
  Run(qsl_Script_EnemyUpdateHeatSensorTarget, {}, guard);
  EXPECT_EQ(On(guard->id, iv::RespondingFore).Real(), 660);
  EXPECT_EQ(On(guard->id, iv::RespondingStarboard).Real(), 200);
  EXPECT_TRUE(Value(path_exists(Value(On(guard->id, iv::MyPath)))).Real() > 0.5);
  // Following heat leaves the full half second of recognition still to run and makes no witness.
  EXPECT_EQ(On(guard->id, iv::SecondsUntilReaction).Real(), 0.5);
  EXPECT_EQ(On(guard->id, iv::Witness).Real(), 0);
}

TEST_F(GuardNoticingTest, TheOldHeatTurnOnlyReportsAndNoGuardCallsIt) {
  // Counts the script output lines that carry the notice, so a call shows up even though it
  // changes nothing else the test reads.
  auto unusedReports = [&] {
    int n = 0;
    for (const std::string& line : host_.ScriptLines()) n += line.find("TurnIfSensingHeat is unused") != std::string::npos;
    return n;
  };
  CInstance* guard = Guard(open_, 300, 128);
  On(guard->id, iv::NewState) = "Patrolling";
  On(guard->id, iv::Kit)[kKitHeatSensor] = 1;
  Player(open_, 350, 200);
  // As no threat the player is not noticed by sight, which leaves his heat to draw the guard.
  On(player_->id, iv::SeenAsThreat) = 0;
  for (int step = 0; step < 300; ++step) Step({guard});
  EXPECT_EQ(State(guard), "Investigating");
  EXPECT_EQ(unusedReports(), 0);
  // A direct call must add one line, which also proves that the zero above did not come from
  // searching for the wrong text.
  Run(qsl_Script_TurnIfSensingHeat, {}, guard);
  EXPECT_EQ(unusedReports(), 1);
}

}  // namespace
