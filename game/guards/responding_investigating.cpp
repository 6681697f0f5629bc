// Two alert states that take a guard to its responding point. Responding is urgent: the guard sounds
// the alarm standing still, then runs there recruiting the calm guards it passes, and on arrival
// searches or panics. Investigating is cautious: it runs there without sounding the alarm, looks
// round once, and then a sentry walks back to its post while any other guard panics.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace responding_investigating_local {

// A guard not aboard gets no path and no new facing; its checks then send it floating.
void HeadForTheRespondingPoint() {
  EndRoute();
  Self(iv::DesiredImageAngle) = AsAngle(
      point_direction(Self(iv::Fore), Self(iv::Starboard), Self(iv::RespondingFore), Self(iv::RespondingStarboard)));
  RushToLocation(Self(iv::RespondingFore), Self(iv::RespondingStarboard));
  Self(iv::Speed) = Self(iv::RunningSpeed);
  Self(iv::Animation) = "Running";
  AutoOpenDoors();
  UpdateEnemyCurrentModule();
  ResetAvoidanceVector();
}

// The checks both states share, in their order; neither tests the responding or distraction signal.
void AlertChecks() {
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (Self(iv::PanicSignal)) ChangeStateTo("Panicking");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  IfSeeingPlayerChangeToConfrontingOrChasing();
  if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
  if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
}

bool OnItsWay() { return Truth(path_exists(Self(iv::MyPath))); }

}  // namespace responding_investigating_local

using namespace responding_investigating_local;

// A guard whose alarm time has passed already, or that was recruited, runs at once; the others
// stand for their alarm time first, turning toward the point.
GAME_SCRIPT(EnemyStateResponding) {
  if (EnteringState() && HasParent(SelfId())) HeadForTheRespondingPoint();
  AlertChecks();
  if (StayingInThisState()) {
    FindPersonsToAvoid();
    UpdateRecognizingPlayer();
    EnemySoundsAlarm();
    GlitchToIfPossible(Self(iv::RespondingFore), Self(iv::RespondingStarboard));
    // A hacked guard's glitch raises the panic signal.
    if (Self(iv::PanicSignal) == 0) {
      if (EnemyFinishedSoundingAlarm()) {
        EnemyMoveTowardsDestination();
        RecruitAllGuardsInRadius(Self(iv::RespondingFore), Self(iv::RespondingStarboard), SelfId(), 128,
                                 Self(iv::Parent));
      } else {
        AvoidOtherPersons();
        Self(iv::ForeSpeedDesired) = 0;
        Self(iv::StarboardSpeedDesired) = 0;
        EnemyTurnTowardsDesiredAngle(1);
      }
      AutoOpenDoors();
      UpdateLaserSight();
      CanTriggerAlarm();
      UpdateEnemyCurrentModule();
      if (!OnItsWay()) {
        if (Self(iv::Arrived) && Self(iv::RespondingThenSearch)) {
          Self(iv::RespondingFore) = -1;
          Self(iv::RespondingStarboard) = -1;
          ChangeStateTo("Searching");
        } else {
          // Arrived with no search to make, or no path could be planned or it was lost.
          ChangeStateTo("Panicking");
        }
      }
    }
  }
  return {};
}

// The look-around holds the start facing for its first quarter, turns by the random turn for the
// middle half and by twice that for the last quarter.
GAME_SCRIPT(EnemyStateInvestigating) {
  if (EnteringState() && HasParent(SelfId())) {
    HeadForTheRespondingPoint();
    PrepareLookAround();
    Self(iv::PerformedSearch) = 0;
  }
  AlertChecks();
  if (StayingInThisState()) {
    FindPersonsToAvoid();
    UpdateRecognizingPlayer();
    ReactToBodies();
    GlitchToIfPossible(Self(iv::RespondingFore), Self(iv::RespondingStarboard));
    EnemyMoveTowardsDestination();
    AutoOpenDoors();
    UpdateLaserSight();
    // It continues an alarm already started; an investigating guard starts none.
    CanTriggerAlarm();
    UpdateEnemyCurrentModule();
    if (RealSecondsHavePassedWithOffset(0.25, SelfId())) EnemyUpdateHeatSensorTarget();
    if (!OnItsWay()) {
      if (!Self(iv::Arrived)) {
        ChangeStateTo("Panicking");
      } else {
        AvoidOtherPersons();
        if (Self(iv::PerformedSearch)) {
          // Back at its post (or with no way back): a sentry again.
          Self(iv::DesiredImageAngle) = Self(iv::OriginalImageAngle);
          ChangeStateTo("Sentry");
        } else if (Self(iv::SearchRoomTimer) < Self(iv::SearchRoomDirectionSeconds)) {
          Self(iv::DesiredImageAngle) =
              AsAngle(Self(iv::SearchRoomStartAngle) +
                      round(2 * Self(iv::SearchRoomTimer) / Self(iv::SearchRoomDirectionSeconds)) *
                          Self(iv::SearchRoomRandomTurn));
          EnemyTurnTowardsDesiredAngle(1);
          Self(iv::SearchRoomTimer) += GameSecondsPassed();
        } else {
          Self(iv::PerformedSearch) = 1;
          if (Self(iv::OriginalState) == "Sentry") {
            SetPathToShipwisePoint(Self(iv::OriginalFore), Self(iv::OriginalStarboard));
            Self(iv::Speed) = Self(iv::WalkingSpeed);
            Self(iv::Animation) = "Walking";
          } else {
            ChangeStateTo("Panicking");
          }
        }
      }
    }
  }
  return {};
}

}  // namespace game
