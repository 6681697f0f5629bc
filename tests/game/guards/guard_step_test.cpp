// The guard's step: its first steps, the dispatch by State (exact names, unknown names run
// nothing), the upkeep around it, and the order of the common checks that decides which request
// of a step wins.
#include <algorithm>

#include <gtest/gtest.h>

#include "game/generated/builtin_variables.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/guards/guards.h"
#include "guard_fixture.h"

using namespace game;

namespace {

class GuardStepTest : public GuardTest {};

// The names are matched exactly, capitals and inner spaces included. The table test below holds
// each of them to be a state name, and "sentry" and "Sentry " not to be.
const char* const kStateNames[] = {"Patrolling",    "Idle",          "Sentry",        "Static",      "Errand",
                                   "Stagger",       "Panicking",     "Searching",     "Controlling", "Responding",
                                   "Investigating", "Distracted",    "Chasing",       "Confronting", "Fetching Body",
                                   "Carrying Body", "Leaving Body",  "Sucking",       "Floating",    "Carried",
                                   "Down"};

TEST_F(GuardStepTest, ANewGuardRunsNoStateInItsFirstStepAndSentrysEntryInItsSecond) {
  CInstance* guard = Guard(open_, 300, 128, 90);
  EXPECT_EQ(State(guard), "");
  EXPECT_EQ(On(guard->id, iv::NewState).Text(), "Sentry");
  // Speed 0 and the animation "none" are marks that Sentry's entry overwrites. That they outlast
  // the first step shows that the step only switched State and ran no state script.
  On(guard->id, iv::Speed) = 0;
  On(guard->id, iv::Animation) = "none";
  Step({guard});
  EXPECT_EQ(State(guard), "Sentry");
  EXPECT_EQ(On(guard->id, iv::PreviousState).Text(), "");
  EXPECT_EQ(On(guard->id, iv::Speed).Real(), 0);
  EXPECT_EQ(On(guard->id, iv::Animation).Text(), "none");
  // The first step aboard records the post and the state about to run.
  EXPECT_EQ(On(guard->id, iv::OriginalFore).Real(), 300);
  EXPECT_EQ(On(guard->id, iv::OriginalStarboard).Real(), 128);
  EXPECT_EQ(On(guard->id, iv::OriginalImageAngle).Real(), 90);
  EXPECT_EQ(On(guard->id, iv::OriginalState).Text(), "Sentry");
  // Now State already holds "Sentry" when the step begins, so its entering block runs and replaces
  // both marks: Speed goes from 0 to 90 and the animation from "none" to "Walking".
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::Speed).Real(), 90);
  EXPECT_EQ(On(guard->id, iv::Animation).Text(), "Walking");
  EXPECT_EQ(State(guard), "Sentry");
}

