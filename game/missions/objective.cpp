// The running mission's objective: what happens when a ship or the pod docks at a station with it
// aboard (brought in for the player, handed over, or found dead), and the small questions the rest
// of the game asks about it.
#include "game/missions/missions.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/items_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/player_scripts.h"

namespace game {
namespace objective_local {

constexpr int kExceptionalRarity = 3;
constexpr double kBroughtInFore = 80;

// An exact match on the instance's own object: an instance of a child object does not count.
bool IsA(const Value& instance, int object) { return On(instance, bv::object_index) == object; }

// The player's ship is searched through its contents list, any other ship by comparing the
// objective's parent. An instance that is neither kind is reported and answered with false, so the
// docking script does nothing further with it.
bool AboardDockingShip(const Value& ship, const Value& objective) {
  if (IsA(ship, oPlayerShip)) {
    for (Value i = 0; i < Count(On(ship, iv::ContentsCount)); i += 1)
      if (IsObjective(On(ship, iv::Contents)[i])) return true;
    return false;
  }
  if (IsA(ship, oShip)) return On(objective, iv::Parent) == ship;
  Crash("Called HandleObjectiveOnShipDockedWithStation with a non-ship:", object_get_name(On(ship, bv::object_index)));
  return false;
}

// Leaves the mission open: the objective only changes place here, and nothing is completed or
// failed.
void BringIntoStation(const Value& station) {
  if (IsA(Global(gv::Objective), oLootBox)) {
    // The box stays where it is; an exceptional mysterious item takes its place as the objective.
    Global(gv::Objective) = CreateRandomItemOfRarity(kExceptionalRarity);
    MakeItemMysterious(Global(gv::Objective));
  } else {
    // The docking script also lets a deactivated objective through, so it is woken before its
    // variables are used. It leaves its old contents list while its Parent still names the old
    // holder; setting the new Parent first would lose that link.
    Reactivate(Global(gv::Objective));
    RemoveFromParentsContents(Global(gv::Objective));
  }
  // Read again because the loot box branch has put a new item in the global.
  Value objective = Global(gv::Objective);
  On(objective, iv::Parent) = On(station, iv::MyBuilding);
  // Offset from the centre along the fore axis only: a CenterFore of 200 gives Fore 280.
  On(objective, iv::Fore) = On(station, iv::CenterFore) + kBroughtInFore;
  On(objective, iv::Starboard) = On(station, iv::CenterStarboard);
  // Called after Parent is set, so that the objective is listed under the building and not under
  // the ship.
  AddToParentsContents(objective);
  // Has the player interact with the objective, unless it is already the carried object.
  for (With p(Global(gv::Player)); p.Next();)
    if (Self(iv::CarriedObject) != objective) InteractWith(objective);
}

// Settles the mission with no player aboard the station. A dead person fails a Rescue or Capture,
// while a dead Assassinate target falls through to the plain "delivered" message and completes the
// mission.
void HandOver() {
  Value mission = Global(gv::Mission), objective = Global(gv::Objective);
  // Only a personal mission names its objective in messages, as in "Objective delivered to
  // medical." for any other Rescue.
  Value name = On(mission, iv::IsPersonalMission) ? On(objective, iv::Name) : Value("Objective");
  Value type = On(mission, iv::Type);
  // Dead is read only from an oEnemy, so an item is never taken for dead.
  bool dead = IsA(objective, oEnemy) && On(objective, iv::Dead);
  if (dead && (type == "Rescue" || type == "Capture")) {
    FailMission(mission, name + " is dead", 0);
    return;
  }
  Value message;
  if (type == "Steal") message = "Item delivered.";
  else if (type == "Rescue" || type == "Capture") message = name + " delivered to medical.";
  else if (type == "Assassinate" && !dead) message = name + " seems to be alive, but we can fix that.";
  else message = name + " delivered.";
  if (type == "Rescue" && On(mission, iv::IsPersonalMission)) RestoreCapturedPlayer(On(objective, iv::Name));
  CompleteMission(mission, message);
}

}  // namespace objective_local

// Does nothing unless the objective is aboard the docking ship and is not a bridge module. With
// the player aboard the station it is physically brought in; otherwise the mission is settled at
// once.
GAME_SCRIPT(HandleObjectiveOnShipDockedWithStation) {
  using namespace objective_local;
  Value ship = Arg(0), station = Arg(1);
  Value objective = Global(gv::Objective);
  if (!ExistsOrIsDeactivated(objective)) return {};
  if (IsA(objective, oBridgeModule)) return {};
  if (!AboardDockingShip(ship, objective)) return {};
  if (PlayerIsAboardStation(station)) {
    BringIntoStation(station);
    return {};
  }
  if (Exists(Global(gv::Mission))) HandOver();
  return {};
}

GAME_SCRIPT(IsObjective) {
  Value instance = Arg(0);
  // Both globals hold oNoone when there is no objective, so without this test "no instance" would
  // count as one.
  if (instance == oNoone) return false;
  return instance == Global(gv::Objective) || instance == Global(gv::PausedObjective);
}

// The stash is searched only when a true first argument is given. Calling with 1 and then with 0
// tells a stashed objective from a carried one, as the mission display does. Without a player the
// answer is false.
GAME_SCRIPT(ObjectiveIsInPlayersInventory) {
  bool withStash = ArgCount() > 0 && static_cast<bool>(Arg(0));
  Value objective = Global(gv::Objective);
  bool found = false;
  for (With p(Global(gv::Player)); p.Next();) {
    for (Value i = 0; i < Count(Self(iv::InventoryCount)) && !found; i += 1)
      if (Self(iv::Inventory)[i] == objective) found = true;
    if (withStash)
      for (Value i = 0; i < Count(Self(iv::StashCount)) && !found; i += 1)
        if (Self(iv::Stash)[i] == objective) found = true;
  }
  return found;
}

// Returns the objective itself while it exists, otherwise its parent if it has one, such as the
// ship it is aboard. The result is oNoone when neither is available, so callers must expect that.
GAME_SCRIPT(ObjectiveOrItsShip) {
  Value objective = Global(gv::Objective);
  if (objective == oNoone) return oNoone;
  if (Exists(objective)) return objective;
  if (HasParent(objective)) return On(objective, iv::Parent);
  return oNoone;
}

// Ignored when no mission is running. The mission's on-screen label prefers this ship to the
// mission's own Ship while it exists.
GAME_SCRIPT(SetObjectiveShip) {
  if (Exists(Global(gv::Mission))) On(Global(gv::Mission), iv::ObjectiveShip) = Arg(0);
  return {};
}

}  // namespace game
