// The damaged pod (state 3): it takes the hit's kick, explodes, tumbles, switches to its emergency
// fuel (the Foundry Brick excepted) and suffers four malfunctions; one failing blows it up with the
// player aboard, all of them gone lets it fly on. A station repairs it at the cost of part of its
// reserve. The pilot may eject from it at any time.
#include "game/pod/pod.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace damaged_state_local {

constexpr int kFoundryBrick = 4;
// Applied after the kick is added, so the blast drifts with the pod but falls behind: at 1000 the
// explosion moves at 900.
constexpr double kExplosionShare = 0.9;
constexpr double kSlowestTumble = 360, kFastestTumble = 720;
constexpr double kSteadying = 0.7;
constexpr double kStabilisedSeconds = 10;
constexpr int kShrapnelPieces = 30;
constexpr double kShrapnelSpeed = 200;
constexpr double kRepairCost = 30, kLeastCapacity = 10;
constexpr double kRepairSeconds = 5;
constexpr double kEjectReach = 1.5, kEjectSpeed = 600;

// Used on entering the state and for later hits. The kick comes first because the explosion copies
// the pod's new velocity.
void TakeHit() {
  Self(iv::xSpeed) += Self(iv::DamageSpeedX);
  Self(iv::ySpeed) += Self(iv::DamageSpeedY);
  CreateExplosionInSpaceWithVelocity(Self(bv::x), Self(bv::y), kExplosionShare * Self(iv::xSpeed),
                                     kExplosionShare * Self(iv::ySpeed));
  audio_play_sound(aExplosion, 1, false);
}

void DestroyProblems() {
  for (With w(oProblem); w.Next();) DestroyInstance();
}

// Whether every malfunction left is fixed.
bool AllFixed() {
  // Starts true, so no malfunctions at all also counts as fixed; the state step tests for that
  // case before it asks.
  bool fixed = true;
  for (With w(oProblem); w.Next();)
    if (Self(iv::SolutionProgress) < 1) fixed = false;
  return fixed;
}

}  // namespace damaged_state_local

GAME_SCRIPT(PlayerShipStateDamaged) {
  using namespace damaged_state_local;
  if (EnteringState()) {
    TakeHit();
    // Cleared here so that the staying branch does not take the same hit a second time.
    Self(iv::DamageSignal) = 0;
    Self(iv::TargetingMissile) = oNoone;
    Self(iv::Thrust) = 0;
    Self(iv::xThrust) = 0;
    Self(iv::yThrust) = 0;
    // Sign and size are drawn apart, so the spin is at least 360 either way and never close to
    // zero.
    Value way = choose(-1, 1);
    Value rate = random_range(kSlowestTumble, kFastestTumble);
    Self(iv::Spin) = way * rate;
    if (Self(iv::SpecialPodType) != kFoundryBrick) Self(iv::EmergencyFuel) = 1;
    // Leftovers must go first: the checks below look at every oProblem, and an old one would hold
    // back the stabilising.
    DestroyProblems();
    Value problems[4];
    for (int i = 0; i < 4; ++i) problems[i] = CreatePodProblem(i, SelfId());
    // One of the first three malfunctions loses PressingHelps; the fourth is never picked.
    On(choose(problems[0], problems[1], problems[2]), iv::PressingHelps) = 0;
    Self(iv::DestroySignal) = 0;
    skeleton_animation_set("Damaged");
  }
  if (StayingInThisState()) {
    // A further hit adds another kick and explosion, but no new malfunctions and no new tumble.
    if (Self(iv::DamageSignal)) {
      TakeHit();
      Self(iv::DamageSignal) = 0;
    }
    StayWithinSpeed(Global(gv::SpeedLimit));
    // Tested first because PlayerShipDie removes the malfunctions, which must not pass for a
    // stabilised pod.
    if (Self(iv::DestroySignal)) {
      PlayerShipDie("missile");
    } else if (!instance_exists(oProblem)) {
      ShowUpdate("Pod damage stabilised!#Fly to a friendly station for repairs.", kStabilisedSeconds);
      // EmergencyFuel stays set, so the pod flies on its reserve until RepairPlayerPod clears it.
      ChangeStateTo(kPodFlying);
    } else if (AllFixed()) {
      // Takes off 70% of the spin per game second: at 500, a step of 0.1 seconds leaves 465.
      Self(iv::Spin) -= kSteadying * Self(iv::Spin) * GameSecondsPassed();
    }
    ZoomToInterior();
    PlayerShipVapourTrailStep(0);
  }
  if (!StayingInThisState()) Self(iv::DestroySignal) = 0;
  return {};
}

