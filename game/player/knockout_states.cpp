// Knocked out and pulled toward a breach. Unconscious, the character staggers and falls under a
// black screen that lifts as it comes round, while the guard with the shortest walk to the body,
// once a guard has seen it, is sent to fetch it. Sucking, a hull breach pulls the body through
// the ship and out into space.
#include "game/player/player.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/effects_scripts.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/guards_scripts.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace knockout_local {

constexpr double kSeenWithinSeconds = 1;
constexpr double kFallBelowSpeed = 300;
constexpr int kAlertRed = 255;

bool SaviourBusy() {
  Value saviour = Self(iv::MySaviour);
  if (!Exists(saviour)) return false;
  Value state = On(saviour, iv::State);
  return IsText(state, "Fetching Body") || IsText(state, "Carrying Body") || IsText(state, "Leaving Body");
}

void Enter() {
  DebugLog("Entering Unconscious State", "Swing Shot");
  Self(iv::SeenAsThreat) = false;
  EndRoute();
  Self(iv::GettingUp) = false;
  SetTorsoAnim("Stagger");
  SetLegAnim("LegsStagger");
  SendNearestGuardToSavePlayer();
  Self(iv::SecondsUntilGetUp) = Self(iv::KnockOutTime);
  SetBlackoutStrength(1);
  if (Global(gv::GodMode)) {
    ChangeStateTo("Free");
    Self(iv::Dead) = false;
    ResetDamageSignal();
  }
  if (Exists(Global(gv::Mission))) On(Global(gv::Mission), iv::TimesInjured) += 1;
  Self(iv::TimesInjured) += 1;
}

void Lie() {
  if (!SaviourBusy()) SendNearestGuardToSavePlayer();
  SetBlackoutStrength(Self(iv::SecondsUntilGetUp) / 2);
  Self(iv::SecondsUntilGetUp) -= GameSecondsPassed();
  AlertBar("UNCONSCIOUS", Self(iv::SecondsUntilGetUp) / Self(iv::KnockOutTime), kAlertRed, -1, c_white, 1, 1);
  if (Self(iv::SecondsUntilGetUp) <= 0) {
    Self(iv::GettingUp) = true;
    ResetDamageSignal();
  }
  CheckForForcefieldsIfMoving();
  SetStandardAccelerations();
  AccelerateToDesiredSpeed();
  if (Self(iv::ForeSpeed) != 0 || Self(iv::StarboardSpeed) != 0)
    Self(iv::MyImageAngle) = point_direction(Self(iv::ForeSpeed), Self(iv::StarboardSpeed), 0, 0);
  if (Self(iv::MeasuredSpeed) < kFallBelowSpeed) PlayStaggerToShot();
  MatchLegAngleToTorso();
}

}  // namespace knockout_local

GAME_SCRIPT(PlayerStateUnconscious) {
  using namespace knockout_local;
  if (EnteringState()) Enter();
  if (StayingInThisState()) Lie();
  if (NoParent()) ChangeStateTo("Floating");
  if (Self(iv::Carried)) {
    Value saviour = Self(iv::MySaviour);
    if (Exists(saviour)) BlackBoxLog(Self(iv::Name) + " was picked up by " + string(On(saviour, iv::Name)));
    ChangeStateTo("Carried");
  }
  if (Self(iv::GettingUp)) ChangeStateTo("Free");
  if (Self(iv::Sucking)) ChangeStateTo("Sucking");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  return {};
}

// Every guard aboard gets a planned walk to the body; the shortest wins, the earlier in the
// contents on a tie. Only a guard who saw the player within the last second is sent, and only
// when the ship has an airlock to carry the body to.
GAME_SCRIPT(SendNearestGuardToSavePlayer) {
  Self(iv::MySaviour) = oNoone;
  Value me = SelfId();
  if (!HasParent(me)) return {};
  if (Self(iv::SecondsSinceSeen) < knockout_local::kSeenWithinSeconds) {
    Value ship = Self(iv::Parent);
    Value toFore = Self(iv::Fore), toStarboard = Self(iv::Starboard);
    Value bestLength = 0;
    for (Value i = 0; i < On(ship, iv::ContentsCount); i += 1) {
      Value guard = On(ship, iv::Contents)[i];
      if (!IsEnemy(guard)) continue;
      Value path = path_add();
      if (mp_grid_path(On(ship, iv::PathfindingGrid), path, On(guard, iv::Fore), On(guard, iv::Starboard), toFore,
                       toStarboard, true) == 1) {
        Value length = path_get_length(path);
        if (length < bestLength || On(me, iv::MySaviour) == oNoone) {
          bestLength = length;
          On(me, iv::MySaviour) = guard;
        }
      }
      DeletePath(path);
    }
    Value airlock = NearestAirlock(Self(iv::Fore), Self(iv::Starboard), Self(iv::Parent));
    if (Exists(Self(iv::MySaviour)) && Exists(airlock)) {
      DebugLog("Sending someone to fetch body", "EjectWithNoParent");
      On(Self(iv::MySaviour), iv::FetchingBodySignal) = true;
    }
  }
  return {};
}

GAME_SCRIPT(PlayerStateSucking) {
  if (EnteringState()) {
    GetSucked();
    Self(iv::SeenAsThreat) = false;
    SetLegAnim("LegsDrift");
    DebugLog("Entering Sucking State", "PlayerSucking");
  }
  if (StayingInThisState()) {
    GetSucked();
    PlayerRemoteControls();
    SlowMoControls();
  }
  PlayerHandleDamageSignal(true);
  if (!Self(iv::Sucking)) ChangeStateTo("Free");
  if (Self(iv::Arrived)) ChangeStateTo("Floating");
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (Self(iv::Teleported)) ChangeStateTo("Free");
  if (ExitingState()) {
    Self(iv::Sucking) = false;
    EndRoute();
  }
  return {};
}

}  // namespace game
