// A station's step keeps its surroundings in step with the player: the asteroid exterior, heat
// radius and turret are made when missing, the sensor and turret switch on while something is
// near, the turret's target is chosen and checked, the dock door of a friendly station opens for
// the pod (or docking is refused with a message), the interior is built while the player is here
// and removed afterwards, the exterior fades, and the ring of rocks comes and goes.
// Made one a step, the sensor switch staggered by the quarter-second checks; the rocks have their
// grace. Each instance id it holds is found in one look-up and oNoone asked of Exists once until
// the step makes something, and its rock lines are built only while their channel is read.
#include "game/script/runner_seam.h"
#include "game/stations/stations.h"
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
#include "game/startup/startup.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/tutorial_scripts.h"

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

// Whether something the step keeps (its building, exterior, heat radius, turret, door or target)
// exists, as Exists answers. An instance id is answered through one look-up, as Exists answers
// it. A missing one holds oNoone, whose answer (whether any instance of that object exists) is
// asked of Exists once and kept until the step makes or removes something; anything else is asked
// of Exists every time.
class Presence {
 public:
  bool Of(const Value& v) {
    const InstanceRef ref(v);
    if (ref.IsInstanceId()) return ref.Live();
    if (!(v.IsReal() && v.Real() == oNoone)) return static_cast<bool>(Exists(v));
    if (!nooneKnown_) {
      noone_ = static_cast<bool>(Exists(v));
      nooneKnown_ = true;
    }
    return noone_;
  }
  // Instances were made or removed (or may have been): oNoone is asked again.
  void Forget() { nooneKnown_ = false; }

 private:
  bool nooneKnown_ = false;
  bool noone_ = false;
};

// `ours`: the station is of the player's faction, as the step's friendliness answered it.
void SensorsAndTurret(Presence& present, bool ours, const Value& faction) {
  Value station = SelfId();
  Value radius = Self(iv::MyRadius);
  if (!present.Of(radius)) {
    radius = instance_create(Self(bv::x), Self(bv::y), oHeatRadius);
    present.Forget();
    Self(iv::MyRadius) = radius;
    On(radius, iv::MyOwner) = station;
    On(radius, iv::HeatSensorRange) = Self(iv::SensorRange);
    return;
  }
  Value turret = Self(iv::MyTurret);
  if (!present.Of(turret)) {
    turret = instance_create(Self(bv::x), Self(bv::y), oStationTurret);
    present.Forget();
    Self(iv::MyTurret) = turret;
    On(turret, iv::MyOwner) = station;
    return;
  }
  On(radius, iv::FactionIndex) = faction;
  On(radius, iv::ShowInterior) = ours ? 1 : 0;
  Value alpha = Self(iv::AsteroidAlpha);
  On(radius, iv::MaxAlpha) = ours ? alpha * kFriendlyRadiusAlpha : alpha;
  if (On(radius, iv::Enabled) || RealSecondsHavePassedWithOffset(kCheckPeriod, station)) {
    Value e = present.Of(Self(iv::Target)) ? 1 : 0;
    Value r = sqr(Self(iv::SensorRange) + Global(gv::PlayerSensorRange));
    Value camera = instance_find(oCamera, 0);
    if (!e && present.Of(camera) && DistanceBetweenSquared(station, camera) < r) e = 1;
    if (!e && PlayerShipExists() && DistanceBetweenSquared(station, Global(gv::PlayerShip)) < r) e = 1;
    if (!e && PlayerExists() && DistanceBetweenSquared(station, Global(gv::Player)) < r) e = 1;
    if (InTutorial()) e = 0;
    On(radius, iv::Enabled) = e;
  }
  On(turret, iv::Enabled) = On(radius, iv::Enabled);
}

void ChooseTarget(Presence& present) {
  Value station = SelfId();
  Value detected = Self(iv::DetectedObject);
  if (Value(Self(iv::DetectedSignal)).Int() > 0 && present.Of(detected)) {
    Value target = Self(iv::Target);
    if (!present.Of(target)) {
      Self(iv::Target) = detected;
    } else if (target != detected &&
               DistanceBetweenSquared(station, detected) < DistanceBetweenSquared(station, target)) {
      // The nearer one wins; on a tie the current target stays.
      Self(iv::Target) = detected;
    }
  }
  Self(iv::DetectedSignal) = 0;
}

