// Speed matching and the brake: the pod keeps or drops its match target and names a candidate each
// piloted step (a nearer friendly station or ship; the drifting pilot or a drifting objective at
// once); while the brake is held the candidate becomes the target and the pod thrusts toward the
// target's velocity (toward rest without one), with a jitter of up to a pixel per second.
#include "game/pod/pod.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/startup/startup.h"
#include "game/generated/items_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

namespace matching_local {

constexpr double kMinMatchDistance = 6000;
// A chosen target may drift out to this many search radii before it is dropped.
constexpr double kKeepFactor = 2;
constexpr double kSmallThrustShare = 5;
constexpr double kFineCorrection = 0.1;
constexpr double kStopTipRate = 150;

// The drifting pilot, or a drifting objective not already carried, within the sensors becomes the
// match target at once.
void TakeDrifter(const Value& drifter) {
  Value d = DistanceBetween(SelfId(), drifter);
  if (d < Self(iv::MaxMatchDistance)) {
    Self(iv::PotentialMatchTarget) = drifter;
    Self(iv::MatchTarget) = drifter;
    Self(iv::MatchDistance) = d;
  }
}

}  // namespace matching_local

void PodMatchDistances() {
  using namespace matching_local;
  Self(iv::MaxMatchDistance) = Self(iv::SensorRange);
  Self(iv::MinMatchDistance) = kMinMatchDistance;
  Self(iv::CurrentMaxMatchDistance) = Self(bv::view_wview)[0] / 2;
  Self(iv::CurrentMaxMatchDistance) =
      clamp(Self(iv::CurrentMaxMatchDistance), Self(iv::MinMatchDistance), Self(iv::MaxMatchDistance));
  Self(iv::MatchDistance) = Self(iv::CurrentMaxMatchDistance);
}

bool PodNearestIsFriendlyStation() {
  Value nearest = Self(iv::NearestThing);
  return nearest != oNoone && nearest == Self(iv::NearestStation) && On(nearest, iv::FactionIndex) == PlayerFaction();
}

void PodChooseMatchTarget(bool nearestIsFriendlyStation) {
  using namespace matching_local;
  Value target = Self(iv::MatchTarget);
  if (Exists(target)) {
    Value d = DistanceBetween(SelfId(), target);
    if (d <= kKeepFactor * Self(iv::MatchDistance) && d <= Self(iv::MaxMatchDistance) && target != Global(gv::Player)) {
      Self(iv::PotentialMatchTarget) = target;
      Self(iv::MatchDistance) = d;
    } else {
      Self(iv::MatchTarget) = oNoone;
      Self(iv::PotentialMatchTarget) = oNoone;
    }
  } else {
    Self(iv::PotentialMatchTarget) = oNoone;
  }
  if (nearestIsFriendlyStation && Self(iv::NearestThingDistance) < Self(iv::MatchDistance)) {
    Self(iv::PotentialMatchTarget) = Self(iv::NearestThing);
    Self(iv::MatchDistance) = Self(iv::NearestThingDistance);
    if (DebugLogWanted("MatchWeirdness")) DebugLog("1", "MatchWeirdness");
  } else if (Exists(Self(iv::NearestShip)) && Self(iv::NearestShipDistance) < Self(iv::MatchDistance)) {
    Self(iv::PotentialMatchTarget) = Self(iv::NearestShip);
    Self(iv::MatchDistance) = Self(iv::NearestShipDistance);
    if (DebugLogWanted("MatchWeirdness")) DebugLog("2", "MatchWeirdness");
  }
  Value player = Global(gv::Player);
  Value objective = Global(gv::Objective);
  if (PlayerExists() && !PlayerIsInPod() && !HasParent(player)) {
    TakeDrifter(player);
  } else if (Exists(objective) && !HasParent(objective) &&
             (!IsInventoryItem(objective) || !ObjectiveIsInPlayersInventory(1))) {
    TakeDrifter(objective);
  }
}

void PodBrake() {
  using namespace matching_local;
  if (ControlPressed(On(oControls, iv::Brake)) && Self(iv::PotentialMatchTarget) != oNoone) EndManualZoom();
  ShowControlTip(On(oControls, iv::Brake), "", TipCompleted(On(oTips, iv::StopTipIndex)) ? 0 : 1);
  if (!(PlayerShipHasFuel() && ControlDown(On(oControls, iv::Brake)) && GameSecondsPassed() > 0)) {
    Self(iv::Braking) = 0;
    return;
  }
  Value xTarget = random_range(-1, 1);
  Value yTarget = random_range(-1, 1);
  Self(iv::MatchTarget) = Self(iv::PotentialMatchTarget);
  Value target = Self(iv::MatchTarget);
  if (Exists(target)) {
    xTarget += On(target, iv::xSpeed);
    yTarget += On(target, iv::ySpeed);
    if (DebugLogWanted("ApproachRange"))
      DebugLog("DistanceBetween(id,MatchTarget) ", DistanceBetween(SelfId(), target), "ApproachRange");
  }
  Value required = point_distance(Self(iv::xSpeed), Self(iv::ySpeed), xTarget, yTarget);
  if (DebugLogWanted("ApproachRange")) DebugLog("ThrustRequired " + string(required), "ApproachRange");
  Value small = Self(iv::MaxThrust) / kSmallThrustShare;
  if (Self(iv::ColdfireThrust)) small = small * Self(iv::ColdfireThrustMultiplier);
  if (DebugLogWanted("Stabilisers")) DebugLog("SmallThrustAmount " + string(small), "Stabilisers");
  // Close to the target velocity the correction shrinks with the square of what is left.
  if (required < small) required = required * min(kFineCorrection, required / small);
  Value speedFactor = max(1, Self(iv::Speed) / Global(gv::SpeedLimit));
  Value brakeThrust = Self(iv::MaxThrust);
  if (Self(iv::EmergencyFuel) == 0) brakeThrust = brakeThrust * speedFactor;
  if (Self(iv::ColdfireThrust)) brakeThrust = brakeThrust * Self(iv::ColdfireThrustMultiplier);
  Self(iv::Thrust) = min(required / GameSecondsPassed(), brakeThrust);
  if (DebugLogWanted("ApproachRange")) DebugLog("Thrust " + string(Self(iv::Thrust)), "ApproachRange");
  Value direction = point_direction(Self(iv::xSpeed), Self(iv::ySpeed), xTarget, yTarget);
  Self(iv::xThrust) = lengthdir_x(Self(iv::Thrust), direction);
  Self(iv::yThrust) = lengthdir_y(Self(iv::Thrust), direction);
  Self(iv::ThrustFactor) = Self(iv::Thrust) / Self(iv::MaxThrust);
  ProgressTip(On(oTips, iv::StopTipIndex), kStopTipRate * RealSecondsPassed());
  Self(iv::Braking) = 1;
}

}  // namespace game
