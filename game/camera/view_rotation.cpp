// The view turns with the ship the player walks about (give or take a small tilt chosen when the
// player boards), or with a station's building in its character select, and back to north-up
// when zoomed far out. Every turn is limited to 6 degrees a call, so the view swings over in a
// few steps; while it catches up, the player's movement keys are turned by the turn still to go.
#include "game/camera/camera.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"
#include "game/generated/ui_scripts.h"

namespace game {

GAME_SCRIPT(RotateViewBy) {
  Value angle = Arg(0);
  if (angle > 6) Self(bv::view_angle)[0] += 6;
  else if (angle < -6) Self(bv::view_angle)[0] -= 6;
  else Self(bv::view_angle)[0] += angle;
  return {};
}

// Towards the angle by the shorter way.
GAME_SCRIPT(RotateViewTo) {
  RotateViewBy(angle_difference(Arg(0), Self(bv::view_angle)[0]));
  return {};
}

GAME_SCRIPT(ViewNeedsStraightening) { return Self(bv::view_hview)[0] > On(oCamera, iv::StraightenViewFrom); }

// Self is the player. Acts only while the camera follows the player aboard a ship, the player
// controls nothing, the view is not zoomed far out and the menu shows the game, the character
// select or a dialog.
GAME_SCRIPT(AlignViewAngleToParentShip) {
  if (!HasParent(SelfId())) return {};
  if (On(oCamera, iv::Object) != Global(gv::Player)) return {};
  if (Exists(Self(iv::Controlling))) return {};
  if (ViewNeedsStraightening()) return {};
  if (!MenuModeIs("Game", "Character Select", "Dialog")) return {};
  Self(bv::view_angle)[0] = Modulo(Self(bv::view_angle)[0], 360);
  Value ship = Self(iv::Parent);
  On(ship, iv::MyImageAngle) = Modulo(On(ship, iv::MyImageAngle), 360);
  Value target = Modulo(360 - On(ship, iv::MyImageAngle) + Self(iv::JauntyViewRotationOffset), 360);
  Value turn = AngleBetween(target, Self(bv::view_angle)[0]);
  // The turn still to be made, the other way round, in whole quarter turns.
  Self(iv::KeyboardDirectionsRotatedBy) = round(Modulo(360 - Modulo(turn, 360), 360) / 90);
  RotateViewBy(turn);
  return {};
}

GAME_SCRIPT(AlignViewAngleToStation) {
  Value building = On(Arg(0), iv::MyBuilding);
  if (ViewNeedsStraightening() || !MenuModeIs("Game", "Character Select", "Dialog")) return {};
  Self(bv::view_angle)[0] = Modulo(Self(bv::view_angle)[0], 360);
  On(building, iv::MyImageAngle) = Modulo(On(building, iv::MyImageAngle), 360);
  Value target = Modulo(360 - On(building, iv::MyImageAngle), 360);
  RotateViewBy(AngleBetween(target, Self(bv::view_angle)[0]));
  return {};
}

}  // namespace game