TEST_F(GuardStepTest, CreationGivesTheStartValues) {
  CInstance* guard = Guard(open_, 300, 128);
  Value id = guard->id;
  EXPECT_EQ(On(id, iv::VisionRange).Real(), 500);
  EXPECT_EQ(On(id, iv::FieldOfView).Real(), 145);
  EXPECT_EQ(On(id, iv::ReactionTime).Real(), 0.5);
  EXPECT_EQ(On(id, iv::SecondsUntilReaction).Real(), 0.5);
  EXPECT_EQ(On(id, iv::SecondsSinceAlarmed).Real(), -1);
  EXPECT_EQ(On(id, iv::SecondsToSoundAlarm).Real(), 1);
  EXPECT_EQ(On(id, iv::HeatSensorRange).Real(), 130);
  EXPECT_NEAR(On(id, iv::HeatSensorSpriteScale).Real(), 0.5108, 1e-4);
  EXPECT_EQ(On(id, iv::Conscious).Real(), 1);
  EXPECT_EQ(On(id, iv::WalkingSpeed).Real(), 90);
  EXPECT_EQ(On(id, bv::depth).Real(), -10);
  // rfind with position 0 can match only at the start, so a result of 0 means the name begins with
  // "Guard "; any other name gives npos.
  EXPECT_EQ(On(id, iv::Name).Text().rfind("Guard ", 0), 0u);
  // Only the range is checked here, with 0 allowed and 15 not.
  const double errand = On(id, iv::SecondsUntilErrandCheck).Real();
  EXPECT_GE(errand, 0);
  EXPECT_LT(errand, 15);
  EXPECT_EQ(On(id, iv::StaggerSignal).Real(), 0);
  EXPECT_EQ(On(id, iv::RespondingSignal).Real(), 0);
  // The rest of what the create sets to a figure, each a number (a field left unset is none).
  const std::pair<InstanceSlot, double> figures[] = {
      {iv::PathBackup, -4}, {iv::IconPulseFraction, 0}, {iv::TimeForIconToDecay, 3},
      {iv::SecondsUntilGlitchReady, 0}, {iv::InitialSecondsOfOxygen, 15}, {iv::OriginalShip, oNoone},
      {iv::OriginalOwner, -1}, {iv::SecondsUntilMeleeAttackReady, 0}, {iv::Role, 0},
      {iv::EmergencyShieldDuration, 3}, {iv::SecondsUntilEmergencyShieldTurnsOff, -1},
      {iv::SecondsUntilEmergencyShieldTurnsOn, -1}, {iv::DirectionToHunt, -1},
      {iv::Witness, 0}, {iv::SecondsDistracted, -1}, {iv::SecondsToBeDistracted, 3}, {iv::ShowAlarm, 0},
      {iv::Draw, 1}, {iv::ShownAssassinationHelpMessage, 0}, {iv::Value, 0}, {iv::OriginalFore, -1},
      {iv::OriginalStarboard, -1}, {iv::OriginalImageAngle, -1}, {iv::HeatSensorOn, 0}, {iv::SentryAtTerminal, 0},
      {iv::Laser, 0}, {iv::MyErrandObject, oNoone}, {iv::CurrentModule, oNoone}, {iv::PreviousModule, oNoone},
      {iv::Segment, -1}, {iv::ShowMission, oNoone}, {iv::BloodScale, 0}, {iv::BloodAngle, 0},
      {iv::BloodSplatter, oNoone}, {iv::RunningSpeed, 180}, {iv::Security, 0}, {iv::SectorSecurity, 0},
      {iv::InterestPointCount, 0}, {iv::CurrentInterestPoint, 0}, {iv::LastKnownPlayerFore, -1},
      {iv::LastKnownPlayerStarboard, -1}, {iv::DecelerationDistance, 1}, {iv::LastModule, oNoone},
      {iv::FireRate, 0.5}, {iv::SecondsUntilFire, 0}, {iv::FiredGun, 0}, {iv::AlertReactionTime, 0.25},
      {iv::TurnSpeed, 2}, {iv::PanicDelayTurn, 0}, {iv::TeleportEffectTime, 1.5},
      {iv::TeleportEffectTimeRemaining, -1}, {iv::TeleportEffectDirection, 0}, {iv::TeleportEffectDistance, 0},
      {iv::SwappedTimer, -1}, {iv::CullCounter, 0},
  };
  for (const auto& [slot, figure] : figures) {
    EXPECT_TRUE(Value(On(id, slot)).IsNumber()) << static_cast<int>(slot);
    EXPECT_EQ(On(id, slot).Real(), figure) << static_cast<int>(slot);
  }
  // Type and text are both checked: these fields must hold a string of no characters, not merely
  // lack a value.
  for (InstanceSlot slot : {iv::AnnotationText, iv::DistractionStateToRestore, iv::RespondingText, iv::ObjectiveText,
                            iv::ObjectiveType, iv::OriginalState, iv::Animation}) {
    EXPECT_TRUE(Value(On(id, slot)).IsString()) << static_cast<int>(slot);
    EXPECT_EQ(On(id, slot).Text(), "") << static_cast<int>(slot);
  }
}

