// The tracking arrow: a thin arrow on a circle round the GUI centre, turned towards a thing the
// player should find, sliding inwards and fading as the camera nears it, with the distance in
// units of ten thousand room pixels beside it. The camera draws one per tracked thing per frame.
#include "game/ui/ui.h"
#include "game/generated/builtin_variables.h"
#include "game/generated/builtins.h"
#include "game/generated/globals.h"
#include "game/generated/instance_variables.h"
#include "game/generated/resources.h"
#include "game/generated/utilities_scripts.h"

namespace game {

namespace tracking_arrow_local {

constexpr double kRimInset = 40;
constexpr double kReadoutUnit = 10000;

}  // namespace tracking_arrow_local

// A station the galaxy has deactivated keeps readable variables and is still pointed at.
GAME_SCRIPT(TrackingArrow) {
  using namespace tracking_arrow_local;
  Value target = Arg(0), colour = Arg(1);
  if (!Exists(target) && On(target, bv::object_index) != oStation) return {};
  if (On(oMenu, iv::HUD) != 1) return {};
  Value cx = On(oCamera, bv::x), cy = On(oCamera, bv::y);
  Value tx = On(target, bv::x), ty = On(target, bv::y);
  Value distance = point_distance(cx, cy, tx, ty);
  Value direction = Mod(Value(Self(bv::view_angle)[0]) + point_direction(cx, cy, tx, ty), 360);
  Value radius = Self(iv::ScreenCenterY) - kRimInset;
  Value nearness = distance / (Value(Self(bv::view_hview)[0]) / 2);
  if (target == Global(gv::Objective) && On(oTips, iv::CurrentTipIndex) == On(oTips, iv::ObjectiveArrowTipIndex))
    ProgressTip(On(oTips, iv::ObjectiveArrowTipIndex), PerSecond(20));
  if (nearness < 1) radius = radius * nearness;
  else nearness = 1;
  Value alpha = FractionalProgress(nearness, 0.075, 0.15, true);
  Value px = Self(iv::ScreenCenterX) + lengthdir_x(radius, direction);
  Value py = Self(iv::ScreenCenterY) + lengthdir_y(radius, direction);
  draw_sprite_ext(sThinArrow, 0, px, py, 0.5, 0.5, direction, colour, alpha);
  // The arrows stand over the black of space, where a black number never shows, and the distance
  // is the one way a player can tell how far off the thing is: it is written in the arrow's colour,
  // and black is in force again afterwards, as the drawing after it expects.
  draw_set_colour(colour);
  draw_set_halign(fa_center);
  draw_set_valign(fa_middle);
  draw_set_font(fDistanceReadout);
  draw_set_alpha(alpha);
  Value back = Mod(direction + 180, 360), right = Mod(direction - 90, 360);
  Value rx = px + lengthdir_x(28, back) + lengthdir_x(2, right);
  Value ry = py + lengthdir_y(28, back) + lengthdir_y(2, right);
  draw_text_ext_transformed(rx, ry, string(round(distance / kReadoutUnit)), 20, 1000, 1, 1, direction);
  draw_set_colour(0);
  draw_set_alpha(1);
  return {};
}

}  // namespace game
