// Guards on duty, step by step: a patrol through open doorways only, a guard shut in that panics,
// an errand to a terminal and back, an idle guard with nowhere to go, panicking's look-around, and
// a sighting that leads to a chase, recognition and the ship's alarm.
#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "guard_fixture.h"
#include "value/random.h"

using namespace game;

namespace {

class GuardDutyTest : public GuardTest {
 protected:
  // A guard whose first state is `first`, asked for before its first step.
  CInstance* Starting(CInstance* ship, double fore, double starboard, const char* first) {
    CInstance* g = Guard(ship, fore, starboard);
    On(g->id, iv::NewState) = first;
    return g;
  }
  int ModuleRow(CInstance* g) const { return static_cast<int>(On(g->id, iv::Fore).Real() / 256); }
  // The guard in segment 0 with its errand check due, stepped twice: the first step takes the
  // state it was started in, the second makes the check.
  void CheckForAnErrand(CInstance* g) {
    On(g->id, iv::Segment) = 0;
    On(g->id, iv::SecondsUntilErrandCheck) = 0;
    Step({g});
    Step({g});
  }
  // A sentry on the ship at (fore, starboard) that has made its errand check.
  CInstance* SentryAfterItsErrandCheck(double fore, double starboard) {
    CInstance* g = Starting(ship_, fore, starboard, "Sentry");
    CheckForAnErrand(g);
    return g;
  }
  // Still on sentry and sent nowhere, or what it is doing instead.
  ::testing::AssertionResult TookNoErrand(CInstance* g) {
    const double object = On(g->id, iv::MyErrandObject).Real();
    if (State(g) == "Sentry" && object == oNoone) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "state " << State(g) << ", errand object " << object;
  }
};

TEST_F(GuardDutyTest, APatrolPassesOpenDoorwaysOnlyAndTurnsBackAtADeadEnd) {
  CInstance* guard = Starting(ship_, 384, 128, "Patrolling");
  std::set<int> visited;
  for (int step = 0; step < 60 * 40; ++step) {
    Step({guard});
    ASSERT_EQ(State(guard), "Patrolling") << step;
    ASSERT_LT(On(guard->id, iv::Fore).Real(), 480) << "walked through the closed door at step " << step;
    visited.insert(ModuleRow(guard));
  }
  // Module 0 is a dead end: the guard went in and came back out.
  EXPECT_EQ(visited, (std::set<int>{0, 1}));
  int crossings = 0, last = ModuleRow(guard);
  for (int step = 0; step < 60 * 40; ++step) {
    Step({guard});
    if (ModuleRow(guard) != last) ++crossings;
    last = ModuleRow(guard);
  }
  EXPECT_GE(crossings, 2);
}

// In every calm state a guard standing its ground or walking keeps clear of whoever stands beside
// it: on its turn of the ten-a-second check, another guard ten pixels fore of it pushes it aft.
// The idle guard walks to an interest point and the errand runner to a terminal meanwhile.
TEST_F(GuardDutyTest, EveryCalmStateStepsAwayFromSomeoneBesideIt) {
  const struct {
    const char* state;
    bool walking;  // on a route when the other comes: the idle guard and the errand runner walk only then
  } rows[] = {{"Patrolling", true}, {"Sentry", false}, {"Static", false},
              {"Panicking", false}, {"Idle", true},    {"Errand", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.state);
    const std::string state = row.state;
    CInstance* ship = state == "Idle" ? open_ : ship_;
    CInstance* guard = Starting(ship, 128, 128, row.state);
    std::vector<CInstance*> made;
    if (state == "Idle") {
      for (const auto& [fore, starboard] : {std::pair{480.0, 128.0}, std::pair{128.0, 200.0}}) {
        CInstance* point = Put(ship, oMarker, fore, starboard);
        Place(point, fore, starboard);
        On(point->id, iv::User) = oNoone;
        Run(qsl_Script_AddInterestPointToGuard, {guard->id, point->id});
        made.push_back(point);
      }
      On(guard->id, iv::CurrentInterestPoint) = 1;
    }
    if (state == "Errand") {
      CInstance* terminal = Put(ship, oTerminal, 400, 64);
      On(terminal->id, iv::MyImageAngle) = 90;
      On(guard->id, iv::MyErrandObject) = terminal->id;
      made.push_back(terminal);
    }
    Step({guard});
    Step({guard});
    ASSERT_EQ(State(guard), state);
    if (row.walking) {
      ASSERT_NE(On(guard->id, iv::MyPath).Real(), -4);
    }
    const double fore = On(guard->id, iv::Fore).Real(), starboard = On(guard->id, iv::Starboard).Real();
    CInstance* other = Guard(ship, fore + 10, starboard);
    made.push_back(other);
    RefreshContentsGrid(ship);
    for (int i = 0; i < 12 && !(Run(qsl_Script_RealSecondsHavePassedWithOffset, {0.1, guard->id}).Real() > 0.5); ++i)
      On(oTime, iv::Step) = On(oTime, iv::Step).Real() + 1;
    On(guard->id, iv::AvoidPersonFore) = 0;
    On(guard->id, iv::AvoidPersonStarboard) = 0;
    Step({guard});
    ASSERT_EQ(State(guard), state);
    EXPECT_LT(On(guard->id, iv::AvoidPersonFore).Real(), -0.5);
    EXPECT_NEAR(On(guard->id, iv::AvoidPersonStarboard).Real(), 0, 0.1);
    made.push_back(guard);
    for (CInstance* in : made) Run(qsl_Script_DestroyContents, {in->id});
    RefreshContentsGrid(ship);
  }
}

TEST_F(GuardDutyTest, AGuardShutInBehindADoorPanicsAtItsFirstStepWithoutAPath) {
  CInstance* guard = Starting(ship_, 640, 128, "Patrolling");
  Step({guard});
  EXPECT_EQ(State(guard), "Patrolling");
  Step({guard});
  EXPECT_EQ(State(guard), "Panicking");
}

TEST_F(GuardDutyTest, AnIdleGuardWithNoInterestPointsPatrols) {
  CInstance* guard = Starting(open_, 384, 128, "Idle");
  Step({guard});
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::Stuck).Real(), 1);
  EXPECT_EQ(State(guard), "Patrolling");
}

