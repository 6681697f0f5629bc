// World points to GUI points through view 0: the direction and distance from the view's centre,
// turned with the view and scaled by its port.
#include "game/utilities/utilities.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/instance_variables.h"

namespace game {

// Where the world point (px, py) shows on the GUI layer, before rounding.
static void WorldToGui(const Value& px, const Value& py, Value* guiX, Value* guiY) {
  Value cx = Self(bv::view_xview)[0] + Self(bv::view_wview)[0] / 2;
  Value cy = Self(bv::view_yview)[0] + Self(bv::view_hview)[0] / 2;
  Value scale = Self(bv::view_hport)[0] / Self(bv::view_hview)[0];
  Value angle = AsAngle(point_direction(cx, cy, px, py) + Self(bv::view_angle)[0]);
  Value distance = point_distance(cx, cy, px, py) * scale;
  *guiX = Self(bv::view_wport)[0] / 2 + lengthdir_x(distance, angle);
  *guiY = Self(bv::view_hport)[0] / 2 + lengthdir_y(distance, angle);
}

GAME_SCRIPT(GUIxOfXY) {
  Value gx, gy;
  WorldToGui(Arg(0), Arg(1), &gx, &gy);
  return gx;
}

GAME_SCRIPT(GUIyOfXY) {
  Value gx, gy;
  WorldToGui(Arg(0), Arg(1), &gx, &gy);
  return gy;
}

GAME_SCRIPT(SetGUIxGUIy) {
  Value gx, gy;
  WorldToGui(Self(bv::x), Self(bv::y), &gx, &gy);
  Self(iv::GUIx) = round(gx);
  Self(iv::GUIy) = round(gy);
  return {};
}

GAME_SCRIPT(AddPositionToArray) {
  Value array = Arg(0), index = Arg(1);
  array.Set(index, 0, Arg(2));
  array.Set(index, 1, Arg(3));
  return array;
}

}  // namespace game
