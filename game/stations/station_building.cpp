// A station's interior: a one-module ship made when the player comes aboard, always in the
// layout of the faction that founded the station, furnished with the mission computer, practice
// terminal, strategy map, jukebox, bartender, agent drop, the Rerodo (and perhaps a faction
// visitor), the two lifts and the roster's seats; the generator's closing passes add the shops
// and the stash. Also the station module objects, the test of a point against a friendly
// station's chambers and the removal of every building.
#include "game/stations/stations.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

namespace station_building_local {

constexpr double kComputerFore = 160;
constexpr double kBartenderAft = 208;
constexpr double kOffworldBartenderExtra = 8;
constexpr double kDropFore = 160;
constexpr double kDropPort = 80;
constexpr double kResidentialLiftPort = 300;

struct Placement {
  int32_t faction;
  double mapFore, mapPort;
  double terminalA, terminalB;
  double jukeboxA, jukeboxB;
  double bartenderExtraAft;
  int computerBlend;
};

// Tested in this order; the first match applies.
constexpr Placement kPlacements[] = {
    {oFactionFoundry, 172.5, 125, -198, 315, -124, -362, 0, 65535},
    {oFactionSovereign, 177, 150, -136, 318, 306, -240, 0, 255 | (48 << 8) | (0 << 16)},
    {oFactionOffworld, 160.5, 124, -167, 318, 254, -217, kOffworldBartenderExtra, 148 | (255 << 8) | (0 << 16)},
    {oFactionGlitchers, 161, 168.5, -139, 272, 44, -208, 0, 65535},
};

}  // namespace station_building_local

GAME_SCRIPT(CreateStationBuilding) {
  using namespace station_building_local;
  Value station = Arg(0);
  Value building = instance_create(On(station, bv::x), On(station, bv::y), oShip);
  On(station, iv::MyBuilding) = building;
  for (With w(building); w.Next();) {
    Self(iv::Station) = true;
    Self(iv::MyStation) = station;
    Self(iv::Spin) = On(station, iv::Spin);
    Self(iv::FactionIndex) = On(station, iv::FactionIndex);
    Self(iv::FactionObject) = FactionObjectFromIndex(Self(iv::FactionIndex));
    Self(iv::OriginalFactionObject) = FactionObjectFromIndex(On(station, iv::OriginalFactionIndex));
    // Reported, and built all the same with that faction's art and no layout block.
    if (On(station, iv::OriginalFactionIndex) == NeutralFactionIndex())
      Crash("Originalfactionindex is neutral, whne creating station building.");
    SetShipDimensions(1, 1);
    for (InstanceSlot s : {iv::UseSurfaces, iv::GuardsPerRoom, iv::TurretsPerModule, iv::BreachCount, iv::LootPerModule,
                           iv::WindowsPerEdgeModule, iv::ThrustersPerModule})
      Self(s) = 0;
    PrepareToGenerateShip();
    // No airlock is added to a station.
    Self(iv::AirlockPlaced) = 1;
    Value centre = CreateModule(1, 1, Self(iv::ModuleCount), oStationSingleModule);
    Self(iv::CenterModule) = centre;
    Value art = Self(iv::OriginalFactionObject);
    On(centre, iv::StationSprite) = On(art, iv::StationInterior);
    On(centre, iv::ModuleCollisionMask) = On(art, iv::StationInteriorMask);
    Self(iv::ModuleCount) += 1;

    Value computer = CreateContentsOnTopOf(oMissionComputer, centre);
    On(computer, iv::Fore) += kComputerFore;
    Value terminal = CreateContentsOnTopOf(oPracticeTerminal, centre);
    On(terminal, iv::MyImageAngle) = 180;
    Value map = CreateContentsOnTopOf(oStrategyMap, centre);
    Value jukebox = CreateContentsOnTopOf(oJukebox, centre);
    Value bartender = CreateContentsOnTopOf(oBartender, centre);
    On(bartender, iv::Fore) -= kBartenderAft;
    On(bartender, iv::MyImageAngle) = 0;

    // The layout follows the kind of faction object that founded the station.
    Value founder = On(art, bv::object_index);
    for (const Placement& p : kPlacements) {
      if (founder != p.faction) continue;
      On(map, iv::Fore) += p.mapFore;
      On(map, iv::Starboard) -= p.mapPort;
      OffsetStationObject(terminal, p.terminalA, p.terminalB);
      OffsetStationObject(jukebox, p.jukeboxA, p.jukeboxB);
      if (p.bartenderExtraAft > 0) On(bartender, iv::Fore) -= p.bartenderExtraAft;
      On(computer, bv::image_blend) = p.computerBlend;
      break;
    }

    Value drop = CreateContentsOnTopOf(oAgentDrop, centre);
    Self(iv::AgentDrop) = drop;
    On(drop, iv::Fore) += kDropFore;
    On(drop, iv::Starboard) -= kDropPort;

    CreateVevereOnStation(station);
    if (InTutorial()) {
      Value npc = CreateContentsOnTopOf(oFoundryCharacter, On(On(station, iv::MyBuilding), iv::CenterModule));
      Self(iv::NPC) = npc;
      Value seat = Value(Global(gv::NPCSeat)[On(station, iv::OriginalFactionIndex)]);
      On(npc, iv::Fore) = GetSeatPositionFore(seat);
      On(npc, iv::Starboard) = GetSeatPositionStarboard(seat);
      On(npc, iv::MyImageAngle) = GetSeatLookAngle(seat);
    } else {
      ChanceToCreateFactionCharacterOnStation(station);
    }

    Value residential = CreateContentsOnTopOf(oStationResidentialLift, centre);
    On(residential, iv::Starboard) -= Value(kResidentialLiftPort) * Global(gv::StationOffsetScale);
    On(residential, bv::sprite_index) = On(art, iv::StationResidentialLift);
    Value dock = CreateContentsOnTopOf(oStationDockLift, centre);
    On(dock, bv::sprite_index) = On(art, iv::StationDockLift);

    GenerateCharactersOnStation(station);
    FinishGeneratingShip();

    Self(iv::MyImageAngle) = On(station, iv::MyImageAngle);
    for (With m(centre); m.Next();) UpdatePosition();
    On(station, iv::CenterFore) = On(centre, iv::Fore);
    On(station, iv::CenterStarboard) = On(centre, iv::Starboard);
  }
  return On(station, iv::MyBuilding);
}

