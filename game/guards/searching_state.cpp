// The search of a guard that did not find the player where it last knew him to be: it first tries to
// follow him through a doorway beside it or in his last direction of movement, then looks round in
// every module it reaches and moves on to a neighbour it has not just come from and whose door it
// may open, until it runs out and panics. It has no time limit.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// The look-around's timing and turn are drawn in this order, the duration first.
void PrepareLookAround() {
  Self(iv::SearchRoomDirectionSeconds) = random_range(0.8, 1.1);
  Value turn = random_range(115, 135);
  Value side = choose(1, -1);
  Self(iv::SearchRoomRandomTurn) = turn * side;
  Self(iv::SearchRoomTimer) = 0;
  Self(iv::SearchRoomStartAngle) = Self(iv::MyImageAngle);
}

// The length and the turn of the look-around are drawn once on entering and serve for every module
// of the search. The state does not test the panic signal.
GAME_SCRIPT(EnemyStateSearching) {
  if (EnteringState() && HasParent(SelfId())) {
    EndRoute();
    Self(iv::Speed) = Self(iv::RunningSpeed);
    Self(iv::Animation) = "Running";
    AutoOpenDoors();
    UpdateEnemyCurrentModule();
    ResetAvoidanceVector();
    PrepareLookAround();
    if (SearchNearDoorway())
      DebugLog("Following player into doorway", "Searching");
    else if (SearchPlayersMovementDirection())
      DebugLog("Following player's movement direction into neighboring module", "Searching");
    else
      DebugLog("Couldn't follow player's direction into a module", "Searching");
  }
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  IfSeeingPlayerChangeToConfrontingOrChasing();
  if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
  if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
  if (Self(iv::RespondingSignal)) ChangeStateTo("Responding");
  CheckForNearbyDistractingItems();
  if (Self(iv::DistractionSignal)) ChangeStateTo("Distracted");
  if (ControllingExists()) ChangeStateTo("Controlling");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    UpdateLaserSight();
    CanTriggerAlarm();
    FindPersonsToAvoid();
    if (Truth(path_exists(Self(iv::MyPath)))) {
      EnemyMoveTowardsDestination();
      AutoOpenDoors();
      // The look-around after arrival starts from the facing the guard arrives with.
      Self(iv::SearchRoomTimer) = 0;
      Self(iv::SearchRoomStartAngle) = Self(iv::MyImageAngle);
      if (UpdateEnemyCurrentModule()) {
        FindModulesToSearch();
        DebugLog("Special Check in new room: ", "Searching");
        // A module that leads on one way only is passed through without stopping.
        if (Self(iv::SearchModulesCount) == 1) SearchNewModuleOrPanic();
      }
    } else if (!Self(iv::Arrived)) {
      // No path could be planned, or the path was lost.
      ChangeStateTo("Panicking");
    } else {
      AvoidOtherPersons();
      FindModulesToSearch();
      if (Self(iv::SearchRoomTimer) >= Self(iv::SearchRoomDirectionSeconds) || Self(iv::SearchModulesCount) == 1) {
        SearchNewModuleOrPanic();
      } else {
        Self(iv::DesiredImageAngle) =
            AsAngle(Self(iv::SearchRoomStartAngle) +
                    round(2 * Self(iv::SearchRoomTimer) / Self(iv::SearchRoomDirectionSeconds)) *
                        Self(iv::SearchRoomRandomTurn));
        EnemyTurnTowardsDesiredAngle(1);
        Self(iv::SearchRoomTimer) += GameSecondsPassed();
      }
    }
  }
  return {};
}

}  // namespace game
