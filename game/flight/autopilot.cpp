// The autopilot's state and the commands that set, replace and cancel a course. A flying instance
// has at most one destination marker: every command that starts a journey cancels the running one
// first, and a new journey starts with its distance unmeasured (-1).
#include "game/flight/flight.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/controllers_scripts.h"
#include "game/generated/controls_scripts.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/stations_scripts.h"
#include "game/generated/ui_scripts.h"
#include "game/generated/utilities_scripts.h"

namespace game {

// Arrived and HeadingToStation are left as they stand.
GAME_SCRIPT(AutopilotInitialise) {
  Self(iv::Autopilot) = 0;
  DebugLog("autopilot false in initialise", "CancelAutopilot");
  Self(iv::MyDestination) = oNoone;
  Self(iv::DestinationObject) = oNoone;
  Self(iv::AutopilotMode) = 0;
  Self(iv::DestinationDistance) = -1;
  Self(iv::LastxSpeed) = Self(iv::xSpeed);
  Self(iv::LastySpeed) = Self(iv::ySpeed);
  return {};
}

// MyDestination keeps the id of the destroyed marker; Exists is false for it all the same.
GAME_SCRIPT(CancelAutopilot) {
  Value marker = Self(iv::MyDestination);
  if (Exists(marker)) {
    for (With w(marker); w.Next();) DestroyInstance();
  }
  Self(iv::Autopilot) = 0;
  Self(iv::Arrived) = 0;
  Self(iv::DestinationDistance) = -1;
  Self(iv::DestinationObject) = oNoone;
  DebugLog("CancelAutopilot", Self(bv::id), "AutopilotFalse");
  DebugLog("CancelAutopilot called", "CancelAutopilot");
  return {};
}

GAME_SCRIPT(AutopilotTo) {
  Value x = Arg(0), y = Arg(1);
  CancelAutopilot();
  DebugLog("Cancel autopilot before AutopilotTo", "CancelAutopilot");
  Self(iv::MyDestination) = instance_create(x, y, oDestination);
  On(Self(iv::MyDestination), iv::Ship) = Self(bv::id);
  Self(iv::Autopilot) = 1;
  Self(iv::DestinationObject) = oNoone;
  return {};
}

GAME_SCRIPT(SetCourseForStation) {
  Value station = Arg(0);
  AutopilotTo(On(station, bv::x), On(station, bv::y));
  Self(iv::DestinationObject) = station;
  Self(iv::HeadingToStation) = 1;
  return {};
}

// The only journey whose marker follows something: the step waits at it while it still moves.
GAME_SCRIPT(AutopilotToObject) {
  Value object = Arg(0);
  CancelAutopilot();
  DebugLog("Cancel autopilot before AutopilotToObject", "CancelAutopilot");
  Self(iv::DestinationObject) = object;
  Self(iv::MyDestination) =
      instance_create(On(Self(iv::DestinationObject), bv::x), On(Self(iv::DestinationObject), bv::y), oDestination);
  On(Self(iv::MyDestination), iv::Ship) = Self(bv::id);
  On(Self(iv::MyDestination), iv::TrackingObject) = Self(iv::DestinationObject);
  Self(iv::Autopilot) = 1;
  return {};
}

GAME_SCRIPT(AutopilotControls) {
  DebugLog(On(oCamera, iv::ViewSizePower), "ViewSize");
  Self(iv::AutopilotMode) = 0;
  return 0;
}

GAME_SCRIPT(ZoomedOutFarEnoughForAutopilot) { return On(oCamera, iv::ViewSizePower) > 4.5; }

// A click within 80 screen pixels of a station sends the piloted ship there, when the station
// will take it.
GAME_SCRIPT(BigShipAutopilot) {
  Value cursorX = On(oCursor, bv::x), cursorY = On(oCursor, bv::y);
  Value station = NearestStationNotOfFaction(cursorX, cursorY, -1);
  if (station == oNoone) return station;
  if (!(point_distance(On(station, bv::x), On(station, bv::y), cursorX, cursorY) * On(oCamera, iv::CurrentZoom) < 80))
    return station;
  if (!ControlPressed(On(oControls, iv::MenuClick))) return station;
  Value faction = On(station, iv::FactionIndex);
  if (faction == Global(gv::PlayerFactionIndex) && Self(iv::Secured) == 0) {
    ShowUpdate("All crew need to be neutralised before docking with a friendly station", 3);
    return station;
  }
  if (faction == Self(iv::FactionIndex) || faction == Global(gv::PlayerFactionIndex)) {
    SetCourseForStation(station);
    Self(iv::Intent) = "PlayerAutopilot";
  } else {
    ShowUpdate("Cannot dock with an unfriendly station", 3);
  }
  return station;
}

}  // namespace game
