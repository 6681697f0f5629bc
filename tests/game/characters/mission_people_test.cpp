// The rescue agent starts knocked out; removing the objective guard completes the tip about it
// only while it is the mission's objective.
#include <gtest/gtest.h>

#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/guards/guard_fixture.h"
#include "object/instance.h"

using namespace game;

namespace {

class MissionPeopleTest : public GuardTest {};

TEST_F(MissionPeopleTest, ARescueAgentStartsUnconsciousAndNeverStandsSentry) {
  CInstance* agent = Aboard(open_, oRescueAgent, 300, 128, true);
  // The state machine enters its start state in the first step.
  EXPECT_EQ(On(agent->id, iv::NewState).Text(), "Unconscious");
  CInstance* guard = Guard(open_, 400, 128);
  EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Sentry");  // an ordinary guard's start
}

TEST_F(MissionPeopleTest, RemovingTheObjectiveGuardCompletesItsTipOnlyWhileItIsTheObjective) {
  if (Run(qsl_Script_Exists, {oTips}).Real() < 0.5) Make(oTips);
  On(oTips, iv::ObjectiveEnemyTipIndex) = 17;
  for (bool objective : {false, true}) {
    On(oTips, iv::TipProgress)[17] = 0;
    On(oTips, iv::TipProgress)[16] = 0;
    CInstance* target = Aboard(open_, oObjectiveEnemy, 300, 128, true);
    Global(gv::Objective) = objective ? Value(target->id) : Value(oNoone);
    RunEvent(target, 1, 0);  // its destroy event
    EXPECT_EQ(Value(On(oTips, iv::TipProgress)[17]).Real(), objective ? 100 : 0) << objective;
    EXPECT_EQ(Value(On(oTips, iv::TipProgress)[16]).Real(), 0) << objective;  // no other tip moves
  }
}

}  // namespace
