// A station's step keeps its surroundings in step with the player: the asteroid exterior, heat
// radius and turret are made when missing, the sensor and turret switch on while something is
// near, the turret's target is chosen and checked, the dock door of a friendly station opens for
// the pod (or docking is refused with a message), the interior is built while the player is here
// and removed afterwards, the exterior fades, and the ring of rocks comes and goes.
#include "game/stations/stations.h"
#include "game/generated/awaited_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

namespace station_step_local {

constexpr double kCheckPeriod = 0.25;
constexpr double kSmallestFriendlyStarScale = 3000;
constexpr double kFriendlyRadiusAlpha = 0.1;
constexpr double kGiveUpDistance = 80000;
constexpr double kDoorRadius = 1.5;
constexpr double kRefusalSeconds = 5;
constexpr int kRockCount = 6;
constexpr double kRockGraceSeconds = 3;

void SensorsAndTurret() {
  Value station = SelfId();
  if (!Exists(Self(iv::MyRadius))) {
    Self(iv::MyRadius) = instance_create(Self(bv::x), Self(bv::y), oHeatRadius);
    On(Self(iv::MyRadius), iv::MyOwner) = station;
    On(Self(iv::MyRadius), iv::HeatSensorRange) = Self(iv::SensorRange);
    return;
  }
  if (!Exists(Self(iv::MyTurret))) {
    Self(iv::MyTurret) = instance_create(Self(bv::x), Self(bv::y), oStationTurret);
    On(Self(iv::MyTurret), iv::MyOwner) = station;
    return;
  }
  Value radius = Self(iv::MyRadius);
  const bool ours = Self(iv::FactionIndex) == Global(gv::PlayerFactionIndex);
  On(radius, iv::FactionIndex) = Self(iv::FactionIndex);
  On(radius, iv::ShowInterior) = ours ? 1 : 0;
  On(radius, iv::MaxAlpha) = Self(iv::AsteroidAlpha);
  if (ours) On(radius, iv::MaxAlpha) = On(radius, iv::MaxAlpha) * kFriendlyRadiusAlpha;
  if (On(radius, iv::Enabled) || RealSecondsHavePassedWithOffset(kCheckPeriod, station)) {
    Value e = Exists(Self(iv::Target));
    Value r = sqr(Self(iv::SensorRange) + Global(gv::PlayerSensorRange));
    Value camera = instance_find(oCamera, 0);
    if (!e && Exists(camera) && DistanceBetweenSquared(station, camera) < r) e = 1;
    if (!e && PlayerShipExists() && DistanceBetweenSquared(station, Global(gv::PlayerShip)) < r) e = 1;
    if (!e && PlayerExists() && DistanceBetweenSquared(station, Global(gv::Player)) < r) e = 1;
    if (InTutorial()) e = 0;
    On(radius, iv::Enabled) = e;
  }
  On(Self(iv::MyTurret), iv::Enabled) = On(radius, iv::Enabled);
}

void ChooseTarget() {
  Value station = SelfId();
  Value detected = Self(iv::DetectedObject);
  if (Value(Self(iv::DetectedSignal)).Int() > 0 && Exists(detected)) {
    if (!Exists(Self(iv::Target))) {
      Self(iv::Target) = detected;
    } else if (!(Self(iv::Target) == detected) &&
               DistanceBetweenSquared(station, detected) < DistanceBetweenSquared(station, Self(iv::Target))) {
      // The nearer one wins; on a tie the current target stays.
      Self(iv::Target) = detected;
    }
  }
  Self(iv::DetectedSignal) = 0;
}

void CheckTarget() {
  Value target = Self(iv::Target);
  if (!Exists(target)) {
    Self(iv::Target) = oNoone;
    return;
  }
  Value kind = On(target, bv::object_index);
  if (kind == oShip) {
    if (On(target, iv::FactionIndex) == Self(iv::FactionIndex) || On(target, iv::Practice)) Self(iv::Target) = oNoone;
    else On(target, iv::TargetedByOtherShip) = 1;
  } else if (kind == oPlayerShip || IsInstanceOf(target, oPlayer)) {
    Self(iv::Target) = oNoone;
  }
  if (!(Self(iv::Target) == oNoone) &&
      point_distance(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y)) > On(target, iv::Radius) + kGiveUpDistance)
    Self(iv::Target) = oNoone;
}

void DockDoor() {
  Value station = SelfId();
  if (!(Self(iv::FactionIndex) == Global(gv::PlayerFactionIndex)) || !Exists(Self(iv::MyDoor)) || !PlayerShipExists())
    return;
  if (!RealSecondsHavePassedWithOffset(kCheckPeriod, station)) return;
  Value pod = Global(gv::PlayerShip);
  if (!StationDoorAnimationComplete(station) || PlayerShipIsDockedAtStation() || PlayerShipIsDockedWithShip() ||
      On(pod, iv::LeavingStation))
    return;
  if (!(DistanceBetweenSquared(station, pod) > sqr(Self(iv::Radius) * kDoorRadius))) {
    if (PlayerShipIsAllowedToDockAtStation()) StationOpenDoor(station);
    else ShowUpdate("As a Defector, you need to complete your mission before independent stations will let you dock.",
                    kRefusalSeconds);
  } else {
    StationCloseDoor(station);
  }
}

