// The developers' keys of the menu controller: spawning, moving, destroying, completing and
// revealing things under the mouse, the measuring tool aboard ships, the developer, debug and
// ghost switches, and the middle-click move; and the marker a point is shown with. Nothing here
// acts unless its flag is on, and the developer flag is reached only through G, which needs the
// options file's developer shortcut: a player without it never gets here. No key consumes its
// press, so a control bound to the same key still sees it.
// Most keys are also gated by Control, the middle button by the debug flag.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/characters_scripts.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/factions_scripts.h"
#include "game/generated/galaxy_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/liberation_scripts.h"
#include "game/generated/missions_scripts.h"
#include "game/generated/modules_scripts.h"
#include "game/generated/player_scripts.h"
#include "game/generated/pod_scripts.h"
#include "game/generated/resources.h"
#include "game/generated/ships_scripts.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/tutorial_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {
namespace developer_keys_local {

constexpr double kControlKey = 17;
constexpr double kTutorialJumpStep = 33;
// A guard thrown into space flies off slowly sideways and fast downwards, in units per second.
constexpr double kThrownGuardXSpeed = 25, kThrownGuardYSpeed = 500;

bool Developer() { return static_cast<bool>(Global(gv::DeveloperMode)); }
// The developer flag is asked first, then Control.
bool DeveloperWithControl() { return Developer() && keyboard_check(kControlKey); }

Value MouseX() { return Self(bv::mouse_x); }
Value MouseY() { return Self(bv::mouse_y); }

Value Toggled(const Value& flag) { return flag ? Value(0) : Value(1); }

void LogFlags(const char* when) {
  DebugLog(when, "global.DeveloperMode", Global(gv::DeveloperMode), "global.Debug", Global(gv::Debug), "DebugMode");
}

}  // namespace developer_keys_local

GAME_EVENT(oMenu, KeyPress, 49) {
  using namespace developer_keys_local;
  if (DeveloperWithControl()) CreateAllTradeRoutes(0, 1);
  return {};
}

// The module under the mouse, found through the nearest ship's grid, which reaches modules parked
// out of the world; without one, the module nearest the mouse.
GAME_EVENT(oMenu, KeyPress, 66) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl()) return {};
  Value target = instance_nearest(MouseX(), MouseY(), oShipModule);
  Value ship = instance_nearest(MouseX(), MouseY(), oShip);
  if (Exists(ship)) {
    Value module = ModuleAt(GetFore(MouseX(), MouseY(), ship), GetStarboard(MouseX(), MouseY(), ship), ship);
    if (module != oNoone) {
      Reactivate(module);
      target = module;
    }
  }
  DestroyModule(target, "Debug");
  return {};
}

// The ship creation asks the developer flag itself.
GAME_EVENT(oMenu, KeyPress, 67) {
  using namespace developer_keys_local;
  DebugCreateShip();
  return {};
}

GAME_EVENT(oMenu, KeyPress, 68) {
  using namespace developer_keys_local;
  if (DeveloperWithControl() && Exists(Global(gv::PlayerShip))) On(Global(gv::PlayerShip), iv::DamageSignal) = 1;
  return {};
}

GAME_EVENT(oMenu, KeyPress, 69) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl()) return {};
  Value ship = instance_nearest(MouseX(), MouseY(), oShip);
  if (Exists(ship)) {
    Value guard = CreateOnShipAtXY(MouseX(), MouseY(), ship, oEnemy);
    On(guard, iv::OriginalShip) = ship;
  }
  return {};
}

GAME_EVENT(oMenu, KeyPress, 70) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl()) return {};
  Value guard = instance_create(MouseX(), MouseY(), oEnemy);
  On(guard, iv::xReal) = On(guard, bv::x);
  On(guard, iv::yReal) = On(guard, bv::y);
  On(guard, iv::AnnotationText) = "That guy we punched through a window earlier";
  On(guard, iv::xSpeed) = kThrownGuardXSpeed;
  On(guard, iv::ySpeed) = kThrownGuardYSpeed;
  On(oCamera, iv::Object) = guard;
  return {};
}

// Control+G switches developer mode, G alone debug mode within it; leaving developer mode leaves
// debug mode too. The log lines are written whatever the flags.
GAME_EVENT(oMenu, KeyPress, 71) {
  using namespace developer_keys_local;
  LogFlags("Before button press");
  if (Global(gv::DeveloperShortcut)) {
    if (keyboard_check(kControlKey)) {
      Global(gv::DeveloperMode) = Toggled(Global(gv::DeveloperMode));
      On(oMenu, iv::TipsEnabled) = 0;
    } else if (Developer()) {
      Global(gv::Debug) = Toggled(Global(gv::Debug));
      if (Global(gv::Debug)) {
        DebugLog("Debug mode on", "All");
        show_debug_overlay(1);
      } else {
        DebugLog("Debug mode off", "All");
        show_debug_overlay(0);
      }
    }
    if (!Developer()) Global(gv::Debug) = 0;
  }
  for (With w(oGalaxy); w.Next();) {
    for (Value i = 0; i < Self(iv::StationCount); i += 1) {
      Value station = Self(iv::Stations)[i];
      if (On(station, iv::Stronghold))
        DebugLog("Stronghold for ", On(FactionObjectFromIndex(On(station, iv::FactionIndex)), iv::Name), "found",
                 On(station, iv::Name), "Strongholds");
    }
  }
  LogFlags("After button press");
  return {};
}

