// The cross that marks where a ship's autopilot is heading. It follows a moving target, shows only
// for the ship the player flies or rides in, and removes itself once its ship is gone.
#include "game/controllers/controllers.h"
#include "game/generated/player_scripts.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/startup_scripts.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/world_scripts.h"

namespace game {

// A marker that follows anything but a station sits this far short of it, on its ship's side.
static constexpr double kTrackingStandOff = 15000;

GAME_EVENT(oDestination, Create, 0) {
  event_inherited();
  Self(bv::depth) = Global(gv::ShipHUDDepth);
  SetScale(0.2);
  Self(iv::Ship) = oNoone;
  Self(iv::PlayersDestination) = false;
  Self(iv::TrackingObject) = oNoone;
  return {};
}

GAME_EVENT(oDestination, Step, 0) {
  DrawFullSizeAtZoomLessThan(1);
  Self(iv::PlayersDestination) = false;
  Value ship = Self(iv::Ship);
  if (!Exists(ship)) {
    DestroyInstance();
    return {};
  }
  DebugLog("Ship exists, is:", ship, "AutopilotCross");
  Value tracked = Self(iv::TrackingObject);
  if (Exists(tracked)) {
    if (On(tracked, bv::object_index) == oStation) {
      Self(bv::x) = On(tracked, bv::x);
      Self(bv::y) = On(tracked, bv::y);
    } else {
      Value direction = DirectionFromAndTo(tracked, ship);
      Self(bv::x) = On(tracked, bv::x) + lengthdir_x(kTrackingStandOff, direction);
      Self(bv::y) = On(tracked, bv::y) + lengthdir_y(kTrackingStandOff, direction);
    }
  }
  Value player = Global(gv::Player);
  if (Exists(player)) {
    DebugLog("oPlayer exists", "AutopilotCross");
    DebugLog("global.Player.Parent:", On(player, iv::Parent), "AutopilotCross");
    if (PlayerControlling() == ship || On(player, iv::Parent) == ship) {
      DebugLog("global.Player.Parent == Ship", "AutopilotCross");
      Self(iv::PlayersDestination) = true;
    }
  }
  Self(bv::visible) = Self(iv::PlayersDestination);
  return {};
}

}  // namespace game
