// The two engaged states of a guard that perceives the player: an armed guard confronts him where it
// stands, faces him and shoots; any other chases him and swings at him. Both sound the alarm once
// they have recognised him, ask for a short slow motion, and when they no longer perceive him hand
// over to responding (a witness, who searches afterwards) or investigating, aimed at where he was
// last perceived.
#include "game/guards/guards.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace confronting_chasing_local {

// Called only from a staying block, so no change is pending yet.
void LoseThePlayer(const char* text) {
  if (Self(iv::Witness)) {
    ChangeStateToResponding(Self(iv::LastKnownPlayerFore), Self(iv::LastKnownPlayerStarboard), 1);
    Self(iv::RespondingText) = text;
  } else {
    ChangeStateToInvestigating(Self(iv::LastKnownPlayerFore), Self(iv::LastKnownPlayerStarboard));
  }
}

void AskForSlowMotion() { SetTimeScale(On(oTime, iv::SlowMoScale), On(oTime, iv::EnemyTargetPriority), 0.5); }

}  // namespace confronting_chasing_local

using namespace confronting_chasing_local;

// A confronting guard plans no path: it stays where its route ended and only the avoidance of
// other persons moves it.
GAME_SCRIPT(EnemyStateConfronting) {
  if (EnteringState()) {
    EndRoute();
    DebugLog("Ended Route", "ConfrontingDrift");
    DebugLog(Self(iv::ForeSpeedDesired), "ConfrontingDrift");
    DebugLog(Self(iv::StarboardSpeedDesired), "ConfrontingDrift");
    Self(iv::Animation) = "Running";
    AutoOpenDoors();
    ResetAvoidanceVector();
    // The first shot waits only for recognition.
    Self(iv::SecondsUntilFire) = 0;
  }
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
  if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
  if (PlayerIsNotAThreat()) ChangeStateTo("Panicking");
  if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  if (StayingInThisState()) {
    // A hacked guard behind its own shield is no danger worth slowing the game for.
    if (!Global(gv::GodMode) && !(GuardHasShield(SelfId()) && Self(iv::Hacked) == 1)) AskForSlowMotion();
    DebugLog("Confronting State", "ShootAtPlayer");
    UpdateRecognizingPlayer();
    if (EnemyRecognizedPlayer()) EnemySoundsAlarm();
    if (Self(iv::SeeingPlayerThisStep)) {
      DebugLog("Seeing player", "ShootAtPlayer");
      TrackPlayer();
      ShootAtPlayer();
    } else {
      DebugLog("Not seeing player", "ShootAtPlayer");
      LoseThePlayer("Going after player from confronting");
    }
    CanDeathGlitch();
    UpdateLaserSight();
    FindPersonsToAvoid();
    AvoidOtherPersons();
    AutoOpenDoors();
    CanTriggerAlarm();
  }
  if (ExitingState()) DebugLog("Transitioning out of Confronting to ", string(Self(iv::NewState)), "NotResponding");
  return {};
}

// While a swing recovers the guard ignores bodies and teleports, and a guard that loses sight of the
// player then only stops; the hand-over waits for the swing.
GAME_SCRIPT(EnemyStateChasing) {
  if (EnteringState()) {
    Self(iv::PlayerDirection) = Self(iv::MyImageAngle);
    Self(iv::Animation) = "Running";
    DebugLog("Running set by chasing state", "EnemySwing");
    AutoOpenDoors();
    ResetAvoidanceVector();
    Self(iv::SecondsUntilMeleeAttackReady) = 0;
  }
  EnemyHandleDamageSignal();
  if (Self(iv::StaggerSignal)) ChangeStateTo("Stagger");
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::SecondsUntilMeleeAttackReady) <= 0) {
    if (Self(iv::FetchingBodySignal)) ChangeStateTo("Fetching Body");
    if (SeeingPlayersBody()) ChangeStateTo("Fetching Body");
    if (Self(iv::Teleported)) ChangeStateTo("Panicking");
  } else {
    Self(iv::SecondsUntilMeleeAttackReady) -= GameSecondsPassed();
  }
  DebugLog("SecondsUntilMeleeAttackReady", Self(iv::SecondsUntilMeleeAttackReady), "EnemySwing");
  if (StayingInThisState()) {
    UpdateRecognizingPlayer();
    Value player = Global(gv::Player);
    if (Self(iv::SeeingPlayerThisStep)) {
      GlitchToIfPossible(On(player, iv::Fore), On(player, iv::Starboard));
      FindPersonsToAvoid();
      if (EnemyRecognizedPlayer()) {
        ChasePlayer();
        EnemySoundsAlarm();
        if (Self(iv::SecondsUntilMeleeAttackReady) <= 0 && Self(iv::ChasePathBlocked)) ChangeStateTo("Panicking");
      } else {
        // Not yet recognised: it turns to look but does not close in.
        Self(iv::DesiredImageAngle) = AsAngle(
            point_direction(Self(iv::Fore), Self(iv::Starboard), On(player, iv::Fore), On(player, iv::Starboard)));
        EnemyTurnTowardsDesiredAngle(1);
        AvoidOtherPersons();
      }
    } else if (Self(iv::SecondsUntilMeleeAttackReady) <= 0) {
      LoseThePlayer("Going after player from chasing");
    } else {
      EndRoute();
      Self(iv::ForeSpeed) = 0;
      Self(iv::StarboardSpeed) = 0;
    }
    if (PlayerExists() && !Global(gv::GodMode) &&
        point_distance(Self(bv::x), Self(bv::y), On(player, bv::x), On(player, bv::y)) < 192)
      AskForSlowMotion();
    AutoOpenDoors();
    CanTriggerAlarm();
    CanDeathGlitch();
  }
  return {};
}

}  // namespace game
