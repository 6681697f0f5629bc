// A guard distracted by a noise or a moving item stops and turns toward it for 75 to 100 percent of
// its distraction time, then goes back to what it was doing; a sentry distracted by an item that
// still lies about goes to fetch it, unless another guard of its ship is already on that errand.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace distracted_state_local {

void StartTheTimer() { Self(iv::SecondsDistracted) = random_range(0, Self(iv::SecondsToBeDistracted) / 4); }

bool ItemLiesAbout(const Value& item) { return Exists(item) && !On(item, iv::Carried); }

bool AnotherGuardFetches(const Value& item) {
  Value ship = Self(iv::Parent);
  Value guards = Count(On(ship, iv::GuardCount));
  for (Value i = 0; i < guards; i += 1) {
    Value g = On(ship, iv::Guards)[i];
    if (Exists(g) && On(g, iv::State) == "Errand" && On(g, iv::MyErrandObject) == item) return true;
  }
  return false;
}

}  // namespace distracted_state_local

using namespace distracted_state_local;

GAME_SCRIPT(EnemyStateDistracted) {
  if (EnteringState()) {
    Self(iv::DistractionAngleToRestore) = Self(iv::DesiredImageAngle);
    Self(iv::DistractionStateToRestore) = Self(iv::PreviousState);
    EndRoute();
    Self(iv::ForeSpeedDesired) = 0;
    Self(iv::StarboardSpeedDesired) = 0;
    StartTheTimer();
    ResetAvoidanceVector();
  }
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (Self(iv::PanicSignal)) ChangeStateTo("Panicking");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  IfSeeingPlayerChangeToConfrontingOrChasing();
  // A guard distracted while panicking does not look for bodies.
  if (Self(iv::DistractionStateToRestore) != "Panicking") ReactToBodies();
  if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
  if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
  if (Self(iv::RespondingSignal)) ChangeStateTo("Responding");
  if (Self(iv::SentrySignal)) ChangeStateTo("Sentry");
  if (ControllingExists()) ChangeStateTo("Controlling");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    FindPersonsToAvoid();
    AvoidOtherPersons();
    CheckForNearbyDistractingItems();
    // Each new distraction, from any source, starts a new period.
    if (Self(iv::DistractionSignal)) StartTheTimer();
    Value item = Self(iv::DistractionItem);
    if (ItemLiesAbout(item)) {
      Self(iv::DistractionFore) = On(item, iv::Fore);
      Self(iv::DistractionStarboard) = On(item, iv::Starboard);
    }
    if (Self(iv::SecondsDistracted) < Self(iv::SecondsToBeDistracted)) {
      Self(iv::DesiredImageAngle) = AsAngle(point_direction(Self(iv::Fore), Self(iv::Starboard),
                                                            Self(iv::DistractionFore), Self(iv::DistractionStarboard)));
      Self(iv::SecondsDistracted) += GameSecondsPassed();
    } else if (Self(iv::DistractionStateToRestore) == "Sentry" && ItemLiesAbout(item)) {
      // While another guard fetches it this one stays, facing the item, until it is taken or gone.
      if (!AnotherGuardFetches(item)) {
        DebugLog("Enemy going on errand for an item", "Distractions");
        Self(iv::MyErrandObject) = item;
        ChangeStateTo("Errand");
      }
    } else {
      ChangeStateTo(Self(iv::DistractionStateToRestore));
    }
    EnemyTurnTowardsDesiredAngle(1);
    UpdateLaserSight();
  }
  if (ExitingState()) {
    Self(iv::DistractionItem) = oNoone;
    Self(iv::DesiredImageAngle) = Self(iv::DistractionAngleToRestore);
  }
  return {};
}

}  // namespace game