TEST_F(GuardStepTest, EveryNameOfTheTableRunsItsOwnScriptAndOtherTextsRunNothing) {
  for (const char* name : kStateNames) EXPECT_TRUE(IsGuardStateName(name)) << name;
  // Near misses: no text, wrong case, a trailing space, a word that is no state (the cursor tip
  // says "Unconscious" for "Down"), a number, and a Value given nothing.
  for (const Value& other : {Value(""), Value("sentry"), Value("Sentry "), Value("Unconscious"), Value(3), Value()})
    EXPECT_FALSE(IsGuardStateName(other)) << other.Text();
  CInstance* guard = Guard(open_, 300, 128);
  // A guard that finds a body becomes a witness, counted on the player.
  Player(open_, 700, 128);
  // Each runs its own entering block: each leaves a mark only it makes.
  const struct {
    const char* name;
    InstanceSlot slot;
    // The figure put in the slot before the step. It is 5 in every row, which equals none of the
    // `after` figures, so a script that does not run is noticed.
    double before;
    double after;
  } written[] = {
      {"Confronting", iv::SecondsUntilFire, 5, 0},
      {"Chasing", iv::SecondsUntilMeleeAttackReady, 5, 0},
      {"Investigating", iv::PerformedSearch, 5, 0},
      {"Responding", iv::Speed, 5, 180},
      {"Fetching Body", iv::Speed, 5, 180},
      {"Carrying Body", iv::Speed, 5, 90},
      {"Leaving Body", iv::Speed, 5, 90},
  };
  for (const auto& w : written) {
    // With State and NewState both set, the guard is already in the state and a single step
    // reaches the entering block. With NewState alone, the step could go to the switch, as a new
    // guard's first step does.
    On(guard->id, iv::State) = w.name;
    On(guard->id, iv::NewState) = w.name;
    // One guard goes through all the rows, so the mark has to be reset each time. Responding
    // leaves Speed at 180, and Fetching Body expects 180 too: without the 5 written in between,
    // the second row would pass even if nothing ran.
    On(guard->id, w.slot) = w.before;
    Step({guard});
    EXPECT_EQ(On(guard->id, w.slot).Real(), w.after) << w.name;
  }
  CInstance* console = Make(oTurretModule);
  On(console->id, iv::Parent) = open_->id;
  On(console->id, iv::Heading) = 33;
  // Controlling needs a console to work on, and its mark is left there rather than on the guard:
  // the console's MyPilot becomes the guard's id.
  On(guard->id, iv::Controlling) = console->id;
  On(guard->id, iv::State) = "Controlling";
  On(guard->id, iv::NewState) = "Controlling";
  Step({guard});
  EXPECT_EQ(On(console->id, iv::MyPilot).Real(), guard->id);
  On(guard->id, iv::Controlling) = oNoone;
  On(guard->id, iv::State) = "Searching";
  On(guard->id, iv::NewState) = "Searching";
  // 5 lies outside the range of 0.8 to 1.1 checked below, so passing means that Searching wrote a
  // new figure.
  On(guard->id, iv::SearchRoomDirectionSeconds) = 5;
  Step({guard});
  EXPECT_GE(On(guard->id, iv::SearchRoomDirectionSeconds).Real(), 0.8);
  EXPECT_LE(On(guard->id, iv::SearchRoomDirectionSeconds).Real(), 1.1);
  On(guard->id, iv::State) = "Distracted";
  On(guard->id, iv::NewState) = "Distracted";
  // -1 fails the lower bound below, so the entry must have written the field. The upper bound is
  // 0.75 plus one step of 1/60 second, which leaves room for the time the step itself may add.
  On(guard->id, iv::SecondsDistracted) = -1;
  // Where the noise that distracted it came from, as a distraction leaves it.
  On(guard->id, iv::DistractionFore) = 200;
  On(guard->id, iv::DistractionStarboard) = 128;
  Step({guard});
  EXPECT_GE(On(guard->id, iv::SecondsDistracted).Real(), 0);
  EXPECT_LE(On(guard->id, iv::SecondsDistracted).Real(), 0.75 + 1.0 / 60);
}

