// The doors a guard meets on its way: every state that walks a route opens the doors in reach on
// each step it walks, not only on the step it takes the state up, so a guard that set off out of
// reach of a door still finds it opening as it comes near.
#include <gtest/gtest.h>

#include <string>

#include "engaged_fixture.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"

using namespace game;

namespace {

class WalkingDoorsTest : public EngagedTest {
 public:
  // The module fore of the door, somewhere for an errand to lead.
  double Beyond() const { return modules_[2]->id; }
};

TEST_F(WalkingDoorsTest, AGuardWalkingARouteOpensTheDoorsInReachOnEachStepOfEveryWalkingState) {
  const struct {
    const char* state;
    void (*prepare)(WalkingDoorsTest*, CInstance*);
  } cases[] = {
      {"Patrolling", nullptr},
      {"Sentry", nullptr},
      {"Errand",
       [](WalkingDoorsTest* t, CInstance* g) {
         On(g->id, iv::MyErrandObject) = t->Beyond();
         On(g->id, iv::Arrived) = 0;
       }},
      {"Panicking", [](WalkingDoorsTest*, CInstance* g) { On(g->id, iv::SecondsUntilTurn) = 10; }},
      {"Searching", nullptr},
      {"Responding",
       [](WalkingDoorsTest*, CInstance* g) {
         // Recruited, as a guard near an alarm is: it runs at once instead of standing first.
         On(g->id, iv::SecondsSinceAlarmed) = On(g->id, iv::SecondsToSoundAlarm).Real() + 1;
         On(g->id, iv::RespondingFore) = 600;
         On(g->id, iv::RespondingStarboard) = 128;
       }},
      {"Investigating",
       [](WalkingDoorsTest*, CInstance* g) {
         On(g->id, iv::RespondingFore) = 600;
         On(g->id, iv::RespondingStarboard) = 128;
       }},
  };
  // The guard stands 40 pixels aft of the closed door between modules 1 and 2, which reaches 48,
  // on its way through it; the player is aboard another ship.
  On(door_->id, iv::SensorRange) = 48;
  Player(open_, 100, 112);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    ASSERT_TRUE(IsGuardStateName(c.state));
    CInstance* guard = Guard(ship_, 472, 128, 0);
    // Staying in the state: the step that takes it up is not the one under test.
    On(guard->id, iv::State) = c.state;
    On(guard->id, iv::NewState) = c.state;
    On(guard->id, iv::PreviousState) = c.state;
    if (c.prepare) c.prepare(this, guard);
    ASSERT_TRUE(Run(qsl_Script_SetPathToShipwisePoint, {600, 128}, guard).Real() > 0.5);
    On(door_->id, iv::OpenSignal) = 0;
    Step({guard});
    EXPECT_EQ(State(guard), c.state);
    EXPECT_GT(On(guard->id, iv::Fore).Real(), 472);  // it walked
    EXPECT_EQ(On(door_->id, iv::OpenSignal).Real(), 1);
    On(guard->id, iv::Parent) = guard->id;
  }
}

}  // namespace