TEST_F(GuardDutyTest, AnErrandWalksToATerminalWorksThereAndComesBack) {
  for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
  CInstance* terminal = Put(ship_, oTerminal, 400, 64);
  On(terminal->id, iv::MyImageAngle) = 90;
  CInstance* guard = SentryAfterItsErrandCheck(128, 128);
  ASSERT_EQ(On(guard->id, iv::NewState).Text(), "Errand");
  EXPECT_EQ(On(guard->id, iv::MyErrandObject).Real(), terminal->id);
  int arrived = 0, leftAt = 0, home = 0;
  for (int step = 3; step < 60 * 30 && home == 0; ++step) {
    Step({guard});
    const bool working = On(guard->id, iv::Animation).Text() == "Terminal";
    if (working && arrived == 0) {
      arrived = step;
      EXPECT_LE(point_distance(Value(On(guard->id, bv::x)), Value(On(guard->id, bv::y)), Value(On(terminal->id, bv::x)),
                               Value(On(terminal->id, bv::y)))
                    .Real(),
                32);
      EXPECT_EQ(On(guard->id, iv::DesiredImageAngle).Real(), 270);
    }
    if (arrived && !working && leftAt == 0) leftAt = step;
    if (State(guard) == "Sentry") home = step;
  }
  ASSERT_GT(arrived, 0);
  ASSERT_GT(home, 0);
  // Three to five seconds at the terminal, then back to where it set off.
  EXPECT_GE(leftAt - arrived, 3 * 60 - 1);
  EXPECT_LE(leftAt - arrived, 5 * 60 + 2);
  EXPECT_LE(std::hypot(On(guard->id, iv::Fore).Real() - 128, On(guard->id, iv::Starboard).Real() - 128), 32);
}

