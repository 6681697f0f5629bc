// The rare shipment: during a fixed window of calendar time, while the player has not unlocked
// its unique item, the spawner may send one specially guarded ship carrying it. The window is
// kept in UTC; only the developer's notice of its dates is shown in local time.
// The window is read from the date builtins.
#include "game/ships/ships.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/shipgen_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/items_scripts.h"

namespace game {

GAME_SCRIPT(ResetDifficulty) {
  Global(gv::Difficulty) = 0;
  return {};
}

GAME_SCRIPT(ConfigureRareShipments) {
  Global(gv::RareShipmentType) = oEverythingGun;
  date_set_timezone(1);
  Global(gv::RareShipmentStartDate) = date_create_datetime(2017, 9, 12, 0, 0, 0);
  Global(gv::RareShipmentEndDate) = date_create_datetime(2017, 10, 5, 18, 0, 0);
  Global(gv::RareShipmentEndDateText) = "5th of October";
  Global(gv::RareShipmentFactionIndex) = On(oFactionFoundry, iv::FactionIndex);
  return {};
}

// Outside developer mode nothing is said and the timezone is left alone.
GAME_SCRIPT(DisplayRareShipmentMessage) {
  if (Global(gv::RareShipmentType) == oNoone || !(int64(Global(gv::DeveloperMode)) > 0) ||
      Truth(IsUniqueItemTypeUnlocked(Global(gv::RareShipmentType))))
    return {};
  date_set_timezone(0);
  Value now = date_current_datetime();
  if (date_compare_datetime(now, Global(gv::RareShipmentStartDate)) < 0)
    ShowUpdate("Rare shipment will arrive in galaxy at " + date_datetime_string(Global(gv::RareShipmentStartDate)), 10);
  else if (!(date_compare_datetime(now, Global(gv::RareShipmentEndDate)) > 0))
    ShowUpdate("Rare shipment will leave galaxy at " + date_datetime_string(Global(gv::RareShipmentEndDate)), 10);
  else
    ShowUpdate("Rare shipment ended " + date_datetime_string(Global(gv::RareShipmentEndDate)), 10);
  date_set_timezone(1);
  return {};
}

// Both ends of the window belong to it.
GAME_SCRIPT(InRareShipmentTimeWindow) {
  Value now = date_current_datetime();
  return Global(gv::RareShipmentType) != oNoone && !(date_compare_datetime(now, Global(gv::RareShipmentStartDate)) < 0) &&
         !(date_compare_datetime(now, Global(gv::RareShipmentEndDate)) > 0);
}

GAME_SCRIPT(IsRareShipmentUnlocked) {
  return Global(gv::RareShipmentType) != oNoone && Truth(IsUniqueItemTypeUnlocked(Global(gv::RareShipmentType)));
}

// The loot crate asks without looking for a living shipment ship; the spawner looks.
GAME_SCRIPT(IsRareShipmentAvailable) {
  Value checkExisting = Arg(0);
  if (!Truth(InRareShipmentTimeWindow()) || Truth(IsRareShipmentUnlocked())) return 0;
  if (!Truth(checkExisting)) return 1;
  for (With w(oShip); w.Next();)
    if (Value(Self(iv::ObjectiveType)).IsString() && Self(iv::ObjectiveType) == "Shipment") return 0;
  return 1;
}

GAME_SCRIPT(RareShipmentTimeRemainingText) {
  Value now = date_current_datetime();
  Value daysLeft = floor(date_day_span(now, Global(gv::RareShipmentEndDate)));
  if (daysLeft > 1) return string(daysLeft) + " days";
  if (daysLeft == 1) return "1 day";
  Value hoursLeft = floor(date_hour_span(now, Global(gv::RareShipmentEndDate)));
  if (hoursLeft > 1) return string(hoursLeft) + " hours";
  if (hoursLeft == 1) return "1 hour";
  return "less than 1 hour";
}

// The shipment ship patrols across the line from its station; it flees to that station only
// when the station is of its own faction.
GAME_SCRIPT(SpawnRareShipment) {
  Value station;
  Value ship = CreateShipAheadOfPod(station);
  if (ship == oNoone) return oNoone;
  for (With w(ship); w.Next();) {
    Value shipmentFactionIndex = On(station, iv::FactionIndex);
    if (Global(gv::RareShipmentFactionIndex) != oNoone) shipmentFactionIndex = Global(gv::RareShipmentFactionIndex);
    SetFactionFromIndex(shipmentFactionIndex);
    Self(iv::ObjectiveType) = "Shipment";
    SetVariablesForShipment();
    Self(iv::SourceStation) = station;
    if (Self(iv::FactionIndex) == On(station, iv::FactionIndex)) Self(iv::FleeStation) = station;
    Self(iv::ShipGenerationStep) = GenerateShipInSteps(1);
    InitializeShipAngle(Self(bv::id), Mod(DirectionFromAndTo(station, Self(bv::id)) + 90, 360));
    Self(iv::Intent) = "Patrol";
  }
  return On(station, iv::IncomingShip);
}

// Settings not named here keep the generation defaults the ship was created with.
GAME_SCRIPT(SetVariablesForShipment) {
  Value type = Global(gv::RareShipmentType);
  if (type == oGrenadeGun) {
    Self(iv::MinGuardsPerCluster) = 3;
    Self(iv::GuardAKitPoints) = 12;
    Self(iv::GuardBKitPoints) = 16;
    Self(iv::SentriesPerSegment) = 0.6;
    Self(iv::DesiredSegmentCount) = 10;
    Self(iv::GuardKitPoints) = min(Self(iv::GuardAKitPoints), Self(iv::GuardBKitPoints));
    Self(iv::BossKitPoints) = max(Self(iv::GuardAKitPoints), Self(iv::GuardBKitPoints));
    AddDifficultyPointsToGuardRole(Self(iv::GuardKitPoints), 0);
    AddDifficultyPointsToGuardRole(Self(iv::BossKitPoints), 2);
  } else if (type == oEverythingGun) {
    Self(iv::MinGuardsPerCluster) = 3;
    Self(iv::SentriesPerSegment) = 0;
    Self(iv::DesiredSegmentCount) = 5;
    Self(iv::GuardKit)(2, 0) = 1;
    Self(iv::GuardKit)(2, 9) = 1;
    Self(iv::KeycardGuardRole) = 2;
    Self(iv::AlarmTime) = 1;
  } else {
    SetVariablesForDifficulty(2);
  }
  return {};
}

}  // namespace game
