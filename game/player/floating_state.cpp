// The Floating state: the body drifts in open space, moved only by the common position update.
// On top of the drift it faces its aim, shares momentum with loose loot, asks the camera to keep
// it in view, lands in an airlock or on a friendly station it drifts into, is scooped up by the
// pod, and hands over to the console, aboard and resting states. The first request of a step
// wins, so the order of the checks at the end is their priority.
// An airlock takes the body only after a step out of its reach and never the ship just left;
// friendly stations pull the body and take it; the pod picks it up only after a step out of its
// reach; the hand-overs go in order.
#include "game/player/player.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/items_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace floating_local {

// A module left behind is remembered, and its ship's airlocks refused, within this distance.
constexpr double kModuleMemory = 256;
// An airlock takes a body within this distance.
constexpr double kAirlockReach = 128;
// A friendly station takes a body this close, and pulls it within this many of its radii.
constexpr double kStationLanding = 64;
constexpr double kStationPullRadii = 2.5;
constexpr double kStationLookSeconds = 0.1;
constexpr double kEjectZoomDistances = 3;
// The pod's State while it is docked at a ship's airlock.
constexpr int kPodDockedAtAirlock = 1;

bool CameraFollowsBody() { return On(oCamera, iv::Object) == Global(gv::Player); }

void Enter() {
  DebugLog("RemoveFromParentsContents in PlayerStateFloating", "EjectWithNoParent");
  RemoveFromParentsContents(SelfId());
  Self(iv::SeenAsThreat) = 0;
  Self(iv::LegRate) = 0.2;
  if (Self(iv::Bleeding)) {
    SetTorsoAnim("ShotDrift");
    SetLegAnim("LegsShotDrift");
  } else {
    SelectInventoryItem(Self(iv::CurrentlySelectedItem));
    SetLegAnim("LegsDrift");
  }
  Self(iv::InSpace) = 0;
  Self(iv::NearestStation) = oNoone;
}

// A loose piece of loot under the body takes the mean of the two speeds; the body keeps its own.
void ShareMomentumWithLoot() {
  Value loot = instance_place(Self(bv::x), Self(bv::y), oLoot);
  if (!Exists(loot)) return;
  On(loot, iv::xSpeed) = (On(loot, iv::xSpeed) + Self(iv::xSpeed)) / 2;
  On(loot, iv::ySpeed) = (On(loot, iv::ySpeed) + Self(iv::ySpeed)) / 2;
}

// A destroyed module is forgotten; a deactivated one is remembered where it was last seen.
void RememberModuleWeJustLeft() {
  Value module = Self(iv::ModuleWeJustLeft);
  if (module == oNoone) return;
  if (!Exists(module) && !ObjectIsDeactivated(module)) {
    Self(iv::ModuleWeJustLeft) = oNoone;
    return;
  }
  Value d = point_distance(Self(bv::x), Self(bv::y), On(module, bv::x), On(module, bv::y));
  if (d > kModuleMemory) Self(iv::ModuleWeJustLeft) = oNoone;
  else Self(iv::ShipWeJustLeft) = On(module, iv::Parent);
}

// A landing needs a step with no airlock in reach first, and never takes the body back into the
// ship it has just left.
void LandInAirlock() {
  Value airlock = instance_nearest(Self(bv::x), Self(bv::y), oAirlock);
  if (PlayerIsVevere()) airlock = oNoone;
  if (Exists(airlock)) {
    DebugLog("NearestAirlock:", airlock, "AirlockBug");
    if (DistanceBetweenSquared(SelfId(), airlock) > sqr(kAirlockReach)) airlock = oNoone;
  } else {
    DebugLog("No Nearest Airlock", "AirlockBug");
  }
  if (instance_exists(airlock)) {
    DebugLog("met airlock", "Airlock Landing");
    if (Value(Value(Self(iv::InSpace)).Int()) > 0 && On(airlock, iv::Parent) != Self(iv::ShipWeJustLeft)) {
      DebugLog("no airlock last frame, one this frame, landing in it", "PlayerBleeding");
      DebugLog("in space", "Airlock Landing");
      PlayerArrivesAtThatAirlock(airlock);
      UnlockAchievement("ACH_OBJECT_SPACE");
    }
  } else if (!Self(iv::InSpace)) {
    DebugLog("not met airlock, set inSpace = true", "Airlock Landing");
    DebugLog("No airlock hit, setting inspace true", "PlayerBleeding");
    Self(iv::InSpace) = 1;
  }
}

// Only a station of the player's faction (or the independents') pulls the body in and takes it.
void LandOnStation() {
  if (RealSecondsHavePassedWithOffset(kStationLookSeconds, SelfId()))
    Self(iv::NearestStation) = NearestInstance(Self(bv::x), Self(bv::y), oStation, oNoone);
  Value station = Self(iv::NearestStation);
  if (station == oNoone || !PlayerShipIsAllowedToDockAtStation()) return;
  Self(iv::NearestStationDistance) = DistanceBetween(SelfId(), station);
  Value pullRange = On(station, iv::Radius) * kStationPullRadii;
  Value faction = On(station, iv::FactionIndex);
  if (faction != PlayerFaction() && faction != Global(gv::IndependentFactionIndex)) return;
  if (Self(iv::NearestStationDistance) < kStationLanding) {
    if (!Exists(On(station, iv::MyBuilding))) CreateStationBuilding(station);
    PlayerArrivesOnStation(station);
  }
  if (Self(iv::NearestStationDistance) < pullRange) PullTowardsSpaceObject(station, pullRange);
}