TEST_F(GuardStepTest, AnUnknownStateRunsNothingAndStays) {
  CInstance* guard = Guard(open_, 300, 128);
  for (const Value& unknown : {Value("sentry"), Value(7)}) {
    On(guard->id, iv::State) = unknown;
    On(guard->id, iv::NewState) = unknown;
    // Speed is the mark again: had "sentry" been taken for "Sentry", the entry would have set it
    // to 90. Two steps are run so that an entry delayed by one step would show as well.
    On(guard->id, iv::Speed) = 0;
    Step({guard});
    Step({guard});
    EXPECT_EQ(On(guard->id, iv::Speed).Real(), 0);
    EXPECT_TRUE(On(guard->id, iv::State) == unknown);
  }
}

TEST_F(GuardStepTest, AGuardAdriftIsNotEquippedAndRecordsItsPostOnceAboard) {
  CInstance* guard = Guard(open_, 300, 128, 180);
  // Marks the kit as still to be given out, so the flag tells when the step has equipped the
  // guard.
  On(guard->id, iv::HasEquipment) = 0;
  // The ship's kit: nothing for any role, so the guard gets a melee weapon.
  for (int role = 0; role < 4; ++role)
    for (int k = 0; k < 14; ++k) On(open_->id, iv::GuardKit)(role, k) = 0;
  On(open_->id, iv::FactionObject) = Make(oFactionFoundry)->id;
  // A guard that is its own Parent is adrift. The step then sets depth -20 instead of -10 and
  // leaves both the kit and the post for later.
  On(guard->id, iv::Parent) = guard->id;
  Step({guard});
  EXPECT_EQ(On(guard->id, bv::depth).Real(), -20);
  EXPECT_EQ(On(guard->id, iv::HasEquipment).Real(), 0);
  // -1 is the value from creation, so no post has been recorded yet.
  EXPECT_EQ(On(guard->id, iv::OriginalFore).Real(), -1);
  On(guard->id, iv::Parent) = open_->id;
  // Moved away from where it was made, so the post recorded below (200, 64) can only come from the
  // first step aboard and not from the starting place (300, 128).
  Place(guard, 200, 64);
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::HasEquipment).Real(), 1);
  // The newest item is at InventoryCount - 1. The slot holds an instance, so the object it was
  // made from is read through object_index.
  EXPECT_EQ(On(Value(On(guard->id, iv::Inventory)[On(guard->id, iv::InventoryCount).Real() - 1]), bv::object_index).Real(),
            oWrench);
  EXPECT_EQ(On(guard->id, iv::OriginalFore).Real(), 200);
  EXPECT_EQ(On(guard->id, iv::OriginalStarboard).Real(), 64);
  EXPECT_EQ(On(guard->id, bv::depth).Real(), -10);
}

TEST_F(GuardStepTest, ACarriedGuardKeepsItsDepthAndTheSwapTimerRunsInGameTime) {
  CInstance* guard = Guard(open_, 300, 128);
  On(guard->id, iv::State) = "Carried";
  On(guard->id, iv::NewState) = "Carried";
  // 5 is neither the -10 of a guard aboard nor the -20 of one adrift, so a step that set the depth
  // would show.
  On(guard->id, bv::depth) = 5;
  On(guard->id, iv::SwappedTimer) = 1;
  Global(gv::TimeScale) = 0.5;
  Step({guard});
  EXPECT_EQ(On(guard->id, bv::depth).Real(), 5);
  // A step is 1/60 second, halved by the TimeScale of 0.5: the timer goes from 1 to about 0.99167.
  EXPECT_NEAR(On(guard->id, iv::SwappedTimer).Real(), 1 - 0.5 / 60, 1e-9);
  // A timer at 0 has run out and must stay there, not go on to -0.5/60.
  On(guard->id, iv::SwappedTimer) = 0;
  Step({guard});
  EXPECT_EQ(On(guard->id, iv::SwappedTimer).Real(), 0);
}

// A guard at its post, in its state, with no change pending.
class GuardChecksTest : public GuardTest {
 protected:
  // Two steps are needed: the first switches State to the wanted name, the second runs its
  // entering block, so the caller's next step meets a settled guard. A player in view during these
  // steps could pull the guard out of the state, so tests place the player afterwards.
  CInstance* OnDuty(const char* state) {
    CInstance* g = Guard(open_, 100, 112, 0);
    On(g->id, iv::NewState) = state;
    Step({g});
    Step({g});
    EXPECT_EQ(State(g), state);
    return g;
  }
};

