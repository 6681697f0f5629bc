// The station object: every station of the galaxy is one instance, its identity and its store.
// The create event gives every variable its default, names the station and enters it in the
// galaxy controller's station list; the destroy event takes down what the station made near the
// player and closes the gap in the list. The station draws only its landing pad (black under a
// revealed interior); its star is drawn by the asteroid exterior and the galaxy map.
#include "game/stations/stations.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace station_object_local {

constexpr double kAsteroidScale = 4;
// The asteroid sprite's radius in pixels at scale 1.
constexpr double kAsteroidRadius = 994;
constexpr double kRockDistanceMultiplier = 200;
constexpr double kRockScaleMultiplier = 2;
constexpr double kSpawnRange = 300000;
constexpr double kSensorRange = 15000;
constexpr int kBlack = 0;

// For each of the station's own instances that still exists, in this order, it removes itself.
void DestroyOwn(std::initializer_list<InstanceSlot> slots) {
  for (InstanceSlot slot : slots) {
    Value own = Self(slot);
    if (Exists(own))
      for (With w(own); w.Next();) DestroyInstance();
  }
}

}  // namespace station_object_local

bool NamesStation(const Value& entry) { return entry.IsNumber() && On(entry, bv::object_index) == oStation; }

GAME_EVENT(oStation, Create, 0) {
  using namespace station_object_local;
  event_inherited();
  SetStarScale(1);
  Self(iv::IncomingShip) = oNoone;
  Self(iv::AsteroidScale) = kAsteroidScale;
  Self(iv::Radius) = Value(kAsteroidRadius) * Self(iv::AsteroidScale);
  Self(iv::RockDistanceMultiplier) = kRockDistanceMultiplier;
  Self(iv::RockScaleMultiplier) = kRockScaleMultiplier;
  Self(iv::StarAlpha) = 0;
  Self(iv::AsteroidAlpha) = 0;
  Self(bv::depth) = Global(gv::StationDepth);
  Self(iv::MyBuilding) = oNoone;
  Self(iv::MyExterior) = oNoone;
  Self(iv::MyShip) = oNoone;
  Self(iv::Founder) = RandomSurname();
  Self(iv::Stronghold) = false;
  Self(iv::CanBeLiberated) = false;
  Self(iv::ChallengeFilename) = "";
  Self(iv::ChallengeName) = "";
  Self(iv::ChallengeCompleted) = false;
  Self(iv::ChallengeDescription) = "";
  Self(iv::CurrentIconScale) = 1;
  Self(iv::IconDistanceAlpha) = 1;
  // One founder in three is two surnames.
  if (Truth(choose(1, 0, 0))) Self(iv::Founder) = Self(iv::Founder) + "-" + RandomSurname();
  Self(iv::Noun) = choose("Outpost", "Station", "Outpost", "Station", "Outpost", "Station", "Bastion", "Hub", "Nexus",
                          "Port", "Colony", "City");
  SetStationName(SelfId(), Self(iv::Founder), Self(iv::Noun), 0);
  Self(iv::SpawnRange) = kSpawnRange;
  Self(iv::ExteriorAlpha) = 1;
  Self(iv::ActivationLog) = "";
  Self(iv::NeedsRocks) = false;
  Self(iv::HasRocks) = false;
  Self(iv::SensorRange) = kSensorRange;
  Self(iv::MyRadius) = oNoone;
  Self(iv::Target) = oNoone;
  Self(iv::DetectedSignal) = false;
  Self(iv::MyTurret) = oNoone;
  Self(iv::TargetModuleSet) = CreateSet();
  Self(iv::MyRock) = oNoone;
  Self(iv::MyDoor) = oNoone;
  Self(iv::EconomyBoost) = 0;
  Self(iv::SecondsToHangOnToRocks) = 0;
  Self(iv::TraitToUnlock) = "";
  Self(iv::ObjectToUnlock) = oNoone;
  InitialisePulsingChange();
  InitialisePulseFraction();
  Self(iv::FactionIndex) = NeutralFactionIndex();
  Self(iv::OriginalFactionIndex) = On(oFactionFoundry, iv::FactionIndex);
  Self(iv::ConnectionCount) = 0;
  Self(iv::Highlighted) = false;
  Self(iv::InRange) = false;
  Self(iv::MyImageAngle) = 0;
  Self(iv::ShowMission) = oNoone;
  SetGUIxGUIy();
  Value station = SelfId();
  for (With galaxy(oGalaxy); galaxy.Next();) {
    Value index = Self(iv::StationCount);
    On(station, iv::StationIndex) = index;
    Self(iv::Stations)[index] = station;
    Self(iv::StationCount) += 1;
  }
  Self(iv::AdjacentToTechnology) = false;
  Value spin = random_range(2, 3);
  Value direction = choose(-1, 1);
  Self(iv::Spin) = spin * direction;
  Self(iv::CullingVisited) = -1;
  Self(iv::BlobDistanceFactor) = 0;
  Self(iv::ReachedFaction) = false;
  Self(iv::PathFromHome) = -1;
  // The galaxy's culling reads these before its first search reaches a station: -1 marks a
  // station the search never reached, and no station starts queued.
  Self(iv::CullingScore) = -1;
  Self(iv::CullingQueued) = 0;
  return {};
}

