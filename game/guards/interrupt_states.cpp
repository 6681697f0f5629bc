// The states that interrupt whatever a guard was doing because something happened to its body:
// staggering from a blow it withstood, being drawn toward a hull breach, drifting in space, and
// being carried while down. Each runs its entering block, its own short list of checks (the first
// request of a step wins), its staying block while no change is pending, and an exiting block
// where it has one.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace interrupt_states_local {

constexpr double kStaggerSeconds = 0.1;
constexpr double kStaggerAfterKnockSeconds = 0.3;
constexpr double kKnockedAlongSpeed = 300;

void LogFloatSpeeds(const char* text) { DebugLog(text, Self(iv::xSpeed), Self(iv::ySpeed), "TeleportFloatSpeeds"); }

}  // namespace interrupt_states_local

// A second stagger or a panic during a stagger is dropped; the stagger goes on while the guard is
// still being knocked along.
GAME_SCRIPT(EnemyStateStagger) {
  using namespace interrupt_states_local;
  if (EnteringState()) {
    Self(iv::StaggerStateToRestore) = Self(iv::PreviousState);
    Self(iv::Animation) = "Stagger";
    Self(iv::SecondsUntilRestore) = kStaggerSeconds;
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
    Self(iv::Deceleration) = 1000;
  }
  EnemyHandleDamageSignal();
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) {
    if (Self(iv::MeasuredSpeed) > kKnockedAlongSpeed) Self(iv::SecondsUntilRestore) = kStaggerAfterKnockSeconds;
    AccelerateToDesiredSpeed();
    Self(iv::SecondsUntilRestore) -= GameSecondsPassed();
    if (Self(iv::SecondsUntilRestore) <= 0) {
      Value before = Self(iv::StaggerStateToRestore);
      if (before == "Confronting" || before == "Chasing" || before == "Responding") ChangeStateTo(before);
      else ChangeStateTo("Panicking");
    }
  }
  return {};
}

GAME_SCRIPT(EnemyStateSucking) {
  if (EnteringState()) {
    Self(iv::Animation) = "Floating";
    GetSucked();
  }
  EnemyHandleDamageSignal();
  if (Self(iv::Arrived)) ChangeStateTo("Floating");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking) == 0) ChangeStateTo("Patrolling");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) GetSucked();
  if (ExitingState()) {
    Self(iv::Sucking) = 0;
    EndRoute();
  }
  return {};
}

// The damage handling comes last, so that the pod, the oxygen or a ship found again in the same
// step win over its request.
GAME_SCRIPT(EnemyStateFloating) {
  using namespace interrupt_states_local;
  if (EnteringState()) {
    LogFloatSpeeds("entering floating");
    RemoveFromParentsContents(SelfId());
    LogFloatSpeeds("after RemoveFromParentsContents");
    Self(iv::Animation) = "Floating";
    EndRoute();
  }
  if (StayingInThisState()) {
    LogFloatSpeeds("staying floating");
    CanBeCollectedInPlayerShip();
    EnemyCanLoseOxygen();
  }
  if (HasParent(SelfId())) ChangeStateTo("Panicking");
  EnemyHandleDamageSignal();
  return {};
}

// A carried guard takes no damage through its signal; it goes back down as soon as it is dropped,
// its carrier goes or carries something else, or it is teleported.
GAME_SCRIPT(EnemyStateCarried) {
  if (EnteringState()) {
    ResetRecognizingPlayer();
    Self(iv::Animation) = "Carried";
    On(Self(iv::UseHandle), iv::UseTip) = UseText("Drop");
    On(Self(iv::UseHandle), iv::Interactive) = 1;
  }
  if (Self(iv::Teleported)) ChangeStateTo("Down");
  Value carrier = Self(iv::Carrier);
  if (StayingInThisState() && Exists(carrier)) Self(bv::depth) = On(carrier, bv::depth) - 1;
  if (Exists(carrier)) {
    if (On(carrier, iv::CarriedObject) != SelfId()) ChangeStateTo("Down");
  } else {
    ChangeStateTo("Down");
  }
  if (ExitingState()) {
    if (Exists(carrier) && On(carrier, iv::CarriedObject) == SelfId()) On(carrier, iv::CarriedObject) = oNoone;
    Self(iv::Carrier) = oNoone;
  }
  return {};
}

// Nothing calls it: the states test for a missing parent themselves. A call is reported and
// returns.
GAME_SCRIPT(IfNoParentChangeToFloating) {
  Crash("IfNoParentChangeToFloating is unused");
  return {};
}

}  // namespace game