TEST_F(GuardChecksTest, StaggerWinsOverPanic) {
  CInstance* guard = OnDuty("Sentry");
  On(guard->id, iv::StaggerSignal) = 1;
  On(guard->id, iv::PanicSignal) = 1;
  // One step settles both requests. The losing panic signal is cleared along with the winner, so
  // it cannot send the guard into a panic later.
  Step({guard});
  EXPECT_EQ(State(guard), "Stagger");
  EXPECT_EQ(On(guard->id, iv::StaggerSignal).Real(), 0);
  EXPECT_EQ(On(guard->id, iv::PanicSignal).Real(), 0);
}

TEST_F(GuardChecksTest, AGuardKnockedOutWhileSeeingThePlayerGoesDown) {
  CInstance* guard = OnDuty("Sentry");
  Player(open_, 300, 112);
  // The player stands 200 ahead of the guard, within its vision range of 500, so the same step has
  // grounds both for a chase and for going down. Being unconscious must win.
  On(guard->id, iv::Conscious) = 0;
  Step({guard});
  EXPECT_EQ(State(guard), "Down");
}

TEST_F(GuardChecksTest, ASentrySeeingThePlayerChasesWithoutAGunAndConfrontsWithOne) {
  CInstance* guard = OnDuty("Sentry");
  Player(open_, 300, 112);
  Step({guard});
  EXPECT_EQ(State(guard), "Chasing");
  // The player is hidden while the second guard comes on duty. That guard stands where the first
  // one did and has no gun yet, so the steps in OnDuty would send it chasing.
  Global(gv::Player) = oNoone;
  CInstance* armed = OnDuty("Sentry");
  Global(gv::Player) = player_->id;
  CInstance* gun = Make(oGun);
  On(gun->id, iv::Type) = "Gun";
  // The gun counts once it is in the inventory and selected: it lies in slot 0, the count is 1 and
  // the selection is 0.
  On(armed->id, iv::Inventory)[0] = gun->id;
  On(armed->id, iv::InventoryCount) = 1;
  On(armed->id, iv::InventorySelection) = 0;
  Step({armed});
  EXPECT_EQ(State(armed), "Confronting");
}

TEST_F(GuardChecksTest, PatrollingAndPanickingIgnoreThePanicSignal) {
  for (const char* state : {"Patrolling", "Panicking"}) {
    CInstance* guard = OnDuty(state);
    On(guard->id, iv::PanicSignal) = 1;
    Step({guard});
    EXPECT_EQ(State(guard), state);
    // The signal is used up even where it is ignored, so it does not wait for the guard to enter a
    // state that heeds it.
    EXPECT_EQ(On(guard->id, iv::PanicSignal).Real(), 0) << state;
  }
}

TEST_F(GuardChecksTest, SignalsAskForTheirStatesInTheCalmStates) {
  const struct {
    const char* state;
    // The field raised to 1 before the step. Teleported and Sucking are raised in the same way as
    // the fields named as signals.
    InstanceSlot signal;
    const char* wanted;
  } cases[] = {
      {"Sentry", iv::RespondingSignal, "Responding"},   {"Sentry", iv::DistractionSignal, "Distracted"},
      {"Sentry", iv::FetchingBodySignal, "Fetching Body"}, {"Sentry", iv::Teleported, "Panicking"},
      {"Static", iv::PanicSignal, "Panicking"},          {"Panicking", iv::RespondingSignal, "Responding"},
      {"Patrolling", iv::DistractionSignal, "Distracted"},
      {"Sentry", iv::Sucking, "Sucking"},
  };
  for (const auto& c : cases) {
    // A new guard for each row, so that no state or signal carries over from the row before.
    CInstance* guard = OnDuty(c.state);
    On(guard->id, c.signal) = 1;
    Step({guard});
    EXPECT_EQ(State(guard), c.wanted) << c.state;
  }
}

}  // namespace