// Both values are halved before they move the object.
GAME_SCRIPT(OffsetStationObject) {
  Value thing = Arg(0), a = Arg(1), b = Arg(2);
  On(thing, iv::Starboard) -= a / 2;
  On(thing, iv::Fore) += b / 2;
  return {};
}

GAME_SCRIPT(StationModuleSetup) {
  SetScale(0.5);
  Self(iv::Station) = true;
  for (InstanceSlot s : {iv::ModuleSprite, iv::ModuleTintSprite, iv::RoomSprite, iv::ModuleCollisionMask, iv::RoomSpriteTint})
    Self(s) = sNull;
  Self(iv::Fringes) = 0;
  Self(iv::DoorwaySprite) = sNull;
  Self(iv::DoorwaySpriteTint) = sNull;
  return {};
}

GAME_SCRIPT(IsInStationChambers) {
  Value x = Arg(0), y = Arg(1), station = Arg(2);
  Value result = false;
  if (On(station, iv::FactionIndex) == PlayerFaction()) {
    On(station, iv::AnchorX) = On(station, bv::x);
    On(station, iv::AnchorY) = On(station, bv::y);
    Self(iv::MyStationFore) = GetFore(x, y, station);
    Self(iv::MyStationStarboard) = GetStarboard(x, y, station);
    Value s = On(station, iv::AsteroidScale);
    Value fore = Self(iv::MyStationFore), starboard = abs(Self(iv::MyStationStarboard));
    if (fore > Value(4) * s && (starboard < Value(192) * s || (fore < Value(510) * s && starboard < Value(455) * s)))
      result = true;
  }
  return result;
}

// Used when a defector challenge starts over: the next request builds them again.
GAME_SCRIPT(DestroyAllStationBuildings) {
  for (With w(oShip); w.Next();) {
    if (!(Self(iv::Generated) && Self(iv::Station))) continue;
    On(Self(iv::MyStation), iv::InRange) = false;
    DestroyShip(SelfId());
  }
  return {};
}

GAME_SCRIPT(CreateCustomModule) {
  Crash("CreateCustomModule is deprecated");
  return {};
}
GAME_SCRIPT(RandomlyPlaceAlcove) {
  Crash("RandomlyPlaceAlcove is deprecated");
  return {};
}
GAME_SCRIPT(CreateAlcove) {
  Crash("CreateAlcove is deprecated");
  return {};
}

GAME_EVENT(oStationModule, Create, 0) {
  event_inherited();
  StationModuleSetup();
  return {};
}

GAME_EVENT(oStationModule, Draw, 0) {
  event_inherited();
  return {};
}

GAME_EVENT(oStationSingleModule, Create, 0) {
  event_inherited();
  SetScale(0.5);
  Self(iv::RoomSprite) = sNull;
  Self(iv::ModuleCollisionMask) = sNull;
  Self(iv::StationSprite) = sNull;
  return {};
}

// Replaces the module drawing: only the interior art, once the interior is revealed.
GAME_EVENT(oStationSingleModule, Draw, 0) {
  if (ShipInteriorIsRevealed(Self(iv::Parent))) DrawThisSpriteNormally(Self(iv::StationSprite));
  return {};
}

}  // namespace game