void InteriorAndFade() {
  Value station = SelfId();
  if (Self(iv::InRange)) {
    Self(iv::NeedsRocks) = 1;
    DebugLog("InRange, NeedsRocks", Self(iv::NeedsRocks), "Rocks");
    if (Self(iv::ExteriorAlpha) > 0) Self(iv::ExteriorAlpha) -= GameSecondsPassed();
    if (!Exists(Self(iv::MyBuilding))) CreateStationBuilding(station);
  } else {
    if (Self(iv::ExteriorAlpha) < 1) Self(iv::ExteriorAlpha) += GameSecondsPassed();
    if (Exists(Self(iv::MyBuilding)) && !IsImportant(Self(iv::MyBuilding))) DestroyShip(Self(iv::MyBuilding));
  }
  Self(iv::ExteriorAlpha) = clamp(Self(iv::ExteriorAlpha), 0, 1);
}

void Rocks() {
  Value station = SelfId();
  if (!(Self(iv::AsteroidAlpha) > 0)) Self(iv::NeedsRocks) = 0;
  if (Self(iv::NeedsRocks)) {
    DebugLog("NeedsRocks", "Rocks");
    if (!Self(iv::HasRocks)) {
      DebugLog("HasRocks == false, creating", "Rocks");
      for (int n = 0; n < kRockCount; ++n) {
        Value rock = instance_create(Self(bv::x), Self(bv::y), oStationRock);
        Self(iv::MyRock) = rock;
        On(rock, iv::MyStation) = station;
        Value rate = random_range(0, 0.5);
        Value direction = choose(-1, 1);
        On(rock, iv::AngularVelocity) = Self(iv::Spin) + rate * direction;
        Value distance = random_range(Value(4) * Self(iv::RockDistanceMultiplier), Value(5) * Self(iv::RockDistanceMultiplier));
        On(rock, iv::OrbitDistance) = Self(iv::AsteroidScale) * distance;
        if (choose(1, 1, 1, 0)) {
          On(rock, bv::sprite_index) = sStationRockSmall;
          On(rock, iv::Scale) = Self(iv::RockScaleMultiplier) * random_range(1, 3);
        } else {
          On(rock, bv::sprite_index) = sStationRockBig;
          On(rock, iv::Scale) = Self(iv::RockScaleMultiplier) * random_range(1, 2);
        }
        for (With w(rock); w.Next();) SetScale(Self(iv::Scale));
      }
      Self(iv::HasRocks) = 1;
      Self(iv::SecondsToHangOnToRocks) = kRockGraceSeconds;
    }
    DebugLog("HasRocks", "Rocks");
  } else {
    DebugLog("NeedsRocks == false", "Rocks");
    if (Self(iv::HasRocks)) {
      DebugLog("HasRocks, destroying", "Rocks");
      Self(iv::SecondsToHangOnToRocks) -= GameSecondsPassed();
      if (!(Self(iv::SecondsToHangOnToRocks) > 0)) {
        for (With w(oStationRock); w.Next();)
          if (Self(iv::MyStation) == station) DestroyInstance();
        Self(iv::HasRocks) = 0;
      }
    } else {
      DebugLog("HasRocks == false", "Rocks");
    }
  }
}

}  // namespace station_step_local

GAME_EVENT(oStation, Step, 0) {
  using namespace station_step_local;
  Value station = SelfId();
  if (Exists(Self(iv::MyBuilding)) && PlayerParent() == Self(iv::MyBuilding)) Self(iv::InRange) = 1;
  if (!Exists(Self(iv::MyExterior))) {
    Self(iv::MyExterior) = instance_create(Self(bv::x), Self(bv::y), oAsteroidExterior);
    On(Self(iv::MyExterior), iv::MyStation) = station;
  }
  // The active look has no stronghold case: it replaces the one the star look gave. For a
  // friendly or plain station the star look writes the same sprite as the active one and then
  // every field is written again, so only a stronghold's star look (another sprite, which may
  // restart the animation) is still set first.
  const bool friendly = IsFriendly(station) > 0.5;
  if (!friendly && Self(iv::Stronghold)) SetStationStarLook();
  if (friendly) {
    Self(bv::image_blend) = Global(gv::PaleFriendlyBlue);
    Self(bv::sprite_index) = sFriendlyStationStar;
    SetScale(max(kSmallestFriendlyStarScale, Self(iv::InitialStarScale) * 2));
  } else {
    Self(bv::image_blend) = c_white;
    Self(bv::sprite_index) = sDust2;
    SetScale(Self(iv::InitialStarScale));
  }
  SensorsAndTurret();
  ChooseTarget();
  CheckTarget();
  DockDoor();
  if (Self(iv::FactionIndex) == Global(gv::IndependentFactionIndex)) SetOnlyMeAsThingToDebugOnChannel("StationBuilding");
  if (Self(iv::NeedsRocks)) SetOnlyMeAsThingToDebugOnChannel("Rocks");
  InteriorAndFade();
  Rocks();
  Self(iv::NeedsRocks) = 0;
  Self(iv::InRange) = 0;
  return {};
}

}  // namespace game
