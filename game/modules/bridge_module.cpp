// The bridge: the control module a ship is flown from. While manned it is the ship's pilot (it
// pursues, shadows or flees its target, or circles its source station without one) and it writes
// the objective prompt the mission display shows for it; unmanned, its ship goes dead for good.
#include "game/modules/modules.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace bridge_module_local {

// Compared with the pod's State in Step: a targeted pod in this state makes even an armed ship
// back away instead of closing in.
constexpr double kDamagedPodState = 3;
// Colours here keep red in the lowest byte, so 255 is full red with no green or blue.
constexpr int kRed = 255;

// Moving away from the target: thrust from the target's position to the ship's and face away.
// Runs as the ship.
void MoveAwayFrom(const Value& target) {
  ShipThrustFromAndTo(On(target, bv::x), On(target, bv::y), Self(bv::x), Self(bv::y));
  TurnSmoothlyTowardsDirection(point_direction(On(target, bv::x), On(target, bv::y), Self(bv::x), Self(bv::y)));
}

}  // namespace bridge_module_local

// The original also stored eight detection values and a random threshold that nothing reads;
// they are left out together with their random draw.
GAME_EVENT(oBridgeModule, Create, 0) {
  // Runs first, so that the assignments below win over whatever the inherited event sets.
  event_inherited();
  Self(iv::Target) = oNoone;
  Self(iv::ModuleTarget) = oNoone;
  Self(iv::Manned) = true;
  Self(iv::Deactivatable) = false;
  Self(iv::DecoSprite) = sNull;
  Self(iv::SensorRange) = 15000;
  Self(iv::LoseRange) = 80000;
  // Keeps the normal range apart from LoseRange, which Step resets from it whenever the ship
  // reacts to a target. To change the range for good, change it before this line.
  Self(iv::LoseRangeStandard) = Self(iv::LoseRange);
  Self(iv::RadiusSprite) = sHeatCircleWarning;
  // Serves as the divisor for the circle's scale in Draw. Taking 15 pixels off makes the sprite
  // come out slightly wider than the range's diameter.
  Self(iv::RadiusSpriteWidth) = sprite_get_width(Self(iv::RadiusSprite)) - 15;
  Self(iv::DistanceToTarget) = 0;
  Value errorX = random_range(-1, 1);
  // Drawn once per bridge and then fixed: an error of at most 1% of the speed limit on each axis.
  // With a limit of 1000 it lies between -10 and 10. Step adds it to the target's speed, so a
  // shadowing ship never copies that speed perfectly.
  Self(iv::JudgementErrorX) = Global(gv::SpeedLimit) / 100 * errorX;
  Value errorY = random_range(-1, 1);
  Self(iv::JudgementErrorY) = Global(gv::SpeedLimit) / 100 * errorY;
  Self(iv::ModuleSprite) = sNull;
  Self(iv::ModuleTintSprite) = sNull;
  CreateUseHandle("Ship Controls", "", UseText("Fly the ship"), true, 50, sCursorUse);
  Self(iv::ReactionTime) = 0.3;
  // Runs down only while there is a target and is refilled only while there is none. The delay
  // therefore applies to a target found after idling, not to a direct switch from one target to
  // another.
  Self(iv::SecondsUntilReact) = Self(iv::ReactionTime);
  Self(iv::ObjectiveText) = "";
  return {};
}

