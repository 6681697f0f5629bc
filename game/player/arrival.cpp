// Coming aboard and leaving again. Every arrival (an airlock or breach floated into, the pod
// docked, a station reached) ends in PlayerArrivesOnShip, which makes the ship the character's
// parent, stops it, shows the interior, recharges what it carries on a station and tells the
// mission when its ship is boarded. PlayerReturnToShip is the way back to the pod.
#include "game/player/player.h"
#include "game/generated/sharing_scripts.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/camera_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"
#include "game/generated/items_scripts.h"

namespace game {

namespace arrival_local {

// How far inside an airlock the character is placed; a breach is entered the other way round.
constexpr double kStepInside = 32;
constexpr int kJauntyDegrees = 3;
// A character arriving on a station walks this far forward once the delay has passed.
constexpr double kStationWalkFore = 80;
constexpr double kStationWalkDelay = 0.5;

}  // namespace arrival_local

GAME_SCRIPT(PlayerArrivesAtThatAirlock) {
  using namespace arrival_local;
  Value airlock = Arg(0);
  Self(iv::SecondsOfOxygenLeft) = Self(iv::InitialSecondsOfOxygen);
  DebugLog("PlayerArrivesAtThatAirlock", "Airlock Landing");
  Self(bv::x) = On(airlock, bv::x);
  Self(bv::y) = On(airlock, bv::y);
  CopyTheLattersParentAndPosition(SelfId(), airlock);
  AddToParentsContents(SelfId());
  Value angle = On(airlock, iv::MyImageAngle);
  if (On(airlock, iv::Breach)) {
    Self(iv::Fore) = Self(iv::Fore) - lengthdir_x(kStepInside, angle);
    Self(iv::Starboard) = Self(iv::Starboard) - lengthdir_y(kStepInside, angle);
  } else {
    Self(iv::Fore) = Self(iv::Fore) + lengthdir_x(kStepInside, angle);
    Self(iv::Starboard) = Self(iv::Starboard) + lengthdir_y(kStepInside, angle);
  }
  SetXYFromForeStarboard(SelfId());
  PlayerArrivesOnShip(On(airlock, iv::Parent));
  return {};
}

GAME_SCRIPT(PlayerArrivesOnShip) {
  using namespace arrival_local;
  Value ship = Arg(0);
  Self(iv::Parent) = ship;
  Self(bv::visible) = true;
  Self(iv::EnteringAirlock) = 1;
  for (InstanceSlot s : {iv::ForeSpeed, iv::StarboardSpeed, iv::ForeSpeedDesired, iv::StarboardSpeedDesired,
                         iv::xSpeed, iv::ySpeed})
    Self(s) = 0;
  On(ship, iv::PlayerAboard) = 1;
  Self(iv::JauntyViewRotationOffset) = irandom_range(-kJauntyDegrees, kJauntyDegrees);
  if (On(ship, iv::Station))
    for (Value i = 0; i < Self(iv::InventoryCount); i += 1) RechargeItemIfPossible(Self(iv::Inventory)[i]);
  for (With w(ship); w.Next();) SetInteriorVisibilityTo(1);
  Value mission = Global(gv::Mission);
  if (Exists(mission) && Self(iv::Parent) == On(mission, iv::Ship)) PlayerBoardedMissionShip();
  return {};
}

// The character is saved before it is placed aboard.
GAME_SCRIPT(PlayerArrivesOnStation) {
  using namespace arrival_local;
  Value station = Arg(0);
  SaveActivePlayer();
  Value player = Global(gv::Player);
  Value building = On(station, iv::MyBuilding);
  On(player, iv::Parent) = building;
  On(player, bv::x) = On(station, bv::x);
  On(player, bv::y) = On(station, bv::y);
  On(player, iv::Fore) = On(station, iv::CenterFore);
  On(player, iv::Starboard) = On(station, iv::CenterStarboard);
  AddToParentsContents(player);
  for (With w(player); w.Next();) PlayerArrivesOnShip(building);
  EndManualZoom();
  ZoomToStationInterior();
  PlayerScriptedPosition(On(station, iv::CenterFore) + kStationWalkFore, On(station, iv::CenterStarboard), 0, 0,
                         kStationWalkDelay);
  if (!Exists(Global(gv::PlayerShip))) UnlockAchievement("ACH_SPACEWALKER");
  return {};
}

// The character keeps its parent and state; its states act on the pod now named in Controlling.
GAME_SCRIPT(PlayerReturnToShip) {
  if (!HasParent(SelfId())) return {};
  Value parent = Self(iv::Parent);
  On(parent, iv::PlayerAboard) = 0;
  for (With w(parent); w.Next();) SetInteriorVisibilityTo(0);
  RemoveFromParentsContents(SelfId());
  Self(iv::Controlling) = Global(gv::PlayerShip);
  On(oCamera, iv::Object) = oPlayerShip;
  return {};
}

// Retired: nothing calls it.
GAME_SCRIPT(ReturnToShipIfClose) {
  Crash("Obsolete");
  return {};
}

}  // namespace game