// The terminal an errand goes to may stand anywhere in the ship's contents, the first entry too.
TEST_F(GuardDutyTest, AnErrandFindsATerminalThatIsTheShipsFirstContent) {
  for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
  CInstance* terminal = Put(ship_, oTerminal, 400, 64);
  const int64_t count = Value(On(ship_->id, iv::ContentsCount)).Int();
  for (int64_t i = 0; i < count; ++i) {
    if (Value(On(ship_->id, iv::Contents)[static_cast<double>(i)]).Real() != terminal->id) continue;
    const Value first = On(ship_->id, iv::Contents)[0], firstName = On(ship_->id, iv::ContentsNames)[0];
    const Value name = On(ship_->id, iv::ContentsNames)[static_cast<double>(i)];
    On(ship_->id, iv::Contents)[static_cast<double>(i)] = first;
    On(ship_->id, iv::ContentsNames)[static_cast<double>(i)] = firstName;
    On(ship_->id, iv::Contents)[0] = terminal->id;
    On(ship_->id, iv::ContentsNames)[0] = name;
  }
  ASSERT_EQ(Value(On(ship_->id, iv::Contents)[0]).Real(), terminal->id);
  CInstance* guard = SentryAfterItsErrandCheck(128, 128);
  EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Errand");
  EXPECT_EQ(On(guard->id, iv::MyErrandObject).Real(), terminal->id);
}

TEST_F(GuardDutyTest, AnErrandIsRefusedForATerminalOutsideEveryModuleOrInAnotherSegment) {
  On(modules_[0]->id, iv::Segment) = 0;
  On(modules_[1]->id, iv::Segment) = 1;
  On(modules_[2]->id, iv::Segment) = 0;
  Put(ship_, oTerminal, 400, 64);  // the other segment
  Put(ship_, oTerminal, 128, 300);  // beyond the last column of modules
  CInstance* guard = SentryAfterItsErrandCheck(128, 128);
  EXPECT_TRUE(TookNoErrand(guard));
  const double next = On(guard->id, iv::SecondsUntilErrandCheck).Real();
  EXPECT_GE(next, 10);
  EXPECT_LE(next, 15);
}

// A guard standing outside every module has no segment to share with a terminal, even one in a
// module of the segment every module is in.
TEST_F(GuardDutyTest, AGuardOutsideEveryModuleTakesNoErrandToATerminalInOne) {
  for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
  Put(ship_, oTerminal, 400, 64);
  CInstance* guard = SentryAfterItsErrandCheck(128, 300);  // beyond the last column of modules
  EXPECT_TRUE(TookNoErrand(guard));
}

TEST_F(GuardDutyTest, NoSecondErrandInASegmentWhileOneIsUnderWay) {
  for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
  Put(ship_, oTerminal, 400, 64);
  CInstance* busy = Guard(ship_, 300, 200);
  On(busy->id, iv::State) = "Errand";
  On(busy->id, iv::Segment) = 0;
  On(ship_->id, iv::Guards)[0] = busy->id;
  On(ship_->id, iv::GuardCount) = 1;
  CInstance* guard = SentryAfterItsErrandCheck(128, 128);
  EXPECT_EQ(State(guard), "Sentry");
  EXPECT_GE(On(guard->id, iv::SecondsUntilErrandCheck).Real(), 10);
}

TEST_F(GuardDutyTest, ASentryPushedOffItsPostWalksBack) {
  CInstance* guard = Starting(open_, 300, 128, "Sentry");
  Step({guard});
  Place(guard, 300 + 32, 128);
  for (int i = 0; i < 20; ++i) Step({guard});
  EXPECT_FALSE(Value(path_exists(Value(On(guard->id, iv::MyPath)))).Real() > 0.5);
  Place(guard, 300 + 33, 128);
  for (int i = 0; i < 60; ++i) Step({guard});
  EXPECT_NEAR(On(guard->id, iv::Fore).Real(), 300, 2);
}

// A sentry standing at its post turns back to the facing it was posted with, whatever it was
// turned to, and stands as a terminal sentry or a walking one by its kind.
TEST_F(GuardDutyTest, ASentryAtItsPostTurnsBackToItsPostedFacing) {
  for (const double atTerminal : {0.0, 1.0}) {
    SCOPED_TRACE(atTerminal);
    CInstance* guard = Starting(open_, 384, 128, "Sentry");
    On(guard->id, iv::SecondsUntilErrandCheck) = 1000;
    Step({guard});
    ASSERT_EQ(State(guard), "Sentry");
    On(guard->id, iv::SentryAtTerminal) = atTerminal;
    On(guard->id, iv::OriginalFore) = On(guard->id, iv::Fore);
    On(guard->id, iv::OriginalStarboard) = On(guard->id, iv::Starboard);
    On(guard->id, iv::OriginalImageAngle) = 90;
    On(guard->id, iv::MyImageAngle) = 0;
    On(guard->id, iv::DesiredImageAngle) = 0;
    for (int step = 0; step < 120; ++step) Step({guard});
    ASSERT_EQ(State(guard), "Sentry");
    EXPECT_EQ(On(guard->id, iv::DesiredImageAngle).Real(), 90);
    EXPECT_NEAR(On(guard->id, iv::MyImageAngle).Real(), 90, 1);
    EXPECT_EQ(On(guard->id, iv::Animation).Text(), atTerminal > 0 ? "Terminal" : "Walking");
    host_.Destroy(guard);
  }
}

