// The state machine the player, the guards and the pod share: the current, requested and
// previous state of the owner, first request of a step wins, and the move to the new state at
// the end of the owner's step.
#include "game/startup/startup.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"

namespace game {

// Holds a state change as three names on the owner: State is in force, NewState is asked for,
// PreviousState is what came before. A request only writes NewState, and the change happens when
// UpdateState runs, so code in between can test for the step of leaving or entering. While State
// is still the empty string, a later request replaces an earlier one.
GAME_SCRIPT(ChangeStateTo) {
  Value requested = Arg(0);
  if (StayingInThisState() == 1) Self(iv::NewState) = requested;
  else if (Value(Self(iv::State)).IsString() && Self(iv::State) == "") Self(iv::NewState) = requested;
  return {};
}

GAME_SCRIPT(StayingInThisState) { return Self(iv::NewState) == Self(iv::State); }

GAME_SCRIPT(ExitingState) { return Self(iv::NewState) != Self(iv::State); }

GAME_SCRIPT(EnteringState) {
  // After InitialiseStateMachine("Idle"), the first UpdateState leaves previous "" and current
  // "Idle", so this is true; the second makes both "Idle" and ends it. A new request also ends it
  // at once.
  return Self(iv::PreviousState) != Self(iv::State) && Self(iv::NewState) == Self(iv::State);
}

GAME_SCRIPT(UpdateState) {
  // Copied before State is overwritten; the other way round both would match and EnteringState
  // would never be true.
  Self(iv::PreviousState) = Self(iv::State);
  Self(iv::State) = Self(iv::NewState);
  return {};
}

GAME_SCRIPT(InitialiseStateMachine) {
  Self(iv::State) = "";
  Self(iv::NewState) = Arg(0);
  Self(iv::PreviousState) = "";
  Self(iv::Teleported) = 0;
  Self(iv::HitAnEnemy) = 0;
  Self(iv::StartSwinging) = 0;
  Self(iv::GetInShip) = 0;
  Self(iv::Ejected) = 0;
  Self(iv::InSpace) = 0;
  Self(iv::EnteringAirlock) = 0;
  Self(iv::LeavingSeat) = 0;
  Self(iv::ModuleWeJustLeft) = oNoone;
  Self(iv::DashTarget) = oNoone;
  Self(iv::DashItem) = oNoone;
  Self(iv::Bleeding) = 0;
  Self(iv::MySaviour) = oNoone;
  Self(iv::Unsaveable) = 0;
  Self(iv::Carried) = 0;
  Self(iv::CarriedObject) = oNoone;
  Self(iv::Carrier) = oNoone;
  Self(iv::SuckPathBlocked) = 0;
  Self(iv::SuckedOut) = 0;
  Self(iv::GiveUpTheChase) = 0;
  Self(iv::RespondingFore) = -1;
  Self(iv::RespondingStarboard) = -1;
  Self(iv::AbandoningPlayer) = 0;
  Self(iv::ErrandSignal) = 0;
  Self(iv::ClusterReturnFore) = -1;
  Self(iv::ClusterReturnStarboard) = -1;
  Self(iv::ClusterReturnImageAngle) = -1;
  Self(iv::Controlling) = oNoone;
  Self(iv::Swinging) = 0;
  Self(iv::SecondsUntilGetUp) = 0;
  Self(iv::ConfrontationResolved) = 0;
  ResetDamageSignal();
  Self(iv::DestinationAirlock) = oNoone;
  ResetStateMachineSignals();
  return {};
}

// Leaves the three state names alone, so a pending change survives this call.
GAME_SCRIPT(ResetStateMachineSignals) {
  Self(iv::FetchingBodySignal) = 0;
  Self(iv::RespondingSignal) = 0;
  Self(iv::DistractionSignal) = 0;
  Self(iv::SentrySignal) = 0;
  Self(iv::DashSignal) = 0;
  Self(iv::PanicSignal) = 0;
  Self(iv::StaggerSignal) = 0;
  return {};
}

}  // namespace game
