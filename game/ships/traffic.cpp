// Background traffic: every few game seconds the spawner may send a ship, bound for a nearby
// station of another faction than the player's, from just beyond the pod's sensor range ahead
// of it. The chance grows with the speed the player travels at, so a pod at rest meets nobody;
// generated ships that are not station buildings cap the traffic by count and by modules. At
// most one spawned ship heads for each station at a time.
// A ship is placed ahead of the pod by CreateShipAheadOfPod, which the rare shipment shares.
#include "game/ships/ships.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/flight_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/tutorial_scripts.h"

namespace game {

Value CreateShipAheadOfPod(Value& destination) {
  Value pod = Global(gv::PlayerShip);
  destination = GetRandomStationCloseToXYNotOfFaction(On(pod, bv::x), On(pod, bv::y),
                                                      On(oGalaxy, iv::StationSeparation) * 3, PlayerFaction());
  if (destination == oNoone) return oNoone;
  DebugLog("ThisDestinationStation != oNoone", "ShipSpawning");
  if (Truth(Exists(On(destination, iv::IncomingShip)))) return oNoone;
  DebugLog("Exists(ThisDestinationStation.IncomingShip) == false", "ShipSpawning");
  Value spawnDistance = On(pod, iv::SensorRange) * 1.3;
  Value travelDirection = point_direction(0, 0, On(pod, iv::xSpeed), On(pod, iv::ySpeed));
  Value centreX = On(pod, bv::x) + lengthdir_x(spawnDistance, travelDirection);
  Value centreY = On(pod, bv::y) + lengthdir_y(spawnDistance, travelDirection);
  Value sideDirection = travelDirection + 90;
  if (Truth(choose(1, 0))) sideDirection = travelDirection - 90;
  Value sideOffset = random(On(pod, iv::SensorRange));
  Value spawnX = centreX + lengthdir_x(sideOffset, sideDirection);
  Value spawnY = centreY + lengthdir_y(sideOffset, sideDirection);
  On(destination, iv::IncomingShip) = instance_create(spawnX, spawnY, oShip);
  DebugLog("created a ship!", "ShipSpawning");
  return On(destination, iv::IncomingShip);
}

// The countdown runs on in the tutorial and in practice, so the first step after them checks at
// once. A rare shipment made by a check takes the place of the ordinary ship.
GAME_SCRIPT(SpawnShipsAtIntervals) {
  Self(iv::SecondsUntilNextSpawnCheck) -= GameSecondsPassed();
  if (Truth(InTutorial()) || (Truth(PlayerExists()) && Truth(PlayerInPracticeMode(Global(gv::Player))))) return {};
  if (Self(iv::SecondsUntilRareShipment) > 0) {
    Self(iv::SecondsUntilRareShipment) -= GameSecondsPassed();
  } else if (Truth(RealSecondsHavePassedWithOffset(1, Self(bv::id)))) {
    if (!(Self(iv::SecondsUntilRareShipment) > 0) && Truth(IsRareShipmentAvailable(1)))
      Self(iv::SecondsUntilRareShipment) = random_range(Self(iv::MinRareShipmentDelay), Self(iv::MaxRareShipmentDelay));
  }
  DebugLog(Self(iv::SecondsUntilNextSpawnCheck), "SecondsUntilNextSpawnCheck");
  if (Self(iv::SecondsUntilNextSpawnCheck) > 0) return {};
  DebugLog("Time experied", "ShipSpawning");
  Self(iv::SecondsUntilNextSpawnCheck) = Self(iv::SecondsBetweenSpawnChecks);
  if (!Truth(PlayerShipExists())) return {};
  DebugLog("PlayerShipExists()", "ShipSpawning");
  Value rareShip = oNoone;
  if (!(Self(iv::SecondsUntilRareShipment) > 0) && !Truth(TooManyShips()) && Truth(IsRareShipmentAvailable(1)))
    rareShip = SpawnRareShipment();
  if (rareShip != oNoone) return {};
  Value pod = Global(gv::PlayerShip);
  Value chanceToSpawn = Self(iv::ChanceToSpawnShipAtSpeedLimit) * (On(pod, iv::Speed) / Global(gv::SpeedLimit));
  if (Truth(PlayerExists()) && PlayerControllingObject() == oBridgeModule)
    chanceToSpawn = Self(iv::ChanceToSpawnShipAtSpeedLimit) *
                    (On(On(Global(gv::Player), iv::Parent), iv::MeasuredSpeed) / Global(gv::SpeedLimit));
  else if (Truth(HasParent(pod)))
    chanceToSpawn = 0;
  if (Truth(RandomBoolean(chanceToSpawn))) {
    DebugLog("random(1) < ChanceToSpawn", "ShipSpawning");
    if (!Truth(TooManyShips())) {
      DebugLog("TooManyShips() == false ", "ShipSpawning");
      SpawnShip();
    }
  }
  return {};
}

// Ships still being generated and station buildings are not traffic; both limits are exceeded
// only strictly.
GAME_SCRIPT(TooManyShips) {
  Value moduleTotal = 0;
  Value shipTotal = 0;
  for (With w(oShip); w.Next();) {
    if (int64(Self(iv::Generated)) > 0 && Self(iv::Station) == 0) {
      moduleTotal += Self(iv::ModuleCount);
      shipTotal += 1;
    }
  }
  if (moduleTotal > On(oShipSpawner, iv::MaximumModules)) return 1;
  if (shipTotal > On(oShipSpawner, iv::MaximumShips)) return 1;
  return 0;
}

GAME_SCRIPT(SpawnShip) {
  Value station;
  Value ship = CreateShipAheadOfPod(station);
  if (ship == oNoone) return oNoone;
  for (With w(ship); w.Next();) {
    SetFactionFromIndex(On(station, iv::FactionIndex));
    SetVariablesForDifficulty(choose(0, 0, 1, 1, 2));
    Self(iv::ShipGenerationStep) = GenerateShipInSteps(1);
    InitializeShipAngle(Self(bv::id), point_direction(Self(bv::x), Self(bv::y), On(station, bv::x), On(station, bv::y)));
    SetCourseForStation(station);
    Self(iv::Intent) = "Deliver";
  }
  return On(station, iv::IncomingShip);
}

// A patrol ship is placed on the station's circle where the pod cannot see it; twelve directions
// are tried, and when every one is in sight nothing is made.
GAME_SCRIPT(CreatePatrollingShip) {
  Value startDirection = random(360);
  Value turned = 0;
  Value spawnX = Self(bv::x) + lengthdir_x(Self(iv::SpawnRange), startDirection);
  Value spawnY = Self(bv::y) + lengthdir_y(Self(iv::SpawnRange), startDirection);
  while (Truth(XYIsInSensorRange(spawnX, spawnY)) && turned < 360) {
    turned += 30;
    spawnX = Self(bv::x) + lengthdir_x(Self(iv::SpawnRange), startDirection + turned);
    spawnY = Self(bv::y) + lengthdir_y(Self(iv::SpawnRange), startDirection + turned);
  }
  if (Truth(XYIsInSensorRange(spawnX, spawnY))) return {};
  Self(iv::MyShip) = instance_create(spawnX, spawnY, oShip);
  Value ship = Self(iv::MyShip);
  On(ship, iv::FactionIndex) = Self(iv::FactionIndex);
  On(ship, iv::SourceStation) = Self(bv::id);
  On(ship, iv::Intent) = "Patrol";
  On(ship, iv::ObjectiveType) = choose("Bounty", "Rescue Agent");
  On(ship, iv::MyImageAngle) = Mod(DirectionFromAndTo(Self(bv::id), ship) + 90, 360);
  for (With w(ship); w.Next();) GenerateShip();
  return {};
}

GAME_SCRIPT(CreateTradeShip) {
  Value tradeDestination = Self(iv::Connections)[irandom(Self(iv::ConnectionCount) - 1)];
  Self(iv::MyShip) = instance_create(Self(bv::x), Self(bv::y), oShip);
  Value ship = Self(iv::MyShip);
  On(ship, iv::FactionIndex) = Self(iv::FactionIndex);
  On(ship, iv::SourceStation) = Self(bv::id);
  for (With w(ship); w.Next();) {
    Self(iv::Intent) = "Deliver";
    Self(iv::HeadingToStation) = 1;
    Self(iv::TradeRouteDestination) = tradeDestination;
    Self(iv::MyImageAngle) = DirectionFromAndTo(Self(bv::id), tradeDestination);
    GenerateShip();
    AutopilotTo(On(tradeDestination, bv::x), On(tradeDestination, bv::y));
    Self(iv::DestinationObject) = tradeDestination;
  }
  return {};
}

// The message keeps the game's own spelling.
GAME_SCRIPT(CanCreatePatrollingShip) {
  Crash("CanCreatePatrillingShip is deprecated");
  return {};
}

GAME_SCRIPT(CanCreateTradeShip) {
  Crash("CanCreateTradeShip is deprecated");
  return {};
}

}  // namespace game