TEST_F(GuardDutyTest, APanickingGuardLooksAroundAndWalksOnItsFirstClearTurn) {
  CInstance* guard = Starting(open_, 300, 128, "Panicking");
  Step({guard});
  Step({guard});
  EXPECT_EQ(State(guard), "Panicking");
  // Its first turn already walks, since the way ahead is open.
  EXPECT_TRUE(Value(path_exists(Value(On(guard->id, iv::MyPath)))).Real() > 0.5);
  const double turns = On(guard->id, iv::TurnsUntilMove).Real();
  EXPECT_GE(turns, 3);
  EXPECT_LE(turns, 5);
  On(guard->id, iv::RespondingSignal) = 1;
  On(guard->id, iv::DirectionToHunt) = 45;
  Step({guard});
  EXPECT_EQ(State(guard), "Responding");
  EXPECT_EQ(On(guard->id, iv::DirectionToHunt).Real(), -1);
}

// The chase updates the countdown, and once the guard has recognised the player it sounds and
// counts the alarm.
TEST_F(GuardDutyTest, ASightingLeadsToAChaseRecognitionAndTheShipsAlarm) {
  GiveShipABridge(open_);
  CInstance* guard = Starting(open_, 100, 112, "Sentry");
  On(guard->id, iv::MyImageAngle) = 0;
  int chasing = 0, recognised = 0, alarm = 0;
  for (int step = 1; step <= 200 && alarm == 0; ++step) {
    if (step == 3) Player(open_, 300, 112);
    Step({guard});
    if (!chasing && State(guard) == "Chasing") chasing = step;
    if (!recognised && Run(qsl_Script_EnemyRecognizedPlayer, {}, guard).Real() > 0.5) recognised = step;
    if (!alarm && On(open_->id, iv::Alarm).Real() == 1) alarm = step;
  }
  // Seen in step 3, chasing from the end of it; thirty steps of chase to recognise; a second to
  // raise the alarm.
  EXPECT_EQ(chasing, 3);
  EXPECT_EQ(recognised, 33);
  EXPECT_EQ(alarm, 33 + 59);
}