GAME_EVENT(oBridgeModule, Step, 0) {
  using namespace bridge_module_local;
  event_inherited();
  UpdateUseHandle();
  Value ship = Self(iv::Parent);
  Value pod = Global(gv::PlayerShip);

  // The prompt is settled before the manned and dead checks below, so it is still updated for a
  // ship that can no longer fly.
  if (SelfId() != Global(gv::Objective)) {
    Self(iv::ObjectiveText) = "";
    if (On(ship, iv::ShipHadEnemiesButIsNowSecure) > 0.5 && !(InTutorial() > 0.5) &&
        On(ship, iv::DestinationObject) == oNoone && On(ship, iv::ThrusterCount) > 0 && On(ship, iv::Siege) > 0.5)
      Self(iv::ObjectiveText) = "Set course for a friendly station";
  } else if (On(ship, iv::Siege) > 0.5) {
    if (On(ship, iv::DestinationObject) == oNoone && On(ship, iv::ThrusterCount) > 0 &&
        PlayerControlling() != SelfId())
      Self(iv::ObjectiveText) = "Get to the Bridge";
  } else if (On(ship, iv::Secured) > 0.5) {
    if (On(ship, iv::DestinationObject) == oNoone && On(ship, iv::ThrusterCount) > 0)
      Self(iv::ObjectiveText) = "Set course for a friendly station";
    else
      Self(iv::ObjectiveText) = "";
  } else {
    Self(iv::ObjectiveText) = "Neutralise all enemies";
  }

  // Dead is set again on each step that finds the bridge unmanned, so clearing it elsewhere does
  // not last while nobody mans the controls.
  if (Self(iv::Manned) == 0) {
    On(ship, iv::Dead) = 1;
    On(ship, iv::Target) = oNoone;
  }
  // Also stops a ship that was marked dead elsewhere, even with its bridge manned. Its desired
  // speeds are left as they were.
  if (On(ship, iv::Dead) > 0.5) return {};

  Value target = On(ship, iv::Target);
  if (Truth(instance_exists(target))) {
    // Measured before the reaction delay, so the distance stays current while the crew is still
    // waiting to react.
    Self(iv::DistanceToTarget) =
        point_distance(On(ship, bv::x), On(ship, bv::y), On(target, bv::x), On(target, bv::y));
    bool damagedPod = false;
    if (target == pod) {
      damagedPod = On(pod, iv::State) == kDamagedPodState;
      On(pod, iv::Targeted) = 1;
    }
    // During the delay nothing steers: the ship keeps its earlier desired speeds, though a
    // targeted pod has already been marked as such above.
    if (Self(iv::SecondsUntilReact) > 0) {
      Self(iv::SecondsUntilReact) -= GameSecondsPassed();
      return {};
    }
    Value touching = 0;
    // The distance inside which the ship shadows instead of chasing, shortened by its own length.
    // Five modules of 100 give 15000 - 500 = 14500.
    Value keeping = Self(iv::SensorRange) - On(ship, iv::ModulesLong) * On(ship, iv::ModuleLength);
    if (On(target, bv::object_index) == oShip) {
      touching = On(ship, iv::Radius) + On(target, iv::Radius);
      // Keeps a shadowing band outside the contact distance for large ships. Radii of 6000 and
      // 5000 touch at 11000, so the ship shadows out to 16500 instead of 14500. For targets that
      // are not ships, touching stays 0 and the too-close branch is not taken.
      keeping = max(keeping, 1.5 * touching);
    }
    Self(iv::LoseRange) = Self(iv::LoseRangeStandard);
    On(ship, iv::LoseRange) = Self(iv::LoseRange);
    // A target exactly at the range is already lost, but a ship with the Attack intent never gives
    // up its target for distance. Once Target is cleared, the next step without a new one takes
    // the idle path and refills the reaction delay.
    if (Self(iv::DistanceToTarget) >= Self(iv::LoseRange) && On(ship, iv::Intent) != "Attack") {
      DebugLog(target, pod, "LoseLog");
      if (target == pod)
        BlackBoxLog(On(pod, iv::Name) + " escaped " + On(ship, iv::Name) + "'s tracking range, target lost");
      On(ship, iv::Target) = oNoone;
    } else if (On(ship, iv::MoveFreely) > 0.5) {
      Value distance = Self(iv::DistanceToTarget);
      // Inside this loop Self is the ship, not the bridge, so the bridge's distance is copied to a
      // local first and its judgement errors are read through the ship's Bridge.
      for (With w(ship); w.Next();) {
        if (!(Self(iv::ThrusterCount) > 0)) continue;
        // Without turrets, or against a damaged pod, the ship flees. The exception is a pod whose
        // Parent is this very ship: it cannot be outrun, so the ship neither thrusts nor turns.
        if (Self(iv::TurretCount) == 0 || damagedPod) {
          if (!(target == pod && On(pod, iv::Parent) == SelfId())) MoveAwayFrom(target);
        } else if (distance < touching) {
          MoveAwayFrom(target);
        } else if (distance < keeping) {
          Value myBridge = Self(iv::Bridge);
          // Matches the target's velocity instead of its position, so the gap changes only slowly,
          // by the judgement error.
          Self(iv::xSpeedDesired) = On(target, iv::xSpeed) + On(myBridge, iv::JudgementErrorX);
          Self(iv::ySpeedDesired) = On(target, iv::ySpeed) + On(myBridge, iv::JudgementErrorY);
          if (PlayerParent() == SelfId()) DebugLog("xspeeddesired changed by bridge", "NeedlessThrust");
          TurnSmoothlyTowardsDirection(point_direction(0, 0, Self(iv::xSpeedDesired), Self(iv::ySpeedDesired)));
        } else {
          ShipThrustFromAndTo(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y));
          TurnSmoothlyTowardsDirection(point_direction(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y)));
        }
      }
    }
    return {};
  }

  for (With w(ship); w.Next();) {
    if (!(Self(iv::ThrusterCount) > 0)) continue;
    if (Self(iv::Intent) == "Patrol" || Self(iv::Intent) == "Stop") {
      // A right angle to the line from the station gives a course around it. A bearing of 300
      // becomes 390, which wraps to 30. The Stop intent circles in the same way, while other
      // intents keep their last desired speeds.
      Value heading = Mod(DirectionFromAndTo(Self(iv::SourceStation), SelfId()) + 90, 360);
      DebugLog(heading, "PatrolHeading");
      Self(iv::xSpeedDesired) = lengthdir_x(Self(iv::PatrolSpeed), heading);
      Self(iv::ySpeedDesired) = lengthdir_y(Self(iv::PatrolSpeed), heading);
    }
    if (abs(Self(iv::xSpeed)) > 1 && abs(Self(iv::ySpeed)) > 1)
      TurnSmoothlyTowardsDirection(point_direction(0, 0, Self(iv::xSpeed), Self(iv::ySpeed)));
  }
  // Refilled on every step without a target, so the next one found meets the full delay.
  Self(iv::SecondsUntilReact) = Self(iv::ReactionTime);
  return {};
}

GAME_EVENT(oBridgeModule, Draw, 0) {
  using namespace bridge_module_local;
  event_inherited();
  Value ship = Self(iv::Parent);
  if (On(ship, iv::Target) == Global(gv::PlayerShip)) {
    // The circle's radius is the lose range, hence the factor 2 for its diameter. With a range of
    // 80000 and a sprite 1015 wide, the scale is 160000 / 1000 = 160.
    Value scale = 2 * Self(iv::LoseRange) / Self(iv::RadiusSpriteWidth);
    draw_sprite_ext(Self(iv::RadiusSprite), 0, Self(bv::x), Self(bv::y), scale, scale, 0, kRed, 1);
  }
  return {};
}

// Nothing on the GUI layer: the empty handler keeps it that way.
GAME_EVENT(oBridgeModule, Draw, 64) { return {}; }

GAME_EVENT(oBridgeModule, Destroy, 0) {
  // Pairs with CreateUseHandle in Create: the handle is an instance of its own and would otherwise
  // outlive the module.
  DestroyUseHandle();
  return {};
}

}  // namespace game