void CheckTarget(Presence& present, const Value& faction) {
  Value target = Self(iv::Target);
  if (!present.Of(target)) {
    Self(iv::Target) = oNoone;
    return;
  }
  Value kind = On(target, bv::object_index);
  if (kind == oShip) {
    if (On(target, iv::FactionIndex) == faction || On(target, iv::Practice)) Self(iv::Target) = oNoone;
    else On(target, iv::TargetedByOtherShip) = 1;
  } else if (kind == oPlayerShip || IsInstanceOf(target, oPlayer)) {
    Self(iv::Target) = oNoone;
  }
  if (Self(iv::Target) != oNoone &&
      point_distance(Self(bv::x), Self(bv::y), On(target, bv::x), On(target, bv::y)) > On(target, iv::Radius) + kGiveUpDistance)
    Self(iv::Target) = oNoone;
}

// `ours` as for the sensors: the door moves only for a station of the player's faction.
void DockDoor(Presence& present, bool ours) {
  Value station = SelfId();
  if (!ours || !present.Of(Self(iv::MyDoor)) || !PlayerShipExists()) return;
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
  present.Forget();
}

void InteriorAndFade(Presence& present) {
  Value station = SelfId();
  if (Self(iv::InRange)) {
    Self(iv::NeedsRocks) = 1;
    if (DebugLogWanted("Rocks")) DebugLog("InRange, NeedsRocks", Self(iv::NeedsRocks), "Rocks");
    if (Self(iv::ExteriorAlpha) > 0) Self(iv::ExteriorAlpha) -= GameSecondsPassed();
    if (!present.Of(Self(iv::MyBuilding))) CreateStationBuilding(station);
  } else {
    if (Self(iv::ExteriorAlpha) < 1) Self(iv::ExteriorAlpha) += GameSecondsPassed();
    Value building = Self(iv::MyBuilding);
    if (present.Of(building) && !IsImportant(building)) DestroyShip(building);
  }
  Self(iv::ExteriorAlpha) = clamp(Self(iv::ExteriorAlpha), 0, 1);
}

// Every line of this stage is on "Rocks"; whether anybody reads it is asked once for the stage's
// lines, as nothing in it changes where a line goes (the rocks' creation sets only their own
// variables).
void Rocks() {
  Value station = SelfId();
  if (!(Self(iv::AsteroidAlpha) > 0)) Self(iv::NeedsRocks) = 0;
  if (Self(iv::NeedsRocks)) {
    const bool log = DebugLogWanted("Rocks");
    if (log) DebugLog("NeedsRocks", "Rocks");
    if (!Self(iv::HasRocks)) {
      if (log) DebugLog("HasRocks == false, creating", "Rocks");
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
    if (log) DebugLog("HasRocks", "Rocks");
  } else {
    const bool log = DebugLogWanted("Rocks");
    if (log) DebugLog("NeedsRocks == false", "Rocks");
    if (Self(iv::HasRocks)) {
      if (log) DebugLog("HasRocks, destroying", "Rocks");
      Self(iv::SecondsToHangOnToRocks) -= GameSecondsPassed();
      if (!(Self(iv::SecondsToHangOnToRocks) > 0)) {
        for (With w(oStationRock); w.Next();)
          if (Self(iv::MyStation) == station) DestroyInstance();
        Self(iv::HasRocks) = 0;
      }
    } else if (log) {
      DebugLog("HasRocks == false", "Rocks");
    }
  }
}

}  // namespace station_step_local

GAME_EVENT(oStation, Step, 0) {
  using namespace station_step_local;
  Value station = SelfId();
  Presence present;
  Value building = Self(iv::MyBuilding);
  if (present.Of(building) && PlayerParent() == building) Self(iv::InRange) = 1;
  if (!present.Of(Self(iv::MyExterior))) {
    Value exterior = instance_create(Self(bv::x), Self(bv::y), oAsteroidExterior);
    present.Forget();
    Self(iv::MyExterior) = exterior;
    On(exterior, iv::MyStation) = station;
  }
  // The active look has no stronghold case: it replaces the one the star look gave. For a
  // friendly or plain station the star look writes the same sprite as the active one and then
  // every field is written again, so only a stronghold's star look (another sprite, which may
  // restart the animation) is still set first.
  // Friendliness is the station's faction against the player's, which nothing in the step
  // changes: the answer serves the sensors' and the door's tests of the same faction as well.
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
  Value faction = Self(iv::FactionIndex);
  SensorsAndTurret(present, friendly, faction);
  ChooseTarget(present);
  CheckTarget(present, faction);
  DockDoor(present, friendly);
  if (faction == Global(gv::IndependentFactionIndex)) SetOnlyMeAsThingToDebugOnChannel("StationBuilding");
  if (Self(iv::NeedsRocks)) SetOnlyMeAsThingToDebugOnChannel("Rocks");
  InteriorAndFade(present);
  Rocks();
  Self(iv::NeedsRocks) = 0;
  Self(iv::InRange) = 0;
  return {};
}

}  // namespace game
