// The shared state machine: first request of a step wins, entering and exiting, start-up.
#include <gtest/gtest.h>

#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// The tests drive one enemy through the machine's scripts and read its three state variables back.
// A request is written to NewState, and the next update moves State into PreviousState and
// NewState into State. The entering, exiting and staying questions are answered from where that
// hand-over stands, so the order of requests and updates is what each test is about.
class StateMachineTest : public GameTest {
 protected:
  Value Is(ScriptFunction f) { return Run(f, {}, person_); }
  Value Var(InstanceSlot slot) { return On(person_->id, slot); }
  CInstance* person_ = Make(oEnemy);
};

TEST_F(StateMachineTest, StartingTheMachine) {
  Run(qsl_Script_InitialiseStateMachine, {"Sentry"}, person_);
  EXPECT_EQ(Var(iv::State).Text(), "");
  EXPECT_EQ(Var(iv::PreviousState).Text(), "");
  EXPECT_EQ(Var(iv::NewState).Text(), "Sentry");
  // A pending state that differs from the current one is enough for this answer, even though no
  // state has been entered yet.
  EXPECT_EQ(Is(qsl_Script_ExitingState).Real(), 1);
  EXPECT_EQ(Var(iv::ModuleWeJustLeft).Real(), oNoone);
  EXPECT_EQ(Var(iv::RespondingFore).Real(), -1);
  EXPECT_EQ(Var(iv::DamageSignal).Real(), 0);
  EXPECT_EQ(Var(iv::StaggerSignal).Real(), 0);
  EXPECT_EQ(Var(iv::DestinationAirlock).Real(), oNoone);
  Run(qsl_Script_UpdateState, {}, person_);
  EXPECT_EQ(Var(iv::State).Text(), "Sentry");
  EXPECT_EQ(Var(iv::PreviousState).Text(), "");
  EXPECT_EQ(Is(qsl_Script_EnteringState).Real(), 1);
}

TEST_F(StateMachineTest, BeforeTheFirstUpdateTheLastRequestWins) {
  Run(qsl_Script_InitialiseStateMachine, {"Sentry"}, person_);
  // With no update run yet, each request replaces the pending one: Sentry, then Patrolling, then
  // Free.
  Run(qsl_Script_ChangeStateTo, {"Patrolling"}, person_);
  Run(qsl_Script_ChangeStateTo, {"Free"}, person_);
  EXPECT_EQ(Var(iv::NewState).Text(), "Free");
}

TEST_F(StateMachineTest, AfterItTheFirstRequestOfAStepWins) {
  Run(qsl_Script_InitialiseStateMachine, {"Sentry"}, person_);
  Run(qsl_Script_UpdateState, {}, person_);
  // The second update has no new request, so Sentry becomes the previous state as well and the
  // entering step is over.
  Run(qsl_Script_UpdateState, {}, person_);
  EXPECT_EQ(Is(qsl_Script_EnteringState).Real(), 0);
  EXPECT_EQ(Is(qsl_Script_StayingInThisState).Real(), 1);
  Run(qsl_Script_ChangeStateTo, {"Sentry"}, person_);  // the current state changes nothing
  EXPECT_EQ(Is(qsl_Script_StayingInThisState).Real(), 1);
  Run(qsl_Script_ChangeStateTo, {"Patrolling"}, person_);
  EXPECT_EQ(Is(qsl_Script_ExitingState).Real(), 1);
  // Patrolling is already pending, so this later request is dropped.
  Run(qsl_Script_ChangeStateTo, {"Free"}, person_);
  EXPECT_EQ(Var(iv::NewState).Text(), "Patrolling");
  Run(qsl_Script_UpdateState, {}, person_);
  EXPECT_EQ(Is(qsl_Script_EnteringState).Real(), 1);
  EXPECT_EQ(Var(iv::PreviousState).Text(), "Sentry");
  Run(qsl_Script_UpdateState, {}, person_);
  EXPECT_EQ(Is(qsl_Script_EnteringState).Real(), 0);
}

TEST_F(StateMachineTest, NumericStatesNeverTakeTheEmptyTextOverride) {
  On(person_->id, iv::State) = 0;
  On(person_->id, iv::NewState) = 1;
  On(person_->id, iv::PreviousState) = 0;
  // State 0 with 1 pending is an ordinary change under way, so the request for 2 is refused. Were
  // 0 taken for empty text, NewState would become 2.
  Run(qsl_Script_ChangeStateTo, {2}, person_);
  EXPECT_EQ(Var(iv::NewState).Real(), 1);
  EXPECT_FALSE(Value(0) == Value(""));
}

}  // namespace
