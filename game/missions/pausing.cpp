// Parking the running mission while the player practises: the mission, its objective and every
// generated ship that is not a station building are deactivated and kept aside, then brought back,
// and the objective found again among the real character's reloaded items.
// A second park, or an unpark over a running mission, is reported and changes nothing.
#include "game/missions/missions.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// A second mission is never parked over the first: the report is made and nothing changes, so
// neither mission is lost.
GAME_SCRIPT(PauseMission) {
  Value mission = Global(gv::Mission);
  if (!Exists(mission)) return {};
  if (Global(gv::PausedMission) != oNoone) {
    Crash("Cannot pause global.Mission, global.PausedMission already exists");
    return {};
  }
  Value paused = Value();
  int count = 0;
  for (With s(oShip); s.Next();) {
    if (Value(Self(iv::Generated)).Int() > 0 && Self(iv::Station) == 0) {
      DebugLog("Deactivated Ship", "PauseMission");
      Value ship = SelfId();
      DeactivateShip(ship);
      paused.Set(count, ship);
      count += 1;
    }
  }
  if (count > 0) {
    On(mission, iv::PausedShips) = paused;
    On(mission, iv::PausedShipCount) = count;
  }
  Deactivate(mission);
  Global(gv::PausedMission) = mission;
  Global(gv::PausedObjective) = Global(gv::Objective);
  Global(gv::PausedObjectiveInInventory) = ObjectiveIsInPlayersInventory(1);
  Global(gv::Mission) = oNoone;
  Global(gv::Objective) = oNoone;
  return {};
}

// A parked mission never replaces a running one: the report is made and nothing changes.
GAME_SCRIPT(UnpauseMission) {
  Value mission = Global(gv::PausedMission);
  if (mission == oNoone) return {};
  if (Exists(Global(gv::Mission))) {
    Crash("Cannot unpause global.PausedMission, would overwrite existing global.Mission");
    return {};
  }
  // Woken first: a parked instance's variables are not read through its id.
  Reactivate(mission);
  for (Value i = 0; i < Count(On(mission, iv::PausedShipCount)); i += 1) {
    DebugLog("Reactivated Ship", "PauseMission");
    ReactivateShip(On(mission, iv::PausedShips)[i]);
  }
  On(mission, iv::PausedShipCount) = 0;
  Global(gv::Mission) = mission;
  Global(gv::Objective) = Global(gv::PausedObjective);
  Global(gv::PausedMission) = oNoone;
  Global(gv::PausedObjective) = oNoone;
  return {};
}

GAME_SCRIPT(RestorePausedObjectiveItem) {
  for (With p(Global(gv::Player)); p.Next();) {
    if (Global(gv::PausedObjectiveInInventory)) {
      Value target = On(Global(gv::Mission), iv::Target);
      bool found = false;
      for (Value i = 0; i < Count(Self(iv::InventoryCount)) && !found; i += 1) {
        if (On(Self(iv::Inventory)[i], iv::Name) == target) {
          Global(gv::Objective) = Self(iv::Inventory)[i];
          found = true;
        }
      }
      for (Value i = 0; i < Count(Self(iv::StashCount)) && !found; i += 1) {
        if (On(Self(iv::Stash)[i], iv::Name) == target) {
          Global(gv::Objective) = Self(iv::Stash)[i];
          found = true;
        }
      }
    }
  }
  // Cleared found or not, and with no player to search.
  Global(gv::PausedObjectiveInInventory) = false;
  return {};
}

}  // namespace game