// Any instance may ask; a pod already destroyed, or any pod in god mode, is not destroyed again.
GAME_SCRIPT(PlayerShipDie) {
  using namespace damaged_state_local;
  Value cause = Arg(0);
  // Outside the loop, so the malfunctions go even when the pod itself is spared below.
  DestroyProblems();
  for (With w(Global(gv::PlayerShip)); w.Next();) {
    if (Self(iv::Dead) != 0 || Global(gv::GodMode)) continue;
    // Marks the pod first, so a repeated call skips it; the flying state hides a dead pod.
    Self(iv::Dead) = 1;
    Self(iv::xThrust) = 0;
    Self(iv::yThrust) = 0;
    Self(iv::Thrust) = 0;
    Self(iv::Heat) = 1;
    audio_play_sound(aExplosion, 1, false);
    if (PlayerIsInPod()) {
      // The cause must read well after "a": "missile" gives "Obliterated in a missile explosion".
      KillPlayer(Global(gv::Player), Value("Obliterated in a ") + cause + " explosion");
    } else if (On(oCamera, iv::Object) == oPlayerShip) {
      DebugLog("Set to oPlayer by PlayerShipDie", "CameraObjectName");
      On(oCamera, iv::Object) = Global(gv::Player);
    }
    CreateShrapnel(kShrapnelPieces, kShrapnelSpeed);
    DestroyContents(SelfId());
    DebugLog("Destroycontents called from PlayerShipDie", "RemoveFromContentsTooMuch");
  }
  return {};
}

// A pod that is intact and full is left as it is; the reserve never shrinks below 10.
GAME_SCRIPT(RepairPlayerPod) {
  using namespace damaged_state_local;
  for (With w(Global(gv::PlayerShip)); w.Next();) {
    // Either reason is enough, so a pod that has merely burnt some fuel also pays with capacity.
    if (!(Value(Value(Self(iv::EmergencyFuel)).Int()) > 0 || Self(iv::Fuel) < Self(iv::MaxFuel))) continue;
    DebugLog("Fuel before max replection", Self(iv::Fuel), "Fuel");
    Self(iv::EmergencyFuel) = 0;
    if (Self(iv::MaxFuel) > kLeastCapacity) {
      // Repairs take 100 to 70, 40 and then 10; from 25 the floor gives 10, not -5. At 10 the
      // refill costs nothing.
      Self(iv::MaxFuel) = max(kLeastCapacity, Self(iv::MaxFuel) - kRepairCost);
      ShowUpdate("Pod repaired, but emergency fuel capacity reduced to " + string(round(Self(iv::MaxFuel))) + "%",
                 kRepairSeconds);
    }
    // Filled after the cut, so the fuel matches the new capacity.
    Self(iv::Fuel) = Self(iv::MaxFuel);
    DebugLog("Fuel after max replection", Self(iv::Fuel), "Fuel");
  }
  return {};
}

GAME_SCRIPT(EjectPlayerFromPod) {
  using namespace damaged_state_local;
  ProgressTip(On(oTips, iv::EjectTipIndex), 100);
  Value player = Global(gv::Player);
  for (With w(Global(gv::PlayerShip)); w.Next();) {
    Value direction = point_direction(Self(bv::x), Self(bv::y), On(oCursor, bv::x), On(oCursor, bv::y));
    Value reach = kEjectReach * Self(iv::DockingOffset);
    // The player starts 1.5 docking offsets from the pod's centre towards the cursor: 60 for an
    // offset of 40.
    On(player, iv::xReal) = Self(iv::xReal) + lengthdir_x(reach, direction);
    On(player, iv::yReal) = Self(iv::yReal) + lengthdir_y(reach, direction);
    // The push adds to the pod's own velocity: at 300 to the right, ejecting right gives 900 and
    // left gives -300.
    On(player, iv::xSpeed) = Self(iv::xSpeed) + lengthdir_x(kEjectSpeed, direction);
    On(player, iv::ySpeed) = Self(iv::ySpeed) + lengthdir_y(kEjectSpeed, direction);
    On(player, iv::Ejected) = 1;
    audio_play_sound(aAirlockFlush, 1, false);
    DebugLog("Eject", "PlayerShip Camera");
    // The flying state takes pilot input only while the camera is on oPlayerShip, so this also
    // ends control of the pod.
    On(oCamera, iv::Object) = player;
    DebugLog("Set to oPlayer by EjectButton", "CameraObjectName");
  }
  return {};
}

GAME_SCRIPT(EjectButton) {
  // The flying step calls this even with the pilot elsewhere, so the key must do nothing then.
  if (PlayerControllingObject() != oPlayerShip) return {};
  ShowControlTip(On(oControls, iv::Eject));
  if (ControlPressed(On(oControls, iv::Eject))) EjectPlayerFromPod();
  return {};
}

}  // namespace game