void BleedInSpace() {
  if (!Self(iv::Bleeding)) return;
  Self(iv::SecondsUntilBleedOut) = Self(iv::SecondsUntilBleedOut) - GameSecondsPassed();
  Self(iv::SecondsSinceLastBloodDrop) = Self(iv::SecondsSinceLastBloodDrop) + GameSecondsPassed();
  if (Self(iv::SecondsSinceLastBloodDrop) > Self(iv::SecondsBetweenBloodDrops)) {
    CreateBloodDrop();
    Self(iv::SecondsSinceLastBloodDrop) = 0;
  }
}

void Drift() {
  CanShowRescueTips();
  CanBeScoopedUp();
  if (Self(iv::AimDirection) != -1) Self(iv::MyImageAngle) = Self(iv::AimDirection);
  if (!Self(iv::Bleeding)) {
    PlayerItemControls();
    PlayerUseControls();
    PickUpLootAutomatically();
    SlowMoControls();
  }
  ShareMomentumWithLoot();
  Self(iv::ShipWeJustLeft) = oNoone;
  Value airlock = Self(iv::AirlockWeWereEjectedFrom);
  if (Exists(airlock) && CameraFollowsBody())
    ZoomToViewSize(kEjectZoomDistances * DistanceBetween(SelfId(), airlock), On(oCamera, iv::AirlockEjectZoomPriority));
  RememberModuleWeJustLeft();
  if (!CameraFollowsBody()) {
    Value priority = Self(iv::Bleeding) ? On(oCamera, iv::CatchSelfZoomPriority)
                                        : On(oCamera, iv::LessUrgentCatchSelfZoomPriority);
    ZoomToShow(Global(gv::Player), priority);
  }
  CollideWithShips();
  LandInAirlock();
  LandOnStation();
  BleedInSpace();
  MatchLegAngleToTorso();
  if (!Self(iv::Bleeding)) PlayerCanLoseOxygen();
}

}  // namespace floating_local

GAME_SCRIPT(PlayerStateFloating) {
  using namespace floating_local;
  if (EnteringState()) Enter();
  if (StayingInThisState() && !HasParent(SelfId())) Drift();
  PlayerHandleDamageSignal();
  if (Value(Value(Self(iv::Bleeding)).Int()) > 0 && Self(iv::SecondsUntilBleedOut) <= 0) {
    BlackBoxLog(Self(iv::Name) + " lost consciousness, bled to death");
    KillPlayer(SelfId(), "Bled to death in space");
  }
  if (Exists(Self(iv::Controlling))) ChangeStateTo("Controlling");
  if (HasParent(SelfId())) {
    PlayerArrivesOnShip(Self(iv::Parent));
    ChangeStateTo(Self(iv::Bleeding) ? "Unconscious" : "Free");
  }
  if (Self(iv::Resting)) ChangeStateTo("Resting");
  if (ExitingState()) {
    Self(iv::Ejected) = 0;
    Self(iv::InSpace) = 0;
    Self(iv::ModuleWeJustLeft) = oNoone;
    Self(iv::AirlockWeWereEjectedFrom) = oNoone;
  }
  return {};
}

// A body just thrown out of the pod is caught again only after a step out of the pod's reach.
GAME_SCRIPT(CanBeScoopedUp) {
  using namespace floating_local;
  Value pod = Global(gv::PlayerShip);
  if (!Exists(pod)) {
    Self(iv::Ejected) = 0;
    return {};
  }
  bool inReach = On(pod, iv::State) != kPodDockedAtAirlock &&
                 point_distance(Self(bv::x), Self(bv::y), On(pod, bv::x), On(pod, bv::y)) < On(pod, iv::PickUpRange);
  if (!inReach) {
    Self(iv::Ejected) = 0;
    return {};
  }
  if (Self(iv::Ejected)) return {};
  BlackBoxLog(Self(iv::Name) + " caught by pod.");
  HealPlayerIfBleeding(true);
  Self(iv::Controlling) = pod;
  if (PlayerShipHasFuel()) Self(iv::SecondsOfOxygenLeft) = Self(iv::InitialSecondsOfOxygen);
  if (CameraFollowsBody()) {
    On(oCamera, iv::Object) = oPlayerShip;
    DebugLog("Set to oPlayerShip by CanBeScoopedUp", "CameraObjectName");
  }
  Self(iv::Spin) = 0;
  audio_play_sound(aAirlockFlush, 2, false);
  audio_play_sound(aBodyImpact, 3, false);
  return {};
}

// Retired: nothing calls it.
GAME_SCRIPT(EjectPlayer) {
  Crash("EjectPlayer is unused");
  return {};
}

}  // namespace game