GAME_EVENT(oStation, Destroy, 0) {
  using namespace station_object_local;
  if (Exists(Self(iv::MyBuilding))) DestroyShip(Self(iv::MyBuilding));
  DestroyOwn({iv::MyExterior, iv::MyRadius, iv::MyTurret, iv::MyDoor});
  DestroySet(Self(iv::TargetModuleSet));
  Value station = SelfId();
  Value index = Self(iv::StationIndex);
  for (With galaxy(oGalaxy); galaxy.Next();) {
    // An index that does not hold this station (changed by hand, or a station made while no
    // galaxy controller existed) is looked up instead: another station's entry is never taken.
    if (!index.IsNumber() || !(index >= 0 && index < Self(iv::StationCount)) || Self(iv::Stations)[index] != station) {
      index = -1;
      for (Value i = 0; i < Self(iv::StationCount); i += 1)
        if (Self(iv::Stations)[i] == station) index = i;
      if (index < 0) continue;
    }
    Value last = Value(Self(iv::Stations)[Self(iv::StationCount) - 1]);
    Self(iv::Stations)[index] = last;
    if (NamesStation(last)) On(last, iv::StationIndex) = index;
    Self(iv::StationCount) -= 1;
  }
  if (Global(gv::HomeStation) == station) Global(gv::HomeStation) = oNoone;
  for (With w(oStationRock); w.Next();)
    if (Self(iv::MyStation) == station) DestroyInstance();
  return {};
}

GAME_EVENT(oStation, Step, 1) {
  event_inherited();
  Self(iv::Highlighted) = false;
  return {};
}

GAME_EVENT(oStation, Draw, 0) {
  using namespace station_object_local;
  if (!(Self(iv::AsteroidAlpha) > 0)) return {};
  Value x = Self(bv::x), y = Self(bv::y), scale = Self(iv::AsteroidScale), angle = Self(bv::image_angle);
  Value alpha = Self(iv::AsteroidAlpha);
  // Under a revealed interior the pad and the asteroid stay as black shapes.
  if (Self(iv::ExteriorAlpha) < 1) {
    draw_sprite_ext(sStationLandingPad, 0, x, y, scale, scale, angle, kBlack, alpha);
    draw_sprite_ext(sStationAsteroidExterior, 0, x, y, scale, scale, angle, kBlack, alpha);
  } else {
    draw_sprite_ext(sStationLandingPad, 0, x, y, scale, scale, angle, c_white, alpha);
  }
  return {};
}

// The culling walk's visit order, for the developers.
GAME_EVENT(oStation, Draw, 64) {
  if (!(On(oMenu, iv::HUD) > 0 && Global(gv::Debug) > 0)) return {};
  SetGUIxGUIy();
  draw_set_font(fInventory);
  draw_set_alpha(1);
  draw_set_colour(c_white);
  draw_text(Self(iv::GUIx), Self(iv::GUIy), string(Self(iv::CullingVisited)));
  return {};
}

}  // namespace game