GAME_EVENT(oMenu, KeyPress, 72) {
  using namespace developer_keys_local;
  if (Developer()) Global(gv::GhostMode) = Toggled(Global(gv::GhostMode));
  return {};
}

GAME_EVENT(oMenu, KeyPress, 73) {
  using namespace developer_keys_local;
  if (!Developer()) return {};
  Value ship = instance_nearest(MouseX(), MouseY(), oShip);
  if (Exists(ship))
    for (With w(ship); w.Next();) SetInteriorVisibilityTo(1);
  return {};
}

GAME_EVENT(oMenu, KeyPress, 75) {
  using namespace developer_keys_local;
  if (!Developer() || !Exists(Global(gv::PlayerShip))) return {};
  Value airlock = NearestDockableAirlockToPlayerShip();
  if (!Exists(airlock)) return {};
  Value pod = Global(gv::PlayerShip);
  On(pod, iv::MyAirlock) = airlock;
  for (With w(pod); w.Next();) DockWithAirlock(airlock);
  return {};
}

// The player's own stations gain a liberation to spend; any other is sent a liberation ship.
GAME_EVENT(oMenu, KeyPress, 76) {
  using namespace developer_keys_local;
  if (!Developer()) return {};
  Value station = NearestStationNotOfFaction(MouseX(), MouseY(), -1);
  if (station == oNoone) return {};
  if (IsFriendly(station)) On(oGalaxy, iv::LiberationsAvailable) += 1;
  else SendLiberationShipTo(station);
  return {};
}

GAME_EVENT(oMenu, KeyPress, 77) {
  using namespace developer_keys_local;
  if (Developer() && Exists(Global(gv::Mission))) CompleteMission(Global(gv::Mission), "Mission completion message");
  return {};
}

// The objective moves to the mouse aboard the ship the player is on.
GAME_EVENT(oMenu, KeyPress, 79) {
  using namespace developer_keys_local;
  if (!Developer() || !PlayerExists() || !HasParent(Global(gv::Player)) || !Exists(Global(gv::Objective)))
    return {};
  Value ship = On(Global(gv::Player), iv::Parent);
  Value objective = Global(gv::Objective);
  On(objective, iv::Fore) = GetFore(MouseX(), MouseY(), ship);
  On(objective, iv::Starboard) = GetStarboard(MouseX(), MouseY(), ship);
  return {};
}

GAME_EVENT(oMenu, KeyPress, 80) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl()) return {};
  for (With w(oTutorial); w.Next();) ProgressTutorial(kTutorialJumpStep);
  return {};
}

// Fresh stock, and every mission board makes new listings.
GAME_EVENT(oMenu, KeyPress, 82) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl()) return {};
  RestockAllShops();
  for (With w(oMissionComputer); w.Next();) Self(iv::ResetListings) = 1;
  return {};
}

GAME_EVENT(oMenu, KeyPress, 83) {
  using namespace developer_keys_local;
  if (DeveloperWithControl()) GenerateChallengeCharacters();
  return {};
}

GAME_EVENT(oMenu, KeyPress, 84) {
  using namespace developer_keys_local;
  if (DeveloperWithControl() && HasParent(Global(gv::Player))) DebugLoot();
  return {};
}

// The first press marks the cursor's point in the ship's frame; the second gives the direction
// from the mark to the cursor, in degrees in that frame, and clears it. A mark at exactly (0, 0)
// counts as none.
GAME_EVENT(oMenu, KeyPress, 90) {
  using namespace developer_keys_local;
  if (!DeveloperWithControl() || !PlayerExists() || !HasParent(Global(gv::Player))) return {};
  Value ship = On(Global(gv::Player), iv::Parent);
  Value fore = GetFore(On(oCursor, bv::x), On(oCursor, bv::y), ship);
  Value starboard = GetStarboard(On(oCursor, bv::x), On(oCursor, bv::y), ship);
  Value angle = static_cast<float>(
      point_direction(Self(iv::DebugPositionFore), Self(iv::DebugPositionStarboard), fore, starboard).Real());
  if (Self(iv::DebugPositionFore) == 0 && Self(iv::DebugPositionStarboard) == 0) {
    DebugLog("Mouse at: (", fore, ",", starboard, ")", "DebugPosition");
    Self(iv::DebugPositionFore) = fore;
    Self(iv::DebugPositionStarboard) = starboard;
  } else {
    DebugLog("Angle from last point: ", angle, "DebugPosition");
    Self(iv::DebugPositionFore) = 0;
    Self(iv::DebugPositionStarboard) = 0;
  }
  return {};
}

// The player stands at the mouse aboard the ship from the next end step on.
GAME_EVENT(oMenu, Mouse, 55) {
  using namespace developer_keys_local;
  if (!Global(gv::Debug) || PlayerIsInPod()) return {};
  Value ship = PlayerParent();
  if (!Exists(ship) || !Exists(instance_position(MouseX(), MouseY(), oShipModule))) return {};
  On(Global(gv::Player), iv::Fore) = GetFore(MouseX(), MouseY(), ship);
  On(Global(gv::Player), iv::Starboard) = GetStarboard(MouseX(), MouseY(), ship);
  return {};
}

GAME_EVENT(oMarker, Create, 0) {
  using namespace developer_keys_local;
  event_inherited();
  Self(bv::depth) = Global(gv::ShipFloorMarkerDepth);
  return {};
}

}  // namespace game