// A sentry pushed off its post walks back once it stands more than 32 pixels from it, measured
// straight (24 by 24 is too far); at exactly 32 or nearer it stays where it is.
TEST_F(GuardDutyTest, ASentryWalksBackOnlyWhenMoreThanThirtyTwoPixelsFromItsPost) {
  const struct {
    double fore, starboard;
    bool walksBack;
  } rows[] = {{40, 0, true}, {24, 24, true}, {32.4, 0, true}, {32, 0, false}, {0, -32, false}, {20, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(std::to_string(r.fore) + "," + std::to_string(r.starboard));
    CInstance* guard = Starting(open_, 384, 128, "Sentry");
    On(guard->id, iv::SecondsUntilErrandCheck) = 1000;
    Step({guard});
    On(guard->id, iv::OriginalFore) = 384;
    On(guard->id, iv::OriginalStarboard) = 128;
    Place(guard, 384 + r.fore, 128 + r.starboard);
    for (int step = 0; step < 60; ++step) Step({guard});
    ASSERT_EQ(State(guard), "Sentry");
    const double off = std::hypot(On(guard->id, iv::Fore).Real() - 384, On(guard->id, iv::Starboard).Real() - 128);
    if (r.walksBack) {
      EXPECT_LT(off, 8) << "back at its post";
    } else {
      EXPECT_NEAR(On(guard->id, iv::Fore).Real(), 384 + r.fore, 1e-6);
      EXPECT_NEAR(On(guard->id, iv::Starboard).Real(), 128 + r.starboard, 1e-6);
    }
    host_.Destroy(guard);
  }
}

// A terminal sentry's errand goes only to a terminal nobody stands at (within 64 pixels, 64 itself
// counting as at it), and on arrival it takes that terminal over as its post, facing it.
TEST_F(GuardDutyTest, ATerminalSentryTakesAFreeTerminalOverAsItsPost) {
  const struct {
    const char* what;
    double personAway;  // how far fore of the terminal someone stands; 0 for nobody
    bool goes;
  } cases[] = {{"free", 0, true}, {"someone 64 away", 64, false}, {"someone 65 away", 65, true},
               {"someone 40 away", 40, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (CInstance* m : modules_) On(m->id, iv::Segment) = 0;
    CInstance* terminal = Put(ship_, oTerminal, 400, 64);
    On(terminal->id, iv::MyImageAngle) = 90;
    CInstance* other = nullptr;
    if (c.personAway > 0) {
      other = Guard(ship_, 400 - c.personAway, 64);
      On(other->id, iv::State) = "Static";
    }
    RefreshContentsGrid(ship_);
    CInstance* guard = Starting(ship_, 128, 128, "Sentry");
    On(guard->id, iv::SentryAtTerminal) = 1;
    CheckForAnErrand(guard);
    if (!c.goes) {
      EXPECT_TRUE(TookNoErrand(guard));
    } else {
      ASSERT_EQ(On(guard->id, iv::NewState).Text(), "Errand");
      int home = 0;
      for (int step = 3; step < 60 * 30 && home == 0; ++step) {
        Step({guard});
        if (State(guard) == "Sentry") home = step;
      }
      ASSERT_GT(home, 0);
      EXPECT_EQ(On(guard->id, iv::OriginalFore).Real(), On(terminal->id, iv::Fore).Real());
      EXPECT_EQ(On(guard->id, iv::OriginalStarboard).Real(), On(terminal->id, iv::Starboard).Real());
      EXPECT_EQ(On(guard->id, iv::OriginalImageAngle).Real(), 270);
      EXPECT_EQ(On(guard->id, iv::DesiredImageAngle).Real(), 270);
      EXPECT_NE(On(guard->id, iv::Animation).Text(), "Terminal");
    }
    for (CInstance* in : {guard, terminal, other}) {
      if (!in) continue;
      Run(qsl_Script_RemoveFromParentsContents, {in->id});
      host_.Destroy(in);
    }
  }
}

// An errand whose object is gone by the time it starts is no errand: the guard stands sentry.
TEST_F(GuardDutyTest, AnErrandToAnObjectGoneStandsSentryInstead) {
  CInstance* guard = Guard(ship_, 128, 128);
  On(guard->id, iv::State) = "Errand";
  On(guard->id, iv::NewState) = "Errand";
  On(guard->id, iv::PreviousState) = "Sentry";
  On(guard->id, iv::MyErrandObject) = oNoone;
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Sentry");
}

// Arrived on an errand whose object has gone meanwhile, the guard stands half a second to a second
// before it turns back.
TEST_F(GuardDutyTest, AnErrandWhoseObjectWentWhileWalkingWaitsHalfASecondToASecond) {
  double lowest = 10, highest = -10;
  for (int seed = 0; seed < 40; ++seed) {
    Random_SetSeed(seed);
    CInstance* guard = Guard(ship_, 128, 128);
    for (InstanceSlot slot : {iv::State, iv::NewState, iv::PreviousState}) On(guard->id, slot) = "Errand";
    On(guard->id, iv::MyErrandObject) = oNoone;
    On(guard->id, iv::Arrived) = 1;
    On(guard->id, iv::MyPath) = -4;
    On(guard->id, iv::ClusterReturnFore) = 2000;
    On(guard->id, iv::ClusterReturnStarboard) = 2000;
    On(guard->id, iv::ErrandTimeRemaining) = -1;
    Step({guard});
    ASSERT_EQ(State(guard), "Errand") << seed;
    const double left = On(guard->id, iv::ErrandTimeRemaining).Real();
    lowest = std::min(lowest, left);
    highest = std::max(highest, left);
    host_.Destroy(guard);
  }
  EXPECT_GE(lowest, 0.5 - 1.0 / 60);
  EXPECT_LT(lowest, 0.6);
  EXPECT_LE(highest, 1);
  EXPECT_GT(highest, 0.9);
}

}  // namespace
