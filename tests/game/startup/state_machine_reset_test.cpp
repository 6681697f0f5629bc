// Starting the state machine again must wipe everything a previous life of the instance left:
// an enemy that is re-initialised while carried, bleeding or mid-errand starts clean.
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game_fixture.h"

using game::Value;
using namespace game;

namespace {

// The test dirties one enemy, starts its state machine once and checks what is left. A single
// table of slots and expected values drives both the dirtying and the checking, so a new numeric
// variable needs just one more row. The three state variables hold text and are therefore set and
// checked apart from the table.
class StateMachineResetTest : public GameTest {
 protected:
  CInstance* person_ = Make(oEnemy);
};

TEST_F(StateMachineResetTest, EveryVariableTheMachineOwnsIsReset) {
  // Held as a double because the reset column is compared with what Real() returns.
  const double kNoone = oNoone;
  const struct {
    InstanceSlot slot;
    // Used only in failure messages, to tell which row went wrong.
    const char* name;
    // The expected values are 0, -1 or kNoone. A row must carry the right one, because a variable
    // that is reset to another of them still fails.
    double reset;
  } reals[] = {
      {iv::Teleported, "Teleported", 0},
      {iv::HitAnEnemy, "HitAnEnemy", 0},
      {iv::StartSwinging, "StartSwinging", 0},
      {iv::GetInShip, "GetInShip", 0},
      {iv::Ejected, "Ejected", 0},
      {iv::InSpace, "InSpace", 0},
      {iv::EnteringAirlock, "EnteringAirlock", 0},
      {iv::LeavingSeat, "LeavingSeat", 0},
      {iv::ModuleWeJustLeft, "ModuleWeJustLeft", kNoone},
      {iv::DashTarget, "DashTarget", kNoone},
      {iv::DashItem, "DashItem", kNoone},
      {iv::Bleeding, "Bleeding", 0},
      {iv::MySaviour, "MySaviour", kNoone},
      {iv::Unsaveable, "Unsaveable", 0},
      {iv::Carried, "Carried", 0},
      {iv::CarriedObject, "CarriedObject", kNoone},
      {iv::Carrier, "Carrier", kNoone},
      {iv::SuckPathBlocked, "SuckPathBlocked", 0},
      {iv::SuckedOut, "SuckedOut", 0},
      {iv::GiveUpTheChase, "GiveUpTheChase", 0},
      {iv::RespondingFore, "RespondingFore", -1},
      {iv::RespondingStarboard, "RespondingStarboard", -1},
      {iv::AbandoningPlayer, "AbandoningPlayer", 0},
      {iv::ErrandSignal, "ErrandSignal", 0},
      {iv::ClusterReturnFore, "ClusterReturnFore", -1},
      {iv::ClusterReturnStarboard, "ClusterReturnStarboard", -1},
      {iv::ClusterReturnImageAngle, "ClusterReturnImageAngle", -1},
      {iv::Controlling, "Controlling", kNoone},
      {iv::Swinging, "Swinging", 0},
      {iv::SecondsUntilGetUp, "SecondsUntilGetUp", 0},
      {iv::ConfrontationResolved, "ConfrontationResolved", 0},
      {iv::DamageSignal, "DamageSignal", 0},
      {iv::DamageMask, "DamageMask", 0},
      {iv::DestinationAirlock, "DestinationAirlock", kNoone},
      {iv::FetchingBodySignal, "FetchingBodySignal", 0},
      {iv::RespondingSignal, "RespondingSignal", 0},
      {iv::DistractionSignal, "DistractionSignal", 0},
      {iv::SentrySignal, "SentrySignal", 0},
      {iv::DashSignal, "DashSignal", 0},
      {iv::PanicSignal, "PanicSignal", 0},
      {iv::StaggerSignal, "StaggerSignal", 0},
  };
  // A previous life: every variable holds something no reset value equals.
  for (const auto& r : reals) On(person_->id, r.slot) = 4242;
  // None of these three texts is what the check expects afterwards, so a state that was left alone
  // is caught. In particular, the old request "Free" differs from the new "Patrolling".
  On(person_->id, iv::State) = "Carried";
  On(person_->id, iv::PreviousState) = "Sentry";
  On(person_->id, iv::NewState) = "Free";

  // No update runs between the dirtying and the checks, so the resets seen below come from this
  // call alone.
  Run(qsl_Script_InitialiseStateMachine, {"Patrolling"}, person_);

  for (const auto& r : reals) {
    Value v = On(person_->id, r.slot);
    // The type is checked before the number is read. A wrong type ends the test at that row, while
    // a wrong number is reported and the loop goes on to the remaining rows.
    ASSERT_TRUE(v.IsReal()) << r.name;
    EXPECT_EQ(v.Real(), r.reset) << r.name;
  }
  // The states start empty with the requested one pending.
  EXPECT_EQ(Value(On(person_->id, iv::State)).Text(), "");
  // Starting again is not a change of state: the old "Carried" must not move into PreviousState as
  // it would in an update.
  EXPECT_EQ(Value(On(person_->id, iv::PreviousState)).Text(), "");
  // The request is only stored here; it does not become the current state during the start.
  EXPECT_EQ(Value(On(person_->id, iv::NewState)).Text(), "Patrolling");
  EXPECT_TRUE(host_.Errors().Empty()) << host_.Errors().Last();
}

}  // namespace
